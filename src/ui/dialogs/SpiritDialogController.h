// The spirit dialog (screen 26), opened from the Magic screen for the spirit chosen there: the
// player picks one of the spirit's blessings (the effect rows) and one of four offers (persuade,
// give magic, double, lengthen) and bargains through the one rule call that bargains. A blessing
// with a scene of its own that the bargain won ends the turn at once; otherwise the shaman who
// bargained reports in the results overlay, whose closing ends the turn.
#pragma once

#include "playerclan/SacrificeDecisions.h"
#include "playerclan/SpiritDecisions.h"
#include "ui/dialogs/EffectsDialogController.h"

class RadioButton;
class StandardLabel;

class SpiritDialogController : public EffectsDialogController {
    Q_OBJECT
public:
    explicit SpiritDialogController(QWidget* parent = nullptr);
    ~SpiritDialogController() override;

    void switchAdvisor(qint64 seat) override;
    void setupUI() override;
    void updateRadioButton(int row) override;
    // An effect row was tapped: besides the selection, the offers its blessing allows.
    void radioButtonTapped(int row) override;
    // An offer was tapped: it becomes the only one selected.
    void bargainRadioButtonTapped(RadioButton* offer);
    void validateBargain();
    void bargain();

    // The offer selected (the first in the order persuade, magic, double, lengthen), or NoOffer.
    int selectedOffer() const;
    const QString& spirit() const { return m_spirit; }
    const QList<SacrificeDecisions::EffectRow>& rows() const { return m_rows; }
    RadioButton* persuadeCheckbox() const { return m_persuade; }
    RadioButton* magicCheckbox() const { return m_magic; }
    RadioButton* doubleCheckbox() const { return m_double; }
    RadioButton* lengthenCheckbox() const { return m_lengthen; }
    StandardLabel* doubleDescription() const { return m_doubleDescription; }
    StandardLabel* lengthenDescription() const { return m_lengthenDescription; }
    bool didBargain() const { return m_didBargain; }

private:
    RadioButton* makeOffer(const QString& title, int offer);
    QList<RadioButton*> offers() const { return {m_persuade, m_magic, m_double, m_lengthen}; }

    QString m_spirit;
    QList<SacrificeDecisions::EffectRow> m_rows;
    RadioButton* m_persuade = nullptr;
    RadioButton* m_magic = nullptr;
    RadioButton* m_double = nullptr;
    RadioButton* m_lengthen = nullptr;
    StandardLabel* m_doubleDescription = nullptr;
    StandardLabel* m_lengthenDescription = nullptr;
    bool m_didBargain = false;
};
