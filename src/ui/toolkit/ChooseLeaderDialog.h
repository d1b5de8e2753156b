// The modal panel in which the player picks the person who leads an action: a caption, the
// candidates as a strip of person cells, a seven-skill filter that re-sorts them, and a choose
// button that stays disabled until someone is picked. It slides up from the bottom over a dark
// backdrop; choosing hands the chosen person's index to the delegate and closes the panel. The
// view-only form shows the same strip with a "CLOSE" button.
#pragma once

#include "ui/toolkit/CalloutProvider.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class ListFilter;
class OSLValue;
class PersonList;
class QLabel;
class StandardButton;

// The skill value that asks for a spirit hunt: sorted by magic.
inline constexpr int kSpiritHuntSkill = 150;
// The tutorial note shown when the chooser asks for a spirit hunt.
inline constexpr char kSpiritHuntNote[] = "ShamanSpiritHunt";

class ChooseLeaderDialog : public QWidget, public CalloutProvider {
    Q_OBJECT
public:
    using Delegate = std::function<void(int personIndex)>;

    // The dialog as its layout "ChooseLeader" builds it.
    static ChooseLeaderDialog* fromLayout(QWidget* owner = nullptr);
    // The filter's titles; title i sorts by skill i + 1.
    static const QStringList& skillTitles();

    void setExtraDetail(int flags) { m_extraDetail = flags; }
    int extraDetail() const { return m_extraDetail; }
    void setCaption(const QString& caption, const OSLValue& leaders, int skill);
    // Shows the dialog over the root screen; `alreadySelected` below 1 selects nobody.
    void showFor(Delegate delegate, qint64 alreadySelected);
    void setViewOnly(bool viewOnly);
    bool viewOnly() const { return m_viewOnly; }
    int captionSkill() const { return m_captionSkill; }

    void filterChanged();
    void leaderChosen(int personIndex);
    void choose();
    // Leaves without a choice, as the asking dialog's Escape or its own going does: nothing is
    // passed to the delegate. A chooser that must have an answer (a scene's) stays.
    void dismiss();
    // Whether Escape may take the dialog away without a choice (the management dialogs' previews
    // and leader choices may; a scene waits for its answer).
    void setDismissable(bool dismissable) { m_dismissable = dismissable; }
    bool dismissable() const { return m_dismissable || m_viewOnly; }
    // Whether it is on its way out (chosen or dismissed).
    bool leaving() const { return m_leaving; }
    void animateIn(bool in, std::function<void()> completion);
    // "SkillFilter": the filter's bounds in window coordinates; anything else: empty.
    QRectF rectForElement(const QString& name) const override;

    QWidget* animatableContent() const { return m_content; }
    QWidget* blackdrop() const { return m_blackdrop; }
    QLabel* caption() const { return m_caption; }
    StandardButton* chooseButton() const { return m_chooseButton; }
    ListFilter* filter() const { return m_filter; }
    PersonList* list() const { return m_list; }

private:
    explicit ChooseLeaderDialog(QWidget* parent);
    void awakeFromNib();
    void removeModalView();

    QWidget* m_content = nullptr;
    QWidget* m_blackdrop = nullptr;
    QLabel* m_caption = nullptr;
    StandardButton* m_chooseButton = nullptr;
    ListFilter* m_filter = nullptr;
    PersonList* m_list = nullptr;
    Delegate m_delegate;
    // The screen that asked, and the control that had the keys before the dialog took them.
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focusBefore;
    int m_captionSkill = 0;
    int m_extraDetail = 0;
    bool m_viewOnly = false;
    bool m_dismissable = false;
    bool m_leaving = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
