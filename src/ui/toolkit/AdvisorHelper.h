// Shows, for one view it helps (a leader button, the advisors row), either a council member's
// advice balloon or an information balloon about a person, and remembers which is showing and
// for whom, so that a second tap on the same person closes it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "ui/toolkit/DescriptionBox.h"
#include "utilities/StyledText.h"
class Person;
class QWidget;

class AdvisorHelper : public QObject {
    Q_OBJECT
public:
    enum Showing : int { ShowingNothing = 0, ShowingAdvice = 1, ShowingInfo = 2 };

    explicit AdvisorHelper(QWidget* helping, QObject* parent = nullptr);
    ~AdvisorHelper() override;

    QWidget* helping() const { return m_helping; }
    bool isQuest() const { return m_isQuest; }
    void setIsQuest(bool quest) { m_isQuest = quest; }
    qint64 showing() const { return m_showing; }
    int showingFor() const { return m_showingFor; }
    DescriptionBox* adviceBox() const { return m_adviceBox; }
    DescriptionBox* infoBox() const { return m_infoBox; }
    // "<AdvisorHelper: 0x…> for <showingFor>"
    QString description() const;

    // The parts of a person's card an information balloon shows for `what`.
    static qint64 detailSet(int what, bool quest);
    // An information balloon's text: the person's name as its heading, on a line of its own, then
    // the parts of the card in `details` (a debugging card's details open with the name already).
    static StyledText cardText(const Person& person, qint64 details);
    // The `what` of a council member's card read from the council's row: the member's name over
    // the rest of the card (a card of the row's faces says whose it is).
    static constexpr int kCouncilCard = 8;
    // A card's text with its lines after the heading set two to a line.
    static StyledText pairedLines(const StyledText& card);

    // Closes every balloon (through the notifications).
    void hide();
    // Removes its own balloons.
    void hideDescription();
    // Advice above a point of the root view; a missing person only closes every balloon.
    void showAdvice(const QString& advice, const Person* person, QPointF point);
    // Advice above the top middle of a view, when the person is at hand.
    void showAdviceForView(const QString& advice, const Person* person, QWidget* view);
    // Information about a person beside a view: direction 1 left of it, else right of it.
    // Direction AbovePoint stands the balloon above the middle of the view's top edge.
    void showInfoFor(const Person* person, qint64 direction, QWidget* view, int what);
    // Closes the information balloon when it shows for that person, else shows it.
    void toggleInfoFor(const Person* person, qint64 direction, QWidget* view, int what);

private:
    QPointer<QWidget> m_helping;
    bool m_isQuest = false;
    qint64 m_showing = ShowingNothing;
    int m_showingFor = -1;
    QPointer<DescriptionBox> m_adviceBox;
    QPointer<DescriptionBox> m_infoBox;
};
