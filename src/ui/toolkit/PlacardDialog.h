// The announcement placard: the page the announcement check fetched, shown in a framed panel
// with one or two buttons (one when the announcement is persistent), sliding in from above over
// a half-dark backdrop. The page is rendered with nothing fetched: no network, no files; a link
// opens in the desktop's browser after a click, and only for http(s) and mailto. The tapped
// button's tag (1 or 2) goes back to the caller.
#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "ui/toolkit/VarnholDialog.h"
class StandardButton;

// The page view: it loads no resource (images, style sheets) from anywhere.
class PlacardBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit PlacardBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class PlacardDialog : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(int tag)>;

    // Shows the placard for the checker's `info` ("data", "type", "baseURL"; the game screen's
    // copy also "id" and "persistent"). An "id" that is not a whole number above 0 is refused
    // (null, nothing shown).
    static PlacardDialog* showIn(QWidget* host, const QVariantMap& info, Callback callback);
    // The placard on screen, or null.
    static QWidget* currentView();

    // Where links go; tests put a recorder here (null restores the desktop's browser).
    using UrlOpener = std::function<void(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);
    static bool isOpenableLink(const QUrl& url);

    QWidget* blackdrop() const { return m_blackdrop; }
    QWidget* container() const { return m_container; }
    QWidget* webHolder() const { return m_webHolder; }
    QTextBrowser* marketing() const { return m_marketing; }
    StandardButton* button1() const { return m_button1; }
    StandardButton* button2() const { return m_button2; }  // null when the announcement is persistent

    void buttonTapped(StandardButton* button);
    void transitionIn();
    // A link was clicked in the page.
    void linkActivated(const QUrl& url);

private:
    PlacardDialog(QWidget* parent);
    void viewDidLoad();
    void layOut();

    QWidget* m_blackdrop = nullptr;
    FramedPanel* m_container = nullptr;
    QWidget* m_webHolder = nullptr;
    PlacardBrowser* m_marketing = nullptr;
    StandardButton* m_button1 = nullptr;
    StandardButton* m_button2 = nullptr;
    Callback m_callback;
    bool m_leaving = false;
};
