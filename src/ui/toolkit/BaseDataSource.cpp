// The list models' base.
#include "ui/toolkit/BaseDataSource.h"

#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/WholeRowViews.h"

#include <QAbstractItemView>

// Turns a subclass's rows into a Qt list model and attaches that model to a view. data() takes its
// text roles from cellForRow(), which builds a cell on the row's layout and has fillCell() write
// into it. Attaching registers the layout with the view's delegate before the model is set, so the
// delegate is in place when rows appear. Filled cells are not kept, so each request reads the
// subclass afresh.
BaseDataSource::BaseDataSource(const QString& cellID, QObject* parent) : QAbstractListModel(parent), m_cellID(cellID) {}

BaseDataSource::BaseDataSource(const QString& cellID, QAbstractItemView* table, QObject* parent)
    : QAbstractListModel(parent), m_cellID(cellID), m_table(table)
{
    registerCellLayout(table, cellID);
}

void BaseDataSource::cooperateWithTableView(QAbstractItemView* table)
{
    m_table = table;
    registerCellLayout(table, m_cellID);
    // Rows stack downwards and take the list's width: the list never scrolls sideways.
    ScrollBarStyle::apply(table, Qt::Vertical);
    table->setModel(this);
    // Its view ends on a whole row; the rows below come up as it scrolls.
    WholeRows::endOnAWholeRow(table);
    // A list with no rows offers nothing to choose: it is no stop of Tab, where the keys would
    // rest with no row to ring.
    followRows(table, [this, table] { FocusScope::setTabStop(table, numberOfRows() > 0); });
}

void BaseDataSource::followRows(QObject* context, const std::function<void()>& follow)
{
    // Every call adds its own connections: following twice with one context runs the callback
    // twice per change.
    connect(this, &QAbstractItemModel::modelReset, context, follow);
    connect(this, &QAbstractItemModel::layoutChanged, context, follow);
    connect(this, &QAbstractItemModel::rowsInserted, context, follow);
    connect(this, &QAbstractItemModel::rowsRemoved, context, follow);
    follow();
}

void BaseDataSource::registerCellLayout(QAbstractItemView* table, const QString& cellID)
{
    // Without a table the id is still looked up, so a missing layout fails here and not at the
    // first row.
    if (table) delegateOf(table)->registerCellLayout(cellID);
    else CellLayouts::requireLayout(cellID);
}

ListCellDelegate* BaseDataSource::delegateOf(QAbstractItemView* table)
{
    // A delegate already in place is reused, keeping the layouts registered with it; one of
    // another type is replaced. The table is the new one's parent, as setItemDelegate() takes no
    // ownership.
    if (auto* delegate = qobject_cast<ListCellDelegate*>(table->itemDelegate())) return delegate;
    auto* delegate = new ListCellDelegate(table);
    table->setItemDelegate(delegate);
    return delegate;
}

QVariant BaseDataSource::dataForRow(int) const { return QVariant(); }

double BaseDataSource::rowHeight() { return GameUI::listRowHeight(); }

ListCell BaseDataSource::cellForRow(int row) const
{
    ListCell cell(CellLayouts::requireLayout(cellIDForRow(row)));
    fillCell(row, cell);
    return cell;
}

int BaseDataSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : numberOfRows(); }

QVariant BaseDataSource::data(const QModelIndex& index, int role) const
{
    // Rejects rows outside 0 to rowCount() - 1 and indexes of other models, so the subclass's row
    // methods get only existing rows from here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    switch (role) {
    case Qt::DisplayRole: return cellForRow(index.row()).mainText;
    case Qt::AccessibleTextRole: {
        const ListCell cell = cellForRow(index.row());
        return cell.accessibilityLabel.isEmpty() ? cell.mainText : cell.accessibilityLabel;
    }
    case Qt::AccessibleDescriptionRole: return cellForRow(index.row()).accessibilityHint;
    // The cast drops a fraction: 44.7 gives 44.
    case Qt::SizeHintRole: return QSize(0, int(rowHeight()));
    case CellIDRole: return cellIDForRow(index.row());
    case RowObjectRole: return dataForRow(index.row());
    case CellRole: return QVariant::fromValue(cellForRow(index.row()));
    default: return QVariant();
    }
}
