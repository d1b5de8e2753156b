// The trainer's topic card.
#include "ui/tutorial/TutorialController.h"

#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"

#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tutorialcontroller {

// The card's frame: the theme's tutorial colours, border and corner radius.
class CardFrame : public QWidget {
public:
    explicit CardFrame(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("clipper")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double border = GameUI::constant(QStringLiteral("tutorialBorderWidth"));
        const double radius = GameUI::constant(QStringLiteral("tutorialRadius"));
        QPainterPath path;
        // The pen is centred on the path, so the path is inset by half the border to keep the
        // whole stroke inside the widget: a border of 4 moves each edge in by 2.
        path.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
        p.fillPath(path, GameUI::tutorialBackgroundColor());
        p.setPen(QPen(GameUI::tutorialBorderColor(), border));
        p.drawPath(path);
    }
};

}  // namespace tutorialcontroller

// Builds the fixed parts once: the frame holds the topic's container, a stretch that keeps the
// button at the bottom, and the button. The frame itself is in no layout; resizeEvent() places it.
// The topic's own widgets come from updateToCurrentTopic(), which needs m_stack and so runs last.
TutorialController::TutorialController(QWidget* parent) : BaseController(QStringLiteral("TutorialController"), parent)
{
    setObjectName(QStringLiteral("TutorialController"));
    setAccessibleName(QStringLiteral("Tutorial"));
    m_clipper = new tutorialcontroller::CardFrame(this);
    auto* frame = new QVBoxLayout(m_clipper);
    frame->setContentsMargins(28, 24, 28, 20);
    m_container = new QWidget(m_clipper);
    m_container->setObjectName(QStringLiteral("container"));
    m_stack = new QVBoxLayout(m_container);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(int(GameUI::constant(QStringLiteral("tutorialGap"))));
    frame->addWidget(m_container);
    frame->addStretch(1);
    m_actionButton = new StandardButton(QStringLiteral("Continue"), m_clipper);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setTitleFont(GameUI::descriptionFont());
    m_actionButton->setTitleColor(GameUI::responseHilightColor(), 0);
    m_actionButton->setAccessibleName(QStringLiteral("Continue"));
    // Room round the words for the focus ring, which the button holds from the card's start.
    const double room = FocusRing::kWidth + 3;
    m_actionButton->setContentEdgeInsets(EdgeInsets(room, 2 * room, room, 2 * room));
    connect(m_actionButton, &QAbstractButton::clicked, this, [this] { continueTapped(); });
    frame->addWidget(m_actionButton, 0, Qt::AlignRight);
    updateToCurrentTopic();
}

void TutorialController::updateToCurrentTopic()
{
    // takeAt() hands over the layout item but not its widget, so both are released here. The
    // widgets go through deleteLater(), which leaves them alive until control returns to the event
    // loop.
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        if (QWidget* view = item->widget()) view->deleteLater();
        delete item;
    }
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    const TrainerTopic* topic = tutorial ? tutorial->trainerTopic() : nullptr;
    // Outside trainer mode or past the last topic the stack stays empty and the card shows just
    // its button.
    if (!topic) return;
    if (!topic->title().isEmpty()) {
        auto* title = new SmallCapsLabel(m_container);
        title->setObjectName(QStringLiteral("topicTitle"));
        title->setText(topic->title());
        title->setAccessibleDescription(QStringLiteral("Header"));
        m_stack->addWidget(title);
    }
    for (const QString& entry : topic->text()) {
        // A leading "$" marks a picture: "$map" shows the image named "map". Other entries are
        // paragraphs, and both kinds keep the order of the topic's list.
        if (entry.startsWith(QLatin1Char('$'))) {
            auto* picture = new QLabel(m_container);
            picture->setObjectName(QStringLiteral("topicPicture"));
            // The pixmap does not carry its name, so the label keeps it as a property.
            picture->setProperty("imageName", entry.mid(1));
            picture->setPixmap(QPixmap::fromImage(BundleImages::imageNamed(entry.mid(1))));
            picture->setAlignment(Qt::AlignCenter);
            m_stack->addWidget(picture);
        } else {
            auto* label = new StandardLabel(m_container);
            label->setObjectName(QStringLiteral("topicText"));
            // Plain text keeps characters such as "<" from being read as markup.
            label->setTextFormat(Qt::PlainText);
            // Wrapping makes the label's height depend on its width, which resizeEvent() relies on
            // when it asks the layout for a height.
            label->setWordWrap(true);
            label->setText(entry);
            m_stack->addWidget(label);
        }
    }
}

// In trainer mode the step is left to the game controller, and this card does not change its own
// topic here. Otherwise the button leads back to the main menu, or does nothing when there is no
// screen controller.
void TutorialController::continueTapped()
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer()) {
        GameController::sharedController().advanceTrainer();
        return;
    }
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->unwindToMainMenu();
}

void TutorialController::showEvent(QShowEvent* event)
{
    BaseController::showEvent(event);
    // Focus is set at each showing, not once in the constructor, so the keyboard reaches the
    // button whenever the card comes up.
    m_actionButton->setFocus(Qt::OtherFocusReason);
}

// The keys the button does not take stop here.
void TutorialController::keyPressEvent(QKeyEvent* event) { event->accept(); }

// Answering true tells Qt that the Tab key was dealt with although focus did not move, so it stays
// on the button and cannot wander to the screen underneath.
bool TutorialController::focusNextPrevChild(bool) { return true; }

void TutorialController::paintEvent(QPaintEvent*)
{
    // The screen under the card shows through, dimmed.
    QPainter p(this);
    QColor dim = GameUI::blackdropColor();
    // Replaces whatever alpha the theme colour has, so the dimming is 40 percent in each theme.
    dim.setAlphaF(0.4f);
    p.fillRect(rect(), dim);
}

void TutorialController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    // The layout answers -1 when nothing in it depends on width; the floor of 200 covers that as
    // well as very short topics.
    const int wanted = std::max(200, m_clipper->layout()->heightForWidth(560));
    // Leaves at least 20 pixels free on each side. In a 1000 by 700 window with a wanted height of
    // 300 the card is 560 by 300 at (220, 200); in 480 by 320 with 400 wanted it is 440 by 280 at
    // (20, 20).
    const QSize card(std::min(width() - 40, 560), std::min(height() - 40, wanted));
    m_clipper->setGeometry(QRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card));
}
