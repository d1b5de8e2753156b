// Skill tests: a tested rating against an opposition level, shifted by a modifier that
// collects script bonuses, treasures, blessings and scene tags, rolled on a percentile die with
// a separate die for the degree of success; then the treasures' consequences. The game derives
// from this class (its chapter's class extends the bonuses and the consequences), keeps the test
// record and the tag modifiers with it, and saves both.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Person;
class SaveFile;

class SkillTests {
public:
    // Forced test results.
    enum TestResult { test_Win = 1, test_Lose = -1 };

    virtual ~SkillTests() = default;

    // What a test was and how it went, for whoever watches the tests (the headless player's
    // transcript).
    struct TestTaken {
        QString skill;
        QString testee;  // the person's name; empty when nobody took it
        QString opposition;
        int level = 0;
        bool won = false;
        int degree = 0;
    };
    using TestWatcher = std::function<void(const TestTaken&)>;
    // Told of every test once its consequences are applied; an empty watcher for none.
    void setTestWatcher(TestWatcher watcher) { m_testWatcher = std::move(watcher); }

    // --- The test ------------------------------------------------------------------------------
    // Rolls the test and applies the treasures' consequences. `options` bit 0: the testee was
    // chosen. `degree` receives the degree of success. With `passFail` the record is updated.
    bool test(const QString& skill, int rating, const QString& opposition, int level, Person* testee,
              int options, int modifier, const QString& scene, int* degree, bool passFail);
    virtual bool testInternal(const QString& skill, int rating, const QString& opposition, int level,
                              Person* testee, int options, int modifier, const QString& scene, int* degree,
                              bool passFail);
    virtual void consequencesOfTestResult(bool result, const QString& skill, const QString& opposition, int level,
                                          Person* testee, int options, int* degree);

    // --- Bonuses ---------------------------------------------------------------------------------
    // The one-shot and standing script bonuses for a skill or opposition name.
    int bonusForNext(const QString& name);
    virtual int bonusForSkill(const QString& skill, Person* person, bool chosen, const QString& sceneTags);
    int bonusVs(const QString& opposition, Person* person, bool chosen, const QString& sceneTags);
    // The bonus that the scene's tags give: the tag modifiers, the treasures' and the
    // chapter's; logged as "bonusForTagsInScene <tags> = <bonus>" when it is not 0.
    int bonusForTagsInScene(const QString& scene) { return bonusForSceneTags(tagsForScene(scene)); }
    // The same for the tags of a scene already fetched (a test fetches them once).
    int bonusForSceneTags(const QString& tags);
    // What the tags give, without the log line: the tag modifiers and the treasures (each
    // treasure's bonus logged and the treasure used); a chapter adds its own.
    virtual int bonusForTags(const QString& tags);
    // percent(bonusVs with no person, not chosen, those tags).
    int percentVs(const QString& opposition, const QString& sceneTags);
    // A d100 roll is at most the chapter constant ("randomPercent: %@ positive").
    bool randomPercent(const QString& constantName);
    // A person's rating for a skill word ("Unknown testedSkill: %@" and 0 for others).
    static int testedSkill(const QString& word, const Person* person);

    // --- Tag modifiers -------------------------------------------------------------------------------
    void addModifier(int amount, const QString& tag);
    int modifierForTag(const QString& tag) const;
    void resetAllModifiers() { m_modifiersForTags.reset(); }
    // The game record's dictionary (from save version 15).
    void saveModifiersTo(SaveFile& file) const;
    void loadModifiersFrom(SaveFile& file);

    // --- The test record -----------------------------------------------------------------------------
    void trackTestResult(bool win);
    bool lastTest() const { return m_lastTest; }
    void setLastTest(bool win) { m_lastTest = win; }
    int passFail() const { return m_passFail; }
    void setPassFail(int streak) { m_passFail = streak; }
    int totalTests() const { return m_totalTests; }
    void setTotalTests(int count) { m_totalTests = count; }
    int totalWins() const { return m_totalWins; }
    void setTotalWins(int count) { m_totalWins = count; }
    int lastModifier() const { return m_lastModifier; }
    int lastRawModifier() const { return m_lastRawModifier; }
    QString sceneName() const { return m_sceneName; }
    QString sceneTags() const { return m_sceneTags; }

    // --- Debugging switches (class-level; they outlive a game) ---------------------------------------
    // 1 or -1 queues a forced result; 999 clears them.
    static void forceTestResult(int result);
    // 1 or 2 forces that degree, 10 the die's maximum, 0 ends the forcing.
    static void forceTestDegree(int degree);
    // Queues a value for the interpreter's dice.
    static void forceDieRoll(int value);
    // The first queued die value, taken off the queue; 0 when none.
    static int forcedDieRoll();
    // "W" or "L" per forced result, then each forced die value, separated by blanks.
    static QString forceInfo();
    static void setDebugQ(bool on);
    static bool debugQ();
    // Tests: clears every switch.
    static void resetDebuggingForTesting();

private:
    // The tag text of a scene: none without one, the battle's for "COMBAT", else the catalogue's.
    static QString tagsForScene(const QString& scene);

    bool m_lastTest = false;
    TestWatcher m_testWatcher;
    int m_passFail = 0;
    int m_totalTests = 0;
    int m_totalWins = 0;
    int m_lastModifier = 0;
    int m_lastRawModifier = 0;
    QString m_sceneName;
    QString m_sceneTags;
    std::optional<QHash<QString, int>> m_modifiersForTags;
};
