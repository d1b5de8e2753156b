// The menu of the management screens: the side menu beside the screens on the big layout
// ("MenuSide": a tab per screen, the season buttons and the map information, which the HUD
// takes over), and the phone's menu screen ("MenuScreen", screen 100: a button per screen). A
// button's "tag" property is its screen number; the game screen shows that screen.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QList>

class Checkbox;
class ControlButton;
class QLabel;

class ManagementMenuController : public BaseController {
    Q_OBJECT
public:
    explicit ManagementMenuController(const QString& layoutName, QWidget* parent = nullptr);

    bool isSideMenu() const { return m_side; }
    // The screen buttons in screen order (Clan … Controls).
    const QList<ControlButton*>& screenButtons() const { return m_screenButtons; }
    ControlButton* buttonForScreen(int screen) const;
    // Marks the button of the screen up now.
    void setCurrentScreen(int screen);

    // The outlets the HUD takes over on the big layout.
    ControlButton* advanceSeasonButton() const { return m_advanceSeasonButton; }
    ControlButton* confirmSeasonButton() const { return m_confirmSeasonButton; }
    QWidget* mapInfo() const { return m_mapInfo; }
    QLabel* scaleInKM() const { return m_scaleInKM; }
    QLabel* scaleInMiles() const { return m_scaleInMiles; }
    Checkbox* showClans() const { return m_showClans; }

    // The screens the menu offers, with their titles.
    struct Entry {
        int screen;
        const char* title;
    };
    static const QList<Entry>& entries();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutButtons();

    bool m_side;
    QList<ControlButton*> m_screenButtons;
    ControlButton* m_advanceSeasonButton = nullptr;
    ControlButton* m_confirmSeasonButton = nullptr;
    QWidget* m_mapInfo = nullptr;
    QLabel* m_scaleInKM = nullptr;
    QLabel* m_scaleInMiles = nullptr;
    Checkbox* m_showClans = nullptr;
};
