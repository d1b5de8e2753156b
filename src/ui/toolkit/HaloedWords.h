// One line of words with a halo round its letters, drawn as the words that stand on the map draw
// them (its scale, the Show clans caption): the letters' outline, and round it a halo `width`
// points across (the outline stroked with round joins and caps), filled in the halo's colour
// under the letters' fill. Shaping the letters and stroking the halo is the
// costly part: both are made once and kept until the words, the font or the halo's width change;
// the place they are drawn at and the colours change nothing.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QPainter;

class HaloedWords {
public:
    // Draws `text` in `font` with the start of its baseline at `baselineStart`, the halo in `halo`
    // (none when invalid) under the letters in `color`.
    void draw(QPainter& p, const QString& text, const QFont& font, double haloWidth, const QPointF& baselineStart, const QColor& color,
              const QColor& halo);
    // How often the letters and their halo were shaped (the keeping's measure for tests).
    int shapings() const { return m_shapings; }

    // The shaping every haloed word of the game goes through (these words, the map's names):
    // one line's letters as outlines added to `letters`, the start of its baseline at
    // `baselineStart`, with the font's underline under them when asked.
    static void addLine(QPainterPath& letters, const QString& line, const QFont& font, const QPointF& baselineStart, bool underline = false);
    // The halo round `letters`: their outline stroked `width` points across with round joins and
    // caps (empty for no width). The outline's stroke alone: the letters, filled over it, cover
    // what lies inside them (a union with the letters would cost more than all the rest of the
    // shaping).
    static QPainterPath haloAround(const QPainterPath& letters, double width);

private:
    void shape(const QString& text, const QFont& font, double haloWidth);

    QString m_text;
    QFont m_font;
    double m_haloWidth = -1;
    bool m_shaped = false;
    // About the baseline's start.
    QPainterPath m_letters;
    QPainterPath m_halo;
    int m_shapings = 0;
};
