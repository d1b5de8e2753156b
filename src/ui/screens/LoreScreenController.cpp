// The Lore screen.
#include "ui/screens/LoreScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "ui/dialogs/MythDialogController.h"
#include "ui/screens/LoreDataSource.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/MetricsVh.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace lorescreen {

// Builds a page with two lists side by side above a manual button, and turns a chosen row into a
// topic for the myth dialog. The constructor joins each list to a data source the controller owns,
// and setupUI and updateUI refill both sources through fillLists. Clicks and opening keys meet in
// tableViewDidSelectRow, which tells the lists apart by pointer, so both routes pass the list
// along with the row.
QListView* makeLoreList(QWidget* parent, const QString& name)
{
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the style sheet transparent and the viewport not filling itself, the page drawn by
    // paintEvent shows behind the rows.
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAttribute(Qt::WA_TranslucentBackground);
    list->viewport()->setAutoFillBackground(false);
    return list;
}

StandardLabel* makeLoreCaption(const QString& text, QWidget* parent)
{
    auto* label = new StandardLabel(parent);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * 1.4));
    label->setTextColor(ManagementController::inkColor());
    return label;
}

}  // namespace lorescreen

// Lays out and connects the widgets but fetches no records: the lists stay empty until setupUI or
// updateUI fills them.
LoreScreenController::LoreScreenController(QWidget* parent) : ManagementController(QStringLiteral("LoreScreen"), parent)
{
    setScreenIndex(screen_Lore);
    using namespace lorescreen;
    auto* page = new QVBoxLayout(this);
    // On the phone the captions keep clear of the help and menu buttons in the top corners.
    setPageMargins(GameUI::bigLayout() ? QMargins(40, 24, 40, 22) : QMargins(40, 38, 40, 12));
    page->setSpacing(GameUI::bigLayout() ? 10 : 4);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(GameUI::bigLayout() ? 36 : 20);
    auto* myths = new QVBoxLayout();
    myths->addWidget(makeLoreCaption(QStringLiteral("Myths"), this));
    m_mythList = makeLoreList(this, QStringLiteral("mythList"));
    m_mythList->setAccessibleName(QStringLiteral("Myths"));
    myths->addWidget(m_mythList, 1);
    auto* history = new QVBoxLayout();
    history->addWidget(makeLoreCaption(QStringLiteral("History"), this));
    m_historyList = makeLoreList(this, QStringLiteral("historyList"));
    m_historyList->setAccessibleName(QStringLiteral("History"));
    history->addWidget(m_historyList, 1);
    columns->addLayout(myths, 1);
    columns->addLayout(history, 1);
    page->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout();
    // Equal stretches on both sides keep the button centred.
    buttons->addStretch(1);
    m_manualButton = new PageButton(QStringLiteral("Manual"), this);
    m_manualButton->setObjectName(QStringLiteral("manualButton"));
    m_manualButton->setAccessibleName(QStringLiteral("Manual"));
    m_manualButton->setMinimumSize(150, GameUI::bigLayout() ? 40 : 32);
    buttons->addWidget(m_manualButton);
    buttons->addStretch(1);
    page->addLayout(buttons);
    connect(m_manualButton, &QAbstractButton::clicked, this, &LoreScreenController::showManual);

    // setModel takes no ownership: the sources belong to the unique_ptr members, so they must
    // outlive their use by the lists.
    m_mythDataSource = std::make_unique<MythDataSource>(QStringLiteral("DeityCell"));
    m_mythList->setModel(m_mythDataSource.get());
    m_mythDataSource->cooperateWithTableView(m_mythList);
    m_historyDataSource = std::make_unique<LoreDataSource>(QStringLiteral("ListCell"));
    m_historyList->setModel(m_historyDataSource.get());
    m_historyDataSource->cooperateWithTableView(m_historyList);
    for (QListView* list : {m_mythList, m_historyList}) {
        // The signal carries only the index, so the lambda captures which list sent it.
        connect(list, &QAbstractItemView::clicked, this, [this, list](const QModelIndex& index) { tableViewDidSelectRow(list, index.row()); });
        // Return, Enter or Space on the row the keys are on opens it, as a click does.
        list->installEventFilter(this);
    }
}

bool LoreScreenController::eventFilter(QObject* watched, QEvent* event)
{
    // Matching watched against the two lists is what makes the cast to QListView below valid.
    if (event->type() == QEvent::KeyPress && (watched == m_mythList || watched == m_historyList)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* list = static_cast<QListView*>(watched);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // The keypad's Enter arrives with KeypadModifier, so that one is let through, while
        // Shift+Return, say, goes on to the base class. Auto-repeat is ignored so that a held key
        // opens one dialog, and an empty list has no valid current index.
        if (opens && !(key->modifiers() & ~Qt::KeypadModifier) && !key->isAutoRepeat() && list->currentIndex().isValid()) {
            // The current row may be unselected, since choosing in the other list clears this
            // one's selection but not its current index.
            list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::ClearAndSelect);
            tableViewDidSelectRow(list, list->currentIndex().row());
            // Consumes the key, so the list does not handle it as well.
            return true;
        }
    }
    return ManagementController::eventFilter(watched, event);
}

// Members are destroyed right after this body, but the lists, as child widgets, live until the
// QWidget base is destroyed.
LoreScreenController::~LoreScreenController()
{
    // The lists let go of their models before the models go.
    m_mythList->setModel(nullptr);
    m_historyList->setModel(nullptr);
}

void LoreScreenController::setupUI()
{
    ManagementController::setupUI();
    fillLists();
}

void LoreScreenController::updateUI()
{
    ManagementController::updateUI();
    fillLists();
}

void LoreScreenController::fillLists()
{
    // With no game, both lists keep what they had; with a game but no clan, only the myths do.
    if (!Game::sharedGameExists()) return;
    if (const PlayerClan* us = PlayerClan::playerClan()) m_mythDataSource->setMyths(us->mythsKnownPerformable(false));
    // The model reset inside setLore also drops the history list's selection and current row, so
    // each refill clears them.
    m_historyDataSource->setLore(Game::sharedGame().chapter().allLore());
}

void LoreScreenController::didAnimateIn() { ManagementController::didAnimateIn(); }

// Any list other than the history list is taken as the myth list. The other list's selection is
// cleared even when the row turns out to have no topic.
void LoreScreenController::tableViewDidSelectRow(QListView* list, int row)
{
    QString topic;
    if (list == m_historyList) {
        m_mythList->clearSelection();
        if (const LoreInfo* info = m_historyDataSource->loreForRow(row)) topic = info->filename;
    } else {
        m_historyList->clearSelection();
        if (const MythInfo* info = m_mythDataSource->mythInfoForRow(row)) topic = info->filename;
    }
    // A row without a record, or a record with an empty file name, leaves the topic empty and
    // opens nothing.
    if (!topic.isEmpty()) MythDialogController::showDialogWithTopic(topic);
}

void LoreScreenController::showManual()
{
    PlaySoundEffect(QStringLiteral("MenuNav"));
    MetricsVh::logEvent(QStringLiteral("ShowManual"), {{QStringLiteral("screen"), QStringLiteral("Lore")}});
    // Without a shell, the sound and the logged event still happen, but no screen opens.
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Manual);
}

QRectF LoreScreenController::rectForElement(const QString& name) const
{
    if (name != QLatin1String("ManualButton")) return ManagementController::rectForElement(name);
    // In window coordinates, moved 20 left and 10 up with the size unchanged: a 150 by 40 button
    // at (400, 500) gives a 150 by 40 rectangle at (380, 490).
    return QRectF(m_manualButton->mapTo(m_manualButton->window(), QPoint(0, 0)), m_manualButton->size()).translated(-20, -10);
}

void LoreScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
