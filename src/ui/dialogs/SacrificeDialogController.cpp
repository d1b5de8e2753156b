// The sacrifice dialog.
#include "ui/dialogs/SacrificeDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sacrificedialog {

// Without a tutorial object the second test is not reached and the answer is false.
bool inTrainer() { return Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer(); }

}  // namespace sacrificedialog

// Adds the two offering sliders to the base class's list of blessings. Their limits, values and
// enabled state depend on the deity and the clan, so they are left to setupUI.
SacrificeDialogController::SacrificeDialogController(QWidget* parent)
    : EffectsDialogController(QStringLiteral("SacrificeDialog"), parent)
{
    setScreenIndex(screen_Sacrifice);
    auto* sliders = new QHBoxLayout();
    sliders->setSpacing(GameUI::bigLayout() ? 24 : 10);
    m_goodsSlider = new RingSlider(QStringLiteral("Goods"), this);
    m_herdsSlider = new RingSlider(QStringLiteral("Herds"), this);
    for (RingSlider* slider : {m_goodsSlider, m_herdsSlider}) {
        // The larger of the layout's minimum and the slider's own hint wins. With a hint of 180,
        // the big layout uses 200 and the small one 180, so the slider is never squeezed below
        // what it asks for.
        slider->setMinimumWidth(std::max(GameUI::bigLayout() ? 200 : 150, slider->minimumSizeHint().width()));
        sliders->addWidget(slider);
    }
    sliders->addStretch(1);
    extraControls()->addLayout(sliders);
    // The phone's parchment is low: SACRIFICE stands beside the sliders, which it has room for,
    // so that the choices, the amounts and the action show together as the dialog opens.
    if (!GameUI::bigLayout()) placeActionAtTheEndOf(sliders);
    // The tablet's parchment is tall: SACRIFICE stands right under the sliders it acts on, not
    // at the foot of an empty page.
    else standActionUnderTheControls();
    actionButton()->setTitle(QStringLiteral("Sacrifice"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Sacrifice"));
    connect(actionButton(), &QAbstractButton::clicked, this, &SacrificeDialogController::performSacrifice);
}

SacrificeDialogController::~SacrificeDialogController() = default;

int SacrificeDialogController::defaultAdvisor() const { return GameUI::largeTabletLayout() ? 7 : 1; }

// The order matters: the deity decides the rows, the rows give the effects, and both are in place
// before the base setup runs, because updateRadioButton reads m_rows. The sliders and radio
// buttons follow, and validation comes last because it reads them all.
void SacrificeDialogController::setupUI()
{
    Game& game = Game::sharedGame();
    m_deity = game.valueForKey(QStringLiteral("currentDeity")).toInt();
    setSelectedDeity(m_deity);
    // A deity without a record still gets a caption, made from its number: 12 would read
    // "Sacrifice to 12". Its rune image is cleared.
    const bool known = game.infoForDeity(m_deity) != nullptr;
    dialogCaption()->setText(QStringLiteral("Sacrifice to %1").arg(known ? game.nameOfDeity(m_deity) : QString::number(m_deity)));
    const QString rune = known ? game.runeForDeity(m_deity) : QString();
    runeImage()->setImage(rune.isEmpty() ? QImage() : BundleImages::imageNamed(rune));

    PlayerClan* us = PlayerClan::playerClan();
    if (us) m_rows = SacrificeDecisions::effectRows(*us, m_deity, sacrificedialog::inTrainer());
    QList<QVariantMap> effects;
    // The effects keep the order of m_rows, so that a row number means the same blessing in both
    // lists.
    for (const SacrificeDecisions::EffectRow& row : m_rows) effects.append(row.effect);
    setEffects(effects);
    EffectsDialogController::setupUI();

    if (us) {
        // The limits must be set before the loop below, which greys a slider whose maximum is
        // zero.
        m_goodsSlider->setMaximumValue(SacrificeDecisions::mostGoods(*us));
        m_herdsSlider->setMaximumValue(SacrificeDecisions::mostHerds(*us));
    }
    // A negative row means that no blessing can be chosen. It greys both sliders, leaves every
    // radio button unselected and brings up the empty state.
    const int chosen = us ? SacrificeDecisions::defaultRow(*us, m_deity, m_rows) : -1;
    // Nothing to ask for, nothing to give: the sliders stand greyed with SACRIFICE.
    for (RingSlider* slider : {m_goodsSlider, m_herdsSlider}) {
        slider->setValue(0);
        slider->setEnabled(chosen >= 0 && slider->maximumValue() > 0);
        slider->addTarget(this, [this] { validateSacrifice(); });
    }
    if (m_deity == SacrificeDecisions::kHealingDeity) updateHealth();
    // The loop runs over the fixed set of buttons, not over m_rows, so buttons beyond the deity's
    // blessings are cleared too. If chosen is 2, only the third button is selected.
    for (int row = 0; row < kEffectRows; ++row) radio(row)->setSelected(row == chosen);
    // Nothing the deity offers can be asked for: the dialog says so, and why, and cannot sacrifice.
    showEmptyState(chosen < 0, chosen < 0 ? whyNothingCanBeAskedFor() : QString());
    validateSacrifice();
}

// Hidden rows are skipped. One shown row that is enabled, or is disabled at a level other than
// kNotLearnedLevel, makes allUnlearned false for good: with one unlearned row and one disabled for
// another reason, the answer is the empty string.
QString SacrificeDialogController::whyNothingCanBeAskedFor() const
{
    const Game& game = Game::sharedGame();
    const QString god = game.infoForDeity(m_deity) ? game.nameOfDeity(m_deity) : QStringLiteral("this god");
    bool shown = false;
    bool allUnlearned = true;
    for (const SacrificeDecisions::EffectRow& row : m_rows) {
        if (!row.shown) continue;
        shown = true;
        allUnlearned &= !row.enabled && row.level == SacrificeDecisions::kNotLearnedLevel;
    }
    // This must be tested first: with no row shown, allUnlearned still has its starting value of
    // true and would give the wrong reason.
    if (!shown) return QStringLiteral("The clan knows none of %1's blessings: there is nothing to ask for.").arg(god);
    if (allUnlearned) return QStringLiteral("We must learn more of %1 before we can ask for any of these blessings.").arg(god);
    return QString();
}

// The base class has a fixed number of row widgets, while a deity may offer fewer blessings. With
// three rows, row 3 is hidden by the bounds test, which must come before m_rows is indexed.
void SacrificeDialogController::updateRadioButton(int row)
{
    RadioButton* button = radio(row);
    StandardLabel* text = description(row);
    ImageView* marker = recent(row);
    if (row >= m_rows.size()) {
        button->hide();
        text->hide();
        marker->hide();
        return;
    }
    const SacrificeDecisions::EffectRow& effect = m_rows[row];
    if (!effect.shown) {
        button->hide();
        text->hide();
        marker->hide();
        return;
    }
    // The marker follows atFull alone, so it can stand beside a blessing whether or not that
    // blessing is enabled.
    marker->setVisible(effect.atFull);
    button->show();
    text->show();
    button->setTitle(effect.effect.value(QStringLiteral("name")).toString(), 0);
    button->setAccessibleName(effect.effect.value(QStringLiteral("name")).toString());
    text->setText(effect.effect.value(QStringLiteral("explanation")).toString());
    setRowEnabled(row, effect.enabled);
}

// The base class handles the tap first, so that validation sees the new choice.
void SacrificeDialogController::radioButtonTapped(int row)
{
    EffectsDialogController::radioButtonTapped(row);
    validateSacrifice();
}

void SacrificeDialogController::validateSacrifice()
{
    // Keeps a late change of a slider or blessing from enabling the button again after the
    // offering is made.
    if (actionTaken()) return;
    const PlayerClan* us = PlayerClan::playerClan();
    const QVariantMap effect = selectedEffect();
    // The clan pointer is tested first because canSacrifice is given the object it points to.
    actionButton()->setEnabled(us && !effect.isEmpty() &&
                               SacrificeDecisions::canSacrifice(*us, m_deity, effect, m_goodsSlider->value(), m_herdsSlider->value()));
}

void SacrificeDialogController::performSacrifice()
{
    PlayerClan* us = PlayerClan::playerClan();
    const QVariantMap effect = selectedEffect();
    // The amounts are read once, so the check and the offering use the same numbers even if a
    // slider moves in between.
    const int goods = m_goodsSlider->value();
    const int herds = m_herdsSlider->value();
    // The rule is asked again here, since the button's state dates from the last validation.
    // beginAction comes last, so a refused offering does not use up the action.
    if (!us || effect.isEmpty() || !SacrificeDecisions::canSacrifice(*us, m_deity, effect, goods, herds) || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Sacrifice"));
    hideAdviceAnimated(true);
    stopUpdatingUI();
    bool force = false;
    if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && tutorial->isTrainer()) {
        tutorial->hide();
        const TrainerTopic* topic = tutorial->trainerTopic();
        // Only a trainer topic whose force value is exactly 1 forces the outcome. In ordinary
        // play, or with no topic, force stays false.
        force = topic && topic->force() == 1;
    }
    const SacrificeDecisions::Outcome outcome = SacrificeDecisions::sacrifice(*us, m_deity, effect, goods, herds, force);
    // A queued scene tells the outcome itself, so the turn advances with no report. Otherwise the
    // overlay holds the turn, with this dialog as the owner it calls back on closing.
    if (outcome.scriptQueued) {
        GameController::sharedController().advanceTurn();
        return;
    }
    ResultsOverlay::showResults(outcome.text, false, us->bestMagicOnRingOfReligion(m_deity), this);
}

// The sliders are not listed; setupUI alone decides whether they are enabled.
QHash<QString, QWidget*> SacrificeDialogController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Sacrifice"), actionButton()}, {QStringLiteral("Close"), closeButton()}};
}
