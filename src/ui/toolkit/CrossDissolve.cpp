// The cross-dissolve of a view whose state changes.
#include "ui/toolkit/CrossDissolve.h"

#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace crossdissolve {

constexpr char kOverlayName[] = "vhCrossDissolve";

// The old look, painted at a falling opacity; it lets every touch through to the view.
class OldLook : public QWidget {
public:
    OldLook(const QPixmap& picture, QWidget* view) : QWidget(view), m_picture(picture)
    {
        setObjectName(QString::fromLatin1(kOverlayName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(view->rect());
    }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

}  // namespace crossdissolve

QWidget* CrossDissolve::overlayOf(const QWidget* view)
{
    return view ? view->findChild<QWidget*>(QString::fromLatin1(crossdissolve::kOverlayName), Qt::FindDirectChildrenOnly) : nullptr;
}

void CrossDissolve::transition(QWidget* view, double duration, const std::function<void()>& changes)
{
    if (!view || duration <= 0 || !view->isVisible() || view->size().isEmpty()) {
        if (changes) changes();
        return;
    }
    // What the view shows now, an earlier dissolve's picture included; then that dissolve ends.
    const QPixmap before = [view] {
        const ViewLayer::PlainRendering plain(view);
        return view->grab();
    }();
    UIViewCorvel::stopAnimation(view, QString::fromLatin1(kAnimationKey), true);
    if (changes) changes();
    auto* look = new crossdissolve::OldLook(before, view);
    look->show();
    look->raise();
    QPointer<crossdissolve::OldLook> weak(look);
    UIViewCorvel::animate(
        view, QString::fromLatin1(kAnimationKey), duration, 0,
        [weak](double t) {
            if (weak) weak->setOpacity(1.0 - t);
        },
        [weak](bool) {
            if (!weak) return;
            weak->hide();
            weak->deleteLater();
        });
}
