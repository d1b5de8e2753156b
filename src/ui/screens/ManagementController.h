// The base of every management screen (Clan … Sacred Time) and management dialog. It holds no
// rules and gives them one lifecycle: the controls are built once (setupUI), redrawn on every
// "kUpdateUINotification" (updateUI), and the first refresh, one main-queue turn after the
// controls are built, asks the player clan to compose the council's remarks on this screen.
// When the screen has come in (didAnimateIn) it tells the tutorial, shows the note that the
// clan's concerns call for, and opens the default seat's advice. It owns the advice toggle of
// the small layout, the trainer's choice of usable controls, and closing an action's results,
// which ends the player's turn.
#pragma once

#include "ui/screens/AdvisorsView.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/DrawnBorder.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QMargins>
#include <QRect>

class QPainter;

class ManagementController : public BaseController, public DrawnBorder {
    Q_OBJECT
public:
    explicit ManagementController(const QString& layoutName, QWidget* parent = nullptr);
    ~ManagementController() override;

    // Builds the controls once (setupUI), schedules the first refresh and starts observing
    // redraws. Runs by itself when the screen is first shown or animated in.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // --- Kept across switches -----------------------------------------------------------------------
    // Whether the game screen keeps this screen built while another one is up, to bring it back
    // with its values refreshed (refreshAfterAway) rather than build it anew: only screens whose
    // refresh shows every value of the game and puts their page as a new one would show it.
    virtual bool keptWhenAway() const { return false; }
    // The game screen brings the kept screen back: it observes again what it observed when it was
    // built, takes its values from the game now (refreshAfterAway) and, as a new screen does, one
    // main-queue turn later redraws and asks the council's remarks on this screen.
    void comeBack();
    bool tabsInReadingOrder() const override { return true; }

    // --- Hooks of the subclasses (an override of setupUI, updateUI or didAnimateIn calls the
    // base first) ---------------------------------------------------------------------------------
    virtual void setupUI() {}
    virtual void updateUI();
    // A kept screen's return: every value and the page's state as setupUI leaves a new one (by
    // default updateUI; a screen that fills more in setupUI than in updateUI does that here).
    virtual void refreshAfterAway() { updateUI(); }
    // The notifications of its own a kept screen observes again when it comes back (those that
    // leavingScreen stopped).
    virtual void observeAgain() {}
    // The council seat (1 to 7) whose advice opens when the screen arrives; 0 or less for none.
    virtual int defaultAdvisor() const { return -1; }
    virtual QWidget* firstAccessibleElement() const { return nullptr; }
    // Element name to control, for the trainer's topics.
    virtual QHash<QString, QWidget*> elementsSubjectToAvailability() const { return {}; }

    // --- The shell's calls -----------------------------------------------------------------------
    void willAnimateIn() override;
    void didAnimateIn() override;
    void leavingScreen() override;
    void switchAdvisor(qint64 seat) override;
    void tappedAdvice(QObject* sender) override;
    void hideAdviceAnimated(bool animated) override;
    void showAdvice();
    // Whether a council remark is read on the screen now (its balloon shows).
    bool adviceShows() const;
    // The remark of `seat` read again where it was put away for a while (the help): on the small
    // layout the council row comes up again first.
    void bringBackAdvice(qint64 seat);
    // Stops redrawing on "kUpdateUINotification" (an action's results are about to show).
    void stopUpdatingUI();
    // The trainer: advances when its topic waits for this element (and value, when it asks one).
    void checkForAdvanceFromElement(const QString& element, const QString& value);
    // Closes the action's results overlay and ends the player's turn.
    void closeResults(QObject* sender);
    void updateAvailabilityForTutorial();

    // --- State -------------------------------------------------------------------------------------
    QWidget* advisors() const { return m_advisors; }
    void setAdvisors(QWidget* row) { m_advisors = row; }
    // The council row the small layout's advice toggle brings up beside the advice button (null
    // while it is down).
    AdvisorsView* adviceRow() const { return m_adviceRow; }
    bool showingAdvice() const { return m_showingAdvice; }
    // The button that brought the council up (the small layout's advice face), while it is known.
    QWidget* adviceButton() const { return m_adviceButton; }
    bool stillAnimatingAdvice() const { return m_stillAnimatingAdvice; }
    bool deselectImmunity() const { return m_deselectImmunity; }
    void setDeselectImmunity(bool on) { m_deselectImmunity = on; }
    bool isCancelling() const { return m_isCancelling; }
    void setIsCancelling(bool on) { m_isCancelling = on; }
    int selectedDeity() const { return m_selectedDeity; }
    void setSelectedDeity(int deity) { m_selectedDeity = deity; }
    // The seat whose remark was shown last (0 before any) and the remark.
    qint64 adviceSeat() const { return m_adviceSeat; }
    const QString& adviceText() const { return m_adviceText; }
    // How often the screen was redrawn (the first refresh included).
    int redrawCount() const { return m_redraws; }
    // The seat the arrival opens the advice of: the default seat, or its fallback when that one
    // is vacant or unavailable (seat 2 for seat 1, else seat 1); 0 when none opens.
    int arrivalAdvisor() const;
    // Whether a management dialog other than this screen is up (over it).
    bool dialogOver() const;

    // The management screens' page: a sheet of parchment filling `area`, with a dark rim.
    static void paintPage(QPainter& painter, const QRectF& area);
    // How far the HUD's leather strip reaches up into this screen (0 when it does not).
    double hudOverlap() const;
    // The page's area: the screen less a small margin, clear of the HUD's strip.
    QRectF pageRect() const;
    // The rim of the page as the screen paints it: pageRect() by default; a screen that paints
    // its page elsewhere or none says so.
    QRectF drawnBorderRect() const override { return pageRect(); }
    // How far the page's left and right edges stay in from where they would be, so that the HUD's
    // buttons at its sides lie beside the page and not on it: on the phone help and the council's
    // face at the left, menu at the right; on the big layouts help at the right.
    QMarginsF hudCorners() const;
    // Whether the page keeps beside the HUD's corner buttons and inside its own rim (the map runs
    // under the HUD's other controls on it, and past the rim at its top and foot).
    virtual bool pageBesideHudCorners() const { return true; }
    // Whether the page's sides keep beside the HUD's corner buttons (the map's too: a button
    // stands beside the map, not on its picture).
    virtual bool sidesBesideHudCorners() const { return pageBesideHudCorners(); }
    // The margins of the screen's layout, kept clear of the HUD's strip as the screen resizes.
    // Where the screen draws its page's rim, its controls and texts stand inside the rim: the
    // layout keeps at least leastPageMargins() at its top and foot, and the page's foot comes
    // down to a layout that reaches lower than kPageInsetY (pageRect).
    void setPageMargins(const QMargins& margins);
    // How far the page (pageRect) stands in from the screen's sides and from its top and foot
    // (left and right also from the HUD's corners), the width of the rim's line, and the least
    // room the screen's layout keeps at its top and foot where it draws that rim.
    static constexpr double kPageInsetX = 16;
    static constexpr double kPageInsetY = 10;
    static constexpr double kRimWidth = 2.5;
    // The page's foot comes down as far as kLowestFoot above the screen's foot (the HUD's strip)
    // for a layout whose foot reaches lower than kPageInsetY, the rim's line kFootGap below it.
    static constexpr double kLowestFoot = 2;
    static constexpr double kFootGap = 1.5;
    static QMargins leastPageMargins();
    // The page's ink and its faded ink (captions).
    static QColor inkColor();
    static QColor fadedInkColor();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The first redraw one turn of the main queue later, and every redraw the game asks for after.
    void startRefreshing();
    void firstRefresh();
    void updatedUI();
    // The tutorial notes the clan's concerns call for on arrival (steps 2 to 7 of the arrival).
    void showArrivalNotes();
    // The small layout's council row: made beside the advice button, standing on the bottom edge.
    AdvisorsView* makeAdviceRow();

    bool m_loaded = false;
    // Left for another screen (a kept screen until it comes back).
    bool m_away = false;
    QPointer<QWidget> m_adviceButton;
    QPointer<QWidget> m_advisors;
    QPointer<AdvisorsView> m_adviceRow;
    bool m_showingAdvice = false;
    bool m_stillAnimatingAdvice = false;
    bool m_deselectImmunity = false;
    bool m_isCancelling = false;
    bool m_observing = false;
    int m_selectedDeity = 0;
    qint64 m_adviceSeat = 0;
    // The seat the council row's arrival gives the word to (the chief's when none).
    qint64 m_seatOnArrival = 0;
    // How many remarks the page has read so far: a remark that comes due later (the screen's own
    // on its arrival, the chief's as the phone's council rises) comes only where no other was
    // read meanwhile, never in place of the one the player chose by a face.
    quint64 m_remarksRead = 0;
    QString m_adviceText;
    int m_redraws = 0;
    QMargins m_pageMargins;
    bool m_hasPageMargins = false;
    // Watches the HUD's strip: the page's margins follow it as it comes, moves and goes.
    QPointer<QObject> m_stripWatch;
};
