// The toolkit's controls as the program's window draws them, the game shown at a scale other than
// 1, on the phone and the tablet: the amount sliders' steppers, grooves and maxima; the buttons of
// one kind in one type; the leader bead; an empty list's "None"; a checkbox's air beside its box;
// the About card's buttons; and the list whose ring is on a row has that row chosen.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"

#include "app/MainMenuController.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/EffectsDialogController.h"
#include "ui/dialogs/FortifyDialogController.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/help/InfoDialogController.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/Dice.h"

#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollArea>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>
#include <numeric>
#include <cmath>

namespace {

class ControlLookWindowTest : public TipsOffWindowFixture {
protected:
    // The saved game every test here plays, resumed by keys in the window at three quarters.
    void resumeScaled()
    {
        savedGame(21);
        startOnProfile(0.75);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
    }

    // The dialog opened by a click on the page's button of that name, reached by clicks.
    QWidget* openDialogByClicks(int page, const char* button, int dialog)
    {
        openScreenByClicks(page);
        if (HasFatalFailure()) return nullptr;
        QAbstractButton* opens = shownButtonNamed(QLatin1String(button));
        EXPECT_NE(opens, nullptr) << "the page offers no " << button;
        if (!opens) return nullptr;
        click(opens);
        keys.foldCard();
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        EXPECT_EQ(current(), dialog) << button << " opens its dialog";
        return current() == dialog ? shell()->installedScreen() : nullptr;
    }
    void closeDialog(int page)
    {
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), page) << "Escape closes the dialog";
    }

    // The window's pixels of `widget` with and without `change` made to it for the moment: how
    // many differ by more than `by` in a channel.
    qsizetype pixelsChangedBy(QWidget* widget, const std::function<void(bool)>& change, int by = 40)
    {
        const QImage with = windowlook::shownAt(*window, widget).convertToFormat(QImage::Format_RGB32);
        change(true);
        const QImage without = windowlook::shownAt(*window, widget).convertToFormat(QImage::Format_RGB32);
        change(false);
        SettleEventsAndAnimations();
        if (with.size() != without.size()) return -1;
        qsizetype n = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QRgb p = with.pixel(x, y), q = without.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > by) ++n;
            }
        return n;
    }

    // Where the window draws `widget` (against the page with it hidden in its place): the rows of
    // its pixels, each as the number of its pixels drawn.
    QList<int> drawnRows(QWidget* widget)
    {
        const QImage shown = windowlook::shownAt(*window, widget).convertToFormat(QImage::Format_RGB32);
        const QSizePolicy policy = widget->sizePolicy();
        QSizePolicy keeping = policy;
        keeping.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(keeping);
        widget->hide();
        const QImage ground = windowlook::shownAt(*window, widget).convertToFormat(QImage::Format_RGB32);
        widget->show();
        widget->setSizePolicy(policy);
        SettleEventsAndAnimations();
        QList<int> rows;
        if (shown.size() != ground.size()) return rows;
        for (int y = 0; y < shown.height(); ++y) {
            int n = 0;
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y), q = ground.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 30) ++n;
            }
            rows.append(n);
        }
        return rows;
    }
};

// Where a label's words lie, in `to`'s points: the text's bounding box placed in the label as
// its alignment (and its wrapping) places it.
QRect labelWordsIn(const QLabel* label, const QWidget* to)
{
    const QFontMetrics metrics(label->font());
    const QRect box = metrics.boundingRect(label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
    return QRect(label->mapTo(to, box.topLeft()), box.size());
}

// Every dialog with amount sliders, and the exploration panel, opened as the player opens them:
// each groove runs at least two thumbs between its ends (they were stubs of a thumb, with the
// row's room beside them), the thumb keeps clear of the steppers, the maximum keeps clear of the
// plus stepper above it, and a disabled minus stepper still draws its sign (it showed a blank
// pale disc).
TEST_P(ControlLookWindowTest, EverySliderShowsItsStepsAndTakesItsRoom)
{
    struct Way {
        int page;
        const char* button;
        int dialog;
    };
    const Way ways[] = {{screen_War, "Recruit or dismiss warriors", screen_Warriors},
                        {screen_War, "Raid", screen_Raid},
                        {screen_War, "Herd Raid", screen_CattleRaid},
                        {screen_Relations, "Send Emissary", screen_Emissary},
                        {screen_Wealth, "Send Caravan", screen_Caravan},
                        {screen_Magic, "Sacrifice", screen_Sacrifice},
                        {screen_Map, nullptr, screen_Map}};
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    int disabledMinus = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.button ? way.button : "Explore");
        QWidget* dialog = nullptr;
        if (way.button) {
            dialog = openDialogByClicks(way.page, way.button, way.dialog);
        } else {
            openScreenByClicks(screen_Map);
            ASSERT_FALSE(HasFatalFailure());
            auto* map = InstalledScreen<MapScreenController>(shell());
            ASSERT_NE(map, nullptr);
            click(shell()->guidance()->exploreButton());
            ASSERT_TRUE(map->isForayShowing()) << "Explore opens the exploration panel";
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            dialog = map->forayGroup();
        }
        ASSERT_NE(dialog, nullptr);
        QList<RingSlider*> sliders;
        for (RingSlider* slider : dialog->findChildren<RingSlider*>())
            if (slider->isVisible()) sliders << slider;
        ASSERT_FALSE(sliders.isEmpty());
        SaveScreenshot(window.get(), QStringLiteral("window-slider-steps-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name));
        for (RingSlider* slider : sliders) {
            SCOPED_TRACE(slider->caption().toStdString());
            RSVhAccessibleSlider* groove = slider->slider();
            const double thumb = groove->thumbRect().width();
            // The groove runs between the thumb's centres at either end: at three thumbs wide the
            // slider shows a groove of about two beside its thumb.
            EXPECT_GE(groove->width(), 3 * thumb - 0.5) << "a slider of " << groove->width() << " points, its groove a stub";
            const auto inSlider = [slider](const QWidget* w) { return QRect(w->mapTo(slider, QPoint()), w->size()); };
            const QRect minus = inSlider(slider->minusButton()), plus = inSlider(slider->plusButton());
            const QRectF knob = groove->thumbRect().translated(groove->mapTo(slider, QPoint()));
            if (slider->value() == slider->minimumValue())
                EXPECT_GE(knob.left() - (minus.right() + 1), 1.5) << "the thumb at its least touches the minus stepper";
            if (slider->value() == slider->maximumValue())
                EXPECT_GE(plus.left() - knob.right(), 1.5) << "the thumb at its most touches the plus stepper";
            if (slider->maxLabel()->isVisible()) {
                const QRect most = labelWordsIn(slider->maxLabel(), slider);
                EXPECT_GE(most.top() - plus.bottom() - 1, 2) << "the maximum touches the plus stepper";
            }
            StandardButton* less = slider->minusButton();
            if (less->isVisible() && !less->isEnabled()) {
                ++disabledMinus;
                // The sign, against the same disc drawn without it.
                const QImage sign = less->image(ControlButton::Disabled);
                const qsizetype drawn = pixelsChangedBy(less, [less, sign](bool blank) {
                    less->setImage(blank ? QImage() : sign, ControlButton::Disabled);
                    if (blank) less->setImage(QImage(), ControlButton::Normal);
                    else less->setImage(BundleImages::imageNamed(QStringLiteral("IconDecrease_")), ControlButton::Normal);
                });
                const double scale = window->view()->scale();
                EXPECT_GE(drawn, qsizetype(6 * scale)) << "the disabled minus stepper draws no sign to see";
            }
        }
        if (way.button) {
            closeDialog(way.page);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    EXPECT_GT(disabledMinus, 0) << "sliders at their least";
}

// The buttons of one kind in one type: the war page's raids (titled in capitals, with their icons)
// and the Build dialog's Reduce (with its icon, in words as the build buttons beside it, not in
// plain capitals) in the face of the page buttons beside them; the Sacrifice dialog is titled in
// the face the Build and Ritual dialogs are.
TEST_P(ControlLookWindowTest, ButtonsAndTitlesOfAKindShareTheirType)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    const auto looksLikeItsKind = [](StandardButton* button, StandardButton* beside) {
        const QString title = button->currentTitle();
        EXPECT_EQ(button->titleFont(), beside->titleFont()) << title.toStdString() << ": another face than "
                                                           << beside->currentTitle().toStdString();
    };
    struct Way {
        const char* button;
        int dialog;
    };
    for (const Way way : {Way{"Raid", screen_Raid}, Way{"Herd Raid", screen_CattleRaid}, Way{"Honor Raid", screen_HonorRaid}}) {
        SCOPED_TRACE(way.button);
        openScreenByClicks(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        // The honour raid may wait for elite warriors; its dialog is the same kind either way.
        if (QAbstractButton* opens = shownButtonNamed(QLatin1String(way.button))) click(opens);
        else shell()->showManagementScreen(way.dialog, false);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), way.dialog);
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        ASSERT_NE(dialog, nullptr);
        SaveScreenshot(window.get(), QStringLiteral("window-raid-button-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name));
        StandardButton* ok = dialog->actionButton();
        ASSERT_TRUE(ok->isVisible());
        // Beside it, the dialog's other page button or, where it has none, a fresh one.
        PageButton plain(QStringLiteral("Send Caravan"));
        looksLikeItsKind(ok, &plain);
        closeDialog(screen_War);
        ASSERT_FALSE(HasFatalFailure());
    }

    // The Build dialog of a god with a shrine: Reduce beside Build Temple.
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    const int deity = magic->selectedDeity();
    ASSERT_GT(deity, 0);
    PlayerClan::playerClan()->setTempleSizeFor(deity, 1);
    magic->refreshAfterAway();
    SettleEventsAndAnimations();
    ASSERT_TRUE(magic->buildButton()->isVisible() && magic->buildButton()->isEnabled());
    click(magic->buildButton());
    SettleEventsAndAnimations();
    auto* build = InstalledScreen<BuildDialogController>(shell());
    ASSERT_NE(build, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-build-reduce-%1").arg(DeviceProfile::current().name));
    ASSERT_TRUE(build->buildShrine()->isVisible());
    looksLikeItsKind(build->buildShrine(), build->buildTemple());
    const QString reduce = build->buildShrine()->currentTitle();
    EXPECT_NE(reduce, reduce.toUpper()) << reduce.toStdString() << ": plain capitals beside " << build->buildTemple()->currentTitle().toStdString();
    const QFont titled = build->deityName()->font();
    closeDialog(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NE(openDialogByClicks(screen_Magic, "Sacrifice", screen_Sacrifice), nullptr);
    auto* sacrifice = InstalledScreen<EffectsDialogController>(shell());
    ASSERT_NE(sacrifice, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-title-%1").arg(DeviceProfile::current().name));
    const QFont font = sacrifice->dialogCaption()->font();
    EXPECT_EQ(font.family(), titled.family()) << "the Sacrifice dialog's title in another face than Build's";
    EXPECT_EQ(font.capitalization(), titled.capitalization());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), titled.pointSizeF());
}

// The leader bead of the exploration panel and the Ritual dialog's candidates bead: every row of
// what the window draws for them is the bead's own, as wide as a bead is (a narrow stem and
// triangle hung under the dot at its right end).
TEST_P(ControlLookWindowTest, ALeaderBeadDrawsItsBeadAlone)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    QList<ChooseLeaderBeadButton*> beads;
    openScreenByClicks(screen_Map);
    ASSERT_FALSE(HasFatalFailure());
    auto* map = InstalledScreen<MapScreenController>(shell());
    ASSERT_NE(map, nullptr);
    click(shell()->guidance()->exploreButton());
    ASSERT_TRUE(map->isForayShowing());
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ASSERT_TRUE(map->chooseLeaderButton()->isVisible());
    SaveScreenshot(window.get(), QStringLiteral("window-leader-bead-%1").arg(DeviceProfile::current().name));
    const auto check = [this](ChooseLeaderBeadButton* bead) {
        const QList<int> rows = drawnRows(bead);
        ASSERT_FALSE(rows.isEmpty());
        const int widest = *std::max_element(rows.cbegin(), rows.cend());
        ASSERT_GT(widest, 0) << "the window draws no bead";
        // From the bead's widest row down, the rows narrow only at its rounded foot: none stands
        // alone narrower than a quarter of the bead below a wide one.
        const int middle = int(std::find(rows.cbegin(), rows.cend(), widest) - rows.cbegin());
        int narrowBelow = 0;
        bool ended = false;
        for (int y = middle; y < rows.size(); ++y) {
            if (rows[y] >= widest / 4) {
                EXPECT_FALSE(ended) << "a wide row at " << y << " under a narrow one";
                continue;
            }
            ended = true;
            if (rows[y] > 0) ++narrowBelow;
        }
        const double scale = window->view()->scale();
        EXPECT_LE(narrowBelow, int(std::ceil(3 * scale))) << narrowBelow << " narrow rows drawn under the bead";
    };
    check(map->chooseLeaderButton());
    if (GameUI::bigLayout()) {
        openScreenByClicks(screen_Magic);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(openDialogByClicks(screen_Magic, "Ritual", screen_Ritual), nullptr);
        auto* ritual = InstalledScreen<RitualDialogController>(shell());
        ASSERT_NE(ritual, nullptr);
        ASSERT_TRUE(ritual->chooseLeaderButton()->isVisible());
        // As an enabled bead draws it, at full strength.
        ritual->chooseLeaderButton()->setEnabled(true);
        check(ritual->chooseLeaderButton());
    }
}

// The leader beads of the Caravan and Ritual dialogs, reached by clicks: each shows its title
// whole, as far from the bead's plain end as from the knot's reach at the other, at least its
// padding on either side (the phone's "Candidates" stood against the bead's left end).
TEST_P(ControlLookWindowTest, ALeaderBeadKeepsItsPaddingBesideItsTitle)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        int page;
        const char* button;
        int dialog;
    } ways[] = {{screen_Wealth, "Send Caravan", screen_Caravan}, {screen_Magic, "Ritual", screen_Ritual}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.button);
        openScreenByClicks(way.page);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(openDialogByClicks(way.page, way.button, way.dialog), nullptr);
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        ASSERT_NE(dialog, nullptr);
        ChooseLeaderBeadButton* bead = dialog->chooseLeaderButton();
        ASSERT_TRUE(bead->isVisible());
        SaveScreenshot(window.get(), QStringLiteral("window-bead-title-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name));
        const QRectF title = bead->titleRect();
        const double words = QFontMetricsF(bead->titleFont()).horizontalAdvance(bead->currentTitle());
        EXPECT_GE(title.width() + 0.5, words) << "the title \"" << bead->currentTitle().toStdString() << "\" is cut";
        const double plainEnd = bead->noFlip() ? bead->width() - title.right() : title.left();
        const double toKnot = bead->noFlip() ? title.left() - bead->width() * RightBeadButton::kKnotReach
                                             : bead->width() * (1 - RightBeadButton::kKnotReach) - title.right();
        EXPECT_GE(plainEnd + 0.5, bead->titlePadding()) << "beside the bead's plain end";
        EXPECT_GE(toKnot + 0.5, bead->titlePadding()) << "before the knot";
        closeDialog(way.page);
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The Clan page's table, opened from the menu by clicks, as it stands and again in a taller
// window: its rows, from Commoners down to Total, stand evenly apart as the window draws them
// (the rows before Nobles and Total took the page's spare height and stood further apart).
TEST_P(ControlLookWindowTest, TheClansTableSpacesItsRowsEvenly)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Clan);
    ASSERT_FALSE(HasFatalFailure());
    auto* clan = InstalledScreen<ClanScreenController>(shell());
    ASSERT_NE(clan, nullptr);
    for (const bool taller : {false, true}) {
        SCOPED_TRACE(taller ? "in a taller window" : "as the window opened");
        if (taller) {
            window->resize(window->width(), window->height() * 5 / 4);
            SettleEventsAndAnimations();
        }
        SaveScreenshot(window.get(), QStringLiteral("window-clan-rows-%1-%2").arg(DeviceProfile::current().name).arg(taller));
        const QLabel* rows[] = {clan->commoners(), clan->children(), clan->warriors(), clan->nobles(), clan->totalHealthy()};
        const auto middle = [this](const QLabel* label) { return QRectF(label->mapTo(window->root(), QPoint()), label->size()).center().y(); };
        const double pitch = middle(rows[1]) - middle(rows[0]);
        EXPECT_GT(pitch, 0);
        for (int i = 1; i + 1 < 5; ++i)
            EXPECT_NEAR(middle(rows[i + 1]) - middle(rows[i]), pitch, 1.0) << "row " << i << " to the next, where the first two stand " << pitch << " apart";
    }
}

// The war page's three lists and the Fortify dialog's "Built", empty, say "None" under their
// captions, as the Wealth page's lists do (they showed nothing at all).
TEST_P(ControlLookWindowTest, AnEmptyListSaysNone)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    auto* war = InstalledScreen<WarScreenController>(shell());
    ASSERT_NE(war, nullptr);
    const auto saysNone = [this](QWidget* page, QListView* list) {
        const int rows = list->model()->rowCount();
        QList<StandardLabel*> nones;
        for (StandardLabel* label : page->findChildren<StandardLabel*>())
            if (label->isVisible() && label->text() == QLatin1String("None")) nones << label;
        // The nearest one above the list, in its column, within two lines of it.
        const QRect at(list->mapTo(page, QPoint()), list->size());
        StandardLabel* none = nullptr;
        int nearest = 0;
        for (StandardLabel* label : nones) {
            const QRect words(label->mapTo(page, QPoint()), label->size());
            const int gap = at.top() - words.bottom();
            if (words.left() >= at.left() - 2 && words.left() < at.right() && gap >= -2 && gap < 2 * words.height() && (!none || gap < nearest))
                none = label, nearest = gap;
        }
        if (rows > 0) {
            EXPECT_EQ(none, nullptr) << list->accessibleName().toStdString() << ": \"None\" over a list of " << rows;
            return;
        }
        QString seen;
        for (StandardLabel* label : nones)
            seen += QStringLiteral(" (%1,%2 %3x%4)").arg(label->mapTo(page, QPoint()).x()).arg(label->mapTo(page, QPoint()).y()).arg(label->width()).arg(label->height());
        ASSERT_NE(none, nullptr) << list->accessibleName().toStdString() << " at (" << at.x() << "," << at.y() << "): empty, and nothing says so; \"None\" at"
                                 << seen.toStdString();
        const QList<int> drawn = drawnRows(none);
        EXPECT_GT(std::accumulate(drawn.cbegin(), drawn.cend(), 0), 0) << "the window draws no \"None\"";
    };
    int empty = 0;
    for (QListView* list : {war->raidedClans(), war->raidedByClans(), war->fortifications()}) {
        saysNone(war, list);
        if (list->model()->rowCount() == 0) ++empty;
    }
    SaveScreenshot(window.get(), QStringLiteral("window-war-none-%1").arg(DeviceProfile::current().name));
    EXPECT_GT(empty, 0) << "an empty list to look at";
    ASSERT_NE(openDialogByClicks(screen_War, "Fortify", screen_Fortify), nullptr);
    auto* fortify = InstalledScreen<FortifyDialogController>(shell());
    ASSERT_NE(fortify, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-fortify-none-%1").arg(DeviceProfile::current().name));
    ASSERT_EQ(fortify->fortifications()->model()->rowCount(), 0) << "the saved game has built nothing";
    saysNone(fortify, fortify->fortifications());
}

// A clan with no treasure: the Wealth page's Treasures and the caravan's "Treasure to sell" say
// "None" under their captions, where the window draws it (the caravan's caption went away, and
// the page read as if a part were missing).
TEST_P(ControlLookWindowTest, NoTreasureSaysNoneUnderEachCaption)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    TreasureList& treasures = PlayerClan::playerClan()->treasures();
    for (const TreasurePtr& treasure : treasures.allTreasuresSorted()) treasures.removeTreasure(treasure);
    const auto saysNone = [this](QWidget* page, QWidget* caption, StandardLabel* none, QWidget* list) {
        ASSERT_NE(none, nullptr);
        ASSERT_TRUE(none->isVisible()) << "nothing says the list is empty";
        EXPECT_EQ(none->text(), QStringLiteral("None"));
        EXPECT_EQ(none->textColor(), GameUI::lightUIColor());
        const auto inPage = [page](const QWidget* w) { return QRect(w->mapTo(page, QPoint()), w->size()); };
        ASSERT_TRUE(caption->isVisible());
        EXPECT_LE(inPage(caption).bottom(), inPage(none).top()) << "under its caption";
        if (list->isVisible()) EXPECT_LE(inPage(none).bottom(), inPage(list).top()) << "above its list";
        const QList<int> drawn = drawnRows(none);
        EXPECT_GT(std::accumulate(drawn.cbegin(), drawn.cend(), 0), 0) << "the window draws no \"None\"";
        EXPECT_LT(windowlook::differenceFromWindow(*window, none), windowlook::kSameLook) << "drawn where it stands";
    };
    openScreenByClicks(screen_Wealth);
    ASSERT_FALSE(HasFatalFailure());
    auto* wealth = InstalledScreen<WealthScreenController>(shell());
    ASSERT_NE(wealth, nullptr);
    QLabel* treasuresCaption = nullptr;
    for (QLabel* label : wealth->findChildren<QLabel*>())
        if (label->text() == QLatin1String("Treasures")) treasuresCaption = label;
    ASSERT_NE(treasuresCaption, nullptr);
    {
        SCOPED_TRACE("Wealth");
        saysNone(wealth, treasuresCaption, wealth->noTreasures(), wealth->treasures());
    }
    ASSERT_NE(openDialogByClicks(screen_Wealth, "Send Caravan", screen_Caravan), nullptr);
    auto* caravan = InstalledScreen<CaravanDialogController>(shell());
    ASSERT_NE(caravan, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-caravan-no-treasure-%1").arg(DeviceProfile::current().name));
    EXPECT_FALSE(caravan->treasures()->isVisible()) << "no empty list under the word";
    // The choices scroll on the phone: the word brought into sight as the wheel brings it.
    caravan->tradeItemsScroller()->ensureWidgetVisible(caravan->noTreasures());
    SettleEventsAndAnimations();
    SCOPED_TRACE("Caravan");
    saysNone(caravan, caravan->treasureCaption(), caravan->noTreasures(), caravan->treasures());
}

// The Magic page's Spirits, when the clan knows no spirit, say "None" where the list stands under
// the filter, drawn as the other empty lists draw it, and show no spirit: no name, no blessing, no
// words about bargains, nothing to press (the chapter's default spirit showed as if known).
TEST_P(ControlLookWindowTest, NoSpiritKnownSaysNoneAndOffersNothing)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan::playerClan()->setSpiritKnown(QStringLiteral("*"), 0);
    ASSERT_TRUE(PlayerClan::playerClan()->spiritsKnown().isEmpty());
    openScreenByClicks(screen_Magic);
    ASSERT_FALSE(HasFatalFailure());
    auto* magic = InstalledScreen<MagicScreenController>(shell());
    ASSERT_NE(magic, nullptr);
    // The Spirits title clicked where the window shows it.
    ListFilterSegments* segments = magic->filter()->segments();
    const QPoint title = segments->boundsOf(MagicScreenController::Spirits).center().toPoint();
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, segments, title));
    SettleEventsAndAnimations();
    ASSERT_EQ(magic->filter()->value(), MagicScreenController::Spirits);
    SaveScreenshot(window.get(), QStringLiteral("window-magic-no-spirit-%1").arg(DeviceProfile::current().name));

    StandardLabel* none = magic->emptyState();
    ASSERT_TRUE(none->isVisible()) << "nothing says the list is empty";
    EXPECT_EQ(none->text(), QStringLiteral("None"));
    EXPECT_EQ(none->textColor(), GameUI::lightUIColor()) << "faded as every empty list's None";
    const auto inPage = [magic](const QWidget* w) { return QRect(w->mapTo(magic, QPoint()), w->size()); };
    EXPECT_LE(inPage(magic->filter()).bottom(), inPage(none).top()) << "under the filter";
    const QList<int> drawn = drawnRows(none);
    EXPECT_GT(std::accumulate(drawn.cbegin(), drawn.cend(), 0), 0) << "the window draws no \"None\"";

    const QString fallback = Game::sharedGame().defaultSpirit();
    for (const QLabel* label : magic->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text().contains(fallback)) << "\"" << label->text().toStdString() << "\" names a spirit the clan does not know";
    EXPECT_FALSE(magic->templeSizeInfo()->isVisible()) << magic->templeSizeInfo()->text().toStdString();
    for (int i = 0; i < MagicScreenController::kBlessingBoxes; ++i) EXPECT_FALSE(magic->effect(i)->isVisible()) << "blessing " << i;
    for (PageButton* button : {magic->bargainSacrificeButton(), magic->buildButton()})
        EXPECT_FALSE(button->isVisible() && button->isEnabled()) << button->accessibleName().toStdString() << " offered";
}

// The Controls page's checkboxes, each holding the keys in turn: the window draws its box with
// air between it and the focus ring's inner edge, and between it and its caption's first letter
// (it touched both).
TEST_P(ControlLookWindowTest, ACheckboxKeepsAirBesideItsBox)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Controls);
    ASSERT_FALSE(HasFatalFailure());
    QList<Checkbox*> boxes;
    for (Checkbox* box : shell()->installedScreen()->findChildren<Checkbox*>())
        if (box->isVisible() && !box->currentTitle().isEmpty()) boxes << box;
    ASSERT_GE(boxes.size(), 3);
    const double scale = window->view()->scale();
    const auto farFrom = [](QRgb p, QRgb q, int by) {
        return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > by;
    };
    for (Checkbox* box : boxes) {
        SCOPED_TRACE(box->currentTitle().toStdString());
        box->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        ASSERT_TRUE(drawsFocus(box));
        const QImage ringed = windowlook::shownAt(*window, box).convertToFormat(QImage::Format_RGB32);
        box->clearFocus();
        const QImage plain = windowlook::shownAt(*window, box).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ringed.size(), plain.size());
        // Along the box's middle row: the ring is where the two differ; the box and the caption
        // are the ink of the plain one.
        const QRectF mark = box->imageRect();
        const int y = int((mark.center().y()) * scale);
        const QRgb ground = plain.pixel(plain.width() - 2, y);
        int ringEnd = -1;
        for (int x = 0; x < int(mark.center().x() * scale); ++x)
            if (farFrom(ringed.pixel(x, y), plain.pixel(x, y), 30)) ringEnd = x;
        ASSERT_GE(ringEnd, 0) << "no ring drawn";
        // The box: its first ink, and its last within the mark's frame (its outline; the pale
        // inside of the box is no ink).
        int boxStart = -1, boxEnd = -1, captionStart = -1;
        for (int x = ringEnd + 1; x <= int(std::ceil(mark.right() * scale)) && x < plain.width(); ++x)
            if (farFrom(plain.pixel(x, y), ground, 60)) {
                if (boxStart < 0) boxStart = x;
                boxEnd = x;
            }
        ASSERT_GE(boxStart, 0);
        ASSERT_GE(boxEnd, 0);
        // The caption's first ink, over the caption's height, right of the box.
        const QRectF title = box->titleRect();
        for (int x = boxEnd + 1; x < plain.width() && captionStart < 0; ++x)
            for (int row = int(title.top() * scale); row < int(title.bottom() * scale) && row < plain.height(); ++row)
                if (farFrom(plain.pixel(x, row), ground, 60)) {
                    captionStart = x;
                    break;
                }
        ASSERT_GE(captionStart, 0) << "no caption drawn";
        EXPECT_GE(boxStart - ringEnd - 1, 2) << "the box touches the ring (" << boxStart - ringEnd - 1 << " pixels apart)";
        EXPECT_GE(captionStart - boxEnd - 1, 2) << "the box touches its caption (" << captionStart - boxEnd - 1 << " pixels apart)";
    }
    SaveScreenshot(window.get(), QStringLiteral("window-controls-boxes-%1").arg(DeviceProfile::current().name));
}

// The Controls page's foot: the version shows once, beside the notice and apart from it, both
// inside the page's rim (the notice ended in "v.1" beside "0.1 (1)", and on the phone the two ran
// together).
TEST_P(ControlLookWindowTest, TheControlsFootShowsTheVersionOnceApart)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Controls);
    ASSERT_FALSE(HasFatalFailure());
    auto* controls = InstalledScreen<ControlsScreenController>(shell());
    ASSERT_NE(controls, nullptr);
    SaveScreenshot(window.get(), QStringLiteral("window-controls-foot-%1").arg(DeviceProfile::current().name));
    QLabel* notice = controls->copyrightLabel();
    QLabel* version = controls->version();
    ASSERT_TRUE(notice->isVisible() && version->isVisible());
    const QString number = version->text().section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(number.isEmpty());
    const QString said = QTextDocumentFragment::fromHtml(notice->text()).toPlainText();
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("\\bv\\.?\\s*\\d")))) << "the notice tells a version too: " << said.toStdString();
    const QRect a = labelWordsIn(notice, controls), b = labelWordsIn(version, controls);
    const int apart = std::max({b.left() - a.right() - 1, a.left() - b.right() - 1, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    EXPECT_GE(apart, 8) << "the notice and the version run together (" << apart << " points apart)";
    // Both inside the page's rim.
    const QRectF rim = controls->drawnBorderRect();
    for (const QRect& words : {a, b}) EXPECT_TRUE(rim.contains(QRectF(words))) << "words at " << words.bottom() << " beyond the rim at " << rim.bottom();
}

// The About card opened from the main menu: Manual, Tutorial and Close are the game's buttons,
// drawn where they are, inside the card and clear of its edges, and none starts left of the
// card's text.
TEST_P(ControlLookWindowTest, TheAboutCardsButtonsAreTheGamesButtonsInsideIt)
{
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    click(window->mainMenu()->introButton());
    ASSERT_TRUE(WaitUntil([this] { return window->mainMenu()->infoCard() != nullptr; }, 3000)) << "About opens its card";
    SettleEventsAndAnimations();
    InfoDialogController* about = window->mainMenu()->infoCard();
    SaveScreenshot(window.get(), QStringLiteral("window-about-buttons-%1").arg(DeviceProfile::current().name));
    QWidget* card = about->animatableContent();
    const QWidget* text = card->findChildren<QWidget*>().isEmpty() ? nullptr : card->findChildren<QWidget*>().first();
    ASSERT_NE(text, nullptr);
    const int textLeft = text->mapTo(card, QPoint()).x();
    for (StandardButton* button : {about->manualButton(), about->tutorialButton(), about->closeButton()}) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        ASSERT_TRUE(button->isVisible());
        EXPECT_NE(qobject_cast<PageButton*>(button), nullptr) << "plain words, not the game's button";
        const QRect at(button->mapTo(card, QPoint()), button->size());
        EXPECT_TRUE(card->rect().adjusted(8, 8, -8, -8).contains(at))
            << "(" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << ") on the card's edge (" << card->width() << "x"
            << card->height() << ")";
        EXPECT_GE(at.left(), textLeft) << "left of the card's text";
        EXPECT_LT(windowlook::differenceFromWindow(*window, button), windowlook::kSameLook) << "the window draws it elsewhere";
    }
}

// The raid dialog as it opens: where its target list holds the keys with the ring on a row, that
// row is the chosen target and RAID is ready (the ring stood on the first target while nothing
// was chosen). Down moves the ring and the choice together.
TEST_P(ControlLookWindowTest, TheRingedTargetIsTheChosenOne)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openDialogByClicks(screen_War, "Raid", screen_Raid), nullptr);
    auto* dialog = InstalledScreen<RaidDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    QListView* targets = dialog->raidableClans();
    ASSERT_GE(targets->model()->rowCount(), 2);
    // The keys to the list, by Tab from wherever they start.
    for (int i = 0; i < 30 && focused() != targets; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focused(), targets) << "Tab reaches the target list";
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-raid-ringed-target-%1").arg(DeviceProfile::current().name));
    const auto ringedIsChosen = [&] {
        const QModelIndex ringed = targets->currentIndex();
        ASSERT_TRUE(ringed.isValid()) << "the ring is on a row";
        const QModelIndexList chosen = targets->selectionModel()->selectedRows();
        ASSERT_EQ(chosen.size(), 1) << "the ringed row " << ringed.row() << " is not chosen";
        EXPECT_EQ(chosen.first().row(), ringed.row());
        EXPECT_NE(Game::clanVariable(QStringLiteral("otherClan")), nullptr) << "the raid has no target";
    };
    ringedIsChosen();
    EXPECT_TRUE(dialog->actionButton()->isEnabled() || dialog->actionButton()->isHidden()) << "RAID waits with the ringed target";
    key(Qt::Key_Down);
    SettleEventsAndAnimations();
    ringedIsChosen();
    EXPECT_EQ(targets->currentIndex().row(), 1);
}

// A herd raid sent by clicks from its dialog that ends before any fighting (the herd-raid omen
// lets twelve raiders go unseen): once the turn is played out, War's "We raided" lists it first,
// the clan's name with the rune of herds taken, saying how it ended, drawn where the list shows
// it and cut nowhere. The raid history the rules count has no raid more.
TEST_P(ControlLookWindowTest, AHerdRaidThatEndedBeforeAFightShowsInWeRaided)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(std::max(us.warriors(), 10));
    us.setHorses(std::max(us.horses(), 40));
    const int fought = us.totalRaidsByUs();
    ASSERT_NE(openDialogByClicks(screen_War, "Herd Raid", screen_CattleRaid), nullptr);
    auto* dialog = InstalledScreen<RaidDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    QListView* targets = dialog->raidableClans();
    ASSERT_GT(targets->model()->rowCount(), 0) << "a clan to herd-raid";
    const QRect row = targets->visualRect(targets->model()->index(0, 0));
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, targets->viewport(), row.center()));
    SettleEventsAndAnimations();
    Clan* target = dialog->dataSource()->clanAtRow(0);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(Game::clanVariable(QStringLiteral("otherClan")), target) << "the click chose the target";
    dialog->eliteSlider()->setValue(2);
    dialog->regularSlider()->setValue(10);
    SettleEventsAndAnimations();
    ASSERT_EQ(dialog->eliteSlider()->value() + dialog->regularSlider()->value(), 12);
    // Nobody sees twelve raiders under the omen; every roll at its best lets them set out in any
    // season, and every river on the way is crossed.
    us.setOmenOfConcern(556);
    for (const char* crossing : {"tamedDunmar", "tamedBlackEel", "tamedBelloric"}) Game::setVariableToInteger(QLatin1String(crossing), 1);
    struct BestRolls {
        BestRolls() { Dice::setDicePreference(1); }
        ~BestRolls() { Dice::setDicePreference(0); }
    };
    {
        const BestRolls rolls;
        ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "RAID is ready";
        click(dialog->actionButton());
    }
    ASSERT_FALSE(us.unfoughtHerdRaids().empty()) << "the herd raid ended before a fight";
    EXPECT_EQ(us.unfoughtHerdRaids().front()->otherClan, target->index());
    playTheTurnOutByClicks();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(us.totalRaidsByUs(), fought) << "no raid fought is entered";

    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    auto* war = InstalledScreen<WarScreenController>(shell());
    ASSERT_NE(war, nullptr);
    QListView* raided = war->raidedClans();
    ASSERT_GT(raided->model()->rowCount(), 0) << "We raided lists the herd raid";
    const ListCell cell = raided->model()->index(0, 0).data(CellRole).value<ListCell>();
    EXPECT_EQ(cell.mainText, target->name());
    ASSERT_TRUE(cell.icon.has_value());
    EXPECT_EQ(cell.icon->image, QStringLiteral("RuneRaidHerd_Victory_"));
    EXPECT_TRUE(cell.accessibilityLabel.contains(QStringLiteral("drove their herds off"))) << cell.accessibilityLabel.toStdString();
    SettleEventsAndAnimations();
    SaveScreenshot(window.get(), QStringLiteral("window-war-unfought-herd-raid-%1").arg(DeviceProfile::current().name));
    EXPECT_LT(windowlook::differenceFromWindow(*window, raided), windowlook::kSameLook) << "the list is drawn where it stands";
    QStringList cut;
    for (const QString& fault : CutTexts(window.get()))
        if (fault.contains(QLatin1String("We raided")) || fault.contains(target->name())) cut << fault;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// An ally among the targets of the raid and herd-raid dialogs carries its mark: its row speaks
// "(ally)" after the clan's name, and the window draws a mark in the row that is not there while
// the clan is no ally, whole inside the row and the list (never cut by their edges) and clear of
// the name, which shows whole. The ally is the target with the longest name, whose row has least
// room (on the herd raid's list every target is near, and its row shows the nearness rune too).
TEST_P(ControlLookWindowTest, AnAllyAmongTheTargetsCarriesItsMark)
{
    resumeScaled();
    ASSERT_FALSE(HasFatalFailure());
    struct Way {
        const char* button;
        int dialog;
    };
    for (const Way way : {Way{"Raid", screen_Raid}, Way{"Herd Raid", screen_CattleRaid}}) {
        SCOPED_TRACE(way.button);
        ASSERT_NE(openDialogByClicks(screen_War, way.button, way.dialog), nullptr);
        auto* dialog = InstalledScreen<RaidDialogController>(shell());
        ASSERT_NE(dialog, nullptr);
        Clan* ally = nullptr;
        for (Clan* clan : dialog->dataSource()->clans())
            if (clan && !clan->isGroup() && !clan->haveAlliance() && (!ally || clan->name().size() > ally->name().size())) ally = clan;
        ASSERT_NE(ally, nullptr) << "a clan to raid";
        ally->setHaveAlliance(true);
        closeDialog(screen_War);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(openDialogByClicks(screen_War, way.button, way.dialog), nullptr);
        dialog = InstalledScreen<RaidDialogController>(shell());
        ASSERT_NE(dialog, nullptr);

        QListView* list = dialog->raidableClans();
        const int row = int(dialog->dataSource()->clans().indexOf(ally));
        ASSERT_GE(row, 0) << "the ally stays among the targets";
        const QModelIndex index = list->model()->index(row, 0);
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        EXPECT_TRUE(spoken.startsWith(ally->name()) && spoken.contains(QStringLiteral("(ally)"))) << spoken.toStdString();
        list->scrollTo(index);
        SettleEventsAndAnimations();
        const QRect rowRect = list->visualRect(index);
        ASSERT_TRUE(list->viewport()->rect().contains(rowRect)) << "the ally's row shows whole";
        SaveScreenshot(window.get(), QStringLiteral("window-raid-ally-%1-%2").arg(way.dialog).arg(DeviceProfile::current().name));

        // The window's pixels of the list with the alliance and without it: what changes is the mark.
        QWidget* viewport = list->viewport();
        const QImage with = windowlook::shownAt(*window, viewport).convertToFormat(QImage::Format_RGB32);
        ally->setHaveAlliance(false);
        viewport->update();
        const QImage without = windowlook::shownAt(*window, viewport).convertToFormat(QImage::Format_RGB32);
        ally->setHaveAlliance(true);
        viewport->update();
        SettleEventsAndAnimations();
        ASSERT_EQ(with.size(), without.size());
        QRect changed;
        int changedPixels = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QRgb p = with.pixel(x, y), q = without.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 40) {
                    changed |= QRect(x, y, 1, 1);
                    ++changedPixels;
                }
            }
        ASSERT_GE(changedPixels, 20) << "no mark is drawn in the ally's row";
        // The changed pixels in the list's points.
        const double scale = window->view()->scale();
        const QRectF mark(changed.left() / scale, changed.top() / scale, changed.width() / scale, changed.height() / scale);
        const auto describe = [&] {
            return QStringLiteral("mark (%1,%2 %3x%4), row (%5,%6 %7x%8)")
                .arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height())
                .arg(rowRect.x()).arg(rowRect.y()).arg(rowRect.width()).arg(rowRect.height()).toStdString();
        };
        // Whole inside the row: clear of its edges, which would cut it, and of the list's.
        EXPECT_TRUE(QRectF(rowRect).adjusted(1, 1, -1, -1).contains(mark)) << describe();
        EXPECT_LT(mark.right(), viewport->width() - 1) << describe();
        // The name shows whole, and the mark stands clear of it.
        const ListCell cell = index.data(CellRole).value<ListCell>();
        EXPECT_EQ(cell.mainText, ally->name());
        const QList<QRectF> words = ListCellDelegate::wordRects(cell, rowRect);
        ASSERT_FALSE(words.isEmpty()) << "the row shows its name";
        const QRectF name = words.first();
        EXPECT_GE(name.width() + 0.5, QFontMetricsF(GameUI::listFont()).horizontalAdvance(ally->name())) << "the name is cut short";
        EXPECT_GT(mark.left(), name.right()) << "the mark covers the name: " << describe();
        QStringList cut;
        for (const QString& fault : CutTexts(window.get()))
            if (fault.contains(ally->name())) cut << fault;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();

        ally->setHaveAlliance(false);
        closeDialog(screen_War);
        ASSERT_FALSE(HasFatalFailure());
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Profiles, ControlLookWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });
