// Checkboxes and radio buttons driven by clicks: toggling, a touch that ends outside, radio
// buttons that stay selected, the recent-sacrifice and recent-bargain images, the caption's
// share of the size, the disabled images (one shared by the chief and council marks) and the
// tinted difficulty images.
#include "UiHarness.h"

#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "platform/UserDefaults.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SoundBackend.h"
#include "utilities/VarnholSound.h"
#include "utilities/WwiseHelper.h"

#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <memory>
#include <QTest>

namespace {

class CheckboxTest : public UiTest {};

QImage named(const char* name) { return BundleImages::imageNamed(QString::fromLatin1(name)); }

TEST_F(CheckboxTest, AClickTogglesACheckbox)
{
    Checkbox box;
    box.setTitle(QStringLiteral("Send the herds"), ControlButton::Normal);
    box.show();
    QSignalSpy changed(&box, &Checkbox::valueChanged);
    EXPECT_EQ(box.currentImage().cacheKey(), named("Checkbox_Off").cacheKey());

    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    EXPECT_TRUE(box.isSelected());
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box.currentImage().cacheKey(), named("Checkbox_On").cacheKey());

    // Held down: the pressed image, selected or not.
    QTest::mousePress(&box, Qt::LeftButton, {}, box.rect().center());
    EXPECT_EQ(box.currentImage().cacheKey(), named("Checkbox_Down").cacheKey());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, box.rect().center());
    EXPECT_FALSE(box.isSelected());
    EXPECT_EQ(changed.count(), 2);

    // A touch that ends outside changes nothing.
    QTest::mousePress(&box, Qt::LeftButton, {}, box.rect().center());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(box.width() + 20, box.height() + 20));
    EXPECT_FALSE(box.isSelected());
    EXPECT_EQ(changed.count(), 2);

    // The keyboard works as a click does.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.isSelected());
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(CheckboxTest, ARadioButtonStaysSelected)
{
    RadioButton* radio = RadioButton::radioButtonWithTitle(QStringLiteral("Hard"), 3);
    std::unique_ptr<RadioButton> owner(radio);
    EXPECT_EQ(radio->geometry(), QRect(0, 0, 32, 16));
    EXPECT_EQ(radio->tag(), 3);
    EXPECT_EQ(radio->title(ControlButton::Normal), QStringLiteral("Hard"));
    radio->resize(radio->sizeHint());
    radio->show();
    QSignalSpy changed(radio, &Checkbox::valueChanged);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(radio, Qt::LeftButton, {}, radio->rect().center());
        EXPECT_TRUE(radio->isSelected());
    }
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(radio->currentImage().cacheKey(), named("RadioOn").cacheKey());
}

TEST_F(CheckboxTest, RecentSacrificeWinsOverRecentBargain)
{
    Checkbox box;
    box.setRecentBargain(true);
    EXPECT_EQ(box.image(ControlButton::Normal).cacheKey(), named("Checkbox_Bargained").cacheKey());
    box.setRecentSacrifice(true);
    EXPECT_EQ(box.image(ControlButton::Normal).cacheKey(), named("Checkbox_Sacrificed").cacheKey());
    box.setRecentSacrifice(false);
    EXPECT_EQ(box.image(ControlButton::Normal).cacheKey(), named("Checkbox_Bargained").cacheKey());
    // The checked image is the same whatever the marks.
    EXPECT_EQ(box.image(ControlButton::Selected).cacheKey(), named("Checkbox_On").cacheKey());

    // Setting a mark to its current value does not set the images again.
    const QImage marker(4, 4, QImage::Format_ARGB32_Premultiplied);
    box.setImage(marker, ControlButton::Normal);
    box.setRecentBargain(true);
    EXPECT_EQ(box.image(ControlButton::Normal).cacheKey(), marker.cacheKey());
    box.setRecentBargain(false);
    EXPECT_EQ(box.image(ControlButton::Normal).cacheKey(), named("Checkbox_Off").cacheKey());
}

TEST_F(CheckboxTest, TheCaptionWidensTheCheckbox)
{
    Checkbox box;
    box.setTitle(QString(), ControlButton::Normal);
    EXPECT_EQ(box.sizeHint().width(), box.platformSizeHint().width());
    box.setTitle(QStringLiteral("Raid"), ControlButton::Normal);
    // The title's two points, and the focus ring's width with a point to spare after its last letter.
    EXPECT_EQ(box.sizeHint().width(), box.platformSizeHint().width() + 3 + int(std::ceil(FocusRing::kWidth)) + 1);
    EXPECT_GT(box.platformSizeHint().width(), named("Checkbox_Off").width());
    EXPECT_EQ(box.titleFont(), FontBook::fontWithName(GameUI::bodyFontName(), 21));
    EXPECT_EQ(box.currentTitleColor(), GameUI::selectableColor());

    // Without a caption the platform's size stands, title or not.
    PlainCheckbox plain;
    plain.setTitle(QStringLiteral("Raid"), ControlButton::Normal);
    EXPECT_TRUE(plain.noTitle());
    EXPECT_EQ(plain.sizeHint(), plain.platformSizeHint());
    ChiefCheckbox chief;
    EXPECT_TRUE(chief.noTitle());
    EXPECT_EQ(chief.sizeHint(), named("ChiefOff").size());
}

TEST_F(CheckboxTest, DisabledImagesAreFaded)
{
    Checkbox box;
    box.setEnabled(false);
    const QImage off = named("Checkbox_Off");
    const QImage disabled = box.currentImage();
    ASSERT_EQ(disabled.size(), off.size());
    // An opaque pixel of the border keeps 0.4 of its alpha.
    const QPoint border(2, off.height() / 2);
    ASSERT_EQ(qAlpha(off.pixel(border)), 255);
    EXPECT_NEAR(qAlpha(disabled.pixel(border)), 0.4 * 255, 1.5);
    box.setSelected(true);
    EXPECT_NEAR(qAlpha(box.currentImage().pixel(border)), 0.4 * 255, 1.5);

    // The chief and council marks share one disabled image, faded to 0.25.
    ChiefCheckbox chief;
    CouncilCheckbox council;
    chief.setEnabled(false);
    council.setEnabled(false);
    EXPECT_EQ(chief.currentImage().cacheKey(), council.currentImage().cacheKey());
    const QImage chiefOff = named("ChiefOff");
    const QPoint ring(3, chiefOff.height() / 2);
    EXPECT_NEAR(qAlpha(chief.currentImage().pixel(ring)), 0.25 * qAlpha(chiefOff.pixel(ring)), 1.5);
    EXPECT_EQ(council.image(ControlButton::Selected).cacheKey(), named("CouncilOn").cacheKey());
    EXPECT_EQ(chief.image(ControlButton::Selected).cacheKey(), named("ChiefOn").cacheKey());
}

// A disabled radio button stays round: its faded images are the radio's, not the checkbox's
// squares, every pixel at 0.4 of the round image's alpha.
TEST_F(CheckboxTest, ADisabledRadioButtonIsAFadedCircle)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "off");
        RadioButton radio;
        radio.setSelected(selected);
        radio.setEnabled(false);
        const QImage round = named(selected ? "RadioOn" : "RadioOff");
        const QImage disabled = radio.currentImage();
        ASSERT_EQ(disabled.size(), round.size());
        int compared = 0;
        for (int y = 0; y < round.height(); ++y)
            for (int x = 0; x < round.width(); ++x) {
                const int alpha = qAlpha(round.pixel(x, y));
                EXPECT_NEAR(qAlpha(disabled.pixel(x, y)), 0.4 * alpha, 1.5) << x << "," << y;
                if (alpha == 255) ++compared;
            }
        EXPECT_GT(compared, 0) << "the round image has an opaque ring";
    }
}

// A captioned box or circle at its own size keeps its mark's ink the focus ring's room (the ring's
// width and a point) clear of the button's left, top and bottom edges, whatever its state; and
// its size is the same in every state, so that a page does not move as its boxes are ticked.
TEST_F(CheckboxTest, AMarkKeepsTheRingsRoomInEveryState)
{
    struct Case {
        const char* what;
        std::function<Checkbox*()> make;
    };
    const Case cases[] = {
        {"checkbox", [] { return new Checkbox(); }},
        {"radio button", [] { return new RadioButton(); }},
        {"difficulty button", [] { return new DifficultyButton(); }},
    };
    const auto inkOf = [](const QImage& image) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QRect ink;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
        return ink;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Checkbox> box(c.make());
        box->setTitle(QStringLiteral("2"), ControlButton::Normal);
        const QSize size = box->sizeHint();
        box->resize(size);
        for (const bool selected : {false, true})
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(testing::Message() << (selected ? "selected" : "off") << (enabled ? "" : ", disabled"));
                box->setSelected(selected);
                box->setEnabled(enabled);
                EXPECT_EQ(box->sizeHint(), size);
                const QImage mark = box->currentImage();
                ASSERT_FALSE(mark.isNull());
                const QRectF frame = box->imageRect();
                const QRect ink = inkOf(mark);
                const double sx = frame.width() / mark.width(), sy = frame.height() / mark.height();
                const QRectF drawn(frame.left() + ink.left() * sx, frame.top() + ink.top() * sy, ink.width() * sx, ink.height() * sy);
                EXPECT_GE(drawn.left(), Checkbox::kRingRoom - 0.01);
                EXPECT_GE(drawn.top(), Checkbox::kRingRoom - 0.01);
                EXPECT_LE(drawn.bottom(), size.height() - Checkbox::kRingRoom + 0.01);
            }
    }
}

TEST_F(CheckboxTest, DifficultyImagesAreTintedInTheIntroButtonColour)
{
    DifficultyButton button;
    const QImage plain = named("RadioOff");
    const QImage tinted = button.image(ControlButton::Normal);
    ASSERT_EQ(tinted.size(), plain.size());
    EXPECT_EQ(button.currentTitleColor(), GameUI::introTextColor());
    const QColor tint = GameUI::introButtonColor();
    int opaque = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor p = plain.pixelColor(x, y);
            const QColor t = tinted.pixelColor(x, y);
            if (p.alpha() == 0) {
                EXPECT_EQ(t.alpha(), 0) << x << "," << y;
                continue;
            }
            if (p.alpha() < 255) continue;
            // Opaque pixels keep 0.66 of their alpha and take the tint's hue.
            EXPECT_NEAR(t.alpha(), 0.66 * 255, 1.5) << x << "," << y;
            if (t.hsvSaturationF() < 0.15) continue;
            ++opaque;
            EXPECT_NEAR(t.hueF(), tint.hueF(), 0.08) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 20);

    // The chosen one is the same circle with a solid dot in its middle, far darker than the
    // circle there: the two states tell apart at a glance.
    const QImage chosen = button.image(ControlButton::Selected).convertToFormat(QImage::Format_ARGB32);
    const QImage unchosen = tinted.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(chosen.size(), unchosen.size());
    const QPoint middle(chosen.width() / 2, chosen.height() / 2);
    EXPECT_EQ(chosen.pixelColor(middle).alpha(), 255) << "the dot is solid";
    EXPECT_GT(qGray(unchosen.pixel(middle)) - qGray(chosen.pixel(middle)), 60) << "the dot stands out from the circle";
    EXPECT_EQ(chosen.pixel(0, 0), unchosen.pixel(0, 0)) << "outside the dot the circle is the same";
}

TEST_F(CheckboxTest, ATouchPlaysTheClick)
{
    SetSoundEnabledUnderTests(true);
    ResetSoundForTesting();
    auto backend = std::make_unique<SilentSoundBackend>();
    SilentSoundBackend* silent = backend.get();
    WwiseHelper::sharedHelper().setBackend(std::move(backend));
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("soundEffects"));
    ASSERT_TRUE(InitSoundEngineWithBundle(MainBundle()));
    silent->clearCalls();

    Checkbox box;
    box.show();
    QTest::mousePress(&box, Qt::LeftButton, {}, box.rect().center());
    const auto clicks = [&] { return silent->calls().filter(QStringLiteral("ClickStone")).size(); };
    EXPECT_EQ(clicks(), 1);  // on the touch's start, before any change
    EXPECT_FALSE(box.isSelected());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, box.rect().center());
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(box.isSelected());

    ResetSoundForTesting();
    SetSoundEnabledUnderTests(false);
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("soundEffects"));
}

TEST_F(CheckboxTest, ANonAccessibleCheckboxIsLeftOutOfFocusAndScreenReaders)
{
    NonAccessibleCheckbox box;
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(box.property("accessibilityElement").toBool());
    Checkbox plain;
    EXPECT_NE(plain.focusPolicy(), Qt::NoFocus);
}

}  // namespace
