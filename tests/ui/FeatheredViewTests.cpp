// Feathered views: the masks by scroll position, a mask kept while scrolling within the middle,
// balloons hidden when a drag starts, read-only text views reported when tapped, and the
// list's owner asked first.
#include "UiHarness.h"

#include "platform/NotificationCenter.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/GameUI.h"

#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

class FeatheredViewTest : public UiTest {
protected:
    // A wrapped scroll area `viewport` big showing `content` of striped text.
    FeatheredScroll* makeWrapped(QSize viewport, QSize content, bool vertical)
    {
        window = std::make_unique<QWidget>();
        window->resize(viewport + QSize(40, 40));
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        inner->setFixedSize(content);
        inner->setAutoFillBackground(true);
        QPalette p = inner->palette();
        p.setColor(QPalette::Window, QColor(0x3B, 0x2A, 0x14));
        inner->setPalette(p);
        area->setWidget(inner);
        auto* wrapper = new FeatheredScroll(area, window.get());
        wrapper->setGeometry(QRect(QPoint(20, 20), viewport));
        window->show();
        return wrapper;
    }
    void scrollTo(FeatheredScroll* wrapper, int offset, bool vertical)
    {
        QScrollBar* bar = vertical ? wrapper->scroller()->verticalScrollBar() : wrapper->scroller()->horizontalScrollBar();
        bar->setValue(offset);
    }
    std::unique_ptr<QWidget> window;
};

// The mask's alpha at the top, middle and bottom (or left, middle, right): a faded edge's outer
// pixel is well below half (its centre lies inside the 4-point fade).
std::array<int, 3> maskAlphas(const QImage& mask, bool vertical)
{
    const int w = mask.width(), h = mask.height();
    if (vertical) return {qAlpha(mask.pixel(w / 2, 0)), qAlpha(mask.pixel(w / 2, h / 2)), qAlpha(mask.pixel(w / 2, h - 1))};
    return {qAlpha(mask.pixel(0, h / 2)), qAlpha(mask.pixel(w / 2, h / 2)), qAlpha(mask.pixel(w - 1, h / 2))};
}

TEST_F(FeatheredViewTest, TheEdgesBeyondWhichContentLiesFade)
{
    struct Case {
        bool vertical;
        QSize content;
        int offset;
        int style;
        std::array<bool, 2> faded;  // start edge, end edge
    };
    const Case cases[] = {
        {true, {300, 1000}, 0, FeatheredView::Bottom, {false, true}},
        {true, {300, 1000}, 600, FeatheredView::Top, {true, false}},
        {true, {300, 1000}, 300, FeatheredView::Top | FeatheredView::Bottom, {true, true}},
        {true, {300, 200}, 0, FeatheredView::Bottom, {false, true}},  // content that fits
        {false, {900, 300}, 0, FeatheredView::Right, {false, true}},
        {false, {900, 300}, 600, FeatheredView::Left, {true, false}},
        {false, {900, 300}, 250, FeatheredView::Left | FeatheredView::Right, {true, true}},
    };
    for (const Case& c : cases) {
        FeatheredScroll* wrapper = makeWrapped(QSize(300, 400), c.content, c.vertical);
        scrollTo(wrapper, c.offset, c.vertical);
        EXPECT_EQ(wrapper->maskStyle(), c.style) << (c.vertical ? "vertical " : "horizontal ") << c.offset;
        const std::array<int, 3> alphas = maskAlphas(wrapper->mask(), c.vertical);
        EXPECT_EQ(alphas[0] < 128, c.faded[0]) << c.offset;
        EXPECT_EQ(alphas[1], 255);
        EXPECT_EQ(wrapper->mask().size(), wrapper->size());
        EXPECT_EQ(alphas[2] < 128, c.faded[1]) << c.offset << " alphas " << alphas[0] << " " << alphas[1] << " " << alphas[2];
        if (c.vertical && c.content.height() == 1000)
            SaveScreenshot(window.get(), QStringLiteral("feathered-offset-%1").arg(c.offset));
    }
}

TEST_F(FeatheredViewTest, MasksFadeOverFourPointsAndStayWhileScrollingInTheMiddle)
{
    const QImage both = FeatheredView::maskImage(FeatheredView::Top | FeatheredView::Bottom, QSize(10, 400));
    EXPECT_LT(qAlpha(both.pixel(5, 0)), 64);  // sampled at the pixel's centre
    EXPECT_GT(qAlpha(both.pixel(5, 2)), 0);
    EXPECT_LT(qAlpha(both.pixel(5, 2)), 255);
    EXPECT_EQ(qAlpha(both.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(both.pixel(5, 394)), 255);
    EXPECT_LT(qAlpha(both.pixel(5, 399)), 64);
    // However long the view, its ends fade over the same 4 points: a strip as wide as the screen
    // or wider too.
    for (int length : {400, 1024, 2048}) {
        for (bool vertical : {false, true}) {
            const QSize size = vertical ? QSize(10, length) : QSize(length, 10);
            const QImage ends = FeatheredView::maskImage(vertical ? FeatheredView::Top | FeatheredView::Bottom : FeatheredView::Left | FeatheredView::Right, size);
            const auto alphaAt = [&](int along) { return qAlpha(vertical ? ends.pixel(5, along) : ends.pixel(along, 5)); };
            SCOPED_TRACE(testing::Message() << length << (vertical ? " high" : " wide"));
            for (int outer : {0, length - 1}) EXPECT_LT(alphaAt(outer), 64);
            for (int inner : {2, length - 3}) {
                EXPECT_GT(alphaAt(inner), 64);
                EXPECT_LT(alphaAt(inner), 192);
            }
            for (int whole : {5, length / 2, length - 6}) EXPECT_EQ(alphaAt(whole), 255);
        }
    }

    FeatheredScroll* wrapper = makeWrapped(QSize(300, 400), QSize(300, 1000), true);
    scrollTo(wrapper, 200, true);
    const qint64 key = wrapper->mask().cacheKey();
    scrollTo(wrapper, 300, true);
    scrollTo(wrapper, 400, true);
    EXPECT_EQ(wrapper->mask().cacheKey(), key) << "the same mask while the style stays";
    // A new size makes the mask again at the next layout pass.
    wrapper->resize(300, 350);
    EXPECT_EQ(wrapper->mask().height(), 350);
    EXPECT_EQ(wrapper->maskStyle(), FeatheredView::Top | FeatheredView::Bottom);

    // A plain feathered view fades both its ends.
    FeatheredView plain(window.get());
    plain.resize(100, 100);
    plain.show();
    EXPECT_EQ(plain.maskStyle(), FeatheredView::Top | FeatheredView::Bottom);
    plain.discardOldFeatherMask();
    EXPECT_EQ(plain.maskStyle(), FeatheredView::NoMask);
    EXPECT_TRUE(plain.mask().isNull());
}

// A mask is drawn once for its style and size: a view resized back, or another view of the same
// size (a dialog opened again), takes the one kept; another style or size draws its own, and a
// mask pushed out by many others is drawn again, the same.
TEST_F(FeatheredViewTest, AMaskIsDrawnOncePerStyleAndSize)
{
    const int vertical = FeatheredView::Top | FeatheredView::Bottom;
    const int across = FeatheredView::Left | FeatheredView::Right;
    const QImage first = FeatheredView::maskImage(vertical, QSize(123, 457));
    const int drawn = FeatheredView::masksDrawn();
    struct Case {
        int style;
        QSize size;
        int newlyDrawn;
    };
    const Case cases[] = {
        {vertical, QSize(123, 457), 0},
        {across, QSize(123, 457), 1},
        {vertical, QSize(123, 458), 1},
        {vertical, QSize(123, 457), 0},
    };
    int expected = drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.size.width() << "x" << c.size.height());
        const QImage mask = FeatheredView::maskImage(c.style, c.size);
        expected += c.newlyDrawn;
        EXPECT_EQ(FeatheredView::masksDrawn(), expected);
        EXPECT_EQ(mask.size(), c.size);
        if (c.style == vertical && c.size == first.size()) {
            EXPECT_EQ(mask.cacheKey(), first.cacheKey());
        }
    }

    // A view laid out through sizes it had before draws no mask for them.
    FeatheredScroll* wrapper = makeWrapped(QSize(300, 400), QSize(300, 1000), true);
    wrapper->resize(300, 350);
    wrapper->resize(300, 400);
    const int laidOut = FeatheredView::masksDrawn();
    const qint64 key = wrapper->mask().cacheKey();
    wrapper->resize(300, 350);
    wrapper->resize(300, 400);
    EXPECT_EQ(FeatheredView::masksDrawn(), laidOut);
    EXPECT_EQ(wrapper->mask().cacheKey(), key);

    // Pushed out by many others, a mask is drawn again, pixel for pixel the same.
    for (int height = 1; height <= 40; ++height) FeatheredView::maskImage(vertical, QSize(7, height));
    const int before = FeatheredView::masksDrawn();
    const QImage again = FeatheredView::maskImage(vertical, QSize(123, 457));
    EXPECT_EQ(FeatheredView::masksDrawn(), before + 1);
    EXPECT_NE(again.cacheKey(), first.cacheKey());
    EXPECT_EQ(again, first);
}

TEST_F(FeatheredViewTest, StartingToDragHidesEveryBalloon)
{
    FeatheredScroll* wrapper = makeWrapped(QSize(300, 400), QSize(300, 1000), true);
    QStringList posted;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const auto a = centre.addObserver(QString::fromLatin1(kHideDescriptionNotification),
                                      [&](const Notification& n) { posted << n.name; });
    const auto b = centre.addObserver(QString::fromLatin1(kAdviceHideDescriptionNotification),
                                      [&](const Notification& n) { posted << n.name; });
    wrapper->scroller()->verticalScrollBar()->setSliderDown(true);
    EXPECT_EQ(posted, (QStringList{QStringLiteral("Vh:HideDescription"), QStringLiteral("AdviceView:HideDescription")}));
    centre.removeObserver(a);
    centre.removeObserver(b);
}

TEST_F(FeatheredViewTest, AWrappedTextViewIsReadOnlyAndReportsTaps)
{
    QWidget window;
    window.resize(400, 400);
    auto* text = new QTextEdit(QStringLiteral("The lawspeaker remembers."));
    auto* wrapper = new FeatheredScroll(text, &window);
    wrapper->setGeometry(10, 10, 300, 200);
    window.show();
    EXPECT_TRUE(text->isReadOnly());
    const void* sender = nullptr;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kTextViewInFeatheredScrollNotification), [&](const Notification& n) { sender = n.object; });
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(sender, wrapper);
    QTest::keyClicks(text, QStringLiteral("xyz"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("The lawspeaker remembers."));
    NotificationCenter::defaultCenter().removeObserver(token);

    // Taken off the screen, the wrapper lets go of its scroll area.
    wrapper->setParent(nullptr);
    EXPECT_EQ(wrapper->scroller(), nullptr);
    delete wrapper;
}

TEST_F(FeatheredViewTest, TheListsOwnerIsAskedFirst)
{
    struct Owner : TableViewDelegate {
        void didSelectRow(QAbstractItemView*, const QModelIndex& index) override { selected << index.row(); }
        std::optional<bool> shouldHighlightRow(QAbstractItemView*, const QModelIndex& index) override
        {
            if (index.row() == 1) return false;
            return std::nullopt;
        }
        QList<int> selected;
    } owner;
    QWidget window;
    auto* list = new QListView;
    QStringListModel model({QStringLiteral("Sea"), QStringLiteral("Fire"), QStringLiteral("Earth")});
    list->setModel(&model);
    auto* wrapper = new FeatheredScroll(list, &window);
    wrapper->setGeometry(0, 0, 200, 200);
    window.show();
    // Without an owner: rows highlight and there is no header.
    EXPECT_TRUE(wrapper->shouldHighlightRow(model.index(1, 0)));
    EXPECT_EQ(wrapper->heightForHeaderInSection(0), 0);
    wrapper->setTableViewDelegate(&owner);
    EXPECT_FALSE(wrapper->shouldHighlightRow(model.index(1, 0)));
    EXPECT_TRUE(wrapper->shouldHighlightRow(model.index(2, 0)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(2, 0)).center());
    EXPECT_EQ(owner.selected, QList<int>{2});
}

}  // namespace
