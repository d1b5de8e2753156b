// Leader portraits with their deity's rune.
#include "ui/toolkit/LeaderButton.h"

#include "game/Game.h"
#include "model/Person.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"

LeaderButton::LeaderButton(QWidget* parent) : ControlButton(parent) {}

void LeaderButton::prepareStates()
{
    const QImage background = backgroundImage(Normal);
    setBackgroundImage(background, Highlighted);
    setBackgroundImage(background, Disabled);
    setContentEdgeInsets(EdgeInsets(0, 0, GameUI::bigLayout() ? 22 : 18, 1));
}

void LeaderButton::showDeityRuneForPerson(const Person* person)
{
    if (!person) {
        prepareStates();
        removeDeityRune();
        return;
    }
    showDeityRune(person->deity());
}

void LeaderButton::showDeityRune(int deity)
{
    prepareStates();
    // A deity the chapter does not list has no rune to show (the background shows alone).
    const QImage rune = deity == kNoDeityRune || !Game::sharedGameExists() || !Game::sharedGame().validDeity(deity)
                            ? QImage()
                            : BundleImages::imageNamed(Game::sharedGame().runeForDeity(deity));
    if (m_deityRune) {
        m_deityRune->setImage(rune);
    } else {
        m_runeBackground = new ImageView(BundleImages::imageNamed(QStringLiteral("AdvisorRuneBackground")), this);
        m_deityRune = new ImageView(rune, this);
        m_runeBackground->show();
        m_deityRune->show();
    }
    layoutRune();
}

void LeaderButton::removeDeityRune()
{
    delete m_deityRune;
    delete m_runeBackground;
}

void LeaderButton::layoutRune()
{
    if (!m_deityRune || !m_runeBackground) return;
    const QRectF portrait = imageRect();
    const QSizeF backgroundSize = m_runeBackground->image().size();
    const double drop = GameUI::bigLayout() ? 1 : 0;
    const QRectF background(portrait.right() - backgroundSize.width(), portrait.bottom() - backgroundSize.height() + drop,
                            backgroundSize.width(), backgroundSize.height());
    m_runeBackground->setGeometry(background.toRect());
    const QSizeF runeSize = m_deityRune->image().size();
    QRectF rune(QPointF(), runeSize);
    rune.moveCenter(background.center());
    m_deityRune->setGeometry(rune.toRect());
}

void LeaderButton::setImage(const QImage& image, int state)
{
    ControlButton::setImage(image, state);
    layoutRune();
}

void LeaderButton::resizeEvent(QResizeEvent* event)
{
    ControlButton::resizeEvent(event);
    layoutRune();
}
