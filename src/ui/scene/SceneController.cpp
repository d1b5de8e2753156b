// The scene screen: the first page and the panel's place.
#include "ui/scene/SceneController.h"

#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/Log.h"

#include <QPainter>
#include <QPainterPath>

namespace scenecontroller {

// The parchment behind the scene's text.
class ScenePanel : public QWidget {
public:
    explicit ScenePanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("scenePanel")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.fillPath(path, QColor(0xF4, 0xEA, 0xD2, 242));
        p.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 2));
        p.drawPath(path);
    }
};

}  // namespace scenecontroller

SceneController::SceneController(const QString& sceneName, QWidget* parent)
    : InteractiveController(QStringLiteral("Scene"), sceneName, parent)
{
    m_panel = new scenecontroller::ScenePanel(this);
    m_panel->lower();
    background()->lower();
}

void SceneController::initializeFromScript()
{
    newPicture();
    if (StandardLabel* label = labelWithText(script()->text())) addFullWidthView(label, 0);
    const int result = script()->result();
    if (script()->responseCount() > 0 || result == kNewChoice) {
        addResponses();
        finishLayoutFixResponsesAndShowScroll();
    } else if (result == kTriggerScript) {
        // The scene asked for the next one at once: the player reads this page first.
        saveGameStateAfterInteraction();
        addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { triggerSceneImmediate(); });
        finishLayoutAndShowScroll();
    } else if (result == kSceneDone) {
        saveGameStateAfterInteraction();
        addProceedButtonWithTitle(finalButton(), [this] { tappedDone(); });
        finishLayoutAndShowScroll();
    }
}

void SceneController::setupMiniRaidDialog(int message)
{
    Log::error(QStringLiteral("%1: the raid request %2 has no dialog on the scene screen yet; the raid is called off")
                   .arg(scriptName(), ScriptResultDescription(message)));
    Script::setNestedUI(false);
    sceneFinal(QStringLiteral("Proceed"), [this] {
        script()->setChoiceValue(-1);
        continueScene();
    });
}

void SceneController::layoutViews()
{
    const QRect area = rect();
    background()->setGeometry(area);
    const bool big = GameUI::bigLayout();
    const int margin = big ? 24 : 10;
    const int bottom = big ? 110 : 70;
    // On small screens the panel keeps clear of the advice button at the bottom left.
    const int adviceRoom = big ? 0 : 56;
    const int width = big ? int(area.width() * 0.42) : area.width() - 2 * margin - adviceRoom;
    const bool left = textPosition() == 1;
    const QRect panel(left && big ? margin : area.width() - width - margin, margin, width, area.height() - margin - bottom);
    if (m_panel) m_panel->setGeometry(panel);
    textColumn()->setGeometry(panel.adjusted(16, 14, -16, -14));
    textColumn()->raise();
}
