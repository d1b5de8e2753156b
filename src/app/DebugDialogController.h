// The debug console: a testers' panel over the game screen, only in QA mode. Four modes, each a
// searchable list: commands (run with "Do It"), music cues (played when chosen), scene scripts
// (described when chosen, then run now, queued or forced as the next exploration) and script
// variables (their value shown; a clan or person may become the scene trigger). A pane shows
// the mode's information, another the forced skill-test results and die rolls with their five
// buttons; a note can be written into the log and the saga. Every action is a DebugCommands
// call: the console is only a view over them.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BaseController;
class Clan;
class GameScreenController;
class Person;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;

// The rows of a mode: the full list and the rows that pass the search text.
class DebugDialogDataSource : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DebugDialogDataSource(QStringList all, QObject* parent = nullptr);
    // Every entry when `text` is empty, else those that contain it, ignoring case.
    void filterBy(const QString& text);
    const QStringList& data() const { return m_data; }
    QString dataForRow(int row) const { return row >= 0 && row < m_data.size() ? m_data[row] : QString(); }
    int rowContaining(const QString& entry) const { return int(m_data.indexOf(entry)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_all;
    QStringList m_data;
};

class DebugDialogController : public QWidget {
    Q_OBJECT
public:
    // The modes, by their letters.
    enum Mode : signed char { Commands = 'D', Music = 'M', Scripts = 'S', Variables = 'V' };

    explicit DebugDialogController(BaseController* underlyingScreen, QWidget* parent = nullptr);
    ~DebugDialogController() override;

    // Lets the game screen open the console (QA mode only); the program and tests call it once.
    static void installInGameScreen();

    // --- Modes ---------------------------------------------------------------------------------
    void showDebugStuff();
    void showMusic();
    void showScripts(bool selectLast = false);
    void showVariables();
    signed char what() const { return m_what; }

    // --- Actions ---------------------------------------------------------------------------------
    void searchTextChanged(const QString& text);
    void didSelectRow(int row);
    // Selects the row of `entry` (after filtering by nothing when it is not listed); false when
    // the mode has no such entry.
    bool selectEntry(const QString& entry);
    // The run button: "Do It" in command mode, else run the selected script now.
    void runSelected();
    void doCommand(const QString& command);
    void queueSelected();
    void exploreSelected();
    void setTriggerFromSelection();
    void pushWin();
    void pushLose();
    void resetWinLose();
    void pushMax();
    void pushOne();
    void showAnnotations();
    void cancelAnnotations();
    void annotate();
    // The panel slides away; then the console goes.
    void close();

    // --- State -------------------------------------------------------------------------------------
    BaseController* underlyingScreen() const { return m_underlyingScreen; }
    DebugDialogDataSource* dataSource() const { return m_dataSource; }
    QString selectedEntry() const;
    static const QString& lastScript();
    // Forgets the script chosen last, as at the program's start.
    static void forgetLastScript();
    QListView* list() const { return m_list; }
    QLineEdit* searchBar() const { return m_searchBar; }
    QPlainTextEdit* info() const { return m_info; }
    QLabel* forceInfo() const { return m_forceInfo; }
    QPushButton* runButton() const { return m_runButton; }
    QPushButton* queueButton() const { return m_queueButton; }
    QPushButton* exploreButton() const { return m_exploreButton; }
    QPushButton* setTriggerClanButton() const { return m_setTriggerButton; }
    QPushButton* modeButton(Mode mode) const;
    QWidget* annotationGroup() const { return m_annotationGroup; }
    QPlainTextEdit* annotations() const { return m_annotations; }
    QWidget* container() const { return m_container; }
    bool isClosing() const { return m_closing; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void switchTo(Mode mode, const QString& placeholder, QStringList rows);
    void enableButtonsExcept(Mode mode);
    void enableScriptActions(bool on);
    void refreshForceInfo();
    void layoutPanel();

    QPointer<BaseController> m_underlyingScreen;
    signed char m_what = 0;
    DebugDialogDataSource* m_dataSource = nullptr;
    QWidget* m_container = nullptr;
    QListView* m_list = nullptr;
    QLineEdit* m_searchBar = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QLabel* m_forceInfo = nullptr;
    QPushButton* m_debugButton = nullptr;
    QPushButton* m_musicButton = nullptr;
    QPushButton* m_scriptButton = nullptr;
    QPushButton* m_variablesButton = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_queueButton = nullptr;
    QPushButton* m_exploreButton = nullptr;
    QPushButton* m_setTriggerButton = nullptr;
    QWidget* m_annotationGroup = nullptr;
    QPlainTextEdit* m_annotations = nullptr;
    const Clan* m_lastClan = nullptr;
    const Person* m_lastPerson = nullptr;
    bool m_closing = false;
};
