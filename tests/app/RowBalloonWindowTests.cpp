// The balloon a list's row brings (a goal of the exploration panel, a clan of Relations, a
// treasure of Wealth), in the game's window at a scale other than 1, on the phone and the tablet,
// each row clicked where the window shows it: neither the balloon's drawn outline nor the pointer
// it reaches back with lies over the words of any row of its list, its own row's included, nor
// within a few points of them (a tip on a row's first letter reads as a mark over it).
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/PlacedCovers.h"

#include <QListView>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

class RowBalloonWindowTest : public TipsOffWindowFixture {
protected:
    // The words each row of `list` that shows draws, in the window's root coordinates, with the
    // row they belong to.
    QList<std::pair<int, QRect>> rowWords(QAbstractItemView* list) const
    {
        QList<std::pair<int, QRect>> words;
        const QPoint origin = list->viewport()->mapTo(window->root(), QPoint());
        const QRect shown(origin, list->viewport()->size());
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            const QRect at = list->visualRect(index);
            for (const QRectF& word : ListCellDelegate::wordRects(index.data(CellRole).value<ListCell>(), at))
                if (const QRect inRoot = word.toAlignedRect().translated(origin) & shown; !inRoot.isEmpty()) words.append({row, inRoot});
        }
        return words;
    }

    // The list of `screen` with balloons by its rows, opened as the player opens it: the Map
    // screen's exploration panel by Explore.
    QAbstractItemView* openList(int screen)
    {
        openScreenByClicks(screen);
        if (HasFatalFailure()) return nullptr;
        if (auto* map = InstalledScreen<MapScreenController>(shell())) {
            click(shell()->guidance()->exploreButton());
            return map->isForayShowing() ? map->goalList() : nullptr;
        }
        if (auto* relations = InstalledScreen<RelationsScreenController>(shell())) return relations->list();
        if (auto* wealth = InstalledScreen<WealthScreenController>(shell())) return wealth->treasures();
        return nullptr;
    }

    // The balloon up now, if one shows.
    DescriptionBox* shownBalloon() const
    {
        DescriptionBox* found = nullptr;
        for (DescriptionBox* box : window->root()->findChildren<DescriptionBox*>())
            if (box->isVisible()) found = box;
        return found;
    }

    // What of `words` (in the balloon's window's coordinates) the balloon's drawn outline (its
    // path under the pen it is drawn with) or the wedge of its longer pointer comes within
    // `apart` points of, one line each.
    static QStringList wordsUnder(const DescriptionBox& balloon, const QList<std::pair<int, QRect>>& words, int apart)
    {
        const QPoint at = balloon.mapTo(balloon.window(), QPoint());
        QPainterPathStroker pen;
        pen.setWidth(2);
        const QPainterPath outline = balloon.makePath();
        const QPainterPath drawn = outline.united(pen.createStroke(outline)).translated(at);
        // The longer pointer's squares (the first of the areas is the outline's bounds).
        const QList<QRect> area = PlacedCovers::areaOf(&balloon);
        const QList<QRect> reach = balloon.reach() && balloon.reach()->isVisible() ? area.mid(1) : QList<QRect>();
        QStringList under;
        for (const auto& [row, word] : words) {
            const QRect near = word.adjusted(-apart, -apart, apart, apart);
            const bool byOutline = drawn.intersects(QRectF(near));
            const bool byPointer = std::any_of(reach.begin(), reach.end(), [&near](const QRect& r) { return r.intersects(near); });
            if (byOutline || byPointer)
                under << QStringLiteral("row %1's words (%2,%3 %4x%5) under its %6")
                             .arg(row)
                             .arg(word.x())
                             .arg(word.y())
                             .arg(word.width())
                             .arg(word.height())
                             .arg(byOutline ? QStringLiteral("outline") : QStringLiteral("longer pointer"));
        }
        return under;
    }
};

TEST_P(RowBalloonWindowTest, ARowsBalloonAndItsPointerKeepOffTheRowsWords)
{
    startAndResumeScaled(431, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0) << "the window shows the game scaled";
    // Treasures of the sample chapter for Wealth's list.
    for (int pool : {1, 2}) {
        const TreasurePtr found = Game::sharedGame().randomTreasureFromPool(pool);
        ASSERT_TRUE(found);
        PlayerClan::playerClan()->treasures().addTreasure(found);
    }
    // Each list with balloons by its rows, by the screen that shows it.
    const std::pair<const char*, int> lists[] = {
        {"Relations' clans", screen_Relations}, {"Wealth's treasures", screen_Wealth}, {"the exploration panel's goals", screen_Map}};
    const QString profile = DeviceProfile::current().name;
    for (const auto& [name, screen] : lists) {
        SCOPED_TRACE(name);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        QAbstractItemView* list = openList(screen);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(list, nullptr) << "the list shows";
        SettleEventsAndAnimations();
        const int rows = list->model()->rowCount(list->rootIndex());
        ASSERT_GE(rows, 1) << "rows to click";
        int shown = 0;
        for (int row = 0; row < std::min(rows, 4); ++row) {
            SCOPED_TRACE(QStringLiteral("row %1").arg(row).toStdString());
            GameUI::hideAllDescriptions();
            SettleEventsAndAnimations();
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            list->scrollTo(index);
            SettleEventsAndAnimations();
            QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                              windowlook::onViewport(*window, list->viewport(), list->visualRect(index).center()));
            SettleEventsAndAnimations();
            const DescriptionBox* balloon = shownBalloon();
            if (!balloon) continue;  // a second click on the row chosen takes its balloon away
            ++shown;
            ASSERT_EQ(balloon->window(), window->root()) << "the balloon stands in the game's own tree";
            const QStringList under = wordsUnder(*balloon, rowWords(list), 3);
            if (!under.isEmpty())
                SaveScreenshot(window.get(), QStringLiteral("window-row-balloon-%1-%2-%3").arg(profile).arg(screen).arg(row));
            EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "");
        }
        EXPECT_GE(shown, 1) << "no click on a row brought its balloon";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, RowBalloonWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
