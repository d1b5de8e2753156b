// The outcome of a management action, as one sentence spoken by a council member, over the
// whole game screen. It holds the turn until the player closes it: its close button (or Escape)
// calls the owner's closeResults, which removes the overlay and ends the turn. Shown as the game
// screen's modal view; the content slides up from below over a dimming blackdrop.
#pragma once

#include "ui/toolkit/AnimatableOverlay.h"
#include "ui/toolkit/CalloutProvider.h"

#include <QPointer>
#include <QWidget>

class AdvisorHelper;
class LeaderButton;
class ManagementController;
class Person;
class QLabel;
class StandardButton;

class ResultsOverlay : public QWidget, public AnimatableOverlay, public CalloutProvider {
    Q_OBJECT
public:
    // Shows `result` spoken by `speaker` over the game screen for `owner` (the dialog that took
    // the action); `wide` gives the wider form. The dashboard and the screens are told to
    // redraw behind it. Answers the overlay (owned by the game screen).
    static ResultsOverlay* showResults(const QString& result, bool wide, const Person* speaker, ManagementController* owner);

    ResultsOverlay(bool wide, QWidget* parent = nullptr);

    void animateIn(bool in, std::function<void()> completion) override;
    QRectF rectForElement(const QString&) const override { return QRectF(); }
    // The speaker's portrait was tapped: the speaker's information balloon.
    void showSpeakerInfo();
    // The close button, Escape, Return: the owner closes the results and the turn goes on, once.
    void close();
    bool isClosed() const { return m_closed; }

    ManagementController* owner() const { return m_owner; }
    int speakerIndex() const { return m_speaker; }
    QLabel* result() const { return m_result; }
    LeaderButton* speakerButton() const { return m_speakerButton; }
    QLabel* speakerName() const { return m_speakerName; }
    StandardButton* closeButton() const { return m_closeButton; }
    QWidget* container() const { return m_container; }
    QWidget* animatableContent() const { return m_content; }
    QWidget* blackdrop() const { return m_blackdrop; }
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutContent();

    bool m_wide;
    QPointer<ManagementController> m_owner;
    int m_speaker = -1;
    bool m_closed = false;
    QWidget* m_blackdrop = nullptr;
    QWidget* m_container = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_result = nullptr;
    LeaderButton* m_speakerButton = nullptr;
    QLabel* m_speakerName = nullptr;
    StandardButton* m_closeButton = nullptr;
    AdvisorHelper* m_advisorHelper = nullptr;
};
