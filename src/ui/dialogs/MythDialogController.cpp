// The myth dialog: its pages, built or static, its links, the detail button and the picture.
#include "ui/dialogs/MythDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/Bundle.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>
#include <QVBoxLayout>

namespace mythdialog {

// One topic is shared by the whole program, not kept per dialog. That is how showDialogWithTopic
// hands a topic to a dialog that does not exist yet: it stores the name here and the constructor
// reads it back.
QString& currentTopicValue()
{
    static QString topic;
    return topic;
}

// Empty until setUrlOpener fills it. linkClicked tests it on each web or mail link and goes to
// QDesktopServices when nothing is set.
std::function<void(const QUrl&)>& mythUrlOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

// The myth's picture, filling the dialog behind the parchment; a click on it hides or shows the
// text.
class MythPicture : public QWidget {
public:
    MythPicture(MythDialogController* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {}
    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_image.isNull()) return;
        // The whole picture, letterboxed in black.
        const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        // Centres the scaled picture. A 1000 by 500 picture in an 800 by 600 widget scales to 800
        // by 400 and lands at (0, 100), which leaves 100 points of black above and below.
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }
    // The press is the picture's, so that its release comes back here wherever the window passes
    // it on from (the scaling view gives the release to the item that took the press).
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) event->accept();
        else QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the widget does nothing, so a press can be called off by dragging
        // away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_dialog->handleBackgroundTap();
    }

private:
    MythDialogController* m_dialog;
    QImage m_image;
};

// A missing file, one that cannot be opened and one with nothing in it give the same empty string.
// builtPage relies on this and treats empty as a failure.
QString readLoreText(const QString& name, const QString& folder)
{
    const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("txt"), folder);
    if (path.isEmpty()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace mythdialog

MythDialogController::MythDialogController(QWidget* parent) : BaseController(QStringLiteral("MythDialog"), parent)
{
    setScreenIndex(screen_Myth);
    setAutoFillBackground(false);
    // Must be set before the browser is made below, which is given this folder; the page loaders
    // and linkClicked also build their paths from it.
    m_folder = loreFolderName();
    auto* picture = new mythdialog::MythPicture(this, this);
    picture->setObjectName(QStringLiteral("background"));
    // Hidden until showTopic finds an image. showTopic compares the widget's visibility with
    // m_hasPicture to decide whether a change is needed.
    picture->hide();
    m_background = picture;

    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("container"));
    m_container->setAttribute(Qt::WA_TranslucentBackground);
    m_container->installEventFilter(this);
    auto* sheet = new FramedPanel(m_container);
    sheet->setObjectName(QStringLiteral("textHolder"));
    sheet->setFill(GameUI::sagaBackgroundColor());
    sheet->setBorder(GameUI::tutorialBorderColor(), GameUI::constant(QStringLiteral("tutorialBorderWidth")),
                     GameUI::constant(QStringLiteral("tutorialRadius")));
    m_textHolder = sheet;
    const int margin = GameUI::bigLayout() ? 28 : 14;
    auto* inside = new QVBoxLayout(m_textHolder);
    inside->setContentsMargins(margin, margin * 3 / 4, margin, margin * 3 / 4);
    m_webView = new ManualBrowser(QDir(Bundle::mainBundle().bundlePath()).filePath(m_folder), m_textHolder);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setAccessibleName(QStringLiteral("Myth"));
    inside->addWidget(m_webView);
    connect(m_webView, &QTextBrowser::anchorClicked, this, &MythDialogController::linkClicked);

    // On the leather face of the game's other page buttons: as bare words on the sheet they read
    // as no buttons.
    m_detailToggle = new PageButton(QStringLiteral("DETAILS"), m_container);
    m_detailToggle->setObjectName(QStringLiteral("detailToggle"));
    m_detailToggle->setAccessibleName(QStringLiteral("Details"));
    connect(m_detailToggle, &QAbstractButton::clicked, this, &MythDialogController::toggleDetail);
    m_closeButton = new PageButton(QStringLiteral("CLOSE"), m_container);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { cancelling(m_closeButton); });
    // Room round each title for the focus ring, clear of its first and last letters.
    for (StandardButton* button : {m_detailToggle, m_closeButton}) button->setContentEdgeInsets(QMarginsF(10, 6, 10, 6));

    // The buttons stand on the parchment, in its lower right corner, above the page's last line.
    // They are the container's rather than the parchment's, so that Close stays where it was when
    // the text is hidden and the picture shows. The parchment's foot keeps their row free.
    m_buttonGap = GameUI::bigLayout() ? 16 : 10;
    m_sheetFoot = margin * 3 / 4;
    const int row = std::max(m_detailToggle->sizeHint().height(), m_closeButton->sizeHint().height());
    // Replaces the margins set earlier, now that the buttons can tell their height. In the big
    // layout the margin is 28, the foot 21 and the gap 16, so the bottom margin is the button row
    // plus 29. In the other layout these are 14, 10 and 10, which gives the row plus 15.
    inside->setContentsMargins(margin, margin * 3 / 4, margin, m_sheetFoot + row + m_buttonGap / 2);
    // Installed only after both buttons and the layout exist, because a move or resize of the
    // parchment makes eventFilter call placeButtons, which uses them all.
    m_textHolder->installEventFilter(this);

    auto* column = new QVBoxLayout(m_container);
    const int outer = GameUI::bigLayout() ? 24 : 10;
    column->setContentsMargins(outer, outer, outer, outer);
    column->setSpacing(0);
    // Above the parchment, the room it leaves to the picture when it keeps only its text's height.
    column->addStretch(0);
    column->addWidget(m_textHolder, 1);
    // setTextKeepsFullHeight addresses this layout by position: item 0 is the empty stretch and
    // item 1 the parchment. Anything inserted before them would shift those numbers.
    m_column = column;
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_container, 1);

    // showTopic reads m_hasDetail for the parchment's height and the detail button but does not
    // work it out. Whoever turns to a different topic must set it first, as is done here, in
    // showDialogWithTopic and in linkClicked.
    m_hasDetail = canShowDetailForTopic(currentTopic());
    if (!currentTopic().isEmpty()) showTopic(currentTopic(), false, QString(), false);
}

MythDialogController::~MythDialogController() = default;

bool MythDialogController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textHolder && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeButtons();
    // The column holding the page and its buttons lies over the whole picture: a press on its
    // empty part (no control of it there) and its release are the picture's.
    if (watched == m_container && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // childAt finds only visible children, so once the parchment is hidden its former area
        // counts as empty too, and a click there brings the text back. With no picture showing,
        // the events take their normal way.
        if (mouse->button() == Qt::LeftButton && m_background && m_background->isVisible() && !m_container->childAt(at)) {
            // Both press and release are swallowed, but only a release inside the container
            // toggles the text, so one click toggles once.
            if (event->type() == QEvent::MouseButtonRelease && m_container->rect().contains(at)) handleBackgroundTap();
            return true;
        }
    }
    return BaseController::eventFilter(watched, event);
}

void MythDialogController::placeButtons()
{
    // Right-aligned inside the parchment's border, Details before Close, on the foot the
    // parchment's margins keep free of the page.
    const QRect sheet = m_textHolder->geometry();
    const QMargins margins = m_textHolder->layout()->contentsMargins();
    // The parchment's geometry is in the container's coordinates, and the buttons are the
    // container's children, so no mapping is needed. The foot alone is subtracted here, since the
    // layout's bottom margin also includes the button row.
    const int bottom = sheet.y() + sheet.height() - m_sheetFoot;
    int right = sheet.x() + sheet.width() - margins.right();
    // Works leftwards from the right edge, so Close comes first and its place does not depend on
    // Details being shown. With the edge at 500, Close 80 wide and a gap of 16, Close starts at
    // 420 and the next right edge is 404; Details, 100 wide, then starts at 304.
    for (StandardButton* button : {m_closeButton, m_detailToggle}) {
        const QSize size = button->sizeHint();
        button->setGeometry(right - size.width(), bottom - size.height(), size.width(), size.height());
        right -= size.width() + m_buttonGap;
    }
}

// --- Topics ---------------------------------------------------------------------------------------

void MythDialogController::showDialogWithTopic(const QString& topic)
{
    PlayClickSound();
    if (!isTopicName(topic)) {
        Log::error(QStringLiteral("Myth dialog: no topic \"%1\"").arg(topic));
        return;
    }
    // Stored before the shell is asked for anything, because a dialog made by showManagementScreen
    // takes its topic from here in its constructor.
    setCurrentTopic(topic);
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell) return;
    // The dialog already up turns to the topic; otherwise the shell makes one for it.
    if (auto* shown = qobject_cast<MythDialogController*>(shell->installedScreen())) {
        // The dialog being reused still holds the previous topic's answer, and showTopic would lay
        // out the new page by it.
        shown->setHasDetail(canShowDetailForTopic(topic));
        shown->showTopic(topic, false, QString(), true);
        return;
    }
    shell->showManagementScreen(screen_Myth);
}

QString MythDialogController::currentTopic() { return mythdialog::currentTopicValue(); }

void MythDialogController::setCurrentTopic(const QString& topic) { mythdialog::currentTopicValue() = topic; }

bool MythDialogController::isTopicName(const QString& topic)
{
    // A letter, then up to 63 letters, digits or underscores: "Deities_1" passes, while an empty
    // name, "2nd" and "a/b" do not. The topic becomes part of file and script names, so dots and
    // path separators must not get in.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return name.match(topic).hasMatch();
}

// Matches on the file name, not on the myth's key, and gives the first match. Null means an empty
// topic, no game running or a topic that is not a myth; callers use that last case to tell myths
// from other lore.
const MythInfo* MythDialogController::mythInfoForTopic(const QString& topic)
{
    if (topic.isEmpty() || !Game::sharedGameExists()) return nullptr;
    for (const MythInfo& info : Game::sharedGame().chapter().allMyths())
        if (info.filename == topic) return &info;
    return nullptr;
}

bool MythDialogController::canShowDetailForTopic(const QString& topic)
{
    // A myth is judged by what the player's clan knows, and the answer is final: the lore list
    // below is not consulted for it. Knowledge of 1 gives the short page only, 2 or more opens the
    // detailed one, and without a player clan there is no detail.
    if (const MythInfo* myth = mythInfoForTopic(topic)) {
        const PlayerClan* us = PlayerClan::playerClan();
        return us && us->mythKnowledge(myth->key) > 1;
    }
    if (topic.isEmpty() || !Game::sharedGameExists()) return false;
    // Other lore carries its own depth in its record, so the clan's knowledge plays no part here.
    for (const LoreInfo& lore : Game::sharedGame().chapter().allLore())
        if (lore.filename == topic) return lore.deepestKnowledge > 1;
    return false;
}

bool MythDialogController::couldPerformRitualForTopic(const QString& topic)
{
    const MythInfo* myth = mythInfoForTopic(topic);
    return myth && !myth->script.isEmpty();
}

QString MythDialogController::loreFolderName() { return QStringLiteral("%1-Lore").arg(AppChapterID()); }

// Turns plain script text into simple HTML, line by line: "# The Ram" becomes a heading, any other
// line its own paragraph, and blank lines vanish. The space after the mark is required, so "#Ram"
// stays a paragraph, as does a lone "#". Text is escaped, so markup written in a script shows as
// typed instead of taking effect.
QString MythDialogController::htmlForLoreText(const QString& text)
{
    QString html;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        if (trimmed.startsWith(QLatin1String("# ")))
            html += QStringLiteral("<h1>%1</h1>\n").arg(trimmed.mid(2).trimmed().toHtmlEscaped());
        else
            html += QStringLiteral("<p>%1</p>\n").arg(trimmed.toHtmlEscaped());
    }
    return html;
}

// Joins the chapter's prefix, the script's text and the suffix into one page. It needs a running
// game, which showTopic checks before it comes here. A missing or empty prefix or suffix throws,
// and the prefix is checked first so that the script is not run for a page that cannot be
// finished.
QString MythDialogController::builtPage(const QString& page)
{
    const QString folder = loreFolderName();
    const QString prefix = mythdialog::readLoreText(QStringLiteral("htmlPrefix"), folder);
    if (prefix.isEmpty()) throw ShowTopicException(QStringLiteral("Unable to make prefix: no htmlPrefix.txt in %1").arg(folder));
    const QString text = Game::sharedGame().textFromRunningScript(QStringLiteral("lore_%1").arg(page));
    VH_ASSERT(!text.trimmed().isEmpty(), QStringLiteral("script has text: lore_%1").arg(page));
    const QString suffix = mythdialog::readLoreText(QStringLiteral("htmlSuffix"), folder);
    if (suffix.isEmpty()) throw ShowTopicException(QStringLiteral("Unable to make suffix: no htmlSuffix.txt in %1").arg(folder));
    return prefix + htmlForLoreText(text) + suffix;
}

void MythDialogController::setUrlOpener(std::function<void(const QUrl&)> opener) { mythdialog::mythUrlOpener() = std::move(opener); }

// --- Showing --------------------------------------------------------------------------------------

void MythDialogController::showTopic(const QString& topic, bool detail, const QString& anchor, bool animated)
{
    if (!isTopicName(topic)) {
        Log::error(QStringLiteral("Myth dialog: no topic \"%1\"").arg(topic));
        return;
    }
    setCurrentTopic(topic);
    // The summary has its own page name: topic "Rams" gives "Rams_mini", looked for first as the
    // script "lore_Rams_mini" and then as a static page. The detailed page uses the bare topic.
    const QString page = detail ? topic : QStringLiteral("%1_mini").arg(topic);
    m_pageName = page;
    m_isDetailed = detail;
    m_hasPicture = false;

    // The picture behind the parchment, when the myth has one the chapter can show.
    QImage picture;
    if (const MythInfo* myth = mythInfoForTopic(topic); myth && !myth->picture.isEmpty() && Game::sharedGameExists())
        picture = Game::sharedGame().chapterImageNamed(myth->picture);
    m_hasPicture = !picture.isNull();
    static_cast<mythdialog::MythPicture*>(m_background)->setImage(picture);
    const double fade = animated ? GameUI::standardDuration() : 0;
    if (m_hasPicture != m_background->isVisible()) {
        if (fade > 0) UIViewCorvel::setHiddenWithFade(m_background, !m_hasPicture, fade);
        else m_background->setVisible(m_hasPicture);
    }
    if (m_hasPicture) m_background->lower();
    // If the text was hidden to show a picture and the new page has none, the text must come back,
    // since the click that would restore it works only on a visible picture.
    if (!m_hasPicture && m_backgroundRevealed) toggleTextAll(true, {});

    if (Game::sharedGameExists() && Game::sharedGame().scriptExists(QStringLiteral("lore_%1").arg(page)))
        loadBuiltPage(page, topic);
    else
        loadStaticPage(page, topic, anchor);

    // The parchment keeps its full height for a detailed page and a deity's short page; the short
    // page of a myth, or of other lore with a detailed page behind it, takes only its text's
    // height (the picture, when there is one, shows above); any other page keeps the full height.
    const bool shortens = mythInfoForTopic(topic) != nullptr || m_hasDetail;
    const bool fullHeight = m_isDetailed || !shortens || topic.startsWith(QLatin1String("Deities"));
    // Has to follow the loading above: a shortened parchment is sized by measuring the document
    // now in the browser.
    setTextKeepsFullHeight(fullHeight);
    if (!anchor.isEmpty() && !m_pageWasBuilt) {
        // The parchment may have changed its height: the anchor comes into view again.
        m_container->layout()->activate();
        m_webView->scrollToAnchor(anchor);
    }

    m_detailToggle->setVisible(m_hasDetail);
    m_detailToggle->setTitle(m_isDetailed ? QStringLiteral("SUMMARY") : QStringLiteral("DETAILS"), ControlButton::Normal);
    m_detailToggle->setAccessibleName(m_isDetailed ? QStringLiteral("Summary") : QStringLiteral("Details"));
    // The title has just changed between SUMMARY and DETAILS, and with it the width the button
    // asks for. The parchment may not have moved, so the event filter cannot be relied on to do
    // this.
    placeButtons();
    showRitualAdvice(topic);
}

void MythDialogController::setTextKeepsFullHeight(bool full)
{
    m_textKeepsFullHeight = full;
    // The spare height goes to one item only: to the parchment when it is full, otherwise to the
    // empty stretch above it, which pushes a short parchment to the bottom.
    m_column->setStretch(0, full ? 0 : 1);
    m_column->setStretch(1, full ? 1 : 0);
    if (full) {
        m_textHolder->setMinimumHeight(0);
        m_textHolder->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The page's height at the parchment's width, with the parchment's margins.
    const QMargins margins = m_textHolder->layout()->contentsMargins();
    const QMargins outer = m_column->contentsMargins();
    // The container has no width until the layout has run, so the dialog's own width stands in for
    // it.
    const int holder = (m_container->width() > 0 ? m_container->width() : width()) - outer.left() - outer.right();
    // In the big layout an 800 wide container leaves 752 inside the column's margins of 24, and
    // 684 for the text after the parchment's margins of 28 and 12 more. The floor of 100 keeps the
    // measurement usable in a very narrow dialog.
    const int width = std::max(100, holder - margins.left() - margins.right() - 12);
    QTextDocument* document = m_webView->document();
    document->setTextWidth(width);
    // A text 300 high with margins of 21 and 69 asks for 398. Rounding up and the extra 8 keep the
    // last line from being cut by a fraction.
    const int wanted = std::max(80, int(std::ceil(document->size().height())) + margins.top() + margins.bottom() + 8);
    // At most the whole column (the buttons stand on the parchment's foot).
    const int room = (m_container->height() > 0 ? m_container->height() : height()) - outer.top() - outer.bottom();
    const int holderHeight = std::max(80, std::min(wanted, room));
    // Equal minimum and maximum fix the height. The full height branch above has to undo both, or
    // a detailed page would stay as short as the summary before it.
    m_textHolder->setMinimumHeight(holderHeight);
    m_textHolder->setMaximumHeight(holderHeight);
}

void MythDialogController::loadBuiltPage(const QString& page, const QString& topic)
{
    QString html;
    try {
        html = builtPage(page);
    } catch (const VhException& e) {
        // A lore folder or script the chapter packed wrongly: said once, and the page stays empty.
        Log::error(QStringLiteral("Myth dialog: the page %1 cannot be built: %2").arg(page, QString::fromUtf8(e.what())));
        m_webView->clear();
        // An empty page counts as not built and has no address, so nothing left from the previous
        // page is used to resolve links.
        m_pageWasBuilt = false;
        m_pageURL = QUrl();
        return;
    }
    if (topic == QLatin1String("RamHistory") && Game::integerVariable(QStringLiteral("ch1Victory")) != 0)
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("RamHistory"), 0);
    m_pageWasBuilt = true;
    // Links and pictures of a built page are looked up in the lore folder, as a static page's are.
    m_pageURL = QUrl::fromLocalFile(QDir(QDir(Bundle::mainBundle().bundlePath()).filePath(m_folder)).filePath(page + QStringLiteral(".html")));
    m_webView->clear();
    m_webView->document()->setBaseUrl(m_pageURL);
    m_webView->setHtml(html);
}

void MythDialogController::loadStaticPage(const QString& page, const QString& topic, const QString& anchor)
{
    const Bundle& bundle = Bundle::mainBundle();
    QString path = bundle.pathForResource(page, QStringLiteral("html"), m_folder);
    // A topic without a page of its own for the summary falls back to the main one:
    // "Rams_mini.html" is tried first, then "Rams.html".
    if (path.isEmpty()) path = bundle.pathForResource(topic, QStringLiteral("html"), m_folder);
    m_pageWasBuilt = false;
    if (path.isEmpty()) {
        Log::error(QStringLiteral("failed to load, error=no page %1 in %2").arg(page, m_folder));
        m_pageURL = QUrl();
        m_webView->clear();
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    m_pageURL = url;
    // The fragment is left out of the comparison, so an anchor in the file that is already the
    // browser's source needs a scroll rather than a new load.
    if (m_webView->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) && !anchor.isEmpty())
        m_webView->scrollToAnchor(anchor);
    else
        m_webView->setSource(url);
}

void MythDialogController::showRitualAdvice(const QString& topic)
{
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (!tutorial) return;
    // A myth with a script gets one of two notes, depending on whether its details are open to the
    // clan. A myth without one gets the note that there is no ritual, and lore that is not a myth
    // gets none.
    if (couldPerformRitualForTopic(topic))
        tutorial->showNote(canShowDetailForTopic(topic) ? QStringLiteral("StoryDetailsAvailable") : QStringLiteral("StoryDetailsNeeded"), 0);
    else if (mythInfoForTopic(topic))
        tutorial->showNote(QStringLiteral("StoryNoRitual"), 0);
}

void MythDialogController::toggleDetail()
{
    PlaySoundEffect(QStringLiteral("MenuNav"));
    // m_hasDetail is left as it is, because the topic stays the same and only the page changes.
    showTopic(currentTopic(), !m_isDetailed, QString(), true);
}

void MythDialogController::handleBackgroundTap()
{
    toggleText();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("TextHidden"), 0);
}

void MythDialogController::toggleTextAll(bool, std::function<void()> completion)
{
    // Flipped before any animation starts, so that the end of a fade can tell whether a later
    // toggle has reversed it.
    m_backgroundRevealed = !m_backgroundRevealed;
    const double d = GameUI::toggleTextDuration();
    // The animations may outlast the dialog, so their steps hold a guarded pointer and do nothing
    // once it is gone.
    QPointer<MythDialogController> self(this);
    if (!m_backgroundRevealed) {
        m_textHolder->show();
        // Made fully transparent straight after being shown, so the text does not flash at full
        // strength before the fade begins.
        UIViewCorvel::setAlpha(m_textHolder, 0);
        UIViewCorvel::animate(m_textHolder, QStringLiteral("mythText"), d, 0,
                              [self](double t) {
                                  if (self) UIViewCorvel::setAlpha(self->m_textHolder, t);
                              },
                              [completion](bool) {
                                  if (completion) completion();
                              });
        m_detailToggle->setVisible(m_hasDetail);
        m_closeButton->show();
        return;
    }
    UIViewCorvel::animate(m_textHolder, QStringLiteral("mythText"), d, 0,
                          [self](double t) {
                              if (self) UIViewCorvel::setAlpha(self->m_textHolder, 1 - t);
                          },
                          [self, completion](bool) {
                              // Checked again at the end: if the text was called back during the
                              // fade out, hiding it now would leave the sheet gone while the flag
                              // says it shows.
                              if (self && self->m_backgroundRevealed) self->m_textHolder->hide();
                              if (completion) completion();
                          });
    m_detailToggle->hide();
    // In the small layout the picture has the screen to itself, and the text must be brought back
    // to reach Close. In other layouts Close stays, so the dialog can be left from the picture.
    if (GameUI::smallLayout()) m_closeButton->hide();
}

void MythDialogController::linkClicked(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        if (mythdialog::mythUrlOpener()) mythdialog::mythUrlOpener()(link);
        else QDesktopServices::openUrl(link);
        return;
    }
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) {
        Log::error(QStringLiteral("Myth dialog: link refused: %1").arg(link.toDisplayString()));
        return;
    }
    // A link within the page moves to its anchor.
    const QUrl resolved = link.isRelative() && m_pageURL.isValid() ? m_pageURL.resolved(link) : link;
    // A bare "#birth" has an empty path and is handled here even when no page address is known. A
    // link that spells out the current page's file is treated the same way, and without a fragment
    // it does nothing.
    if (link.path().isEmpty() || resolved.adjusted(QUrl::RemoveFragment) == m_pageURL.adjusted(QUrl::RemoveFragment)) {
        if (link.hasFragment()) m_webView->scrollToAnchor(link.fragment());
        return;
    }
    // A page is named by its topic alone and lies in the lore folder itself: other folders, ".."
    // and odd names are not followed.
    const QString folder = QDir::cleanPath(QDir(Bundle::mainBundle().bundlePath()).filePath(m_folder));
    const QString file = QDir::cleanPath(resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path());
    QString topic = QFileInfo(file).fileName();
    if (topic.endsWith(QLatin1String(".html"))) topic.chop(5);
    // "Rams.html#birth" passes as topic "Rams" with the anchor "birth", while "old/Rams.html"
    // fails because its folder is one level deeper.
    if (QFileInfo(file).path() != folder || !isTopicName(topic)) {
        Log::error(QStringLiteral("Myth dialog: link refused: %1").arg(link.toDisplayString()));
        return;
    }
    m_hasDetail = canShowDetailForTopic(topic);
    showTopic(topic, false, link.fragment(), true);
}

void MythDialogController::cancelling(QObject*)
{
    m_webView->setAccessibleDescription(QString());
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->cancelDialog();
}

QRectF MythDialogController::rectForElement(const QString& name) const
{
    if (name != QLatin1String("DetailButton")) return BaseController::rectForElement(name);
    // Given in the window's coordinates and moved 20 to the left with its size unchanged: a button
    // at x 300 is reported at 280.
    return QRectF(m_detailToggle->mapTo(m_detailToggle->window(), QPoint(0, 0)), m_detailToggle->size()).translated(-20, 0);
}

// Returns the seconds the whole transition takes, including the wait before the text. Without
// animation the times are 0, but the same path runs, so the completion is still handed on.
double MythDialogController::transitionIn(bool comingIn, bool animated, std::function<void()> completion)
{
    const double d = animated ? GameUI::standardDuration() : 0;
    QPointer<MythDialogController> self(this);
    if (comingIn) {
        // With a picture, the text waits until the picture has faded in; without one it starts
        // almost at once. For a standard duration of 0.3 the plain case waits 0.03, fades for 0.3
        // and returns 0.33.
        const double wait = m_hasPicture ? d : d / 10;
        const double fade = m_hasPicture ? (animated ? GameUI::toggleTextDuration() : 0) : d;
        if (m_hasPicture) {
            UIViewCorvel::setAlpha(m_background, 0);
            UIViewCorvel::animate(m_background, QStringLiteral("mythFade"), d, 0, [self](double t) {
                if (self) UIViewCorvel::setAlpha(self->m_background, t);
            });
        }
        // Cleared at once rather than when the fade starts, or the text would be visible during
        // the wait.
        UIViewCorvel::setAlpha(m_container, 0);
        UIViewCorvel::animate(m_container, QStringLiteral("mythFade"), fade, wait,
                              [self](double t) {
                                  if (self) UIViewCorvel::setAlpha(self->m_container, t);
                              },
                              [completion](bool) {
                                  if (completion) completion();
                              });
        return wait + fade;
    }
    // On the way out one animation drives both, so text and picture leave together.
    UIViewCorvel::animate(m_container, QStringLiteral("mythFade"), d, 0,
                          [self](double t) {
                              if (!self) return;
                              UIViewCorvel::setAlpha(self->m_container, 1 - t);
                              if (self->m_hasPicture) UIViewCorvel::setAlpha(self->m_background, 1 - t);
                          },
                          [completion](bool) {
                              if (completion) completion();
                          });
    return d;
}

void MythDialogController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    // The picture belongs to no layout, since it lies beneath the container that fills the dialog,
    // and so has to be sized by hand.
    m_background->setGeometry(rect());
    // A short parchment has a fixed height measured for the old width. After a resize the text
    // wraps differently and the room has changed, so it is measured again; a full height one
    // follows the layout by itself.
    if (!m_textKeepsFullHeight) setTextKeepsFullHeight(false);
}

void MythDialogController::paintEvent(QPaintEvent*)
{
    // The picture shows through; without one a dim veil over the screen beneath.
    if (m_hasPicture) return;
    QPainter p(this);
    // Opaque black in the small layout; otherwise an alpha of 90 out of 255, about a third, lets
    // the screen beneath show through.
    p.fillRect(rect(), QColor(0, 0, 0, GameUI::smallLayout() ? 255 : 90));
}
