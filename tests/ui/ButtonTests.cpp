// Push and bead buttons, availability and the segment selector, driven by clicks: the icon
// centred over the title and re-centred at once when the title changes, the mirrored
// background, the dimmed title of an unavailable button, and the selector's notification.
#include "UiHarness.h"

#include "platform/NotificationCenter.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

class ButtonTest : public UiTest {};

TEST_F(ButtonTest, TheIconStandsCentredOverTheTitle)
{
    const BeadButton::IconInsets insets = BeadButton::insetsForIconOverTitle(QSizeF(40, 30), QSizeF(60, 20));
    EXPECT_EQ(insets.image, EdgeInsets(-18, 0, 0, -60));
    EXPECT_EQ(insets.title, EdgeInsets(0, -40, -28, 0));

    BeadButton button;
    button.resize(button.sizeHint());
    button.setImage(BundleImages::imageNamed(QStringLiteral("IconSeason")), ControlButton::Normal);
    button.setTitle(QStringLiteral("Raid"), ControlButton::Normal);
    // Laid out at once, before any paint.
    EXPECT_TRUE(button.hasBeenAdjusted());
    const auto widthOfTitle = [&] { return std::nearbyint(float(button.titleTextSize().width())); };
    EXPECT_EQ(button.imageEdgeInsets().right(), -widthOfTitle());
    const double shortTitle = widthOfTitle();
    button.setTitle(QStringLiteral("Raid again"), ControlButton::Normal);
    EXPECT_GT(widthOfTitle(), shortTitle);
    EXPECT_EQ(button.imageEdgeInsets().right(), -widthOfTitle());
    // The icon's centre is over the title's centre, the two overlapping by 2 points.
    const QRectF icon = button.imageRect();
    const QRectF title = button.titleRect();
    EXPECT_NEAR(icon.center().x(), title.center().x(), 1.0);
    EXPECT_NEAR(icon.bottom() - title.top(), 2.0, 0.01);

    // Without an icon the title sits where the platform puts it.
    BeadButton plain;
    plain.setTitle(QStringLiteral("Done"), ControlButton::Normal);
    EXPECT_EQ(plain.titleEdgeInsets(), QMarginsF());
}

// A button keeps its title's measure and elision while they hold: through changes of its words,
// its font and its width it measures and draws its title as a new button made with them does,
// and each change shows.
TEST_F(ButtonTest, ATitleChangedInWordsFontOrWidthIsMeasuredAndDrawnAnew)
{
    QFont small = GameUI::smallButtonFont();
    QFont large = small;
    large.setPointSizeF(small.pointSizeF() * 1.6);
    struct Step {
        const char* what;
        QString title;
        QFont font;
        int width;
    };
    const QString longTitle = QStringLiteral("Raid the Hevrani at dawn");
    const Step steps[] = {
        {"first", QStringLiteral("Raid"), small, 220},
        {"new words", longTitle, small, 220},
        {"narrower, elided", longTitle, small, 90},
        {"larger font", longTitle, large, 90},
        {"wider again", longTitle, large, 220},
        {"short words", QStringLiteral("Raid"), large, 220},
    };
    const auto make = [](ControlButton& button, const Step& step) {
        button.setTitle(step.title, ControlButton::Normal);
        button.setTitleFont(step.font);
        button.setTitleShadowColor(Qt::black);
        button.resize(step.width, 40);
    };
    ControlButton button;
    QImage before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        make(button, step);
        ControlButton fresh;
        make(fresh, step);
        EXPECT_EQ(button.titleTextSize(), fresh.titleTextSize());
        EXPECT_EQ(button.sizeHint(), fresh.sizeHint());
        const QImage drawn = button.grab().toImage();
        EXPECT_EQ(drawn, fresh.grab().toImage());
        EXPECT_NE(drawn, before) << "the change shows";
        before = drawn;
    }
}

TEST_F(ButtonTest, BeadButtonsAreAsLargeAsTheirBackground)
{
    EXPECT_EQ(BeadButton().sizeHint(), BundleImages::imageNamed(QStringLiteral("Bead")).size());
    EXPECT_EQ(SmallBeadButton().sizeHint(), BundleImages::imageNamed(QStringLiteral("BeadSmall")).size());
    EXPECT_EQ(SmallBeadButton().titleFont(), GameUI::smallButtonFont());
    EXPECT_EQ(SeasonBeadButton().currentTitleColor(), GameUI::seasonButtonColor());
    EXPECT_EQ(SeasonConfirmBeadButton().currentTitleColor(), GameUI::seasonConfirmButtonColor());
    EXPECT_EQ(CloseBeadButton().contentEdgeInsets(), EdgeInsets(2, 0, 0, 35));
    // The leader bead is its picture's bead alone: its title in the bead's middle.
    EXPECT_EQ(ChooseLeaderBeadButton().contentEdgeInsets(), EdgeInsets(0, 0, 0, 1));
    EXPECT_EQ(ChooseLeaderBeadButton().sizeHint(),
              ChooseLeaderBeadButton::withoutPendant(BundleImages::imageNamed(QStringLiteral("BeadChooseLeader"))).size());
    useLayout(DeviceLayout::Phone);
    EXPECT_EQ(CloseBeadButton().contentEdgeInsets(), EdgeInsets(2, 0, 0, 26));
    EXPECT_EQ(ChooseLeaderBeadButton().contentEdgeInsets(), EdgeInsets(0, 0, 0, 0));

    BeadButton disabled;
    disabled.setEnabled(false);
    EXPECT_EQ(disabled.currentTitleColor(), GameUI::disabledButtonColor());
}

// The chooser's title keeps out of the room below its bead: it stands in the middle of the bead
// as drawn, not against its top edge.
TEST_F(ButtonTest, TheChoosersTitleStandsInTheMiddleOfItsBead)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        ChooseLeaderBeadButton chooser;
        chooser.setTitle(QStringLiteral("Leader"), ControlButton::Normal);
        chooser.resize(chooser.sizeHint());
        // The bead's drawn rows down the middle of the picture.
        const QImage background = chooser.currentBackgroundImage();
        ASSERT_FALSE(background.isNull());
        const int column = background.width() / 2;
        int top = -1, bottom = -1;
        for (int y = 0; y < background.height(); ++y)
            if (background.pixelColor(column, y).alpha() > 128) {
                if (top < 0) top = y;
                bottom = y;
            }
        ASSERT_GE(top, 0);
        EXPECT_NEAR(chooser.titleRect().center().y(), (top + bottom + 1) / 2.0, 2.0) << DeviceProfile::current().name.toStdString();
        EXPECT_GE(chooser.titleRect().top(), top) << "the title is inside the bead";
        EXPECT_LE(chooser.titleRect().bottom(), bottom + 1);
    }
}

TEST_F(ButtonTest, TheRightBeadIsMirroredUnlessTold)
{
    RightBeadButton mirrored;
    RightBeadButton plain;
    plain.setNoFlip(true);
    for (RightBeadButton* b : {&mirrored, &plain}) b->resize(b->sizeHint());
    EXPECT_TRUE(mirrored.backgroundMirrored());
    EXPECT_FALSE(plain.backgroundMirrored());
    const QImage left = mirrored.grab().toImage();
    const QImage right = plain.grab().toImage();
    EXPECT_NE(left, right);
    EXPECT_EQ(left, right.mirrored(true, false));
    plain.setNoFlip(false);
    EXPECT_EQ(plain.grab().toImage(), left);
}

// A right bead's title keeps off the gold knot at its end, whichever end that is and however
// wide the button is drawn; where the leather beside the knot has room for it, the title is whole.
TEST_F(ButtonTest, ARightBeadsTitleKeepsOffItsKnot)
{
    const auto knotOf = [](const ControlButton& button) {
        // The knot as the button draws it: the gold of its picture, stretched over the button.
        QImage drawn = button.currentBackgroundImage().scaled(button.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (button.backgroundMirrored()) drawn = drawn.mirrored(true, false);
        QRect knot;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.alpha() > 200 && c.red() > 190 && c.green() > 140 && c.blue() < 110) knot |= QRect(x, y, 1, 1);
            }
        return knot;
    };
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        for (bool chooser : {true, false})
            for (bool noFlip : {false, true})
                for (int width : {120, 140, 180})
                    for (const char* title : {"Leader", "Candidates"}) {
                        SCOPED_TRACE(QStringLiteral("%1 %2%3, %4 wide, \"%5\"")
                                         .arg(DeviceProfile::current().name, chooser ? QStringLiteral("chooser") : QStringLiteral("right bead"),
                                              noFlip ? QStringLiteral(" unmirrored") : QString())
                                         .arg(width)
                                         .arg(QLatin1String(title))
                                         .toStdString());
                        std::unique_ptr<RightBeadButton> button(chooser ? new ChooseLeaderBeadButton : new RightBeadButton);
                        button->setNoFlip(noFlip);
                        button->setTitle(QLatin1String(title), ControlButton::Normal);
                        button->resize(width, button->sizeHint().height());
                        const QRect knot = knotOf(*button);
                        ASSERT_FALSE(knot.isEmpty()) << "the picture has its knot";
                        EXPECT_EQ(knot.center().x() > width / 2, !noFlip) << "the knot is at the right end unless unmirrored";
                        const QRectF text = button->titleRect();
                        EXPECT_FALSE(text.intersects(QRectF(knot))) << "title " << text.left() << "–" << text.right() << ", knot "
                                                                   << knot.left() << "–" << knot.right();
                        if (width >= 140) {
                            EXPECT_GE(text.width() + 0.01, button->titleTextSize().width()) << "the title is whole";
                        }
                    }
    }
}

TEST_F(ButtonTest, AnUnavailableButtonIgnoresClicksAndDimsItsTitle)
{
    StandardButton button(QStringLiteral("Sacrifice"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.currentTitleColor(), GameUI::buttonColor());
    EXPECT_EQ(button.titleFont(), GameUI::buttonFont());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.count(), 1);

    const QImage before = button.currentImage();
    button.setAvailable(false);
    EXPECT_EQ(button.titleAlpha(), 0.5);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.currentImage().cacheKey(), before.cacheKey());
    EXPECT_EQ(button.currentTitleColor(), GameUI::buttonColor());
    // The click goes to whatever lies under the button, not to it.
    EXPECT_TRUE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
    button.setAvailable(true);
    EXPECT_EQ(button.titleAlpha(), 1.0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.count(), 2);

    button.setEnabled(false);
    EXPECT_EQ(button.currentTitleColor(), GameUI::lightUIColor());
}

TEST_F(ButtonTest, TheSegmentSelectorSelectsOneOfThree)
{
    QWidget window;
    auto* holder = new SegmentHolder(&window);
    auto* left = new SmallBeadButton(holder);
    auto* middle = new SmallBeadButton(holder);
    auto* right = new SmallBeadButton(holder);
    int x = 0;
    for (auto* b : {left, middle, right}) {
        b->setGeometry(x, 0, b->sizeHint().width(), b->sizeHint().height());
        x += b->width();
    }
    holder->setSegments(left, middle, right);
    holder->setSelectedNotification(QStringLiteral("Vh:Dashboard"));
    window.show();

    std::vector<const void*> posts;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const auto token = centre.addObserver(QStringLiteral("Vh:Dashboard"), [&](const Notification& n) { posts.push_back(n.object); });
    QTest::mouseClick(middle, Qt::LeftButton, {}, middle->rect().center());
    EXPECT_EQ(holder->selectedSegmentIndex(), 2);
    EXPECT_TRUE(middle->isSelected());
    EXPECT_FALSE(left->isSelected() || right->isSelected());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], holder);

    QTest::mouseClick(middle, Qt::LeftButton, {}, middle->rect().center());
    EXPECT_EQ(posts.size(), 1u);  // the same segment: nothing to say
    QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
    EXPECT_TRUE(right->isSelected());
    EXPECT_FALSE(middle->isSelected());
    holder->setSelectedSegmentIndex(0);
    EXPECT_FALSE(left->isSelected() || middle->isSelected() || right->isSelected());
    EXPECT_EQ(posts.size(), 3u);
    centre.removeObserver(token);

    holder->setEnabled(false);
    for (auto* b : {left, middle, right}) EXPECT_FALSE(b->isEnabled());
    QTest::mouseClick(left, Qt::LeftButton, {}, left->rect().center());
    EXPECT_EQ(holder->selectedSegmentIndex(), 0);
}

}  // namespace
