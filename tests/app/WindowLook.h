// The game's window as a player sees it: where a widget of the game shows in the window, a
// click there, and how far the window's pixels differ from a straight rendering of the game.
#pragma once

#include "RingLook.h"
#include "UiHarness.h"

#include "app/AppWindow.h"
#include "ui/shell/ScaledGameView.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ViewLayer.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace windowlook {

// Where a widget's point shows in the scaling view's viewport.
inline QPoint onViewport(const AppWindow& window, const QWidget* widget, const QPoint& at)
{
    return window.view()->mapFromScene(QPointF(widget->mapTo(window.root(), at)));
}

// A click as a player makes it: on the window, where the widget shows.
inline void click(const AppWindow& window, const QWidget* widget)
{
    ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    QTest::mouseClick(window.view()->viewport(), Qt::LeftButton, {}, onViewport(window, widget, widget->rect().center()));
    SettleEventsAndAnimations();
}

// The mean difference per channel (0 to 255) between the window's pixels where `widget` is and
// the same place of the game's root view rendered straight (not through the scaling view), scaled
// as the window shows it: a view the scaling view draws away from its place differs by far more
// than the blur of scaling.
inline double differenceFromWindow(AppWindow& window, QWidget* widget)
{
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inRoot(widget->mapTo(window.root(), QPoint()), widget->size());
    QWidget* viewport = window.view()->viewport();
    const QRect area(viewport->mapTo(&window, onViewport(window, widget, QPoint())),
                     viewport->mapTo(&window, onViewport(window, widget, widget->rect().bottomRight())));
    if (area.width() < 6 || area.height() < 6) return 255;
    // Rendered as sharp as the window draws it: at the window's scale above 1, else at the game's
    // own size and scaled down below (a painter takes no device pixel ratio under 1: it would
    // draw the view at full size and cut it).
    const double scale = std::max(1.0, window.view()->scale());
    QImage straight((QSizeF(inRoot.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    straight.setDevicePixelRatio(scale);
    straight.fill(Qt::black);
    window.root()->render(&straight, QPoint(), QRegion(inRoot));
    straight.setDevicePixelRatio(1);
    const QImage scaled = straight.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    // Compared by blocks of 6 by 6 pixels: the edges of text, which scaling draws a little
    // differently each way, average out; a view away from its place does not.
    constexpr int kBlock = 6;
    const auto blockMean = [](const QImage& image, QPoint at) {
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < kBlock; ++y)
            for (int x = 0; x < kBlock; ++x) {
                const QRgb p = image.pixel(at + QPoint(x, y));
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
            }
        return std::array<double, 3>{sum[0] / (kBlock * kBlock), sum[1] / (kBlock * kBlock), sum[2] / (kBlock * kBlock)};
    };
    double total = 0;
    int counted = 0;
    for (int y = 0; y + kBlock <= area.height(); y += kBlock)
        for (int x = 0; x + kBlock <= area.width(); x += kBlock) {
            const auto o = blockMean(scaled, QPoint(x, y));
            const auto s = blockMean(shown, area.topLeft() + QPoint(x, y));
            total += (std::abs(o[0] - s[0]) + std::abs(o[1] - s[1]) + std::abs(o[2] - s[2])) / 3.0;
            ++counted;
        }
    return counted ? total / counted : 255;
}

// Within this of the straight rendering a widget is drawn where it is.
inline constexpr double kSameLook = 6;

// A key as the keyboard gives it: to the program's window, which passes it on through the
// scaling view to the control with the focus.
inline void pressKey(AppWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
    SettleEventsAndAnimations();
}

// The control a key reaches inside the game: none when the scaling view's scene gives the keys
// to no item (the game then hears no key at all).
inline QWidget* holdingTheKeys(const AppWindow& window)
{
    if (QApplication::focusWidget() != window.view() || !window.view()->scene()->focusItem()) return nullptr;
    return window.root()->focusWidget();
}

// The window's pixels where `widget` shows, as the window paints them.
inline QImage shownAt(AppWindow& window, QWidget* widget)
{
    SettleEventsAndAnimations();
    const QRectF inRoot(widget->mapTo(window.root(), QPoint()), widget->size());
    QWidget* viewport = window.view()->viewport();
    const QRect area = window.view()->mapFromScene(inRoot).boundingRect().translated(viewport->mapTo(&window, QPoint()));
    return window.grab(area).toImage();
}

// How far into `area` (of `widget`, in its points) the first ink shows from the area's left, as
// the window draws it: the first column of the window's pixels holding one far from the area's
// ground (its commonest colour), in the widget's points; -1 when nothing is drawn there.
inline double firstInkFromLeft(AppWindow& window, QWidget* widget, const QRect& area)
{
    const QImage whole = shownAt(window, widget).convertToFormat(QImage::Format_RGB32);
    const double scale = window.view()->scale();
    const QRect inWindow = QRect(QPoint(int(std::ceil(area.left() * scale)), int(std::ceil(area.top() * scale))),
                                 QPoint(int(std::floor((area.right() + 1) * scale)) - 1, int(std::floor((area.bottom() + 1) * scale)) - 1)) &
                           whole.rect();
    if (inWindow.isEmpty()) return -1;
    const QImage shown = whole.copy(inWindow);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ++counts[shown.pixel(x, y) & 0xF0F0F0];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), ground = it.key();
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y) {
            const QRgb p = shown.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(ground)), std::abs(qGreen(p) - qGreen(ground)), std::abs(qBlue(p) - qBlue(ground))}) > 80)
                return x / scale;
        }
    return -1;
}

// How many of the two pictures' pixels differ (all of them when their sizes do).
inline qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            if (one[x] != other[x]) ++differing;
    }
    return differing;
}

// Whether the ring of `w`, which holds the keys, shows in the window's own pixels where `w` is:
// a control beneath another view draws its ring where nobody sees it.
inline bool ringShowsInTheWindow(AppWindow& window, QWidget* w)
{
    // A control inside a layered view (a feathered strip) shows in the window through its
    // layer's snapshot, rendered again once the layer has been still for a moment.
    const auto layersRendered = [w] {
        for (ViewLayer* layer = ViewLayer::paintedBy(w); layer; layer = ViewLayer::paintedBy(layer->view()->parentWidget()))
            if (layer->rendersPending()) return false;
        return true;
    };
    const auto named = [w] { return std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\""; };
    EXPECT_TRUE(WaitUntil(layersRendered, 3000)) << "the layers around " << named() << " render";
    const QImage with = shownAt(window, w).convertToFormat(QImage::Format_RGB32);
    w->clearFocus();
    SettleEventsAndAnimations();
    EXPECT_TRUE(WaitUntil(layersRendered, 3000)) << "the layers around " << named() << " render";
    const QImage without = shownAt(window, w).convertToFormat(QImage::Format_RGB32);
    w->setFocus(Qt::TabFocusReason);
    SettleEventsAndAnimations();
    if (with.isNull() || with.size() != without.size()) return false;
    const QRgb ring = GameUI::focusColor().isValid() ? GameUI::focusColor().rgb() : qRgb(0xFF, 0xC8, 0x3D);
    const auto distance = [](QRgb a, QRgb b) { return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)); };
    int pixels = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (distance(with.pixel(x, y), without.pixel(x, y)) > 60 && distance(with.pixel(x, y), ring) < 120) ++pixels;
    return pixels > (with.width() + with.height()) / 8;
}

// --- Words on their ground ----------------------------------------------------------------------

// The relative luminance of a colour (0 to 1) and the contrast of two luminances (1 to 21), as
// readers of the screen measure legibility; 4.5 to 1 is the least for reading text.
inline double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
inline double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
inline constexpr double kReadableContrast = 4.5;

// The median luminance of pixels.
inline double medianLuminance(const QList<QRgb>& pixels)
{
    std::vector<double> values;
    for (QRgb c : pixels) values.push_back(luminance(c));
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Words as the window shows them, told from the ground round them: the window's pixels their
// letters cover (three quarters or more of the pixel) and those the letters do not touch but that
// lie beside one they do, where the eye looks for the letters' edge; and the contrast of the two,
// their medians compared.
struct InkOnGround {
    QList<QRgb> letters;
    QList<QRgb> round;
    double contrast() const { return windowlook::contrast(medianLuminance(letters), medianLuminance(round)); }
};

// From `coverage` (how much of each pixel the letters cover, in its alpha), laid over `shown`
// with its top left corner at `at`.
inline InkOnGround inkOnGround(const QImage& shown, const QImage& coverage, const QPoint& at)
{
    InkOnGround found;
    const auto covered = [&coverage](int x, int y) { return coverage.rect().contains(x, y) ? qAlpha(coverage.pixel(x, y)) : 0; };
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x) {
            const QPoint where = at + QPoint(x, y);
            if (!shown.rect().contains(where)) continue;
            const int part = covered(x, y);
            if (part * 4 >= 255 * 3 * 0.999) {
                found.letters << shown.pixel(where);
            } else if (part == 0) {
                bool beside = false;
                for (int dy = -1; dy <= 1 && !beside; ++dy)
                    for (int dx = -1; dx <= 1 && !beside; ++dx) beside = covered(x + dx, y + dy) > 0;
                if (beside) found.round << shown.pixel(where);
            }
        }
    return found;
}

// How much of each pixel words cover, from the window's pixels with them (`shown`) and without
// them (`bare`, the same place with the words alone hidden): the pixel's change against the
// greatest change anywhere, in the alpha; changes of a few levels (the pictures' own noise) none.
inline QImage coverageOfChange(const QImage& shown, const QImage& bare)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB32), b = bare.convertToFormat(QImage::Format_RGB32);
    QImage coverage(a.size(), QImage::Format_ARGB32);
    coverage.fill(Qt::transparent);
    if (a.size() != b.size()) return coverage;
    const auto change = [&](int x, int y) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    };
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) most = std::max(most, change(x, y));
    if (most == 0) return coverage;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (const int c = change(x, y); c > 8) coverage.setPixel(x, y, qRgba(0, 0, 0, std::min(255, c * 255 / most)));
    return coverage;
}

// Whether the layered views `w` shows through (a feathered column) have drawn it as it is now.
inline bool layersRendered(const QWidget* w)
{
    for (ViewLayer* layer = ViewLayer::paintedBy(w); layer; layer = ViewLayer::paintedBy(layer->view()->parentWidget()))
        if (layer->rendersPending()) return false;
    return true;
}

// Where `words` put ink in the window over `area` (a widget's place), row by row: the rows of the
// window's pixels over the area, from its top, that change when the words are hidden (keeping
// their room). Empty when the layers do not settle.
inline QList<int> inkRows(AppWindow& window, QWidget* area, QWidget* words)
{
    if (!WaitUntil([words] { return layersRendered(words); }, 3000)) return {};
    const QImage shown = shownAt(window, area).convertToFormat(QImage::Format_RGB32);
    const QSizePolicy policy = words->sizePolicy();
    QSizePolicy keepingRoom = policy;
    keepingRoom.setRetainSizeWhenHidden(true);
    words->setSizePolicy(keepingRoom);
    words->hide();
    SettleEventsAndAnimations();
    const bool settled = WaitUntil([words] { return layersRendered(words); }, 3000);
    const QImage bare = shownAt(window, area).convertToFormat(QImage::Format_RGB32);
    words->show();
    words->setSizePolicy(policy);
    SettleEventsAndAnimations();
    QList<int> rows;
    if (!settled || shown.size() != bare.size()) return rows;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y), q = bare.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 60) {
                rows << y;
                break;
            }
        }
    return rows;
}

// An answer echoed at a page's top (`echo`, one line) and the words after it (`following`) as the
// window draws them: the echo's ink ends above theirs, and from its first row of ink to theirs
// stand the echo's line and `gap` points (named `gapName` in a failure) at the least.
inline void expectEchoStandsApart(AppWindow& window, QLabel* echo, QLabel* following, double gap, const char* gapName)
{
    const double scale = window.view()->scale();
    QWidget* column = echo->parentWidget();
    const QList<int> echoInk = inkRows(window, column, echo);
    const QList<int> followingInk = inkRows(window, column, following);
    ASSERT_FALSE(echoInk.isEmpty()) << "the echo is drawn";
    ASSERT_FALSE(followingInk.isEmpty()) << "the words after it are drawn";
    const QFontMetricsF metrics(echo->font());
    ASSERT_LT(echoInk.last() - echoInk.first(), metrics.lineSpacing() * scale * 1.5) << "the echo is one line";
    EXPECT_LT(echoInk.last(), followingInk.first()) << "the echo's ink runs into the words after it";
    const double apart = followingInk.first() - echoInk.first();
    const double least = (metrics.height() + gap) * scale - 2;
    EXPECT_GE(apart, least) << "from the echo's ink to the next words': " << apart << " pixels, the echo's line and " << gapName
                            << " are " << least;
}

// The ring as the window shows it keeps clear of its words (RingLook.h).
using ringlook::expectRingClearOfWords;

}  // namespace windowlook
