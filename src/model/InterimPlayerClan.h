// Stands in for the player's clan until the player clan's own rules exist: it takes clan 1,
// answers as the player clan, keeps the named people that join it in the order they came, and
// takes a name with the plural made from it. Nothing else of the player clan's rules is here;
// the player clan's class replaces this one.
#pragma once

#include "model/Clan.h"

#include <vector>

class InterimPlayerClan : public Clan {
public:
    bool isPlayerClan() const override { return true; }
    QList<Person*> leaders() const override;
    int newPersonIndex() const override { return int(m_leaders.size()) + 1; }
    void addLeader(std::unique_ptr<Person> person) override;
    // The leader at that place (from 1; "aPersonIndex > 0").
    Person* personWithIndex(int index) const override;
    Person* findPerson(int index) const override;
    // The leaders alive, not children, at home: healthy, sick, wounded or all of them.
    int leadersWithHealth(int health) const override;
    // The plural is the name itself after "i" or "s", the name and "es" after "x", else the name
    // and "s"; the script variable "ourClan" follows the new name.
    void setNameAndPlural(const QString& name);

private:
    std::vector<std::unique_ptr<Person>> m_leaders;
};
