// Plays a scene on the scene screen as a player would: the first enabled response, "Yes", a
// slider moved to its minimum total, a list's first row, then the proceed button, until the
// scene screen is replaced or nothing more can be done.
#pragma once

#include "UiHarness.h"

#include "ui/scene/InteractiveController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTest>

namespace scenetest {

inline void settleEvents() { SettleEventsAndAnimations(); }

// One answer on the screen's current page; false when the page offers nothing to press.
inline bool answerOnce(InteractiveController* scene)
{
    if (!scene->isVisible()) scene->show();
    const QList<QWidget*> views = scene->columnViews();
    for (QWidget* view : views) {
        auto* button = qobject_cast<StandardButton*>(view);
        if (button && button->isEnabled() && button->isVisible() && button->property("tag").isValid()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    if (QListView* list = scene->chooseList(); list && list->model() && list->model()->rowCount() > 0)
        list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    for (const QPointer<RingSlider>& slider : scene->sliders())
        if (slider && slider->value() < slider->maximumValue() && scene->proceedButton() && !scene->proceedButton()->isEnabled())
            slider->setValue(slider->maximumValue());
    scene->validateProceedButton();
    if (StandardButton* proceed = scene->proceedButton(); proceed && proceed->isEnabled()) {
        QTest::mouseClick(proceed, Qt::LeftButton);
        return true;
    }
    return false;
}

// Answers until the screen's scene is over (the screen leaves) or `steps` answers are given;
// the number of answers.
inline int playToEnd(InteractiveController* start, int steps = 30)
{
    QPointer<InteractiveController> scene(start);
    int given = 0;
    // The scene is over once the game screen shows another screen.
    const auto showing = [&scene] {
        const GameScreenController* shell = GameScreenController::sharedScreenController();
        return scene && shell && shell->installedScreen() == scene.data();
    };
    while (showing() && given < steps) {
        if (!answerOnce(scene)) break;
        ++given;
        settleEvents();
    }
    return given;
}

}  // namespace scenetest
