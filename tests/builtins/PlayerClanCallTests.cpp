// Every built-in on the player clan (concerns and benefits, resources and conditions, the council
// ring and leaders, deities and temples), called by a compiled scene with the call words the
// scene compiler writes, reaches its own entry of the registry under its exact selector, and runs
// without a fault.
#include "PlayerClanFunctionTestSupport.h"

#include "script/ScriptFunctionRegistry.h"

namespace {

class PlayerClanCallTest : public SharedBundleTest<PlayerClanCallTest> {
public:
    static QString scenes() { return playerClanScenes(); }

protected:
    RecordingRegistry recording;
};

TEST_F(PlayerClanCallTest, EveryNameReachesItsOwnBuiltIn)
{
    QSet<QString> names;
    for (const PlayerClanCall& call : playerClanCalls()) {
        names.insert(QString::fromLatin1(call.name));
        FunctionsGame g;
        expectCallReachesItsBuiltIn(call, g, recording);
    }
    EXPECT_EQ(names.size(), int(playerClanCalls().size())) << "names listed twice";
}

TEST_F(PlayerClanCallTest, EveryNameIsRegisteredOnceUnderItsSelectorAlone)
{
    // A name reached under another arity would be a second entry for one built-in.
    const QStringList selectors = ScriptFunctionRegistry::shared().selectors();
    for (const PlayerClanCall& call : playerClanCalls()) {
        SCOPED_TRACE(call.name);
        const QString stem = QStringLiteral("function_%1").arg(QLatin1String(call.name));
        QStringList forms;
        for (const QString& selector : selectors)
            if (selector == stem || selector.startsWith(stem + QLatin1Char(':'))) forms.append(selector);
        EXPECT_EQ(forms, QStringList{QString::fromLatin1(call.selector)});
    }
}

}  // namespace
