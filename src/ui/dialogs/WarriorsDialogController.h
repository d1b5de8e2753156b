// The warriors dialog (screen 32): the War screen's decision to raise or dismiss warriors. The
// player sets the clan's new number of warriors on the slider, above the present number to
// recruit (from the clan, from outside, with gifts) or below it to dismiss (with or without
// severance pay), and confirms: one rule call makes the change, the war leader (the chief when
// the clan has none) reports it, and closing the report ends the turn.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class Checkbox;
class RingSlider;
class StandardLabel;

class WarriorsDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit WarriorsDialogController(QWidget* parent = nullptr);
    ~WarriorsDialogController() override;

    int defaultAdvisor() const override { return 2; }
    QWidget* firstAccessibleElement() const override;
    QString leaderCaption() const override { return QString(); }

    void setupUI() override;
    // The slider's maximum: the most warriors the clan can have after the change.
    void updateMaximum();
    // The slider moved: recruiting above the present number, dismissing below it, nothing to do
    // at it (where the ticked options show as the choices that will be taken, the unticked ones
    // greyed). The dialog dissolves into its new state.
    void warriorsChanged();
    // A recruiting option changed: the action waits for a way to recruit; gifts lower the
    // maximum. The dialog dissolves into its new state.
    void recruitingChanged();
    // The action button: makes the change and shows the report.
    void recruit();

    RingSlider* slider() const { return m_slider; }
    Checkbox* recruitFromClan() const { return m_recruitFromClan; }
    Checkbox* recruitOutside() const { return m_recruitOutside; }
    Checkbox* offerGifts() const { return m_offerGifts; }
    Checkbox* severancePay() const { return m_severancePay; }
    StandardLabel* explanation() const { return m_explanation; }
    StandardLabel* titleLabel() const { return m_title; }
    // The warriors the clan had when the dialog opened.
    int presentWarriors() const { return m_present; }

private:
    // The changes of warriorsChanged and recruitingChanged, made at once.
    void applyWarriors();
    void applyRecruiting();

    RingSlider* m_slider = nullptr;
    Checkbox* m_recruitFromClan = nullptr;
    Checkbox* m_recruitOutside = nullptr;
    Checkbox* m_offerGifts = nullptr;
    Checkbox* m_severancePay = nullptr;
    StandardLabel* m_title = nullptr;
    StandardLabel* m_explanation = nullptr;
    int m_present = 0;
};
