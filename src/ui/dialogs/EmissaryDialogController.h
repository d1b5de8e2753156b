// The emissary dialog (screen 22): the Relations screen's decision to send a diplomatic mission
// with gifts to another clan. The player picks the clan on the list or the map, the leader, the
// escort and the gifts, and sends: the emissary goes through the one rule call that sends
// emissaries, and the turn ends. It opens with the clan the Relations screen chose.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class ClanDataSource;
class QListView;
class RingSlider;
class StandardLabel;

class EmissaryDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit EmissaryDialogController(QWidget* parent = nullptr);
    ~EmissaryDialogController() override;

    // The room between two sliders side by side, from the one's "+" to the next one's "-": wide
    // enough that each pair of steppers reads as its own slider's.
    static constexpr int kSlidersApart = 20;

    int defaultAdvisor() const override { return 2; }
    int defaultSkill() const override { return 3; }
    QString leaderCaption() const override { return QStringLiteral("Who leads the diplomatic mission?"); }
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;

    void setupUI() override;
    void updateUI() override;
    void didAnimateIn() override;
    void leaderPicked() override;
    // The clan chosen on the list or the map: the tutorial's notes on it, and the send button.
    void clanChosen(Clan* clan) override;
    void validateSendButton();
    void sendEmissary();

    int goal() const { return m_goal; }
    QListView* clanList() const { return m_clanList; }
    ClanDataSource* clanDataSource() const { return m_clanDataSource; }
    RingSlider* eliteSlider() const { return m_eliteSlider; }
    RingSlider* regularSlider() const { return m_regularSlider; }
    RingSlider* goodsSlider() const { return m_goodsSlider; }
    RingSlider* herdsSlider() const { return m_herdsSlider; }
    RingSlider* horsesSlider() const { return m_horsesSlider; }

private:
    int m_goal = 2;
    // The horses the clan can spare, whatever the chosen clan takes.
    int m_horsesMax = 0;
    QListView* m_clanList = nullptr;
    ClanDataSource* m_clanDataSource = nullptr;
    RingSlider* m_eliteSlider = nullptr;
    RingSlider* m_regularSlider = nullptr;
    RingSlider* m_goodsSlider = nullptr;
    RingSlider* m_herdsSlider = nullptr;
    RingSlider* m_horsesSlider = nullptr;
    StandardLabel* m_title = nullptr;
};
