// The results overlay.
#include "ui/dialogs/ResultsOverlay.h"

#include "game/Game.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace resultsoverlay {

// The dimming layer behind the content.
class Dim : public QWidget {
public:
    explicit Dim(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor color = GameUI::blackdropColor();
        // A colour that is invalid or fully transparent would dim nothing, so black at 150 of 255,
        // about 59 percent, stands in for it.
        if (!color.isValid() || color.alpha() == 0) color = QColor(0, 0, 0, 150);
        p.fillRect(rect(), color);
    }
};

// The content's parchment.
class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The page is drawn 2 pixels inside the widget on each side, which leaves a narrow clear
        // margin around it.
        ManagementController::paintPage(p, QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

}  // namespace resultsoverlay

// Fills the overlay completely before it is put up, because the first layout measures the result
// text. The speaker may be null; the portrait and name are then left as the constructor made them.
ResultsOverlay* ResultsOverlay::showResults(const QString& result, bool wide, const Person* speaker, ManagementController* owner)
{
    auto* overlay = new ResultsOverlay(wide);
    overlay->m_owner = owner;
    overlay->m_result->setText(result);
    overlay->m_result->setAccessibleName(result);
    if (speaker) {
        overlay->m_speaker = speaker->index();
        const QImage face = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(speaker->index(), true)
                                                : UIImageVarnhol::mediumImageForPerson(speaker->index(), true, true, true);
        overlay->m_speakerButton->setImage(face, 0);
        overlay->m_speakerName->setText(speaker->name());
        overlay->m_speakerButton->showDeityRuneForPerson(speaker);
        overlay->m_speakerButton->setAccessibleName(speaker->name());
    }
    // The shell is given the overlay to present. Without a shell the overlay starts its own slide,
    // with an empty completion.
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->addModalView(overlay);
    else overlay->animateIn(true, {});
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Posted once the overlay has been handed over, so listeners refresh with the results already
    // up.
    center.post(QStringLiteral("Vh:Dashboard"));
    center.post(QString::fromLatin1(kUpdateUINotification));
    return overlay;
}

// Creates the widgets without placing them; resizeEvent and animateIn do that through
// layoutContent. The container fills the overlay and carries the panel, so making it ignore the
// mouse covers the panel's buttons as well.
ResultsOverlay::ResultsOverlay(bool wide, QWidget* parent) : QWidget(parent), m_wide(wide)
{
    setObjectName(wide ? QStringLiteral("ResultsOverlayMed") : QStringLiteral("ResultsOverlay"));
    setFocusPolicy(Qt::ClickFocus);
    m_blackdrop = new resultsoverlay::Dim(this);
    m_container = new QWidget(this);
    m_content = new resultsoverlay::Panel(m_container);
    m_speakerButton = new LeaderButton(m_content);
    m_speakerName = new QLabel(m_content);
    // The speaker's name in the face names take in advice (a face of small capitals), in their
    // colour.
    m_speakerName->setFont(GameUI::adviceNameFont());
    m_speakerName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = m_speakerName->palette();
    palette.setColor(QPalette::WindowText, GameUI::adviceNameColor());
    m_speakerName->setPalette(palette);
    auto* result = new StandardLabel(m_content);
    result->setTextColor(ManagementController::inkColor());
    result->setWordWrap(true);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_result = result;
    m_closeButton = new PageButton(QStringLiteral("Continue"), m_content);
    m_closeButton->setAccessibleName(QStringLiteral("Continue"));
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { close(); });
    connect(m_speakerButton, &QAbstractButton::clicked, this, [this] { showSpeakerInfo(); });
}

void ResultsOverlay::resizeEvent(QResizeEvent*)
{
    m_blackdrop->setGeometry(rect());
    m_container->setGeometry(rect());
    layoutContent();
}

// Places the panel 60 above the bottom edge and grows it upwards with the text. In a 1024 by 768
// overlay, wide and with the big layout, w is 760 and the text is 580 wide; a result 90 tall is
// raised to 110, h becomes 220, and the panel stands at x 132, y 488.
void ResultsOverlay::layoutContent()
{
    const double w = std::min(width() - 40.0, m_wide ? 760.0 : 600.0);
    const double portrait = GameUI::bigLayout() ? 110 : 80;
    const double textWidth = w - portrait - 70;
    // At least the portrait's height, so that a short result still leaves room for the picture,
    // the name under it and the button at the bottom.
    const int textHeight = std::max(int(portrait), m_result->heightForWidth(int(textWidth)));
    const double h = textHeight + 110;
    const QRectF panel((width() - w) / 2, height() - h - 60, w, h);
    m_content->setGeometry(panel.toRect());
    m_speakerButton->setGeometry(QRectF(22, 22, portrait, portrait).toRect());
    m_speakerName->setGeometry(QRectF(8, 26 + portrait, portrait + 28, 24).toRect());
    m_result->setGeometry(QRectF(portrait + 44, 22, textWidth, textHeight).toRect());
    m_closeButton->setGeometry(QRectF(w - 170, h - 54, 150, 38).toRect());
}

void ResultsOverlay::animateIn(bool in, std::function<void()> completion)
{
    // Has to come first: the slide distance below is read from the panel's laid out position.
    layoutContent();
    const double d = GameUI::standardDuration();
    // Just enough to put the panel's top at the overlay's bottom edge. With a height of 768 and
    // the panel at 488 it moves by 280.
    const double slide = height() - m_content->y();
    // The animation callbacks can outlive the overlay, so they check this pointer before touching
    // its widgets.
    QPointer<ResultsOverlay> self(this);
    if (in) {
        // Clicks are ignored while the panel slides in; the end of the slide turns them on again.
        m_container->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        UIViewCorvel::setAlpha(m_blackdrop, 0);
        // The dimming takes half the time of the slide, so the background is fully dark before the
        // panel arrives.
        UIViewCorvel::animate(m_blackdrop, QStringLiteral("alpha"), d / 2, 0, [self](double t) {
            if (self) UIViewCorvel::setAlpha(self->m_blackdrop, t);
        });
        UIViewCorvel::setTransform(m_content, QTransform::fromTranslate(0, slide));
        UIViewCorvel::animate(m_content, QStringLiteral("transform"), d, 0, [self, slide](double t) {
            if (self) UIViewCorvel::setTransform(self->m_content, QTransform::fromTranslate(0, slide * (1 - t)));
        }, [self, completion = std::move(completion)](bool) {
            // Called before the check on the overlay, so the caller is told even if the overlay is
            // gone. The check has to follow it, since the completion itself may delete the
            // overlay.
            if (completion) completion();
            if (!self) return;
            self->m_container->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            // The keys go to Continue (a screen reader still starts at the result).
            self->m_closeButton->setFocus(Qt::TabFocusReason);
            if (QAccessible::isActive()) {
                QAccessibleEvent event(self->m_result, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        });
        return;
    }
    // On the way out the dimming lasts as long as the slide, and the completion hangs on this
    // animation alone, so it runs once.
    UIViewCorvel::animate(m_blackdrop, QStringLiteral("alpha"), d, 0, [self](double t) {
        if (self) UIViewCorvel::setAlpha(self->m_blackdrop, 1 - t);
    }, [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
    UIViewCorvel::animate(m_content, QStringLiteral("transform"), d, 0, [self, slide](double t) {
        if (self) UIViewCorvel::setTransform(self->m_content, QTransform::fromTranslate(0, slide * t));
    });
}

void ResultsOverlay::showSpeakerInfo()
{
    PlayerClan* us = PlayerClan::playerClan();
    // Only the speaker's index is kept, and the person is looked up at each click; if nobody is
    // found, no balloon opens.
    const Person* speaker = us ? us->personWithIndex(m_speaker) : nullptr;
    if (!speaker) return;
    // Created at the first click and used again for later ones.
    if (!m_advisorHelper) m_advisorHelper = new AdvisorHelper(m_speakerButton, this);
    m_advisorHelper->showInfoFor(speaker, 1, m_speakerButton, 0);
}

void ResultsOverlay::close()
{
    // One close, one turn: a second click or key while the overlay slides out does nothing.
    if (m_closed) return;
    m_closed = true;
    // Stops further clicks on the panel's buttons during the slide out, the speaker's portrait
    // included, which the flag above does not cover.
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (m_owner) m_owner->closeResults(this);
}

void ResultsOverlay::keyPressEvent(QKeyEvent* event)
{
    // Return and the keypad's Enter are separate keys in Qt, so both are named. Other keys go on
    // to the base class.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
