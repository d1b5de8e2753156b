// The spirit dialog.
#include "ui/dialogs/SpiritDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>

namespace spiritdialog {

// The wording is fixed when the label is made; setupUI later only shows or hides it. Wrapping lets
// a long sentence fit beside its button on a narrow screen.
StandardLabel* makeOfferLabel(QWidget* parent, const QString& text)
{
    auto* label = new StandardLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextColor(ManagementController::inkColor());
    label->setFont(GameUI::descriptionFont());
    label->setText(text);
    return label;
}

}  // namespace spiritdialog

// Lays out a second choice, the offer, next to the base class's choice of blessing. A bargain
// needs both, and the two are linked in radioButtonTapped, where the blessing limits the offers.
SpiritDialogController::SpiritDialogController(QWidget* parent) : EffectsDialogController(QStringLiteral("SpiritDialog"), parent)
{
    using SpiritDecisions::Offer;
    setScreenIndex(screen_Spirit);
    const bool big = GameUI::bigLayout();
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(big ? 12 : 6);
    grid->setVerticalSpacing(big ? 6 : 1);
    // The last column takes the spare width. The descriptions span into it and get room for their
    // text, while the buttons in the first column stay narrow.
    grid->setColumnStretch(2, 1);
    auto* heading = new StandardLabel(this);
    heading->setTextColor(ManagementController::fadedInkColor());
    heading->setText(QStringLiteral("Offer the spirit"));
    // The buttons must be made before offers() is handed to RadioKeys below.
    m_persuade = makeOffer(QStringLiteral("Persuade"), Offer::Persuade);
    m_magic = makeOffer(QStringLiteral("Give magic"), Offer::GiveMagic);
    m_double = makeOffer(QStringLiteral("Double"), Offer::Double);
    m_lengthen = makeOffer(QStringLiteral("Lengthen"), Offer::Lengthen);
    m_doubleDescription = spiritdialog::makeOfferLabel(this, QStringLiteral("Set the spirit free for a stronger blessing"));
    m_lengthenDescription = spiritdialog::makeOfferLabel(this, QStringLiteral("Set the spirit free for a blessing that lasts for years"));
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(m_persuade, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_magic, 1, 1, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_double, 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_doubleDescription, 2, 1, 1, 2, Qt::AlignVCenter);
    grid->addWidget(m_lengthen, 3, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_lengthenDescription, 3, 1, 1, 2, Qt::AlignVCenter);
    extraControls()->addLayout(grid);
    // The offers are one choice, taken by the arrow keys as by touches.
    RadioKeys::group(this, offers());
    actionButton()->setTitle(QStringLiteral("Bargain"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Bargain"));
    connect(actionButton(), &QAbstractButton::clicked, this, &SpiritDialogController::bargain);
}

SpiritDialogController::~SpiritDialogController() = default;

// The offer's value travels as the button's tag, which selectedOffer and the rule checks read
// back, so the tag must stay a SpiritDecisions offer.
RadioButton* SpiritDialogController::makeOffer(const QString& title, int offer)
{
    auto* button = RadioButton::radioButtonWithTitle(title, offer, this);
    button->setAccessibleName(title);
    button->setMinimumWidth(GameUI::bigLayout() ? 150 : 110);
    connect(button, &Checkbox::valueChanged, this, [this, button] { bargainRadioButtonTapped(button); });
    return button;
}

// The spirit is read first, then its rows and effects, and only then does the base setup run,
// because updateRadioButton reads m_rows. The opening choices come after that, and the last step
// validates the result.
void SpiritDialogController::setupUI()
{
    using namespace SpiritDecisions;
    Game& game = Game::sharedGame();
    m_spirit = game.currentSpirit();
    const bool raven = m_spirit == QLatin1String(kRaven);
    // Raven is named alone; for others the word Spirit is added, so a spirit called Fox would read
    // "Bargain with Fox Spirit".
    dialogCaption()->setText(raven ? QStringLiteral("Bargain with Raven") : QStringLiteral("Bargain with %1 Spirit").arg(m_spirit));
    // The rune is looked up only for a spirit in the game's list; for any other name the image is
    // cleared.
    const QString rune = game.allSpirits().contains(m_spirit) ? game.runeForSpirit(m_spirit) : QString();
    runeImage()->setImage(rune.isEmpty() ? QImage() : BundleImages::imageNamed(rune));
    // Each description must be shown or hidden together with its button, or a sentence would stand
    // without the offer it explains.
    m_double->setVisible(offerShown(m_spirit, Double));
    m_doubleDescription->setVisible(offerShown(m_spirit, Double));
    m_lengthen->setVisible(offerShown(m_spirit, Lengthen));
    m_lengthenDescription->setVisible(offerShown(m_spirit, Lengthen));

    PlayerClan* us = PlayerClan::playerClan();
    if (us) m_rows = effectRows(*us, m_spirit);
    QList<QVariantMap> effects;
    for (const SacrificeDecisions::EffectRow& row : m_rows) effects.append(row.effect);
    setEffects(effects);
    EffectsDialogController::setupUI();

    // Persuasion and the first blessing that may be asked for are chosen when the dialog opens.
    bargainRadioButtonTapped(m_persuade);
    // The search ends at the first enabled row: with rows disabled, enabled, enabled, chosen
    // becomes 1. It is bounded both by the blessings and by the buttons, and stays at -1 when
    // nothing is enabled.
    int chosen = -1;
    for (int row = 0; row < m_rows.size() && row < kEffectRows && chosen < 0; ++row)
        if (m_rows[row].enabled) chosen = row;
    for (int row = 0; row < kEffectRows; ++row) radio(row)->setSelected(row == chosen);
    // Setting the radio button alone would not limit the offers. Passing the row through
    // radioButtonTapped applies the blessing's rules to them, just as a tap does.
    if (chosen >= 0) radioButtonTapped(chosen);
    // Nothing the spirit offers can be asked for: the dialog says so and cannot bargain.
    showEmptyState(chosen < 0);

    if (m_spirit == QLatin1String(kHealingSpirit)) updateHealth();
    if (us) {
        // An empty string means that nothing bars the clan; otherwise the reason is shown to the
        // player.
        if (const QString barred = barredBecause(*us, m_spirit); !barred.isEmpty()) setExtraInfo(barred);
    }
    validateBargain();
}

void SpiritDialogController::updateRadioButton(int row)
{
    RadioButton* button = radio(row);
    StandardLabel* text = description(row);
    ImageView* marker = recent(row);
    // The bounds test must stay on the left, since it keeps the right side from indexing past the
    // end of m_rows.
    if (row >= m_rows.size() || !m_rows[row].shown) {
        button->hide();
        text->hide();
        marker->hide();
        return;
    }
    const SacrificeDecisions::EffectRow& effect = m_rows[row];
    const QString name = effect.effect.value(QStringLiteral("name")).toString();
    marker->setVisible(effect.atFull);
    button->show();
    text->show();
    button->setTitle(name, 0);
    button->setAccessibleName(name);
    text->setText(effect.effect.value(QStringLiteral("explanation")).toString());
    setRowEnabled(row, effect.enabled);
}

// The new blessing is chosen first, then every offer is enabled or disabled for it, and only then
// is the selected offer looked at. The two loops must stay apart: bargainRadioButtonTapped ignores
// a disabled button, so persuasion has to have its new state before it can take over. If Double is
// selected and the new blessing forbids it, Double is greyed and the choice moves to Persuade.
void SpiritDialogController::radioButtonTapped(int row)
{
    if (m_didBargain) return;
    EffectsDialogController::radioButtonTapped(row);
    const PlayerClan* us = PlayerClan::playerClan();
    const QVariantMap effect = selectedEffect();
    for (RadioButton* offer : offers())
        offer->setEnabled(us && SpiritDecisions::offerAllowed(*us, m_spirit, effect, offer->tag()));
    // An offer the new blessing does not allow gives way to persuasion.
    for (RadioButton* offer : offers())
        if (offer->isSelected() && !offer->isEnabled()) bargainRadioButtonTapped(m_persuade);
    // Needed even when no offer gave way, because the blessing itself has changed and
    // bargainRadioButtonTapped may not have run.
    validateBargain();
}

void SpiritDialogController::bargainRadioButtonTapped(RadioButton* tapped)
{
    // A null or disabled button leaves the present offer as it is, and so does any tap once the
    // bargain is struck.
    if (m_didBargain || !tapped || !tapped->isEnabled()) return;
    // The offers dissolve into the new choice.
    CrossDissolve::transition(this, GameUI::standardDuration(), [this, tapped] {
        // Selecting by comparison with the tapped button leaves exactly that one selected, and a
        // second tap on it does not clear it. Validation runs inside the same change, so it reads
        // the new offer and not the old one.
        for (RadioButton* offer : offers()) offer->setSelected(offer == tapped);
        validateBargain();
    });
}

// With no offer selected the result is NoOffer, and canBargain is left to judge it along with the
// blessing.
int SpiritDialogController::selectedOffer() const
{
    for (RadioButton* offer : offers())
        if (offer->isSelected()) return offer->tag();
    return SpiritDecisions::NoOffer;
}

void SpiritDialogController::validateBargain()
{
    // After the action is taken the button keeps its state, so a late change of offer or blessing
    // cannot enable it again.
    if (actionTaken()) return;
    const PlayerClan* us = PlayerClan::playerClan();
    actionButton()->setEnabled(us && SpiritDecisions::canBargain(*us, m_spirit, selectedEffect(), selectedOffer()));
}

void SpiritDialogController::switchAdvisor(qint64 seat)
{
    // No advice opens behind the bargain's report.
    if (m_didBargain) return;
    EffectsDialogController::switchAdvisor(seat);
}

void SpiritDialogController::bargain()
{
    PlayerClan* us = PlayerClan::playerClan();
    // The blessing and the offer are copied before the check, so the pair that passes canBargain
    // is the pair that is bargained with.
    const QVariantMap effect = selectedEffect();
    const int offer = selectedOffer();
    // beginAction is reached only when the rule allows the bargain, so a refused one does not use
    // up the action.
    if (!us || !SpiritDecisions::canBargain(*us, m_spirit, effect, offer) || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Bargain"));
    hideAdviceAnimated(true);
    // Set before the rule call and the report: from here on, taps on blessings and offers and
    // changes of advisor are ignored.
    m_didBargain = true;
    stopUpdatingUI();
    const SpiritDecisions::Outcome outcome = SpiritDecisions::bargain(*us, m_spirit, effect, offer);
    // When the outcome ends the turn itself there is no report. Otherwise the overlay shows the
    // text, spoken by the person the outcome names, and the turn waits until it is closed.
    if (outcome.endsTurn) {
        GameController::sharedController().advanceTurn();
        return;
    }
    ResultsOverlay::showResults(outcome.text, false, outcome.speaker, this);
}
