// Headless play kept in a save slot: a driver per turn, the snapshot after it, a kept save at
// Sacred Time.
#include "headless/HeadlessSession.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameLimits.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/ScriptTypes.h"
#include "script/QueueKinds.h"
#include "platform/PropertyList.h"
#include "utilities/AchievementsVh.h"
#include "utilities/SaveManager.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

// Plays a game turn by turn with no screen, gathers what each turn did and saves after it.
// playTurn() gives one turn to a new driver, appends the driver's records to the session's own
// lists and ends in save(); playTurns() and playYears() repeat it until the count, the year, the
// game's end or a failed save stops them. The summaries are worked out afresh from those lists at
// each call. A failed save leaves its reason in m_error. With deferred or background saves
// finish() must come last, since a late failure is told only by the next save or by it.
const QString kSeedKey = QStringLiteral("seed");
// How the chooser answers, by its word; files written before there were more than two ways
// have only the flag of the first answers.
const QString kAnswersKey = QStringLiteral("answers");
// Still written beside the word by save(). When a file holds both, the word decides.
const QString kAnswersFirstKey = QStringLiteral("answersFirst");

// "1 leader", "2 leaders".
QString Counted(int n, const char* one, const char* many) { return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many)); }

}  // namespace

// A driver lives for one turn, so whatever must outlast a turn is kept in the session: the seed,
// the way of answering, the records and the transcript's last header.
HeadlessSession::HeadlessSession(Game& game, quint32 chooserSeed, SaveManager* manager)
    : m_game(game), m_seed(chooserSeed), m_manager(manager)
{
    // The completion is empty, so nothing here learns how the sign-in went and play starts
    // regardless.
    AchievementsVh::sharedManager().authenticateWithCompletion({});
}

// Each failure leaves through refuse(), which puts the file's name before the reason and fills
// `why` only when the caller passed one. A seed is required; the way of answering may be absent
// and is then random.
std::optional<HeadlessSession::ChooserSettings> HeadlessSession::chooserSettingsIn(const QString& slotFolder, QString* why)
{
    const QString path = QDir(slotFolder).filePath(chooserFileName());
    const auto refuse = [&](const QString& reason) -> std::optional<ChooserSettings> {
        if (why) *why = QStringLiteral("%1 %2").arg(chooserFileName(), reason);
        return std::nullopt;
    };
    if (!QFileInfo::exists(path)) return refuse(QStringLiteral("is missing"));
    QString error;
    const QVariant root = PropertyList::readFile(path, &error);
    // A file that parses but whose root is not a dictionary leaves `error` empty, so the reason is
    // then a bare "cannot be read" with no cause after it.
    if (!error.isEmpty() || root.typeId() != QMetaType::QVariantMap)
        return refuse(QStringLiteral("cannot be read%1").arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    const QVariantMap settings = root.toMap();
    bool ok = false;
    const qint64 seed = settings.value(kSeedKey).toLongLong(&ok);
    // The seed is read as 64 bits so that its range can be checked before it is narrowed:
    // 4294967296 is refused here, where a plain cast would turn it into 0. A missing key fails
    // through `ok`.
    if (!ok || seed < 0 || seed > qint64(std::numeric_limits<quint32>::max())) return refuse(QStringLiteral("holds no seed"));
    ChooserSettings kept{quint32(seed), settings.value(kAnswersFirstKey).toBool() ? kAnswersFirst : kAnswersRandom};
    // The word overrides the older flag. A word that matches no mode is refused instead of falling
    // back to the flag, because a game continued with another way of answering would no longer
    // choose as it began.
    if (settings.contains(kAnswersKey)) {
        const std::optional<AnswerMode> mode = AnswerModeForWord(settings.value(kAnswersKey).toString());
        if (!mode) return refuse(QStringLiteral("names no way of answering (\"%1\")").arg(settings.value(kAnswersKey).toString()));
        kept.answers = *mode;
    }
    return kept;
}

// The product wraps at 32 bits, and as the multiplier is odd, different times give different
// products, so no two times share a chooser seed within a session. Seed 0 gives 0 at time 0,
// 2654435761 at time 1 and 1013904226 at time 2. Changing this formula changes how every continued
// game goes on.
quint32 HeadlessSession::chooserSeedForTurn(quint32 seed, int time)
{
    return seed ^ (quint32(time) * 2654435761u);
}

bool HeadlessSession::playTurn()
{
    // clanSummary() is empty while there is no player clan, so a game that starts before its
    // founding takes these figures at the first later turn that finds one.
    if (m_clanAtStart.isEmpty()) m_clanAtStart = clanSummary();
    // The driver gets a pointer to m_headedTime below, so a header written here is not written
    // again by its headTheTurn() until the game time moves on.
    if (m_keepTranscript && m_headedTime != m_game.time()) {
        m_transcript.append(QStringLiteral("--- %1 ---").arg(whenText(m_game.time())));
        m_headedTime = m_game.time();
    }
    // The time is read before the turn moves it, which is what lets a game loaded from this turn's
    // start arrive at the same seed.
    HeadlessTurnDriver driver(m_game, chooserSeedForTurn(m_seed, m_game.time()));
    driver.setAnswerMode(m_mode);
    if (m_keepTranscript) driver.setTranscript(&m_transcript, &m_headedTime);
    // The scene is handed to each turn's driver until one reports that it was queued. A driver
    // that ends while the opening is still waiting takes its own copy with it, and clearing the
    // name too early would lose the scene.
    if (!m_sceneOnceFounded.isEmpty()) driver.runOnceFounded(m_sceneOnceFounded);
    driver.playTurn();
    if (driver.queuedOnceFounded()) m_sceneOnceFounded.clear();
    // The records are taken over before the save, so a turn whose save fails still counts in the
    // summaries.
    m_played += driver.played();
    m_answers += driver.answers();
    m_raids += driver.raidRecords();
    m_decisions += driver.decisionRecords();
    m_faults += driver.faults();
    // No event loop runs between turns here: the achievements' batch is sent now.
    AchievementsVh::sharedManager().deferredReportAchievements();
    return save();
}

int HeadlessSession::decisionsOf(HeadlessDecision::Kind kind) const
{
    return int(std::count_if(m_decisions.cbegin(), m_decisions.cend(), [kind](const HeadlessDecision& d) { return d.kind == kind; }));
}

// Raids by clans are what remains after the groups, so a raider that can no longer be looked up
// counts as a clan. Five raids, two of them on the herds and one by a group, give "5 (3 plain, 2
// herd raids; 4 by clans, 1 by groups)".
QString HeadlessSession::raidSummary() const
{
    int plain = 0;
    int herd = 0;
    int byGroups = 0;
    for (const RaidOnUs& raid : m_raids) {
        if (raid.kind == type_CattleRaid) ++herd;
        else ++plain;
        const Clan* raider = Clan::clanWithIndexIfAny(raid.clan);
        if (raider && raider->isGroup()) ++byGroups;
    }
    return QStringLiteral("%1 (%2 plain, %3; %4 by clans, %5 by groups)")
        .arg(m_raids.size())
        .arg(plain)
        .arg(Counted(herd, "herd raid", "herd raids"))
        .arg(m_raids.size() - byGroups)
        .arg(byGroups);
}

namespace {

// The battles among raids: "<n> fought (<won> won, <lost> lost, <undecided> undecided" and the
// rounds fought, the raids turned back aside.
struct BattleCounts {
    // `raids` grows with each outcome added, and `fought` is the sum of won, lost and undecided.
    int raids = 0, fought = 0, won = 0, lost = 0, undecided = 0, rounds = 0, back = 0, taken = 0, withdrew = 0;
    void add(const RaidOutcome& outcome)
    {
        ++raids;
        // These three results are counted ahead of the fought() test, so that a raid which came to
        // no battle still shows in ourRaidSummary().
        if (outcome.result == RaidOutcome::Result::TurnedBack) ++back;
        if (outcome.result == RaidOutcome::Result::HerdsTaken) ++taken;
        if (outcome.result == RaidOutcome::Result::Withdrew) ++withdrew;
        if (!outcome.fought()) return;
        ++fought;
        rounds += outcome.rounds;
        // Whatever was fought and is neither won nor lost falls to undecided, which keeps the
        // three adding up to `fought`.
        if (outcome.result == RaidOutcome::Result::Won) ++won;
        else if (outcome.result == RaidOutcome::Result::Lost) ++lost;
        else ++undecided;
    }
};

}  // namespace

QString HeadlessSession::battleSummary() const
{
    BattleCounts counts;
    for (const RaidOnUs& raid : m_raids) counts.add(raid.outcome);
    // Taken between the two loops, while the counts hold only the raids on the clan. The clan's
    // own battles are then the difference: 3 fought at home and 5 in all make 2 in its own raids.
    const int defending = counts.fought;
    for (const HeadlessDecision& decision : m_decisions)
        if (decision.isRaid()) counts.add(decision.outcome);
    return QStringLiteral("%1 fought (%2 won, %3 lost, %4 undecided; %5 rounds): %6 against raids on the clan, %7 in its own raids")
        .arg(counts.fought)
        .arg(counts.won)
        .arg(counts.lost)
        .arg(counts.undecided)
        .arg(counts.rounds)
        .arg(defending)
        .arg(counts.fought - defending);
}

// The leading number is the raids sent out, fought or not, whereas battleSummary() leads with
// battles only.
QString HeadlessSession::ourRaidSummary() const
{
    BattleCounts counts;
    for (const HeadlessDecision& decision : m_decisions)
        if (decision.isRaid()) counts.add(decision.outcome);
    return QStringLiteral("%1 (%2 won, %3 lost, %4 undecided; %5 took the herds unseen, %6 withdrew when seen, %7 turned back)")
        .arg(counts.raids)
        .arg(counts.won)
        .arg(counts.lost)
        .arg(counts.undecided)
        .arg(counts.taken)
        .arg(counts.withdrew)
        .arg(counts.back);
}

QString HeadlessSession::missionSummary() const
{
    return QStringLiteral("%1, %2, %3")
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Emissary), "emissary", "emissaries"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Caravan), "caravan", "caravans"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Exploration), "exploring party", "exploring parties"));
}

// Each arg() fills the lowest marker still open, so the calls must stand in the order of the text.
QString HeadlessSession::otherDecisionSummary() const
{
    return QStringLiteral("%1, %2 begun, %3 built, %4 built, %5, %6 seated in an empty chief's seat, %7 let pass")
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Sacrifice), "sacrifice", "sacrifices"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Ritual), "ritual", "rituals"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::HolyPlace), "holy place", "holy places"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Fortification), "fortification", "fortifications"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Warriors), "muster of warriors", "musters of warriors"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Council), "chief", "chiefs"))
        .arg(Counted(decisionsOf(HeadlessDecision::Kind::Pass), "season", "seasons"));
}

QString HeadlessSession::faultSummary() const
{
    if (m_faults.isEmpty()) return QString();
    QStringList each;
    // The three texts go into one arg() call, which fills the markers in a single pass: a percent
    // sign with a digit in a scene's error is then left as it is and not taken for a marker.
    for (const SceneFault& fault : m_faults) each.append(QStringLiteral("%1 (%2): %3").arg(fault.scene, whenText(fault.time), fault.why));
    return QStringLiteral("%1 stopped on a script error: %2")
        .arg(m_faults.size() == 1 ? QStringLiteral("1 scene") : QStringLiteral("%1 scenes").arg(m_faults.size()), each.join(QStringLiteral("; ")));
}

int HeadlessSession::venturesStarted() const { return decisionsOf(HeadlessDecision::Kind::Venture); }

// A win is asked for before a loss. The kind of loss is the state's description without its first
// five characters.
QString HeadlessSession::endSummary(const Game& game)
{
    if (game.didWin()) return QStringLiteral("Victory in year %1").arg(game.year());
    if (game.didLose())
        return QStringLiteral("Loss in year %1 (%2)").arg(game.year()).arg(FinalStateDescription(game.winLose()).mid(5));
    return QStringLiteral("Still going in year %1").arg(game.year());
}

QString HeadlessSession::whenText(int time)
{
    return QStringLiteral("Year %1, %2").arg(CalendarYear(time)).arg(SeasonNameDetailed(time));
}

// Finds the latest decision first and then lets the raids compete with it. Records without a told
// story fall back to their plain text.
QString HeadlessSession::endStory() const
{
    if (!m_game.didLose()) return QString();
    const QStringList lacks = m_game.whatTheClanLackedAtTheEnd();
    QString story = lacks.isEmpty() ? QStringLiteral("the clan's end came while it still had what it needs to go on")
                                    : QStringLiteral("the clan fell below what it needs to go on (%1)").arg(lacks.join(QStringLiteral("; ")));
    // The last thing that happened to it: a raid on it, else its own last decision.
    QString last;
    // Stays -1 when there is neither a decision nor a raid, and the "after this" part is then left
    // out.
    int lastTime = -1;
    for (const HeadlessDecision& decision : m_decisions)
        if (decision.time >= lastTime && decision.kind != HeadlessDecision::Kind::Pass) {
            lastTime = decision.time;
            last = decision.story.isEmpty() ? decision.text() : decision.story;
        }
    // The comparison starts from the last decision's time and accepts an equal one, so a raid in
    // the same turn displaces the decision: with a decision at time 40, a raid at 40 is told and
    // one at 39 is not. Among raids of one time the last recorded wins.
    for (const RaidOnUs& raid : m_raids)
        if (raid.time >= lastTime) {
            lastTime = raid.time;
            last = raid.story.isEmpty() ? raid.text() : raid.story;
        }
    if (lastTime >= 0) story += QStringLiteral(", after this: %1 (%2)").arg(last, whenText(lastTime));
    return story;
}

QString HeadlessSession::historySummary(const Game& game)
{
    const QString kind = game.isFirstGame() ? QStringLiteral("one of the player's first games, with the help they get")
                                            : QStringLiteral("not one of the player's first games");
    // Below zero the game has no stated history, zero means no earlier game, and a year above zero
    // is the one reached. historyOption() splits at the same point, so the two must change
    // together.
    const int year = game.historyYear();
    if (year < 0) return QStringLiteral("%1 (as the game began)").arg(kind);
    if (year == 0) return QStringLiteral("no earlier game: %1").arg(kind);
    return QStringLiteral("earlier games reached year %1: %2 (the first games are those played before any passes year %3)")
        .arg(year)
        .arg(kind)
        .arg(kFirstEverMaxYear);
}

QString HeadlessSession::historyOption(const Game& game)
{
    // Only a year above zero can be given back as a number: 12 gives "12", while 0 and less are
    // told by whether this is a first game.
    if (game.historyYear() > 0) return QString::number(game.historyYear());
    return game.isFirstGame() ? QStringLiteral("first") : QStringLiteral("later");
}

QString HeadlessSession::clanSummary()
{
    const PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return QString();
    // Every living person in one part (the estates' healthy, sick and wounded), so that the
    // parts add up to the people; the sick and the wounded are among them.
    const auto estate = [clan](int e) {
        return clan->estateWithHealth(e, health_Healthy) + clan->estateWithHealth(e, health_Sick) + clan->estateWithHealth(e, health_Wounded);
    };
    // Fifteen markers are filled by fifteen calls in marker order; a figure put in the middle
    // means renumbering those after it.
    return QStringLiteral("%1: %2, %3, %4, %5, %6 and %7 (of them %8 sick and %9 wounded); cattle %10, horses %11, goods %12, "
                          "food %13; magic %14, mood %15")
        .arg(Counted(clan->population(), "person", "people"))
        .arg(Counted(clan->leadersWithHealth(health_Total), "leader", "leaders"))
        .arg(Counted(estate(estate_Nobles), "noble", "nobles"))
        .arg(Counted(estate(estate_Warriors), "warrior", "warriors"))
        .arg(Counted(estate(estate_Commoners), "commoner", "commoners"))
        .arg(Counted(estate(estate_Thralls), "thrall", "thralls"))
        .arg(Counted(clan->children(), "child", "children"))
        .arg(clan->sick())
        .arg(clan->wounded())
        .arg(clan->herds())
        .arg(clan->horses())
        .arg(clan->goods())
        .arg(clan->food())
        .arg(clan->magic())
        .arg(clan->mood());
}

// True also when the game ended before the count was reached; only a failed save gives false. A
// count of zero or less plays nothing.
bool HeadlessSession::playTurns(int count)
{
    // As playYears: a game that has ended is over, whatever the count.
    for (int i = 0; i < count && m_game.winLose() == 0; ++i)
        if (!playTurn()) return false;
    return true;
}

bool HeadlessSession::playYears(int years)
{
    // The limit is a year number, not a length of time: two years asked for in the middle of year
    // 3 end as soon as year 5 begins.
    const int until = m_game.year() + years;
    while (m_game.year() < until && m_game.winLose() == 0)
        if (!playTurn()) return false;
    return true;
}

bool HeadlessSession::finish()
{
    if (!m_manager) return true;
    QString why;
    // The save still being written is waited for first, and a failure of it is the one told.
    const bool durable = m_manager->makeSavesDurable(&why);
    // A failure reported by the background writer outranks the result of makeSavesDurable(), even
    // when that call succeeded.
    if (!m_writeFailure->isEmpty()) {
        m_error = *m_writeFailure;
        return false;
    }
    if (durable) return true;
    m_error = QStringLiteral("Unable to save the snapshot: %1").arg(why);
    return false;
}

namespace {

// Used for saves written at once and for those in the background, so both tell a failure in the
// same words.
QString SaveFailure(bool kept, const QString& why)
{
    return kept ? QStringLiteral("Unable to save the snapshot and the year: %1").arg(why)
                : QStringLiteral("Unable to save the snapshot: %1").arg(why);
}

}  // namespace

bool HeadlessSession::save()
{
    // Having nothing to save into, or a game that cannot be saved just now, is no failure: the
    // caller plays on, and neither the counters nor m_chooserKeptIn change.
    if (!m_manager || m_game.saveSlot().isEmpty() || !m_game.isInSavableState()) return true;
    if (m_inBackground) {
        // The save before must have reached its files: one that failed ends the game here, and
        // nothing more is written after it.
        m_manager->waitForSaveInBackground();
        // m_writeFailure is not cleared once set, so every later background save stops here too,
        // with the first cause.
        if (!m_writeFailure->isEmpty()) {
            m_error = *m_writeFailure;
            return false;
        }
    }
    // The snapshot, at Sacred Time the kept save of the year, and the chooser's settings when
    // the slot does not have them yet: one save, written whole or not at all.
    SaveManager::SaveRequest request;
    request.kept = m_game.season() == kSacredTime;
    // A deferred snapshot is safe against a kill at once; its files, and the sync that keeps them
    // through a power loss, wait for the year's kept save or the session's end (finish()).
    request.synced = request.kept || !m_snapshotsDeferred;
    const QString slot = m_game.saveSlot();
    // The slot is not empty at this point, so after setAnswerMode() has cleared m_chooserKeptIn
    // the two differ and the settings are written again.
    if (slot != m_chooserKeptIn) {
        // The seed goes out as a signed 64-bit number, wide enough for any quint32 and the type
        // chooserSettingsIn() reads it back as.
        const QVariantMap chooser{{kSeedKey, qint64(m_seed)}, {kAnswersKey, AnswerModeWord(m_mode)},
                                  {kAnswersFirstKey, m_mode == kAnswersFirst}};
        request.alsoWrite.append({chooserFileName(), PropertyList::toXml(chooser)});
    }
    QString why;
    bool made = false;
    if (m_inBackground) {
        // The callback holds copies of the pointer and the flag and not the session itself, as it
        // may run after the session is gone.
        const std::shared_ptr<QString> failure = m_writeFailure;
        const bool kept = request.kept;
        made = m_manager->saveGameInBackground(
            m_game.slotGame(), request,
            [failure, kept](const QString& cause) {
                // Only the first cause is kept; a later failure does not replace it.
                if (failure->isEmpty()) *failure = SaveFailure(kept, cause);
            },
            &why);
    } else {
        made = m_manager->saveGame(m_game.slotGame(), request, &why);
    }
    if (!made) {
        m_error = SaveFailure(request.kept, why);
        return false;
    }
    // Noted only once the save was made, so after a failure the next save carries the settings
    // again. In the background this comes before the outcome of the write is known, and a write
    // that fails stops the session at its next save.
    m_chooserKeptIn = slot;
    ++m_snapshots;
    if (request.kept) ++m_kept;
    return true;
}
