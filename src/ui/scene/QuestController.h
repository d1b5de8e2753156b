// The screen of the quest scenes (queue kind -3): a journey of a small party of the clan's
// people told scene by scene, with its own row of three questers (the people in the script
// variables "quester" and "quester2") instead of the council's seven seats; while
// "expeditionAdvice" is set the first quester advises on each new scene. The text fades rather
// than slides when the picture is clicked, and the end of a quest ("@endQuest") and the gods'
// raids ("@godsRaid", "@godsWarTrek") get letterbox pictures of their own.
#pragma once

#include "ui/scene/InteractiveController.h"
#include "ui/screens/AdvisorsView.h"

#include <QPointer>

class QuestController : public InteractiveController {
    Q_OBJECT
public:
    explicit QuestController(const QString& sceneName, QWidget* parent = nullptr);

    void initializeFromScript() override;
    AdvisorsView* advisors() const { return m_advisors; }
    // The letterbox pictures the scene asked for (empty for none).
    const QString& letterboxTop() const { return m_letterboxTop; }
    const QString& letterboxBottom() const { return m_letterboxBottom; }

    bool shouldToggleText() const override { return true; }
    void toggleTextAll(bool all, std::function<void(bool)> completion) override;
    void triggerTutorial() override;
    void addYesNo() override;
    void leaderChosen(int personIndex) override;
    void showDeltas() override;
    void showAdviceForNewScene();
    void switchAdvisor(qint64 seat) override;
    void didAnimateIn() override;
    void tappedDone() override;
    void willAnimateIn() override;
    void triggerSceneImmediate() override;

protected:
    void layoutViews() override;

private:
    void placeTextOnSide();

    QWidget* m_textBackground = nullptr;
    QPointer<AdvisorsView> m_advisors;
    QString m_letterboxTop;
    QString m_letterboxBottom;
};
