// What clans, persons and nurseries ask of the game being played: the calendar, the script
// variables, the scripts and the scene queue, the chapter's deities, blessings and works, and the
// chapter's hooks (the nursery of a clan, the people's growth rate, running a fragment for its
// text, a clan's visit). The game state provides it and installs it for as long as it lives.
#pragma once

#include "script/OSLValue.h"

#include <QString>

class Chapter;
class Clan;
class Nursery;
class Person;
class SceneQueue;

class ModelWorld {
public:
    virtual ~ModelWorld() = default;

    // The world installed now; null when no game runs.
    static ModelWorld* current();
    // The world installed now; without one, the assertion names this interface.
    static ModelWorld& shared();
    static void setCurrent(ModelWorld* world);

    // --- Calendar -----------------------------------------------------------------------------
    virtual int time() const = 0;
    // 1 ... 5 the seasons, 6 Sacred Time.
    virtual int season() const = 0;
    // 1 ... 11.
    virtual int turnInYear() const = 0;
    // The rules of this chapter (1) or of the later one (2).
    virtual int chapterCode() const = 0;
    bool isMorvain() const { return chapterCode() == 2; }

    // --- Script variables ----------------------------------------------------------------------
    // The variable's value object (created as 0 when missing).
    virtual OSLValuePtr variable(const QString& name) = 0;
    virtual int integerVariable(const QString& name) const = 0;
    virtual bool booleanVariable(const QString& name) const = 0;
    virtual void setVariableToPerson(const QString& name, const Person& person) = 0;
    virtual void setVariableToInteger(const QString& name, int value) = 0;
    virtual void setVariableToClan(const QString& name, const Clan& clan) = 0;
    virtual void removeVariable(const QString& name) = 0;

    // --- Scripts and the scene queue -------------------------------------------------------------
    virtual bool scriptExists(const QString& name) const = 0;
    // Runs the script at once, on the game's store.
    virtual void runScript(const QString& name) = 0;
    virtual SceneQueue& sceneQueue() = 0;

    // --- The chapter ---------------------------------------------------------------------------
    // The chapter's definition (deities, blessings, myths); null when the world has none.
    virtual const Chapter* chapter() const = 0;
    virtual QString nameOfDeity(int deity) const = 0;
    // The "name" of the chapter's blessing at that index of its magic table; a null string past
    // its end.
    virtual QString blessingNameAtIndex(int index) const = 0;
    // The index of the blessing of that name (or key); -1 when the chapter has none.
    virtual int indexOfBlessing(const QString& name) const = 0;

    // --- Hooks of the chapter's game class ----------------------------------------------------
    // The nursery that makes the people of that clan; null when the chapter keeps none.
    virtual Nursery* nurseryForClan(const Clan& clan) = 0;
    // The share of the adults born in a year.
    virtual double peopleGrowthRate() const = 0;
    // Runs the script on the game's store and answers the text it produced.
    virtual QString textFromRunningScript(const QString& name) = 0;
    virtual QString garbledAdviceFor(int seat) = 0;
    // A clan had one more visit of the player clan's caravans (-6) or emissaries (-5).
    virtual void visit(Clan& clan, int why) = 0;
    // A clan gained the treasure of that key: the game's pools no longer offer it.
    virtual void treasureLeftThePools(int key) = 0;

    // --- Shorthands over the installed world (the assertion of shared() without one) -----------
    static int intVariable(const QString& name);
    static bool boolVariable(const QString& name);
    // The variable's value (a copy).
    static OSLValue valueOfVariable(const QString& name);
    // The variable is, or lists, the person of that index; false for any value that is not a
    // person.
    static bool variableHoldsPerson(const QString& name, int index);
    static int currentChapterCode();
    static int currentTime();
    // The clan the variable holds; null when it holds none (or a list).
    static Clan* clanInVariable(const QString& name);
    // The chapter's definition; without one, the assertion says that the caller needs it.
    static const Chapter& currentChapter(const char* caller);
};
