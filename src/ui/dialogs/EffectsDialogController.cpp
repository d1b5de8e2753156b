// The effect dialogs' shared rows.
#include "ui/dialogs/EffectsDialogController.h"

#include "playerclan/PlayerClan.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace effectsdialog {

// Width and height in pixels, the same on both layouts, unlike the caption's rune.
constexpr int kMarkerSize = 20;

// Zero and negative counts give `none`. Only `many` has its %1 filled in; the other two wordings
// are shown as they stand. With the sick wordings below, 3 gives "3 people are sick".
QString countText(int n, const char* none, const char* one, const char* many)
{
    if (n <= 0) return QString::fromLatin1(none);
    if (n == 1) return QString::fromLatin1(one);
    return QString::fromLatin1(many).arg(n);
}

// `ink` as a disabled control's words show it: faded into the page as its mark is.
QColor faded(QColor ink)
{
    // This replaces the colour's alpha instead of scaling it, so fading a colour twice makes it no
    // fainter. The caller's colour is a separate copy.
    ink.setAlphaF(0.4f);
    return ink;
}

}  // namespace effectsdialog

// Builds the page once, from top to bottom; the order of the calls on `page` is the order on
// screen. The rows get no effects here: setupUI refreshes them later.
EffectsDialogController::EffectsDialogController(const QString& layoutName, QWidget* parent)
    : ManagementDialogController(layoutName, parent)
{
    const bool big = GameUI::bigLayout();
    const double adjustment = std::max(0.0, GameUI::constant(QStringLiteral("effectsAdjustment")));
    // A negative adjustment counts as 0 and a fraction is dropped: 10.7 adds 10, giving 38 on the
    // big layout and 22 on the small one. The bottom margin does not grow with it.
    const int side = (big ? 28 : 12) + int(adjustment);
    auto* page = new QVBoxLayout(this);
    m_page = page;
    page->setContentsMargins(side, (big ? 16 : 6) + int(adjustment), side, big ? 28 : 8);
    page->setSpacing(big ? 8 : 3);

    auto* top = new QHBoxLayout();
    m_rune = new ImageView(QImage(), this);
    // On the phone no taller than the caption's line, which the row keeps for the choices below.
    m_rune->setFixedSize(big ? 36 : 20, big ? 36 : 20);
    top->addWidget(m_rune, 0, Qt::AlignVCenter);
    m_caption = new StandardLabel(this);
    // In the title face, as the build and ritual dialogs beside it are titled.
    m_caption->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.6 : 1.25)));
    m_caption->setTextColor(ManagementController::inkColor());
    top->addWidget(m_caption, 1, Qt::AlignVCenter);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    auto* rows = new QGridLayout();
    rows->setHorizontalSpacing(big ? 12 : 6);
    // On the small layout the radio buttons' own room for their focus ring parts the rows.
    rows->setVerticalSpacing(big ? 8 : 0);
    rows->setColumnStretch(2, 1);
    // The three lists are filled in step, so one row number finds the marker, the button and the
    // description that belong together.
    for (int row = 0; row < kEffectRows; ++row) {
        auto* marker = new ImageView(BundleImages::imageNamed(QStringLiteral("Rune_Sacrifice_")), this);
        marker->setFixedSize(effectsdialog::kMarkerSize, effectsdialog::kMarkerSize);
        marker->setAccessibleName(QStringLiteral("held at the full"));
        marker->hide();
        auto* radio = new RadioButton(this);
        radio->setMinimumWidth(big ? 190 : 150);
        // A blessing that cannot be asked for is greyed, its name with its circle.
        radio->setTitleColor(effectsdialog::faded(GameUI::selectableColor()), ControlButton::Disabled);
        // `row` is captured by value, so each button reports its own row long after the loop has
        // ended.
        connect(radio, &Checkbox::valueChanged, this, [this, row] { radioButtonTapped(row); });
        auto* text = new StandardLabel(this);
        text->setWordWrap(true);
        text->setTextColor(ManagementController::inkColor());
        text->setFont(GameUI::descriptionFont());
        rows->addWidget(marker, row, 0, Qt::AlignVCenter);
        rows->addWidget(radio, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        rows->addWidget(text, row, 2, Qt::AlignVCenter);
        m_recents.append(marker);
        m_radios.append(radio);
        m_descriptions.append(text);
    }
    page->addLayout(rows);
    // The rows are one choice, taken by the arrow keys as by touches.
    RadioKeys::group(this, m_radios);
    m_emptyState = new StandardLabel(this);
    m_emptyState->setWordWrap(true);
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setTextColor(ManagementController::fadedInkColor());
    m_emptyState->setText(QStringLiteral("No blessing can be asked for now."));
    // Half a line of air above and below: the note stands apart from the rows and the sliders.
    // (The phone's parchment has no room to spare: its sliders must stay in sight above the HUD.)
    const int air = big ? QFontMetrics(m_emptyState->font()).height() / 2 : 0;
    m_emptyState->setContentsMargins(0, air, 0, air);
    m_emptyState->hide();
    page->addWidget(m_emptyState);
    m_extraInfo = new StandardLabel(this);
    m_extraInfo->setWordWrap(true);
    m_extraInfo->setTextColor(ManagementController::inkColor());
    m_extraInfo->hide();
    page->addWidget(m_extraInfo);
    m_extraControls = new QVBoxLayout();
    page->addLayout(m_extraControls);
    // Keep this stretch directly before the button row: standActionUnderTheControls looks for it
    // at the index just below that row's.
    page->addStretch(1);

    auto* bottom = new QHBoxLayout();
    m_buttons = bottom;
    bottom->addStretch(1);
    m_secondaryButton = new StandardButton(this);
    m_secondaryButton->hide();
    bottom->addWidget(m_secondaryButton);
    bottom->addWidget(actionButton());
    bottom->addStretch(1);
    page->addLayout(bottom);
    leaderControls()->hide();
}

EffectsDialogController::~EffectsDialogController() = default;

// The secondary button and the extra info are cleared last, so whatever is to show them must do so
// after this call.
void EffectsDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    for (int row = 0; row < kEffectRows; ++row) updateRadioButton(row);
    m_secondaryButton->hide();
    setExtraInfo(QString());
}

// Empty text hides the label, so the layout closes up instead of keeping a blank line.
void EffectsDialogController::setExtraInfo(const QString& text)
{
    m_extraInfo->setText(text);
    m_extraInfo->setVisible(!text.isEmpty());
}

void EffectsDialogController::placeActionAtTheEndOf(QBoxLayout* row)
{
    // Removing the button only ends the bottom row's hold on it; the widget itself lives on and
    // the secondary button stays where it was.
    m_buttons->removeWidget(actionButton());
    row->addWidget(actionButton(), 0, Qt::AlignVCenter);
}

void EffectsDialogController::standActionUnderTheControls()
{
    // The stretch that stood between the controls and the buttons goes below the buttons.
    const int buttons = m_page->indexOf(m_buttons);
    // The old spacer stays in place with stretch 0, so the new one at the end takes the spare
    // height. An index of -1 (row not found) or 0 has no item before it, and the spacer test keeps
    // any other item's stretch untouched.
    if (buttons > 0 && m_page->itemAt(buttons - 1)->spacerItem()) m_page->setStretch(buttons - 1, 0);
    m_page->addStretch(1);
}

// Moves the starting focus only when the base class picks one of the radio buttons. If it picks
// row 0 while row 2 is selected, row 2 gets the focus; a start elsewhere, or none, is kept.
QWidget* EffectsDialogController::defaultFocusWidget() const
{
    QWidget* start = ManagementDialogController::defaultFocusWidget();
    const int chosen = selectedRow();
    if (chosen < 0 || !m_radios.contains(qobject_cast<RadioButton*>(start))) return start;
    RadioButton* ringed = m_radios[chosen];
    // isVisible also depends on the parents, so while the dialog is not on screen the base class's
    // pick stands.
    const bool usable = (ringed->focusPolicy() & Qt::TabFocus) && ringed->isVisible() && ringed->isEnabled() &&
                        !ringed->testAttribute(Qt::WA_TransparentForMouseEvents);
    return usable ? ringed : start;
}

void EffectsDialogController::radioButtonTapped(int row)
{
    RadioButton* tapped = radio(row);
    // Only a button that is now selected clears the others. Should clearing them signal a change
    // in turn, those calls end here and the chosen row is kept.
    if (!tapped || !tapped->isSelected()) return;
    for (int i = 0; i < m_radios.size(); ++i) m_radios[i]->setSelected(i == row);
}

// A selected button that is itself hidden does not count, and -1 means no choice. isHidden asks
// about the button's own state, so hiding the dialog around it does not lose the choice.
int EffectsDialogController::selectedRow() const
{
    for (int i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isSelected() && !m_radios[i]->isHidden()) return i;
    return -1;
}

QVariantMap EffectsDialogController::selectedEffect() const
{
    const int row = selectedRow();
    // Rows are fixed in number while the effects may be fewer: with 3 effects and row 3 selected
    // the result is an empty map, the same as for no selection.
    return row >= 0 && row < m_effects.size() ? m_effects[row] : QVariantMap();
}

// For 0 sick and 3 wounded this gives "Nobody is sick. 3 people are wounded."
QString EffectsDialogController::healthText(int sick, int wounded)
{
    return QStringLiteral("%1. %2.")
        .arg(effectsdialog::countText(sick, "Nobody is sick", "1 person is sick", "%1 people are sick"),
             effectsdialog::countText(wounded, "Nobody is wounded", "1 person is wounded", "%1 people are wounded"));
}

// Replaces whatever the extra info held; without a player clan the old text stays.
void EffectsDialogController::updateHealth()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (us) setExtraInfo(healthText(us->sick(), us->wounded()));
}

// The description is recoloured, not disabled. The selection is left alone, and selectedRow does
// not ask whether a row is enabled, so a greyed row can still be the chosen one.
void EffectsDialogController::setRowEnabled(int row, bool enabled)
{
    if (RadioButton* button = radio(row)) button->setEnabled(enabled);
    if (StandardLabel* text = description(row))
        text->setTextColor(enabled ? ManagementController::inkColor() : effectsdialog::faded(ManagementController::inkColor()));
}

void EffectsDialogController::showEmptyState(bool empty, const QString& why)
{
    // The text is set even when the note is being hidden, and an empty `why` brings back the
    // default, so an earlier reason does not linger.
    m_emptyState->setText(why.isEmpty() ? QStringLiteral("No blessing can be asked for now.") : why);
    m_emptyState->setVisible(empty);
}

QString EffectsDialogController::emptyStateText() const { return m_emptyState->text(); }

// Asks for the note's own state, so the answer holds even while the dialog is not on screen.
bool EffectsDialogController::showingEmptyState() const { return !m_emptyState->isHidden(); }
