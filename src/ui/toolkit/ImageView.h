// A view that shows one image scaled to its frame (nothing when it has none).
#pragma once

#include <QImage>
#include <QWidget>

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(const QImage& image = {}, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // The image's size in points (a picture kept at twice its size in pixels shows at half).
    QSize sizeHint() const override { return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
