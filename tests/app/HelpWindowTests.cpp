// The HUD's help and the manual it leads to, in the game's window at a scale other than 1, on the
// phone and the tablet: the manual opened at the screen's place shows that place's heading whole
// and clear of the page's ring; every screen's help stands its callouts clear of the words and
// controls of the page it covers.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "RingLook.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SeasonPictures.h"
#include "ui/toolkit/StandardButton.h"

#include <QLabel>
#include <QPolygonF>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class HelpWindowTest : public TipsOffWindowFixture {
protected:
    // The help of the screen shown, opened by a click on the HUD's "?" where the window shows it.
    HelpController* openHelpByClick()
    {
        click(shell()->guidance()->helpButton());
        EXPECT_TRUE(WaitUntil([this] { return shell()->helpScreen() != nullptr; }, 3000)) << "the HUD's ? opens the help";
        SettleEventsAndAnimations();
        return shell()->helpScreen();
    }
    // A saved game resumed at 1.25, its Clan screen shown and its help opened by a click.
    HelpController* openClansHelp()
    {
        savedGame(21);
        startOnProfile(1.25);
        if (HasFatalFailure()) return nullptr;
        resumeByKeys();
        if (HasFatalFailure()) return nullptr;
        openScreenByClicks(screen_Clan);
        if (HasFatalFailure()) return nullptr;
        return openHelpByClick();
    }
};

// The Clan's help pictures the season button with the very picture the HUD's button shows in the
// season now, at the button's size, and the window draws it where its symbol stands (the help
// showed a picture of its own, unlike the button's).
TEST_P(HelpWindowTest, TheHelpPicturesTheSeasonButtonAsTheButtonShows)
{
    HelpController* help = openClansHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(help, nullptr);
    ControlButton* season = shell()->guidance()->advanceSeasonButton();
    ASSERT_NE(season, nullptr);
    const QImage button = season->image(ControlButton::Normal);
    ASSERT_FALSE(button.isNull()) << "the season button shows a picture";
    QLabel* symbol = nullptr;
    for (QLabel* label : help->findChildren<QLabel*>(QStringLiteral("symbol")))
        if (label->property("imageName").toString() == QLatin1String(SeasonPictures::kSeasonButtonSymbol)) symbol = label;
    ASSERT_NE(symbol, nullptr) << "the Clan's help has the season button in its key";
    ASSERT_TRUE(symbol->isVisible());
    const QPixmap shown = symbol->pixmap();
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32), button.convertToFormat(QImage::Format_ARGB32))
        << "the help's picture is not the button's";
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(button.size()) / button.devicePixelRatio()) << "at the button's size";
    // (The key's row, symbol and words: a picture of a few points alone differs by its scaling's blur.)
    EXPECT_LT(windowlook::differenceFromWindow(*window, symbol->parentWidget()), windowlook::kSameLook) << "drawn where it stands";
    SaveScreenshot(window.get(), QStringLiteral("window-help-season-%1").arg(DeviceProfile::current().name));
}

// The manual opened from the Clan screen's help comes in at "The Clan", its heading scrolled to
// the page's top: the heading shows whole, and the ring the page draws while it holds the keys
// keeps clear of its letters.
TEST_P(HelpWindowTest, TheManualFromTheHelpShowsItsPlacesHeadingWholeAndClearOfTheRing)
{
    HelpController* help = openClansHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(help, nullptr);
    click(help->manualButton());
    ASSERT_TRUE(WaitUntil([this] { return shell()->manualController() != nullptr; }, 3000)) << "Manual opens the manual";
    SettleEventsAndAnimations();
    ManualDialogController* manual = shell()->manualController();
    ManualBrowser* page = manual->webView();
    ASSERT_EQ(focused(), page) << "the page holds the keys (" << keyplayer::where() << ")";
    ASSERT_TRUE(FocusRing::shows(page));

    const QRect line = ringlook::pageLineOf(page, QStringLiteral("The Clan"));
    ASSERT_FALSE(line.isEmpty()) << "the manual has the clan's place";
    EXPECT_GT(page->verticalScrollBar()->value(), 0) << "scrolled down to the clan's place";
    EXPECT_LT(std::abs(line.top() - page->viewport()->y()), 2) << "the heading is scrolled to the top";
    EXPECT_LE(line.bottom(), page->viewport()->geometry().bottom());
    const QImage with = windowlook::shownAt(*window, page);
    SaveScreenshot(window.get(), QStringLiteral("window-manual-at-clan-%1").arg(DeviceProfile::current().name));
    page->clearFocus();
    ASSERT_FALSE(FocusRing::shows(page));
    const QImage without = windowlook::shownAt(*window, page);
    const double scale = window->view()->scale();
    const QImage heading = ringlook::bandDownTo(without, line, scale);
    // Whole: its letters begin below the edge of the text's view, not at it.
    EXPECT_GT(ringlook::inkOf(heading, GameUI::adviceNameColor()).top(), page->viewport()->y() * scale) << "the heading's top is cut";
    EXPECT_GT(windowlook::expectRingClearOfWords(heading, ringlook::bandDownTo(with, line, scale), GameUI::adviceNameColor()), 0)
        << "the page's ring shows above the heading";
}

// Each screen and dialog whose HUD shows the "?" on the profile, its help opened by a click on it:
// the callouts (the texts that a line joins to the element they explain) stand clear of the
// words and controls of the page beneath the help, and of the help's own words.
TEST_P(HelpWindowTest, EveryScreensHelpStandsItsCalloutsClearOfThePagesWords)
{
    savedGame(21);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kApart = 4;
    int callouts = 0;
    // Sacred Time last: the year's end is not left by Escape.
    std::vector<ScreenInfo> rows(ScreenTable::rows().begin(), ScreenTable::rows().end());
    std::stable_partition(rows.begin(), rows.end(), [](const ScreenInfo& row) { return row.screenNumber != screen_SacredTime; });
    for (const ScreenInfo& row : rows) {
        if (!row.className || !(row.elements() & element_Help)) continue;
        if (HelpController::entryForScreen(row.screenNumber).isEmpty()) continue;
        SCOPED_TRACE(ScreenDescription(row.screenNumber).toStdString());
        // The management screens from their menu, the dialogs over the Clan screen.
        if (row.isManagementScreen && row.screenNumber != screen_SacredTime) {
            openScreenByClicks(row.screenNumber);
        } else {
            openScreenByClicks(screen_Clan);
            ASSERT_FALSE(HasFatalFailure());
            shell()->showManagementScreen(row.screenNumber, false);
            ASSERT_TRUE(WaitUntil([&] { return current() == row.screenNumber; }, 3000));
        }
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        HelpController* help = openHelpByClick();
        ASSERT_NE(help, nullptr);
        QStringList faults;
        for (QWidget* group : {help->leftCalloutGroup(), help->rightCalloutGroup()}) {
            if (!group->isVisible() || group->findChildren<QLabel*>().isEmpty()) continue;
            ++callouts;
            faults << UnderCover(window.get(), group, kApart);
        }
        SaveScreenshot(window.get(), QStringLiteral("window-help-%1-%2").arg(row.screenNumber).arg(DeviceProfile::current().name));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        click(help->closeButton());
        ASSERT_TRUE(WaitUntil([this] { return shell()->helpScreen() == nullptr; }, 3000)) << "Close closes the help";
        SettleEventsAndAnimations();
        if (!row.isManagementScreen) {
            key(Qt::Key_Escape);
            SettleEventsAndAnimations();
        }
    }
    EXPECT_GT(callouts, 0) << "the sample's help has callouts to place";
}

// The Clan screen's help shows its texts whole where the window has room for them: the panel is
// as tall as its words and the key's rows (the chief's ring, the seats), nothing to scroll, every
// row of the key inside what the panel shows and drawn there in the window; the callouts take the
// room left beside or below it, clear of its words. Tab still goes to Manual and Close, and
// Escape still closes the help.
TEST_P(HelpWindowTest, TheClansHelpShowsItsTextsWholeWithTheCalloutsClearOfThem)
{
    HelpController* help = openClansHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(help, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-help-clan-whole-%1").arg(DeviceProfile::current().name));
    QWidget* viewport = help->keyContainer()->parentWidget();
    auto* scroller = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    ASSERT_NE(scroller, nullptr) << "the texts stand in their scroller";
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0) << "the texts scroll by " << scroller->verticalScrollBar()->maximum()
                                                           << " points where the window has room for them";
    const QRect shows(viewport->mapTo(help, QPoint()), viewport->size());
    QList<QWidget*> words{help->screenOverall()};
    for (QLabel* label : help->keyContainer()->findChildren<QLabel*>(QStringLiteral("explanation"))) words.append(label);
    ASSERT_GT(words.size(), 2) << "the Clan's help has its key's rows";
    for (QWidget* text : words) {
        SCOPED_TRACE(static_cast<QLabel*>(text)->text().left(40).toStdString());
        const QRect at(text->mapTo(help, QPoint()), text->size());
        EXPECT_TRUE(shows.contains(at)) << "the text (" << at.y() << "-" << at.bottom() << ") lies outside what the panel shows ("
                                        << shows.y() << "-" << shows.bottom() << ")";
    }
    QWidget* texts = scroller->parentWidget();
    EXPECT_LT(windowlook::differenceFromWindow(*window, texts), windowlook::kSameLook) << "the help's texts are not drawn where they are";
    const QRect panel(texts->mapTo(help, QPoint()), texts->size());
    for (QWidget* group : {help->leftCalloutGroup(), help->rightCalloutGroup()}) {
        if (!group->isVisible() || group->findChildren<QLabel*>().isEmpty()) continue;
        EXPECT_FALSE(group->geometry().intersects(panel)) << group->objectName().toStdString() << " lies over the help's texts";
        EXPECT_TRUE(help->rect().contains(group->geometry())) << group->objectName().toStdString() << " runs off the help";
    }
    // The two callouts stand well apart: a few points between them, they read as one text (the
    // tablet's season callout stood flush under the council's).
    const QRect leftGroup = help->leftCalloutGroup()->geometry(), rightGroup = help->rightCalloutGroup()->geometry();
    if (help->leftCalloutGroup()->isVisible() && help->rightCalloutGroup()->isVisible()) {
        const int across = std::max(rightGroup.left() - leftGroup.right(), leftGroup.left() - rightGroup.right());
        const int down = std::max(rightGroup.top() - leftGroup.bottom(), leftGroup.top() - rightGroup.bottom());
        EXPECT_GE(std::max(across, down), 12) << "the callouts stand " << std::max(across, down) << " points apart";
    }
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // The keys as they were: Tab to Manual and Close, Escape closes.
    QList<QWidget*> reached;
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Tab);
        reached.append(focused());
    }
    EXPECT_TRUE(reached.contains(help->manualButton()) && reached.contains(help->closeButton())) << "Tab goes round Manual and Close";
    key(Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([this] { return shell()->helpScreen() == nullptr; }, 3000)) << "Escape closes the help";
}

// The Clan screen's help: each callout whose element shows (the council's row, the season's
// button, or on the phone the season's name on the HUD's strip) stands near it with a line drawn
// from the element's edge to its own, and a callout whose element does not show has no line. The
// line is drawn where it is: its pixels are red. On the phone's picture of the screen the line
// starts where the picture shows the element.
TEST_P(HelpWindowTest, TheClansCalloutsStandByWhatTheyExplainWithALineToIt)
{
    HelpController* help = openClansHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(help, nullptr);
    const QImage shown = windowlook::shownAt(*window, help);
    const double scale = window->view()->scale();
    SaveScreenshot(window.get(), QStringLiteral("window-help-clan-lines-%1").arg(DeviceProfile::current().name));
    const QSizeF room = help->size();
    const double reach = std::hypot(room.width(), room.height()) / 3;
    int lines = 0;
    struct Side {
        const char* name;
        QWidget* group;
        QWidget* line;
    };
    for (const Side& side : {Side{"Council", help->leftCalloutGroup(), help->leftCallout()},
                             Side{"Season", help->rightCalloutGroup(), help->rightCallout()}}) {
        SCOPED_TRACE(side.name);
        const QRectF element = shell()->rectForElement(QLatin1String(side.name));
        if (element.isEmpty()) {
            EXPECT_EQ(side.line, nullptr) << "a line to nothing";
            continue;
        }
        ASSERT_NE(side.line, nullptr) << "the element shows, and its callout has no line";
        ++lines;
        EXPECT_TRUE(side.line->isVisible());
        const QPointF from = side.line->property("from").toPointF();
        const QPointF to = side.line->property("to").toPointF();
        const QRectF shownElement = help->smallScreen() && help->smallScreen()->isVisible()
                                        ? QRectF()
                                        : element.translated(-QPointF(help->mapTo(help->window(), QPoint())));
        if (!shownElement.isEmpty()) {
            EXPECT_TRUE(shownElement.adjusted(-1, -1, 1, 1).contains(from)) << "the line starts at the element";
        } else {
            // On the screen's picture (the phone's help): the line starts at the element where
            // the picture shows it, the window's whole area scaled down to the picture's, and the
            // picture shows it there as the window does beneath the help (its words on the HUD's
            // leather, not the page's foot): their colours alike on the whole.
            const QRectF shot = help->smallScreen()->geometry();
            const double k = shot.width() / help->width();
            const QRectF inHelp = element.translated(-QPointF(help->mapTo(help->window(), QPoint())));
            const QRectF pictured(shot.x() + inHelp.x() * k, shot.y() + inHelp.y() * k, inHelp.width() * k, inHelp.height() * k);
            EXPECT_TRUE(pictured.adjusted(-1, -1, 1, 1).contains(from)) << "the line starts at the element as pictured";
            const auto meanColour = [](const QImage& image, const QRect& part) {
                double sums[3] = {0, 0, 0};
                int count = 0;
                for (int y = part.top(); y <= part.bottom(); ++y)
                    for (int x = part.left(); x <= part.right(); ++x, ++count) {
                        const QRgb c = image.pixel(x, y);
                        sums[0] += qRed(c);
                        sums[1] += qGreen(c);
                        sums[2] += qBlue(c);
                    }
                return count ? QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count)) : QColor();
            };
            // (What the help covers, seen with the help out of the way for a moment.)
            help->hide();
            const QImage uncovered = windowlook::shownAt(*window, help);
            help->show();
            SettleEventsAndAnimations();
            const QRect elementPixels = QRectF(inHelp.topLeft() * scale, inHelp.bottomRight() * scale).toRect() & uncovered.rect();
            const QRect picturePixels = QRectF(pictured.topLeft() * scale, pictured.bottomRight() * scale).toRect() & shown.rect();
            ASSERT_FALSE(elementPixels.isEmpty() || picturePixels.isEmpty());
            const QColor real = meanColour(uncovered, elementPixels);
            const QColor inPicture = meanColour(shown, picturePixels);
            const int apart = std::abs(real.red() - inPicture.red()) + std::abs(real.green() - inPicture.green()) + std::abs(real.blue() - inPicture.blue());
            EXPECT_LT(apart, 45) << "the picture shows something else where the element stands: " << inPicture.name().toStdString() << " for "
                                 << real.name().toStdString();
        }
        EXPECT_TRUE(QRectF(side.group->geometry()).adjusted(-1, -1, 1, 1).contains(to)) << "the line ends at its callout";
        // The line's way: straight from the element to its callout, or bent round what lies between.
        const QPolygonF way = side.line->property("path").value<QPolygonF>();
        ASSERT_GE(way.size(), 2) << "a line has two ends";
        EXPECT_EQ(way.first(), from);
        EXPECT_EQ(way.last(), to);
        double length = 0;
        for (qsizetype i = 1; i < way.size(); ++i) length += QLineF(way[i - 1], way[i]).length();
        EXPECT_LT(length, reach) << "the callout stands far from what it explains";
        // Each leg's middle is drawn red in the window.
        for (qsizetype i = 1; i < way.size(); ++i) {
            const QPointF middle = (way[i - 1] + way[i]) / 2;
            bool red = false;
            for (int dx = -2; dx <= 2 && !red; ++dx)
                for (int dy = -2; dy <= 2 && !red; ++dy) {
                    const QColor c = shown.pixelColor(QPoint(int(middle.x() * scale) + dx, int(middle.y() * scale) + dy));
                    red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
                }
            EXPECT_TRUE(red) << "no red line at the middle of leg " << i;
        }
        // The line crosses no words of the page beneath (the side menu's entries, the page's
        // texts) nor of the help: squares of the line's width and a point round it, every point
        // along its way between the element and its callout (where it ends, at their edges).
        const QPoint origin = side.line->parentWidget()->mapTo(side.line->window(), QPoint());
        const QRectF ends = QRectF(side.group->geometry()).adjusted(-2, -2, 2, 2);
        const QRectF starts = shownElement.adjusted(-2, -2, 2, 2);
        QList<QRect> along;
        for (qsizetype i = 1; i < way.size(); ++i) {
            const QLineF leg(way[i - 1], way[i]);
            const int steps = std::max(1, int(std::ceil(leg.length())));
            for (int step = 0; step <= steps; ++step) {
                const QPointF at = leg.pointAt(double(step) / steps);
                if (ends.contains(at) || starts.contains(at)) continue;
                along.append(QRectF(at.x() + origin.x() - 1.5, at.y() + origin.y() - 1.5, 3, 3).toAlignedRect());
            }
        }
        const QStringList crossed = WordsUnder(window.get(), side.line, along);
        if (!crossed.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-help-clan-line-crosses-%1").arg(DeviceProfile::current().name));
        EXPECT_EQ(crossed.join(QLatin1Char('\n')).toStdString(), "") << "the line crosses them";
    }
    if (!GameUI::smallLayout()) {
        EXPECT_EQ(lines, 2) << "the tablet shows the council's row and the season's button";
    } else {
        EXPECT_GE(lines, 1) << "the phone shows the season's name on the HUD's strip";
    }
}

// The help's panel (the screen's name, its texts and its buttons on their dark ground) shows as
// one ground in the window at scales other than 1, to its very edges: its margins, where no words
// stand, are the panel's colour on every row of the window it covers whole (no line of the page
// between its name, its texts and its buttons, nor along its edges), and the rows along its top
// and bottom edges, which it covers in part or not at all, show the panel or the help's own
// dimmed ground, never the page beneath lighter than both.
TEST_P(HelpWindowTest, TheHelpsPanelShowsItsOwnGroundToItsEdges)
{
    HelpController* help = openClansHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(help, nullptr);
    QWidget* panel = help->keyContainer()->parentWidget()->parentWidget()->parentWidget();
    ASSERT_TRUE(panel && panel->parentWidget() == help) << "the texts stand on the help's panel";
    const QColor ground = panel->palette().color(QPalette::Window);
    const auto isPanel = [&ground](QRgb p) {
        return std::abs(qRed(p) - ground.red()) + std::abs(qGreen(p) - ground.green()) + std::abs(qBlue(p) - ground.blue()) <= 12;
    };
    // The edges fall between pixels differently at each scale.
    for (const double scale : {1.25, 0.75, 1.1, 1.5}) {
        SCOPED_TRACE(testing::Message() << "at " << scale);
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        ASSERT_EQ(shell()->helpScreen(), help) << "the help stays up";
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        SaveScreenshot(window.get(), QStringLiteral("window-help-panel-%1-%2").arg(scale).arg(DeviceProfile::current().name));
        QWidget* viewport = window->view()->viewport();
        const QRectF at = window->view()->viewportTransform()
                              .mapRect(QRectF(QPointF(panel->mapTo(window->root(), QPoint())), QSizeF(panel->size())))
                              .translated(QPointF(viewport->mapTo(window.get(), QPoint())));
        const int left = int(std::ceil(at.left())) + 1, right = int(std::floor(at.right())) - 2;
        const int top = int(std::ceil(at.top())), bottom = int(std::floor(at.bottom())) - 1;
        ASSERT_TRUE(shown.rect().contains(QRect(QPoint(left, top - 8), QPoint(right, bottom + 8)))) << "the panel shows in the window";
        ASSERT_GT(right - left, 20);
        // Inside the panel its margins hold no words: the bands along its sides, all the way down,
        // and the bands along its top and bottom, all the way across, are its ground.
        const QMargins margins = panel->layout()->contentsMargins();
        const int side = int(std::floor(std::min(margins.left(), margins.right()) * scale)) - 2;
        const int end = int(std::floor(std::min(margins.top(), margins.bottom()) * scale)) - 2;
        ASSERT_GT(side, 2);
        ASSERT_GT(end, 2);
        QStringList faults;
        for (int y = top; y <= bottom; ++y) {
            const bool across = y < top + end || y > bottom - end;
            int other = 0;
            for (int x = left; x <= right; ++x)
                if (across || x < left + side || x > right - side) other += !isPanel(shown.pixel(x, y));
            if (other > 0) faults << QStringLiteral("row %1 inside the panel (%2-%3): %4 pixels of its margins not its ground")
                                           .arg(y).arg(top).arg(bottom).arg(other);
        }
        // Each edge's two rows beside the panel: no lighter than the panel's colour or the help's
        // ground (the page dimmed beneath it, as the lightest pixel of a few rows further out and
        // a few columns either side shows it, past the dimmed words of the page), as they are
        // where the edge cuts a pixel in two.
        const auto lighter = [&](int x, int y, int out) {
            constexpr int kNear = 10;
            constexpr int kAside = 8;
            int red = ground.red(), green = ground.green(), blue = ground.blue();
            for (int further = 3; further <= 6; ++further)
                for (int aside = std::max(left, x - kAside); aside <= std::min(right, x + kAside); ++aside) {
                    const QRgb o = shown.pixel(aside, y + further * out);
                    red = std::max(red, qRed(o)), green = std::max(green, qGreen(o)), blue = std::max(blue, qBlue(o));
                }
            const QRgb p = shown.pixel(x, y);
            return qRed(p) > red + kNear || qGreen(p) > green + kNear || qBlue(p) > blue + kNear;
        };
        for (const auto& [edge, out] : {std::pair{top - 1, -1}, std::pair{bottom + 1, 1}})
            for (int y = edge; y != edge + 2 * out; y += out) {
                int light = 0;
                for (int x = left; x <= right; ++x) light += lighter(x, y, out);
                if (light > 0) faults << QStringLiteral("row %1 along the panel's %2 edge: %3 pixels lighter than the panel and the help's ground")
                                              .arg(y).arg(out < 0 ? QStringLiteral("top") : QStringLiteral("bottom")).arg(light);
            }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Each management page stands clear of the HUD's "?": the button lies wholly beside the page's
// frame or wholly inside it, never across its edge, in the window where it is drawn; the page's
// words stay out from under it, and it still takes the keys with its ring showing.
TEST_P(HelpWindowTest, TheHelpButtonStandsBesideEachManagementPageNeverAcrossItsFrame)
{
    savedGame(21);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0);
    const int screens[] = {screen_Clan, screen_Magic, screen_Relations, screen_War, screen_Wealth, screen_Lore, screen_Saga, screen_Controls};
    for (const int number : screens) {
        SCOPED_TRACE(ScreenDescription(number).toStdString());
        openScreenByClicks(number);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        ControlButton* help = shell()->guidance()->helpButton();
        if (!help->isVisible()) continue;
        // The page's frame: the vellum's sheet, or the management page's own.
        BaseController* installed = shell()->installedScreen();
        QRectF frame;
        QWidget* page = installed;
        if (auto* vellum = qobject_cast<VellumController*>(installed)) frame = vellum->openArea();
        else if (auto* management = qobject_cast<ManagementController*>(installed)) frame = management->pageRect();
        ASSERT_FALSE(frame.isEmpty()) << "a page with a frame";
        const QRect frameShown(windowlook::onViewport(*window, page, frame.topLeft().toPoint()),
                               windowlook::onViewport(*window, page, frame.bottomRight().toPoint()));
        const QRect helpShown(windowlook::onViewport(*window, help, QPoint()), windowlook::onViewport(*window, help, help->rect().bottomRight()));
        SaveScreenshot(window.get(), QStringLiteral("window-help-beside-%1-%2").arg(number).arg(DeviceProfile::current().name));
        EXPECT_TRUE(!frameShown.intersects(helpShown) || frameShown.contains(helpShown))
            << "the ? at " << helpShown.x() << "," << helpShown.y() << " " << helpShown.width() << "x" << helpShown.height()
            << " lies across the page's frame " << frameShown.x() << "," << frameShown.y() << " " << frameShown.width() << "x"
            << frameShown.height();
        const QStringList under = UnderCover(window.get(), help);
        EXPECT_TRUE(under.isEmpty()) << under.join(QLatin1Char('\n')).toStdString();
        EXPECT_LT(windowlook::differenceFromWindow(*window, help), windowlook::kSameLook) << "the ? is drawn where it is";
        help->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        EXPECT_TRUE(FocusRing::shows(help)) << "the ? shows its ring while it holds the keys";
        key(Qt::Key_Space);
        ASSERT_TRUE(WaitUntil([this] { return shell()->helpScreen() != nullptr; }, 3000)) << "Space on the ? opens the help";
        SettleEventsAndAnimations();
        key(Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([this] { return shell()->helpScreen() == nullptr; }, 3000)) << "Escape closes the help";
        SettleEventsAndAnimations();
    }
}

// Sacred Time's help, opened by a click on the HUD's "?" and closed by Escape in a game resumed
// there: the keys come back where they were, to the "?" the click left them on while it shows,
// else to a control of the page, with their ring shown in the window; and Tab goes on from there
// over shown controls, each with its ring.
TEST_P(HelpWindowTest, AfterSacredTimesHelpTheKeysComeBackWithTheirRing)
{
    savedGame(21, true);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return current() == screen_SacredTime; }, 3000)) << "the game resumes at Sacred Time";
    SettleEventsAndAnimations();
    QWidget* help = shell()->guidance()->helpButton();
    ASSERT_NE(openHelpByClick(), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([this] { return shell()->helpScreen() == nullptr; }, 3000)) << "Escape closes the help";
    SettleEventsAndAnimations();
    QWidget* back = focused();
    ASSERT_NE(back, nullptr) << "nothing holds the keys after the help";
    if (help->isVisible()) {
        EXPECT_EQ(back, help) << "after the help the keys are on " << keyplayer::named(back);
    } else {
        EXPECT_TRUE(shell()->installedScreen()->isAncestorOf(back)) << "after the help the keys are on " << keyplayer::named(back);
    }
    EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, back)) << "no ring shows on " << keyplayer::named(back);
    for (int press = 0; press < 3; ++press) {
        key(Qt::Key_Tab);
        SettleEventsAndAnimations();
        QWidget* at = focused();
        ASSERT_NE(at, nullptr) << "Tab leaves the keys nowhere";
        EXPECT_TRUE(at->isVisible() && !at->visibleRegion().isEmpty()) << "Tab rests on an unseen " << keyplayer::named(at);
        EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, at)) << "no ring shows on " << keyplayer::named(at);
    }
    SaveScreenshot(window.get(), QStringLiteral("window-help-sacred-closed-%1").arg(DeviceProfile::current().name));
}

INSTANTIATE_TEST_SUITE_P(Profiles, HelpWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

// Sacred Time's help on the tablet, which shows the screen's small picture beside its words there
// (the management screens show their help over themselves): the picture is the screen's page and
// fills the box it stands in to every edge, with no dark room round it (the places the side menu
// and the strip leave when they are not in the picture). At each edge, a band of the box's
// drawing some pixels deep is mostly the page's (its thin rim aside), not dark.
class SacredHelpWindowTest : public HelpWindowTest {};

TEST_P(SacredHelpWindowTest, SacredTimesSmallPictureFillsItsBox)
{
    savedGame(21);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Clan);
    ASSERT_FALSE(HasFatalFailure());
    shell()->showManagementScreen(screen_SacredTime, false);
    ASSERT_TRUE(WaitUntil([&] { return current() == screen_SacredTime; }, 3000));
    SettleEventsAndAnimations();
    HelpController* help = openHelpByClick();
    ASSERT_NE(help, nullptr);
    QLabel* picture = help->smallScreen();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible()) << "Sacred Time's help shows the screen's picture";
    const QImage shown = windowlook::shownAt(*window, picture);
    SaveScreenshot(window.get(), QStringLiteral("window-help-sacred-picture-%1").arg(DeviceProfile::current().name));
    ASSERT_FALSE(shown.isNull());
    constexpr int kBand = 10;
    // Darker than any of the page's drawing (its parchment, its rollers, its ink is thin).
    constexpr int kDark = 60;
    struct Edge {
        const char* name;
        QRect band;
    };
    const int w = shown.width();
    const int h = shown.height();
    for (const Edge& edge : {Edge{"left", QRect(0, kBand, kBand, h - 2 * kBand)}, Edge{"right", QRect(w - kBand, kBand, kBand, h - 2 * kBand)},
                             Edge{"top", QRect(kBand, 0, w - 2 * kBand, kBand)}, Edge{"bottom", QRect(kBand, h - kBand, w - 2 * kBand, kBand)}}) {
        int dark = 0;
        int all = 0;
        for (int y = edge.band.top(); y <= edge.band.bottom(); ++y)
            for (int x = edge.band.left(); x <= edge.band.right(); ++x, ++all)
                if (qGray(shown.pixel(x, y)) < kDark) ++dark;
        EXPECT_LT(dark * 2, all) << "the picture's " << edge.name << " edge is dark room round the page (" << dark << " of " << all
                                 << " pixels)";
    }
}

INSTANTIATE_TEST_SUITE_P(Tablet, SacredHelpWindowTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
