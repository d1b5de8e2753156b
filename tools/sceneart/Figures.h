// The people, beasts and buildings of the chapter's pictures. Each stands with its feet (or
// its foot line) at the given point, `height` tall, facing right unless told otherwise.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRandomGenerator>

namespace sceneart {

// How a people dresses: the battle track's colours, so that a raid's picture and its shield agree.
struct Look {
    QColor tunic;
    QColor cloak;
    QColor legs;
    QColor skin;
    QColor hair;
    QColor shield;
    bool horns = false;   // horned helmets
    bool helmet = false;  // iron caps
    double bulk = 1.0;    // broad folk and trolls
};

enum class Pose { Stand, Walk, Run, Spear, Raise, Bow, Carry, Kneel, Fallen, Ride, Reap };

void person(QPainter& p, QPointF feet, double height, const Look& look, Pose pose, bool facingLeft = false,
            bool shield = false);

void horse(QPainter& p, QPointF hooves, double height, const QColor& coat, bool galloping, bool facingLeft = false);
// A horse with its rider, the rider's spear lowered for the charge when galloping.
void rider(QPainter& p, QPointF hooves, double height, const QColor& coat, const Look& look, bool galloping,
           bool facingLeft = false);
void chariot(QPainter& p, QPointF ground, double height, const QColor& coat, const Look& look, bool facingLeft = false);
void cow(QPainter& p, QPointF hooves, double height, const QColor& coat, bool facingLeft = false);
void sheep(QPainter& p, QPointF hooves, double height, bool facingLeft = false);
void wolf(QPainter& p, QPointF paws, double height, const QColor& coat, bool facingLeft = false, bool howling = false);

// A longhouse seen from its side: timber walls under a steep thatch, the door lit or dark.
void longhouse(QPainter& p, QPointF groundCentre, double width, double height, bool litDoor, const QColor& thatch);
// Its inside, filling the rectangle: posts, a roof's dark, benches.
void hallInside(QPainter& p, const QRectF& r);
void palisade(QPainter& p, double x0, double x1, double groundY, double height);
// A round fold of woven hurdles: its far half, drawn before the beasts inside, then its near half.
void fold(QPainter& p, QPointF centre, double width, double height, bool nearHalf);
void boat(QPainter& p, QPointF waterline, double length, const QColor& wood, bool facingLeft = false);
void cairn(QPainter& p, QPointF foot, double height, QRandomGenerator& random);
void sheaf(QPainter& p, QPointF foot, double height, const QColor& straw);
// A standing stone or a ring of them.
void standingStone(QPainter& p, QPointF foot, double height, const QColor& stone);
void banner(QPainter& p, QPointF foot, double height, const QColor& cloth, bool facingLeft = false);

}  // namespace sceneart
