// The script screens' base: the picture, the text holder and its column, the layout primitives,
// the button factories, the colour hooks, the text toggle and the tutorial hooks.
#include "ui/scene/BaseScriptController.h"

#include "platform/Assert.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace basescriptcontroller {

// How long the testers' press is held: the platform's long press.
constexpr quint64 kDebugPressMs = 500;

// A property of each control of the page the screen hears the keys of: whether its Space is the
// text toggle's (else the control keeps it).
constexpr char kSpaceToggles[] = "vhSpaceTogglesText";

// The column's contents: transparent, so the vellum behind shows.
class ScriptColumnContents : public QWidget {
public:
    explicit ScriptColumnContents(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
};

// The column's head: the scene's words or the answer echoed over the next page's. Without words
// it takes no room, so that what follows starts at the column's top (no blank line above it).
class ColumnHead : public StandardLabel {
public:
    using StandardLabel::StandardLabel;
    QSize sizeHint() const override { return text().isEmpty() ? QSize(0, 0) : StandardLabel::sizeHint(); }
    QSize minimumSizeHint() const override { return text().isEmpty() ? QSize(0, 0) : StandardLabel::minimumSizeHint(); }
    int heightForWidth(int width) const override { return text().isEmpty() ? 0 : StandardLabel::heightForWidth(width); }
};

// The scene's picture: it fills its frame and keeps its shape, showing its middle where the frame
// is wider or taller than the picture (the phone's screen is wider than a picture's 4:3).
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap shown = pixmap();
        if (shown.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF frame(size());
        const QSizeF picture = QSizeF(shown.size()).scaled(frame, Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(QPointF((frame.width() - picture.width()) / 2, (frame.height() - picture.height()) / 2), picture), shown,
                     QRectF(shown.rect()));
    }
};

// A letterbox bar: its picture stretched across the bar's width.
class LetterboxBar : public QLabel {
public:
    LetterboxBar(const QString& name, QWidget* parent) : QLabel(parent)
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        setVisible(!picture.isNull());
        update();
    }
    const QImage& picture() const { return m_picture; }
    // The bar's height at a width: the picture's, scaled to it.
    int heightAt(int width) const
    {
        return m_picture.isNull() || m_picture.width() == 0 ? 0 : int(std::round(double(m_picture.height()) * width / m_picture.width()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), m_picture);
    }

private:
    QImage m_picture;
};

}  // namespace basescriptcontroller

// --- ResponseButton ---------------------------------------------------------------------------------

ResponseButton::ResponseButton(const QString& title, QWidget* parent) : StandardButton(title, parent) {}

double ResponseButton::ringRoom() { return FocusRing::kWidth + 3; }

bool ResponseButton::hasFired() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }

void ResponseButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) PlayClickSound();
    StandardButton::mousePressEvent(event);
}

void ResponseButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isDown();
    // Off before the click's action runs: the action may build the next page at once.
    if (inside) setAttribute(Qt::WA_TransparentForMouseEvents, true);
    StandardButton::mouseReleaseEvent(event);
}

// --- The screen ----------------------------------------------------------------------------------------

BaseScriptController::BaseScriptController(const QString& layoutName, QWidget* parent) : BaseController(layoutName, parent)
{
    using namespace basescriptcontroller;
    m_background = new PictureLabel(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setAlignment(Qt::AlignCenter);
    m_background->installEventFilter(this);
    m_textColumn = new QWidget(this);
    m_textColumn->setObjectName(QStringLiteral("textHolder"));
    auto* holder = new QVBoxLayout(m_textColumn);
    holder->setContentsMargins(0, 0, 0, 0);
    m_scroller = new QScrollArea(m_textColumn);
    m_scroller->setObjectName(QStringLiteral("scroller"));
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // A text longer than its page (the council up beside it) scrolls by the game's thin bar.
    ScrollBarStyle::apply(m_scroller, Qt::Vertical);
    // The text's scrolling is no stop of Tab (it shows no ring): Tab goes from the page's last
    // control round to its first, and a control out of sight is scrolled into view when it takes
    // the keys.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scrollContents = new ScriptColumnContents(m_scroller);
    m_scrollContents->setObjectName(QStringLiteral("scrollContents"));
    m_column = new QVBoxLayout(m_scrollContents);
    VH_ASSERT(m_column != nullptr, QStringLiteral("hooked up stackview"));
    // All spacing comes from the gaps.
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop);
    const int margin = int(GameUI::constant(QStringLiteral("layoutMargin")) > 0 ? GameUI::constant(QStringLiteral("layoutMargin")) / 4 : 4);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_introText = new ColumnHead(m_scrollContents);
    m_introText->setObjectName(QStringLiteral("introText"));
    m_introText->setWordWrap(true);
    m_introText->setTextFormat(Qt::PlainText);
    m_introText->setFont(GameUI::textFont());
    m_column->addWidget(m_introText);
    m_column->addStretch(1);
    m_scroller->setWidget(m_scrollContents);
    holder->addWidget(m_scroller);
    m_actions = new QWidget(m_textColumn);
    m_actions->setObjectName(QStringLiteral("actionsRow"));
    auto* actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(margin, 0, margin, margin);
    holder->addWidget(m_actions);
    m_actions->hide();

    // The letterbox bars: on the small layout the screen has none.
    if (!GameUI::smallLayout()) {
        m_letterboxTop = new LetterboxBar(QStringLiteral("letterboxTop"), this);
        m_letterboxBottom = new LetterboxBar(QStringLiteral("letterboxBottom"), this);
    }

    m_tutorialToken = NotificationCenter::defaultCenter().addObserver(QStringLiteral("tutorialNote"),
                                                                      [this](const Notification& note) { tutorialNote(note); });
}

BaseScriptController::~BaseScriptController() { NotificationCenter::defaultCenter().removeObserver(m_tutorialToken); }

void BaseScriptController::emptyActionsRow()
{
    for (QWidget* row : m_actions->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        m_actions->layout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_actions->hide();
}

QList<QWidget*> BaseScriptController::columnViews() const
{
    QList<QWidget*> views;
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* view = m_column->itemAt(i)->widget(); view && view != m_introText) views.append(view);
    return views;
}

// --- The letterbox ------------------------------------------------------------------------------------------

void BaseScriptController::setLetterboxPictures(const QString& top, const QString& bottom)
{
    using basescriptcontroller::LetterboxBar;
    const auto show = [](QLabel* bar, const QString& name) {
        if (auto* b = static_cast<LetterboxBar*>(bar)) b->setPicture(name.isEmpty() ? QImage() : BundleImages::imageNamed(name));
    };
    show(m_letterboxTop, top);
    show(m_letterboxBottom, bottom);
}

void BaseScriptController::layoutLetterbox(const QRect& area)
{
    using basescriptcontroller::LetterboxBar;
    if (auto* top = static_cast<LetterboxBar*>(m_letterboxTop.data())) {
        top->setGeometry(area.left(), area.top(), area.width(), top->heightAt(area.width()));
        top->raise();
    }
    if (auto* bottom = static_cast<LetterboxBar*>(m_letterboxBottom.data())) {
        const int h = bottom->heightAt(area.width());
        bottom->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
        bottom->raise();
    }
}

int BaseScriptController::letterboxHeight(Qt::Edge edge) const
{
    const QLabel* bar = edge == Qt::TopEdge ? m_letterboxTop.data() : m_letterboxBottom.data();
    return bar && bar->isVisibleTo(this) ? bar->height() : 0;
}

// --- The column ------------------------------------------------------------------------------------------

void BaseScriptController::addGap(double gap)
{
    // The column's last item is its stretch: views go before it.
    m_column->insertSpacing(m_column->count() - 1, int(gap));
}

void BaseScriptController::addFullWidthView(QWidget* view, double gap)
{
    addGap(gap);
    view->setParent(m_scrollContents);
    m_column->insertWidget(m_column->count() - 1, view);
    view->show();
}

StandardButton* BaseScriptController::addProceedButtonWithAction(std::function<void()> action)
{
    return addProceedButtonWithTitle(QStringLiteral("Proceed"), std::move(action));
}

StandardButton* BaseScriptController::addProceedButtonWithTitle(const QString& title, std::function<void()> action)
{
    StandardButton* button = buttonWithText(title);
    button->setObjectName(QStringLiteral("proceedButton"));
    button->setTitleFont(GameUI::proceedFont());
    button->setTitleColor(proceedTitleColor(), ControlButton::Normal);
    button->setTitleWraps(false);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    button->setContentHorizontalAlignment(Qt::AlignHCenter);
    button->setTitleAlignment(Qt::AlignCenter);
    if (action) connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    const bool apart = proceedStandsApart();
    if (apart) emptyActionsRow();
    auto* row = new QWidget(apart ? m_actions : m_scrollContents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Centred under the text.
    layout->addStretch(1);
    layout->addWidget(button);
    layout->addStretch(1);
    if (apart) {
        m_actions->layout()->addWidget(row);
        m_actions->show();
    } else {
        addCenteredView(row, GameUI::finalButtonGap());
    }
    m_proceedButton = button;
    return button;
}

// --- Buttons ----------------------------------------------------------------------------------------------

QString BaseScriptController::spokenTitle(const QString& text)
{
    QString spoken = text;
    return spoken.replace(QStringLiteral("eaponthane"), QStringLiteral("eapon thane"));
}

StandardButton* BaseScriptController::buttonWithText(const QString& text)
{
    auto* button = new ResponseButton(text, m_scrollContents);
    button->setTitleFont(GameUI::responseFont());
    button->setTitleColor(responseTextColor(), ControlButton::Normal);
    button->setTitleColor(responseDisabledColor(), ControlButton::Disabled);
    button->setTitleColor(responseHilightColor(), ControlButton::Highlighted);
    button->setTitleShadowColor(textShadowColor());
    button->setContentHorizontalAlignment(Qt::AlignLeft);
    button->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A long response wraps onto as many lines as it needs; its row hugs its text.
    button->setTitleWraps(true);
    const double room = ResponseButton::ringRoom();
    button->setContentEdgeInsets(EdgeInsets(room, room, room, room));
    button->setAccessibleName(spokenTitle(text));
    return button;
}

BeadButton* BaseScriptController::beadButtonWithText(const QString& text)
{
    auto* button = new BeadButton(m_scrollContents);
    button->setTitle(text, ControlButton::Normal);
    const QImage up = BundleImages::imageNamed(QStringLiteral("BtnCenter_02_UP_"));
    if (!up.isNull()) {
        button->setBackgroundImage(up, ControlButton::Normal);
        button->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnCenter_02_DOWN_")), ControlButton::Highlighted);
        button->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnCenter_02_DIS_")), ControlButton::Disabled);
    }
    button->setAccessibleName(text);
    return button;
}

// --- Colours -----------------------------------------------------------------------------------------------

QColor BaseScriptController::textColor() const { return GameUI::textColor(); }
QColor BaseScriptController::responseDisabledColor() const { return GameUI::disabledColor(); }
QColor BaseScriptController::responseHilightColor() const { return GameUI::responseHilightColor(); }
QColor BaseScriptController::previousResponseColor() const { return GameUI::previousResponseColor(); }
QColor BaseScriptController::proceedTitleColor() const { return GameUI::responseHilightColor(); }

// --- The text toggle ------------------------------------------------------------------------------------------

void BaseScriptController::toggleTextAll(bool, std::function<void(bool)>)
{
    VH_ASSERT(false, QStringLiteral("toggleTextAll:withCompletion: for base class"));
}

void BaseScriptController::fadeText(QWidget* background, QWidget* alongside, std::function<void(bool)> completion)
{
    setBackgroundTapsEnabled(false);
    setTextMoving(true);
    const bool wasRevealed = backgroundRevealed();
    setBackgroundRevealed(!wasRevealed);
    if (wasRevealed) {
        m_textColumn->show();
        background->show();
        giveKeysBackAsTextComes();
    }
    const double from = m_textAlpha;
    const double to = wasRevealed ? 1 : 0;
    QPointer<BaseScriptController> self(this);
    QPointer<QWidget> text(background), other(alongside);
    UIViewCorvel::animate(background, QStringLiteral("fade"), GameUI::toggleTextDuration(), 0, [self, text, other, from, to](double t) {
        if (!self) return;
        self->m_textAlpha = from + (to - from) * t;
        UIViewCorvel::setAlpha(self->m_textColumn, self->m_textAlpha);
        if (text) UIViewCorvel::setAlpha(text, self->m_textAlpha);
        if (other) UIViewCorvel::setAlpha(other, self->m_textAlpha);
    }, [self, text, wasRevealed, to, completion](bool finished) {
        if (!self) return;
        self->m_textAlpha = to;
        self->setBackgroundTapsEnabled(true);
        self->setTextMoving(false);
        if (!wasRevealed) {
            self->keepKeysAsTextGoes();
            self->m_textColumn->hide();
            if (text) text->hide();
        }
        if (completion) completion(finished);
    });
}

void BaseScriptController::keepKeysAsTextGoes()
{
    // The screen keeps the keys while the text is away, so that Space brings it back.
    QWidget* focused = window()->focusWidget();
    if (focused && (focused == m_textColumn || m_textColumn->isAncestorOf(focused))) {
        m_keysBeforeTextWent = focused;
        setFocus(Qt::OtherFocusReason);
    } else if (focused == this && m_lastPageKeys && m_textColumn->isAncestorOf(m_lastPageKeys)) {
        // The click on the picture that sent the text away took the keys to the screen as it
        // came: they go back to the control that held them before it.
        m_keysBeforeTextWent = m_lastPageKeys;
    }
}

void BaseScriptController::giveKeysBackAsTextComes()
{
    // The keys the screen kept while the text was away go back where they were on the page.
    if (hasFocus()) {
        if (m_keysBeforeTextWent && m_textColumn->isAncestorOf(m_keysBeforeTextWent) && m_keysBeforeTextWent->isVisible()
            && m_keysBeforeTextWent->isEnabled())
            m_keysBeforeTextWent->setFocus(Qt::OtherFocusReason);
        else
            focusDefaultAction();
    }
    m_keysBeforeTextWent = nullptr;
}

bool BaseScriptController::takeKeyWhileTextAway(const QKeyEvent& key)
{
    if (textInSight()) return false;
    const int k = key.key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space) return false;
    if (key.type() == QEvent::KeyPress && !key.isAutoRepeat() && m_backgroundRevealed && !textMoving() && shouldToggleText() &&
        m_backgroundTaps)
        toggleText();
    return true;
}

bool BaseScriptController::spaceTogglesText() const { return shouldToggleText() && !m_background->pixmap().isNull(); }

void BaseScriptController::takeSpaceForTextToggle(QWidget* control)
{
    // Every control of the page hears no Return while the text is out of sight; one that neither
    // types nor picks with Space gives its Space to the toggle.
    const bool keepsSpace = qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
                            qobject_cast<QAbstractItemView*>(control) || qobject_cast<Checkbox*>(control);
    control->setProperty(basescriptcontroller::kSpaceToggles, !keepsSpace);
    control->installEventFilter(this);
}

void BaseScriptController::handleBackgroundTap()
{
    toggleText();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("TextHidden"), m_position);
}

void BaseScriptController::debugGesture()
{
    if (!QAEnabled()) return;
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showDebugDialog();
}

bool BaseScriptController::eventFilter(QObject* watched, QEvent* event)
{
    // Space on a control of the page: the text toggle, not the control's press (the press and
    // the release both stop here, so that the button never goes down).
    if (event->type() == QEvent::FocusIn && watched != m_background && watched->property(basescriptcontroller::kSpaceToggles).isValid())
        m_lastPageKeys = qobject_cast<QWidget*>(watched);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched != m_background &&
        watched->property(basescriptcontroller::kSpaceToggles).isValid()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The text out of sight (or on its way): no answer of it is pressed, however the keys
        // came to it; the key does what a click on the picture does.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && takeKeyWhileTextAway(*key)) return true;
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && spaceTogglesText() &&
            watched->property(basescriptcontroller::kSpaceToggles).toBool()) {
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && m_backgroundTaps) toggleText();
            return true;
        }
    }
    // The testers' long press: the right button held on the picture, in QA mode only.
    if (watched == m_background && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (!QAEnabled()) {
                m_debugPressed = false;
                return BaseController::eventFilter(watched, event);
            }
            if (event->type() == QEvent::MouseButtonPress) {
                m_debugPressed = true;
                m_debugPressTime = mouse->timestamp();
            } else if (m_debugPressed) {
                m_debugPressed = false;
                if (mouse->timestamp() >= m_debugPressTime + basescriptcontroller::kDebugPressMs) debugGesture();
            }
            return true;
        }
    }
    // The picture takes the press of a click that toggles the text: a press nothing takes leaves
    // its release with no receiver in the scaling view, and the click did nothing.
    if (watched == m_background && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && shouldToggleText()) return true;
    }
    if (watched == m_background && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && shouldToggleText() && m_backgroundTaps) {
            handleBackgroundTap();
            return true;
        }
    }
    return BaseController::eventFilter(watched, event);
}

// --- The tutorial ------------------------------------------------------------------------------------------------

void BaseScriptController::triggerTutorial()
{
    Tutorial* tutorial = Tutorial::sharedTutorial();
    const QString name = property("sceneName").toString();
    if (tutorial) tutorial->triggerScript(name, screenIndex(), m_position);
}

void BaseScriptController::tutorialNote(const Notification& note)
{
    Log::message(QStringLiteral("-[%1 tutorialNote:] ").arg(QString::fromLatin1(metaObject()->className())));
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        tutorial->showNote(note.userInfo.value(QStringLiteral("name")).toString(), m_position);
}

void BaseScriptController::didAnimateIn()
{
    triggerTutorial();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}
