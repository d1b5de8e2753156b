// The Map screen's scale ("14 km", "9 mi"), which stands on the map: its letters drawn with a
// halo round them, as the map's own names are, so that they read on whatever lies beneath (a
// road, a river, the grass's strokes). Plain text, in the label's font, colour and alignment.
#pragma once

#include "ui/toolkit/HaloedWords.h"

#include <QLabel>

class MapScaleLabel : public QLabel {
    Q_OBJECT
public:
    explicit MapScaleLabel(QWidget* parent = nullptr);

    // The halo round the letters: the map's ground where it stands apart from the letters'
    // colour (MapText::haloFor), opaque.
    QColor haloColor() const;
    // The halo of words in `letters` that stand on the map (the scale's, the Show clans caption):
    // the map's ground where it stands apart from the letters' colour (MapText::haloFor), opaque.
    static QColor haloFor(const QColor& letters);
    // The halo's width round the letters, in points: two either side of their outline.
    static constexpr double kHaloWidth = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The letters and their halo, kept until the text or the font changes.
    HaloedWords m_words;
};
