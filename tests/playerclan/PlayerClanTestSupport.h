// A new game of the sample chapter with its real player clan, and the helpers the player clan's
// tests share: a leader made to order, a council seated by hand, a round trip of the clan's
// record through a stream of a given version.
#pragma once

#include "game/Game.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/SaveFile.h"

#include <gtest/gtest.h>
#include <array>
#include <initializer_list>
#include <utility>

class PlayerClanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        clan = PlayerClan::playerClan();
        ASSERT_NE(clan, nullptr);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // A new leader at home, aged 30, with every base skill 2 but those given.
    Person& addLeader(int gender, int deity, std::initializer_list<std::pair<int, double>> skills = {},
                      const QString& name = QStringLiteral("Test"))
    {
        std::unique_ptr<Person> person =
            Person::initWithClan(1, name, gender, QStringLiteral("FaceA01"), 1, deity, clan->newPersonIndex());
        person->setAge(30);
        for (int skill = 1; skill <= 7; ++skill) person->setSkill(skill, 2.0);
        for (const auto& [skill, value] : skills) person->setSkill(skill, value);
        Person& added = *person;
        clan->addLeader(std::move(person));
        return added;
    }

    // Seats the given person indexes (-1 vacant) without the reorganizing scripts.
    void seat(std::array<int, kMaxRing> seats) { clan->setRing(seats, false); }

    // An empty council of seven new leaders: seat s holds the s-th of them.
    std::array<int, kMaxRing> councilOfNewLeaders(int gender = kMale)
    {
        std::array<int, kMaxRing> seats{};
        for (int s = 0; s < kMaxRing; ++s) seats[size_t(s)] = addLeader(gender, 10 + s).index();
        seat(seats);
        return seats;
    }

    // Writes the player clan's record in a stream of that version.
    QByteArray recordBytes(qint32 version) const
    {
        SaveFile file;
        file.openForSaveToMemory(QStringLiteral("player clan"), version);
        clan->saveTo(file);
        file.close();
        return file.savedBytes();
    }

    // Reads a record into a new player clan that takes the registry's first place; `info` is
    // what the game's loader tells the records it reads beyond the chapter's clan templates.
    PlayerClan* loadRecord(const QByteArray& bytes, QVariantMap info = {})
    {
        if (!info.contains(QStringLiteral("clans"))) info.insert(QStringLiteral("clans"), game->chapter().clans());
        Clan::reset();
        auto* loaded = static_cast<PlayerClan*>(Clan::adopt(std::make_unique<PlayerClan>()));
        clan = loaded;  // the clan before is gone, read or not
        SaveFile file;
        file.openForLoadFromBytes(bytes, QStringLiteral("player clan"));
        file.setInfo(info);
        loaded->initFrom(file);
        EXPECT_EQ(file.bytesLeft(), 0) << "every byte written is read back";
        file.close();
        return loaded;
    }

    Game* game = nullptr;
    PlayerClan* clan = nullptr;
};

// Counts the "Vh:Dashboard" notifications while it lives.
class DashboardCounter {
public:
    DashboardCounter()
    {
        m_token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:Dashboard"),
                                                                  [this](const Notification&) { ++count; });
    }
    ~DashboardCounter() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count = 0;

private:
    NotificationCenter::Token m_token = 0;
};
