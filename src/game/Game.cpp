// The game state: the singleton, the start of a new game, set-up, the calendar and the
// queries that forward to the chapter.
#include "game/Game.h"

#include "combat/Combat.h"

#include "playerclan/CouncilAdvice.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/PlayerClanTracker.h"
#include "platform/RunningUnitTests.h"

#include "game/Concern.h"

#include "script/RunningScene.h"

#include "utilities/BlessingRecord.h"
#include "utilities/BlockScheduling.h"
#include "utilities/CVCloud.h"
#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "game/Federation.h"
#include "game/GameCalendar.h"
#include "game/GameTypes.h"
#include "game/GameClassRegistry.h"
#include "game/GameLimits.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/ModelWorld.h"
#include "model/Person.h"
#include "model/ClanMapServices.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "model/PersonTraits.h"
#include "utilities/MetricsVh.h"
#include "script/OSL.h"
#include "utilities/RandomPicks.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "game/GameSlot.h"
#include "game/Saga.h"
#include "utilities/SaveManager.h"
#include "script/SceneFiles.h"
#include "script/ScriptDump.h"
#include "script/ScriptManager.h"
#include "game/SkillTests.h"
#include "game/TreasureTable.h"
#include "game/Venture.h"
#include "script/ScriptVariableNames.h"
#include "map/WorldMap.h"

namespace {

// The game's rulers and year names, as the saga shows them.
class GameSagaCalendar : public SagaCalendar {
public:
    // Keeps a reference and asks the game at each call, so the saga sees the current year and
    // rulers. The game must outlive this object.
    explicit GameSagaCalendar(const Game& game) : m_game(game) {}
    QString nameOfYear(int year) const override { return m_game.nameOfYear(year); }
    int currentYear() const override { return m_game.year(); }
    int rulerCount() const override { return m_game.rulers().rulerCount(); }
    int yearRulerGainedOffice(int ruler) const override { return m_game.rulers().yearRulerGainedOffice(ruler); }
    QString nameOfRulerInYear(int year) const override { return m_game.rulers().nameOfRulerInYear(year); }
    QString sagaImageForSection(int section, int row) const override
    {
        return m_game.rulers().sagaImageForSection(section, row);
    }

private:
    const Game& m_game;
};

// Owns the running game. g_installedGame below is a plain pointer to the game whose services were
// installed last, which can differ from this one while games are swapped.
std::unique_ptr<Game> g_sharedGame;
// Read by initWithChapter and left in place, so a seed set here holds for later games too until it
// is set to nullopt.
std::optional<quint32> g_seedForNextGame;
std::optional<int> g_historyForNextGame;
Game* g_installedGame = nullptr;

}  // namespace

// What the clans, persons and nurseries ask of the running game: its calendar, its script
// variables, the chapter's deities and blessings and the hooks of the chapter's class.
class GameModelWorld : public ModelWorld {
public:
    // Runs inside Game's own constructor, when that game is only partly built, so it may store the
    // reference but must not call through it.
    explicit GameModelWorld(Game& game) : m_game(game) {}

    int time() const override { return m_game.time(); }
    int season() const override { return m_game.season(); }
    int turnInYear() const override { return m_game.turnInYear(); }
    int chapterCode() const override { return m_game.chapterCode(); }
    OSLValuePtr variable(const QString& name) override { return Game::variable(name); }
    int integerVariable(const QString& name) const override { return Game::integerVariable(name); }
    bool booleanVariable(const QString& name) const override { return Game::booleanVariable(name); }
    void setVariableToPerson(const QString& name, const Person& person) override
    {
        Game::setVariableToPerson(name, &person, person.index());
    }
    void setVariableToInteger(const QString& name, int value) override { Game::setVariableToInteger(name, value); }
    void setVariableToClan(const QString& name, const Clan& clan) override { Game::setVariableToClan(name, &clan); }
    void removeVariable(const QString& name) override { m_game.osl().removeVariable(name); }
    bool scriptExists(const QString& name) const override { return m_game.scriptExists(name); }
    void runScript(const QString& name) override { m_game.runScript(name); }
    SceneQueue& sceneQueue() override { return m_game.queue(); }
    // None before the game has read its chapter.
    const Chapter* chapter() const override { return m_game.hasChapter() ? &m_game.chapter() : nullptr; }
    QString nameOfDeity(int deity) const override { return m_game.nameOfDeity(deity, false); }
    QString blessingNameAtIndex(int index) const override
    {
        // An unknown index gives a null record, which becomes a null string and not a failed
        // assertion.
        const QVariantMap* blessing = definition().blessingWithIndex(index);
        return blessing ? blessing->value(QStringLiteral("name")).toString() : QString();
    }
    int indexOfBlessing(const QString& name) const override { return definition().indexOfBlessing(name); }
    Nursery* nurseryForClan(const Clan& clan) override { return m_game.nurseryForClan(clan); }
    double peopleGrowthRate() const override { return m_game.peopleGrowthRate(); }
    QString textFromRunningScript(const QString& name) override { return m_game.textFromRunningScript(name); }
    QString garbledAdviceFor(int seat) override { return m_game.garbledAdviceFor(seat); }
    void visit(Clan& clan, int why) override { m_game.visit(&clan, why); }
    void treasureLeftThePools(int key) override { m_game.treasureTable().removeTreasureFromPools(key); }

private:
    const Chapter& definition() const
    {
        // The blessing lookups need a chapter and stop here without one. Callers that can do
        // without should use chapter(), which answers null instead.
        VH_ASSERT(m_game.hasChapter(), QStringLiteral("the game has not read its chapter yet"));
        return m_game.chapter();
    }

    Game& m_game;
};

// What the hex grid and the zone map ask of the running game (the clans answer from the registry).
class GameMapServices : public ClanMapServices {
public:
    explicit GameMapServices(const Game& game) : m_game(game) {}
    int chapterCode() const override { return m_game.chapterCode(); }

private:
    const Game& m_game;
};

namespace {

// The skill tests' record, saved with the game's own properties.
PropertyInfo testRecordInt(const char* name, int (SkillTests::*get)() const, void (SkillTests::*set)(int))
{
    // The getters and setters are members of SkillTests, a base of Game. The object is cast down
    // to Game first and the member pointer then called on it, so this entry must only be used on a
    // Game.
    return PropertyInfo{QString::fromLatin1(name), PropertyType::Int32,
                        [get](const KeyValueCoding& o) { return QVariant((static_cast<const Game&>(o).*get)()); },
                        [set](KeyValueCoding& o, const QVariant& v) { (static_cast<Game&>(o).*set)(v.toInt()); }};
}

PropertyInfo testRecordBool(const char* name, bool (SkillTests::*get)() const, void (SkillTests::*set)(bool))
{
    return PropertyInfo{QString::fromLatin1(name), PropertyType::Bool,
                        [get](const KeyValueCoding& o) { return QVariant((static_cast<const Game&>(o).*get)()); },
                        [set](KeyValueCoding& o, const QVariant& v) { (static_cast<Game&>(o).*set)(v.toBool()); }};
}

}  // namespace

const PropertyTable& Game::propertyTable()
{
    // Built once, on the first call, and shared by all games. It holds member pointers and
    // accessors, not values, so one table serves whichever game is passed in.
    static const PropertyTable table{{
        testRecordBool("lastTest", &SkillTests::lastTest, &SkillTests::setLastTest),
        kv::field("playedToLoss", &Game::m_playedToLoss),
        kv::field("playedToWin", &Game::m_playedToWin),
        kv::field("currentDeity", &Game::m_currentDeity),
        kv::field("currentMagicFilter", &Game::m_currentMagicFilter),
        kv::field("currentScreen", &Game::m_currentScreen),
        kv::field("lastPosition", &Game::m_lastPosition),
        kv::field("missionsSent", &Game::m_missionsSent),
        kv::field("time", &Game::m_time),
        kv::field("winLose", &Game::m_winLose),
        testRecordInt("passFail", &SkillTests::passFail, &SkillTests::setPassFail),
        kv::field("playTime", &Game::m_playTime),
        kv::field("restores", &Game::m_restores),
        testRecordInt("totalTests", &SkillTests::totalTests, &SkillTests::setTotalTests),
        testRecordInt("totalWins", &SkillTests::totalWins, &SkillTests::setTotalWins),
        kv::getter("percentExploredForAchievement", &Game::percentExploredForAchievement),
        kv::field("currentRumor", &Game::m_currentRumor),
        kv::field("currentSpirit", &Game::m_currentSpirit),
        kv::field("lastHeroicCombat", &Game::m_lastHeroicCombat),
        kv::field("lastPicture", &Game::m_lastPicture),
        kv::field("lastRandomScene", &Game::m_lastRandomScene),
        kv::field("startedFromChapterID", &Game::m_startedFromChapterID),
        kv::field("defaultClanName", &Game::m_defaultClanName),
    }};
    return table;
}

// The model world becomes current already here, so model code that runs during initWithChapter,
// before installServices, gets its answers from this game.
Game::Game() : m_modelWorld(std::make_unique<GameModelWorld>(*this)) { ModelWorld::setCurrent(m_modelWorld.get()); }

Game::~Game()
{
    // Each global is cleared only if it still points at this game or at something it owns. When a
    // newer game has taken over, destroying the older one must leave the newer one's services
    // alone. These checks have to run in the destructor's body, before the members they compare
    // with are destroyed.
    if (m_mapServices && &MapServices::current() == m_mapServices.get()) MapServices::install(nullptr);
    if (g_installedGame == this) g_installedGame = nullptr;
    if (OSLWorld::current() == this) OSLWorld::setCurrent(nullptr);
    if (InterpreterWorld::current() == this) InterpreterWorld::setCurrent(nullptr);
    if (ModelWorld::current() == m_modelWorld.get()) ModelWorld::setCurrent(nullptr);
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    if (achievements.chapterSource() == this) achievements.setChapterSource(nullptr);
}

// --- The singleton ---------------------------------------------------------------------------

Game& Game::installed()
{
    // Differs from sharedGame(): this needs installServices to have run, while the other needs a
    // game in g_sharedGame. A game can be shared without being installed, as after
    // replaceSharedGame alone.
    VH_ASSERT(g_installedGame != nullptr, QStringLiteral("no game installed its rules (Game::installed)"));
    return *g_installedGame;
}

Game* Game::installedIfAny() { return g_installedGame; }

Game& Game::sharedGame()
{
    VH_ASSERT(g_sharedGame != nullptr, QStringLiteral("Did not call start"));
    return *g_sharedGame;
}

bool Game::sharedGameExists()
{
    return g_sharedGame != nullptr;
}

Game* Game::sharedGamePointer()
{
    return g_sharedGame.get();
}

void Game::setSeedForNextGame(std::optional<quint32> seed)
{
    g_seedForNextGame = seed;
}

void Game::setHistoryForNextGame(std::optional<int> furthestYear)
{
    g_historyForNextGame = furthestYear;
}

bool Game::isFirstGame() const
{
    // Before initWithChapter there are no script variables yet, and the answer is false.
    return m_osl && m_osl->integerVariable(var_firstEver) != 0;
}

void Game::reset()
{
    // Federations are made by scripts and kept by no save: a game starts without them.
    Federation::reset();
    // The files are closed and the clans dropped while the game still exists; the game itself goes
    // last. With no shared game the clans are left as they are.
    if (g_sharedGame) {
        g_sharedGame->closeFiles();
        Clan::reset();
    }
    g_sharedGame.reset();
}

void Game::replaceSharedGame(std::unique_ptr<Game> game)
{
    // Moving in the new game destroys the old one, whose destructor clears the globals that still
    // point to it. Clans, federations and open files are not reset here, and the new game's
    // services are not installed; the caller has to see to that.
    g_sharedGame = std::move(game);
}

std::unique_ptr<Game> Game::takeSharedGame()
{
    // Leaves g_sharedGame null, so sharedGame() asserts until another game is put in. The
    // installed pointer is untouched and still names the game now owned by the caller.
    return std::move(g_sharedGame);
}

bool Game::isMorvain()
{
    return sharedGame().chapterCode() == 2;
}

Game& Game::startUnitTest()
{
    return startUnitTestWithChapterID(AppChapterID(), QString());
}

Game& Game::startUnitTestWithChapterID(const QString& chapterID, const QString& previousGame)
{
    // An initialization of 100 is neither 0 nor 2, so startByInitialization names the clan
    // \"Calbrin\" and goes past the opening questionnaire. The empty save slot keeps the log from
    // being sent to a slot's folder.
    return startWithChapterID(chapterID, QString(), previousGame, 100);
}

Game& Game::startWithChapterID(const QString& chapterID, const QString& saveSlot, const QString& previousGame,
                               int initialization)
{
    // Must come first: it closes the old game's log, and the lines after it open and write the new
    // one.
    reset();
    if (!saveSlot.isEmpty()) Log::logToFolder(saveSlot);
    Log::message(QStringLiteral("\n‣ %1\n").arg(chapterID));
    if (initialization != 0) Log::message(QStringLiteral("‣ %1\n").arg(initialization));
    // Owns the earlier game for the length of this call. startNewGame gets a pointer into it and
    // must copy what it needs, since the earlier game is destroyed on return.
    std::optional<PreviousGame> previous;
    if (!previousGame.isEmpty()) previous = loadPreviousGame(previousGame);

    const QString chapterFile = BundleResourceURL(chapterID, Chapter::extension());
    if (chapterFile.isEmpty())
        throw ChapterFileException(QStringLiteral("Unable to load %1: the content has no %1.%2").arg(chapterID, Chapter::extension()));
    QString why;
    std::unique_ptr<Chapter> loaded = Chapter::initWithURL(chapterFile, &why);
    if (!loaded) throw ChapterFileException(why);
    std::shared_ptr<Chapter> chapter(std::move(loaded));

    // The chapter itself names the class of its game, so a chapter can bring its own overrides of
    // the set-up steps. An unknown name yields null and stops here.
    std::unique_ptr<Game> game = MakeGameOfClass(chapter->classForGame());
    VH_ASSERT(game != nullptr, QStringLiteral("Unknown game class \"%1\" named by chapter %2")
                                   .arg(chapter->classForGame(), chapterID));
    // Done while the game is still held locally. If a scene file is missing this throws, the
    // half-made game is destroyed, and g_sharedGame stays null after the reset above.
    game->initWithChapter(chapter);
    g_sharedGame = std::move(game);
    Game& newGame = *g_sharedGame;
    // From here the rules, scripts and map ask the new game. It has to precede startNewGame, which
    // builds the clans and runs scripts that rely on these services.
    newGame.installServices();
    newGame.setSaveSlot(saveSlot);
    // Stored before startNewGame, which reads it at its end to choose the opening.
    newGame.m_howInitialized = initialization;
    // The per-chapter counters that startNewGame reads and raises belong to the current chapter,
    // so it must be set before that call.
    CVCloud::sharedCloudManager().setCurrentChapter(chapterID);
    AchievementsVh::sharedManager().setChapterSource(&newGame);
    loadRuleTablesOf(*newGame.m_chapter);

    newGame.startNewGame(chapterID, previous ? &*previous : nullptr);
    return newGame;
}

void Game::startNewGame(const QString& chapterID, PreviousGame* previous)
{
    // Treasures, the map and the clans.
    if (previous) importKeyVariablesFrom(*previous->game);
    // Follows the import of key variables and comes before the clans are made.
    initializeTreasuresAndPool(true);
    // The zones must be loaded before the steps below, which import into them and move some of
    // them.
    WorldMap::loadZonesFor(*m_chapter);
    if (previous) {
        importZonesFromPreviousGame(previous->game.get());
        m_movableZones.clear();
    }
    initializeMapImportedFrom(previous ? previous->game.get() : nullptr);
    initializeClansAndGroupsWith(previous ? previous->importedItems : QHash<QString, int>());

    // The player clan's own set-up, the clock and the opening code.
    if (PlayerClan* player = PlayerClan::playerClan()) player->startWithGame(*this);
    // Until this line the clock stands at the 0 set by initWithChapter, so the map and clans are
    // set up at time 0. code_Initial and the opening that follows see the new game's time.
    m_time = kNewGameTime;
    runScript(QStringLiteral("code_Initial"));

    CVCloud& cloud = CVCloud::sharedCloudManager();
    // A history preset through setHistoryForNextGame replaces the furthest year kept in the cloud.
    // The result decides below whether this counts as a first game, so a preset can force either
    // case.
    const int maxYear = g_historyForNextGame ? *g_historyForNextGame : cloud.integerForChapterKey(kCloudKeyYear);
    m_historyYear = maxYear;
    // Read before the counter is raised near the end, so the logged number leaves out the game now
    // starting: on a first play it is 0 if the stored count is 0.
    const int plays = cloud.integerForChapterKey(kCloudKeyPlays);
    QVariantMap event{{QStringLiteral("Chapter"), chapterID},
                      {QStringLiteral("Plays"), plays},
                      {QStringLiteral("Wins"), cloud.integerForChapterKey(kCloudKeyVictories)},
                      {QStringLiteral("Losses"), cloud.integerForChapterKey(kCloudKeyLosses)},
                      {QStringLiteral("MaxYear"), maxYear},
                      {QStringLiteral("VoiceOver"), VoiceOverRunning() ? QStringLiteral("YES") : QStringLiteral("NO")}};

    if (previous) {
        // The clan comes from the earlier game, named; its import scene opens the game.
        importFromPreviousGame(*previous->game, *previous->playerClan, previous->clans);
        event.insert(QStringLiteral("FromChapter"), previous->game->chapterID());
        MetricsVh::logEvent(QStringLiteral("NewGame"), event);
        // Set before the import scene is queued, so scripts can already ask for it. Unlike the
        // branch for a fresh start, this one makes no exception for a trainer chapter.
        if (maxYear <= kFirstEverMaxYear) setVariableToInteger(var_firstEver, 1);
        queueScript(m_chapter->importScript(), kImportScriptDelay);
    } else {
        MetricsVh::logEvent(QStringLiteral("NewGame"), event);
        if (maxYear <= kFirstEverMaxYear && !m_chapter->isTrainer()) setVariableToInteger(var_firstEver, 1);
        // The set-up kind as the clans left it: a chapter's class may start its own way.
        startByInitialization(m_howInitialized);
    }

    // A unit test gets a directory of its own and leaves the play counters alone, so running tests
    // does not change the player's totals.
    if (RunningUnitTests()) {
        m_saveSlot = SaveManager::sharedManager().makeDirectoryForQuickstart();
    } else {
        // Two counters are raised, one over all chapters and one for the current chapter.
        cloud.setInteger(cloud.integerForKey(kCloudKeyPlays) + 1, kCloudKeyPlays);
        cloud.incrementIntegerForChapterKey(kCloudKeyPlays);
    }
    RunBlockAfterDelay([] { CVLua::garbageCollect(); }, 0);
}

void Game::startByInitialization(int initialization)
{
    // Kind 0 is the normal opening: the first script is queued and the player goes through it. The
    // other kinds name the clan and finish the questionnaire at once.
    if (initialization == 0) {
        queueScript(m_chapter->firstScript(), kFirstScriptDelay);
        return;
    }
    if (initialization == 2) {
        const QVariantList zygotes = m_chapter->zygotes();
        // The name is the first item of the first zygote list. With no lists, or an empty first
        // one, the clan is given a null name; both cases are tested because first() on an empty
        // list is undefined.
        const QVariantList first = zygotes.isEmpty() ? QVariantList() : zygotes.first().toList();
        if (PlayerClan* player = PlayerClan::playerClan())
            player->setNameAndPlural(first.isEmpty() ? QString() : first.first().toString());
    } else {
        if (PlayerClan* player = PlayerClan::playerClan()) player->setNameAndPlural(QStringLiteral("Calbrin"));
    }
    // This fragment is optional, so it is looked up before it is run. The scenes in
    // scenesRunByName were checked when the chapter was loaded and need no such test.
    if (scriptExists(QStringLiteral("fragment_TrackSaga"))) runScript(QStringLiteral("fragment_TrackSaga"));
    // Closes the entry the fragment may have begun, so that whatever questionnaireCompleted writes
    // starts a new one.
    finishSagaEntry();
    questionnaireCompleted();
}

void Game::initWithChapter(std::shared_ptr<Chapter> chapter)
{
    VH_PARAMETER_ASSERT(chapter != nullptr);
    // The seed is kept in m_randomSeed as well as used, so the game knows which one it runs on.
    // Seeding comes before the first random pick below, the default clan name, so a preset seed
    // gives the same pick for the same chapter.
    m_randomSeed = g_seedForNextGame ? *g_seedForNextGame : FreshRandomSeed();
    SeedRandom(m_randomSeed, 0);
    CouncilAdvice::restartStockLines(m_randomSeed);
    m_started = QDateTime::currentDateTimeUtc();

    m_osl = std::make_unique<OSL>();
    chapter->initializeOSLVariables(*m_osl);
    // A check that the chapter's variables really arrived: these two must read 20 and 10. A
    // chapter that changes either value also needs this line changed.
    VH_ASSERT(m_osl->integerVariable(QStringLiteral("foodNeededPerTurn")) == 20
                  && m_osl->integerVariable(QStringLiteral("foodProducedPerTurn")) == 10,
              QStringLiteral("OSL constant"));

    m_queue = std::make_unique<SceneQueue>();
    m_queue->setHost(this);
    // The parameter is empty after this move; the lines below must use m_chapter.
    m_chapter = std::move(chapter);
    m_currentDeity = 4;
    m_currentMagicFilter = 0;
    m_defaultClanName = randomElementOrNil(m_chapter->defaultClanNames());
    m_startedFromChapterID = m_chapter->chapterID();
    m_sagaCalendar = std::make_unique<GameSagaCalendar>(*this);
    m_saga = std::make_unique<Saga>(*m_chapter);
    // The saga is handed a bare pointer, so m_sagaCalendar has to stay alive for as long as the
    // saga may ask it for names or years.
    m_saga->setCalendar(m_sagaCalendar.get());
    m_treasureTable = std::make_unique<TreasureTable>();

    // Only a current or tutorial chapter must have scene files. Another one gets an empty script
    // manager and skips the checks.
    if (m_chapter->isCurrentOrTutorial()) {
        const QString scenes = m_chapter->sceneFileURL();
        const QString metadata = m_chapter->metadataFileURL();
        // A file missing from the bundle has no path: name the one the chapter needs.
        for (const auto& [path, extension] : {std::pair{scenes, "data"}, std::pair{metadata, "metadata"}})
            if (path.isEmpty())
                throw SceneFileException(QStringLiteral("%1: the chapter's scene file is missing")
                                             .arg(QDir(MainBundle().bundlePath())
                                                      .filePath(m_chapter->baseFileName() + QLatin1Char('.') + QLatin1String(extension))));
        m_scripts = std::make_unique<ScriptManager>(scenes, metadata);
        // The missing names are gathered first and reported together, so one failed start shows
        // the whole list. Failing here is better than failing in the middle of a game, when a
        // season's fragment is due.
        QStringList missing;
        for (const QString& name : scenesRunByName())
            if (!m_scripts->scriptExists(name)) missing.append(name);
        if (!missing.isEmpty())
            throw SceneFileException(QStringLiteral("%1: the chapter's scenes lack %2, which every game runs; were all of its "
                                                    "scene files compiled into it?")
                                         .arg(scenes, missing.join(QStringLiteral(", "))));
    } else
        m_scripts = std::make_unique<ScriptManager>();

    // The first hook captures this pointer, not the game. Replacing m_scripts later would leave it
    // dangling unless the hooks are set again.
    ScriptManager* scripts = m_scripts.get();
    m_osl->setChangeSceneHooks(OSL::ChangeSceneHooks{
        [scripts](const QString& scene) { return scripts->scriptExists(scene); },
        [](OSL& osl, const QString& scene) { osl.doScript(scene); }});
    m_time = 0;
}

QString Game::recapScene()
{
    const QString recap = m_chapter ? m_chapter->recapScript() : QString();
    if (!recap.isEmpty() && m_scripts && m_scripts->scriptExists(recap)) return recap;
    // The flag limits the message to one per game, since the recap scene may be asked for
    // repeatedly.
    if (!m_loggedMissingRecap) {
        m_loggedMissingRecap = true;
        Log::error(QStringLiteral("the chapter's recap scene \"%1\" is not among its compiled scenes: the questionnaire cannot be skipped")
                       .arg(recap));
    }
    return QString();
}

QString Game::skipQuestionnaire()
{
    const QString recap = recapScene();
    // Without a recap scene nothing is dequeued, so the questionnaire stays in the queue and the
    // player can still go through it.
    if (recap.isEmpty()) return recap;
    // Only a first item with a negative number of turns left is removed. An item with 0 or more
    // turns left is ordinary waiting business and stays.
    if (const QueueItemPtr first = m_queue->firstItem(); first && first->turnsLeft() < 0) m_queue->dequeueScript(first->name());
    return recap;
}

QStringList Game::scenesRunByName() const
{
    // These scenes are started by a name built in code, so initWithChapter checks them up front.
    // The season loop drops the first character of SeasonDescription to form the fragment's name;
    // a change to those descriptions changes which scenes are required.
    QStringList names{QStringLiteral("code_Initial")};
    if (!m_chapter->firstScript().isEmpty()) names.append(m_chapter->firstScript());
    // Each season opens with its fragment (GameTurn.cpp).
    for (int season = kSeaSeason; season <= kSacredTime; ++season)
        names.append(QStringLiteral("fragment_") + SeasonDescription(season).mid(1));
    return names;
}

// --- Set-up steps ------------------------------------------------------------------------------

void Game::initializeMapImportedFrom(Game* previous)
{
    // The earlier game is not consulted here: a fresh and an imported start place the stone in the
    // same way.
    moveTravellingStoneFrom(QPointF(-100, -100));
}

void Game::moveTravellingStoneFrom(const QPointF& point)
{
    WorldMap* map = WorldMap::sharedMap();
    // Marks the point the stone leaves, while the stone itself goes to a random spot within its
    // own range. Either zone may be absent from a chapter's map, and is then skipped.
    if (MapZone* wasHere = map->zoneWithName(QStringLiteral("WasHere"))) wasHere->setCenter(point);
    if (MapZone* stone = map->zoneWithName(QStringLiteral("TravellingStone"))) stone->randomizeWithinRange();
}

void Game::initializeClansAndGroupsWith(const QHash<QString, int>& importedItems)
{
    Q_UNUSED(importedItems);
    for (const QVariant& entry : m_chapter->clans()) {
        const QVariantMap blueprint = entry.toMap();
        KeyValueCoding* clan = nullptr;
        // A blueprint without a clanGroup counts as group 1, an ordinary clan. Only an explicit 0
        // makes the player clan.
        if (int32FromProto(blueprint, QStringLiteral("clanGroup"), 1) != 0) {
            QString name;
            QString plural;
            getNameAndPluralFromTemplate(&name, &plural, blueprint);
            // Both strings stay null when a name list has run out, and then no clan is made. The
            // null pointer also keeps the script variable below from being set.
            if (!name.isNull() || !plural.isNull()) clan = Clan::clanWithName(name, plural, blueprint);
        } else {
            clan = initializePlayerClanWithTemplate(blueprint);
        }
        const QString variable = blueprint.value(QStringLiteral("osl")).toString();
        if (clan && !variable.isEmpty()) {
            OSLValue value = OSLValue::valueWithClan(clan);
            // Frozen before it is shared, so a script cannot alter the value that names this clan.
            value.makeImmutable();
            m_osl->setObject(OSLValue::shared(value), variable);
        }
    }
    initializeClans();
    // The clans' lands are explored now: the hexes beyond reach of them close, and what the
    // player clan has seen so far is where its exploring starts from.
    if (MapHex::grid()) MapHex::updateAccessibility();
    // Has to follow updateAccessibility. It records the explored total at the start, so that later
    // progress can be measured from there and not from zero.
    if (PlayerClan* player = PlayerClan::playerClan())
        player->setValueForKey(MapHex::totalExplored(), QStringLiteral("baselineExploration"));
}

KeyValueCoding* Game::initializePlayerClanWithTemplate(const QVariantMap& blueprint)
{
    // The template argument makes the clan a PlayerClan, where the other blueprints get the
    // default type.
    return Clan::clanWithName<PlayerClan>(stringFromProto(blueprint, QStringLiteral("name")),
                                          stringFromProto(blueprint, QStringLiteral("plural")), blueprint);
}

void Game::getNameAndPluralFromTemplate(QString* name, QString* plural, const QVariantMap& blueprint)
{
    // The name is either a literal one or a key such as \".clanNames\" that asks for a random draw
    // from that list. A literal falls through the loop and is used as it stands, with the
    // blueprint's own plural.
    const QString wanted = stringFromProto(blueprint, QStringLiteral("name"));
    struct NameList {
        const char* key;
        QStringList (Chapter::*names)() const;
        void (Chapter::*setNames)(const QStringList&);
        QStringList (Chapter::*plurals)() const;
        void (Chapter::*setPlurals)(const QStringList&);
    };
    // Member pointers let one loop body serve the three pairs of lists. A new list needs only
    // another row here.
    static const NameList lists[] = {
        {".clanNames", &Chapter::clanNames, &Chapter::setClanNames, &Chapter::clanPluralNames,
         &Chapter::setClanPluralNames},
        {".alternateNames", &Chapter::alternateNames, &Chapter::setAlternateNames, &Chapter::alternatePluralNames,
         &Chapter::setAlternatePluralNames},
        {".alternateNames2", &Chapter::alternateNames2, &Chapter::setAlternateNames2,
         &Chapter::alternatePluralNames2, &Chapter::setAlternatePluralNames2},
    };
    for (const NameList& list : lists) {
        if (wanted != QLatin1String(list.key)) continue;
        Chapter& chapter = *m_chapter;
        // Names and plurals are copied, shortened and written back to the chapter, so a drawn name
        // is gone for the clans that follow. The same index is taken from both lists, which keeps
        // a name with its plural.
        QStringList names = (chapter.*list.names)();
        QStringList plurals = (chapter.*list.plurals)();
        // An empty list, or one whose plurals do not match it in number, returns with both outputs
        // untouched, and the caller then skips the clan.
        if (names.isEmpty() || plurals.size() != names.size()) return;
        // The roll runs from 1 to the number of names, so one is taken off: with 5 names a roll of
        // 5 gives index 4. A trainer takes the first name and so has the same clans in each game.
        const qsizetype index = chapter.isTrainer() ? 0 : Dice::rollSides(int(names.size())) - 1;
        *name = names.takeAt(index);
        *plural = plurals.takeAt(index);
        // A trainer also discards the name after the one it took. From A, B, C, D it takes A and
        // drops B, and the next clan gets C.
        if (chapter.isTrainer() && !names.isEmpty()) {
            names.removeFirst();
            plurals.removeFirst();
        }
        (chapter.*list.setNames)(names);
        (chapter.*list.setPlurals)(plurals);
        return;
    }
    *name = wanted;
    *plural = stringFromProto(blueprint, QStringLiteral("plural"));
}

// --- Calendar -----------------------------------------------------------------------------------

int Game::year() const { return CalendarYear(m_time); }
int Game::season() const { return CalendarSeason(m_time); }
int Game::turnInYear() const { return CalendarTurnInYear(m_time); }
QString Game::seasonName() const { return SeasonName(season()); }
QString Game::shortSeasonName() const { return ShortSeasonName(season()); }
QString Game::nextSeasonName() const { return NextSeasonName(season()); }
QString Game::seasonNameDetailed() const { return SeasonNameDetailed(m_time); }

QString Game::nameForSave() const
{
    // Year 0 before Sacred Time has no date worth showing. From Sacred Time of that year the
    // normal form is used.
    if (year() == 0 && season() != kSacredTime) return QStringLiteral("Clan Lore");
    return QStringLiteral("%1, %2").arg(yearName(), seasonNameDetailed());
}

int Game::turnsUntilNext(int season) const
{
    return TurnsUntilNext(m_time, season);
}

int Game::cropsInTurn(int turn) const
{
    // The variable holds the number of the year that has no summer, so the comparison passes true
    // only during that year.
    return CropsInTurn(turn, year() == m_osl->integerVariable(var_noSummer));
}

void Game::skipTime(int count, const QString& text)
{
    // A null text jumps the clock in one step and writes nothing. An empty but non-null text still
    // takes the loop, so the two are not interchangeable.
    if (text.isNull()) {
        m_time += count;
        return;
    }
    for (int i = 0; i < count; ++i) {
        m_time += 1;
        // The clock moves first, so the entry carries the year just reached. A count of 3 makes
        // three finished entries with the same text, and the year changes between them if the skip
        // crosses a year's end.
        appendSaga(text, year());
        finishSagaEntry();
    }
}

// --- Bookkeeping ------------------------------------------------------------------------------

void Game::setRestores(int restores)
{
    // Only a rise is reported to the tracker. Setting the same or a lower number changes the count
    // silently.
    const bool rising = restores > m_restores;
    m_restores = restores;
    if (rising && m_pcTracker) m_pcTracker->restored();
}

void Game::setSaveSlot(const QString& folder)
{
    m_saveSlot = folder;
    openStatistics();
}

void Game::openStatistics()
{
    // An existing tracker is kept, so repeated calls do no harm. Without a save slot, or in unit
    // tests, there is none, and code that uses it must test for null.
    if (!m_pcTracker && !m_saveSlot.isEmpty() && !RunningUnitTests()) m_pcTracker = std::make_unique<PlayerClanTracker>(m_saveSlot);
}

int Game::difficulty() const
{
    return m_osl->integerVariable(var_difficultyLevel);
}

int Game::easiness() const
{
    const int d = difficulty();
    // Difficulty 1 gives 3, 2 gives 2 and 3 gives 1. A difficulty of 0 would give 4 by that rule
    // and is held at 3.
    return d == 0 ? 3 : 4 - d;
}

bool Game::canBeRestored() const
{
    // 0 means no limit and a negative number forbids restoring. With a limit of 3, a game restored
    // twice may be restored again, and one restored three times may not.
    const int restoreMax = m_osl->integerVariable(var_restoreMax);
    if (restoreMax == 0) return true;
    if (restoreMax < 0) return false;
    return m_restores < restoreMax;
}

void Game::restoredWon(bool won, bool lost)
{
    // Goes through the setter so that the tracker hears of it.
    setRestores(m_restores + 1);
    m_playedToWin = won;
    m_playedToLoss = lost;
    // A fresh seed means the turns after a restore draw new random numbers and do not repeat the
    // earlier outcome.
    m_randomSeed = FreshRandomSeed();
    SeedRandom(m_randomSeed, 0);
}

void Game::setCurrentlyInteracting(QueueItemPtr item)
{
    m_currentlyInteracting = std::move(item);
    // Clearing the item, or setting one without a name, leaves var_currentScene at the last named
    // scene.
    if (m_currentlyInteracting && !m_currentlyInteracting->name().isEmpty())
        setVariableToString(var_currentScene, m_currentlyInteracting->name());
}

void Game::setCurrentScene(const QString& name, int type)
{
    // Wraps the scene in an item that never enters the queue, so code asking for the current item
    // works for a scene started directly too.
    setCurrentlyInteracting(std::make_shared<QueueItem>(name, kQueueScene, kOutsideQueueDelay, 0));
}

void Game::flush()
{
    if (m_saga) m_saga->flush();
}

void Game::closeFiles()
{
    // Safe on a game that has no saga yet. The log is shared between games and closes in either
    // case, so later messages need it opened again.
    if (m_saga) m_saga->close();
    Log::close();
}

// --- The saga ------------------------------------------------------------------------------------

void Game::appendSaga(const QString& text, int year)
{
    if (m_saga) m_saga->append(text, year);
}

void Game::appendSagaBreak()
{
    if (m_saga) m_saga->appendBreak();
}

void Game::finishSagaEntry()
{
    if (m_saga) m_saga->finishEntry();
}

// --- Chapter queries --------------------------------------------------------------------------

QString Game::chapterID() const { return m_chapter->chapterID(); }
QString Game::dataID() const { return m_chapter->dataID(); }
int Game::constant(const QString& name) const { return m_chapter->constant(name); }
int Game::minimumLeaderCount() const { return m_chapter->minimumLeaderCount(); }
// Also false before the chapter is set, because infoForDeity answers null then.
bool Game::validDeity(int deity) const { return infoForDeity(deity) != nullptr; }

QString Game::nameOfDeity(int deity, bool sentenceForm) const
{
    // An unknown deity is a programming error here. Where the number may be unknown, ask
    // validDeity first or use nameOfDeityInSentence, which gives an empty string.
    const DeityInfo* info = infoForDeity(deity);
    VH_ASSERT(info != nullptr, QStringLiteral("nameOfDeity: No info for %1").arg(deity));
    // Only a null alternate name falls back to the plain name; an empty one would be returned as
    // it is.
    if (sentenceForm && !info->alternateName.isNull()) return info->alternateName;
    return info->name;
}

QString Game::nameOfDeityInSentence(int deity) const
{
    return validDeity(deity) ? nameOfDeity(deity, true) : QString();
}

QString Game::descriptionOfDeity(int deity) const
{
    const DeityInfo* info = infoForDeity(deity);
    VH_ASSERT(info != nullptr, QStringLiteral("descriptionOfDeity: No info for %1").arg(deity));
    return info->text;
}

QString Game::runeForDeity(int deity) const
{
    const DeityInfo* info = infoForDeity(deity);
    VH_ASSERT(info != nullptr, QStringLiteral("No deity info for %1").arg(deity));
    return info->rune;
}

QString Game::runeForDeityBuild(int deity) const
{
    const DeityInfo* info = infoForDeity(deity);
    VH_ASSERT(info != nullptr, QStringLiteral("No deity info for %1").arg(deity));
    return info->buildRune();
}

QString Game::runeForSpirit(const QString& spirit) const
{
    const SpiritInfo* info = m_chapter->infoForSpirit(spirit);
    VH_ASSERT(info != nullptr, QStringLiteral("No spirit info for %1").arg(spirit));
    return info->rune;
}

const QMap<int32_t, DeityInfo>& Game::allDeities() const { return m_chapter->allDeities(); }
const QMap<QString, SpiritInfo>& Game::allSpirits() const { return m_chapter->allSpirits(); }
// The one query in this group that tolerates a missing chapter. The others read m_chapter directly
// and need initWithChapter to have run.
const DeityInfo* Game::infoForDeity(int deity) const { return m_chapter ? m_chapter->infoForDeity(deity) : nullptr; }
const QVariantMap* Game::blessing(const QString& name) const { return m_chapter->blessing(name); }
const QVariantMap* Game::blessingWithIndex(int index) const { return m_chapter->blessingWithIndex(index); }
int Game::indexOfBlessing(const QString& name) const { return m_chapter->indexOfBlessing(name); }
QList<QVariantMap> Game::magicForDeity(int deity, int screen) const { return m_chapter->magicForDeity(deity, screen); }
QList<QVariantMap> Game::magicForSpirit(const QString& spirit) const { return m_chapter->magicForSpirit(spirit); }

int Game::genderOfDeity(int deity) const
{
    const DeityInfo* info = infoForDeity(deity);
    VH_ASSERT(info != nullptr, QStringLiteral("genderOfDeity: No info for %1").arg(deity));
    return info->gender;
}

QString Game::advisorRelative(const KeyValueCoding& person, bool direct, bool capitalized) const
{
    return person.valueForKey(QStringLiteral("name")).toString();
}

namespace {

bool StandsWithPlayerClan(const KeyValueCoding& clan, const char* relation)
{
    // The player clan has no feud or alliance with itself, so it is ruled out before the relation
    // is read.
    if (clan.valueForKey(QStringLiteral("isPlayerClan")).toBool()) return false;
    return clan.valueForKey(QString::fromLatin1(relation)).toBool();
}

}  // namespace

KeyValueCoding* Game::clanWithIndex(int index) const { return Clan::clanWithIndexIfAny(index); }

KeyValueCoding* Game::playerClanPersonWithIndex(int index) const
{
    // Null both when there is no player clan yet and when the clan does not find the person.
    const Clan* player = Clan::playerClanIfAny();
    return player ? player->findPerson(index) : nullptr;
}

KeyValueCoding* Game::lineageWithKey(int key) const { return Lineage::lineageWithKey(key); }

KeyValueCoding* Game::personOfClan(const KeyValueCoding& clan, int index) const
{
    // The interpreter side passes plain KeyValueCoding objects. One that is not a Clan gives null
    // and not a bad cast; the methods below use the same test, with 0 or no action as their
    // fallback.
    const auto* owner = dynamic_cast<const Clan*>(&clan);
    return owner ? owner->findPerson(index) : nullptr;
}

int Game::musterFor(const KeyValueCoding& clan, int battleKind) const
{
    const auto* owner = dynamic_cast<const Clan*>(&clan);
    return owner ? owner->musterFor(battleKind) : 0;
}

void Game::replaceChiefWithGender(KeyValueCoding& clan, int gender)
{
    if (auto* owner = dynamic_cast<Clan*>(&clan)) owner->replaceChiefWithGender(gender);
}

KeyValueCoding* Game::familyOfPerson(const KeyValueCoding& person) const
{
    const auto* member = dynamic_cast<const Person*>(&person);
    return member ? member->family() : nullptr;
}

QString Game::detailedTextOfPerson(const KeyValueCoding& person) const
{
    const auto* member = dynamic_cast<const Person*>(&person);
    if (!member) return QString();
    // The flags are joined with bitwise or to pick the parts of the card. Add a flag here to show
    // another part.
    constexpr qint64 card = Person::card_Name | Person::card_Age | Person::card_Gender | Person::card_Family |
                            Person::card_Skills | Person::card_Deity | Person::card_Whereabouts | Person::card_Health;
    return member->attributedTextFor(card).plainText();
}

bool Game::hasFeudWithPlayerClan(const KeyValueCoding& clan) const { return StandsWithPlayerClan(clan, "haveFeud"); }

bool Game::hasAllianceWithPlayerClan(const KeyValueCoding& clan) const
{
    return StandsWithPlayerClan(clan, "haveAlliance");
}

void Game::loadRuleTablesOf(const Chapter& chapter)
{
    // Other chapters load no rule tables. An empty path further down leaves that table as it was.
    if (!chapter.isCurrentOrTutorial()) return;
    const QString concerns = chapter.urlForInfo(QStringLiteral("Concerns"));
    if (!concerns.isEmpty()) Concern::loadConcernsFrom(concerns);
    const QString ventures = chapter.urlForInfo(QStringLiteral("Ventures"));
    if (!ventures.isEmpty()) Venture::loadVenturesFrom(ventures);
}

void Game::installServices()
{
    // Calling this again makes this game the current one, and the last caller wins. The destructor
    // undoes these registrations, so a new service that keeps a pointer to the game needs a
    // matching line there.
    g_installedGame = this;
    SetScriptDumpTraitNames(&TraitName);
    // Blessing texts name deities and expand markup through whichever game is running; a deity
    // this chapter does not know keeps its number.
    SetBlessingTextSource(BlessingTextSource{
        [](qint32 deity) {
            // The shared game is looked up at each call and nothing is captured, so this source
            // stays usable after the present game is gone. With no game, the deity's number is
            // shown.
            if (!sharedGameExists() || !sharedGame().validDeity(deity)) return QString::number(deity);
            return sharedGame().nameOfDeity(deity, false);
        },
        [](const QString& text) { return sharedGameExists() ? replacePlaceholdersIn(text) : text; }});
    OSLWorld::setCurrent(this);
    InterpreterWorld::setCurrent(this);
    ModelWorld::setCurrent(m_modelWorld.get());
    // Made once and reused on later calls, so a pointer handed out earlier remains good for the
    // life of the game.
    if (!m_mapServices) m_mapServices = std::make_unique<GameMapServices>(*this);
    MapServices::install(m_mapServices.get());
}
