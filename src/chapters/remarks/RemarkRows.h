// One row of a remarks table: a condition, who speaks and what is said. A speaker is a seat
// picker of the player clan, run only when the row's condition holds; a picker that finds
// nobody drops the remark.
#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <source_location>

class Person;
class PlayerClan;

class Speaker {
public:
    using Pick = std::function<int(const PlayerClan&)>;
    explicit Speaker(Pick pick) : m_pick(std::move(pick)) {}
    // The seat that speaks now, or -1.
    int seatIn(const PlayerClan& clan) const { return m_pick(clan); }

private:
    Pick m_pick;
};

namespace speaker {
// The available member best in the skill who has not spoken.
Speaker best(int skill);
// The first available member of the religion who has not spoken.
Speaker religion(int deity);
// The religion's member, else the best in the skill.
Speaker religionOrBest(int deity, int skill);
// The first available member with the trait who has not spoken.
Speaker trait(int trait);
// The first available member other than the person (null excludes nobody).
Speaker otherThan(const Person* person);
// The seat itself, spoken or not, available or not: the remark replaces what it said.
Speaker seat(int seat);
// The first available member, in seat order, who has not spoken and is versed in magic (2.5 or
// more).
Speaker firstVersedInMagic();
}  // namespace speaker

// When the condition holds the speaker is picked and given the remark. Answers the condition,
// so that a chain of rows joined by || offers the first row that applies. `row` names the row
// for the count below.
bool Offer(PlayerClan& clan, bool condition, const Speaker& who, const QString& text,
           std::source_location row = std::source_location::current());

// How many of the rows a game gives occasion to: while counting, every row whose condition holds
// is counted by where it is written ("ClanRemarks.cpp:57", the line its call begins on), whether
// or not a speaker is found. Off unless switched on; switching on starts from no counts.
namespace remarkrows {
void setCounting(bool on);
bool isCounting();
// Each row that held while counting, and how often.
QMap<QString, int> heldRows();
}  // namespace remarkrows
