// The tutorial card on screen: its place against each edge of the screen for every placement,
// its entrance, the pointer that stops at the edge of its element, the bold markup, paging with
// the pointer that waits for its page, collapsing to " ? ", dragging within the margins, and
// hiding. Saves a screenshot of cards at the edges.
#include "TutorialTestSupport.h"
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "game/GameTypes.h"
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/Log.h"

#include <QLineF>
#include <QMap>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <memory>

namespace {

// A screen with named elements drawn as boxes: "Target", and any a test adds.
class ElementScreen : public QWidget, public CalloutProvider {
public:
    QRectF target{700, 520, 90, 40};
    QMap<QString, QRectF> more;
    QRectF rectForElement(const QString& name) const override
    {
        if (name == QLatin1String("Target")) return target;
        return more.value(name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x3A, 0x4A, 0x3A));
        p.fillRect(target, QColor(0xC8, 0xB0, 0x70));
        for (const QRectF& r : more) p.fillRect(r, QColor(0xC8, 0xB0, 0x70));
    }
};

QVariantMap cardTable(int position, const QVariant& text = QStringLiteral("A card."), const QString& callout = {})
{
    QVariantMap t{{QStringLiteral("id"), QStringLiteral("c%1").arg(position)},
                  {QStringLiteral("trigger"), int(trigger_ShowNote)},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("position"), position}};
    if (!callout.isEmpty()) t.insert(QStringLiteral("callout"), callout);
    return t;
}

class TutorialViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        openScreen();
    }
    void TearDown() override
    {
        tutorial.reset();
        screen.reset();
        UiTest::TearDown();
    }
    void openScreen()
    {
        screen = std::make_unique<ElementScreen>();
        screen->resize(DeviceProfile::current().screenSize.toSize());
        screen->show();
    }
    // A card view shown straight from a card, its entrance finished.
    TutorialView* show(const QVariantMap& table, int side)
    {
        auto* view = new TutorialView(std::make_shared<TutorialCard>(table));
        view->showOppositeFrom(side, 0);
        settle(view);
        return view;
    }
    // Ends the entrance and lets its completion (the pointer), due a sixtieth of a second after
    // the spring, run on the test's clock.
    void settle(TutorialView* view)
    {
        FinishAnimation(view, QStringLiteral("transform"));
        EXPECT_EQ(clock.pendingBlocks(), 1) << "the entrance's completion waits for its moment";
        clock.advance(1.0 / 60);
        EXPECT_EQ(clock.pendingBlocks(), 0);
    }
    // Where a card of this table stands on the bare screen; the card is gone again afterwards.
    QRect placeOnTheBareScreen(const QVariantMap& table)
    {
        TutorialView* bare = show(table, 0);
        const QRect place = bare->geometry();
        bare->hide();
        FinishAnimation(bare, QStringLiteral("tutorialFade"));
        return place;
    }
    TutorialView* showEngineCard(int screenNumber)
    {
        EXPECT_TRUE(tutorial->get()->triggerScreen(screenNumber, 0));
        TutorialView* view = tutorial->get()->currentView();
        if (view) settle(view);
        return view;
    }
    static void drag(TutorialView* view, QPointF by)
    {
        const QPointF start = QRectF(view->rect()).center() + QPointF(0, view->height() / 2.0 - 3);
        const QPointF global = view->mapToGlobal(start);
        QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = global + by * (step / 4.0);
            QMouseEvent move(QEvent::MouseMove, view->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, view->mapFromGlobal(global + by), global + by, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
    }

    FakeClock clock;
    std::unique_ptr<ElementScreen> screen;
    std::unique_ptr<FixtureTutorial> tutorial;
};

TEST_F(TutorialViewTest, CardsSitAtTheEdgeTheirPositionAndTheCallersSideChoose)
{
    enum Edge { Low, High, Middle };
    struct Case {
        DeviceLayout layout;
        int position, side;
        Edge x, y;
    } cases[] = {
        {DeviceLayout::Tablet, 0x12, 0, Middle, Low},   {DeviceLayout::Tablet, 0x41, 0, Low, High},
        {DeviceLayout::Tablet, 0x44, 0, High, High},    {DeviceLayout::Tablet, 0x48, 1, High, High},
        {DeviceLayout::Tablet, 0x48, 3, Low, High},     {DeviceLayout::Tablet, 0x48, 0, Middle, High},
        {DeviceLayout::Tablet, 0x02, 0, Middle, Middle}, {DeviceLayout::Tablet, 0x11, 0, Low, Low},
        {DeviceLayout::Wide, 0x42, 0, Middle, High},    {DeviceLayout::Wide, 0x41, 0, Low, High},
        {DeviceLayout::Phone, 0x14, 0, High, Low},      {DeviceLayout::Phone, 0x01, 0, Low, Middle},
        {DeviceLayout::Phone, 0x02, 0, Middle, Middle}, {DeviceLayout::Phone, 0x08, 5, Middle, Middle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 0x%2 side %3").arg(DeviceProfile::profile(c.layout).name).arg(c.position, 0, 16).arg(c.side).toStdString());
        useLayout(c.layout);
        openScreen();
        auto* view = new TutorialView(std::make_shared<TutorialCard>(cardTable(c.position)));
        view->showOppositeFrom(c.side, 0);
        ASSERT_EQ(view->parentWidget(), screen.get());
        const QTransform start = UIViewCorvel::transform(view);
        FinishAnimation(view, QStringLiteral("transform"));

        const double margin = GameUI::constant(QStringLiteral("tutorialMargin"));
        const QMarginsF insets = GameUI::safeAreaInsets();
        const QRect r = view->geometry();
        const double W = screen->width(), H = screen->height();
        EXPECT_EQ(r.width(), int(GameUI::constant(QStringLiteral("tutorialCardWidth"))));
        switch (c.x) {
        case Low: EXPECT_EQ(r.left(), insets.left() + margin); break;
        case High: EXPECT_EQ(r.left() + r.width(), W - insets.right() - margin); break;
        case Middle: EXPECT_NEAR(r.center().x(), W / 2, 1); break;
        }
        const bool centredAcross = (c.position & 0xF) == kPlaceCentre;
        const double bottom = margin + (GameUI::bigLayout() && centredAcross ? insets.bottom() : 0);
        const bool dropped = GameUI::smallLayout() && c.x == Middle;
        switch (c.y) {
        case Low: EXPECT_EQ(r.top(), margin); break;
        case High: EXPECT_EQ(r.top() + r.height(), H - bottom); break;
        case Middle: EXPECT_NEAR(r.top() + r.height() / 2.0, H / 2 + (dropped ? 48 : 0), 1); break;
        }
        // It springs in from the edge it sits at; a card at the side springs less.
        if (c.y == Low) EXPECT_LT(start.dy(), 0);
        else if (c.y == High) EXPECT_GT(start.dy(), 0);
        else if (c.x == Low) EXPECT_LT(start.dx(), 0);
        else if (c.x == High) EXPECT_GT(start.dx(), 0);
        else EXPECT_TRUE(start.isIdentity());
        EXPECT_DOUBLE_EQ(view->springDamping(), c.x == Middle ? 0.5 : 0.625);
        EXPECT_TRUE(UIViewCorvel::transform(view).isIdentity()) << "at rest after the entrance";
    }
}

TEST_F(TutorialViewTest, ScreenshotOfCardsAtTheEdgesWithAPointer)
{
    show(cardTable(0x11, QStringLiteral("Top left: the *clan* screen.")), 0);
    show(cardTable(0x44, QStringList{QStringLiteral("Bottom right, page one of two."), QStringLiteral("Page two.")}), 0);
    TutorialView* pointing = show(cardTable(0x12, QStringLiteral("Centred at the top, pointing at the *target*."),
                                            QStringLiteral("Target")), 0);
    ASSERT_NE(pointing->currentCallout(), nullptr);
    const QPointF from = pointing->currentCallout()->origin(), to = pointing->currentCallout()->pointTo();
    EXPECT_EQ(from, QRectF(pointing->geometry()).center());
    EXPECT_EQ(to, screen->target.center());
    const QImage shot = screen->grab().toImage();
    // Between the card and the target the red line shows over the screen's green.
    const QPointF between = from + (to - from) * 0.75;
    const QColor mid = shot.pixelColor(between.toPoint());
    EXPECT_GT(mid.red(), mid.green() + 40) << mid.name().toStdString();
    SaveCheckedScreenshot(screen.get(), QStringLiteral("tutorial-cards"));
}

TEST_F(TutorialViewTest, PointersReachElementsNearEveryEdge)
{
    const double W = screen->width(), H = screen->height();
    struct Case {
        const char* element;
        QRectF rect;
        int position;  // the card sits away from its element
    } cases[] = {
        {"West", QRectF(4, H / 2 - 20, 40, 40), 0x14},
        {"East", QRectF(W - 44, H / 2 + 60, 40, 40), 0x41},
        {"North", QRectF(60, 4, 60, 30), 0x42},
        {"South", QRectF(W / 2 + 250, H - 34, 60, 30), 0x12},
    };
    for (const Case& c : cases) screen->more.insert(QString::fromLatin1(c.element), c.rect);
    // What the pointer's layer paints, alone on a transparent ground.
    const auto painted = [](TutorialCallout* callout) {
        QImage image(callout->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        callout->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const auto paintedIn = [](const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
                n += qAlpha(image.pixel(x, y)) > 8 ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        TutorialView* view = show(cardTable(c.position, QStringLiteral("Look *%1*.").arg(QString::fromLatin1(c.element)),
                                            QString::fromLatin1(c.element)), 0);
        ASSERT_NE(view->currentCallout(), nullptr);
        EXPECT_EQ(view->currentCallout()->pointTo(), c.rect.center());
        // The line reaches the element and stops at its edge: nothing of it lies across the
        // element's face (where its title is), and it is drawn right up to the edge.
        TutorialCallout* callout = view->currentCallout();
        const QPointF tip = callout->tip();
        const QRectF edge = c.rect.adjusted(-0.5, -0.5, 0.5, 0.5);
        EXPECT_TRUE(edge.contains(tip) && !c.rect.adjusted(0.5, 0.5, -0.5, -0.5).contains(tip))
            << "the line ends at " << tip.x() << "," << tip.y();
        const QImage line = painted(callout);
        EXPECT_EQ(paintedIn(line, c.rect.adjusted(2, 2, -2, -2).toAlignedRect()), 0) << "the line runs across the element";
        const QPoint outside = (tip + (callout->origin() - tip) * (4 / QLineF(tip, callout->origin()).length())).toPoint();
        EXPECT_GT(paintedIn(line, QRect(outside - QPoint(1, 1), QSize(3, 3))), 0) << "the line stops short of the element";
        EXPECT_EQ(view->currentCallout()->origin(), QRectF(view->geometry()).center());
        EXPECT_EQ(view->currentCallout()->geometry(), screen->rect()) << "the pointer's layer fills the screen";
        EXPECT_TRUE(QRect(screen->rect()).contains(view->geometry())) << "the card stays on the screen";
        EXPECT_FALSE(view->geometry().intersects(c.rect.toAlignedRect())) << "the card leaves its element free";
    }
    SaveScreenshot(screen.get(), QStringLiteral("tutorial-pointers"));
}

// Where a pointer aims: a button's centre, from wherever the card stands; along a row of buttons
// (a filter strip), the point of its middle line nearest the card, half the row's height inside
// its ends, and the line enters the row through the side it comes from.
TEST(TutorialCalloutAim, AButtonAtItsCentreARowAtItsPointNearestTheCard)
{
    const QRectF button(100, 100, 160, 40), row(100, 400, 600, 36);
    struct Case {
        const char* from;
        QPointF origin;
        QRectF element;
        QPointF aim;
    } cases[] = {
        {"above the button's left end", {110, 20}, button, button.center()},
        {"beside the button", {500, 120}, button, button.center()},
        {"above the row's middle", {300, 100}, row, {300, 418}},
        {"above the row, past its right end", {900, 100}, row, {682, 418}},
        {"beside the row, left of it", {20, 410}, row, {118, 418}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const QPointF aim = TutorialCallout::aimAt(c.origin, c.element);
        EXPECT_EQ(aim, c.aim) << "aims at " << aim.x() << "," << aim.y();
        const QPointF entry = TutorialCallout::entryInto(c.origin, c.element);
        EXPECT_TRUE(c.element.adjusted(-0.5, -0.5, 0.5, 0.5).contains(entry)) << entry.x() << "," << entry.y();
        // On the way to the aim, at the element's edge.
        const QLineF way(c.origin, c.aim);
        EXPECT_NEAR(QLineF(c.origin, entry).length() + QLineF(entry, c.aim).length(), way.length(), 0.01);
    }
}

TEST_F(TutorialViewTest, PagesTurnWithTheArrowsAndThePointerWaitsForItsPage)
{
    tutorial = std::make_unique<FixtureTutorial>();
    TutorialView* view = showEngineCard(screen_Controls);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->buttons(), nullptr);
    struct Step {
        ControlButton* (TutorialView::*press)() const;  // null: look only
        int page;
        bool previous, next, pointer;
    } steps[] = {
        {nullptr, 0, false, true, false},
        {&TutorialView::nextButton, 1, true, true, true},
        {&TutorialView::nextButton, 2, true, false, true},
        {&TutorialView::previousButton, 1, true, true, true},
        {&TutorialView::previousButton, 0, false, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        if (s.press) QTest::mouseClick((view->*s.press)(), Qt::LeftButton);
        FinishAnimation(view, QStringLiteral("tutorialResize"));
        EXPECT_EQ(view->card()->textIndex(), s.page);
        EXPECT_EQ(view->previousButton()->isVisible(), s.previous);
        EXPECT_EQ(view->previousButton()->isEnabled(), s.previous);
        EXPECT_EQ(view->nextButton()->isVisible(), s.next);
        EXPECT_EQ(view->label()->text(), QString(view->card()->texts().at(s.page)).remove(QLatin1Char('*')));
        EXPECT_EQ(view->currentCallout() != nullptr, s.pointer);
    }
    const QRect placed = view->placedGeometry();
    EXPECT_EQ(view->geometry(), placed) << "the card keeps its place as its height changes";

    // A card of one page has no arrows.
    TutorialView* single = show(cardTable(0x02), 0);
    EXPECT_EQ(single->buttons(), nullptr);
    EXPECT_EQ(single->previousButton(), nullptr);
}

TEST_F(TutorialViewTest, BoldMarkup)
{
    struct Run {
        const char* text;
        bool bold;
    };
    struct Case {
        const char* text;
        std::vector<Run> runs;  // empty: no attributed text
    } cases[] = {
        {"No stars here.", {}},
        {"Tap *Info* now", {{"Tap ", false}, {"Info", true}, {" now", false}}},
        {"*Both* and *ends*", {{"Both", true}, {" and ", false}, {"ends", true}}},
        {"One * alone", {{"One * alone", false}}},
        {"a *b* c *d", {{"a ", false}, {"b", true}, {" c *d", false}}},
    };
    const QFont bold = GameUI::boldNameFont(), plain = GameUI::descriptionFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<AttributedString> s = TutorialView::boldedTextFrom(QString::fromUtf8(c.text));
        ASSERT_EQ(s.has_value(), !c.runs.empty());
        if (!s) continue;
        const QList<AttributedString::Run> runs = s->runs();
        ASSERT_EQ(runs.size(), qsizetype(c.runs.size()));
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, QString::fromUtf8(c.runs[i].text));
            EXPECT_EQ(*runs[i].attributes.font, c.runs[i].bold ? bold : plain);
        }
    }
    // The label shows the bold text without its stars.
    TutorialView* view = show(cardTable(0x02, QStringLiteral("Tap *Info* now")), 0);
    ASSERT_TRUE(view->label()->attributedText().has_value());
    EXPECT_EQ(view->label()->text(), QStringLiteral("Tap Info now"));
}

TEST_F(TutorialViewTest, ATapCollapsesTheCardAndASecondOpensIt)
{
    tutorial = std::make_unique<FixtureTutorial>();
    TutorialView* view = showEngineCard(screen_Controls);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    ASSERT_NE(view->currentCallout(), nullptr);
    const QString page = view->label()->text();
    const int width = view->width();

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    EXPECT_TRUE(view->isSmall());
    EXPECT_EQ(view->label()->text(), QStringLiteral(" ? "));
    EXPECT_FALSE(view->buttons()->isVisible());
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(view->currentCallout()), 0);
    EXPECT_LT(view->width(), width / 2) << "shrinks to the label";
    SaveScreenshot(screen.get(), QStringLiteral("tutorial-collapsed"));

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    EXPECT_FALSE(view->isSmall());
    EXPECT_EQ(view->label()->text(), page);
    EXPECT_TRUE(view->buttons()->isVisible());
    EXPECT_TRUE(view->previousButton()->isVisible());
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(view->currentCallout()), 1);
    EXPECT_EQ(view->width(), width);
}

// A card whose words are marked bold (drawn as an attributed, wrapped text) folds to the same
// small " ? " as a plain card: the height its wrapped words asked for goes with them, and comes
// back when the card opens.
TEST_F(TutorialViewTest, ACardWithBoldWordsFoldsToTheSmallTab)
{
    QSize folded[2];
    int openHeight[2] = {0, 0};
    const QString texts[2] = {QStringLiteral("When you have looked around, open the Magic screen from the menu and see the gods."),
                              QStringLiteral("When you have looked around, open *Magic* from the menu and see the gods.")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        TutorialView* view = show(cardTable(0x44, texts[i]), 0);
        ASSERT_EQ(TutorialView::boldedTextFrom(texts[i]).has_value(), i == 1);
        openHeight[i] = view->height();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
        FinishAnimation(view, QStringLiteral("tutorialResize"));
        ASSERT_TRUE(view->isSmall());
        folded[i] = view->size();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
        FinishAnimation(view, QStringLiteral("tutorialResize"));
        ASSERT_FALSE(view->isSmall());
        EXPECT_EQ(view->height(), openHeight[i]) << "opened again, the card is as tall as its words";
        view->hide();
        FinishAnimation(view, QStringLiteral("tutorialFade"));
    }
    EXPECT_EQ(folded[1], folded[0]) << "the bold card's \" ? \" is as small as the plain one's";
    EXPECT_LT(folded[1].height(), openHeight[1]) << "folded, the bold card is shorter than open";
}

// The collapsed " ? " stays over the screen while the player goes on: where it would stand on a
// button or over a screen's text it moves to the nearest place clear of them, and opened again
// the card stands where it stood.
TEST_F(TutorialViewTest, TheCollapsedCardStandsClearOfTheScreensControlsAndTexts)
{
    tutorial = std::make_unique<FixtureTutorial>();
    TutorialView* view = showEngineCard(screen_Controls);
    ASSERT_NE(view, nullptr);
    QWidget* host = view->parentWidget();
    ASSERT_NE(host, nullptr);
    const QRect open = view->geometry();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    ASSERT_TRUE(view->isSmall());
    const QRect bare = view->geometry();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    ASSERT_FALSE(view->isSmall());

    // A button where the " ? " stood on the bare screen, and a line of text beside it.
    auto* button = new QPushButton(QStringLiteral("Go"), host);
    button->setGeometry(bare.adjusted(-6, -6, 6, 6));
    auto* text = new QLabel(QStringLiteral("Goods 93   Herds 1013"), host);
    text->adjustSize();
    text->move(button->geometry().right() + 1, button->y());
    button->show();
    text->show();
    view->raise();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    ASSERT_TRUE(view->isSmall());
    EXPECT_FALSE(view->geometry().intersects(button->geometry())) << "the \" ? \" stands on the button";
    EXPECT_FALSE(view->geometry().intersects(text->geometry())) << "the \" ? \" stands over the text";
    EXPECT_TRUE(host->rect().contains(view->geometry()));
    EXPECT_EQ(view->geometry().size(), bare.size());

    // Opened again, the card stands where it stood, unless a control now stands there: then at
    // the nearest place clear of it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    FinishAnimation(view, QStringLiteral("tutorialResize"));
    EXPECT_FALSE(view->isSmall());
    EXPECT_FALSE(view->geometry().intersects(button->geometry())) << "the open card stands on the button";
    EXPECT_EQ(view->geometry().size(), open.size());
    delete button;
    delete text;
    for (int tap = 0; tap < 2; ++tap) {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
        FinishAnimation(view, QStringLiteral("tutorialResize"));
    }
    EXPECT_FALSE(view->isSmall());
    EXPECT_EQ(view->geometry(), open) << "opened again on the bare screen, the card stands where it stood";
}

// An open card keeps the screen's controls in play: a card placed at the bottom, where a row of
// buttons stands (as the council's seats on the tablet's strip), moves up the least that clears
// them. A page still fading out over the screen as the card comes (the trainer's topic card) is
// on its way out: the card places itself by the buttons that stay under it, not by the page.
TEST_F(TutorialViewTest, AnOpenCardStandsClearOfTheControlsThatStay)
{
    useLayout(DeviceLayout::Tablet);
    openScreen();
    const QRect free = placeOnTheBareScreen(cardTable(0x42));

    QList<QPushButton*> seats;
    for (int i = 0; i < 4; ++i) {
        auto* seat = new QPushButton(QStringLiteral("Seat %1").arg(i + 1), screen.get());
        seat->setGeometry(free.left() - 40 + i * 110, free.bottom() - 60, 60, 70);
        seat->show();
        seats << seat;
    }
    auto* leaving = new QWidget(screen.get());
    leaving->setGeometry(screen->rect());
    leaving->setAutoFillBackground(true);
    leaving->show();
    UIViewCorvel::removeFromSuperviewWithFade(leaving);
    ASSERT_TRUE(UIViewCorvel::isLeaving(leaving));

    TutorialView* view = show(cardTable(0x42), 0);
    const QRect r = view->geometry();
    for (QPushButton* seat : seats)
        EXPECT_FALSE(r.intersects(seat->geometry())) << seat->text().toStdString() << " lies under the card";
    EXPECT_TRUE(screen->rect().contains(r));
    EXPECT_EQ(r.size(), free.size());
    int top = screen->height();
    for (QPushButton* seat : seats) top = std::min(top, seat->y());
    EXPECT_LE(r.bottom(), top - 1) << "the card stands above the seats";
    EXPECT_GE(r.bottom(), top - 8) << "the nearest place: just above the seats";
    EXPECT_NEAR(r.center().x(), free.center().x(), 4) << "it keeps its place across";
}

// An open card leaves in sight what the screen marks to be read all the while (the strip's
// counters) and the words of a plain text of the screen, moving the least that clears them.
TEST_F(TutorialViewTest, AnOpenCardStandsClearOfTheCountersTheScreenKeepsInSight)
{
    useLayout(DeviceLayout::Tablet);
    openScreen();
    const QRect free = placeOnTheBareScreen(cardTable(0x42));
    // The room a card keeps from words where a place allows it.
    constexpr int kFewPoints = 8;

    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "counters" : "a plain text");
        // A row of counters across the lower part of the card's place.
        auto* counters = new QWidget(screen.get());
        counters->setGeometry(free.left() - 30, free.bottom() - 50, free.width() + 60, 56);
        if (marked) counters->setProperty(kCardsKeepClearProperty, true);
        auto* figures = new QLabel(QStringLiteral("Goods 82   Herds 998   Magic 8   Warriors 40"), counters);
        figures->setGeometry(counters->rect());
        counters->show();

        TutorialView* view = show(cardTable(0x42), 0);
        const QRect r = view->geometry();
        EXPECT_EQ(r.size(), free.size());
        EXPECT_TRUE(screen->rect().contains(r));
        if (marked) {
            EXPECT_FALSE(r.intersects(counters->geometry())) << "the card stands over the counters";
            // A few points apart from them (closer, the card reads as part of them), at the
            // nearest place that keeps them: within a step of the search (four points).
            EXPECT_LE(r.bottom(), counters->y() - 1 - kFewPoints) << "the card stands flush on the counters";
            EXPECT_GE(r.bottom(), counters->y() - 1 - kFewPoints - 4) << "the nearest place: just above the counters";
        } else {
            const int flags = int(figures->alignment()) | (figures->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect words = QFontMetrics(figures->font())
                                    .boundingRect(figures->contentsRect(), flags, figures->text())
                                    .translated(figures->mapTo(screen.get(), QPoint(0, 0)));
            EXPECT_FALSE(r.intersects(words)) << "the card stands over the text's words";
            EXPECT_LE(r.bottom(), words.top() - 1 - kFewPoints) << "the card stands flush on the words";
            EXPECT_GE(r.bottom(), words.top() - 1 - kFewPoints - 4) << "the nearest place: just above the words";
        }
        view->hide();
        FinishAnimation(view, QStringLiteral("tutorialFade"));
        delete counters;
    }
}

TEST_F(TutorialViewTest, DraggingStopsAtTheMarginsAndThePointerFollows)
{
    TutorialView* view = show(cardTable(0x02, QStringLiteral("Drag me."), QStringLiteral("Target")), 0);
    ASSERT_NE(view->currentCallout(), nullptr);
    const double margin = GameUI::constant(QStringLiteral("tutorialMargin"));
    struct Case {
        QPointF by;
        std::function<bool(const QRect&)> atEdge;
    } cases[] = {
        {{-3000, 0}, [&](const QRect& r) { return r.left() == margin; }},
        {{0, -3000}, [&](const QRect& r) { return r.top() == margin; }},
        {{3000, 0}, [&](const QRect& r) { return r.left() + r.width() == screen->width() - margin; }},
        {{0, 3000}, [&](const QRect& r) { return r.top() + r.height() == screen->height() - margin; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.by.x()).arg(c.by.y()).toStdString());
        drag(view, c.by);
        EXPECT_TRUE(c.atEdge(view->geometry())) << view->geometry().x() << "," << view->geometry().y();
        EXPECT_FALSE(view->isSmall()) << "a drag is no tap";
        EXPECT_EQ(view->currentCallout()->origin(), QRectF(view->geometry()).center());
    }
    // The dragged place is kept from the centre when the screen is laid out again.
    const QPointF offset = QRectF(view->geometry()).center() - QRectF(screen->rect()).center();
    EXPECT_EQ(view->xConstraint().kind, TutorialAnchor::Centre);
    screen->resize(screen->width() + 100, screen->height() + 60);
    EXPECT_EQ(QRectF(view->geometry()).center() - QRectF(screen->rect()).center(), offset);
}

TEST_F(TutorialViewTest, AnUnknownElementIsLoggedAndDrawsNoPointer)
{
    Log::resetError();
    TutorialView* view = show(cardTable(0x02, QStringLiteral("Where?"), QStringLiteral("Nowhere")), 0);
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("no element Nowhere"));
    EXPECT_EQ(view->currentCallout(), nullptr);
    EXPECT_EQ(view->parentWidget()->findChild<TutorialCallout*>(), nullptr);
}

TEST_F(TutorialViewTest, HidingRemovesThePointerAtOnceAndTheCardAfterItsFade)
{
    TutorialView* shown = show(cardTable(0x02, QStringLiteral("Bye."), QStringLiteral("Target")), 0);
    QPointer<TutorialView> view(shown);
    QPointer<TutorialCallout> callout(view->currentCallout());
    ASSERT_TRUE(callout);
    view->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(callout.isNull());
    EXPECT_TRUE(view->isHiding());
    view->showCallout();
    EXPECT_EQ(view->currentCallout(), nullptr) << "no pointer once hiding";
    FinishAnimation(view, QStringLiteral("tutorialFade"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

}  // namespace
