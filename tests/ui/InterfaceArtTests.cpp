// The interface's drawn art: each picture a screen asks the bundle for before it falls back on a
// shape of its own (the Clan screen's mood, the menu's season, the advisors' bones and the
// chief's crown, the Build dialog's large rune and its sections' holy places, the HUD's season
// buttons, the chooser's chapter icons) is in the sample's bundle, at least as large as the
// screen shows it on every profile.
#include "UiHarness.h"

#include "game/Game.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/ChapterManager.h"

#include <QMap>
#include <cmath>

namespace {

class InterfaceArtTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Game::startUnitTest();
    }
    void TearDown() override
    {
        Game::reset();
        UiTest::TearDown();
    }
};

// Sizes in points, as the screens lay the pictures out.
constexpr int kMoodSide = 96;       // the Clan screen's mood picture
constexpr int kSeasonSide = 40;     // the phone menu's season roundel
constexpr int kBuildRuneSide = 96;  // the Build dialog's rune on the big layouts
constexpr int kChapterIcon = 64;    // a chooser row's icon

}  // namespace

TEST_F(InterfaceArtTest, EachPictureAScreenAsksForIsDrawnAtTheSizeShown)
{
    QMap<QString, QSize> least;
    for (const char* mood : {"spirited", "jubilant", "proud", "splendid", "lighthearted", "happy", "contented", "optimistic",
                             "reserved", "worried", "dissatisfied", "gloomy", "ugly", "grim"})
        least.insert(ClanScreenController::moodImageName(QLatin1String(mood)), QSize(kMoodSide, kMoodSide));
    for (int season = 1; season <= 6; ++season)
        least.insert(ManagementMenuController::seasonPictureName(season), QSize(kSeasonSide, kSeasonSide));
    for (const DeityInfo& deity : Game::sharedGame().chapter().allDeities())
        if (!deity.rune.isEmpty()) least.insert(deity.buildRune(), QSize(kBuildRuneSide, kBuildRuneSide));
    // The season buttons: the current season on the advance button, the next on its
    // confirmation, Sacred Time's included.
    const int icon = int(std::ceil(GuidanceController::kSeasonIconSide));
    for (const char* key : {"Sea", "Fire", "Earth", "Dark", "Storm", "Sacred"})
        for (const char* button : {"IconSeason", "IconConfirm"})
            least.insert(QStringLiteral("%1%2_").arg(QLatin1String(button), QLatin1String(key)), QSize(icon, icon));
    for (const QString& place : BuildDialogController::sectionPictureNames()) {
        for (const DeviceLayout layout : DeviceProfile::allLayouts()) {
            useLayout(layout);
            const int side = BuildDialogController::sectionPictureSide();
            least.insert(place, least.value(place).expandedTo(QSize(side, side)));
        }
    }
    for (const ChapterInfo& chapter : ChapterManager::sharedManager().allChapters())
        if (!chapter.picture().isEmpty()) least.insert(chapter.picture(), QSize(kChapterIcon, kChapterIcon));
    // The advisors' row is its theme height on each profile; a seat keeps the bones' 99 by 154
    // proportion and the crown is 0.4 of a seat wide, 0.6 of that high.
    for (const DeviceLayout layout : DeviceProfile::allLayouts()) {
        useLayout(layout);
        const double row = GameUI::constant(QStringLiteral("advisorsHeight"));
        ASSERT_GT(row, 0);
        const QSize seat(int(std::ceil(row * 99.0 / 154.0)), int(std::ceil(row)));
        for (int position = 1; position <= 7; ++position) {
            const QString bone = AdvisorsView::backgroundNameForPosition(position);
            least.insert(bone, least.value(bone).expandedTo(seat));
        }
        const int crown = int(std::ceil(seat.width() * 0.4));
        least.insert(QStringLiteral("ClnRngCrown_"), least.value(QStringLiteral("ClnRngCrown_")).expandedTo(QSize(crown, int(crown * 0.6))));
    }

    for (auto it = least.cbegin(); it != least.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QImage image = BundleImages::imageNamed(it.key());
        ASSERT_FALSE(image.isNull()) << "the bundle lacks the picture";
        EXPECT_GE(image.width(), it.value().width());
        EXPECT_GE(image.height(), it.value().height());
    }
}
