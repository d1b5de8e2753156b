// Plays a game without a screen: the shell of the turn loop (TurnLoop) that shows each item by
// playing it to its end at once, answering each response and choice with a seeded chooser and
// fighting each raid on the clan round by round; the loop itself (preparing the turn, taking
// the queued items, moving time on) is the one the game screen runs. Used by tests, benchmarks
// and the headless player. The chooser draws from its own generator, so the rules' random
// source sees the same draws whatever is chosen.
#pragma once

#include "headless/HeadlessRecords.h"
#include "game/TurnLoop.h"
#include "script/QueueItem.h"
#include "utilities/EnumNames.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Clan;
class Combat;
class Game;

// How the chooser answers: with its seeded random draws, always the first answer, or as a
// careful player would (takeCarefulDecision: it keeps the herds, horses and warriors above the
// chapter's minimums, answers raids, builds the chapter's fortifications as its goods allow,
// sacrifices against bad omens and lets no season pass idle;
// its answers to scenes and its other choices are drawn as the random chooser draws them).
VH_NAMED_ENUM(AnswerMode, kAnswersRandom, kAnswersFirst, kAnswersCareful)
// The mode's word on the command line and in the slot's chooser file: "random", "first",
// "careful".
QString AnswerModeWord(AnswerMode mode);
// The mode of that word; std::nullopt for any other.
std::optional<AnswerMode> AnswerModeForWord(const QString& word);
class Mission;
class Script;

class HeadlessTurnDriver : private TurnLoopShell {
public:
    // Limits that keep a broken scene from holding the driver for ever.
    static constexpr int kMaxInteractionsPerScene = 200;
    static constexpr int kMaxDispatchesPerTurn = 100;

    HeadlessTurnDriver(Game& game, quint32 chooserSeed);
    ~HeadlessTurnDriver();
    HeadlessTurnDriver(const HeadlessTurnDriver&) = delete;
    HeadlessTurnDriver& operator=(const HeadlessTurnDriver&) = delete;

    // One management turn: the chooser's decision, then the turn loop ends the player's turn
    // (TurnLoop::advanceTurn). From Sacred Time the year's magic is allotted and the loop
    // leaves Sacred Time (TurnLoop::advanceFromSacredTime), as the Sacred Time screen's way out
    // does.
    void playTurn();
    // The loop this driver answers for.
    TurnLoop& loop() { return m_loop; }
    // The screens the loop showed (a management screen, Sacred Time, an end screen) and the
    // save points it reached, in order.
    const QList<int>& screensShown() const { return m_screens; }
    const QList<TurnSavePoint>& savePoints() const { return m_savePoints; }
    // Every response and choice takes its first answer instead of a random one.
    void setAnswersFirst(bool on) { setAnswerMode(on ? kAnswersFirst : kAnswersRandom); }
    void setAnswerMode(AnswerMode mode)
    {
        m_mode = mode;
        m_answersFirst = mode == kAnswersFirst;
    }
    AnswerMode answerMode() const { return m_mode; }
    // Each management turn (neither Sacred Time nor before the chapter's opening is answered)
    // the chooser also takes the decision of one management dialog, through the rule calls that
    // dialog makes: a raid or a herd raid, an emissary, a caravan, an exploring party, a holy
    // place built, warriors raised, a venture, a sacrifice, a ritual, or letting the season
    // pass; at Sacred Time it allots the year's magic. On unless turned off.
    void setTakesDecisions(bool on) { m_takesDecisions = on; }
    // Writes what each scene shows to `lines` (not owned; null for none) as a player reads it:
    // "== <scene>", its texts, the responses offered ("1. <text>") and the answer ("> 1"), each
    // skill test and how it went ("Test: ..."), and in words each battle ("Battle: ..."), raid on
    // the clan ("Raid: ...") and decision ("Decision: ..."). With `headedTime` (not owned) the
    // driver heads the lines with the turn they happen in ("--- <when> ---") whenever time has
    // moved on since the last heading: the scenes that follow a turn's advance are told under the
    // turn they run in.
    void setTranscript(QStringList* lines, int* headedTime = nullptr);
    void playTurns(int count);
    // Plays every entry that is runnable now without letting time pass
    // (TurnLoop::dispatchDueItems: the game is asked before each whether the clan can go on);
    // answers how many were shown.
    int dispatchRunnableItems();
    // Plays one scene to its end, from its first word; answers NO when it would not end.
    bool playScene(const QString& name);

    // What was played, in order: "<name>" per scene shown.
    const QStringList& played() const { return m_played; }
    // Each choice answered: "<scene>: <kind> <answer>".
    const QStringList& answers() const { return m_answers; }
    int scenesShown() const { return int(m_played.size()); }
    // The raids on the player clan that came due, in order, and their texts ("<kind> <raider's
    // clan index> <outcome>"): the outcome "won", "lost" or "undecided" followed by the rounds
    // fought, or "unseen" (a herd raid nobody saw coming), "averted" (a herd raid that ended
    // before the fighting) or "unfought" (no raider to fight).
    const QList<RaidOnUs>& raidRecords() const { return m_raids; }
    QStringList raids() const { return RecordTexts(m_raids); }
    // The decisions taken, in order, and their texts: "pass", "raid <clan> <outcome>" and "herd
    // raid <clan> <outcome>" (the outcome as for raids(), or "turned back" when the raid was not
    // fought), "emissary <clan>", "caravan <clan>", "exploration <goal>", "holy place <deity>
    // <size>", "warriors <count now>", "venture <id>", "sacrifice <deity> <effect>", "ritual
    // <myth>", and at Sacred Time "magic <area>=<level> ...".
    const QList<HeadlessDecision>& decisionRecords() const { return m_decisions; }
    QStringList decisions() const { return RecordTexts(m_decisions); }
    // The scenes that stopped on a fault of their words, in order; the transcript shows each
    // where it stopped ("Stopped: ..."). The game goes on as it does on the screens.
    const QList<SceneFault>& faults() const { return m_faults; }

    // Queues `scene` ahead of every other once the clan is founded: when the chapter's opening
    // has asked its questions (at once when the opening is not queued any more), so that the
    // scene plays in the game as a player meets it.
    void runOnceFounded(const QString& scene);
    // The scene given to runOnceFounded is queued.
    bool queuedOnceFounded() const { return m_sceneOnceFounded.isEmpty(); }
    // The delay that puts a scene ahead of every other, the opening scripts too.
    static constexpr int kFirstOfAllDelay = -99999;

    // Takes this turn's decision (HeadlessDecisions.cpp); false when the chooser let the season
    // pass, or the decision it drew was impossible now.
    bool takeDecision();
    // The careful player's decision (kAnswersCareful): the first of these that can be taken
    // now: an empty chief's seat filled, a raid answered, horses bought, warriors raised (a
    // muster worth the season), a fortification built, herds restored, a sacrifice against a bad
    // omen, the healer's shrine for the sick, a party sent beyond the clan's lands when none has
    // gone for two years;
    // else one of the other decisions, drawn, of which an emissary goes only to a neighbour that
    // is not yet a friend or ally and a caravan only to open a trading road with a neighbour. The
    // season passes only when nothing worth doing can be done.
    bool takeCarefulDecision();
    // The careful player keeps its cattle (gives, sacrifices and sells none) while its herds
    // are short.
    bool keepsHerds() const;
    // On the Sacred Time screen: allots the clan's magic to the year's areas, a level at a time,
    // the chooser drawing among the areas still below the chapter's cap (health, fields and
    // pastures drawn more often); recorded as "magic <area>=<level> ...".
    void allotSacredTimeMagic();

private:
    // The warriors a dialog sends along by default.
    struct Escort {
        int elite = 0;
        int regular = 0;
    };

    // The decisions, each answering false when it cannot be taken now.
    bool raid(int kind);
    // A raid of that kind on that clan, for that reason (the story's words: "who feud with us").
    bool raidClan(int kind, Clan& target, const QString& reason);
    // To a clan drawn among those the clan has met (that pass `to`, when given).
    bool sendEmissary(const std::function<bool(const Clan&)>& to = {});
    // The same; with the goal given (not 0), the caravan goes for that and nothing else.
    bool sendCaravan(const std::function<bool(const Clan&)>& to = {}, int goalWanted = 0);
    bool sendExplorers();
    // The careful player's party to the nearest land beyond the clan's own that nobody of it has
    // seen, as the exploration map sends one there; false when there is no such land within
    // reach, or no leader or escort for it.
    bool sendExplorersAfar();
    bool buildHolyPlace();
    // Raises warriors towards `goal` (0: the median clan's number) as the goods pay for them;
    // false when fewer than `fewest` can be raised.
    bool raiseWarriors(int goal = 0, int fewest = 1);
    // Seats the best of the leaders who may be chief in an empty chief's seat (the others that
    // may sit filling any other empty seat), as the reorganize dialog does; false when the seat
    // is held or nobody may take it.
    bool fillChiefsSeat();
    // The first of the chapter's fortifications not yet built, when `goodsKept` goods stay
    // after its cost.
    bool buildFortification(int goodsKept);
    bool startVenture();
    bool sacrifice();
    bool performRitual();
    // The game's valid deities that pass the test, in number order.
    QList<int> validDeitiesWhere(const std::function<bool(int)>& test) const;
    // The leader a dialog picks by default: the best in the skill among those free to go.
    int defaultLeader(int skill) const;
    // Whom a dialog that sends someone to another clan sends, and to whom: a clan the player
    // clan has met, drawn by the chooser, and the default leader for the skill; no clan when
    // there is none to visit or nobody to lead.
    struct Visit {
        Clan* target = nullptr;
        int leader = -1;
    };
    Visit visitorFor(int skill, const std::function<bool(const Clan&)>& to = {});
    // The escort a mission dialog offers: the elite and regulars wanted, as far as the clan's
    // warriors and its muster (at most `mostRegulars`) allow, sharing the horses it can spare.
    Escort missionEscort(int eliteWanted, int regularWanted, int mostRegulars) const;
    // Fights the game's battle round by round.
    RaidOutcome fightBattle(const QString& label);
    // Records the decision and shows it in the transcript.
    void headTheTurn();
    void record(HeadlessDecision decision);
    // Records a raid on the player clan, told in words; the transcript shows one that was not
    // fought (a battle shows itself).
    void recordRaidOnUs(RaidOnUs raid);
    // The loop's shell: each item is played to its end at once.
    void showScene(const QueueItemPtr& item) override;
    void showNews(const QueueItemPtr& item, const QueueItemPtr& herdRaid) override;
    // Fights the raid's prepared battle round by round, our side taking the computer's choice
    // and the chooser answering parleys; the battle is dropped once it is over.
    void showRaid(const QueueItemPtr& item, int message) override;
    void showBattleResults(const QueueItemPtr& item) override;
    // The battle's aftermath, as the results screen reads it out after every battle fought to
    // its end: the war leader's count of the cost, and what a duel of the battle came to.
    void playAftermath(const Combat& battle);
    void passedOver(const QueueItemPtr& item) override;
    // Keeps the management screen shown as the loop's last one, as the game screen does, so the
    // loop goes back to it after the next pass.
    void showScreen(int screen, bool animated) override;
    void saveGame(TurnSavePoint point) override { m_savePoints.append(point); }
    // Plays the item's scene and ends it through the loop.
    void playAndEnd(const QueueItemPtr& item);
    bool answerChoice(Script& scene);
    int pick(int low, int high);  // low ... high, inclusive
    // One of the entries of a list that is not empty, drawn by pick().
    template <typename List>
    const auto& pickFrom(const List& list)
    {
        return list.at(pick(0, int(list.size()) - 1));
    }
    void showText(const QString& text);
    void showAnswer(Script& scene, int response);
    // A prompt's answer in words for the transcript: "Yes" or "No", a clan's, a leader's or a
    // deity's name, a count with what it counts ("goods: 12"); the number for the others.
    QString answerInWords(int kind, int value) const;
    // The scene stopped on a fault of its words (its interpreter says why): recorded, and
    // shown in the transcript where it stopped.
    void noteFault(const QString& scene, const QString& why);

    Game& m_game;
    QRandomGenerator m_chooser;
    QStringList m_played;
    QStringList m_answers;
    QList<RaidOnUs> m_raids;
    QList<HeadlessDecision> m_decisions;
    QList<SceneFault> m_faults;
    QString m_sceneOnceFounded;
    bool m_takesDecisions = true;
    QList<int> m_screens;
    QList<TurnSavePoint> m_savePoints;
    int m_lastMessage = -1;
    AnswerMode m_mode = kAnswersRandom;
    bool m_answersFirst = false;
    QStringList* m_transcript = nullptr;
    int* m_headedTime = nullptr;
    // Why the careful player takes the decision under way (its story adds it); empty for none.
    QString m_reason;
    // This driver watches the game's skill tests for its transcript.
    bool m_watchesTests = false;
    TurnLoop m_loop;
};
