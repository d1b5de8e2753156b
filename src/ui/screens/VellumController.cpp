// The dialog's parchment frame.
#include "ui/screens/VellumController.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vellum {

// The sheet: pale vellum with a darker rim.
class Sheet : public QWidget {
public:
    explicit Sheet(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xF4, 0xEA, 0xD2));
        g.setColorAt(1, QColor(0xE4, 0xD3, 0xAE));
        p.fillPath(path, g);
        p.setPen(QPen(QColor(0x8A, 0x64, 0x3C), 3));
        p.drawPath(path);
    }
};

}  // namespace vellum

VellumController::VellumController(const QString& layoutName, QWidget* parent)
    : BaseController(layoutName.isEmpty() ? QStringLiteral("Vellum") : layoutName, parent), m_sheet(new vellum::Sheet(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void VellumController::addInteriorController(BaseController* interior)
{
    m_interior = interior;
    setScreenIndex(interior->screenIndex());
    interior->setParent(m_sheet);
    interior->show();
    resizeEvent(nullptr);
}

void VellumController::resizeEvent(QResizeEvent*)
{
    // The sheet keeps a margin round it; the HUD's strip stays clear below.
    const QRectF area = QRectF(rect()).adjusted(20, 16, -20, -16);
    m_sheet->setGeometry(area.toRect());
    if (m_interior) m_interior->setGeometry(m_sheet->rect().adjusted(10, 10, -10, -10));
}

double VellumController::transitionIn(bool comingIn, bool animated, std::function<void()> completion)
{
    const double duration = animated ? GameUI::standardDuration() : 0;
    const double above = -(m_sheet->y() + m_sheet->height());
    QPointer<QWidget> sheet(m_sheet);
    const double from = comingIn ? above : 0;
    const double to = comingIn ? 0 : above;
    UIViewCorvel::setTransform(m_sheet, QTransform::fromTranslate(0, from));
    UIViewCorvel::animate(m_sheet, QStringLiteral("vellum"), duration, 0, [sheet, from, to](double t) {
        if (sheet) UIViewCorvel::setTransform(sheet, QTransform::fromTranslate(0, from + (to - from) * t));
    }, [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
    return duration;
}

void VellumController::leavingScreen()
{
    BaseController::leavingScreen();
    if (m_interior) m_interior->leavingScreen();
}

void VellumController::proceed(QObject* sender)
{
    if (m_interior) m_interior->proceed(sender);
}

void VellumController::tappedAdvice(QObject* sender)
{
    if (m_interior) m_interior->tappedAdvice(sender);
}

void VellumController::hideAdviceAnimated(bool animated)
{
    if (m_interior) m_interior->hideAdviceAnimated(animated);
}

void VellumController::toggleMoreInfo(QObject* sender)
{
    if (m_interior) m_interior->toggleMoreInfo(sender);
}

void VellumController::switchAdvisor(qint64 seat)
{
    if (m_interior) m_interior->switchAdvisor(seat);
}

void VellumController::willAnimateIn()
{
    if (m_interior) m_interior->willAnimateIn();
}

void VellumController::didAnimateIn()
{
    if (m_interior) m_interior->didAnimateIn();
}

QRectF VellumController::rectForElement(const QString& name) const
{
    return m_interior ? m_interior->rectForElement(name) : QRectF();
}
