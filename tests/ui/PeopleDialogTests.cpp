// The person strip and the dialogs built on the clan's people, on a started game of the sample
// chapter: the strip's lazily filled cards, selection and new orders; the reorganize dialog's
// edits, validation and confirming (the ring installed with its scenes, the turn advanced); the
// venture dialog's rows, leaders and skills, starting and saving; the sacrifice dialog's rows,
// limits, an offering whose scene is queued (no overlay) and one reported in the overlay; with
// screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "ScreenPlayer.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RingDecisions.h"
#include "playerclan/SacrificeDecisions.h"
#include "playerclan/VentureDecisions.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/SacrificeDialogController.h"
#include "ui/dialogs/VentureDialogController.h"
#include "ui/screens/CardDetails.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

class PeopleDialogTest : public GameScreenFixture {
protected:
    template <typename T>
    T* openDialog(int screenNumber)
    {
        screen->showManagementScreen(screenNumber, false);
        settle();
        return installed<T>();
    }
    static QList<Person*> clanPeople()
    {
        QList<Person*> people;
        for (KeyValueCoding* p : PlayerClan::playerClan()->leadersOfType(kLeadersInClanOrGone).playerClanPersonArray())
            if (auto* person = dynamic_cast<Person*>(p)) people.append(person);
        return people;
    }
    // A deity the clan may ask a blessing of (0 when none), with its blessings.
    static int deityWithBlessings(QList<SacrificeDecisions::EffectRow>* rows)
    {
        Game& game = Game::sharedGame();
        PlayerClan& us = *PlayerClan::playerClan();
        for (auto it = game.allDeities().cbegin(); it != game.allDeities().cend(); ++it) {
            if (!game.validDeity(it.key()) || !us.deityKnown(it.key())) continue;
            *rows = SacrificeDecisions::effectRows(us, it.key(), false);
            if (SacrificeDecisions::defaultRow(us, it.key(), *rows) >= 0) return it.key();
        }
        return 0;
    }
    // Answers whatever the turn's advance shows, until a management screen is up again.
    static void finishWhatShows() { screenplayer::finishWhatShows([] { settle(); }); }
    // Clicks a checkbox as a finger would.
    static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

// The strip fills only the cards within the screen's width at once and the others when they
// are drawn; a selection beyond the screen fills every card up to it and starts scrolled to it;
// a tap reports the choice (again for the selected card); a new order moves the cards.
TEST_F(PeopleDialogTest, ThePersonStrip)
{
    startGame(4811);
    open();
    // Enough people to reach past the screen: the clan's own and newcomers to make up three
    // more cards than the screen holds (cards at least a chooser column wide).
    const double cell = GameUI::constant(QStringLiteral("chooseLeaderCellWidth"));
    const int fit = int(GameUI::screenWidth() / cell);
    PlayerClan& us = *PlayerClan::playerClan();
    for (int i = int(clanPeople().size()); i < fit + 3; ++i) {
        const int index = us.newPersonIndex();
        auto person = Person::initWithClanCanBeTrickster(1, false, index);
        person->setAge(25);
        us.addLeader(std::move(person));
    }
    QList<Person*> people = clanPeople();
    ASSERT_GE(people.size(), fit + 3);

    QWidget host;
    host.resize(int(GameUI::screenWidth()), 260);
    auto* list = new PersonList(&host);
    list->setGeometry(0, 0, host.width(), 240);
    QList<int> told;
    list->setDelegate([&](int index) { told.append(index); });
    list->setLeaders(people);
    host.show();
    settle();
    ASSERT_EQ(list->leaders().size(), people.size());
    for (int i = 0; i < people.size(); ++i) {
        PersonCell* card = list->cellAt(i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->index(), people[i]->index());
        if (double(list->left()) + i * (list->cellWidth() + list->dividerWidth()) < GameUI::screenWidth()) {
            EXPECT_TRUE(card->initialized()) << "card " << i << " is within the screen";
            EXPECT_EQ(card->name()->text(), people[i]->name());
            EXPECT_FALSE(card->face()->image().isNull());
            EXPECT_FALSE(card->detail()->toPlainText().isEmpty());
        }
    }
    PersonCell* last = list->cellAt(int(people.size()) - 1);
    EXPECT_FALSE(last->initialized()) << "beyond the screen, not drawn yet";
    auto* area = static_cast<QScrollArea*>(list->scroller());
    // The strip's ends fade where more cards lie beyond them: at the start only the right end,
    // half-way both, at the end only the left; the fade shows in the strip's mask.
    FeatheredScroll* feather = list->featheredScroll();
    ASSERT_NE(feather, nullptr);
    EXPECT_TRUE(feather->isAncestorOf(area));
    EXPECT_EQ(feather->maskStyle(), FeatheredView::Right);
    const QImage mask = feather->mask();
    ASSERT_FALSE(mask.isNull());
    const int middle = qAlpha(mask.pixel(mask.width() / 2, mask.height() / 2));
    EXPECT_LT(qAlpha(mask.pixel(mask.width() - 1, mask.height() / 2)), middle) << "the right end fades";
    EXPECT_EQ(qAlpha(mask.pixel(0, mask.height() / 2)), middle) << "the left end does not";
    // And the strip is drawn so, against the same strip drawn without the fade: its last points
    // show the cards fainter and fainter, its middle and its left end show them whole.
    const QRect shown(feather->mapTo(&host, QPoint()), feather->size());
    const QImage faded = host.grab(shown).toImage().convertToFormat(QImage::Format_ARGB32);
    ViewLayer::setMask(feather, QImage());
    settle();
    const QImage unfaded = host.grab(shown).toImage().convertToFormat(QImage::Format_ARGB32);
    ViewLayer::setMask(feather, mask);
    settle();
    ASSERT_EQ(faded.size(), unfaded.size());
    // How much of the cards shows down a column of the drawn strip: over the pixels where the
    // unfaded cards stand out from the window behind them, the mean share of that difference the
    // drawn strip keeps (1 whole, 0 faded away).
    const QColor behind = host.palette().color(QPalette::Window);
    const auto distance = [](QRgb a, const QColor& b) {
        return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
    };
    const auto showingDown = [&](int x) {
        double share = 0;
        int counted = 0;
        for (int y = 0; y < faded.height(); ++y) {
            const int card = distance(unfaded.pixel(x, y), behind);
            if (card < 48) continue;
            share += double(distance(faded.pixel(x, y), behind)) / card;
            ++counted;
        }
        return counted >= faded.height() / 4 ? share / counted : -1.0;
    };
    const int lastColumn = faded.width() - 1;
    int firstColumn = 0;
    while (firstColumn < lastColumn && showingDown(firstColumn) < 0) ++firstColumn;
    for (int x : {firstColumn, faded.width() / 2, lastColumn - 5, lastColumn - 2, lastColumn}) ASSERT_GE(showingDown(x), 0.0) << "cards stand at " << x;
    EXPECT_LT(showingDown(lastColumn), 0.5) << "the right end is drawn faded";
    EXPECT_GT(showingDown(lastColumn), 0.0) << "but not cut off";
    EXPECT_LT(showingDown(lastColumn - 2), 0.9) << "over its last points";
    EXPECT_GT(showingDown(lastColumn - 2), showingDown(lastColumn));
    for (int x : {firstColumn, faded.width() / 2, lastColumn - 5}) EXPECT_NEAR(showingDown(x), 1.0, 0.1) << "the strip is drawn whole at " << x;
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
    settle();
    EXPECT_EQ(feather->maskStyle(), FeatheredView::Left | FeatheredView::Right);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    settle();
    EXPECT_EQ(feather->maskStyle(), FeatheredView::Left);
    EXPECT_TRUE(WaitUntil([&] { return last->initialized(); })) << "filled once drawn";
    EXPECT_EQ(last->name()->text(), people.last()->name());

    // The office badge shows for council members only.
    for (int i = 0; i < people.size(); ++i) {
        PersonCell* card = list->cellAt(i);
        if (!card->initialized()) continue;
        EXPECT_EQ(!card->office()->isHidden(), people[i]->ringPosition() != -1) << people[i]->name().toStdString();
    }

    // A tap selects and reports; a second tap reports again.
    PersonCell* second = list->cellAt(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_EQ(list->selectedLeader(), people[1]->index());
    EXPECT_EQ(list->selectedCell(), second);
    EXPECT_TRUE(second->selected());
    EXPECT_FALSE(list->selectedFrame().isEmpty());
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_EQ(told, (QList<int>{people[1]->index(), people[1]->index()}));
    // A touch on a card's details selects it too.
    PersonCell* first = list->cellAt(0);
    QTest::mouseClick(first->detail(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(list->selectedLeader(), people[0]->index());

    // A new order of the same people moves their cards; nobody new gets one.
    QList<Person*> reversed(people.rbegin(), people.rend());
    const QRect firstFrame = first->geometry();
    list->setLeaders(reversed);
    settle();
    EXPECT_TRUE(WaitUntil([&] { return first->x() > firstFrame.x(); })) << "the first card moves to the end";
    EXPECT_EQ(list->cellAt(0)->index(), people.last()->index());

    // A selection made before the cards are built fills every card up to it and scrolls there,
    // with the keys elsewhere (the strip that takes them scrolls to its chosen card anyway).
    QWidget host2;
    host2.resize(int(GameUI::screenWidth()), 260);
    auto* seeking = new PersonList(&host2);
    seeking->setGeometry(0, 0, host2.width(), 240);
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &host2);
    elsewhere->setGeometry(0, 240, 100, 20);
    elsewhere->setFocus();
    const int far = int(people.size()) - 1;
    seeking->setSelectedLeader(people[far]->index());
    seeking->setLeaders(people);
    host2.show();
    settle();
    ASSERT_FALSE(seeking->isAncestorOf(QApplication::focusWidget()) || seeking->hasFocus()) << "the keys are elsewhere";
    for (int i = 0; i <= far; ++i) EXPECT_TRUE(seeking->cellAt(i)->initialized()) << i;
    EXPECT_GT(static_cast<QScrollArea*>(seeking->scroller())->horizontalScrollBar()->value(), 0);

    // "showFamily" adds the family to the next strip's cards and is then cleared.
    Game::setVariableToInteger(QStringLiteral("showFamily"), 1);
    PersonList family;
    EXPECT_NE(family.levelOfDetail() & 0x20, 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("showFamily")), 0);
    PersonList plain;
    EXPECT_EQ(plain.levelOfDetail() & 0x20, 0);
}

// The reorganize dialog opens on the clan's ring with nothing to confirm; the cards' marks edit
// the working ring; a vacancy is refused while seven people could fill the ring; confirming
// installs the ring with its scenes and advances the turn.
TEST_F(PeopleDialogTest, ReorganizingTheRing)
{
    Game& game = startGame(4812);
    open();
    auto* clan = installed<ClanScreenController>();
    ASSERT_NE(clan, nullptr);
    QTest::mouseClick(clan->reorganizeButton(), Qt::LeftButton);
    settle();
    auto* dialog = installed<ReorganizeDialogController>();
    ASSERT_NE(dialog, nullptr) << "the reorganize dialog is up";
    settle();
    PlayerClan& us = *PlayerClan::playerClan();
    EXPECT_EQ(dialog->workingRing(), RingDecisions::currentRing(us));
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "nothing changed";
    EXPECT_EQ(dialog->filter()->value(), 4) << "sorted by Leadership";
    EXPECT_FALSE(dialog->caption()->text().isEmpty());
    for (int position = 1; position <= kMaxRing; ++position) {
        ControlButton* seat = dialog->ringButtonForPosition(position);
        ASSERT_NE(seat, nullptr);
        const Person* member = dialog->ringMemberForPosition(position);
        EXPECT_EQ(seat->accessibleName(), member ? member->name() : QString()) << position;
    }

    // The chief's card shows both marks ticked and says "chief".
    PersonList* list = dialog->list();
    PersonCell* chiefCard = list->cellForPersonIndex(us.ring(1));
    ASSERT_NE(chiefCard, nullptr);
    ASSERT_TRUE(chiefCard->forReorganize());
    EXPECT_TRUE(chiefCard->chiefCheckbox()->isSelected());
    EXPECT_TRUE(chiefCard->ringCheckbox()->isSelected());
    EXPECT_EQ(chiefCard->property("accessibilityValue").toString(), QStringLiteral("chief"));

    // A council member leaves: the seat is vacant and, with people enough, nothing can be confirmed.
    const int leaving = us.ring(6);
    PersonCell* leavingCard = list->cellForPersonIndex(leaving);
    ASSERT_NE(leavingCard, nullptr);
    tap(leavingCard->ringCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRingIndex(leaving), -1);
    EXPECT_EQ(dialog->workingRing()[5], RingDecisions::kVacantSeat);
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "seven could fill the ring";
    EXPECT_TRUE(list->ringHasVacancy());
    EXPECT_EQ(dialog->ringButtonForPosition(6)->accessibleName(),
              Game::replacePlaceholdersIn(QStringLiteral("(empty seat on the <.council>)")));
    EXPECT_FALSE(dialog->ringInfo()->text().isEmpty());

    // Someone off the ring takes the free seat; undoing every change disables the button again.
    Person* joining = nullptr;
    for (Person* p : list->leaders())
        if (p->ringPosition() == -1 && p->index() != leaving && p->ineligible() == 0 && p->isInClan()) {
            joining = p;
            break;
        }
    ASSERT_NE(joining, nullptr);
    PersonCell* joiningCard = list->cellForPersonIndex(joining->index());
    ASSERT_NE(joiningCard, nullptr);
    if (!joiningCard->initialized()) joiningCard->setPersonDeferred(*joining);
    EXPECT_TRUE(joiningCard->ringCheckbox()->isEnabled()) << "a seat is free";
    tap(joiningCard->ringCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRing()[5], joining->index());
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    tap(joiningCard->ringCheckbox());
    tap(leavingCard->ringCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRing(), RingDecisions::currentRing(us));
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "back to the clan's ring";

    // The chief's seat vacated: a council member is made chief and leaves a council seat.
    tap(chiefCard->chiefCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRing()[0], RingDecisions::kVacantSeat);
    EXPECT_TRUE(list->chiefHasVacancy());
    EXPECT_TRUE(list->ringHasVacancy()) << "a vacant chief's seat frees a council seat";
    PersonCell* memberCard = list->cellForPersonIndex(us.ring(3));
    ASSERT_NE(memberCard, nullptr);
    EXPECT_TRUE(memberCard->chiefCheckbox()->isEnabled());
    tap(memberCard->chiefCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRing()[0], us.ring(3));
    EXPECT_EQ(dialog->workingRing()[2], RingDecisions::kVacantSeat);
    tap(joiningCard->ringCheckbox());
    settle();
    EXPECT_EQ(dialog->workingRing()[2], joining->index());
    ASSERT_TRUE(dialog->actionButton()->isEnabled());

    // Confirming installs the ring with its scenes and ends the turn.
    const RingDecisions::WorkingRing wanted = dialog->workingRing();
    const int time = game.time();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);  // a second tap does nothing more
    settle();
    EXPECT_EQ(RingDecisions::currentRing(us), wanted);
    EXPECT_EQ(joining->ringPosition(), 3);
    EXPECT_EQ(screen->modalView(), nullptr) << "no results overlay";
    finishWhatShows();
    EXPECT_GT(game.time(), time) << "the turn advanced";
}

// The sort control orders the strip; selecting a person at home shows the statement.
TEST_F(PeopleDialogTest, TheReorganizeDialogsSortAndStatements)
{
    startGame(4813);
    open();
    auto* dialog = openDialog<ReorganizeDialogController>(screen_Reorganize);
    ASSERT_NE(dialog, nullptr);
    settle();
    const bool families = Game::sharedGame().chapter().families();
    EXPECT_EQ(dialog->filter()->segments()->count(), families ? 10 : 9);
    dialog->filter()->setValue(7);
    settle();
    QStringList names;
    for (Person* p : dialog->list()->leaders()) names.append(p->name());
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted) << "A-Z";

    Person* home = nullptr;
    for (Person* p : dialog->list()->leaders())
        if (p->location() == 0) home = p;
    ASSERT_NE(home, nullptr);
    dialog->list()->setSelectedLeader(home->index());
    settle();
    EXPECT_EQ(dialog->determineAdviceFor(*home), home->reorganizeStatement());
}

// The venture dialog: its rows, the first selected, each venture's leaders sorted by its base
// skill and proposed as the rules propose; starting one goes through the rule call, advances the
// turn and saves the game.
TEST_F(PeopleDialogTest, VentureSkillsAndStarting)
{
    Game& game = startGame(4814);
    open();
    auto* clan = installed<ClanScreenController>();
    ASSERT_NE(clan, nullptr);
    QTest::mouseClick(clan->ventureButton(), Qt::LeftButton);
    settle();
    auto* dialog = installed<VentureDialogController>();
    ASSERT_NE(dialog, nullptr) << "the venture dialog is up";
    PlayerClan& us = *PlayerClan::playerClan();
    const auto ventures = us.availableVentures();
    ASSERT_EQ(dialog->availableVentures().size(), ventures.size());
    ASSERT_FALSE(ventures.empty());
    // The fields' venture where it can start, else the first that can.
    int expectedRow = 0;
    for (size_t i = 0; i < ventures.size(); ++i)
        if (ventures[i]->ventureID() == QLatin1String("venture_ExpandFields")) expectedRow = int(i);
    if (!VentureDecisions::availability(us, *ventures[size_t(expectedRow)]).can)
        for (size_t i = 0; i < ventures.size(); ++i)
            if (VentureDecisions::availability(us, *ventures[i]).can) {
                expectedRow = int(i);
                break;
            }
    ASSERT_NE(dialog->selectedVenture(), nullptr);
    EXPECT_EQ(dialog->selectedVenture(), ventures[size_t(expectedRow)]);

    int startable = -1;
    for (int row = 0; row < int(ventures.size()); ++row) {
        const Venture& v = *ventures[size_t(row)];
        SCOPED_TRACE(v.ventureID().toStdString());
        QTest::mouseClick(dialog->ventureList()->viewport(), Qt::LeftButton, {},
                          dialog->ventureList()->visualRect(dialog->ventureList()->model()->index(row, 0)).center());
        settle();
        ASSERT_EQ(dialog->selectedVenture().get(), &v);
        EXPECT_EQ(dialog->bestSkillForVenture(), v.skill());
        EXPECT_EQ(dialog->defaultSkill(), VentureDecisions::baseSkillFor(v.skill()));
        EXPECT_EQ(dialog->leaderType(), v.canBeKing() ? kVentureLeader : kVentureLeaderNotKing);
        EXPECT_EQ(dialog->leaderIndex(), VentureDecisions::proposedLeader(us, v));
        const VentureDecisions::Availability can = VentureDecisions::availability(us, v);
        EXPECT_EQ(dialog->chooseLeaderButton()->isEnabled(), can.can);
        const QString described = !can.can && !can.whyNot.isEmpty() ? QStringLiteral("(%1)").arg(can.whyNot) : v.explanation();
        EXPECT_EQ(dialog->ventureDescription()->text(), described);
        if (can.can && dialog->leader()) {
            EXPECT_TRUE(dialog->startButton()->isEnabled());
            if (startable < 0) startable = row;
        } else {
            EXPECT_FALSE(dialog->startButton()->isEnabled());
        }
        // A venture the king may not lead never offers him.
        if (!v.canBeKing() && us.king() >= 1) {
            for (KeyValueCoding* p : dialog->leaderList().playerClanPersonArray())
                EXPECT_NE(dynamic_cast<Person*>(p)->index(), us.king());
        }
    }
    ASSERT_GE(startable, 0) << "some venture can start";

    // The chooser sorts by the venture's base skill.
    QTest::mouseClick(dialog->ventureList()->viewport(), Qt::LeftButton, {},
                      dialog->ventureList()->visualRect(dialog->ventureList()->model()->index(startable, 0)).center());
    settle();
    QTest::mouseClick(dialog->chooseLeaderButton(), Qt::LeftButton);
    settle();
    ChooseLeaderDialog* chooser = dialog->chooseLeaderDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->filter()->value(), dialog->defaultSkill() - 1);
    EXPECT_EQ(chooser->list()->selectedLeader(), dialog->leaderIndex());
    QTest::mouseClick(chooser->chooseButton(), Qt::LeftButton);
    settle();

    const std::shared_ptr<const Venture> chosen = dialog->selectedVenture();
    const int leader = dialog->leaderIndex();
    const QString snapshot = SaveManager::sharedManager().snapshotSaveURLForGame(game.slotGame());
    QFile::remove(snapshot);
    const int time = game.time();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(us.ventureIsInEffect(chosen->ventureID())) << "the venture runs";
    bool led = false;
    for (const auto& running : us.ventures())
        if (running->venture() && running->venture()->ventureID() == chosen->ventureID()) led = running->leader == leader;
    EXPECT_TRUE(led) << "under the chosen leader";
    if (ResultsOverlay* overlay = qobject_cast<ResultsOverlay*>(screen->modalView())) {
        EXPECT_EQ(game.time(), time) << "the turn waits for the report";
        QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
        settle();
    }
    finishWhatShows();
    EXPECT_GT(game.time(), time) << "the turn advanced";
    EXPECT_TRUE(QFile::exists(snapshot)) << "saved";
}

// A clan with no venture to offer: the dialog says so, and nothing can be started or led.
TEST_F(PeopleDialogTest, AVentureDialogWithNothingToOffer)
{
    startGame(4815);
    Venture::resetForTesting();
    open();
    auto* dialog = openDialog<VentureDialogController>(screen_Venture);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->availableVentures().empty());
    EXPECT_EQ(dialog->ventureList()->model()->rowCount(), 0);
    EXPECT_FALSE(dialog->ventureDescription()->text().isEmpty()) << "an empty state";
    EXPECT_FALSE(dialog->startButton()->isEnabled());
    EXPECT_FALSE(dialog->chooseLeaderButton()->isEnabled());
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Venture) << "nothing happened";
}

// The sacrifice dialog: its rows, limits and validation; an offering whose blessing has a scene
// queues the scene and ends the turn without an overlay; one without reports in the overlay.
TEST_F(PeopleDialogTest, SacrificingWithAQueuedSceneAndWithAReport)
{
    for (const bool withScene : {true, false}) {
        SCOPED_TRACE(withScene ? "with a scene" : "with a report");
        Game& game = startGame(withScene ? 4818 : 4817);
        PlayerClan& us = *PlayerClan::playerClan();
        QList<SacrificeDecisions::EffectRow> rows;
        const int deity = deityWithBlessings(&rows);
        ASSERT_NE(deity, 0) << "some deity has a blessing to ask for";
        game.setValueForKey(deity, QStringLiteral("currentDeity"));
        const QString scene = QStringLiteral("fragment_Reorganized");
        const QString blessing = SacrificeDecisions::blessingID(rows[SacrificeDecisions::defaultRow(us, deity, rows)].effect);
        if (withScene) {
            QVariantList magic;
            for (QVariantMap entry : game.chapter().magic()) {
                if (SacrificeDecisions::blessingID(entry) == blessing) entry.insert(QStringLiteral("script"), scene);
                magic.append(entry);
            }
            game.chapter().setMagic(magic);
            rows = SacrificeDecisions::effectRows(us, deity, false);
        }
        open();
        auto* dialog = openDialog<SacrificeDialogController>(screen_Sacrifice);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->deity(), deity);
        EXPECT_TRUE(dialog->dialogCaption()->text().contains(game.nameOfDeity(deity)));
        for (int row = 0; row < EffectsDialogController::kEffectRows; ++row) {
            const bool shown = row < rows.size() && rows[row].shown;
            EXPECT_EQ(!dialog->radio(row)->isHidden(), shown) << row;
            EXPECT_EQ(!dialog->recent(row)->isHidden(), shown && rows[row].atFull) << row;
            if (shown) {
                EXPECT_EQ(dialog->radio(row)->isEnabled(), rows[row].enabled) << row;
            }
        }
        EXPECT_EQ(dialog->goodsSlider()->maximumValue(), SacrificeDecisions::mostGoods(us));
        EXPECT_EQ(dialog->herdsSlider()->maximumValue(), SacrificeDecisions::mostHerds(us));
        const int chosen = SacrificeDecisions::defaultRow(us, deity, rows);
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(dialog->selectedRow(), chosen);
        EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "nothing offered yet";
        // A tap on another enabled row selects it alone.
        for (int row = 0; row < rows.size(); ++row) {
            if (row == chosen || !rows[row].enabled || !rows[row].shown) continue;
            tap(dialog->radio(row));
            EXPECT_EQ(dialog->selectedRow(), row);
            tap(dialog->radio(chosen));
            EXPECT_EQ(dialog->selectedRow(), chosen);
            break;
        }
        // The most the clan may give: the deity all but surely answers (the seed decides).
        const int offered = dialog->goodsSlider()->maximumValue();
        ASSERT_GT(offered, 0);
        dialog->goodsSlider()->setValue(offered);
        settle();
        ASSERT_TRUE(dialog->actionButton()->isEnabled());

        const int goods = us.goods();
        const int time = game.time();
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(us.goods(), goods - offered) << "the offering is paid";
        auto* overlay = qobject_cast<ResultsOverlay*>(screen->modalView());
        // With the scene, this seed's offering succeeds.
        if (withScene) {
            EXPECT_EQ(overlay, nullptr) << "no overlay";
            EXPECT_TRUE(GameController::sharedController().mostRecentScene() == scene || game.queue().isInQueue(scene) ||
                        GameController::sharedController().currentScreen() == screen_Scene)
                << "the blessing's scene was queued";
            finishWhatShows();
            EXPECT_GT(game.time(), time) << "the turn ended at once";
        } else {
            ASSERT_NE(overlay, nullptr) << "the outcome is reported";
            EXPECT_EQ(game.time(), time);
            const Person* magician = us.bestMagicOnRingOfReligion(deity);
            if (magician) {
                EXPECT_EQ(overlay->speakerName()->text(), magician->name());
                EXPECT_EQ(overlay->speakerName()->font().capitalization(), QFont::SmallCaps) << "the name in small capitals";
                EXPECT_EQ(overlay->speakerName()->palette().color(QPalette::WindowText), GameUI::adviceNameColor());
            }
            QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
            settle();
            finishWhatShows();
            EXPECT_GT(game.time(), time) << "the turn ends when the report closes";
        }
        screen.reset();
        Game::reset();
    }
}

// Choosing a venture's leader shows the sample's "VentureLeader" note, unless the chooser's own
// card came up first.
TEST_F(PeopleDialogTest, ChoosingAVenturesLeaderShowsItsNoteUnlessACardIsUp)
{
    struct Case {
        bool chooserCardDue;
        const char* showing;
        int firings;
    } cases[] = {{true, "chooser1", 0}, {false, "ventureLeader", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showing);
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
        startGame(4820);
        Tutorial::setSharedTutorial(Tutorial::create(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR "/TutorialTips-Galdric.lua"), false));
        ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
        if (!c.chooserCardDue) Tutorial::sharedTutorial()->suppressCardWithID(QStringLiteral("chooser1"));
        open();
        auto* venture = openDialog<VentureDialogController>(screen_Venture);
        ASSERT_NE(venture, nullptr);
        Tutorial::sharedTutorial()->hide();
        settle();
        for (int row = 0; row < int(venture->availableVentures().size()); ++row) {
            venture->ventureList()->setCurrentIndex(venture->ventureList()->model()->index(row, 0));
            venture->didSelectRow(row);
            if (venture->chooseLeaderButton()->isEnabled()) break;
        }
        ASSERT_TRUE(venture->chooseLeaderButton()->isEnabled());
        QTest::mouseClick(venture->chooseLeaderButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(Tutorial::sharedTutorial()->currentID(), QString::fromLatin1(c.showing));
        EXPECT_EQ(TutorialCount(QStringLiteral("VentureLeader")), c.firings);
        if (ChooseLeaderDialog* chooser = venture->chooseLeaderDialog()) delete chooser;
        screen.reset();
        Game::reset();
        Tutorial::setSharedTutorial(nullptr);
        ClearTutorialRecords();
    }
}

// In QA mode the debugging gesture shows the selected person's information balloon at the list;
// outside it, nothing.
TEST_F(PeopleDialogTest, TheReorganizeDialogsDebugBalloonIsForQAOnly)
{
    startGame(4821);
    open();
    auto* reorganize = openDialog<ReorganizeDialogController>(screen_Reorganize);
    ASSERT_NE(reorganize, nullptr);
    ASSERT_FALSE(reorganize->list()->leaders().isEmpty());
    const Person* chosen = reorganize->list()->leaders().first();
    reorganize->list()->setSelectedLeader(chosen->index());
    settle();
    ASSERT_EQ(reorganize->leaderIndex(), chosen->index());
    const auto infoShown = [&] {
        for (DescriptionBox* box : screen->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->descriptionLabel()->text().contains(chosen->name())) return true;
        return false;
    };
    const bool wasQA = QAEnabled();
    for (const bool qa : {false, true}) {
        SCOPED_TRACE(qa ? "QA" : "play");
        GameUI::hideAllDescriptions();
        settle();
        SetQAEnabled(qa);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kDebugClanNotification));
        settle();
        EXPECT_EQ(infoShown(), qa);
    }
    SetQAEnabled(wasQA);
}

// A card's details end on a whole line at the card's foot on both profiles: no line is cut
// through (the phone's short cards show fewer lines, and the rest scrolls into view by the wheel,
// a line at a time, down to the last line shown whole).
TEST_F(PeopleDialogTest, ACardsDetailsEndOnAWholeLine)
{
    // The tops and bottoms of the laid-out lines of a card's details.
    const auto linesOf = [](const CardDetails* detail) {
        QList<QPair<double, double>> lines;
        const QTextDocument* document = detail->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                lines.append({box.top() + line.y(), box.top() + line.y() + line.height()});
            }
        }
        return lines;
    };
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(4819);
        open();
        auto* reorganize = openDialog<ReorganizeDialogController>(screen_Reorganize);
        ASSERT_NE(reorganize, nullptr);
        settle();
        int checked = 0;
        int overflowing = 0;
        for (const Person* p : reorganize->list()->leaders()) {
            PersonCell* card = reorganize->list()->cellForPersonIndex(p->index());
            if (!card || card->detail()->toPlainText().isEmpty()) continue;
            CardDetails* detail = card->detail();
            ASSERT_EQ(detail->scrollOffset(), 0);
            const int shown = detail->height();
            EXPECT_GT(shown, 0) << p->name().toStdString();
            EXPECT_LE(detail->geometry().bottom(), card->height()) << p->name().toStdString();
            const QList<QPair<double, double>> lines = linesOf(detail);
            ASSERT_FALSE(lines.isEmpty());
            for (const auto& [top, bottom] : lines)
                EXPECT_FALSE(top < shown && bottom > shown + 0.5)
                    << p->name().toStdString() << ": a line from " << top << " to " << bottom << " is cut at " << shown;
            if (lines.last().second > shown + 0.5) {
                ++overflowing;
                // Wheeled down notch by notch, the text moves by whole lines to where its last line shows.
                int steps = 0;
                for (int before = -1; detail->scrollOffset() != before && steps < 50; ++steps) {
                    before = detail->scrollOffset();
                    QWheelEvent wheel(QPointF(5, 5), detail->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(detail, &wheel);
                    const int offset = detail->scrollOffset();
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return int(std::floor(line.first)) == offset; }))
                        << p->name().toStdString() << ": scrolled to " << offset << ", between lines";
                }
                EXPECT_GT(detail->scrollOffset(), 0) << p->name().toStdString() << " does not scroll";
                EXPECT_LE(lines.last().second - detail->scrollOffset(), shown + 0.5) << p->name().toStdString() << ": the last line does not show";
                detail->scrollByLines(-1000);
                EXPECT_EQ(detail->scrollOffset(), 0);
            }
            ++checked;
        }
        EXPECT_GT(checked, 3);
        // (The phone's cards, two columns wide, show all they hold: the skills have a column.)
        if (layout == DeviceLayout::Tablet) {
            EXPECT_GT(overflowing, 0) << "the tablet's cards hold more than they show";
        }
        screen.reset();
        Game::reset();
    }
}

// The reorganize dialog lays its list out for good as it opens: its caption is there for the
// first layout (it came with the first refresh, a turn later, and took two more points), and
// the strip's scroll bar comes and goes with the strip's size at once (a turn later, it laid the
// strip out once more); each of those layouts rendered the strip's snapshot again.
TEST_F(PeopleDialogTest, TheReorganizeListIsLaidOutForGoodAsTheDialogOpens)
{
    startGame(4812);
    open();
    {
        // Set up, before its first refresh.
        ReorganizeDialogController unrefreshed;
        unrefreshed.loadViewIfNeeded();
        EXPECT_FALSE(unrefreshed.caption()->text().isEmpty()) << "no caption for the dialog's first layout";
    }
    screen->showManagementScreen(screen_Reorganize, true);
    auto* reorganize = installed<ReorganizeDialogController>();
    ASSERT_NE(reorganize, nullptr);
    settle();
    const QString caption = reorganize->caption()->text();
    EXPECT_FALSE(caption.isEmpty());

    PersonList* list = reorganize->list();
    QScrollBar* bar = list->scroller()->horizontalScrollBar();
    ASSERT_FALSE(bar->isVisible()) << "the strip shows every card";
    const int viewportHeight = list->scroller()->viewport()->height();
    const QSize size = list->size();
    list->resize(size.width() / 3, size.height());
    EXPECT_TRUE(bar->isVisible()) << "a narrow strip's bar comes with its size";
    const int narrowHeight = list->scroller()->viewport()->height();
    EXPECT_LT(narrowHeight, viewportHeight);
    for (const Person* p : list->leaders()) {
        if (PersonCell* card = list->cellForPersonIndex(p->index())) {
            EXPECT_EQ(card->height(), narrowHeight - PersonList::kScrollBarRoom) << p->name().toStdString() << ": ends a little above the bar";
        }
    }
    list->resize(size);
    EXPECT_FALSE(bar->isVisible()) << "the bar goes with the strip's width";
    EXPECT_EQ(list->scroller()->viewport()->height(), viewportHeight);
    for (const Person* p : list->leaders()) {
        if (PersonCell* card = list->cellForPersonIndex(p->index())) {
            EXPECT_EQ(card->height(), viewportHeight) << p->name().toStdString() << ": takes the strip's height again";
        }
    }
    settle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(reorganize->caption()->text(), caption) << "the refresh keeps the caption";
}

// A card lays its details out once for its text and its width: once as the dialog opens, and
// the dialog's refreshes and every edit of the ring (each tells every card to adapt) leave that
// layout as it was; a card given another height ends them on a whole line again from the same
// layout, and one given another width lays them out again.
TEST_F(PeopleDialogTest, ACardsDetailsAreLaidOutOncePerTextAndWidth)
{
    startGame(4812);
    open();
    auto* reorganize = openDialog<ReorganizeDialogController>(screen_Reorganize);
    ASSERT_NE(reorganize, nullptr);
    settle();
    PersonList* list = reorganize->list();
    QList<QPointer<PersonCell>> cards;
    QList<int> layouts;
    for (const Person* p : list->leaders()) {
        PersonCell* card = list->cellForPersonIndex(p->index());
        if (!card || !card->initialized() || card->detail()->toPlainText().isEmpty()) continue;
        cards.append(card);
        layouts.append(card->detailLayouts());
        EXPECT_EQ(card->detailLayouts(), 1) << p->name().toStdString();
    }
    ASSERT_GT(cards.size(), 3);
    const auto unchanged = [&](const char* after) {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            ASSERT_FALSE(cards[i].isNull()) << after;
            EXPECT_EQ(cards[i]->detailLayouts(), layouts[i]) << after << ": card " << cards[i]->index();
        }
    };

    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    settle();
    unchanged("a refresh");

    PlayerClan& us = *PlayerClan::playerClan();
    PersonCell* leaving = list->cellForPersonIndex(us.ring(6));
    ASSERT_NE(leaving, nullptr);
    ASSERT_TRUE(leaving->ringCheckbox()->isSelected());
    QTest::mouseClick(leaving->ringCheckbox(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(leaving->ringCheckbox()->isSelected()) << "the member left the ring";
    QTest::mouseClick(leaving->ringCheckbox(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(leaving->ringCheckbox()->isSelected()) << "the member is back";
    unchanged("a ring edit and its undoing");

    // Shorter, the card finds its whole lines again within its new height, from the same layout;
    // narrower, it lays them out again for the new width.
    PersonCell* card = cards.first();
    const int before = card->detailLayouts();
    for (const auto& [narrower, shorter, layouts] : {std::tuple{0, 17, before}, std::tuple{9, 17, before + 1}}) {
        SCOPED_TRACE(testing::Message() << narrower << " narrower, " << shorter << " shorter");
        card->resize(card->width() - narrower, card->height() - shorter);
        EXPECT_EQ(card->detailLayouts(), layouts);
        EXPECT_EQ(card->detail()->width(), card->width() - 2 * PersonCell::kTextInset);
        EXPECT_EQ(card->detail()->document()->textWidth(), card->detail()->width());
        EXPECT_LE(card->detail()->geometry().bottom(), card->height());
        const int shown = card->detail()->height();
        const QTextDocument* document = card->detail()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                const double top = box.top() + line.y();
                EXPECT_FALSE(top < shown && top + line.height() > shown + 0.5) << "a line from " << top << " is cut at " << shown;
            }
        }
    }
}

// The venture dialog's leader bead has nothing under it to hang its cord and tassel over, on
// either profile: its picture ends with the bead's lower edge, a wide row.
TEST_F(PeopleDialogTest, TheVenturesLeaderBeadHangsNoPendant)
{
    const QImage full = BundleImages::imageNamed(QStringLiteral("BeadChooseLeader"));
    ASSERT_FALSE(full.isNull());
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        VentureDialogController dialog;
        const QImage bead = dialog.chooseLeaderButton()->backgroundImage(ControlButton::Normal).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(bead.isNull());
        EXPECT_LT(bead.height(), full.height());
        int opaque = 0;
        for (int x = 0; x < bead.width(); ++x)
            if (qAlpha(bead.pixel(x, bead.height() - 1)) > 64) ++opaque;
        EXPECT_GE(opaque, bead.width() / 4) << "the last row is the bead's edge, not the tassel";
        EXPECT_LE(dialog.chooseLeaderButton()->height(), bead.height()) << "the button is no taller than its bead";
    }
}

// The dialogs on the tablet and the phone, for people to look at.
TEST_F(PeopleDialogTest, ScreenshotsOfThePeopleDialogs)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        Game& game = startGame(4818);
        QList<SacrificeDecisions::EffectRow> rows;
        game.setValueForKey(deityWithBlessings(&rows), QStringLiteral("currentDeity"));
        open();
        auto* reorganize = openDialog<ReorganizeDialogController>(screen_Reorganize);
        ASSERT_NE(reorganize, nullptr);
        settle();
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("People-Reorganize-%1").arg(profile));
        if (PersonCell* card = reorganize->list()->cellForPersonIndex(PlayerClan::playerClan()->ring(4))) {
            tap(card->ringCheckbox());
            settle();
            SaveCheckedScreenshot(screen.get(), QStringLiteral("People-ReorganizeVacancy-%1").arg(profile));
        }
        closeDialog();
        auto* venture = openDialog<VentureDialogController>(screen_Venture);
        ASSERT_NE(venture, nullptr);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("People-Venture-%1").arg(profile));
        // The chooser of a venture that can start.
        for (int row = 0; row < int(venture->availableVentures().size()); ++row) {
            venture->ventureList()->setCurrentIndex(venture->ventureList()->model()->index(row, 0));
            venture->didSelectRow(row);
            if (venture->chooseLeaderButton()->isEnabled()) break;
        }
        settle();
        QTest::mouseClick(venture->chooseLeaderButton(), Qt::LeftButton);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("People-Chooser-%1").arg(profile));
        if (ChooseLeaderDialog* chooser = venture->chooseLeaderDialog()) delete chooser;
        closeDialog();
        auto* sacrifice = openDialog<SacrificeDialogController>(screen_Sacrifice);
        ASSERT_NE(sacrifice, nullptr);
        sacrifice->goodsSlider()->setValue(5);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("People-Sacrifice-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace
