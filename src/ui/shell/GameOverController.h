// The last screen of a game (106 lost, 108 won): it offers to reread the saga, to share a
// message about the game's end, to mail the saga (a draft with the saga attached, written to the
// outbox and opened by the desktop's mail program) and to return to the main menu. The store
// review the game asks for on a phone has no counterpart on the desktop and is not asked for.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QPointer>

class Blackdrop;
class SagaView;
class QLabel;
class StandardButton;

class GameOverController : public BaseController {
    Q_OBJECT
public:
    explicit GameOverController(QWidget* parent = nullptr);
    ~GameOverController() override;

    StandardButton* sagaButton() const { return m_sagaButton; }
    StandardButton* shareButton() const { return m_shareButton; }
    StandardButton* emailSagaButton() const { return m_emailSagaButton; }
    StandardButton* debugMailButton() const { return m_debugMailButton; }
    StandardButton* mainMenuButton() const { return m_mainMenuButton; }
    QLabel* sagaCaption() const { return m_sagaCaption; }
    QLabel* shareCaption() const { return m_shareCaption; }
    SagaView* saga() const { return m_saga; }
    // The path of the last mail written (empty when none was).
    const QString& lastMail() const { return m_lastMail; }

    // The saga slides in over a blackdrop; "Saga:Hide" (its close button) slides it out.
    void reviewSaga();
    void hideSaga();
    void share();
    // Writes the mail of the saga and opens it; a saga that cannot be written is left out of
    // the mail, which is written all the same.
    void emailSaga();
    void mainMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    StandardButton* m_sagaButton = nullptr;
    StandardButton* m_shareButton = nullptr;
    StandardButton* m_emailSagaButton = nullptr;
    StandardButton* m_debugMailButton = nullptr;
    StandardButton* m_mainMenuButton = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_sagaCaption = nullptr;
    QLabel* m_shareCaption = nullptr;
    QPointer<SagaView> m_saga;
    QPointer<Blackdrop> m_sagaBlackdrop;
    quint64 m_hideToken = 0;
    QString m_lastMail;
};
