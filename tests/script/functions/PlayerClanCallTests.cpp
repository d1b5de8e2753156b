// Every built-in on the player clan (concerns and benefits, resources and conditions, the council
// ring and leaders, deities and temples), called by a compiled scene with the call words the
// scene compiler writes, reaches its own entry of the registry under its exact selector, and runs
// without a fault.
#include "PlayerClanFunctionTestSupport.h"

#include "script/ScriptFunctionRegistry.h"

namespace {

class PlayerClanCallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bundle = new GameTestBundle(playerClanScenes()); }
    static void TearDownTestSuite()
    {
        delete bundle;
        bundle = nullptr;
    }
    static GameTestBundle* bundle;
    RecordingRegistry recording;
};

GameTestBundle* PlayerClanCallTest::bundle = nullptr;

TEST_F(PlayerClanCallTest, EveryNameReachesItsOwnBuiltIn)
{
    QSet<QString> names;
    for (const PlayerClanCall& call : playerClanCalls()) {
        SCOPED_TRACE(call.name);
        names.insert(QString::fromLatin1(call.name));
        FunctionsGame g;
        if (call.prepare) call.prepare(g);
        recording.clear();
        LogCapture log;
        g.run(playerClanCallScene(call.name));
        EXPECT_TRUE(recording.ran().contains(QString::fromLatin1(call.selector)))
            << "ran: " << recording.ran().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(QLatin1String("unknown built-in"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("%1 ends:").arg(playerClanCallScene(call.name)))) << line.toStdString();
        }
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
