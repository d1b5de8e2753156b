// A tour of a game in progress on both profiles: every management screen and dialog of the
// screen table opened on a game of the sample chapter played into its third year (its people
// away and home, its neighbours known, its magic allotted), with a screenshot of each under
// tests/screenshots/tour/ for people to look at, and every control a player can use checked for
// an accessible name and role.
#include "GameScreenFixture.h"
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "TutorialTestSupport.h"

#include "game/GameSlot.h"
#include "utilities/SaveManager.h"
#include "ui/help/HelpController.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/shell/ScreenTable.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/VellumController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QUrl>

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

    // The row's screen opened as a player opens it: the myth and the manual from the Lore screen
    // (the first myth of its list, its manual button), every other screen by its number.
    void openAsAPlayerDoes(const ScreenInfo& row)
    {
        if (row.screenNumber == screen_Myth || row.screenNumber == screen_Manual) {
            screen->showManagementScreen(screen_Lore, false);
            settle();
            auto* lore = InstalledScreen<LoreScreenController>(screen.get());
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
        settle();
    }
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
            openAsAPlayerDoes(row);
            ASSERT_FALSE(HasFatalFailure());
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

// What a click may change that a player sees: the screen shown and its controller, the layers
// over it, a dialog, a page handed to the desktop, the game's turn, the player's switches (music,
// sounds, type size, tips), and the pixels of the game screen and of every other window.
struct Observed {
    int screen = 0;
    const void* installed = nullptr;
    const void* modal = nullptr;
    const void* help = nullptr;
    const void* manual = nullptr;
    const void* dialog = nullptr;
    int pagesOpened = 0;
    int time = 0;
    int windows = 0;
    // The player's switches: what the game plays and how it writes (heard or read from then on),
    // and what the menu's dashboard sums up (read on the menu from then on).
    QVariantList settings;
    int dashboardView = 0;
    QImage picture;
    friend bool operator==(const Observed&, const Observed&) = default;
};

// Records the pages and files a click hands to the desktop, in place of opening them.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public Q_SLOTS:
    void open(const QUrl&) { ++opened; }
};

class ButtonTourTest : public TourTest {
protected:
    void SetUp() override
    {
        TourTest::SetUp();
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        ClearTutorialRecords();
        TourTest::TearDown();
    }

    // The chapter's tips on, as a player has them, with every card of them seen already: no tip
    // shows by itself, and a click that brings the tips back shows what it brought.
    static void tipsAllSeen()
    {
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
        Tutorial* tips = Tutorial::sharedTutorial();
        ASSERT_NE(tips, nullptr);
        ASSERT_FALSE(tips->cards().empty());
        const auto deck = tips->cards();
        for (const auto& card : deck) tips->suppressCardWithID(card->id());
        ASSERT_TRUE(tips->cards().empty());
    }

    // What shows, as observe() sees it; a toggle's own picture left out (`leaveOut`, its place
    // painted over): a checkbox that only ticks itself changes nothing a player acts on.
    Observed observe(const QWidget* leaveOut = nullptr) const
    {
        Observed o;
        o.screen = GameController::sharedController().currentScreen();
        o.installed = screen->installedScreen();
        o.modal = screen->modalView();
        o.help = screen->helpScreen();
        o.manual = screen->manualController();
        o.dialog = VarnholDialog::current();
        o.pagesOpened = desktop.opened;
        o.time = Game::sharedGameExists() ? Game::sharedGame().time() : -1;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != screen.get()) ++o.windows;
        for (const char* key : {"adventureMusic", "seasonMusic", "soundEffects", "largeFont", kEnableTutorialSetting})
            o.settings << UserDefaults::standardUserDefaults().objectForKey(QString::fromLatin1(key));
        o.dashboardView = GameUI::dashboardView();
        o.picture = screen->grab().toImage();
        if (leaveOut && leaveOut->isVisible()) {
            // The image keeps the grab's pixel ratio: the painter works in the screen's points.
            QPainter cover(&o.picture);
            cover.fillRect(QRect(leaveOut->mapTo(screen.get(), QPoint()), leaveOut->size()), Qt::magenta);
        }
        return o;
    }

    // The buttons a player can press on what shows now: visible, enabled, touchable and not
    // covered by anything, in the screen, its dialog or the HUD and menu around it.
    QList<QAbstractButton*> pressable(bool withFrame) const
    {
        const QStringList covered = CoveredControls(screen.get());
        QList<QAbstractButton*> found;
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            // The HUD and the menu around the screens are the same on every screen.
            if (!withFrame && screen->installedScreen() && !screen->installedScreen()->isAncestorOf(b)) continue;
            if (!b->isVisibleTo(screen.get()) || !b->isEnabled() || b->isWindow()) continue;
            if (auto* c = qobject_cast<ControlButton*>(b); c && !c->isUserInteractionEnabled()) continue;
            // A chosen radio button pressed again stays chosen, as it should.
            if (auto* r = qobject_cast<RadioButton*>(b); r && r->isSelected()) continue;
            // So does the chosen segment of a selector.
            bool chosenSegment = false;
            for (SegmentHolder* holder : screen->findChildren<SegmentHolder*>()) {
                const QList<ControlButton*> segments{holder->left(), holder->middle(), holder->right()};
                const qsizetype at = segments.indexOf(qobject_cast<ControlButton*>(b));
                if (at >= 0 && holder->selectedSegmentIndex() == int(at) + 1) chosenSegment = true;
            }
            if (chosenSegment) continue;
            if (b->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
            bool under = false;
            for (QWidget* p = b; p && p != screen.get(); p = p->parentWidget())
                if (p->testAttribute(Qt::WA_TransparentForMouseEvents)) under = true;
            if (under) continue;
            const QString id = Describe(b);
            if (std::any_of(covered.begin(), covered.end(), [&](const QString& line) { return line.startsWith(id); })) continue;
            found.append(b);
        }
        return found;
    }
    // No control of the window keeps the focus (and draws its ring).
    static void unfocus()
    {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
    }
    // A button that holds a state of its own, set or cleared by the click: a checkbox (and the
    // radio buttons and marks of its family), a segment of a selector, a checkable button. A box
    // of a decision's dialog is a choice its action carries out (what a caravan trades): the tick
    // the player reads is what it does until then, and the decision's own tests see it carried.
    static bool isToggle(const QAbstractButton* b)
    {
        for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const ManagementDialogController*>(p)) return false;
        if (qobject_cast<const Checkbox*>(b) || b->isCheckable()) return true;
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<SegmentHolder*>(p)) return true;
        return false;
    }
    static QString Describe(const QAbstractButton* b)
    {
        return QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->accessibleName().isEmpty() ? b->text() : b->accessibleName());
    }

    // The slot's files as they are now, kept aside; and put back.
    static void copyFiles(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // The game back as it was saved and the row's screen opened on it, as the tour opens it: the
    // game saves itself as it goes, so its slot is put back first.
    void reopen(const ScreenInfo& row)
    {
        if (VarnholDialog* dialog = VarnholDialog::current()) delete dialog;
        screen.reset();
        Game::reset();
        // The dashboard's view is the window's, not the saved game's: a click on the selector
        // changed it for every screen after, so it is put back too.
        GameUI::setDashboardView(keptDashboardView, false);
        // The tips as they were: a click on Reset Tips brought them back.
        tipsAllSeen();
        ASSERT_FALSE(HasFatalFailure());
        // Whatever the last click saved is written before the slot is put back over it.
        SaveManager::sharedManager().waitForWrites();
        copyFiles(kept.path(), slotFolder);
        QString error;
        SaveManager::sharedManager().setGameLoader(&loader);
        ASSERT_NE(SaveManager::sharedManager().loadSnapshotFromDirectory(slotFolder, &error, true), nullptr) << error.toStdString();
        SaveManager::sharedManager().setGameLoader(nullptr);
        open();
        openAsAPlayerDoes(row);
    }

    DesktopRecorder desktop;
    int keptDashboardView = 1;
    GameSlotLoader loader;
    QString slotFolder;
    QTemporaryDir kept;
};

}  // namespace

// Every visible, enabled button of every management screen and dialog, and of the HUD and the
// menu around them, does something a player sees when clicked: another screen or dialog, a
// layer over it, a page handed to the desktop, a turn played, or a change in what the game
// screen shows (a tip among them); a checkbox, radio button, segment or other toggle changes
// something besides its own look. Each button is pressed on the screen opened afresh on the
// same saved game.
TEST_F(ButtonTourTest, EveryButtonDoesSomethingWhenClickedOnBothProfiles)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        SCOPED_TRACE(profile.toStdString());
        Game& game = startGame(61, 3);
        slotFolder = game.saveSlot();
        GameController::saveGame(false);
        // The save is written on its own thread: the slot is whole once it is done.
        SaveManager::sharedManager().waitForWrites();
        copyFiles(slotFolder, kept.path());
        keptDashboardView = GameUI::dashboardView();
        open();
        int pressed = 0;
        bool frame = true;
        for (const ScreenInfo& row : ScreenTable::rows()) {
            const bool managementOrDialog = row.isManagementScreen || row.transition == transition_Dialog;
            if (!row.className || !managementOrDialog) continue;
            const QString name = QString::fromLatin1(row.className).remove(QStringLiteral("Controller"));
            SCOPED_TRACE(name.toStdString());
            reopen(row);
            ASSERT_FALSE(HasFatalFailure());
            const bool withFrame = frame;
            frame = false;
            const int count = int(pressable(withFrame).size());
            for (int i = 0; i < count; ++i) {
                if (i > 0) reopen(row);
                ASSERT_FALSE(HasFatalFailure());
                const QList<QAbstractButton*> buttons = pressable(withFrame);
                ASSERT_EQ(buttons.size(), count) << "the screen opens the same way each time";
                QAbstractButton* button = buttons[i];
                const QString what = Describe(button);
                // The pointer over the button before the click, no balloon open (a press anywhere
                // closes it) and no focus ring drawn before or after: a hover shade, a balloon
                // gone and a focus ring moved are not what the click did.
                GameUI::hideAllDescriptions();
                QTest::mouseMove(button, button->rect().center());
                unfocus();
                // A toggle changes its own look whatever it is wired to: what it does is looked
                // for everywhere but on itself.
                const QPointer<QAbstractButton> toggle = isToggle(button) ? button : nullptr;
                const Observed before = observe(toggle);
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
                unfocus();
                const Observed after = observe(toggle);
                EXPECT_FALSE(after == before) << what.toStdString() << (toggle ? " changes only its own look when clicked" : " does nothing when clicked");
                ++pressed;
            }
        }
        EXPECT_GT(pressed, 50);
        screen.reset();
        Game::reset();
    }
}

#include "TourTests.moc"
