// The management menu, in two forms. On the big layout it is the side menu beside the screens
// ("MenuSide", made once for the whole game): a tab per screen (each a dashboard entry whose
// concerns open in a balloon under the pointer) and the season buttons and map information,
// which the HUD takes over; it closes the season group on every redraw, screen change and
// "Vh:HideSeason". On the small layout it is the phone's menu screen ("MenuScreen", screen
// 100): the season and year with the season's picture, the dashboard selector (concerns or
// magic) and a dashboard entry per screen with its summary. A button's "tag" property is its
// screen number; the game screen shows that screen.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QImage>
#include <QList>
#include <QTransform>
#include <QPointer>

class QPainter;

class Checkbox;
class ControlButton;
class DashboardMenuItem;
class QLabel;
class SegmentHolder;

class ManagementMenuController : public BaseController {
    Q_OBJECT
public:
    explicit ManagementMenuController(const QString& layoutName, QWidget* parent = nullptr);
    ~ManagementMenuController() override;
    bool tabsInReadingOrder() const override { return true; }

    bool isSideMenu() const { return m_side; }
    // Whether the side panel's leather and seam are drawn from their kept picture (so they are
    // unless a comparison with drawing them anew turns it off).
    static void setSidePanelFromPicture(bool fromPicture);
    // The screen buttons in screen order (Clan … Controls).
    const QList<ControlButton*>& screenButtons() const { return m_screenButtons; }
    ControlButton* buttonForScreen(int screen) const;
    // The dashboard entries in screen order.
    const QList<DashboardMenuItem*>& dashboardItems() const { return m_items; }
    DashboardMenuItem* itemForScreen(int screen) const;
    // Marks the button of the screen up now.
    void setCurrentScreen(int screen);

    // The outlets the HUD takes over on the big layout.
    ControlButton* advanceSeasonButton() const { return m_advanceSeasonButton; }
    ControlButton* confirmSeasonButton() const { return m_confirmSeasonButton; }
    QWidget* mapInfo() const { return m_mapInfo; }
    QLabel* scaleInKM() const { return m_scaleInKM; }
    QLabel* scaleInMiles() const { return m_scaleInMiles; }
    Checkbox* showClans() const { return m_showClans; }
    // The season, the year, its picture and the dashboard's selector (both forms).
    QLabel* season() const { return m_season; }
    QLabel* year() const { return m_year; }
    QWidget* seasonPicture() const { return m_seasonPicture; }
    SegmentHolder* dashboardViewHolder() const { return m_dashboardViewHolder; }
    DescriptionBox* seasonBalloon() const { return m_seasonBalloon; }

    // Shows the season, the year and the season's picture.
    void updateTurn();
    // The season balloon of the phone's menu screen: opens it, or closes the one up.
    void tappedSeason();
    // The picture of a season (1 to 6): "Season_<Sea|Fire|Earth|Dark|Storm|Storm>_"; empty outside.
    static QString seasonPictureName(int season);
    QString seasonPictureShown() const { return m_seasonPictureName; }

    void didAnimateIn() override;
    void leavingScreen() override;
    QRectF rectForElement(const QString& name) const override;

    // The screens the menu offers, with their titles.
    struct Entry {
        int screen;
        const char* title;
    };
    static const QList<Entry>& entries();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutButtons();
    void observe();
    void closeSeasonGroup();
    void buildMenuScreen();
    void updateSelector();
    void layoutSidePanel();
    // Sets on every entry's wrapped concerns the least size any of them takes to show whole, so
    // that the same words read in one size on every entry.
    void shareConcernsSize();
    // Where the side panel's entries stop: above the HUD's leather.
    double sidePanelBottom() const;
    // The side panel's leather and seam, as `painter` draws them.
    void paintSidePanel(QPainter& painter) const;

    bool m_side;
    // The side panel drawn once into the device's pixels (its seam's dashes are costly to stroke
    // at each repaint of what lies above it): kept for the device transform it was drawn with.
    QImage m_sidePicture;
    QTransform m_sidePictureTransform;
    QList<ControlButton*> m_screenButtons;
    QList<DashboardMenuItem*> m_items;
    ControlButton* m_advanceSeasonButton = nullptr;
    ControlButton* m_confirmSeasonButton = nullptr;
    QWidget* m_mapInfo = nullptr;
    QLabel* m_scaleInKM = nullptr;
    QLabel* m_scaleInMiles = nullptr;
    Checkbox* m_showClans = nullptr;
    QLabel* m_season = nullptr;
    QLabel* m_year = nullptr;
    QWidget* m_seasonPicture = nullptr;
    SegmentHolder* m_dashboardViewHolder = nullptr;
    QPointer<DescriptionBox> m_seasonBalloon;
    QString m_seasonPictureName;
};
