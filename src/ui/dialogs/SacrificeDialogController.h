// The sacrifice dialog (screen 25), opened from the Magic screen for the deity chosen there:
// the player picks the blessing to ask for and how many goods and herds to offer, and
// sacrifices through the one rule call that makes an offering. When the blessing has a scene
// and the offering succeeded, the scene is queued and the turn ends at once; otherwise the
// deity's best magician on the council reports the outcome and the turn ends when the report
// closes.
#pragma once

#include "playerclan/SacrificeDecisions.h"
#include "ui/dialogs/EffectsDialogController.h"

class RingSlider;

class SacrificeDialogController : public EffectsDialogController {
    Q_OBJECT
public:
    explicit SacrificeDialogController(QWidget* parent = nullptr);
    ~SacrificeDialogController() override;

    int defaultAdvisor() const override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;

    void setupUI() override;
    void updateRadioButton(int row) override;
    void radioButtonTapped(int row) override;
    void validateSacrifice();
    void performSacrifice();

    int deity() const { return m_deity; }
    RingSlider* goodsSlider() const { return m_goodsSlider; }
    RingSlider* herdsSlider() const { return m_herdsSlider; }
    const QList<SacrificeDecisions::EffectRow>& rows() const { return m_rows; }

    // Why none of the god's blessings can be asked for: none known, or none learned yet; empty
    // for any other reason.
    QString whyNothingCanBeAskedFor() const;

private:
    int m_deity = 0;
    QList<SacrificeDecisions::EffectRow> m_rows;
    RingSlider* m_goodsSlider = nullptr;
    RingSlider* m_herdsSlider = nullptr;
};
