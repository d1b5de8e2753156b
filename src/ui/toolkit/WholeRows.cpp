// The rows a view onto a page ends between.
#include "ui/toolkit/WholeRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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
    // A control is a row whole, whatever it holds; a list scrolls its own rows.
    const auto whole = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w);
    };
    const auto insideWhole = [&whole, page](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up && up != page; up = up->parentWidget())
            if (whole(up)) return true;
        return false;
    };
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || insideWhole(w)) continue;
        const int top = w->mapTo(page, QPoint(0, 0)).y();
        if (qobject_cast<const QAbstractItemView*>(w)) continue;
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
