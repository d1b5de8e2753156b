// The lists on the pages of screens and dialogs.
#include "ui/toolkit/PageLists.h"

#include "ui/toolkit/BaseDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardLabel.h"

#include <QAbstractItemModel>
#include <QListView>
#include <algorithm>
#include <cmath>

// Builds the lists that lie on a page and sizes them from the rows in their model. A list is made
// first and given its model by the caller; the two fit functions then measure that model and fix
// the width or height, so they have to be called again when the rows change. The "None" label
// stands in for an empty list and is either shown by its owner or tied to a row source.
QListView* PageLists::makeList(QWidget* parent, const QString& accessibleName)
{
    auto* list = new QListView(parent);
    list->setAccessibleName(accessibleName);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    ScrollBarStyle::apply(list, Qt::Vertical);
    return list;
}

int PageLists::widthToShow(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model) return 0;
    const double rowHeight = GameUI::listRowHeight();
    double widest = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Rows are measured from their cell data, not from what is painted, so rows scrolled out
        // of view count too. A row without a ListCell adds nothing to the width.
        const QVariant data = model->index(row, 0).data(CellRole);
        if (data.canConvert<ListCell>()) widest = std::max(widest, ListCellDelegate::widthToShow(data.value<ListCell>(), rowHeight));
    }
    // The bar stands over the rows' right end when the list scrolls.
    return int(std::ceil(widest)) + ScrollBarStyle::thickness() + 2;
}

void PageLists::fitWidthToRows(QListView* list, int least, int most)
{
    if (!list) return;
    // std::clamp needs its lower bound to be no greater than its upper one, hence the inner max:
    // with least 200 and most 150 the width becomes 200.
    list->setFixedWidth(std::clamp(widthToShow(list), least, std::max(least, most)));
}

void PageLists::fitHeightToRows(QListView* list)
{
    if (!list) return;
    const int rows = list->model() ? list->model()->rowCount() : 0;
    const int rowHeight = int(GameUI::listRowHeight());  // as the cells ask
    // Four rows of 30 with no frame give 120; no rows, or no model, give 30.
    const int height = std::max(1, rows) * rowHeight + 2 * list->frameWidth();
    list->setFixedHeight(height);
}

StandardLabel* PageLists::makeNone(QWidget* parent)
{
    auto* none = new StandardLabel(parent);
    none->setObjectName(QStringLiteral("none"));
    none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    none->setText(QStringLiteral("None"));
    none->setTextColor(GameUI::lightUIColor());
    none->hide();
    return none;
}

StandardLabel* PageLists::makeNoneWhileEmpty(QWidget* parent, BaseDataSource* rows)
{
    StandardLabel* none = makeNone(parent);
    // The label starts hidden and changes only when this callback runs. `rows` is used unchecked,
    // so it must not be null.
    rows->followRows(none, [rows, none] { none->setVisible(rows->count() == 0); });
    return none;
}
