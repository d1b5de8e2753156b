// Test doubles for the interpreter: a game that answers the interpreter's questions and records
// what it was asked, a running scene that records what the words fill in, and a builder for
// bytecode written word by word.
#pragma once

#include "script/InterpreterWorld.h"
#include "script/OSL.h"
#include "script/ResponseList.h"
#include "script/RunningScene.h"
#include "script/SceneCouncil.h"
#include "script/ScriptInstructions.h"
#include "ScriptTestSupport.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <stdexcept>

// The words the tests write by hand, named by what they do (`using namespace words;`).
namespace words {
inline constexpr quint16 NoOp = 0x0000;
inline constexpr quint16 R = kReturnWord;
inline constexpr quint16 Gosub = 0x0401;
inline constexpr quint16 Pop = 0x0405;
inline constexpr quint16 Open = kOpenParenWord;
inline constexpr quint16 Close = kCloseParenWord;
inline constexpr quint16 False = 0x0600;
inline constexpr quint16 True = 0x0601;
inline constexpr quint16 Assign = kAssignWord;
inline constexpr quint16 SubtractAssign = 0x0802;
inline constexpr quint16 AddAssign = 0x0803;
// From here to Dice, operators are grouped by the third hex digit, and a higher digit binds first,
// as Times (0x0850) does over Plus (0x0840).
inline constexpr quint16 And = 0x0810;
inline constexpr quint16 Or = 0x0811;
inline constexpr quint16 Equal = 0x0830;
inline constexpr quint16 NotEqual = 0x0831;
inline constexpr quint16 Greater = 0x0832;
inline constexpr quint16 Less = 0x0833;
inline constexpr quint16 AtLeast = 0x0834;
inline constexpr quint16 AtMost = 0x0835;
// Bonus and Bump share the digit of the comparisons, but they follow the level of a skill test,
// each with a value of its own, such as Bonus 2 or Bump True.
inline constexpr quint16 Bonus = 0x0836;
inline constexpr quint16 Bump = 0x0837;
inline constexpr quint16 Plus = 0x0840;
inline constexpr quint16 Minus = 0x0841;
inline constexpr quint16 Times = 0x0850;
inline constexpr quint16 Divide = 0x0851;
inline constexpr quint16 Dice = 0x0860;
inline constexpr quint16 MakeChoice = 0x0A01;
}  // namespace words

// Bytecode written word by word; texts go into records after the code, as the assembler lays
// them out.
class Bytecode {
public:
    Bytecode() = default;
    Bytecode(std::initializer_list<quint16> words) { m_code.append(QList<quint16>(words)); }

    Bytecode& operator<<(quint16 word)
    {
        m_code << word;
        return *this;
    }
    Bytecode& words(std::initializer_list<quint16> words)
    {
        m_code.append(QList<quint16>(words));
        return *this;
    }
    // A literal of -2048 ... 2047.
    Bytecode& literal(int value) { return *this << LiteralWord(value); }
    // The local "a" ... "z".
    Bytecode& local(char letter) { return *this << quint16(kFirstLocalWord + (letter - 'a')); }
    // A variable by name (0x4000 and an inline string).
    Bytecode& variable(const QString& name) { return (*this << kNamedVariableWord).name(name); }
    // An inline string.
    Bytecode& name(const QString& text)
    {
        m_code.append(Packed(text));
        return *this;
    }
    // A text reference to a record placed after the code.
    Bytecode& text(const QString& text)
    {
        // The 0 holds the place of the record's index. build fills it in, since the length of the
        // code is not known yet.
        m_references.append({quint32(m_code.size()), text});
        m_code << 0;
        return *this;
    }
    // The index that the next word will get. Note it before writing a placeholder and hand it to
    // patchHere later.
    quint32 here() const { return quint32(m_code.size()); }
    // Points the word at `at` to the present position.
    Bytecode& patchHere(quint32 at)
    {
        // The word must already exist. With a placeholder at 3 and nine words written, word 3
        // becomes 9. Positions are stored in 16 bits, so the code must stay below 65536 words.
        m_code[at] = quint16(m_code.size());
        return *this;
    }
    // Works on a copy, so the builder can be extended and built again. Six words with a reference
    // at 2 to "Hi" give word 2 the value 6, and the record 2, 0x6948 follows as words 6 and 7.
    QList<quint16> build() const
    {
        QList<quint16> words = m_code;
        for (const auto& reference : m_references) {
            // Must be read before the append, while the size is still the index at which the
            // record will start.
            words[reference.first] = quint16(words.size());
            words.append(Packed(reference.second));
        }
        return words;
    }

    // A byte count and the UTF-8 bytes two to a word, the first byte low.
    static QList<quint16> Packed(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        // The count is in UTF-8 bytes, not characters. "abc" gives 3, 0x6261, 0x0063: with an odd
        // count the upper half of the last word is 0.
        QList<quint16> words{quint16(bytes.size())};
        for (qsizetype i = 0; i < bytes.size(); i += 2) {
            // The cast to quint8 comes first because a plain char may be signed, and a byte above
            // 0x7F would then set the high bits of the word as well.
            const quint16 low = quint8(bytes[i]);
            const quint16 high = i + 1 < bytes.size() ? quint8(bytes[i + 1]) : 0;
            words << quint16(low | (high << 8));
        }
        return words;
    }

private:
    QList<quint16> m_code;
    // The index in m_code of each placeholder, with the text its record will hold.
    QList<QPair<quint32, QString>> m_references;
};

// A running scene that keeps what the words fill in.
class FakeScene : public RunningScene {
public:
    FakeScene(QString name, QList<quint16> words) : m_name(std::move(name)), m_words(std::move(words)) {}

    QString name() const override { return m_name; }
    const QList<quint16>& words() const override { return m_words; }
    // Locals are reset at the start, but globals stay in osl, so scenes run one after the other on
    // the same OSL can pass values through them.
    void runWithOSL(OSL& osl) override
    {
        osl.newScriptResettingLocals(true);
        osl.runBytecodesPosScene(m_words, 0, this);
    }
    // Copies the other scene's words and returns a reference to that copy, so the other scene need
    // not outlive the call. Text, result text and responses start afresh, while the name, picture,
    // saga and messages stay as they were.
    const QList<quint16>& gotoScript(const RunningScene& other) override
    {
        m_text.clear();
        m_resultText.clear();
        responses = ResponseList();
        m_words = other.words();
        return m_words;
    }

    void setMusic(const QString& music) override { this->music = music; }
    QString picture() const override { return m_picture; }
    void setPicture(const QString& picture) override { m_picture = picture; }
    int position() const override { return m_position; }
    void setPosition(int position) override { m_position = position; }
    void setSpeaker(int personIndex) override { speaker = personIndex; }
    QString text() const override { return m_text; }
    // Pieces beginning with ",", "." or "”" are glued on; others get a space first.
    void appendText(const QString& text) override
    {
        // An empty piece has to be left out here: it does not count as glued and would add a stray
        // space.
        if (text.isEmpty()) return;
        const bool glued = text.startsWith(QLatin1Char(',')) || text.startsWith(QLatin1Char('.')) ||
                           text.startsWith(QChar(0x201D));
        // "Hello" and then "world" give "Hello world", and a following "." is glued on. After a
        // line break no space is added.
        if (!glued && !m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n'))) m_text += QLatin1Char(' ');
        m_text += text;
    }
    QString resultText() const override { return m_resultText; }
    void setResultText(const QString& text) { m_resultText = text; }
    void appendSaga(const QString& text) override { saga << text; }

    void addResponse(const Response& response) override { responses.addResponse(response); }
    // The response is made inactive but stays in the list, so that restoreResponseLabeled can find
    // it again. An unknown label changes nothing. newChoices, by contrast, removes the responses
    // for good.
    void deleteResponseLabeled(int label) override
    {
        if (Response* r = responses.responseLabeled(label)) r->setActive(false);
    }
    void restoreResponseLabeled(int label) override
    {
        if (Response* r = responses.responseLabeled(label)) r->setActive(true);
    }
    void newChoices() override
    {
        ++newChoicesCount;
        responses.removeAllResponses();
    }
    void addAdvice(const AdviceWords& advice) override { this->advice << advice; }
    void setEraseBeforeAddingAdvice(bool erase) override { eraseBeforeAddingAdvice = erase; }
    void determineAdvice() override { ++adviceDetermined; }

    void setDone(bool done) override { this->done = done; }
    int result() const override { return m_result; }
    void setResult(int result) override { m_result = result; }
    // Sets the result and also notes it in messages. setResult leaves no trace there, and
    // sendToCurrentScene leaves the result alone.
    void sendResult(int result) override
    {
        m_result = result;
        messages << result;
    }
    void sendToCurrentScene(int message) override { messages << message; }
    void setWhatChoice(int what) override { whatChoice = what; }

    QString music;
    int speaker = 0;
    QStringList saga;
    ResponseList responses;
    QList<AdviceWords> advice;
    bool eraseBeforeAddingAdvice = false;
    int adviceDetermined = 0;
    int newChoicesCount = 0;
    bool done = false;
    QList<int> messages;
    int whatChoice = 0;

private:
    QString m_name;
    QList<quint16> m_words;
    QString m_picture;
    int m_position = 0;
    QString m_text;
    QString m_resultText;
    int m_result = 0;
};

// A game with a catalogue of scenes given as words, a queue and scripted answers for the
// council and the skill test; installed while it lives.
class FakeGame : public InterpreterWorld {
public:
    // Remembers the world that was current and takes its place; the destructor puts it back.
    // Nested games must therefore be destroyed in reverse order, or one already gone could become
    // current again.
    FakeGame()
    {
        m_previous = InterpreterWorld::current();
        InterpreterWorld::setCurrent(this);
    }
    ~FakeGame() override { InterpreterWorld::setCurrent(m_previous); }

    struct Scene {
        QList<quint16> words;
        int type = 1;
        QString tags;
    };
    struct Queued {
        QString name;
        int delay = 0;
        int clanIndex = 0;
        // Empty when the scene was queued without a value.
        std::optional<OSLValue> value;
    };
    struct Test {
        QString skill;
        int rating = 0;
        QString opposition;
        int level = 0;
        int testee = 0;
        int options = 0;
        int modifier = 0;
        QString scene;
    };
    struct Mission {
        QString name;
        int delay, leader, elite, regular;
    };

    // Adding a name a second time replaces the earlier scene.
    void addScene(const QString& name, const QList<quint16>& words, int type = 1, const QString& tags = QString())
    {
        scenes[name] = {words, type, tags};
    }

    int turnInYear() const override { return turn; }
    std::optional<int> sceneType(const QString& name) const override
    {
        if (!scenes.contains(name)) return std::nullopt;
        return scenes.value(name).type;
    }
    std::unique_ptr<RunningScene> scriptWithName(const QString& name) override
    {
        if (!scenes.contains(name)) return nullptr;
        return std::make_unique<FakeScene>(name, scenes.value(name).words);
    }
    // used is filled in by the test; fetching or running a scene here does not raise its count.
    bool sceneUsed(const QString& name) override { return used.value(name) > 0; }
    int timesUsed(const QString& name) override { return used.value(name); }
    void mayRepeat(const QString& name, int years) override { repeats << QStringLiteral("%1 %2").arg(name).arg(years); }
    bool scriptHasTag(const QString& name, const QString& tag) override
    {
        // Matches any part of the tag string, ignoring case, so "war" also finds "warrior". An
        // unknown scene counts as having no tags.
        return scenes.value(name).tags.toLower().contains(tag.toLower());
    }
    bool isInQueue(const QString& name) override
    {
        for (const Queued& entry : queue)
            if (entry.name == name) return true;
        return false;
    }
    void queueScript(const QString& name, int delay, int clanIndex, const OSLValue* value) override
    {
        // A given value is copied into the entry, so the caller's pointer is not kept; null
        // becomes an empty optional.
        queue.append({name, delay, clanIndex, value ? std::optional<OSLValue>(*value) : std::nullopt});
    }
    void dequeueScript(const QString& name) override
    {
        // Removes every entry of that name, while entries of other scenes keep their order.
        queue.removeIf([&](const Queued& entry) { return entry.name == name; });
    }
    // The game's answer, as the test gives it: which scenes may not be queued now is the game's
    // rule (tested with the real game), not the interpreter's.
    bool isSafeToQueueScript(const QString& name) override
    {
        // The question is noted whatever the answer, so a test can also check that it was asked.
        askedSafeToQueue << name;
        return !notSafeToQueue.contains(name);
    }
    // Each forced value serves once, in the order given. 0 means that nothing is forced and the
    // interpreter rolls for itself.
    int forcedDieRoll() override { return forcedDice.isEmpty() ? 0 : forcedDice.takeFirst(); }
    int testedSkillForPerson(const QString& skill, int personIndex) override
    {
        return personSkills.value(QStringLiteral("%1 %2").arg(skill).arg(personIndex), 3);
    }
    int bestSkill(int skill, int group) override
    {
        // Remembers the person who goes with the rating, because that is fetched by a separate
        // call to bestPerson, which must come after this one; before it, bestPerson gives -1.
        // Group 1 is answered from ringBest, any other group from leaderBest.
        m_bestPerson = group == 1 ? ringBest.first : leaderBest.first;
        bestSkillAsked << QStringLiteral("%1/%2").arg(skill).arg(group);
        return group == 1 ? ringBest.second : leaderBest.second;
    }
    int bestPerson() override { return m_bestPerson; }
    bool test(const QString& skill, int rating, const QString& opposition, int level, int testeeIndex, int options,
              int modifier, const QString& sceneName, int* degree, bool passFail) override
    {
        // The outcome comes from testWins and testDegree alone; rating, level and modifier are
        // recorded but do not influence it. degree must not be null. passFail is not recorded.
        tests.append({skill, rating, opposition, level, testeeIndex, options, modifier, sceneName});
        *degree = testDegree;
        return testWins;
    }
    void sendMission(const QString& name, int delay, int leaderIndex, int elite, int regular) override
    {
        missions.append({name, delay, leaderIndex, elite, regular});
    }
    void beginAdvice(OSL&) override { ++advicesBegun; }
    void endAdvice(OSL&) override { ++advicesEnded; }
    // The running scene's requests: these tests run FakeScene, never the game's Script, so none
    // of them may be reached.
    std::unique_ptr<SceneCouncil> makeSceneCouncil() override { throw std::logic_error("FakeGame has no council"); }
    ScriptManager& sceneCatalogue() override { throw std::logic_error("FakeGame has no scene catalogue"); }
    int sceneTime() const override { throw std::logic_error("FakeGame has no scene time"); }
    void scriptStarted(const QString&, int, const QString&) override { throw std::logic_error("FakeGame runs no Script"); }
    QueueItemPtr runnableItemAfterTrigger() override { throw std::logic_error("FakeGame has no queue items"); }
    void sceneCompleted(const QString&) override { throw std::logic_error("FakeGame runs no Script"); }
    void appendSagaNow(const QString&) override { throw std::logic_error("FakeGame has no saga"); }
    void answerChoice(int, int, OSLValue&) override { throw std::logic_error("FakeGame runs no Script"); }

    QMap<QString, Scene> scenes;
    QList<Queued> queue;
    QMap<QString, int> used;
    QStringList notSafeToQueue;
    QStringList askedSafeToQueue;
    QStringList repeats;
    int turn = 1;
    QList<int> forcedDice;
    QMap<QString, int> personSkills;  // "skill index" -> rating
    // A person of -1 stands for nobody, so by default neither group has anyone to offer.
    QPair<int, int> ringBest{-1, 0};  // person, rating
    QPair<int, int> leaderBest{-1, 0};
    QStringList bestSkillAsked;
    QList<Test> tests;
    bool testWins = true;
    int testDegree = 2;
    QList<Mission> missions;
    int advicesBegun = 0;
    int advicesEnded = 0;

private:
    // Not owned. It has to outlive this game, as the destructor makes it current again.
    InterpreterWorld* m_previous = nullptr;
    int m_bestPerson = -1;
};
