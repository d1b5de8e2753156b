// The parchment frame in which the game screen shows the management dialogs and the Sacred Time
// screen. It hosts the dialog's controller as its interior with screen-specific insets, rises
// from below the screen and unrolls sideways when the dialog comes, rolls up and sinks when it
// goes, and passes the game screen's advice and proceed calls on to the interior.
#pragma once

#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/DrawnBorder.h"

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>

class QScrollBar;

class VellumController : public BaseController, public DrawnBorder {
    Q_OBJECT
public:
    // The insets of the interior inside the parchment before a screen adjusts them.
    static QMarginsF standardInsets();
    // The rolled-up parchment's width: 108 points, 72 on the small layout.
    static double rolledWidth();
    // The room a control of an interior without side insets keeps from the parchment's sides
    // (points): past the rim and the roll down that side, with room for its focus ring, it stands
    // on the written sheet.
    static int rollRoom();

    explicit VellumController(const QString& layoutName = QString(), QWidget* parent = nullptr);
    // A kept interior (Sacred Time, a kept dialog) does not go with the parchment: it is handed
    // back to wait.
    ~VellumController() override;

    void addInteriorController(BaseController* interior);
    BaseController* interior() const { return m_interior; }
    // The controller a shown screen holds: the interior of a parchment, else the screen itself.
    static BaseController* contentOf(BaseController* screen);
    // Tab reads the parchment as its interior reads.
    bool tabsInReadingOrder() const override { return m_interior && m_interior->tabsInReadingOrder(); }
    bool tabsReadTheWindow() const override { return m_interior && m_interior->tabsReadTheWindow(); }
    // The parchment (the clipper that rolls open) and the interior's area inside it.
    QWidget* sheet() const { return m_sheet; }
    QWidget* interiorArea() const { return m_interiorArea; }
    const QMarginsF& interiorInsets() const { return m_insets; }
    // The parchment's width now, and its open width.
    double clipperWidth() const { return m_clipperWidth; }
    // The parchment draws its rim and, down its sides, its rolls: the border a balloon keeps
    // from standing across and a pointer from lying along is the written sheet between the rolls
    // (their inner edges, and the rim's top and foot), in the frame's own coordinates; empty
    // while the parchment does not show.
    QRectF drawnBorderRect() const override;
    // The rim's line round the whole sheet, and the rolls down its sides inside it, in the
    // frame's own coordinates; empty while the parchment does not show.
    QRectF rimRect() const;
    QList<QRectF> rollRects() const;
    // The HUD's corner button whose home lies on the open parchment (the phone's Close above the
    // strip, the tablet's "?" at the right) stands on the written sheet between the rolls, a
    // ring's room inside the rim; the interior keeps clear of it.
    QRect placeForHudButton(const QRect& home, const QWidget* hud) const override;
    double openWidth() const;
    // Where the parchment stands open: a margin round it, and on the phone beside the HUD's
    // buttons at its sides (the help button and the council's face), never under them.
    QRectF openArea() const;
    double verticalOffset() const { return m_verticalOffset; }
    // On the small layout the council's row, brought up by the advice button, stands over the
    // parchment's foot: the interior then shows above it, keeps its own size and scrolls (by the
    // wheel, the bar, or the focus moving onto a control out of sight). The scroll's offset and
    // its range (0 while everything shows), and the bar.
    int scrollOffset() const { return m_scroll; }
    int scrollRange() const { return m_scrollRange; }
    QScrollBar* scrollBar() const { return m_scrollBar; }

    // In: rises from below over 1.5 standard durations while, after one, it unrolls over 1.5;
    // the completion runs when it is open; answers 2.5 standard durations. Out: sinks over 1.75
    // after a quarter, while it rolls up over 1.25, after which the completion runs; answers 2.
    // The animated flag makes no difference.
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;
    // The translation that puts the frame just below the bottom edge of what holds it.
    QTransform offscreenBelow() const;
    void leavingScreen() override;
    void proceed(QObject* sender) override;
    void tappedAdvice(QObject* sender) override;
    void hideAdviceAnimated(bool animated) override;
    void toggleMoreInfo(QObject* sender) override;
    void switchAdvisor(qint64 seat) override;
    void willAnimateIn() override;
    void didAnimateIn() override;
    // The interior's default action.
    QWidget* defaultFocusWidget() const override;
    // A control of the interior that takes the keys out of sight scrolls into view.
    void keysTakenBy(QWidget* control) override;
    QRectF rectForElement(const QString& name) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyScreenInsets();
    void layoutSheet();
    // Lays the sheet and the interior out with the insets and `clearance` beyond them.
    void placeSheet(const QMarginsF& clearance);
    // The open sheet's rim in the frame's coordinates (where it stands once unrolled).
    QRectF openRim() const;
    // The places on the open written sheet for a HUD button of `home` (in `hud`'s coordinates),
    // in the frame's coordinates, the nearer first; none when it stands beside the parchment.
    QList<QRect> placesOnSheet(const QRect& home, const QWidget* hud) const;
    // Whether a control or a text of the interior, as laid out, lies in `area`.
    bool interiorUnder(const QRect& area) const;
    // Chooses the place of each HUD button on the parchment: the first clear of the interior.
    // Where none is, the room the interior leaves it: at the foot (the interior shows above it
    // and scrolls) in the sheet's lower half, else at the side it stands on.
    QMarginsF placeHudButtons();
    // The HUD's council row while it shows on the big layout (or also hidden), else null.
    QWidget* councilRow(bool hidden = false) const;
    // The small layout's council row while the interior has it up, else null.
    QWidget* smallCouncilRow() const;
    void scrollTo(int offset);
    // Places the remark of the small layout's council (up over the parchment's foot) anew, clear
    // of what the interior shows now.
    void placeCouncilRemark() const;
    // Scrolls the interior so that `widget` inside it shows whole (its top first).
    void keepInView(QWidget* widget);
    // Sets the parchment's width and lays it out anew, the HUD's buttons with it.
    void setClipperWidth(double width);
    // A step of the roll: the sheet at `width` round the interior and the HUD's buttons as the
    // last layout placed them.
    void rollTo(double width);

    QWidget* m_sheet;
    QWidget* m_interiorArea;
    QPointer<BaseController> m_interior;
    QMarginsF m_insets;
    // The parchment's current width; negative while it is open (the full width).
    double m_clipperWidth = -1;
    double m_verticalOffset = 0;
    QScrollBar* m_scrollBar;
    // The HUD buttons' homes and the places chosen for them on the parchment.
    QList<std::pair<QRect, QRect>> m_hudPlaces;
    // The room the interior leaves those buttons where no place on the sheet is clear of it.
    QMarginsF m_hudClearance;
    // The interior's height before a HUD button's clearance shortens what shows of it.
    int m_ownHeight = 0;
    int m_scroll = 0;
    int m_scrollRange = 0;
};
