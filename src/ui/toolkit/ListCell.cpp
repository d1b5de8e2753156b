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

// Where a row drawn in `r` puts its things: its icons (each with the square it fills), the box of
// its value (when it shows one) at the right, and the box its main text runs in, from after the
// leading icon up to the first of the things at the right the row shows.
struct RowPlaces {
    QList<std::pair<const CellIcon*, QRectF>> icons;
    std::optional<QRectF> value;
    QRectF text;
};

RowPlaces placesOf(const ListCell& cell, const QRectF& r)
{
    RowPlaces places;
    const double side = r.height() - kIconMargin * 2;
    const auto place = [&](const std::optional<CellIcon>& icon, double x) {
        if (icon && icon->visible()) places.icons.append({&*icon, QRectF(x, r.top() + kIconMargin, side, side)});
    };
    double textLeft = r.left() + kInset;
    if (cell.icon) {
        place(cell.icon, textLeft);
        textLeft += side + kIconGap;
    }
    // The right-hand things stand in fixed slots, so that a column of rows lines them up; the
    // text runs up to the first one a row shows, over the empty slots before it.
    double right = r.right() - kInset;
    double textRight = right;
    const auto slot = [&](const std::optional<CellIcon>& icon) {
        right -= side;
        if (icon->visible()) {
            place(icon, right);
            textRight = right - kGap;
        }
        right -= kGap;
    };
    if (cell.tertiaryIcon) slot(cell.tertiaryIcon);
    if (cell.secondaryIcon) slot(cell.secondaryIcon);
    if (cell.value && !cell.value->isEmpty()) {
        const double width = QFontMetricsF(GameUI::listFont()).horizontalAdvance(*cell.value) + 2;
        right -= width;
        places.value = QRectF(right, r.top(), width, r.height());
        textRight = right - kGap;
    }
    places.text = QRectF(textLeft, r.top(), std::max(0.0, textRight - textLeft), r.height());
    return places;
}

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

QList<QRectF> ListCellDelegate::wordRects(const ListCell& cell, const QRectF& rect)
{
    // As paint lays the row out: the main text as it shows (cut short where it must be), and the
    // value, each the line its letters stand on.
    const listcell::RowPlaces places = listcell::placesOf(cell, rect);
    const QFont font = GameUI::listFont();
    const QFontMetricsF metrics(font);
    QList<QRectF> words;
    const auto line = [&](const QRectF& box, double width, Qt::Alignment alignment) {
        const double height = metrics.height();
        const double left = alignment & Qt::AlignRight ? box.right() - width : box.left();
        const QRectF letters = QRectF(left, box.center().y() - height / 2, width, height) & box;
        if (!letters.isEmpty()) words.append(letters);
    };
    if (cell.mainAttributedText) {
        const QSizeF size = KeptText::size(*cell.mainAttributedText, font, cell.mainTextColor.value_or(GameUI::textColor()));
        const QRectF letters = QRectF(places.text.left(), places.text.center().y() - size.height() / 2, std::min(size.width(), places.text.width()),
                                      size.height()) & QRectF(places.text.left(), rect.top(), places.text.width(), rect.height());
        if (!cell.mainAttributedText->string().trimmed().isEmpty() && !letters.isEmpty()) words.append(letters);
    } else if (!cell.mainText.trimmed().isEmpty()) {
        const QString shown = QFontMetrics(font).elidedText(cell.mainText, Qt::ElideRight, int(places.text.width()));
        line(places.text, metrics.horizontalAdvance(shown), Qt::AlignLeft);
    }
    if (places.value) line(*places.value, places.value->width(), Qt::AlignRight);
    return words;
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

    const listcell::RowPlaces places = listcell::placesOf(cell, r);
    for (const auto& [icon, at] : places.icons) {
        const QImage image = BundleImages::imageNamed(icon->image);
        if (image.isNull()) continue;
        painter->setOpacity(icon->alpha);
        painter->drawImage(at, image);
        painter->setOpacity(1);
    }

    QFont font = GameUI::listFont();
    font.setStrikeOut(cell.mainTextStruckThrough);
    painter->setFont(font);
    const QColor colour = cell.mainTextColor.value_or(GameUI::textColor());
    if (places.value) {
        painter->setPen(GameUI::valueColor());
        KeptText::drawText(*painter, *places.value, Qt::AlignRight | Qt::AlignVCenter, *cell.value);
    }
    const QRectF textRect = places.text;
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
