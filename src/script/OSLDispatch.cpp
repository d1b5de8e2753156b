// Built-in call dispatch: the call words, how a name becomes the selector of the registry of
// built-ins, the named prompts, scenes run as functions, "MissionReturnsAs", and the helpers
// through which built-ins answer or wait for the player.
#include "script/OSL.h"

#include "platform/Assert.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "script/RunningScene.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptInstructions.h"
#include "script/ScriptTypes.h"


// --- Calls -----------------------------------------------------------------------------------

quint32 OSL::callBuiltin(quint16 token, quint32 pos)
{
    // The argument count is coded in the word itself: the first call word means no arguments, the
    // next one means one, and so on. Each argument is evaluated into m_value and copied at once,
    // because the next evaluation overwrites that register.
    const int argumentCount = token - kFirstCallWord;
    ScriptCall call;
    call.name = readTokenString(pos);
    if (argumentCount == 1) {
        pos = getParameter(pos);
        call.arguments << OSLValue::valueWithValue(m_value);
    } else if (argumentCount >= 2) {
        // With two or more arguments, a parenthesis may enclose the whole list or only the first
        // argument. getParameterStart finds out which, and getParameterEnd uses the answer to take
        // the closing word.
        bool isParen = false;
        pos = getParameterStart(pos, &isParen);
        call.arguments << OSLValue::valueWithValue(m_value);
        for (int i = 1; i < argumentCount - 1; ++i) {
            pos = getParameter(pos);
            call.arguments << OSLValue::valueWithValue(m_value);
        }
        pos = getParameterEnd(pos, isParen);
        call.arguments << OSLValue::valueWithValue(m_value);
    }
    // The position after the last argument travels with the call, so a built-in that stops to wait
    // can tell where the scene goes on.
    call.resumePosition = pos;

    const QString& name = call.name;
    const ScriptCallForm form = ScriptCallFormFor(name, argumentCount);
    call.selector = form.selector;
    call.asArray = form.asArray;
    // A prompt the player would answer with missing or stray values stops the scene.
    if (form.namedArguments >= 0)
        VH_ASSERT(argumentCount == form.namedArguments, QStringLiteral("%1 with the wrong number of arguments").arg(name));
    dispatch(call, true);
    return pos;
}

void OSL::dispatch(ScriptCall& call, bool logReturned)
{
    const ScriptFunction function = ScriptFunctionRegistry::shared().find(call.selector);
    if (!function) {
        Log::error(QStringLiteral("%1 calls the unknown built-in %2").arg(m_sceneName, call.selector));
        // The register still holds the last argument here. Erasing it keeps that argument from
        // passing as the answer of the unknown call.
        m_value.erase();
        return;
    }
    function(*this, call);
    // A built-in that stopped the scene has no answer yet, so the value is traced only while the
    // scene is running.
    if (logReturned && m_explodePos == kRunning && m_tracing)
        Log::messagePartial(QStringLiteral("   returned: %1").arg(m_value.description()));
}

quint32 OSL::doFunction(quint16 token, quint32 pos)
{
    const bool isParen = readUInt16(pos) == kOpenParenWord;
    const QString name = readTokenString(pos);
    if (token == kDoFunction2Word) {
        // The first argument is stored before the second is evaluated, since both pass through
        // m_value. An expression in the second argument therefore already sees the new "argument".
        pos = getParameter(pos);
        objectForKeyedSubscript(QStringLiteral("argument"))->assignValue(m_value);
        pos = getParameterEnd(pos, isParen);
        objectForKeyedSubscript(QStringLiteral("argument2"))->assignValue(m_value);
    } else {
        pos = getParameterEnd(pos, isParen);
        objectForKeyedSubscript(QStringLiteral("argument"))->assignValue(m_value);
    }
    doScript(name);
    return pos;
}

quint32 OSL::missionReturnsAs(quint32 pos)
{
    const bool isParen = readUInt16(pos) == kOpenParenWord;
    ScriptCall call;
    call.name = QStringLiteral("MissionReturnsAs");
    call.selector = QStringLiteral("function_MissionReturnsAs:clan:value:");
    const QString scene = readTokenString(pos);
    pos = getParameter(pos);
    // A copy is needed because reading the second argument replaces m_value.
    const OSLValue clan = m_value;
    // A plain 0 is accepted in place of a clan; other values fault before the second argument is
    // read.
    if (clan.type() != OSLValue::kClan && !clan.isZero())
        fault(QStringLiteral("arg1 must be clan or 0 (is %1)").arg(clan.description()));
    pos = getParameterEnd(pos, isParen);
    if (!m_value.isNumber()) fault(QStringLiteral("arg2 must be numeric (is %1)").arg(m_value.description()));
    call.arguments << OSLValue::valueWithString(scene) << clan << OSLValue::valueWithInteger(m_value.integerValue());
    call.resumePosition = pos;
    dispatch(call, false);
    return pos;
}

// --- Answers ---------------------------------------------------------------------------------

void OSL::choose(quint32 pos, int what)
{
    if (m_script) {
        m_script->setWhatChoice(what);
        m_script->sendResult(kNewChoice);
    }
    // Any position other than kRunning makes the evaluators return early, and this one marks where
    // to resume. It is set even when no running scene is there to receive the choice.
    m_explodePos = pos;
}

void OSL::returnClan(const KeyValueCoding* clan) { m_value = OSLValue::valueWithClan(clan); }
