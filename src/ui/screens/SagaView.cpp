// The saga reader and the Saga screen.
#include "ui/screens/SagaView.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Saga.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace sagaview {

// The years' rows as the list's style draws them, and the theme's ring round the current year
// while the list holds the keys.
class YearRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base delegate draws the row with the focus flag taken off a copy of the option, then the
    // ring goes on top when the original option still carries the flag. The order matters: drawn
    // first, the ring would lie under the row's selection background.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        // Without this the style could draw its own focus mark as well as the theme's ring.
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (!(option.state & QStyle::State_HasFocus)) return;
        // The view lends the same painter to the rows that follow, so the antialiasing hint must
        // not outlast this one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        FocusRing::paint(*painter, QRectF(option.rect), 4);
        painter->restore();
    }
    // A row keeps room above and below its figures for the ring.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style's own height stands when it is the larger. As an example, a ring 2.5 wide
        // rounds up to 3, plus 2 makes 5 of room, so a font 16 high asks for a row of at least 26.
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int room = int(std::ceil(FocusRing::kWidth)) + 2;
        return QSize(size.width(), std::max(size.height(), option.fontMetrics.height() + 2 * room));
    }
};

void showSagaNote(const char* note)
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QString::fromLatin1(note), 0);
}

// The year's text as styled text: the body font, the otherworld passages in italics.
QString styledSagaText(const QString& text)
{
    // An empty result tells loadFromYear to show the text as plain text instead; empty text that
    // yields no pieces ends the same way.
    const std::optional<QList<SagaPiece>> pieces = Saga::attributedTextFor(text);
    if (!pieces) return QString();
    QString html;
    for (const SagaPiece& piece : *pieces) {
        // Escaping comes before the line breaks are put in, or the tags themselves would be
        // escaped and read as words. A piece "a<b", newline, "c" becomes "a&lt;b<br>c".
        QString escaped = piece.text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += piece.otherworld ? QStringLiteral("<i>%1</i>").arg(escaped) : escaped;
    }
    return html;
}

}  // namespace sagaview

// Builds the title row, the years beside the text, and the Restore row, then fills them. The
// closing calls to updateButtons and reload use the widgets made here, so they must stay last.
SagaView::SagaView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("saga"));
    const QColor ink = GameUI::textColor();
    auto* page = new QVBoxLayout(this);
    const bool big = GameUI::bigLayout();
    page->setContentsMargins(big ? 28 : 14, big ? 18 : 8, big ? 28 : 14, big ? 16 : 8);
    page->setSpacing(8);

    auto* top = new QHBoxLayout;
    m_clanName = new QLabel(this);
    m_clanName->setObjectName(QStringLiteral("clanName"));
    m_clanName->setTextFormat(Qt::PlainText);
    QFont title = GameUI::boldTextFont();
    title.setPointSizeF(title.pointSizeF() + 4);
    m_clanName->setFont(title);
    m_clanName->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    top->addWidget(m_clanName, 1);
    m_shareButton = new StandardButton(QStringLiteral("Share"), this);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setTitleColor(ink, ControlButton::Normal);
    m_closeButton = new StandardButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setTitleColor(ink, ControlButton::Normal);
    // Room round each title for the focus ring, clear of its letters.
    for (StandardButton* button : {m_shareButton, m_closeButton}) button->setContentEdgeInsets(QMarginsF(8, 5, 8, 5));
    top->addWidget(m_shareButton);
    top->addWidget(m_closeButton);
    page->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    m_years = new QListWidget(this);
    m_years->setObjectName(QStringLiteral("years"));
    m_years->setAccessibleName(QStringLiteral("Years of the saga"));
    m_years->setFont(GameUI::listFont());
    const double yearsWidth = GameUI::constant(QStringLiteral("sagaSeasonAndYearWidth"));
    // The theme's width counts only above a floor: a constant of 130 gives 150 on the big layouts
    // and 130 on the others.
    m_years->setFixedWidth(int(std::max(big ? 150.0 : 110.0, yearsWidth)));
    m_years->setFrameShape(QFrame::NoFrame);
    // A view does not own its delegate; making the list its parent is what frees it.
    m_years->setItemDelegate(new sagaview::YearRowDelegate(m_years));
    m_years->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: %1; } QListWidget::item:selected { background: "
                                          "rgba(107,74,43,70); color: %1; }")
                               .arg(ink.name()));
    // A ruler's heading, or no current row at all, comes back from yearForRow as -1 and leaves the
    // text as it is. The year already shown is not loaded again, which would throw the reader back
    // to its top.
    connect(m_years, &QListWidget::currentRowChanged, this, [this](int row) {
        const int y = yearForRow(row);
        if (y >= 0 && y != m_year) loadFromYear(y);
    });
    body->addWidget(m_years);
    // The text is read, not a stop of Tab (the years' list and the buttons are).
    m_scroller = makeTransparentScroller(this, QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget"));
    m_sagaText = new QLabel;
    m_sagaText->setObjectName(QStringLiteral("sagaText"));
    m_sagaText->setWordWrap(true);
    m_sagaText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sagaText->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ink.name()));
    m_sagaText->setFont(GameUI::textFont());
    // The label was made without a parent; the scroll area takes ownership of it here.
    m_scroller->setWidget(m_sagaText);
    body->addWidget(m_scroller, 1);
    page->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_restoreButton = new StandardButton(QStringLiteral("Restore"), this);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    m_restoreButton->setTitleColor(ink, ControlButton::Normal);
    m_restoreButton->setAccessibleName(QStringLiteral("Restore the game to the end of this year"));
    bottom->addWidget(m_restoreButton);
    page->addLayout(bottom);

    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { closeSaga(); });
    connect(m_restoreButton, &QAbstractButton::clicked, this, [this] { restoreGame(); });
    // The view does not share by itself: it climbs its parents to the nearest BaseController and
    // hands the work over. With none above it, the press does nothing.
    connect(m_shareButton, &QAbstractButton::clicked, this, [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* host = qobject_cast<BaseController*>(w)) {
                host->shareSaga(m_shareButton);
                return;
            }
    });
    updateButtons();
    reload();
}

void SagaView::setShowCloseButton(bool show)
{
    m_showCloseButton = show;
    updateButtons();
}

// Whether Restore shows depends on the year as well as on this flag, and loadFromYear decides it,
// so the present year is loaded again. That also scrolls the text back to its top.
void SagaView::setShowRestoreButton(bool show)
{
    m_showRestoreButton = show;
    updateButtons();
    loadFromYear(m_year);
}

void SagaView::setShowShareButton(bool show)
{
    m_showShareButton = show;
    updateButtons();
}

// Restore is left out here, since its visibility changes with the chosen year.
void SagaView::updateButtons()
{
    m_closeButton->setVisible(m_showCloseButton);
    m_shareButton->setVisible(m_showShareButton);
}

// Rebuilds the list with m_rowYears beside it, one entry to a row, then opens the last year.
// Without a game it returns with everything as it was, so the view can be built before one exists.
void SagaView::reload()
{
    if (!Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    const Saga& saga = game.saga();
    const bool seasons = game.chapter().seasonYearStyle() != 0;
    // Clearing and filling the list can change its current row while m_rowYears is out of step
    // with it. The block lasts to the end of the method, which is why the chosen year is loaded by
    // hand below.
    QSignalBlocker block(m_years);
    m_years->clear();
    m_rowYears.clear();
    for (int section = 0; section < saga.numberOfSections(); ++section) {
        if (section > 0 && seasons) {
            auto* header = new QListWidgetItem(m_years);
            // With no flags the heading can be neither selected nor reached by the keys.
            header->setFlags(Qt::NoItemFlags);
            const QString title = saga.titleForHeaderInSection(section);
            // The item has no text of its own, as a widget draws the title over it, so the title
            // is given here for a screen reader.
            header->setData(Qt::AccessibleTextRole, title);
            header->setSizeHint(QSize(m_years->width(), int(GameUI::sagaSectionHeight())));
            // The list takes the heading widget over and deletes it with its rows.
            m_years->setItemWidget(header, makeSectionHeader(title, m_years->width()));
            // The heading takes up a row, so it needs an entry too, or the years after it would
            // slip by one.
            m_rowYears.append(-1);
        }
        for (int row = 0; row < saga.numberOfRowsInSection(section); ++row) {
            new QListWidgetItem(saga.cellForRow(section, row).text, m_years);
            // With no season style the row number is the year. Otherwise section 0 is year 0,
            // section 1 counts from year 1, and a later one from its ruler's first year: if that
            // is 7, row 2 is year 9.
            int y = row;
            if (seasons) {
                if (section == 0) y = 0;
                else if (section == 1) y = 1 + row;
                else y = game.rulers().yearRulerGainedOffice(section) + row;
            }
            m_rowYears.append(y);
        }
    }
    if (const PlayerClan* us = PlayerClan::playerClan()) m_clanName->setText(us->name());
    // This text stays if the list turns out to hold no year.
    loadFromYear(game.year());
    // The last year is the one chosen.
    for (int row = m_rowYears.size() - 1; row >= 0; --row)
        if (m_rowYears.at(row) >= 0) {
            m_years->setCurrentRow(row);
            m_years->scrollToItem(m_years->item(row), QAbstractItemView::PositionAtCenter);
            loadFromYear(m_rowYears.at(row));
            break;
        }
}

int SagaView::yearForRow(int row) const { return row >= 0 && row < m_rowYears.size() ? m_rowYears.at(row) : -1; }

// Shows one year's text and sets Restore to match. Both the list and reload come through here, and
// m_year, which restoreGame later reads, is set here.
void SagaView::loadFromYear(int year)
{
    if (!Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    const QString text = game.saga().sagaForYear(year);
    const QString styled = sagaview::styledSagaText(text);
    if (!styled.isEmpty()) {
        // The format is set outright in both branches, so a plain text holding "<" is not guessed
        // to be markup.
        m_sagaText->setTextFormat(Qt::RichText);
        m_sagaText->setText(styled);
    } else {
        m_sagaText->setTextFormat(Qt::PlainText);
        m_sagaText->setText(text);
    }
    m_year = year;
    // The current year has nothing after it to undo, so Restore is hidden there. For an earlier
    // year a restoreMax of 1 brings one of two notes, a negative one brings "Restore0", and 0 or
    // anything above 1 brings none.
    if (m_showRestoreButton && year != game.year()) {
        m_restoreButton->show();
        const int restoreMax = Game::integerVariable(QStringLiteral("restoreMax"));
        if (restoreMax == 1) sagaview::showSagaNote(game.canBeRestored() ? "Restore1" : "RestoredAlready");
        else if (restoreMax < 0) sagaview::showSagaNote("Restore0");
    } else {
        m_restoreButton->hide();
    }
    // A game that cannot be restored still shows the button on earlier years, but disabled.
    m_restoreButton->setEnabled(game.canBeRestored());
    m_scroller->verticalScrollBar()->setValue(0);
}

// The view does not hide itself here; it just posts the notification.
void SagaView::closeSaga() { NotificationCenter::defaultCenter().post(QStringLiteral("Saga:Hide")); }

// Needs a game. The warning about a single restore takes precedence; the remark that none has been
// made appears for other limits, and after a restore under those limits neither is added.
QString SagaView::restoreMessage() const
{
    const Game& game = Game::sharedGame();
    QString message = QStringLiteral("Are you sure you want to restore the game to the end of %1? All subsequent progress will be discarded.")
                          .arg(game.nameOfYear(m_year));
    if (Game::integerVariable(QStringLiteral("restoreMax")) == 1) message += QStringLiteral(" (This game can only be restored once.)");
    else if (game.restores() == 0) message += QStringLiteral(" (This game has not yet been restored.)");
    return message;
}

void SagaView::restoreGame()
{
    m_restoreButton->setSelected(true);
    // The year is copied now, so the answer applies to the year the question named even if another
    // is chosen meanwhile.
    const int year = m_year;
    // The view may be deleted while the question is open; the guarded pointer then turns null and
    // the button is left alone.
    QPointer<SagaView> self(this);
    QWidget* host = GameScreenController::sharedScreenController() ? static_cast<QWidget*>(GameScreenController::sharedScreenController())
                                                                    : window();
    VarnholDialog::showIn(host, QStringLiteral("Really Restore?"), restoreMessage(), QStringLiteral("CANCEL"), QStringLiteral("RESTORE"),
                          [self, year](int tag) {
                              if (self) self->m_restoreButton->setSelected(false);
                              // Tag 2 is the RESTORE answer; any other ends here.
                              if (tag != 2) return;
                              // Once the question has gone: a restore that cannot load says so in
                              // a dialog of its own, which the question would keep from showing.
                              UIClock::current().runAfter(0, [year] {
                                  // The shell is looked up afresh, as it may have gone by the time
                                  // this runs. The view is not needed, so the restore goes on even
                                  // if the saga has closed.
                                  if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->restoreToYear(year);
                              });
                          });
}

void SagaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The border is 2 wide and centred on the path, so an inset of 1 keeps its outer half inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    QColor page = GameUI::sagaBackgroundColor();
    if (!page.isValid()) page = QColor(0xF4, 0xEA, 0xD2);
    // Opaque: over Sacred Time the page beneath would show through as ghost words.
    page.setAlpha(255);
    p.fillPath(path, page);
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 2));
    p.drawPath(path);
}

void SagaView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_firstLayoutDone) return;
    m_firstLayoutDone = true;
    // The constructor's reload could not set the name if there was no game or clan yet, so it is
    // taken again at the first showing.
    if (const PlayerClan* us = PlayerClan::playerClan()) m_clanName->setText(us->name());
}

// --- The Saga screen --------------------------------------------------------------------------------------

SagaScreenController::SagaScreenController() : ManagementController(QStringLiteral("SagaScreen"))
{
    setScreenIndex(screen_Saga);
    auto* page = new QVBoxLayout(this);
    setPageMargins(GameUI::bigLayout() ? QMargins(36, 22, 36, 20) : QMargins(20, 16, 20, 6));
    m_saga = new SagaView(this);
    m_saga->setShowRestoreButton(true);
    page->addWidget(m_saga);
}

void SagaScreenController::setupUI()
{
    ManagementController::setupUI();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->playerDid(QStringLiteral("ShowSagaNoRestore"));
        tutorial->playerDid(QStringLiteral("ShowSaga"));
    }
}

// A return does not pass through setupUI here, so the tutorial is told again. The reload picks up
// years added meanwhile and goes back to the last one, whatever was chosen before.
void SagaScreenController::refreshAfterAway()
{
    updateUI();
    m_saga->reload();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->playerDid(QStringLiteral("ShowSagaNoRestore"));
        tutorial->playerDid(QStringLiteral("ShowSaga"));
    }
}

// --- Section headings --------------------------------------------------------------------------------

namespace sagaview {

// A ruler's heading: the paper with the title, faded at its top and bottom edges by a mask.
class SagaSectionHeader : public QWidget {
public:
    SagaSectionHeader(const QString& title, int yearsWidth, QWidget* parent) : QWidget(parent), m_title(title), m_yearsWidth(yearsWidth)
    {
        setObjectName(QStringLiteral("sagaSectionHeader"));
        setAttribute(Qt::WA_TranslucentBackground);
        m_caption = new CaptionLabel(this);
        m_caption->setObjectName(QStringLiteral("sectionTitle"));
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setText(title);
        m_caption->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        m_caption->setAccessibleName(title);
    }

protected:
    // Each resize starts from m_title, not from the text already shortened, so the title can't
    // lose more letters each time. With a list 150 wide, a heading 30 high and a caption of 90 by
    // 14, the caption lands at x 58 and y 15.
    void resizeEvent(QResizeEvent*) override
    {
        const int room = std::max(0, m_yearsWidth - 2);
        // A title longer than the list is wide ends in an ellipsis; the whole title is spoken.
        const QFontMetrics metrics(m_caption->font());
        m_caption->setText(metrics.elidedText(m_title, Qt::ElideRight, room));
        const QSize fit = m_caption->sizeHint();
        const int w = std::min(fit.width(), room);
        // Right-aligned, 2 points in from the list's width and 1 point above the bottom.
        m_caption->setGeometry(std::max(0, m_yearsWidth - 2 - w), height() - 1 - fit.height(), w, fit.height());
    }
    void paintEvent(QPaintEvent*) override
    {
        // The paper at three quarters, through a mask clear, black, black, clear at 0, 4/h,
        // 1 - 4/h and 1 of the height.
        const int h = std::max(1, height());
        // The paper is masked on a layer of its own, because the same composition on the widget
        // would also cut away what lies beneath.
        QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter paper(&layer);
        QColor fill = GameUI::sagaBackgroundColor();
        fill.setAlphaF(0.75f);
        paper.fillRect(layer.rect(), fill);
        // From here a fill keeps what is already drawn in proportion to the new fill's alpha; the
        // mask's black adds no colour.
        paper.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, 0, h);
        // A height of 40 gives 0.1, so the paper is full from 4 to 36. The cap serves headings
        // under 8 high: at 6 the share would be 0.67 and the two inner stops would cross.
        const double edge = std::min(0.5, 4.0 / h);
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(edge, Qt::black);
        mask.setColorAt(1 - edge, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        paper.fillRect(layer.rect(), mask);
        paper.end();
        QPainter p(this);
        p.drawImage(0, 0, layer);
    }

private:
    CaptionLabel* m_caption = nullptr;
    QString m_title;
    int m_yearsWidth = 0;
};

}  // namespace sagaview

// The heading's class is defined below reload, which therefore makes its headings through this
// method. With no parent given, the caller must take the widget over.
QWidget* SagaView::makeSectionHeader(const QString& title, int yearsWidth, QWidget* parent)
{
    return new sagaview::SagaSectionHeader(title, yearsWidth, parent);
}

