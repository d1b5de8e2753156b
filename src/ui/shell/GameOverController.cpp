// The game-over screen: the saga to reread, sharing, the saga by mail and the way back.
#include "ui/shell/GameOverController.h"

#include "game/Game.h"
#include "game/Saga.h"
#include "platform/MailMessage.h"
#include "platform/NotificationCenter.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/VictoryController.h"
#include "script/Chapter.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/screens/PageButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace gameover {

// Presents the end of a game: the constructor takes the wording from the shared Game, and the
// buttons lead to rereading, sharing, mailing, a report or the main menu. The saga opens as a
// sheet over a blackdrop; m_saga is set while it is open, and either the "Saga:Hide" note or
// Escape closes it. Layout is done by hand in resizeEvent(), which relies on the constructor
// having made the widgets and set the captions. The background is painted afresh from the game's
// result.
StandardButton* endButton(QWidget* parent, const QString& title, const char* name)
{
    // A leather pill with light lettering, as the pages' buttons: plain lettering on the dark
    // screen would not read as a button.
    auto* button = new PageButton(title, parent);
    button->setObjectName(QLatin1String(name));
    button->setTitleFont(GameUI::proceedFont());
    button->setAccessibleName(title);
    return button;
}

QLabel* caption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Left to itself, QLabel guesses whether a text is rich text; plain format shows characters
    // such as < as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(GameUI::textFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xEF, 0xE4, 0xC8));
    label->setPalette(palette);
    return label;
}

}  // namespace gameover

GameOverController::GameOverController(QWidget* parent) : BaseController(QStringLiteral("GameOver"), parent)
{
    using namespace gameover;
    Game& game = Game::sharedGame();
    m_title = caption(this, "title");
    QFont title = GameUI::boldTextFont();
    // Scaled from the game's own bold font, so the title follows its size: 15 points become 24.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    m_title->setFont(title);
    m_title->setText(game.didLose() ? QStringLiteral("The Saga Ends") : QStringLiteral("Victory"));
    m_sagaButton = endButton(this, QStringLiteral("Reread the Saga"), "sagaButton");
    m_shareButton = endButton(this, QStringLiteral("Share"), "shareButton");
    m_emailSagaButton = endButton(this, QStringLiteral("Email the Saga"), "emailSagaButton");
    m_mainMenuButton = endButton(this, QStringLiteral("Main Menu"), "mainMenuButton");
    m_debugMailButton = endButton(this, QStringLiteral("Email Report"), "debugMailButton");
    m_sagaCaption = caption(this, "sagaCaption");
    m_shareCaption = caption(this, "shareCaption");
    // Passing this as the context ends each connection with the controller, so no lambda runs on a
    // destroyed one.
    connect(m_sagaButton, &QAbstractButton::clicked, this, [this] { reviewSaga(); });
    connect(m_shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    connect(m_emailSagaButton, &QAbstractButton::clicked, this, [this] { emailSaga(); });
    connect(m_mainMenuButton, &QAbstractButton::clicked, this, [this] { mainMenu(); });
    connect(m_debugMailButton, &QAbstractButton::clicked, this, [] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->mailReport(true);
    });

    // The caption is filled only when the game can't be restored, and the wording depends on
    // whether a restore was already used. Otherwise it stays empty and resizeEvent() gives it no
    // room.
    if (!game.canBeRestored()) {
        const QString text = LocalizedGameText(game.restores() > 0 ? QStringLiteral("RereadRestoredAlready") : QStringLiteral("RereadNoRestore"));
        m_sagaCaption->setText(text);
        m_sagaButton->setAccessibleDescription(text);
    }
    // The number picks the wording: 3 is this caption, 0 the shared message, 2 the mail's subject
    // and 1 its body.
    const QString shareText = game.endGameMessageFor(3);
    m_shareCaption->setText(shareText);
    m_shareButton->setAccessibleDescription(shareText);
    // The desktop always has the outbox: the mail can always be written.
    m_emailSagaButton->setEnabled(true);
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("RequestReview"), 0);
    // Decided once here; keyPressEvent() can still bring the button up later.
    m_debugMailButton->setVisible(ShowReportButton());
}

GameOverController::~GameOverController()
{
    // The observer captures this, so it must go before the controller does, or a later "Saga:Hide"
    // would reach a destroyed object. The token is unset if the saga was never opened.
    if (m_hideToken) NotificationCenter::defaultCenter().removeObserver(m_hideToken);
}

void GameOverController::reviewSaga()
{
    // One sheet at a time: a second click while it is open does nothing.
    if (m_saga) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    m_sagaBlackdrop = new Blackdrop(this);
    m_sagaBlackdrop->setGeometry(rect());
    // Made transparent before it is shown, so the screen does not flash dark before the fade.
    UIViewCorvel::setAlpha(m_sagaBlackdrop, 0);
    m_sagaBlackdrop->show();
    // The saga reader with its years, its close button and the restore to the end of a year
    // (as often as the game allows), and sharing.
    auto* sheet = new SagaView(this);
    sheet->setObjectName(QStringLiteral("saga"));
    sheet->setShowCloseButton(true);
    sheet->setShowRestoreButton(true);
    m_saga = sheet;
    // On a big layout 1200 wide, the sheet leaves 150 at each side and 24 above and below;
    // otherwise 6 all round.
    const QRect place = GameUI::bigLayout() ? rect().adjusted(width() / 8, 24, -width() / 8, -24) : rect().adjusted(6, 6, -6, -6);
    // The sheet starts one full width to the right, out of sight, and slides in from there.
    sheet->setGeometry(place.translated(width(), 0));
    sheet->show();
    sheet->raise();
    const double d = GameUI::standardDuration();
    // The animation may outlast the widgets, so it holds QPointers, which turn null when their
    // widget is deleted.
    QPointer<Blackdrop> backdrop(m_sagaBlackdrop);
    QPointer<QWidget> weak(sheet);
    const int shift = width();
    // As t goes from 0 to 1 the shift shrinks to nothing: on a screen 800 wide, at t = 0.25, the
    // sheet is still 600 to the right of its place.
    UIViewCorvel::animate(sheet, QStringLiteral("slide"), d, 0, [backdrop, weak, place, shift](double t) {
        if (backdrop) UIViewCorvel::setAlpha(backdrop, t);
        if (weak) weak->move(place.topLeft() + QPoint(int(shift * (1 - t)), 0));
    });
    // Registered on the first opening and kept for later ones; hideSaga() ignores a note that
    // comes while no sheet is open.
    if (!m_hideToken)
        m_hideToken = NotificationCenter::defaultCenter().addObserver(QStringLiteral("Saga:Hide"), [this](const Notification&) { hideSaga(); });
}

void GameOverController::hideSaga()
{
    if (!m_saga) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    QPointer<SagaView> sheet = m_saga;
    QPointer<Blackdrop> backdrop = m_sagaBlackdrop;
    // The members are cleared before the slide, not after it. A second hide then returns at once,
    // and a new sheet can be opened while the old one is still leaving.
    m_saga = nullptr;
    m_sagaBlackdrop = nullptr;
    // Starts from where the sheet is now, so closing it halfway through its slide in causes no
    // jump.
    const QPoint from = sheet->pos();
    const int shift = width();
    UIViewCorvel::animate(sheet, QStringLiteral("slide"), GameUI::standardDuration(), 0,
                          [sheet, backdrop, from, shift](double t) {
                              if (backdrop) UIViewCorvel::setAlpha(backdrop, 1 - t);
                              if (sheet) sheet->move(from + QPoint(int(shift * t), 0));
                          },
                          [sheet, backdrop](bool) {
                              // The widgets are deleted only once the slide has ended, and through
                              // the event loop, so not from under code of theirs that is still
                              // running.
                              if (sheet) sheet->deleteLater();
                              if (backdrop) backdrop->deleteLater();
                          });
}

void GameOverController::share()
{
    PlayClickSound();
    Game& game = Game::sharedGame();
    shareMessage(game.endGameMessageFor(0), game.endGameImage(), m_shareButton);
}

void GameOverController::emailSaga()
{
    PlayClickSound();
    Game& game = Game::sharedGame();
    MailMessage mail;
    mail.subject = game.endGameMessageFor(2);
    mail.body = game.endGameMessageFor(1);
    // An empty path means the saga could not be written. The mail then goes out without its
    // attachment, and the reason is only logged.
    const QString path = game.saga().urlOfSharableSagaWithPrefix(QStringLiteral("The %1 Saga").arg(game.playerClanName()));
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        mail.attachments.append({QStringLiteral("Saga.txt"), QStringLiteral("text/plain"), file.readAll()});
    } else {
        Log::message(QStringLiteral("emailSaga: %1").arg(path.isEmpty() ? QStringLiteral("the saga could not be written") : file.errorString()));
    }
    QString error;
    // writeToOutbox() gives the path of the written message; an empty one means failure, with the
    // reason in error.
    m_lastMail = mail.writeToOutbox(QStringLiteral("Saga"), &error);
    if (m_lastMail.isEmpty()) {
        Log::error(QStringLiteral("emailSaga: the mail could not be written: %1").arg(error));
        return;
    }
    // Unit tests stop before the desktop's mail program is opened. If no program takes the file,
    // the mail is still in the outbox.
    if (!RunningUnitTests() && !QDesktopServices::openUrl(QUrl::fromLocalFile(m_lastMail)))
        Log::message(QStringLiteral("the mail handler did not open %1; the message stays in the outbox").arg(m_lastMail));
}

void GameOverController::mainMenu()
{
    PlayClickSound();
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->unwindToMainMenu();
}

void GameOverController::keyPressEvent(QKeyEvent* event)
{
    // The desktop's gesture for the problem report: Ctrl+Shift+R shows its button for the run.
    if (event->key() == Qt::Key_R && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        EnableReportButton();
        // The constructor has already decided the button's visibility, so enabling it for the run
        // is not enough: it must be shown here as well.
        m_debugMailButton->show();
        return;
    }
    // Escape is taken only while the saga is open; otherwise it goes on to the base class.
    if (event->key() == Qt::Key_Escape && m_saga) {
        hideSaga();
        return;
    }
    BaseController::keyPressEvent(event);
}

void GameOverController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    const int w = width();
    const int h = height();
    // A short screen (the phone) packs the column tighter.
    const bool shortScreen = h < 500;
    // The column keeps 20 free at each side and is at most 560 wide: a width of 400 gives 360, a
    // width of 1000 gives 560 starting at 220.
    const int column = std::min(w - 40, 560);
    const int left = (w - column) / 2;
    const int buttonHeight = shortScreen ? 34 : 44;
    const int captionHeight = shortScreen ? 40 : 52;
    int y = shortScreen ? 12 : h / 8;
    m_title->setGeometry(left, y, column, shortScreen ? 50 : 90);
    y += shortScreen ? 56 : 110;
    // Each call puts one button at y, in the middle half of the column, and moves y below it, so
    // the order of calls is the order on screen. At height 800 the saga button starts at 210; the
    // next starts at 312 with a caption above it, at 260 without.
    const auto place = [&](StandardButton* button, QLabel* label) {
        button->setGeometry(left + column / 4, y, column / 2, buttonHeight);
        y += buttonHeight + 2;
        if (label) {
            // A caption without words takes no room: it would lie over the next button.
            const bool empty = label->text().isEmpty();
            label->setGeometry(left, y, column, empty ? 0 : captionHeight);
            label->setVisible(!empty);
            y += empty ? 4 : captionHeight + 4;
        }
    };
    place(m_sagaButton, m_sagaCaption);
    place(m_shareButton, m_shareCaption);
    place(m_emailSagaButton, nullptr);
    y += shortScreen ? 6 : 16;
    place(m_mainMenuButton, nullptr);
    // Stands outside the column, in the lower right corner, 20 from the side and 8 from the
    // bottom.
    m_debugMailButton->setGeometry(w - 180, h - 48, 160, 40);
    // The blackdrop is in no layout, so it has to be stretched by hand to keep covering the
    // screen.
    if (m_sagaBlackdrop) m_sagaBlackdrop->setGeometry(rect());
}

void GameOverController::paintEvent(QPaintEvent*)
{
    // A dark ground; after a win the last end picture shows through it.
    QPainter p(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0x1E, 0x1A, 0x16));
    ground.setColorAt(1, QColor(0x3A, 0x2A, 0x1C));
    p.fillRect(rect(), ground);
    Game& game = Game::sharedGame();
    // After a loss the plain gradient is the whole background.
    if (game.didLose()) return;
    // The last picture's number equals the count; a chapter with none still asks for number 1, and
    // a null image leaves the gradient alone.
    const QImage picture = VictoryController::imageForScreen(std::max(1, game.chapter().endPictureCount()));
    if (picture.isNull()) return;
    // Scaled to cover the whole screen, with the overhang cut off evenly: a 1600 by 800 picture on
    // an 800 by 600 screen becomes 1200 by 600 and is drawn from x = -200.
    const QSize shown = picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Set after the gradient is filled, so only the picture is faint.
    p.setOpacity(0.3);
    p.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), picture);
}
