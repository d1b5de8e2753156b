// The rows a view onto a page ends between.
#include "ui/toolkit/WholeRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace WholeRows {

QList<std::pair<int, int>> rowsOf(const QWidget* page)
{
    QList<std::pair<int, int>> rows;
    if (!page) return rows;
    // A control is a row whole, whatever it holds; a view that scrolls (a list, a map, a column of
    // its own) scrolls its own rows and is no row of the page.
    const auto whole = [](const QWidget* w) { return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w); };
    const auto apart = [&whole, page](const QWidget* w) {
        for (const QWidget* up = w; up && up != page; up = up->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(up)) return true;
            if (up != w && whole(up)) return true;
        }
        return false;
    };
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        // A list's rows, where its own view shows them, are rows of the page.
        if (const auto* list = qobject_cast<const QAbstractItemView*>(w); list && list->model() && !apart(list->parentWidget())) {
            const QWidget* view = list->viewport();
            const int origin = view->mapTo(page, QPoint(0, 0)).y();
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QRect at = list->visualRect(list->model()->index(row, 0, list->rootIndex())) & view->rect();
                if (!at.isEmpty()) rows.append({origin + at.top(), origin + at.bottom() + 1});
            }
            continue;
        }
        if (apart(w)) continue;
        const int top = w->mapTo(page, QPoint(0, 0)).y();
        if (whole(w)) {
            rows.append({top, top + w->height()});
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().trimmed().isEmpty()) continue;
            const QFontMetrics metrics(label->font());
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect text = metrics.boundingRect(label->contentsRect(), flags, label->text());
            const int line = std::max(1, metrics.lineSpacing());
            const int lines = std::max(1, (text.height() + line / 2) / line);
            for (int i = 0; i < lines; ++i) rows.append({top + text.top() + i * line, top + text.top() + (i + 1) * line});
        }
    }
    return rows;
}

int wholeEnd(const QList<std::pair<int, int>>& rows, int room)
{
    const auto cuts = [&rows](int end) { return std::any_of(rows.begin(), rows.end(), [end](const auto& row) { return row.first < end && row.second > end; }); };
    if (!cuts(room)) return room;
    int end = 0;
    for (const auto& row : rows)
        if (row.second <= room && row.second > end && !cuts(row.second)) end = row.second;
    return end;
}

}  // namespace WholeRows
