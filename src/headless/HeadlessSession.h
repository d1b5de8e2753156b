// A game played without a screen and kept in a save slot as the game does: each turn is played
// by a fresh headless driver whose chooser is seeded from the session's seed and the game time
// (so a game continued from its save chooses exactly as one played straight through), the
// snapshot is saved after each turn's interactions and a kept save at each Sacred Time, and the
// chooser's settings are kept beside it. Like the app, a session signs in to the achievements
// service; achievements reached in a turn are recorded at its end.
#pragma once

#include "headless/HeadlessRecords.h"
#include "headless/HeadlessTurnDriver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Game;
class SaveManager;

class HeadlessSession {
public:
    // `manager` may be null: then nothing is saved.
    HeadlessSession(Game& game, quint32 chooserSeed, SaveManager* manager);

    // Every response and choice takes its first answer (else a seeded random one).
    void setAnswersFirst(bool on) { setAnswerMode(on ? kAnswersFirst : kAnswersRandom); }
    void setAnswerMode(AnswerMode mode)
    {
        m_mode = mode;
        m_chooserKeptIn.clear();
    }
    AnswerMode answerMode() const { return m_mode; }
    // What the scenes showed and what was answered (HeadlessTurnDriver::setTranscript), kept
    // from now on.
    void keepTranscript(bool on) { m_keepTranscript = on; }
    const QStringList& transcript() const { return m_transcript; }
    // Plays one turn and saves. False (and why in error()) when a save failed.
    bool playTurn();
    // Plays `count` turns, or fewer when the game ends (won or lost) before.
    bool playTurns(int count);
    // Plays whole years: turns until the year has grown by `years`, or the game ends.
    bool playYears(int years);
    // Saves the game as a turn's end does (nothing while a scene is under way). False (and why
    // in error()) when the save failed.
    bool saveNow() { return save(); }
    // Writes and syncs the files of the last snapshot when it was deferred (below). The session's
    // end calls it; false (and why in error()) when that failed.
    bool finish();
    // Each turn's snapshot written against a kill only (SaveManager::SaveRequest::synced false),
    // its files written and synced with the year's kept save or by finish(); off, the default,
    // every save is synced as the window's are. The headless player turns it on.
    void setSnapshotsDeferred(bool on) { m_snapshotsDeferred = on; }
    // Each save's files written on the save writer's thread (SaveManager::saveGameInBackground)
    // while the next turn is played; the game's bytes are still made at the turn's end. A write
    // that failed ends the game at the next save or at finish(), whichever comes first, with the
    // same error as a save written here. Off, the default, every save is written before its turn
    // ends. The headless player turns it on.
    void setSavesInBackground(bool on) { m_inBackground = on; }

    // Every scene shown, in order, and every answer given.
    const QStringList& played() const { return m_played; }
    const QStringList& answers() const { return m_answers; }
    // Every raid on the player clan that came due, and their texts, as the driver lists them.
    const QList<RaidOnUs>& raidRecords() const { return m_raids; }
    QStringList raids() const { return RecordTexts(m_raids); }
    // "<n> (<plain> plain, <herd> herd raid(s); <clans> by clans, <groups> by groups)".
    QString raidSummary() const;
    // "<n> fought (<won> won, <lost> lost, <undecided> undecided; <rounds> rounds): <d> against
    // raids on the clan, <r> in its own raids": every battle the player clan fought, as it saw
    // them.
    QString battleSummary() const;
    // The management decisions taken (HeadlessTurnDriver::decisions), in order, and their texts.
    const QList<HeadlessDecision>& decisionRecords() const { return m_decisions; }
    QStringList decisions() const { return RecordTexts(m_decisions); }
    // The scenes that stopped on a fault of their words (HeadlessTurnDriver::faults).
    const QList<SceneFault>& faults() const { return m_faults; }
    // "<n> scene(s) stopped on a script error: <scene> (<when>): <why>; ...", or empty.
    QString faultSummary() const;
    // Plays `scene` ahead of every other once the clan is founded
    // (HeadlessTurnDriver::runOnceFounded): in a new game after the opening's questions, in a
    // founded one with the next turn.
    void runOnceFounded(const QString& scene) { m_sceneOnceFounded = scene; }
    // "<n> (<won> won, <lost> lost, <undecided> undecided; <t> took the herds unseen, <w> withdrew
    // when seen, <back> turned back)": the player clan's own raids and herd raids.
    QString ourRaidSummary() const;
    // "<e> emissaries, <c> caravans, <x> exploring parties" (one of each in the singular).
    QString missionSummary() const;
    // "<s> sacrifices, <r> rituals begun, <h> holy places built, <f> fortifications built, <w>
    // musters of warriors, <c> chiefs seated in an empty chief's seat, <p> seasons let pass" (one
    // of each in the singular).
    QString otherDecisionSummary() const;
    // The ventures the chooser started.
    int venturesStarted() const;
    // How the game stands: "Victory in year <y>", "Loss in year <y> (<kind>)" or "Still going
    // in year <y>" (the year limit came first).
    static QString endSummary(const Game& game);
    // The player clan as its people, herds, goods and magic stand: "<n> people: <l> leaders, <b>
    // nobles, <w> warriors, <cm> commoners, <t> thralls and <c> children (of them <s> sick and <wd>
    // wounded); cattle <h>, horses <hs>, goods <g>, food <f>; magic <m>, mood <md>", the parts
    // adding up to the people (one of each in the singular). Empty without a player clan.
    static QString clanSummary();
    // Why a lost game ended and after what: "the clan fell below what it needs to go on
    // (horses: 14, below the 20 it needs), after this: The Rams raided our herds: lost in 3
    // rounds. (Late Fire Season of year 16)"; empty for a game won or going on.
    QString endStory() const;
    // "Year <y>, <season>": when a record of this session happened.
    static QString whenText(int time);
    // What besides the seed shaped the game: the history it began with (Game::historyYear),
    // "earlier games reached year <y>: not one of the player's first games ..." and the like.
    static QString historySummary(const Game& game);
    // The --history of the headless player that starts the same game again: "first", "later"
    // or the year.
    static QString historyOption(const Game& game);
    // The player clan's figures when this session played its first turn.
    const QString& clanAtStart() const { return m_clanAtStart; }
    int snapshotsSaved() const { return m_snapshots; }
    int keptSaves() const { return m_kept; }
    const QString& error() const { return m_error; }

    // The chooser's seed for the turn that begins at `time`.
    static quint32 chooserSeedForTurn(quint32 seed, int time);

    // What the chooser needs to go on as it began: its seed and how it answers. Kept in the
    // slot's "Chooser.plist" with every snapshot.
    struct ChooserSettings {
        quint32 seed = 0;
        AnswerMode answers = kAnswersRandom;
        bool answersFirst() const { return answers == kAnswersFirst; }
    };
    static QString chooserFileName() { return QStringLiteral("Chooser.plist"); }
    // The settings kept in the slot; none when the slot keeps none or they cannot be read, and
    // then why in `why` ("... is missing", "... cannot be read: ...").
    static std::optional<ChooserSettings> chooserSettingsIn(const QString& slotFolder, QString* why = nullptr);

private:
    bool save();
    // How many decisions of that kind were taken.
    int decisionsOf(HeadlessDecision::Kind kind) const;

    Game& m_game;
    quint32 m_seed;
    SaveManager* m_manager;
    bool m_snapshotsDeferred = false;
    bool m_inBackground = false;
    // Why a save written in the background failed, once its writer has reported it; shared with
    // the report, which may come after this session is gone.
    std::shared_ptr<QString> m_writeFailure = std::make_shared<QString>();
    QStringList m_played;
    QStringList m_answers;
    QList<RaidOnUs> m_raids;
    QList<HeadlessDecision> m_decisions;
    QList<SceneFault> m_faults;
    QString m_sceneOnceFounded;
    QString m_clanAtStart;
    AnswerMode m_mode = kAnswersRandom;
    // The slot the chooser's settings were last written to: they change only through
    // setAnswersFirst, so a turn rewrites them only in another slot or after such a change.
    QString m_chooserKeptIn;
    bool m_keepTranscript = false;
    QStringList m_transcript;
    // The turn whose header the transcript shows last.
    int m_headedTime = -1;
    int m_snapshots = 0;
    int m_kept = 0;
    QString m_error;
};
