// The running scene: its run, the answers that resume it, the scene channel and its texts.
#include "script/Script.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "script/InterpreterWorld.h"
#include "script/OSL.h"
#include "script/OSLWorld.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "utilities/StringCategories.h"
#include "utilities/TextPhrases.h"

namespace {

// Shared by all scripts, not kept per scene; a negative answer in setChoiceValue clears it.
bool g_nestedUI = false;
// When set, interpreter exceptions caught while answering or restarting are thrown on after being
// logged; otherwise they end there and the result is still checked.
bool g_rethrow = false;

// Bits of m_textDestination, which may be combined: 3 sends each piece to both the scene's text
// and the result text.
constexpr int kTextBit = 1;
constexpr int kResultTextBit = 2;

// Types whose scenes begin with the prefix scene.
bool TypeTakesPrefix(int type)
{
    // Other types can still get the prefix through the "@venture" or "@godswartrek" tag, which
    // runWithOSL tests beside this.
    return type == 1 || type == -2 || type == -10 || type == -12;
}

}  // namespace

Script::Script(QString name, int type, QList<quint16> words)
    : m_words(std::move(words)), m_name(std::move(name)), m_type(type)
{
}

Script::~Script() = default;

// The name must be in the catalogue. The script takes its own copy of the code words, since
// gotoScript may later replace them.
std::unique_ptr<Script> Script::scriptWithName(ScriptManager& scripts, const QString& name)
{
    const SceneMetadata* scene = scripts.metadataForNameReportError(name, false);
    VH_ASSERT(scene != nullptr, QStringLiteral("scriptWithName: %1 does not exist").arg(name));
    const std::vector<uint16_t> words = scripts.sceneWords(name);
    return std::make_unique<Script>(name, scene->type, QList<quint16>(words.begin(), words.end()));
}

// --- Running -----------------------------------------------------------------------------------

void Script::runWithOSL(OSL& osl)
{
    InterpreterWorld& game = InterpreterWorld::shared();
    // Kept after the run, because answers and restarts resume this same interpreter; it must
    // therefore live as long as the script can be answered.
    m_scriptRunner = &osl;
    PushErrorContext(m_name);
    // A request to keep the text holds for one run only: it is taken back as soon as it is seen,
    // and the next scene starts with empty text again.
    if (osl.integerVariable(var_dontEraseText) != 0)
        osl.setInteger(0, var_dontEraseText);
    else
        m_text.clear();

    ScriptManager& scripts = game.sceneCatalogue();
    const SceneMetadata* scene = scripts.metadataForNameReportError(m_name, false);
    // The catalogue's type goes before the one given at construction, which serves only when the
    // name has no record.
    const int type = scene ? scene->type : m_type;
    const QString tags = scripts.tagsForName(m_name);
    // The prefix runs ahead of the scene's own set-up, because it starts a new script on the same
    // interpreter; the scene then starts its own below.
    if (TypeTakesPrefix(type) || tags.contains(QLatin1String("@venture")) || tags.contains(QLatin1String("@godswartrek")))
        runPrefixWithOSL(osl);

    bool restoreLog = false;
    bool previousLog = false;
    if (tags.contains(QLatin1String("@nolog"))) {
        // The earlier setting is remembered and put back after the run, so a scene run while the
        // file log is already off does not switch it on.
        previousLog = Log::logToFile(false);
        restoreLog = true;
    }
    // These variables are set before the code runs, so the scene itself can already read them or
    // change them.
    if (tags.contains(QLatin1String("@norepchange"))) osl.setInteger(1, var_noRepChange);
    if (tags.contains(QLatin1String("@up"))) osl.setInteger(1, QStringLiteral("up"));
    if (tags.contains(QLatin1String("@continuity"))) osl.setInteger(game.sceneTime(), QStringLiteral("lastContinuity"));

    scripts.mayRepeat(m_name, 32767);
    osl.newScriptResettingLocals(true);
    osl.runBytecodesPosScene(OSL::Words(m_words), 0, this);

    if (restoreLog) Log::logToFile(previousLog);
    // Must follow the run, since the advice it works on is what addAdvice collected meanwhile.
    determineAdvice();
    // Counted only after the run, so while a scene runs for the first time its use count is still
    // 0.
    UseScene(scripts, m_name, game.sceneTime());
    if (type != 0) game.scriptStarted(m_name, type, tags);
    PopErrorContext();
    Log::flush();
}

// The fragment is optional and runs with a temporary script as its scene, which is discarded at
// the end. Only what it leaves in the interpreter reaches the scene that follows. The file log is
// off meanwhile and then returns to its earlier setting.
void Script::runPrefixWithOSL(OSL& osl)
{
    ScriptManager& scripts = InterpreterWorld::shared().sceneCatalogue();
    const QString prefix = QStringLiteral("fragment_Prefix");
    if (!scripts.scriptExists(prefix)) return;
    const std::unique_ptr<Script> scene = scriptWithName(scripts, prefix);
    osl.newScriptResettingLocals(true);
    const bool previousLog = Log::logToFile(false);
    osl.runBytecodesPosScene(OSL::Words(scene->m_words), 0, scene.get());
    Log::logToFile(previousLog);
}

void Script::doResponse(int n)
{
    // From the first answer on, text also goes to the result text, by which checkResult later
    // tells a final text from a plain end.
    m_textDestination = kTextBit | kResultTextBit;
    clearText();
    // Done is the assumed outcome; the code run below replaces it when it asks for something else.
    m_result = kSceneDone;
    m_madeChoice = true;
    // The old advice is not dropped yet but by the next addAdvice, so an answer that brings no new
    // advice leaves the old in place.
    m_eraseBeforeAddingAdvice = true;
    Response* response = m_responses.activeResponse(n);
    VH_ASSERT(response != nullptr, QStringLiteral("Should not be told to do a non-existent response %1").arg(n));
    // Switched off before its code runs, so that this code can switch the response on again; doing
    // it afterwards would undo that.
    response->setActive(false);
    try {
        const QString why = QStringLiteral("® %1 %2").arg(n).arg(stringByTruncatingAfter(response->text(), 16));
        // The answer's code lies in the scene's own words, and the response holds the position
        // where it begins.
        m_scriptRunner->runBytecodesPosWhy(OSL::Words(m_words), response->gosub(), why);
    } catch (const VhException& e) {
        Log::error(QStringLiteral("exception in doResponse:, %1").arg(QString::fromUtf8(e.what())));
        if (g_rethrow) throw;
    }
    // With these results the scene waits for the player or for a battle, and the interpreter must
    // stay where it is until that is over. For any other result, code that is still unfinished is
    // carried on at once.
    const bool waits = m_result == kNewChoice || m_result == kDoSpiritquest || resultIsNestedBattle()
        || m_result == kShowTextOnly;
    if (m_scriptRunner->isStillRunning() && !waits) resumeInterpreter("doResponse:");
    checkResult();
}

void Script::restart()
{
    Log::message(QStringLiteral("Restarting OSL (%1)").arg(ScriptResultDescription(m_result)));
    // After a trigger with no active response left there is nothing to resume. The result then
    // stays kTriggerScript, and checkResult asks for the triggered item again. In every other case
    // the texts and the result start afresh, as for an answer.
    if (!(m_result == kTriggerScript && m_responses.activeSize() == 0)) {
        m_textDestination = kTextBit | kResultTextBit;
        clearText();
        m_result = kSceneDone;
        resumeInterpreter("restart");
    }
    checkResult();
}

// A failure ends in the log unless rethrowing is on, so the callers still reach checkResult and
// the scene channel gets its message.
void Script::resumeInterpreter(const char* where)
{
    try {
        m_scriptRunner->restart();
    } catch (const VhException& e) {
        Log::error(QStringLiteral("exception in %1, %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
        if (g_rethrow) throw;
    }
}

void Script::checkResult()
{
    // Sends the message that the latest result calls for. It runs after the interpreter has
    // stopped, at the end of doResponse and restart.
    switch (m_result) {
    case kSceneContinues:
        determineAdvice();
        sendToCurrentScene(kSceneContinues);
        break;
    case kTriggerScript: {
        Log::message(QStringLiteral("\n-checkResult: kTriggerScript"));
        const QueueItemPtr item = InterpreterWorld::shared().runnableItemAfterTrigger();
        // Without an item, or with one whose turns left are 0 or more, no message goes out here.
        if (item && item->turnsLeft() < 0) {
            VH_ASSERT(item->isSceneOrQuestOrIntro(), QStringLiteral("trigger news immediately locks things up"));
            sendToCurrentScene(kTriggerScript);
        }
        break;
    }
    case kSceneDone:
        // Result text still has to be shown, so the scene is reported as final; with none it is
        // simply done. Either way the interactive variables are reset only after the message has
        // been posted.
        if (!m_resultText.isEmpty()) {
            Log::message(QStringLiteral("\n-checkResult: kSceneFinal"));
            sendResult(kSceneFinal);
        } else {
            Log::message(QStringLiteral("\n-checkResult: kSceneDone"));
            sendToCurrentScene(kSceneDone);
        }
        m_scriptRunner->resetVariablesAfterInteractivity();
        break;
    default:
        break;  // its message went out when it was set
    }
}

void Script::completed()
{
    InterpreterWorld::shared().sceneCompleted(m_name);
    // A script that was never run has no interpreter. Otherwise these settings are zeroed so that
    // they do not carry over into the next scene.
    if (m_scriptRunner) {
        m_scriptRunner->setInteger(0, var_absentAdvisor);
        m_scriptRunner->setInteger(0, var_expeditionAdvice);
        m_scriptRunner->setInteger(0, var_noDelta);
    }
}

// --- The scene channel ---------------------------------------------------------------------------

void Script::sendResult(int result)
{
    // Stored before posting, so a receiver that asks the script for its result finds the one just
    // announced.
    m_result = result;
    sendToCurrentScene(result);
}

void Script::sendToCurrentScene(int message)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kSendToCurrentScene), this,
                                             {{QStringLiteral("message"), uint(message)}});
}

void Script::sendToCurrentScene(int message, int parameter)
{
    // The parameter is posted as a signed number, so a negative value arrives as such.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kSendToCurrentScene), this,
                                             {{QStringLiteral("message"), uint(message)},
                                              {QStringLiteral("parameter"), qint32(parameter)}});
}

bool Script::resultIsNestedBattle() const
{
    // doResponse counts these results among those that must not resume the interpreter.
    return m_result == kDoOffensiveBattle || m_result == kDoDefensiveBattle || m_result == kDoOffensiveHonorRaid
        || m_result == kDoDefensiveHonorRaid || m_result == kDoCattleRaid;
}

// --- Answers -------------------------------------------------------------------------------------

void Script::setChoiceValue(int v)
{
    // The game gets every answer, negative ones too, and writes into the interpreter's value,
    // where the waiting code can find it.
    InterpreterWorld::shared().answerChoice(m_whatChoice, v, m_scriptRunner->value());
    if (v < 0) {
        g_nestedUI = false;
        return;
    }
    // Reached only with an answer of 0 or more: a yes-or-no question brings back the responses the
    // scene had before it.
    if (m_whatChoice == kChooseYesNo) m_responses.restoreResponses();
}

void Script::setChoiceValues(const QList<int>& clans)
{
    // Choosing clans is the one question that takes several values; any other is refused.
    VH_ASSERT(m_whatChoice == kChooseClans,
              QStringLiteral("%1 not implemented").arg(ScriptChoiceDescription(m_whatChoice)));
    const OSLWorld& world = OSLWorld::shared();
    // The list is built apart and then assigned, so it replaces the interpreter's former value
    // instead of adding to it.
    OSLValue list;
    for (int clan : clans) list.addClan(world.clanWithIndex(clan));
    m_scriptRunner->value().assignValue(list);
}

void Script::setChoiceString(const QString& string)
{
    if (m_whatChoice == kChooseSpirit) {
        m_scriptRunner->value().assignValue(OSLValue::valueWithString(string));
        return;
    }
    // No other question takes a string, so the value is emptied, lest the code go on with one left
    // from before.
    m_scriptRunner->value().erase();
    Log::error(QStringLiteral("setChoiceString: for %1").arg(m_whatChoice));
}

// --- Texts and responses ---------------------------------------------------------------------------

void Script::appendText(const QString& piece)
{
    // Must come first, since an empty piece has no first character to look at.
    if (piece.isEmpty()) return;
    const QChar first = piece.at(0);
    // Pieces that open with a comma, a full stop or a closing quotation mark join directly:
    // "Hello" and ", friend" give "Hello, friend". Others are padded from the text before them.
    const bool glued = first == QLatin1Char(',') || first == QLatin1Char('.') || first == QChar(0x201D);
    auto add = [&](QString& text) {
        if (glued)
            text += piece;
        else
            appendStringAfterPadding(text, piece);
    };
    if (m_textDestination & kTextBit) add(m_text);
    if (m_textDestination & kResultTextBit) add(m_resultText);
}

void Script::appendSaga(const QString& text)
{
    InterpreterWorld::shared().appendSagaNow(text);
}

void Script::deleteResponseLabeled(int label)
{
    // A label the scene does not have is passed over without an error.
    if (Response* response = m_responses.responseLabeled(label)) response->setActive(false);
}

void Script::restoreResponseLabeled(int label)
{
    if (Response* response = m_responses.responseLabeled(label)) response->setActive(true);
}

void Script::newChoices()
{
    m_responses.removeAllResponses();
    // Before the first answer the text stays, as it introduces the choices. After an answer it is
    // cleared for the new round, while the result text is kept.
    if (m_madeChoice) {
        m_text.clear();
        m_textDestination = kTextBit | kResultTextBit;
    }
}

// Continues with another scene's code under this script's own name and type, so uses and messages
// still count for the scene that was started. The words are copied, and the returned reference is
// to this script's copy, which holds until the next jump.
const QList<quint16>& Script::gotoScript(const RunningScene& other)
{
    m_advice.clear();
    m_responses = ResponseList();
    m_resultText.clear();
    m_text.clear();
    m_textDestination = kTextBit;
    m_words = other.words();
    return m_words;
}

void Script::addAdvice(const AdviceWords& advice)
{
    // Clears the advice from before the answer just once, so further advice from the same answer
    // adds up.
    if (m_eraseBeforeAddingAdvice) {
        m_advice.clear();
        m_eraseBeforeAddingAdvice = false;
    }
    m_advice.append(advice);
}

void Script::setVariable(const QString& name, int value)
{
    // Has no effect before the first run, when there is no interpreter yet.
    if (m_scriptRunner) m_scriptRunner->setInteger(value, name);
}

void Script::determineAdvice()
{
    if (!m_scriptRunner) return;
    // The council is made when first needed and then kept, so later rounds of the same scene work
    // with the same one.
    if (!m_council) m_council = InterpreterWorld::shared().makeSceneCouncil();
    m_council->determineAdvice(m_advice, *m_scriptRunner, m_name);
}

QString Script::description() const
{
    return QStringLiteral("<Script %1> %2 (%3)")
        .arg(quintptr(this), 0, 16)
        .arg(m_name)
        .arg(m_type);
}

bool Script::nestedUI() { return g_nestedUI; }
void Script::setNestedUI(bool nested) { g_nestedUI = nested; }
void Script::rethrowExceptions(bool on) { g_rethrow = on; }
