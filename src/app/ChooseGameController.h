// The saved-games chooser: the panel that Play opens over the main menu. It lists the chapters
// of the catalogue, each with the saved games this program can open for it, newest first, and
// last the chapter's start row. Each row's one button says what it does (RESUME, OPEN,
// CONTINUE, NEW GAME, TUTORIAL, LAUNCH, MORE INFO) and posts a start request that the main menu
// carries out. A click on a saved game's row away from its button shows the game's synopsis in
// a balloon (a second click hides it). In editing mode (the EDIT button) a saved game can be
// deleted, and in QA mode duplicated, renamed (through the save folders' checked rename) and
// written out as a problem report.
#pragma once

#include "ui/toolkit/BaseController.h"
#include "utilities/ChapterManager.h"
#include "utilities/SavedGame.h"

#include <QAbstractButton>

#include <QDateTime>
#include <QPointer>
#include <memory>
#include <vector>

class IndentedTextField;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SaveManager;
class SavedGame;
class StandardButton;

// What a row's button shows.
struct SavedGameButton {
    QString title;
    bool enabled = true;
    bool isStart = false;  // a start row's wide button, else a saved game's
};

// The chooser's rows: the catalogue's chapters as sections, each with its rows.
class SavedGameDataSource : public QObject {
    Q_OBJECT
public:
    SavedGameDataSource(SaveManager& saves, QObject* parent = nullptr);

    // Reads the sections and rows again from the save folders.
    void reload();
    int numberOfSections() const { return int(m_chapters.size()); }
    int numberOfRows(int section) const;
    const BaseSavedGame* row(int section, int index) const;
    const ChapterInfo& chapter(int section) const { return m_chapters.at(size_t(section)); }
    QString titleForHeader(int section) const { return chapter(section).name(); }
    // Saved games can be edited (deleted ...), start rows cannot.
    bool canEditRow(int section, int index) const;
    // The button of a row, by the chapter and the game's state.
    SavedGameButton buttonFor(int section, int index) const;
    // A save's date as the chooser shows it: "Today", "Yesterday", else the medium date.
    static QString formattedDate(const QDateTime& date, const QDate& today = QDate::currentDate());
    // The caption under a row: the details of a saved game, the description of a start row.
    QString detailsFor(int section, int index) const;

    // The row's button was clicked: on the next turn of the event loop the balloon goes and the
    // start request is posted ("savedGame": the row, "button": the button).
    void buttonTapped(QAbstractButton* button, const BaseSavedGame* row);

private:
    SaveManager& m_saves;
    std::vector<ChapterInfo> m_chapters;
    std::vector<std::vector<std::unique_ptr<BaseSavedGame>>> m_rows;
};

// One row: thumbnail, the clan's name (saved games), the details and the button; in editing
// mode the row's actions.
class SavedGameCell : public QWidget {
    Q_OBJECT
public:
    SavedGameCell(int section, int index, QWidget* parent = nullptr);

    int section() const { return m_section; }
    int index() const { return m_index; }
    // The saved game of the row; null for a start row.
    const SavedGame* save() const { return m_save; }
    void setSave(const SavedGame* save) { m_save = save; }
    // Places the parts for the row's width; `editing` shows the row's actions.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    void layoutContents();

    QLabel* icon = nullptr;
    QLabel* mainText = nullptr;
    QLabel* value = nullptr;
    StandardButton* button = nullptr;
    StandardButton* deleteButton = nullptr;
    StandardButton* duplicateButton = nullptr;
    StandardButton* renameButton = nullptr;
    StandardButton* reportButton = nullptr;
    IndentedTextField* renameField = nullptr;

Q_SIGNALS:
    void tappedBackground(SavedGameCell* cell);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_editing = false;
    int m_section;
    int m_index;
    const SavedGame* m_save = nullptr;
};

class ChooseGameController : public BaseController {
    Q_OBJECT
public:
    ChooseGameController(SaveManager& saves, QWidget* parent = nullptr);
    ~ChooseGameController() override;

    SavedGameDataSource* dataSource() const { return m_dataSource; }
    QWidget* animatableContent() const { return m_panel; }
    QWidget* blackdrop() const { return m_blackdrop; }
    StandardButton* closeButton() const { return m_closeButton; }
    StandardButton* editButton() const { return m_editButton; }
    QScrollArea* gameList() const { return m_list; }
    const QList<SavedGameCell*>& cells() const { return m_cells; }
    QList<QLabel*> sectionHeaders() const { return m_headers; }
    // The cell of a row, or null.
    SavedGameCell* cellFor(int section, int index) const;
    const SavedGame* showingGame() const { return m_showingGame; }
    bool isEditing() const { return m_editing; }

    // Shows the panel (the edit button only when there is a saved game).
    void viewDidAppear();
    // The close button (and Escape): the panel goes and "kCloseToMainMenuNotification" is posted.
    void cancelDialog();
    void toggleEditing();
    // The synopsis balloon for a saved game's row (a second call for the same game hides it).
    void remind(SavedGameCell* cell);
    void hideDescription() override;
    DescriptionBox* balloon() const { return m_balloon; }
    // Rebuilds the list from the save folders.
    void reload();

    // The row actions (by section and row, as the list shows them).
    void deleteRow(int section, int index);
    void duplicateRow(int section, int index);
    // Renames the slot folder; false with the reason shown when the name is refused.
    bool renameRow(int section, int index, const QString& newName);
    // Writes the problem report of the game (QA mode only).
    void reportRow(int section, int index);
    // The testers' gesture (Ctrl+Alt+R, QA mode only): the balloon goes, the report button is
    // offered for the rest of the run, and the list scrolls to the third chapter's first row.
    void handleHiddenGesture();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes round the panel's own controls.
    bool focusNextPrevChild(bool next) override;
    // The list's content resized: its section headers fit again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanel();
    // The section headers as wide as the list less a gap at its right, which keeps them clear of
    // the scroll bar at the list's side (the rows' dividing lines end as far in).
    void fitHeaders();
    void buildList();
    void configureCell(SavedGameCell* cell);
    const SavedGame* saveAt(int section, int index) const;

    SaveManager& m_saves;
    SavedGameDataSource* m_dataSource = nullptr;
    QWidget* m_blackdrop = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_title = nullptr;
    StandardButton* m_closeButton = nullptr;
    StandardButton* m_editButton = nullptr;
    QScrollArea* m_list = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<SavedGameCell*> m_cells;
    QList<QLabel*> m_headers;
    const SavedGame* m_showingGame = nullptr;
    QPointer<DescriptionBox> m_balloon;
    bool m_editing = false;
};
