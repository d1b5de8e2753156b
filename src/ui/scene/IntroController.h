// The screen of the intro scenes (queue kind -14): the opening story of a new game and its
// questionnaire, answered through ordinary responses, then the naming page (a scene tagged
// "@nameentry"): the clan's name (2 to 16 characters once trimmed, or none for the chapter's
// default), how often the saga may restore the game ("@restore"), and START, which names the
// clan, ends the questionnaire through the game (the same call the headless player makes),
// writes the year's kept save and the snapshot, and hands on to the turn loop. Outside the
// naming page a skip button jumps to the chapter's recap scene once a naming page has played on
// this screen (always with the QA setting, never in the tutorial's trainer).
#pragma once

#include "ui/scene/InteractiveController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/Checkbox.h"

#include <QPointer>

class QLineEdit;

class IntroController : public InteractiveController {
    Q_OBJECT
public:
    explicit IntroController(const QString& sceneName, QWidget* parent = nullptr);
    ~IntroController() override;

    void initializeFromScript() override;

    // --- Colours ---------------------------------------------------------------------------------
    QColor textColor() const override;
    QColor responseTextColor() const override;
    QColor previousResponseColor() const override;
    QColor responseDisabledColor() const override { return textColor(); }
    QColor responseHilightColor() const override { return Qt::white; }
    QColor textShadowColor() const override { return Qt::black; }
    QColor textFieldColor() const { return Qt::white; }
    // Proceed and Done read on the dark cloth as the answers do.
    QColor proceedTitleColor() const override { return responseTextColor(); }
    QString finalButton() const override { return QStringLiteral("Proceed"); }

    // --- Naming ----------------------------------------------------------------------------------
    void addClanNameField();
    // The field's text changed: START only for an acceptable name; red while it is too long.
    void textChanged();
    // START: names the clan, ends the questionnaire, saves, and the turn loop goes on.
    void play();
    BeadButton* playButton() const { return m_playButton; }
    DifficultyButton* restoreButtonWithValue(int key);
    void selectRestoreRadioButtonWithKey(int key);
    const QList<QPointer<DifficultyButton>>& radioButtons() const { return m_radioButtons; }

    // --- Skipping ----------------------------------------------------------------------------------
    bool shouldShowSkip() const;
    bool skippable() const { return m_skippable; }
    RightBeadButton* skipButton() const { return m_skipButton; }
    // Plays the chapter's recap scene here instead of the rest of the intro.
    void skip();

    // --- The text ----------------------------------------------------------------------------------
    bool shouldToggleText() const override { return true; }
    void toggleTextAll(bool all, std::function<void(bool)> completion) override;
    bool altColor() const { return m_altColor; }

    void doResponseNumber(int n) override;
    void sceneDone() override;
    void tappedDone() override;
    void willAnimateIn() override;
    void triggerSceneImmediate() override;

protected:
    void layoutViews() override;
    // The echoed answer stands a paragraph apart from the words that follow it.
    double gapBelowChosenResponse() const override;
    // On the naming page START, the page's way on; elsewhere as on every scene page.
    QWidget* defaultFocusWidget() const override;

private:
    void placeTextOnSide();
    void commitTypedName();

    QWidget* m_textBackground = nullptr;
    QPointer<RightBeadButton> m_skipButton;
    QPointer<BeadButton> m_playButton;
    QList<QPointer<DifficultyButton>> m_radioButtons;
    bool m_altColor = false;
    bool m_skippable = false;
    bool m_leaving = false;
};
