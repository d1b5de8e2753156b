// The announcement placard: showing the page, its links, and the buttons.
#include "ui/toolkit/PlacardDialog.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageStyle.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "utilities/AnnouncementChecker.h"
#include "utilities/BlockScheduling.h"
#include "utilities/Log.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QEvent>
#include <QScrollBar>
#include <QImage>
#include <QTextDocument>
#include <memory>
#include <algorithm>
#include <cmath>
#include <QVBoxLayout>

namespace {

// Shows an announcement page in a panel over a backdrop and reports which button closed it. showIn
// checks the announcement, builds the placard, loads the page, lays it out and slides it in. A
// button tap slides it out again, and only when that has ended is the placard discarded and the
// caller's callback run. The placard on screen and the link opener are shared by the whole
// program; the pointer to the placard clears itself if the widget is destroyed.
QPointer<PlacardDialog> gCurrent;
PlacardDialog::UrlOpener gOpener;
const QString kPlacardSlide = QStringLiteral("placardSlide");

}  // namespace

// --- PlacardBrowser -------------------------------------------------------------------------

PlacardBrowser::PlacardBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // The browser must not follow links itself; it still emits anchorClicked, and linkActivated
    // decides what becomes of the click.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setAttribute(Qt::WA_TranslucentBackground);
    PageStyle::apply(this);
}

QVariant PlacardBrowser::loadResource(int type, const QUrl&)
{
    // The page came from outside: nothing it names is fetched or read. An image it names takes
    // no room and shows no broken-picture mark.
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return QVariant();
}

// --- PlacardDialog --------------------------------------------------------------------------

PlacardDialog::PlacardDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlacardDialog"));
    // Only the widgets are built here; the page, the callback and the geometry are supplied by
    // showIn.
    viewDidLoad();
}

void PlacardDialog::setUrlOpener(UrlOpener opener) { gOpener = std::move(opener); }

bool PlacardDialog::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // A mailto link has no host, as its address is in the path, so a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    // The host is required too, and any other scheme, such as file, is refused. So is a link that
    // is still relative, because it has no scheme.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void PlacardDialog::viewDidLoad()
{
    // Made before the container because Qt stacks later children above earlier ones, which puts
    // the panel over the backdrop.
    m_blackdrop = makeDialogBlackdrop(this);

    m_container = new FramedPanel(this);
    m_container->setObjectName(QStringLiteral("container"));
    m_container->setFill(GameUI::tutorialBackgroundColor());
    m_container->setBorder(GameUI::buttonColor(), 1, 5);
    m_container->setAccessibleName(QStringLiteral("announcement"));

    m_webHolder = new QWidget(m_container);
    m_webHolder->setObjectName(QStringLiteral("webHolder"));
    m_webHolder->setAttribute(Qt::WA_TranslucentBackground);
    m_marketing = new PlacardBrowser(m_webHolder);
    m_marketing->setObjectName(QStringLiteral("marketing"));
    auto* holderLayout = new QVBoxLayout(m_webHolder);
    holderLayout->setContentsMargins(5, 5, 5, 5);
    holderLayout->addWidget(m_marketing);
    connect(m_marketing, &QTextBrowser::anchorClicked, this, &PlacardDialog::linkActivated);

    m_button1 = new StandardButton(m_container);
    m_button1->setObjectName(QStringLiteral("button1"));
    m_button1->setTitle(QStringLiteral("OK"), ControlButton::Normal);
    m_button2 = new StandardButton(m_container);
    m_button2->setObjectName(QStringLiteral("button2"));
    m_button2->setTitle(QStringLiteral("DON'T SHOW AGAIN"), ControlButton::Normal);
    for (StandardButton* b : {m_button1, m_button2}) b->setTitleColor(GameUI::textColor(), ControlButton::Normal);
    connect(m_button1, &QAbstractButton::clicked, this, [this] { buttonTapped(m_button1); });
    connect(m_button2, &QAbstractButton::clicked, this, [this] { buttonTapped(m_button2); });

    auto* column = new QVBoxLayout(m_container);
    column->setSpacing(10);
    column->setContentsMargins(10, 10, 10, 10);
    // The stretch of 1 gives spare height to the page, while the button row keeps its own height.
    column->addWidget(m_webHolder, 1);
    column->addLayout(centredButtonRow(m_button1, m_button2));
}

PlacardDialog* PlacardDialog::showIn(QWidget* host, const QVariantMap& info, Callback callback)
{
    // The id is optional and is checked only when present. " 12 " passes after trimming; "12a",
    // "1.5", "0", "-3" and an empty id are refused before any widget is made.
    if (info.contains(QStringLiteral("id"))) {
        bool ok = false;
        const QVariant id = info.value(QStringLiteral("id"));
        const qlonglong number = id.toString().trimmed().toLongLong(&ok);
        if (!ok || number <= 0) {
            Log::error(QStringLiteral("PlacardDialog: the announcement id \"%1\" is not a whole number above 0; not shown")
                           .arg(id.toString()));
            return nullptr;
        }
    }
    // The placard covers the host's whole window, not just the host. Without a host it becomes a
    // window of its own, sized to the screen further down.
    QWidget* root = host ? host->window() : nullptr;
    auto* placard = new PlacardDialog(root);
    gCurrent = placard;

    const QByteArray data = info.value(QStringLiteral("data")).toByteArray();
    const QString type = info.value(QStringLiteral("type")).toString();
    const QUrl base = info.value(QStringLiteral("baseURL")).toUrl();
    // linkActivated resolves the page's relative links against this address.
    placard->m_marketing->document()->setBaseUrl(base);
    // Matching the start also accepts "text/plain; charset=utf-8". Every other type, an empty one
    // included, is shown as HTML.
    if (type.startsWith(QLatin1String("text/plain")))
        placard->m_marketing->setPlainText(QString::fromUtf8(data));
    else
        placard->m_marketing->setHtml(QString::fromUtf8(data));
    // The placard may be closed and deleted before the delay is over, so the block holds a guarded
    // pointer to the page.
    QPointer<QTextBrowser> page(placard->m_marketing);
    RunBlockAfterDelay([page] {
        if (page) page->verticalScrollBar()->setValue(page->verticalScrollBar()->value());
    }, GameUI::standardDuration());

    // Persistence is read from the page data itself, not from the "persistent" entry of `info`.
    // Deleting the button also takes it out of its layout, and the null pointer tells button2()'s
    // callers that there is none.
    if (AnnouncementChecker::extractPersistentFrom(data)) {
        delete placard->m_button2;
        placard->m_button2 = nullptr;
    }
    placard->m_callback = std::move(callback);

    // The size has to be set before layOut, which works out the panel from the placard's width and
    // height.
    if (root)
        placard->setGeometry(root->rect());
    else
        placard->resize(GameUI::screenSizeIgnoringSafeArea().toSize());
    placard->layOut();
    placard->show();
    placard->raise();
    placard->transitionIn();
    return placard;
}

QWidget* PlacardDialog::currentView() { return gCurrent; }

void PlacardDialog::layOut()
{
    m_blackdrop->setGeometry(rect());
    // The panel is as tall as its page needs (within the screen), so a short announcement
    // does not sit in an empty panel.
    const int w = int(std::min(width() - 40.0, 640.0));
    const QMargins outer = m_container->layout()->contentsMargins();
    const QMargins inner = m_webHolder->layout()->contentsMargins();
    // Measured on a copy of the page: the view's own document is laid out to the view's width,
    // which is not the panel's yet.
    const std::unique_ptr<QTextDocument> page(m_marketing->document()->clone());
    // The text gets the panel's width less both sets of margins: 640 - 20 - 10 = 610.
    page->setTextWidth(w - outer.left() - outer.right() - inner.left() - inner.right());
    const int buttons = m_button1->sizeHint().height();
    // A page 200 high with buttons 30 high asks for 200 + 10 + 20 + 10 + 30 + 4 = 274.
    const int wanted = int(std::ceil(page->size().height())) + inner.top() + inner.bottom() + outer.top() + outer.bottom()
        + m_container->layout()->spacing() + buttons + 4;
    // Both bounds shrink with the placard, so the lower never exceeds the upper: a height of 700
    // allows 120 to 520, a height of 100 allows exactly 60.
    const int h = std::clamp(wanted, std::min(120, height() - 40), int(std::min(height() - 40.0, 520.0)));
    m_container->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void PlacardDialog::transitionIn()
{
    QPointer<PlacardDialog> self(this);
    UIViewCorvel::slidePanelIn(m_container, m_blackdrop, kPlacardSlide, [self] {
        if (!self) return;
        // Sent once the slide has ended, so that assistive technology is pointed to the panel in
        // its final place.
        QAccessibleEvent event(self->m_container, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    });
}

void PlacardDialog::linkActivated(const QUrl& link)
{
    // While the placard slides out its links no longer respond.
    if (m_leaving) return;
    const QUrl url = m_marketing->document()->baseUrl().resolved(link);
    if (!isOpenableLink(url)) {
        Log::error(QStringLiteral("PlacardDialog: link not opened: %1").arg(url.toDisplayString()));
        return;
    }
    if (gOpener)
        gOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void PlacardDialog::buttonTapped(StandardButton* button)
{
    // The flag is set by the first tap, so further taps during the slide are ignored and the
    // callback runs at most once.
    if (m_leaving || !button) return;
    m_leaving = true;
    // Any button other than the first counts as 2.
    const int tag = button == m_button1 ? 1 : 2;
    disconnect(m_marketing, &QTextBrowser::anchorClicked, this, &PlacardDialog::linkActivated);
    QPointer<PlacardDialog> self(this);
    UIViewCorvel::slidePanelOut(m_container, m_blackdrop, kPlacardSlide, [self, tag] {
        if (!self) return;
        // A newer placard may have taken over the shared pointer in the meantime; it must not be
        // cleared by the older one.
        if (gCurrent == self) gCurrent = nullptr;
        // The callback is moved into a local so that it outlives the placard should the placard be
        // destroyed while it runs. It is called last, when this placard is already hidden and no
        // longer current, so it can show another one.
        Callback callback = std::move(self->m_callback);
        self->hide();
        self->deleteLater();
        if (callback) callback(tag);
    });
}
