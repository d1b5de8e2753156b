// The order Tab reads a panel in, on small fixtures of plain buttons placed by hand: where they
// are drawn decides, not the order they were made in; and the window's round with the panel's
// controls as one run between the controls around it.
#include "UiHarness.h"

#include "ui/toolkit/FocusScope.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

class FocusScopeTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 600, 400);
        // The panel lies at an offset in the window, as a screen lies in the game screen.
        panel = new QWidget(window.get());
        panel->setGeometry(50, 30, 500, 340);
    }
    // A control of `parent` at `at` (in the parent), made now: later in the window's chain than
    // every control made before it.
    QPushButton* control(QWidget* parent, const char* name, const QRect& at)
    {
        auto* button = new QPushButton(QString::fromLatin1(name), parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(at);
        button->show();
        return button;
    }
    static QStringList names(const QList<QWidget*>& controls)
    {
        QStringList list;
        for (const QWidget* w : controls) list << w->objectName();
        return list;
    }

    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
};

// Controls made in one order and drawn in another are read as drawn: top to bottom, and left to
// right within a row, a tall list sharing the row of the buttons at its top.
TEST_F(FocusScopeTest, APanelIsReadAsItIsDrawn)
{
    struct Placed {
        const char* name;
        QRect at;
    };
    struct Case {
        const char* what;
        std::vector<Placed> made;  // in the order they are made
        QStringList read;
    };
    const Case cases[] = {
        {"a column made from the bottom up",
         {{"bottom", QRect(10, 200, 100, 30)}, {"middle", QRect(10, 100, 100, 30)}, {"top", QRect(10, 10, 100, 30)}},
         {"top", "middle", "bottom"}},
        {"a row made from the right",
         {{"right", QRect(300, 10, 100, 30)}, {"left", QRect(10, 12, 100, 30)}, {"centre", QRect(150, 8, 100, 30)}},
         {"left", "centre", "right"}},
        {"a tall list beside a column of buttons, the action made first",
         {{"action", QRect(300, 280, 100, 30)}, {"close", QRect(440, 5, 40, 40)}, {"list", QRect(10, 10, 250, 300)},
          {"filter", QRect(300, 60, 120, 30)}},
         {"list", "close", "filter", "action"}},
        {"a row's buttons of two heights, the taller a little higher",
         {{"small", QRect(200, 20, 80, 24)}, {"tall", QRect(10, 10, 80, 60)}, {"below", QRect(10, 90, 80, 24)}},
         {"tall", "small", "below"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qDeleteAll(panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        for (const Placed& p : c.made) control(panel, p.name, p.at);
        window->show();
        EXPECT_EQ(names(FocusScope::inReadingOrder(panel)), c.read);
    }
}

// A page that scrolls is read as one at the place of its view: its controls in their own reading
// order, however far it is scrolled, before a control that stands beside its last row shown and
// after one above its view; read control by control, the one beside its last row would cut into it.
TEST_F(FocusScopeTest, AScrollingPageIsReadAsOneWhereItsViewIsDrawn)
{
    control(panel, "above", QRect(10, 5, 60, 30));
    auto* area = new QScrollArea(panel);
    area->setGeometry(80, 40, 300, 200);
    area->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget();
    page->resize(280, 400);
    // Made from the bottom up: the page's own reading order decides.
    for (const auto& [name, top] : {std::pair{"row3", 170}, std::pair{"row2", 90}, std::pair{"row1", 10}}) control(page, name, QRect(10, top, 100, 30));
    area->setWidget(page);
    // Beside the page's third row while the page is not scrolled; below the view, the foot.
    control(panel, "beside", QRect(10, 205, 60, 30));
    control(panel, "foot", QRect(10, 260, 60, 30));
    window->show();
    const QStringList read{"above", "row1", "row2", "row3", "beside", "foot"};
    EXPECT_EQ(names(FocusScope::inReadingOrderByAreas(panel)), read);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_EQ(names(FocusScope::inReadingOrderByAreas(panel)), read) << "scrolled to its end";
    // Control by control, the control beside the third row is read among the page's.
    area->verticalScrollBar()->setValue(0);
    EXPECT_EQ(names(FocusScope::inReadingOrder(panel)), QStringList({"above", "row1", "row2", "beside", "row3", "foot"}));
}

// What the player cannot use now is no stop: a hidden control, one that is off, one that takes no
// Tab, one inside a strip that lets touches through.
TEST_F(FocusScopeTest, ControlsThePlayerCannotUseAreNoStops)
{
    control(panel, "first", QRect(10, 10, 100, 30));
    control(panel, "hidden", QRect(10, 50, 100, 30))->hide();
    control(panel, "off", QRect(10, 90, 100, 30))->setEnabled(false);
    control(panel, "clickOnly", QRect(10, 130, 100, 30))->setFocusPolicy(Qt::ClickFocus);
    auto* strip = new QWidget(panel);
    strip->setGeometry(0, 170, 400, 40);
    strip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    control(strip, "greyed", QRect(10, 5, 100, 30));
    control(panel, "last", QRect(10, 250, 100, 30));
    window->show();
    EXPECT_EQ(names(FocusScope::inReadingOrder(panel)), QStringList({"first", "last"}));
    for (const char* name : {"hidden", "off", "clickOnly", "greyed"})
        EXPECT_FALSE(FocusScope::usable(panel->findChild<QWidget*>(QString::fromLatin1(name)))) << name;
}

// The window's round: the controls around the panel in the chain's order, the panel's as one run
// in their reading order at the panel's place; Backtab the same round back; from the panel
// itself, its first (last) control; a control passed by is no stop.
TEST_F(FocusScopeTest, TheWindowsRoundReadsThePanelAsOneRun)
{
    // The window's own controls, one made before the panel and one after it; the panel's made
    // after both, bottom up, so that they lie away from the panel in the window's chain.
    delete panel;
    QWidget* before = control(window.get(), "before", QRect(0, 0, 40, 20));
    panel = new QWidget(window.get());
    panel->setGeometry(50, 30, 500, 340);
    control(window.get(), "after", QRect(560, 0, 40, 20));
    control(panel, "second", QRect(10, 200, 100, 30));
    control(panel, "first", QRect(10, 10, 100, 30));
    QWidget* passed = control(window.get(), "passed", QRect(560, 380, 40, 20));
    window->show();

    const auto round = [&](bool next, const std::function<bool(const QWidget*)>& passBy) {
        QStringList stops;
        const QWidget* on = before;
        for (int i = 0; i < 8; ++i) {
            on = FocusScope::stepReading(on, panel, next, passBy);
            if (!on) break;
            stops << on->objectName();
            if (on == before) break;
        }
        return stops;
    };
    const auto passNone = [](const QWidget*) { return false; };
    const auto passOne = [passed](const QWidget* w) { return w == passed; };
    EXPECT_EQ(round(true, passNone), QStringList({"first", "second", "after", "passed", "before"}));
    EXPECT_EQ(round(false, passNone), QStringList({"passed", "after", "second", "first", "before"}));
    EXPECT_EQ(round(true, passOne), QStringList({"first", "second", "after", "before"}));
    EXPECT_EQ(FocusScope::stepReading(panel, panel, true), panel->findChild<QWidget*>(QStringLiteral("first")));
    EXPECT_EQ(FocusScope::stepReading(panel, panel, false), panel->findChild<QWidget*>(QStringLiteral("second")));
}

// Tab through a panel whose page scrolls beside a list, each stop brought into sight as the
// window does it: from the control before the panel every control of the panel is reached once,
// the list first, then the page's rows, then the foot, however far the page was scrolled when the
// round began, and Backtab goes the same round back. (Scrolled, the page's first rows stood above
// the list and were read before it; each row brought into sight moved the others, and the list
// was passed by.)
TEST_F(FocusScopeTest, TabReachesEveryControlOnceWhateverThePageBesideTheListIsScrolledTo)
{
    delete panel;
    QWidget* before = control(window.get(), "before", QRect(0, 0, 40, 20));
    panel = new QWidget(window.get());
    panel->setGeometry(50, 30, 500, 340);
    control(window.get(), "after", QRect(560, 0, 40, 20));
    control(panel, "list", QRect(10, 40, 60, 200));
    auto* area = new QScrollArea(panel);
    area->setGeometry(80, 40, 300, 100);
    area->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget();
    page->resize(280, 300);
    for (const auto& [name, top] : {std::pair{"row1", 10}, std::pair{"row2", 110}, std::pair{"row3", 210}}) control(page, name, QRect(10, top, 100, 30));
    area->setWidget(page);
    control(panel, "foot", QRect(10, 260, 60, 30));
    window->show();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page scrolls";

    const auto round = [&](bool next) {
        QStringList stops;
        QWidget* on = before;
        for (int i = 0; i < 10; ++i) {
            on = FocusScope::stepReading(on, panel, next);
            if (!on) break;
            stops << on->objectName();
            if (on == before) break;
            FocusScope::bringIntoSight(on);
        }
        return stops;
    };
    for (const int scrolled : {0, bar->maximum() / 2, bar->maximum()}) {
        SCOPED_TRACE(scrolled);
        bar->setValue(scrolled);
        EXPECT_EQ(round(true), QStringList({"list", "row1", "row2", "row3", "foot", "after", "before"}));
        bar->setValue(scrolled);
        EXPECT_EQ(round(false), QStringList({"after", "foot", "row3", "row2", "row1", "list", "before"}));
    }
}

}  // namespace
