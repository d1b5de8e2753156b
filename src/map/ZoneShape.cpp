// Zone images found in the bundle and decoded into opaque-pixel masks.
#include "map/ZoneShape.h"

#include "platform/Bundle.h"
#include "map/MapLimits.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

// Turns a zone's image name into a bundle path, from which a caller can read just the size or
// build the whole mask. An empty path passes on as an invalid size or a null mask, so a missing
// image needs no check between the steps.
QString ZoneShape::pathForImageName(const QString& imageName)
{
    if (imageName.isEmpty()) return {};
    const QFileInfo info(imageName);
    QString suffix = info.suffix();
    QString base = imageName;
    if (suffix.isEmpty()) suffix = QStringLiteral("png");
    else base.chop(suffix.size() + 1);
    return Bundle::mainBundle().pathForResource(base, suffix);
}

QSize ZoneShape::imageSizeAt(const QString& path)
{
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    return reader.size();
}

std::shared_ptr<const ZoneShape> ZoneShape::load(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    QImage image(path);
    if (image.isNull()) return nullptr;
    image = image.convertToFormat(QImage::Format_Alpha8);
    auto shape = std::make_shared<ZoneShape>();
    shape->m_width = image.width();
    shape->m_height = image.height();
    // Rounds up to whole 64-bit words: a 10 by 10 image has 100 pixels and takes (100 + 63) / 64 =
    // 2 words. Rows follow each other without padding, as isOpaqueAt() expects.
    shape->m_bits.assign((size_t(image.width()) * size_t(image.height()) + 63) / 64, 0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] <= kZoneAlphaThreshold) continue;
            const size_t bit = size_t(y) * size_t(image.width()) + size_t(x);
            shape->m_bits[bit / 64] |= quint64(1) << (bit % 64);
        }
    }
    return shape;
}
