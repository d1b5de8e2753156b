// The council's seats show whole wherever the row stands, in the game's window at three quarters
// of the game's size, on the tablet and the phone: on each management page and dialog with the
// council, and on a scene with its text on either side, the council brought up as the player
// brings it up, nothing stacked above a seat paints over it (a scene's text panel, a page's
// button); a remark's balloon, which points at its seat, is the seat's own. On the tablet's Clan,
// War and Magic pages, whose council stands right below the page's foot, no button stands above a
// seat either (on Magic, none of the page's action buttons: its blessings' boxes, high on the
// page, stand over the last seats with the parchment below them free).
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "script/QueueKinds.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/LeaderButton.h"

#include <QAbstractButton>
#include <QPointer>
#include <cmath>

namespace {

// What a page leaves standing above the council's seats on the tablet, where the row stands right
// below the page's foot: anything, no control at all, or none of the page's action buttons (which
// stand at its foot).
enum class AboveSeats { Anything, NoControl, NoPageButton };

// Where the council sits: a management page opened from the menu (and a dialog opened by one of
// its buttons), Sacred Time, on which a saved game resumes, or a scene. On a page whose controls
// leave the room, none stands above a seat (`clearAbove`), so that each seat's remark has a way
// down to its face.
struct SeatsPlace {
    const char* name;
    int screen;
    const char* opener;
    bool atSacredTime;
    const char* scene;
    quint32 seed;
    AboveSeats clearAbove = AboveSeats::Anything;
    // The scene's words lengthened until they take the panel's whole height.
    bool longWords = false;
};

const SeatsPlace kSeatsPlaces[] = {
    {"Clan", screen_Clan, nullptr, false, nullptr, 5, AboveSeats::NoControl},
    {"Venture", screen_Clan, "Venture", false, nullptr, 5},
    {"Magic", screen_Magic, nullptr, false, nullptr, 5, AboveSeats::NoPageButton},
    {"Sacrifice", screen_Magic, "Sacrifice", false, nullptr, 5},
    {"Relations", screen_Relations, nullptr, false, nullptr, 5},
    {"War", screen_War, nullptr, false, nullptr, 5, AboveSeats::NoControl},
    {"Wealth", screen_Wealth, nullptr, false, nullptr, 5},
    {"SacredTime", screen_SacredTime, nullptr, true, nullptr, 7},
    {"SceneTextOnTheRight", 0, nullptr, false, "scene_ShowcaseSpring", 16},
    {"SceneTextOnTheLeft", 0, nullptr, false, "scene_ShowcaseWell", 16},
    // Words that take the panel's whole height keep it: the council makes do beside them.
    {"SceneLongWords", 0, nullptr, false, "scene_ShowcaseSpring", 16, AboveSeats::Anything, true},
};

class CouncilSeatsWindowTest : public AppShellFixture, public ::testing::WithParamInterface<std::tuple<DeviceLayout, SeatsPlace>> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(std::get<0>(GetParam()));
        // Tips off, so that nothing but the game's own views stands over the row.
        UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("enableTutorial"));
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("enableTutorial"));
    }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    GuidanceController* hud() const { return shell()->guidance(); }
    static int current() { return GameController::sharedController().currentScreen(); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }

    // The place reached as the player reaches it, and its council brought up.
    AdvisorsView* councilAt(const SeatsPlace& place)
    {
        savedGame(place.seed, place.atSacredTime);
        startOnProfile(std::get<0>(GetParam()), 0.75);
        if (HasFatalFailure()) return nullptr;
        resumeSavedGame();
        if (HasFatalFailure()) return nullptr;
        if (place.scene) return sceneCouncil(QString::fromLatin1(place.scene), place.longWords);
        if (current() != place.screen) {
            if (GameUI::smallLayout()) {
                click(hud()->menuButton());
                EXPECT_TRUE(WaitUntil([] { return current() == screen_Menu; }, 3000));
                SettleEventsAndAnimations();
                click(InstalledScreen<ManagementMenuController>(shell())->buttonForScreen(place.screen));
            } else {
                click(shell()->sideMenu()->buttonForScreen(place.screen));
            }
            EXPECT_TRUE(WaitUntil([&] { return current() == place.screen; }, 3000)) << "the page opens";
            SettleEventsAndAnimations();
        }
        if (place.opener) {
            QAbstractButton* opener = nullptr;
            for (auto* button : shell()->installedScreen()->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->isEnabled() && button->accessibleName() == QLatin1String(place.opener)) opener = button;
            if (!opener) {
                ADD_FAILURE() << "no " << place.opener << " button";
                return nullptr;
            }
            click(opener);
            EXPECT_TRUE(WaitUntil([this] { return InstalledScreen<ManagementDialogController>(shell()) != nullptr; }, 3000)) << "the dialog opens";
            SettleEventsAndAnimations();
        }
        auto* page = InstalledScreen<ManagementController>(shell());
        if (!page) {
            ADD_FAILURE() << "no page";
            return nullptr;
        }
        if (!GameUI::smallLayout()) return hud()->advisorsRow();
        // The phone's advice button brings the row up beside the page.
        click(hud()->adviceButton());
        EXPECT_TRUE(WaitUntil([page] { return page->adviceRow() && page->adviceRow()->isVisible(); }, 3000)) << "the advice button brings the council up";
        SettleEventsAndAnimations();
        return page->adviceRow();
    }

    // The scene played as the turn loop brings it, its text slid in, and its advice opened by
    // clicks: on the tablet the button comes in with the more information, which More opens.
    AdvisorsView* sceneCouncil(const QString& name, bool longWords)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        shell()->showScene(name, kQueueScene, false);
        const auto played = [this] { return qobject_cast<SceneController*>(shell()->installedScreen()); };
        EXPECT_TRUE(WaitUntil([&] { return played() && played()->scriptName() == name && played()->slide() == 0.0; })) << "the scene's text slides in";
        SettleEventsAndAnimations();
        if (!played()) return nullptr;
        if (longWords) {
            const QString more = QStringLiteral("The herders count the calves again, and the old women tell of other springs. ").repeated(30);
            played()->addFullWidthView(played()->labelWithText(more), 0);
            played()->finishLayoutAndShowScroll();
            SettleEventsAndAnimations();
            QWidget* root = window->root();
            const QRect panel(played()->mapFrom(root, played()->panel()->mapTo(root, QPoint())), played()->panel()->size());
            EXPECT_GT(played()->contentHeight(), panel.height()) << "the words take more than the panel's height";
            EXPECT_EQ(panel.bottom() + 1, played()->holderSize().anchor);
            EXPECT_EQ(panel.height(), played()->holderSize().anchor - (GameUI::bigLayout() ? 24 : 10)) << "the panel takes the whole height";
        }
        if (!hud()->adviceButton()->isVisible()) {
            ControlButton* more = played()->textPosition() == 1 ? hud()->rightSceneButton() : hud()->leftSceneButton();
            click(more);
            EXPECT_TRUE(played()->showingInfo()) << "More opens the more information";
        }
        click(hud()->adviceButton());
        EXPECT_TRUE(played()->showingAdvice()) << "the advice button opens the council's advice";
        return hud()->advisorsRow();
    }
};

// What belongs to the seats: the row's own seats (the phone's overlap by a point, to read as
// one), and a balloon of the council's (a remark, a member's details) with the longer pointer it
// reaches back with, which point at their seat.
bool partOfTheCouncil(const AdvisorsView* row, const QWidget* w)
{
    if (w == row || row->isAncestorOf(w) || qobject_cast<const DescriptionBox*>(w)) return true;
    for (const DescriptionBox* box : w->parentWidget() ? w->parentWidget()->findChildren<DescriptionBox*>(Qt::FindDirectChildrenOnly) : QList<DescriptionBox*>())
        if (box->reach() == w) return true;
    return false;
}

TEST_P(CouncilSeatsWindowTest, EverySeatShowsWhole)
{
    const SeatsPlace& place = std::get<1>(GetParam());
    AdvisorsView* row = councilAt(place);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(row && row->isVisible()) << "the council's row is up";
    SettleEventsAndAnimations();
    int seen = 0;
    QStringList covered;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        LeaderButton* face = row->buttonAtPosition(seat);
        QWidget* bone = face ? face->parentWidget() : nullptr;
        if (!bone || !bone->isVisible()) continue;
        ++seen;
        for (const QString& fault : PaintedOver(window.get(), bone, [row](const QWidget* w) { return partOfTheCouncil(row, w); })) covered << QStringLiteral("seat %1: %2").arg(seat).arg(fault);
    }
    EXPECT_EQ(seen, 7) << "the whole council sits";
    // On the tablet the row stands right below the page's foot: no control of the page (or none of
    // its action buttons) stands above a seat, in its column anywhere up the page.
    if (place.clearAbove != AboveSeats::Anything && GameUI::bigLayout()) {
        const auto inRoot = [this](const QWidget* w) { return QRect(w->mapTo(window->root(), QPoint()), w->size()); };
        for (int seat = 1; seat <= row->advisorCount(); ++seat) {
            const QRect bone = inRoot(row->buttonAtPosition(seat)->parentWidget());
            for (QAbstractButton* control : shell()->installedScreen()->findChildren<QAbstractButton*>()) {
                if (!control->isVisible()) continue;
                if (place.clearAbove == AboveSeats::NoPageButton && !qobject_cast<PageButton*>(control)) continue;
                const QRect at = inRoot(control);
                if (at.bottom() < bone.top() && at.right() >= bone.left() && at.left() <= bone.right())
                    covered << QStringLiteral("seat %1 (%2,%3 %4x%5) stands under %6 (%7,%8 %9x%10)")
                                   .arg(seat).arg(bone.x()).arg(bone.y()).arg(bone.width()).arg(bone.height())
                                   .arg(control->accessibleName()).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
            }
        }
    }
    if (!covered.isEmpty())
        SaveScreenshot(window.get(), QStringLiteral("window-seats-covered-%1-%2").arg(QString::fromLatin1(place.name), DeviceProfile::current().name));
    EXPECT_EQ(covered.join(QLatin1Char('\n')).toStdString(), "") << "a seat is painted over or stands under a control";
    SaveScreenshot(window.get(), QStringLiteral("window-seats-%1-%2").arg(QString::fromLatin1(place.name), DeviceProfile::current().name));
}

// The council's faces at a few of the places it sits: the round badge of each member's deity
// (its rune on a dark disc) lies whole in the face's lower right corner, within the face and its
// card, and the window draws it there. (The badges stood half past the faces' right edge, cut off
// by the card; on the phone's small seats, a scene's among them, it covered the face's lower half.)
class CouncilBadgesWindowTest : public CouncilSeatsWindowTest {};

TEST_P(CouncilBadgesWindowTest, EveryRuneBadgeShowsWholeInItsFacesCorner)
{
    const SeatsPlace& place = std::get<1>(GetParam());
    AdvisorsView* row = councilAt(place);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(row && row->isVisible()) << "the council's row is up";
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-seat-badges-%1-%2").arg(QString::fromLatin1(place.name), DeviceProfile::current().name));
    int badges = 0;
    for (int seat = 1; seat <= row->advisorCount(); ++seat) {
        LeaderButton* face = row->buttonAtPosition(seat);
        if (!face || !face->isVisible() || !face->runeBackground() || !face->runeBackground()->isVisible()) continue;
        ++badges;
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        QWidget* badge = face->runeBackground();
        const QRect inFace = badge->geometry();
        EXPECT_TRUE(face->rect().contains(inFace)) << "the badge (" << inFace.x() << "," << inFace.y() << " " << inFace.width() << "x"
                                                   << inFace.height() << ") runs past its face (" << face->width() << "x" << face->height() << ")";
        // In the face's lower right corner, as the portrait shows there.
        const QRectF portrait = face->imageRect() & QRectF(face->rect());
        EXPECT_LE(std::abs(inFace.right() + 1 - portrait.right()), 1.0) << "the badge stands off the portrait's right edge";
        EXPECT_LE(std::abs(inFace.bottom() + 1 - portrait.bottom()), 2.0) << "the badge stands off the portrait's foot";
        // As small as the face asks: less than half its width and height, so that the face's
        // middle (the eyes, the nose and the mouth) shows beside it.
        EXPECT_LE(inFace.width(), portrait.width() * 0.45) << "the badge takes " << inFace.width() << " of the face's " << portrait.width() << " wide";
        EXPECT_LE(inFace.height(), portrait.height() * 0.45) << "the badge takes " << inFace.height() << " of the face's " << portrait.height() << " high";
        QWidget* card = face->parentWidget();
        EXPECT_TRUE(card->rect().contains(QRect(badge->mapTo(card, QPoint()), badge->size()))) << "the badge runs past its card";
        // Drawn there: the window's pixels change where it is when it is hidden.
        const QImage with = windowlook::shownAt(*window, badge);
        badge->hide();
        const QImage without = windowlook::shownAt(*window, badge);
        badge->show();
        SettleEventsAndAnimations();
        EXPECT_GT(windowlook::differingPixels(with, without), with.width() * with.height() / 4) << "the badge is not drawn where it is";
    }
    EXPECT_GT(badges, 2) << "faces with a deity's badge";
}

const SeatsPlace kBadgePlaces[] = {kSeatsPlaces[0], kSeatsPlaces[7], kSeatsPlaces[8], kSeatsPlaces[9]};

INSTANTIATE_TEST_SUITE_P(Profiles, CouncilBadgesWindowTest,
                         ::testing::Combine(::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), ::testing::ValuesIn(kBadgePlaces)),
                         [](const auto& info) {
                             return DeviceProfile::profile(std::get<0>(info.param)).name.toStdString() + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Profiles, CouncilSeatsWindowTest,
                         ::testing::Combine(::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), ::testing::ValuesIn(kSeatsPlaces)),
                         [](const auto& info) {
                             return DeviceProfile::profile(std::get<0>(info.param)).name.toStdString() + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
