// Plays a scene on the scene screen as a player would: the first enabled response, "Yes", a
// list's first row clicked, the sliders drawn to their ends, then the proceed button, until the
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

// A slider moved to `value` by its steppers, a tap at a time, as a player taps them.
inline void stepTo(RingSlider* slider, int value)
{
    for (int i = 0; i < 1000 && slider->value() != value; ++i) {
        StandardButton* stepper = slider->value() < value ? slider->plusButton() : slider->minusButton();
        if (!stepper->isEnabled()) break;
        QTest::mouseClick(stepper, Qt::LeftButton);
    }
}

// A slider drawn to its end: a press and release at the right end of its groove.
inline void drawToEnd(RingSlider* slider)
{
    QWidget* groove = slider->slider();
    const QPoint end(groove->width() - 1, groove->height() / 2);
    QTest::mousePress(groove, Qt::LeftButton, {}, end);
    QTest::mouseRelease(groove, Qt::LeftButton, {}, end);
}

// One answer on the screen's current page; false when the page offers nothing to press (a
// screen that is not even shown offers nothing).
inline bool answerOnce(InteractiveController* scene)
{
    if (!scene->isVisible()) return false;
    const QList<QWidget*> views = scene->columnViews();
    for (QWidget* view : views) {
        auto* button = qobject_cast<StandardButton*>(view);
        if (button && button->isEnabled() && button->isVisible() && button->property("tag").isValid()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    if (QListView* list = scene->chooseList(); list && list->model() && list->model()->rowCount() > 0) {
        const QModelIndex first = list->model()->index(0, 0);
        if (!list->selectionModel()->isSelected(first)) {
            list->scrollTo(first);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        }
    }
    for (const QPointer<RingSlider>& slider : scene->sliders())
        if (slider && slider->value() < slider->maximumValue() && scene->proceedButton() && !scene->proceedButton()->isEnabled())
            drawToEnd(slider);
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
