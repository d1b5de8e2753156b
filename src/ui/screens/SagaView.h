// The saga reader: the list of years (the game's saga laid out by rulers where the chapter counts
// years by seasons), the chosen year's text in the body font with its otherworld passages in
// italics, the clan's name, and the buttons its host asks for: close (posts "Saga:Hide"), share,
// and restore, which takes the game back to the end of the shown year after the player confirms.
// How often a game may be restored is the script variable "restoreMax": 0 without limit, 1 once,
// below 0 never. The Saga screen (SagaScreenController) shows it with restoring allowed; the
// scene screen with its close button.
#pragma once

#include "ui/screens/ManagementController.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class StandardButton;

class SagaView : public QWidget {
    Q_OBJECT
public:
    explicit SagaView(QWidget* parent = nullptr);

    // Which buttons show (share on by default); set before the view is shown.
    void setShowCloseButton(bool show);
    void setShowRestoreButton(bool show);
    void setShowShareButton(bool show);
    bool showCloseButton() const { return m_showCloseButton; }
    bool showRestoreButton() const { return m_showRestoreButton; }
    bool showShareButton() const { return m_showShareButton; }

    // Shows a year's text and the restore button as the year allows.
    void loadFromYear(int year);
    int year() const { return m_year; }
    // The year a row of the list stands for (-1 for a ruler's heading).
    int yearForRow(int row) const;
    // Reloads the list of years and shows the current year.
    void reload();

    // The close button: "Saga:Hide" (the host removes the view).
    void closeSaga();
    // The restore button: asks "Really Restore?"; RESTORE loads the shown year's kept save.
    void restoreGame();
    // The restore dialog's message for the shown year.
    QString restoreMessage() const;

    // The heading of a ruler's section in the list of years (the chapter's season-and-year
    // style): the saga's paper at three quarters, the title right-aligned, 1 point above the
    // bottom and 2 points narrower than `yearsWidth`; its top and bottom 4 points fade out.
    static QWidget* makeSectionHeader(const QString& title, int yearsWidth, QWidget* parent = nullptr);

    QListWidget* years() const { return m_years; }
    QLabel* sagaText() const { return m_sagaText; }
    QLabel* clanName() const { return m_clanName; }
    StandardButton* closeButton() const { return m_closeButton; }
    StandardButton* restoreButton() const { return m_restoreButton; }
    StandardButton* shareButton() const { return m_shareButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateButtons();

    QListWidget* m_years = nullptr;
    QScrollArea* m_scroller = nullptr;
    QLabel* m_sagaText = nullptr;
    QLabel* m_clanName = nullptr;
    StandardButton* m_closeButton = nullptr;
    StandardButton* m_restoreButton = nullptr;
    StandardButton* m_shareButton = nullptr;
    QList<int> m_rowYears;
    bool m_showCloseButton = false;
    bool m_showRestoreButton = false;
    bool m_showShareButton = true;
    bool m_firstLayoutDone = false;
    int m_year = 0;
};

// The Saga screen (screen 8): the reader as a management screen, restoring allowed.
class SagaScreenController : public ManagementController {
    Q_OBJECT
public:
    SagaScreenController();
    SagaView* saga() const { return m_saga; }

protected:
    void setupUI() override;
    bool keptWhenAway() const override { return true; }
    // The saga's own view draws its page.
    QRectF drawnBorderRect() const override { return {}; }
    // The saga as it stands now, its last year chosen.
    void refreshAfterAway() override;

private:
    QPointer<SagaView> m_saga;
};
