// People, beasts and buildings, each drawn in its own unit square: feet at the origin, the top
// of its head at -1, facing right; the painter's transform places, sizes and turns it.
#include "Figures.h"

#include "Land.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace sceneart {

namespace {

// Moves the painter into a figure's unit square for as long as it lives.
class Unit {
public:
    // The move comes before the scaling, so origin is in the caller's units; afterwards 1 unit is
    // the figure's height and up is negative y. Facing left is a negative x scale, which mirrors
    // whatever is drawn, and pen widths are scaled along with the shapes.
    Unit(QPainter& p, QPointF origin, double height, bool facingLeft) : m_p(p)
    {
        m_p.save();
        m_p.translate(origin);
        m_p.scale(facingLeft ? -height : height, height);
    }
    // Restoring also brings back the caller's pen and brush, so the drawing code need not tidy up
    // after itself.
    ~Unit() { m_p.restore(); }
    // A copy would restore the painter a second time and upset the caller's save stack.
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

private:
    QPainter& m_p;
};

// Leaves its round pen and an empty brush set on the painter, so code that fills a shape
// afterwards must set both again.
void limb(QPainter& p, std::initializer_list<QPointF> joints, double width, const QColor& colour)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QList<QPointF>(joints)));
}

// Leaves the pen off and the colour in the brush; horse and wolf set a brush or pen anew where
// they need another.
void shape(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// Butt and tip must be different points, because their distance is the divisor that makes the
// direction a unit vector. The iron point is a kite reaching 0.12 beyond tip, so a spear ends
// further out than the tip passed in.
void spear(QPainter& p, QPointF butt, QPointF tip)
{
    limb(p, {butt, tip}, 0.028, QColor(0x5A, 0x40, 0x26));
    const QPointF along = (tip - butt) / std::hypot(tip.x() - butt.x(), tip.y() - butt.y());
    const QPointF across(-along.y(), along.x());
    shape(p, {tip + along * 0.12, tip + across * 0.035, tip - along * 0.02, tip - across * 0.035}, QColor(0x9A, 0x9C, 0xA0));
}

}  // namespace

// Sets the joints for the pose, then paints from the far side to the near one, since later shapes
// cover earlier ones. For most poses feet is the ground point, but for Ride it is the seat.
void person(QPainter& p, QPointF feet, double height, const Look& look, Pose pose, bool facingLeft, bool withShield)
{
    if (pose == Pose::Fallen) {
        // Lying on the ground, head towards the way the figure faced.
        p.save();
        // The standing figure is drawn half its height below the new origin, so the quarter turn
        // leaves the body centred on the feet point. At height 100, facing right, the feet end 50
        // to the left and the head 50 to the right, raised by 6.
        p.translate(feet + QPointF(0, -height * 0.06));
        p.rotate(facingLeft ? -90 : 90);
        // One level of recursion, as Stand does not come back here. The outer call returns before
        // making its own Unit, so the scale is applied once, and the shield is left out.
        person(p, QPointF(0, height * 0.5), height, look, Pose::Stand, facingLeft, false);
        p.restore();
        return;
    }
    Unit unit(p, feet, height, facingLeft);
    // Bulk widens the limbs, tunic, cloak and shield but leaves the joints where they are, so a
    // heavy figure is broader and not taller.
    const double b = look.bulk;
    // These are the standing joints. The switch below overrides just what differs, so a pose that
    // names only a hand keeps the standing legs and body.
    QPointF hip(0, -0.46), shoulder(0.02, -0.76), head(0.02, -0.88);
    QPointF frontKnee(0.03, -0.23), frontFoot(0.06, 0), backKnee(-0.03, -0.23), backFoot(-0.05, 0);
    QPointF frontHand(0.12, -0.48), backHand(-0.09, -0.48);
    switch (pose) {
    case Pose::Walk:
        frontKnee = {0.08, -0.24}, frontFoot = {0.15, 0}, backKnee = {-0.06, -0.22}, backFoot = {-0.14, 0};
        frontHand = {0.14, -0.52}, backHand = {-0.12, -0.5};
        break;
    case Pose::Run:
        shoulder = {0.09, -0.74}, head = {0.12, -0.86};
        // The back foot ends 0.1 above the ground, which makes the step a run; in Walk both feet
        // stay at 0.
        frontKnee = {0.18, -0.28}, frontFoot = {0.14, 0}, backKnee = {-0.08, -0.2}, backFoot = {-0.24, -0.1};
        frontHand = {0.22, -0.6}, backHand = {-0.14, -0.56};
        break;
    case Pose::Kneel:
        // Hip, shoulder and head each drop by 0.16 from the standing figure, keeping the body's
        // proportions, while the back knee comes down to the ground at 0.
        hip = {0, -0.3}, shoulder = {0.03, -0.6}, head = {0.04, -0.72};
        frontKnee = {0.15, -0.2}, frontFoot = {0.15, 0}, backKnee = {-0.04, 0}, backFoot = {-0.22, 0};
        frontHand = {0.16, -0.34}, backHand = {0.06, -0.34};
        break;
    case Pose::Ride:
        // The origin is the hip here, not the ground: the feet hang to 0.24 below it, and the head
        // is at -0.42.
        hip = {0, 0}, shoulder = {0.03, -0.3}, head = {0.04, -0.42};
        // The order of the assignments counts: the back leg copies the front one after it has been
        // set, so the two legs lie on top of each other against the horse's flank.
        frontKnee = {0.14, 0.02}, frontFoot = {0.1, 0.24}, backKnee = frontKnee, backFoot = frontFoot;
        frontHand = {0.16, -0.12}, backHand = {0.12, -0.1};
        break;
    case Pose::Reap:
        shoulder = {0.14, -0.66}, head = {0.22, -0.74};
        frontKnee = {0.08, -0.24}, frontFoot = {0.12, 0}, backKnee = {-0.04, -0.22}, backFoot = {-0.1, 0};
        frontHand = {0.3, -0.3}, backHand = {0.24, -0.36};
        break;
    case Pose::Spear: frontHand = {0.17, -0.62}; break;
    case Pose::Raise: frontHand = {0.16, -1.08}; break;
    case Pose::Bow: frontHand = {0.34, -0.74}, backHand = {0.1, -0.74}; break;
    case Pose::Carry: frontHand = {0.06, -0.9}, backHand = {-0.06, -0.88}; break;
    case Pose::Stand:
    case Pose::Fallen: break;
    }
    // The back arm and back leg use darker shades than the front ones, which tells near from far
    // where they cross.
    const double limbWidth = 0.07 * b;
    // Back arm and cloak behind the body.
    limb(p, {shoulder + QPointF(-0.04, 0.02), (shoulder + backHand) / 2 + QPointF(-0.03, 0), backHand}, limbWidth * 0.9,
         look.tunic.darker(125));
    // Hangs from the shoulder to behind the hip. The tunic is painted later and covers its front
    // edge, so the cloak shows at the back.
    shape(p, {shoulder + QPointF(-0.1 * b, -0.01), shoulder + QPointF(0.02, 0), hip + QPointF(-0.06 * b, 0.08),
              hip + QPointF(-0.22 * b, 0.05)},
          look.cloak);
    // Legs.
    limb(p, {hip + QPointF(-0.04, 0), backKnee, backFoot}, limbWidth, look.legs.darker(115));
    limb(p, {hip + QPointF(0.04, 0), frontKnee, frontFoot}, limbWidth, look.legs);
    // The tunic, belted.
    shape(p, {shoulder + QPointF(-0.1 * b, 0), shoulder + QPointF(0.1 * b, 0), hip + QPointF(0.13 * b, 0.04),
              hip + QPointF(-0.13 * b, 0.04)},
          look.tunic);
    limb(p, {hip + QPointF(-0.11 * b, -0.05), hip + QPointF(0.11 * b, -0.05)}, 0.025, look.tunic.darker(160));
    // Head, hair and headgear.
    const double r = 0.075 * (b > 1.2 ? 1.15 : 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(look.hair);
    // The hair is larger than the face and set back by 0.025; the skin, drawn over it and slightly
    // forward, leaves a rim of hair behind the head.
    p.drawEllipse(head + QPointF(-0.025, 0.015), r * 1.0, r * 1.15);
    p.setBrush(look.skin);
    p.drawEllipse(head + QPointF(0.012, 0.005), r * 0.88, r);
    // Hair or an iron cap over the crown, never across the face.
    p.setBrush(look.helmet || look.horns ? QColor(0x7A, 0x78, 0x74) : look.hair);
    // Qt counts angles in sixteenths of a degree, so 0 to 180 * 16 fills the upper half of the
    // ellipse. Its straight lower side lies 0.37 r above the head's centre, clear of the eyes'
    // level.
    p.drawChord(QRectF(head.x() - r * 1.02, head.y() - r * 1.12, r * 2.04, r * 1.5), 0, 180 * 16);
    // Horns bring the iron colour of the cap with them, even when helmet is not set.
    if (look.horns) {
        const QColor horn(0xD8, 0xC8, 0xA0);
        QPainterPath left, right;
        left.moveTo(head + QPointF(-r * 0.8, -r * 0.5));
        left.quadTo(head + QPointF(-r * 2.2, -r * 0.9), head + QPointF(-r * 1.6, -r * 2.4));
        right.moveTo(head + QPointF(r * 0.8, -r * 0.5));
        right.quadTo(head + QPointF(r * 2.2, -r * 0.9), head + QPointF(r * 1.6, -r * 2.4));
        p.setPen(QPen(horn, 0.03, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(left);
        p.drawPath(right);
    }
    // Front arm, with what the pose holds.
    const QPointF elbow = (shoulder + frontHand) / 2 + QPointF(0.03, 0.03);
    // The elbow lies 0.03 forward and down from the middle of the arm, so that the arm bends. This
    // arm comes after the tunic and lies across it.
    limb(p, {shoulder + QPointF(0.04, 0.02), elbow, frontHand}, limbWidth * 0.9, look.tunic.lighter(108));
    p.setPen(Qt::NoPen);
    p.setBrush(look.skin);
    p.drawEllipse(frontHand, 0.035, 0.035);
    // A second switch, because what is held must be painted over the hand. Poses with empty hands
    // fall through to default.
    switch (pose) {
    // The shaft stands upright by the hand, at x = 0.18. With the point added it reaches -1.37,
    // well above the figure's own top at -1.
    case Pose::Spear: spear(p, QPointF(frontHand.x() + 0.01, 0.02), QPointF(frontHand.x() + 0.01, -1.25)); break;
    case Pose::Raise: spear(p, frontHand + QPointF(-0.12, 0.35), frontHand + QPointF(0.1, -0.32)); break;
    // These points are measured from the seat, as the Ride joints are, and the lance reaches 0.85
    // ahead of the rider.
    case Pose::Ride: spear(p, QPointF(-0.3, -0.22), QPointF(0.85, -0.06)); break;
    case Pose::Bow:
        p.setPen(QPen(QColor(0x5A, 0x40, 0x26), 0.03));
        p.setBrush(Qt::NoBrush);
        // Starting at -80 degrees and sweeping 160 bends the bow towards the side the figure
        // faces. Its ends lie about 0.295 above and below the hand, where the string drawn next
        // meets them.
        p.drawArc(QRectF(frontHand.x() - 0.1, frontHand.y() - 0.3, 0.16, 0.6), -80 * 16, 160 * 16);
        p.setPen(QPen(QColor(0xD8, 0xD0, 0xB8), 0.008));
        p.drawLine(frontHand + QPointF(-0.02, -0.29), frontHand + QPointF(-0.02, 0.29));
        break;
    case Pose::Carry:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA8, 0x8A, 0x5A));
        // The load is centred just above the head, between the raised hands, and covers part of
        // the crown because it is painted after it.
        p.drawEllipse(QPointF(0.0, -0.98), 0.16, 0.09);
        break;
    case Pose::Reap:
        p.setPen(QPen(QColor(0x8A, 0x8C, 0x90), 0.025, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A negative sweep runs clockwise: from the top, round the front and 20 degrees past the
        // bottom, which makes the open hook of the sickle.
        p.drawArc(QRectF(frontHand.x() - 0.02, frontHand.y() - 0.02, 0.18, 0.16), 90 * 16, -200 * 16);
        break;
    default: break;
    }
    // The shield comes last, so that it covers the front arm and the tunic behind it.
    if (withShield) {
        const QPointF c = shoulder + QPointF(0.12 * b, 0.2);
        p.setPen(QPen(look.shield.darker(160), 0.02));
        p.setBrush(look.shield);
        p.drawEllipse(c, 0.13 * b, 0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB8, 0xA8, 0x78));
        p.drawEllipse(c, 0.03, 0.03);
    }
}

// Far legs and tail come first, then the near legs, and the barrel after them. The legs start at
// -0.54, inside the barrel, whose lower edge is at -0.47, so their tops are hidden.
void horse(QPainter& p, QPointF hooves, double height, const QColor& coat, bool galloping, bool facingLeft)
{
    Unit unit(p, hooves, height, facingLeft);
    const QColor far = coat.darker(125);
    const QColor mane = coat.darker(190);
    const double w = 0.065;
    // In the gallop no hoof reaches 0: the lowest stops at -0.02 and the near foreleg is thrown
    // out at -0.34. The tail streams back instead of hanging.
    if (galloping) {
        limb(p, {{0.22, -0.54}, {0.32, -0.3}, {0.28, -0.04}}, w, far);
        limb(p, {{-0.22, -0.54}, {-0.2, -0.28}, {-0.28, -0.02}}, w, far);
        limb(p, {{0.28, -0.54}, {0.44, -0.38}, {0.58, -0.34}}, w, coat);
        limb(p, {{-0.3, -0.54}, {-0.42, -0.3}, {-0.58, -0.16}}, w, coat);
        limb(p, {{-0.38, -0.7}, {-0.56, -0.72}, {-0.7, -0.62}}, 0.07, mane);
    } else {
        limb(p, {{0.2, -0.54}, {0.21, -0.26}, {0.2, 0}}, w, far);
        limb(p, {{-0.24, -0.54}, {-0.28, -0.26}, {-0.24, 0}}, w, far);
        limb(p, {{0.28, -0.54}, {0.29, -0.26}, {0.3, 0}}, w, coat);
        limb(p, {{-0.32, -0.54}, {-0.36, -0.26}, {-0.32, 0}}, w, coat);
        limb(p, {{-0.38, -0.7}, {-0.48, -0.56}, {-0.5, -0.36}}, 0.07, mane);
    }
    // One gradient serves both barrel and neck, so the shading runs on across the joint without a
    // seam. The pen must be off before either is filled, since limb has left it on.
    QLinearGradient g(0, -0.8, 0, -0.45);
    g.setColorAt(0, coat.lighter(115));
    g.setColorAt(1, coat.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, -0.63), 0.42, 0.16);
    QPainterPath neck;
    neck.moveTo(0.2, -0.74);
    neck.lineTo(0.48, -0.99);
    neck.lineTo(0.58, -0.9);
    neck.lineTo(0.4, -0.56);
    neck.closeSubpath();
    p.drawPath(neck);
    p.setBrush(coat);
    p.drawPolygon(QPolygonF({QPointF(0.46, -1.02), QPointF(0.57, -0.99), QPointF(0.74, -0.81), QPointF(0.68, -0.75),
                             QPointF(0.52, -0.86)}));
    shape(p, {{0.47, -1.0}, {0.46, -1.09}, {0.52, -1.01}}, coat.darker(120));
    // Laid last, along the upper edge of the neck, to cover the join between neck and head.
    limb(p, {{0.2, -0.78}, {0.34, -0.88}, {0.47, -1.02}}, 0.05, mane);
}

// The horse goes first, so that the rider's leg lies over its flank. On a horse 100 high the seat
// is 74 up, a little below the top of the back at 79, and the feet hang 0.24 * 105 = 25 lower, at
// about 49.
void rider(QPainter& p, QPointF hooves, double height, const QColor& coat, const Look& look, bool galloping, bool facingLeft)
{
    horse(p, hooves, height, coat, galloping, facingLeft);
    // No Unit is active here, so the small step towards the tail has to be mirrored by hand.
    const double x = facingLeft ? height * 0.02 : -height * 0.02;
    person(p, hooves + QPointF(x, -height * 0.74), height * 1.05, look, galloping ? Pose::Ride : Pose::Ride, facingLeft, true);
}

void chariot(QPainter& p, QPointF ground, double height, const QColor& coat, const Look& look, bool facingLeft)
{
    // The horse is drawn in the caller's units, before the chariot's own Unit exists. Its offset
    // therefore needs the mirrored sign, and facingLeft is passed on.
    horse(p, ground + QPointF(facingLeft ? -height * 0.95 : height * 0.95, 0), height * 0.9, coat, true, facingLeft);
    Unit unit(p, ground, height, facingLeft);
    limb(p, {{0.18, -0.42}, {0.8, -0.55}}, 0.03, QColor(0x5A, 0x40, 0x26));
    // Inside the Unit sizes are shares of the chariot's height, so 0.62 is the driver's. The Unit
    // already mirrors, so facingLeft must be false here: passing it on would turn the driver back
    // to the right.
    person(p, QPointF(-0.02, -0.46), 0.62, look, Pose::Spear, false, false);
    // Painted after the driver, whose feet are at -0.46, so the side of the car, from -0.56 to
    // -0.32, hides the lower legs.
    shape(p, {{-0.32, -0.56}, {0.2, -0.56}, {0.24, -0.32}, {-0.3, -0.32}}, look.cloak.darker(110));
    limb(p, {{-0.3, -0.56}, {0.2, -0.56}}, 0.025, QColor(0xB8, 0xA0, 0x60));
    // The wheel, its spokes turning.
    p.setPen(QPen(QColor(0x3E, 0x2C, 0x1C), 0.035));
    p.setBrush(Qt::NoBrush);
    // The radius equals the hub's height of 0.26, so the rim just touches the ground at 0.
    const QPointF hub(-0.06, -0.26);
    p.drawEllipse(hub, 0.26, 0.26);
    for (int i = 0; i < 6; ++i) {
        // Six spokes stand 60 degrees apart. The extra 0.3 radians tilts the wheel so that no
        // spoke lies level.
        const double a = i * 3.14159 / 3 + 0.3;
        p.drawLine(hub, hub + QPointF(std::cos(a) * 0.26, std::sin(a) * 0.26));
    }
}

void cow(QPainter& p, QPointF hooves, double height, const QColor& coat, bool facingLeft)
{
    Unit unit(p, hooves, height, facingLeft);
    const double w = 0.09;
    limb(p, {{0.3, -0.5}, {0.32, 0}}, w, coat.darker(130));
    limb(p, {{-0.32, -0.5}, {-0.3, 0}}, w, coat.darker(130));
    limb(p, {{-0.46, -0.7}, {-0.54, -0.4}}, 0.03, coat.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(coat);
    // Unlike the horse's, the near legs are painted after this body; sharing its colour, they
    // merge into it, while the darker far legs stay behind.
    p.drawRoundedRect(QRectF(-0.48, -0.82, 0.92, 0.4), 0.16, 0.16);
    p.setBrush(coat.lighter(130));
    p.drawEllipse(QPointF(-0.08, -0.66), 0.14, 0.1);
    limb(p, {{0.24, -0.5}, {0.22, 0}}, w, coat);
    limb(p, {{-0.22, -0.5}, {-0.24, 0}}, w, coat);
    shape(p, {{0.36, -0.78}, {0.5, -0.8}, {0.66, -0.5}, {0.6, -0.42}, {0.44, -0.52}}, coat.darker(115));
    p.setPen(QPen(QColor(0xD8, 0xCC, 0xA8), 0.03, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath horns;
    horns.moveTo(0.48, -0.78);
    horns.quadTo(0.52, -0.96, 0.4, -0.98);
    // The second moveTo starts a new stroke in the same path, so the two horns are not joined by a
    // line.
    horns.moveTo(0.5, -0.78);
    horns.quadTo(0.62, -0.92, 0.66, -0.98);
    p.drawPath(horns);
}

void sheep(QPainter& p, QPointF hooves, double height, bool facingLeft)
{
    Unit unit(p, hooves, height, facingLeft);
    const QColor wool(0xE4, 0xDA, 0xC4);
    limb(p, {{0.2, -0.4}, {0.21, 0}}, 0.05, QColor(0x3A, 0x30, 0x28));
    limb(p, {{-0.2, -0.4}, {-0.19, 0}}, 0.05, QColor(0x3A, 0x30, 0x28));
    p.setPen(Qt::NoPen);
    const QPointF puffs[] = {{-0.22, -0.55}, {0, -0.6}, {0.2, -0.55}, {-0.1, -0.45}, {0.1, -0.45}};
    for (const QPointF& c : puffs) {
        // The three upper puffs pass the test, as -0.55 + 0.6 is 0.05, and hand mix a factor of
        // 1.0; the two lower ones give 0.15 and get 0.5. The lower pair is also painted last, over
        // the others.
        p.setBrush(mix(wool.darker(112), wool, (c.y() + 0.6) < 0.08 ? 1.0 : 0.5));
        p.drawEllipse(c, 0.17, 0.14);
    }
    p.setBrush(QColor(0x3A, 0x30, 0x28));
    p.drawEllipse(QPointF(0.38, -0.56), 0.1, 0.07);
}

// Far legs, tail, body, head, then the near legs over the body. Howling swaps the level head, with
// its two ears and eye, for a raised muzzle with a single ear.
void wolf(QPainter& p, QPointF paws, double height, const QColor& coat, bool facingLeft, bool howling)
{
    Unit unit(p, paws, height, facingLeft);
    const QColor far = coat.darker(130);
    limb(p, {{0.22, -0.46}, {0.2, -0.2}, {0.17, 0}}, 0.045, far);
    limb(p, {{-0.26, -0.48}, {-0.34, -0.24}, {-0.3, 0}}, 0.05, far);
    // The tail, hanging.
    QPainterPath tail;
    tail.moveTo(-0.4, -0.6);
    tail.quadTo(-0.62, -0.52, -0.66, -0.28);
    tail.quadTo(-0.56, -0.42, -0.38, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(coat.darker(115));
    p.drawPath(tail);
    p.setBrush(coat);
    p.drawEllipse(QPointF(-0.06, -0.56), 0.38, 0.12);
    p.drawEllipse(QPointF(0.22, -0.56), 0.14, 0.15);
    p.setBrush(coat.lighter(125));
    p.drawEllipse(QPointF(0.26, -0.5), 0.08, 0.08);
    if (howling) {
        shape(p, {{0.26, -0.66}, {0.34, -0.86}, {0.46, -1.02}, {0.5, -0.98}, {0.42, -0.78}, {0.36, -0.6}}, coat);
        shape(p, {{0.3, -0.82}, {0.25, -0.92}, {0.34, -0.86}}, coat.darker(130));
    } else {
        shape(p, {{0.28, -0.66}, {0.38, -0.74}, {0.48, -0.7}, {0.62, -0.62}, {0.58, -0.57}, {0.42, -0.56}, {0.3, -0.5}}, coat);
        shape(p, {{0.36, -0.72}, {0.38, -0.86}, {0.43, -0.72}}, coat.darker(130));
        shape(p, {{0.41, -0.71}, {0.45, -0.83}, {0.48, -0.7}}, coat.darker(120));
        // The eye belongs to the level head alone and is tiny, so the pen must stay off or its
        // outline would swamp it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xC8, 0x60));
        p.drawEllipse(QPointF(0.46, -0.66), 0.014, 0.01);
    }
    limb(p, {{0.28, -0.46}, {0.3, -0.22}, {0.32, 0}}, 0.05, coat);
    limb(p, {{-0.18, -0.5}, {-0.26, -0.26}, {-0.2, 0}}, 0.055, coat);
}

// Works in the caller's units, because width and height are chosen separately and one scale would
// not serve both. Line widths therefore have a floor, which keeps planks and straw visible on a
// small house.
void longhouse(QPainter& p, QPointF groundCentre, double width, double height, bool litDoor, const QColor& thatch)
{
    const double x0 = groundCentre.x() - width / 2;
    const double x1 = groundCentre.x() + width / 2;
    const double y = groundCentre.y();
    // At height 100 the wall top is 36 up, the eaves come down to 32 and the door is 30 high, so
    // the roof, painted later, just clears the door.
    const double wallTop = y - height * 0.36;
    QLinearGradient wall(0, wallTop, 0, y);
    wall.setColorAt(0, QColor(0x6E, 0x4E, 0x30));
    wall.setColorAt(1, QColor(0x46, 0x30, 0x1E));
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(QRectF(x0, wallTop, width, y - wallTop));
    p.setPen(QPen(QColor(0x36, 0x24, 0x16), std::max(1.0, width * 0.006)));
    for (double x = x0 + width * 0.05; x < x1; x += width * 0.05) p.drawLine(QPointF(x, wallTop), QPointF(x, y));
    // The door.
    const QRectF door(groundCentre.x() - width * 0.04, y - height * 0.3, width * 0.08, height * 0.3);
    // The glow fades to alpha 0 exactly at the rim of its ellipse, so no edge shows. The door is
    // filled after it and stays bright.
    if (litDoor) {
        QRadialGradient glow(door.center(), width * 0.14);
        glow.setColorAt(0, QColor(0xFF, 0xC0, 0x60, 140));
        glow.setColorAt(1, QColor(0xFF, 0xC0, 0x60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(door.center(), width * 0.14, width * 0.14);
        p.setBrush(QColor(0xF4, 0xB8, 0x5A));
    } else {
        p.setBrush(QColor(0x24, 0x18, 0x10));
    }
    // Needed for the unlit door as well: that branch leaves the plank pen set, which would outline
    // the door.
    p.setPen(Qt::NoPen);
    p.drawRect(door);
    // The thatch, steep and deep-eaved, in combed strokes.
    QPolygonF roof({QPointF(x0 - width * 0.05, wallTop + height * 0.04), QPointF(x0 + width * 0.1, y - height),
                    QPointF(x1 - width * 0.1, y - height), QPointF(x1 + width * 0.05, wallTop + height * 0.04)});
    QLinearGradient straw(0, y - height, 0, wallTop);
    straw.setColorAt(0, thatch.lighter(118));
    straw.setColorAt(1, thatch.darker(115));
    p.setBrush(straw);
    p.drawPolygon(roof);
    // The straw lines start and end beyond the roof's sloping sides, and the clip trims them to
    // its shape. The restore below lifts the clip again, so that the thick ridge line is drawn
    // whole.
    p.save();
    QPainterPath clip;
    clip.addPolygon(roof);
    p.setClipPath(clip);
    p.setPen(QPen(thatch.darker(140), std::max(1.0, width * 0.005)));
    for (double x = x0 - width * 0.1; x < x1 + width * 0.1; x += width * 0.018)
        p.drawLine(QPointF(x + width * 0.02, y - height), QPointF(x, wallTop + height * 0.05));
    p.restore();
    p.setPen(QPen(thatch.darker(170), std::max(1.5, width * 0.012), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x0 + width * 0.1, y - height), QPointF(x1 - width * 0.1, y - height));
}

// Positions follow the rectangle, but the rafter pen, the post widths and the benches' far ends
// are fixed numbers, so the look changes with the size of r.
void hallInside(QPainter& p, const QRectF& r)
{
    QLinearGradient dark(0, r.top(), 0, r.bottom());
    dark.setColorAt(0, QColor(0x16, 0x0E, 0x08));
    dark.setColorAt(0.55, QColor(0x3A, 0x26, 0x16));
    dark.setColorAt(0.62, QColor(0x4A, 0x34, 0x20));
    dark.setColorAt(1, QColor(0x2E, 0x20, 0x14));
    p.fillRect(r, dark);
    const QPointF vanish(r.center().x(), r.top() + r.height() * 0.5);
    // Rafters meeting over the hall's length.
    p.setPen(QPen(QColor(0x22, 0x16, 0x0C), 10));
    // Each rafter ends a quarter of its sideways distance from the vanishing point, which draws
    // the five together.
    for (double t : {0.0, 0.22, 0.5, 0.78, 1.0}) {
        const double x = r.left() + r.width() * t;
        p.drawLine(QPointF(x, r.top()), vanish + QPointF((x - vanish.x()) * 0.25, -r.height() * 0.2));
    }
    // Two rows of posts going away, each nearer pair taller and wider apart.
    for (int i = 4; i >= 0; --i) {
        // Larger i is further off and is painted first. Sizes are divided by depth: i = 4 gives
        // 1.05 and a post about 25 wide, i = 0 gives 0.25 and one 104 wide.
        const double depth = 0.25 + i * 0.2;
        const double spread = r.width() * 0.45 / depth;
        const double width = 26 / depth;
        const double floor = vanish.y() + r.height() * 0.34 / depth;
        const QColor post = QColor(0x4A, 0x32, 0x1E).darker(100 + i * 18);
        for (int side : {-1, 1}) {
            const double x = vanish.x() + side * spread;
            p.setPen(Qt::NoPen);
            p.setBrush(post);
            p.drawRect(QRectF(x - width / 2, r.top(), width, floor - r.top()));
            // A shield hung on each post.
            p.setBrush(side < 0 ? QColor(0x8E, 0x3A, 0x22).darker(100 + i * 15) : QColor(0x2E, 0x4E, 0x6A).darker(100 + i * 15));
            p.drawEllipse(QPointF(x, floor - r.height() * 0.3 / depth), width * 1.1, width * 1.1);
            p.setBrush(QColor(0xB8, 0xA0, 0x60).darker(100 + i * 15));
            p.drawEllipse(QPointF(x, floor - r.height() * 0.3 / depth), width * 0.25, width * 0.25);
        }
    }
    // The benches along the walls.
    p.setBrush(QColor(0x2A, 0x1C, 0x10));
    // The bench narrows from 12 percent of the height at the near end to 14 units at the far one;
    // the polygon after it is its mirror image.
    p.drawPolygon(QPolygonF({QPointF(r.left(), r.bottom() - r.height() * 0.12), QPointF(vanish.x() - r.width() * 0.16, vanish.y() + 30),
                             QPointF(vanish.x() - r.width() * 0.16, vanish.y() + 44), QPointF(r.left(), r.bottom())}));
    p.drawPolygon(QPolygonF({QPointF(r.right(), r.bottom() - r.height() * 0.12), QPointF(vanish.x() + r.width() * 0.16, vanish.y() + 30),
                             QPointF(vanish.x() + r.width() * 0.16, vanish.y() + 44), QPointF(r.right(), r.bottom())}));
}

void palisade(QPainter& p, double x0, double x1, double groundY, double height)
{
    const double step = height * 0.2;
    int n = 0;
    for (double x = x0; x < x1; x += step, ++n) {
        // The remainder cycles through 0, 1, 2, so the stakes stand 0.92, 0.96 and 1.0 of the
        // height in turn: uneven, yet the same at every run.
        const double h = height * (0.92 + 0.08 * ((n * 7) % 3) / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(n % 2 ? QColor(0x6A, 0x4C, 0x30) : QColor(0x5A, 0x40, 0x28));
        p.drawPolygon(QPolygonF({QPointF(x, groundY), QPointF(x, groundY - h + step * 0.5), QPointF(x + step * 0.5, groundY - h),
                                 QPointF(x + step, groundY - h + step * 0.5), QPointF(x + step, groundY)}));
    }
    p.setPen(QPen(QColor(0x3A, 0x28, 0x18), std::max(1.5, height * 0.05)));
    // The rail is painted over the stakes at 0.7 of the height, below the shoulders of the
    // shortest one at 0.82. The last stake may pass x1 by up to a step, but the rail stops there.
    p.drawLine(QPointF(x0, groundY - height * 0.7), QPointF(x1, groundY - height * 0.7));
}

// Draws one half of the ring per call, the far half from 0 to 180 degrees and the near half from
// 180 on, so a caller can paint what stands inside between the two.
void fold(QPainter& p, QPointF centre, double width, double height, bool nearHalf)
{
    const QRectF ring(centre.x() - width / 2, centre.y() - height / 2, width, height);
    const QColor wattle(0x7A, 0x5E, 0x3A);
    const double fence = width * 0.06;
    const int start = nearHalf ? 180 : 0;
    for (int a = start; a < start + 180; a += 6) {
        const double rad = a * 3.14159 / 180;
        // The sine is subtracted because y grows downwards while Qt's arc angles run
        // anticlockwise; this puts the posts on the same curve as the bands.
        const QPointF foot(centre.x() + std::cos(rad) * width / 2, centre.y() - std::sin(rad) * height / 2);
        p.setPen(QPen(wattle.darker(100 + (a % 12) * 3), width * 0.02));
        p.drawLine(foot, foot - QPointF(0, fence));
    }
    p.setPen(QPen(wattle, width * 0.014));
    p.setBrush(Qt::NoBrush);
    // The bands lie at about 0.29, 0.57 and 0.86 of the fence's height, so the post tops stand out
    // above the highest.
    for (int band = 1; band <= 3; ++band)
        p.drawArc(ring.translated(0, -fence * band / 3.5), start * 16, 180 * 16);
}

// Here the Unit's scale is the boat's length, not its height. The waterline is y = 0: the keel
// dips 0.06 below it, and the bow on the right rises to -0.28.
void boat(QPainter& p, QPointF waterline, double length, const QColor& wood, bool facingLeft)
{
    Unit unit(p, waterline, length, facingLeft);
    QPainterPath hull;
    hull.moveTo(-0.5, -0.12);
    hull.quadTo(-0.3, 0.06, 0, 0.06);
    hull.quadTo(0.32, 0.06, 0.5, -0.14);
    hull.quadTo(0.56, -0.24, 0.5, -0.28);
    hull.lineTo(0.46, -0.1);
    hull.quadTo(0, -0.06, -0.46, -0.1);
    hull.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawPath(hull);
    limb(p, {{-0.44, -0.09}, {0.44, -0.1}}, 0.012, wood.lighter(140));
}

void cairn(QPainter& p, QPointF foot, double height, QRandomGenerator& random)
{
    p.setPen(Qt::NoPen);
    double y = foot.y();
    double w = height * 0.7;
    while (w > height * 0.12) {
        // Narrow rows would come out as 0 stones, which is also a divisor below, so at least one
        // is laid: the rows hold 3, 2, 1, 1, 1 and 1.
        const int stones = std::max(1, int(w / (height * 0.22)));
        for (int i = 0; i < stones; ++i) {
            const double x = foot.x() - w / 2 + (i + 0.5) * w / stones + (random.generateDouble() - 0.5) * height * 0.05;
            // A factor under 100 makes Qt's darker lighten instead, so 90 to 129 varies the stones
            // to both sides of the base grey.
            const QColor stone = QColor(0x8A, 0x86, 0x7C).darker(90 + int(random.bounded(40)));
            p.setBrush(stone);
            p.drawEllipse(QPointF(x, y - height * 0.08), w / stones * 0.55, height * 0.1);
        }
        y -= height * 0.16;
        w *= 0.72;
    }
}

// The stalks reach 0.55 of the height and the ears start at 0.42, so the two overlap, and the tie
// at 0.5 is drawn last across the overlap.
void sheaf(QPainter& p, QPointF foot, double height, const QColor& straw)
{
    p.setPen(Qt::NoPen);
    p.setBrush(straw.darker(115));
    p.drawPolygon(QPolygonF({QPointF(foot.x() - height * 0.22, foot.y()), QPointF(foot.x() - height * 0.05, foot.y() - height * 0.55),
                             QPointF(foot.x() + height * 0.05, foot.y() - height * 0.55), QPointF(foot.x() + height * 0.22, foot.y())}));
    p.setBrush(straw);
    p.drawEllipse(QPointF(foot.x(), foot.y() - height * 0.72), height * 0.2, height * 0.3);
    p.setPen(QPen(straw.darker(150), height * 0.05));
    p.drawLine(QPointF(foot.x() - height * 0.08, foot.y() - height * 0.5), QPointF(foot.x() + height * 0.08, foot.y() - height * 0.5));
}

void standingStone(QPainter& p, QPointF foot, double height, const QColor& stone)
{
    QPainterPath s;
    s.moveTo(foot.x() - height * 0.18, foot.y());
    s.quadTo(foot.x() - height * 0.22, foot.y() - height * 0.7, foot.x() - height * 0.06, foot.y() - height);
    s.quadTo(foot.x() + height * 0.14, foot.y() - height * 0.95, foot.x() + height * 0.17, foot.y() - height * 0.5);
    s.lineTo(foot.x() + height * 0.16, foot.y());
    s.closeSubpath();
    // The gradient runs sideways in the caller's coordinates, so the lit side is on the left
    // wherever the stone stands.
    QLinearGradient g(foot.x() - height * 0.2, 0, foot.x() + height * 0.2, 0);
    g.setColorAt(0, stone.lighter(120));
    g.setColorAt(1, stone.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(s);
}

// The pole is one unit tall and painted first, and the cloth begins on its centre line. The cloth
// streams the way the banner faces, mirrored by the Unit.
void banner(QPainter& p, QPointF foot, double height, const QColor& cloth, bool facingLeft)
{
    Unit unit(p, foot, height, facingLeft);
    limb(p, {{0, 0}, {0, -1}}, 0.02, QColor(0x4A, 0x34, 0x20));
    QPainterPath flag;
    flag.moveTo(0, -0.98);
    flag.cubicTo(0.12, -1.02, 0.2, -0.92, 0.34, -0.96);
    flag.lineTo(0.32, -0.74);
    flag.cubicTo(0.2, -0.7, 0.12, -0.8, 0, -0.76);
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    p.drawPath(flag);
}

}  // namespace sceneart
