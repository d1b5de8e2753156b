// The game's side of the scene machinery: the class-level facade over the script variables,
// queueing and running scripts, handing a queue item to the variables, the random scene and
// rumour, the least recent and least used script, and the variables report.
#include "game/Game.h"

#include "game/GameCalendar.h"

#include "playerclan/CouncilAdvice.h"
#include "playerclan/PlayerClan.h"

#include "model/Clan.h"
#include "model/Person.h"

#include "script/RunningScene.h"

#include "utilities/Dice.h"
#include "game/GameLimits.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "platform/Paths.h"
#include "utilities/RandomPicks.h"
#include "utilities/RuntimeHelpers.h"
#include "script/SceneTriggers.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"

#include <QDir>
#include <algorithm>
#include <climits>

// --- The facade -------------------------------------------------------------------------------

OSLValuePtr Game::variable(const QString& name)
{
    // Uses sharedGame() with no test for a running game, unlike the other accessors in this
    // facade. variableHoldsClan and variableHoldsPerson read through here and share that
    // precondition.
    return sharedGame().osl().objectForKeyedSubscript(name);
}

int Game::integerVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    // Without a game the answer is 0, so a caller cannot tell that case from a variable holding 0.
    return game ? game->osl().integerVariable(name) : 0;
}

bool Game::booleanVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    return game ? game->osl().booleanVariable(name) : false;
}

QString Game::stringVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    if (!game) return QString();
    // Reading a global that was never set leaves it unset, as the other readers do.
    OSL& osl = game->osl();
    // Local names skip the existence test and are read directly; only an unset global returns
    // early.
    if (!OSL::isLocalName(name) && !osl.variableExists(name)) return QString();
    const OSLValuePtr v = osl.objectForKeyedSubscript(name);
    return v->isString() ? v->string() : QString();
}

double Game::numberVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    if (!game || !game->osl().variableExists(name)) return 0;
    const OSLValuePtr value = game->osl().objectForKeyedSubscript(name);
    // Integer part plus 65536ths: 3 with a fraction of 16384 gives 3.25. Other kinds of value give
    // 0.
    return value->isNumber() ? value->integerValue() + value->fraction() / 65536.0 : 0;
}

int Game::personIndexInVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    if (!game || !game->osl().variableExists(name)) return 0;
    const OSLValuePtr value = game->osl().objectForKeyedSubscript(name);
    // A list of persons answers 0, as nobody does; use variableHoldsPerson to look inside a list.
    return value->isPerson() && !value->isList() ? value->personIndex() : 0;
}

bool Game::variableHoldsClan(const QString& name, const Clan& clan)
{
    const OSLValue& value = *variable(name);
    // There is no test against lists here, so a list that contains the clan counts as well as a
    // single clan. The kind is checked first, so values of other kinds are never compared.
    return value.isClan() && value.containsValue(OSLValue::valueWithClan(&clan));
}

bool Game::variableHoldsPerson(const QString& name, const Person& person)
{
    // An empty name means that no variable was given, so nothing is read.
    if (name.isEmpty()) return false;
    const OSLValue& value = *variable(name);
    return value.isPerson() && value.containsValue(OSLValue::valueWithPerson(&person, person.index()));
}

KeyValueCoding* Game::clanVariable(const QString& name)
{
    Game* game = sharedGamePointer();
    if (!game) return nullptr;
    const OSLValuePtr v = game->osl().objectForKeyedSubscript(name);
    // Only a single clan qualifies; a list gives null because there is no one clan to return.
    return v->isClan() && !v->isList() ? v->clan() : nullptr;
}

void Game::setVariableToInteger(const QString& name, int value)
{
    // With no game running the setter does nothing, and the same holds for the setters that
    // follow.
    if (Game* game = sharedGamePointer()) game->osl().setObject(OSLValue::shared(OSLValue::valueWithInteger(value)), name);
}

void Game::setVariableToString(const QString& name, const QString& value)
{
    if (Game* game = sharedGamePointer()) game->osl().setObject(OSLValue::shared(OSLValue::valueWithString(value)), name);
}

void Game::setVariableToClan(const QString& name, const KeyValueCoding* clan)
{
    if (Game* game = sharedGamePointer()) game->osl().setObject(OSLValue::shared(OSLValue::valueWithClan(clan)), name);
}

void Game::setVariableToPerson(const QString& name, const KeyValueCoding* person, int index)
{
    if (Game* game = sharedGamePointer())
        game->osl().setObject(OSLValue::shared(OSLValue::valueWithPerson(person, index)), name);
}

void Game::setVariableToValue(const QString& name, const OSLValue& value)
{
    if (Game* game = sharedGamePointer()) game->osl().setObject(OSLValue::shared(OSLValue::valueWithValue(value)), name);
}

QString Game::replacePlaceholdersIn(const QString& text)
{
    Game* game = sharedGamePointer();
    if (!game) return text;
    // Expanding placeholders would otherwise write to the log file. The previous setting is kept
    // and put back afterwards, so logging that was already off stays off.
    const bool wasLogging = Log::logToFile(false);
    const QString expanded = game->osl().replacePlaceholdersIn(text);
    Log::logToFile(wasLogging);
    return expanded;
}

// --- Queueing and running ------------------------------------------------------------------------

QueueItemPtr Game::queueScript(const QString& name, int delay)
{
    return m_queue->queueScript(name, delay);
}

QueueItemPtr Game::queueScript(const QString& name, int delay, const OSLValue& value)
{
    // The -1 stands for no clan; setVariablesForQueueItem only takes clan numbers above 0.
    return m_queue->queueScript(name, delay, -1, value);
}

QueueItemPtr Game::queueUniqueScript(const QString& name, int delay)
{
    // Null tells the caller that the script was already waiting and nothing was added.
    if (m_queue->isInQueue(name)) return nullptr;
    return queueScript(name, delay);
}

std::unique_ptr<RunningScene> Game::runScript(const QString& name)
{
    // The assertion covers a null name only; an empty but non-null one passes on to the
    // interpreter.
    VH_ASSERT(!name.isNull(), QStringLiteral("aName != nil"));
    // A scene that cannot be run (not in the catalogue, nested too deep) is a fault of the
    // scenes: logged, and play goes on without it.
    try {
        return m_osl->doScript(name);
    } catch (const ScriptFaultException& e) {
        Log::error(QStringLiteral("%1 not run: %2").arg(name, e.reason()));
        // Callers must expect null, as textFromRunningScript does.
        return nullptr;
    }
}

QString Game::textFromRunningScript(const QString& name)
{
    const std::unique_ptr<RunningScene> script = runScript(name);
    return script ? script->text() : QString();
}

bool Game::scriptExists(const QString& name) const
{
    return m_scripts->scriptExists(name);
}

bool Game::scriptHasTag(const QString& name, const QString& tag)
{
    // The wanted tag is lowered, so "@deferredRumor" is looked up as "@deferredrumor" and matches
    // only tags stored in lower case. It is a substring search: a tag that is the beginning of a
    // longer one matches that one too.
    return m_scripts->tagsForName(name).contains(tag.toLower());
}

// Requires that the script is not waiting already, is known to the catalogue and has no repeat
// block left (noRepeat below 1). An unknown name is refused.
bool Game::isSafeToQueueScript(const QString& name)
{
    if (m_queue->isInQueue(name)) return false;
    const SceneMetadata* scene = m_scripts->metadataForNameReportError(name, true);
    return scene && scene->noRepeat < 1;
}

void Game::setVariablesForQueueItem(const QueueItem& item)
{
    // An item without a clan or value leaves the trigger variables as they were; nothing is
    // cleared here.
    if (item.clan() > 0) setVariableToClan(var_triggerClan, clanWithIndex(item.clan()));
    if (item.value()) setVariableToValue(var_triggerValue, *item.value());
    if (item.type() == kQueueQuest) setVariableToInteger(var_noDelta, 1);
}

void Game::addSagaBreak()
{
    // The flag works once: it swallows this break and is reset, so the next call appends one again
    // unless a script sets it anew.
    if (booleanVariable(var_dontBreakSaga)) {
        setVariableToInteger(var_dontBreakSaga, 0);
        return;
    }
    appendSagaBreak();
}

// The present turn within the year is part of the calculation, so the same number of seasons can
// come out differently depending on when it is asked; turnsForYears is a fixed multiple.
int Game::turnsForSeasons(int seasons) const { return TurnsForSeasons(seasons, CalendarTurnInYear(m_time)); }

int Game::turnsForYears(int years) const { return years * kTurnsPerYear; }

QString Game::timeText(int time, bool withSeason) const
{
    // Year 12, turn 3 reads "12.3", with a space and the short season name added on request.
    const QString yearAndTurn = QStringLiteral("%1.%2").arg(CalendarYear(time)).arg(CalendarTurnInYear(time));
    return withSeason ? yearAndTurn + QLatin1Char(' ') + ShortSeasonName(CalendarSeason(time)) : yearAndTurn;
}

std::optional<SceneQueueHost::SceneInfo> Game::queueSceneInfo(const QString& name)
{
    // Uses the lookup that takes no reporting flag; an unknown name becomes an empty optional for
    // the queue to handle.
    const SceneMetadata* scene = m_scripts->metadataForName(name);
    if (!scene) return std::nullopt;
    return SceneInfo{scene->type, scene->tags};
}

void Game::runQueuedCode(const QString& name, OSL& osl)
{
    // The code runs against the interpreter passed in, which need not be m_osl.
    std::unique_ptr<Script> script = Script::scriptWithName(*m_scripts, name);
    script->runWithOSL(osl);
}

// --- The random scene --------------------------------------------------------------------------

int Game::disasterAdjustment() const
{
    // The order matters: the early years win over everything else, and riding high wins over the
    // clan's troubles. The result becomes the disaster weight in randomScene.
    if (year() < easiness()) return 100;
    const PlayerClan* player = PlayerClan::playerClan();
    if (player && player->weAreRidingHigh()) return -1;
    // Both measures must be low for 0. Direness 3 with 2 troubles gives 0, while direness 4, or
    // direness 1 with 3 troubles, gives 2.
    if (!player || (player->direness() < 4 && player->troublesForBackstop() < 3)) return 0;
    return 2;
}

// Draws repeatedly from a weighted candidate list until a scene passes every test or the attempts
// run out, and returns an empty string if none does. It has side effects: a draw may run a
// function script or queue another script, and a successful pick is remembered in
// m_lastRandomScene.
QString Game::randomScene()
{
    const PlayerClan* player = PlayerClan::playerClan();
    // A local copy, because the ward is spent during the draw: it turns away the first cattleward
    // scene that passes the earlier tests, and later ones in the same call go through.
    bool ward = player && player->blessingActive(QStringLiteral("Cattle Ward"));
    RandomSceneWeights weights;
    weights.disaster = disasterAdjustment();
    weights.ridingHigh = player && player->weAreRidingHigh();
    weights.cheerNeeded = cheerAdjustment();
    weights.continuityNeeded = continuityAdjustment();
    weights.lowPopulation = player && player->populationIsTroubling();
    const RandomSceneList candidates = RandomScenesAdjusted(*m_scripts, *m_osl, year(), weights);
    const int n = int(candidates.size());
    // Must come before the loop, since a die with no sides cannot be rolled.
    if (n == 0) {
        Log::error(QStringLiteral("randomScene: no candidate scenes"));
        return QString();
    }

    QString pick;
    int attempts = 0;
    // A rejected draw uses up an attempt. Setting pick and continuing ends the loop after the
    // increment, so a scene found on the first draw is logged with 1 iteration.
    for (; attempts < kRandomSceneMaxAttempts && pick.isEmpty(); ++attempts) {
        // The roll starts at 1 and the list at 0, hence the subtraction.
        const QString name = candidates.nameAt(Dice::rollSides(n) - 1);
        const SceneMetadata* scene = m_scripts->metadataForNameReportError(name, false);
        const QString tags = m_scripts->tagsForName(name);
        // Entries of another type need the randomscene tag. Scenes used more than 3 times are
        // passed over while attempts is below 19; from the twentieth draw on that limit falls
        // away, so well-worn scenes can still fill the turn. Repeat blocks and the previous pick
        // are refused throughout.
        if ((scene->type != kQueueScene && !tags.contains(QLatin1String("randomscene"))) || scene->noRepeat > 0
            || (scene->used > 3 && attempts < 19) || name == m_lastRandomScene)
            continue;
        if (!CheckConditionForScene(*m_scripts, name, *m_osl) || m_queue->isInQueue(name)) continue;
        if (ward && tags.contains(QLatin1String("cattleward"))) {
            ward = false;
            continue;
        }
        // Without this tag the drawn scene is the answer; with it, a companion function decides
        // which scene to use.
        if (!tags.contains(QLatin1String("conditionscript"))) {
            pick = name;
            continue;
        }
        QString function = name;
        // The companion shares the rest of the name: "scene_flood" or "news_flood" leads to
        // "function_flood".
        function.replace(scene->type == kQueueScene ? QStringLiteral("scene_") : QStringLiteral("news_"),
                         QStringLiteral("function_"));
        if (!scriptExists(function)) {
            Log::error(QStringLiteral("%1 has no function").arg(function));
            // With no function to ask, the drawn scene itself is used after the error is logged.
            pick = name;
            continue;
        }
        runScript(function);
        const OSLValuePtr result = variable(var_result);
        // Zero is the function's way of offering nothing, so another candidate is drawn.
        if (result->isZero()) continue;
        const QString named = result->stringValue();
        const SceneMetadata* chosen = m_scripts->metadataForNameReportError(named, false);
        if (!chosen) {
            Log::error(QStringLiteral("%1 returned invalid script %2").arg(function, result->description()));
            continue;
        }
        // The earlier tests looked at the drawn name, so the scene the function named needs its
        // own check for repeats, the last pick and the queue. Its use count and condition are not
        // examined here.
        if (chosen->noRepeat >= 1 || named == m_lastRandomScene || m_queue->isInQueue(named)) continue;
        if (chosen->type != kQueueScene && !m_scripts->tagsForName(named).contains(QLatin1String("randomscene"))) {
            // Something that is not a random scene is queued on the side, and drawing continues so
            // that the caller may still get a proper scene.
            queueScript(named, -1);
            continue;
        }
        pick = named;
    }
    if (pick.isEmpty()) {
        Log::message(QStringLiteral("randomScene: none of %1 passed after %2 iterations").arg(n).arg(attempts));
        return QString();
    }
    Log::message(QStringLiteral("randomScene %1 (from %2 after %3 iterations)").arg(pick).arg(n).arg(attempts));
    // Stored only on success, so a call that finds nothing still keeps the previous scene from
    // being picked next time.
    m_lastRandomScene = pick;
    return pick;
}

QString Game::randomRumor()
{
    const QStringList rumors = Rumors(*m_scripts);
    if (rumors.isEmpty()) {
        Log::error(QStringLiteral("randomRumor could not find any"));
        return QString();
    }
    // The bound is inclusive, making kRandomRumorRetries + 1 draws in all. Each draw is
    // independent, so a rumor whose condition failed can come up again, and an empty result does
    // not prove that none was eligible.
    for (int i = 0; i <= kRandomRumorRetries; ++i) {
        const QString rumor = randomElement(rumors);
        if (CheckConditionForScene(*m_scripts, rumor, *m_osl, true)) return rumor;
    }
    return QString();
}

void Game::checkForRumor()
{
    if (year() < 1 || m_currentRumor.isEmpty()) return;
    // A deferred rumor waits with a delay of 4; others are queued with 0.
    queueScript(m_currentRumor, scriptHasTag(m_currentRumor, QStringLiteral("@deferredRumor")) ? 4 : 0);
}

// Chooses at random among scripts that have never run and otherwise takes the one with the
// smallest lastRun. Last runs of 12, 0, 5 and 0 give the second or fourth; 12, 5 and 9 give the
// second. An empty list gives a null string.
QString Game::leastRecentScript(const QStringList& names) const
{
    QStringList neverRun;
    QString oldest;
    int oldestRun = 0;
    for (const QString& name : names) {
        const SceneMetadata* scene = m_scripts->metadataForNameReportError(name, true);
        // A name the catalogue does not know counts as never run, so it can be returned.
        const int lastRun = scene ? scene->lastRun : 0;
        if (lastRun == 0) neverRun.append(name);
        // The strict comparison keeps the earlier name when two ran at the same time.
        if (oldest.isNull() || lastRun < oldestRun) {
            oldest = name;
            oldestRun = lastRun;
        }
    }
    if (!neverRun.isEmpty()) return randomElement(neverRun);
    return oldest;
}

// Narrows the names to those used least, drops the most recently run of these if there is a
// choice, and picks at random from the rest. With uses 2, 1, 1 and last runs 4, 8, 3, the second
// and third remain, the second is dropped and the third is returned.
QString Game::leastUsedScript(const QStringList& names) const
{
    if (names.isEmpty()) return QString();
    auto record = [this](const QString& name) { return m_scripts->metadataForNameReportError(name, true); };
    int fewest = INT_MAX;
    for (const QString& name : names) {
        const SceneMetadata* scene = record(name);
        // Unknown names count as unused, both here and in the second pass; the two passes must
        // agree or no candidate might match.
        fewest = std::min(fewest, scene ? scene->used : 0);
    }
    QStringList candidates;
    for (const QString& name : names) {
        const SceneMetadata* scene = record(name);
        if ((scene ? scene->used : 0) == fewest) candidates.append(name);
    }
    // At least two are needed, so removing one never empties the list handed to randomElement.
    if (candidates.size() >= 2) {
        // Starting below 0 lets a script that never ran (lastRun 0) be taken as the latest. On a
        // tie the first in the list is the one dropped.
        int latest = -1;
        int latestIndex = 0;
        for (int i = 0; i < candidates.size(); ++i) {
            const SceneMetadata* scene = record(candidates.at(i));
            const int lastRun = scene ? scene->lastRun : 0;
            if (lastRun > latest) {
                latest = lastRun;
                latestIndex = i;
            }
        }
        candidates.removeAt(latestIndex);
    }
    return randomElement(candidates);
}

// --- The variables report -------------------------------------------------------------------------

QString Game::variablesForReport(const QString& folder) const
{
    const QString path = QDir(folder.isEmpty() ? PrivateTemporaryFolder() : folder).filePath(QStringLiteral("Variables.txt"));
    int error = 0;
    // Mode "w" replaces an earlier report in the same folder. The handle closes itself on every
    // return.
    UniqueFile file(OpenFileAtURLWithError(path, "w", &error));
    if (!file) {
        Log::error(QStringLiteral("Unable to write %1 (error %2)").arg(path).arg(error));
        return QString();
    }
    for (const QString& name : m_osl->allVariableNames()) {
        // The report covers globals only; locals, eol and the immutable values skipped below are
        // left out.
        if (OSL::isLocalName(name) || name == QLatin1String("eol")) continue;
        const OSLValuePtr value = m_osl->objectForKeyedSubscript(name);
        if (value->isImmutable()) continue;
        const QByteArray line = QStringLiteral("%1\t%2\n").arg(name, value->description()).toUtf8();
        // The length is taken from the UTF-8 bytes, not from the characters, so names and values
        // outside ASCII are written whole.
        std::fwrite(line.constData(), 1, size_t(line.size()), file.get());
    }
    return path;
}

// --- What the interpreter asks of the game -----------------------------------------------------

std::optional<int> Game::sceneType(const QString& name) const
{
    const SceneMetadata* scene = m_scripts->metadataForNameReportError(name, false);
    if (!scene) return std::nullopt;
    return scene->type;
}

std::unique_ptr<RunningScene> Game::scriptWithName(const QString& name)
{
    // The existence test turns an unknown name into null before the script is built.
    if (!m_scripts->scriptExists(name)) return nullptr;
    return Script::scriptWithName(*m_scripts, name);
}

bool Game::sceneUsed(const QString& name)
{
    return SceneUsed(*m_scripts, name);
}

int Game::timesUsed(const QString& name)
{
    return TimesUsed(*m_scripts, name);
}

void Game::mayRepeat(const QString& name, int years)
{
    m_scripts->mayRepeat(name, years);
}

void Game::queueScript(const QString& name, int delay, int clanIndex, const OSLValue* value)
{
    // The value is copied, so the caller's pointer need only be valid during this call; null means
    // the item carries no value.
    m_queue->queueScript(name, delay, clanIndex, value ? std::optional<OSLValue>(*value) : std::nullopt);
}

bool Game::test(const QString& skill, int rating, const QString& opposition, int level, int testeeIndex, int options,
                int modifier, const QString& sceneName, int* degree, bool passFail)
{
    Clan* player = Clan::playerClanIfAny();
    // An index below 1, or the lack of a player clan, means no particular testee; the test is
    // still made with null.
    Person* testee = player && testeeIndex >= 1 ? player->findPerson(testeeIndex) : nullptr;
    int ignored = 0;
    // Callers that do not want the degree may pass null; a local then receives it.
    return SkillTests::test(skill, rating, opposition, level, testee, options, modifier, sceneName,
                            degree ? degree : &ignored, passFail);
}

int Game::testedSkillForPerson(const QString& skill, int personIndex)
{
    Clan* player = Clan::playerClanIfAny();
    return SkillTests::testedSkill(skill, player && personIndex >= 1 ? player->findPerson(personIndex) : nullptr);
}

// --- The best of a skill ----------------------------------------------------------------------------

int Game::bestSkill(int skill, int group)
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->bestSkill(skill, group) : 0;
}

int Game::bestPerson()
{
    const PlayerClan* player = PlayerClan::playerClan();
    // The answer without a player clan is -1 here but 0 in bestSkill.
    return player ? player->bestPerson() : -1;
}

// --- The running scene's requests ----------------------------------------------------------------

std::unique_ptr<SceneCouncil> Game::makeSceneCouncil() { return std::make_unique<CouncilAdvice>(); }

QueueItemPtr Game::runnableItemAfterTrigger() { return m_queue->runnableItemAfterRunningAnyCodeWithOSL(*m_osl); }

void Game::sceneCompleted(const QString& sceneName)
{
    finishSagaEntry();
    setCurrentlyInteracting(nullptr);
    // The current mission is cleared when a scene ends unless the scene carries this tag, which
    // lets the mission last into later scenes.
    if (scriptHasTag(sceneName, QStringLiteral("@keepCurrentMission")))
        Log::message(QStringLiteral("not clearing gCurrentMission"));
    else
        setCurrentMission(nullptr);
}

// Turns the player's answer into the value the script will see, with its kind chosen by the type
// of choice. Some choices also change the clan or other variables, so this should run once per
// answer.
void Game::answerChoice(int choice, int answer, OSLValue& value)
{
    // A negative answer is no choice at all: the script gets true if the battle winner variable is
    // 1 and false otherwise, whatever the kind of choice.
    if (answer < 0) {
        const bool won = Game::integerVariable(var_battleWinner) == 1;
        value.assignBoolean(won);
        Log::message(QStringLiteral("setChoiceValue: returning %1 based on var_battleWinner").arg(int(won)));
        return;
    }
    // Choices made of several amounts arrive in script variables, not in answer, and are read
    // through this.
    auto chosen = [](const char* name) { return Game::integerVariable(QString::fromLatin1(name)); };
    switch (choice) {
    case kChooseClan:
        value.assignValue(OSLValue::valueWithClan(clanWithIndex(answer)));
        break;
    case kChooseClans:
        value.assignValue(OSLValue::valueWithInteger(answer));
        break;
    case kChooseDeity:
    case kChooseDeityIncludingChaos:
    case kChooseDeityList:
        value.assignValue(OSLValue::valueWithDeity(answer));
        break;
    case kChooseSpirit: {
        // Answered by name (setChoiceString); a number picks among the spirits the clan knows.
        Log::error(QStringLiteral("setChoiceValue: for kChooseSpirit"));
        const PlayerClan* player = PlayerClan::playerClan();
        const QStringList spirits = player ? player->spiritsKnownExceptRaven() : QStringList();
        // Answers count from 1, so 1 is the first spirit known. Outside the list the value is
        // erased, so no stale answer is left behind.
        if (answer >= 1 && answer <= spirits.size()) {
            value.assignValue(OSLValue::valueWithString(spirits.at(answer - 1)));
        } else {
            Log::error(QStringLiteral("setChoiceValue: spirit %1 of %2 known").arg(answer).arg(spirits.size()));
            value.erase();
        }
        break;
    }
    case kChooseLeader:
        value.assignValue(OSLValue::valueWithPerson(playerClanPersonWithIndex(answer), answer));
        // The value is set in any case, but the clan is told about its mission leader only when
        // the index finds one of its people.
        if (PlayerClan* player = PlayerClan::playerClan())
            if (const Person* leader = player->findPerson(answer)) player->choseMissionLeader(*leader);
        break;
    case kChooseTreasure:
        value.assignValue(OSLValue::valueWithTreasure(treasureForKey(answer)));
        break;
    case kChooseSacrifice:
        // Goods 5 and herds 3 give the script 8, and the clan's stores then fall by 5 and 3. The
        // payment is taken here, so answering twice would charge twice.
        value.assignInteger(chosen("chosenGoods") + chosen("chosenHerds"));
        if (PlayerClan* player = PlayerClan::playerClan()) {
            player->setHerds(player->herds() - chosen("chosenHerds"));
            player->setGoods(player->goods() - chosen("chosenGoods"));
            player->setLastSacrifice(time());
        }
        // In this chapter the herds given up are also added to a running offset: 4 before and 3
        // chosen leaves 7. Goods do not count towards it.
        if (chapterCode() == 2)
            Game::setVariableToInteger(QStringLiteral("herdGrantOffset"),
                                 Game::integerVariable(QStringLiteral("herdGrantOffset")) + chosen("chosenHerds"));
        break;
    case kChooseWealth:
        // The same sum as for a sacrifice, but nothing is taken from the clan's stores here.
        value.assignInteger(chosen("chosenGoods") + chosen("chosenHerds"));
        break;
    case kChooseWealthAndHorses:
    case kChooseTribute:
        // Horses are converted at the current trade value: 10 goods, 5 herds and 2 horses worth 4
        // each give 23.
        value.assignInteger(chosen("chosenGoods") + chosen("chosenHerds")
                            + chosen("horseTradeValue") * chosen("chosenHorses"));
        break;
    case kChooseWarriors:
        value.assignInteger(answer);
        // The single number is booked entirely as elite with regulars at 0, so the two variables
        // add up to the answer, as they do for the military choices below.
        Game::setVariableToInteger(var_chosenRegular, 0);
        Game::setVariableToInteger(var_chosenElite, answer);
        break;
    case kChooseMilitary:
    case kChooseShortcall:
    case kChooseEscort:
        // The total comes from the two variables, and answer itself is not used.
        value.assignInteger(chosen("chosenElite") + chosen("chosenRegular"));
        break;
    default:
        value.assignInteger(answer);
        break;
    }
}
