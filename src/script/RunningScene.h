// What the interpreter asks of the scene it runs: the texts, picture and music it fills, its
// responses and advice, the result it reports on the scene channel and its words. The running
// scene (Script) implements it; a code-only run or a trigger condition has none, and then the
// commands that fill a scene do nothing.
#pragma once

#include "script/Response.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class OSL;

// The fields of an "Advice" command, in the order the words give them.
struct AdviceWords {
    qint32 what = 0;
    qint16 value = 0;
    bool priority = false;
    qint16 condition = 0;
    qint32 suggestions = 0;
    qint16 type = 0;
    QString text;
};

class RunningScene {
public:
    RunningScene() = default;
    // A copy is a scene of its own, with a handle of its own.
    RunningScene(const RunningScene&) {}
    RunningScene& operator=(const RunningScene&) { return *this; }
    virtual ~RunningScene() { *m_handle = nullptr; }

    // Answers this scene while it lives and nullptr once it is gone: what an interpreter keeps
    // of the scene it runs, since the scene's owner may drop it while the interpreter lives on.
    using Handle = std::shared_ptr<RunningScene* const>;
    Handle handle() const { return m_handle; }

    virtual QString name() const = 0;
    // The scene's bytecode; it stays valid until gotoScript replaces it.
    virtual const QList<quint16>& words() const = 0;
    // Runs the scene from its first word with `osl` (a nested interpreter for a nested scene).
    virtual void runWithOSL(OSL& osl) = 0;
    // Continues in another scene's words: fresh texts and responses, the other's words copied
    // in place of the own. Returns the new words.
    virtual const QList<quint16>& gotoScript(const RunningScene& other) = 0;

    // --- What the scene shows -------------------------------------------------------------
    virtual void setMusic(const QString& music) = 0;
    virtual QString picture() const = 0;
    virtual void setPicture(const QString& picture) = 0;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual void setSpeaker(int personIndex) = 0;
    virtual QString text() const = 0;
    virtual void appendText(const QString& text) = 0;
    virtual QString resultText() const = 0;
    virtual void appendSaga(const QString& text) = 0;

    // --- Responses and advice ---------------------------------------------------------------
    virtual void addResponse(const Response& response) = 0;
    virtual void deleteResponseLabeled(int label) = 0;
    virtual void restoreResponseLabeled(int label) = 0;
    virtual void newChoices() = 0;
    virtual void addAdvice(const AdviceWords& advice) = 0;
    virtual void setEraseBeforeAddingAdvice(bool erase) = 0;
    virtual void determineAdvice() = 0;

    // --- The scene channel ------------------------------------------------------------------
    virtual void setDone(bool done) = 0;
    // A ScriptResult: what the run ended with.
    virtual int result() const = 0;
    virtual void setResult(int result) = 0;
    // Sets the result and posts it to the scene screen.
    virtual void sendResult(int result) = 0;
    // Posts a message without touching the result.
    virtual void sendToCurrentScene(int message) = 0;
    // A ScriptChoice: the kind of the pending choice.
    virtual void setWhatChoice(int what) = 0;

private:
    std::shared_ptr<RunningScene*> m_handle = std::make_shared<RunningScene*>(this);
};
