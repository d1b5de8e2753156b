// The description balloon: building, placing, outlining and drawing it, and its touches.
#include "ui/toolkit/DescriptionBox.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/RuntimeHelpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTouchEvent>
#include <cmath>

namespace {

// Round to the nearest integer, halves to even.
double roundEven(double v) { return std::nearbyint(v); }

constexpr double kPointer = 10;      // the pointer's depth and the corners' radius
constexpr double kMinimumHeight = 44;
constexpr double kIllustrationHeight = 90;
constexpr double kWidening = 64;

// A tangent arc from the path's current point towards `corner`, turning towards `towards`,
// of radius `radius`: the straight part up to the arc, then the arc.
// Where the pointer on `side` of the outline `r` stands: x its middle on the top or bottom edge,
// y where it starts on the left or right edge.
QPointF pointerAnchor(const QRectF& r, int side, QPointF offset)
{
    double ay = (side == DescriptionBox::LeftOfPoint ? r.center().y() - kPointer : r.center().y() + kPointer) + offset.y();
    if (ay <= 10) ay = 11;
    return QPointF(r.center().x() + offset.x(), ay);
}

void addArcToPoint(QPainterPath& path, QPointF corner, QPointF towards, double radius)
{
    const QPointF p0 = path.currentPosition();
    QPointF u1 = p0 - corner;
    QPointF u2 = towards - corner;
    const double l1 = std::hypot(u1.x(), u1.y());
    const double l2 = std::hypot(u2.x(), u2.y());
    if (l1 < 1e-9 || l2 < 1e-9) {
        path.lineTo(corner);
        return;
    }
    u1 /= l1;
    u2 /= l2;
    const double cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    if (theta < 1e-6 || std::abs(theta - M_PI) < 1e-6) {  // straight on or straight back
        path.lineTo(corner);
        return;
    }
    const double along = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u1 * along;
    const QPointF t2 = corner + u2 * along;
    QPointF bisector = u1 + u2;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));
    path.lineTo(t1);
    // Qt's angles turn counter-clockwise on screen (y grows downwards).
    const double start = std::atan2(-(t1.y() - centre.y()), t1.x() - centre.x()) * 180 / M_PI;
    const double end = std::atan2(-(t2.y() - centre.y()), t2.x() - centre.x()) * 180 / M_PI;
    double sweep = end - start;
    while (sweep > 180) sweep -= 360;
    while (sweep < -180) sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, sweep);
}

// The longer pointer of a balloon moved away from what it speaks of: a wedge in the balloon's
// colours from the balloon's nearest edge to the point, drawn over that edge so that the two read
// as one outline. It takes no clicks.
class BalloonReach : public QWidget {
public:
    explicit BalloonReach(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("balloonReach"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(false);
    }

    // The wedge and its two long sides, in the parent's coordinates.
    void setShape(const QPolygonF& wedge, const QPolygonF& sides, const QColor& ground, const QColor& border)
    {
        const QRect around = wedge.boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect();
        m_wedge = wedge.translated(-around.topLeft());
        m_sides = sides.translated(-around.topLeft());
        m_ground = ground;
        m_border = border;
        setGeometry(around);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_ground);
        painter.drawPolygon(m_wedge);
        painter.setPen(QPen(m_border, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(m_sides);
    }

private:
    QPolygonF m_wedge;
    QPolygonF m_sides;
    QColor m_ground;
    QColor m_border;
};

void postBalloonHideNotifications()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.post(QString::fromLatin1(kHideDescriptionNotification));
    centre.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
}

}  // namespace

QMarginsF DescriptionBox::insetsForSide(int side)
{
    switch (side) {
    case RightOfPoint: return QMarginsF(20, 10, 10, 10);
    case LeftOfPoint: return QMarginsF(10, 10, 20, 10);
    case AbovePoint: return QMarginsF(10, 10, 10, 20);
    case BelowPoint: return QMarginsF(10, 20, 10, 10);
    default: return QMarginsF(10, 10, 10, 10);
    }
}

DescriptionBox::DescriptionBox(const QString& description, int style, QPointF point, int side, QWidget* parent)
    : DescriptionBox(description, std::nullopt, style, point, side, 0, 0, QImage(), parent)
{
}

DescriptionBox::DescriptionBox(const AttributedString& attributed, int style, QPointF point, int side, QWidget* parent)
    : DescriptionBox(QString(), attributed, style, point, side, 0, 0, QImage(), parent)
{
}

DescriptionBox::DescriptionBox(const QString& description, const std::optional<AttributedString>& attributed,
                               int style, QPointF point, int side, double parentLeft, double parentWidth,
                               const QImage& image, QWidget* parent)
    : QWidget(parent), m_style(style), m_side(side)
{
    if (description.isNull() && !attributed)
        VhAssertionFailed(__FILE__, __LINE__,
                          QStringLiteral("Invalid parameter not satisfying: aDescription != nil || anAttributed != nil"));
    const QMarginsF insets = insetsForSide(side);
    double textWidth = GameUI::textWidthForDescription(QChar(style));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);

    // The text, sized to fit its width.
    auto* label = new StandardLabel(this);
    label->setFont(GameUI::descriptionFont());
    if (style == 'A') {
        label->setTextColor(GameUI::adviceTextColor());
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kAdviceCancelNotification),
                                                        [this](const Notification&) { adviceCancelled(); },
                                                        nullptr, this);
    } else {
        label->setTextColor(GameUI::infoTextColor());
    }
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (attributed) label->setAttributedText(*attributed);
    else label->setText(description);
    ClanAccessibility::fixVoiceOverPronunciation(label);
    const auto fittedHeight = [&] { return double(label->heightForWidth(int(textWidth))); };
    double labelHeight = fittedHeight();

    // Too tall a text is widened, twice at most.
    double width = textWidth + insets.left() + insets.right();
    const double screenHeight = GameUI::screenHeight();
    if ((GameUI::bigLayout() && labelHeight > 384) || labelHeight > screenHeight - 30) {
        textWidth += kWidening;
        width += kWidening;
        labelHeight = fittedHeight();
        if (labelHeight > screenHeight - 30) {
            textWidth += kWidening;
            width += kWidening;
            labelHeight = fittedHeight();
        }
    }
    m_label = label;
    textWidth = std::trunc(textWidth);

    // Height, the illustration of the season balloon, and the text's place.
    double height;
    double textTop = insets.top();
    if (style == 'S') {
        height = std::max(std::ceil(labelHeight + insets.top() + insets.bottom()) + kIllustrationHeight, kMinimumHeight);
        auto* illustration = new ImageView(image, this);
        illustration->setGeometry(QRectF(insets.left(), insets.top(), textWidth, kIllustrationHeight).toRect());
        m_illustration = illustration;
        m_illustrationAspect = textWidth / kIllustrationHeight;
        textTop += kIllustrationHeight;
    } else {
        height = std::max(std::ceil(labelHeight + insets.top() + insets.bottom()), kMinimumHeight);
    }
    label->setGeometry(QRectF(insets.left(), textTop, textWidth, height - textTop - insets.bottom()).toRect());

    // Beside the point.
    double x = point.x();
    double y = point.y();
    switch (side) {
    case RightOfPoint: y -= roundEven(height / 2); break;
    case LeftOfPoint:
        x -= roundEven(width);
        y -= roundEven(height / 2);
        break;
    case AbovePoint:
        x -= roundEven(width / 2);
        y -= roundEven(height);
        break;
    case BelowPoint: x -= roundEven(width / 2); break;
    default: break;
    }

    // On the screen vertically; the pointer keeps pointing at the point.
    if (y < 0) {
        m_offset.setY(y + 2);
        y = 2;
    } else if (y + height > screenHeight) {
        if (height > 40) m_offset.setY(roundEven(std::min(y - (screenHeight - 2 - height), height / 2 - 22)));
        y = screenHeight - 2 - height;
    }

    // And horizontally, within the safe area and the caller's limits.
    const QMarginsF safe = GameUI::safeAreaInsets();
    const double usableRight = GameUI::screenWidth() - safe.right();
    const double leftLimit = (parentLeft > 64 && parentLeft < 384) ? parentLeft : safe.left();
    const double rightLimit = (parentWidth != 0 && parentWidth < usableRight) ? parentWidth : usableRight;
    if (x < leftLimit) {
        m_offset.setX(x + 2 - leftLimit);
        x = leftLimit + 2;
    } else if (x + width > rightLimit) {
        const double newX = rightLimit - 2 - width;
        m_offset.setX(x - (newX + 2));
        x = newX;
    }
    setGeometry(QRectF(x, y, width, height).toRect());
}

int DescriptionBox::textWidth() const { return m_label ? m_label->width() : 0; }

void DescriptionBox::setTextWidth(int width)
{
    if (!m_label || width <= 0) return;
    layoutContents(width, illustrationHeight());
}

int DescriptionBox::illustrationHeight() const { return m_illustration ? m_illustration->height() : 0; }

void DescriptionBox::setIllustrationHeight(int height)
{
    if (!m_label || !m_illustration || height <= 0) return;
    layoutContents(textWidth(), height);
}

void DescriptionBox::layoutContents(int width, int pictureHeight)
{
    const QMarginsF insets = insetsForSide(m_side);
    double top = insets.top();
    double picture = 0;
    if (m_illustration) {
        // Its shape kept, no taller than it came and no wider than the words.
        picture = std::min({double(pictureHeight), kIllustrationHeight, width / m_illustrationAspect});
        const double pictureWidth = std::round(picture * m_illustrationAspect);
        m_illustration->setGeometry(QRectF(insets.left() + std::floor((width - pictureWidth) / 2), top, pictureWidth, std::round(picture)).toRect());
        picture = std::round(picture);
        top += picture;
    }
    const double height = std::max(std::ceil(m_label->heightForWidth(width) + insets.top() + insets.bottom()) + picture, kMinimumHeight);
    m_label->setGeometry(QRectF(insets.left(), top, width, height - top - insets.bottom()).toRect());
    resize(QSizeF(width + insets.left() + insets.right(), height).toSize());
}

DescriptionBox::~DescriptionBox()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
    delete m_reach.data();
}

DescriptionBox::SeasonContent DescriptionBox::seasonContent(int turnInYear, const QString& shortSeasonName)
{
    QString text = LocalizedGameText(QStringLiteral("%1Explanation").arg(shortSeasonName));
    if (turnInYear == kTurnsPerYear) return {QStringLiteral("SeaSeason.jpg"), text};
    text.prepend(turnInYear % 2 == 1 ? QStringLiteral("Early ") : QStringLiteral("Late "));
    return {QStringLiteral("%1Season.jpg").arg(shortSeasonName), text};
}

DescriptionBox* DescriptionBox::seasonBalloon(QPointF point, int side, QWidget* parent)
{
    const Game& game = Game::sharedGame();
    const SeasonContent content = seasonContent(game.turnInYear(), game.shortSeasonName());
    QImage picture = BundleImages::imageNamed(content.imageName);
    // A chapter without the season's scene shows the season's emblem (Sacred Time the storm's).
    if (picture.isNull()) {
        static const char* const kWords[] = {"Sea", "Fire", "Earth", "Dark", "Storm", "Storm"};
        const int season = game.season();
        if (season >= 1 && season <= 6) picture = BundleImages::imageNamed(QStringLiteral("Season_%1_").arg(QString::fromLatin1(kWords[season - 1])));
    }
    return new DescriptionBox(content.text, std::nullopt, 'S', point, side, 0, 0, picture, parent);
}

QRectF DescriptionBox::bodyRect() const
{
    QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    switch (m_side) {
    case AbovePoint: r.setHeight(r.height() - kPointer); break;
    case BelowPoint: r.setTop(r.top() + kPointer); break;
    case RightOfPoint: r.setLeft(r.left() + kPointer); break;
    default: r.setWidth(r.width() - kPointer); break;
    }
    return r;
}

QMargins DescriptionBox::pointerRoom() const
{
    const QRectF body = bodyRect();
    const QRectF all = QRectF(rect()).adjusted(1, 1, -1, -1);
    return QMargins(int(std::lround(body.left() - all.left())), int(std::lround(body.top() - all.top())),
                    int(std::lround(all.right() - body.right())), int(std::lround(all.bottom() - body.bottom())));
}

QPainterPath DescriptionBox::makePath() const
{
    const QRectF r = bodyRect();
    const int side = m_pointerHidden ? -1 : m_side;
    const double L = r.left(), R = r.right(), T = r.top(), B = r.bottom();
    const QPointF anchor = pointerAnchor(r, side, m_offset);
    const double cx = anchor.x(), ay = anchor.y();

    QPainterPath path;
    path.moveTo(L, ay);
    if (side == RightOfPoint) {
        path.lineTo(L, ay);
        path.lineTo(L - kPointer, ay - kPointer);
        path.lineTo(L, ay - 2 * kPointer);
    }
    addArcToPoint(path, QPointF(L, T), QPointF(side == BelowPoint ? cx - kPointer : cx, T), kPointer);
    if (side == BelowPoint) {
        path.lineTo(cx - kPointer, T);
        path.lineTo(cx, T - kPointer);
        path.lineTo(cx + kPointer, T);
    }
    addArcToPoint(path, QPointF(R, T), QPointF(R, ay), kPointer);
    if (side == LeftOfPoint) {
        path.lineTo(R, ay);
        path.lineTo(R + kPointer, ay + kPointer);
        path.lineTo(R, ay + 2 * kPointer);
    }
    addArcToPoint(path, QPointF(R, B), QPointF(cx - kPointer, B), kPointer);
    if (side == AbovePoint) {
        path.lineTo(cx + kPointer, B);
        path.lineTo(cx, B + kPointer);
        path.lineTo(cx - kPointer, B);
    }
    addArcToPoint(path, QPointF(L, B), QPointF(L, ay), kPointer);
    path.closeSubpath();
    return path;
}

std::optional<QPointF> DescriptionBox::pointsAt() const
{
    if (m_reachTip) return m_reachTip;
    if (m_pointerHidden || m_side < RightOfPoint || m_side > BelowPoint) return std::nullopt;
    // The tip of the pointer makePath draws.
    const QRectF r = bodyRect();
    const QPointF anchor = pointerAnchor(r, m_side, m_offset);
    const double cx = anchor.x(), ay = anchor.y();
    QPointF tip;
    switch (m_side) {
    case AbovePoint: tip = QPointF(cx, r.bottom() + kPointer); break;
    case BelowPoint: tip = QPointF(cx, r.top() - kPointer); break;
    case RightOfPoint: tip = QPointF(r.left() - kPointer, ay - kPointer); break;
    default: tip = QPointF(r.right() + kPointer, ay + kPointer); break;
    }
    return tip + QPointF(pos());
}

void DescriptionBox::reachTo(QPointF tip, bool clearly)
{
    m_reachTip = tip;
    m_reachClear = clearly;
    m_pointerHidden = true;
    updateClickArea();
    update();
    layoutReach();
    Q_EMIT pointingChanged();
}

DescriptionBox::Standing DescriptionBox::standing() const
{
    return {geometry(), m_offset, m_pointerHidden, m_reachTip, textWidth(), m_reachClear, illustrationHeight()};
}

void DescriptionBox::standAs(const Standing& standing)
{
    if (m_label && standing.textWidth > 0) layoutContents(standing.textWidth, standing.illustrationHeight);
    setGeometry(standing.geometry);
    m_offset = standing.offset;
    m_pointerHidden = standing.pointerHidden;
    m_reachTip = standing.reachTip;
    m_reachClear = standing.reachClear;
    if (!m_reachTip && m_reach) m_reach->hide();
    updateClickArea();
    update();
    layoutReach();
    Q_EMIT pointingChanged();
}

std::optional<std::pair<QPointF, QPointF>> DescriptionBox::reachFootAt(QPoint topLeft, QPointF tip) const
{
    const QRectF body = bodyRect().translated(QPointF(topLeft));
    // How far the tip lies outside the outline, across and along.
    const double across = tip.x() < body.left() ? body.left() - tip.x() : tip.x() > body.right() ? tip.x() - body.right() : 0;
    const double along = tip.y() < body.top() ? body.top() - tip.y() : tip.y() > body.bottom() ? tip.y() - body.bottom() : 0;
    // Standing over its own point, it needs no pointer to show it.
    if (across == 0 && along == 0) return std::nullopt;
    // The wedge leaves the edge that faces the tip, as wide at its foot as the balloon's own
    // pointer and clear of the rounded corners.
    constexpr double kHalfFoot = kPointer;
    const auto footAt = [](double want, double low, double high) {
        const double from = low + kPointer + kHalfFoot;
        const double to = high - kPointer - kHalfFoot;
        return from <= to ? std::clamp(want, from, to) : (low + high) / 2;
    };
    if (along >= across) {
        const double y = tip.y() > body.bottom() ? body.bottom() : body.top();
        const double x = footAt(tip.x(), body.left(), body.right());
        return std::pair{QPointF(x - kHalfFoot, y), QPointF(x + kHalfFoot, y)};
    }
    const double x = tip.x() > body.right() ? body.right() : body.left();
    const double y = footAt(tip.y(), body.top(), body.bottom());
    return std::pair{QPointF(x, y - kHalfFoot), QPointF(x, y + kHalfFoot)};
}

void DescriptionBox::layoutReach()
{
    if (!m_reachTip) return;
    QWidget* parent = parentWidget();
    const QPointF tip = *m_reachTip;
    const auto foot = reachFootAt(pos(), tip);
    if (!parent || !foot) {
        if (m_reach) m_reach->hide();
        return;
    }
    const auto [a, b] = *foot;
    // The foot sinks a little into the outline, so that it covers the outline's border there.
    constexpr double kSink = 3;
    const QRectF body = bodyRect().translated(QPointF(pos()));
    const QPointF middle = (a + b) / 2;
    const QPointF inward = a.y() == b.y() ? QPointF(0, middle.y() >= body.bottom() ? -kSink : kSink)
                                          : QPointF(middle.x() >= body.right() ? -kSink : kSink, 0);
    auto* reach = static_cast<BalloonReach*>(m_reach.data());
    if (!reach || reach->parentWidget() != parent) {
        delete m_reach.data();
        reach = new BalloonReach(parent);
        m_reach = reach;
    }
    const bool advice = m_style == 'A';
    reach->setShape(QPolygonF({a + inward, a, tip, b, b + inward}), QPolygonF({a, tip, b}),
                    advice ? GameUI::adviceBackgroundColor() : GameUI::infoBackgroundColor(),
                    advice ? GameUI::adviceBorderColor() : GameUI::infoBorderColor());
    reach->setVisible(isVisible());
    keepReachAbove();
}

void DescriptionBox::keepReachAbove()
{
    QWidget* parent = parentWidget();
    if (!m_reach || !parent || m_reach->parentWidget() != parent) return;
    const QObjectList& stacked = parent->children();
    if (stacked.indexOf(m_reach.data()) == stacked.indexOf(this) + 1) return;
    // Just above the balloon, under whatever stands above the balloon.
    m_reach->stackUnder(this);
    stackUnder(m_reach);
}

void DescriptionBox::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    layoutReach();
}

void DescriptionBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutReach();
    Q_EMIT pointingChanged();
}

void DescriptionBox::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_reach) m_reach->hide();
    Q_EMIT pointingChanged();
}

void DescriptionBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool advice = m_style == 'A';
    QPen pen(advice ? GameUI::adviceBorderColor() : GameUI::infoBorderColor(), 2);
    painter.setPen(pen);
    painter.setBrush(advice ? GameUI::adviceBackgroundColor() : GameUI::infoBackgroundColor());
    painter.drawPath(makePath());
}

void DescriptionBox::setSide(int side)
{
    m_side = side;
    updateClickArea();
    update();
}

void DescriptionBox::setOffset(QPointF offset)
{
    m_offset = offset;
    updateClickArea();
    update();
}

void DescriptionBox::setPointerHidden(bool hidden)
{
    m_pointerHidden = hidden;
    updateClickArea();
    update();
    Q_EMIT pointingChanged();
}

void DescriptionBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateClickArea();
    layoutReach();
}

void DescriptionBox::updateClickArea()
{
    // The outline with its pen, a little wider so that the edge is all inside.
    const QPainterPath outline = makePath();
    // A placement tries the balloon at many places and stands it back as it was: the area is
    // made again only for an outline it was not made from last.
    if (outline == m_clickOutline && !mask().isEmpty()) return;
    m_clickOutline = outline;
    QPainterPathStroker pen;
    pen.setWidth(4);
    const QPainterPath drawn = outline.united(pen.createStroke(outline));
    setMask(QRegion(drawn.toFillPolygon().toPolygon()));
}

void DescriptionBox::mousePressEvent(QMouseEvent* event)
{
    // The balloon takes the press, so that the release comes back to it wherever the window
    // sends its clicks (the scaling view passes a release only to what took the press).
    event->accept();
}

void DescriptionBox::mouseReleaseEvent(QMouseEvent* event)
{
    // In QA mode a click with Alt held stands for the two-finger touch: the debugging detail.
    if (QAEnabled() && (event->modifiers() & Qt::AltModifier)) {
        postDebugNotification();
        event->accept();
        return;
    }
    // A one-finger touch: every owner of a balloon removes its own; this one does not remove
    // itself.
    postBalloonHideNotifications();
    QWidget::mouseReleaseEvent(event);
}

bool DescriptionBox::event(QEvent* event)
{
    if (event->type() == QEvent::ZOrderChange) keepReachAbove();
    if (event->type() == QEvent::ParentChange && m_reach && m_reach->parentWidget() != parentWidget()) {
        // Taken from its parent (removed): its pointer goes with it.
        m_reach->hide();
        if (!parentWidget()) m_reach->deleteLater();
        else layoutReach();
    }
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchEnd) {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().size() == 2 && QAEnabled()) postDebugNotification();
        if (touch->points().size() == 1 && event->type() == QEvent::TouchEnd) postBalloonHideNotifications();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void DescriptionBox::postDebugNotification()
{
    const bool person = m_style == 'P' || m_style == 'A';
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(person ? kDebugPersonNotification : kDebugClanNotification), this);
}

void DescriptionBox::adviceCancelled() { removeFromSuperview(this); }

void DescriptionBox::removeFromSuperview(QWidget* balloon)
{
    if (!balloon) return;
    balloon->hide();
    balloon->setParent(nullptr);
    balloon->deleteLater();
}
