// The base of every screen and dialog: the screen number it was installed under, the letterbox
// switch of tablet layouts, one information balloon beside a list row at a time, clan
// selection in clan lists with the clan's balloon, the share sheets, and the empty hooks the
// game screen calls when it swaps screens. Observes the balloon-closing notifications from
// creation until it is told it is leaving.
#pragma once

#include <QImage>
#include <QModelIndex>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class Clan;
class QAbstractButton;
class ClanDataSource;
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/ShareSheet.h"
#include <QAbstractItemView>
#include <QAbstractScrollArea>
struct Notification;

// One placement rule of a layout that can be outvoted: the higher priority wins.
struct LayoutConstraint {
    double priority = 1000;
};

class BaseController : public QWidget, public CalloutProvider {
    Q_OBJECT
public:
    // The controller of the named layout (its title).
    explicit BaseController(const QString& layoutName, QWidget* parent = nullptr);
    ~BaseController() override;

    int screenIndex() const { return m_screenIndex; }
    void setScreenIndex(int index) { m_screenIndex = index; }
    FeatheredScroll* feather() const { return m_feather; }
    void setFeather(FeatheredScroll* feather) { m_feather = feather; }
    DescriptionBox* explanation() const { return m_explanation; }
    // The balloon that explains something on this screen (hideDescription removes it).
    void setExplanation(DescriptionBox* box) { m_explanation = box; }
    quint64 selectedRow() const { return m_selectedRow; }
    QAbstractItemView* selectedTable() const { return m_selectedTable; }
    // The row whose information balloon is open (a null table: none).
    void setSelectedRow(quint64 row, QAbstractItemView* table)
    {
        m_selectedRow = row;
        m_selectedTable = table;
    }
    Clan* selectedClan() const { return m_selectedClan; }
    void setSelectedClan(Clan* clan) { m_selectedClan = clan; }

    // Where row balloons go: NO beside the row; a subclass answers YES for above or below it.
    virtual bool descriptionIsUpOrDown() const { return false; }

    // The letterbox images' two placements: 4:3 tablets and wide tablets.
    LayoutConstraint* letterboxTop43 = nullptr;
    LayoutConstraint* letterboxBottom43 = nullptr;
    LayoutConstraint* letterboxTopWide = nullptr;
    LayoutConstraint* letterboxBottomWide = nullptr;
    // On a tablet, lowers the placement that does not fit the screen to priority 1.
    void adjustLetterboxConstraints();

    // --- Hooks the game screen calls -------------------------------------------------------------
    virtual void willAnimateIn() {}
    virtual void didAnimateIn() {}
    // Calls the completion at once and answers how long the transition lasts (0).
    virtual double transitionIn(bool comingIn, bool animated, std::function<void()> completion);
    virtual void transitionTo(BaseController* other, double duration) {}
    virtual void transitionFrom(BaseController* other, double duration) {}
    // Stops observing: a leaving screen no longer closes its balloon on the notifications.
    virtual void leavingScreen();
    // The control the keyboard focus goes to when the screen has come in: its default action.
    // By default the first control inside the screen that Tab reaches (in reading order where Tab
    // reads the screen so), a list's filter or the screen's way out only when there is no other
    // (none when it has none).
    virtual QWidget* defaultFocusWidget() const;
    // The control that leaves the screen (a dialog's Close), where it has one of its own: the
    // keys never start on it while another control can be used.
    virtual const QWidget* wayOut() const { return nullptr; }
    // Whether Tab goes round the screen's controls in the order they are read where they are
    // drawn (FocusScope::inReadingOrderByAreas: a page that scrolls is read as one where its view
    // is) rather than the order they were made in: the management
    // screens and dialogs, whose pages are laid out apart from the order their parts are built.
    virtual bool tabsInReadingOrder() const { return false; }
    // Whether Tab reads the whole window as it is drawn, the HUD's controls among the screen's at
    // their places (a page whose own controls and the HUD's lie round each other, as Sacred Time's
    // help button above its boxes and its council's face beside its Saga), rather than the screen's
    // controls in one run between the HUD's.
    virtual bool tabsReadTheWindow() const { return false; }
    // Gives the keyboard focus to the default action, or to the screen itself when it has none
    // yet; a moment later, with still none the player can use, to the next control of the
    // window that can be used.
    void focusDefaultAction();
    // Whether a control inside the screen (not the screen itself) that shows and can be used
    // holds the keys of the game's window: the player's own choice, which nothing takes away.
    virtual bool keysHeldInside() const;
    // Gives the keys to the default action unless a control inside the screen holds them.
    void focusDefaultActionUnlessHeld();
    // A control inside the screen has just taken the keys of the game's window, by Tab, a click or
    // the program (the window that shows the game tells every screen that holds the control): a
    // screen whose page scrolls brings it into sight. Nothing by default.
    virtual void keysTakenBy(QWidget* control) {}
    virtual void proceed(QObject* sender) {}
    // The screen's own button that Return takes where no control takes the key (as it takes the
    // HUD's Proceed): none by default.
    virtual QAbstractButton* defaultButton() const { return nullptr; }
    virtual void tappedAdvice(QObject* sender) {}
    virtual void hideAdviceAnimated(bool animated) {}
    virtual void toggleMoreInfo(QObject* sender) {}
    // Whether a tap on the HUD's more-information button is taken now (not while the screen's
    // text slides): one that is not leaves the HUD as it was.
    virtual bool takesMoreInfoTap() const { return true; }
    virtual bool prefersStatusBarHidden() const { return true; }
    // Where the screen's text rests when it shows (in this screen's coordinates): the HUD's
    // council row in the band above the strip keeps beside it. None by default.
    virtual QRect textRestingArea() const { return {}; }
    // Where one of the HUD's corner buttons (help, close) stands while this screen is up, given
    // its home: both in the coordinates of `hud`. Its home by default; a screen that draws a frame
    // where the button's home lies moves it onto the frame, off its rim.
    virtual QRect placeForHudButton(const QRect& home, const QWidget* hud) const { return home; }
    // What the council member in seat 1 to 7 advises now (none for another seat or no clan).
    virtual QString adviceForAdvisor(qint64 seat) const;
    // Switches the shown advice to another council seat (screens with advisors).
    virtual void switchAdvisor(qint64 seat);
    // Where a tutorial or help callout for the named element points, in the root view.
    QRectF rectForElement(const QString& name) const override { return QRectF(); }
    // A two-finger touch on a clan balloon in QA mode (screens that list clans).
    virtual void debugClanInfo(const Notification& note);

    // --- Balloons and clan selection --------------------------------------------------------------
    // Removes the row balloon.
    virtual void hideDescription();
    // A balloon beside the row; nothing for an empty text.
    void showInfo(const QString& text, QAbstractItemView* list, const QModelIndex& index);
    void showInfoForClan(const Clan* clan, QAbstractItemView* list, const QModelIndex& index, bool debug);
    // Selects the clan's row (scrolled to the middle) and answers its index; a clan the list
    // does not hold clears the selection and answers an invalid index.
    QModelIndex selectClan(Clan* clan, QAbstractItemView* list, ClanDataSource* dataSource, bool animated);
    // A tap on a clan row: the first opens the clan's balloon, a second on the same row of the
    // same list closes it.
    void selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource);
    void selectedClanFromListIndexPath(Clan* clan, QAbstractItemView* list, const QModelIndex& index);

    // --- Sharing ------------------------------------------------------------------------------------
    // The share sheet for a text and an image (none when null) beside `source`. A completed share
    // earns the chapter's "Shared" achievement in full and is logged as "Shared"; a cancelled one
    // earns half of it.
    void shareMessage(const QString& text, const QImage& image, QWidget* source);
    // The share sheet for the saga (the game's sharing text and the saga's file) beside `sender`
    // (in the middle of the screen on a phone); a completed share is logged as "SharedSaga".
    void shareSaga(QWidget* sender);
    // The share sheet showing now, if any: one that has been answered is no longer showing.
    ShareSheet* shareSheet() const;

    // The scroll area's callbacks, forwarded to the feathered wrapper.
    void scrollViewDidScroll(QAbstractScrollArea* scrollView);
    void scrollViewWillBeginDragging(QAbstractScrollArea* scrollView);

Q_SIGNALS:
    // A screen the game screen keeps has gone from the screen, hidden to wait for its return (what
    // would have gone with it, had it been deleted, goes now).
    void wentAway();

protected:
    // The notifications the screen answers while it is up (the balloons' closing, the testers'
    // clan details): from its creation, and again when a kept screen comes back.
    void observe();

private:

    int m_screenIndex = 0;
    QPointer<FeatheredScroll> m_feather;
    QPointer<DescriptionBox> m_explanation;
    quint64 m_selectedRow = 0;
    QPointer<QAbstractItemView> m_selectedTable;
    Clan* m_selectedClan = nullptr;
    QPointer<ShareSheet> m_shareSheet;
};
