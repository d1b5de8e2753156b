// Pictures made in memory let go before: a picture let go lends its memory to the next of about
// its size, never while it or a copy sharing its pixels is still held, and each picture made so
// is a whole picture of its own, its pixels written and read like any other's.
#include "ui/toolkit/ReusedImageMemory.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

namespace {

// Each case starts with nothing kept: what other tests let go lends nothing here.
class ReusedImageMemoryTest : public testing::Test {
protected:
    void SetUp() override { ReusedImageMemory::freeKept(); }
    void TearDown() override { ReusedImageMemory::freeKept(); }
};

// A picture of `size` filled with `colour`, as a caller would use one.
QImage reusedFilled(const QSize& size, const QColor& colour)
{
    QImage image = ReusedImageMemory::image(size);
    image.fill(colour);
    return image;
}

TEST_F(ReusedImageMemoryTest, APictureIsWholeAndOfItsOwnSizeAndFormat)
{
    for (const QSize size : {QSize(1, 1), QSize(3, 7), QSize(640, 480), QSize(0, 0)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        QImage image = reusedFilled(size, Qt::red);
        EXPECT_EQ(image.size(), size.expandedTo(QSize(1, 1)));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            painter.fillRect(QRect(0, 0, 1, 1), Qt::green);
        }
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
        const QPoint last(image.width() - 1, image.height() - 1);
        if (last != QPoint(0, 0)) {
            EXPECT_EQ(image.pixelColor(last), QColor(Qt::red));
        }
    }
}

TEST_F(ReusedImageMemoryTest, APictureLetGoLendsItsMemoryToTheNextOfAboutItsSize)
{
    // Each case: the picture let go, the next one asked for, whether it takes the same memory.
    struct Case {
        QSize first, next;
        bool same;
    };
    const Case cases[] = {
        {{400, 300}, {400, 300}, true},   // the same size
        {{400, 300}, {300, 400}, true},   // as many pixels, the other way round
        {{400, 300}, {400, 160}, true},   // a little over half of it
        {{400, 300}, {400, 140}, false},  // under half: kept for a larger one
        {{400, 300}, {400, 301}, false},  // larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.width() << "x" << c.first.height() << " then " << c.next.width() << "x" << c.next.height());
        const uchar* before = nullptr;
        {
            const QImage first = reusedFilled(c.first, Qt::blue);
            before = first.constBits();
        }
        const QImage next = reusedFilled(c.next, Qt::yellow);
        EXPECT_EQ(next.constBits() == before, c.same);
        EXPECT_EQ(next.size(), c.next);
        EXPECT_EQ(next.pixelColor(next.width() - 1, next.height() - 1), QColor(Qt::yellow));
    }
}

TEST_F(ReusedImageMemoryTest, MemoryStillHeldIsNeverLent)
{
    const QSize size(320, 200);
    QImage copy;
    const uchar* shared = nullptr;
    {
        const QImage original = reusedFilled(size, Qt::blue);
        copy = original;  // shares its pixels
        shared = copy.constBits();
    }
    // The original went, its copy stays: the next pictures are made elsewhere, and filling them
    // leaves the copy as it was.
    QImage second = reusedFilled(size, Qt::red);
    QImage third = reusedFilled(size, Qt::green);
    EXPECT_NE(second.constBits(), shared);
    EXPECT_NE(third.constBits(), shared);
    EXPECT_NE(second.constBits(), third.constBits());
    EXPECT_EQ(copy.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(copy.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::blue));

    // Written to, a copy takes pixels of its own: the picture it came from keeps its own.
    QImage written = second;
    written.setPixelColor(0, 0, Qt::black);
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::red));

    // Once the copy goes too, its memory is lent again.
    copy = QImage();
    const QImage after = reusedFilled(size, Qt::white);
    EXPECT_EQ(after.constBits(), shared);
}

TEST_F(ReusedImageMemoryTest, WhatIsKeptStaysWithinItsBound)
{
    // Many pictures of a whole screen let go one after the other, and a few hundred small ones:
    // a few screens' worth is kept, not all of them.
    for (int i = 0; i < 40; ++i) reusedFilled(QSize(1024 + i, 768), Qt::blue);
    for (int i = 0; i < 300; ++i) reusedFilled(QSize(10 + i, 10), Qt::red);
    EXPECT_LE(ReusedImageMemory::keptBytes(), qsizetype(64) * 1024 * 1024);
    EXPECT_LE(ReusedImageMemory::keptPieces(), 8);
    EXPECT_GE(ReusedImageMemory::keptPieces(), 1);
}

}  // namespace
