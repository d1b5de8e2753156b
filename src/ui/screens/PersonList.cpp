// The strip of person cells.
#include "ui/screens/PersonList.h"

#include "model/Person.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "utilities/BlockScheduling.h"

#include <QScrollBar>
#include <cmath>

PersonList::PersonList(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    m_content = new QWidget;
    setWidget(m_content);
}

void PersonList::setLeaders(const QList<Person*>& leaders)
{
    m_leaders = leaders;
    // Cells are kept per person, so a new order of the same people moves them.
    QList<StandardButton*> cells;
    for (Person* person : leaders) {
        StandardButton* cell = nullptr;
        for (StandardButton* c : m_cells)
            if (c && c->property("person").value<void*>() == person) cell = c;
        if (!cell) {
            cell = new StandardButton(m_content);
            cell->setProperty("person", QVariant::fromValue<void*>(person));
            cell->setTitleColor(GameUI::textColor(), 0);
            cell->setTitleColor(GameUI::valueColor(), 4);
            const int index = person->index();
            connect(cell, &QAbstractButton::clicked, this, [this, index] { setSelectedLeader(index); });
            cell->show();
        }
        cell->setTitle(person->name(), 0);
        cell->setToolTip(m_shownSkill > 0 ? QString::number(std::lround(person->skill(m_shownSkill))) : QString());
        cell->setSelected(person->index() == m_selected);
        cells.append(cell);
    }
    for (StandardButton* c : m_cells)
        if (!cells.contains(c)) c->deleteLater();
    m_cells = cells;
    layoutCells();
}

void PersonList::setLeft(qint64 margin)
{
    m_left = margin;
    layoutCells();
}

void PersonList::layoutCells()
{
    const int h = std::max(40, viewport()->height());
    for (int i = 0; i < m_cells.size(); ++i) m_cells[i]->setGeometry(int(m_left) + i * kCellWidth, 0, kCellWidth - 4, h);
    m_content->resize(int(m_left) + int(m_cells.size()) * kCellWidth, h);
}

void PersonList::setSelectedLeader(int index)
{
    m_selected = index;
    for (int i = 0; i < m_cells.size(); ++i) {
        const bool chosen = m_leaders[i]->index() == index;
        m_cells[i]->setSelected(chosen);
        if (chosen) ensureWidgetVisible(m_cells[i]);
    }
    QPointer<PersonList> self(this);
    RunBlockAfterDelay([self, index] {
        if (self && self->m_delegate) self->m_delegate(index);
    }, 0);
}
