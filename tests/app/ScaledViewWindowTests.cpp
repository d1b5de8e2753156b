// How the window's scaling view paints the game, at a scale other than 1 with bars beside the
// game: pixel for pixel as a plain graphics view with the same hints paints the same scene (the
// view fills only the bars, and under the game the game's own background shows as before); as
// the view painted with every shape smoothed, but for the edges of shapes whose widgets do not
// ask for smoothing; and a widget's shapes drawn in the window as the widget draws them itself.
#include "AppShellFixture.h"

#include "ui/shell/ScreenTable.h"

#include <QGraphicsView>
#include <QPainter>
#include <array>
#include <memory>

namespace {

// A plain graphics view on the window's scene showing it as the window's scaling view does (its
// size, scale, centring and background), painting with `hints`.
std::unique_ptr<QGraphicsView> plainViewBeside(const ScaledGameView& view, QPainter::RenderHints hints)
{
    auto plain = std::make_unique<QGraphicsView>(view.scene());
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setFrameShape(QFrame::NoFrame);
    plain->setBackgroundBrush(view.backgroundBrush());
    plain->setAlignment(view.alignment());
    plain->setRenderHints(hints);
    plain->resize(view.size());
    plain->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(plain.get()));
    plain->setTransform(view.transform());
    plain->centerOn(view.scene()->sceneRect().center());
    SettleEventsAndAnimations();
    return plain;
}

QImage viewportPixels(QGraphicsView& view) { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where two pictures of the same size differ: the pixels that differ at all, those that differ by
// more than a shade (over 24 in a channel), and the largest mean difference over a block of 6 by
// 6 pixels (a part drawn elsewhere or left out shows there; an edge drawn sharp, not).
struct Difference {
    int pixels = 0;
    int marked = 0;
    double worstBlock = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    constexpr int kBlock = 6;
    const auto channels = [](QRgb p, QRgb q) {
        return std::array<int, 3>{std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))};
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto c = channels(a.pixel(x, y), b.pixel(x, y));
            if (c[0] || c[1] || c[2]) ++d.pixels;
            if (std::max({c[0], c[1], c[2]}) > 24) ++d.marked;
        }
    for (int y = 0; y + kBlock <= a.height(); y += kBlock)
        for (int x = 0; x + kBlock <= a.width(); x += kBlock) {
            double sum[3] = {0, 0, 0};
            for (int j = 0; j < kBlock; ++j)
                for (int i = 0; i < kBlock; ++i) {
                    const QRgb p = a.pixel(x + i, y + j), q = b.pixel(x + i, y + j);
                    sum[0] += qRed(p) - qRed(q), sum[1] += qGreen(p) - qGreen(q), sum[2] += qBlue(p) - qBlue(q);
                }
            const double mean = (std::abs(sum[0]) + std::abs(sum[1]) + std::abs(sum[2])) / (3.0 * kBlock * kBlock);
            d.worstBlock = std::max(d.worstBlock, mean);
        }
    return d;
}

// A widget that draws a slanted line and a ring in black on white, smoothed only when asked.
class Sketch : public QWidget {
public:
    Sketch(bool smoothed, QWidget* parent) : QWidget(parent), m_smoothed(smoothed) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_smoothed) p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(6, 8), QPointF(width() - 9, height() - 13));
        p.drawEllipse(QRectF(width() / 2.0 - 17.3, height() / 2.0 - 11.6, 34.6, 23.2));
    }

private:
    bool m_smoothed;
};

// The pixels of `widget` drawn by itself, as a snapshot of it is rendered, at `scale`.
QImage drawnByItself(QWidget* widget, double scale)
{
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Whether the picture holds greys (neither white nor black): the smoothed edges of a shape.
int greys(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int g = qGray(image.pixel(x, y)); g > 40 && g < 215) ++n;
    return n;
}

class ScaledViewWindowTest : public AppShellFixture {};

}  // namespace

TEST_F(ScaledViewWindowTest, TheGameIsPaintedAsBeforeButForTheEdgesOfShapesNoWidgetSmooths)
{
    savedGame(505);
    launch();
    resumeSavedGameAtAnyScale();
    ASSERT_NE(window->gameScreen(), nullptr);
    // Wider than the game's aspect: bars left and right, and the game's edges between pixels.
    window->resize(1400, 1000);
    SettleEventsAndAnimations();
    ScaledGameView& view = *window->view();
    ASSERT_GT(std::abs(view.scale() - std::round(view.scale())), 0.1) << view.scale();
    const QRectF game = view.viewportTransform().mapRect(view.scene()->sceneRect());
    ASSERT_GT(game.left(), 10) << "bars beside the game";
    const auto same = view.renderHints();
    const auto smoothed = same | QPainter::Antialiasing;
    EXPECT_FALSE(same.testFlag(QPainter::Antialiasing));
    EXPECT_TRUE(same.testFlag(QPainter::SmoothPixmapTransform)) << "pictures still scale smoothly";

    std::vector<int> shown = {screen_Clan};
    for (const ScreenInfo& row : ScreenTable::rows())
        if (row.className && row.transition == transition_Dialog && !row.isManagementScreen && shown.size() < 4)
            shown.push_back(row.screenNumber);
    for (int screen : shown) {
        SCOPED_TRACE(testing::Message() << "screen " << screen << ", scale " << view.scale());
        window->gameScreen()->showManagementScreen(screen, false);
        SettleEventsAndAnimations();
        auto plain = plainViewBeside(view, same);
        const QImage now = viewportPixels(view);

        // A plain view with the same hints paints every pixel alike, bars and edges included.
        const Difference fromPlain = compare(now, viewportPixels(*plain));
        EXPECT_EQ(fromPlain.pixels, 0) << "pixels that differ from a plain view's";

        // Smoothing every shape, as the view did before, changes only edges: a few pixels by a
        // shade or more, no block of them by more than a slight blur.
        plain->setRenderHints(smoothed);
        const QImage before = viewportPixels(*plain);
        const Difference fromBefore = compare(now, before);
        const int all = now.width() * now.height();
        EXPECT_LT(fromBefore.marked, all / 50) << fromBefore.pixels << " pixels differ, " << fromBefore.marked << " by more than a shade";
        EXPECT_LT(fromBefore.worstBlock, windowlook::kSameLook);
        now.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ScaledView-%1-now.png").arg(screen)));
        before.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("ScaledView-%1-smoothed.png").arg(screen)));
    }
}

TEST_F(ScaledViewWindowTest, AWidgetsShapesShowInTheWindowAsItDrawsThem)
{
    launch();
    window->resize(1536, 1152);
    SettleEventsAndAnimations();
    ASSERT_NEAR(window->view()->scale(), 1.5, 1e-6);
    auto* plain = new Sketch(false, window->root());
    auto* smooth = new Sketch(true, window->root());
    // At even points, so that the window's pixels fall where a rendering's of their own do.
    plain->setGeometry(100, 120, 90, 60);
    smooth->setGeometry(220, 120, 90, 60);
    plain->show();
    smooth->show();
    plain->raise();
    smooth->raise();
    SettleEventsAndAnimations();
    for (QWidget* sketch : {static_cast<QWidget*>(plain), static_cast<QWidget*>(smooth)}) {
        SCOPED_TRACE(sketch == plain ? "not smoothed" : "smoothed");
        QWidget* viewport = window->view()->viewport();
        const QPoint at = viewport->mapTo(window.get(), window->view()->mapFromScene(QPointF(sketch->mapTo(window->root(), QPoint()))));
        const QImage inWindow = window->grab(QRect(at, sketch->size() * 1.5)).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage itself = drawnByItself(sketch, 1.5);
        ASSERT_EQ(inWindow.size(), itself.size());
        EXPECT_EQ(compare(inWindow, itself).pixels, 0) << "the window smooths (or not) as the widget does";
        if (sketch == plain)
            EXPECT_EQ(greys(inWindow), 0) << "hard edges, as the widget draws them";
        else
            EXPECT_GT(greys(inWindow), 20) << "smoothed edges, as the widget asks";
    }
}
