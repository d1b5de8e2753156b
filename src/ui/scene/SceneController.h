// The screen of an ordinary scene (queue kind 1): the scene's picture fills the screen and its
// text stands on a parchment panel at the left or right edge, with the responses and the
// controls of a pending choice below it. The raid requests a scene may make are laid out by
// the raid dialog, which is not on this screen yet: such a request is logged and the scene
// goes on as if the raid had been called off.
#pragma once

#include "ui/scene/InteractiveController.h"

class SceneController : public InteractiveController {
    Q_OBJECT
public:
    explicit SceneController(const QString& sceneName, QWidget* parent = nullptr);

    void initializeFromScript() override;
    void setupMiniRaidDialog(int message) override;
    // The parchment panel that holds the text column.
    QWidget* panel() const { return m_panel; }

protected:
    void layoutViews() override;

private:
    QWidget* m_panel = nullptr;
};
