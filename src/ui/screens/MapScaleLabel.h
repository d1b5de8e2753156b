// The Map screen's scale ("14 km", "9 mi"), which stands on the map: its letters drawn with a
// halo round them, as the map's own names are, so that they read on whatever lies beneath (a
// road, a river, the grass's strokes). Plain text, in the label's font, colour and alignment.
#pragma once

#include <QLabel>

class MapScaleLabel : public QLabel {
    Q_OBJECT
public:
    explicit MapScaleLabel(QWidget* parent = nullptr);

    // The halo round the letters: the map's ground where it stands apart from the letters'
    // colour (MapText::haloFor), opaque.
    QColor haloColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
