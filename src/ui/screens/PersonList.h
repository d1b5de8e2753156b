// The horizontal strip of person cells from which a leader is picked: one cell per person (the
// person's name, selectable), a left margin, a level of detail, and the person chosen. A new
// order of the same people moves their cells. Selecting a person tells the delegate with the
// person's index on the next turn of the main queue.
//
// Stand-in: the management screens' full person cell (portrait, skills by level of detail) has
// not landed; these cells show the name and the sort skill's value and keep the flags.
#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class Person;
class StandardButton;

class PersonList : public QScrollArea {
    Q_OBJECT
public:
    explicit PersonList(QWidget* parent = nullptr);

    void setLeaders(const QList<Person*>& leaders);
    const QList<Person*>& leaders() const { return m_leaders; }
    // Selects the person of that index (scrolled into view) and tells the delegate.
    void setSelectedLeader(int index);
    int selectedLeader() const { return m_selected; }
    qint64 levelOfDetail() const { return m_levelOfDetail; }
    void setLevelOfDetail(qint64 flags) { m_levelOfDetail = flags; }
    qint64 left() const { return m_left; }
    void setLeft(qint64 margin);
    void setDelegate(std::function<void(int)> delegate) { m_delegate = std::move(delegate); }
    // The skill whose value the cells show (0: none).
    void setShownSkill(int skill) { m_shownSkill = skill; }
    void flashScrollIndicators() {}

    // The cell of the person at `position` in the strip.
    StandardButton* cellAt(int position) const { return m_cells.value(position); }
    static constexpr int kCellWidth = 86;

private:
    void layoutCells();

    QWidget* m_content = nullptr;
    QList<Person*> m_leaders;
    QList<StandardButton*> m_cells;
    std::function<void(int)> m_delegate;
    int m_selected = -1;
    qint64 m_levelOfDetail = 0;
    qint64 m_left = 8;
    int m_shownSkill = 0;
};
