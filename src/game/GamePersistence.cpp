// The saved game: the order of its records, the game record itself with its property lists by
// version, writing the whole file, and reading one back into a game built aside, which becomes
// the shared game only when the whole file was read.
//
// The file: header (cookie, version); the chapter id; the summary; the saga's size ("saga N":
// the bytes of the saga file written with it, so a saga cut short is refused; nil in older
// files); the game record (and the chapter class's own records); the zone map; the hex grid; the families; the
// player clan; the other clans; the battle flag; the cookie again.
#include "game/Game.h"


#include "combat/Combat.h"
#include "combat/CombatTables.h"
#include "utilities/CVCloud.h"
#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "utilities/ChapterManager.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "game/GameClassRegistry.h"
#include "game/GameLimits.h"
#include "game/GameSlot.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "map/MapServices.h"
#include "script/OSL.h"
#include "script/OSLWorld.h"
#include "platform/Paths.h"
#include "script/QueueItem.h"
#include "script/QueueMission.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Saga.h"
#include "utilities/SaveFile.h"
#include "script/ScriptManager.h"
#include "game/SkillTests.h"
#include "game/TreasureTable.h"

#include <QDir>
#include <cmath>

// Reading refused a file that is newer than this program.
VH_DECLARE_EXCEPTION(LoadVersionException)
// The chapter the file names is not one this program has.
VH_DECLARE_EXCEPTION(ChapterLoadException)
// A count or value of the game record is outside what a game can hold.
VH_DECLARE_EXCEPTION(GameRecordException)

namespace {

// Record layout changes by version.
constexpr qint32 kSeedSinceVersion = 9;
constexpr qint32 kLastSaveSinceVersion = 7;
constexpr qint32 kModifiersSinceVersion = 15;

// Dates are seconds since 1 January 2001, 00:00 UTC.
constexpr qint64 kReferenceDateSeconds = 978307200;

double toReferenceSeconds(const QDateTime& date)
{
    if (!date.isValid()) return 0;
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateSeconds);
}

// A saved date; one no game can have written refuses the record, naming what it dates.
QDateTime fromReferenceSeconds(double seconds, const char* what)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSavedDateSeconds)
        throw GameRecordException(QStringLiteral("%1 date %2 out of range").arg(QLatin1String(what)).arg(seconds));
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + double(kReferenceDateSeconds)) * 1000.0), Qt::UTC);
}

// A flag the record writes as 0 or 1.
bool readFlag(SaveFile& file, const char* what)
{
    const qint32 flag = file.readInt32();
    if (flag != 0 && flag != 1)
        throw GameRecordException(QStringLiteral("%1: flag %2 is neither 0 nor 1").arg(QLatin1String(what)).arg(flag));
    return flag == 1;
}

static_assert(kMinSavedEndState == kGameLostOoze && kMaxSavedEndState == kGameWon,
              "the saved end states are the game's own");

// The header's record of the saga's size; -1 when it has none (older files).
const QString kSagaSizePrefix = QStringLiteral("saga ");

qint64 savedSagaSize(const QString& text)
{
    if (!text.startsWith(kSagaSizePrefix)) return -1;
    bool ok = false;
    const qint64 bytes = text.mid(kSagaSizePrefix.size()).toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

QString describe(const VhException& e)
{
    if (e.name() == QLatin1String("NSUnknownKeyException"))
        return QStringLiteral("%1 (data files may be inconsistent).").arg(e.reason());
    if (e.name() == QLatin1String("loadFromURL:")) return QStringLiteral("%1 (data files may be invalid).").arg(e.reason());
    // The chapter's own files, not the save, are at fault.
    if (e.name() == QLatin1String("SceneFileException")) return e.reason();
    if (e.name() == QLatin1String("ChapterFileException")) return e.reason();
    // The file is damaged, whatever its format.
    if (e.name() == QLatin1String("SaveChecksumException")) return QStringLiteral("Unable to read save file: %1.").arg(e.reason());
    return QStringLiteral("Unable to read save file: %1 (file format may have changed).").arg(e.reason());
}

// What a load changes outside the new game object, kept so that a failed load can put the
// running game's world back as it was.
class RunningWorld {
public:
    RunningWorld()
        : m_game(Game::sharedGamePointer()),
          m_cloudChapter(CVCloud::sharedCloudManager().currentChapter()),
          m_draws(RandomDrawCount())
    {
        if (!m_game) return;
        SaveFile backup;
        backup.openForSaveToMemory(QStringLiteral("the running game's world"));
        m_game->saveWorldTo(backup);
        backup.close();
        m_world = backup.savedBytes();
    }

    void restore() const
    {
        if (m_game) {
            m_game->installServices();
        } else {
            OSLWorld::setCurrent(nullptr);
            InterpreterWorld::setCurrent(nullptr);
            MapServices::install(nullptr);
        }
        CVCloud::sharedCloudManager().setCurrentChapter(m_cloudChapter);
        if (!m_game) {
            // No game ran before: nothing of the file's world stays behind.
            Clan::reset();
            Lineage::reset();
            return;
        }
        SaveFile backup;
        backup.openForLoadFromBytes(m_world, QStringLiteral("the running game's world"));
        backup.setInfo({{QStringLiteral("clans"), m_game->chapter().clans()},
                        {QStringLiteral("chapterCode"), m_game->chapterCode()}});
        m_game->loadWorldFrom(backup, m_game->chapter());
        backup.close();
        SeedRandom(m_game->randomSeed(), m_draws);
    }

private:
    Game* m_game;
    QString m_cloudChapter;
    quint32 m_draws;
    QByteArray m_world;
};

}  // namespace

// --- The game record ------------------------------------------------------------------------------

QStringList Game::booleanPropertiesForVersion(qint32 version) const
{
    return PropertiesForVersion({{"lastTest"}, {"playedToLoss", 3}, {"playedToWin", 3}}, version);
}

QStringList Game::int32PropertiesForVersion(qint32 version) const
{
    return PropertiesForVersion({{"currentDeity", 2}, {"currentMagicFilter", 2}, {"currentScreen"}, {"lastPosition"},
                                 {"missionsSent"}, {"time"}, {"winLose"}, {"passFail"}, {"playTime"}, {"restores"},
                                 {"totalTests"}, {"totalWins"}},
                                version);
}

QStringList Game::stringPropertiesForVersion(qint32 version) const
{
    return PropertiesForVersion({{"currentRumor"}, {"currentSpirit", 2}, {"lastHeroicCombat"}, {"lastPicture"},
                                 {"lastRandomScene"}, {"startedFromChapterID"}, {"defaultClanName", 10}},
                                version);
}

void Game::saveTo(SaveFile& file) const
{
    VH_ASSERT(file.saveVersion() == kSaveVersion, QStringLiteral("saving in version"));
    savePropertiesTo(file);
    file.outputUInt32(m_randomSeed);
    file.outputUInt32(RandomDrawCount());
    file.outputDouble(toReferenceSeconds(m_started));
    file.outputDouble(toReferenceSeconds(m_lastSave));
    m_osl->saveTo(file);
    m_queue->saveTo(file);
    m_rulers.saveTo(file);
    m_scripts->saveTo(file);
    m_treasureTable->savePoolsTo(file);
    saveModifiersTo(file);
    if (m_currentlyInteracting) {
        file.outputInt32(1);
        m_currentlyInteracting->saveTo(file);
    } else {
        file.outputInt32(0);
    }
    if (m_currentMission) m_currentMission->saveTo(file);
    else file.outputInt32(-1);
}

void Game::loadFrom(SaveFile& file)
{
    const qint32 version = file.loadVersion();
    loadPropertiesFrom(file);
    if (m_time < 0 || m_time > kMaxSavedTime)
        throw GameRecordException(QStringLiteral("time %1 out of range").arg(m_time));
    if (m_winLose < kGameLostOoze || m_winLose > kGameWon)
        throw GameRecordException(QStringLiteral("winLose %1 out of range").arg(m_winLose));

    quint32 seed = 0;
    quint32 draws = 0;
    if (version < kSeedSinceVersion) {
        seed = FreshRandomSeed();
    } else {
        seed = file.readUInt32();
        draws = file.readUInt32();
        const quint64 most = kMaxRandomDrawsAtStart + (quint64(m_time) + 1) * kMaxRandomDrawsPerTurn;
        if (draws > most)
            throw GameRecordException(QStringLiteral("random draw count %1 is more than a game at turn %2 can have made (at most %3)")
                                          .arg(draws)
                                          .arg(m_time)
                                          .arg(most));
    }
    m_randomSeed = seed;
    SeedRandom(seed, draws);

    m_started = fromReferenceSeconds(file.readDouble(), "started");
    if (version >= kLastSaveSinceVersion) {
        const double lastSave = file.readDouble();
        if (lastSave > 0) m_lastSave = fromReferenceSeconds(lastSave, "lastSave");
    }
    // The clans the chapter names in the scripts are the saved game's only constants.
    QSet<QString> clanConstants;
    for (const QVariant& blueprint : chapter().clans()) {
        const QString variable = blueprint.toMap().value(QStringLiteral("osl")).toString();
        if (!variable.isEmpty()) clanConstants.insert(variable.toLower());
    }
    m_osl->loadFrom(file, clanConstants);
    m_queue->loadFrom(file);
    // A queued scene the chapter does not have (a damaged save, a chapter that lost the scene)
    // would stop play when its turn came, after later snapshots had kept it: it goes now.
    for (const QueueItemPtr& item : QList<QueueItemPtr>(m_queue->items())) {
        if (!item->isScript() || item->name() == QLatin1String(kRandomSceneName) || m_scripts->scriptExists(item->name()))
            continue;
        Log::error(QStringLiteral("Saved queue: %1 is not a scene of the chapter; dropped").arg(item->description()));
        m_queue->dequeueItem(item);
    }
    m_rulers.loadFrom(file);
    m_scripts->loadFrom(file);
    m_treasureTable->loadPoolsFrom(file);
    if (version >= kModifiersSinceVersion) loadModifiersFrom(file);
    if (readFlag(file, "currentlyInteracting")) {
        auto item = std::make_shared<QueueItem>();
        item->initFrom(file);
        setCurrentlyInteracting(std::move(item));
    }
    m_currentMission = QueueMission::missionFrom(file);
}

QString Game::summary() const
{
    return QStringLiteral("%1, %2, %3").arg(playerClanName(), yearName(), seasonName());
}

// --- Writing ---------------------------------------------------------------------------------------

void Game::writeSaveStream(SaveFile& file)
{
    m_lastSave = QDateTime::currentDateTimeUtc();
    file.outputString(chapterID());
    file.outputString(summary());
    // The saga file that goes with this save holds everything written so far.
    m_saga->finishEntry();
    file.outputString(kSagaSizePrefix + QString::number(m_saga->byteSize()));
    saveTo(file);
    saveWorldTo(file);
    saveBattleTo(file);
    file.outputInt32(kSaveCookie);
}

QByteArray Game::saveStreamBytes()
{
    SaveFile file;
    file.openForSaveToMemory(chapterID());
    try {
        writeSaveStream(file);
    } catch (...) {
        file.cancel();
        throw;
    }
    file.close();
    return file.savedBytes();
}

bool Game::saveToURL(const QString& path, QString* error)
{
    if (m_doNotSave) return true;
    SaveFile file;
    try {
        file.openForSaveTo(path);
        writeSaveStream(file);
        file.close();
        return true;
    } catch (const VhException& e) {
        file.cancel();
        Log::error(QStringLiteral("Unable to save %1: %2").arg(path, e.reason()));
        if (error) *error = e.reason();
        return false;
    }
}

// --- Reading ----------------------------------------------------------------------------------------

Game* Game::loadFromSlot(const QString& folder, const QString& fileName, GameLoadError* error, bool rebuildMap)
{
    if (error) *error = GameLoadError();
    const QString path = QDir(folder).filePath(fileName);
    std::optional<RunningWorld> running;
    std::unique_ptr<Game> game;
    try {
        running.emplace();
        if (!IsPlainFileName(fileName)) throw OpenForLoadException(QStringLiteral("Unable to open file for loading"));
        SaveFile file;
        file.openForLoadFrom(path);
        if (file.loadVersion() > kSaveVersion)
            throw LoadVersionException(QStringLiteral("Unable to open file, version is too new"));

        // Only a chapter that the catalogue lists (or this program's own) is looked up in the
        // bundle, so a file cannot lead the loader to any other resource.
        const QString chapterID = file.readString();
        const bool known = IsPlainFileName(chapterID, 64) &&
                           (chapterID == AppChapterID() || chapterID == TutorialChapterID() ||
                            ChapterManager::sharedManager().infoForChapterID(chapterID) != nullptr);
        if (!known) throw ChapterLoadException(QStringLiteral("Unable to load Chapter %1").arg(chapterID));
        QString why;
        std::unique_ptr<Chapter> loaded = Chapter::initWithURL(BundleResourceURL(chapterID, Chapter::extension()), &why);
        if (!loaded) throw ChapterFileException(why);
        std::shared_ptr<Chapter> chapter(std::move(loaded));
        file.setPreviousChapter(chapter->isPrevious());

        loadRuleTablesOf(*chapter);

        game = MakeGameOfClass(chapter->classForGame());
        if (!game) throw ChapterLoadException(QStringLiteral("Unable to load Chapter %1").arg(chapterID));
        game->initWithChapter(chapter);
        game->m_saveSlot = folder;
        // Values, scenes and the map read from the file see the game being read.
        game->installServices();
        // What the records read need of the game being read: the chapter's clan templates, and
        // which chapter's rules it plays by.
        file.setInfo({{QStringLiteral("clans"), chapter->clans()}, {QStringLiteral("chapterCode"), game->chapterCode()}});

        file.readString();  // the summary
        game->m_sagaBytesAtSave = savedSagaSize(file.readString());
        if (chapter->isCurrentOrTutorial()) game->initializeTreasuresAndPool(false);
        game->loadFrom(file);
        // Setting up the map draws from the random source; the saved draws are put back after it.
        const quint32 draws = RandomDrawCount();
        game->m_movableZones = game->loadWorldFrom(file, *chapter);
        game->loadBattleFrom(file);
        SeedRandom(game->m_randomSeed, draws);
        if (file.readInt32() != kSaveCookie) throw CookieException(QStringLiteral("Unexpected data in file"));
        // Nothing the game writes follows the closing cookie: more bytes are a damaged file.
        if (file.bytesLeft() > 0)
            throw CookieException(QStringLiteral("Unexpected data in file: %1 bytes after the closing cookie").arg(file.bytesLeft()));
        game->finishLoad();
        file.close();
    } catch (const VhException& e) {
        const QString description = describe(e);
        if (error) {
            error->description = description;
            error->exceptionName = e.name();
            error->reason = e.reason();
        }
        Log::message(QStringLiteral("Error loading %1\nEXCEPTION %2\n%3")
                         .arg(folder, QString::fromUtf8(e.what()), e.callStackSymbols().join(QLatin1Char(' '))));
        Log::error(QStringLiteral("Error loading %1\nEXCEPTION %2").arg(folder, QString::fromUtf8(e.what())));
        game.reset();
        try {
            if (running) running->restore();
        } catch (const VhException& again) {
            Log::error(QStringLiteral("Could not restore the running game after a failed load: %1").arg(again.reason()));
        }
        return nullptr;
    }

    // The whole file was read: the new game replaces the running one.
    CVCloud::sharedCloudManager().setCurrentChapter(game->chapterID());
    if (Game* old = sharedGamePointer()) old->closeFiles();
    replaceSharedGame(std::move(game));
    Game& loaded = sharedGame();
    // Only a game that was read whole gets the slot's statistics file. (Its slot was set while
    // reading: `folder` may name the replaced game's own slot, which is gone now.)
    loaded.openStatistics();
    AchievementsVh::sharedManager().setChapterSource(&loaded);
    if (rebuildMap && loaded.chapter().isCurrentOrTutorial()) {
        MapServices::setNeedsRebuild();
        CVLua::garbageCollect();
    }
    return &loaded;
}

SlotGame& Game::slotGame()
{
    if (!m_slot) m_slot = std::make_unique<GameSlot>(*this);
    return *m_slot;
}

// --- The battle under way ---------------------------------------------------------------------------

void Game::saveBattleTo(SaveFile& file) const
{
    if (!m_battle) {
        file.outputInt32(0);
        return;
    }
    file.outputInt32(1);
    m_battle->saveTo(file);
}

void Game::loadBattleFrom(SaveFile& file)
{
    m_battle.reset();
    if (file.readInt32() <= 0) return;
    auto battle = std::make_unique<Combat>();
    battle->initFrom(file);
    // A battle read for an earlier chapter's game that a new one takes over is never fought.
    if (!CombatTables::isLoaded() && !file.previousChapter()) CombatTables::initializeFromLua(*m_chapter);
    m_battle = std::move(battle);
}
