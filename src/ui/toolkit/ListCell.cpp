// Cell layouts, the row's content and the delegate that draws it.
#include "ui/toolkit/ListCell.h"

#include "platform/Assert.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/KeptText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace listcell {

// A row's geometry: the insets at its two ends, the margin around an icon (a square as high as
// the row less the margins), the gap after the leading icon and between the things at the right.
constexpr double kInset = 4;
constexpr double kIconMargin = 3;
constexpr double kIconGap = 6;
constexpr double kGap = 4;

}  // namespace listcell

namespace {

// The layouts the game's lists use, by the name screens give as their cell id.
QHash<QString, CellLayout>& layouts()
{
    static QHash<QString, CellLayout> table = [] {
        QHash<QString, CellLayout> t;
        const auto add = [&](CellLayout layout) { t.insert(layout.name, layout); };
        add({QStringLiteral("ListCell")});
        add({QStringLiteral("ClanCell")});
        add({QStringLiteral("DeityCell")});
        add({QStringLiteral("SpiritCell")});
        add({QStringLiteral("SacredTimeCell")});
        add({QStringLiteral("MythCell")});
        add({QStringLiteral("RaidCell"), true, false, false});
        add({QStringLiteral("TreasureCell"), false, false, false});
        add({QStringLiteral("FortCell"), true, false, false});
        // A deity list without the temple column.
        add({QStringLiteral("DeityCellNoTemple"), true, false, true});
        return t;
    }();
    return table;
}

}  // namespace

std::optional<CellLayout> CellLayouts::layoutNamed(const QString& name)
{
    const auto it = layouts().constFind(name);
    if (it == layouts().constEnd()) return std::nullopt;
    return *it;
}

void CellLayouts::registerLayout(const CellLayout& layout) { layouts().insert(layout.name, layout); }

CellLayout CellLayouts::requireLayout(const QString& name)
{
    const std::optional<CellLayout> layout = layoutNamed(name);
    VH_ASSERT(layout.has_value(), QStringLiteral("Cell nib %1 doesn’t exist").arg(name));
    return *layout;
}

ListCell::ListCell(const CellLayout& layout) : cellID(layout.name), hasButton(layout.button)
{
    if (layout.icon) icon = CellIcon();
    if (layout.secondaryIcon) secondaryIcon = CellIcon();
    if (layout.tertiaryIcon) tertiaryIcon = CellIcon();
    if (layout.value) value = QString();
}

std::optional<double> ListCell::gradientAlpha(bool highlighted, bool selected)
{
    if (highlighted) return 0.6;
    if (selected) return 1.0;
    return std::nullopt;
}

// --- The delegate ------------------------------------------------------------------------------

ListCellDelegate::ListCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ListCellDelegate::registerCellLayout(const QString& cellID)
{
    CellLayouts::requireLayout(cellID);
    m_registered.insert(cellID, true);
}

std::optional<double> ListCellDelegate::gradientAlphaFor(const QModelIndex& index, bool selected) const
{
    return ListCell::gradientAlpha(m_pressed.isValid() && m_pressed == index, selected);
}

bool ListCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) m_pressed = index;
    else if (event->type() == QEvent::MouseButtonRelease) m_pressed = QPersistentModelIndex();
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QSize ListCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // A list of rows stretches every row to its own width; a row that asked for a width of its
    // own would make a narrower list scroll sideways.
    return QSize(1, int(GameUI::listRowHeight()));
}

double ListCellDelegate::widthToShow(const ListCell& cell, double rowHeight)
{
    // As paint lays a row out: the leading icon's slot, the text, and the right-hand slots up to
    // the first one the row shows.
    const double side = rowHeight - listcell::kIconMargin * 2;
    QFont font = GameUI::listFont();
    const QFontMetricsF metrics(font);
    double right = listcell::kInset;
    double beside = listcell::kInset;
    const auto slot = [&](const std::optional<CellIcon>& icon) {
        right += side;
        if (icon && icon->visible()) beside = right + listcell::kGap;
        right += listcell::kGap;
    };
    if (cell.tertiaryIcon) slot(cell.tertiaryIcon);
    if (cell.secondaryIcon) slot(cell.secondaryIcon);
    if (cell.value && !cell.value->isEmpty()) beside = right + metrics.horizontalAdvance(*cell.value) + 2 + listcell::kGap;
    double width = listcell::kInset + beside;
    if (cell.icon) width += side + listcell::kIconGap;
    width += cell.mainAttributedText ? cell.mainAttributedText->size(font, -1).width() : metrics.horizontalAdvance(cell.mainText);
    // A little air after the text, so that no rounding elides its last letter.
    return std::ceil(width + 2);
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ListCell cell = index.data(CellRole).value<ListCell>();
    const QRectF r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // The highlight gradient, fading out towards the right.
    if (const std::optional<double> alpha = gradientAlphaFor(index, option.state & QStyle::State_Selected)) {
        QColor strong = GameUI::selectableColor();
        QColor faint = strong;
        faint.setAlphaF(0);
        QLinearGradient gradient(r.topLeft(), r.topRight());
        gradient.setColorAt(0, strong);
        gradient.setColorAt(1, faint);
        painter->setOpacity(*alpha * 0.5);
        painter->fillRect(r, gradient);
        painter->setOpacity(1);
    }

    const double side = r.height() - listcell::kIconMargin * 2;
    const auto drawIcon = [&](const std::optional<CellIcon>& icon, double x) {
        if (!icon || !icon->visible()) return;
        const QImage image = BundleImages::imageNamed(icon->image);
        if (image.isNull()) return;
        painter->setOpacity(icon->alpha);
        painter->drawImage(QRectF(x, r.top() + listcell::kIconMargin, side, side), image);
        painter->setOpacity(1);
    };
    double textLeft = r.left() + listcell::kInset;
    if (cell.icon) {
        drawIcon(cell.icon, textLeft);
        textLeft += side + listcell::kIconGap;
    }
    // The right-hand things stand in fixed slots, so that a column of rows lines them up; the
    // text runs up to the first one a row shows, over the empty slots before it.
    double right = r.right() - listcell::kInset;
    double textRight = right;
    const auto slot = [&](const std::optional<CellIcon>& icon) {
        right -= side;
        if (icon->visible()) {
            drawIcon(icon, right);
            textRight = right - listcell::kGap;
        }
        right -= listcell::kGap;
    };
    if (cell.tertiaryIcon) slot(cell.tertiaryIcon);
    if (cell.secondaryIcon) slot(cell.secondaryIcon);

    QFont font = GameUI::listFont();
    font.setStrikeOut(cell.mainTextStruckThrough);
    painter->setFont(font);
    const QColor colour = cell.mainTextColor.value_or(GameUI::textColor());
    if (cell.value && !cell.value->isEmpty()) {
        painter->setPen(GameUI::valueColor());
        const double width = painter->fontMetrics().horizontalAdvance(*cell.value) + 2;
        right -= width;
        KeptText::drawText(*painter, QRectF(right, r.top(), width, r.height()), Qt::AlignRight | Qt::AlignVCenter, *cell.value);
        textRight = right - listcell::kGap;
    }
    const QRectF textRect(textLeft, r.top(), std::max(0.0, textRight - textLeft), r.height());
    if (cell.mainAttributedText) {
        const QSizeF size = KeptText::size(*cell.mainAttributedText, font, colour);
        KeptText::draw(*cell.mainAttributedText, *painter, QPointF(textRect.left(), textRect.center().y() - size.height() / 2),
                    font, colour);
    } else {
        painter->setPen(colour);
        KeptText::drawText(*painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        painter->fontMetrics().elidedText(cell.mainText, Qt::ElideRight, int(textRect.width())));
    }
    // The list's current row while the list has the keyboard focus.
    if (option.state & QStyle::State_HasFocus) FocusRing::paint(*painter, r, 4);
    painter->restore();
}
