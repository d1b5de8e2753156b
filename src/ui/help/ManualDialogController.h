// The manual: the table of contents beside the manual text, both pages of the bundle's
// "Manual" folder, opening at a named anchor when asked. Pages run no scripts and read nothing
// outside their folder; web and mail links open in the desktop's programs after a click, a link
// in the contents moves the manual, and a link inside the manual stays in it.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QTextBrowser>
#include <QUrl>

class StandardButton;

// A page view that reads resources only from files inside `folder` (never through "..").
class ManualBrowser : public QTextBrowser {
    Q_OBJECT
public:
    ManualBrowser(const QString& folder, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // The file inside the folder that `url` names, or empty.
    QString localFileFor(const QUrl& url) const;

    // The band round the text that the page's focus ring takes, in points: the text scrolls inside
    // it, so that a heading scrolled to the top shows whole, clear of the ring.
    static int ringBand();

protected:
    // The page shows the theme's focus ring round its edge while it holds the keys (its arrows
    // scroll it), in the band outside the text's viewport, over its scroll bar.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_folder;
    QWidget* m_ring = nullptr;
};

class ManualDialogController : public BaseController {
    Q_OBJECT
public:
    explicit ManualDialogController(QWidget* parent = nullptr);
    ~ManualDialogController() override;

    // What a click on `link` does.
    enum class LinkAction { OpenSettings, OpenOutside, ScrollManual, FollowInManual, Refuse };
    static LinkAction actionForLink(const QUrl& link, bool inTableOfContents);
    // Where outside links go; tests put a recorder here (null: the desktop).
    static void setUrlOpener(std::function<void(const QUrl&)> opener);

    QString startingAnchor() const { return m_startingAnchor; }
    void setStartingAnchor(const QString& anchor) { m_startingAnchor = anchor; }
    QUrl manualURL() const { return m_manualURL; }

    // Loads the pages (call once the starting anchor is set).
    void viewDidLoad();
    void showManual();
    void showTOC();
    void scrollToAnchor(const QString& anchor);
    void linkClicked(const QUrl& link, bool inTableOfContents);
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    StandardButton* closeButton() const { return m_closeButton; }
    QWidget* container() const { return m_container; }
    ManualBrowser* tocView() const { return m_tocView; }
    ManualBrowser* webView() const { return m_webView; }

Q_SIGNALS:
    void closeRequested();

protected:
    // Shown, the page takes the keys (its arrows scroll it); Escape closes the manual.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ManualBrowser* createWebViewIn(QWidget* holder);

    QString m_startingAnchor;
    QUrl m_manualURL;
    QString m_folder;
    QWidget* m_container = nullptr;
    QWidget* m_tocHolder = nullptr;
    QWidget* m_webHolder = nullptr;
    ManualBrowser* m_tocView = nullptr;
    ManualBrowser* m_webView = nullptr;
    StandardButton* m_closeButton = nullptr;
    QWidget* m_closePlace = nullptr;  // the close button's place in the sheet
};
