// The lists laid on the page of a screen or a dialog: transparent over the page, scrolled by the
// pixel, with the game's scroll bars and no sideways scrolling; the width a list needs to show its
// rows whole; and a list held to the height of its rows, for a list that scrolls with the page
// around it rather than on its own.
#pragma once

#include <QString>

class BaseDataSource;
class QAbstractItemView;
class QListView;
class QWidget;
class StandardLabel;

namespace PageLists {

// A single-selection list on the page, spoken as `accessibleName`.
QListView* makeList(QWidget* parent, const QString& accessibleName);
// The width `list` needs to show every row's text whole, with room for its scroll bar.
int widthToShow(const QAbstractItemView* list);
// Fixes `list`'s width to what its rows need, but never below `least` nor above `most`.
void fitWidthToRows(QListView* list, int least, int most);
// Fixes `list`'s height to its rows (one row's height when it has none), so that it never
// scrolls on its own.
void fitHeightToRows(QListView* list);
// The faded "None" that stands under an empty list's caption (an empty list draws nothing of its
// own, and the page read as if it had lost its words), hidden until its owner shows it.
StandardLabel* makeNone(QWidget* parent);
// The same, shown while `rows` has no rows.
StandardLabel* makeNoneWhileEmpty(QWidget* parent, BaseDataSource* rows);

}  // namespace PageLists
