// The myth dialog (screen 105): one topic of the clan's lore (a myth, a deity, a history topic)
// as a page on a parchment, with the myth's picture behind it when it has one. A topic has a
// short page ("<topic>_mini") and, when the clan knows enough, a detailed one ("<topic>"); the
// detail button switches between them. Pages are the static files of the chapter's lore folder
// ("<chapter>-Lore"), or are built when shown from the lore script "lore_<page>", whose text
// follows the game's variables and is shown as text (a clan name with markup stays text).
//
// A topic is a plain identifier (letters, digits, "_"), always looked up inside the lore folder.
// A link to another topic's page replaces the page in place at the link's anchor; web and mail
// links open in the desktop's programs; any other link is refused. Pages run no scripts and read
// nothing outside the lore folder. The dialog takes no decision and does not end the turn.
#pragma once

#include "platform/Assert.h"
#include "ui/toolkit/BaseController.h"

#include <QUrl>
#include <functional>

class ManualBrowser;
class QVBoxLayout;
class StandardButton;
struct MythInfo;

// The lore folder lacks the text a built page begins or ends with.
VH_DECLARE_EXCEPTION(ShowTopicException)

class MythDialogController : public BaseController {
    Q_OBJECT
public:
    // Made by the screen shell; shows the current topic's short page at once.
    explicit MythDialogController(QWidget* parent = nullptr);
    ~MythDialogController() override;
    bool tabsInReadingOrder() const override { return true; }

    // --- Topics ------------------------------------------------------------------------------
    // Makes `topic` current and asks the game screen for screen 105.
    static void showDialogWithTopic(const QString& topic);
    // The topic the dialog shows (the last one given or shown); one for the whole program.
    static QString currentTopic();
    static void setCurrentTopic(const QString& topic);
    // A topic name: letters, digits and "_", beginning with a letter.
    static bool isTopicName(const QString& topic);
    // The clan may read the detailed page: a myth it knows above 1, or (no myth) a lore topic
    // whose deepest knowledge is above 1.
    static bool canShowDetailForTopic(const QString& topic);
    // The topic is a myth with a ritual.
    static bool couldPerformRitualForTopic(const QString& topic);
    static const MythInfo* mythInfoForTopic(const QString& topic);
    // The lore folder's name: "<AppChapterID>-Lore".
    static QString loreFolderName();
    // The body of a built page from a lore script's text: a paragraph a line, "# " a heading,
    // every character shown as text.
    static QString htmlForLoreText(const QString& text);
    // The whole built page of `page` from the lore script "lore_<page>" (prefix, body, suffix).
    // A missing prefix or suffix throws ShowTopicException; a script without text fails the
    // assertion "script has text".
    static QString builtPage(const QString& page);
    // Where web and mail links go; tests put a recorder here (null: the desktop).
    static void setUrlOpener(std::function<void(const QUrl&)> opener);

    // --- Showing -----------------------------------------------------------------------------
    void showTopic(const QString& topic, bool detail, const QString& anchor, bool animated);
    // The detail button: the other page of the current topic.
    void toggleDetail();
    // A tap on the picture: the text goes, or comes back.
    void handleBackgroundTap();
    void toggleText() { toggleTextAll(true, {}); }
    void toggleTextAll(bool all, std::function<void()> completion);
    // A link followed in the page.
    void linkClicked(const QUrl& link);
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;
    void cancelling(QObject* sender);
    QRectF rectForElement(const QString& name) const override;

    // --- State -------------------------------------------------------------------------------
    bool hasDetail() const { return m_hasDetail; }
    void setHasDetail(bool on) { m_hasDetail = on; }
    bool isDetailed() const { return m_isDetailed; }
    bool hasPicture() const { return m_hasPicture; }
    bool backgroundRevealed() const { return m_backgroundRevealed; }
    // The parchment keeps its full height (else it takes its text's height, below the picture).
    bool textKeepsFullHeight() const { return m_textKeepsFullHeight; }
    // The page shown ("<topic>_mini" or "<topic>"), whether it was built from a script, and the
    // file a static page came from.
    const QString& pageName() const { return m_pageName; }
    bool pageWasBuilt() const { return m_pageWasBuilt; }
    const QUrl& pageURL() const { return m_pageURL; }

    QWidget* background() const { return m_background; }
    QWidget* textHolder() const { return m_textHolder; }
    QWidget* container() const { return m_container; }
    StandardButton* detailToggle() const { return m_detailToggle; }
    StandardButton* closeButton() const { return m_closeButton; }
    ManualBrowser* webView() const { return m_webView; }

protected:
    // A click on the column's empty part, over the picture, is the picture's.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadStaticPage(const QString& page, const QString& topic, const QString& anchor);
    void loadBuiltPage(const QString& page, const QString& topic);
    void showRitualAdvice(const QString& topic);
    void setTextKeepsFullHeight(bool full);
    void placeButtons();

    bool m_hasDetail = false;
    bool m_isDetailed = false;
    bool m_hasPicture = false;
    bool m_backgroundRevealed = false;
    bool m_textKeepsFullHeight = true;
    QVBoxLayout* m_column = nullptr;
    int m_buttonGap = 0;
    int m_sheetFoot = 0;
    QString m_pageName;
    bool m_pageWasBuilt = false;
    QUrl m_pageURL;
    QString m_folder;
    QWidget* m_background = nullptr;
    QWidget* m_container = nullptr;
    QWidget* m_textHolder = nullptr;
    ManualBrowser* m_webView = nullptr;
    StandardButton* m_detailToggle = nullptr;
    StandardButton* m_closeButton = nullptr;
};
