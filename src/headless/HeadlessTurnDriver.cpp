// The headless turn loop and scene player.
#include "headless/HeadlessTurnDriver.h"

#include "chapters/remarks/RemarkRows.h"
#include "headless/HeadlessRemarks.h"
#include "headless/HeadlessSession.h"
#include "script/Chapter.h"
#include "combat/Combat.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "script/QueueKinds.h"
#include "utilities/Log.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"
#include "script/ScriptTypes.h"
#include "script/SceneQueue.h"

#include <QSet>

#include <memory>

// Plays the game's turns with a seeded chooser in the player's place. playTurn() takes the
// season's decision and lets the turn loop advance; the loop, built on this driver, calls back
// with the scenes, news, raids and battle results to show. Scenes are run and answered by
// playScene() and battles fought by fightBattle(), and control returns to the loop through
// endScriptWithWinLose(), or advanceFromQuestionnaire() after the opening. Answers are drawn
// through the chooser in a fixed order, so an added or dropped draw changes all that follows it in
// the turn. Records pile up here for the session to collect, and the transcript is written only
// when one was set.
QString AnswerModeWord(AnswerMode mode) { return AnswerModeDescription(mode).mid(int(qstrlen("kAnswers"))).toLower(); }

// The reverse of AnswerModeWord(), found by making the word of each mode and comparing.
// kAnswersFirst has the word "first"; the match is exact, so "First" finds nothing.
std::optional<AnswerMode> AnswerModeForWord(const QString& word)
{
    const QMap<qint32, QString> modes = AnswerModeNamesByValue();
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        if (AnswerModeWord(AnswerMode(it.key())) == word) return AnswerMode(it.key());
    return std::nullopt;
}

HeadlessTurnDriver::HeadlessTurnDriver(Game& game, quint32 chooserSeed)
    : m_game(game), m_chooser(chooserSeed), m_loop(*this, &game)
{
    // As the game screen picks a game up: on the management screen it was left on, else the
    // clan's.
    const int screen = game.currentScreen();
    m_loop.setLastManagementScreen(screen >= TurnLoop::kClanScreen && screen <= TurnLoop::kSacredTimeScreen ? screen
                                                                                                            : TurnLoop::kClanScreen);
}

void HeadlessTurnDriver::showScreen(int screen, bool animated)
{
    Q_UNUSED(animated);
    m_screens.append(screen);
    // The first screen of the year is the clan's; Sacred Time is a management screen too.
    const int shown = screen == TurnLoop::kFirstOfYearScreen ? TurnLoop::kClanScreen : screen;
    // A screen outside this range is still listed in m_screens but leaves the remembered
    // management screen as it was.
    if (shown >= TurnLoop::kClanScreen && shown <= TurnLoop::kSacredTimeScreen) m_loop.setLastManagementScreen(shown);
}

void HeadlessTurnDriver::runOnceFounded(const QString& scene)
{
    m_sceneOnceFounded = scene;
    const QString opening = m_game.chapter().firstScript();
    // With the opening no longer queued the clan is already founded, so the scene is queued at
    // once and the name cleared, which keeps it from being queued twice. Otherwise showScene()
    // queues it when the opening has been played.
    if (opening.isEmpty() || !m_game.queue().isInQueue(opening)) {
        m_game.queueScript(scene, kFirstOfAllDelay);
        m_sceneOnceFounded.clear();
    }
}

// The watcher holds a bare pointer to the caller's transcript, so it must not stay in the game
// after the driver that set it. A driver that set none leaves the game's watcher alone.
HeadlessTurnDriver::~HeadlessTurnDriver()
{
    if (m_watchesTests) m_game.setTestWatcher({});
}

// Null lines end the transcript and remove the watcher. Any other list must outlive this driver,
// since only its address is kept.
void HeadlessTurnDriver::setTranscript(QStringList* lines, int* headedTime)
{
    m_transcript = lines;
    // Without lines there is no header time either. headTheTurn() relies on this: it tests only
    // m_headedTime before it writes to m_transcript.
    m_headedTime = lines ? headedTime : nullptr;
    m_watchesTests = lines != nullptr;
    if (!lines) {
        m_game.setTestWatcher({});
        return;
    }
    m_game.setTestWatcher([lines](const SkillTests::TestTaken& test) {
        // Dropping the first three characters turns "vs_Hard" into "hard".
        const QString level = OppositionLevelDescription(test.level).mid(3).toLower();  // "vs_Hard"
        lines->append(QStringLiteral("Test: %1%2 against %3 (%4): %5, degree %6")
                          .arg(test.skill, test.testee.isEmpty() ? QString() : QStringLiteral(" of %1").arg(test.testee), test.opposition,
                               level, test.won ? QStringLiteral("won") : QStringLiteral("lost"))
                          .arg(test.degree));
    });
}

// Both ends can come up: pick(1, 3) adds 0, 1 or 2 to 1. An empty or single-valued range gives
// `low` without a draw from the chooser, and so does answering first, where pick(0, 1) is thus 0
// for every yes or no, parley and battle it decides.
int HeadlessTurnDriver::pick(int low, int high)
{
    if (high <= low || m_answersFirst) return low;
    return low + int(m_chooser.bounded(quint32(high - low + 1)));
}

void HeadlessTurnDriver::showText(const QString& text)
{
    if (m_transcript && !text.isEmpty()) m_transcript->append(text);
}

// Must be called before doResponse(), while the responses on offer are still the ones to list.
// Responses are numbered from 1.
void HeadlessTurnDriver::showAnswer(Script& scene, int response)
{
    if (!m_transcript) return;
    for (int n = 1; n <= scene.responseCount(); ++n) m_transcript->append(QStringLiteral("%1. %2").arg(n).arg(scene.responseText(n)));
    m_transcript->append(QStringLiteral("> %1").arg(response));
}

void HeadlessTurnDriver::playTurns(int count)
{
    for (int i = 0; i < count; ++i) playTurn();
}

void HeadlessTurnDriver::playTurn()
{
    // A reading of the council's remarks hears every screen's before each decision.
    if (m_takesDecisions && remarkrows::isCounting()) ComposeEveryScreensRemarks(m_game);
    // Sacred Time has its own way out of the loop and takes no season's decision.
    if (m_game.season() == kSacredTime) {
        // The magic of the coming year, then the Sacred Time screen's way out.
        if (m_takesDecisions) allotSacredTimeMagic();
        m_loop.advanceFromSacredTime();
        return;
    }
    // The decision belongs to the season now showing, so it comes before the loop moves on. With
    // m_takesDecisions off the turn only advances.
    if (m_takesDecisions) takeDecision();
    m_loop.advanceTurn();
}

int HeadlessTurnDriver::dispatchRunnableItems() { return m_loop.dispatchDueItems(); }

// The win or loss is read after the scene, which may itself have decided the game. A scene cut off
// at its limit ends like any other, as playScene()'s result is not looked at.
void HeadlessTurnDriver::playAndEnd(const QueueItemPtr& item)
{
    playScene(item->name());
    m_loop.endScriptWithWinLose(m_game.winLose());
}

void HeadlessTurnDriver::showScene(const QueueItemPtr& item)
{
    playScene(item->name());
    // The chapter's opening has asked the questionnaire: as the intro screen's end does, the
    // saga begins, the chapter sets the game up from the answers, and the loop goes on.
    if (item->type() == kQueueIntroduction && item->name() == m_game.chapter().firstScript()) {
        // The order matters: the answers found the clan first, then the waiting scene is queued,
        // and only then does the loop go on and find it. This path returns without
        // endScriptWithWinLose(), because advanceFromQuestionnaire() already carries the loop
        // further.
        m_game.completeQuestionnaire();
        if (!m_sceneOnceFounded.isEmpty()) {
            m_game.queueScript(m_sceneOnceFounded, kFirstOfAllDelay);
            m_sceneOnceFounded.clear();
        }
        m_loop.advanceFromQuestionnaire();
        return;
    }
    m_loop.endScriptWithWinLose(m_game.winLose());
}

void HeadlessTurnDriver::showNews(const QueueItemPtr& item, const QueueItemPtr& herdRaid)
{
    // A herd raid that nobody saw coming is only news of the herds lost.
    if (herdRaid) {
        // The empty story and the zero time are filled in by recordRaidOnUs().
        recordRaidOnUs({herdRaid->type(), herdRaid->clan(), {RaidOutcome::Result::Unseen}, {}, 0});
        m_game.setCurrentlyInteracting(item);
    }
    playAndEnd(item);
}

void HeadlessTurnDriver::showBattleResults(const QueueItemPtr& item) { playAndEnd(item); }

// Only raids leave a record when the loop passes an item over; they are listed as unfought so that
// the count of raids that came due stays whole.
void HeadlessTurnDriver::passedOver(const QueueItemPtr& item)
{
    if (item->isRaid()) recordRaidOnUs({item->type(), item->clan(), {RaidOutcome::Result::Unfought}, {}, 0});
}

// Runs a scene to its end, answering each prompt. False means it was cut off after
// kMaxInteractionsPerScene answers. What it listens with is removed by the two local structs,
// whichever return is taken.
bool HeadlessTurnDriver::playScene(const QString& name)
{
    OSL& gameOsl = m_game.osl();
    // A battle's results keep the variables the battle set for them, as on the results screen.
    if (!m_game.scriptHasTag(name, QStringLiteral("@battleResults"))) gameOsl.resetVariablesBeforeInteractivity();
    const std::unique_ptr<Script> scene = Script::scriptWithName(m_game.scripts(), name);
    OSL runner(&gameOsl);

    // The numbers of the messages the scene has sent since the last look; the loop below reads
    // them to learn that the scene is over.
    QSet<int> messages;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(
        QString::fromLatin1(kSendToCurrentScene),
        [&messages](const Notification& n) { messages.insert(n.userInfo.value(QStringLiteral("message")).toInt()); },
        scene.get());
    // The observer writes into `messages`, a local. This guard is declared after it and so
    // destroyed before it, which leaves no observer pointing at a set that is gone.
    struct Unobserve {
        NotificationCenter& center;
        NotificationCenter::Token token;
        ~Unobserve() { center.removeObserver(token); }
    } unobserve{center, token};

    // A fault of the scene's words ends it with the interpreter's error "<scene> ends: <why>":
    // the last one is noted when the scene is over.
    QString fault;
    // The scene's own name is part of the prefix, so an error logged about another scene is not
    // put down to this one. For a scene "a", the text "a ends: no such word" leaves "no such
    // word".
    const QString faultPrefix = name + QStringLiteral(" ends: ");
    const auto faultToken = center.addObserver(
        QString::fromLatin1(kLogErrorNotification),
        [&fault, &faultPrefix](const Notification& n) {
            const QString text = n.userInfo.value(QStringLiteral("text")).toString();
            if (text.startsWith(faultPrefix)) fault = text.mid(faultPrefix.size());
        },
        Log::notificationObject());
    // Works from its destructor, after completed() on either way out, so the fault's line follows
    // all that the scene showed. It refers to `fault` and `name` and must therefore stay declared
    // after `fault`.
    struct FaultNote {
        HeadlessTurnDriver& driver;
        NotificationCenter& center;
        NotificationCenter::Token token;
        const QString& fault;
        const QString& name;
        ~FaultNote()
        {
            center.removeObserver(token);
            if (!fault.isEmpty()) driver.noteFault(name, fault);
        }
    } faultNote{*this, center, faultToken, fault, name};

    // Listed before it runs, so that a scene which stops on a fault is among those played too.
    m_played.append(name);
    if (m_transcript) {
        headTheTurn();
        m_transcript->append(QStringLiteral("== %1").arg(name));
    }
    scene->runWithOSL(runner);
    showText(scene->text());
    for (int step = 0; step < kMaxInteractionsPerScene; ++step) {
        // Copied and emptied before the answer, so that each pass sees only what the run or the
        // answer just before it sent.
        const QSet<int> seen = messages;
        messages.clear();
        // An end message outweighs whatever the scene's result still asks for, so it is tested
        // first.
        if (seen.contains(kSceneDone) || seen.contains(kSceneFinal) || seen.contains(kTriggerScript)) break;
        // A new choice, a nested battle and plain text are told by the scene's result and are
        // tried before the ordinary responses. With none of them left, and no end message, the
        // scene is taken to be over.
        if (scene->result() == kNewChoice) {
            answerChoice(*scene);
        } else if (scene->resultIsNestedBattle()) {
            // No battle can be fought here: the chooser decides who won.
            Game::setVariableToInteger(var_battleWinner, pick(0, 1) == 1 ? 1 : -1);
            // The winner is read back from the variable, so the list shows what the scene will
            // find: 1 when the clan won, -1 when it lost.
            m_answers.append(QStringLiteral("%1: battle %2").arg(name).arg(Game::integerVariable(var_battleWinner)));
            scene->setChoiceValue(-1);
            scene->restart();
        } else if (scene->result() == kShowTextOnly) {
            scene->restart();
        } else if (scene->responseCount() > 0) {
            const int n = pick(1, scene->responseCount());
            m_answers.append(QStringLiteral("%1: response %2").arg(name).arg(n));
            showAnswer(*scene, n);
            scene->doResponse(n);
        } else {
            break;
        }
        showText(scene->resultText());
        // A scene that keeps coming back to its own prompts would hold the game here. After the
        // last answer allowed it is logged, completed and left.
        if (step == kMaxInteractionsPerScene - 1) {
            Log::error(QStringLiteral("headless turn: %1 did not end after %2 answers").arg(name).arg(kMaxInteractionsPerScene));
            scene->completed();
            return false;
        }
    }
    scene->completed();
    return true;
}

// Reached from playScene()'s guard when the scene is already over, so the time noted is the time
// at its end.
void HeadlessTurnDriver::noteFault(const QString& scene, const QString& why)
{
    m_faults.append({scene, why, m_game.time()});
    if (m_transcript)
        m_transcript->append(QStringLiteral("Stopped: %1 stopped here on a script error (%2); the game goes on without the rest of it.")
                                 .arg(scene, why));
}

// For the transcript only; the answers list keeps the bare number. A clan, leader or deity that
// cannot be found falls through the table of counts, which has no such kinds, and is shown as its
// number.
QString HeadlessTurnDriver::answerInWords(int kind, int value) const
{
    switch (kind) {
    case kChooseYesNo:
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case kChooseClan:
        if (const Clan* clan = Clan::clanWithIndexIfAny(value)) return clan->name();
        break;
    case kChooseLeader:
        if (const Clan* clan = Clan::playerClanIfAny())
            if (const Person* person = clan->findPerson(value)) return person->name();
        break;
    case kChooseDeity:
    case kChooseDeityIncludingChaos:
    case kChooseDeityList:
        // Asked with contains() first, since value() on a missing key would give a default entry
        // and with it an empty name.
        if (m_game.chapter().allDeities().contains(value)) return m_game.chapter().allDeities().value(value).name;
        break;
    default:
        break;
    }
    // A count of something: what it counts, and the count ("goods: 12").
    struct Counted {
        int kind;
        const char* what;
    };
    static constexpr Counted kCounts[] = {
        {kChooseHerds, "cattle"},     {kChooseGoods, "goods"},     {kChooseSacrifice, "sacrifice"},
        {kChooseFood, "food"},        {kChooseHorses, "horses"},   {kChooseWealth, "wealth"},
        {kChooseWealthAndFood, "wealth and food"}, {kChooseWealthAndHorses, "wealth and horses"},
        {kChooseWarriors, "warriors"}, {kChooseMilitary, "warriors"}, {kChooseTribute, "tribute"},
        {kChooseEscort, "escort"},
    };
    for (const Counted& count : kCounts)
        if (count.kind == kind) return QStringLiteral("%1: %2").arg(QLatin1String(count.what)).arg(value);
    return QString::number(value);
}

// Answers one prompt by its kind: the answer is noted, the value handed to the scene, and the
// scene run on. Each kind must end in restart() or doResponse(), or playScene() would meet the
// same prompt again at its next step.
bool HeadlessTurnDriver::answerChoice(Script& scene)
{
    OSL& runner = *scene.scriptRunner();
    const int kind = scene.whatChoice();
    const QString label = QStringLiteral("%1: %2").arg(scene.name(), ScriptChoiceDescription(kind));
    // A prompt other than the responses: its caption, then the answer as the answers list has it.
    if (kind != kChooseOptions) showText(scene.caption());
    // The answer as the answers list keeps it, and in words for the transcript.
    auto answer = [&](const QString& given, const QString& inWords) {
        m_answers.append(QStringLiteral("%1 %2").arg(label, given));
        if (m_transcript) m_transcript->append(QStringLiteral("> %1").arg(inWords));
    };
    auto restartWith = [&](int v) {
        answer(QString::number(v), answerInWords(kind, v));
        // The value is set before the restart, because the scene goes on from it.
        scene.setChoiceValue(v);
        scene.restart();
    };
    auto restartWithNothing = [&] {
        answer(QStringLiteral("none"), QStringLiteral("(nothing to choose from)"));
        // Empties the value, so the scene does not take an earlier result for the answer.
        runner.value().erase();
        scene.restart();
    };
    const OSLValue list = scene.list();
    // A list gives its entries, a single object a list of one, and anything else no keys at all,
    // which the kinds that pick from a list answer with nothing.
    const QList<int32_t> keys = list.isList() ? list.list() : (list.isObjectOrList() ? QList<int32_t>{list.integer()} : QList<int32_t>());

    switch (kind) {
    case kChooseOptions:
        // An options prompt that offers no responses is still answered, with 0, so that the scene
        // can go on.
        if (scene.responseCount() > 0) {
            const int n = pick(1, scene.responseCount());
            m_answers.append(QStringLiteral("%1 response %2").arg(label).arg(n));
            showAnswer(scene, n);
            scene.doResponse(n);
        } else {
            restartWith(0);
        }
        return true;
    case kChooseYesNo:
        restartWith(pick(0, 1));
        return true;
    case kChooseClans: {
        QList<int> chosen;
        // Each clan is decided on its own, so none or all may be chosen. Answering first leaves
        // all of them out, since pick(0, 1) is then 0.
        for (int32_t key : keys)
            if (pick(0, 1) == 1) chosen.append(key);
        QStringList names;
        for (int index : std::as_const(chosen))
            if (const Clan* clan = Clan::clanWithIndexIfAny(index)) names.append(clan->name());
        answer(QStringLiteral("%1 clans").arg(chosen.size()), names.isEmpty() ? QStringLiteral("(no clan)") : names.join(QStringLiteral(", ")));
        scene.setChoiceValues(chosen);
        scene.restart();
        return true;
    }
    case kChooseClan:
    case kChooseDeity:
    case kChooseDeityIncludingChaos:
    case kChooseDeityList:
    case kChooseLeader:
    case kChooseTreasure:
        if (keys.isEmpty()) {
            restartWithNothing();
        } else {
            restartWith(pickFrom(keys));
        }
        return true;
    case kChooseSpirit: {
        // Drawn from all the chapter's spirits and not from the scene's list.
        const QStringList spirits = m_game.chapter().allSpirits().keys();
        const QString spirit = spirits.isEmpty() ? QString() : pickFrom(spirits);
        answer(spirit, spirit.isEmpty() ? QStringLiteral("(no spirit)") : spirit);
        scene.setChoiceString(spirit);
        scene.restart();
        return true;
    }
    case kChooseName:
        // The default name is taken without a draw, so naming the clan does not shift the
        // chooser's later answers.
        answer(m_game.defaultClanName(), m_game.defaultClanName());
        runner.value().assignValue(OSLValue::valueWithString(m_game.defaultClanName()));
        scene.restart();
        return true;
    default:
        // Amounts lie between the scene's limits, both included. Answering first takes the
        // smallest, and so does a scene whose largest is not above its smallest.
        restartWith(pick(scene.minValue(), scene.maxValue()));
        return true;
    }
}

// Either ends the raid as news or fights it, and in both cases records it once before the loop
// goes on.
void HeadlessTurnDriver::showRaid(const QueueItemPtr& item, int message)
{
    Q_UNUSED(message);
    const Clan* raider = Clan::clanWithIndexIfAny(item->clan());
    const QString who = raider ? raider->name() : QStringLiteral("clan %1").arg(item->clan());
    // A name ending in "s" takes a bare apostrophe: "the Rams' herd raid on us".
    const QString raid = QStringLiteral("the %1%2 %3 on us")
                             .arg(who, who.endsWith(QLatin1Char('s')) ? QStringLiteral("'") : QStringLiteral("'s"),
                                  item->type() == type_CattleRaid ? QStringLiteral("herd raid") : QStringLiteral("raid"));
    Combat& battle = *m_game.battle();
    // As the news of the raid proceeds: a herd raid may end before any fighting.
    if (!battle.shouldProceedToBattle()) {
        // The name of the news is asked of the battle before cancelRaid() ends the raid; the scene
        // itself plays afterwards.
        const QString news = battle.resultScript();
        recordRaidOnUs({item->type(), item->clan(), {RaidOutcome::Result::Averted}, {}, 0});
        m_game.cancelRaid();
        if (m_game.scriptExists(news)) playScene(news);
    } else {
        battle.arriveAtDestination();
        Log::message(QStringLiteral("headless turn: fighting %1").arg(battle.description()));
        // The battle is fought while this argument is worked out, so its scenes and its transcript
        // line come before the record.
        recordRaidOnUs({item->type(), item->clan(), fightBattle(raid), {}, 0});
    }
    // The raid is over: the game no longer waits on it.
    m_game.setCurrentlyInteracting(nullptr);
    m_loop.endScriptWithWinLose(m_game.winLose());
}

// Fights the game's current battle to its end and gives back the outcome by value, so the caller
// has no need of the battle after cancelRaid(). `label` only names it in the transcript.
RaidOutcome HeadlessTurnDriver::fightBattle(const QString& label)
{
    Combat& battle = *m_game.battle();
    battle.us().decideOnBattleMagicFor(battle);
    battle.proceedToCombat();
    battle.setForceBonus();
    // Our side takes the computer's choice each round (as a careful player would, holding back
    // from flight until the battle is nearly lost); the chooser answers a proposed parley.
    Combat::AutoPlayer player;
    player.acceptParley = [this] { return pick(0, 1) == 1; };
    // A battle scene the game does not have is logged and skipped, and the battle continues.
    player.playScene = [this](const QString& scene) {
        if (m_game.scriptExists(scene)) playScene(scene);
        else Log::error(QStringLiteral("headless turn: no battle scene %1").arg(scene));
    };
    const int rounds = battle.playToEnd(player);
    const int winner = battle.winner();
    // Two values count as a win, kUs and 20, and two as a loss, kThem and -20. Every other value
    // is undecided.
    const RaidOutcome::Result result = winner == kUs || winner == 20     ? RaidOutcome::Result::Won
                                       : winner == kThem || winner == -20 ? RaidOutcome::Result::Lost
                                                                          : RaidOutcome::Result::Undecided;
    const RaidOutcome outcome{result, rounds};
    if (m_transcript) {
        headTheTurn();
        m_transcript->append(QStringLiteral("Battle: %1: %2.").arg(label, outcome.story()));
    }
    // Only a battle that reached its final state has an aftermath. It must be told before
    // cancelRaid(), because playAftermath() still reads the battle's closing text.
    if (battle.state() == state_Final) playAftermath(battle);
    m_game.cancelRaid();
    return outcome;
}

void HeadlessTurnDriver::playAftermath(const Combat& battle)
{
    static const QString kAftermath = QStringLiteral("battle_Results");
    if (!m_game.scriptExists(kAftermath)) return;
    // The scene reads the battle's last word from "result", as on the results screen; the
    // variable is the game's scratch value too, so it is given back as the battle left it and a
    // seed plays the same game with its aftermaths told.
    const OSLValue kept = *Game::variable(QStringLiteral("result"));
    // `kept` is a copy and not the pointer, which would show the new text after this line.
    // playScene() resets the variables first unless the scene carries the @battleResults tag, so
    // the aftermath scene depends on having it.
    Game::setVariableToString(QStringLiteral("result"), battle.resultText());
    playScene(kAftermath);
    Game::setVariableToValue(QStringLiteral("result"), kept);
}

void HeadlessTurnDriver::headTheTurn()
{
    // The time is shared with the session: a turn it headed at time 40 gets no second header here,
    // and the first line written at 41 gets a new one. A null time means there is no transcript.
    if (!m_headedTime || *m_headedTime == m_game.time()) return;
    m_transcript->append(QStringLiteral("--- %1 ---").arg(HeadlessSession::whenText(m_game.time())));
    *m_headedTime = m_game.time();
}

void HeadlessTurnDriver::record(HeadlessDecision decision)
{
    // Stamped here, so callers need not set the time, and anything they put there is overwritten.
    decision.time = m_game.time();
    m_decisions.append(std::move(decision));
    // The story is completed in the stored record, since `decision` has been moved from. The
    // reference holds only until the list next grows.
    HeadlessDecision& taken = m_decisions.last();
    if (!m_reason.isEmpty()) taken.story += QStringLiteral(" Why: %1.").arg(m_reason);
    if (m_transcript) m_transcript->append(QStringLiteral("Decision: %1").arg(taken.story.isEmpty() ? taken.text() : taken.story));
}

void HeadlessTurnDriver::recordRaidOnUs(RaidOnUs raid)
{
    // As in record(), the time and the story are set here whatever the caller passed. A raider
    // that cannot be looked up is told as "Raiders".
    raid.time = m_game.time();
    const Clan* raider = Clan::clanWithIndexIfAny(raid.clan);
    const QString who = raider ? QStringLiteral("The %1").arg(raider->name()) : QStringLiteral("Raiders");
    raid.story = QStringLiteral("%1 %2: %3.")
                     .arg(who, raid.kind == type_CattleRaid ? QStringLiteral("raided our herds") : QStringLiteral("raided us"),
                          raid.outcome.story());
    // A fought raid already has its "Battle:" line from fightBattle(), so only the others get a
    // line here and no raid is told twice.
    if (m_transcript && !raid.outcome.fought()) {
        headTheTurn();
        m_transcript->append(QStringLiteral("Raid: %1").arg(raid.story));
    }
    // Moved last, as the lines above still read the raid.
    m_raids.append(std::move(raid));
}
