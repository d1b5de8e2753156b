// Plays what the game screen shows to its end as a player would, on the real screens: a scene
// answered with its first enabled response (or its proceed button), a news panel closed or
// answered, a battle prepared with the defaults and fought with the first tactic offered each
// round (a parley they propose refused), and the results closed. For the interface tests and
// the benchmarks of the screen loop; `settle` lets the events and animations through.
#pragma once

#include "game/GameTypes.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/BattleResultsController.h"
#include "ui/scene/InteractiveController.h"
#include "ui/scene/NewsController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/StandardButton.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <functional>

namespace screenplayer {

// What happens when a screen or panel shows that offers the player nothing to press, which would
// strand a player: the interface tests fail there (their main sets this); nothing by default.
using StuckHandler = std::function<void(const QString& what)>;
inline StuckHandler& stuckHandler()
{
    static StuckHandler handler;
    return handler;
}
// Reports `what` as stuck; false, as nothing was answered.
inline bool stuckOn(const QString& what)
{
    if (stuckHandler()) stuckHandler()(what);
    return false;
}

// How a button is pressed: a click by default; the play-through presses with the mouse.
using Press = std::function<void(QAbstractButton*)>;
inline void clickButton(QAbstractButton* button) { button->click(); }

// One answer on a scene page: the first enabled response or option button, else the proceed
// button; false when the page offers neither.
inline bool answerPage(InteractiveController* scene, const Press& press = clickButton)
{
    for (QWidget* view : scene->columnViews()) {
        auto* button = qobject_cast<StandardButton*>(view);
        if (button && button->isEnabled() && !button->isHidden() && button->property("tag").isValid()
            && button->objectName() != QLatin1String("parleyYes")) {
            press(button);
            return true;
        }
    }
    if (StandardButton* proceed = scene->proceedButton(); proceed && proceed->isEnabled()) {
        press(proceed);
        return true;
    }
    return false;
}

// One step on whatever shows; false when nothing shows that waits for an answer, or when what
// shows offers nothing to press (reported as stuck). A scene page is answered by `answerScene`
// when given, else as answerPage does.
inline bool answerWhatShows(const Press& press = clickButton,
                            const std::function<bool(InteractiveController*)>& answerScene = {})
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell) return false;
    if (auto* results = qobject_cast<NewsController*>(shell->resultsScreen()); results && !results->isClosing()) {
        if (!results->cancelButton()) return stuckOn(QStringLiteral("the battle's results offer no button to close them"));
        press(results->cancelButton());
        return true;
    }
    if (auto* news = qobject_cast<NewsController*>(shell->newsScreen()); news && !news->isClosing()) {
        if (news->cancelButton()) press(news->cancelButton());
        else if (!answerPage(news, press)) return stuckOn(QStringLiteral("the news offer nothing to press"));
        return true;
    }
    if (auto* battle = qobject_cast<BattleController*>(shell->installedScreen()))
        return answerPage(battle, press) || stuckOn(QStringLiteral("the battle screen offers nothing to press"));
    if (GameController::sharedController().currentScreen() == screen_Scene)
        if (auto* scene = qobject_cast<InteractiveController*>(shell->installedScreen()))
            return (answerScene ? answerScene(scene) : answerPage(scene, press)) ||
                   stuckOn(QStringLiteral("the scene %1 offers nothing to press").arg(GameController::sharedController().mostRecentScene()));
    return false;
}

// Answers until nothing more shows or `steps` answers are given; the number of answers.
inline int finishWhatShows(const std::function<void()>& settle, int steps = 400)
{
    int given = 0;
    while (given < steps && answerWhatShows()) {
        ++given;
        settle();
    }
    return given;
}

}  // namespace screenplayer
