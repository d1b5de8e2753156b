// What the bytecode interpreter asks of the game beyond the objects that values name
// (OSLWorld): the calendar, the scene catalogue and queue, the skill test and the council, the
// missions and the chapter's advice hooks. The game state implements it and installs itself
// with setCurrent; tests install a fake.
#pragma once

#include "script/QueueItem.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class OSL;
class OSLValue;
class RunningScene;
class SceneCouncil;
class ScriptManager;

class InterpreterWorld {
public:
    virtual ~InterpreterWorld() = default;

    // The game being played; none until a game installs itself.
    static InterpreterWorld* current();
    // The game being played; without one, the assertion names this interface.
    static InterpreterWorld& shared();
    static void setCurrent(InterpreterWorld* world);

    // --- Calendar -------------------------------------------------------------------------
    // The turn in the year, 1 ... 11.
    virtual int turnInYear() const = 0;

    // --- Scene catalogue ------------------------------------------------------------------
    // The catalogue type of a scene, or none when the catalogue does not know it.
    virtual std::optional<int> sceneType(const QString& name) const = 0;
    // A new running scene with the words of that scene, or null when there is none.
    virtual std::unique_ptr<RunningScene> scriptWithName(const QString& name) = 0;
    virtual bool sceneUsed(const QString& name) = 0;
    virtual int timesUsed(const QString& name) = 0;
    virtual void mayRepeat(const QString& name, int years) = 0;
    // Whether the scene's tags (static and added at run time) contain the tag, lower-cased.
    virtual bool scriptHasTag(const QString& name, const QString& tag) = 0;

    // --- Scene queue ----------------------------------------------------------------------
    virtual bool isInQueue(const QString& name) = 0;
    // Queues a scene `delay` turns ahead, with a clan index (0 for none) and a value (or none).
    virtual void queueScript(const QString& name, int delay, int clanIndex, const OSLValue* value) = 0;
    virtual void dequeueScript(const QString& name) = 0;
    // NO when the scene is queued or may not run again yet.
    virtual bool isSafeToQueueScript(const QString& name) = 0;

    // --- Skill tests and the council ------------------------------------------------------
    // A forced die value for the dice operator (taken off the front), 0 when none.
    virtual int forcedDieRoll() = 0;
    // The rating of a player-clan person (by index) for a skill word.
    virtual int testedSkillForPerson(const QString& skill, int personIndex) = 0;
    // The best rating of a skill (its number) among the council ring (group 1, leaving out the
    // person of "excludeFromTest") or the clan's leaders (group 0); bestPerson is who has it.
    virtual int bestSkill(int skill, int group) = 0;
    virtual int bestPerson() = 0;
    // The skill test; `testeeIndex` 0 means none; writes the degree and answers whether it won.
    virtual bool test(const QString& skill, int rating, const QString& opposition, int level, int testeeIndex,
                      int options, int modifier, const QString& sceneName, int* degree, bool passFail) = 0;

    // --- Missions and advice --------------------------------------------------------------
    virtual void sendMission(const QString& name, int delay, int leaderIndex, int elite, int regular) = 0;
    virtual void beginAdvice(OSL& osl) = 0;
    virtual void endAdvice(OSL& osl) = 0;
    // A new council for a running scene's advice.
    virtual std::unique_ptr<SceneCouncil> makeSceneCouncil() = 0;

    // --- The running scene (Script) -------------------------------------------------------
    // The game's scene catalogue, and its time (turns since the start).
    virtual ScriptManager& sceneCatalogue() = 0;
    virtual int sceneTime() const = 0;
    // A scene of a catalogued type began its run, with its tags (the chapter may react).
    virtual void scriptStarted(const QString& name, int type, const QString& tags) = 0;
    // After a scene asked for a trigger: the queue's runnable entry once due code has run on the
    // game's interpreter, or none.
    virtual QueueItemPtr runnableItemAfterTrigger() = 0;
    // The interaction with the scene ended: its saga entry closes, nothing interacts any more, and
    // the current mission goes unless the scene keeps it ("@keepCurrentMission").
    virtual void sceneCompleted(const QString& sceneName) = 0;
    // A line of the saga in the current year.
    virtual void appendSagaNow(const QString& text) = 0;
    // The player's answer `answer` to a pending choice of that kind (a ScriptChoice) becomes the
    // value the scene reads; a negative answer is a nested battle's outcome. Some answers change
    // the game (a sacrifice pays its herds and goods).
    virtual void answerChoice(int choice, int answer, OSLValue& value) = 0;
};
