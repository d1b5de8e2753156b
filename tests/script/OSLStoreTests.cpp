// The variable store: name rules, locals and shared globals, immutability, watched variables and
// their change scenes, the skill names.
#include "platform/Bundle.h"
#include "script/OSL.h"
#include "ScriptTestSupport.h"
#include "utilities/SaveFile.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Two ways of reading are set against each other. objectForKeyedSubscript makes a missing variable
// with value zero and hands back its object, while integerVariable and booleanVariable answer 0
// and false and leave the store as it was.
TEST(OSLStore, NamesAreCaseInsensitiveAndReadingCreates)
{
    OSL osl;
    // The truth words resolve to values in any case of letters, yet no variable stands behind
    // them, so variableExists stays false even after both were read.
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("TRUE"))->integerValue(), 1);
    EXPECT_TRUE(osl.objectForKeyedSubscript(QStringLiteral("false"))->isZero());
    EXPECT_FALSE(osl.variableExists(QStringLiteral("true")));

    EXPECT_EQ(osl.integerVariable(QStringLiteral("harvestSize")), 0);
    EXPECT_FALSE(osl.variableExists(QStringLiteral("harvestsize"))) << "integerVariable creates nothing";
    EXPECT_FALSE(osl.booleanVariable(QStringLiteral("harvestSize")));

    const OSLValuePtr v = osl.objectForKeyedSubscript(QStringLiteral("HarvestSize"));
    EXPECT_TRUE(v->isZero());
    EXPECT_TRUE(osl.variableExists(QStringLiteral("harvestsize")));
    // The pointer is the store's own entry and not a copy, so assigning 12 here changes what every
    // spelling of the name reads afterwards.
    v->assignInteger(12);
    EXPECT_EQ(osl.integerVariable(QStringLiteral("HARVESTSIZE")), 12) << "a store through the returned object";
    // Names are listed in their folded form. The constructor put br, eol and ¶ there, and the
    // truth words are absent because reading them made nothing.
    EXPECT_EQ(osl.allVariableNames(), (QStringList{"br", "eol", "harvestsize", "¶"})) << "sorted, with the standard ones";
    osl.removeVariable(QStringLiteral("HarvestSize"));
    EXPECT_FALSE(osl.variableExists(QStringLiteral("harvestsize")));
}

TEST(OSLStore, EveryCaseOfANameReachesOneVariableAsOftenAsItIsAsked)
{
    // Names are folded once and remembered, up to a cap; past it they are folded each time.
    // Either way, each spelling reaches the same variable, every time.
    OSL osl;
    // The nested interpreter is built on the outer one before any variable exists, so what it
    // finds below can only have come through the shared globals.
    OSL nested(&osl);
    constexpr int kNames = 5000;
    for (int i = 0; i < kNames; ++i) osl.setInteger(i, QStringLiteral("Counter%1Ä").arg(i));
    // The second round asks for the same spellings again, so an answer that comes from a
    // remembered fold is held to the same value as the first one.
    for (int round = 0; round < 2; ++round) {
        // The step of 499 samples eleven names, 0 to 4990, spread from the first made to nearly
        // the last, so names folded early and late are both looked at.
        for (int i = 0; i < kNames; i += 499) {
            const QString name = QStringLiteral("counter%1ä").arg(i);
            EXPECT_EQ(osl.integerVariable(name.toUpper()), i) << round << " " << i;
            EXPECT_EQ(nested.integerVariable(name), i) << "the shared globals fold the same";
            EXPECT_TRUE(osl.variableExists(QStringLiteral("COUNTER%1Ä").arg(i)));
        }
    }
    // 5000 counters and br, eol and ¶ make 5003. A spelling that folded differently on some lookup
    // or store would show up here as an extra entry.
    EXPECT_EQ(osl.allVariableNames().size(), kNames + 3) << "one variable per name, beside the standard ones";
    osl.setInteger(7, QStringLiteral("ÉCU"));
    EXPECT_EQ(osl.integerVariable(QStringLiteral("écu")), 7) << "letters beyond ASCII fold as well";
}

TEST(OSLStore, OneCharacterNamesAreLocalsOfTheirInterpreter)
{
    EXPECT_TRUE(OSL::isLocalName(QStringLiteral("X")));
    EXPECT_TRUE(OSL::isLocalName(QStringLiteral("z")));
    // Being one character long is not enough to be local: ¶ is a standard variable that all
    // interpreters share, so it has to stay a global.
    EXPECT_FALSE(OSL::isLocalName(QStringLiteral("¶")));
    EXPECT_FALSE(OSL::isLocalName(QStringLiteral("xy")));

    OSL game;
    OSL scene(&game);
    scene.setInteger(5, QStringLiteral("X"));
    EXPECT_EQ(scene.objectForKeyedSubscript(QStringLiteral("x"))->integerValue(), 5);
    // variableExists looks at the globals alone. It answers false here although X holds 5 in this
    // very interpreter, so it can't be used to ask whether a local was set.
    EXPECT_FALSE(scene.variableExists(QStringLiteral("x"))) << "locals are not globals";

    scene.setInteger(9, QStringLiteral("sharedCount"));
    EXPECT_EQ(game.integerVariable(QStringLiteral("sharedcount")), 9) << "nested interpreters share the globals";

    // A second interpreter on the same parent starts with its own empty locals: x is zero here
    // while the first one still holds 5 under that name.
    OSL nextScene(&game);
    EXPECT_TRUE(nextScene.objectForKeyedSubscript(QStringLiteral("x"))->isZero()) << "locals do not outlive their run";
    scene.clearLocalVariables();
    EXPECT_TRUE(scene.objectForKeyedSubscript(QStringLiteral("x"))->isZero());
}

// value() is the register, and setVariable stores what the register holds. The test follows one
// variable object through such a store and then through setObject, which treats the object
// differently.
TEST(OSLStore, StoresThroughTheRegister)
{
    OSL osl;
    osl.value() = OSLValue::valueWithString(QStringLiteral("Wyrmsbane"));
    // Reading creates the variable, so this pointer is taken before the store and shows whether
    // setVariable fills the existing object or swaps it for another.
    const OSLValuePtr before = osl.objectForKeyedSubscript(QStringLiteral("hero"));
    osl.setVariable(QStringLiteral("Hero"));
    EXPECT_EQ(before->string(), QStringLiteral("Wyrmsbane")) << "the variable's own object takes the value";
    osl.value().assignInteger(3);
    EXPECT_EQ(before->string(), QStringLiteral("Wyrmsbane")) << "the register is not shared with the variable";

    // Whoever holds the old pointer keeps the old object: it still says Wyrmsbane while the store
    // now answers 8. Code that must see later stores of this kind has to look the name up again.
    osl.setObject(OSLValue::shared(OSLValue::valueWithInteger(8)), QStringLiteral("hero"));
    EXPECT_EQ(osl.integerVariable(QStringLiteral("hero")), 8);
    EXPECT_EQ(before->string(), QStringLiteral("Wyrmsbane")) << "setObject replaces the entry";
}

// Three ways of storing are tried on one constant: replacing the object, setting an integer and
// storing the register. All must be refused and leave 40 in place.
TEST(OSLStore, ImmutableGlobalsRefuseStores)
{
    LogCapture log;
    // The first error is kept until it is reset, so one left by an earlier test would otherwise be
    // what firstErrorMessage returns below.
    Log::resetError();
    OSL osl;
    OSLValuePtr constant = OSLValue::shared(OSLValue::valueWithInteger(40));
    constant->makeImmutable();
    // Immutability belongs to the value object, which was marked before it was stored. This first
    // setObject is accepted because the name does not yet hold an immutable value.
    osl.setObject(constant, QStringLiteral("foodNeededPerTurn"));

    EXPECT_TRUE(AssertionText([&] {
                    // The refusal quotes the name as this caller spelled it, with a capital F, and
                    // not as it was first stored or as it is folded.
                    osl.setObject(OSLValue::shared(OSLValue::valueWithInteger(1)), QStringLiteral("FoodNeededPerTurn"));
                }).startsWith(QStringLiteral("attempt to change immutable FoodNeededPerTurn")));
    EXPECT_EQ(Log::firstErrorMessage(), QStringLiteral("attempt to change immutable FoodNeededPerTurn"));
    EXPECT_TRUE(AssertionText([&] { osl.setInteger(1, QStringLiteral("foodNeededPerTurn")); })
                    .startsWith(QStringLiteral("attempt to change immutable")));
    osl.value() = OSLValue::valueWithInteger(2);
    // setVariable assigns into the variable's own object, so here the value itself refuses, and
    // the text names the value, 40, instead of the variable.
    EXPECT_TRUE(AssertionText([&] { osl.setVariable(QStringLiteral("foodneededperturn")); })
                    .startsWith(QStringLiteral("attempt to change immutable OSLValue (40)")));
    EXPECT_EQ(osl.integerVariable(QStringLiteral("foodNeededPerTurn")), 40);
}

// Each call on a positive counter returns 1, not the amount left, and takes one off. Starting from
// 2 the answers are 1, 1, 0, and the counter rests at 0 without going negative.
TEST(OSLStore, NextTestBonusCountsDown)
{
    OSL osl;
    osl.setInteger(2, QStringLiteral("bonusCombat"));
    EXPECT_EQ(osl.nextTestBonus(QStringLiteral("bonusCombat")), 1);
    EXPECT_EQ(osl.nextTestBonus(QStringLiteral("bonusCombat")), 1);
    EXPECT_EQ(osl.nextTestBonus(QStringLiteral("bonusCombat")), 0);
    EXPECT_EQ(osl.integerVariable(QStringLiteral("bonusCombat")), 0);
}

namespace {

// Records the change scenes a store runs; the scenes themselves are played by `body`.
class ChangeScenes {
public:
    // The hooks capture this object by address, so it must stay where it is and live as long as
    // the interpreter can still run change scenes.
    explicit ChangeScenes(OSL& osl, QStringList existing) : m_existing(std::move(existing))
    {
        // The first hook answers whether a scene exists and the second runs it. Both tests that
        // use this class rely on the store asking the first before it calls the second.
        osl.setChangeSceneHooks({
            [this](const QString& scene) { return m_existing.contains(scene); },
            [this](OSL& runner, const QString& scene) {
                // The scene gets an interpreter of its own on top of the one that stores, so it
                // shares the globals, newValue among them, but has separate locals and a separate
                // register.
                OSL nested(&runner);
                ran.append(scene);
                newValues.append(nested.objectForKeyedSubscript(QStringLiteral("newValue"))->description());
                nested.value() = OSLValue::valueWithInteger(-1);  // the scene uses its own register
                runner.value() = OSLValue::valueWithInteger(-2);  // and may leave the caller's changed
                // Calling an empty std::function throws, so tests that only need the record may
                // leave body unset.
                if (body) body(nested);
            },
        });
    }
    QStringList ran;
    QStringList newValues;
    std::function<void(OSL&)> body;

private:
    QStringList m_existing;
};

}  // namespace

TEST(OSLStore, WatchedVariablesRunTheirChangeScenes)
{
    LogCapture log;
    OSL game;
    // A scene's name is put together from fragment_, the variable's name and WillChange or
    // DidChange, and it must match this list exactly for the hook to say that it exists.
    ChangeScenes scenes(game, {QStringLiteral("fragment_moodWillChange"), QStringLiteral("fragment_moodDidChange")});
    game.setWatchVariables({QStringLiteral("mood")});
    game.setInteger(3, QStringLiteral("mood"));
    EXPECT_EQ(scenes.ran, (QStringList{"fragment_moodWillChange", "fragment_moodDidChange"}));
    EXPECT_EQ(scenes.newValues.first(), QStringLiteral("3")) << "\"newvalue\" holds the new value";

    scenes.ran.clear();
    // Storing an equal value counts as no change, even under another spelling: mood is already 3,
    // so no scene runs and only the log line tells of the store.
    game.setInteger(3, QStringLiteral("Mood"));
    EXPECT_TRUE(scenes.ran.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral(" (watched variable unchanged)")));

    // A store made inside a change scene runs no further change scene.
    scenes.body = [&scenes](OSL& nested) {
        // The store of 50 comes from inside the first scene. If it ran scenes itself, ran would
        // hold more than the two names expected below.
        if (scenes.ran.last().endsWith(QLatin1String("WillChange"))) nested.setInteger(50, QStringLiteral("mood"));
    };
    OSL scene(&game);
    scene.value() = OSLValue::valueWithInteger(7);
    scene.setVariable(QStringLiteral("mood"));
    EXPECT_EQ(scenes.ran, (QStringList{"fragment_moodWillChange", "fragment_moodDidChange"}));
    // The runner hook left -2 in this register. Reading 7 shows that the store puts the register
    // back after the scenes have run.
    EXPECT_EQ(scene.value().integerValue(), 7) << "the register holds what it held before the store";
    // The outer store has the last word: the first scene set mood to 50, and the 7 that set off
    // the scenes is written over it.
    EXPECT_EQ(game.integerVariable(QStringLiteral("mood")), 7);
    EXPECT_FALSE(scene.runningChangeScript());
}

TEST(OSLStore, OnlyExistingScenesRunAndOnlyForWatchedNames)
{
    OSL game;
    // Only the second scene of the pair exists, so the store must pass over the missing
    // fragment_goldWillChange and still run this one.
    ChangeScenes scenes(game, {QStringLiteral("fragment_goldDidChange")});
    game.setInteger(4, QStringLiteral("gold"));
    EXPECT_TRUE(scenes.ran.isEmpty()) << "not watched";
    game.setWatchVariables({QStringLiteral("gold")});
    // setObject sets off scenes just as setInteger does. The store is spelled GOLD, yet the
    // scene's name carries gold.
    game.setObject(OSLValue::shared(OSLValue::valueWithInteger(5)), QStringLiteral("GOLD"));
    EXPECT_EQ(scenes.ran, QStringList{QStringLiteral("fragment_goldDidChange")});
    OSL nested(&game);
    EXPECT_EQ(nested.watchVariables(), QStringList{QStringLiteral("gold")}) << "the watch list is shared";
}

TEST(OSLStore, AFailingChangeSceneLeavesTheStoreUsable)
{
    OSL game;
    // These hooks claim that every scene exists and then throw, so the very first scene of the
    // store fails.
    game.setChangeSceneHooks({[](const QString&) { return true; },
                              [](OSL&, const QString&) { throw NSInvalidArgumentException(QStringLiteral("bad scene")); }});
    game.setWatchVariables({QStringLiteral("omen")});
    game.value() = OSLValue::valueWithInteger(11);
    EXPECT_THROW(game.setInteger(1, QStringLiteral("omen")), NSInvalidArgumentException);
    // The flag must be cleared on the way out of the exception too. Were it left set, later stores
    // would count as made inside a change scene and run none.
    EXPECT_FALSE(game.runningChangeScript());
    EXPECT_EQ(game.value().integerValue(), 11);
}

// A counter that a test host sets must be a number above zero. The store of 2 passes, while 0 and
// the text x are refused, each with its own message.
TEST(OSLStore, TestCountersMustStayPositiveUnderTheTestHost)
{
    OSL game;
    game.setWatchVariables({QStringLiteral("nextcombattests")});
    game.setInteger(2, QStringLiteral("nextCombatTests"));
    EXPECT_TRUE(AssertionText([&] { game.setInteger(0, QStringLiteral("nextCombatTests")); })
                    .startsWith(QStringLiteral("setting nextcombattests to non-positive 0")));
    EXPECT_TRUE(AssertionText([&] {
                    game.setObject(OSLValue::shared(OSLValue::valueWithString(QStringLiteral("x"))),
                                   QStringLiteral("nextCombatTests"));
                }).startsWith(QStringLiteral("setting nextcombattests to invalid x")));
}

TEST(OSLStore, SkillNames)
{
    EXPECT_EQ(OSL::nameOfSkill(25), QStringLiteral("Poetry"));
    EXPECT_EQ(OSL::nameOfSkill(1), QStringLiteral("Bargaining"));
    EXPECT_EQ(OSL::nameOfSkill(29), QStringLiteral("WedCultures"));
    // The two directions are not exact mirrors: number 25 reads out as Poetry, while the name
    // Singing also leads to 25. A round trip through both calls can therefore change the name.
    EXPECT_EQ(OSL::skillNumber(QStringLiteral("Singing")), 25);
    // 0 is the answer for a name that isn't found, so callers have to tell it apart from a skill.
    EXPECT_EQ(OSL::skillNumber(QStringLiteral("singing")), 0) << "names match exactly";
    EXPECT_TRUE(AssertionText([] { (void)OSL::nameOfSkill(8); }).startsWith(QStringLiteral("nameOfSkill invalid skill 8")));
    int count = 0;
    OSL::skillNameTable(&count);
    EXPECT_EQ(count, 27);
}

TEST(OSLStore, StandardVariablesAndResetListsComeFromTheDataFile)
{
    // The path has to be set before the interpreter is made, because its constructor reads the
    // standard variables from the data file.
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_CONTENT_DIR));
    OSL osl;
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("¶"))->string(), QStringLiteral("\n\n"));
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("EOL"))->string(), QStringLiteral("\n"));
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("br"))->string(), QStringLiteral("<br />"));
    EXPECT_TRUE(osl.objectForKeyedSubscript(QStringLiteral("eol"))->isImmutable());
    EXPECT_TRUE(AssertionText([&] { osl.setInteger(1, QStringLiteral("br")); }).startsWith(QStringLiteral("attempt to change immutable br")));

    const QStringList before = OSL::resetBeforeInteractivityNames();
    const QStringList after = OSL::resetAfterInteractivityNames();
    // An empty list would let the loops below pass without checking a single name, so the test
    // stops here instead.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    for (const QString& name : before + after) osl.setInteger(5, name);
    osl.resetVariablesBeforeInteractivity();
    for (const QString& name : before) EXPECT_EQ(osl.integerVariable(name), 0) << name.toStdString();
    for (const QString& name : after) {
        // A name on both lists was already cleared by the first reset, so only names found solely
        // on the second list must still hold 5.
        if (before.contains(name)) continue;
        EXPECT_EQ(osl.integerVariable(name), 5) << name.toStdString();
    }
    osl.resetVariablesAfterInteractivity();
    for (const QString& name : after) EXPECT_EQ(osl.integerVariable(name), 0) << name.toStdString();
    Bundle::setMainBundlePath(QString());
}

TEST(OSLStore, AStoreWithoutItsDataFileStillWorks)
{
    QTemporaryDir empty;
    // The folder exists but holds nothing, so loading the data file fails for lack of the file.
    Bundle::setMainBundlePath(empty.path());
    // The capture must be in place before the interpreter is made, since the error is logged
    // during construction.
    LogCapture log;
    OSL osl;
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading OSL.lua")));
    EXPECT_FALSE(osl.variableExists(QStringLiteral("eol")));
    osl.setInteger(3, QStringLiteral("herds"));
    EXPECT_EQ(osl.integerVariable(QStringLiteral("herds")), 3);
    Bundle::setMainBundlePath(QString());
}

// The same variables save the same bytes whatever order they were made in (a game played on and
// the same game loaded make them in different orders).
TEST(OSLStore, TheSameVariablesSaveTheSameBytesInAnyOrderOfMaking)
{
    QStringList names;
    // 7919 shares no factor with 1000, so the 400 names are all different and come in scattered
    // order: name0, name919, name838 and so on.
    for (int i = 0; i < 400; ++i) names << QStringLiteral("name%1").arg(i * 7919 % 1000);
    const auto savedBytes = [](const QStringList& order) {
        OSL osl;
        // The value follows from the name alone and not from its place in the order. For name919
        // it is 7 characters plus 57, the code of 9, which makes 64 in both stores.
        for (const QString& name : order) osl.setInteger(name.size() + name.back().unicode(), name);
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("variables"));
        osl.saveTo(file);
        file.close();
        return file.savedBytes();
    };
    QStringList reversed(names.crbegin(), names.crend());
    const QByteArray forward = savedBytes(names);
    // Two empty saves would also be equal, so this makes sure that something was written.
    EXPECT_FALSE(forward.isEmpty());
    EXPECT_EQ(forward, savedBytes(reversed));
}

// A save writes the store as it is at that save: a variable made, one given another value object,
// one removed or one changed in place since the save before shows in the next save just as in a
// store that had its variables from the start.
TEST(OSLStore, EachSaveWritesTheVariablesAsTheyAreNow)
{
    const auto bytesOf = [](const OSL& osl) {
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("variables"));
        osl.saveTo(file);
        file.close();
        return file.savedBytes();
    };
    const auto makeBase = [](OSL& osl) {
        for (const char* name : {"herds", "omen", "guests", "feud"}) osl.setInteger(7, QString::fromLatin1(name));
    };
    // Each change is made to a store that has already been saved and to one that never was, and
    // both must then save the same bytes.
    const struct {
        const char* what;
        std::function<void(OSL&)> change;
    } changes[] = {
        {"made", [](OSL& osl) { osl.setInteger(3, QStringLiteral("harvest")); }},
        {"given another value object",
         [](OSL& osl) { osl.setObject(OSLValue::shared(OSLValue::valueWithString(QStringLiteral("wolves"))), QStringLiteral("omen")); }},
        {"removed", [](OSL& osl) { osl.removeVariable(QStringLiteral("guests")); }},
        {"changed in place", [](OSL& osl) { osl.objectForKeyedSubscript(QStringLiteral("feud"))->assignInteger(-40); }},
        // As many names as before, in other places of the store.
        {"removed, and another made",
         [](OSL& osl) {
             // guests and allies have six letters each, so neither the number of names nor their
             // total length gives the change away.
             osl.removeVariable(QStringLiteral("guests"));
             osl.setInteger(5, QStringLiteral("allies"));
         }},
        {"removed, and made again with another value",
         [](OSL& osl) {
             osl.removeVariable(QStringLiteral("herds"));
             osl.setInteger(11, QStringLiteral("herds"));
         }},
        {"many made, and as many removed",
         [](OSL& osl) {
             for (int i = 0; i < 200; ++i) osl.setInteger(i, QStringLiteral("raid%1").arg(i));
             for (int i = 0; i < 200; ++i) osl.removeVariable(QStringLiteral("raid%1").arg(i));
             // After the raids are gone the four base names are left, as before. Setting omen from
             // 7 to 1 makes the save differ, which the check for changed bytes needs.
             osl.setInteger(1, QStringLiteral("omen"));
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        OSL played;
        makeBase(played);
        const QByteArray before = bytesOf(played);
        // Besides comparing, this saves a second time, so anything kept from an earlier save is in
        // place before the change is made.
        EXPECT_EQ(bytesOf(played), before) << "nothing changed, nothing differs";
        c.change(played);
        OSL fresh;
        makeBase(fresh);
        c.change(fresh);
        const QByteArray after = bytesOf(played);
        // Without this, a change that had no effect on either store would pass the comparison that
        // follows.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, bytesOf(fresh));
    }
}

// Two stores saved in turn each save their own variables, whatever the other saved last (here as
// many names, as long, in each).
TEST(OSLStore, StoresSavedInTurnEachSaveTheirOwn)
{
    const auto bytesOf = [](const OSL& osl) {
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("variables"));
        osl.saveTo(file);
        file.close();
        return file.savedBytes();
    };
    // Both lists hold three names with fifteen letters in all, so the stores can't be told apart
    // by count or size, only by what they contain.
    const QStringList firstNames{"herds", "omen", "guests"};
    const QStringList secondNames{"cows", "rites", "raider"};
    const auto make = [](OSL& osl, const QStringList& names, int value) {
        for (const QString& name : names) osl.setInteger(value, name);
    };
    OSL first;
    OSL second;
    make(first, firstNames, 1);
    make(second, secondNames, 2);
    const QByteArray firstBytes = bytesOf(first);
    const QByteArray secondBytes = bytesOf(second);
    for (const QString& name : firstNames) {
        EXPECT_TRUE(firstBytes.contains(name.toLatin1())) << qPrintable(name);
        EXPECT_FALSE(secondBytes.contains(name.toLatin1())) << qPrintable(name);
    }
    for (const QString& name : secondNames) {
        EXPECT_TRUE(secondBytes.contains(name.toLatin1())) << qPrintable(name);
        EXPECT_FALSE(firstBytes.contains(name.toLatin1())) << qPrintable(name);
    }
    // The second store was the last one saved, so this asks the first for its bytes again after
    // another store came between.
    EXPECT_EQ(bytesOf(first), firstBytes);
    EXPECT_EQ(bytesOf(second), secondBytes);
    first.setInteger(9, QStringLiteral("omen"));
    second.setInteger(9, QStringLiteral("cows"));
    // Fresh stores brought to the same state, and not yet saved, give the bytes that the two
    // stores changed after saving must match.
    OSL firstAgain;
    OSL secondAgain;
    make(firstAgain, firstNames, 1);
    make(secondAgain, secondNames, 2);
    firstAgain.setInteger(9, QStringLiteral("omen"));
    secondAgain.setInteger(9, QStringLiteral("cows"));
    EXPECT_EQ(bytesOf(first), bytesOf(firstAgain));
    EXPECT_EQ(bytesOf(second), bytesOf(secondAgain));
}
