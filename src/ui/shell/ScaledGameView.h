// The game's window content: the game screen at the device profile's size in points, scaled to
// whatever size the window has and kept at its aspect (bars of the background colour fill the
// rest). Clicks and keys reach the game screen through the scaling; each control that takes the
// keys inside the game is told to the screens that hold it (BaseController::keysTakenBy).
#pragma once

#include <QGraphicsView>
#include <QPointer>

class QGraphicsProxyWidget;

class ScaledGameView : public QGraphicsView {
    Q_OBJECT
public:
    // Takes `content` (the game screen) and shows it scaled; the content keeps its own size.
    explicit ScaledGameView(QWidget* content, QWidget* parent = nullptr);
    ~ScaledGameView() override;

    QWidget* content() const { return m_content; }
    // The scale now applied (the same both ways).
    double scale() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void fit();
    // Whether the game's root fills its whole rectangle with an opaque background when the
    // proxy renders it (so that nothing beneath it shows).
    static bool paintsOwnBackground(const QWidget* content);

    QPointer<QWidget> m_content;
    QGraphicsProxyWidget* m_proxy = nullptr;
};
