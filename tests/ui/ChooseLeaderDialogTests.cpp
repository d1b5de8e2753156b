// The leader chooser: the candidates' order by skill, the filter that re-sorts them, the choose
// button that waits for a pick, and the delegate that hears the chosen person.
#include "GameUiTest.h"
#include "TutorialTestSupport.h"

#include "model/Person.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TutorialView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

namespace {

// Runs the leader chooser in a real window, with a few leaders whose magic and combat skills run
// in opposite directions. A test opens the dialog through open(), which also jumps its opening
// animations to their end, then clicks or presses keys and compares the cards with sortedBy(), an
// ordering worked out apart from the dialog. What the delegate hears lands in the list that the
// callback appends to. The dialog is a child of the window, so the window must outlive each use of
// it.
class ChooseLeaderDialogTest : public GameUiTest {
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(DeviceProfile::current().screenSize.toSize());
        window->show();
        // The first council's leaders, without the chapter's named persons: few enough to fit.
        people = us->leaders().mid(0, game->chapter().initialLeaderCount());
        // The tests reach for cards 1 and 2 by position, so fewer than three people would run past
        // the list. A fatal failure here also keeps the test body from running.
        ASSERT_GE(people.size(), 3);
        // Distinct skills, so that each order is plain to see.
        for (int i = 0; i < people.size(); ++i) {
            // With i = 0, 1, 2 magic is 10, 20, 30 and combat 90, 80, 70, so the two orders are
            // exact reverses.
            people[i]->setMagic(10 + 10 * i);
            people[i]->setCombat(90 - 10 * i);
        }
    }
    void TearDown() override
    {
        // The window goes first and takes its child dialogs with it, before the base fixture is
        // torn down.
        window.reset();
        GameUiTest::TearDown();
    }
    // The first person creates the value and the rest are added to it, so the list must not be
    // empty; SetUp has checked that.
    OSLValue candidates() const
    {
        OSLValue v = OSLValue::valueWithPerson(people[0], people[0]->index());
        for (int i = 1; i < people.size(); ++i) v.addPerson(people[i], people[i]->index());
        return v;
    }
    // Passing 0 as already opens with nobody chosen; a person's index opens with that person
    // selected. The caption, candidates and skill are set before the dialog is shown. The window
    // owns the returned dialog.
    ChooseLeaderDialog* open(int skill, qint64 already)
    {
        ChooseLeaderDialog* d = ChooseLeaderDialog::fromLayout(window.get());
        d->setCaption(QStringLiteral("Who will lead the raid?"), candidates(), skill);
        d->showFor([this](int index) { chosen.append(index); }, already);
        // A running slide would leave the cards away from their final places, where clicks and
        // screenshots expect them.
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(d->animatableContent(), QStringLiteral("chooserSlide")))
            a->setCurrentTime(a->totalDuration());
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(d->blackdrop(), QStringLiteral("chooserFade")))
            a->setCurrentTime(a->totalDuration());
        return d;
    }
    QStringList order(const ChooseLeaderDialog* d) const
    {
        QStringList names;
        for (Person* p : d->list()->leaders()) names.append(p->name());
        return names;
    }
    // Highest skill first, equal skills by name. It sorts a copy, so people keeps the order that
    // SetUp's numbers follow.
    QStringList sortedBy(int skill) const
    {
        QList<Person*> copy = people;
        std::stable_sort(copy.begin(), copy.end(), [skill](Person* a, Person* b) {
            if (a->skill(skill) != b->skill(skill)) return a->skill(skill) > b->skill(skill);
            return a->name() < b->name();
        });
        QStringList names;
        for (Person* p : copy) names.append(p->name());
        return names;
    }

    std::unique_ptr<QWidget> window;
    QList<Person*> people;
    QList<int> chosen;
};

TEST_F(ChooseLeaderDialogTest, SpiritHuntSortsByMagicAndSelectsTheMagicTitle)
{
    ChooseLeaderDialog* d = open(kSpiritHuntSkill, 0);
    EXPECT_EQ(d->captionSkill(), kSpiritHuntSkill);
    // The dialog keeps the spirit hunt as its caption skill, while the filter shows it as segment
    // 6, Magic, and the cards are sorted by that skill.
    EXPECT_EQ(d->filter()->value(), 6);
    EXPECT_EQ(d->filter()->segments()->segmentName(6), QStringLiteral("Magic"));
    EXPECT_EQ(order(d), sortedBy(skill_Magic));
    EXPECT_EQ(d->parentWidget(), window.get());
    EXPECT_EQ(d->caption()->text(), QStringLiteral("Who will lead the raid?"));
}

TEST_F(ChooseLeaderDialogTest, ChooseWaitsForAPickAndTellsTheDelegate)
{
    ChooseLeaderDialog* d = open(skill_Combat, 0);
    EXPECT_EQ(order(d), sortedBy(skill_Combat));
    EXPECT_FALSE(d->chooseButton()->isEnabled());
    SaveScreenshot(window.get(), QStringLiteral("choose-leader"));

    // Taken from the list as shown, not from people, so that the person and the clicked card at
    // row 1 belong together.
    Person* pick = d->list()->leaders().at(1);
    QTest::mouseClick(d->list()->cellAt(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->chooseButton()->isEnabled());
    EXPECT_EQ(d->list()->selectedLeader(), pick->index());

    QPointer<ChooseLeaderDialog> alive(d);
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    // The delegate has been told by the time the click returns; the fade that hides the panel is
    // only finished afterwards.
    EXPECT_EQ(chosen, QList<int>{pick->index()});
    if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(d->blackdrop(), QStringLiteral("chooserFade")))
        a->setCurrentTime(a->totalDuration());
    EXPECT_FALSE(d->isVisible()) << "the panel closes after the choice";
}

TEST_F(ChooseLeaderDialogTest, ArrowKeysAndClicksChooseThroughTheStripsSelectionWithItsRingShown)
{
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Without an active window there is no focus widget, and the key presses below would have no
    // receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ChooseLeaderDialog* d = open(skill_Combat, 0);
    PersonList* strip = d->list();
    QItemSelectionModel* selection = strip->selectionModel();
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(strip->model()->rowCount(), int(people.size())) << "a row a card";
    const auto key = [](Qt::Key k) {
        // Keys go to whichever widget holds the focus at that moment, as they would for a player,
        // so Tab can move the receiver of the next key.
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    };
    // The chosen row: the person's index, the card that shows it and the selection agree.
    const auto chosenRow = [&] {
        // Gives the selected row, or -1 when nothing is selected. In passing it checks that the
        // model's selection, the strip's person and its card all name the same choice.
        const QModelIndexList rows = selection->selectedRows();
        EXPECT_LE(rows.size(), 1);
        if (rows.isEmpty()) return -1;
        EXPECT_EQ(rows.first().data(Qt::UserRole).toInt(), strip->selectedLeader());
        EXPECT_EQ(strip->selectedCell(), strip->cellAt(rows.first().row()));
        EXPECT_EQ(strip->leaders().at(rows.first().row())->index(), strip->selectedLeader());
        return rows.first().row();
    };
    // Whether the card shows differently in the window with the strip holding the keys than
    // without (the strip paints through its feathering layer, so the window's pixels are looked at).
    const auto ringed = [&](int row) {
        PersonCell* card = strip->cellAt(row);
        const auto shown = [&] {
            SettleEventsAndAnimations();
            return window->grab(QRect(card->mapTo(window.get(), QPoint()), card->size())).toImage();
        };
        const QImage with = shown();
        // Taking the focus away and grabbing again isolates what the focus alone paints. The focus
        // is then given back, so the keys that follow still reach the strip.
        strip->clearFocus();
        const QImage without = shown();
        strip->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        return with != without;
    };

    // Tab from the caption brings the keys to the strip, which rings its first card and chooses
    // nobody yet.
    for (int i = 0; i < 4 && QApplication::focusWidget() != strip; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), strip) << "Tab reaches the strip";
    // The current card and the chosen one are separate: card 0 holds the keys while the selection
    // is still empty.
    EXPECT_EQ(strip->currentCell(), strip->cellAt(0));
    EXPECT_TRUE(ringed(0)) << "the first card shows the keys";
    EXPECT_EQ(chosenRow(), -1);
    EXPECT_FALSE(d->chooseButton()->isEnabled());

    // Right chooses the next card; End the last, Home the first, Left stops there.
    struct Step {
        Qt::Key key;
        const char* name;
        int row;
    } steps[] = {{Qt::Key_Right, "Right", 1}, {Qt::Key_Right, "Right", 2}, {Qt::Key_End, "End", int(people.size()) - 1},
                 {Qt::Key_Home, "Home", 0}, {Qt::Key_Left, "Left", 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        key(step.key);
        EXPECT_EQ(chosenRow(), step.row);
        EXPECT_EQ(strip->currentCell(), strip->cellAt(step.row));
        EXPECT_TRUE(strip->cellAt(step.row)->selected());
        EXPECT_TRUE(ringed(step.row)) << "the chosen card shows the keys";
        EXPECT_TRUE(d->chooseButton()->isEnabled());
    }

    // A click makes the same choice, and the keys go on from the clicked card.
    QTest::mouseClick(strip->cellAt(2), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosenRow(), 2);
    EXPECT_EQ(strip->currentCell(), strip->cellAt(2));
    // Card 0 was the last one chosen by the keys, so this shows that the click replaced the choice
    // and did not add to it.
    EXPECT_FALSE(strip->cellAt(0)->selected());
    key(Qt::Key_Left);
    EXPECT_EQ(chosenRow(), 1);
    // A new order keeps the choice on its person.
    const int person = strip->selectedLeader();
    // The bounds are in the segments' own coordinates, so their centre can be clicked directly.
    const QRectF magic = d->filter()->segments()->boundsOf(6);
    QTest::mouseClick(d->filter()->segments(), Qt::LeftButton, {}, magic.center().toPoint());
    ASSERT_EQ(order(d), sortedBy(skill_Magic));
    EXPECT_EQ(strip->selectedLeader(), person);
    // The row is looked up again because it may move: the orders are reversed, so Combat row 1 of
    // five cards becomes Magic row 3.
    EXPECT_EQ(strip->leaders().at(chosenRow())->index(), person);

    // CHOOSE hands the delegate the person the keys chose.
    chosen.clear();
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(chosen, QList<int>{person});
}

TEST_F(ChooseLeaderDialogTest, AnAlreadyChosenPersonIsSelectedAndTheButtonEnabled)
{
    // The last person has the highest magic. The button is enabled at once, with no click, because
    // the dialog opens with a choice already made.
    Person* already = people.last();
    ChooseLeaderDialog* d = open(skill_Magic, already->index());
    EXPECT_TRUE(d->chooseButton()->isEnabled());
    EXPECT_EQ(d->list()->selectedLeader(), already->index());
}

TEST_F(ChooseLeaderDialogTest, FilterReSortsAndFewCandidatesStartAtTheSafeInset)
{
    ChooseLeaderDialog* d = open(skill_Magic, 0);
    EXPECT_EQ(d->list()->left(), qint64(GameUI::safeAreaInsets().left()))
        << people.size() << " candidates fit on the screen";
    // The dialog opened by magic, so clicking segment 1, Combat, has to turn the whole order
    // round.
    const QRectF combat = d->filter()->segments()->boundsOf(1);
    QTest::mouseClick(d->filter()->segments(), Qt::LeftButton, {}, combat.center().toPoint());
    EXPECT_EQ(d->filter()->value(), 1);
    EXPECT_EQ(order(d), sortedBy(skill_Combat));
    EXPECT_FALSE(d->rectForElement(QStringLiteral("SkillFilter")).isEmpty());
    // A name that the dialog does not know yields a null rectangle.
    EXPECT_TRUE(d->rectForElement(QStringLiteral("Other")).isNull());
}

TEST_F(ChooseLeaderDialogTest, ViewOnlyClosesWithoutAPick)
{
    // Built by hand because open() would show the dialog before view-only could be set. With
    // nobody picked, the button is enabled all the same and reads CLOSE.
    ChooseLeaderDialog* d = ChooseLeaderDialog::fromLayout(window.get());
    d->setCaption(QStringLiteral("Your leaders"), candidates(), skill_Lore);
    d->setViewOnly(true);
    d->showFor([this](int index) { chosen.append(index); }, 0);
    EXPECT_EQ(d->chooseButton()->title(ControlButton::Normal), QStringLiteral("CLOSE"));
    EXPECT_TRUE(d->chooseButton()->isEnabled());
}

TEST_F(ChooseLeaderDialogTest, ShowingCallsTheChoosersCardWhichPointsAtTheFilterAndChoosingHidesIt)
{
    // The tutorial has to exist before the dialog opens, since showing the dialog is what calls
    // the card.
    FixtureTutorial tutorial;
    ChooseLeaderDialog* d = open(skill_Combat, 0);
    EXPECT_EQ(TutorialCount(QStringLiteral("screen_ChooseLeader")), 1);
    EXPECT_EQ(tutorial->currentID(), QStringLiteral("chooser"));
    TutorialView* card = tutorial->currentView();
    ASSERT_NE(card, nullptr);
    FinishAnimation(card, QStringLiteral("transform"));
    // The callout may appear only after the card has moved into place, so the test finishes that
    // animation and then waits.
    ASSERT_TRUE(WaitUntil([card] { return card->currentCallout() != nullptr; }));
    // The strip of skill buttons is a row: the line aims at its middle line, within its ends.
    const QRectF filter = d->rectForElement(QStringLiteral("SkillFilter"));
    const QPointF aim = card->currentCallout()->pointTo();
    // The height must match the centre exactly, while the horizontal position may fall anywhere
    // within the strip.
    EXPECT_EQ(aim.y(), filter.center().y());
    EXPECT_TRUE(filter.contains(aim)) << aim.x() << "," << aim.y();
    SaveScreenshot(window.get(), QStringLiteral("choose-leader-tip"));

    QTest::mouseClick(d->list()->cellAt(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    EXPECT_FALSE(tutorial->isShowing()) << "choosing hides the card";
    EXPECT_TRUE(TutorialFlag(QStringLiteral("chooser")));
}

TEST_F(ChooseLeaderDialogTest, ASpiritHuntShowsItsNoteUnlessACardIsUp)
{
    // When the chooser's own card is due, it is shown and the note does not fire (0). With that
    // card suppressed, the note fires once and its own card is shown.
    struct Case {
        bool chooserCardDue;
        const char* showing;
        int firings;
    } cases[] = {{true, "chooser", 0}, {false, "spiritHunt", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showing);
        FixtureTutorial tutorial;
        if (!c.chooserCardDue) tutorial->suppressCardWithID(QStringLiteral("chooser"));
        ChooseLeaderDialog* d = open(kSpiritHuntSkill, 0);
        EXPECT_EQ(tutorial->currentID(), QString::fromLatin1(c.showing));
        EXPECT_EQ(TutorialCount(QString::fromLatin1(kSpiritHuntNote)), c.firings);
        // Both rounds share one window, so the first dialog is removed before the second opens,
        // and while its tutorial still exists.
        delete d;
    }
}

}  // namespace
