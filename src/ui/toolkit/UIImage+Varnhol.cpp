// Leader portraits and scene thumbnails.
#include "ui/toolkit/UIImage+Varnhol.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIImage+Corvel.h"

#include <QPainter>

namespace UIImageVarnhol {

namespace {
// Builds leader portraits and scene thumbnails from the bundle's pictures. A request by index
// finds the person in the player's clan; portraitForPerson then takes the face, washes it out or
// lays the rune on it, and the sized variants scale the finished portrait, rune included. A
// missing clan, person or face passes through these steps as a null image. Faces are looked for in
// the "Faces" folder first and under their bare name after that.
QImage faceImage(const Person& person)
{
    const QString face = person.face();
    const QImage image = BundleImages::imageNamed(QStringLiteral("Faces/%1.png").arg(face));
    return image.isNull() ? BundleImages::imageNamed(face) : image;
}

const Person* leader(int index)
{
    Clan* clan = Clan::playerClanIfAny();
    return clan ? clan->personWithIndex(index) : nullptr;
}

// Stretches to exactly `size` without keeping the proportions. A null image is handed back, so
// that a missing portrait does not turn into an empty transparent one.
QImage scaledInto(const QImage& image, const QSize& size)
{
    if (image.isNull()) return image;
    QImage result = UIImageCorvel::transparentImage(size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    return result;
}
}  // namespace

bool isWashedOut(const Person& person)
{
    return !person.isAvailable() && person.location() != loc_MissionScene && person.location() != loc_HomeOnScreen;
}

QPointF runePosition(const QSizeF& runeSize)
{
    // A rune of 20 x 20 goes to (57, 79), which leaves 1 point at the right and 3 at the bottom.
    return QPointF(kPortraitSize.width() - runeSize.width() - 1, kPortraitSize.height() - runeSize.height() - 3);
}

QImage portraitForPerson(const Person& person, bool office, bool religion, bool ignoreAvailability)
{
    const QImage image = faceImage(person);
    const bool away = isWashedOut(person);
    if ((!office && !religion && !away) || image.isNull()) return image;

    // ignoreAvailability drops only the wash: the person still counts as away above, so the result
    // is a copy and not the bundle's image.
    const bool washed = away && !ignoreAvailability;
    QImage result = washed ? UIImageCorvel::washedOutImage(image, GameUI::lightUIColor())
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy();
    if (religion && Game::sharedGameExists()) {
        const QImage rune = BundleImages::imageNamed(Game::sharedGame().runeForDeity(person.deity()));
        if (!rune.isNull()) {
            QPainter painter(&result);
            // Matches the 0.66 at which washedOutImage leaves the portrait.
            if (washed) painter.setOpacity(0.66);
            painter.drawImage(runePosition(QSizeF(rune.size())), rune);
        }
    }
    return result;
}

QImage imageForPerson(int index, bool office, bool religion, bool ignoreAvailability)
{
    const Person* person = leader(index);
    return person ? portraitForPerson(*person, office, religion, ignoreAvailability) : QImage();
}

QImage imageForPerson(int index, bool ignoreAvailability) { return imageForPerson(index, false, false, ignoreAvailability); }

QImage mediumImageForPerson(int index, bool office, bool religion, bool ignoreAvailability)
{
    return scaledInto(imageForPerson(index, office, religion, ignoreAvailability), kMediumPortraitSize);
}

QImage mediumImageForPerson(int index, bool ignoreAvailability)
{
    return mediumImageForPerson(index, false, false, ignoreAvailability);
}

QImage smallImageForPerson(int index, bool office, bool religion, bool ignoreAvailability)
{
    return scaledInto(imageForPerson(index, office, religion, ignoreAvailability), kSmallPortraitSize);
}

QImage smallImageForPerson(int index, bool ignoreAvailability)
{
    return smallImageForPerson(index, false, false, ignoreAvailability);
}

QImage ringButtonImageForPerson(int index, const QSize& size)
{
    return scaledInto(imageForPerson(index, false, false, false), size);
}

QRectF thumbnailRect(const QSizeF& picture, const QString& name, int position, const QSizeF& size)
{
    // The picture is drawn half as high again as the thumbnail, which crops it. A 1000 x 500
    // picture in a 200 x 100 thumbnail becomes 300 x 150, with x at -50 when centred, -70 for
    // position 1 and -30 otherwise, and y at -13.5. The picture's height must not be 0.
    const double width = picture.width() * 1.5 * (size.height() / picture.height());
    const double height = size.height() * 1.5;
    double x;
    if (position == 2) x = (size.width() - width) / 2;
    else if (position == 1) x = size.width() - 0.9 * width;
    else x = -0.1 * width;
    double y = -0.09 * height;
    if (name == QLatin1String("E18")) y += 0.12 * height;
    return QRectF(x, y, width, height);
}

QImage thumbnailFor(const QString& name, const QString& chapter, int position, const QSize& size)
{
    // The first hit wins, from the chapter's own folder down to a general picture shared by all
    // scenes.
    QImage picture = BundleImages::imageNamed(QStringLiteral("%1/%2").arg(chapter, name));
    if (picture.isNull()) picture = BundleImages::imageNamed(QStringLiteral("%1-Scenes/%2.jpg").arg(chapter, name));
    if (picture.isNull()) picture = BundleImages::imageNamed(name);
    if (picture.isNull()) picture = BundleImages::imageNamed(QStringLiteral("scenePixellated"));
    if (picture.isNull()) return {};
    // A new QImage holds undefined pixels, so black is laid under whatever the picture leaves
    // uncovered.
    QImage result(size, QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(thumbnailRect(QSizeF(picture.size()), name, position, QSizeF(size)), picture);
    return result;
}

}  // namespace UIImageVarnhol
