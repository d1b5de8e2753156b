// The tablet's side panel in the program's window through the scaling view at 0.75 and 1.3: its
// leather and dashed seam, drawn from the picture it keeps of them, show pixel for pixel as
// drawing them anew does, on a screen and beneath a dialog's backdrop as the dialog rises.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "WindowLook.h"

#include "DrawingChecks.h"
#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/UIView+Corvel.h"

namespace {

class SidePanelWindowTest : public TipsOffWindowFixture {
protected:
    void TearDown() override
    {
        ManagementMenuController::setSidePanelFromPicture(true);
        TipsOffWindowFixture::TearDown();
    }

    // The pixels of the window that differ between the panel drawn from its picture and drawn
    // anew (each grab paints the window anew).
    qsizetype differencesFromDrawingAnew()
    {
        const QImage kept = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ManagementMenuController::setSidePanelFromPicture(false);
        const QImage anew = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ManagementMenuController::setSidePanelFromPicture(true);
        if (kept.size() != anew.size()) return kept.width() * kept.height();
        qsizetype differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) differing += kept.pixel(x, y) != anew.pixel(x, y);
        return differing;
    }
};

TEST_P(SidePanelWindowTest, TheSeamDrawnFromItsPictureShowsAsDrawnAnew)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shell()->sideMenu(), nullptr);
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    for (const double scale : {0.75, 1.3}) {
        SCOPED_TRACE(scale);
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        EXPECT_EQ(differencesFromDrawingAnew(), 0) << "on the War screen";

        // Beneath the backdrop, the dialog held half its way up.
        QAbstractButton* opens = shownButtonNamed(QStringLiteral("Recruit or dismiss warriors"));
        ASSERT_NE(opens, nullptr);
        setDurationDivisor(1);
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, opens, opens->rect().center()));
        auto* vellum = qobject_cast<VellumController*>(shell()->installedScreen());
        ASSERT_NE(vellum, nullptr);
        UIViewCorvel::stopAnimation(vellum, QStringLiteral("transform"), false);
        UIViewCorvel::stopAnimation(vellum->sheet(), QStringLiteral("clipperWidth"), false);
        UIViewCorvel::stopAnimation(shell()->dialogBlackdrop(), QStringLiteral("alpha"), false);
        setDurationDivisor(1e7);
        UIViewCorvel::setAlpha(shell()->dialogBlackdrop(), 0.3);
        UIViewCorvel::setTransform(vellum, QTransform::fromTranslate(0, UIViewCorvel::transform(vellum).dy() / 2));
        SettleEventsAndAnimations();
        EXPECT_EQ(differencesFromDrawingAnew(), 0) << "beneath the rising dialog";
        SaveScreenshot(window.get(), QStringLiteral("side-panel-beneath-dialog-%1").arg(scale));

        UIViewCorvel::setTransform(vellum, QTransform());
        key(Qt::Key_Escape);
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), screen_War) << "Escape closes the dialog";
    }
}

// A screen's concerns beside its button: two that wrap over four lines (Wealth's "Too few horses
// for our fighters" and "Idle hands this season") show whole, their words clear of the red block's
// top and foot; three show whole as well in letters a little smaller, or, where they cannot, open
// whole in the balloon. No summary shows cut, at either scale.
TEST_P(SidePanelWindowTest, AScreensConcernsShowWholeClearOfTheirBlocksEdges)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ManagementMenuController* menu = shell()->sideMenu();
    ASSERT_NE(menu, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    struct Case {
        const char* label;
        QList<int> concerns;
        bool whole;  // every concern shows in the summary itself
    };
    const Case cases[] = {{"two concerns", {623, 126}, true}, {"three concerns", {623, 126, 629}, false}};
    for (const double scale : {0.75, 1.3}) {
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << " at " << scale);
            while (!us.concerns().empty()) us.clearConcern(us.concerns().front().get());
            for (int concern : c.concerns) us.addWarning(concern, 1);
            GameUI::setDashboardView(1, true);
            SettleEventsAndAnimations();
            DashboardMenuItem* wealth = menu->itemForScreen(screen_Wealth);
            ASSERT_NE(wealth, nullptr);
            QLabel* label = wealth->concernsLabel();
            ASSERT_NE(label, nullptr);
            const QString whole = Game::replacePlaceholdersIn(wealth->concernTextWithMaxLines(0, nullptr));
            ASSERT_EQ(whole.count(QLatin1Char('\n')) + 1, c.concerns.size()) << whole.toStdString();
            if (c.whole) EXPECT_EQ(label->text(), whole);
            else if (label->text() != whole) EXPECT_TRUE(label->property("truncated").toBool()) << "a summary left short opens whole";
            // The words, centred in the label, against the red block (the summary's room, two
            // points inside it at the top and the foot).
            const QRect words = QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
            EXPECT_LE(words.height(), label->height()) << "the words run past the label";
            const int top = label->y() + (label->height() - words.height()) / 2;
            const int blockTop = 2, blockFoot = wealth->info()->height() - 2;
            EXPECT_GE(top - blockTop, 2) << "the words meet the block's top";
            EXPECT_GE(blockFoot - (top + words.height()), 2) << "the words meet the block's foot";
            QStringList cut;
            for (const QString& fault : CutTexts(window.get()))
                if (fault.contains(QLatin1String("DashboardLabel"))) cut << fault;
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            SaveScreenshot(window.get(), QStringLiteral("side-panel-concerns-%1-%2").arg(c.concerns.size()).arg(scale));
        }
    }
}

// A concern that two screens share ("Our Bows lack horses", War's and Wealth's) reads
// in one size on both entries when a second joins it on one of them and that entry's summary
// needs smaller letters to show whole: every entry's summary takes the size, each still whole.
// (The entry with two concerns took smaller letters than the one beside it with the same words.)
TEST_P(SidePanelWindowTest, TheSameConcernReadsInOneSizeOnEveryEntry)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ManagementMenuController* menu = shell()->sideMenu();
    ASSERT_NE(menu, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    for (const double scale : {0.75, 1.3}) {
        SCOPED_TRACE(scale);
        window->resize((QSizeF(window->root()->size()) * scale).toSize());
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), scale, 0.02);
        while (!us.concerns().empty()) us.clearConcern(us.concerns().front().get());
        for (const int concern : {623, 126}) us.addWarning(concern, 1);
        GameUI::setDashboardView(1, true);
        SettleEventsAndAnimations();
        DashboardMenuItem* war = menu->itemForScreen(screen_War);
        DashboardMenuItem* wealth = menu->itemForScreen(screen_Wealth);
        ASSERT_TRUE(war && wealth && war->concernsLabel() && wealth->concernsLabel());
        const QString shared = war->concernsLabel()->text();
        ASSERT_FALSE(shared.isEmpty());
        ASSERT_FALSE(shared.contains(QLatin1Char('\n'))) << "War has the one concern: " << shared.toStdString();
        ASSERT_TRUE(wealth->concernsLabel()->text().startsWith(shared + QLatin1Char('\n')))
            << "Wealth has it and another: " << wealth->concernsLabel()->text().toStdString();
        ASSERT_LT(wealth->concernsSizeToFit(), war->concernsSizeToFit()) << "Wealth's two concerns need smaller letters than War's one";
        // The words as the window draws them: the same words, the same width on both entries.
        const auto drawnWidth = [this](const QLabel* label, const QString& words) {
            const QRectF at = QRectF(label->mapTo(window->root(), QPoint()), QFontMetricsF(label->font()).size(0, words));
            return window->view()->mapFromScene(at).boundingRect().width();
        };
        EXPECT_EQ(war->concernsLabel()->font().pointSizeF(), wealth->concernsLabel()->font().pointSizeF());
        EXPECT_EQ(drawnWidth(war->concernsLabel(), shared), drawnWidth(wealth->concernsLabel(), shared));
        for (DashboardMenuItem* item : {war, wealth}) {
            EXPECT_EQ(item->concernsLabel()->font().pointSizeF(), wealth->concernsSizeToFit()) << "the size the fuller summary takes";
            EXPECT_FALSE(item->concernsLabel()->property("truncated").toBool()) << "each shows whole";
        }
        QStringList cut;
        for (const QString& fault : CutTexts(window.get()))
            if (fault.contains(QLatin1String("DashboardLabel"))) cut << fault;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        SaveScreenshot(window.get(), QStringLiteral("side-panel-concerns-one-size-%1").arg(scale));
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SidePanelWindowTest, ::testing::Values(DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
