// A game of the sample chapter for the built-in functions' tests: fixture scenes compiled with
// the sample's, a player clan with two leaders, a rival clan, and helpers that run a scene and
// read what it left.
#pragma once

#include "GameTestSupport.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/Script.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptManager.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A land of the sample chapter's map that exploring parties head for.
inline const char kExploredZone[] = "NBE4";

// While it lives, every built-in of the shared registry is wrapped so that the selector of each
// one that runs is recorded; the built-ins go back when it goes.
class RecordingRegistry {
public:
    RecordingRegistry()
    {
        ScriptFunctionRegistry& registry = ScriptFunctionRegistry::shared();
        for (const QString& selector : registry.selectors()) s_registered.insert(selector, registry.replace(selector, &record));
    }
    ~RecordingRegistry()
    {
        for (auto it = s_registered.cbegin(); it != s_registered.cend(); ++it)
            ScriptFunctionRegistry::shared().replace(it.key(), it.value());
        s_registered.clear();
        s_ran.clear();
    }
    RecordingRegistry(const RecordingRegistry&) = delete;
    RecordingRegistry& operator=(const RecordingRegistry&) = delete;

    // The selectors that ran since the last clear, in order.
    const QStringList& ran() const { return s_ran; }
    void clear() { s_ran.clear(); }

private:
    static void record(OSL& osl, ScriptCall& call)
    {
        s_ran.append(call.selector);
        s_registered.value(call.selector)(osl, call);
    }
    static inline QStringList s_ran;
    static inline QHash<QString, ScriptFunction> s_registered;
};

class FunctionsGame {
public:
    // Starts a game of the sample chapter in the bundle; the player clan gets two leaders and
    // plenty of people, and one active clan that is not the player's becomes `rival`.
    FunctionsGame()
    {
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 100);
        player = PlayerClan::playerClan();
        player->setWarriors(40);
        player->setCommoners(300);
        player->setHorses(30);
        for (const char* name : {"Tovar", "Ilsa"}) {
            auto person = Person::initWithClan(1, QString::fromLatin1(name), name[0] == 'I' ? 'F' : 'M',
                                               QStringLiteral("war1"), 0, 4, player->newPersonIndex());
            person->setAge(30);
            leaders.append(person->index());
            player->addLeader(std::move(person));
        }
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !rival) rival = clan;
        rival->setActive(true);
        Game::setVariableToClan(QStringLiteral("rival"), rival);
        Game::setVariableToPerson(QStringLiteral("leader"), player->findPerson(leaders[0]), leaders[0]);
        Game::setVariableToPerson(QStringLiteral("second"), player->findPerson(leaders[1]), leaders[1]);
    }
    ~FunctionsGame()
    {
        Dice::setDicePreference(0);
        Mission::noCurrentMission();
        Script::setNestedUI(false);
        NotificationCenter::defaultCenter().removeObserversOf(this);
        Game::reset();
    }
    FunctionsGame(const FunctionsGame&) = delete;
    FunctionsGame& operator=(const FunctionsGame&) = delete;

    // Runs the scene to its end or its first stop, recording the scene messages it posts.
    Script& run(const QString& name)
    {
        scene = Script::scriptWithName(game->scripts(), name);
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(kSendToCurrentScene),
            [this](const Notification& n) { messages.append(n.userInfo.value(QStringLiteral("message")).toInt()); },
            scene.get(), this);
        runner = std::make_unique<OSL>(&game->osl());
        scene->runWithOSL(*runner);
        return *scene;
    }
    // The player's numeric answer to the scene's pending choice, and the rest of the run.
    void answer(int value)
    {
        scene->setChoiceValue(value);
        scene->restart();
    }

    static int integer(const char* name) { return Game::integerVariable(QString::fromLatin1(name)); }
    static OSLValue value(const char* name) { return *Game::variable(QString::fromLatin1(name)); }
    static void set(const char* name, int n) { Game::setVariableToInteger(QString::fromLatin1(name), n); }

    // A treasure of the chapter's table.
    TreasurePtr treasure(int key) const { return game->treasureTable().treasureForKey(key); }

    // An exploring party under the second leader, sent off and made the current mission.
    std::shared_ptr<ExplorationMission> currentExploration()
    {
        auto mission = std::make_shared<ExplorationMission>(goal_Explore, leaders[1], 2, 2, 4);
        if (const MapZone* zone = WorldMap::sharedMap()->zoneWithName(QString::fromLatin1(kExploredZone))) {
            mission->setX(int(zone->center().x()));
            mission->setY(int(zone->center().y()));
        } else {
            ADD_FAILURE() << "the sample map has no zone " << kExploredZone;
        }
        mission->setScriptName(QStringLiteral("mission_Back"));
        game->sendMission(mission);
        Mission::setCurrentMission(mission);
        return mission;
    }

    Game* game = nullptr;
    PlayerClan* player = nullptr;
    Clan* rival = nullptr;
    QList<int> leaders;
    std::unique_ptr<Script> scene;
    std::unique_ptr<OSL> runner;
    QList<int> messages;
};

// A built-in as a scene calls it: its name, its arguments as the scene writes them (without the
// parentheses), the registry entry the call must reach, and what the game needs before the call
// (none for most).
struct BuiltinCall {
    const char* name;
    const char* arguments;
    const char* selector;
    std::function<void(FunctionsGame&)> prepare = nullptr;
};

// The fixture scene that calls one built-in of a call table.
inline QString builtinCallScene(const char* name) { return QStringLiteral("scene_Call%1").arg(QLatin1String(name)); }

// One scene per call: the call as the right side of an assignment, then a mark that the scene
// went on.
template <typename Calls>
QString builtinCallScenes(const Calls& calls)
{
    QString text;
    for (const BuiltinCall& call : calls)
        text += QStringLiteral("\nscene %1\ntrigger named\n    answer = %2(%3)\n    wentOn = 1\n    R\n")
                    .arg(builtinCallScene(call.name), QLatin1String(call.name), QLatin1String(call.arguments));
    return text;
}

// The fixture scene that calls a built-in with the variables arg1 ... argN, so that a test can pass
// any values; it marks that it went on.
inline QString builtinWithScene(const char* name) { return QStringLiteral("scene_With%1").arg(QLatin1String(name)); }
inline QString builtinWithSceneText(const char* name, int arity)
{
    QStringList variables;
    for (int i = 1; i <= arity; ++i) variables << QStringLiteral("arg%1").arg(i);
    return QStringLiteral("\nscene %1\ntrigger named\n    answer = %2(%3)\n    wentOn = 1\n    R\n")
        .arg(builtinWithScene(name), QLatin1String(name), variables.join(QStringLiteral(", ")));
}

// Runs the call's scene in the game: the call must reach its own registry entry, with no unknown
// built-in and no fault logged, and the scene go on past it (unless the call may stop it, as a
// prompt does).
inline void expectCallReachesItsBuiltIn(const BuiltinCall& call, FunctionsGame& game, RecordingRegistry& recording,
                                        bool sceneGoesOn = true)
{
    SCOPED_TRACE(call.name);
    if (call.prepare) call.prepare(game);
    recording.clear();
    FunctionsGame::set("wentOn", 0);
    LogCapture log;
    game.run(builtinCallScene(call.name));
    EXPECT_TRUE(recording.ran().contains(QString::fromLatin1(call.selector)))
        << "ran: " << recording.ran().join(QLatin1Char(' ')).toStdString();
    if (sceneGoesOn) {
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
    }
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("unknown built-in"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("%1 ends:").arg(builtinCallScene(call.name)))) << line.toStdString();
    }
}
