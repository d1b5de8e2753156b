// Bead buttons and the icon over the title.
#include "ui/toolkit/BeadButton.h"

#include "game/Game.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"

#include <QFontMetricsF>
#include <QRgb>
#include <cmath>

BeadButton::BeadButton(QWidget* parent, const QString& background) : ControlButton(parent)
{
    // A mouse has one pointer: the exclusive touch of a touch screen needs nothing here.
    setBackgroundImage(BundleImages::imageNamed(background), Normal);
    setTitleFont(GameUI::buttonFont());
    setTitleColor(GameUI::buttonColor(), Normal);
    setTitleColor(GameUI::disabledButtonColor(), Disabled);
    setTitleAlignment(Qt::AlignHCenter);
    if (Game::sharedGameExists() && Game::isMorvain()) setAdjustsImageWhenDisabled(false);
    layoutIfNeeded();
}

void BeadButton::setImage(const QImage& image, int state)
{
    m_hasBeenAdjusted = false;
    ControlButton::setImage(image, state);
    layoutIfNeeded();
}

void BeadButton::setTitle(const QString& title, int state)
{
    m_hasBeenAdjusted = false;
    ControlButton::setTitle(title, state);
    layoutIfNeeded();
}

void BeadButton::layoutIfNeeded()
{
    if (m_hasBeenAdjusted) return;
    m_hasBeenAdjusted = true;
    centerImageOverTitle();
}

BeadButton::IconInsets BeadButton::insetsForIconOverTitle(const QSizeF& image, const QSizeF& title)
{
    const double total = title.height() + image.height() - 2;
    IconInsets insets;
    insets.image = EdgeInsets(-(total - image.height()), 0, 0, -std::nearbyint(float(title.width())));
    insets.title = EdgeInsets(0, -image.width(), -(total - title.height()), 0);
    return insets;
}

void BeadButton::centerImageOverTitle()
{
    const QImage image = currentImage();
    if (image.isNull()) {
        setTitleEdgeInsets(QMarginsF());
        return;
    }
    const IconInsets insets = insetsForIconOverTitle(QSizeF(image.size()), titleTextSize());
    setImageEdgeInsets(insets.image);
    setTitleEdgeInsets(insets.title);
}

QSize BeadButton::sizeHint() const
{
    const QImage background = currentBackgroundImage();
    return background.isNull() ? platformSizeHint() : background.size();
}

void BeadButton::resizeEvent(QResizeEvent* event)
{
    ControlButton::resizeEvent(event);
    layoutIfNeeded();
}

void BeadButton::paintEvent(QPaintEvent* event)
{
    layoutIfNeeded();
    ControlButton::paintEvent(event);
}

CloseBeadButton::CloseBeadButton(QWidget* parent) : BeadButton(parent)
{
    setContentEdgeInsets(EdgeInsets(2, 0, 0, GameUI::bigLayout() ? 35 : 26));
}

SeasonBeadButton::SeasonBeadButton(QWidget* parent) : BeadButton(parent)
{
    setTitleColor(GameUI::seasonButtonColor(), Normal);
}

SeasonConfirmBeadButton::SeasonConfirmBeadButton(QWidget* parent) : BeadButton(parent)
{
    setTitleColor(GameUI::seasonConfirmButtonColor(), Normal);
}

SmallBeadButton::SmallBeadButton(QWidget* parent) : BeadButton(parent, QStringLiteral("BeadSmall"))
{
    setTitleFont(GameUI::smallButtonFont());
    setTitleAlignment(Qt::AlignHCenter);
}

RightBeadButton::RightBeadButton(QWidget* parent) : BeadButton(parent, QStringLiteral("BeadRight"))
{
    setBackgroundMirrored(!m_noFlip);
}

void RightBeadButton::setNoFlip(bool noFlip)
{
    if (noFlip == m_noFlip) return;
    m_noFlip = noFlip;
    setBackgroundMirrored(!noFlip);
}

QMarginsF RightBeadButton::keepOut() const
{
    // Mirrored, the knot is at the right end.
    const double reach = width() * kKnotReach;
    const QMarginsF content = contentEdgeInsets();
    const double left = m_noFlip ? std::max(0.0, reach - content.left()) : 0.0;
    const double right = m_noFlip ? 0.0 : std::max(0.0, reach - content.right());
    return QMarginsF(left, 0, right, 0);
}

void RightBeadButton::growToItsTitle()
{
    if (width() <= 0 || height() <= 0) return;
    // The title stands centred between the plain end and the knot's reach, so it keeps its
    // padding on both sides where width * (1 - reach) - content >= words + 2 * height / 4; the
    // height grows with the width, as the picture does.
    const QMarginsF content = contentEdgeInsets();
    const double aspect = double(width()) / height();
    const double share = 1 - kKnotReach - 1 / (2 * aspect);
    if (share <= 0) return;
    const double needed = (titleTextSize().width() + content.left() + content.right()) / share;
    if (needed <= width()) return;
    const int w = int(std::ceil(needed));
    setFixedSize(w, int(std::ceil(w / aspect)));
}

ChooseLeaderBeadButton::ChooseLeaderBeadButton(QWidget* parent) : RightBeadButton(parent)
{
    // The bead of a taller picture, without the string and pendant that hang under it in the
    // picture: under the bead's dot they read as a stray mark.
    setBackgroundImage(withoutPendant(BundleImages::imageNamed(QStringLiteral("BeadChooseLeader"))), Normal);
    setContentEdgeInsets(EdgeInsets(0, 0, 0, GameUI::bigLayout() ? 1 : 0));
}

QImage ChooseLeaderBeadButton::withoutPendant(const QImage& image)
{
    if (image.isNull()) return image;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const auto opaqueWidth = [&argb](int y) {
        int n = 0;
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) > 64) ++n;
        return n;
    };
    int y = 0;
    while (y < argb.height() && opaqueWidth(y) < argb.width() / 4) ++y;  // clear rows above the bead
    while (y < argb.height() && opaqueWidth(y) >= argb.width() / 4) ++y;  // the bead
    if (y >= argb.height() || y == 0) return image;
    QImage bead = image.copy(0, 0, image.width(), y);
    bead.setDevicePixelRatio(image.devicePixelRatio());
    return bead;
}

