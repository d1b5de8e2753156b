// The game-state singleton: the one object that holds the game being played. It owns the
// script-variable store, the scene queue, the scene catalogue and the chapter definition, and
// carries the calendar. Its topic files: Game.cpp (the class, the start and the chapter
// queries), GameScriptRequests.cpp (the script-variable facade, queueing and running scripts,
// the random scene and rumour, the variables report), GameTurn.cpp (the turn), GameHooks.cpp
// (the operations that the chapter's class replaces or extends) and GameTexts.cpp (pictures,
// end-of-game texts, reports and the chapter's achievements).
//
// Game is abstract in practice: the chapter names the concrete class, which is created through
// the registry of game classes (GameClassRegistry.h).
#pragma once

#include "utilities/AchievementsVh.h"
#include "game/GameTypes.h"
#include "script/LoreRecords.h"
#include "script/InterpreterWorld.h"
#include "script/OSLValue.h"
#include "script/OSLWorld.h"
#include "utilities/PersistentObject.h"
#include "game/RulerList.h"
#include "script/RunningScene.h"
#include "script/SceneQueue.h"
#include "script/ScriptTypes.h"
#include "game/SkillTests.h"
#include "game/TreasureTable.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QHash>
#include <QMap>
#include <QVariantMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Chapter;
class Clan;
class ModelWorld;
class Combat;
class ExplorationMission;
class GameSlot;
class Mission;
class TradeMission;
class KeyValueCoding;
class Nursery;
class Person;
class PlayerClanTracker;
class QueueMission;
class Saga;
class SagaCalendar;
class SaveFile;
class SlotGame;

// Posted by the game (as sender) when what the screens show has changed: a turn has passed, a
// mission has left.
inline constexpr char kUpdateUINotification[] = "kUpdateUINotification";

// Why a saved game was not loaded: the description the player is shown (one of "Unable to read
// save file: %@ (file format may have changed).", "%@ (data files may be inconsistent).",
// "%@ (data files may be invalid).") and the exception behind it.
struct GameLoadError {
    QString domain = QStringLiteral("Varnhol");
    int code = 1;
    QString description;
    QString exceptionName;
    QString reason;
};
class OSL;
class Script;
class ScriptManager;

class Game : public PersistentObject,
             public OSLWorld,
             public InterpreterWorld,
             public SceneQueueHost,
             public SkillTests,
             public AchievementsChapterSource {
    VH_PROPERTIES(Game)
public:
    // Made by the start (or the loader) through the registry; then initWithChapter.
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- The singleton ----------------------------------------------------------------------
    // The running game; without one the assertion "Did not call start" fails.
    static Game& sharedGame();
    static bool sharedGameExists();
    static Game* sharedGamePointer();
    // The game whose rules answer now: the running game, or the one that reads its saved file or
    // an earlier chapter's game before it takes over. Without one, the assertion names it.
    static Game& installed();
    static Game* installedIfAny();
    // Builds a new game of the chapter and makes it the singleton. `initialization`: 0 for a
    // new game (the intro's questionnaire follows), 2 for the alternative start, anything else
    // (unit tests pass 100) names the clan "Calbrin" and completes the questionnaire at once.
    static Game& startWithChapterID(const QString& chapterID, const QString& saveSlot,
                                    const QString& previousGame, int initialization);
    // The app's own chapter, no slot, no previous game, code 100.
    static Game& startUnitTest();
    static Game& startUnitTestWithChapterID(const QString& chapterID, const QString& previousGame);
    // Closes the game's files, drops the singleton and empties the clan registry.
    static void reset();
    // The running game's chapter code is 2 (the later chapter's rules).
    static bool isMorvain();
    // The seed the next game's random source starts from instead of a fresh one (the headless
    // player and tests); std::nullopt for a fresh seed.
    static void setSeedForNextGame(std::optional<quint32> seed);
    // Besides its seed, a new game is shaped by what earlier games of the chapter in this data
    // folder left in the cloud store: the furthest year any of them reached. While none got past
    // kFirstEverMaxYear the new game is one of the player's first ("firstEver"), with the help
    // such a game gets. The furthest year the next games take as their history instead of the
    // store's (the headless player, tests, benchmarks and bug reports); std::nullopt for the
    // store's own.
    static void setHistoryForNextGame(std::optional<int> furthestYear);
    // The furthest year of earlier games this game began with (read from the store or given);
    // -1 for a game loaded from a save, which keeps only whether it is a first game.
    int historyYear() const { return m_historyYear; }
    // Whether this game began as one of the player's first.
    bool isFirstGame() const;

    // Sets up the new game: the random source, the variable store, the queue, the catalogue.
    // The chapter's class extends it.
    virtual void initWithChapter(std::shared_ptr<Chapter> chapter);
    // The scenes the game itself runs by name when it starts and every season: compiled scenes
    // that lack one are not the whole chapter's, and initWithChapter refuses them. A chapter's
    // class adds its own.
    virtual QStringList scenesRunByName() const;

    // --- Owned objects ----------------------------------------------------------------------
    Chapter& chapter() const { return *m_chapter; }
    // Whether the chapter is read yet (initWithChapter).
    bool hasChapter() const { return m_chapter != nullptr; }
    OSL& osl() const { return *m_osl; }
    SceneQueue& queue() const { return *m_queue; }
    ScriptManager& scripts() const { return *m_scripts; }
    // The queue item whose scene is on screen; null when the game may be saved.
    const QueueItemPtr& currentlyInteracting() const { return m_currentlyInteracting; }
    void setCurrentlyInteracting(QueueItemPtr item);
    // Makes a queue item for a scene shown outside the queue (delay -7) the current one; the item
    // is always of the scene kind, whatever `type` says.
    void setCurrentScene(const QString& name, int type);
    bool isInSavableState() const { return !m_currentlyInteracting; }
    // Reads the chapter's concern and venture tables (a chapter of this program only), for a
    // start and a load alike.
    static void loadRuleTablesOf(const Chapter& chapter);
    // Makes this game the one the script values, the interpreter, the map and the rules of
    // concerns, treasures, skill tests, year names and advice ask (a start, a load, a failed
    // load's return to the running game).
    void installServices();
    // The saved world that lives in the class-level registries rather than in the game: the zone
    // map, the hex grid, the families, the player clan and the other clans, in that order (the
    // game writes its battle after them). Reading them back answers, for a save of an earlier
    // chapter, its movable zones' centres (otherwise nothing). GameWorldRecords.cpp.
    void saveWorldTo(SaveFile& file) const;
    QHash<QString, QPointF> loadWorldFrom(SaveFile& file, const Chapter& chapter);

    // --- Calendar -----------------------------------------------------------------------------
    int time() const { return m_time; }
    void setTime(int time) { m_time = time; }
    int year() const;
    int season() const;
    int turnInYear() const override;
    QString seasonName() const;
    QString shortSeasonName() const;
    QString nextSeasonName() const;
    QString seasonNameDetailed() const;
    // "Clan Lore" in year 0 before Sacred Time, else "<year name>, <detailed season>".
    QString nameForSave() const;
    // The current year's name: by the latest ruler in the chapter's ruler style, else the
    // chapter's first year plus the game's year.
    QString yearName() const { return m_rulers.yearName(); }
    QString nameOfYear(int year) const { return m_rulers.nameOfYear(year); }
    // Turns until the next turn of that season.
    int turnsUntilNext(int season) const;
    // Crop shares harvested in that turn of the year.
    int cropsInTurn(int turnInYear) const;
    // Skips `count` turns; with a text, one saga line per turn.
    void skipTime(int count, const QString& text);

    // --- Bookkeeping ----------------------------------------------------------------------------
    int winLose() const { return m_winLose; }
    void setWinLose(int state) { m_winLose = state; }
    bool didWin() const { return m_winLose == kGameWon; }
    // Every negative final state is a loss.
    bool didLose() const { return m_winLose < 0; }
    int currentScreen() const { return m_currentScreen; }
    void setCurrentScreen(int screen) { m_currentScreen = screen; }
    int howInitialized() const { return m_howInitialized; }
    int restores() const { return m_restores; }
    // A rising count tells the statistics tracker that a saved game was restored.
    void setRestores(int restores);
    // The difficulty is the script variable "difficultyLevel"; easiness 4 - difficulty, or 3 at 0.
    int difficulty() const;
    int easiness() const;
    QString title() const { return QStringLiteral("Varnhol"); }
    bool canBeRestored() const;
    void restoredWon(bool won, bool lost);
    quint32 randomSeed() const { return m_randomSeed; }
    // The size of the saga file the save this game was read from wrote beside it; -1 for a new
    // game or an older save.
    qint64 sagaBytesAtSave() const { return m_sagaBytesAtSave; }
    const QString& saveSlot() const { return m_saveSlot; }
    // Also makes the player clan's statistics tracker for the slot (openStatistics).
    void setSaveSlot(const QString& folder);
    // Makes the player clan's statistics tracker for the game's slot, once per game (never under
    // the test runner or without a slot).
    void openStatistics();
    // The player clan's per-turn statistics file; null when there is none.
    PlayerClanTracker* pcTracker() const { return m_pcTracker.get(); }
    const QString& defaultClanName() const { return m_defaultClanName; }
    const QString& startedFromChapterID() const { return m_startedFromChapterID; }
    const QString& currentRumor() const { return m_currentRumor; }
    const QString& lastRandomScene() const { return m_lastRandomScene; }
    void setLastRandomScene(const QString& name) { m_lastRandomScene = name; }
    QDateTime started() const { return m_started; }
    bool doNotSave() const { return m_doNotSave; }
    void setDoNotSave(bool on) { m_doNotSave = on; }
    int timeOfLastCheck() const { return m_timeOfLastCheck; }
    // Flushes the saga; closeFiles also closes it and the log. (The statistics file is written
    // with each save.)
    void flush();
    void closeFiles();

    // --- The saga -------------------------------------------------------------------------------
    Saga& saga() const { return *m_saga; }
    void appendSaga(const QString& text, int year);
    void appendSagaBreak();
    void finishSagaEntry();

    // --- Rulers, treasures and their pools, tag modifiers, the current mission ----------------
    RulerList& rulers() { return m_rulers; }
    const RulerList& rulers() const { return m_rulers; }
    TreasureTable& treasureTable() const { return *m_treasureTable; }
    // The game runs the skill tests itself (its chapter's class extends their bonuses).
    SkillTests& skillTests() const { return const_cast<Game&>(*this); }
    // Draws from the pools; the chapter's class adds its fallbacks.
    virtual TreasurePtr randomTreasureFromPool(int bits) { return m_treasureTable->randomTreasureFromPool(bits); }
    virtual TreasurePtr randomTreasureWithValueUnder(int limit)
    {
        return m_treasureTable->randomTreasureWithValueUnder(limit);
    }
    void useTreasure(const TreasurePtr& treasure) { m_treasureTable->useTreasure(treasure); }
    const std::shared_ptr<QueueMission>& currentMission() const { return m_currentMission; }
    void setCurrentMission(std::shared_ptr<QueueMission> mission) { m_currentMission = std::move(mission); }
    // Zone centres read from an earlier chapter's save (an import); empty otherwise.
    const QHash<QString, QPointF>& movableZones() const { return m_movableZones; }

    // --- Saving and loading (GamePersistence.cpp) ---------------------------------------------
    // The game record's property lists for a file of that version.
    QStringList booleanPropertiesForVersion(qint32 version) const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringPropertiesForVersion(qint32 version) const override;
    // The game record; the stream must be of the current version ("saving in version").
    void saveTo(SaveFile& file) const override;
    void loadFrom(SaveFile& file) override;
    // The battle under way: int32 0 for none, else 1 and the combat's record.
    void saveBattleTo(SaveFile& file) const;
    void loadBattleFrom(SaveFile& file);
    // The whole saved game, header to trailer; lastSave becomes now. Raises the stream's
    // exceptions.
    void writeSaveStream(SaveFile& file);
    QByteArray saveStreamBytes();
    // Writes the whole file at `path` (nothing when doNotSave is set). False, with the cause,
    // when it could not be written; the old file is then untouched.
    bool saveToURL(const QString& path, QString* error = nullptr);
    // Reads a saved game into a new game built aside; only when the whole file was read does
    // it become the shared game. On failure the running game, its files and the world's
    // registries stay as they were, and `error` says why. Answers the new shared game or null.
    static Game* loadFromSlot(const QString& folder, const QString& fileName, GameLoadError* error, bool rebuildMap);
    // "<clan name>, <year name>, <season name>"; written with the save, never read back.
    QString summary() const;
    // The player clan's name; empty while there is no player clan.
    QString playerClanName() const;
    QDateTime lastSave() const { return m_lastSave; }
    int lastPosition() const { return m_lastPosition; }
    const QString& lastPicture() const { return m_lastPicture; }
    // The game as the save folders see it (owned by the game).
    SlotGame& slotGame();

    // --- Chapter queries ------------------------------------------------------------------------
    QString chapterID() const override;
    QString dataID() const;
    int constant(const QString& name) const;
    int minimumLeaderCount() const;
    bool validDeity(int deity) const;
    // The deity's alternate name in sentence form when it has one, else its name; a deity the
    // chapter lacks is the assertion "nameOfDeity: No info for %d".
    QString nameOfDeity(int deity, bool sentenceForm) const;
    QString descriptionOfDeity(int deity) const;
    QString runeForDeity(int deity) const;
    QString runeForDeityBuild(int deity) const;
    QString runeForSpirit(const QString& spirit) const;
    // The spirit the Spirit dialog is about.
    // What the Magic screen shows, kept with the game: the god, the spirit and the list's filter
    // (0 gods, 1 spirits, 2 Sacred Time, 3 other).
    int currentDeity() const { return m_currentDeity; }
    void setCurrentDeity(int deity) { m_currentDeity = deity; }
    int currentMagicFilter() const { return m_currentMagicFilter; }
    void setCurrentMagicFilter(int filter) { m_currentMagicFilter = filter; }
    const QString& currentSpirit() const { return m_currentSpirit; }
    void setCurrentSpirit(const QString& spirit) { m_currentSpirit = spirit; }
    const QMap<int32_t, DeityInfo>& allDeities() const;
    const QMap<QString, SpiritInfo>& allSpirits() const;
    const DeityInfo* infoForDeity(int deity) const;
    const QVariantMap* blessing(const QString& name) const;
    const QVariantMap* blessingWithIndex(int index) const;
    int indexOfBlessing(const QString& name) const;
    QList<QVariantMap> magicForDeity(int deity, int screen) const;
    QList<QVariantMap> magicForSpirit(const QString& spirit) const;

    // --- Pictures, texts, reports and achievements (GameTexts.cpp) ---------------------------
    // The bundle's image of that name, else the image "<data set>/<name>", else
    // "<data set>-Scenes/<name>.jpg"; a null image when none is found or decodes.
    QImage chapterImageNamed(const QString& name) const;
    // "Description: " and the name's text in the strings table "<data set>-Descriptions"; the
    // table's "Missing" text when it has none.
    QString descriptionOfImageNamed(const QString& name) const;
    // The picture named by the variable "endGamePicture" when it is set, else "Icon-<data set>".
    QImage endGameImage() const;
    QImage outcomeImageFor(int outcome);
    // The last scene picture drawn as a thumbnail (by the screens' thumbnail provider).
    QImage lastPictureThumbnailOfSize(const QSize& size) const;
    // Kind 2 the saga's subject, 1 the saga's closing words, 0 the short message for sharing,
    // any other the caption; each by the game's win or loss. The chapter's class extends it.
    virtual QString endGameMessageFor(int kind) const;
    // What the share sheet offers: a text, then the path of the shareable saga file (left out
    // when the file cannot be written).
    QStringList sharableSagaItems();
    // A food stock in words ("aFood >= 0").
    static QString foodAsText(int food);
    // The chapter's blessings that pertain to the screen, in index order; a special one only
    // while the player clan does not hide it (level -10).
    QList<QVariantMap> magicPertainingToScreen(int screen) const;
    // The analytics parameters at the end of a game: "Year", "Restores", "MaxRestores",
    // "Allies", "Feuds", "Goods", "Herds", "Mood", "NoCaravans", "NoEmissaries".
    QVariantMap parametersForMetrics() const;
    // Tells the tutorial that the saga was shown ("ShowSaga" while restores are unlimited,
    // else "ShowSagaNoRestore").
    void updateTutorial() const;
    // The tutorial's ear for the game's actions; the user interface installs it.
    using TutorialHandler = std::function<void(const QString& action)>;
    static void setTutorialHandler(TutorialHandler handler);
    // The trainer's forced skill-test result (1 win, -1 lose, anything else rolls), asked only
    // while the trainer runs; the user interface's tutorial installs the source.
    using TrainerForceSource = std::function<std::optional<int>()>;
    static void setTrainerForceSource(TrainerForceSource source);
    static std::optional<int> trainerForce();
    // Each reports its percentage as a chapter achievement and answers it (0 when nothing is
    // reported): "Mythographer" (myths learnt), "Shriner" (known shrine deities with a temple),
    // "Learned" (myths and mysteries learnt).
    int updateMythsAchievement();
    int updateShrinesAchievement();
    int updateMysteriesAchievement();
    // AchievementsChapterSource: the names that the chapter's achievements may have.
    QStringList chapterAchievements() const override;

    // --- The script-variable facade (on the running game's store) ---------------------------
    // The value object itself; creates the variable; fails "Did not call start" without a game.
    static OSLValuePtr variable(const QString& name);
    // Without a game these give 0, NO or nil and the setters do nothing.
    static int integerVariable(const QString& name);
    static bool booleanVariable(const QString& name);
    static QString stringVariable(const QString& name);
    // A number variable's value with its fraction; 0 for a missing or other variable.
    static double numberVariable(const QString& name);
    // The index of the one person the variable holds; 0 when it holds none.
    static int personIndexInVariable(const QString& name);
    static KeyValueCoding* clanVariable(const QString& name);
    // The clan, or clan list, in the variable is or holds the clan; any other value holds none.
    static bool variableHoldsClan(const QString& name, const Clan& clan);
    // The person, or person list, in the variable is or holds the person; any other value, and
    // no name, holds none.
    static bool variableHoldsPerson(const QString& name, const Person& person);
    static void setVariableToInteger(const QString& name, int value);
    static void setVariableToString(const QString& name, const QString& value);
    static void setVariableToClan(const QString& name, const KeyValueCoding* clan);
    static void setVariableToPerson(const QString& name, const KeyValueCoding* person, int index);
    // Stores a copy.
    static void setVariableToValue(const QString& name, const OSLValue& value);
    // Game text with its markup expanded, without logging to the log file.
    static QString replacePlaceholdersIn(const QString& text);

    // --- Script requests --------------------------------------------------------------------------
    QueueItemPtr queueScript(const QString& name, int delay);
    QueueItemPtr queueScript(const QString& name, int delay, const OSLValue& value);
    QueueItemPtr queueUniqueScript(const QString& name, int delay);
    // Runs the script at once on the game's store; answers the script that ran.
    std::unique_ptr<RunningScene> runScript(const QString& name);
    QString textFromRunningScript(const QString& name);
    bool scriptExists(const QString& name) const;
    bool scriptHasTag(const QString& name, const QString& tag) override;
    bool isSafeToQueueScript(const QString& name) override;
    void setVariablesForQueueItem(const QueueItem& item) override;
    void addSagaBreak();
    // The scene for the random placeholder; a null string when no candidate passes.
    QString randomScene();
    virtual QString randomRumor();
    void checkForRumor();
    QString leastRecentScript(const QStringList& names) const;
    QString leastUsedScript(const QStringList& names) const;
    // Writes "Variables.txt" into `folder` (this run's private temporary folder when empty) and
    // answers its path; a null string when it cannot be written.
    QString variablesForReport(const QString& folder = QString()) const;
    // The disaster adjustment of the random scene's weights.
    int disasterAdjustment() const;

    // --- The turn --------------------------------------------------------------------------------
    void aboutToAdvanceTurn();
    virtual void advanceTurn();
    void advanceYear();
    bool randomSceneNeeded() const { return m_time % 2 == 1; }

    // --- Hooks of the chapter's class (defaults here) ----------------------------------------------
    virtual int chapterCode() const;
    virtual void checkForRaids();
    virtual void checkForWhenTriggers() {}
    virtual bool checkForUntenableGame() { return false; }
    // What the player clan lacks of what the chapter says it needs to go on, one text each
    // ("horses: 14, below the 20 it needs"); empty while it has all.
    virtual QStringList whatTheClanLacks() const { return {}; }
    // What it lacked when the chapter decided it could not go on; what it lacks now by default.
    virtual QStringList whatTheClanLackedAtTheEnd() const { return whatTheClanLacks(); }
    virtual void initializeClans();
    virtual void initializePeople();
    virtual void questionnaireCompleted();
    // --- The end of the opening's questionnaire (GameHooks.cpp) -----------------------------
    // The clan-name rule of the naming page: the typed name trimmed of blanks and line breaks
    // at both ends is empty (the chapter's default name is taken) or 2 to 16 characters long.
    static bool isAcceptableClanName(const QString& typed);
    // The name the clan takes for a typed one: trimmed, the default name when empty.
    QString clanNameForTyped(const QString& typed) const;
    // The questionnaire is answered, on screen or by the headless player: a naming scene still
    // queued is no longer due, the saga begins ("fragment_TrackSaga") and the chapter sets the
    // game up from the answers (questionnaireCompleted). The caller saves, then the turn loop
    // goes on with advanceFromQuestionnaire().
    void completeQuestionnaire();
    // The chapter's recap scene, told in place of the questions a player skips, when the
    // compiled scenes hold it; an empty name when they do not (a damaged content folder), which
    // is logged once a game: the questions go on and no skip is offered.
    QString recapScene();
    // Skipping the questionnaire: a first queued item due with priority is no longer due, and
    // the recap scene (recapScene()) is the scene to play; empty when there is none.
    QString skipQuestionnaire();
    virtual QueueItemPtr returnedMission(const QueueItemPtr& item) { return item; }
    virtual QString scriptFor(int purpose) { return QString(); }
    virtual bool scriptIsStillValid(const QueueItem& item) { return true; }
    // The picture of a clan's side in a battle of that type (the side may be changed); none here.
    virtual QString battleImageForClan(const KeyValueCoding* clan, int* side, int type) { return QString(); }
    virtual QString heroicCombatScene() { return QString(); }
    virtual QString theirCombatRitual() { return QString(); }
    virtual void proceedingToCombat() {}
    virtual QString outcomeNameFor(int outcome) { return QString(); }
    virtual QString eliteWarriorsCaption() { return QStringLiteral("Elite"); }
    virtual QString regularWarriorsCaption() { return QStringLiteral("Regular"); }
    // The goals the map's foray mode offers and their names; none here.
    virtual QVariantList forayGoals() { return {}; }
    virtual QStringList forayGoalNames() { return {}; }
    virtual QString defaultSpirit() { return QString(); }
    virtual int maxMagic(int screen) { return 2; }
    virtual int culturesVisitedBy(int who) { return 0; }
    virtual bool horsesAreNotEnoughFor(int count) { return true; }
    int percentExploredForAchievement() const override { return 0; }
    virtual void visit(KeyValueCoding* clan, int why) {}
    // Extended by the chapter's class.
    // Reads the chapter's treasure file into the table and its pools.
    virtual void initializeTreasuresAndPool(bool initial);
    // Game's version moves the travelling stone from (-100, -100).
    virtual void initializeMapImportedFrom(Game* previous);
    // The zone "WasHere" takes the point as its centre and "TravellingStone" moves at random
    // within its range.
    void moveTravellingStoneFrom(const QPointF& point);
    virtual void initializeClansAndGroupsWith(const QHash<QString, int>& importedItems);
    // The player clan from the template of clan group 0, with the template's name and plural.
    virtual KeyValueCoding* initializePlayerClanWithTemplate(const QVariantMap& blueprint);
    // A computer clan's name and plural from its template: a pair taken from one of the
    // chapter's name lists (".clanNames", ".alternateNames", ".alternateNames2"), else the
    // template's own "name" and "plural".
    void getNameAndPluralFromTemplate(QString* name, QString* plural, const QVariantMap& blueprint);
    // The nursery that makes the people of a clan, and the one for outsiders; only a chapter
    // can answer.
    virtual Nursery* nurseryForClan(const Clan& clan);
    virtual Nursery* nurseryForOutsider();
    virtual void outputOmenToSaga();
    virtual QString synopsis();
    // The player clan's warnings (GameWarnings.cpp): nothing while the game is untenable;
    // otherwise sickness, wounds, the council ring, children, ventures, food, workers,
    // warriors, herds and raid oaths, in that order.
    virtual void generateWarnings();
    // Food running low (624) or gone (627); priority 0 in turns 4 and 5 of the year, else 1.
    virtual void generateFoodWarnings();
    // Not replaced in this program.
    void beginAdvice(OSL& osl) override {}
    std::unique_ptr<SceneCouncil> makeSceneCouncil() override;
    ScriptManager& sceneCatalogue() override { return *m_scripts; }
    int sceneTime() const override { return m_time; }
    QueueItemPtr runnableItemAfterTrigger() override;
    void sceneCompleted(const QString& sceneName) override;
    void appendSagaNow(const QString& text) override { appendSaga(text, year()); }
    void answerChoice(int choice, int answer, OSLValue& value) override;
    void endAdvice(OSL& osl) override {}
    virtual void endScene() {}
    void scriptStarted(const QString& name, int type, const QString& tags) override {}  // script:type:startedWith:
    // A combatant's extra bonus in each round of combat.
    virtual int bonusForCombat(const KeyValueCoding& combatant) { return 0; }
    virtual int cheerAdjustment() { return 0; }
    virtual int continuityAdjustment() { return 0; }
    virtual QString fortDamage() { return QString(); }
    virtual QString gameFunction(int which) { return QString(); }
    virtual QString garbledAdviceFor(int seat) { return QString(); }
    virtual void importZonesFromPreviousGame(Game* previous) {}

    // === Taking over an earlier chapter's game (GameImport.cpp) ================================
    // Asked of the loaded earlier game: the clans that its variables "destroyedClan",
    // "pureHorseClan", "ramKillers", "imbrelaClan", "royalWheelClan" and "qaAncestralEnemy" hold
    // (those that exist and are not zero), by the variable's name, as clan indexes.
    QHash<QString, int> importedItems() const;
    // Copies each of the chapter's `imports` that the earlier game holds as a number other than
    // zero; then "continuedFrom" = 1.
    void importKeyVariablesFrom(const Game& previous);
    // The new player clan takes the earlier one's name and plural; each of the chapter's
    // `imports` that the earlier game holds (not zero) is copied, a person of the earlier player
    // clan joining the new one as a leader under a new index; the earlier game's "ourClan" is
    // pointed at the new player clan. The earlier clan list is not used here.
    virtual void importFromPreviousGame(Game& previous, Clan& previousClan,
                                        const std::vector<std::unique_ptr<Clan>>& previousClans);
    virtual bool linkWarriorSlidersFor(int screen) { return true; }
    virtual void possibleRegaliaSite(int site) {}
    virtual void queuePatches() {}
    virtual QString ritualWhyNot(int ritual) { return QString(); }
    virtual void finishLoad() {}
    virtual double peopleGrowthRate() { return 0.075; }

    // === Missions and raids (GameMissions.cpp) ==================================================
    // The count of missions sent; each sent mission takes the next count as its tag.
    int missionsSent() const { return m_missionsSent; }
    // Numbers the mission, works out when it reports, sends the party off and queues it.
    void sendMission(const std::shared_ptr<Mission>& mission);
    // The turns until the mission's report; may set its outcome and queue related missions.
    int delayAfterReportingOnMission(Mission& mission);
    // Whether bandits or a feud attack an exploring party; the chapter's class extends it.
    virtual bool checkForForayInterruption(ExplorationMission& mission);
    // The percent risk that an exploring party is lost; the chapter's class extends it.
    virtual int riskOfMissionLoss(const Mission& mission);
    bool tricksterTroubleForMission(const Mission& mission);
    std::shared_ptr<ExplorationMission> explorationRelatedTo(const Mission& mission) const;
    // Whether the clan helps in the player's raid; sets "helperElite" and "helperRegular".
    bool determineRaidHelpersFromAlwaysAgree(Clan& clan, bool alwaysAgree);
    // The raid or battle being prepared or fought; null when none. It is dropped at the start
    // of every turn and by cancelRaid, and saved with the game while it lasts.
    Combat* battle() const { return m_battle.get(); }
    void setBattle(std::unique_ptr<Combat> combat);
    // The player clan's raid: "otherClan" is the raided clan, and the combat becomes the battle.
    void prepareForOffensiveRaid(std::unique_ptr<Combat> combat);
    // The battle of a raid on the player clan: the raider of the queue item raids with the
    // item's kind and the item's value as its objective.
    void prepareForRaid(const QueueItem& item);
    // The raid itself when the player clan sees it coming, else the news of the herds lost.
    QueueItemPtr processCattleRaid(const QueueItemPtr& item);
    void cancelRaid();
    // The worth of the clan's works against a kind of attack (0 plain / 5, 1 on foot, 2 mounted).
    int fortificationValueForAgainstFoe(const Clan& clan, int kind, const Clan* foe) const;
    int maxAllies();
    // The text of a successful caravan's results, which settles its trade on both clans; the
    // chapter's class replaces it.
    virtual QString resultsFromCaravan(TradeMission& mission) { return QStringLiteral("subclass should override"); }
    // === End of missions and raids ================================================================

    // --- The world that script values consult -------------------------------------------------
    QString nameOfDeity(int deity) const override { return nameOfDeity(deity, false); }
    // A null string for a deity the chapter lacks.
    QString nameOfDeityInSentence(int deity) const override;
    int genderOfDeity(int deity) const override;
    KeyValueCoding* clanWithIndex(int index) const override;
    KeyValueCoding* playerClanPersonWithIndex(int index) const override;
    // The treasure of that key as scripts read it (one object per key for the game's life).
    KeyValueCoding* treasureForKey(int key) const override;
    KeyValueCoding* lineageWithKey(int key) const override;
    // The federation of that index (GameMissions.cpp); none in this chapter.
    KeyValueCoding* federationWithIndex(int index) const override;
    KeyValueCoding* personOfClan(const KeyValueCoding& clan, int index) const override;
    int musterFor(const KeyValueCoding& clan, int battleKind) const override;
    void replaceChiefWithGender(KeyValueCoding& clan, int gender) override;
    // A clan's feud and alliance are its standing towards the player clan; the player clan has
    // neither with itself.
    bool hasFeudWithPlayerClan(const KeyValueCoding& clan) const override;
    bool hasAllianceWithPlayerClan(const KeyValueCoding& clan) const override;
    KeyValueCoding* familyOfPerson(const KeyValueCoding& person) const override;
    // A neutral stand-in: the person's name, whatever `direct` and `capitalized` ask, until the
    // advisors' kinship wording exists.
    QString advisorRelative(const KeyValueCoding& person, bool direct, bool capitalized) const override;
    QString detailedTextOfPerson(const KeyValueCoding& person) const override;

    // --- What the interpreter asks of the game ---------------------------------------------------
    std::optional<int> sceneType(const QString& name) const override;
    std::unique_ptr<RunningScene> scriptWithName(const QString& name) override;
    bool sceneUsed(const QString& name) override;
    int timesUsed(const QString& name) override;
    void mayRepeat(const QString& name, int years) override;
    bool isInQueue(const QString& name) override { return m_queue->isInQueue(name); }
    void queueScript(const QString& name, int delay, int clanIndex, const OSLValue* value) override;
    void dequeueScript(const QString& name) override { m_queue->dequeueScript(name); }
    // The skill tests (SkillTests); the best rating of a skill and who holds it are the player
    // clan's (group 1 the council ring, 0 every leader); nobody's without a player clan.
    int forcedDieRoll() override { return SkillTests::forcedDieRoll(); }
    int testedSkillForPerson(const QString& skill, int personIndex) override;
    int bestSkill(int skill, int group) override;
    int bestPerson() override;
    bool test(const QString& skill, int rating, const QString& opposition, int level, int testeeIndex, int options,
              int modifier, const QString& sceneName, int* degree, bool passFail) override;
    // A story party of the interpreter's mission command (GameMissions.cpp).
    void sendMission(const QString& name, int delay, int leaderIndex, int elite, int regular) override;

    // --- What the scene queue asks of the game ---------------------------------------------------
    std::optional<SceneInfo> queueSceneInfo(const QString& name) override;
    bool queueSceneHasTag(const QString& name, const QString& tag) override { return scriptHasTag(name, tag); }
    void runQueuedCode(const QString& name, OSL& osl) override;
    void runScriptNow(const QString& name) override { runScript(name); }
    QString chooseRandomScene() override { return randomScene(); }
    // Turns a mission that comes due into what reports it (GameMissions.cpp).
    QueueItemPtr missionReturns(const QueueItemPtr& item) override;
    int queueTime() const override { return m_time; }
    int turnsForSeasons(int seasons) const override;
    int turnsForYears(int years) const override;
    QString timeText(int time, bool withSeason) const override;

    // --- How earlier ends of this game were booked (the end-of-game built-ins) ----------------
    // Set once the game, or the game it was restored from, ended in a win or a loss.
    bool playedToWin() const { return m_playedToWin; }
    void setPlayedToWin(bool on) { m_playedToWin = on; }
    bool playedToLoss() const { return m_playedToLoss; }
    void setPlayedToLoss(bool on) { m_playedToLoss = on; }

protected:
    // Makes a loaded game the shared one, dropping the one before (Game.cpp).
    static void replaceSharedGame(std::unique_ptr<Game> game);
    // Hands the shared game to the caller; there is none afterwards.
    static std::unique_ptr<Game> takeSharedGame();
    // An earlier chapter's game that a new one takes over from: the loaded game (no longer the
    // shared one), its clans (out of the registry) and what it hands on.
    struct PreviousGame {
        std::unique_ptr<Game> game;
        std::vector<std::unique_ptr<Clan>> clans;
        Clan* playerClan = nullptr;
        QHash<QString, int> importedItems;
    };
    // Loads the earlier game's snapshot from its slot; none (and the reason logged) when it
    // cannot be loaded, and the start goes on as a plain new game (GameImport.cpp).
    static std::optional<PreviousGame> loadPreviousGame(const QString& folder);
    // The start's steps, in order (Game.cpp).
    void startNewGame(const QString& chapterID, PreviousGame* previous);
    // A plain new game by its initialization code: 0 queues the opening scene (the intro's
    // questionnaire follows in play); any other code names the clan and completes the
    // questionnaire at once.
    void startByInitialization(int initialization);

    std::shared_ptr<Chapter> m_chapter;
    std::unique_ptr<OSL> m_osl;
    std::unique_ptr<SceneQueue> m_queue;
    std::unique_ptr<ScriptManager> m_scripts;
    bool m_loggedMissingRecap = false;
    // What the clans, persons and nurseries ask of this game (the model's world), installed
    // while the game lives.
    std::unique_ptr<ModelWorld> m_modelWorld;
    std::unique_ptr<PlayerClanTracker> m_pcTracker;
    std::unique_ptr<class GameMapServices> m_mapServices;
    QueueItemPtr m_currentlyInteracting;

    int m_time = 0;
    int m_timeOfLastCheck = -1;
    int m_winLose = kContinuing;
    int m_currentScreen = 0;
    int m_howInitialized = 0;
    int m_restores = 0;
    int m_playTime = 0;
    int m_lastPosition = 0;
    QString m_lastPicture;
    int m_currentDeity = 4;
    int m_currentMagicFilter = 0;
    QString m_currentSpirit;
    int m_missionsSent = 0;
    quint32 m_randomSeed = 0;
    int m_historyYear = -1;
    qint64 m_sagaBytesAtSave = -1;
    QDateTime m_started;
    QDateTime m_lastSave;
    bool m_doNotSave = false;
    bool m_playedToWin = false;
    bool m_playedToLoss = false;
    mutable QHash<int, TreasurePtr> m_scriptTreasures;
    QString m_defaultClanName;
    QString m_startedFromChapterID;
    QString m_currentRumor;
    QString m_lastRandomScene;
    QString m_lastHeroicCombat;
    QString m_saveSlot;

    RulerList m_rulers;
    std::unique_ptr<SagaCalendar> m_sagaCalendar;  // the rulers and year names the saga shows
    std::unique_ptr<Saga> m_saga;
    std::unique_ptr<TreasureTable> m_treasureTable = std::make_unique<TreasureTable>();
    std::shared_ptr<QueueMission> m_currentMission;
    std::unique_ptr<Combat> m_battle;
    QHash<QString, QPointF> m_movableZones;
    std::unique_ptr<GameSlot> m_slot;
};
