// The warriors dialog.
#include "ui/dialogs/WarriorsDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/WarDecisions.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace warriorsdialog {

Checkbox* makeOption(const QString& title, QWidget* parent)
{
    auto* box = new Checkbox(parent);
    box->setTitle(title, 0);
    box->setAccessibleName(title);
    return box;
}

}  // namespace warriorsdialog

WarriorsDialogController::WarriorsDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("WarriorsDialog"), parent)
{
    setScreenIndex(screen_Warriors);
    const bool big = GameUI::bigLayout();
    QVBoxLayout* page = makeTitledPage(QStringLiteral("Recruit or Dismiss Warriors"), &m_title);

    // The slider in its column beside the recruiting and dismissing options.
    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 28 : 16);
    m_slider = new RingSlider(QStringLiteral("Warriors"), this);
    const double column = GameUI::constant(QStringLiteral("warriorColumnWidth"));
    // The theme's column is the least; the slider's track needs room between its steppers.
    m_slider->setFixedWidth(std::max(column > 0 ? int(column) : 120, big ? 280 : 210));
    middle->addWidget(m_slider, 0, Qt::AlignTop);
    auto* options = new QVBoxLayout();
    // One gap between every two options. The small layout's options stand close: with the
    // council up its page shows little above the fold.
    options->setSpacing(big ? 6 : 0);
    m_recruitFromClan = warriorsdialog::makeOption(QStringLiteral("Recruit from the clan"), this);
    m_recruitOutside = warriorsdialog::makeOption(QStringLiteral("Hire from outside"), this);
    m_offerGifts = warriorsdialog::makeOption(QStringLiteral("Offer gifts (4 goods a warrior)"), this);
    m_severancePay = warriorsdialog::makeOption(QStringLiteral("Severance pay (1 good a warrior)"), this);
    for (Checkbox* box : {m_recruitFromClan, m_recruitOutside, m_offerGifts, m_severancePay}) options->addWidget(box);
    // In the dialogs' ink, as every dialog's words are.
    m_explanation = new StandardLabel(this);
    m_explanation->setWordWrap(true);
    m_explanation->setTextColor(ManagementController::inkColor());
    // On the big layouts under the options; on the small one across the page under both columns,
    // where its lines are longer and fewer.
    if (big) {
        options->addSpacing(8);
        options->addWidget(m_explanation);
    }
    options->addStretch(1);
    middle->addLayout(options, 1);
    // The slack goes above and below the slider and options on the big layouts; on the small one
    // they stand right under the title, where the council's seats, once up, leave the page a
    // short fold above them: the explanation's last line stays above it.
    if (big) page->addStretch(1);
    page->addLayout(middle);
    if (!big) page->addWidget(m_explanation);
    page->addStretch(2);

    // No leader is chosen here: the war leader reports what was done.
    leaderControls()->hide();
    page->addWidget(actionButton(), 0, Qt::AlignHCenter);
    connect(actionButton(), &QAbstractButton::clicked, this, &WarriorsDialogController::recruit);
}

WarriorsDialogController::~WarriorsDialogController() = default;

QWidget* WarriorsDialogController::firstAccessibleElement() const { return m_slider; }

void WarriorsDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    m_present = us->warriors();
    m_explanation->setText(QStringLiteral("The clan has %1 %2. Each recruit costs %3 goods; dismissed warriors grumble unless they are paid.")
                               .arg(m_present)
                               .arg(m_present == 1 ? QStringLiteral("warrior") : QStringLiteral("warriors"))
                               .arg(WarDecisions::kGoodsPerRecruit));
    m_explanation->setAccessibleName(m_explanation->text());
    updateMaximum();
    m_slider->setValue(m_present);
    m_slider->addTarget(this, [this] { warriorsChanged(); });
    for (Checkbox* box : {m_offerGifts, m_recruitFromClan, m_recruitOutside})
        connect(box, &Checkbox::valueChanged, this, &WarriorsDialogController::recruitingChanged, Qt::UniqueConnection);
    m_recruitFromClan->setSelected(true);
    warriorsChanged();
}

void WarriorsDialogController::updateMaximum()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    m_slider->setMaximumValue(WarDecisions::mostWarriors(*us, m_offerGifts->isSelected()));
}

void WarriorsDialogController::warriorsChanged()
{
    if (actionTaken()) return;
    CrossDissolve::transition(this, GameUI::standardDuration(), [this] { applyWarriors(); });
}

void WarriorsDialogController::applyWarriors()
{
    const int value = m_slider->value();
    // At the present number nothing is done yet: a ticked option shows as the choice that will be
    // taken once the number moves, not as one switched off; only the unticked ones are greyed.
    // Recruiting greys a ticked severance pay, dismissing the ticked ways to recruit.
    for (Checkbox* box : {m_offerGifts, m_recruitFromClan, m_recruitOutside, m_severancePay}) {
        box->setEnabled(false);
        box->setChoiceShownWhileDisabled(value == m_present);
    }
    if (value == m_present) {
        // Until the slider moves the button offers recruiting, dimmed.
        const QString recruit = Bundle::mainBundle().localizedString(QStringLiteral("RECRUIT"), QStringLiteral("Recruit"));
        actionButton()->setEnabled(false);
        actionButton()->setTitle(recruit, ControlButton::Normal);
        actionButton()->setImage(BundleImages::imageNamed(QStringLiteral("IconRecruit")), ControlButton::Normal);
        actionButton()->setAccessibleName(recruit);
        return;
    }
    actionButton()->setEnabled(true);
    const Bundle& bundle = Bundle::mainBundle();
    if (value > m_present) {
        actionButton()->setTitle(bundle.localizedString(QStringLiteral("RECRUIT"), QStringLiteral("Recruit")), ControlButton::Normal);
        actionButton()->setImage(BundleImages::imageNamed(QStringLiteral("IconRecruit")), ControlButton::Normal);
        for (Checkbox* box : {m_offerGifts, m_recruitFromClan, m_recruitOutside}) box->setEnabled(true);
        applyRecruiting();
    } else {
        actionButton()->setTitle(bundle.localizedString(QStringLiteral("DISMISS"), QStringLiteral("Dismiss")), ControlButton::Normal);
        actionButton()->setImage(BundleImages::imageNamed(QStringLiteral("IconDismiss")), ControlButton::Normal);
        m_severancePay->setEnabled(true);
    }
    actionButton()->setAccessibleName(actionButton()->title(ControlButton::Normal));
}

void WarriorsDialogController::recruitingChanged()
{
    if (actionTaken()) return;
    CrossDissolve::transition(this, GameUI::standardDuration(), [this] { applyRecruiting(); });
}

void WarriorsDialogController::applyRecruiting()
{
    actionButton()->setEnabled(m_recruitFromClan->isSelected() || m_recruitOutside->isSelected());
    updateMaximum();
}

void WarriorsDialogController::recruit()
{
    PlayerClan* us = PlayerClan::playerClan();
    // The button is disabled at the present number and without a way to recruit; a call that
    // comes anyway changes nothing.
    const int target = m_slider->value();
    if (!us || target == m_present) return;
    if (target > m_present && !m_recruitFromClan->isSelected() && !m_recruitOutside->isSelected()) return;
    if (!beginAction()) return;
    PlaySoundEffect(target > m_present ? QStringLiteral("RecruitWarriors") : QStringLiteral("DismissWarriors"));
    const QString result = us->changeWarriorsTo(target, m_recruitFromClan->isSelected(), m_recruitOutside->isSelected(),
                                                m_offerGifts->isSelected(), m_severancePay->isSelected());
    hideAdviceAnimated(true);
    stopUpdatingUI();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
    ResultsOverlay::showResults(result, false, WarDecisions::warriorsSpeaker(*us), this);
}
