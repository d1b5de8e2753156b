// The pictures screens show for the player clan's leaders and for saved games: a leader's
// portrait from the bundle's "Faces" folder, washed out when the leader is away, optionally with
// the rune of the leader's deity, in full, medium (58 x 76) and small (54 x 71) sizes; and a
// thumbnail cut from a scene picture. All of them make new images except the plain portrait of
// a leader at home, which is the bundle's image itself.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class Person;

namespace UIImageVarnhol {

// Portraits are 78 x 102 points: the rune's place is measured from that corner.
inline constexpr QSize kPortraitSize{78, 102};
inline constexpr QSize kMediumPortraitSize{58, 76};
inline constexpr QSize kSmallPortraitSize{54, 71};

// The player clan's leader of 1-based `index`; a null image when there is no such leader or
// no picture of its face.
QImage imageForPerson(int index, bool office, bool religion, bool ignoreAvailability);
QImage imageForPerson(int index, bool ignoreAvailability);
QImage mediumImageForPerson(int index, bool office, bool religion, bool ignoreAvailability);
QImage mediumImageForPerson(int index, bool ignoreAvailability);
QImage smallImageForPerson(int index, bool office, bool religion, bool ignoreAvailability);
QImage smallImageForPerson(int index, bool ignoreAvailability);
QImage ringButtonImageForPerson(int index, const QSize& size);

// The same for a person at hand.
QImage portraitForPerson(const Person& person, bool office, bool religion, bool ignoreAvailability);
// A leader away from home (not available, and neither on a mission's scene nor at home on
// screen) is washed out.
bool isWashedOut(const Person& person);
// Where a rune of `runeSize` goes on a portrait.
QPointF runePosition(const QSizeF& runeSize);

// A thumbnail of the scene picture `name` of data set `chapter` at `position` (2 centred,
// 1 its right part, else its left part), or a null image when no picture is found.
QImage thumbnailFor(const QString& name, const QString& chapter, int position, const QSize& size);
// Where the picture is drawn in the thumbnail.
QRectF thumbnailRect(const QSizeF& pictureSize, const QString& name, int position, const QSizeF& size);

}  // namespace UIImageVarnhol
