// The parchment frame of a dialog: the dialog's controller inside a sheet of vellum that drops in
// from above the screen and leaves upward. The game screen wraps each dialog in one; the frame
// passes the game screen's hooks on to the dialog.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QPointer>

class VellumController : public BaseController {
    Q_OBJECT
public:
    explicit VellumController(const QString& layoutName = QString(), QWidget* parent = nullptr);

    void addInteriorController(BaseController* interior);
    BaseController* interior() const { return m_interior; }
    QWidget* sheet() const { return m_sheet; }

    // Drops the sheet in (or lifts it out) over the standard duration; answers that duration.
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;
    void leavingScreen() override;
    void proceed(QObject* sender) override;
    void tappedAdvice(QObject* sender) override;
    void hideAdviceAnimated(bool animated) override;
    void toggleMoreInfo(QObject* sender) override;
    void switchAdvisor(qint64 seat) override;
    void willAnimateIn() override;
    void didAnimateIn() override;
    QRectF rectForElement(const QString& name) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_sheet;
    QPointer<BaseController> m_interior;
};
