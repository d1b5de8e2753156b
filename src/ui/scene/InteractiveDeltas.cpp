// The change display: labels such as "Goods +20" float in beside the scene's text, linger and
// slide off to the edge; the screen reader hears them as one text.
#include "ui/scene/InteractiveController.h"

#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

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
        double y = centre.y() - 20.0 * n;
        double delay = 0;
        if (m_animatingDeltas > 0) {
            y += 13;
            delay = 0.3;
        }
        const double slideDuration = (n - 1) * 0.1 + 6;
        for (const QPointer<QWidget>& label : std::as_const(m_deltas)) {
            if (!label) continue;
            const double w = label->width();
            const double h = label->height();
            const bool right = alignment & Qt::AlignRight;
            const double x = right ? centre.x() - w - 2 : centre.x() + 2;
            const double target = right ? w / 2 + 10 : width() - w / 2 - 10;
            label->setGeometry(int(x), int(y), int(w), int(h));
            label->raise();
            label->show();
            UIViewCorvel::setAlpha(label, 0);
            y += 40;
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
