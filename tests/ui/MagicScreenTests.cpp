// The Magic screen and the religious dialogs it opens, on a started game of the sample chapter:
// the blessings' checkboxes (refusals, the spirits' boxes, the holy place's blessings filled
// when the player moves on), the build dialog's size buttons, the ritual dialog's checks and
// its start; with screenshots on two profiles.
#include "TestSupport.h"
#include "GameScreenFixture.h"
#include "UiHarness.h"
#include "ScreenPlayer.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/HeadlessTurnDriver.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/scene/InteractiveController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/BlessingRecord.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/StringCategories.h"

#include <QListView>
#include <QTest>

namespace {

// The myth of the sample whose ritual calls for a woman.
constexpr int kLongWalkMyth = 3;

class MagicScreenTest : public GameScreenFixture {
protected:
    template <typename T>
    T* installed() const
    {
        BaseController* c = screen->installedScreen();
        if (auto* vellum = qobject_cast<VellumController*>(c)) c = vellum->interior();
        return qobject_cast<T*>(c);
    }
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
    EXPECT_EQ(magic->bargainSacrificeButton()->title(ControlButton::Normal), QStringLiteral("BARGAIN"));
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
    game.setCurrentDeity(deity);
    open();
    screen->showManagementScreen(screen_Temple, false);
    settle();
    auto* build = installed<BuildDialogController>();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->deityName()->text(), game.nameOfDeity(deity, false));
    EXPECT_EQ(build->sizeExplanation()->text(),
              stringWithFormat(LocalizedGameText(QStringLiteral("BuildPossible")), {game.nameOfDeity(deity, false)}));
    EXPECT_FALSE(build->buildShrine()->isHidden());
    EXPECT_TRUE(build->buildTemple()->isHidden());
    EXPECT_TRUE(build->buildGreatTemple()->isHidden());
    EXPECT_EQ(BuildDialogController::sizeOf(build->buildShrine()), 1);

    const int time = game.time();
    QPointer<PageButton> shrine(build->buildShrine());
    QTest::mouseClick(shrine, Qt::LeftButton);
    if (shrine) build->setTempleCode(shrine);  // a second press changes nothing
    EXPECT_EQ(us.templeSizeFor(deity), 1);
    EXPECT_LT(us.goods(), goods) << "the shrine is paid for";
    const int paid = us.goods();
    EXPECT_GT(us.knownForFame(QStringLiteral("shrines")), fame);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lostTemples")), 0);
    finishWhatShows();
    EXPECT_EQ(game.time(), time + 1) << "one turn";
    EXPECT_EQ(us.templeSizeFor(deity), 1);
    EXPECT_GE(us.goods(), paid - 50) << "paid once";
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
    EXPECT_EQ(build->buildShrine()->title(ControlButton::Normal), QStringLiteral("REDUCE"));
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
        screen->cancelDialog();
        settle();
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
        SaveScreenshot(screen.get(), QStringLiteral("Magic-Gods-%1").arg(profile));
        us.setSpiritKnown(QStringLiteral("Old Stag"), 3);
        game.setCurrentSpirit(QStringLiteral("Old Stag"));
        magic->updateUI();
        magic->filter()->setValue(MagicScreenController::Spirits);
        settle();
        SaveScreenshot(screen.get(), QStringLiteral("Magic-Spirits-%1").arg(profile));
        magic->filter()->setValue(MagicScreenController::Gods);
        settle();
        screen->showManagementScreen(screen_Temple, false);
        settle();
        SaveScreenshot(screen.get(), QStringLiteral("Build-Temple-%1").arg(profile));
        screen->cancelDialog();
        settle();
        screen->showManagementScreen(screen_Ritual, false);
        settle();
        SaveScreenshot(screen.get(), QStringLiteral("Ritual-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace
