// Tests of the game screen on a started game of the sample chapter kept in the test's save slot:
// the game played on to a management turn, the screen opened on it, and the events let through.
#pragma once

#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

// The screen or dialog `shell` shows now, looked for inside a vellum; none when it shows none
// of that kind.
template <typename T>
T* InstalledScreen(const GameScreenController* shell)
{
    BaseController* c = shell ? shell->installedScreen() : nullptr;
    if (auto* vellum = qobject_cast<VellumController*>(c)) c = vellum->interior();
    return qobject_cast<T*>(c);
}

class GameScreenFixture : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Transitions and fades take next to no time.
        setDurationDivisor(1e7);
    }
    void TearDown() override
    {
        screen.reset();
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        UiTest::TearDown();
    }

    // A game in the test's slot, played to a management turn in year `years` or later (the first
    // turn of a season unless `toSeasonStart` is false) with nothing due.
    Game& startGame(quint32 seed, int years = 1, bool toSeasonStart = true)
    {
        Game::setSeedForNextGame(seed);
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot.path(), QString(), 100);
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        for (int i = 0; i < 40 * years &&
                        (game.season() == kSacredTime || game.year() < years || (toSeasonStart && game.turnInYear() % 2 == 0));
             ++i)
            player.playTurn();
        EXPECT_EQ(player.dispatchRunnableItems(), 0);
        return game;
    }
    // The same game taken on to Sacred Time, with nothing due.
    Game& startAtSacredTime(quint32 seed)
    {
        Game& game = startGame(seed);
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        for (int i = 0; i < 15 && game.season() != kSacredTime; ++i) player.playTurn();
        EXPECT_EQ(game.season(), kSacredTime);
        EXPECT_EQ(player.dispatchRunnableItems(), 0);
        return game;
    }
    GameScreenController* open()
    {
        screen = std::make_unique<GameScreenController>();
        screen->show();
        settle();
        return screen.get();
    }
    static void settle() { SettleEventsAndAnimations(); }
    // The dialog's close button pressed (the HUD's where the dialog has none of its own), as the
    // player leaves a dialog for the screen beneath.
    void closeDialog()
    {
        auto* dialog = installed<ManagementDialogController>();
        QAbstractButton* close = dialog && dialog->closeButton() && dialog->closeButton()->isVisible() ? dialog->closeButton() : nullptr;
        if (!close) close = screen->guidance()->closeButton();
        ASSERT_TRUE(close && close->isVisible() && close->isEnabled()) << "the dialog's close button";
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
    }
    template <typename T>
    T* installed() const
    {
        return InstalledScreen<T>(screen.get());
    }

    QTemporaryDir slot;
    std::unique_ptr<GameScreenController> screen;
};
