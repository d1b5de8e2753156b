// One scene being played: its words, the text and result text it produces, the responses the
// player may pick, the pending choice, the result code that tells the scene screen what to do
// next and the council's advice. The interpreter fills it while it runs the words; the scene
// talks to the scene screen only through the notification "kSendToCurrentScene", and the screen
// answers by calling it back (doResponse, setChoiceValue, restart, completed).
#pragma once

#include "script/OSLValue.h"
#include "script/ResponseList.h"
#include "script/RunningScene.h"
#include "script/SceneCouncil.h"
#include "script/ScriptTypes.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OSL;
class ScriptManager;

// The scene channel: posted synchronously with the Script as object and the user info
// {"message": a ScriptResult, and for kDisableResponse "parameter"}.
inline constexpr char kSendToCurrentScene[] = "kSendToCurrentScene";

class Script : public RunningScene {
public:
    // A scene of `type` (its catalogue type) made of `words`.
    Script(QString name, int type, QList<quint16> words);
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The catalogue's scene of that name; a name the catalogue lacks is the assertion
    // "scriptWithName: %@ does not exist".
    static std::unique_ptr<Script> scriptWithName(ScriptManager& scripts, const QString& name);

    // --- Running --------------------------------------------------------------------------
    // Runs the scene from its first word until it ends or waits for the player.
    void runWithOSL(OSL& osl) override;
    // Plays the n-th active response (from 1).
    void doResponse(int n);
    // Resumes a suspended run after an answer.
    void restart();
    // Posts the closing message of a resumed run.
    void checkResult();
    // Closes the interaction (the screens call it when the scene is over).
    void completed();
    // Runs the scene "fragment_Prefix" when the catalogue has one.
    static void runPrefixWithOSL(OSL& osl);

    // --- The scene channel ----------------------------------------------------------------
    // result := value, then posts it.
    void sendResult(int result) override;
    void sendToCurrentScene(int message) override;
    void sendToCurrentScene(int message, int parameter);

    // --- Answers --------------------------------------------------------------------------
    void setChoiceValue(int value);
    void setChoiceValues(const QList<int>& clans);  // clan indices
    void setChoiceString(const QString& string);
    void setMin(int minValue, int maxValue)
    {
        m_minValue = minValue;
        m_maxValue = maxValue;
    }

    // --- What the interpreter writes ------------------------------------------------------
    void appendText(const QString& text) override;
    void appendSaga(const QString& text) override;
    void clearText() { m_resultText.clear(); }
    void addResponse(const Response& response) override { m_responses.addResponse(response); }
    void deleteResponseLabeled(int label) override;
    void restoreResponseLabeled(int label) override;
    void removeAllResponses() { m_responses.removeAllResponses(); }
    void newChoices() override;
    // Continues in another scene's words: fresh texts, responses and advice; answers the new words.
    const QList<quint16>& gotoScript(const RunningScene& other) override;
    void setVariable(const QString& name, int value);

    // --- Reading ------------------------------------------------------------------------
    QString name() const override { return m_name; }
    int type() const { return m_type; }
    const QList<quint16>& words() const override { return m_words; }
    OSL* scriptRunner() const { return m_scriptRunner; }
    QString text() const override { return m_text; }
    QString resultText() const override { return m_resultText; }
    int textDestination() const { return m_textDestination; }
    ResponseList& responses() { return m_responses; }
    int responseCount() const { return int(m_responses.activeSize()); }
    QString responseText(int n) const { return m_responses.activeText(n); }
    bool madeChoice() const { return m_madeChoice; }
    int result() const override { return m_result; }
    void setResult(int result) override { m_result = result; }
    bool resultIsNestedBattle() const;

    // The pending choice.
    int whatChoice() const { return m_whatChoice; }
    void setWhatChoice(int kind) override { m_whatChoice = kind; }
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const OSLValue& list() const { return m_list; }
    void setList(const OSLValue& list) { m_list = list; }
    int minValue() const { return m_minValue; }
    int maxValue() const { return m_maxValue; }
    const OSLValue& clanArgument() const { return m_clanArgument; }
    void setClanArgument(const OSLValue& clan) { m_clanArgument = clan; }
    int numericArgument() const { return m_numericArgument; }
    void setNumericArgument(int n) { m_numericArgument = n; }
    int whatSkill() const { return m_whatSkill; }
    void setWhatSkill(int skill) { m_whatSkill = skill; }
    const QString& defaultName() const { return m_defaultName; }

    // What the scene shows.
    const QString& music() const { return m_music; }
    void setMusic(const QString& music) override { m_music = music; }
    QString picture() const override { return m_picture; }
    void setPicture(const QString& picture) override { m_picture = picture; }
    const QString& pictureDescription() const { return m_pictureDescription; }
    int position() const override { return m_position; }
    void setPosition(int position) override { m_position = position; }
    int speaker() const { return m_speaker; }
    void setSpeaker(int speaker) override { m_speaker = speaker; }
    bool isDone() const { return m_done; }
    void setDone(bool done) override { m_done = done; }

    // --- Council advice -------------------------------------------------------------------
    // The next advice the scene adds replaces the advice so far.
    bool eraseBeforeAddingAdvice() const { return m_eraseBeforeAddingAdvice; }
    void setEraseBeforeAddingAdvice(bool erase) override { m_eraseBeforeAddingAdvice = erase; }
    // The remarks in the order the scene added them; the next one after
    // setEraseBeforeAddingAdvice(true) replaces those before it.
    void addAdvice(const AdviceWords& advice) override;
    const QList<AdviceWords>& advice() const { return m_advice; }
    // Places the advice for the seven seats (with the scene's interpreter; none before it runs).
    void determineAdvice() override;
    // The text of a seat (1 ... 7); null for none (and before the advice was first placed).
    QString adviceForAdvisor(int seat) const { return m_council ? m_council->adviceForAdvisor(seat) : QString(); }
    // The responses a seat (1 ... 7) recommends, as bits by active position.
    qint32 suggestionsForAdvisor(int seat) const
    {
        return m_council ? m_council->suggestionsForAdvisor(seat, m_responses) : 0;
    }

    // "<address> <name> (<type>)"
    QString description() const;

    // --- Process-wide switches ----------------------------------------------------------------
    // A battle or raid is being played inside the current scene.
    static bool nestedUI();
    static void setNestedUI(bool nested);
    // Exceptions caught in doResponse and restart are raised again (tests).
    static void rethrowExceptions(bool on = true);

private:
    void resumeInterpreter(const char* where);

    QList<quint16> m_words;
    QString m_name;
    int m_type = 0;
    OSL* m_scriptRunner = nullptr;
    QString m_text;
    QString m_resultText;
    int m_textDestination = 1;
    ResponseList m_responses;
    bool m_madeChoice = false;
    int m_result = kSceneDone;
    int m_whatChoice = 0;
    QString m_caption;
    OSLValue m_list;
    int m_minValue = 0;
    int m_maxValue = 0;
    OSLValue m_clanArgument;
    int m_numericArgument = 0;
    int m_whatSkill = 0;
    QString m_defaultName;
    QString m_music;
    QString m_picture;
    QString m_pictureDescription;
    int m_position = 0;
    int m_speaker = 0;
    bool m_done = false;
    bool m_eraseBeforeAddingAdvice = false;
    QList<AdviceWords> m_advice;
    // The game's council, made when the advice is first placed.
    std::unique_ptr<SceneCouncil> m_council;
};
