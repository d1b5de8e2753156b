// Small things of the look in the program's window, the game shown at a scale other than 1, on
// the phone and the tablet: the emissary dialog's clan list shows every name whole; the reorganize
// dialog's cards draw whole lines of their details only; the ritual
// dialog's candidates bead, when nothing can be previewed, is drawn faded as a disabled control is
// and is no stop of the keys; the settings panel's version line stands apart from its notice; a
// battle's outcome pictures show at full strength. What stands over a dialog leaves its words and
// controls to the player: the tip's line to the leader sheet's skill buttons crosses none of the
// sheet's words, no tip stays over the About card, the balloon that tells of a clan chosen in a
// dialog's list covers no control and stands on the page, and the caravan's clan list keeps its scroll bar off the choices beside it.
// The council's remarks on a dialog cover none of its words and controls, keep a clear gap from
// the controls and, on the tablet, point at the face that speaks.
// A sacrifice with no blessing to ask for greys its blessings and gives its note room; the venture
// dialog opens on a venture that can start.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"

#include "app/ControlsOverlay.h"
#include "app/MainMenuController.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "game/Venture.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/SacrificeDecisions.h"
#include "playerclan/VentureDecisions.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/scene/BattleResultsController.h"
#include "ui/shell/GameController.h"
#include "ScreenPlayer.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/help/InfoDialogController.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/dialogs/SacrificeDialogController.h"
#include "ui/dialogs/VentureDialogController.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/screens/ManagementController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/screens/AdvisorsView.h"
#include "model/Person.h"
#include "ui/screens/CardDetails.h"
#include "ui/screens/PersonList.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/screens/ManagementController.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "TutorialTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QHash>
#include <QLabel>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointer>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QListView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <QFontMetrics>
#include <cmath>
#include <functional>
#include <optional>

namespace {

class DialogLookWindowTest : public TipsOffWindowFixture {
protected:
    // The saved game every test here plays, resumed by keys in the window scaled by `scale`.
    void resumeTheSavedGameScaledBy(double scale)
    {
        savedGame(21);
        startOnProfile(scale);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
    }

    // The dialog opened by a click on the button of that name on `screen`, reached by clicks.
    template <class Dialog>
    Dialog* openDialogByClicks(int screen, const char* button, int dialogScreen)
    {
        openScreenByClicks(screen);
        if (HasFatalFailure()) return nullptr;
        QAbstractButton* opens = shownButtonNamed(QLatin1String(button));
        EXPECT_NE(opens, nullptr) << "the screen shows no " << button;
        if (!opens) return nullptr;
        click(opens);
        SettleEventsAndAnimations();
        EXPECT_EQ(current(), dialogScreen) << button << " opens its dialog";
        keys.foldCard();
        return InstalledScreen<Dialog>(shell());
    }

    // The council's row over `dialog`: on the phone brought up by the HUD's advice button, on the
    // tablet the HUD's own row; null, with a failure told, where it does not show.
    AdvisorsView* councilUpOver(ManagementController* dialog)
    {
        GuidanceController* hud = shell()->guidance();
        if (!GameUI::smallLayout()) {
            AdvisorsView* row = hud->advisorsRow();
            EXPECT_TRUE(row && row->isVisible()) << "the council's row shows";
            return row && row->isVisible() ? row : nullptr;
        }
        click(hud->adviceButton());
        const bool up = WaitUntil([dialog] { return dialog->adviceRow() && dialog->adviceRow()->isVisible(); }, 3000);
        EXPECT_TRUE(up) << "the council comes up";
        return up ? dialog->adviceRow() : nullptr;
    }

    // The council's remark showing in the window, if any.
    DescriptionBox* shownRemark() const
    {
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->style() == 'A') return box;
        return nullptr;
    }

    // `look` at the window as it stands, scaled up, and then again with the window at its
    // smallest (the game drawn at under half its size); each told by its name.
    void lookScaledThenAtTheSmallest(const std::function<void(const QString&)>& look)
    {
        for (const QString size : {QStringLiteral("scaled"), QStringLiteral("smallest")}) {
            SCOPED_TRACE(size.toStdString());
            if (size == QStringLiteral("smallest")) {
                window->resize(window->minimumSize());
                SettleEventsAndAnimations();
                ASSERT_LT(window->view()->scale(), 0.5) << "the window at its smallest";
            }
            look(size);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    // Where the window draws `inRoot`, a rectangle of the game's root, in the window's pixels.
    QRect inWindowPixels(const QRectF& inRoot) const
    {
        return window->view()->mapFromScene(inRoot).boundingRect().translated(window->view()->viewport()->mapTo(window.get(), QPoint()));
    }

    // The tips on, as a new player has them, from the next screen that asks for one.
    static void tipsOn()
    {
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
        Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    }
    // The tip card that shows in the window, if any.
    TutorialView* shownTip() const
    {
        for (TutorialView* view : window->root()->findChildren<TutorialView*>())
            if (view->isVisible()) return view;
        return nullptr;
    }

    // The saved game in a window scaled by 1.25, the War page's warriors dialog opened by a
    // click, its tip folded and no balloon up.
    void openTheWarriorsDialogByClicks()
    {
        resumeTheSavedGameScaledBy(1.25);
        ASSERT_FALSE(HasFatalFailure());
        openScreenByClicks(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton* opens = shownButtonNamed(QStringLiteral("Recruit or dismiss warriors"));
        ASSERT_NE(opens, nullptr);
        click(opens);
        keys.foldCard();
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
    }

    // Scrolls `list` to `row` and clicks the row where the window shows it; false, with no click,
    // when the row's middle stays out of the list's view.
    bool clickRowInTheWindow(QAbstractItemView* list, int row)
    {
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        SettleEventsAndAnimations();
        const QRect at = list->visualRect(index);
        if (!list->viewport()->rect().contains(at.center())) return false;
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, list->viewport(), at.center()));
        SettleEventsAndAnimations();
        return true;
    }

    // The mean difference per channel between two pictures of one size.
    static double meanDifference(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
        double total = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col) {
                const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
                total += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 3.0;
            }
        return total / std::max(1, x.width() * x.height());
    }
};

// Every clan's name shows whole in the emissary dialog's list, as the player opens it from the
// Relations screen: the list is as wide as its longest row needs. ("Amberfolk" showed as
// "Amberf..." beside its marks, with room to spare beside the list.)
TEST_P(DialogLookWindowTest, TheEmissaryListShowsEveryClanNameWhole)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<EmissaryDialogController>(screen_Relations, "Send Emissary", screen_Emissary);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    QListView* list = dialog->clanList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_GE(list->model()->rowCount(), 3) << "clans to send to";
    QStringList cut;
    for (const QString& fault : CutTexts(window.get()))
        if (fault.contains(QStringLiteral("item \""))) cut << fault;
    SaveScreenshot(window.get(), QStringLiteral("window-emissary-list-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// The ritual dialog of a clan that knows no story well enough to enact: its CANDIDATES bead, which
// can show no one, is drawn faded (as a disabled checkbox or page button is), not as the CLOSE
// bead beside it; Tab goes round the dialog without resting on it; a click on it opens nothing.
TEST_P(DialogLookWindowTest, ADisabledBeadLooksDisabledAndTheKeysPassIt)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<RitualDialogController>(screen_Magic, "Ritual", screen_Ritual);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    ChooseLeaderBeadButton* bead = dialog->chooseLeaderButton();
    ASSERT_TRUE(bead->isVisible());
    ASSERT_FALSE(bead->isEnabled()) << "no ritual to preview candidates for";

    // As the window shows it, disabled and (for the comparison alone) enabled.
    const QImage disabled = windowlook::shownAt(*window, bead);
    bead->setEnabled(true);
    const QImage enabled = windowlook::shownAt(*window, bead);
    bead->setEnabled(false);
    SettleEventsAndAnimations();
    ASSERT_EQ(disabled.size(), enabled.size());
    // The page's ground beneath the bead, from the page with the bead hidden in its place.
    const QSizePolicy policy = bead->sizePolicy();
    QSizePolicy keepingItsPlace = policy;
    keepingItsPlace.setRetainSizeWhenHidden(true);
    bead->setSizePolicy(keepingItsPlace);
    bead->hide();
    const QImage ground = windowlook::shownAt(*window, bead);
    bead->show();
    bead->setSizePolicy(policy);
    SettleEventsAndAnimations();
    const double faded = meanDifference(disabled, ground), full = meanDifference(enabled, ground);
    SaveScreenshot(window.get(), QStringLiteral("window-ritual-disabled-bead-%1").arg(DeviceProfile::current().name));
    EXPECT_GT(meanDifference(disabled, enabled), 8.0) << "the disabled bead is drawn as the enabled one";
    EXPECT_LT(faded, full * 0.75) << "the disabled bead stands out from the page as much as an enabled one (" << faded << " against "
                                  << full << ")";

    // The keys: a round of Tab from the dialog's first stop never rests on the bead.
    QWidget* first = focused();
    ASSERT_NE(first, nullptr) << "the dialog gives the keys to a control";
    for (int stop = 0; stop < 40; ++stop) {
        key(Qt::Key_Tab);
        EXPECT_NE(focused(), bead) << "Tab rests on the disabled bead";
        if (focused() == first) break;
    }
    EXPECT_EQ(focused(), first) << "Tab goes round the dialog";
    click(bead);
    EXPECT_EQ(dialog->chooseLeaderDialog(), nullptr) << "a click on the disabled bead opens the candidates";
    EXPECT_EQ(current(), screen_Ritual);
}

// The reorganize dialog's leader cards, as the window shows them: a card's details (each column
// of them) end on a whole line, and of the lines below it, which scroll into view, nothing is
// drawn; or they show whole. (The tops of the next line's letters showed as faint marks along the
// foot of a card.)
TEST_P(DialogLookWindowTest, AReorganizeCardShowsItsDetailsWholeLinesOnly)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<ReorganizeDialogController>(screen_Clan, "Reorganize", screen_Reorganize);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    const double scale = window->view()->scale();
    ASSERT_NE(scale, 1.0);
    int looked = 0, whole = 0;
    for (const Person* person : dialog->list()->leaders()) {
        PersonCell* card = dialog->list()->cellForPersonIndex(person->index());
        if (!card || !card->isVisible() || !card->initialized()) continue;
        for (CardDetails* detail : card->findChildren<CardDetails*>()) {
            if (!detail->isVisible() || detail->visibleRegion().boundingRect() != detail->rect()) continue;
            // The top of the first line that does not show whole: from there down, the card shows
            // what lies behind its details.
            const QTextDocument* document = detail->document();
            double cut = -1;
            for (QTextBlock block = document->begin(); block.isValid() && cut < 0; block = block.next()) {
                const double blockTop = document->documentLayout()->blockBoundingRect(block).top();
                for (int i = 0; block.layout() && i < block.layout()->lineCount() && cut < 0; ++i) {
                    const QTextLine line = block.layout()->lineAt(i);
                    if (blockTop + line.y() + line.height() > detail->height() + 0.5) cut = blockTop + line.y();
                }
            }
            if (cut < 0) {
                EXPECT_LE(document->size().height(), detail->height() + 0.5) << person->name().toStdString() << ": lines that neither show nor are cut";
                ++whole;
                continue;
            }
            ++looked;
            const QImage shown = windowlook::shownAt(*window, card).convertToFormat(QImage::Format_RGB32);
            detail->hide();
            const QImage behind = windowlook::shownAt(*window, card).convertToFormat(QImage::Format_RGB32);
            detail->show();
            SettleEventsAndAnimations();
            ASSERT_EQ(shown.size(), behind.size());
            // The window's rows from the one the cut crosses down to the card's foot.
            const int firstRow = int(std::floor((detail->y() + cut) * scale));
            int marked = 0;
            for (int y = firstRow; y < shown.height() - 1; ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y), q = behind.pixel(x, y);
                    if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 6) ++marked;
                }
            EXPECT_EQ(marked, 0) << person->name().toStdString() << ": " << marked << " pixels of the cut line drawn below "
                                 << detail->y() + cut << " points";
        }
    }
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-cards-%1").arg(DeviceProfile::current().name));
    EXPECT_GT(looked + whole, 1) << "cards whose details go on below their foot, or show whole";
}

// A raid on the clan fought out by clicks in the window to its results: each side's outcome
// picture shows there at full strength, as the picture itself looks scaled to its place, not
// blended into the parchment beneath it (they read faded, half their width and their top melting
// into the page); their reflections below them fade.
TEST_P(DialogLookWindowTest, TheBattleOutcomePicturesShowAtFullStrength)
{
    savedGame(47);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    Clan* raider = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!raider && !clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) raider = clan;
    ASSERT_NE(raider, nullptr);
    Game::sharedGame().queue().queueRaid(type_Raid, 0, raider->index(), 0);
    GameController::sharedController().advanceTurn();
    SettleEventsAndAnimations();
    const auto clickInWindow = [this](QAbstractButton* button) { click(button); };
    for (int step = 0; step < 100 && !shell()->resultsScreen() && screenplayer::answerWhatShows(clickInWindow); ++step) {
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
    }
    auto* results = qobject_cast<BattleResultsController*>(shell()->resultsScreen());
    ASSERT_NE(results, nullptr) << "the battle ends in its results";
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-battle-results-%1").arg(DeviceProfile::current().name));
    struct Side {
        const char* picture;
        int outcome;
    };
    for (const Side side : {Side{"leftResult", -1}, Side{"rightResult", 1}}) {
        SCOPED_TRACE(side.picture);
        auto* view = results->findChild<QLabel*>(QLatin1String(side.picture));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible()) << "the sample has a picture for every outcome";
        const QImage shown = windowlook::shownAt(*window, view);
        const QImage picture = Game::sharedGame().outcomeImageFor(side.outcome).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The parchment beneath, from the panel with the picture hidden in its place.
        view->hide();
        const QImage ground = windowlook::shownAt(*window, view);
        view->show();
        SettleEventsAndAnimations();
        ASSERT_EQ(shown.size(), ground.size());
        const double faded = meanDifference(shown, picture), apart = meanDifference(ground, picture);
        EXPECT_LT(faded, apart * 0.2) << "the picture as shown differs from itself by " << faded << ", the parchment by " << apart;

        // Its place keeps the art's shape, no larger than the art is drawn, and on the tablet's
        // wide panel is a fair share of it, beside the table, not a thumbnail in its corner.
        const QSizeF art = view->pixmap().deviceIndependentSize();
        EXPECT_NEAR(double(view->width()) / view->height(), art.width() / art.height(), 0.05);
        EXPECT_LE(view->width(), art.width());
        const QRect inPanel(view->mapTo(results->clipper(), QPoint()), view->size());
        EXPECT_TRUE(results->clipper()->rect().contains(inPanel));
        const QRect table(results->findChild<QWidget*>(QStringLiteral("results"))->mapTo(results->clipper(), QPoint()),
                          results->findChild<QWidget*>(QStringLiteral("results"))->size());
        EXPECT_FALSE(table.intersects(inPanel)) << "beside the table";
        if (DeviceProfile::current().layout == DeviceLayout::Tablet) {
            EXPECT_GE(view->width() * 6, results->clipper()->width()) << view->width() << " of the panel's " << results->clipper()->width();
            // The panel's height grows with the aftermath's words; the picture and its reflection
            // stand in the table's band.
            EXPECT_GE(view->height() * 2 * 2, table.height()) << view->height() << " and its reflection in the table's band of " << table.height();
        }
    }
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // The reflections fade into the page: nearer the parchment than the picture is.
    for (const Side side : {Side{"leftResultMirror", -1}, Side{"rightResultMirror", 1}}) {
        SCOPED_TRACE(side.picture);
        auto* view = results->findChild<QLabel*>(QLatin1String(side.picture));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        const QImage shown = windowlook::shownAt(*window, view);
        const QImage picture = Game::sharedGame().outcomeImageFor(side.outcome).mirrored(true, false).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(meanDifference(shown, picture), 8.0) << "the reflection shows at full strength";
    }
}

// The paragraphs of a card's details that show whole at their view's top, each with its rectangle
// in the card's points.
QList<QPair<QString, QRect>> wholeDetails(const CardDetails* view, const QWidget* card)
{
    QList<QPair<QString, QRect>> shown;
    const QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        if (box.bottom() > view->height() + 0.5) break;
        // A value's words are joined by spaces that do not break (they read as spaces).
        shown.append({block.text().replace(QChar::Nbsp, QLatin1Char(' ')), QRect(view->mapTo(card, box.topLeft().toPoint()), box.size().toSize())});
    }
    return shown;
}

// The reorganize dialog's cards, opened from the Clan page in the window: every card that shows
// whole shows its person's name, family and every skill with its level, each whole, and the window
// draws them there. (The phone's cards ended on the family and showed no skill.)
TEST_P(DialogLookWindowTest, AReorganizeCardShowsEverySkill)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<ReorganizeDialogController>(screen_Clan, "Reorganize", screen_Reorganize);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-skills-%1").arg(DeviceProfile::current().name));
    int looked = 0;
    for (const Person* person : dialog->list()->leaders()) {
        PersonCell* card = dialog->list()->cellForPersonIndex(person->index());
        if (!card || !card->isVisible() || !card->initialized() || card->visibleRegion().boundingRect() != card->rect()) continue;
        ++looked;
        SCOPED_TRACE(person->name().toStdString());
        QList<QPair<QString, QRect>> shown;
        for (const CardDetails* view : card->findChildren<CardDetails*>())
            if (view->isVisible()) shown += wholeDetails(view, card);
        QStringList wanted = person->attributedTextFor(Person::card_Skills).plainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(wanted.isEmpty()) << "a leader with skills";
        if (person->family() && !person->family()->name().isEmpty()) wanted.prepend(QStringLiteral("Family: ") + person->family()->name());
        for (const QString& line : wanted) {
            const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](const auto& detail) { return detail.first == line; });
            if (found == shown.cend()) {
                ADD_FAILURE() << "\"" << line.toStdString() << "\" does not show whole";
                continue;
            }
            EXPECT_GE(windowlook::firstInkFromLeft(*window, card, found->second), 0) << "\"" << line.toStdString() << "\" is not drawn";
        }
    }
    EXPECT_GT(looked, 1) << "cards that show whole";
}

// The reorganize dialog's cards in the window at three quarters' scale: no detail's value is cut
// or parted across lines ("Food: Very" above "Good"), nor does a line run past its card's column;
// a value that does not fit beside its label wraps whole under it.
TEST_P(DialogLookWindowTest, AReorganizeCardKeepsEachValueWhole)
{
    resumeTheSavedGameScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<ReorganizeDialogController>(screen_Clan, "Reorganize", screen_Reorganize);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(window->view()->scale(), 1.0);
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-values-%1").arg(DeviceProfile::current().name));
    int wrapped = 0;
    for (const Person* person : dialog->list()->leaders()) {
        PersonCell* card = dialog->list()->cellForPersonIndex(person->index());
        if (!card || !card->isVisible() || !card->initialized()) continue;
        for (const CardDetails* view : card->findChildren<CardDetails*>())
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
                wrapped += block.layout() && block.layout()->lineCount() > 1 ? 1 : 0;
    }
    EXPECT_GT(wrapped, 0) << "details that wrap in the cards' columns";
    QStringList cut;
    for (const QString& fault : CutTexts(window.get()))
        if (fault.startsWith(QLatin1String("CardDetails"))) cut << fault;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Where a label's words lie, in `to`'s points: the text's bounding box placed in the label as
// its alignment places it.
QRect wordsOf(const QLabel* label, const QWidget* to)
{
    const QFontMetrics metrics(label->font());
    const QRect box = metrics.boundingRect(label->contentsRect(), int(label->alignment()), label->text());
    return QRect(label->mapTo(to, box.topLeft()), box.size());
}

// Each dialog with amount sliders, opened as the player opens it from its page, in the window at a
// scale other than 1: every slider's caption, value and maximum keep off the slider's groove and
// steppers and off each other's words, within its own slider and against its neighbours'. (On
// the phone the captions and values ran into the sliders.)
TEST_P(DialogLookWindowTest, EverySliderKeepsItsWordsOffItsControls)
{
    struct Way {
        int page;
        const char* button;
        int dialog;
    };
    const Way ways[] = {{screen_War, "Recruit or dismiss warriors", screen_Warriors},
                        {screen_War, "Raid", screen_Raid},
                        {screen_Relations, "Send Emissary", screen_Emissary},
                        {screen_Wealth, "Send Caravan", screen_Caravan},
                        {screen_Magic, "Sacrifice", screen_Sacrifice}};
    // What two sliders side by side keep between them, so that neither's words read as the other's.
    constexpr int kApart = 8;
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.button);
        openScreenByClicks(way.page);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton* opens = shownButtonNamed(QLatin1String(way.button));
        ASSERT_NE(opens, nullptr) << "the page offers " << way.button;
        click(opens);
        keys.foldCard();
        ASSERT_EQ(current(), way.dialog) << way.button << " opens its dialog";
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QWidget* dialog = shell()->installedScreen();
        QList<RingSlider*> sliders;
        for (RingSlider* slider : dialog->findChildren<RingSlider*>())
            if (slider->isVisible()) sliders << slider;
        ASSERT_FALSE(sliders.isEmpty()) << "the dialog shows sliders";
        // The words and the controls of every slider, in the dialog's points.
        struct Part {
            QString name;
            QRect at;
            bool words;
            const RingSlider* slider;
        };
        QList<Part> parts;
        for (RingSlider* slider : sliders) {
            const QString of = slider->caption();
            const auto control = [&](QWidget* w, const char* what) {
                if (w->isVisible()) parts.append({QStringLiteral("%1 (%2)").arg(of, QLatin1String(what)), QRect(w->mapTo(dialog, QPoint()), w->size()), false, slider});
            };
            const auto words = [&](QLabel* label, const char* what) {
                if (label->isVisible() && !label->text().isEmpty())
                    parts.append({QStringLiteral("%1 (%2 \"%3\")").arg(of, QLatin1String(what), label->text()), wordsOf(label, dialog), true, slider});
            };
            // The groove and thumb: the slider's middle band, as high as its thumb.
            const QRectF thumb = slider->slider()->thumbRect();
            parts.append({QStringLiteral("%1 (groove)").arg(of),
                          QRect(slider->slider()->mapTo(dialog, QPoint(0, int(thumb.top()))), QSize(slider->slider()->width(), int(thumb.height()))),
                          false, slider});
            control(slider->minusButton(), "minus");
            control(slider->plusButton(), "plus");
            words(slider->captionLabel(), "caption");
            words(slider->valueLabel(), "value");
            words(slider->maxLabel(), "maximum");
        }
        QStringList crowded;
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                const bool neighbours = parts[i].slider != parts[j].slider;
                // Within a slider its words keep off its controls and each other; two sliders
                // keep kApart points between any of their parts.
                if (!neighbours && !(parts[i].words || parts[j].words)) continue;
                const QRect a = parts[i].at, b = parts[j].at;
                const int gap = std::max({b.left() - a.right() - 1, a.left() - b.right() - 1, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
                if (gap < (neighbours ? kApart : 0))
                    crowded << QStringLiteral("%1 runs into %2 (%3 points apart)").arg(parts[i].name, parts[j].name).arg(gap);
            }
        // The groove keeps the room it asks for, twice its thumb: a slider squeezed below it is
        // all thumb, its steppers against each other.
        for (RingSlider* slider : sliders) {
            const double thumb = slider->slider()->thumbRect().width();
            EXPECT_GE(slider->slider()->width(), 2 * thumb) << slider->caption().toStdString() << ": the groove is all thumb";
        }
        SaveScreenshot(window.get(), QStringLiteral("window-sliders-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name));
        EXPECT_EQ(crowded, QStringList());
        // Each slider's words uncut and its steppers under nothing, where the dialog opens.
        QStringList cut;
        for (const QString& fault : CutTexts(window.get()) + OverlappingTexts(window.get()) + CoveredControls(window.get()))
            for (RingSlider* slider : sliders)
                if (fault.contains(slider->caption())) cut << fault;
        EXPECT_EQ(cut, QStringList());
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), way.page) << "Escape closes the dialog";
    }
}

// The sacrifice dialog as it opens from the Magic screen, for each god listed there: what the
// player decides with shows without scrolling, every amount slider and the SACRIFICE button whole
// on the parchment's view, none under the HUD. (On the phone the sliders stood partly below the
// view and SACRIFICE wholly below it.)
TEST_P(DialogLookWindowTest, TheSacrificeDialogOpensWithItsSlidersAndActionInSight)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    QListView* gods = magic->deityList();
    const int count = gods->model()->rowCount();
    ASSERT_GE(count, 2) << "gods to sacrifice to";
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    int looked = 0;
    for (int row = 0; row < count; ++row) {
        openScreenByClicks(screen_Magic);
        ASSERT_FALSE(HasFatalFailure());
        const QModelIndex index = gods->model()->index(row, 0);
        gods->scrollTo(index);
        SettleEventsAndAnimations();
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, gods->viewport(), gods->visualRect(index).center()));
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        SCOPED_TRACE(magic->deityName()->text().toStdString());
        QAbstractButton* opens = magic->bargainSacrificeButton();
        if (!opens->isVisible() || !opens->isEnabled()) continue;
        click(opens);
        keys.foldCard();
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), int(screen_Sacrifice)) << "SACRIFICE opens its dialog";
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        auto* dialog = qobject_cast<ManagementDialogController*>(vellum->interior());
        ASSERT_NE(dialog, nullptr);
        ++looked;
        // The parchment's view: its interior's area, less what the HUD stands over.
        QRect view = inRoot(vellum->interiorArea());
        for (QWidget* strip : shell()->guidance()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (strip->isVisible() && strip->width() > root->width() / 2 && inRoot(strip).top() > view.center().y())
                view.setBottom(std::min(view.bottom(), inRoot(strip).top() - 1));
        QList<QWidget*> decides;
        for (RingSlider* slider : dialog->findChildren<RingSlider*>())
            if (slider->isVisible()) decides << slider;
        ASSERT_FALSE(decides.isEmpty()) << "the dialog shows its sliders";
        decides << dialog->actionButton();
        QStringList outOfSight;
        for (QWidget* w : std::as_const(decides)) {
            const QRect at = inRoot(w);
            if (!view.contains(at))
                outOfSight << QStringLiteral("%1 at (%2,%3 %4x%5), the view (%6,%7 %8x%9)")
                                  .arg(w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName())
                                  .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                  .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height());
        }
        EXPECT_EQ(vellum->scrollOffset(), 0) << "the dialog opens scrolled";
        EXPECT_EQ(outOfSight.join(QLatin1Char('\n')).toStdString(), "") << "out of sight as the dialog opens";
        if (!outOfSight.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-%1-%2").arg(DeviceProfile::current().name).arg(row));
        // The words of the choices are as whole as ever.
        const QStringList cut = CutTexts(window.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), int(screen_Magic)) << "Escape closes the dialog";
    }
    EXPECT_GE(looked, 1) << "gods whose sacrifice dialog opened";
}

// The sacrifice dialog to a god with two blessings or more to ask for, opened by a click: the keys
// start on the blessing the dialog chose, ringed in the window (they started on the first row
// while a lower one was chosen: Space changed the choice and SACRIFICE asked for the one not
// ringed); Up and a click on a row each choose that row and take the ring to it, the action
// following the choice. On the tablet SACRIFICE stands right under the sliders, not at the
// foot of an empty page.
TEST_P(DialogLookWindowTest, TheSacrificesRingedBlessingIsItsChosenOneByKeysAndClicks)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    Game& game = Game::sharedGame();
    const int deity = magic->selectedDeity();
    for (const QVariantMap& blessing : game.magicForDeity(deity, screen_Sacrifice)) {
        const QString id = SacrificeDecisions::blessingID(blessing);
        if (us->levelOfMagic(id) < 0) us->setMagic(id, 0);
    }
    if (us->templeSizeFor(deity) == 0) us->setTempleSizeFor(deity, 1);
    us->setSacrifice(deity, 0);
    us->setGoods(std::max(us->goods(), 50));
    us->setHerds(std::max(us->herds(), 50));
    QAbstractButton* opens = magic->bargainSacrificeButton();
    ASSERT_TRUE(opens->isVisible() && opens->isEnabled());
    click(opens);
    keys.foldCard();
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Sacrifice)) << "SACRIFICE opens its dialog";
    auto* dialog = InstalledScreen<SacrificeDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    QList<int> choosable;
    for (int row = 0; row < dialog->rows().size() && row < EffectsDialogController::kEffectRows; ++row)
        if (dialog->radio(row)->isVisible() && dialog->radio(row)->isEnabled()) choosable << row;
    ASSERT_GE(choosable.size(), 2) << "two blessings to ask for";
    const int chosen = dialog->selectedRow();
    ASSERT_TRUE(choosable.contains(chosen)) << "the dialog chose a blessing that can be asked for";
    ASSERT_NE(chosen, choosable.front()) << "the fixture needs a chosen row below the first";

    const auto expectRingedAndChosen = [&](int row, const char* how) {
        EXPECT_EQ(dialog->selectedRow(), row) << how;
        EXPECT_EQ(focused(), dialog->radio(row)) << how << ": the keys are on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(dialog->radio(row)) && windowlook::ringShowsInTheWindow(*window, dialog->radio(row))) << how << ": no ring in the window";
        EXPECT_EQ(dialog->selectedEffect(), dialog->rows()[row].effect) << how << ": the dialog asks for another blessing";
    };
    expectRingedAndChosen(chosen, "as the dialog opens");
    // Space on the ringed row keeps the choice.
    key(Qt::Key_Space);
    SettleEventsAndAnimations();
    expectRingedAndChosen(chosen, "Space");

    const int above = choosable[choosable.indexOf(chosen) - 1];
    key(Qt::Key_Up);
    SettleEventsAndAnimations();
    expectRingedAndChosen(above, "Up");
    // The offering makes the action ready for the blessing chosen.
    dialog->goodsSlider()->setValue(dialog->goodsSlider()->maximumValue());
    dialog->validateSacrifice();
    EXPECT_TRUE(dialog->actionButton()->isEnabled());

    click(dialog->radio(chosen));
    SettleEventsAndAnimations();
    expectRingedAndChosen(chosen, "a click");
    EXPECT_TRUE(dialog->actionButton()->isEnabled()) << "the action follows the choice";

    if (GameUI::bigLayout()) {
        QWidget* root = window->root();
        const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        const QRect page = inRoot(vellum->interiorArea());
        const QRect sliders = inRoot(dialog->goodsSlider());
        const QRect action = inRoot(dialog->actionButton());
        EXPECT_GE(action.top(), sliders.bottom()) << "SACRIFICE stands below the sliders";
        // Apart from them by the page's own spacing, less than the button's height.
        EXPECT_LT(action.top() - sliders.bottom(), action.height())
            << "SACRIFICE at " << action.y() << " stands towards the foot of the page (" << page.y() << " to " << page.bottom()
            << "), the sliders end at " << sliders.bottom();
    }
    SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-chosen-ring-%1").arg(DeviceProfile::current().name));
}

// The sacrifice dialog to a god none of whose blessings the clan has learned yet: the note says why
// nothing can be asked for, naming the god, and the Goods and Herds sliders stand greyed with
// SACRIFICE, no stop of Tab (they stayed live, and the note gave no reason).
TEST_P(DialogLookWindowTest, ASacrificeWithNoBlessingLearnedSaysWhyAndGreysItsSliders)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    const int deity = magic->selectedDeity();
    const QList<SacrificeDecisions::EffectRow> rows = SacrificeDecisions::effectRows(*us, deity, false);
    ASSERT_FALSE(rows.isEmpty()) << "the god offers blessings";
    for (const SacrificeDecisions::EffectRow& row : rows) us->setMagic(SacrificeDecisions::blessingID(row.effect), -1);
    us->setGoods(std::max(us->goods(), 50));
    us->setHerds(std::max(us->herds(), 50));
    QAbstractButton* opens = magic->bargainSacrificeButton();
    ASSERT_TRUE(opens->isVisible() && opens->isEnabled());
    click(opens);
    keys.foldCard();
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Sacrifice)) << "SACRIFICE opens its dialog";
    auto* dialog = InstalledScreen<SacrificeDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->showingEmptyState());
    const QString note = dialog->emptyStateText();
    EXPECT_TRUE(note.contains(Game::sharedGame().nameOfDeity(deity)) && note.contains(QStringLiteral("learn"))) << note.toStdString();
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    for (RingSlider* slider : {dialog->goodsSlider(), dialog->herdsSlider()}) {
        SCOPED_TRACE(slider->accessibleName().toStdString());
        EXPECT_GT(slider->maximumValue(), 0) << "the clan has some to give";
        EXPECT_FALSE(slider->slider()->isEnabled()) << "the slider stays live";
    }
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    for (int step = 0; step < 16; ++step) {
        key(Qt::Key_Tab);
        QWidget* on = focused();
        ASSERT_NE(on, nullptr);
        for (RingSlider* slider : {dialog->goodsSlider(), dialog->herdsSlider()})
            EXPECT_FALSE(on == slider || slider->isAncestorOf(on)) << "Tab stops on " << slider->accessibleName().toStdString();
    }
    SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-unlearned-%1").arg(DeviceProfile::current().name));
}

// The sacrifice dialog to a god none of whose blessings can be asked for now, opened from the
// Magic screen: every blessing's circle and words stand greyed as a disabled control's (a
// blessing drawn at full strength looked choosable, and a click on it did nothing), and the note
// that says so stands apart from the list above it and the sliders below it by half a line at
// least on the tablet (it was squeezed between them).
TEST_P(DialogLookWindowTest, ASacrificeWithNoBlessingToAskForGreysItsBlessingsAndGivesTheNoteRoom)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    // Every blessing of the god the screen shows is out of reach this season.
    const int deity = magic->selectedDeity();
    const QList<SacrificeDecisions::EffectRow> rows = SacrificeDecisions::effectRows(*us, deity, false);
    ASSERT_FALSE(rows.isEmpty()) << "the god offers blessings";
    for (const SacrificeDecisions::EffectRow& row : rows) us->setMagic(SacrificeDecisions::blessingID(row.effect), -1);
    QAbstractButton* opens = magic->bargainSacrificeButton();
    ASSERT_TRUE(opens->isVisible() && opens->isEnabled());
    click(opens);
    keys.foldCard();
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Sacrifice)) << "SACRIFICE opens its dialog";
    auto* dialog = InstalledScreen<SacrificeDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->showingEmptyState()) << "the dialog says no blessing can be asked for";
    SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-none-%1").arg(DeviceProfile::current().name));

    // Each blessing's row, circle and words, as the window shows it: greyed, and (for the
    // comparison alone) as it shows enabled, against the page's ground with the row hidden.
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    int greyed = 0;
    QWidget* lastRow = nullptr;
    for (int row = 0; row < EffectsDialogController::kEffectRows; ++row) {
        RadioButton* radio = dialog->radio(row);
        StandardLabel* words = dialog->description(row);
        if (radio->isHidden()) continue;
        SCOPED_TRACE(radio->accessibleName().toStdString());
        EXPECT_FALSE(radio->isEnabled()) << "the blessing can be chosen";
        lastRow = radio;
        for (QWidget* part : {static_cast<QWidget*>(radio), static_cast<QWidget*>(words)}) {
            const QImage disabled = windowlook::shownAt(*window, part);
            const QColor wordsInk = words->textColor();
            radio->setEnabled(true);
            words->setTextColor(ManagementController::inkColor());
            const QImage enabled = windowlook::shownAt(*window, part);
            radio->setEnabled(false);
            words->setTextColor(wordsInk);
            QSizePolicy keeping = part->sizePolicy();
            const QSizePolicy policy = keeping;
            keeping.setRetainSizeWhenHidden(true);
            part->setSizePolicy(keeping);
            part->hide();
            const QImage ground = windowlook::shownAt(*window, part);
            part->show();
            part->setSizePolicy(policy);
            SettleEventsAndAnimations();
            ASSERT_EQ(disabled.size(), enabled.size());
            const double faded = meanDifference(disabled, ground), full = meanDifference(enabled, ground);
            EXPECT_LT(faded, full * 0.75) << part->metaObject()->className() << " stands out from the page as an enabled one does ("
                                          << faded << " against " << full << ")";
        }
        ++greyed;
    }
    EXPECT_GE(greyed, 1) << "blessings listed";
    ASSERT_NE(lastRow, nullptr);

    // The note: on the tablet half a line of air between it and the last blessing, and between it
    // and the sliders (the phone's parchment has none to spare: its sliders stay in sight).
    StandardLabel* note = nullptr;
    for (StandardLabel* label : dialog->findChildren<StandardLabel*>())
        if (label->isVisible() && label->text() == dialog->emptyStateText()) note = label;
    ASSERT_NE(note, nullptr) << "the note shows";
    if (!GameUI::bigLayout()) return;
    const int air = QFontMetrics(note->font()).height() / 2;
    const QRect text = inRoot(note).marginsRemoved(note->contentsMargins());
    int slidersTop = INT_MAX;
    for (RingSlider* slider : dialog->findChildren<RingSlider*>())
        if (slider->isVisible()) slidersTop = std::min(slidersTop, inRoot(slider).top());
    ASSERT_LT(slidersTop, INT_MAX) << "the sliders show";
    const int above = text.top() - inRoot(lastRow).bottom() - 1, below = slidersTop - text.bottom() - 1;
    EXPECT_GE(above, air) << "the note touches the blessings above it";
    EXPECT_GE(below, air) << "the note touches the sliders below it";
}

// The venture dialog opens on a venture that can start when any can: the fields need no
// expanding (the fields' venture, which it prefers, cannot start), the crafts can be worked,
// and the list opens on the first venture that can start, START VENTURE not greyed by its reason.
TEST_P(DialogLookWindowTest, TheVentureDialogOpensOnAVentureThatCanStart)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan* us = PlayerClan::playerClan();
    ASSERT_NE(us, nullptr);
    us->cancelConcernLevel(concern_SmallFields, 0);
    if (us->goods() < 40) us->setGoods(40);
    auto* dialog = openDialogByClicks<VentureDialogController>(screen_Clan, "Venture", screen_Venture);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    const auto& ventures = dialog->availableVentures();
    int fields = -1, first = -1;
    for (size_t i = 0; i < ventures.size(); ++i) {
        if (ventures[i]->ventureID() == QLatin1String("venture_ExpandFields")) fields = int(i);
        if (first < 0 && VentureDecisions::availability(*us, *ventures[i]).can) first = int(i);
    }
    ASSERT_GE(fields, 0) << "the fields' venture is offered";
    ASSERT_FALSE(VentureDecisions::availability(*us, *ventures[size_t(fields)]).can) << "the fields need no expanding";
    ASSERT_GE(first, 0) << "a venture can start";
    ASSERT_NE(dialog->selectedVenture(), nullptr) << "the dialog opens on a venture";
    SaveScreenshot(window.get(), QStringLiteral("window-venture-opens-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(dialog->selectedVenture()->ventureID().toStdString(), ventures[size_t(first)]->ventureID().toStdString())
        << "the dialog opens on " << dialog->selectedVenture()->name().toStdString();
    EXPECT_EQ(dialog->startButton()->isEnabled(), dialog->leader() != nullptr) << "START VENTURE follows the leader chosen alone";
}

// A dialog the council advises on, opened from its page by the button of that name.
struct AdvisedDialog {
    int screen;
    const char* button;
    int dialog;
};

const AdvisedDialog kAdvisedDialogs[] = {
    {screen_Wealth, "Send Caravan", screen_Caravan},
    {screen_Relations, "Send Emissary", screen_Emissary},
    {screen_War, "Raid", screen_Raid},
    {screen_War, "Herd Raid", screen_CattleRaid},
};

// The controls under `root` that show (buttons, sliders, the rows of lists; a greyed one too,
// read now and pressed once the page allows it), each as much of it as its parents leave in
// sight, that the outline `balloon` draws (its path under the pen it is painted with) comes
// nearer to than `gap` points, one line each; the controls inside `besides` (the council's row,
// whose seat the remark points at) aside.
QStringList controlsWithin(QWidget* root, const DescriptionBox& balloon, int gap, const QWidget* besides, const QWidget* installed)
{
    QPainterPathStroker pen;
    pen.setWidth(2);
    const QPainterPath outline = balloon.makePath();
    const QPainterPath drawn = outline.united(pen.createStroke(outline)).translated(QPointF(balloon.mapTo(root, QPoint())));
    const auto shownOf = [root](const QWidget* w, const QRect& r) {
        QRect shown = r;
        for (const QWidget* p = w; p && p != root; p = p->parentWidget()) shown &= QRect(p->mapTo(root, QPoint()), p->size());
        return shown;
    };
    const auto inBalloon = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const DescriptionBox*>(w)) return true;
        return false;
    };
    // In play where a click at its middle reaches it, or the balloon over it; and not beneath
    // the page the installed screen draws (a dialog's parchment) unless it is of that screen (the
    // tablet's side panel under a dialog takes no click there).
    QRect page;
    if (const auto* drawn = dynamic_cast<const DrawnBorder*>(installed); drawn && installed->isVisible())
        page = drawn->drawnBorderRect().toAlignedRect().translated(installed->mapTo(root, QPoint()));
    const auto inPlay = [&](const QWidget* w, const QRect& shown) {
        if (page.contains(shown.center()) && !installed->isAncestorOf(w)) return false;
        QWidget* hit = root->childAt(shown.center());
        return !hit || hit == w || w->isAncestorOf(hit) || inBalloon(hit);
    };
    QStringList near;
    const auto check = [&](const QWidget* w, const QString& what, const QRect& shown) {
        // Nearer than `gap`: its ink reaches into the band of that width round the control.
        const double nearer = gap - 0.5;
        if (shown.isEmpty() || !inPlay(w, shown) || !drawn.intersects(QRectF(shown).adjusted(-nearer, -nearer, nearer, nearer))) return;
        const QRectF ink = drawn.boundingRect();
        near << QStringLiteral("the remark drawn at (%1,%2 %3x%4) comes nearer than %5 points to %6 (%7,%8 %9x%10)")
                    .arg(ink.x(), 0, 'f', 1).arg(ink.y(), 0, 'f', 1).arg(ink.width(), 0, 'f', 1).arg(ink.height(), 0, 'f', 1)
                    .arg(gap).arg(what).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || inBalloon(w) || (besides && (w == besides || besides->isAncestorOf(w)))) continue;
        if (auto* list = qobject_cast<QAbstractItemView*>(w); list && list->model()) {
            const QPoint origin = list->viewport()->mapTo(root, QPoint());
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                check(list->viewport(), QStringLiteral("row %1 of %2").arg(row).arg(list->accessibleName()),
                      shownOf(list->viewport(), list->visualRect(list->model()->index(row, 0, list->rootIndex())).translated(origin)));
            continue;
        }
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSlider*>(w) && !w->inherits("RingSlider")) continue;
        check(w, QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName()),
              shownOf(w, QRect(w->mapTo(root, QPoint()), w->size())));
    }
    return near;
}

// Each seat of the council heard on each dialog it advises on, the dialog's parchment scrolled
// to its top and to its end: the remark covers no control and no words of the dialog (the
// sliders' values and maxima among them), its drawn outline keeps a clear gap of two points from
// every control, a list's scroll bar among them (on the phone's raids scrolled to their end it
// stood against RAID, the pointer it reached back with before the scroll running across it; the
// caravan's stood where SEND CARAVAN comes into sight), and
// on the tablet, whose council stands below the page, it points at the face that speaks with a
// pointer that reads as one, however far from the face it stands, so that the speaker need not be
// marked. (On the tablet the remarks on the emissary, the raids and the caravan stood far to the
// right of the face with no pointer: the side menu beneath the dialog's page was kept clear of as
// if it were in play, leaving no room beside the lists.)
TEST_P(DialogLookWindowTest, TheCouncilsRemarksOnADialogPointAtTheirSpeakerAndCoverNothing)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    for (const AdvisedDialog& kind : kAdvisedDialogs) {
        SCOPED_TRACE(kind.button);
        auto* dialog = openDialogByClicks<ManagementController>(kind.screen, kind.button, kind.dialog);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        GuidanceController* hud = shell()->guidance();
        AdvisorsView* row = councilUpOver(dialog);
        ASSERT_NE(row, nullptr);
        const auto remark = [this] { return shownRemark(); };
        // The parchment scrolled to `offset` as the wheel scrolls it.
        const auto scrollTo = [&](int offset) {
            vellum->scrollBar()->setValue(offset);
            SettleEventsAndAnimations();
        };
        int heard = 0;
        for (int seat = 1; seat <= row->advisorCount(); ++seat) {
            const Person* member = row->leaderAtPosition(seat);
            if (!member || !member->isAvailable()) continue;
            SCOPED_TRACE(testing::Message() << "seat " << seat);
            scrollTo(0);
            if (row->currentPosition() != seat || !remark()) click(row->buttonAtPosition(seat));
            ASSERT_TRUE(WaitUntil([&] { return row->currentPosition() == seat && remark(); }, 3000)) << "the seat's remark shows";
            SettleEventsAndAnimations();
            ++heard;
            QList<int> offsets{0};
            if (vellum->scrollRange() > 0) offsets << vellum->scrollRange();
            for (const int offset : offsets) {
                scrollTo(offset);
                DescriptionBox* balloon = remark();
                ASSERT_NE(balloon, nullptr) << "the remark stays as the parchment scrolls";
                const QString shot = QStringLiteral("window-dialog-remark-%1-%2-seat%3-at%4").arg(kind.dialog).arg(DeviceProfile::current().name).arg(seat).arg(offset);
                QStringList faults;
                // A list is used on its rows (UnderCover tells each row the remark lies over): the
                // blank below a list's last row is no control.
                const QList<QRect> covered = PlacedCovers::areaOf(balloon);
                const auto overARow = [&covered, this](const QListView* list) {
                    const QPoint origin = list->viewport()->mapTo(window->root(), QPoint());
                    for (int r = 0; r < list->model()->rowCount(); ++r) {
                        const QRect at = list->visualRect(list->model()->index(r, 0)).translated(origin);
                        if (std::any_of(covered.begin(), covered.end(), [&at](const QRect& c) { return c.intersects(at); })) return true;
                    }
                    return false;
                };
                QStringList blankOnly;
                for (const QListView* list : dialog->findChildren<QListView*>())
                    if (list->isVisible() && list->model() && !overARow(list)) {
                        const QRect at(list->mapTo(window->root(), QPoint()), list->size());
                        blankOnly << QStringLiteral("QListView at (%1,%2 %3x%4) is painted over").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
                    }
                for (const QString& fault : UnderCover(window.get(), balloon) + CoveredControls(window.get()))
                    if (!fault.contains(QStringLiteral("Advisor")) && !fault.contains(QStringLiteral("Leader")) &&
                        std::none_of(blankOnly.begin(), blankOnly.end(), [&fault](const QString& blank) { return fault.startsWith(blank); }))
                        faults << fault;
                faults += controlsWithin(window->root(), *balloon, 2, row, shell()->installedScreen());
                // Where no place of its size in the window is clear of the controls and the words
                // (and of the HUD's buttons), it covers some all the same.
                if (!faults.isEmpty()) {
                    const BalloonPlacement::Obstacles obstacles = BalloonPlacement::obstaclesIn(window->root(), balloon);
                    QList<QRect> controls = obstacles.controls + obstacles.frames;
                    for (ControlButton* button : hud->findChildren<ControlButton*>())
                        if (button->isVisible() && !row->isAncestorOf(button)) controls << QRect(button->mapTo(window->root(), QPoint()), button->size());
                    const QRect at(balloon->mapTo(window->root(), QPoint()), balloon->size());
                    if (BalloonPlacement::clearPlacesNearestFirst(at, controls, obstacles.figures + obstacles.words, window->root()->rect().adjusted(2, 2, -2, -2)).isEmpty())
                        faults.clear();
                }
                // On the tablet, where the council's row stands on the strip below the page, its
                // pointer, its own or a longer one, ends at the top of the speaker's seat. (On the
                // phone the row stands on the dialog's crowded page: a remark with no clear way
                // back stands clear of the words and controls and marks its seat.)
                if (GameUI::smallLayout()) {
                    if (!faults.isEmpty()) SaveScreenshot(window.get(), shot);
                    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "") << "scrolled " << offset << " of " << vellum->scrollRange();
                    continue;
                }
                const QWidget* seatView = row->buttonAtPosition(seat)->parentWidget();
                const QRect seatAt = QRect(seatView->mapTo(window->root(), QPoint()), seatView->size()).adjusted(-6, -6, 6, 6);
                std::optional<QPointF> tip = balloon->pointsAt();
                if (tip) *tip += QPointF(balloon->parentWidget()->mapTo(window->root(), QPoint()));
                if (!tip) faults << QStringLiteral("the remark points at nothing");
                else if (!seatAt.contains(tip->toPoint()))
                    faults << QStringLiteral("the remark points at %1,%2, away from its seat (%3,%4 %5x%6)")
                                  .arg(tip->x()).arg(tip->y()).arg(seatAt.x()).arg(seatAt.y()).arg(seatAt.width()).arg(seatAt.height());
                else if (!balloon->pointsClearly())
                    faults << QStringLiteral("the remark's pointer reads poorly");
                if (QWidget* mark = row->speakerMark(seat); mark && mark->isVisible()) faults << QStringLiteral("the speaker is marked");
                if (!faults.isEmpty()) SaveScreenshot(window.get(), shot);
                EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "") << "scrolled " << offset << " of " << vellum->scrollRange();
            }
        }
        EXPECT_GE(heard, 3) << "the council spoke";
        GameUI::hideAllDescriptions();
        if (GameUI::smallLayout()) {
            click(hud->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000)) << "the hide button takes the council down";
        }
        SettleEventsAndAnimations();
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), kind.screen) << "Escape closes the dialog";
    }
}

// Each seat of the council heard on the Relations page and on each dialog it advises on (Fortify
// among them): the remark's outline keeps the same clear gap of two points from the page's words
// (its labels' texts, the names the map draws) and from the map's frame that it keeps from
// controls, wherever a place of its size with that gap exists; and a longer pointer reaching back
// to its speaker runs across no map but the one the remark stands in. (Fortify's chief's remark
// stood with its edge on "Cost: 20 goods", the raid's advice flush on the map's right frame, and
// on Relations a remark beside the map reached back to its seat across the map's corner.)
TEST_P(DialogLookWindowTest, TheCouncilsRemarksKeepAGapFromWordsAndFramesAndPointAroundTheMap)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kGap = 2;
    std::vector<AdvisedDialog> dialogs(std::begin(kAdvisedDialogs), std::end(kAdvisedDialogs));
    dialogs.push_back({screen_War, "Fortify", screen_Fortify});
    // The Relations page itself, its map beside the clans.
    dialogs.push_back({screen_Relations, nullptr, screen_Relations});
    int heard = 0;
    for (const AdvisedDialog& kind : dialogs) {
        SCOPED_TRACE(kind.button ? kind.button : "Relations");
        ManagementController* dialog = nullptr;
        if (kind.button) {
            dialog = openDialogByClicks<ManagementController>(kind.screen, kind.button, kind.dialog);
        } else {
            openScreenByClicks(kind.screen);
            dialog = InstalledScreen<ManagementController>(shell());
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        GuidanceController* hud = shell()->guidance();
        AdvisorsView* row = councilUpOver(dialog);
        ASSERT_NE(row, nullptr);
        const auto remark = [this] { return shownRemark(); };
        QWidget* root = window->root();
        const QRect seats(row->mapTo(root, QPoint()), row->size());
        for (int seat = 1; seat <= row->advisorCount(); ++seat) {
            const Person* member = row->leaderAtPosition(seat);
            if (!member || !member->isAvailable()) continue;
            SCOPED_TRACE(testing::Message() << "seat " << seat);
            const auto speaks = [&] { return row->currentPosition() == seat && remark(); };
            if (!speaks()) click(row->buttonAtPosition(seat));
            // A click on the seat already speaking with its remark taken down takes the seat
            // down: a second brings it up again.
            if (!WaitUntil(speaks, 1500)) click(row->buttonAtPosition(seat));
            ASSERT_TRUE(WaitUntil(speaks, 3000)) << "the seat's remark shows";
            SettleEventsAndAnimations();
            DescriptionBox* balloon = remark();
            ASSERT_NE(balloon, nullptr);
            ++heard;
            // The outline's body, with the ink its pen lays a point outside it.
            const QRect at(balloon->mapTo(root, QPoint()), balloon->size());
            const QRect body = at.marginsRemoved(balloon->pointerRoom()).adjusted(-1, -1, 1, 1);
            const BalloonPlacement::Obstacles obstacles = BalloonPlacement::obstaclesIn(root, balloon);
            QStringList near;
            const auto check = [&](const QList<QRect>& rects, const char* what) {
                for (const QRect& r : rects) {
                    // The seats' own names, where its pointer ends, are the council's.
                    if (seats.contains(r)) continue;
                    if (body.intersects(r.adjusted(-kGap + 1, -kGap + 1, kGap - 1, kGap - 1)) && !body.contains(r))
                        near << QStringLiteral("the remark (%1,%2 %3x%4) comes nearer than %5 points to %6 (%7,%8 %9x%10)")
                                    .arg(body.x()).arg(body.y()).arg(body.width()).arg(body.height()).arg(kGap)
                                    .arg(QLatin1String(what)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                }
            };
            check(obstacles.figures, "words of a label");
            check(obstacles.words, "a drawn word");
            check(obstacles.frames, "a map's frame");
            // The pointer, less the body it stands out of.
            QPainterPath pointer = balloon->makePath().translated(QPointF(at.topLeft()));
            QPainterPath bodyPath;
            bodyPath.addRect(QRectF(body).adjusted(1, 1, -1, -1));
            pointer = pointer.subtracted(bodyPath);
            QStringList across;
            for (const QRect& view : obstacles.views)
                if (!view.contains(body) && pointer.intersects(QRectF(view).adjusted(1, 1, -1, -1)))
                    across << QStringLiteral("the remark's pointer from (%1,%2 %3x%4) runs across the map at (%5,%6 %7x%8)")
                                  .arg(body.x()).arg(body.y()).arg(body.width()).arg(body.height())
                                  .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height());
            // Where no place of its size keeps that gap from the words, frames and controls, it
            // stands as near as it can.
            if (!near.isEmpty()) {
                const auto apart = [](QList<QRect> rects) {
                    for (QRect& r : rects) r.adjust(-kGap, -kGap, kGap, kGap);
                    return rects;
                };
                QList<QRect> controls = apart(obstacles.controls + obstacles.frames);
                for (ControlButton* button : hud->findChildren<ControlButton*>())
                    if (button->isVisible() && !row->isAncestorOf(button)) controls << QRect(button->mapTo(root, QPoint()), button->size());
                if (BalloonPlacement::clearPlacesNearestFirst(at, controls, apart(obstacles.figures + obstacles.words), root->rect().adjusted(2, 2, -2, -2)).isEmpty())
                    near.clear();
            }
            if (!near.isEmpty() || !across.isEmpty())
                SaveScreenshot(window.get(), QStringLiteral("window-remark-gap-%1-%2-seat%3").arg(kind.dialog).arg(DeviceProfile::current().name).arg(seat));
            EXPECT_EQ(near.join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(across.join(QLatin1Char('\n')).toStdString(), "");
        }
        GameUI::hideAllDescriptions();
        if (GameUI::smallLayout()) {
            click(hud->hideAdviceButton());
            ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000)) << "the hide button takes the council down";
        }
        SettleEventsAndAnimations();
        if (!kind.button) continue;
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), kind.screen) << "Escape closes the dialog";
    }
    EXPECT_GE(heard, 6) << "the council spoke";
}

// The emissary dialog's list, leader and amount sliders (on the tablet the sliders two to a line
// below the leader; on the phone three to a line below the list and the leader): the leader
// stands clear of the list, and each slider's groove has its share of its line, from the line's
// first slider to the page's right end, shared by as many sliders as the fullest line holds,
// less its steppers (or the value above the one and the maximum below the other, where wider)
// and the gap that keeps it from its neighbour. (On the phone the row was more than full: the
// leader's bead lay over the list, and the grooves, with room kept at each slider's ends, were
// little longer than their thumbs.)
TEST_P(DialogLookWindowTest, TheEmissarysRowGivesItsSlidersTheRoomItLeaves)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<EmissaryDialogController>(screen_Relations, "Send Emissary", screen_Emissary);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    const QRect list = inRoot(dialog->findChild<QListView*>());
    for (QWidget* part : {static_cast<QWidget*>(dialog->leaderButton()), static_cast<QWidget*>(dialog->chooseLeaderButton())}) {
        ASSERT_TRUE(part && part->isVisible()) << "the leader shows";
        const QRect leader = inRoot(part);
        EXPECT_FALSE(list.intersects(leader)) << "the leader's " << part->metaObject()->className() << " (" << leader.x() << "," << leader.y() << " "
                                              << leader.width() << "x" << leader.height() << ") lies over the clan list (" << list.x() << ","
                                              << list.y() << " " << list.width() << "x" << list.height() << ")";
    }
    QList<RingSlider*> sliders;
    for (RingSlider* slider : dialog->findChildren<RingSlider*>())
        if (slider->isVisible()) sliders << slider;
    ASSERT_EQ(sliders.size(), 5) << "elite, regulars, goods, herds and horses";
    int perLine = 0;
    for (RingSlider* slider : std::as_const(sliders))
        perLine = std::max<int>(perLine, int(std::count_if(sliders.begin(), sliders.end(), [&](RingSlider* other) { return inRoot(other).top() == inRoot(slider).top(); })));
    const int kApart = EmissaryDialogController::kSlidersApart;
    const int pageRight = inRoot(dialog).right() - dialog->layout()->contentsMargins().right();
    QStringList short_;
    for (RingSlider* slider : std::as_const(sliders)) {
        const QRect at = inRoot(slider);
        // The line runs from its first slider's left to the right end of the dialog's page.
        int left = at.left();
        for (RingSlider* other : std::as_const(sliders))
            if (inRoot(other).top() == at.top()) left = std::min(left, inRoot(other).left());
        const int line = pageRight - left;
        const int ends = std::max(slider->minusButton()->width(), slider->valueLabel()->width())
                         + std::max(slider->plusButton()->width(), slider->maxLabel()->width());
        const int share = (line - (perLine - 1) * kApart) / perLine - ends;
        const int groove = slider->slider()->width();
        if (groove < share)
            short_ << QStringLiteral("%1: a groove of %2 points, where its share of the line (%3 points, %4 sliders) leaves %5")
                          .arg(slider->caption()).arg(groove).arg(line).arg(perLine).arg(share);
    }
    SaveScreenshot(window.get(), QStringLiteral("window-emissary-row-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(short_.join(QLatin1Char('\n')).toStdString(), "");
}

// The emissary's sliders side by side, as the window draws them: from one slider's "+" to the
// next one's "-" there is room of at least half a stepper, the same between every two
// neighbours, so that each pair of steppers reads as its own slider's. (On the phone the Elite's
// "+" and the Regulars' "-" almost touched.)
TEST_P(DialogLookWindowTest, TheEmissarysSlidersKeepAnEvenGapBetweenTheirSteppers)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<EmissaryDialogController>(screen_Relations, "Send Emissary", screen_Emissary);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    // A widget as the window draws it, in the window's pixels.
    const auto shown = [this](const QWidget* w) { return window->view()->mapFromScene(QRectF(QRect(w->mapTo(window->root(), QPoint()), w->size()))).boundingRect(); };
    QList<RingSlider*> sliders;
    for (RingSlider* slider : dialog->findChildren<RingSlider*>())
        if (slider->isVisible()) sliders << slider;
    ASSERT_EQ(sliders.size(), 5);
    std::sort(sliders.begin(), sliders.end(), [&](RingSlider* a, RingSlider* b) {
        const QRect ra = shown(a), rb = shown(b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QStringList gaps;
    QList<int> widths;
    for (qsizetype i = 0; i + 1 < sliders.size(); ++i) {
        RingSlider* left = sliders[i];
        RingSlider* right = sliders[i + 1];
        if (shown(left).top() != shown(right).top()) continue;  // a new line
        const QRect plus = shown(left->plusButton());
        const QRect minus = shown(right->minusButton());
        const int gap = minus.left() - plus.right() - 1;
        widths << gap;
        const QString pair = QStringLiteral("%1's + to %2's -: %3 px").arg(left->caption(), right->caption()).arg(gap);
        gaps << pair;
        EXPECT_GE(gap, plus.width() / 2) << pair.toStdString() << ", a stepper " << plus.width() << " px wide";
    }
    ASSERT_FALSE(widths.isEmpty()) << "sliders stand side by side";
    const auto [least, most] = std::minmax_element(widths.begin(), widths.end());
    EXPECT_LE(*most - *least, 1) << "uneven gaps: " << gaps.join(QStringLiteral("; ")).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("window-emissary-gaps-%1").arg(DeviceProfile::current().name));
}

// The Horses slider, clan by clan as the player picks them on the list (by a click, then by the
// keys): for a clan that keeps horses its maximum reads the horses the clan can spare and the
// slider takes them; for a clan that keeps none, the slider is greyed and its maximum reads 0,
// never a number of horses that could not be given. (It read the clan's spare horses, greyed.)
TEST_P(DialogLookWindowTest, TheEmissarysHorsesMaximumReadsWhatTheChosenClanCanBeGiven)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setHorses(us.warriors() + 40);
    auto* dialog = openDialogByClicks<EmissaryDialogController>(screen_Relations, "Send Emissary", screen_Emissary);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    const int spare = MissionDecisions::emissaryLimits(us).horsesMax;
    ASSERT_GT(spare, 0) << "the clan has horses to spare";
    RingSlider* horses = dialog->horsesSlider();
    QListView* clans = dialog->clanList();
    const auto look = [&](const QString& how) {
        Clan* clan = dialog->clanDataSource()->clanAtRow(clans->currentIndex().row());
        if (!clan) return QStringLiteral("%1: no clan chosen").arg(how);
        const int can = clan->hasHorses() ? spare : 0;
        QStringList faults;
        if (horses->maxLabel()->text() != QString::number(can))
            faults << QStringLiteral("the maximum reads %1, not %2").arg(horses->maxLabel()->text()).arg(can);
        if (horses->slider()->isEnabled() != (can > 0)) faults << QStringLiteral("the slider is %1").arg(can > 0 ? "greyed" : "enabled");
        if (horses->plusButton()->isEnabled() != (horses->value() < can))
            faults << QStringLiteral("its + is %1 at %2").arg(horses->plusButton()->isEnabled() ? "enabled" : "greyed").arg(horses->value());
        if (horses->value() > can) faults << QStringLiteral("it holds %1 horses").arg(horses->value());
        return faults.isEmpty() ? QString() : QStringLiteral("%1 (%2): %3").arg(how, clan->name(), faults.join(QStringLiteral(", ")));
    };
    QStringList faults;
    bool sawKeeper = false, sawNone = false;
    for (int row = 0; row < clans->model()->rowCount(); ++row) {
        if (!clickRowInTheWindow(clans, row)) continue;
        GameUI::hideAllDescriptions();
        ASSERT_EQ(clans->currentIndex().row(), row) << "a click chooses the row";
        const bool keeps = dialog->clanDataSource()->clanAtRow(row)->hasHorses();
        (keeps ? sawKeeper : sawNone) = true;
        if (keeps) {
            // The player gives some, then picks a clan that takes none.
            horses->setValue(spare);
            SettleEventsAndAnimations();
        }
        const QString fault = look(QStringLiteral("row %1 clicked").arg(row));
        if (!fault.isEmpty()) faults << fault;
    }
    ASSERT_TRUE(sawKeeper && sawNone) << "the list holds clans that keep horses and clans that keep none";
    // Back up the list by the keys.
    clans->setFocus(Qt::TabFocusReason);
    for (int row = clans->currentIndex().row(); row > 0; --row) {
        QTest::keyClick(clans, Qt::Key_Up);
        SettleEventsAndAnimations();
        GameUI::hideAllDescriptions();
        const QString fault = look(QStringLiteral("row %1 by the keys").arg(row - 1));
        if (!fault.isEmpty()) faults << fault;
    }
    SaveScreenshot(window.get(), QStringLiteral("window-emissary-horses-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}

// The dialogs whose amount sliders stood in a row too full for them on the phone (the emissary's
// five beside its list and leader, the caravan's escort beside the clans, the goods and the
// leader), opened by clicks: every groove is as long as a slider asks for (a groove of four
// thumbs, where a value can be taken with the mouse; they were 61 points on the phone, a thumb
// and a little), and the dialog shows every word whole, no control under another and no text
// over another, its keys' rings clear of their words. The keys reach every control
// (KeysShellTest.EachDialogStartsWhereItIsReadAndTabReadsItAsDrawn).
TEST_P(DialogLookWindowTest, TheEmissarysAndCaravansSlidersHaveGroovesToSetByTheMouse)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    struct Way {
        int screen;
        const char* button;
        int dialog;
        int sliders;
    };
    const Way ways[] = {{screen_Relations, "Send Emissary", screen_Emissary, 5}, {screen_Wealth, "Send Caravan", screen_Caravan, 2}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.button);
        auto* dialog = openDialogByClicks<ManagementController>(way.screen, way.button, way.dialog);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QStringList short_;
        int shown = 0;
        for (RingSlider* slider : dialog->findChildren<RingSlider*>()) {
            if (!slider->isVisible()) continue;
            ++shown;
            const QWidget* groove = slider->slider();
            if (groove->width() < groove->sizeHint().width())
                short_ << QStringLiteral("%1: a groove of %2 points, where a slider asks for %3")
                              .arg(slider->caption()).arg(groove->width()).arg(groove->sizeHint().width());
        }
        EXPECT_EQ(shown, way.sliders) << "the dialog's sliders show";
        // Two sliders side by side keep between one's plus and the other's minus at least the
        // room each keeps between its steppers and its groove: closer, the two read as a pair.
        QStringList close;
        for (RingSlider* left : dialog->findChildren<RingSlider*>()) {
            for (RingSlider* right : dialog->findChildren<RingSlider*>()) {
                if (left == right || !left->isVisible() || !right->isVisible()) continue;
                const QRect plus(left->plusButton()->mapTo(dialog, QPoint()), left->plusButton()->size());
                const QRect minus(right->minusButton()->mapTo(dialog, QPoint()), right->minusButton()->size());
                const bool sameLine = plus.top() <= minus.bottom() && minus.top() <= plus.bottom();
                if (!sameLine || minus.left() < plus.left()) continue;
                const double apart = minus.left() - (plus.right() + 1);
                const double own = right->stepperRoom();
                if (apart < own)
                    close << QStringLiteral("%1's plus and %2's minus %3 points apart, where a stepper keeps %4 from its groove")
                                 .arg(left->caption(), right->caption()).arg(apart).arg(own);
            }
        }
        EXPECT_EQ(close.join(QLatin1Char('\n')).toStdString(), "");
        const QString shot = QStringLiteral("window-grooves-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name);
        SaveScreenshot(window.get(), shot);
        EXPECT_EQ(short_.join(QLatin1Char('\n')).toStdString(), "");
        const QStringList faults = LayoutFaults(dialog);
        EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), way.screen) << "Escape closes the dialog";
    }
}

// The window's own pixels, as the platform holds them, against a fresh rendering of the window,
// over a grid of points across the game: the places where they differ.
QStringList DifferencesFromAFreshRendering(AppWindow& window)
{
    QScreen* screen = window.screen();
    if (!screen) return {QStringLiteral("no screen")};
    const QImage shown = screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size()) return {QStringLiteral("the window's pixels are not the window's size")};
    QStringList differences;
    const QSizeF game = window.root()->size();
    for (int i = 1; i < 16; ++i)
        for (int j = 1; j < 12; ++j) {
            const QPointF p(game.width() * i / 16, game.height() * j / 12);
            const QPoint at = window.view()->viewport()->mapTo(&window, window.view()->mapFromScene(p));
            if (shown.pixel(at) != fresh.pixel(at))
                differences << QStringLiteral("%1,%2: %3 shown, %4 fresh").arg(p.x()).arg(p.y()).arg(shown.pixelColor(at).name(), fresh.pixelColor(at).name());
        }
    return differences;
}

// A dialog rises from beyond the game's bottom edge as the player's click opens it. With no time
// to its rise (the durations near nothing, as the frame budget plays) its parchment is never
// rendered into a picture: it paints itself where it stands. Held as its rise starts, nothing of
// it is rendered while it waits beyond the edge; it is rendered once as it comes into sight, and
// drawn there as it looks. Either way, open, the window shows it as a fresh rendering does.
TEST_P(DialogLookWindowTest, ADialogIsRenderedIntoAPictureOnlyAsItRisesIntoSight)
{
    resumeTheSavedGameScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    const QString opener = QStringLiteral("Recruit or dismiss warriors");
    QAbstractButton* opens = shownButtonNamed(opener);
    ASSERT_NE(opens, nullptr);

    // (The HUD's buttons that come and go with the dialog fade, from small pictures of theirs.)
    const ViewLayer::Renders before = ViewLayer::rendersSoFar();
    click(opens);
    ASSERT_EQ(current(), screen_Warriors);
    auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
    ASSERT_NE(vellum, nullptr);
    EXPECT_LT(ViewLayer::rendersSoFar().points - before.points, vellum->width() * vellum->height() / 4.0)
        << "the dialog rendered into a picture that never showed";
    EXPECT_EQ(ViewLayer::of(vellum), nullptr) << "risen, it paints itself";
    EXPECT_EQ(DifferencesFromAFreshRendering(*window), QStringList()) << "opened at once";
    SaveScreenshot(window.get(), QStringLiteral("window-dialog-risen-%1").arg(DeviceProfile::current().name));

    // Closed, and opened again with its rise held where it starts: unrolled, beyond the edge.
    key(Qt::Key_Escape);
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), screen_War);
    opens = shownButtonNamed(opener);
    ASSERT_NE(opens, nullptr);
    setDurationDivisor(1);
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, opens, opens->rect().center()));
    vellum = qobject_cast<VellumController*>(shell()->installedScreen());
    ASSERT_NE(vellum, nullptr);
    UIViewCorvel::stopAnimation(vellum, QStringLiteral("transform"), false);
    UIViewCorvel::stopAnimation(vellum->sheet(), QStringLiteral("clipperWidth"), true);
    ViewLayer* layer = ViewLayer::of(vellum);
    ASSERT_NE(layer, nullptr);
    const double below = UIViewCorvel::transform(vellum).dy();
    ASSERT_GE(vellum->mapTo(window->root(), QPoint()).y() + below, window->root()->height()) << "wholly beyond the edge";
    SettleEventsAndAnimations();
    ASSERT_EQ(ViewLayer::of(vellum), layer);
    EXPECT_EQ(layer->renderCount(), 0) << "rendered while nothing of it showed";

    // Half risen: rendered once as it comes into sight, and the parchment's upper part shows
    // half its way up, where the dimmed screen showed before.
    QWidget* sheet = vellum->sheet();
    // A point of bare parchment in its upper part, above the dialog's words and controls and
    // right of its title.
    const QPointF upper = QPointF(sheet->mapTo(window->root(), sheet->rect().center() - QPoint(0, sheet->height() * 3 / 8))) + QPointF(0, below / 2);
    const auto shownAt = [&](const QPointF& p) {
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown.pixelColor(window->view()->viewport()->mapTo(window.get(), window->view()->mapFromScene(p)));
    };
    const QColor dimmed = shownAt(upper);
    UIViewCorvel::setTransform(vellum, QTransform::fromTranslate(0, below / 2));
    EXPECT_EQ(layer->renderCount(), 1);
    SettleEventsAndAnimations();
    const QColor there = shownAt(upper);
    EXPECT_GT(there.red(), 200) << there.name().toStdString() << " where the parchment is";
    EXPECT_GT(there.red(), there.blue() + 20) << there.name().toStdString() << " where the parchment is";
    EXPECT_GT(there.lightness(), dimmed.lightness() + 40) << there.name().toStdString() << " against " << dimmed.name().toStdString() << " before";

    // Risen: the layer goes, and the window shows the dialog as a fresh rendering does.
    UIViewCorvel::setTransform(vellum, QTransform());
    EXPECT_EQ(ViewLayer::of(vellum), nullptr);
    SettleEventsAndAnimations();
    EXPECT_EQ(DifferencesFromAFreshRendering(*window), QStringList()) << "risen after a hold";
}

// The main menu's settings: the version line and the rights notice below it stand a blank half
// line apart in the window, as two paragraphs, not as lines of one. (On the phone the version's
// letters stood against the notice's first line.)
TEST_P(DialogLookWindowTest, TheSettingsVersionStandsApartFromTheNotice)
{
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    click(window->mainMenu()->settingsButton());
    ControlsOverlay* overlay = window->mainMenu()->controls();
    ASSERT_NE(overlay, nullptr);
    SettleEventsAndAnimations();
    QLabel* version = overlay->version();
    QLabel* notice = overlay->copyrightLabel();
    ASSERT_FALSE(version->text().isEmpty());
    ASSERT_FALSE(notice->text().isEmpty());
    // The rows of the window that carry ink, from the version's top to the notice's foot, across
    // the notice's width: their runs are the lines, the version's first.
    const QRect top(version->mapTo(window->root(), QPoint()), version->size());
    const QRect foot(notice->mapTo(window->root(), QPoint()), notice->size());
    const QRect area = inWindowPixels(QRectF(top | foot));
    const QImage shown = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb paper = overlay->findChild<QWidget*>(QStringLiteral("animatableContent"))->palette().color(QPalette::Window).rgb();
    std::vector<bool> inked(shown.height(), false);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width() && !inked[y]; ++x) {
            const QRgb p = shown.pixel(x, y);
            inked[y] = std::max({std::abs(qRed(p) - qRed(paper)), std::abs(qGreen(p) - qGreen(paper)), std::abs(qBlue(p) - qBlue(paper))}) > 90;
        }
    int y = 0;
    while (y < shown.height() && !inked[y]) ++y;
    ASSERT_LT(y, shown.height()) << "no words drawn";
    while (y < shown.height() && inked[y]) ++y;
    const int versionFoot = y;
    while (y < shown.height() && !inked[y]) ++y;
    ASSERT_LT(y, shown.height()) << "the notice's words lie on the version's";
    const double scale = window->view()->scale();
    const double gap = (y - versionFoot) / scale;
    const double halfLine = QFontMetricsF(notice->font()).lineSpacing() / 2;
    SaveScreenshot(window.get(), QStringLiteral("window-settings-version-%1").arg(DeviceProfile::current().name));
    EXPECT_GE(gap, halfLine) << "the version's words and the notice's keep " << gap << " points apart";
    EXPECT_EQ(CutTexts(window.get()), QStringList());
    EXPECT_EQ(OverlappingTexts(window.get()), QStringList());
}

// The main menu's settings as the window draws them: under RESET TIPS and CLOSE, the version
// follows the buttons across the same room as lies under the notice to the parchment's foot, no
// wide stretch of empty parchment above the version and the notice never crowding the foot. (The
// tablet's panel kept some 70 points of parchment between the buttons and the version, the
// notice close to its foot; the phone's notice ran onto the panel's foot.) In a window scaled up
// and in the window at its smallest.
TEST_P(DialogLookWindowTest, TheSettingsFooterStandsEvenlyBetweenTheButtonsAndThePanelsFoot)
{
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    click(window->mainMenu()->settingsButton());
    ControlsOverlay* overlay = window->mainMenu()->controls();
    ASSERT_NE(overlay, nullptr);
    SettleEventsAndAnimations();
    QWidget* panel = overlay->findChild<QWidget*>(QStringLiteral("animatableContent"));
    ASSERT_NE(panel, nullptr);
    const double halfLine = QFontMetricsF(overlay->copyrightLabel()->font()).lineSpacing() / 2;
    lookScaledThenAtTheSmallest([&](const QString& size) {
        // In the window's pixels: the panel, and the buttons' foot.
        const auto shown = [&](const QWidget* w) { return inWindowPixels(QRectF(QRect(w->mapTo(window->root(), QPoint()), w->size()))); };
        // (Inside its rim: the window's rounding may leave a row of the blackdrop at its edge.)
        const QRect page = shown(panel).adjusted(2, 2, -2, -2);
        const int buttonsFoot = std::max(shown(overlay->resetButton()).bottom(), shown(overlay->closeButton()).bottom());
        // The rows of the panel under the buttons that carry ink: the version's and the notice's words.
        const QRect below(page.left(), buttonsFoot + 1, page.width(), page.bottom() - buttonsFoot);
        ASSERT_GT(below.height(), 0);
        const QImage image = window->grab(below).toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb paper = panel->palette().color(QPalette::Window).rgb();
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(paper)), std::abs(qGreen(p) - qGreen(paper)), std::abs(qBlue(p) - qBlue(paper))}) <= 90) continue;
                if (first < 0) first = y;
                last = y;
                break;
            }
        ASSERT_GE(first, 0) << "no words under the buttons";
        const double scale = window->view()->scale();
        const double above = first / scale;
        const double under = (image.height() - 1 - last + 2) / scale;
        SaveScreenshot(window.get(), QStringLiteral("window-settings-footer-%1-%2").arg(DeviceProfile::current().name, size));
        EXPECT_LE(std::abs(above - under), halfLine) << "between the buttons and the version " << above << " points of parchment, under the notice " << under;
        EXPECT_GE(under, halfLine) << "the notice stands " << under << " points from the panel's foot";
        // The notice's lines stand whole inside the panel, half a line clear of its foot.
        const QRect notice = overlay->copyrightLabel()->geometry();
        EXPECT_LE(notice.bottom() + 1, panel->height() - halfLine) << "the notice's box ends at " << notice.bottom() + 1 << " of the panel's " << panel->height();
        EXPECT_EQ(CutTexts(window.get()), QStringList());
        EXPECT_EQ(OverlappingTexts(window.get()), QStringList());
        EXPECT_EQ(CoveredControls(window.get()), QStringList());
    });
}

// The Controls page as the window draws it: under its last line (the rights notice and the
// version) the parchment keeps at least half a line before the rim the page draws round itself,
// the line never standing on the rim. (The notice ran down onto the rim on the phone, and ended
// under half a line above it on the tablet.) In a window scaled up and in the window at its
// smallest.
TEST_P(DialogLookWindowTest, TheControlsPagesFooterKeepsClearOfThePagesRim)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Controls);
    ASSERT_FALSE(HasFatalFailure());
    auto* controls = InstalledScreen<ControlsScreenController>(shell());
    ASSERT_NE(controls, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QLabel* notice = controls->copyrightLabel();
    ASSERT_TRUE(notice->isVisible() && !notice->text().isEmpty());
    const double halfLine = QFontMetricsF(notice->font()).lineSpacing() / 2;
    lookScaledThenAtTheSmallest([&](const QString& size) {
        // From the middle of the notice's line down past the page's rim, across the notice and
        // the version, in the window's pixels.
        const QRectF rim = controls->drawnBorderRect().translated(QPointF(controls->mapTo(window->root(), QPoint())));
        const QRectF words = QRectF(QRect(notice->mapTo(window->root(), QPoint()), notice->size())) |
                             QRectF(QRect(controls->version()->mapTo(window->root(), QPoint()), controls->version()->size()));
        ASSERT_LT(words.top(), rim.bottom()) << "the notice stands above the rim's foot";
        const QRectF band(words.left(), words.center().y(), words.width(), rim.bottom() + 4 - words.center().y());
        const QRect area = inWindowPixels(band);
        const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GT(image.height(), 2);
        // The parchment: the colour most of the band shows.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
        QRgb paper = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(paper)) paper = it.key();
        // (Small, the letters are drawn in faint pixels: any that stands off the parchment counts.)
        const auto marked = [&](int x, int y) {
            const QRgb p = image.pixel(x, y);
            return std::max({std::abs(qRed(p) - qRed(paper)), std::abs(qGreen(p) - qGreen(paper)), std::abs(qBlue(p) - qBlue(paper))}) > 30;
        };
        // The rim: the first row drawn across most of the band (its softened edge with it); the
        // words' foot: the last row above it with any ink.
        int rimRow = -1, lastInk = -1;
        for (int y = 0; y < image.height() && rimRow < 0; ++y) {
            int count = 0;
            for (int x = 0; x < image.width(); ++x) count += marked(x, y) ? 1 : 0;
            if (count * 5 >= image.width() * 4) rimRow = y;
            else if (count > 0) lastInk = y;
        }
        ASSERT_GE(rimRow, 0) << "the rim is not drawn under the notice";
        ASSERT_GE(lastInk, 0) << "the notice is not drawn";
        const double under = (rimRow - lastInk - 1) / window->view()->scale();
        SaveScreenshot(window.get(), QStringLiteral("window-controls-footer-%1-%2").arg(DeviceProfile::current().name, size));
        EXPECT_GE(under, halfLine) << "the notice's words end " << under << " points above the rim";
        EXPECT_EQ(CutTexts(window.get()), QStringList());
        EXPECT_EQ(OverlappingTexts(window.get()), QStringList());
    });
}

// The warriors dialog as the window draws it: its words in the ink of the dialogs' words (its
// title's), not a fainter one; and its four options one above the other with one gap between
// every two (the last stood further off).
TEST_P(DialogLookWindowTest, TheWarriorsDialogInksAndSpacesItsOptionsAsTheOthers)
{
    openTheWarriorsDialogByClicks();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_Warriors);
    auto* dialog = InstalledScreen<WarriorsDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-warriors-%1").arg(DeviceProfile::current().name));

    // The darkest of the window's pixels where a label's words are: its ink, as drawn.
    const auto drawnInk = [this](QWidget* words) {
        const QImage shown = windowlook::shownAt(*window, words).convertToFormat(QImage::Format_RGB32);
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < qGray(darkest)) darkest = shown.pixel(x, y);
        return darkest;
    };
    const auto near = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) <= 24;
    };
    StandardLabel* explanation = dialog->explanation();
    ASSERT_TRUE(explanation->isVisible());
    EXPECT_EQ(explanation->textColor(), ManagementController::inkColor()) << "the dialogs' ink";
    const QRgb ink = drawnInk(explanation);
    const QRgb titleInk = drawnInk(dialog->titleLabel());
    EXPECT_TRUE(near(ink, titleInk)) << "the words drawn in " << QColor(ink).name().toStdString() << ", the title in "
                                     << QColor(titleInk).name().toStdString();

    const QList<Checkbox*> options{dialog->recruitFromClan(), dialog->recruitOutside(), dialog->offerGifts(), dialog->severancePay()};
    const auto inDialog = [dialog](const QWidget* w) { return QRect(w->mapTo(dialog, QPoint()), w->size()); };
    QList<int> gaps;
    QString told;
    for (qsizetype i = 1; i < options.size(); ++i) {
        ASSERT_TRUE(options[i]->isVisible());
        EXPECT_EQ(inDialog(options[i]).left(), inDialog(options[0]).left()) << "one column";
        gaps << inDialog(options[i]).top() - inDialog(options[i - 1]).bottom();
        told += QStringLiteral(" %1").arg(gaps.last());
    }
    EXPECT_LE(*std::max_element(gaps.cbegin(), gaps.cend()) - *std::min_element(gaps.cbegin(), gaps.cend()), 1)
        << "the gaps between the options:" << told.toStdString();
    for (Checkbox* option : options)
        EXPECT_LT(windowlook::differenceFromWindow(*window, option), windowlook::kSameLook) << option->currentTitle().toStdString() << " drawn elsewhere";
}

// The warriors dialog at the clan's present number, where nothing is done yet, as the window
// draws it: the ticked way to recruit ("Recruit from the clan") looks as it does once the number
// is raised, the choice that will be taken (it was greyed, and read as switched off), while the
// unticked options are greyed until the number moves. Lowered, to dismiss, the ways to recruit
// are greyed, the ticked one too.
TEST_P(DialogLookWindowTest, TheWarriorsDialogsTickedChoiceReadsAsTheOneToBeTaken)
{
    openTheWarriorsDialogByClicks();
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = InstalledScreen<WarriorsDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    Checkbox* fromClan = dialog->recruitFromClan();
    const QList<Checkbox*> unticked{dialog->recruitOutside(), dialog->offerGifts(), dialog->severancePay()};
    const int present = dialog->presentWarriors();
    ASSERT_EQ(dialog->slider()->value(), present);
    ASSERT_TRUE(fromClan->isSelected() && !fromClan->isEnabled()) << "ticked, and waiting for the number to move";
    const auto shown = [this](Checkbox* box) {
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        return windowlook::shownAt(*window, box);
    };
    SaveScreenshot(window.get(), QStringLiteral("window-warriors-waiting-%1").arg(DeviceProfile::current().name));
    const QImage tickedWaiting = shown(fromClan);
    QList<QImage> untickedWaiting;
    for (Checkbox* box : unticked) untickedWaiting << shown(box);

    click(dialog->slider()->plusButton());
    ASSERT_GT(dialog->slider()->value(), present);
    ASSERT_TRUE(fromClan->isEnabled() && fromClan->isSelected()) << "raised, the clan's way to recruit is taken";
    EXPECT_EQ(windowlook::differingPixels(tickedWaiting, shown(fromClan)), 0) << "the ticked choice, waiting, is drawn otherwise than taken";
    for (qsizetype i = 0; i < unticked.size(); ++i) {
        if (!unticked[i]->isEnabled()) continue;  // severance pay waits for a dismissal
        EXPECT_GT(windowlook::differingPixels(untickedWaiting[i], shown(unticked[i])), 0)
            << unticked[i]->currentTitle().toStdString() << " is not greyed while the number waits";
    }

    while (dialog->slider()->value() >= present) {
        const int before = dialog->slider()->value();
        click(dialog->slider()->minusButton());
        ASSERT_LT(dialog->slider()->value(), before) << "the minus button lowers the number";
    }
    ASSERT_TRUE(fromClan->isSelected() && !fromClan->isEnabled());
    EXPECT_GT(windowlook::differingPixels(tickedWaiting, shown(fromClan)), 0) << "dismissing, the ticked way to recruit is not greyed";
    EXPECT_TRUE(dialog->severancePay()->isEnabled()) << "dismissing wakes the severance pay";
    SaveScreenshot(window.get(), QStringLiteral("window-warriors-dismissing-%1").arg(DeviceProfile::current().name));
}

// The main menu's settings panel and the game's Controls page call each setting by the same
// title, and each page shows its titles whole in the window (the pages named three of the five
// settings in words of their own).
TEST_P(DialogLookWindowTest, BothSettingsPagesCallEachSettingAlike)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    click(window->mainMenu()->settingsButton());
    QPointer<ControlsOverlay> overlay = window->mainMenu()->controls();
    ASSERT_TRUE(overlay);
    SettleEventsAndAnimations();
    const auto titles = [](const std::array<Checkbox*, 5>& boxes) {
        QStringList words;
        for (const Checkbox* box : boxes) {
            EXPECT_EQ(box->accessibleName(), box->currentTitle()) << "read out as it shows";
            words << box->currentTitle();
        }
        return words;
    };
    const QStringList menuTitles = titles({overlay->adventureMusic(), overlay->backgroundMusic(), overlay->soundEffects(),
                                           overlay->largeFont(), overlay->showTutorial()});
    EXPECT_EQ(CutTexts(window.get()), QStringList()) << "the settings panel";
    click(overlay->closeButton());
    ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->controls() == nullptr || !window->mainMenu()->controls()->isVisible(); }, 3000));
    SettleEventsAndAnimations();
    resumeSavedGameAtAnyScale();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Controls);
    ASSERT_FALSE(HasFatalFailure());
    auto* controls = InstalledScreen<ControlsScreenController>(shell());
    ASSERT_NE(controls, nullptr);
    const QStringList gameTitles = titles({controls->adventureMusic(), controls->backgroundMusic(), controls->soundEffects(),
                                           controls->largeFont(), controls->showTutorial()});
    EXPECT_EQ(gameTitles, menuTitles);
    SaveScreenshot(window.get(), QStringLiteral("window-controls-titles-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(CutTexts(window.get()), QStringList()) << "the Controls page";
    EXPECT_EQ(OverlappingTexts(window.get()), QStringList()) << "the Controls page";
}

// The leader sheet, with the tips on, as the caravan dialog's LEADER bead opens it (the ritual's
// CANDIDATES opens the same sheet, view only): the tip's line to the sheet's skill buttons crosses
// none of the sheet's words (it ran from the tip over the dimmed dialog down across the sheet's
// caption) nor, on the tablet, a candidate's card, and the tip covers none of the words. Squares of the line's width and a point round it,
// every point of its way between the tip and the buttons.
TEST_P(DialogLookWindowTest, TheLeaderSheetsTipLineCrossesNoWordsOfTheSheet)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<CaravanDialogController>(screen_Wealth, "Send Caravan", screen_Caravan);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ChooseLeaderBeadButton* bead = dialog->chooseLeaderButton();
    ASSERT_TRUE(bead->isVisible() && bead->isEnabled()) << "the caravan's leader can be chosen";
    tipsOn();
    click(bead);
    SettleEventsAndAnimations();
    ChooseLeaderDialog* sheet = dialog->chooseLeaderDialog();
    ASSERT_NE(sheet, nullptr);
    TutorialCallout* line = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (line = window->root()->findChild<TutorialCallout*>()) && line->isVisible(); }, 3000))
        << "the tip points at the skill buttons";
    SettleEventsAndAnimations();
    TutorialView* tip = shownTip();
    ASSERT_NE(tip, nullptr);
    const QPoint origin = line->parentWidget()->mapTo(line->window(), QPoint());
    const QRectF card = QRectF(tip->geometry()).adjusted(-2, -2, 2, 2);
    const QPointF from = line->origin(), to = line->tip();
    QList<QRect> along;
    const int steps = std::max(1, int(std::ceil(QLineF(from, to).length())));
    for (int step = 0; step <= steps; ++step) {
        const QPointF at = from + (to - from) * (double(step) / steps);
        if (card.contains(at)) continue;
        along.append(QRectF(at.x() + origin.x() - 1.5, at.y() + origin.y() - 1.5, 3, 3).toAlignedRect());
    }
    ASSERT_FALSE(along.isEmpty()) << "the line shows beyond the tip";
    const QStringList crossed = WordsUnder(window.get(), line, along);
    SaveScreenshot(window.get(), QStringLiteral("window-leader-sheet-tip-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(crossed.join(QLatin1Char('\n')).toStdString(), "") << "the line crosses them";
    // Nor does it cross a candidate's card, face or words, on its way (it ran down across one),
    // where the sheet leaves it a way round them: on the tablet, past the end of their row. (On
    // the phone the candidates fill the sheet from side to side above the buttons.)
    int cards = 0;
    for (PersonCell* candidate : sheet->findChildren<PersonCell*>()) {
        if (DeviceProfile::current().layout != DeviceLayout::Tablet) break;
        if (!candidate->isVisible() || candidate->visibleRegion().isEmpty()) continue;
        ++cards;
        const QRect at(candidate->mapTo(line->window(), QPoint()), candidate->size());
        for (const QRect& square : along)
            if (square.intersects(at)) {
                ADD_FAILURE() << "the line crosses the card " << candidate->accessibleName().toStdString() << " at " << square.x() << ","
                              << square.y();
                break;
            }
    }
    if (DeviceProfile::current().layout == DeviceLayout::Tablet) EXPECT_GT(cards, 1) << "the sheet shows its candidates";
    EXPECT_EQ(UnderCover(window.get(), tip).join(QLatin1Char('\n')).toStdString(), "") << "the tip covers them";
}

// The About card opened from the main menu while the first tip points at its button: the tip
// has done its work and stays over none of the card's words and buttons (it stood over CLOSE).
TEST_P(DialogLookWindowTest, NoTipStaysOverTheAboutCard)
{
    tipsOn();
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([this] { return shownTip() != nullptr; }, 3000)) << "the menu's first tip";
    SettleEventsAndAnimations();
    click(window->mainMenu()->introButton());
    ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->infoCard() != nullptr; }, 3000)) << "About opens its card";
    SettleEventsAndAnimations();
    InfoDialogController* about = window->mainMenu()->infoCard();
    SaveScreenshot(window.get(), QStringLiteral("window-about-tips-%1").arg(DeviceProfile::current().name));
    ASSERT_TRUE(about->closeButton()->isVisible());
    // The card's page, whose words are a browser's, and its buttons: no tip or tip's line stands
    // anywhere over them.
    const QRect card(about->animatableContent()->mapTo(window->root(), QPoint()), about->animatableContent()->size());
    for (TutorialView* tip : window->root()->findChildren<TutorialView*>()) {
        if (!tip->isVisible()) continue;
        const QRect at(tip->mapTo(window->root(), QPoint()), tip->size());
        EXPECT_FALSE(at.intersects(card)) << "a tip (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                          << ") over the card (" << card.x() << "," << card.y() << " " << card.width() << "x"
                                          << card.height() << ")";
    }
    for (TutorialCallout* line : window->root()->findChildren<TutorialCallout*>())
        EXPECT_FALSE(line->isVisible() && card.contains(line->parentWidget()->mapTo(window->root(), line->origin().toPoint())))
            << "a tip's line starts over the card";
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
}

// A dialog with a clan chosen in its list (the raid's targets, the emissary's clans): the balloon
// that tells of the clan covers none of the dialog's controls (it stood over RAID, and over the
// ends of the rows beside the chosen one) and none of its words; where it points, its pointer ends
// on the chosen row and touches that row alone; and it stands wholly on the page, inside the rim
// the dialog draws round it (it stood across the raid's right roll under CLOSE on the tablet, and
// hung below the phone's emissary page, whose clans, leader and sliders left no place of its
// size, over the HUD's strip).
struct ClanRowBalloon {
    int screen;
    const char* button;
    int dialog;
    QListView* (*list)(ManagementController*);
};

const ClanRowBalloon kClanRowBalloons[] = {
    {screen_War, "Raid", screen_Raid, [](ManagementController* d) { return static_cast<RaidDialogController*>(d)->raidableClans(); }},
    {screen_Relations, "Send Emissary", screen_Emissary,
     [](ManagementController* d) { return static_cast<EmissaryDialogController*>(d)->clanList(); }},
};

// The page `dialog` stands on in `root`'s coordinates, drawn by the dialog or by the parchment
// frame holding it; empty when none draws one.
QRectF pageOf(QWidget* dialog, QWidget* root)
{
    for (QWidget* holder = dialog; holder && holder != root; holder = holder->parentWidget())
        if (const auto* drawn = dynamic_cast<const DrawnBorder*>(holder); drawn && !drawn->drawnBorderRect().isEmpty())
            return QRectF(drawn->drawnBorderRect()).translated(holder->mapTo(root, QPoint()));
    return {};
}

// What is wrong with `balloon`, up for row `row` of `clans` in `window`, one line each: it covers
// a control or words of the window other than its own row's; it points elsewhere than at its
// row (or, where `mustPoint`, at nothing); or its outline lies off `page`. The screenshot is
// kept under `shot` where it faults.
QStringList clanRowBalloonFaults(AppWindow* window, DescriptionBox* balloon, QListView* clans, int row, const QRectF& page, bool mustPoint,
                                 const QString& shot)
{
    QWidget* root = window->root();
    QStringList faults;
    // It covers nothing but the row it tells of.
    const QRect list(clans->mapTo(root, QPoint()), clans->size());
    const QString itsRow = QStringLiteral("row %1 of QListView at (%2,%3 %4x%5)").arg(row).arg(list.x()).arg(list.y()).arg(list.width()).arg(list.height());
    for (const QString& fault : UnderCover(window, balloon))
        if (!fault.contains(itsRow)) faults << QStringLiteral("the balloon covers ") + fault;
    // Where it points, it points at the row it tells of: the tip of its pointer, its own or the
    // longer one it reaches back with, lies on that row as the list shows it.
    std::optional<QPointF> tip = balloon->pointsAt();
    if (tip) *tip += QPointF(balloon->parentWidget()->mapTo(root, QPoint()));
    const QRect rowAt = clans->visualRect(clans->model()->index(row, 0)).translated(clans->viewport()->mapTo(root, QPoint()));
    if (!tip && mustPoint) faults << QStringLiteral("the balloon points at nothing");
    if (tip && !rowAt.adjusted(-1, -1, 1, 1).contains(tip->toPoint()))
        faults << QStringLiteral("the balloon points at %1,%2, its row is at (%3,%4 %5x%6)")
                      .arg(tip->x()).arg(tip->y()).arg(rowAt.x()).arg(rowAt.y()).arg(rowAt.width()).arg(rowAt.height());
    const QRectF outline = balloon->makePath().boundingRect().translated(QPointF(balloon->mapTo(root, QPoint())));
    if (!page.contains(outline))
        faults << QStringLiteral("the balloon (%1,%2 %3x%4) lies off the page (%5,%6 %7x%8)")
                      .arg(outline.x()).arg(outline.y()).arg(outline.width()).arg(outline.height())
                      .arg(page.x()).arg(page.y()).arg(page.width()).arg(page.height());
    if (!faults.isEmpty()) SaveScreenshot(window, shot);
    return faults;
}

TEST_P(DialogLookWindowTest, AClanRowsBalloonCoversNoControlAndStandsOnThePage)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    for (const ClanRowBalloon& kind : kClanRowBalloons) {
        SCOPED_TRACE(kind.button);
        auto* dialog = openDialogByClicks<ManagementController>(kind.screen, kind.button, kind.dialog);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QListView* clans = kind.list(dialog);
        ASSERT_GE(clans->model()->rowCount(), 2) << "clans in the list";
        const QRectF page = pageOf(dialog, window->root());
        ASSERT_FALSE(page.isEmpty()) << "the dialog stands on a drawn page";
        int looked = 0;
        for (int row = 0; row < clans->model()->rowCount(); ++row) {
            if (!clickRowInTheWindow(clans, row)) continue;
            DescriptionBox* balloon = dialog->explanation();
            if (!balloon || !balloon->isVisible()) continue;
            ++looked;
            // (A balloon with no way back to its row over nothing draws none: the row shows chosen.)
            const QString shot = QStringLiteral("window-clan-row-balloon-%1-%2-%3").arg(kind.dialog).arg(DeviceProfile::current().name).arg(row);
            EXPECT_EQ(clanRowBalloonFaults(window.get(), balloon, clans, row, page, false, shot).join(QLatin1Char('\n')).toStdString(), "")
                << "row " << row;
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
        }
        EXPECT_GE(looked, 2) << "clans whose balloon showed";
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), kind.screen) << "Escape closes the dialog";
    }
}

// On the phone, the council brought up by the advice button over the caravan, raid and emissary
// dialogs (its row standing on the dialog's page): a clan row clicked raises its balloon whole on
// the page, over no control, and where it points, pointing at that row. On the raid, whose page
// leaves room beside the list below the allies' line, it points (it stood there pointerless: no
// place of its own shape had a way back past the line's words). The caravan's trade grid and the
// emissary's leader stand right against their lists' scroll bars, leaving no way a pointer can
// take without crossing another row, a word or the leader.
struct CouncilUpRows {
    ClanRowBalloon dialog;
    int rows;
    bool roomToPoint;
};

const CouncilUpRows kCouncilUpRows[] = {
    {{screen_Wealth, "Send Caravan", screen_Caravan, [](ManagementController* d) { return static_cast<CaravanDialogController*>(d)->clanList(); }}, 3, false},
    {kClanRowBalloons[0], 1, true},
    {kClanRowBalloons[1], 6, false},
};

TEST_P(DialogLookWindowTest, AClanRowsBalloonPointsAtItsRowWithTheCouncilUp)
{
    if (GetParam() != DeviceLayout::Phone) GTEST_SKIP() << "the phone's council stands on the dialog's page";
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameUI::smallLayout());
    GuidanceController* hud = shell()->guidance();
    for (const CouncilUpRows& kind : kCouncilUpRows) {
        SCOPED_TRACE(kind.dialog.button);
        auto* dialog = openDialogByClicks<ManagementController>(kind.dialog.screen, kind.dialog.button, kind.dialog.dialog);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(councilUpOver(dialog), nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QListView* clans = kind.dialog.list(dialog);
        ASSERT_GE(clans->model()->rowCount(), kind.rows) << "clans in the list";
        const QRectF page = pageOf(dialog, window->root());
        ASSERT_FALSE(page.isEmpty()) << "the dialog stands on a drawn page";
        for (int row = 0; row < kind.rows; ++row) {
            ASSERT_TRUE(clickRowInTheWindow(clans, row)) << "row " << row << " shows";
            DescriptionBox* balloon = dialog->explanation();
            ASSERT_TRUE(balloon && balloon->isVisible()) << "row " << row << " raises its balloon";
            const QString shot = QStringLiteral("window-clan-row-council-%1-%2").arg(kind.dialog.dialog).arg(row);
            EXPECT_EQ(clanRowBalloonFaults(window.get(), balloon, clans, row, page, kind.roomToPoint, shot).join(QLatin1Char('\n')).toStdString(), "")
                << "row " << row;
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
        }
        click(hud->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000)) << "the hide button takes the council down";
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), kind.dialog.screen) << "Escape closes the dialog";
    }
}

// On the phone, a dialog's parchment relaid brings the control that holds the keys back in sight:
// with the council up (its row standing over the parchment's foot), the last control of each
// advised dialog given the keys, the parchment scrolled to its top by the wheel and then made
// shorter, the control shows whole. (The relayout looked for the application's focus, which
// inside the scaling view is the view itself, and left the control below the parchment's fold.)
TEST_P(DialogLookWindowTest, ARelaidDialogKeepsTheControlHoldingTheKeysInSight)
{
    if (GetParam() != DeviceLayout::Phone) GTEST_SKIP() << "the phone's council stands over the parchment's foot";
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* root = window->root();
    // What shows of `w`: its rectangle in the root, cut by every view that holds it.
    const auto shownOf = [root](const QWidget* w) {
        QRect shown(w->mapTo(root, QPoint()), w->size());
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) shown &= QRect(p->mapTo(root, QPoint()), p->size());
        return shown;
    };
    int scrolled = 0;
    for (const AdvisedDialog& kind : kAdvisedDialogs) {
        SCOPED_TRACE(kind.button);
        auto* dialog = openDialogByClicks<ManagementController>(kind.screen, kind.button, kind.dialog);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(dialog, nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        ASSERT_NE(councilUpOver(dialog), nullptr);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QList<QWidget*> controls = FocusScope::inReadingOrder(dialog);
        controls.removeIf([dialog](const QWidget* w) { return dialog->adviceRow()->isAncestorOf(w); });
        ASSERT_FALSE(controls.isEmpty());
        QWidget* last = controls.last();
        const std::string name = last->accessibleName().toStdString();
        last->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        ASSERT_EQ(FocusScope::keyHolder(dialog), last) << name << " holds the keys";
        ASSERT_EQ(shownOf(last), QRect(last->mapTo(root, QPoint()), last->size())) << name << " shows as it takes the keys";
        // The parchment scrolled back to its top as the wheel scrolls it (the keys stay), and
        // then relaid, made shorter.
        vellum->scrollBar()->setValue(0);
        SettleEventsAndAnimations();
        const QSize full = vellum->size();
        vellum->resize(full.width(), full.height() - 48);
        SettleEventsAndAnimations();
        ASSERT_EQ(FocusScope::keyHolder(dialog), last) << name << " keeps the keys";
        scrolled += vellum->scrollRange() > 0 ? 1 : 0;
        const QRect at(last->mapTo(root, QPoint()), last->size());
        if (shownOf(last) != at) SaveScreenshot(window.get(), QStringLiteral("window-relaid-dialog-%1").arg(kind.dialog));
        EXPECT_EQ(shownOf(last), at) << name << " at " << at.y() << ".." << at.bottom() << " shows cut or hidden (the parchment scrolls "
                                     << vellum->scrollRange() << " at most)";
        vellum->resize(full);
        SettleEventsAndAnimations();
        click(shell()->guidance()->hideAdviceButton());
        ASSERT_TRUE(WaitUntil([dialog] { return !dialog->adviceRow(); }, 3000)) << "the hide button takes the council down";
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), kind.screen) << "Escape closes the dialog";
    }
    EXPECT_GE(scrolled, 1) << "a parchment scrolls beside the council";
}

// The caravan dialog: a scroll bar that shows (the clan list's, the choices') stands over none
// of the dialog's controls (the clan list's stood over the Trade and New Route buttons beside
// it on the phone), and every control a click at its middle reaches.
TEST_P(DialogLookWindowTest, TheCaravansScrollBarsStandOverNoControl)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<CaravanDialogController>(screen_Wealth, "Send Caravan", screen_Caravan);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    QStringList under;
    int bars = 0;
    for (QScrollBar* bar : dialog->findChildren<QScrollBar*>()) {
        if (!bar->isVisible() || bar->maximum() <= bar->minimum()) continue;
        ++bars;
        const QRect barAt = inRoot(bar);
        for (QAbstractButton* control : dialog->findChildren<QAbstractButton*>()) {
            if (!control->isVisible() || !control->isEnabled()) continue;
            const QRect shown = inRoot(control) & QRect(control->parentWidget()->mapTo(root, QPoint()), control->parentWidget()->size());
            if (shown.intersects(barAt))
                under << QStringLiteral("%1 (%2,%3 %4x%5) under the scroll bar of %10 at %6,%7 %8x%9")
                             .arg(control->accessibleName()).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                             .arg(barAt.x()).arg(barAt.y()).arg(barAt.width()).arg(barAt.height())
                             .arg(bar->parentWidget() && bar->parentWidget()->parentWidget() ? bar->parentWidget()->parentWidget()->accessibleName() : QString());
        }
    }
    SaveScreenshot(window.get(), QStringLiteral("window-caravan-bars-%1").arg(DeviceProfile::current().name));
    // (On the phone the clan list scrolls; the tablet has room for all.)
    if (GameUI::smallLayout()) {
        EXPECT_GE(bars, 1) << "a list or the choices scroll";
    }
    EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "");
    const QStringList covered = CoveredControls(window.get()) + CutTexts(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
}

// The caravan dialog's foot and its views onto rows, in the window: SEND CARAVAN stands as far
// from the Close beside it as from the size choices on its other side (it nearly touched the
// Close on the phone); the choices beside the clans end on a whole row (the "Treasure to sell"
// caption showed cut in half at their foot); and the clan list, scrolled by the keys to a clan
// below its fold, shows its rows whole (a row showed cut at the list's top).
TEST_P(DialogLookWindowTest, TheCaravansFootAndViewsShowTheirPartsWhole)
{
    resumeTheSavedGameScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = openDialogByClicks<CaravanDialogController>(screen_Wealth, "Send Caravan", screen_Caravan);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    SaveScreenshot(window.get(), QStringLiteral("window-caravan-foot-%1").arg(DeviceProfile::current().name));

    // The action between the size choices and the Close, where they share its line (the phone's).
    // The HUD's Close, or the dialog's own where it keeps one.
    QWidget* close = shell()->guidance()->closeButton();
    if (!close->isVisible()) close = dialog->closeButton();
    ASSERT_TRUE(close->isVisible()) << "the dialog shows a Close";
    const QRect action = inRoot(dialog->actionButton());
    const QRect sizes = inRoot(dialog->caravanSize());
    const QRect closeAt = inRoot(close);
    if (closeAt.top() < action.bottom() && closeAt.bottom() > action.top() && closeAt.left() > action.right()) {
        ASSERT_TRUE(sizes.top() < action.bottom() && sizes.bottom() > action.top() && sizes.right() < action.left())
            << "the size choices stand left of the action on its line";
        const int toSizes = action.left() - sizes.right() - 1;
        const int toClose = closeAt.left() - action.right() - 1;
        EXPECT_GE(toClose, toSizes) << "SEND CARAVAN stands " << toClose << " points from the Close and " << toSizes
                                    << " from the size choices";
    }

    // What shows of a view's content: every row inside it whole or out of sight.
    const auto cutRows = [](const QString& of, const QRect& view, const QList<std::pair<QString, QRect>>& rows) {
        QStringList cut;
        for (const auto& [name, at] : rows)
            if ((at.top() < view.top() && at.bottom() >= view.top()) || (at.top() <= view.bottom() && at.bottom() > view.bottom()))
                cut << QStringLiteral("%1: \"%2\" at %3..%4 cut by the view's %5..%6")
                           .arg(of, name).arg(at.top()).arg(at.bottom()).arg(view.top()).arg(view.bottom());
        return cut;
    };
    QScrollArea* choices = dialog->tradeItemsScroller();
    QList<std::pair<QString, QRect>> parts;
    for (QWidget* w : choices->widget()->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (label && !label->text().isEmpty()) parts.append({label->text(), inRoot(w)});
        else if (button) parts.append({button->accessibleName(), inRoot(w)});
    }
    ASSERT_FALSE(parts.isEmpty());
    QStringList cut = cutRows(QStringLiteral("choices"), inRoot(choices->viewport()), parts);

    QListView* clans = dialog->clanList();
    const int count = clans->model()->rowCount();
    ASSERT_GT(count, 4) << "the sample has clans to scroll to";
    clans->setFocus(Qt::TabFocusReason);
    for (int row = 1; row < count; ++row) {
        key(Qt::Key_Down);
        SettleEventsAndAnimations();
        QList<std::pair<QString, QRect>> rows;
        for (int i = 0; i < count; ++i) {
            const QModelIndex index = clans->model()->index(i, 0);
            if (!clans->visualRect(index).isValid()) continue;
            rows.append({index.data().toString(), clans->visualRect(index).translated(clans->viewport()->mapTo(root, QPoint()))});
        }
        cut += cutRows(QStringLiteral("clans at row %1").arg(clans->currentIndex().row()), inRoot(clans->viewport()), rows);
    }
    if (GameUI::smallLayout()) EXPECT_GT(clans->verticalScrollBar()->value(), 0) << "the phone's list scrolled";
    SaveScreenshot(window.get(), QStringLiteral("window-caravan-rows-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
}


INSTANTIATE_TEST_SUITE_P(Profiles, DialogLookWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
