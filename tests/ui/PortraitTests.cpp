// Leader portraits of a started sample game (plain, washed out when away, with the deity's rune,
// in the three sizes), the rune on a leader button, scene thumbnails and where they cut the
// picture, and the image effects: masks, alpha, the luminosity blend and the Gaussian blur.
#include "SampleBundle.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/Bundle.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "ui/toolkit/UIImage+Varnhol.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

namespace {
using namespace UIImageVarnhol;
using namespace UIImageCorvel;

class PortraitTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Game::startUnitTest();
        Clan* player = Clan::playerClan();
        index = player->newPersonIndex();
        auto person = Person::initWithClan(1, QStringLiteral("Ulfa"), 70, QStringLiteral("FaceA01"), 2, 1, index);
        person->setAge(20);
        player->addLeader(std::move(person));
        leader = player->personWithIndex(index);
        ASSERT_NE(leader, nullptr);
        ASSERT_TRUE(leader->isAvailable());
    }
    void TearDown() override
    {
        Game::reset();
        UiTest::TearDown();
    }

    QImage face() const { return BundleImages::imageNamed(QStringLiteral("Faces/FaceA01y.png")); }

    Person* leader = nullptr;
    int index = 0;
};

// The bounding box of the pixels where two images differ.
QRect differingArea(const QImage& a, const QImage& b)
{
    QRect area;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) area |= QRect(col, row, 1, 1);
    return area;
}

TEST_F(PortraitTest, ALeaderAtHomeIsTheBundleImageItself)
{
    ASSERT_FALSE(face().isNull());
    EXPECT_EQ(leader->face(), QStringLiteral("FaceA01y"));
    EXPECT_EQ(imageForPerson(index, false).cacheKey(), face().cacheKey());
    EXPECT_EQ(imageForPerson(index, false, false, false).cacheKey(), face().cacheKey());
    // The office flag makes a fresh drawing of the same picture.
    const QImage office = imageForPerson(index, true, false, false);
    EXPECT_NE(office.cacheKey(), face().cacheKey());
    EXPECT_TRUE(differingArea(office, face()).isEmpty());
    EXPECT_TRUE(imageForPerson(999, false).isNull());
}

TEST_F(PortraitTest, AwayLeadersAreWashedOutUnlessOnAMissionOrOnScreen)
{
    struct Case {
        int location;
        bool ignore;
        bool washed;
    };
    const Case cases[] = {
        {loc_MissionScene, false, false},
        {loc_HomeOnScreen, false, false},
        {loc_Otherworld, false, true},
        {loc_Otherworld, true, false},
    };
    for (const Case& c : cases) {
        leader->setLocation(c.location);
        if (c.location != loc_HomeOnScreen) {
            ASSERT_FALSE(leader->isAvailable());
        }
        EXPECT_EQ(isWashedOut(*leader), c.location == loc_Otherworld) << c.location;
        const QImage portrait = imageForPerson(index, c.ignore);
        ASSERT_EQ(portrait.size(), kPortraitSize);
        // A pixel of the cloak, opaque in the picture.
        const QPoint cloak(39, 95);
        const QColor original = face().pixelColor(cloak);
        const QColor shown = portrait.pixelColor(cloak);
        if (c.washed) {
            EXPECT_NEAR(shown.alpha(), 0.66 * 255, 1.5) << c.location;
            EXPECT_GT(shown.lightnessF(), original.lightnessF()) << c.location;
            // The outline stays: transparent corners stay transparent.
            EXPECT_EQ(portrait.pixelColor(0, 0).alpha(), face().pixelColor(0, 0).alpha());
        } else {
            EXPECT_EQ(shown, original) << c.location;
        }
    }
    // On a mission's scene, unavailable and without flags: the bundle image itself.
    leader->setLocation(loc_MissionScene);
    EXPECT_EQ(imageForPerson(index, false).cacheKey(), face().cacheKey());
}

TEST_F(PortraitTest, TheRuneSitsInTheBottomRightCorner)
{
    EXPECT_EQ(runePosition(QSizeF(20, 20)), QPointF(57, 79));
    const QImage rune = BundleImages::imageNamed(Game::sharedGame().runeForDeity(1));
    ASSERT_EQ(rune.size(), QSize(20, 20));
    const QImage marked = imageForPerson(index, false, true, false);
    const QRect changed = differingArea(marked, face());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(QRect(57, 79, 20, 20).contains(changed)) << changed.x() << "," << changed.y() << " "
                                                         << changed.width() << "x" << changed.height();

    // Sizes: medium, small and a ring button's own.
    EXPECT_EQ(mediumImageForPerson(index, false).size(), kMediumPortraitSize);
    EXPECT_EQ(smallImageForPerson(index, false, true, false).size(), kSmallPortraitSize);
    EXPECT_EQ(ringButtonImageForPerson(index, QSize(40, 52)).size(), QSize(40, 52));
}

TEST_F(PortraitTest, ALeaderButtonShowsTheDeitysRune)
{
    LeaderButton button;
    button.setImage(imageForPerson(index, false), ControlButton::Normal);
    button.resize(90, 130);
    button.showDeityRuneForPerson(leader);
    ASSERT_NE(button.deityRune(), nullptr);
    ASSERT_NE(button.runeBackground(), nullptr);
    EXPECT_EQ(button.deityRune()->image().cacheKey(),
              BundleImages::imageNamed(Game::sharedGame().runeForDeity(1)).cacheKey());
    EXPECT_EQ(button.contentEdgeInsets(), EdgeInsets(0, 0, 22, 1));
    // The rune's background on the portrait's corner (a point lower on the big layout), the rune
    // centred in it.
    const QRectF portrait = button.imageRect();
    const QRect background = button.runeBackground()->geometry();
    EXPECT_NEAR(background.x() + background.width(), portrait.right(), 1.0);
    EXPECT_NEAR(background.y() + background.height(), portrait.bottom() + 1, 1.0);
    EXPECT_EQ(button.deityRune()->geometry().center(), background.center());

    // A leader with no god, or with one the chapter does not describe, has no badge at all: no
    // dark disc with nothing on it.
    for (const int deity : {kNoDeityRune, 502}) {
        SCOPED_TRACE(deity);
        leader->setDeity(1);
        button.showDeityRuneForPerson(leader);
        ASSERT_NE(button.runeBackground(), nullptr);
        leader->setDeity(deity);
        button.showDeityRuneForPerson(leader);
        EXPECT_EQ(button.deityRune(), nullptr);
        EXPECT_EQ(button.runeBackground(), nullptr);
    }
    leader->setDeity(1);
    button.showDeityRuneForPerson(leader);
    ASSERT_NE(button.runeBackground(), nullptr);
    button.showDeityRuneForPerson(nullptr);
    EXPECT_EQ(button.deityRune(), nullptr);
    EXPECT_EQ(button.runeBackground(), nullptr);
}

TEST_F(PortraitTest, ThumbnailsCutTheScenePicture)
{
    struct Case {
        const char* name;
        int position;
        double x, y;
    };
    for (const Case& c : {Case{"Wolves", 2, -10, -8.1}, Case{"Wolves", 1, -8, -8.1}, Case{"Wolves", 0, -12, -8.1},
                          Case{"E18", 5, -12, 2.7}}) {
        const QRectF r = thumbnailRect(QSizeF(400, 300), QString::fromLatin1(c.name), c.position, QSizeF(100, 60));
        EXPECT_NEAR(r.x(), c.x, 1e-9) << c.name << " " << c.position;
        EXPECT_NEAR(r.y(), c.y, 1e-9) << c.name << " " << c.position;
        EXPECT_NEAR(r.width(), 120, 1e-9);
        EXPECT_NEAR(r.height(), 90, 1e-9);
    }

    // Found in the data set's folder (the sample keeps none there: a copy of it gets one), in its
    // scenes folder, or the stand-in picture.
    QTemporaryDir copy;
    CopyBuiltSampleBundle(copy.path());
    QImage probe(40, 30, QImage::Format_RGB32);
    probe.fill(Qt::darkRed);
    ASSERT_TRUE(QDir().mkpath(copy.filePath(QStringLiteral("GD"))));
    ASSERT_TRUE(probe.save(copy.filePath(QStringLiteral("GD/Probe.png"))));
    Bundle::setMainBundlePath(copy.path());
    BundleImages::clearCache();
    const QSize size(100, 60);
    for (const char* name : {"Probe", "Harvest", "NoSuchPicture"}) {
        const QImage thumbnail = thumbnailFor(QString::fromLatin1(name), QStringLiteral("GD"), 2, size);
        ASSERT_EQ(thumbnail.size(), size) << name;
        EXPECT_FALSE(thumbnail.hasAlphaChannel()) << name;
    }
    const QImage stand = thumbnailFor(QStringLiteral("NoSuchPicture"), QStringLiteral("GD"), 2, size);
    EXPECT_EQ(thumbnailFor(QStringLiteral("Probe"), QStringLiteral("GD"), 2, size).pixel(50, 30), QColor(Qt::darkRed).rgb());
    EXPECT_NE(thumbnailFor(QStringLiteral("Harvest"), QStringLiteral("GD"), 2, size), stand);

    // A bundle without the stand-in gives no thumbnail for a missing picture.
    QTemporaryDir empty;
    Bundle::setMainBundlePath(empty.path());
    BundleImages::clearCache();
    EXPECT_TRUE(thumbnailFor(QStringLiteral("NoSuchPicture"), QStringLiteral("GD"), 2, size).isNull());
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    BundleImages::clearCache();
}

// --- Image effects --------------------------------------------------------------------------------

QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(ImageEffects, MasksKeepWhatLiesUnderTheDarkParts)
{
    const QImage picture = filled(QSize(40, 20), QColor(200, 40, 40));
    QImage mask = filled(QSize(20, 10), Qt::white);
    QPainter(&mask).fillRect(0, 0, 10, 10, Qt::black);  // the left half dark
    const QImage masked = imageByMaskingWithOpaqueImage(picture, mask);
    ASSERT_EQ(masked.size(), picture.size());
    EXPECT_EQ(masked.pixelColor(5, 10), QColor(200, 40, 40));
    EXPECT_EQ(masked.pixelColor(35, 10).alpha(), 0);
    // A mid-grey mask keeps about half.
    const QImage half = imageByMaskingWithOpaqueImage(picture, filled(QSize(4, 4), QColor(128, 128, 128)));
    EXPECT_NEAR(half.pixelColor(20, 10).alpha(), 127, 2);

    const QImage faded = imageWithAlpha(picture, 0.5);
    EXPECT_NEAR(faded.pixelColor(3, 3).alpha(), 128, 1);
    EXPECT_EQ(faded.size(), picture.size());
}

TEST(ImageEffects, TheLuminosityBlendKeepsTheDestinationsHue)
{
    for (const QColor& grey : {QColor(60, 60, 60), QColor(128, 128, 128), QColor(220, 220, 220)}) {
        QImage destination = filled(QSize(4, 4), QColor(200, 40, 40));
        drawWithLuminosity(destination, filled(QSize(4, 4), grey));
        const QColor result = destination.pixelColor(1, 1);
        const auto lum = [](const QColor& c) { return 0.3 * c.redF() + 0.59 * c.greenF() + 0.11 * c.blueF(); };
        EXPECT_NEAR(lum(result), lum(grey), 0.01) << grey.red();
        EXPECT_NEAR(result.hueF(), QColor(200, 40, 40).hueF(), 0.02) << grey.red();
        EXPECT_EQ(result.alpha(), 255);
    }
    // Where the source is clear the destination stays; over a clear destination the source shows.
    QImage destination = filled(QSize(4, 4), QColor(200, 40, 40));
    drawWithLuminosity(destination, filled(QSize(4, 4), Qt::transparent));
    EXPECT_EQ(destination.pixelColor(0, 0), QColor(200, 40, 40));
    QImage clear = filled(QSize(4, 4), Qt::transparent);
    drawWithLuminosity(clear, filled(QSize(4, 4), QColor(10, 200, 10)));
    EXPECT_EQ(clear.pixelColor(0, 0), QColor(10, 200, 10));

    // Destination-in keeps the outline at the given alpha.
    QImage kept = filled(QSize(4, 4), QColor(0, 0, 255));
    QImage outline = filled(QSize(4, 4), Qt::transparent);
    outline.setPixelColor(1, 1, Qt::black);
    drawDestinationIn(kept, outline, {}, 0.5);
    EXPECT_NEAR(kept.pixelColor(1, 1).alpha(), 128, 1);
    EXPECT_EQ(kept.pixelColor(2, 2).alpha(), 0);
}

TEST(ImageEffects, TheBlurSpreadsLightWithoutDarkeningTheBorders)
{
    const QImage flat = filled(QSize(16, 12), QColor(180, 120, 60));
    EXPECT_EQ(imageByGaussianBlurWithRadius(flat, 0).cacheKey(), flat.cacheKey());
    EXPECT_EQ(imageByGaussianBlurWithRadius(flat, -2).cacheKey(), flat.cacheKey());
    // Edges extended outwards: a flat image stays flat to its corners.
    const QImage blurredFlat = imageByGaussianBlurWithRadius(flat, 3);
    ASSERT_EQ(blurredFlat.size(), flat.size());
    for (const QPoint& p : {QPoint(0, 0), QPoint(15, 11), QPoint(8, 6)})
        EXPECT_EQ(blurredFlat.pixelColor(p), QColor(180, 120, 60)) << p.x() << "," << p.y();

    // A bright dot spreads evenly around itself and keeps its total light.
    QImage dot = filled(QSize(21, 21), Qt::black);
    dot.setPixelColor(10, 10, Qt::white);
    const QImage spread = imageByGaussianBlurWithRadius(dot, 2);
    EXPECT_LT(spread.pixelColor(10, 10).red(), 255);
    EXPECT_GT(spread.pixelColor(12, 10).red(), 0);
    EXPECT_EQ(spread.pixelColor(12, 10).red(), spread.pixelColor(8, 10).red());
    EXPECT_EQ(spread.pixelColor(10, 12).red(), spread.pixelColor(10, 8).red());
    EXPECT_GT(spread.pixelColor(11, 10).red(), spread.pixelColor(13, 10).red());
    long total = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) total += spread.pixelColor(x, y).red();
    EXPECT_NEAR(double(total), 255.0, 25.0);
}

}  // namespace
