// The Relations screen (screen 4): the world map with the chosen clan's lands tinted and beads
// for the emissaries on their way, beside the other clans in a list that a filter narrows to one
// relation. A clan picked in the list or on the map becomes the scripts' "otherClan"; the
// screen's one action opens the emissary dialog for it. It holds no rules.
#pragma once

#include "ui/screens/MapController.h"

class ClanDataSource;
class ListFilter;
class QListView;
class StandardButton;

class RelationsScreenController : public MapController {
    Q_OBJECT
public:
    explicit RelationsScreenController(QWidget* parent = nullptr);
    ~RelationsScreenController() override;

    void setupUI() override;
    bool keptWhenAway() const override { return true; }
    // The first filter with the strip's titles of now, and the clans asked again.
    void refreshAfterAway() override;
    void didAnimateIn() override;
    int defaultAdvisor() const override { return 4; }
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;
    // The page it paints round its map and list is its rim (the map's frame stands inside it).
    QRectF drawnBorderRect() const override { return pageRect(); }

    void filterChanged();
    void mapTapped(const QVariantMap& info) override;
    void showEmissaryDialog();
    // QA: a balloon's debug gesture shows the chosen clan's information with its debugging
    // detail (the first listed clan when none is chosen).
    void debugClanInfo(const Notification& note) override;
    void transitionTo(BaseController* other, double duration) override;
    void transitionFrom(BaseController* other, double duration) override;

    ClanDataSource* dataSource() const { return m_dataSource; }
    QListView* list() const { return m_list; }
    ListFilter* filter() const { return m_filter; }
    StandardButton* emissaryButton() const { return m_emissaryButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A clan chosen on the list, by a click, the arrow keys or a tap on the map, is the scripts'
    // "otherClan"; a selection cleared by a filter or a tap on the player's own lands keeps it.
    void clanChosen(Clan* clan) override;

private:
    ClanDataSource* m_dataSource = nullptr;
    QListView* m_list = nullptr;
    ListFilter* m_filter = nullptr;
    StandardButton* m_emissaryButton = nullptr;
};
