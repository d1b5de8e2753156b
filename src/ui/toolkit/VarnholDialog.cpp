// The message dialog: showing, sliding in and out, and answering the tapped button.
#include "ui/toolkit/VarnholDialog.h"

#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Builds a message box over a window, runs it from entrance to answer, and supplies the frame,
// backdrop and button row it is made of. The two public show functions go through present, which
// fills the widgets, fits them to the window and starts the slide in. A tap goes to buttonTapped,
// which slides the panel out and, when it has left, returns the keys, answers and schedules
// deletion. Taps, the slides and the window's resizes arrive at separate times, so a guarded
// pointer, the leaving flag and this tracked pointer keep them consistent. The pointer clears
// itself if the dialog is destroyed along with its window.
QPointer<VarnholDialog> gShowing;
const QString kDialogSlide = QStringLiteral("dialogSlide");
// A dark stone panel under the light button colour of titles, text and frame.
const QColor kPanelFill(0x3A, 0x2A, 0x18);

// The window a dialog without a host covers: the active one, else the first shown top level.
QWidget* keyWindow()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isHidden()) return w;
    return nullptr;
}

}  // namespace

// --- The panels' frame, backdrop and buttons ------------------------------------------------

FramedPanel::FramedPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void FramedPanel::setBorder(const QColor& color, double width, double radius)
{
    m_border = color;
    m_width = width;
    m_radius = radius;
    update();
}

void FramedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = m_width / 2;
    // The pen is centred on the path, so the rectangle is inset by half the border: at width 4 the
    // path runs 2 inside the edge and the stroke ends exactly at it. Without the inset the outer
    // half would be clipped.
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    if (m_fill.isValid()) p.fillPath(path, m_fill);
    if (m_width > 0 && m_border.isValid()) {
        p.setPen(QPen(m_border, m_width));
        p.drawPath(path);
    }
}

QWidget* makeDialogBlackdrop(QWidget* parent)
{
    auto* blackdrop = new QWidget(parent);
    blackdrop->setObjectName(QStringLiteral("blackdrop"));
    // A plain child widget paints no background by default, so the black comes from this flag and
    // the Window colour below. It is fully opaque here; the slide animation supplies the half
    // darkness.
    blackdrop->setAutoFillBackground(true);
    QPalette pal = blackdrop->palette();
    pal.setColor(QPalette::Window, Qt::black);
    blackdrop->setPalette(pal);
    return blackdrop;
}

QHBoxLayout* centredButtonRow(QWidget* first, QWidget* second)
{
    // The row has no parent yet; the layout it is added to takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addSpacing(24);
    row->addWidget(second);
    row->addStretch();
    return row;
}

// --- VarnholDialog --------------------------------------------------------------------------

VarnholDialog::VarnholDialog(QWidget* parent, QWidget* host) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("VarnholDialog"));
    viewDidLoad();
}

void VarnholDialog::viewDidLoad()
{
    m_blackdrop = makeDialogBlackdrop(this);

    auto* panel = new FramedPanel(this);
    panel->setObjectName(QStringLiteral("container"));
    panel->setFill(kPanelFill);
    panel->setBorder(GameUI::buttonColor(), GameUI::constant(QStringLiteral("tutorialBorderWidth")),
                     GameUI::constant(QStringLiteral("tutorialRadius")));
    panel->setAccessibleName(QStringLiteral("dialog"));
    m_container = panel;

    m_titleLabel = new QLabel(m_container);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // Plain text keeps a title containing markup characters from being read as rich text; the body
    // is treated the same way.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(GameUI::boldNameFont());
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel->setWordWrap(true);
    m_bodyLabel = new QLabel(m_container);
    m_bodyLabel->setObjectName(QStringLiteral("bodyLabel"));
    m_bodyLabel->setTextFormat(Qt::PlainText);
    m_bodyLabel->setFont(GameUI::descriptionFont());
    m_bodyLabel->setAlignment(Qt::AlignHCenter);
    m_bodyLabel->setWordWrap(true);
    for (QLabel* l : {m_titleLabel, m_bodyLabel}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, GameUI::buttonColor());
        l->setPalette(lp);
    }

    m_button1 = new StandardButton(m_container);
    m_button1->setObjectName(QStringLiteral("button1"));
    m_button2 = new StandardButton(m_container);
    m_button2->setObjectName(QStringLiteral("button2"));
    connect(m_button1, &QAbstractButton::clicked, this, [this] { buttonTapped(m_button1); });
    connect(m_button2, &QAbstractButton::clicked, this, [this] { buttonTapped(m_button2); });

    auto* column = new QVBoxLayout(m_container);
    column->setContentsMargins(24, 18, 24, 14);
    column->setSpacing(10);
    column->addWidget(m_titleLabel);
    column->addWidget(m_bodyLabel);
    column->addLayout(centredButtonRow(m_button1, m_button2));
}

VarnholDialog* VarnholDialog::present(QWidget* host, const QString& title, const QString& message,
                                   const QString& button1, const QString& button2, Callback callback, bool exception)
{
    // May be null when there is neither host nor a visible window; the dialog is then a top-level
    // window itself, sized to the game's screen below.
    QWidget* root = host ? host->window() : keyWindow();
    auto* dialog = new VarnholDialog(root, host);
    dialog->m_titleLabel->setText(title);
    dialog->m_bodyLabel->setText(message);
    dialog->m_button1->setTitle(button1, ControlButton::Normal);
    if (!button2.isEmpty()) {
        dialog->m_button2->setTitle(button2, ControlButton::Normal);
    } else {
        // Deleting the button also takes it out of the row. The pointer must be cleared with it,
        // since button2() and buttonTapped rely on null meaning there is no second button.
        delete dialog->m_button2;
        dialog->m_button2 = nullptr;
    }
    dialog->m_callback = std::move(callback);
    dialog->m_isException = exception;
    // Must be read before the panel takes the focus on arrival, or the earlier holder would be
    // lost.
    dialog->m_focusBefore = FocusScope::keyHolder(root);

    // The dialog fills its window and follows its size.
    if (root) {
        dialog->setGeometry(root->rect());
        root->installEventFilter(dialog);
    } else {
        dialog->resize(GameUI::screenSizeIgnoringSafeArea().toSize());
    }
    dialog->m_blackdrop->setGeometry(dialog->rect());
    // At least 20 points stay free on each side of a narrow window: a width of 400 gives 360,
    // while 800 gives the full 460. The width is fixed before adjustSize so that the height
    // follows from the wrapped text.
    const double width = std::min(460.0, dialog->width() - 40.0);
    dialog->m_container->setFixedWidth(int(width));
    dialog->m_container->adjustSize();
    dialog->m_container->move((dialog->width() - dialog->m_container->width()) / 2,
                              (dialog->height() - dialog->m_container->height()) / 2);
    dialog->show();
    dialog->raise();
    dialog->transitionIn();
    gShowing = dialog;
    return dialog;
}

VarnholDialog* VarnholDialog::showIn(QWidget* host, const QString& title, const QString& message,
                                     const QString& button1, const QString& button2, Callback callback)
{
    return present(host, title, message, button1, button2, std::move(callback), false);
}

VarnholDialog* VarnholDialog::showInTitleMessageButtonButtonExceptionCallback(
    QWidget* host, const QString& title, const QString& message, const QString& button1, const QString& button2,
    Callback callback)
{
    return present(host, title, message, button1, button2, std::move(callback), true);
}

bool VarnholDialog::dialogIsShowing() { return !gShowing.isNull(); }
VarnholDialog* VarnholDialog::current() { return gShowing; }

void VarnholDialog::transitionIn()
{
    PlaySoundEffect(QStringLiteral("Alert1"));
    QPointer<VarnholDialog> self(this);
    // The dialog can be destroyed during the slide, hence the guarded pointer. Focus moves only
    // once the panel has arrived.
    UIViewCorvel::slidePanelIn(m_container, m_blackdrop, kDialogSlide, [self] {
        if (!self) return;
        self->m_container->setFocus();
        QAccessibleEvent event(self->m_container, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    });
}

void VarnholDialog::buttonTapped(StandardButton* button)
{
    // The flag is set before any callback runs, so a second tap, even one made from inside the
    // callback, cannot answer twice.
    if (m_leaving || !button) return;
    m_leaving = true;
    const int tag = button == m_button1 ? 1 : 2;
    QPointer<VarnholDialog> self(this);
    // The panel stops where it is before the answer of an exception dialog is given.
    UIViewCorvel::stopAnimation(m_container, kDialogSlide, false);
    if (m_isException && m_callback) m_callback(tag);
    // The exception callback may have deleted the dialog.
    if (!self) return;
    UIViewCorvel::slidePanelOut(m_container, m_blackdrop, kDialogSlide, [self, tag] {
        if (!self) return;
        // Callback, flag and host are moved or copied into locals because the dialog may be gone
        // once the callback has run.
        Callback callback = std::move(self->m_callback);
        const bool exception = self->m_isException;
        const QPointer<QWidget> host = self->m_host;
        // Asked before hide(), because hiding a widget takes the focus away from whatever inside
        // it had it.
        const bool hadKeys = self->isAncestorOf(FocusScope::keyHolder(self));
        self->hide();
        if (self->parentWidget()) self->parentWidget()->removeEventFilter(self);
        self->m_host = nullptr;
        // The keys go back to the control that had them, or to the screen's default action.
        if (hadKeys) FocusScope::giveBack(self->m_focusBefore, host);
        if (!exception && callback) callback(tag);
        // The callback may have presented another dialog, which is then the tracked one and must
        // not be cleared.
        if (self && gShowing == self) gShowing = nullptr;
        // Deferred deletion, as this code may still be running inside the dialog's own animation.
        if (self) self->deleteLater();
    });
}

bool VarnholDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the geometry is set again; the slide's transform is painted and not part of it, so a
    // resize during a slide moves just the resting place. The dialog is resized first because the
    // lines after it read its new size.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_blackdrop->setGeometry(rect());
        m_container->move((width() - m_container->width()) / 2, (height() - m_container->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}
