// The manual: its pages, its links and its screen swap.
#include "ui/help/ManualDialogController.h"

#include "game/GameTypes.h"
#include "platform/Bundle.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageStyle.h"
#include "ui/screens/PageButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/toolkit/WholeRowViews.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/Log.h"

#include <QDesktopServices>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

namespace {
// One opener serves the whole process rather than one dialog: what setUrlOpener stores stays in
// force for each manual opened later, until it is called again.
std::function<void(const QUrl&)> gOpener;
}

// --- ManualBrowser ---------------------------------------------------------------------------

namespace {

// The page's focus ring, drawn over the page and its scroll bar in the band round the text.
class PageRing : public QWidget {
public:
    // The ring is a child of the page itself, not of its viewport, so it stays put while the text
    // scrolls.
    explicit PageRing(QWidget* page) : QWidget(page), m_page(page)
    {
        // The ring covers the whole page, so without this it would take the clicks meant for the
        // links and the scroll bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Focus is looked up at each paint and not stored, so a change of focus needs only an
        // update() of the ring.
        if (!FocusRing::shows(m_page)) return;
        QPainter p(this);
        FocusRing::paint(p, QRectF(rect()), 6);
    }

private:
    QWidget* m_page;
};

}  // namespace

ManualBrowser::ManualBrowser(const QString& folder, QWidget* parent) : QTextBrowser(parent), m_folder(folder)
{
    // With both off, a click on a link only emits anchorClicked; the controller's linkClicked then
    // decides where it leads. Otherwise the browser would move to the page by itself, before any
    // check.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    PageStyle::apply(this);
    const int band = ringBand();
    setViewportMargins(band, band, band, band);
    m_ring = new PageRing(this);
    m_ring->setGeometry(rect());
    // The scroll bars' holders are raised as they show: the ring goes back over them.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        if (QWidget* holder = bar->parentWidget(); holder && holder != this) holder->installEventFilter(this);
}

// Raising the ring changes the ring's own place in the stack, not the watched holder's, so this
// does not set itself off again. The event always goes on to the base.
bool ManualBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) m_ring->raise();
    return QTextBrowser::eventFilter(watched, event);
}

// The width is rounded up to whole pixels before the gap of 2 is added: a ring 2.5 wide would give
// 3 + 2 = 5.
int ManualBrowser::ringBand() { return int(std::ceil(FocusRing::kWidth)) + 2; }

void ManualBrowser::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    // No layout manages the ring, so it has to be given the page's new size by hand.
    m_ring->setGeometry(rect());
    m_ring->raise();
}

void ManualBrowser::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    // The ring is a separate widget: the base repaints the page for its own needs, but the ring
    // appears or goes only when it is asked to repaint.
    m_ring->update();
}

void ManualBrowser::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    m_ring->update();
}

// Turns a URL into the canonical path of an existing file below the folder; each refusal gives an
// empty string, which both loadResource and linkClicked test for. A relative path is taken from
// the folder itself, an absolute one as it stands.
QString ManualBrowser::localFileFor(const QUrl& url) const
{
    if (m_folder.isEmpty()) return QString();
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file")) return QString();
    const QString path = url.path();
    // Whole path segments are compared, so "../a.html" is refused while a name such as "a..b.html"
    // passes.
    if (path.isEmpty() || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return QString();
    // Both sides are made canonical, with symbolic links resolved, so that the prefix test below
    // compares real places. A path that does not exist comes out empty and is refused.
    const QString folder = QDir(m_folder).canonicalPath();
    const QString file = QFileInfo(QDir::isAbsolutePath(path) ? path : QDir(m_folder).filePath(path)).canonicalFilePath();
    // The added slash matters: "/x/Manual-old/a.html" starts with "/x/Manual" but not with
    // "/x/Manual/", so a neighbouring folder with a longer name does not match.
    if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))) return QString();
    return file;
}

// The browser calls this for the page itself as well as for its images and style sheets, so each
// read passes through localFileFor. An invalid QVariant means that nothing was loaded.
QVariant ManualBrowser::loadResource(int type, const QUrl& name)
{
    const QString file = localFileFor(name);
    if (file.isEmpty()) {
        Log::error(QStringLiteral("Manual: refused to read %1").arg(name.toDisplayString()));
        return QVariant();
    }
    // The base is given the resolved file, not the name as asked for, so what is read is the very
    // path that was checked.
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(file));
}

// --- ManualDialogController -----------------------------------------------------------------

ManualDialogController::ManualDialogController(QWidget* parent)
    : BaseController(QStringLiteral("ManualDialog"), parent)
{
    setScreenIndex(screen_Manual);
    setAutoFillBackground(false);
    // The manual's sheet: the contents on a tinted leaf beside the text, the close button in
    // the sheet's lower right corner.
    auto* sheet = new FramedPanel(this);
    sheet->setObjectName(QStringLiteral("container"));
    sheet->setFill(GameUI::sagaBackgroundColor());
    sheet->setBorder(GameUI::tutorialBorderColor(), GameUI::constant(QStringLiteral("tutorialBorderWidth")),
                     GameUI::constant(QStringLiteral("tutorialRadius")));
    m_container = sheet;
    auto* leaf = new FramedPanel(m_container);
    leaf->setFill(GameUI::infoBackgroundColor());
    leaf->setBorder(GameUI::lightUIColor(), 1, 6);
    m_tocHolder = leaf;
    m_webHolder = new QWidget(m_container);
    const int margin = GameUI::bigLayout() ? 20 : 12;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(margin);
    // The stretches share the width roughly one to three: of 800 points, about 200 go to the
    // contents and 600 to the text.
    row->addWidget(m_tocHolder, 1);
    row->addWidget(m_webHolder, 3);
    // The close button slides on its own over the sliding sheet. It lies over the sheet, not in
    // it: a sliding view inside another sliding view cannot be drawn (both would paint the window
    // at once), so the sheet keeps an empty place for it and the button follows that place.
    // On the leather face of the About card's buttons: as plain capitals it read as no button.
    m_closeButton = new PageButton(QStringLiteral("Close"), this);
    // The dialog does not close itself; it only emits the signal, and whoever shows it has to act
    // on it.
    connect(m_closeButton, &QAbstractButton::clicked, this, &ManualDialogController::closeRequested);
    m_closePlace = new QWidget(m_container);
    m_closePlace->setFixedSize(m_closeButton->sizeHint());
    m_closePlace->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both are watched because the place's position is relative to the sheet: when the sheet alone
    // moves, the place gets no Move event, yet the button must follow.
    m_closePlace->installEventFilter(this);
    m_container->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_closePlace);
    auto* inside = new QVBoxLayout(m_container);
    inside->setContentsMargins(margin, margin, margin, margin / 2);
    inside->setSpacing(margin / 2);
    inside->addLayout(row, 1);
    inside->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_container, 1);
}

ManualDialogController::~ManualDialogController() = default;

bool ManualDialogController::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_closePlace || watched == m_container) && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The place's corner is mapped from the sheet to this dialog, the button's parent: a place
        // at (300, 200) in a sheet at (10, 10) puts the button at (310, 210).
        m_closeButton->setGeometry(QRect(m_closePlace->mapTo(this, QPoint(0, 0)), m_closePlace->size()));
        m_closeButton->raise();
    }
    return BaseController::eventFilter(watched, event);
}

void ManualDialogController::showEvent(QShowEvent* event)
{
    BaseController::showEvent(event);
    // The view exists only after viewDidLoad; shown earlier than that, the dialog leaves the focus
    // alone.
    if (m_webView) m_webView->setFocus(Qt::OtherFocusReason);
}

void ManualDialogController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    BaseController::keyPressEvent(event);
}

void ManualDialogController::setUrlOpener(std::function<void(const QUrl&)> opener) { gOpener = std::move(opener); }

// Call this only once m_folder is set, since the browser copies the folder when it is built. The
// holder must not have a layout yet; it owns the view returned.
ManualBrowser* ManualDialogController::createWebViewIn(QWidget* holder)
{
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* view = new ManualBrowser(m_folder, holder);
    // Its words are read all the while: a tip card keeps off them where there is room, else
    // folds to its " ? ".
    view->setProperty(kCardsKeepClearProperty, true);
    auto* fill = new QVBoxLayout(holder);
    // The contents' leaf keeps its text off its border.
    const int inset = holder == m_tocHolder ? 8 : 0;
    // For the contents this gives 8 at the sides and 4 above and below; the text's holder gets
    // none.
    fill->setContentsMargins(inset, inset / 2, inset, inset / 2);
    fill->addWidget(view);
    // Each page's view ends on a whole line; the lines below come up as it scrolls.
    WholeRows::endOnAWholeRow(view);
    return view;
}

void ManualDialogController::viewDidLoad()
{
    const Bundle& bundle = Bundle::mainBundle();
    const bool morvain = bundle.objectForInfoDictionaryKey(QStringLiteral("AppChapter")).toString() == QLatin1String("Morvain");
    const QString manual = bundle.pathForResource(morvain ? QStringLiteral("Manual-Morvain") : QStringLiteral("Manual"),
                                                  QStringLiteral("html"), QStringLiteral("Manual"));
    // Set before the two views are created, as they take their copy of it there; with an empty
    // folder localFileFor refuses everything.
    m_folder = QDir(bundle.bundlePath()).filePath(QStringLiteral("Manual"));
    m_tocView = createWebViewIn(m_tocHolder);
    m_webView = createWebViewIn(m_webHolder);
    connect(m_tocView, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { linkClicked(u, true); });
    connect(m_webView, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { linkClicked(u, false); });
    // An invalid URL stands for a manual that was not found; showManual and scrollToAnchor then do
    // nothing.
    m_manualURL = manual.isEmpty() ? QUrl() : QUrl::fromLocalFile(manual);
    // scrollToAnchor decodes percent signs, so the anchor is encoded first and comes through
    // unchanged: "a%20b" goes in as "a%2520b" and is decoded to "a%20b" again.
    if (!m_startingAnchor.isEmpty())
        scrollToAnchor(QString::fromUtf8(QUrl::toPercentEncoding(m_startingAnchor)));
    else
        showManual();
    showTOC();
}

void ManualDialogController::showManual()
{
    if (m_manualURL.isValid()) m_webView->setSource(m_manualURL);
}

void ManualDialogController::showTOC()
{
    const QString toc = Bundle::mainBundle().pathForResource(QStringLiteral("TOC"), QStringLiteral("html"),
                                                             QStringLiteral("Manual"));
    if (!toc.isEmpty()) m_tocView->setSource(QUrl::fromLocalFile(toc));
}

// Takes a percent-encoded anchor in the main manual page. If that page is already shown it only
// scrolls; otherwise it loads the page with the anchor as its fragment.
void ManualDialogController::scrollToAnchor(const QString& anchor)
{
    if (!m_manualURL.isValid()) return;
    QUrl url = m_manualURL;
    url.setFragment(QUrl::fromPercentEncoding(anchor.toUtf8()));
    // The source may still carry the fragment of an earlier jump, so it is dropped before
    // comparing; otherwise the same page would count as a different one.
    if (m_webView->source().adjusted(QUrl::RemoveFragment) == m_manualURL)
        m_webView->scrollToAnchor(url.fragment());
    else
        m_webView->setSource(url);
}

ManualDialogController::LinkAction ManualDialogController::actionForLink(const QUrl& link, bool inTableOfContents)
{
    // Tested before the scheme, because the marker may arrive either bare or resolved against the
    // page as a file URL.
    if (link.fileName() == QLatin1String("$SETTINGS") || link.path().endsWith(QLatin1String("/$SETTINGS"))
        || link.path() == QLatin1String("$SETTINGS"))
        return LinkAction::OpenSettings;
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return LinkAction::OpenOutside;
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) return LinkAction::Refuse;
    // Comes after the outside links, so ".." in a web address does not stop it from opening; only
    // links to local pages are refused for it.
    if (link.path().split(QLatin1Char('/')).contains(QStringLiteral(".."))) return LinkAction::Refuse;
    return inTableOfContents ? LinkAction::ScrollManual : LinkAction::FollowInManual;
}

void ManualDialogController::linkClicked(const QUrl& link, bool inTableOfContents)
{
    switch (actionForLink(link, inTableOfContents)) {
    case LinkAction::OpenSettings:
        // The settings screen opens from the main menu; a page cannot open it from here.
        Log::error(QStringLiteral("Manual: the settings link is not available here"));
        return;
    case LinkAction::OpenOutside:
        if (gOpener) gOpener(link);
        else QDesktopServices::openUrl(link);
        return;
    case LinkAction::ScrollManual:
        // Only the fragment counts here: whatever file the contents' link names, the main manual
        // page is the one that moves.
        scrollToAnchor(link.fragment());
        return;
    case LinkAction::FollowInManual: {
        if (link.path().isEmpty()) {
            scrollToAnchor(link.fragment());
            return;
        }
        // A relative link is resolved against the page now shown: "Spells.html" on
        // ".../Manual/Manual.html" becomes ".../Manual/Spells.html".
        const QUrl resolved = m_webView->source().resolved(link);
        // Checked before the source is set, so that a link to a missing or refused file leaves the
        // current page on view.
        if (m_webView->localFileFor(resolved).isEmpty()) {
            Log::error(QStringLiteral("Manual: no page %1").arg(link.toDisplayString()));
            return;
        }
        m_webView->setSource(resolved);
        return;
    }
    case LinkAction::Refuse:
        Log::error(QStringLiteral("Manual: link refused: %1").arg(link.toDisplayString()));
        return;
    }
}

// Starts the slides and returns how long they last in all; `completion` may be empty and runs at
// the end of the button's slide. The unnamed flag is ignored, so the slides run whatever it says.
double ManualDialogController::transitionIn(bool comingIn, bool, std::function<void()> completion)
{
    const double d = GameUI::standardDuration();
    const QTransform below = UIViewCorvel::offscreenBelow(m_container);
    // The button waits just past the sheet's right edge.
    const QTransform right = QTransform::fromTranslate(m_container->width() - m_closePlace->x(), 0);
    // The steps run later, when the dialog may be gone; both views are its children, so testing
    // this one pointer covers them too.
    QPointer<ManualDialogController> self(this);
    // The button moves with the sheet as well as on its own, as if it lay in it.
    const auto slide = [self](QWidget* view, QTransform from, QTransform to) {
        return [self, view, from, to](double t) {
            if (!self) return;
            // The sheet's present vertical shift is read afresh at each step and added to the
            // button's own: with the sheet still 300 down, the button is drawn 300 down as well.
            const double carried = view == self->m_closeButton ? UIViewCorvel::transform(self->m_container).dy() : 0;
            UIViewCorvel::setTransform(view, QTransform::fromTranslate(from.dx() + (to.dx() - from.dx()) * t,
                                                                      carried + from.dy() + (to.dy() - from.dy()) * t));
        };
    };
    if (comingIn) {
        // Both start positions are set at once: the button's slide begins only after d / 2, and
        // until then it would otherwise lie in its final place.
        UIViewCorvel::setTransform(m_container, below);
        UIViewCorvel::setTransform(m_closeButton, right);
        UIViewCorvel::animate(m_container, QStringLiteral("manualSlide"), d, 0, slide(m_container, below, QTransform()));
        UIViewCorvel::animate(m_closeButton, QStringLiteral("manualSlide"), d, d / 2,
                              slide(m_closeButton, right, QTransform()), [completion](bool) {
                                  if (completion) completion();
                              });
        // The button starts d / 2 late and takes d, so with d = 0.4 the whole entry lasts 0.6.
        return 1.5 * d;
    }
    // Going out, both slides start together and last equally long, so the time returned is d
    // alone.
    UIViewCorvel::animate(m_container, QStringLiteral("manualSlide"), d, 0, slide(m_container, QTransform(), below));
    UIViewCorvel::animate(m_closeButton, QStringLiteral("manualSlide"), d, 0, slide(m_closeButton, QTransform(), right),
                          [completion](bool) {
                              if (completion) completion();
                          });
    return d;
}
