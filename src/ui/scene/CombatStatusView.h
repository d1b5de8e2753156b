// The battle screen's status panel: each side's name, its elite and regular warriors in the line
// (with reserves and helpers), the win and lose pictures, and the track (CombatStatusGrid) on
// which the two sides' icons stand on cells 24 points wide and move with the victory points.
// Neither view keeps state of its own: each update reads the combat it is given.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CombatValue;
class Combat;
class QLabel;
class StandardLabel;

// Where the track's pieces stand for a combat: the cells of the two icons, their offsets from
// the track's left edge, the fort icon and the victory-point marks.
struct CombatGridPlacement {
    static constexpr double kCellWidth = 24;

    double origin = 0;     // x0: the track's origin
    int centre = 0;        // c0: the centre cell
    int lead = 0;          // their victory points minus ours, clamped
    int theirCell = 0;     // b
    int ourCell = 0;       // c
    bool theirIconHidden = false;
    bool ourIconHidden = false;
    double usIconLeading = 0;
    double themIconLeading = 0;
    // The fort's offset, or a negative value when it keeps its place.
    double fortIconLeading = -1;
    // Images to show; empty when the icon keeps its image.
    QString fortIcon;
    QString theirIcon;
    bool usVPShown = false;
    double usVPWidth = 0;
    double usVPLeading = 0;
    bool themVPShown = false;
    double themVPWidth = 0;
    double themVPLeading = 0;

    // The placement for `combat` with icons of those widths (cut to whole points).
    static CombatGridPlacement forCombat(const Combat& combat, double usIconWidth, double fortIconWidth);
};

class CombatStatusGrid : public QWidget {
    Q_OBJECT
public:
    explicit CombatStatusGrid(QWidget* parent = nullptr);

    // Places the icons and the victory-point marks (the marks never animate).
    void updateToCombat(const Combat& combat, bool animated);
    const CombatGridPlacement& placement() const { return m_placement; }

    QLabel* usIcon() const { return m_usIcon; }
    QLabel* themIcon() const { return m_themIcon; }
    QLabel* fortIcon() const { return m_fortIcon; }
    QLabel* usVP() const { return m_usVP; }
    QLabel* themVP() const { return m_themVP; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeIcons(double usLeading, double themLeading);

    QLabel* m_usIcon = nullptr;
    QLabel* m_themIcon = nullptr;
    QLabel* m_fortIcon = nullptr;
    QLabel* m_usVP = nullptr;
    QLabel* m_themVP = nullptr;
    CombatGridPlacement m_placement;
    double m_shownUsLeading = 0;
    double m_shownThemLeading = 0;
};

class CombatStatusView : public QWidget {
    Q_OBJECT
public:
    explicit CombatStatusView(QWidget* parent = nullptr);

    // Refreshes the names, the counts, the pictures and the grid.
    void updateToCombat(const Combat& combat, bool animated);

    StandardLabel* usName() const { return m_usName; }
    StandardLabel* themName() const { return m_themName; }
    StandardLabel* eliteCaption() const { return m_eliteCaption; }
    StandardLabel* regularCaption() const { return m_regularCaption; }
    CombatValue* usElite() const { return m_usElite; }
    CombatValue* usRegular() const { return m_usRegular; }
    CombatValue* themElite() const { return m_themElite; }
    CombatValue* themRegular() const { return m_themRegular; }
    QLabel* winPicture() const { return m_winPicture; }
    QLabel* losePicture() const { return m_losePicture; }
    CombatStatusGrid* grid() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StandardLabel* m_usName = nullptr;
    StandardLabel* m_themName = nullptr;
    StandardLabel* m_eliteCaption = nullptr;
    StandardLabel* m_regularCaption = nullptr;
    CombatValue* m_usElite = nullptr;
    CombatValue* m_usRegular = nullptr;
    CombatValue* m_themElite = nullptr;
    CombatValue* m_themRegular = nullptr;
    QLabel* m_winPicture = nullptr;
    QLabel* m_losePicture = nullptr;
    CombatStatusGrid* m_grid = nullptr;
};
