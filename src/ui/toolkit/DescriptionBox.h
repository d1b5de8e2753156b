// The game's pop-up balloon: a rounded box with a small pointer, holding one text (plain or
// attributed) and, for the season balloon, an illustration above it. A balloon is built whole
// for one point and one side: it sizes itself to its text, stands beside the point, keeps
// itself on the screen and shifts its pointer so that it still points at the same place. It
// never lays itself out again. Owners keep QPointers to balloons; the view a balloon is added
// to owns it.
#pragma once

#include "ui/toolkit/AttributedString.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

#include "ui/toolkit/StandardLabel.h"

// Posted (no object) by the management menu: advice balloons go.
inline constexpr char kAdviceCancelNotification[] = "AdviceView:Cancel";
// Posted with the balloon as the object by a two-finger touch while the QA flag is on.
inline constexpr char kDebugPersonNotification[] = "Vh:DebugPerson";
inline constexpr char kDebugClanNotification[] = "Vh:DebugClan";

class DescriptionBox : public QWidget {
    Q_OBJECT
public:
    // Where the balloon stands relative to its point; any other value: no pointer, the
    // balloon's top-left corner at the point.
    enum Side : int { RightOfPoint = 0, LeftOfPoint = 1, AbovePoint = 2, BelowPoint = 3 };

    // The full form. At least one of the texts must be given (a null QString and no attributed
    // text is a programming error). `parentLeft` and `parentWidth` are horizontal limits in
    // screen coordinates (0: none); the image is drawn by style 'S' only.
    DescriptionBox(const QString& description, const std::optional<AttributedString>& attributed, int style,
                   QPointF point, int side, double parentLeft, double parentWidth, const QImage& image,
                   QWidget* parent = nullptr);
    DescriptionBox(const QString& description, int style, QPointF point, int side, QWidget* parent = nullptr);
    DescriptionBox(const AttributedString& attributed, int style, QPointF point, int side, QWidget* parent = nullptr);
    ~DescriptionBox() override;

    // The season balloon of the running game's current turn.
    static DescriptionBox* seasonBalloon(QPointF point, int side, QWidget* parent = nullptr);
    // The season balloon's image name and text for a turn of the year and its short season name.
    struct SeasonContent {
        QString imageName;
        QString text;
    };
    static SeasonContent seasonContent(int turnInYear, const QString& shortSeasonName);

    // The insets between the balloon's edge and its text for a side: left, top, right, bottom.
    static QMarginsF insetsForSide(int side);

    StandardLabel* descriptionLabel() const { return m_label; }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; update(); }
    int side() const { return m_side; }
    void setSide(int side);
    QPointF offset() const { return m_offset; }
    void setOffset(QPointF offset);
    // A balloon moved away from what it speaks of draws no pointer of its own on its outline.
    bool pointerHidden() const { return m_pointerHidden; }
    void setPointerHidden(bool hidden);
    // Where its pointer's tip lies, in its parent's coordinates: its own pointer's, or the tip of
    // the longer one it reaches back with; none when it draws no pointer.
    std::optional<QPointF> pointsAt() const;
    // A balloon moved away from what it speaks of still points at it: its outline loses its own
    // pointer and a longer one, drawn just above it from its nearest edge, reaches `tip` (in its
    // parent's coordinates). It takes no clicks: what lies under it stays in play. `clearly`:
    // whether that pointer reads as one (BalloonPlacement::pointerReadsClearly).
    void reachTo(QPointF tip, bool clearly = true);
    // Whether the pointer it draws reads clearly as a pointer: its own does; a longer one unless it
    // was drawn only because no clearer one reached back (it lies along a page's rim, or is very
    // long). Where it does not, whoever speaks is shown another way as well (a seat's mark).
    bool pointsClearly() const { return !m_reachTip || m_reachClear; }
    // The longer pointer, when it reaches back (a view of its own beside the balloon).
    QWidget* reach() const { return m_reach; }
    // Where the longer pointer to `tip` leaves the balloon standing with its top-left corner at
    // `topLeft` (in its parent's coordinates): the two ends of its foot on the outline's edge that
    // faces the tip; none when the outline covers the tip.
    std::optional<std::pair<QPointF, QPointF>> reachFootAt(QPoint topLeft, QPointF tip) const;
    QWidget* illustration() const { return m_illustration; }
    // The width its text is wrapped at; wrapped at another, it takes the height its text (and
    // its picture) need there, its top-left corner where it stands.
    int textWidth() const;
    void setTextWidth(int width);
    // How tall its picture stands (the season balloon's; 0 without one). Set lower, the picture
    // keeps its shape, narrower, centred over the words, and the balloon is as much shorter (its
    // top-left corner where it stands); never taller than it came, nor wider than the words.
    int illustrationHeight() const;
    void setIllustrationHeight(int height);

    // How it stands: its frame, its own pointer's offset and whether it is drawn, the tip of the
    // longer pointer it reaches back with, and the width its words are wrapped at. A placement
    // tried and not kept is taken back by standing as before (standAs).
    struct Standing {
        QRect geometry;
        QPointF offset;
        bool pointerHidden = false;
        std::optional<QPointF> reachTip;
        int textWidth = 0;
        bool reachClear = true;
        int illustrationHeight = 0;
    };
    Standing standing() const;
    void standAs(const Standing& standing);

    // The outline, pointer included.
    QPainterPath makePath() const;
    // The room kept beside the outline for its own pointer, on the side the pointer stands: what
    // the balloon covers there is covered by the pointer alone, or not at all.
    QMargins pointerRoom() const;

    // Hides the balloon, takes it from its parent and deletes it at the next turn of the event
    // loop (a balloon may be removed from inside its own touch handling).
    static void removeFromSuperview(QWidget* balloon);

Q_SIGNALS:
    // Whether it points at what it speaks of may have changed: it lost its own pointer, reached
    // back with a longer one, or was shown or hidden.
    void pointingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void adviceCancelled();
    void postDebugNotification();
    // The balloon takes clicks only where it is drawn: the margins around its outline and
    // pointer let them through to what lies beneath.
    void updateClickArea();
    // The outline's rectangle without the room kept for its own pointer, in its coordinates.
    QRectF bodyRect() const;
    // The longer pointer laid out anew from where the balloon stands, and kept just above it.
    void layoutReach();
    void keepReachAbove();
    // Its words wrapped at `width` under its picture `pictureHeight` tall (none without one), its
    // size as they need, its top-left corner where it stands.
    void layoutContents(int width, int pictureHeight);

    QPointer<StandardLabel> m_label;
    QPointer<QWidget> m_illustration;
    // The picture's width for each point of its height, as it came.
    double m_illustrationAspect = 0;
    int m_style = 'G';
    int m_side = 0;
    QPointF m_offset;
    bool m_pointerHidden = false;
    QPainterPath m_clickOutline;  // the outline the click area was last made from
    std::optional<QPointF> m_reachTip;
    bool m_reachClear = true;
    QPointer<QWidget> m_reach;
};
