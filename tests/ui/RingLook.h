// A focus ring seen in pixels: the pixels a ring adds to a view's picture when the view takes the
// keys, checked against the words it frames; and where a line of a page view lies, for a ring
// that meets the heading a page was opened at.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace ringlook {

// The box round the pixels of `image` near the words' colour: the words' ink (its antialiased
// edge left out).
inline QRect inkOf(const QImage& image, const QColor& words)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = pixels.pixel(x, y);
            if (std::abs(qRed(p) - words.red()) + std::abs(qGreen(p) - words.green()) + std::abs(qBlue(p) - words.blue()) < 60)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The ring as the window shows it, the pixels that change where a control shows when it takes
// the keys, stays clear of its words: off the box round the pixels in the words' colour without
// the ring, and off the window pixel all round that box, so that a pixel of the background
// stands between the ring and the first letter. Returns how many ring pixels there are. With
// `wordsWithin`, the words are looked for there alone (inside a button's face, where the ground
// round the face may show the words' colour).
inline int expectRingClearOfWords(const QImage& without, const QImage& with, const QColor& words, const QRect& wordsWithin = {})
{
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    const QImage before = without.convertToFormat(QImage::Format_RGB32);
    const QImage after = with.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(before.size(), after.size());
    if (before.size() != after.size()) return 0;
    const QRect within = wordsWithin.isNull() ? before.rect() : wordsWithin & before.rect();
    const QRect ink = inkOf(before.copy(within), words).translated(within.topLeft());
    EXPECT_FALSE(ink.isEmpty()) << "the words show in the picture";
    const QRect clear = ink.adjusted(-1, -1, 1, 1);
    int ring = 0;
    int onWords = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (distance(before.pixel(x, y), after.pixel(x, y)) < 90) continue;
            ++ring;
            if (clear.contains(x, y)) ++onWords;
        }
    EXPECT_EQ(onWords, 0) << "of " << ring << " pixels of the ring, these touch or cross the words (drawn at "
                          << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " of "
                          << after.width() << "x" << after.height() << ")";
    return ring;
}

// The first line of the page's paragraph or heading that reads `text` and nothing else, in the
// page view's own points as it is scrolled now: where a heading the page was opened at lies.
// Empty when the page has no such heading.
inline QRect pageLineOf(QTextBrowser* page, const QString& text)
{
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed() != text || !block.layout() || block.layout()->lineCount() == 0) continue;
        const QTextLine line = block.layout()->lineAt(0);
        const QRectF inBlock = line.rect().translated(page->document()->documentLayout()->blockBoundingRect(block).topLeft());
        const QPoint scrolled(page->horizontalScrollBar()->value(), page->verticalScrollBar()->value());
        return inBlock.toAlignedRect().translated(page->viewport()->mapTo(page, QPoint(0, 0)) - scrolled);
    }
    return {};
}

// The band of `image` (a page view's pixels, `scale` of them to its point) from the view's top
// down to the bottom of `line` (in the view's points): the heading a page was opened at, and the
// page's edge above it.
inline QImage bandDownTo(const QImage& image, const QRect& line, double scale)
{
    return image.copy(0, 0, image.width(), std::clamp(int(std::ceil((line.bottom() + 1) * scale)), 1, image.height()));
}

}  // namespace ringlook
