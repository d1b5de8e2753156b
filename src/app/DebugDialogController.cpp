// The debug console's panel, modes and buttons.
#include "app/DebugDialogController.h"

#include "app/DebugCommands.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/toolkit/WholeRowViews.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace debugdialog {

// The name of the last script chosen in script mode, kept in a function-local static so that it
// outlives the dialog, which is deleted on closing. It comes back by reference because
// didSelectRow assigns through it and forgetLastScript clears it.
QString& lastScriptName()
{
    static QString name;
    return name;
}

// A click leaves the keyboard focus where it was, so typing in the search bar or the note editor
// goes on after a button is used.
QPushButton* makeConsoleButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(title);
    return button;
}

// The console's look: a dark panel with light text, readable over any screen.
const char kConsoleStyle[] =
    "QWidget#debugPanel { background: #1d1a17; border: 1px solid #8a6f4a; border-radius: 8px; }"
    "QWidget#debugPanel QLabel { color: #e8dcc4; }"
    "QPushButton { color: #f4ead6; background: #4a3b2a; border: 1px solid #9c7f55; border-radius: 4px; padding: 3px 8px; }"
    "QPushButton:disabled { color: #8c8174; background: #2f271f; border-color: #55483a; }"
    "QPushButton:checked { background: #8a5a22; }"
    "QLineEdit, QPlainTextEdit, QListView { color: #f4ead6; background: #2a2520; border: 1px solid #5f4e3a; "
    "selection-background-color: #8a5a22; selection-color: #ffffff; }"
    // The console's thin bars, light on its dark ground, without arrows.
    "QScrollBar:vertical { background: transparent; border: none; width: 6px; margin: 3px 0px 3px 0px; }"
    "QScrollBar::handle:vertical { background: #9c7f55; border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { border: none; background: none; height: 0px; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
    "QScrollBar:horizontal { background: transparent; border: none; height: 6px; margin: 0px 3px 0px 3px; }"
    "QScrollBar::handle:horizontal { background: #9c7f55; border-radius: 3px; min-width: 24px; }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { border: none; background: none; width: 0px; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }";

}  // namespace debugdialog

// --- DebugDialogDataSource ----------------------------------------------------------------------

DebugDialogDataSource::DebugDialogDataSource(QStringList all, QObject* parent)
    : QAbstractListModel(parent), m_all(std::move(all)), m_data(m_all)
{
}

// Keeps the entries that contain `text` anywhere, in any letter case and in their original order;
// "raid" would keep both "Raid" and "Big raid". It filters from m_all and not from the rows now
// shown, so shortening the text brings entries back.
void DebugDialogDataSource::filterBy(const QString& text)
{
    // The row count changes at once, so the view is told through a model reset. That also drops
    // the list's current row, without a currentChanged signal.
    beginResetModel();
    if (text.isEmpty()) {
        m_data = m_all;
    } else {
        m_data.clear();
        for (const QString& entry : m_all)
            if (entry.contains(text, Qt::CaseInsensitive)) m_data << entry;
    }
    endResetModel();
}

// A flat list: a valid parent is a row, and rows have no children.
int DebugDialogDataSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_data.size()); }

// Display and accessible text are the same string; other roles, and rows past the filtered end,
// give an empty QVariant.
QVariant DebugDialogDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_data.size()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m_data.at(index.row());
    return QVariant();
}

// --- DebugDialogController ------------------------------------------------------------------------

void DebugDialogController::installInGameScreen()
{
    // The screen becomes the Qt parent and so owns the console; the underlying controller is just
    // looked at, to learn whether a scene is showing. Note that the two arguments swap places
    // here.
    GameScreenController::setDebugDialogMaker([](GameScreenController* screen, BaseController* underlying) -> QWidget* {
        return new DebugDialogController(underlying, screen);
    });
}

// Returns a reference to the shared name: a later selection or forgetLastScript changes what the
// caller sees. Take a copy to keep it.
const QString& DebugDialogController::lastScript() { return debugdialog::lastScriptName(); }
void DebugDialogController::forgetLastScript() { debugdialog::lastScriptName().clear(); }

// Builds all widgets first and enters script mode last, because showScripts already uses the list,
// the info pane, the action buttons and the forced-results label.
DebugDialogController::DebugDialogController(BaseController* underlyingScreen, QWidget* parent)
    : QWidget(parent), m_underlyingScreen(underlyingScreen)
{
    using debugdialog::makeConsoleButton;
    setObjectName(QStringLiteral("DebugDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QString::fromLatin1(debugdialog::kConsoleStyle));
    m_container = new QWidget(this);
    // The style sheet finds the panel by this object name; under another name it loses its
    // background, its border and the light label text.
    m_container->setObjectName(QStringLiteral("debugPanel"));
    m_container->setAttribute(Qt::WA_StyledBackground);

    auto* modes = new QHBoxLayout;
    m_debugButton = makeConsoleButton(QStringLiteral("Commands"), m_container);
    m_musicButton = makeConsoleButton(QStringLiteral("Music"), m_container);
    m_scriptButton = makeConsoleButton(QStringLiteral("Scripts"), m_container);
    m_variablesButton = makeConsoleButton(QStringLiteral("Variables"), m_container);
    for (QPushButton* button : {m_debugButton, m_musicButton, m_scriptButton, m_variablesButton}) modes->addWidget(button);
    modes->addStretch(1);
    auto* noteButton = makeConsoleButton(QStringLiteral("Note"), m_container);
    auto* closeButton = makeConsoleButton(QStringLiteral("Close"), m_container);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    modes->addWidget(noteButton);
    modes->addWidget(closeButton);
    connect(m_debugButton, &QPushButton::clicked, this, &DebugDialogController::showDebugStuff);
    connect(m_musicButton, &QPushButton::clicked, this, &DebugDialogController::showMusic);
    // Goes through a lambda because showScripts takes a bool: connected directly, it would receive
    // the button's checked flag, which is false here, and the last script would not be selected
    // again.
    connect(m_scriptButton, &QPushButton::clicked, this, [this] { showScripts(true); });
    connect(m_variablesButton, &QPushButton::clicked, this, &DebugDialogController::showVariables);
    connect(noteButton, &QPushButton::clicked, this, &DebugDialogController::showAnnotations);
    connect(closeButton, &QPushButton::clicked, this, &DebugDialogController::close);

    m_searchBar = new QLineEdit(m_container);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setClearButtonEnabled(true);
    // textEdited fires for the user's typing and not for setText() or clear(), so code that
    // changes the search text itself must also filter the list.
    connect(m_searchBar, &QLineEdit::textEdited, this, &DebugDialogController::searchTextChanged);
    m_list = new QListView(m_container);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its view ends on a whole row; the rows below come up as it scrolls.
    WholeRows::endOnAWholeRow(m_list);

    auto* actions = new QHBoxLayout;
    m_exploreButton = makeConsoleButton(QStringLiteral("Explore"), m_container);
    m_queueButton = makeConsoleButton(QStringLiteral("Queue"), m_container);
    m_runButton = makeConsoleButton(QStringLiteral("Run"), m_container);
    m_setTriggerButton = makeConsoleButton(QStringLiteral("Set Trigger"), m_container);
    for (QPushButton* button : {m_setTriggerButton, m_exploreButton, m_queueButton, m_runButton}) actions->addWidget(button);
    connect(m_runButton, &QPushButton::clicked, this, &DebugDialogController::runSelected);
    connect(m_queueButton, &QPushButton::clicked, this, &DebugDialogController::queueSelected);
    connect(m_exploreButton, &QPushButton::clicked, this, &DebugDialogController::exploreSelected);
    connect(m_setTriggerButton, &QPushButton::clicked, this, &DebugDialogController::setTriggerFromSelection);

    auto* left = new QVBoxLayout;
    left->addWidget(m_searchBar);
    left->addWidget(m_list, 1);
    left->addLayout(actions);

    m_info = new QPlainTextEdit(m_container);
    m_info->setObjectName(QStringLiteral("info"));
    m_info->setReadOnly(true);
    m_forceInfo = new QLabel(m_container);
    m_forceInfo->setObjectName(QStringLiteral("forceInfo"));
    m_forceInfo->setTextFormat(Qt::PlainText);
    auto* forces = new QHBoxLayout;
    // Each row pairs a caption with its handler. The caption also makes the object name, so "Win"
    // gives "forceWin"; renaming a caption renames the widget for whoever looks it up.
    const struct {
        const char* title;
        void (DebugDialogController::*action)();
    } forceButtons[] = {{"Win", &DebugDialogController::pushWin},
                        {"Lose", &DebugDialogController::pushLose},
                        {"Reset", &DebugDialogController::resetWinLose},
                        {"Max", &DebugDialogController::pushMax},
                        {"One", &DebugDialogController::pushOne}};
    for (const auto& force : forceButtons) {
        auto* button = makeConsoleButton(QString::fromLatin1(force.title), m_container);
        button->setObjectName(QStringLiteral("force%1").arg(QString::fromLatin1(force.title)));
        connect(button, &QPushButton::clicked, this, force.action);
        forces->addWidget(button);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(m_info, 1);
    auto* forcedCaption = new QLabel(QStringLiteral("Forced results and rolls:"), m_container);
    right->addWidget(forcedCaption);
    right->addWidget(m_forceInfo);
    right->addLayout(forces);

    // The note editor, over the lower part of the panel when shown.
    m_annotationGroup = new QWidget(m_container);
    m_annotationGroup->setObjectName(QStringLiteral("annotationGroup"));
    auto* noteLayout = new QVBoxLayout(m_annotationGroup);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_annotations = new QPlainTextEdit(m_annotationGroup);
    m_annotations->setObjectName(QStringLiteral("annotations"));
    m_annotations->setPlaceholderText(QStringLiteral("A note for the log and the saga"));
    noteLayout->addWidget(m_annotations, 1);
    auto* noteButtons = new QHBoxLayout;
    noteButtons->addStretch(1);
    auto* cancelNote = makeConsoleButton(QStringLiteral("Cancel"), m_annotationGroup);
    auto* saveNote = makeConsoleButton(QStringLiteral("Annotate"), m_annotationGroup);
    noteButtons->addWidget(cancelNote);
    noteButtons->addWidget(saveNote);
    noteLayout->addLayout(noteButtons);
    connect(cancelNote, &QPushButton::clicked, this, &DebugDialogController::cancelAnnotations);
    connect(saveNote, &QPushButton::clicked, this, &DebugDialogController::annotate);
    m_annotationGroup->hide();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* panel = new QVBoxLayout(m_container);
    panel->setContentsMargins(12, 10, 12, 10);
    panel->addLayout(modes);
    panel->addLayout(columns, 1);
    panel->addWidget(m_annotationGroup);

    // Loading: script mode, the actions off until a row is chosen, the trigger hidden; over a
    // scene, the scene's script is looked for at once.
    showScripts(false);
    refreshForceInfo();
    // The cast gives null both for no underlying screen and for one that is not a scene; the
    // script chosen last is then selected instead.
    if (auto* scene = qobject_cast<SceneController*>(m_underlyingScreen.data())) {
        // setText does not emit textEdited, so the filter is applied by hand. This narrows the
        // list without choosing a row, and the script actions stay off.
        m_searchBar->setText(scene->scriptName());
        searchTextChanged(scene->scriptName());
    } else {
        selectEntry(lastScript());
    }
}

DebugDialogController::~DebugDialogController() = default;

// The one place that ties a mode to its button; a new mode needs a case here and an entry in the
// list of enableButtonsExcept, which uses the result without a null check.
QPushButton* DebugDialogController::modeButton(Mode mode) const
{
    switch (mode) {
    case Commands: return m_debugButton;
    case Music: return m_musicButton;
    case Scripts: return m_scriptButton;
    case Variables: return m_variablesButton;
    }
    return nullptr;
}

// The common part of all mode changes: it swaps in a fresh model with `rows`, clears the search
// and marks the mode. The callers then show, hide and enable the action buttons and, where the
// mode has one, fill the info pane.
void DebugDialogController::switchTo(Mode mode, const QString& placeholder, QStringList rows)
{
    // Set before the list changes, since didSelectRow decides by m_what what a chosen row means.
    m_what = mode;
    m_searchBar->clear();
    m_searchBar->setPlaceholderText(placeholder);
    auto* source = new DebugDialogDataSource(std::move(rows), this);
    source->filterBy(QString());
    m_list->setModel(source);
    // The old model goes after the view has moved to the new one; on the first call there is none.
    if (m_dataSource) m_dataSource->deleteLater();
    m_dataSource = source;
    // setModel gives the list a new selection model, so this connection must be made again after
    // each swap. It reacts to the current row, so arrow keys count as choosing just as clicks do.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { didSelectRow(index.row()); });
    m_list->scrollToTop();
    enableButtonsExcept(mode);
}

// The disabled button shows which mode is on, and keeps a second click from rebuilding the same
// list.
void DebugDialogController::enableButtonsExcept(Mode mode)
{
    for (Mode each : {Commands, Music, Scripts, Variables}) modeButton(each)->setEnabled(each != mode);
}

// Run is shared with the command mode, so switching these three off also covers "Do It" there.
void DebugDialogController::enableScriptActions(bool on)
{
    for (QPushButton* button : {m_exploreButton, m_queueButton, m_runButton}) button->setEnabled(on);
}

void DebugDialogController::refreshForceInfo() { m_forceInfo->setText(DebugCommands::forceInfo()); }

// Without a game the commands of chapter 1 are listed. The Run button serves as "Do It" and stays
// off until didSelectRow sees a command.
void DebugDialogController::showDebugStuff()
{
    switchTo(Commands, QStringLiteral("Debug command"),
             DebugCommands::allCommands(Game::sharedGameExists() ? Game::sharedGame().chapterCode() : 1));
    m_exploreButton->hide();
    m_queueButton->hide();
    m_runButton->show();
    m_runButton->setText(QStringLiteral("Do It"));
    m_runButton->setEnabled(false);
    m_setTriggerButton->hide();
    m_info->setPlainText(DebugCommands::commandInfo());
}

// No action button is needed: choosing a row plays the cue at once.
void DebugDialogController::showMusic()
{
    switchTo(Music, QStringLiteral("Music"), DebugCommands::allMusic());
    m_exploreButton->hide();
    m_queueButton->hide();
    m_runButton->hide();
    m_setTriggerButton->hide();
    m_info->setPlainText(DebugCommands::stateInfo());
    refreshForceInfo();
}

// `selectLast` chooses the last script again when the user returns to this mode. The constructor
// passes false because it decides for itself between the scene's script and the last one.
void DebugDialogController::showScripts(bool selectLast)
{
    switchTo(Scripts, QStringLiteral("Script name"), DebugCommands::scriptNames());
    for (QPushButton* button : {m_exploreButton, m_queueButton, m_runButton}) button->show();
    m_runButton->setText(QStringLiteral("Run"));
    enableScriptActions(false);
    m_setTriggerButton->hide();
    m_info->setPlainText(DebugCommands::stateInfo());
    refreshForceInfo();
    // Must follow enableScriptActions(false), since a successful selection turns the actions back
    // on.
    if (selectLast) selectEntry(lastScript());
}

void DebugDialogController::showVariables()
{
    QStringList names;
    // The names are read once, on entering the mode; a variable created later appears after
    // leaving the mode and coming back. Without a game the list is empty.
    if (Game::sharedGameExists()) names = Game::sharedGame().osl().allVariableNames();
    switchTo(Variables, QStringLiteral("Variable name"), names);
    m_exploreButton->hide();
    m_queueButton->hide();
    m_runButton->hide();
    m_setTriggerButton->show();
    // Stays off until the chosen variable holds a clan or a person.
    m_setTriggerButton->setEnabled(false);
}

// Filtering drops the current row without a signal, so the actions are switched off here;
// otherwise they would stay lit with nothing chosen. A new choice in the list enables them again.
void DebugDialogController::searchTextChanged(const QString& text)
{
    m_dataSource->filterBy(text);
    enableScriptActions(false);
    m_setTriggerButton->setEnabled(false);
}

// Chooses and shows the row for `entry`, and returns false when there is none. An entry hidden by
// the current filter is still found, at the price of clearing the search.
bool DebugDialogController::selectEntry(const QString& entry)
{
    if (entry.isEmpty() || !m_dataSource) return false;
    int row = m_dataSource->rowContaining(entry);
    if (row < 0) {
        // clear() does not emit textEdited, so the full list has to be restored explicitly before
        // the second lookup.
        m_searchBar->clear();
        m_dataSource->filterBy(QString());
        row = m_dataSource->rowContaining(entry);
    }
    if (row < 0) return false;
    const QModelIndex index = m_dataSource->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    // Called directly as well, because setCurrentIndex signals nothing when the row is already
    // current. For a script, handling the same row twice has the same result as once.
    didSelectRow(row);
    return true;
}

// With no current row the index is invalid and its row is -1; callers treat an empty string as
// nothing chosen.
QString DebugDialogController::selectedEntry() const
{
    return m_dataSource ? m_dataSource->dataForRow(m_list->currentIndex().row()) : QString();
}

// What choosing a row does depends on the mode: a variable shows its value, a command arms "Do
// It", a cue plays, and a script is remembered, described and made ready for the actions.
void DebugDialogController::didSelectRow(int row)
{
    const QString entry = m_dataSource->dataForRow(row);
    if (entry.isEmpty()) return;
    switch (m_what) {
    case Variables: {
        const OSLValuePtr value = Game::variable(entry);
        m_info->setPlainText(value ? value->detailedDescription() : QString());
        // Both are cleared first, so at most one is set afterwards and the trigger never mixes
        // this variable with an earlier one.
        m_lastClan = nullptr;
        m_lastPerson = nullptr;
        // Lists are ruled out before asking for a clan or person. A failed cast leaves null, which
        // keeps the trigger button off.
        if (value && !value->isList() && value->isClan()) m_lastClan = dynamic_cast<const Clan*>(value->clan());
        else if (value && !value->isList() && value->isPerson()) m_lastPerson = dynamic_cast<const Person*>(value->playerClanPerson());
        m_setTriggerButton->setEnabled(m_lastClan || m_lastPerson);
        return;
    }
    case Commands: m_runButton->setEnabled(true); return;
    case Music: PlayAdventureMusic(entry); return;
    case Scripts:
        debugdialog::lastScriptName() = entry;
        m_info->setPlainText(DebugCommands::scriptInfo(entry));
        enableScriptActions(true);
        return;
    }
}

// The "Do It" and "Run" button. A command decides by its result whether the console closes;
// running a script closes it in any case.
void DebugDialogController::runSelected()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) return;
    if (m_what == Commands) {
        doCommand(entry);
        return;
    }
    // close() just starts the slide, so the script is started while the panel is still leaving.
    // The name was copied beforehand and does not depend on the list.
    close();
    DebugCommands::runScript(entry);
}

// The text is shown before the close check, for commands that leave the console open: known = true
// with closesConsole = false keeps the panel up with its info. An unknown name also leaves it
// open.
void DebugDialogController::doCommand(const QString& command)
{
    const DebugCommands::Result result = DebugCommands::doCommand(command);
    if (!result.info.isEmpty()) m_info->setPlainText(result.info);
    if (result.known && result.closesConsole) close();
}

// The console stays open and the pane is read again after queueing, so the new item shows in the
// queue. With nothing chosen this merely refreshes the pane.
void DebugDialogController::queueSelected()
{
    const QString entry = selectedEntry();
    if (!entry.isEmpty()) DebugCommands::queueScript(entry);
    m_info->setPlainText(DebugCommands::stateInfo());
}

void DebugDialogController::exploreSelected()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) return;
    const DebugCommands::Warning warning = DebugCommands::exploreScript(entry);
    // An empty title means there is nothing to warn about. The dialog appears over the console,
    // which stays open.
    if (!warning.title.isEmpty()) VarnholDialog::showIn(this, warning.title, warning.message, QStringLiteral("OK"), QString(), {});
}

// Passes on what didSelectRow found: one of the two is null, and the button is enabled only while
// the other is set.
void DebugDialogController::setTriggerFromSelection() { DebugCommands::setTrigger(m_lastClan, m_lastPerson); }

// Like the other four force handlers, it reads the label back from DebugCommands after the change,
// so the console keeps no copy of the forced results.
void DebugDialogController::pushWin()
{
    DebugCommands::pushWin();
    refreshForceInfo();
}

void DebugDialogController::pushLose()
{
    DebugCommands::pushLose();
    refreshForceInfo();
}

void DebugDialogController::resetWinLose()
{
    DebugCommands::resetWinLose();
    refreshForceInfo();
}

void DebugDialogController::pushMax()
{
    DebugCommands::pushMax();
    refreshForceInfo();
}

void DebugDialogController::pushOne()
{
    DebugCommands::pushOne();
    refreshForceInfo();
}

// The Note button works as a toggle: a second click hides the editor again.
void DebugDialogController::showAnnotations()
{
    if (m_annotationGroup->isVisible()) {
        cancelAnnotations();
        return;
    }
    m_annotationGroup->show();
    m_annotations->setFocus();
}

// Hides the editor but keeps its text, so an unfinished note is there when the editor is opened
// again. annotate clears the text before coming here.
void DebugDialogController::cancelAnnotations()
{
    m_annotationGroup->hide();
    m_searchBar->setFocus();
}

void DebugDialogController::annotate()
{
    // Trimmed so that a note of blanks or line breaks counts as empty. Such a note, or one written
    // without a game, is dropped, and the editor is cleared and hidden all the same.
    const QString note = m_annotations->toPlainText().trimmed();
    if (!note.isEmpty() && Game::sharedGameExists()) DebugCommands::annotate(note);
    m_annotations->clear();
    cancelAnnotations();
}

// Slides the panel off the top, then emits closed() and deletes the dialog. The object lives on
// until the slide ends, so callers may still use it right after this returns.
void DebugDialogController::close()
{
    // Escape or the buttons can call this again during the slide; without the flag a second
    // animation would start. It is never reset, as a closing dialog does not come back.
    if (m_closing) return;
    m_closing = true;
    // The animation's callbacks may run after the dialog has been destroyed, for instance along
    // with its parent screen; the guarded pointer is null then and they do nothing.
    QPointer<DebugDialogController> self(this);
    const QTransform above = UIViewCorvel::offscreenAbove(m_container);
    UIViewCorvel::animate(
        m_container, QStringLiteral("debugSlide"), GameUI::standardDuration(), 0,
        [self, above](double t) {
            if (self) UIViewCorvel::setTransform(self->m_container, QTransform::fromTranslate(0, above.dy() * t));
        },
        [self](bool) {
            if (!self) return;
            // Emitted while the dialog is still whole; deleteLater puts off the deletion until
            // control is back in the event loop.
            Q_EMIT self->closed();
            self->hide();
            self->deleteLater();
        });
}

void DebugDialogController::layoutPanel()
{
    // Leaves a margin of one twenty-fourth on each side, in whole pixels: a 1200 x 720 dialog has
    // margins of 50 and 30 and a panel of 1100 x 660.
    const QRect area = rect().adjusted(width() / 24, height() / 24, -width() / 24, -height() / 24);
    m_container->setGeometry(area);
}

// The panel is in no layout of the dialog, so its geometry has to be set again at each resize.
void DebugDialogController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

// Sees the keys that the focused child did not accept. Escape goes through close(), so it slides
// out like the Close button.
void DebugDialogController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DebugDialogController::paintEvent(QPaintEvent*)
{
    // The blackdrop: the game dimmed behind the panel.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}
