// One row of a game list and how it is drawn. A row's content is a ListCell: the outlets its
// cell layout has (a main text, up to three icons, a value, a button) filled by the list's data
// source. Cell layouts are named ("ListCell", "SpiritCell" ...): a data source registers the
// layout of its cell id with its table, and a missing layout is a programming error. The
// ListCellDelegate draws the rows, with the highlight gradient of a pressed or selected row.
#pragma once

#include "ui/toolkit/AttributedString.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

// Which outlets a named cell layout connects.
struct CellLayout {
    QString name;
    bool icon = true;
    bool secondaryIcon = true;
    bool tertiaryIcon = true;
    bool value = true;
    bool button = false;
};

namespace CellLayouts {
// The layout of that name, or none.
std::optional<CellLayout> layoutNamed(const QString& name);
// Adds or replaces a layout.
void registerLayout(const CellLayout& layout);
// The layout of that name; a missing one fails "Cell nib <name> doesn’t exist".
CellLayout requireLayout(const QString& name);
}  // namespace CellLayouts

// An icon outlet: the image shown (by bundle name, empty for none), hidden or shown, its alpha.
struct CellIcon {
    QString image;
    bool hidden = false;
    double alpha = 1.0;
    void show(const QString& name, double a = 1.0)
    {
        image = name;
        hidden = false;
        alpha = a;
    }
    bool visible() const { return !hidden && !image.isEmpty(); }
};

struct ListCell {
    ListCell() : ListCell(CellLayout{QStringLiteral("ListCell")}) {}
    explicit ListCell(const CellLayout& layout);

    QString cellID;
    // The main text, drawn plain or (when set) attributed; struck through on demand.
    QString mainText;
    std::optional<AttributedString> mainAttributedText;
    bool mainTextStruckThrough = false;
    std::optional<QColor> mainTextColor;
    // The main text's spoken label and the cell's spoken hint.
    QString accessibilityLabel;
    QString accessibilityHint;
    // Outlets the layout lacks are absent.
    std::optional<CellIcon> icon;
    std::optional<CellIcon> secondaryIcon;
    std::optional<CellIcon> tertiaryIcon;
    std::optional<QString> value;
    bool hasButton = false;

    // The highlight gradient: a pressed row shows it at 0.6; otherwise a selected row at 1.0
    // and any other row not at all (none).
    static std::optional<double> gradientAlpha(bool highlighted, bool selected);
};

Q_DECLARE_METATYPE(ListCell)

// The roles a data source answers besides Qt's display and accessibility roles.
enum ListRole : int {
    CellIDRole = Qt::UserRole + 1,
    RowObjectRole,
    CellRole,  // the whole ListCell
};

class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListCellDelegate(QObject* parent = nullptr);

    // Registers a cell layout with this table's delegate (the layout must exist).
    void registerCellLayout(const QString& cellID);
    bool isRegistered(const QString& cellID) const { return m_registered.contains(cellID); }

    // The row being pressed, if any, and the gradient alpha a row shows now (none: hidden).
    QPersistentModelIndex pressedIndex() const { return m_pressed; }
    std::optional<double> gradientAlphaFor(const QModelIndex& index, bool selected) const;

    // The width a row of `rowHeight` needs to show the cell's text whole beside its icons.
    static double widthToShow(const ListCell& cell, double rowHeight);
    // Where a row drawn in `rect` shows its words: its main text as far as it shows and its
    // value, each the line its letters stand on (no icon), in `rect`'s coordinates.
    static QList<QRectF> wordRects(const ListCell& cell, const QRectF& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QHash<QString, bool> m_registered;
    QPersistentModelIndex m_pressed;
};
