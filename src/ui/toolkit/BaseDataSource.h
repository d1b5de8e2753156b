// The base of every game list's model: one section (a flat list), rows drawn by ListCell
// layouts named by the cell id, and the theme's row height. A subclass answers its row count
// (numberOfRows), the object of a row (dataForRow) and fills a row's cell (fillCell); the base
// turns a filled cell into the model's display and accessibility roles.
//
// The screen that shows a list owns its data source; the table only uses it.
#pragma once

#include "ui/toolkit/ListCell.h"

#include <QAbstractListModel>
#include <functional>
#include <QPointer>

#include <QAbstractItemView>

class BaseDataSource : public QAbstractListModel {
    Q_OBJECT
public:
    // Stores the cell id only (the caller registers the layout or cooperates later).
    explicit BaseDataSource(const QString& cellID, QObject* parent = nullptr);
    // Stores both and registers the cell id's layout with the table; the table keeps its model.
    BaseDataSource(const QString& cellID, QAbstractItemView* table, QObject* parent = nullptr);

    // Stores the table, registers the layout and becomes the table's model.
    virtual void cooperateWithTableView(QAbstractItemView* table);
    // Calls `follow` now and whenever the rows may have come or gone, while `context` lives.
    void followRows(QObject* context, const std::function<void()>& follow);

    const QString& cellID() const { return m_cellID; }
    void setCellID(const QString& cellID) { m_cellID = cellID; }
    QAbstractItemView* table() const { return m_table; }
    void setTable(QAbstractItemView* table) { m_table = table; }

    // The number of rows (asked of the subclass whether or not there is a table).
    qint64 count() const { return numberOfRows(); }
    // The object of a row: none here.
    virtual QVariant dataForRow(int row) const;
    static double rowHeight();

    // The subclass's rows.
    virtual int numberOfRows() const { return 0; }
    // The cell id of a row's layout (the data source's own by default).
    virtual QString cellIDForRow(int row) const { return m_cellID; }
    // Fills a fresh cell of the row's layout.
    virtual void fillCell(int row, ListCell& cell) const {}
    // A filled cell for the row.
    ListCell cellForRow(int row) const;

    // QAbstractListModel: one section, rows from numberOfRows, roles from cellForRow.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The delegate that draws the rows of `table`, made on first use.
    static ListCellDelegate* delegateOf(QAbstractItemView* table);

protected:
    // Registers a layout with the table's delegate (a missing layout fails).
    void registerCellLayout(QAbstractItemView* table, const QString& cellID);

private:
    QString m_cellID;
    QPointer<QAbstractItemView> m_table;
};
