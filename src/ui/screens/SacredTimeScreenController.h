// The Sacred Time screen (screen 10): at the year's end the player allots the clan's magic for
// the coming year to the ten magic areas, each with up to three levels (a checkbox per level),
// reads the year's name, the clan's forecast and the magic still unallotted, and proceeds into
// the new year. Every change of a level goes through SacredTimeMagic::setLevel, the rule the
// headless player allots with; the screen keeps only the magic it had to allot when it loaded.
#pragma once

#include "ui/screens/ManagementController.h"

#include <array>

class Checkbox;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QuantityLabel;
class StandardButton;

class SacredTimeScreenController : public ManagementController {
    Q_OBJECT
public:
    static constexpr int kAreas = 10;
    static constexpr int kLevels = 3;

    explicit SacredTimeScreenController(QWidget* parent = nullptr);

    void setupUI() override;
    void updateUI() override;
    // Kept from one year's end to the next: it comes back with the year, its magic, caps and
    // forecast as setupUI takes them.
    bool keptWhenAway() const override { return true; }
    void refreshAfterAway() override;
    void didAnimateIn() override;
    int defaultAdvisor() const override { return 1; }
    // The vellum is its page: it paints no rim of its own.
    QRectF drawnBorderRect() const override { return {}; }
    QWidget* firstAccessibleElement() const override;
    // The HUD's help and council stand round the page: Tab reads them where they are drawn, with
    // the boxes and the page's buttons.
    bool tabsReadTheWindow() const override { return true; }
    void proceed(QObject* sender) override;
    // On the phone Return takes Proceed where no control takes it, as it took the HUD's Proceed
    // before the page carried its own.
    QAbstractButton* defaultButton() const override;

    // A checkbox's new state: its area's level follows (on: its level; off: one below it).
    void checkboxTapped(int area, int level);
    void updateAllCheckboxes();
    void updateCheckboxesFor(int area, int level);
    // Enables the levels above each area's highest that the unallotted magic covers.
    void reenableCheckboxes();
    void showSaga();

    int originalMagic() const { return m_originalMagic; }
    // The checkbox of an area (1 to 10) and level (1 to 3).
    Checkbox* checkbox(int area, int level) const { return m_checkboxes[area - 1][level - 1]; }
    QLabel* year() const { return m_year; }
    QLabel* forecastText() const { return m_forecastText; }
    QuantityLabel* reserve() const { return m_reserve; }
    StandardButton* proceedButton() const { return m_proceedButton; }
    StandardButton* sagaButton() const { return m_sagaButton; }
    // The line beside Proceed that says why it waits, shown while it does.
    QLabel* proceedWaitsLine() const { return m_proceedWaits; }
    QScrollArea* scroller() const { return m_scroller; }
    // An area's name beside its checkboxes (1 to 10).
    QLabel* areaLabel(int area) const { return m_areaLabels[area - 1]; }

    // The page's lines, each its top and foot in the scrolled content: the title, the year, the
    // reserve, each row of areas and each line of the forecast, from the top down.
    QList<QPair<int, int>> lines() const;

    // The areas' names, as their checkboxes are read ("Fields", … "War").
    static QString areaName(int area);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // On the phone, where the page does not show whole in its view, the view ends at the foot of
    // the last line that shows whole (a row, the forecast), the room below it left empty: no line
    // shows cut above the page's buttons, and what lies further down comes up as it scrolls.
    void endViewOnAWholeLine();
    // On the big layouts the view scrolls by whole lines: it comes to rest with a line's top at
    // its top (or at its end), and a line its top or foot cuts is not drawn (the content is
    // masked to the lines that show whole), what lies beyond comes as it scrolls.
    void scrolledTo(int value);
    void showWholeLines();
    // The year's values: the magic to allot, each area's levels, the year's name and forecast.
    void fillFromGame();
    // Proceed off, the line that says why shown (or Proceed on again and the line gone).
    void setProceedWaits(bool waits);

    int m_originalMagic = 0;
    std::array<std::array<Checkbox*, kLevels>, kAreas> m_checkboxes{};
    QLabel* m_heading = nullptr;
    QLabel* m_year = nullptr;
    QLabel* m_forecastText = nullptr;
    QuantityLabel* m_reserve = nullptr;
    StandardButton* m_proceedButton = nullptr;
    StandardButton* m_sagaButton = nullptr;
    QLabel* m_proceedWaits = nullptr;
    QScrollArea* m_scroller = nullptr;
    std::array<QLabel*, kAreas> m_areaLabels{};
    int m_lastValue = 0;
};
