// The management screens and dialogs that show the world map: the map picture in a zooming
// frame (MapScroller) under the annotation layer (MapView), beads for the missions of one kind
// under way, the map's scale for the HUD, scrolling to a clan, and the choosers that follow a
// list's selection model (the clan list among them, whose clan the map tints). The relations
// screen, every management dialog and the map screen stand on it; one without a map never builds
// the panel, and then every map step does nothing.
#pragma once

#include "ui/screens/ManagementController.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

class Clan;
class ClanDataSource;
class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QLayout;
class QStackedLayout;

inline constexpr char kUpdateMapScaleNotification[] = "kUpdateMapScaleNotification";

class MapController : public ManagementController {
    Q_OBJECT
public:
    explicit MapController(const QString& layoutName, QWidget* parent = nullptr);
    ~MapController() override;

    // Builds the map panel (the frame, the zooming map, its annotations and the spinner) as a
    // child of `parent`; `withToggle` adds the button that shows and hides the panel, which then
    // starts hidden. Subclasses call it from their constructors and place mapFrame(), or give
    // a map behind its button the place of controls (mapInPlaceOf).
    QWidget* buildMap(QWidget* parent, bool withToggle = false);
    // A map behind its button on a page with no room for it beside the controls: while it shows
    // it takes the place of the controls laid out in `controls`, which are hidden meanwhile (the
    // keys reach none of them) and stand where they stood when it goes. Map and controls share
    // one place of the page, as large as the controls ask (the map asks for nothing), so that
    // nothing else on the page moves. Returns that place, for the page's layout.
    QWidget* mapInPlaceOf(QLayout* controls);

    QWidget* mapFrame() const { return m_mapFrame; }
    MapScroller* mapScroller() const { return m_mapScroller; }
    MapView* mapAnnotations() const { return m_mapAnnotations; }
    ControlButton* mapToggle() const { return m_mapToggle; }
    QLabel* delaySpinner() const { return m_delaySpinner; }

    int missionType() const { return m_missionType; }
    void setMissionType(int type) { m_missionType = type; }
    bool noScrollToClan() const { return m_noScrollToClan; }
    void setNoScrollToClan(bool on)
    {
        m_noScrollToClan = on;
        m_centredOffset.reset();
    }
    int layoutCount() const { return m_layoutCount; }
    const QList<QAbstractButton*>& missionMarkers() const { return m_missionMarkers; }
    // The balloon of the mission bead tapped last, while it shows.
    DescriptionBox* markerBalloon() const { return m_markerBalloon; }

    void setupUI() override;
    void updateUI() override;
    // A kept screen's return: the picture of now, no clan tinted or bead's balloon up, and the
    // map at the zoom it opens at, on the player's clan, as a new screen's opens.
    void refreshAfterAway() override;
    // The map's picture and taps, which leaving the screen stopped observing.
    void observeAgain() override;
    virtual bool isDialog() const { return false; }
    // The map's own frame is its border (a view that draws its words); the dialogs built on it
    // draw their parchment apart.
    QRectF drawnBorderRect() const override { return {}; }

    void addMissionMarkers();
    void handleDoubleTap(const QPointF& point);
    void mapRebuilt();
    // A tap on this controller's own map: "where", and "zone" and "clan" when there are.
    virtual void mapTapped(const QVariantMap& info) {}
    void missionMarkerTapped(QAbstractButton* marker);
    void scrollToClan(const Clan* clan, bool animated);
    // A tap on a clan row: the clan's balloon, then the map scrolls to the clan.
    using BaseController::selectedClan;
    virtual void selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource);
    void setupMap();
    void toggleMap();
    void updateMinimumScale();
    void updateScale(double zoom);

    // The zoom limit that makes a picture fill a frame, never below a quarter (1 without one).
    static double minimumZoomFor(const QSizeF& image, const QSizeF& frame);
    // The scale texts at a zoom: "%d km" of 16 / zoom and "%d mi" of 10 / zoom, rounded.
    static QString kilometresText(double zoom);
    static QString milesText(double zoom);

protected:
    void viewDidLayout();
    // Where a map shown by its button stands: on the player's hall, the chosen clan brought into sight.
    void placeOnOpening();
    // On the player's hall, moved no further than brings the chosen clan into sight.
    void placeOnClans();
    // Observes the map's new pictures and the taps on it.
    void observeMap();

    // --- Choosers ---------------------------------------------------------------------------------
    // Every list of a screen or dialog drives it from its selection model, so that a click, the
    // arrow keys and a selection made by the code act alike: `chosen` runs with the selected row
    // (-1 when none) whenever the selection changes. `again`, when given, runs when the player
    // clicks the row that is already selected. Call once the list has its model.
    void followChooser(QAbstractItemView* list, std::function<void(int row)> chosen, std::function<void(int row)> again = {});
    // Runs `select`, whose selections count as made by the code (choosingByCode() holds): the
    // screen follows them but shows no balloon for them.
    void chooseByCode(const std::function<void()>& select);
    bool choosingByCode() const { return m_choosingByCode > 0; }
    // The list of clans: its selection reaches clanChosen(); a click on a row also shows the
    // clan's balloon and scrolls the map to it.
    void followClanChooser(QAbstractItemView* list, ClanDataSource* dataSource);
    QAbstractItemView* clanChooser() const { return m_clanChooser; }
    ClanDataSource* clanChooserSource() const { return m_clanChooserSource; }
    // The clan of the clan list's selected row, or none.
    Clan* chosenClan() const;
    // Selects `clan` on the clan list by code (none, or a clan not listed, clears it).
    void chooseClanByCode(Clan* clan);
    // The one "clan chosen" hook: the clan list's selection changed to `clan` (none when it was
    // cleared). The base keeps "otherClan" and the map's tinted clan with it, and brings the
    // chosen clan into sight on the map.
    virtual void clanChosen(Clan* clan);

private:
    // Where the map stood when a layout last scrolled it to the player's clan.
    std::optional<QPointF> m_centredOffset;
    // A map just shown by its button stands on the hall as the layout gives it its size.
    bool m_placeWhenSized = false;
    // The zoom the map opened at (the scroller's own to begin with).
    double m_openingZoom = 1;
    QPointer<QWidget> m_mapFrame;
    QPointer<MapScroller> m_mapScroller;
    QPointer<MapView> m_mapAnnotations;
    QPointer<ControlButton> m_mapToggle;
    // The place the map shares with the controls it stands in for (none when it has its own).
    QPointer<QStackedLayout> m_mapPlace;
    QPointer<QLabel> m_delaySpinner;
    int m_missionType = 0;
    bool m_noScrollToClan = false;
    // The clan chooser's row was chosen by the player (a click or the keys), not by code.
    bool m_playerChoseClan = false;
    int m_layoutCount = 0;
    QList<QAbstractButton*> m_missionMarkers;
    QPointer<DescriptionBox> m_markerBalloon;
    int m_choosingByCode = 0;
    QList<QPointer<QObject>> m_chooserWatches;
    QPointer<QAbstractItemView> m_clanChooser;
    QPointer<ClanDataSource> m_clanChooserSource;
};
