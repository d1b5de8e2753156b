// Text laid out once and drawn from its layout: the one mechanism through which the toolkit's
// text widgets (the label family, counting labels, buttons' titles, list rows, the tutorial's
// words) shape their words. A plain text is kept as a QTextLayout, an attributed text as a
// QTextDocument, each keyed on everything that changes how it is laid out (the text and its
// attributes, the font at the device's resolution, the width it wraps to, the flags that change
// its lines), so that a change of any of those lays it out again and nothing else does. The
// layouts are shared by every widget (a screen built anew shows the words the last one laid
// out), kept on the main thread in a bounded store that lets the least recently used go, and
// let go with the application.
#pragma once

#include "ui/toolkit/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>

class QPainter;
class QTextDocument;

namespace KeptText {

// Draws `text` in the painter's font, pen and direction exactly as QPainter::drawText(rect,
// flags, text) does, from a kept layout. What needs the painter's own handling (mnemonics,
// expanded tabs, forced justification, length variants, a font with lines through, over or
// under it, right-to-left layout) is handed to QPainter::drawText.
void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text);

// The attributed text laid out in a document in a default font and colour, wrapped to `width`
// (unwrapped when negative). The document stays valid while the caller holds it.
std::shared_ptr<const QTextDocument> document(const AttributedString& text, const QFont& font, const QColor& color,
                                              double width = -1);
// The size the attributed text takes, from its kept document (the one drawn in `color`: the
// colour changes no size, so measuring and drawing share one layout).
QSizeF size(const AttributedString& text, const QFont& font, const QColor& color, double width = -1);
// Draws the attributed text with its top left at `topLeft`, from its kept document.
void draw(const AttributedString& text, QPainter& painter, const QPointF& topLeft, const QFont& font,
          const QColor& color, double width = -1);

// The size a document takes: its ideal width when unwrapped, else its laid-out size.
QSizeF documentSize(const QTextDocument& document, double width);
void drawDocument(const QTextDocument& document, QPainter& painter, const QPointF& topLeft, const QColor& color);

// How many layouts (plain and attributed) have been made so far: tests count the work with it.
std::uint64_t layoutsMade();
// Lets every kept layout go.
void forgetAll();

}  // namespace KeptText
