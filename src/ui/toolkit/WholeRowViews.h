// Views that scroll their own rows, a list's items or a text's lines, and end on a whole row at
// their foot: the room under the last row that shows whole is left empty, so that no row shows
// cut where the view ends; what lies further down comes up as the view scrolls. A view whose rows
// all fit keeps its whole height. Views onto pages of boxes and texts end the same way (WholeRows).
#pragma once

#include <QList>
#include <utility>

class QAbstractItemView;
class QScrollArea;
class QTextEdit;
class QWidget;

namespace WholeRows {

// The rows of `list` (its items) and of `text` (its lines), each as its top and its foot, from
// the top of the view's content (the first row's top, unscrolled).
QList<std::pair<int, int>> rowsOfList(const QAbstractItemView* list);
QList<std::pair<int, int>> rowsOfText(const QTextEdit* text);

// Keeps `list` or `text` ending on a whole row as it is resized and its rows change.
void endOnAWholeRow(QAbstractItemView* list);
void endOnAWholeRow(QTextEdit* text);
// Keeps `page`, a view onto a page of captions, boxes and buttons (its widget), ending under a
// whole line of them, each whole in its rectangle, as it is resized and the page's layout changes.
void endOnAWholeRow(QScrollArea* page);

// The empty room that `view` (one of the above) keeps under its last whole row; 0 for any other.
int roomBelow(const QWidget* view);

}  // namespace WholeRows
