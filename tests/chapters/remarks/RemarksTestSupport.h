// A new game of the sample chapter whose council the remarks tests seat by hand: members made to
// order (name, gender, religion, traits, skills), the seven seats read back as text, and the
// golden files beside the tests, which VARNHOL_REGENERATE_GOLDEN=1 writes anew instead of
// comparing.
#pragma once

#include "chapters/remarks/AdviceGaldric.h"
#include "game/Game.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QtGlobal>
#include <array>
#include <iostream>
#include <initializer_list>
#include <optional>
#include <utility>

struct CouncilMember {
    const char* name = nullptr;  // null: the seat stays vacant
    int gender = kMale;
    int deity = 2;
    std::initializer_list<int> traits = {};
    std::initializer_list<std::pair<int, double>> skills = {};
    int age = 30;
};

class RemarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(777);
        game = &Game::startUnitTest();
        clan = PlayerClan::playerClan();
        ASSERT_NE(clan, nullptr);
        // The starting council leaves: only the members a test seats count.
        for (Person* leader : clan->leaders()) {
            leader->setRingPosition(-1);
            leader->setLocation(loc_Child);
        }
        clan->setRing({-1, -1, -1, -1, -1, -1, -1}, false);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // A leader at home with every base skill 2 but those given.
    Person& addMember(const CouncilMember& m)
    {
        std::unique_ptr<Person> person = Person::initWithClan(1, QString::fromUtf8(m.name), m.gender,
                                                              QStringLiteral("FaceA01"), 1, m.deity, clan->newPersonIndex());
        person->setAge(m.age);
        for (int skill = 1; skill <= 7; ++skill) person->setSkill(skill, 2.0);
        for (const auto& [skill, value] : m.skills) person->setSkill(skill, value);
        quint64 traits = 0;
        for (int trait : m.traits) traits |= TraitMask(trait);
        person->setTraits(traits);
        Person& added = *person;
        clan->addLeader(std::move(person));
        return added;
    }
    // Seats the members in seats 1 to 7, in order.
    void seatCouncil(const std::array<CouncilMember, kMaxRing>& members)
    {
        std::array<int, kMaxRing> seats{};
        for (int s = 0; s < kMaxRing; ++s)
            seats[size_t(s)] = members[size_t(s)].name ? addMember(members[size_t(s)]).index() : -1;
        clan->setRing(seats, false);
    }
    // "seat <n> (<name>): <remark>" for the seven seats, one line each.
    QString seatsText()
    {
        QString text;
        for (int s = 1; s <= kMaxRing; ++s) {
            const Person* member = clan->ringMember(s);
            text += QStringLiteral("seat %1 (%2): %3\n")
                        .arg(s)
                        .arg(member ? member->name() : QStringLiteral("vacant"), clan->adviceForAdvisor(s));
        }
        return text;
    }

    Game* game = nullptr;
    PlayerClan* clan = nullptr;
};

// The golden file's path beside the tests.
inline QString GoldenPath(const QString& name)
{
    return QStringLiteral(VARNHOL_FIXTURES_DIR "/../chapters/remarks/") + name;
}

inline bool RegeneratingGoldenFiles() { return qEnvironmentVariableIntValue("VARNHOL_REGENERATE_GOLDEN") == 1; }

// Compares the text with the golden file, or, when regenerating, writes the file.
inline void ExpectMatchesGolden(const QString& name, const QString& text)
{
    QFile file(GoldenPath(name));
    if (RegeneratingGoldenFiles()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
        file.write(text.toUtf8());
        std::cout << "wrote " << file.fileName().toStdString() << "\n";
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << file.fileName().toStdString()
                                                << " (VARNHOL_REGENERATE_GOLDEN=1 writes it)";
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.toStdString(), expected.toStdString()) << "golden file " << file.fileName().toStdString();
}
