// Leader portraits with their deity's rune.
#include "ui/toolkit/LeaderButton.h"

#include "game/Game.h"
#include "model/Person.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "utilities/Log.h"

#include <algorithm>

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
    // A deity the chapter does not describe has no rune to show: the portrait stands alone.
    const bool known = deity != kNoDeityRune && Game::sharedGameExists() && Game::sharedGame().infoForDeity(deity);
    if (deity != kNoDeityRune && Game::sharedGameExists() && !known)
        Log::message(QStringLiteral("LeaderButton: no rune for deity %1").arg(deity));
    const QImage rune = known ? BundleImages::imageNamed(Game::sharedGame().runeForDeity(deity)) : QImage();
    // No rune, no badge: its dark disc alone would read as a picture gone missing.
    if (rune.isNull()) {
        removeDeityRune();
        return;
    }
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
    // The portrait as it shows: a picture larger than the button (the council's smaller seats)
    // is drawn centred and cut at the button's edges, and the badge sits in the corner that shows.
    const QRectF portrait = imageRect() & QRectF(rect());
    const QSizeF imageSize = m_runeBackground->image().size();
    // As large as its picture, but no larger than the face asks: on a small face (the phone's
    // council row) the badge keeps to its corner and leaves the eyes, nose and mouth in sight.
    const double side = std::min({imageSize.width(), portrait.width() * kRuneShare, portrait.height() * kRuneShare});
    const double scale = imageSize.width() > 0 ? std::max(0.0, side) / imageSize.width() : 1.0;
    const QSizeF backgroundSize = imageSize * scale;
    const double drop = GameUI::bigLayout() ? 1 : 0;
    const double bottom = std::min(portrait.bottom() + drop, double(height()));
    const QRectF background(portrait.right() - backgroundSize.width(), bottom - backgroundSize.height(), backgroundSize.width(),
                            backgroundSize.height());
    m_runeBackground->setGeometry(background.toRect());
    const QSizeF runeSize = m_deityRune->image().size() * scale;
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
