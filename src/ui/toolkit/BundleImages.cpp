// Looking up and keeping the bundle's images.
#include "ui/toolkit/BundleImages.h"

#include "utilities/RuntimeHelpers.h"

#include <QFileInfo>
#include <QHash>

namespace BundleImages {

namespace {
QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}

QString pathFor(const QString& name)
{
    const Bundle& bundle = MainBundle();
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    // Only these suffixes count as an extension, so a name such as "Face.v2" stays whole and is
    // tried as PNG, then JPEG.
    const bool hasExtension = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
                              suffix == QLatin1String("jpeg");
    // "Harvest.jpg" has 11 characters: 11 - 3 - 1 leaves the 7 of "Harvest". A folder in the name
    // stays in the base.
    const QString base = hasExtension ? name.left(name.size() - suffix.size() - 1) : name;
    const QStringList extensions = hasExtension ? QStringList{info.suffix()}
                                                : QStringList{QStringLiteral("png"), QStringLiteral("jpg")};
    // The folder is the outer loop, so a JPEG in the root wins over a PNG in "Images".
    for (const QString& folder : {QString(), QStringLiteral("Images")}) {
        for (const QString& extension : extensions) {
            const QString path = bundle.pathForResource(base, extension, folder);
            if (!path.isEmpty()) return path;
        }
    }
    return {};
}
}  // namespace

QImage imageNamed(const QString& name)
{
    if (name.isEmpty()) return {};
    auto& images = cache();
    // The key is the name as asked: "Harvest" and "Harvest.jpg" are kept as separate entries.
    const auto it = images.constFind(name);
    if (it != images.constEnd()) return *it;
    const QString path = pathFor(name);
    QImage image;
    // A failed lookup or load is not kept, so that name is searched for again next time.
    if (!path.isEmpty() && image.load(path)) {
        if (image.format() != QImage::Format_ARGB32_Premultiplied && image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        images.insert(name, image);
    }
    return image;
}

// Images already handed out stay valid, as QImage shares its data by reference count.
void clearCache() { cache().clear(); }

}  // namespace BundleImages
