// The change display: labels such as "Goods +20" float in beside the scene's text, linger and
// slide off to the edge, clear of the text and of the HUD's controls all the way; the screen
// reader hears them as one text.
#include "ui/scene/InteractiveController.h"

#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace interactivedeltas {

// The player clan (there is one while a scene plays).
const PlayerClan& clan() { return *PlayerClan::playerClan(); }

// The backdrop of a change label: a light, softened panel with rounded corners.
class DeltaBackdrop : public QWidget {
public:
    explicit DeltaBackdrop(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, QColor(255, 250, 238, 215));
    }
};

// A stack of change labels: the x their inner edges stand at (the right edges of labels that
// slide to the left edge, the left edges of those that slide to the right), the first label's top
// and the distance from one label's top to the next.
struct Stack {
    double anchor = 0;
    double top = 0;
    double step = 0;
};

// The labels stand well clear of the text and the controls: this far from their frames.
constexpr double kClearance = 8;
// ... and this far from the screen's edges, where their slide ends.
constexpr double kEdgeMargin = 10;
// The usual distance from one label's top to the next, closed up to this much more than the
// tallest label where the room asks for it.
constexpr double kStep = 40;
constexpr double kTightGap = 4;

// The stack nearest the usual one (`preferred`) whose band (every point a label covers from where it
// starts to where its slide ends, at the screen's edge) lies inside `area` and meets none of
// `obstacles`. The inner edges stand at `preferred.anchor` or at one of `anchors`; the labels are
// `sizes` in their order. A step up or down costs four times a step sideways: the stack keeps its
// height on the screen where it can, below the labels of an earlier showing still on their way.
// None when no place is clear.
std::optional<Stack> clearStack(const QRectF& area, const QList<QRectF>& obstacles, bool slideLeft, const Stack& preferred,
                                const QList<double>& anchors, const QList<QSizeF>& sizes)
{
    if (sizes.isEmpty()) return preferred;
    double widest = 0;
    double tallest = 0;
    for (const QSizeF& size : sizes) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    const auto height = [&sizes](double step) {
        double bottom = 0;
        for (qsizetype i = 0; i < sizes.size(); ++i) bottom = std::max(bottom, double(i) * step + sizes.at(i).height());
        return bottom;
    };
    const auto band = [&](double anchor, double top, double step) {
        return slideLeft ? QRectF(QPointF(area.left(), top), QPointF(anchor, top + height(step)))
                         : QRectF(QPointF(anchor, top), QPointF(area.right(), top + height(step)));
    };
    const auto clear = [&](double anchor, double top, double step) {
        if (slideLeft ? anchor - widest < area.left() : anchor + widest > area.right()) return false;
        const QRectF swept = band(anchor, top, step);
        if (!area.contains(swept)) return false;
        for (const QRectF& obstacle : obstacles)
            if (swept.intersects(obstacle)) return false;
        return true;
    };
    if (clear(preferred.anchor, preferred.top, preferred.step)) return preferred;
    QList<double> places{preferred.anchor};
    for (const double anchor : anchors)
        if (!places.contains(anchor)) places.append(anchor);
    const double closest = std::min(preferred.step, tallest + kTightGap);
    for (double step = preferred.step; step >= closest; step -= 2) {
        std::optional<Stack> best;
        double bestCost = 0;
        for (const double anchor : places) {
            for (double top = std::ceil(area.top()); top + height(step) <= area.bottom(); top += 1) {
                if (!clear(anchor, top, step)) continue;
                const double cost = std::abs(anchor - preferred.anchor) + 4 * std::abs(top - preferred.top);
                if (!best || cost < bestCost) {
                    best = Stack{anchor, top, step};
                    bestCost = cost;
                }
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

// What the labels of `screen` keep clear of, in its coordinates with the clearance around each:
// the text where it stands and where it comes to rest, and the HUD's controls that show (its
// strip, the council's seats and every button).
QList<QRectF> obstaclesOf(const InteractiveController& screen)
{
    QList<QRectF> obstacles;
    const auto add = [&](const QRect& frame) {
        if (!frame.isEmpty()) obstacles.append(QRectF(frame).adjusted(-kClearance, -kClearance, kClearance, kClearance));
    };
    for (const QRect& text : screen.textPlaces()) add(text);
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    const GuidanceController* hud = shell ? shell->guidance() : nullptr;
    QWidget* window = screen.window();
    if (!hud || !hud->isVisible() || hud->window() != window) return obstacles;
    const auto addShown = [&](const QWidget* control) {
        if (!control || !control->isVisibleTo(window) || control->size().isEmpty()) return;
        add(QRect(screen.mapFrom(window, control->mapTo(window, QPoint())), control->size()));
    };
    addShown(hud->strip());
    addShown(hud->advisorsRow());
    for (const QAbstractButton* button : hud->findChildren<QAbstractButton*>()) addShown(button);
    return obstacles;
}

}  // namespace interactivedeltas

const QList<InteractiveController::DeltaInfo>& InteractiveController::deltaInfo()
{
    using namespace interactivedeltas;
    // The order in which the labels stack, top first.
    static QList<DeltaInfo> table;
    table = {
        {"food", QStringLiteral("Food"), true, false, [] { return clan().food(); }},
        {"goods", QStringLiteral("Goods"), false, false, [] { return clan().goods(); }},
        {"herds", QStringLiteral("Herds"), false, false, [] { return clan().herds(); }},
        {"horses", QStringLiteral("Horses"), false, false, [] { return clan().horses(); }},
        {"magic", QStringLiteral("Magic"), false, false, [] { return clan().magic(); }},
        {"population", QStringLiteral("Population"), false, false, [] { return clan().population(); }},
        {"sick", QStringLiteral("Sick"), false, true, [] { return clan().sick(); }},
        {"warriors", Game::sharedGamePointer() ? Game::sharedGame().eliteWarriorsCaption() : QStringLiteral("Elite"), false, false,
         [] { return clan().warriors(); }},
        {"treasureTotal", QStringLiteral("Treasures"), false, false, [] { return clan().treasureTotal(); }},
        {"mood", QStringLiteral("Mood"), true, false, [] { return clan().mood(); }},
        {"likeCount", QStringLiteral("Like"), false, false, [] { return clan().likeCount(); }},
        {"fearCount", QStringLiteral("Fear"), false, false, [] { return clan().fearCount(); }},
        {"hateCount", QStringLiteral("Hate"), false, true, [] { return clan().hateCount(); }},
        {"mockCount", QStringLiteral("Mock"), false, true, [] { return clan().mockCount(); }},
    };
    return table;
}

void InteractiveController::saveOriginalValues()
{
    m_originalValues.clear();
    if (PlayerClan::playerClan())
        for (const DeltaInfo& info : deltaInfo()) m_originalValues.insert(QString::fromLatin1(info.key), info.value());
    m_previousDeltas = m_deltas;
    m_deltas.clear();
    m_otherDeltas.clear();
}

QString InteractiveController::deltaTextFor(const QString& name, int value, bool vague)
{
    if (vague) return value >= 1 ? QStringLiteral("%1 up").arg(name) : QStringLiteral("%1 down").arg(name);
    return value >= 1 ? QStringLiteral("%1 plus %2").arg(name).arg(value) : QStringLiteral("%1 minus %2").arg(name).arg(-qint64(value));
}

QPointF InteractiveController::deltaPositionAndAlignment(Qt::Alignment* alignment) const
{
    if (alignment) *alignment = (script() && script()->position() == 1) ? Qt::AlignLeft : Qt::AlignRight;
    return QRectF(rect()).center();
}

QWidget* InteractiveController::deltaLabelFor(const QString& name, int value, bool vague, bool magic, bool negateColor)
{
    QString text;
    QColor color;
    if (magic) {
        text = name;
        color = name.startsWith(QLatin1String("Horse")) ? GameUI::deltaMinusColor() : GameUI::deltaMagicColor();
    } else {
        if (vague) text = value >= 1 ? QStringLiteral("%1 +").arg(name) : QStringLiteral("%1 \u2013").arg(name);
        else text = value >= 1 ? QStringLiteral("%1 +%2").arg(name).arg(value) : QStringLiteral("%1 \u2013%2").arg(name).arg(-qint64(value));
        color = (negateColor ? -qint64(value) : qint64(value)) < 1 ? GameUI::deltaMinusColor() : GameUI::deltaPlusColor();
    }
    Qt::Alignment alignment;
    deltaPositionAndAlignment(&alignment);
    auto* backdrop = new interactivedeltas::DeltaBackdrop(this);
    backdrop->setObjectName(QStringLiteral("delta"));
    // It stands over the scene's text a few seconds on its way to the edge.
    backdrop->setProperty(UIViewCorvel::kPassingProperty, true);
    auto* label = new QLabel(backdrop);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(GameUI::deltaFont());
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    ClanAccessibility::fixVoiceOverPronunciation(label);
    label->adjustSize();
    label->move(7, 5);
    backdrop->resize(label->width() + 14, label->height() + 10);
    backdrop->setProperty("deltaText", text);
    backdrop->setProperty("deltaColor", color);
    return backdrop;
}

QString InteractiveController::addDelta(const DeltaInfo& info)
{
    const int was = m_originalValues.value(QString::fromLatin1(info.key));
    const int now = info.value();
    if (was == now) return QString();
    const int d = now - was;
    QWidget* label = deltaLabelFor(info.user, d, info.vague, false, info.negative);
    label->setAccessibleName(QString());
    m_deltas.append(label);
    return deltaTextFor(info.user, d, info.vague);
}

void InteractiveController::deltaText(const Notification& note)
{
    const QString text = note.userInfo.value(QStringLiteral("text")).toString();
    if (!text.isEmpty() && !m_otherDeltas.contains(text)) m_otherDeltas.append(text);
    if (note.userInfo.contains(QStringLiteral("mounts")))
        m_otherDeltas.append(QStringLiteral("Horses %1").arg(note.userInfo.value(QStringLiteral("mounts")).toInt()));
}

QString InteractiveController::spokenDeltas() const { return m_spokenDeltas ? m_spokenDeltas->accessibleName() : QString(); }

void InteractiveController::showDeltasWithFlags(int flags)
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer()) return;
    if (!PlayerClan::playerClan()) return;
    if (Game::booleanVariable(QStringLiteral("noDelta"))) {
        saveOriginalValues();
        return;
    }
    m_deltas.clear();
    QString spoken;
    if (flags & 1) {
        for (const DeltaInfo& info : deltaInfo()) {
            const QString said = addDelta(info);
            if (said.isEmpty()) continue;
            spoken = spoken.isEmpty() ? QStringLiteral("Changes: %1").arg(said) : spoken + QStringLiteral("\n%1").arg(said);
        }
    }
    if (flags & 2) {
        for (const QString& text : std::as_const(m_otherDeltas)) {
            QWidget* label = deltaLabelFor(text, 0, false, true, false);
            m_deltas.append(label);
            spoken = spoken.isEmpty() ? text : spoken + QStringLiteral("\n%1").arg(text);
        }
    }
    const int n = int(m_deltas.size());
    if (n >= 1) {
        for (const QPointer<QWidget>& old : std::as_const(m_previousDeltas))
            if (old) UIViewCorvel::setAlpha(old, UIViewCorvel::alpha(old) * 0.66666);
        Qt::Alignment alignment;
        const QPointF centre = deltaPositionAndAlignment(&alignment);
        const bool right = alignment & Qt::AlignRight;
        // Beside the middle of the screen, a little above it; lower while earlier labels still move.
        interactivedeltas::Stack stack{right ? centre.x() - 2 : centre.x() + 2, centre.y() - 20.0 * n, interactivedeltas::kStep};
        double delay = 0;
        if (m_animatingDeltas > 0) {
            stack.top += 13;
            delay = 0.3;
        }
        // Where the text or a control would stand in their way, on their way to the edge included,
        // they move beside the text or up or down, as little as they can.
        const QList<QRectF> obstacles = interactivedeltas::obstaclesOf(*this);
        QRect text;
        for (const QRect& place : textPlaces()) text |= place;
        QList<double> anchors;
        if (!text.isEmpty())
            anchors << (right ? std::min(stack.anchor, text.left() - interactivedeltas::kClearance)
                              : std::max(stack.anchor, text.right() + 1 + interactivedeltas::kClearance));
        QList<QSizeF> sizes;
        for (const QPointer<QWidget>& label : std::as_const(m_deltas))
            if (label) sizes << QSizeF(label->size());
        const QRectF area = QRectF(rect()).adjusted(interactivedeltas::kEdgeMargin, interactivedeltas::kEdgeMargin,
                                                    -interactivedeltas::kEdgeMargin, -interactivedeltas::kEdgeMargin);
        if (const auto clear = interactivedeltas::clearStack(area, obstacles, right, stack, anchors, sizes)) stack = *clear;
        double y = stack.top;
        const double slideDuration = (n - 1) * 0.1 + 6;
        for (const QPointer<QWidget>& label : std::as_const(m_deltas)) {
            if (!label) continue;
            const double w = label->width();
            const double h = label->height();
            const double x = right ? stack.anchor - w : stack.anchor;
            const double target = right ? w / 2 + interactivedeltas::kEdgeMargin : width() - w / 2 - interactivedeltas::kEdgeMargin;
            label->setGeometry(int(x), int(y), int(w), int(h));
            label->raise();
            label->show();
            UIViewCorvel::setAlpha(label, 0);
            y += stack.step;
            ++m_animatingDeltas;
            QPointer<QWidget> weak(label);
            QPointer<InteractiveController> self(this);
            UIViewCorvel::animate(label, QStringLiteral("alpha"), GameUI::standardDuration(), delay, [weak](double t) {
                if (weak) UIViewCorvel::setAlpha(weak, t);
            }, [weak, self, target, slideDuration](bool) {
                if (!weak) return;
                UIViewCorvel::setAlpha(weak, 1);
                // Lingers, then slides to the edge and fades.
                const double startX = weak->x();
                const double endX = target - weak->width() / 2.0;
                UIViewCorvel::animate(weak, QStringLiteral("slide"), slideDuration, 0.6, [weak, startX, endX](double t) {
                    if (weak) weak->move(int(startX + (endX - startX) * t), weak->y());
                }, [weak, self](bool) {
                    if (self) --self->m_animatingDeltas;
                    if (weak) UIViewCorvel::setHiddenWithFade(weak, true);
                });
            });
            delay += 0.025;
        }
        if (!m_spokenDeltas) {
            m_spokenDeltas = addVoiceOverLabelLeft(0);
            m_spokenDeltas->setObjectName(QStringLiteral("spokenDeltas"));
        }
        m_spokenDeltas->setAccessibleName(spoken);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(m_spokenDeltas.data(), QAccessible::Alert);
            QAccessible::updateAccessibility(&event);
        }
    }
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    saveOriginalValues();
}
