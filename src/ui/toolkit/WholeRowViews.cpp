// Lists and texts that end on a whole row.
#include "ui/toolkit/WholeRowViews.h"

#include "ui/toolkit/WholeRows.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The view's margins round its viewport, which a scroll area keeps to itself and its kind.
struct MarginsOfViewport : QAbstractScrollArea {
    static QMargins of(const QAbstractScrollArea* view)
    {
        using Get = QMargins (QAbstractScrollArea::*)() const;
        return (view->*static_cast<Get>(&MarginsOfViewport::viewportMargins))();
    }
    static void set(QAbstractScrollArea* view, const QMargins& margins)
    {
        using Set = void (QAbstractScrollArea::*)(const QMargins&);
        (view->*static_cast<Set>(&MarginsOfViewport::setViewportMargins))(margins);
    }
};

// Watches one view and keeps the room under its last whole row as the bottom margin of its
// viewport (added to any margin the view keeps there of its own).
class WholeRowKeeper : public QObject {
public:
    WholeRowKeeper(QAbstractScrollArea* view, std::function<QList<std::pair<int, int>>()> rows)
        : QObject(view), m_view(view), m_rows(std::move(rows))
    {
        setObjectName(QStringLiteral("wholeRowKeeper"));
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        later();
    }

    int below() const { return m_below; }
    // Called before each look at the rows (and on each paint of the view, where a list shows a
    // model it was given since).
    void setBeforeLooking(std::function<void()> before)
    {
        m_before = std::move(before);
        m_before();
    }

    // Looks again once the events at hand are done (a list lays its rows out late).
    void later()
    {
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            apply();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange || type == QEvent::StyleChange
            || type == QEvent::LayoutRequest)
            later();
        else if (type == QEvent::Paint && m_before && m_view && watched == m_view->viewport()) m_before();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        if (!m_view) return;
        if (m_before) m_before();
        const int room = m_view->viewport()->height() + m_below;
        const QList<std::pair<int, int>> rows = m_rows();
        int foot = 0;
        for (const auto& row : rows) foot = std::max(foot, row.second);
        int below = 0;
        if (foot > room) {
            const int end = WholeRows::wholeEnd(rows, room);
            below = end > 0 ? room - end : 0;
        }
        if (below == m_below) return;
        QMargins margins = MarginsOfViewport::of(m_view);
        margins.setBottom(margins.bottom() - m_below + below);
        m_below = below;
        MarginsOfViewport::set(m_view, margins);
    }

    QPointer<QAbstractScrollArea> m_view;
    std::function<QList<std::pair<int, int>>()> m_rows;
    std::function<void()> m_before;
    int m_below = 0;
    bool m_pending = false;
};

// The rows of a page of boxes side by side (a column of captions beside a grid of boxes): each
// caption, box and button whole in its own rectangle, a list's rows as it shows them. Where the
// rows beside each other overlap, the view ends below them all, at the foot of a line of them.
QList<std::pair<int, int>> rowsOfBoxes(QWidget* page)
{
    QList<std::pair<int, int>> rows;
    if (!page) return rows;
    if (page->layout()) page->layout()->activate();
    const auto whole = [](const QWidget* w) { return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w); };
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        // What a button or a view of its own holds is no row of the page.
        bool inside = false;
        for (const QWidget* up = w->parentWidget(); up && up != page && !inside; up = up->parentWidget())
            inside = whole(up) || qobject_cast<const QAbstractScrollArea*>(up);
        if (inside) continue;
        if (const auto* list = qobject_cast<const QAbstractItemView*>(w)) {
            const QWidget* view = list->viewport();
            const int origin = view->mapTo(page, QPoint(0, 0)).y();
            for (const auto& [top, foot] : WholeRows::rowsOfList(list))
                if (top < view->height()) rows.append({origin + top, origin + std::min(foot, view->height())});
            continue;
        }
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!whole(w) && !(label && !label->text().trimmed().isEmpty())) continue;
        const int top = w->mapTo(page, QPoint(0, 0)).y();
        rows.append({top, top + w->height()});
    }
    return rows;
}

WholeRowKeeper* keeperOf(const QWidget* view)
{
    return view ? view->findChild<WholeRowKeeper*>(QStringLiteral("wholeRowKeeper"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

namespace WholeRows {

QList<std::pair<int, int>> rowsOfList(const QAbstractItemView* list)
{
    QList<std::pair<int, int>> rows;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model || model->rowCount(list->rootIndex()) == 0) return rows;
    const int first = list->visualRect(model->index(0, 0, list->rootIndex())).top();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QRect rect = list->visualRect(model->index(row, 0, list->rootIndex()));
        if (rect.isValid()) rows.append({rect.top() - first, rect.top() - first + rect.height()});
    }
    return rows;
}

QList<std::pair<int, int>> rowsOfText(const QTextEdit* text)
{
    QList<std::pair<int, int>> rows;
    const QTextDocument* document = text ? text->document() : nullptr;
    if (!document) return rows;
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout()) continue;
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        // Lines that meet share one rounded edge, so that neither is taken as cutting the other.
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QRectF line = lines->lineAt(i).rect();
            rows.append({int(std::lround(box.top() + line.top())), int(std::lround(box.top() + line.bottom()))});
        }
    }
    return rows;
}

void endOnAWholeRow(QAbstractItemView* list)
{
    if (!list || keeperOf(list)) return;
    auto* keeper = new WholeRowKeeper(list, [list] { return rowsOfList(list); });
    // The rows of the model the list holds, whenever it is given one (before or after this).
    auto followed = std::make_shared<QPointer<QAbstractItemModel>>();
    keeper->setBeforeLooking([list, keeper, followed] {
        QAbstractItemModel* model = list->model();
        if (!model || *followed == model) return;
        if (*followed) QObject::disconnect(followed->data(), nullptr, keeper, nullptr);
        *followed = model;
        const auto again = [keeper] { keeper->later(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, keeper, again);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, keeper, again);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, keeper, again);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, keeper, again);
        keeper->later();
    });
}

void endOnAWholeRow(QTextEdit* text)
{
    if (!text || keeperOf(text)) return;
    auto* keeper = new WholeRowKeeper(text, [text] { return rowsOfText(text); });
    QObject::connect(text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, keeper,
                     [keeper] { keeper->later(); });
    // A new document (a page set anew) brings its own layout.
    QObject::connect(text, &QTextEdit::textChanged, keeper, [keeper] { keeper->later(); });
}

void endOnAWholeRow(QScrollArea* page)
{
    if (!page || keeperOf(page)) return;
    auto* keeper = new WholeRowKeeper(page, [page] { return rowsOfBoxes(page->widget()); });
    // The page's rows move as its layout does (a part shown or hidden, a list grown).
    if (QWidget* content = page->widget()) content->installEventFilter(keeper);
}

int roomBelow(const QWidget* view)
{
    const WholeRowKeeper* keeper = keeperOf(view);
    return keeper ? keeper->below() : 0;
}

}  // namespace WholeRows
