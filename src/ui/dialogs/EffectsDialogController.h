// The base of the dialogs in which the player picks one magical effect from a list of at most
// five (the sacrifice and spirit dialogs): five rows of a radio button, a description and a
// marker shown when the clan holds the blessing at the full, exactly one row selected, the
// dialog's caption and rune, and a line under the rows (the sick and wounded counts). A
// subclass fills each row (updateRadioButton) and adds its own controls below the rows. With no
// row that can be chosen, the dialog says so and its action stays disabled.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

#include <QList>
#include <QVariantMap>

class ImageView;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class RadioButton;
class StandardLabel;

class EffectsDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    static constexpr int kEffectRows = 5;

    explicit EffectsDialogController(const QString& layoutName, QWidget* parent = nullptr);
    ~EffectsDialogController() override;

    int defaultAdvisor() const override { return 2; }
    void setupUI() override;
    // Where the keys start when the dialog comes in: the action where it can be taken at once,
    // else on the rows at the one chosen (a ring on a row the dialog has not chosen would have
    // Space change the choice and Return act for another), else the first control read.
    QWidget* defaultFocusWidget() const override;
    // Fills row `row` (0-4) from the effects; nothing here.
    virtual void updateRadioButton(int row) { Q_UNUSED(row); }
    // A tapped row becomes the one selected.
    virtual void radioButtonTapped(int row);

    const QList<QVariantMap>& effects() const { return m_effects; }
    void setEffects(const QList<QVariantMap>& effects) { m_effects = effects; }
    // The row selected (0-4), or -1 when none is.
    int selectedRow() const;
    // The effect of the selected row, or an empty record when none is selected.
    QVariantMap selectedEffect() const;
    // The extra line: how many people are sick and wounded.
    void updateHealth();
    // The line under the rows shows `text`; with none it takes no room.
    void setExtraInfo(const QString& text);
    // Shows that no effect can be chosen (or hides that notice), with the reason when one is
    // given.
    void showEmptyState(bool empty, const QString& why = QString());
    QString emptyStateText() const;
    bool showingEmptyState() const;

    RadioButton* radio(int row) const { return m_radios.value(row); }
    StandardLabel* description(int row) const { return m_descriptions.value(row); }
    ImageView* recent(int row) const { return m_recents.value(row); }
    StandardLabel* dialogCaption() const { return m_caption; }
    ImageView* runeImage() const { return m_rune; }
    StandardLabel* extraInfo() const { return m_extraInfo; }
    StandardButton* secondaryButton() const { return m_secondaryButton; }

    // The health line's text for these counts.
    static QString healthText(int sick, int wounded);

protected:
    // The row's blessing can be chosen, or stands greyed with its words, as a disabled control.
    void setRowEnabled(int row, bool enabled);
    // Where a subclass puts its own controls, between the rows and the action button.
    QVBoxLayout* extraControls() const { return m_extraControls; }
    // Stands the action button at the end of `row` (a row of the subclass's own controls) rather
    // than on a row of its own below them: where the dialog is low (the phone).
    void placeActionAtTheEndOf(QBoxLayout* row);
    // Stands the action button right below the subclass's controls, the room left over below it
    // rather than between them: where the controls are few and the page is tall (the tablet).
    void standActionUnderTheControls();

private:
    QList<QVariantMap> m_effects;
    QList<RadioButton*> m_radios;
    QList<StandardLabel*> m_descriptions;
    QList<ImageView*> m_recents;
    StandardLabel* m_caption = nullptr;
    ImageView* m_rune = nullptr;
    StandardLabel* m_extraInfo = nullptr;
    StandardLabel* m_emptyState = nullptr;
    StandardButton* m_secondaryButton = nullptr;
    QVBoxLayout* m_extraControls = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QVBoxLayout* m_page = nullptr;
};
