// The info card: its page, its tilted entrance and exit, and its buttons.
#include "ui/help/InfoDialogController.h"

#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/screens/PageButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/MetricsVh.h"
#include "utilities/VarnholSound.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The entrance and the exit run under these same two keys, one for the card's swing and one for
// the fade of the ground behind it.
const QString kSwing = QStringLiteral("infoSwing");
const QString kInfoFade = QStringLiteral("infoFade");
constexpr double kTilt = 0.15707963267948966;  // pi / 20

// The card's place on its way in or out: t = 0 is the identity, so it stands at rest, and t = 1
// puts it 64 beyond its own `height` upwards, turned by 9 degrees. QTransform applies the later
// call to the points first, so the card turns and is then moved straight up, not along its tilted
// axis. With a height of 600, t = 0.5 gives a shift of -332 and a turn of 4.5 degrees.
QTransform tiltAt(double height, double t)
{
    QTransform transform;
    transform.translate(0, (-64 - height) * t);
    transform.rotateRadians(kTilt * t);
    return transform;
}
}  // namespace

InfoDialogController::InfoDialogController(QWidget* parent) : BaseController(QStringLiteral("InfoDialog"), parent)
{
    // Created before the card, because later siblings are stacked on top in Qt.
    m_blackdrop = new Blackdrop(this);

    auto* card = new FramedPanel(this);
    card->setFill(GameUI::tutorialBackgroundColor());
    card->setBorder(GameUI::tutorialBorderColor(), GameUI::constant(QStringLiteral("tutorialBorderWidth")),
                    GameUI::constant(QStringLiteral("tutorialRadius")));
    m_content = card;
    auto* holder = new QWidget(m_content);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    const QString folder = QDir(Bundle::mainBundle().bundlePath()).filePath(QStringLiteral("Manual"));
    m_webView = new ManualBrowser(folder, holder);
    auto* fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_webView);

    // The game's own buttons, standing inside the card above its foot (as plain words they sat
    // on the card's edge and read as no buttons at all).
    const auto button = [this](const QString& title) { return new PageButton(title, m_content); };
    m_closeButton = button(QStringLiteral("Close"));
    m_manualButton = button(QStringLiteral("Manual"));
    m_tutorialButton = button(QStringLiteral("Tutorial"));
    // The tip set aside in viewDidAppear() comes back once the card has gone, before closed() is
    // sent. `self` is tested after bringBack(), so the signal is skipped if the card was destroyed
    // meanwhile.
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        QPointer<InfoDialogController> self(this);
        dismiss([self] {
            if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->bringBack();
            if (self) Q_EMIT self->closed();
        });
    });
    connect(m_manualButton, &QAbstractButton::clicked, this, &InfoDialogController::showManual);
    connect(m_tutorialButton, &QAbstractButton::clicked, this, &InfoDialogController::startTutorial);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_manualButton);
    buttons->addWidget(m_tutorialButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(holder, 1);
    column->addLayout(buttons);
    // Read as they stand: the text, then the buttons from the left.
    setTabOrder(m_webView, m_manualButton);
    // Each call puts its second widget right after its first, so the chain is built from the
    // front. Left to the order of creation, Close would come before Manual and Tutorial.
    setTabOrder(m_manualButton, m_tutorialButton);
    setTabOrder(m_tutorialButton, m_closeButton);
}

// Needs the dialog at its final size, as the card's geometry is worked out from it here. The card
// keeps a margin of 40 on each side until it reaches 560 by 360: a width of 500 gives 420, a width
// of 1024 gives 560 with its left edge at 232.
void InfoDialogController::viewDidLoad()
{
    const QString chapter = Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("AppChapter")).toString();
    const QString page = Bundle::mainBundle().pathForResource(QStringLiteral("Info-%1").arg(chapter),
                                                              QStringLiteral("html"), QStringLiteral("Manual"));
    // Without a page for the chapter the browser is left with no source, and the card still opens
    // with its buttons.
    if (!page.isEmpty()) m_webView->setSource(QUrl::fromLocalFile(page));
    m_blackdrop->setGeometry(rect());
    const int w = std::min(width() - 80, 560), h = std::min(height() - 80, 360);
    m_content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

QTransform InfoDialogController::aboveWithTilt() const { return tiltAt(height(), 1); }

// Sets the state from which viewDidAppear() animates; without it the card would show at rest
// before jumping up to begin its swing. Close isn't hidden, so it rides in with the card.
void InfoDialogController::viewWillAppear()
{
    UIViewCorvel::setTransform(m_content, aboveWithTilt());
    UIViewCorvel::setAlpha(m_blackdrop, 0);
    m_manualButton->hide();
    m_tutorialButton->hide();
}

void InfoDialogController::viewDidAppear()
{
    const double d = GameUI::standardDuration();
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    QPointer<InfoDialogController> self(this);
    const double h = height();
    UIViewCorvel::animate(m_blackdrop, kInfoFade, d, 0, [self](double t) {
        if (self) UIViewCorvel::setAlpha(self->m_blackdrop, t);
    });
    UIViewCorvel::animate(m_content, kSwing, 2 * d, 0, [self, h](double t) {
        // Runs tiltAt() backwards, from above the dialog down to rest.
        if (self) UIViewCorvel::setTransform(self->m_content, tiltAt(h, 1 - t));
    });
    // The 2 * d here equals the length of the card's swing; Tutorial follows half a `d` later.
    UIViewCorvel::showFromRightWithDuration(m_manualButton, d, 2 * d);
    UIViewCorvel::showFromRightWithDuration(m_tutorialButton, d, 2.5 * d);
    // The keys come to the card at once (its text scrolls by the arrows; Tab goes on to its
    // buttons), so that nothing of the menu beneath is pressed through it.
    m_webView->setFocus(Qt::TabFocusReason);
    // A tip of the menu beneath, which speaks of the menu's buttons, would stand over the card's
    // words and buttons: it steps aside, unseen, and comes back when the card goes. The one that
    // points the player at this card has done its work.
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->setAside();
        tutorial->suppressCardWithID(QString::fromLatin1(kInfoCardTipID));
    }
}

void InfoDialogController::showManual()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kShowBlackdropNotification), nullptr);
    m_blackdrop->hide();
    QPointer<InfoDialogController> self(this);
    // The request for the manual goes out only when the card has left the screen.
    dismiss([self] {
        if (self) NotificationCenter::defaultCenter().post(QString::fromLatin1(kShowManualFromInfoNotification), self.data());
    });
}

void InfoDialogController::startTutorial()
{
    MetricsVh::logEvent(QStringLiteral("StartTrainer"), {{QStringLiteral("screen"), QStringLiteral("Info")}});
    QPointer<InfoDialogController> self(this);
    dismiss([self] {
        if (self) NotificationCenter::defaultCenter().post(QString::fromLatin1(kStartTutorialNotification), self.data());
    });
}

// The one way out for all three buttons. The first call wins: a later one returns at once and its
// `completion` is never run.
void InfoDialogController::dismiss(std::function<void()> completion)
{
    if (m_leaving) return;
    m_leaving = true;
    const double d = GameUI::standardDuration();
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    UIViewCorvel::hideToRightWithDuration(m_manualButton, d, 0);
    UIViewCorvel::hideToRightWithDuration(m_tutorialButton, d, 0);
    QPointer<InfoDialogController> self(this);
    const double h = height();
    // The fade starts from the present alpha, so leaving during the entrance, say at 0.4, goes
    // down from 0.4 instead of flashing to full first.
    const double alpha = UIViewCorvel::alpha(m_blackdrop);
    UIViewCorvel::animate(m_blackdrop, kInfoFade, 1.5 * d, 0, [self, alpha](double t) {
        if (self) UIViewCorvel::setAlpha(self->m_blackdrop, alpha * (1 - t));
    });
    UIViewCorvel::animate(
        m_content, kSwing, 1.5 * d, 0,
        [self, h](double t) {
            if (self) UIViewCorvel::setTransform(self->m_content, tiltAt(h, t));
        },
        [self, completion](bool) {
            if (!self) return;
            // The order matters: the card is hidden before `completion` runs, and is deleted only
            // afterwards, so the notifications can still carry a valid pointer to it. `completion`
            // may itself destroy the card, hence the second test of `self`.
            self->hide();
            if (completion) completion();
            if (self) self->deleteLater();
        });
}

// Accepting the press stops Qt from passing it on to the parent widget.
void InfoDialogController::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InfoDialogController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        accessibilityPerformEscape();
        return;
    }
    BaseController::keyPressEvent(event);
}

// Tab and Shift+Tab are handed to FocusScope with this dialog as the bounds, in place of Qt's own
// walk through the window.
bool InfoDialogController::focusNextPrevChild(bool next) { return FocusScope::moveWithin(this, next); }

bool InfoDialogController::accessibilityPerformEscape()
{
    // Goes through the button's click, so Escape takes the same path as Close, with the tip
    // brought back and closed() sent.
    m_closeButton->click();
    return true;
}
