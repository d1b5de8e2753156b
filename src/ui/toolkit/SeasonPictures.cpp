// The season buttons' pictures.
#include "ui/toolkit/SeasonPictures.h"

#include "ui/toolkit/BundleImages.h"

#include <QString>
#include <algorithm>

namespace {

// The seasons' words in the pictures' names, in the calendar's order.
QString seasonWord(int season)
{
    // Seasons count from 1 and the array from 0, so season 3 gives words[2], "Earth". Numbers out
    // of range are clamped to the ends: 0 gives "Sea" and 9 gives "Sacred".
    static const char* const words[] = {"Sea", "Fire", "Earth", "Dark", "Storm", "Sacred"};
    return QString::fromLatin1(words[std::clamp(season, 1, 6) - 1]);
}

QImage sharpIcon(const QString& name)
{
    const QImage image = BundleImages::imageNamed(name);
    if (image.isNull()) return image;
    const int side = int(SeasonPictures::kIconSide) * 2;
    // The side is 22 * 2 = 44 pixels. Scaling keeps the proportions, so an 88 by 44 picture
    // becomes 44 by 22.
    QImage icon = image.size() == QSize(side, side) ? image : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.setDevicePixelRatio(2);
    return icon;
}

}  // namespace

QImage SeasonPictures::seasonButton(int season) { return sharpIcon(QStringLiteral("IconSeason%1_").arg(seasonWord(season))); }

QImage SeasonPictures::confirmButton(int next) { return sharpIcon(QStringLiteral("IconConfirm%1_").arg(seasonWord(next))); }
