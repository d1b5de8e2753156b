// The map's labels as drawn from their kept shapes: a name changed after it was drawn is drawn
// anew, the underline of a tribe's names comes and goes with its switch, and a repaint of part of
// the map draws every label that reaches into that part, halo included; and labels drawn from
// their kept pictures look as when filled in place.
#include "MapScreenFixture.h"
#include "TestSupport.h"

#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/MapView.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

class MapLabelDrawingTest : public MapScreenFixture {
protected:
    // The annotations over `area` (map points) at scale 1, only the labels reaching into
    // `exposed` when it is not null.
    static QImage render(const MapView& view, const QRectF& area, const QRectF& exposed = QRectF())
    {
        QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(-area.topLeft());
        view.drawAnnotations(p, exposed);
        return image;
    }

    // The pixels of `image` in `part` (map points of an image rendered over `area`).
    static QImage pixelsIn(const QImage& image, const QRectF& area, const QRectF& part)
    {
        return image.copy(part.translated(-area.topLeft()).toAlignedRect());
    }

    static int paintedPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return n;
    }

    // Where the player clan's name is placed.
    static QRectF ourLabel(const MapView& view)
    {
        for (const MapView::PlacedLabel& placed : view.labelLayout(view.keepClearAreas()))
            if (placed.text == PlayerClan::playerClan()->name()) return placed.box;
        return {};
    }
};

TEST_F(MapLabelDrawingTest, NamesUnderlinesAndPartialRepaintsAreDrawnAsTheyAreNow)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    view->setShowClanNames(true);
    view->setShowTribeNames(false);
    PlayerClan& us = *PlayerClan::playerClan();
    const QRectF box = ourLabel(*view);
    ASSERT_FALSE(box.isEmpty()) << "the player clan's name is on the map";
    // Room for a much longer name on either side, and for the line under the name.
    const QRectF area = box.adjusted(-4 * box.width() - 40, -box.height(), 4 * box.width() + 40, box.height());

    // The underline of the tribe's names: drawn when switched on, gone again when switched off.
    const QImage plain = render(*view, area);
    view->setShowTribeNames(true);
    const QImage underlined = render(*view, area);
    EXPECT_GT(paintedPixels(underlined), paintedPixels(plain)) << "the name is underlined";
    view->setShowTribeNames(false);
    EXPECT_EQ(render(*view, area), plain) << "the underline goes with its switch";

    // A name changed after it was drawn: drawn in its new letters, wider than before.
    const QString name = us.name();
    const QString longer = name + QStringLiteral(" of the Long Valley");
    us.setName(longer);
    const QRectF longBox = ourLabel(*view);
    ASSERT_GT(longBox.width(), box.width() + 20) << "the longer name takes a wider box";
    const QImage renamed = render(*view, area);
    const QRectF beyond(box.right() + 4, box.top(), longBox.right() - box.right() - 4, box.height());
    EXPECT_EQ(paintedPixels(pixelsIn(plain, area, beyond)), 0) << "nothing beyond the short name before";
    EXPECT_GT(paintedPixels(pixelsIn(renamed, area, beyond)), 20) << "the new letters are drawn";
    us.setName(name);
    EXPECT_EQ(render(*view, area), plain) << "the old name comes back as it was";

    // A repaint of a strip just left of the underlined name (its underline's halo reaches there):
    // the label is drawn into it as a whole repaint draws it.
    view->setShowTribeNames(true);
    const QRectF underBox = ourLabel(*view);
    const QRectF strip(underBox.left() - 1.5, underBox.top(), 1.5, underBox.height());
    const QImage whole = render(*view, area);
    ASSERT_GT(paintedPixels(pixelsIn(whole, area, strip)), 0) << "the halo reaches left of the name's box";
    EXPECT_EQ(pixelsIn(render(*view, area, strip), area, strip), pixelsIn(whole, area, strip));
}

// The labels are drawn from pictures kept for them: at any scale and fraction of a pixel, plain
// or underlined, they look as their letters and halo filled in place look. Over an opaque ground
// a painter that composes atop the ground draws alike and fills the labels in place.
TEST_F(MapLabelDrawingTest, LabelsDrawnFromTheirPicturesLookAsWhenFilledInPlace)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    view->setShowClanNames(true);
    const QRectF box = ourLabel(*view);
    ASSERT_FALSE(box.isEmpty());
    const QRectF area = box.adjusted(-60, -30, 60, 30);
    const QColor ground(90, 120, 60);
    struct Case {
        double scale;
        QPointF shift;  // device pixels
        bool underlined;
    };
    for (const Case& c : {Case{1, {0, 0}, false}, Case{1.5, {0.25, 0.5}, false}, Case{1.5, {0.5, 0.25}, false},
                          Case{2, {0.75, 0.125}, true}, Case{1.5, {0.5, 0.25}, true}, Case{1.5, {0.25, 0.5}, false}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", shifted " << c.shift.x() << "," << c.shift.y()
                                        << (c.underlined ? ", underlined" : ""));
        view->setShowTribeNames(c.underlined);
        const auto draw = [&](QPainter::CompositionMode mode) {
            QImage image((area.size() * c.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(ground);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setCompositionMode(mode);
            p.translate(c.shift);
            p.scale(c.scale, c.scale);
            p.translate(-area.topLeft());
            view->drawAnnotations(p, QRectF());
            return image;
        };
        const QImage pictured = draw(QPainter::CompositionMode_SourceOver);
        const QImage filled = draw(QPainter::CompositionMode_SourceAtop);
        int inked = 0, apart = 0;
        for (int y = 0; y < filled.height(); ++y)
            for (int x = 0; x < filled.width(); ++x) {
                const QRgb a = pictured.pixel(x, y), b = filled.pixel(x, y);
                if (b != ground.rgb()) ++inked;
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 3) ++apart;
            }
        EXPECT_GT(inked, 50) << "the name is drawn";
        EXPECT_EQ(apart, 0) << "pixels unlike the name filled in place";
    }
}

}  // namespace
