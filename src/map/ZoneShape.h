// A zone's true shape: the opaque pixels of its image, decoded once from the bundle (QtGui is
// used here to decode images only) and kept as one bit per pixel.
#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class ZoneShape {
public:
    // The bundle path of a zone image name: "GD-Zones/Lake.png" (a name without an extension
    // is a PNG); empty when the bundle has no such image.
    static QString pathForImageName(const QString& imageName);
    // The size of the image at `path` without decoding it; an invalid size when unreadable.
    static QSize imageSizeAt(const QString& path);
    // Decodes the image at `path`; nullptr when it cannot be read.
    static std::shared_ptr<const ZoneShape> load(const QString& path);

    QSize size() const { return {m_width, m_height}; }
    // Whether the pixel's alpha is above kZoneAlphaThreshold; pixels off the image are not.
    bool isOpaqueAt(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
        const size_t bit = size_t(y) * size_t(m_width) + size_t(x);
        return (m_bits[bit / 64] >> (bit % 64)) & 1u;
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<quint64> m_bits;
};
