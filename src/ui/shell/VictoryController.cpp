// The victory screen: the end pictures and their timing.
#include "ui/shell/VictoryController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "script/Chapter.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

// Runs a slide show on two stacked labels that take turns, one on show while the other receives
// the next picture. The constructor puts up the first picture, the first show event leads to
// endAppearanceTransition, and from there scheduleNext and transitionToNextImage call each other
// until the chapter's picture count is reached. While a screen reader is active no timer is set,
// and tappedToAdvance drives the same transition. m_screen counts the pictures from 1, and
// m_finished makes the hand-over to the next screen happen once.
VictoryController::VictoryController(QWidget* parent) : BaseController(QStringLiteral("Victory"), parent)
{
    PlayAdventureMusic(QStringLiteral("WinGame"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("container"));
    const auto picture = [this](const char* name) {
        auto* label = new QLabel(m_container);
        label->setObjectName(QLatin1String(name));
        label->setScaledContents(true);
        return label;
    };
    m_picture1 = picture("picture1");
    m_picture2 = picture("picture2");
    m_screen = 1;
    QString name;
    m_picture1->setPixmap(QPixmap::fromImage(imageForScreen(1, &name)));
    m_picture2->hide();
    m_shown = m_picture1;
    // Kept until endAppearanceTransition, which turns the name into a spoken description and then
    // clears it.
    m_firstPicture = name;
    m_skipButton = new StandardButton(QStringLiteral("Skip"), this);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setTitleFont(GameUI::smallButtonFont());
    m_skipButton->setTitleColor(GameUI::introButtonColor(), 0);
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skip(); });
    if (QAccessible::isActive()) {
        // The pictures are one element that moves on when tapped.
        m_container->setAccessibleName(QStringLiteral("Advance"));
        m_skipButton->hide();
    } else {
        m_skipButton->setVisible(QAEnabled());
    }
}

QImage VictoryController::imageForScreen(int n, QString* name)
{
    // Two digits, padded with a zero: 3 gives "end03" and 12 gives "end12".
    QString shown = QStringLiteral("end%1").arg(n, 2, 10, QLatin1Char('0'));
    if (n == 6) {
        const int blinded = Game::integerVariable(QStringLiteral("blindedTovik"));
        if (blinded == 101 || blinded == 102 || blinded == 104) shown = QStringLiteral("end06b");
    }
    QImage image = BundleImages::imageNamed(shown);
    // The fallback goes by the number alone, so a missing "end06b" is looked for as "end06.jpg",
    // while `name` still reports "end06b". If both fail, the caller gets a null image.
    if (image.isNull() && Game::sharedGameExists())
        image = BundleImages::imageNamed(
            QStringLiteral("%1-Scenes/end%2.jpg").arg(Game::sharedGame().dataID()).arg(n, 2, 10, QLatin1Char('0')));
    if (image.isNull()) Log::missingResource(QStringLiteral("picture"), shown);
    if (name) *name = shown;
    return image;
}

// With 60 s of music, 8 pictures and a 2 s fade the share is 7.5 s, or 4 s with the music off.
// With 40 pictures the share of 1.5 s is shorter than the fade, so the result is 2.1 s whatever
// the music setting. A picture count of 0 makes the share 0 instead of dividing by it.
double VictoryController::durationOfScreen(double musicLength, int pictures, double fade, bool music)
{
    const double share = pictures > 0 ? musicLength / pictures : 0;
    if (share < fade) return fade + 0.1;
    return music ? share : 2 * fade;
}

double VictoryController::fadeDuration() { return GameUI::constant(QStringLiteral("victoryFadeDuration")) * GameUI::durationMultiple(); }

double VictoryController::durationOfScreen()
{
    const Chapter& chapter = Game::sharedGame().chapter();
    // The music length is scaled by the same multiple as the fade, so the two compare alike at any
    // animation speed.
    return durationOfScreen(chapter.endMusicLength() * GameUI::durationMultiple(), chapter.endPictureCount(), fadeDuration(),
                            AdventureMusicEnabled());
}

void VictoryController::showEvent(QShowEvent* event)
{
    BaseController::showEvent(event);
    // A widget gets a show event each time it is shown again; without this flag a second chain of
    // timers would start beside the first.
    if (m_appeared) return;
    m_appeared = true;
    // The screen has come up once its first show is over.
    QPointer<VictoryController> self(this);
    UIClock::current().runAfter(0, [self] {
        if (self) self->endAppearanceTransition();
    });
}

void VictoryController::endAppearanceTransition()
{
    if (QAccessible::isActive()) {
        m_container->setAccessibleDescription(Game::sharedGame().descriptionOfImageNamed(m_firstPicture));
        m_firstPicture.clear();
        return;
    }
    scheduleNext();
}

void VictoryController::scheduleNext()
{
    QPointer<VictoryController> self(this);
    // The step compares this copy with m_generation when it fires, so a tap in the meantime makes
    // it do nothing. The weak pointer covers the controller being deleted first.
    const int generation = m_generation;
    UIClock::current().runAfter(durationOfScreen(), [self, generation] {
        if (self && self->m_generation == generation) self->transitionToNextImage();
    });
}

void VictoryController::transitionToNextImage()
{
    if (m_finished) return;
    const int count = Game::sharedGame().chapter().endPictureCount();
    // With 3 pictures, two calls take m_screen from 1 to 3 and the third call ends the show.
    if (m_screen < count) {
        ++m_screen;
        QString name;
        QLabel* incoming = m_shown == m_picture1 ? m_picture2 : m_picture1;
        QLabel* outgoing = m_shown;
        incoming->setPixmap(QPixmap::fromImage(imageForScreen(m_screen, &name)));
        incoming->show();
        incoming->raise();
        const double fade = fadeDuration();
        UIViewCorvel::setAlpha(incoming, 0);
        // The animation can outlive the labels, so its callbacks hold weak pointers and test them.
        QPointer<QLabel> in(incoming);
        QPointer<QLabel> out(outgoing);
        UIViewCorvel::animate(incoming, QStringLiteral("alpha"), fade, 0, [in, out](double t) {
            if (in) UIViewCorvel::setAlpha(in, t);
            if (out) UIViewCorvel::setAlpha(out, 1 - t);
        }, [in, out](bool) {
            if (in) UIViewCorvel::setAlpha(in, 1);
            if (out) out->hide();
        });
        m_shown = incoming;
        m_container->setAccessibleDescription(Game::sharedGame().descriptionOfImageNamed(name));
        if (!QAccessible::isActive()) scheduleNext();
        return;
    }
    // The last picture has been shown: the game-over screen.
    m_finished = true;
    // m_finished is already set, so a tap during this pause cannot queue a second hand-over. The
    // callback captures nothing of the controller and looks up the shell when it fires.
    UIClock::current().runAfter(0.5 * GameUI::durationMultiple(), [] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Won);
    });
}

void VictoryController::tappedToAdvance()
{
    ++m_generation;
    transitionToNextImage();
}

void VictoryController::skip()
{
    // Stops one short of the count because transitionToNextImage adds one before loading: with 8
    // pictures m_screen becomes 7 and the next step shows picture 8. The lower bound keeps the
    // count from 1 when there are no or few pictures.
    m_screen = std::max(1, Game::sharedGame().chapter().endPictureCount() - 1);
    m_skipButton->hide();
}

void VictoryController::mouseReleaseEvent(QMouseEvent* event)
{
    if (QAccessible::isActive() && m_container->geometry().contains(event->position().toPoint())) {
        tappedToAdvance();
        return;
    }
    BaseController::mouseReleaseEvent(event);
}

void VictoryController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    // The pictures keep their 4:3 shape in the middle of the screen.
    const QSize area = size();
    QSize shown(area.width(), area.width() * 3 / 4);
    // An area of 1024 by 600 first gives 1024 by 768, which is too tall, so the height decides:
    // 800 by 600, with 112 pixels free on either side.
    if (shown.height() > area.height()) shown = QSize(area.height() * 4 / 3, area.height());
    m_container->setGeometry((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2, shown.width(), shown.height());
    m_picture1->setGeometry(m_container->rect());
    m_picture2->setGeometry(m_container->rect());
    m_skipButton->setGeometry(area.width() - 110, area.height() - 50, 90, 34);
    m_skipButton->raise();
}
