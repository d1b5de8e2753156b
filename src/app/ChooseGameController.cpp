// The saved-games chooser.
#include "app/ChooseGameController.h"

#include "app/MainMenuController.h"
#include "app/MenuArt.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ReportMailer.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/BlockScheduling.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"
#include "utilities/SavedGame.h"
#include "utilities/VarnholSound.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace choosegame {

// Square side of a row's picture, in pixels. In a row 92 high it leaves (92 - 64) / 2 = 14 above
// and below.
constexpr int kThumbnail = 64;
constexpr int kRowHeight = 92;
constexpr int kSectionHeight = 34;
// The room a section header leaves at the list's right, where the scroll bar stands: as far in as
// the rows' dividing lines end.
constexpr int kHeaderGap = 12;

const QColor kInk(0x3A, 0x26, 0x14);
const QColor kParchment(0xF3, 0xE8, 0xCF);

// A start row's emblem when the chapter has no picture: a disc with the chapter's initial.
QPixmap emblemFor(const QString& name, bool trainer)
{
    // Starts fully transparent, so the row's background shows around the disc. The 3 pixel inset
    // keeps the 3 pixel wide outline, which spreads 1.5 to each side of the ellipse's edge, inside
    // the image.
    QImage image(choosegame::kThumbnail, choosegame::kThumbnail, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(trainer ? QColor(0x4E, 0x6E, 0x5A) : QColor(0x7A, 0x4A, 0x2A));
    p.setPen(QPen(QColor(0xE8, 0xD4, 0xA8), 3));
    p.drawEllipse(QRectF(3, 3, kThumbnail - 6, kThumbnail - 6));
    p.setPen(QColor(0xF4, 0xE4, 0xC1));
    p.setFont(FontBook::fontWithName(GameUI::titleFontName(), 30));
    // An empty name gives an empty initial, which leaves a plain disc.
    p.drawText(QRectF(0, 0, kThumbnail, kThumbnail), Qt::AlignCenter, name.left(1).toUpper());
    return QPixmap::fromImage(image);
}

QLabel* makeLabel(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    // QLabel would otherwise guess the format, and a name or description that looks like markup
    // would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Builds one of a row's editing actions. It starts hidden; SavedGameCell::layoutContents decides
// whether it shows, and reads its width and height to place it.
StandardButton* makeSmallButton(const QString& title, const char* name, QWidget* parent)
{
    auto* button = new StandardButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(title);
    button->resize(96, 34);
    MenuArt::styleButton(button, 2, 14);
    button->hide();
    return button;
}

}  // namespace choosegame

// --- SavedGameDataSource -------------------------------------------------------------------------

SavedGameDataSource::SavedGameDataSource(SaveManager& saves, QObject* parent) : QObject(parent), m_saves(saves) { reload(); }

// Keeps m_rows parallel to m_chapters: entry i holds the rows of chapter i. Clearing m_rows
// destroys the row objects, so each pointer that row() gave out before is dead after this call,
// and the list has to be built again from the new rows.
void SavedGameDataSource::reload()
{
    m_chapters = m_saves.allChapters();
    m_rows.clear();
    for (int section = 0; section < int(m_chapters.size()); ++section)
        m_rows.push_back(m_saves.savedGamesForSection(section, AppChapterID()));
}

// A section out of range counts as having no rows, and row() leans on that: row(-1, 0) finds index
// 0 not below a count of 0 and returns null before it touches the vectors.
int SavedGameDataSource::numberOfRows(int section) const
{
    return section >= 0 && section < int(m_rows.size()) ? int(m_rows[size_t(section)].size()) : 0;
}

// The data source keeps ownership. The pointer holds until the next reload().
const BaseSavedGame* SavedGameDataSource::row(int section, int index) const
{
    if (index < 0 || index >= numberOfRows(section)) return nullptr;
    return m_rows[size_t(section)][size_t(index)].get();
}

bool SavedGameDataSource::canEditRow(int section, int index) const
{
    const BaseSavedGame* r = row(section, index);
    return r && r->isSave();
}

// Picks the title from the kind of row, then the chapter, then the save's state. A missing row
// gives the default button: no title, enabled.
SavedGameButton SavedGameDataSource::buttonFor(int section, int index) const
{
    const BaseSavedGame* r = row(section, index);
    if (!r) return {};
    const ChapterInfo& info = chapter(section);
    const bool appChapter = info.chapterID() == AppChapterID();
    SavedGameButton button;
    if (r->isStartable()) {
        button.isStart = true;
        // This test comes first, so another chapter's availability text wins over its being a
        // trainer, and the button is disabled. The program's own chapter skips it, whatever text
        // it carries.
        if (!info.available().isEmpty() && !appChapter) {
            button.title = info.available();
            button.enabled = false;
        } else if (info.trainer()) {
            button.title = QStringLiteral("TUTORIAL");
        } else if (appChapter) {
            button.title = QStringLiteral("NEW GAME");
        } else {
            button.title = ChapterManager::sharedManager().appAvailableForChapterID(info.chapterID()) ? QStringLiteral("LAUNCH")
                                                                                                   : QStringLiteral("MORE INFO");
        }
        return button;
    }
    // A row that is not startable is taken to be a SavedGame, so a new kind of row would need its
    // own branch before this cast. State 0 reads RESUME; another state reads OPEN in the program's
    // own chapter and CONTINUE in the rest.
    const auto* save = static_cast<const SavedGame*>(r);
    if (save->state() != 0) button.title = appChapter ? QStringLiteral("OPEN") : QStringLiteral("CONTINUE");
    else button.title = QStringLiteral("RESUME");
    return button;
}

// Compares calendar days in local time, not spans of 24 hours: a game saved at 23:50 reads
// "Yesterday" twenty minutes later. Going back through addDays also works across a month's end, so
// on 1 May the day before is 30 April. An invalid date gives an empty string.
QString SavedGameDataSource::formattedDate(const QDateTime& date, const QDate& today)
{
    if (!date.isValid()) return QString();
    const QDate day = date.toLocalTime().date();
    if (day == today) return QStringLiteral("Today");
    if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
    return QLocale().toString(day, QStringLiteral("d MMM yyyy"));
}

QString SavedGameDataSource::detailsFor(int section, int index) const
{
    const BaseSavedGame* r = row(section, index);
    if (!r) return {};
    if (r->isStartable()) return r->text();
    // Same assumption as in buttonFor: what is not startable is a SavedGame. A QA note, when there
    // is one, follows the text after two spaces.
    const auto* save = static_cast<const SavedGame*>(r);
    const SavedGameDetails details = save->detailsWithDate(formattedDate(save->dateSaved()), AppChapterID(), QAEnabled());
    return details.qaNote.isEmpty() ? details.text : details.text + QStringLiteral("  ") + details.qaNote;
}

void SavedGameDataSource::buttonTapped(QAbstractButton* button, const BaseSavedGame* row)
{
    PlayClickSound();
    // The posting waits for the event loop, and by then the chooser or the button may be gone. The
    // guarded pointers turn null in that case: without the data source nothing is posted, without
    // the button the request carries a null one.
    QPointer<QAbstractButton> weakButton(button);
    QPointer<SavedGameDataSource> self(this);
    RunBlockAfterDelay([self, weakButton, row] {
        if (!self) return;
        // Keeps the button looking pressed while the request is handled. configureCell lifts it
        // again when the row is next filled.
        if (weakButton) weakButton->setDown(true);
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.post(QStringLiteral("Vh:HideDescription"), self.data());
        center.post(QString::fromLatin1(kStartSavedGameNotification), self.data(),
                    {{QStringLiteral("button"), QVariant::fromValue<QObject*>(weakButton.data())},
                     {QStringLiteral("savedGame"), QVariant::fromValue(static_cast<void*>(const_cast<BaseSavedGame*>(row)))}});
    }, 0);
}

// --- SavedGameCell -----------------------------------------------------------------------------------

SavedGameCell::SavedGameCell(int section, int index, QWidget* parent) : QWidget(parent), m_section(section), m_index(index)
{
    setObjectName(QStringLiteral("SavedGameCell"));
    setFixedHeight(choosegame::kRowHeight);
    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setGeometry(12, (choosegame::kRowHeight - choosegame::kThumbnail) / 2, choosegame::kThumbnail, choosegame::kThumbnail);
    mainText = choosegame::makeLabel(this, FontBook::fontWithName(GameUI::boldFontName(), 19), choosegame::kInk);
    mainText->setObjectName(QStringLiteral("mainText"));
    value = choosegame::makeLabel(this, FontBook::fontWithName(GameUI::bodyFontName(), 15), choosegame::kInk);
    value->setObjectName(QStringLiteral("value"));
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    button = new StandardButton(this);
    button->setObjectName(QStringLiteral("button"));
    deleteButton = choosegame::makeSmallButton(QStringLiteral("Delete"), "deleteButton", this);
    duplicateButton = choosegame::makeSmallButton(QStringLiteral("Duplicate"), "duplicateButton", this);
    renameButton = choosegame::makeSmallButton(QStringLiteral("Rename"), "renameButton", this);
    reportButton = choosegame::makeSmallButton(QStringLiteral("Report"), "reportButton", this);
    // Lies over the name when shown. The Rename button's handler opens it, and setEditing(false)
    // closes it.
    renameField = new IndentedTextField(this);
    renameField->setObjectName(QStringLiteral("renameField"));
    renameField->hide();
}

// Presses on the thumbnail and the texts arrive here too, since a plain QLabel leaves them to its
// parent, while an enabled button keeps its own. So the row reacts anywhere beside its buttons.
void SavedGameCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Q_EMIT tappedBackground(this);
    QWidget::mousePressEvent(event);
}

void SavedGameCell::setEditing(bool editing)
{
    // Set before layoutContents, which reads it to choose the actions and the room for text.
    m_editing = editing;
    if (!editing) renameField->hide();
    layoutContents();
}

void SavedGameCell::resizeEvent(QResizeEvent*) { layoutContents(); }

// Works from the right edge inward: main button, then the offered actions, then the text in what
// is left. For a row 800 wide the button starts at 800 - 160 - 16 = 624 and the text at 12 + 64 +
// 14 = 90, so outside editing the text gets 624 - 12 - 90 = 522.
void SavedGameCell::layoutContents()
{
    const int rowWidth = width();
    const int buttonWidth = 160;
    button->setGeometry(rowWidth - buttonWidth - 16, (choosegame::kRowHeight - 44) / 2, buttonWidth, 44);
    MenuArt::styleButton(button, m_save ? 2 : 1, 16);
    int actionsLeft = button->x() - 8;
    const bool qa = QAEnabled();
    // The order is right to left, so Report stands next to the main button and Delete farthest
    // from it. Delete is offered to everyone, Report by its own switch, Rename and Duplicate in QA
    // mode only. An action that is not shown takes no room: with Delete alone, 96 wide, in a row
    // 800 wide, actionsLeft goes from 616 to 514.
    for (StandardButton* action : {reportButton, renameButton, duplicateButton, deleteButton}) {
        const bool offered = action == deleteButton || (action == reportButton ? ShowReportButton() : qa);
        const bool shown = m_editing && offered;
        action->setVisible(shown);
        if (!shown) continue;
        actionsLeft -= action->width() + 6;
        action->move(actionsLeft, (choosegame::kRowHeight - action->height()) / 2);
    }
    const int textLeft = 12 + choosegame::kThumbnail + 14;
    const int textRight = m_editing ? actionsLeft - 8 : button->x() - 12;
    // With all four actions in a narrow row the difference can drop below zero; the floor of 80
    // keeps the label widths positive.
    const int textWidth = std::max(80, textRight - textLeft);
    // A saved game has its name on top and the details below. A start row has no name line, so its
    // description takes the height and is centred in it.
    if (m_save) {
        mainText->setGeometry(textLeft, 10, textWidth, 26);
        value->setGeometry(textLeft, 38, textWidth, choosegame::kRowHeight - 44);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        value->setGeometry(textLeft, 12, textWidth, choosegame::kRowHeight - 20);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    renameField->setGeometry(textLeft, 8, textWidth, 30);
}

void SavedGameCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x44, 90), 1));
    // The half pixel puts the one pixel pen on the middle of the last pixel row, at 91.5 in a row
    // 92 high, so the line is drawn sharp and not spread over two rows.
    p.drawLine(QPointF(12, height() - 0.5), QPointF(width() - 12, height() - 0.5));
}

// --- ChooseGameController --------------------------------------------------------------------------

ChooseGameController::ChooseGameController(SaveManager& saves, QWidget* parent)
    : BaseController(QStringLiteral("ChooseGame"), parent), m_saves(saves)
{
    setObjectName(QStringLiteral("ChooseGame"));
    setAccessibleName(QStringLiteral("Saved games"));
    // Its constructor already reads the save folders, so the rows are there when buildList runs
    // below.
    m_dataSource = new SavedGameDataSource(saves, this);
    // A game in play is not saved while the chooser is up.
    if (Game::sharedGameExists()) Game::sharedGame().setDoNotSave(true);

    m_blackdrop = new Blackdrop(this);
    m_blackdrop->setObjectName(QStringLiteral("blackdrop"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("animatableContent"));
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, choosegame::kParchment);
    m_panel->setPalette(palette);
    m_title = choosegame::makeLabel(m_panel, FontBook::fontWithName(GameUI::titleFontName(), 30), choosegame::kInk);
    m_title->setText(QStringLiteral("Saved Games"));
    m_title->setAlignment(Qt::AlignCenter);
    m_closeButton = new StandardButton(QStringLiteral("CLOSE"), m_panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->resize(110, 38);
    MenuArt::styleButton(m_closeButton, 1, 16);
    m_editButton = new StandardButton(QStringLiteral("EDIT"), m_panel);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setAccessibleName(QStringLiteral("Edit"));
    m_editButton->resize(110, 38);
    MenuArt::styleButton(m_editButton, 1, 16);
    // Stays hidden until viewDidAppear finds a saved game to edit.
    m_editButton->hide();
    connect(m_closeButton, &QAbstractButton::clicked, this, &ChooseGameController::cancelDialog);
    connect(m_editButton, &QAbstractButton::clicked, this, &ChooseGameController::toggleEditing);

    m_list = new QScrollArea(m_panel);
    m_list->setObjectName(QStringLiteral("gameList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    ScrollBarStyle::apply(m_list, Qt::Vertical);
    m_list->viewport()->setAutoFillBackground(false);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it. The
    // layout goes in before that call, as QScrollArea expects.
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_list->setWidget(m_listContent);
    // The content's width changes with the viewport, also when the scroll bar comes or goes, so
    // the headers follow the content's resize and not the window's.
    m_listContent->installEventFilter(this);

    NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:HideDescription"), [this](const Notification&) { hideDescription(); },
                                                    nullptr, this);
    // The list is built before layoutPanel, which sets the panel's geometry and then goes through
    // the cells.
    buildList();
    layoutPanel();
}

// The observer added in the constructor captures this, so it has to leave the notification center
// before the object goes.
ChooseGameController::~ChooseGameController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void ChooseGameController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    layoutPanel();
}

// The panel takes 78% of the width, at least 600, but leaves 20 at each side. A width of 1000
// gives 780, 700 gives 600, and 620 gives 580, because the margin wins over the minimum.
void ChooseGameController::layoutPanel()
{
    m_blackdrop->setGeometry(rect());
    const double w = std::min(width() - 40.0, std::max(600.0, width() * 0.78));
    const double h = height() - 60.0;
    m_panel->setGeometry(QRectF((width() - w) / 2, 30, w, h).toRect());
    m_title->setGeometry(0, 12, int(w), 44);
    m_closeButton->move(int(w) - m_closeButton->width() - 16, 14);
    m_editButton->move(16, 14);
    m_list->setGeometry(QRectF(10, 66, w - 20, h - 76).toRect());
    for (SavedGameCell* cell : m_cells) configureCell(cell);
}

// Rebuilds headers and cells from the data source's present rows. After a data reload it must run
// before anything uses the old cells, which still hold pointers to saves that are gone. Hiding the
// balloon first also clears m_showingGame, so a new save is not compared with a dead one.
void ChooseGameController::buildList()
{
    hideDescription();
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        // A row action can lead here from the clicked signal of a button inside the very cell
        // being removed, so the widget is deleted later, once that signal has returned. takeAt
        // gives up only the layout item, which is deleted at once; the closing stretch has no
        // widget.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    m_cells.clear();
    m_headers.clear();
    for (int section = 0; section < m_dataSource->numberOfSections(); ++section) {
        QLabel* header = choosegame::makeLabel(m_listContent, FontBook::fontWithName(GameUI::boldFontName(), 17), choosegame::kParchment);
        header->setObjectName(QStringLiteral("sectionHeader"));
        header->setText(m_dataSource->titleForHeader(section).toUpper());
        header->setFixedHeight(choosegame::kSectionHeight);
        header->setContentsMargins(14, 0, 0, 0);
        header->setAutoFillBackground(true);
        QPalette palette = header->palette();
        QColor band = GameUI::sagaBackgroundColor();
        // The header's text is light parchment, so a missing or light background colour is
        // replaced by a brown. On QColor's 0 to 255 scale the limit is 160, and the brown, with
        // parts 107, 74 and 43, comes to (107 + 43) / 2 = 75.
        if (!band.isValid() || band.lightness() > 160) band = QColor(0x6B, 0x4A, 0x2B);
        band.setAlphaF(0.85);
        palette.setColor(QPalette::Window, band);
        header->setPalette(palette);
        m_listLayout->addWidget(header, 0, Qt::AlignLeft);
        m_headers.append(header);
        for (int index = 0; index < m_dataSource->numberOfRows(section); ++index) {
            auto* cell = new SavedGameCell(section, index, m_listContent);
            connect(cell, &SavedGameCell::tappedBackground, this, [this](SavedGameCell* c) {
                if (c->save()) remind(c);
                else NotificationCenter::defaultCenter().post(QStringLiteral("Vh:HideDescription"), m_dataSource);
            });
            // The row is looked up at the time of the click, from the cell's position, so no row
            // pointer is stored in the connection. The actions below work the same way.
            connect(cell->button, &QAbstractButton::clicked, this, [this, cell] {
                m_dataSource->buttonTapped(cell->button, m_dataSource->row(cell->section(), cell->index()));
            });
            connect(cell->deleteButton, &QAbstractButton::clicked, this, [this, cell] { deleteRow(cell->section(), cell->index()); });
            connect(cell->duplicateButton, &QAbstractButton::clicked, this, [this, cell] { duplicateRow(cell->section(), cell->index()); });
            connect(cell->reportButton, &QAbstractButton::clicked, this, [this, cell] { reportRow(cell->section(), cell->index()); });
            connect(cell->renameButton, &QAbstractButton::clicked, this, [cell] {
                // The field starts with the folder's name, not the displayed one, because renaming
                // works on the slot folder.
                cell->renameField->setText(QDir(cell->save() ? cell->save()->folderURL() : QString()).dirName());
                cell->renameField->show();
                cell->renameField->raise();
                cell->renameField->setFocus();
                cell->renameField->selectAll();
            });
            connect(cell->renameField, &QLineEdit::returnPressed, this, [this, cell] {
                renameRow(cell->section(), cell->index(), cell->renameField->text());
            });
            m_listLayout->addWidget(cell);
            m_cells.append(cell);
            configureCell(cell);
        }
    }
    // Takes up spare height, so that a short list stays at the top and its rows are not spread
    // out.
    m_listLayout->addStretch(1);
    // The new headers have not been through a resize of the content yet, so they get their width
    // here.
    fitHeaders();
}

// A content width of 780 gives headers of 768. A header that already fits is left alone:
// setFixedWidth makes the layout work again, and this runs from the content's own resize events.
// The minimum is checked too, because a header may have the right width by chance without being
// fixed to it.
void ChooseGameController::fitHeaders()
{
    const int width = std::max(0, m_listContent->width() - choosegame::kHeaderGap);
    for (QLabel* header : m_headers)
        if (header->width() != width || header->minimumWidth() != width) header->setFixedWidth(width);
}

bool ChooseGameController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listContent && event->type() == QEvent::Resize) fitHeaders();
    // The resize is only watched; passing it on lets the content handle it as usual.
    return BaseController::eventFilter(watched, event);
}

// Fills a cell wholly from its row, so it can be called again whenever width, editing mode or
// offered actions change. A cell whose row no longer exists is left as it is.
void ChooseGameController::configureCell(SavedGameCell* cell)
{
    const BaseSavedGame* row = m_dataSource->row(cell->section(), cell->index());
    if (!row) return;
    const SavedGameButton spec = m_dataSource->buttonFor(cell->section(), cell->index());
    // Without a picture, a saved game gets the initial of its own text and a start row that of its
    // chapter. A picture is scaled to fit and keeps its proportions: 128 by 64 becomes 64 by 32.
    const QImage thumbnail = row->thumbnailOfSize(QSize(choosegame::kThumbnail, choosegame::kThumbnail));
    cell->icon->setPixmap(thumbnail.isNull() ? choosegame::emblemFor(row->isSave() ? row->text() : m_dataSource->titleForHeader(cell->section()),
                                                                     m_dataSource->chapter(cell->section()).trainer())
                                             : QPixmap::fromImage(thumbnail.scaled(choosegame::kThumbnail, choosegame::kThumbnail,
                                                                                  Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    cell->button->setTitle(spec.title, ControlButton::Normal);
    cell->button->setAccessibleName(spec.title);
    cell->button->setEnabled(spec.enabled);
    cell->button->setDown(false);
    if (row->isSave()) {
        cell->setSave(static_cast<const SavedGame*>(row));
        cell->mainText->setText(row->text());
        cell->mainText->show();
    } else {
        cell->setSave(nullptr);
        cell->mainText->clear();
        cell->mainText->hide();
    }
    cell->value->setText(m_dataSource->detailsFor(cell->section(), cell->index()));
    // Comes after setSave, because setEditing lays the cell out and the layout depends on whether
    // there is a save. Start rows stay out of editing mode even while the list is in it.
    cell->setEditing(m_editing && row->isSave());
}

SavedGameCell* ChooseGameController::cellFor(int section, int index) const
{
    for (SavedGameCell* cell : m_cells)
        if (cell->section() == section && cell->index() == index) return cell;
    return nullptr;
}

// Call this once the chooser is on screen: isVisible() is false while a parent is hidden, so
// before that the note would be skipped and no button would count as usable.
void ChooseGameController::viewDidAppear()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->hide();
        tutorial->triggerScreen(screen_ChooseGame, 0);
    }
    m_editButton->setVisible(m_saves.atLeastOneSavedGame());
    if (m_editButton->isVisible()) {
        if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && !tutorial->isShowing()) tutorial->showNote(QStringLiteral("SavedGames"), 3);
    }
    // The keys go to the default action: the newest saved game's button, else the first start
    // of a chapter that is not the tutorial, else the first button.
    const auto usable = [](const SavedGameCell* cell) { return cell->button && cell->button->isVisible() && cell->button->isEnabled(); };
    SavedGameCell* start = nullptr;
    SavedGameCell* first = nullptr;
    // The first usable saved game in list order ends the search at once; start rows are only
    // remembered. With a tutorial start, a disabled start and a third chapter's start, the focus
    // goes to the third. With the tutorial alone it goes there, and with nothing usable to the
    // list, so that the keys still reach the chooser.
    for (SavedGameCell* cell : std::as_const(m_cells)) {
        if (!usable(cell)) continue;
        if (cell->save()) {
            cell->button->setFocus(Qt::TabFocusReason);
            return;
        }
        if (!first) first = cell;
        if (!start && !m_dataSource->chapter(cell->section()).trainer()) start = cell;
    }
    if (SavedGameCell* cell = start ? start : first) cell->button->setFocus(Qt::TabFocusReason);
    else m_list->setFocus();
}

void ChooseGameController::cancelDialog()
{
    PlaySoundEffect(QStringLiteral("MenuNav"));
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    hideDescription();
    // Hidden at once but deleted later, because the close button's click or the key event that led
    // here is still being handled. This also keeps the object alive as the sender of the
    // notification below.
    hide();
    deleteLater();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kCloseToMainMenuNotification), this);
}

bool ChooseGameController::focusNextPrevChild(bool next) { return FocusScope::moveWithin(this, next); }

void ChooseGameController::keyPressEvent(QKeyEvent* event)
{
    // Each modifier is tested by itself, so the gesture also works with Shift held.
    if (event->key() == Qt::Key_R && (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::AltModifier)) {
        handleHiddenGesture();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancelDialog();
        return;
    }
    BaseController::keyPressEvent(event);
}

void ChooseGameController::handleHiddenGesture()
{
    NotificationCenter::defaultCenter().post(QStringLiteral("Vh:HideDescription"), this);
    // Report is offered from now on in this run, to every player who knows the gesture.
    EnableReportButton();
    // Filling the cells again makes layoutContents ask ShowReportButton() anew. The button appears
    // at once if the list is being edited, otherwise when editing starts.
    for (SavedGameCell* cell : m_cells) configureCell(cell);
    if (!QAEnabled()) return;
    // Sections count from 0, so 2 is the third. With fewer sections, or an empty third one,
    // cellFor returns null and the list stays put.
    if (SavedGameCell* cell = cellFor(2, 0)) m_list->ensureWidgetVisible(cell, 0, 0);
}

void ChooseGameController::toggleEditing()
{
    PlayClickSound();
    m_editing = !m_editing;
    m_editButton->setTitle(m_editing ? QStringLiteral("DONE") : QStringLiteral("EDIT"), ControlButton::Normal);
    for (SavedGameCell* cell : m_cells) configureCell(cell);
}

// Can be called with no balloon up. m_balloon is a guarded pointer, so a balloon destroyed
// elsewhere reads as null here.
void ChooseGameController::hideDescription()
{
    if (m_balloon) DescriptionBox::removeFromSuperview(m_balloon);
    m_balloon = nullptr;
    m_showingGame = nullptr;
}

// Shows one balloon at a time. With A's up, a click on A only hides it, and a click on B hides A's
// and shows B's. A null cell or a start row just hides what is there.
void ChooseGameController::remind(SavedGameCell* cell)
{
    // Remembered before hideDescription clears it; otherwise a second click on the same row would
    // open the balloon again.
    const SavedGame* shown = m_showingGame;
    hideDescription();
    if (!cell || !cell->save() || cell->save() == shown) return;
    const SavedGame* save = cell->save();
    m_showingGame = save;
    if (save->reminder().isEmpty()) {
        // The synopsis comes from the game itself: loaded on its own, then dropped again.
        Game::reset();
        QString error;
        QString reminder;
        // The text is copied out before the second reset drops the loaded game. If loading fails,
        // the error takes the synopsis's place in the balloon.
        if (SlotGame* loaded = m_saves.loadPreviousFromDirectory(save->folderURL(), &error))
            reminder = static_cast<GameSlot*>(loaded)->game().synopsis();
        else
            reminder = error;
        Game::reset();
        // Kept on the save object, so the next click on this row needs no loading. A reload makes
        // new row objects, and the text is then fetched again.
        const_cast<SavedGame*>(save)->setReminder(reminder);
    }
    if (save->reminder().isEmpty()) return;
    // Beside the row's button, pointing at it, so that the clan's name stays in view.
    const QPoint point = cell->mapTo(this, QPoint(cell->button->x() - 6, cell->height() / 2));
    // A child of the chooser and not of the list, so the scroll area does not clip it; hence the
    // point is mapped to the chooser's coordinates.
    m_balloon = new DescriptionBox(save->reminder(), 'G', QPointF(point), DescriptionBox::LeftOfPoint, this);
    m_balloon->show();
    m_balloon->raise();
}

// Gives null for a start row or a position out of range, and the row actions below stop on that.
// The pointer is only good until the next reload.
const SavedGame* ChooseGameController::saveAt(int section, int index) const
{
    const BaseSavedGame* row = m_dataSource->row(section, index);
    return row && row->isSave() ? static_cast<const SavedGame*>(row) : nullptr;
}

// The data comes first, since buildList reads it. Positions can shift here, so a section and index
// from before may name another row afterwards.
void ChooseGameController::reload()
{
    m_dataSource->reload();
    buildList();
    m_editButton->setVisible(m_saves.atLeastOneSavedGame());
    // Once the last saved game is gone the DONE button is hidden too, and nothing on the panel
    // could end editing mode, so it is ended here.
    if (!m_editButton->isVisible() && m_editing) toggleEditing();
}

void ChooseGameController::deleteRow(int section, int index)
{
    const SavedGame* save = saveAt(section, index);
    if (!save) return;
    // The save is used before reload() destroys it. A failure is logged, and the list is read
    // again either way, so it shows what is really in the folders.
    if (!m_saves.deleteSavedGame(*save)) Log::error(QStringLiteral("Could not delete %1").arg(save->folderURL()));
    reload();
}

void ChooseGameController::duplicateRow(int section, int index)
{
    const SavedGame* save = saveAt(section, index);
    // QA mode is checked here as well as in the cell's layout, so a direct call is refused too.
    if (!save || !QAEnabled()) return;
    m_saves.duplicateSavedGame(*save);
    reload();
}

bool ChooseGameController::renameRow(int section, int index, const QString& newName)
{
    const SavedGame* save = saveAt(section, index);
    if (!save || !QAEnabled()) return false;
    QString error;
    // Spaces around the name are dropped, so " Red Fox " is passed on as "Red Fox".
    const bool renamed = m_saves.renameSavedGame(*save, newName.trimmed(), &error);
    if (!renamed) VarnholDialog::showIn(this, QStringLiteral("Could not rename"), error, QStringLiteral("OK"), QString(), nullptr);
    // Runs after a refusal as well: the new cells start with their rename field hidden, so the
    // rejected text goes away.
    reload();
    return renamed;
}

void ChooseGameController::reportRow(int section, int index)
{
    const SavedGame* save = saveAt(section, index);
    if (!save || !ShowReportButton()) return;
    QString error;
    if (SlotGame* loaded = m_saves.loadSnapshotFromDirectory(save->folderURL(), &error, false)) {
        // The report is made from the loaded game itself, so this has to come before the reset
        // below.
        ReportMailer::mailReportFor(static_cast<GameSlot*>(loaded)->game(), false, false, this);
    } else {
        VarnholDialog::showIn(this, QStringLiteral("Could not load saved game"), error, QStringLiteral("OK"), QString(), nullptr);
    }
    // The report is written; the game stays closed (the chooser is on the main menu).
    Game::reset();
    // Editing mode ends whether the report was written or the game could not be loaded.
    if (m_editing) toggleEditing();
}
