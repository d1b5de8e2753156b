// The Magic screen and the religious dialogs it opens, on a started game of the sample chapter:
// the blessings' checkboxes (refusals, the spirits' boxes, the holy place's blessings filled
// when the player moves on), the build dialog's size buttons, the ritual dialog's checks and
// its start; with screenshots on two profiles.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "UiHarness.h"
#include "ScreenPlayer.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/dialogs/SpiritDialogController.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/scene/InteractiveController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/BlessingRecord.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/StringCategories.h"

#include <QFontMetrics>
#include <QListView>
#include <QTest>

namespace {

// The myth of the sample whose ritual calls for a woman.
constexpr int kLongWalkMyth = 3;

class MagicScreenTest : public GameScreenFixture {
protected:
    void finishWhatShows() { screenplayer::finishWhatShows([] { settle(); }); }

    // The Magic screen on the gods, with `deity` selected.
    MagicScreenController* openMagicOn(int deity, int filter = MagicScreenController::Gods)
    {
        Game::sharedGame().setCurrentDeity(deity);
        Game::sharedGame().setCurrentMagicFilter(filter);
        if (!screen) open();
        screen->showManagementScreen(screen_Magic, false);
        settle();
        return installed<MagicScreenController>();
    }
    // A god the clan knows, without a holy place, whose blessings the chapter offers the screen
    // and whose largest holy place is at least `largest`.
    static int godWithoutTemple(int largest = 1)
    {
        PlayerClan& us = *PlayerClan::playerClan();
        for (int deity : us.deities(2)) {
            const DeityInfo* info = Game::sharedGame().infoForDeity(deity);
            // Only the gods the list presents.
            if (!info || (info->presentation != 1 && info->presentation != 4)) continue;
            if (us.templeSizeFor(deity) == 0 && !us.deityDead(deity) && info->maxSize >= largest &&
                Game::sharedGame().magicForDeity(deity, screen_Magic).size() >= largest)
                return deity;
        }
        return 0;
    }
    // The clan learns every blessing of the god that the Magic screen offers.
    static void teachBlessings(PlayerClan& us, int deity)
    {
        for (const QVariantMap& blessing : Game::sharedGame().magicForDeity(deity, screen_Magic))
            if (us.levelOfMagic(blessingID(blessing)) < 0) us.setMagic(blessingID(blessing), 0);
    }
    // The visible balloons of the game screen.
    QList<DescriptionBox*> balloons() const
    {
        QList<DescriptionBox*> found;
        for (DescriptionBox* box : screen->findChildren<DescriptionBox*>())
            if (box->isVisible()) found.append(box);
        return found;
    }
    // The checkbox showing the blessing.
    static Checkbox* boxFor(MagicScreenController* magic, const QString& id)
    {
        for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i) {
            const int index = magic->effect(i)->property("tag").toInt();
            if (!magic->effect(i)->isHidden() && index < magic->blessings().size() && blessingID(magic->blessings()[index]) == id)
                return magic->effect(i);
        }
        return nullptr;
    }
};

// --- The Magic screen ------------------------------------------------------------------------------

// Switching a blessing on for a god without a holy place is refused: the balloon says to build a
// shrine (or sacrifice), the box blinks and ends off, and the blessing's level does not change.
// A current god the clan's list does not show gives way to the first god listed: the page
// opens on a god, never empty.
TEST_F(MagicScreenTest, AnUnlistedCurrentGodGivesWayToTheFirstListed)
{
    startGame(95);
    MagicScreenController* magic = openMagicOn(9999);
    ASSERT_NE(magic, nullptr);
    DeityDataSource* gods = magic->deityDataSource();
    ASSERT_GT(gods->rowCount(), 0);
    const int current = Game::sharedGame().currentDeity();
    EXPECT_EQ(gods->rowForDeity(current), 0) << current;
    EXPECT_EQ(magic->deityName()->text(), Game::sharedGame().nameOfDeity(current, false));
}

TEST_F(MagicScreenTest, ABlessingOfAGodWithoutAHolyPlaceIsRefused)
{
    startGame(91);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = godWithoutTemple();
    ASSERT_NE(deity, 0);
    teachBlessings(us, deity);
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->deityName()->text(), Game::sharedGame().nameOfDeity(deity, false));
    Checkbox* box = nullptr;
    QString id;
    for (int i = 0; i < MagicScreenController::kBlessingBoxes && !box; ++i) {
        Checkbox* candidate = magic->effect(i);
        if (candidate->isHidden() || !candidate->isEnabled() || candidate->isSelected()) continue;
        box = candidate;
        id = blessingID(magic->blessings()[candidate->property("tag").toInt()]);
    }
    ASSERT_NE(box, nullptr) << "an available blessing of the god";
    const int before = us.levelOfMagic(id);
    QTest::mouseClick(box, Qt::LeftButton);
    const QList<DescriptionBox*> shown = balloons();
    ASSERT_EQ(shown.size(), 1);
    const QString expected = us.canImproveTemple(deity) == 0
                                 ? LocalizedGameText(QStringLiteral("CheckboxGreatTempleMax"))
                                 : LocalizedGameText(QStringLiteral("CheckboxNoneBuild"));
    EXPECT_EQ(shown.first()->descriptionLabel()->text(), expected + LocalizedGameText(QStringLiteral("CheckboxOrSacrifice")));
    EXPECT_EQ(magic->explanation(), shown.first());
    settle();
    EXPECT_FALSE(box->isSelected()) << "the box ends off";
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(us.levelOfMagic(id), before);
}

// On the spirits every tap is refused with the bargain text and no level changes.
TEST_F(MagicScreenTest, TheSpiritsBoxesOnlyExplainTheBargain)
{
    startGame(92);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setSpiritKnown(QStringLiteral("Old Stag"), 3);
    Game::sharedGame().setCurrentSpirit(QStringLiteral("Old Stag"));
    MagicScreenController* magic = openMagicOn(Game::sharedGame().currentDeity(), MagicScreenController::Spirits);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->filter()->value(), MagicScreenController::Spirits);
    EXPECT_EQ(magic->deityName()->text(), QStringLiteral("Old Stag"));
    // Titled in the same small capitals as Build and Ritual, not in full-size capitals.
    EXPECT_EQ(magic->bargainSacrificeButton()->title(ControlButton::Normal), QStringLiteral("Bargain"));
    EXPECT_EQ(magic->bargainSacrificeButton()->titleFont(), magic->buildButton()->titleFont());
    EXPECT_TRUE(magic->bargainSacrificeButton()->isEnabled()) << "a sworn spirit not bargained with lately";
    EXPECT_FALSE(magic->buildButton()->isEnabled());
    int tapped = 0;
    for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i) {
        Checkbox* box = magic->effect(i);
        if (box->isHidden() || !box->isEnabled()) continue;
        const QString id = blessingID(magic->blessings()[box->property("tag").toInt()]);
        const int before = us.levelOfMagic(id);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(balloons().size(), 1);
        EXPECT_EQ(balloons().first()->descriptionLabel()->text(), LocalizedGameText(QStringLiteral("CheckboxBargain")));
        settle();
        EXPECT_FALSE(box->isSelected());
        EXPECT_EQ(us.levelOfMagic(id), before);
        ++tapped;
    }
    EXPECT_EQ(tapped, 2) << "the Old Stag's two blessings";
}

// A shrine keeps one blessing active: switched off, the blessing the priests name next comes
// back on when the player selects another god, and the snapshot keeps it.
TEST_F(MagicScreenTest, AHolyPlacesBlessingsAreFilledWhenThePlayerMovesOn)
{
    startGame(93);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = godWithoutTemple();
    ASSERT_NE(deity, 0);
    teachBlessings(us, deity);
    us.setTempleSizeFor(deity, 1);
    us.fillTempleBlessings(deity);
    ASSERT_EQ(us.activeTempleBlessings(deity), 1);
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->totalSelectedBlessings(), 1);
    Checkbox* on = nullptr;
    for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i)
        if (!magic->effect(i)->isHidden() && magic->effect(i)->isSelected()) on = magic->effect(i);
    ASSERT_NE(on, nullptr);
    const QString id = blessingID(magic->blessings()[on->property("tag").toInt()]);
    QTest::mouseClick(on, Qt::LeftButton);
    EXPECT_EQ(us.levelOfMagic(id), 0);
    EXPECT_TRUE(magic->blessingChanged());
    EXPECT_EQ(us.activeTempleBlessings(deity), 0);

    // Another god: the shrine's blessing comes back.
    int other = 0;
    for (int r = 0; r < magic->deityDataSource()->count() && !other; ++r)
        if (magic->deityDataSource()->dataForRow(r).toInt() != deity) other = magic->deityDataSource()->dataForRow(r).toInt();
    ASSERT_NE(other, 0);
    const QModelIndex row = magic->deityList()->model()->index(int(magic->deityDataSource()->rowForDeity(other)), 0);
    ASSERT_TRUE(row.isValid());
    magic->deityList()->scrollTo(row);
    settle();
    ASSERT_FALSE(magic->deityList()->visualRect(row).isEmpty());
    QTest::mouseClick(magic->deityList()->viewport(), Qt::LeftButton, {}, magic->deityList()->visualRect(row).center());
    EXPECT_EQ(Game::sharedGame().currentDeity(), other);
    EXPECT_EQ(us.activeTempleBlessings(deity), 1);
    EXPECT_EQ(us.levelOfMagic(id), 200) << "the shrine's first blessing again";
    EXPECT_FALSE(magic->blessingChanged());
}

// Switching on within what the holy place holds is taken at once, and a second one too many is
// refused with the holy place's own text.
TEST_F(MagicScreenTest, AShrineTakesOneBlessingAndRefusesTheSecond)
{
    startGame(94);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = godWithoutTemple(2);
    ASSERT_NE(deity, 0);
    teachBlessings(us, deity);
    us.setTempleSizeFor(deity, 1);
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    ASSERT_EQ(magic->totalSelectedBlessings(), 0);
    QList<Checkbox*> offered;
    for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i)
        if (!magic->effect(i)->isHidden() && magic->effect(i)->isEnabled()) offered.append(magic->effect(i));
    ASSERT_GE(offered.size(), 2);
    QTest::mouseClick(offered[0], Qt::LeftButton);
    EXPECT_TRUE(offered[0]->isSelected());
    EXPECT_EQ(us.activeTempleBlessings(deity), 1);
    EXPECT_TRUE(balloons().isEmpty());
    QTest::mouseClick(offered[1], Qt::LeftButton);
    ASSERT_EQ(balloons().size(), 1);
    const QString key = us.canImproveTemple(deity) == 0 ? QStringLiteral("CheckboxShrineMax") : QStringLiteral("CheckboxShrineBuild");
    EXPECT_EQ(balloons().first()->descriptionLabel()->text(),
              LocalizedGameText(key) + LocalizedGameText(QStringLiteral("CheckboxOrSacrifice")));
    settle();
    EXPECT_FALSE(offered[1]->isSelected());
    EXPECT_EQ(us.activeTempleBlessings(deity), 1);
}

// A god whose holy place holds more blessings than the chapter offers it: filling logs the
// shortage and goes on with the blessings there are.
TEST_F(MagicScreenTest, FillingAHolyPlaceWithTooFewBlessingsLogsAndGoesOn)
{
    startGame(95);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = godWithoutTemple();
    ASSERT_NE(deity, 0);
    teachBlessings(us, deity);
    const int offered = int(Game::sharedGame().magicForDeity(deity, screen_Magic).size());
    us.setTempleSizeFor(deity, 3);
    LogCapture log;
    int switched = -1;
    EXPECT_NO_THROW(switched = us.fillTempleBlessings(deity));
    EXPECT_LE(switched, offered);
    if (offered < 3) {
        EXPECT_TRUE(log.contains(QStringLiteral("There is no further blessing for %1").arg(deity)));
    }
    EXPECT_EQ(us.activeTempleBlessings(deity), std::min(3, switched));
    // The screen fills the same way when the player moves on, without failing.
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    magic->filter()->setValue(MagicScreenController::Other);
    settle();
    EXPECT_EQ(Game::sharedGame().currentMagicFilter(), MagicScreenController::Other);
}

// The filter: Sacred Time and the other rewards hide the checkboxes and the holy place's
// buttons; an empty list says it is empty and offers nothing to press.
TEST_F(MagicScreenTest, TheFilterSwitchesWhatTheListAndButtonsOffer)
{
    startGame(96);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setSpiritKnown(QStringLiteral("*"), 0);
    MagicScreenController* magic = openMagicOn(Game::sharedGame().currentDeity());
    ASSERT_NE(magic, nullptr);
    EXPECT_FALSE(magic->buildButton()->isHidden());
    magic->filter()->setValue(MagicScreenController::SacredTime);
    settle();
    EXPECT_TRUE(magic->buildButton()->isHidden());
    EXPECT_TRUE(magic->bargainSacrificeButton()->isHidden());
    for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i) EXPECT_TRUE(magic->effect(i)->isHidden());
    EXPECT_EQ(magic->effectDescription(0)->text(), Game::sharedGame().chapter().allSacredTimeMagic().first().explanation);

    magic->filter()->setValue(MagicScreenController::Spirits);
    settle();
    EXPECT_TRUE(magic->deityList()->isHidden()) << "no spirit known";
    EXPECT_FALSE(magic->bargainSacrificeButton()->isEnabled());
    EXPECT_FALSE(magic->buildButton()->isEnabled());
}

// The buttons open the build and ritual dialogs; the build dialog shows the god the screen chose.
TEST_F(MagicScreenTest, TheButtonsOpenTheDialogsOfReligion)
{
    startGame(97);
    const int deity = godWithoutTemple();
    ASSERT_NE(deity, 0);
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    QTest::mouseClick(magic->buildButton(), Qt::LeftButton);
    settle();
    auto* build = installed<BuildDialogController>();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->selectedDeity(), deity);
    QTest::mouseClick(build->closeButton(), Qt::LeftButton);
    settle();
    magic = installed<MagicScreenController>();
    ASSERT_NE(magic, nullptr);
    QTest::mouseClick(magic->ritualButton(), Qt::LeftButton);
    settle();
    EXPECT_NE(installed<RitualDialogController>(), nullptr);
}

// --- The build dialog ------------------------------------------------------------------------------

// With no holy place and all that a shrine needs, only the shrine button shows; pressing it
// builds the shrine once, makes the clan known for its holy places, and ends the turn.
TEST_F(MagicScreenTest, BuildingAShrineChangesTheClanOnceAndEndsTheTurn)
{
    Game& game = startGame(98);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setGoods(1000);
    int deity = 0;
    for (int d : us.deities(2)) {
        teachBlessings(us, d);
        if (us.templeSizeFor(d) == 0 && us.canImproveTemple(d) == 1) deity = d;
    }
    ASSERT_NE(deity, 0) << "a god the clan can build for";
    Game::setVariableToInteger(QStringLiteral("lostTemples"), 2);
    const int fame = us.knownForFame(QStringLiteral("shrines"));
    const int goods = us.goods();
    // The Magic screen on the god, and its Build button.
    MagicScreenController* magic = openMagicOn(deity);
    ASSERT_NE(magic, nullptr);
    ASSERT_TRUE(magic->buildButton()->isVisible() && magic->buildButton()->isEnabled());
    QTest::mouseClick(magic->buildButton(), Qt::LeftButton);
    settle();
    auto* build = installed<BuildDialogController>();
    ASSERT_NE(build, nullptr) << "the Build button opens the build dialog";
    EXPECT_EQ(build->deityName()->text(), game.nameOfDeity(deity, false));
    EXPECT_EQ(build->sizeExplanation()->text(),
              stringWithFormat(LocalizedGameText(QStringLiteral("BuildPossible")), {game.nameOfDeity(deity, false)}));
    EXPECT_FALSE(build->buildShrine()->isHidden());
    EXPECT_TRUE(build->buildTemple()->isHidden());
    EXPECT_TRUE(build->buildGreatTemple()->isHidden());
    EXPECT_EQ(BuildDialogController::sizeOf(build->buildShrine()), 1);

    const int time = game.time();
    const int herds = us.herds();
    QPointer<PageButton> shrine(build->buildShrine());
    // Where the player presses, in the game screen: the second press of a double press lands
    // there too, on whatever the first press left there.
    const QPoint spot = shrine->mapTo(screen.get(), shrine->rect().center());
    QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, spot);
    // A shrine costs 10 goods and 2 herds, paid once however quickly the button is pressed again.
    EXPECT_EQ(us.templeSizeFor(deity), 1);
    EXPECT_EQ(us.goods(), goods - 10);
    EXPECT_EQ(us.herds(), herds - 2);
    ASSERT_FALSE(shrine.isNull()) << "the dialog is still there as the second press comes";
    QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, spot);
    EXPECT_EQ(us.templeSizeFor(deity), 1);
    EXPECT_EQ(us.goods(), goods - 10);
    EXPECT_EQ(us.herds(), herds - 2);
    EXPECT_GT(us.knownForFame(QStringLiteral("shrines")), fame);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lostTemples")), 0);
    finishWhatShows();
    EXPECT_EQ(game.time(), time + 1) << "one turn";
    EXPECT_EQ(us.templeSizeFor(deity), 1);
}

// With a shrine the shrine button reduces it (to none) and the temple button builds when it
// can; reducing neither makes the clan known for holy places nor clears the count of those lost.
TEST_F(MagicScreenTest, AShrineCanBeReducedWithoutFame)
{
    Game& game = startGame(99);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = godWithoutTemple(2);
    ASSERT_NE(deity, 0);
    teachBlessings(us, deity);
    us.setTempleSizeFor(deity, 1);
    us.setGoods(0);
    Game::setVariableToInteger(QStringLiteral("lostTemples"), 2);
    const int fame = us.knownForFame(QStringLiteral("shrines"));
    game.setCurrentDeity(deity);
    open();
    screen->showManagementScreen(screen_Temple, false);
    settle();
    auto* build = installed<BuildDialogController>();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->deityName()->text(), QStringLiteral("Shrine to %1").arg(game.nameOfDeity(deity, false)));
    EXPECT_EQ(build->buildShrine()->title(ControlButton::Normal), QStringLiteral("Reduce")) << "the chapter's word for REDUCE";
    EXPECT_FALSE(build->buildShrine()->image(ControlButton::Normal).isNull()) << "Reduce carries its icon";
    EXPECT_EQ(BuildDialogController::sizeOf(build->buildShrine()), 0);
    EXPECT_EQ(build->buildShrine()->accessibleDescription(), QStringLiteral("dismantle the shrine"));
    EXPECT_TRUE(build->buildTemple()->isHidden()) << "no goods for a temple";
    EXPECT_EQ(build->sizeExplanation()->text(),
              stringWithFormat(LocalizedGameText(BuildDialogController::explanationKey(us.canImproveTemple(deity), 1)),
                               {game.nameOfDeity(deity, false)}));
    QTest::mouseClick(build->buildShrine(), Qt::LeftButton);
    EXPECT_EQ(us.templeSizeFor(deity), 0);
    EXPECT_EQ(us.knownForFame(QStringLiteral("shrines")), fame);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lostTemples")), 2);
    finishWhatShows();
}

// A god whose largest holy place is a shrine shows neither the temple nor the great-temple
// section; one whose largest is a temple has no great-temple section.
TEST_F(MagicScreenTest, TheSectionsFollowTheGodsLargestHolyPlace)
{
    Game& game = startGame(100);
    PlayerClan& us = *PlayerClan::playerClan();
    open();
    int checked = 0;
    for (int largest : {1, 2, 3}) {
        int deity = 0;
        for (auto it = game.allDeities().cbegin(); it != game.allDeities().cend() && !deity; ++it)
            if (it.value().maxSize == largest && game.validDeity(it.key())) deity = it.key();
        if (!deity) continue;
        SCOPED_TRACE(largest);
        us.setDeityKnown(deity, true);
        game.setCurrentDeity(deity);
        screen->showManagementScreen(screen_Temple, false);
        settle();
        auto* build = installed<BuildDialogController>();
        ASSERT_NE(build, nullptr);
        EXPECT_EQ(build->templeGroup()->isHidden(), largest < 2);
        EXPECT_EQ(build->greatGroup()->isHidden(), largest < 3);
        EXPECT_EQ(build->greatSeparator()->isHidden(), largest < 3);
        closeDialog();
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// --- The ritual dialog --------------------------------------------------------------------------

class RitualDialogTest : public MagicScreenTest {
protected:
    RitualDialogController* openRitual()
    {
        if (!screen) open();
        screen->showManagementScreen(screen_Ritual, false);
        settle();
        return installed<RitualDialogController>();
    }
    // Women of the clan at home, enough to walk the Long Walk.
    static void keepWomenAtHome(PlayerClan& us)
    {
        for (Person* person : us.leaders())
            if (person->gender() == 'F' && person->isAlive() && !person->isAvailable()) person->setLocation(loc_Home);
    }
};

// Opening selects the first myth and shows its checks at once: no magic comes first, a ritual
// this year second; a ritual that may begin enables the start.
TEST_F(RitualDialogTest, TheChecksOfTheFirstMythShowAtOnce)
{
    struct Case {
        const char* name;
        int magic;
        bool performed;
        QString text;
        bool canStart;
    };
    const Case cases[] = {
        {"no magic", 0, false, QStringLiteral("We don’t have enough clan magic to perform rituals"), false},
        {"no magic, performed", 0, true, QStringLiteral("We don’t have enough clan magic to perform rituals"), false},
        {"performed", 3, true, QStringLiteral("We performed a ritual this year"), false},
        {"may begin", 3, false, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& game = startGame(101);
        PlayerClan& us = *PlayerClan::playerClan();
        us.setMythKnown(kLongWalkMyth, 2);
        keepWomenAtHome(us);
        ASSERT_GT(us.ritualCandidates(kLongWalkMyth).count(), 0);
        us.setMagic(c.magic);
        if (c.performed) us.performedRitualForMyth(kLongWalkMyth, 0);
        RitualDialogController* ritual = openRitual();
        ASSERT_NE(ritual, nullptr);
        EXPECT_EQ(ritual->selectedMyth(), kLongWalkMyth);
        EXPECT_EQ(ritual->ritualDescription()->text(), game.chapter().infoForMyth(kLongWalkMyth)->questSummary);
        EXPECT_EQ(ritual->intervalText()->text(), c.text);
        EXPECT_EQ(ritual->startButton()->isEnabled(), c.canStart);
        EXPECT_TRUE(ritual->chooseLeaderButton()->isEnabled());
        screen.reset();
        Game::reset();
    }
}

// The candidates are the available women (the story calls for one); the preview only shows them.
TEST_F(RitualDialogTest, ThePreviewShowsTheWomenWhoQualifyAndChoosesNobody)
{
    startGame(102);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setMythKnown(kLongWalkMyth, 2);
    us.setMagic(3);
    keepWomenAtHome(us);
    const OSLValue candidates = us.ritualCandidates(kLongWalkMyth);
    ASSERT_GT(candidates.count(), 0);
    for (KeyValueCoding* value : candidates.playerClanPersonArray()) {
        auto* person = dynamic_cast<Person*>(value);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->gender(), 'F');
        EXPECT_TRUE(person->isAvailable());
    }
    RitualDialogController* ritual = openRitual();
    ASSERT_NE(ritual, nullptr);
    EXPECT_EQ(ritual->leaderCaption(), QStringLiteral("Candidates for The Long Walk, which calls for a woman who can walk far"));
    EXPECT_EQ(ritual->chooseLeaderButton()->accessibleName(), QStringLiteral("Preview Ritual Leader"));
    QTest::mouseClick(ritual->chooseLeaderButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(ritual->chooseLeaderDialog(), nullptr);
    EXPECT_TRUE(ritual->chooseLeaderDialog()->viewOnly());
    SaveScreenshot(screen.get(), QStringLiteral("Ritual-Preview-tablet"));
    EXPECT_EQ(ritual->leaderIndex(), -1) << "the ritual's scene chooses who performs it";
}

// A ritual completed fifteen turns ago warns that it was only a year ago and may still begin;
// one completed two whole years ago gives no warning.
TEST_F(RitualDialogTest, ARitualRepeatedSoonIsWarnedOf)
{
    for (const auto& [turns, warned] : {std::pair{15, true}, std::pair{22, false}}) {
        SCOPED_TRACE(turns);
        Game& game = startGame(103);
        PlayerClan& us = *PlayerClan::playerClan();
        us.setMythKnown(kLongWalkMyth, 2);
        us.performedRitualForMyth(kLongWalkMyth, 1);
        const int completed = game.time();
        HeadlessTurnDriver player(game, 103);
        player.setTakesDecisions(false);
        while (game.time() < completed + turns || game.season() == kSacredTime) player.playTurn();
        player.dispatchRunnableItems();
        us.setMagic(3);
        keepWomenAtHome(us);
        const int elapsed = game.time() - completed;
        RitualDialogController* ritual = openRitual();
        ASSERT_NE(ritual, nullptr);
        if (elapsed / 11 <= game.chapter().yearsBeforeRepeatingRitual() && warned) {
            EXPECT_TRUE(ritual->intervalText()->text().contains(elapsed <= 21 ? QStringLiteral("only a year ago") : QStringLiteral("ago")))
                << ritual->intervalText()->text().toStdString();
            EXPECT_TRUE(ritual->intervalText()->text().contains(game.nameOfDeity(game.chapter().infoForMyth(kLongWalkMyth)->deity, false)));
        }
        EXPECT_TRUE(ritual->startButton()->isEnabled());
        screen.reset();
        Game::reset();
    }
}

// With no story to enact the dialog says so, and neither start nor preview can be pressed.
TEST_F(RitualDialogTest, NoStoryToEnactShowsAnEmptyState)
{
    startGame(104);
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_TRUE(us.mythsKnownPerformable(true).isEmpty());
    RitualDialogController* ritual = openRitual();
    ASSERT_NE(ritual, nullptr);
    EXPECT_TRUE(ritual->ritualList()->isHidden());
    EXPECT_TRUE(ritual->emptyState()->isVisible());
    EXPECT_FALSE(ritual->startButton()->isEnabled());
    EXPECT_FALSE(ritual->chooseLeaderButton()->isEnabled());
    ritual->startRitual();
    EXPECT_EQ(us.lastStartedRitualForMyth(0), -1) << "nothing began";
}

// Starting goes to the other world and shows the ritual's scene at once.
TEST_F(RitualDialogTest, StartingShowsTheRitualsSceneAtOnce)
{
    Game& game = startGame(105);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setMythKnown(kLongWalkMyth, 2);
    us.setMagic(3);
    keepWomenAtHome(us);
    RitualDialogController* ritual = openRitual();
    ASSERT_NE(ritual, nullptr);
    ASSERT_TRUE(ritual->startButton()->isEnabled()) << ritual->intervalText()->text().toStdString();
    QTest::mouseClick(ritual->startButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(GameController::sharedController().mostRecentScene(), game.chapter().infoForMyth(kLongWalkMyth)->script);
    EXPECT_EQ(installed<RitualDialogController>(), nullptr);
    finishWhatShows();
}

// --- The spirit dialog ----------------------------------------------------------------------------

class SpiritDialogTest : public MagicScreenTest {
protected:
    SpiritDialogController* openSpirit(const QString& spirit)
    {
        Game::sharedGame().setCurrentSpirit(spirit);
        if (!screen) open();
        screen->showManagementScreen(screen_Spirit, false);
        settle();
        return installed<SpiritDialogController>();
    }
    // The chapter's blessing `id` belongs to `spirit` from now on, with `extra` added to it.
    static void giveBlessing(const QString& id, const QString& spirit, const QVariantMap& extra = {})
    {
        QVariantList magic;
        for (QVariantMap entry : Game::sharedGame().chapter().magic()) {
            if (blessingID(entry) == id) {
                entry.insert(QStringLiteral("spirit"), spirit);
                entry.insert(extra);
            }
            magic.append(entry);
        }
        Game::sharedGame().chapter().setMagic(magic);
    }
    static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A press on the game screen where `w` shows: it reaches whatever lies there now.
    void pressWhereItShows(QWidget* w) const
    {
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, w->mapTo(screen.get(), w->rect().center()));
    }
    static bool shown(const QWidget* w) { return !w->isHidden(); }
};

// The offers each spirit hears: Raven only words and magic, the healer no lengthening; a clan
// without magic cannot give it. Persuasion and the first blessing are chosen on opening.
TEST_F(SpiritDialogTest, TheOffersFollowTheSpiritAndTheClan)
{
    struct Case {
        const char* spirit;
        int magic;
        bool doubleShown;
        bool lengthenShown;
        const char* caption;
    };
    const Case cases[] = {
        {"Raven", 0, false, false, "Bargain with Raven"},
        {"Healing", 3, true, false, "Bargain with Healing Spirit"},
        {"Bramblewife", 2, true, true, "Bargain with Bramblewife Spirit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spirit);
        startGame(4861);
        PlayerClan& us = *PlayerClan::playerClan();
        const QString spirit = QString::fromLatin1(c.spirit);
        if (spirit != QLatin1String("Bramblewife")) giveBlessing(QStringLiteral("FoxCunning"), spirit);
        us.setSpiritKnown(spirit, 3);
        us.setMagic(c.magic);
        SpiritDialogController* dialog = openSpirit(spirit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->dialogCaption()->text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(shown(dialog->persuadeCheckbox()));
        EXPECT_TRUE(shown(dialog->magicCheckbox()));
        EXPECT_EQ(shown(dialog->doubleCheckbox()), c.doubleShown);
        EXPECT_EQ(shown(dialog->doubleDescription()), c.doubleShown);
        EXPECT_EQ(shown(dialog->lengthenCheckbox()), c.lengthenShown);
        EXPECT_EQ(shown(dialog->lengthenDescription()), c.lengthenShown);
        EXPECT_EQ(dialog->magicCheckbox()->isEnabled(), c.magic >= 1);
        EXPECT_EQ(dialog->selectedOffer(), SpiritDecisions::Persuade);
        EXPECT_EQ(dialog->selectedRow(), 0);
        EXPECT_EQ(blessingID(dialog->selectedEffect()), QStringLiteral("FoxCunning"));
        EXPECT_TRUE(dialog->actionButton()->isEnabled());
        EXPECT_FALSE(dialog->showingEmptyState());
        // A disabled offer cannot be chosen.
        if (!dialog->magicCheckbox()->isEnabled()) {
            tap(dialog->magicCheckbox());
            EXPECT_EQ(dialog->selectedOffer(), SpiritDecisions::Persuade);
        }
        screen.reset();
        Game::reset();
    }
}

// The chosen blessing rules the offers: one of a god cannot be doubled, one that acts at once
// cannot be lengthened, and an offer it forbids gives way to persuasion. The offers and the rows
// are each one choice, and a tap always selects.
TEST_F(SpiritDialogTest, TheChosenBlessingRulesTheOffers)
{
    startGame(4862);
    PlayerClan& us = *PlayerClan::playerClan();
    giveBlessing(QStringLiteral("FoxCunning"), QStringLiteral("Old Stag"), {{QStringLiteral("blessing"), QStringLiteral("Hunting")}});
    us.setSpiritKnown(QStringLiteral("Old Stag"), 3);
    us.setMagic(2);
    SpiritDialogController* stag = openSpirit(QStringLiteral("Old Stag"));
    ASSERT_NE(stag, nullptr);
    ASSERT_EQ(stag->effects().size(), 3);
    QStringList ids;
    for (const QVariantMap& effect : stag->effects()) ids.append(blessingID(effect));
    const int instantRow = int(ids.indexOf(QStringLiteral("SpiritCuring")));
    const int godsRow = int(ids.indexOf(QStringLiteral("FoxCunning")));
    ASSERT_GE(instantRow, 0);
    ASSERT_GE(godsRow, 0);

    tap(stag->radio(godsRow));
    EXPECT_EQ(stag->selectedRow(), godsRow);
    EXPECT_FALSE(stag->doubleCheckbox()->isEnabled()) << "a god's blessing is not doubled";
    EXPECT_TRUE(stag->lengthenCheckbox()->isEnabled());
    tap(stag->lengthenCheckbox());
    EXPECT_EQ(stag->selectedOffer(), SpiritDecisions::Lengthen);
    tap(stag->lengthenCheckbox());
    EXPECT_EQ(stag->selectedOffer(), SpiritDecisions::Lengthen) << "a tap always selects";
    EXPECT_FALSE(stag->persuadeCheckbox()->isSelected());

    tap(stag->radio(instantRow));
    EXPECT_EQ(stag->selectedRow(), instantRow);
    EXPECT_FALSE(stag->radio(godsRow)->isSelected());
    EXPECT_TRUE(stag->doubleCheckbox()->isEnabled());
    EXPECT_FALSE(stag->lengthenCheckbox()->isEnabled()) << "the stag's cure acts at once";
    EXPECT_EQ(stag->selectedOffer(), SpiritDecisions::Persuade) << "the forbidden offer gave way";
    tap(stag->doubleCheckbox());
    EXPECT_EQ(stag->selectedOffer(), SpiritDecisions::Double);
    EXPECT_TRUE(stag->actionButton()->isEnabled());
    settle();

    // Choosing an offer dissolves the dialog into its new look; the choice is made at once.
    EXPECT_EQ(CrossDissolve::overlayOf(stag), nullptr);
    tap(stag->persuadeCheckbox());
    EXPECT_EQ(stag->selectedOffer(), SpiritDecisions::Persuade) << "chosen at once";
    EXPECT_FALSE(stag->doubleCheckbox()->isSelected());
    EXPECT_NE(CrossDissolve::overlayOf(stag), nullptr) << "dissolving into the new choice";
    settle();
    EXPECT_EQ(CrossDissolve::overlayOf(stag), nullptr);
}

// The lines under the rows: the healer shows the sick and wounded; the pasture spirit with the
// pastures not under stress cannot be bargained with and says how the pastures look.
TEST_F(SpiritDialogTest, TheHealerCountsTheSickAndThePastureSpiritWaitsForStress)
{
    startGame(4863);
    PlayerClan& us = *PlayerClan::playerClan();
    giveBlessing(QStringLiteral("SpiritCuring"), QStringLiteral("Healing"));
    giveBlessing(QStringLiteral("FoxCunning"), QStringLiteral("Needle Grass"));
    for (const char* spirit : {"Healing", "Needle Grass"}) us.setSpiritKnown(QString::fromLatin1(spirit), 3);

    SpiritDialogController* healer = openSpirit(QStringLiteral("Healing"));
    ASSERT_NE(healer, nullptr);
    EXPECT_EQ(healer->extraInfo()->text(), EffectsDialogController::healthText(us.sick(), us.wounded()));
    EXPECT_TRUE(healer->actionButton()->isEnabled());
    closeDialog();

    for (const bool damaged : {false, true}) {
        Game::setVariableToInteger(QStringLiteral("pastureDamage"), damaged ? 1 : 0);
        SpiritDialogController* grass = openSpirit(QStringLiteral("Needle Grass"));
        ASSERT_NE(grass, nullptr);
        EXPECT_EQ(grass->extraInfo()->text(),
                  damaged ? QStringLiteral("Pastures show some damage.") : QStringLiteral("There is minimal pasture damage."));
        EXPECT_FALSE(grass->actionButton()->isEnabled());
        const int bargains = us.spiritBargainsInEffect();
        pressWhereItShows(grass->actionButton());
        EXPECT_FALSE(grass->didBargain());
        EXPECT_EQ(us.spiritBargainsInEffect(), bargains);
        closeDialog();
    }
    us.addConcern(Concern::concernWithID(concern_GrazingStress, QStringLiteral("overgrazed"), 2, 10));
    SpiritDialogController* grass = openSpirit(QStringLiteral("Needle Grass"));
    ASSERT_NE(grass, nullptr);
    EXPECT_TRUE(grass->extraInfo()->text().isEmpty());
    EXPECT_TRUE(grass->actionButton()->isEnabled()) << "the pastures under stress: the spirit listens";
}

// A spirit with nothing the clan may ask for says so, and its action stays disabled.
TEST_F(SpiritDialogTest, ASpiritWithNothingToAskForShowsAnEmptyState)
{
    Game& game = startGame(4864);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setSpiritKnown(QStringLiteral("Raven"), 3);
    ASSERT_TRUE(game.magicForSpirit(QStringLiteral("Raven")).isEmpty());
    SpiritDialogController* raven = openSpirit(QStringLiteral("Raven"));
    ASSERT_NE(raven, nullptr);
    EXPECT_TRUE(raven->showingEmptyState());
    EXPECT_EQ(raven->selectedRow(), -1);
    for (int row = 0; row < EffectsDialogController::kEffectRows; ++row) EXPECT_TRUE(raven->radio(row)->isHidden()) << row;
    EXPECT_FALSE(raven->actionButton()->isEnabled());
    const int time = game.time();
    tap(raven->actionButton());
    settle();
    EXPECT_FALSE(raven->didBargain());
    EXPECT_EQ(screen->modalView(), nullptr);
    EXPECT_EQ(game.time(), time);
}

// Bargaining goes through the one rule call once: the blessing's bonus is granted once, advice
// no longer opens, the shaman reports, and the report's closing ends the turn once.
TEST_F(SpiritDialogTest, ABargainTakesEffectOnceAndIsReported)
{
    Game& game = startGame(4865);
    PlayerClan& us = *PlayerClan::playerClan();
    giveBlessing(QStringLiteral("FoxCunning"), QStringLiteral("Bramblewife"), {{QStringLiteral("bonus"), QStringLiteral("Hunting")}});
    us.setSpiritKnown(QStringLiteral("Bramblewife"), 3);
    SpiritDialogController* dialog = openSpirit(QStringLiteral("Bramblewife"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    const QString bonus = QStringLiteral("bonusAllHuntingTests");
    const int before = Game::integerVariable(bonus);
    const int time = game.time();
    // Pressed twice where the player pressed: the second press bargains no more.
    const QPoint spot = dialog->actionButton()->mapTo(screen.get(), dialog->actionButton()->rect().center());
    QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, spot);
    EXPECT_TRUE(dialog->didBargain());
    QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, spot);
    settle();
    EXPECT_EQ(Game::integerVariable(bonus), before + 1) << "the bonus is granted once";
    EXPECT_TRUE(us.haveRecentlyBargainedWith(QStringLiteral("Bramblewife")));
    EXPECT_GE(us.levelOfMagic(QStringLiteral("FoxCunning")), 1);
    auto* overlay = qobject_cast<ResultsOverlay*>(screen->modalView());
    ASSERT_NE(overlay, nullptr) << "the shaman reports";
    if (const Person* shaman = us.bestMagicOnRingOfReligion(502)) {
        EXPECT_EQ(overlay->speakerName()->text(), shaman->name());
        EXPECT_EQ(overlay->speakerName()->font().capitalization(), QFont::SmallCaps) << "the name in small capitals";
        EXPECT_EQ(overlay->speakerName()->palette().color(QPalette::WindowText), GameUI::adviceNameColor());
    }
    // A click on the chief's face where the council's row shows opens no advice behind the report.
    AdvisorsView* council = screen->guidance()->advisorsRow();
    ASSERT_NE(council, nullptr);
    pressWhereItShows(council->buttonAtPosition(1));
    settle();
    EXPECT_EQ(qobject_cast<ResultsOverlay*>(screen->modalView()), overlay) << "no advice opens behind the report";
    for (DescriptionBox* box : screen->findChildren<DescriptionBox*>()) EXPECT_FALSE(box->isVisible() && box->style() == 'A') << "no advice opens behind the report";
    EXPECT_EQ(game.time(), time);
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    settle();
    finishWhatShows();
    EXPECT_EQ(game.time(), time + 1) << "one turn";
}

// A blessing with a scene of its own that the bargain won ends the turn at once, without a report.
TEST_F(SpiritDialogTest, AWonBlessingWithASceneEndsTheTurnAtOnce)
{
    Game& game = startGame(4866);
    PlayerClan& us = *PlayerClan::playerClan();
    giveBlessing(QStringLiteral("FoxCunning"), QStringLiteral("Bramblewife"), {{QStringLiteral("script"), QStringLiteral("fragment_Reorganized")}});
    us.setSpiritKnown(QStringLiteral("Bramblewife"), 3);
    SpiritDialogController* dialog = openSpirit(QStringLiteral("Bramblewife"));
    ASSERT_NE(dialog, nullptr);
    const int time = game.time();
    tap(dialog->actionButton());
    EXPECT_NE(Game::integerVariable(QStringLiteral("result")), 0) << "the spirit was persuaded";
    EXPECT_EQ(qobject_cast<ResultsOverlay*>(screen->modalView()), nullptr) << "no report";
    settle();
    finishWhatShows();
    EXPECT_EQ(game.time(), time + 1) << "the turn ended at once";
}

// The Magic screen's bargain button opens the dialog for the spirit chosen there.
TEST_F(SpiritDialogTest, TheMagicScreenOpensTheDialog)
{
    startGame(4867);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setSpiritKnown(QStringLiteral("Old Stag"), 3);
    Game::sharedGame().setCurrentSpirit(QStringLiteral("Old Stag"));
    MagicScreenController* magic = openMagicOn(Game::sharedGame().currentDeity(), MagicScreenController::Spirits);
    ASSERT_NE(magic, nullptr);
    ASSERT_TRUE(magic->bargainSacrificeButton()->isEnabled());
    tap(magic->bargainSacrificeButton());
    settle();
    SpiritDialogController* dialog = installed<SpiritDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->spirit(), QStringLiteral("Old Stag"));
    EXPECT_EQ(dialog->effects().size(), 2);
}

// The phone's filter runs across the page and holds its four titles; a strip narrower than its
// titles (here the list column's 220 points, where the phone's filter once stood) leaves out the
// title that would run past its end instead of showing it cut, and says with a chevron there that
// more lies that way.
TEST_F(MagicScreenTest, TheFiltersTitlePastThePhonesStripIsLeftOut)
{
    useLayout(DeviceLayout::Phone);
    startGame(4868);
    MagicScreenController* magic = openMagicOn(Game::sharedGame().currentDeity());
    ASSERT_NE(magic, nullptr);
    ListFilter* filter = magic->filter();
    ListFilterSegments* titles = filter->segments();
    ASSERT_GT(titles->count(), 3);
    for (int i = 0; i < titles->count(); ++i) EXPECT_TRUE(titles->titleShows(i)) << titles->segmentName(i).toStdString();
    filter->setFixedWidth(220);
    settle();
    QStringList leftOut;
    for (int i = 0; i < titles->count(); ++i)
        if (!titles->titleShows(i)) leftOut << titles->segmentName(i);
    EXPECT_FALSE(leftOut.isEmpty()) << "the narrow strip holds all its titles";
    const QStringList cut = CutTexts(screen.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(filter->rightChevron()->isVisible()) << "the strip's end tells of the titles beyond it";
}

// On the tablet the filter runs across the page's top: its four titles show whole, clear of the
// strip's faded ends (none cut, Other not hidden past the end), and no text of the page runs
// under the HUD's help button over the page's right edge.
TEST_F(MagicScreenTest, TheTabletsFilterShowsItsFourTitlesAndTheTextsKeepClearOfHelp)
{
    useLayout(DeviceLayout::Tablet);
    startGame(4868);
    MagicScreenController* magic = openMagicOn(Game::sharedGame().currentDeity());
    ASSERT_NE(magic, nullptr);
    ListFilter* filter = magic->filter();
    ListFilterSegments* segments = filter->segments();
    ASSERT_EQ(segments->count(), 4);
    const QRectF clear = QRectF(filter->rect()).adjusted(filter->edgeFade(), 0, -filter->edgeFade(), 0);
    for (int i = 0; i < segments->count(); ++i) {
        const QRectF title = segments->boundsOf(i).translated(QPointF(segments->mapTo(filter, QPoint(0, 0))));
        EXPECT_TRUE(clear.contains(title)) << segments->segmentName(i).toStdString() << " at " << title.left() << " to " << title.right()
                                           << " runs into the strip's faded ends (" << clear.left() << " to " << clear.right() << ")";
    }
    QWidget* help = screen->guidance()->helpButton();
    ASSERT_TRUE(help && help->isVisible()) << "the HUD's help button";
    const QRect helpAt(help->mapTo(screen.get(), QPoint()), help->size());
    for (QLabel* label : magic->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect words = QFontMetrics(label->font()).boundingRect(label->contentsRect(), flags, label->text()) & label->contentsRect();
        EXPECT_FALSE(words.translated(label->mapTo(screen.get(), QPoint())).intersects(helpAt))
            << "\"" << label->text().left(40).toStdString() << "\" runs under the help button";
    }
    const QStringList cut = CutTexts(screen.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// --- Screenshots ---------------------------------------------------------------------------------

TEST_F(MagicScreenTest, ScreenshotsOfTheMagicScreenAndItsDialogs)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        Game& game = startGame(106, 2);
        PlayerClan& us = *PlayerClan::playerClan();
        const int deity = godWithoutTemple(2);
        ASSERT_NE(deity, 0);
        teachBlessings(us, deity);
        us.setTempleSizeFor(deity, 2);
        us.fillTempleBlessings(deity);
        us.setMythKnown(kLongWalkMyth, 2);
        us.setMagic(3);
        MagicScreenController* magic = openMagicOn(deity);
        ASSERT_NE(magic, nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Magic-Gods-%1").arg(profile));
        us.setSpiritKnown(QStringLiteral("Old Stag"), 3);
        game.setCurrentSpirit(QStringLiteral("Old Stag"));
        magic->updateUI();
        magic->filter()->setValue(MagicScreenController::Spirits);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Magic-Spirits-%1").arg(profile));
        magic->filter()->setValue(MagicScreenController::Gods);
        settle();
        screen->showManagementScreen(screen_Temple, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Build-Temple-%1").arg(profile));
        closeDialog();
        screen->showManagementScreen(screen_Ritual, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Ritual-%1").arg(profile));
        closeDialog();
        screen->showManagementScreen(screen_Spirit, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Spirit-%1").arg(profile));
        closeDialog();
        us.setSpiritKnown(QStringLiteral("Raven"), 3);
        game.setCurrentSpirit(QStringLiteral("Raven"));
        screen->showManagementScreen(screen_Spirit, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Spirit-Empty-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace
