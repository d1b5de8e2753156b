// A tour of a game in progress on both profiles: every management screen and dialog of the
// screen table opened on a game of the sample chapter played into its third year (its people
// away and home, its neighbours known, its magic allotted), with a screenshot of each under
// tests/screenshots/tour/ for people to look at, and every control a player can use checked for
// an accessible name and role.
#include "GameScreenFixture.h"
#include "TestSupport.h"

#include "ui/toolkit/StandardButton.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/shell/ScreenTable.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/VellumController.h"

#include <QDir>
#include <QListView>

namespace {

// Qt's own warnings while a screen comes up and is drawn: each is a fault of ours (a painter
// on a busy device, a file read with no name) that a player would not see but pays for.
QStringList* qtWarnings = nullptr;
QtMessageHandler earlierHandler = nullptr;
void recordQtWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtWarnings && (type == QtWarningMsg || type == QtCriticalMsg)) qtWarnings->append(message);
    if (earlierHandler) earlierHandler(type, context, message);
}

class TourTest : public GameScreenFixture {
protected:
    void SetUp() override
    {
        GameScreenFixture::SetUp();
        qtWarnings = &warnings;
        earlierHandler = qInstallMessageHandler(recordQtWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(earlierHandler);
        qtWarnings = nullptr;
        GameScreenFixture::TearDown();
    }
    QStringList warnings;
};

// Every management screen and dialog of the table, on the tablet and the phone.
TEST_F(TourTest, EveryManagementScreenAndDialogOnBothProfiles)
{
    QDir().mkpath(ScreenshotFolder() + QStringLiteral("/tour"));
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        startGame(61, 3);
        open();
        for (const ScreenInfo& row : ScreenTable::rows()) {
            const bool managementOrDialog = row.isManagementScreen || row.transition == transition_Dialog;
            if (!row.className || !managementOrDialog) continue;
            const QString name = QString::fromLatin1(row.className).remove(QStringLiteral("Controller"));
            SCOPED_TRACE(name.toStdString());
            // The myth and the manual open from the Lore screen, as a player opens them.
            if (row.screenNumber == screen_Myth || row.screenNumber == screen_Manual) {
                screen->showManagementScreen(screen_Lore, false);
                settle();
                auto* lore = qobject_cast<LoreScreenController*>(screen->installedScreen());
                ASSERT_NE(lore, nullptr);
                if (row.screenNumber == screen_Manual) {
                    QTest::mouseClick(lore->manualButton(), Qt::LeftButton);
                } else {
                    QListView* myths = lore->mythList();
                    ASSERT_GT(myths->model()->rowCount(), 0);
                    QTest::mouseClick(myths->viewport(), Qt::LeftButton, {}, myths->visualRect(myths->model()->index(0, 0)).center());
                }
            } else {
                screen->showManagementScreen(row.screenNumber, false);
            }
            warnings.clear();
            settle();
            BaseController* shown = screen->installedScreen();
            ASSERT_NE(shown, nullptr);
            if (auto* vellum = qobject_cast<VellumController*>(shown); vellum && vellum->interior()) shown = vellum->interior();
            EXPECT_FALSE(qobject_cast<PlaceholderScreen*>(shown)) << "still a placeholder";
            SaveScreenshot(screen.get(), QStringLiteral("tour/%1-%2").arg(profile, name));
            const QStringList silent = SilentControls(screen.get());
            EXPECT_TRUE(silent.isEmpty()) << silent.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        }
        screen.reset();
        Game::reset();
    }
}

}  // namespace
