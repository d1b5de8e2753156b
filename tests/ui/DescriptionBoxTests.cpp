// The description balloon: its size, where it stands beside its point, how it keeps to the
// screen and shifts its pointer, its outline, the season balloon, and what a touch posts.
#include "UiHarness.h"
#include "TestSupport.h"

#include "platform/NotificationCenter.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/RuntimeHelpers.h"

#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

class DescriptionBoxTest : public UiTest {};

// Records the names of the notifications posted while it lives.
struct PostedNames {
    PostedNames(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                QString::fromLatin1(name), [this](const Notification& n) { posted.append(n.name); }));
    }
    ~PostedNames()
    {
        for (auto t : tokens) NotificationCenter::defaultCenter().removeObserver(t);
    }
    QStringList posted;
    std::vector<NotificationCenter::Token> tokens;
};

const QString kShort = QStringLiteral("Hi");

// The height of a balloon of one short line: the line and the side's insets, at least 44.
int oneLineHeight(int side)
{
    const QMarginsF insets = DescriptionBox::insetsForSide(side);
    const int line = QFontMetrics(GameUI::descriptionFont()).boundingRect(QRect(0, 0, 225, 1000), Qt::TextWordWrap, kShort).height();
    return std::max(44, int(std::ceil(line + insets.top() + insets.bottom())));
}

// Whether the outline passes through `p` (one of its line ends).
bool pathHasPoint(const QPainterPath& path, QPointF p)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (std::abs(e.x - p.x()) < 0.01 && std::abs(e.y - p.y()) < 0.01) return true;
    }
    return false;
}

TEST_F(DescriptionBoxTest, NoBalloonIsShorterThan44Points)
{
    for (int style : {'A', 'G', 'P', 'X'})
        for (int side : {0, 1, 2, 3, -1}) {
            DescriptionBox box(kShort, style, QPointF(500, 300), side);
            EXPECT_EQ(box.height(), oneLineHeight(side)) << char(style) << " side " << side;
            EXPECT_GE(box.height(), 44);
            const QMarginsF insets = DescriptionBox::insetsForSide(side);
            EXPECT_EQ(box.width(), GameUI::textWidthForDescription(QChar(style)) + insets.left() + insets.right());
        }
    // A long text grows the balloon; the text sits inside the insets of its side.
    DescriptionBox tall(QStringLiteral("The clan of the long river remembers every raid and every gift. ").repeated(6),
                        'G', QPointF(500, 400), 1);
    EXPECT_GT(tall.height(), 44);
    EXPECT_EQ(tall.descriptionLabel()->geometry(), QRect(10, 10, 225, tall.height() - 20));
}

TEST_F(DescriptionBoxTest, StandsBesideItsPointOnEachSide)
{
    // Tablet, 1024 by 768, no safe-area insets; a one-line balloon of style 'G' is 255 wide
    // beside its point (245 above or below it) and 44 high beside it (one line and 20 points of insets).
    ASSERT_EQ(oneLineHeight(0), 44);
    const int h = oneLineHeight(2);
    struct Case {
        int side;
        QPointF point;
        QRect frame;
    };
    const Case cases[] = {
        {0, {100, 300}, {100, 278, 255, 44}},
        {1, {500, 300}, {245, 278, 255, 44}},
        {2, {500, 300}, {378, 300 - h, 245, h}},  // 500 - round(122.5), halves to even
        {3, {500, 300}, {378, 300, 245, h}},
        {-1, {500, 300}, {500, 300, 245, 44}},
    };
    for (const Case& c : cases) {
        DescriptionBox box(kShort, 'G', c.point, c.side);
        EXPECT_EQ(box.geometry(), c.frame) << "side " << c.side << " frame " << box.x() << "," << box.y() << " "
                                           << box.width() << "x" << box.height();
        EXPECT_EQ(box.offset(), QPointF()) << "side " << c.side;
    }
}

// A balloon takes the clicks where it is drawn, its pointer included; beside the pointer, in the
// strip the pointer stands in, a click reaches the button beneath (a page's Proceed under the
// advice that speaks of it).
TEST_F(DescriptionBoxTest, TakesClicksOnlyWhereItIsDrawn)
{
    QWidget page;
    page.resize(1024, 768);
    auto* button = new QPushButton(QStringLiteral("Proceed"), &page);
    page.show();
    // What a click at `at` reaches among the page's own children (the balloon, not its text).
    const auto reached = [&page](QPoint at) {
        QWidget* hit = page.childAt(at);
        while (hit && hit->parentWidget() != &page) hit = hit->parentWidget();
        return hit;
    };
    for (int side : {0, 1, 2, 3}) {
        SCOPED_TRACE(side);
        auto* box = new DescriptionBox(kShort, 'A', QPointF(500, 300), side, &page);
        box->show();
        const QRect frame = box->geometry();
        const QPainterPath drawn = box->makePath().translated(frame.topLeft());
        // The middle of the balloon and the tip of its pointer are the balloon's.
        EXPECT_EQ(reached(frame.center()), box);
        // The corners of its frame on the pointer's side lie outside its outline.
        const QPoint corners[] = {frame.topLeft() + QPoint(1, 1), frame.topRight() + QPoint(-1, 1),
                                  frame.bottomLeft() + QPoint(1, -1), frame.bottomRight() + QPoint(-1, -1)};
        int outside = 0;
        for (const QPoint corner : corners) {
            if (drawn.contains(QPointF(corner)) || drawn.intersects(QRectF(QPointF(corner) - QPointF(2.5, 2.5), QSizeF(5, 5)))) continue;
            ++outside;
            button->setGeometry(QRect(corner - QPoint(3, 3), QSize(7, 7)));
            button->stackUnder(box);
            EXPECT_EQ(reached(corner), button) << "a click outside the outline reaches what lies beneath: " << corner.x() << "," << corner.y();
        }
        EXPECT_GE(outside, 2) << "beside the pointer, the frame's corners are outside the outline";
        delete box;
    }
}

TEST_F(DescriptionBoxTest, KeepsToTheScreenAndShiftsItsPointer)
{
    struct Case {
        const char* what;
        int side;
        QPointF point;
        double parentLeft, parentWidth;
        QPoint origin;
        QPointF offset;
    };
    const Case cases[] = {
        {"above the top", 0, {100, 10}, 0, 0, {100, 2}, {0, -10}},
        {"past the left edge", 1, {100, 300}, 0, 0, {2, 278}, {-153, 0}},
        {"past the right edge", 0, {900, 300}, 0, 0, {767, 278}, {131, 0}},
        {"a left limit inside its range", 1, {300, 300}, 100, 0, {102, 278}, {-53, 0}},
        {"a left limit of exactly 64", 1, {300, 300}, 64, 0, {45, 278}, {0, 0}},
        {"a left limit of exactly 384", 0, {300, 300}, 384, 0, {300, 278}, {0, 0}},
        {"a right limit", 0, {500, 300}, 0, 600, {343, 278}, {155, 0}},
        {"a right limit beyond the screen", 0, {500, 300}, 0, 1024, {500, 278}, {0, 0}},
    };
    for (const Case& c : cases) {
        DescriptionBox box(kShort, std::nullopt, 'G', c.point, c.side, c.parentLeft, c.parentWidth, QImage());
        EXPECT_EQ(box.pos(), c.origin) << c.what;
        EXPECT_EQ(box.offset(), c.offset) << c.what;
    }

    // Near the bottom: the balloon ends 2 points above the screen's edge; a balloon taller
    // than 40 shifts its pointer down by at most half its height less 22.
    const QString text = QStringLiteral("Many words for many lines of a balloon. ").repeated(4);
    DescriptionBox low(text, 'G', QPointF(500, 700), 3);
    const int h = low.height();
    ASSERT_GT(h, 44);
    EXPECT_EQ(low.y(), 768 - 2 - h);
    EXPECT_EQ(low.offset().y(), std::nearbyint(std::min(700.0 - (768 - 2 - h), h / 2.0 - 22)));
    // The phone's safe area is the left limit.
    useLayout(DeviceLayout::Phone);
    DescriptionBox phone(kShort, 'G', QPointF(60, 200), 1);
    EXPECT_EQ(phone.x(), 44 + 2);
}

TEST_F(DescriptionBoxTest, ThePointerTipsAtThePointMovedByTheOffset)
{
    struct Case {
        int side;
        QPointF point;
    };
    for (const Case& c : {Case{0, {100, 300}}, Case{1, {500, 300}}, Case{2, {500, 300}}, Case{3, {500, 300}},
                          Case{0, {100, 10}}, Case{2, {900, 300}}}) {
        DescriptionBox box(kShort, 'G', c.point, c.side);
        const QPainterPath path = box.makePath();
        const QRectF r = QRectF(box.rect()).adjusted(1, 1, -1, -1);
        QPointF tip;
        switch (c.side) {
        case 0: tip = QPointF(r.left(), r.center().y() + box.offset().y()); break;  // band on the left
        case 1: tip = QPointF(r.right(), r.center().y() + box.offset().y()); break;
        case 2: tip = QPointF(r.center().x() + box.offset().x(), r.bottom()); break;
        case 3: tip = QPointF(r.center().x() + box.offset().x(), r.top()); break;
        }
        // For the sides, the pointer's middle is the band's middle shifted by the offset.
        if (c.side == 0) tip.setX(r.left());
        EXPECT_TRUE(pathHasPoint(path, tip)) << "side " << c.side << " at " << c.point.x() << "," << c.point.y();
        // Without an offset the tip is the point itself, within the rounding of the half-size.
        if (box.offset().isNull()) {
            const QPointF inParent = tip + box.pos();
            EXPECT_LE(std::abs(inParent.x() - c.point.x()) + std::abs(inParent.y() - c.point.y()), 1.5)
                << "side " << c.side;
        }
    }
    // No pointer for another side: every line end lies on the box.
    DescriptionBox plain(kShort, 'G', QPointF(500, 300), -1);
    EXPECT_TRUE(QRectF(plain.rect()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(plain.makePath().boundingRect()));
    // Its right 10 points stay empty.
    EXPECT_LE(plain.makePath().boundingRect().right(), plain.width() - 10);
}

TEST_F(DescriptionBoxTest, BothTextsMissingIsAProgrammingError)
{
    EXPECT_TRUE(AssertionText([] { DescriptionBox box(QString(), std::nullopt, 'G', QPointF(), 0, 0, 0, QImage()); })
                    .startsWith(QStringLiteral("Invalid parameter not satisfying: aDescription != nil || anAttributed != nil")));
    // Attributed text alone is enough, and is what the label shows.
    DescriptionBox attributed(AttributedString(QStringLiteral("Bold words")), 'P', QPointF(500, 300), 0);
    ASSERT_TRUE(attributed.descriptionLabel()->attributedText().has_value());
    EXPECT_EQ(attributed.descriptionLabel()->text(), QStringLiteral("Bold words"));
    EXPECT_EQ(attributed.descriptionLabel()->textColor(), GameUI::infoTextColor());
}

TEST_F(DescriptionBoxTest, TheSeasonBalloonShowsItsPictureAboveTheText)
{
    struct Case {
        int turn;
        const char* season;
        const char* image;
        const char* prefix;
    };
    for (const Case& c : {Case{11, "Sacred", "SeaSeason.jpg", ""}, Case{1, "Sea", "SeaSeason.jpg", "Early "},
                          Case{2, "Sea", "SeaSeason.jpg", "Late "}, Case{5, "Earth", "EarthSeason.jpg", "Early "}}) {
        const DescriptionBox::SeasonContent content = DescriptionBox::seasonContent(c.turn, QString::fromLatin1(c.season));
        EXPECT_EQ(content.imageName, QString::fromLatin1(c.image)) << c.turn;
        EXPECT_EQ(content.text, QString::fromLatin1(c.prefix) +
                                    LocalizedGameText(QString::fromLatin1(c.season) + QStringLiteral("Explanation")))
            << c.turn;
    }
    QImage picture(170, 90, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    DescriptionBox season(QStringLiteral("Early Sea Season"), std::nullopt, 'S', QPointF(500, 300), 3, 0, 0, picture);
    ASSERT_NE(season.illustration(), nullptr);
    EXPECT_EQ(season.illustration()->geometry(), QRect(10, 20, 170, 90));
    EXPECT_EQ(season.descriptionLabel()->y(), 20 + 90);
    EXPECT_EQ(season.height(), season.descriptionLabel()->height() + 20 + 90 + 10);
    EXPECT_EQ(season.width(), 170 + 20);
}

// Made smaller to fit a narrow room, the season balloon's picture keeps its shape, centred over
// the words, never taller than it came nor wider than the words; the balloon is as tall as its
// picture and words then need, its top-left corner where it stood, and standing as before takes
// it back whole.
TEST_F(DescriptionBoxTest, TheSeasonBalloonsPictureScalesDownKeepingItsShape)
{
    QImage picture(170, 90, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const QString words = QStringLiteral("Early Sea Season. The rains come in off the sea and the fields are sown.");
    DescriptionBox season(words, std::nullopt, 'S', QPointF(500, 300), DescriptionBox::BelowPoint, 0, 0, picture);
    const DescriptionBox::Standing asCome = season.standing();
    ASSERT_EQ(asCome.illustrationHeight, 90);
    struct Case {
        int height;
        int width;
        QRect shown;  // the picture within the balloon
    };
    // The words 20 points down (the pointer's room above them) and 10 in from the left.
    const Case cases[] = {
        {72, 170, QRect(10 + 17, 20, 136, 72)},   // lower: narrower, centred
        {45, 218, QRect(10 + 66, 20, 85, 45)},    // lower over wider words
        {90, 120, QRect(10, 20, 120, 64)},        // words narrower than the picture: no wider than they
        {120, 170, QRect(10, 20, 170, 90)},       // never taller than it came
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        season.standAs(asCome);
        season.setIllustrationHeight(c.height);
        season.setTextWidth(c.width);
        EXPECT_EQ(season.illustration()->geometry(), c.shown);
        EXPECT_EQ(season.illustrationHeight(), c.shown.height());
        EXPECT_EQ(season.descriptionLabel()->geometry().top(), 20 + c.shown.height()) << "the words stand under the picture";
        EXPECT_EQ(season.descriptionLabel()->width(), c.width);
        EXPECT_EQ(season.height(), 20 + c.shown.height() + season.descriptionLabel()->heightForWidth(c.width) + 10);
        EXPECT_EQ(season.width(), c.width + 20);
        EXPECT_EQ(season.pos(), asCome.geometry.topLeft()) << "its top-left corner stays";
    }
    season.standAs(asCome);
    EXPECT_EQ(season.geometry(), asCome.geometry);
    EXPECT_EQ(season.illustration()->geometry(), QRect(10, 20, 170, 90)) << "standing as it came, the picture is whole again";
}

TEST_F(DescriptionBoxTest, ATouchAsksEveryOwnerToCloseItsBalloon)
{
    QWidget screen;
    screen.resize(1024, 768);
    auto* box = new DescriptionBox(QStringLiteral("Touch me"), 'G', QPointF(300, 300), 0, &screen);
    screen.show();
    PostedNames names({kHideDescriptionNotification, kAdviceHideDescriptionNotification, kDebugClanNotification,
                       kDebugPersonNotification});
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(names.posted, (QStringList{QStringLiteral("Vh:HideDescription"), QStringLiteral("AdviceView:HideDescription")}));
    EXPECT_EQ(box->parentWidget(), &screen) << "the balloon leaves removing itself to its owner";

    // Two fingers post the debugging notification only in QA mode, as they land and as they lift.
    const std::unique_ptr<QPointingDevice> fingers(QTest::createTouchDevice());
    const auto twoFingerTap = [&] {
        QTest::touchEvent(box, fingers.get()).press(0, QPoint(20, 20)).press(1, QPoint(40, 20));
        QTest::touchEvent(box, fingers.get()).release(0, QPoint(20, 20)).release(1, QPoint(40, 20));
    };
    names.posted.clear();
    SetQAEnabled(false);
    twoFingerTap();
    EXPECT_TRUE(names.posted.isEmpty()) << names.posted.join(QLatin1Char(',')).toStdString();
    SetQAEnabled(true);
    twoFingerTap();
    SetQAEnabled(false);
    EXPECT_EQ(names.posted, (QStringList{QStringLiteral("Vh:DebugClan"), QStringLiteral("Vh:DebugClan")}));
}

TEST_F(DescriptionBoxTest, OnlyAdviceGoesWhenAdviceIsCancelled)
{
    QWidget screen;
    QPointer<DescriptionBox> advice = new DescriptionBox(QStringLiteral("Raid them"), 'A', QPointF(300, 300), 2, &screen);
    QPointer<DescriptionBox> info = new DescriptionBox(QStringLiteral("A clan"), 'G', QPointF(300, 300), 2, &screen);
    EXPECT_EQ(advice->descriptionLabel()->textColor(), GameUI::adviceTextColor());
    // Advice and information are filled in their own colours.
    const auto fillOf = [](DescriptionBox* box) {
        return QColor(box->grab().toImage().pixel(12, box->height() - 14));
    };
    EXPECT_EQ(fillOf(advice).rgb(), GameUI::adviceBackgroundColor().rgb());
    EXPECT_EQ(fillOf(info).rgb(), GameUI::infoBackgroundColor().rgb());
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceCancelNotification));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(advice.isNull());
    EXPECT_FALSE(info.isNull());
}

}  // namespace
