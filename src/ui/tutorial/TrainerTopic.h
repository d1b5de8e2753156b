// One step of the trainer: which screen or scene comes next, which single control the player
// may use, what ends the step and what happens when it ends. Made from one table of the
// trainer's topics file, key by key on the fields of the same names; every field is optional.
// Topics never change after loading; the turn loop, the scene player and the screens read them.
#pragma once

#include "platform/KeyValue.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TrainerTopic : public KeyValueCoding {
    VH_PROPERTIES(TrainerTopic)
public:
    // A key that is not a topic field, or a text that is a single string rather than a list, is
    // reported in `problems`; the single string is still taken as the one paragraph.
    explicit TrainerTopic(const QVariantMap& table, QStringList* problems = nullptr);

    const QString& title() const { return m_title; }
    const QStringList& text() const { return m_text; }
    const QString& guide() const { return m_guide; }
    int screen() const { return m_screen; }
    const QString& script() const { return m_script; }
    bool immediate() const { return m_immediate; }
    bool continueStays() const { return m_continueStays; }
    bool switchToScreen() const { return m_switchToScreen; }
    bool advanceAfter() const { return m_advanceAfter; }
    bool advanceTurn() const { return m_advanceTurn; }
    const QString& completed() const { return m_completed; }
    bool isFinal() const { return m_final; }
    int allow() const { return m_allow; }
    const QString& availableUI() const { return m_availableUI; }
    const QString& required() const { return m_required; }
    bool constrainResponses() const { return m_constrainResponses; }
    bool showAdvice() const { return m_showAdvice; }
    int force() const { return m_force; }
    bool restoreToPrevious() const { return m_restoreToPrevious; }

    // "<TrainerTopic 0x…> screen: <Screen name> text: <first paragraph or nil>"
    QString description() const;

private:
    QString m_title;
    QStringList m_text;
    QString m_guide;
    int m_screen = 0;
    QString m_script;
    bool m_immediate = false;
    bool m_continueStays = false;
    bool m_switchToScreen = false;
    bool m_advanceAfter = false;
    bool m_advanceTurn = false;
    QString m_completed;
    bool m_final = false;
    int m_allow = 0;
    QString m_availableUI;
    QString m_required;
    bool m_constrainResponses = false;
    bool m_showAdvice = false;
    int m_force = 0;
    bool m_restoreToPrevious = false;
};
