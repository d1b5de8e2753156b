// A tutorial card on screen: a rounded, bordered panel with the card's page in the description
// font (words between asterisks in bold) and Previous and Next arrows for cards of several
// pages. It springs in from the edge at which it is placed, can be dragged anywhere inside the
// screen's margins, collapses to a " ? " tab when tapped and opens again on a second tap. When
// its card names a screen element it draws a pointer line, a TutorialCallout, from its centre
// to the element's. The screen's root view owns it; the engine only refers to it.
//
// While it is up and open the card takes the keys: it holds the focus (drawn as the theme's ring),
// Left and Right turn its pages, Tab stays on it, and Return, Space or Escape fold it to " ? "
// and give the focus back to the control that had it; Return or Space on the " ? " opens it again.
#pragma once

#include "ui/toolkit/AttributedString.h"
#include "ui/toolkit/StandardLabel.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

class ControlButton;
class TutorialCard;

namespace BalloonPlacement {
struct Obstacles;
}

// A widget carrying this property (true) holds what the player reads all the while (the strip's
// counters and the season's name, a news panel): an open card stands clear of it as of the
// screen's controls, where there is room.
inline constexpr char kCardsKeepClearProperty[] = "cardsKeepClear";
// A widget carrying this property (true) is a framed area the player reads as one (a map in its
// frame): a card stands wholly on it, inside its frame's line, or wholly off it, and the line a
// card draws runs neither across nor along that frame's line where a clear place allows it.
inline constexpr char kCardsStandOnOrOffProperty[] = "cardsStandOnOrOff";

// The pointer from a card to the element it explains: transparent, untouchable, filling its
// parent. A 2-point line in dark grey at a quarter alpha with a 1-point red line over it, from
// the card's centre towards the element's centre (for a row of buttons, the point of its middle
// line nearest the card), ending where it meets the element's edge: it reaches the element
// without running across its title or its face.
class TutorialCallout : public QWidget {
    Q_OBJECT
public:
    explicit TutorialCallout(QWidget* parent);
    QPointF origin() const { return m_origin; }
    // Redraws the line.
    void setOrigin(const QPointF& origin);
    // The point the line aims at: aimAt() of the element, or the point set without one.
    QPointF pointTo() const;
    // Aims at a point with no element around it: the line ends there.
    void setPointTo(const QPointF& pointTo);
    // Aims at the element; the line ends at the element's edge.
    void setElement(const QRectF& element);
    QRectF element() const { return m_element; }
    // Where the drawn line ends: where the way from the origin to the point first meets the
    // element (the origin itself when it lies inside it), or the point without an element.
    QPointF tip() const;
    // The point of `element` a line from `origin` aims at: its centre; for a row (six times as
    // wide as it is tall, a strip of filter buttons) the point of its middle line nearest the
    // origin, half its height inside its ends, so that a line from beside or above the row's
    // end need not run across the width of the screen above it.
    static QPointF aimAt(const QPointF& origin, const QRectF& element);
    // Where the way from `origin` to aimAt() enters `element` (`origin` when inside it).
    static QPointF entryInto(const QPointF& origin, const QRectF& element);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF m_origin;
    QPointF m_pointTo;
    QRectF m_element;
};

// The card's text: the description font in the tutorial's text colour, with its shadow.
class TutorialLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit TutorialLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    QColor labelColor() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One placement rule along an axis: the view's leading or trailing edge at a distance from the
// parent's, or its centre at an offset from the parent's centre.
struct TutorialAnchor {
    enum Kind { Leading, Trailing, Centre };
    Kind kind = Centre;
    double constant = 0;
    friend bool operator==(const TutorialAnchor&, const TutorialAnchor&) = default;
};

class TutorialView : public QWidget {
    Q_OBJECT
public:
    explicit TutorialView(std::shared_ptr<TutorialCard> card, QWidget* parent = nullptr);
    ~TutorialView() override;

    // Puts the view on the game screen (or the key window) and springs it in after `delay`
    // seconds, placed by its card's position; cards placed opposite the caller's text take the
    // other side of `side` (1 left, 3 right).
    void showOppositeFrom(int side, double delay);
    // Removes the pointer at once, fades the view out and removes it. (Hides QWidget::hide on
    // purpose: the engine takes a card away only through this.)
    void hide();

    // Page arrows.
    void nextCard();
    void previousCard();
    // A completed tap: collapse to " ? " or expand again.
    void handleTap();
    // A drag: begins, moves by `translation` in the parent, ends.
    enum class PanPhase { Began, Changed, Ended };
    void handlePan(PanPhase phase, const QPointF& translation = {});

    // A screen or a panel came in under the card: the card moves clear of the controls it
    // brought (and of a news panel, where there is room), and an open card takes the keys back
    // from its default action, which has them again once the card is folded.
    void reclaimFocus();
    // The card has sprung in, or something came up under it or went (the phone's council row): it
    // stands where it leaves the screen's controls in play, its words in sight and the page's rim
    // uncrossed, at once, so that a balloon placed next finds it where it stays; where no place
    // does, it folds to its " ? " (which stands clear of them too) until the room is back. As the council goes, a card that
    // stood open when it came opens again where it stood.
    void standClear();
    // The council's advice came up where the open card leaves it no place clear of the page's
    // words and controls: the card folds to its " ? " at once to make it room, as standClear folds
    // it (it opens again as the council goes), and gives back the keys it held.
    void yieldToAdvice();
    // Folding made the advice no room after all: the card opens again at once, holding the keys
    // again where it held them before it yielded.
    void stopYielding();
    // Stands again, open or folded as it is, where its placement puts it now: a balloon came
    // where it stood.
    void standAside();
    bool foldedForRoom() const { return m_foldedForRoom; }
    // Whether its placement finds it a place, open or folded as it is, clear of the screen's
    // controls, its words, what it keeps in sight and the balloons up now.
    bool canStandClear() const;
    // Sprung in and stood where its placement puts it.
    bool hasArrived() const { return m_arrived; }

    void showCallout();
    void updateButtons();
    void updateLabelWithCurrentText();
    // The text with each word run between a pair of asterisks in the bold name font, the rest
    // in the description font; none for text without "*". An unpaired asterisk is shown as it is.
    static std::optional<AttributedString> boldedTextFrom(const QString& text);

    TutorialCard* card() const { return m_card.get(); }
    TutorialLabel* label() const { return m_label; }
    QWidget* buttons() const { return m_buttons; }
    ControlButton* previousButton() const { return m_previousButton; }
    ControlButton* nextButton() const { return m_nextButton; }
    TutorialCallout* currentCallout() const { return m_currentCallout; }
    bool isHiding() const { return m_hiding; }
    bool isSmall() const { return m_small; }
    TutorialAnchor xConstraint() const { return m_x; }
    TutorialAnchor yConstraint() const { return m_y; }
    // The spring's damping chosen by the placement.
    double springDamping() const { return m_damping; }
    // The frame the placement gives for the current content.
    QRect placedGeometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Collapses to " ? " or expands again, moving there animated when asked; the keys go with
    // it (given back as it folds, taken as it opens) unless `moveKeys` is false.
    void openOrFold(bool animated, bool moveKeys = true);
    // Takes the focus from the control that has it, and gives it back.
    void takeFocus();
    void giveFocusBack();
    // A tip of the main menu is a word beside its buttons: it takes the keys from none of them
    // as it comes or opens (Down and Up walk the buttons past it); Tab reaches it.
    bool keepsOffTheKeys() const;
    QSize contentSize() const;
    // The frame the placement gives, and whether it covers none of the controls and none of
    // what cards keep in sight.
    QRect placedGeometry(bool* clear) const;
    // Whether the line from a card at `card` to `element` runs over any of the words, figures,
    // controls (or, with `cards`, the dealt cards) beyond the two, or across or along one of
    // `frameLines` (the bands of the framed areas' lines) that the element does not meet, each in
    // the card's parent's coordinates.
    static bool lineCrossesWords(const QRect& card, const QRectF& element, const BalloonPlacement::Obstacles& obstacles,
                                 const QList<QRect>& figures, bool cards, const QList<QRect>& frameLines = {});
    // Lays the view out where its placement says, animated over "tutorialDuration" when asked.
    void relayout(bool animated);
    // Balloons that come on the screen after the card, or move there: once one is placed, the
    // card, open or folded, stands anew where it lies over none of them (their outlines and the
    // longer pointers they reach back with), as it would had they come first.
    void watchBalloon(QObject* child);
    void keepClearOfBalloonsSoon();
    void keepClearOfBalloons();
    void announceToAccessibility();

    std::shared_ptr<TutorialCard> m_card;
    TutorialLabel* m_label = nullptr;
    QWidget* m_buttons = nullptr;
    ControlButton* m_previousButton = nullptr;
    ControlButton* m_nextButton = nullptr;
    QPointer<TutorialCallout> m_currentCallout;
    TutorialAnchor m_x;
    TutorialAnchor m_y;
    double m_damping = 0.5;
    bool m_hiding = false;
    bool m_small = false;
    // Folded by standClear, not by the player.
    bool m_foldedForRoom = false;
    // It held the keys when it yielded to the council's advice.
    bool m_heldKeysBeforeYielding = false;
    QRect m_openBeforeYielding;
    // Where it stood open as the council came up (none once the council has gone).
    QRect m_openBeforeCouncil;
    bool m_arrived = false;
    bool m_balloonCheckDue = false;
    QPointF m_originalCenter;
    // The mouse as a tap or a drag.
    QPointF m_pressAt;
    // The card's own point the mouse took it by.
    QPointF m_grabbedAt;
    bool m_pressed = false;
    bool m_panning = false;
    // The control that had the focus when the card took it.
    QPointer<QWidget> m_focusBefore;
};
