// The game played by keys alone, as a player without a mouse plays it, on the game screen alone
// or in the program's window through its scaling view: every key goes to the window that holds
// the focus and on to the control that holds the keys, which must show the theme's ring; a
// control is reached by Backtab (Tab calls the next advisor on a scene) and pressed by Return, a
// scene's answer by its number; a tip card that takes the keys is read and folded by Return;
// what the turn brings is answered until the turn is the player's again; a season is ended
// through its confirmation (on the phone from the menu screen that Escape leads to).
#pragma once

#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/scene/InteractiveController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

namespace keyplayer {

// The control that holds the keys inside the game (through the scaling view's scene in the
// program's window); none when nothing does, and a key then reaches no control of the game.
inline QWidget* holder()
{
    QWidget* w = QApplication::focusWidget();
    if (auto* view = qobject_cast<QGraphicsView*>(w)) {
        auto* proxy = view->scene() ? dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem()) : nullptr;
        return proxy && proxy->widget() ? proxy->widget()->focusWidget() : nullptr;
    }
    return w;
}

// A control as a message names it: its class and its accessible name.
inline std::string named(const QWidget* w)
{
    if (!w) return "nothing";
    return std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\"";
}

// Where the player is, for messages: the profile and the game's screen.
inline std::string where()
{
    return QStringLiteral("%1, screen %2").arg(DeviceProfile::current().name).arg(GameController::sharedController().currentScreen()).toStdString();
}

// A key as the keyboard gives it: to the window that has the focus.
inline void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), k, modifiers);
    SettleEventsAndAnimations();
}

// How many of `w`'s pixels take the theme's focus colour when it holds the keys: its ring. A
// caret, a pressed look or a selection, in other colours, do not count.
inline int ringPixels(QWidget* w)
{
    // A widget inside a layered view (a feathered strip) paints itself only in its layer's
    // snapshot: the grabs render it plainly.
    const auto plainGrab = [w] {
        const ViewLayer::PlainRendering plain(w);
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage with = plainGrab();
    w->clearFocus();
    const QImage without = plainGrab();
    w->setFocus(Qt::TabFocusReason);
    if (with.size() != without.size()) return 0;
    const QColor ring = GameUI::focusColor().isValid() ? GameUI::focusColor() : QColor(0xFF, 0xC8, 0x3D);
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    int pixels = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (distance(with.pixel(x, y), ring.rgb()) < 90 && distance(with.pixel(x, y), without.pixel(x, y)) > 60) ++pixels;
    return pixels;
}
// Whether `w` draws the ring round itself while it holds the keys (a few pixels of the colour
// are not a ring).
inline bool showsRing(QWidget* w) { return w && ringPixels(w) > (w->width() + w->height()) / 4; }

// A button drawn greyed: it takes no touches and its title, or the whole button, is faded. The
// keys must never rest on one, as Return does nothing there.
inline bool greyed(const QWidget* w)
{
    const auto* button = qobject_cast<const ControlButton*>(w);
    return button && !button->isUserInteractionEnabled() && (button->titleAlpha() < 1 || ViewLayer::alpha(button) < 1);
}

// The open tip card on the game screen, when one is up.
inline TutorialView* openCard()
{
    Tutorial* tutorial = Tutorial::sharedTutorial();
    TutorialView* card = tutorial ? tutorial->currentView() : nullptr;
    return card && card->isVisible() && !card->isHiding() && !card->isSmall() ? card : nullptr;
}

}  // namespace keyplayer

class KeyPlayer {
public:
    static GameScreenController* shell() { return GameScreenController::sharedScreenController(); }
    static int current() { return GameController::sharedController().currentScreen(); }

    // Moves the keys by Backtab (or Tab when `forward`) until `target` holds them; on the way the
    // keys never rest on a greyed button.
    bool reach(QWidget* target, bool forward = false)
    {
        for (int i = 0; i < 90 && keyplayer::holder() != target; ++i) {
            keyplayer::key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* on = keyplayer::holder();
            EXPECT_FALSE(keyplayer::greyed(on)) << "the keys rest on the greyed " << keyplayer::named(on) << " (" << keyplayer::where() << ")";
            if (keyplayer::greyed(on)) return false;
        }
        return keyplayer::holder() == target;
    }

    // Presses `target` by keys: Return once it holds them, which it must show; a scene's response
    // that does not hold the keys by its number. An open tip card is read and folded first.
    void press(QAbstractButton* target)
    {
        ASSERT_NE(target, nullptr);
        foldCard();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Whatever came up holds the keys where the player sees them.
        if (QWidget* on = keyplayer::holder(); on && on->isVisible() && on != target) {
            EXPECT_TRUE(keyplayer::showsRing(on)) << "the keys are on " << keyplayer::named(on) << ", which shows no ring (" << keyplayer::where() << ")";
        }
        const int number = target->property("response").toBool() ? target->property("tag").toInt() : 0;
        if (number >= 1) ++responses;
        ++presses;
        if (keyplayer::holder() != target && number >= 1 && number <= 9) {
            keyplayer::key(Qt::Key(Qt::Key_0 + number));
            return;
        }
        ASSERT_TRUE(reach(target)) << keyplayer::named(target) << " is not reached by Tab (" << keyplayer::where() << "; the keys stay on "
                                   << keyplayer::named(keyplayer::holder()) << ")";
        EXPECT_TRUE(keyplayer::showsRing(target)) << keyplayer::named(target) << " shows no ring (" << keyplayer::where() << ")";
        keyplayer::key(Qt::Key_Return);
    }

    // An open tip card holds the keys with its ring; it is checked (`cardCheck`), read, and folded
    // by Return, which gives the keys back.
    void foldCard()
    {
        for (int i = 0; i < 4; ++i) {
            TutorialView* card = keyplayer::openCard();
            if (!card) return;
            ++cards;
            if (cardCheck) cardCheck(card);
            // Arriving while it was checked, it found no place clear of the page's words and
            // folded to its " ? " by itself, giving the keys back.
            if (card->isSmall() && card->foldedForRoom()) {
                ASSERT_NE(keyplayer::holder(), card) << "the card folded for want of room keeps the keys";
                continue;
            }
            ASSERT_EQ(keyplayer::holder(), card) << "the tip card " << card->card()->name().toStdString() << " does not hold the keys; "
                                                 << keyplayer::named(keyplayer::holder()) << " does (" << keyplayer::where() << ")";
            EXPECT_TRUE(keyplayer::showsRing(card)) << "the tip card shows no ring";
            keyplayer::key(Qt::Key_Return);
            ASSERT_TRUE(card->isSmall() || card->isHiding() || !card->isVisible()) << "Return folds the tip card";
            ASSERT_NE(keyplayer::holder(), card) << "the folded card gives the keys back";
        }
        ADD_FAILURE() << "tip cards keep coming (" << keyplayer::where() << ")";
    }

    // A scene page answered by keys: its first response, else its choice and its proceed button.
    bool answerScene(InteractiveController* scene)
    {
        if (sceneCheck) sceneCheck(scene);
        if (::testing::Test::HasFatalFailure()) return false;
        for (QWidget* view : scene->columnViews()) {
            auto* button = qobject_cast<StandardButton*>(view);
            if (button && button->isEnabled() && button->isVisible() && button->property("tag").isValid()
                && button->objectName() != QLatin1String("parleyYes")) {
                press(button);
                return true;
            }
        }
        foldCard();
        if (QListView* list = scene->chooseList(); list && list->model() && list->model()->rowCount() > 0 && !list->selectionModel()->hasSelection()) {
            EXPECT_TRUE(reach(list)) << "the scene's list is not reached by Tab";
            keyplayer::key(Qt::Key_Home);
            keyplayer::key(Qt::Key_Space);
        }
        for (const QPointer<RingSlider>& slider : scene->sliders()) {
            if (!slider || !scene->proceedButton() || scene->proceedButton()->isEnabled()) continue;
            EXPECT_TRUE(reach(slider->slider())) << "the scene's slider is not reached by Tab";
            keyplayer::key(Qt::Key_End);
        }
        if (StandardButton* proceed = scene->proceedButton(); proceed && proceed->isEnabled()) {
            press(proceed);
            return true;
        }
        return false;
    }

    // Answers whatever shows over the turn by keys until a management screen or Sacred Time is up.
    void answerUntilTheTurnIsOurs()
    {
        for (int step = 0; step < 400; ++step) {
            if (::testing::Test::HasFatalFailure()) return;
            foldCard();
            if (::testing::Test::HasFatalFailure()) return;
            if (auto* overlay = qobject_cast<ResultsOverlay*>(shell()->modalView())) {
                press(overlay->closeButton());
                continue;
            }
            const auto pressByKeys = [this](QAbstractButton* b) { press(b); };
            if (!screenplayer::answerWhatShows(pressByKeys, [this](InteractiveController* scene) { return answerScene(scene); })) return;
        }
        ADD_FAILURE() << "the turn never came back to the player";
    }

    // Ends the season by keys: the season button (on the phone on the menu screen that Escape
    // leads to), then its confirmation, which takes the keys.
    void endSeason()
    {
        GuidanceController* hud = shell()->guidance();
        foldCard();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (GameUI::smallLayout() && current() != screen_Menu) {
            keyplayer::key(Qt::Key_Escape);
            ASSERT_EQ(current(), screen_Menu) << "Escape leads from a management screen to the menu screen";
        }
        press(hud->advanceSeasonButton());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(hud->advanceConfirmButton()->isVisible());
        foldCard();
        ASSERT_EQ(keyplayer::holder(), hud->advanceConfirmButton()) << "the confirmation takes the keys";
        press(hud->advanceConfirmButton());
    }

    // Checks each open tip card before it is folded, and each scene page before it is answered.
    std::function<void(TutorialView*)> cardCheck;
    std::function<void(InteractiveController*)> sceneCheck;
    // The scene responses and the buttons pressed by keys, and the tip cards folded.
    int responses = 0;
    int presses = 0;
    int cards = 0;
};
