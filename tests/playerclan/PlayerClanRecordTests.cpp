// The player clan's saved record: each version's fields come back into the right places, the
// containers keep their contents and their absence, and a damaged record is refused by name.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "model/ModelLimits.h"

namespace {

// The fields that came into the record in later versions, with the value a test gives each.
struct VersionedField {
    const char* name;
    int since;
    int value;
};
constexpr VersionedField kVersionedFields[] = {
    {"mood", 0, 11},           {"warriorMorale", 0, 21},    {"totalGrazing", 0, 31},
    {"totalFields", 4, 12},    {"ritualsBegan", 5, 13},     {"ritualsSucceeded", 5, 14},
    {"totalHorsesLost", 5, 15}, {"totalHorsesWon", 5, 16}, {"starvationCount", 8, 17},
};

}  // namespace

TEST_F(PlayerClanTest, RecordsOfEachVersionLoadIntoTheirFields)
{
    for (const VersionedField& field : kVersionedFields) clan->setValueForKey(field.value, QLatin1String(field.name));
    clan->setForecast(QStringLiteral("A hard winter."));
    clan->becomeKnownFor(QStringLiteral("exploring"));
    clan->appendToRecap(QStringLiteral("We feasted."), 2);
    clan->addConcern(Concern::concernWithID(concern_MoraleStress, QStringLiteral("why"), 2, 5, 0));
    clan->enableVenture(QStringLiteral("Feast"));
    clan->setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
    clan->setSacrifice(2, 4);
    const int leaders = int(clan->leaders().size());
    std::array<int, kMaxRing> ring{};
    for (int seat = 1; seat <= kMaxRing; ++seat) ring[size_t(seat - 1)] = clan->ring(seat);
    const QString name = clan->name();
    const QHash<int, int> deities = clan->deityKnowledge();

    for (const qint32 version : {3, 4, 7, 8, 17}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        // Each round starts from the game's clan again: the one read last replaced it.
        const QByteArray bytes = recordBytes(version);
        PlayerClan* loaded = loadRecord(bytes);
        for (const VersionedField& field : kVersionedFields) {
            const int expected = version >= field.since ? field.value : 0;
            EXPECT_EQ(loaded->valueForKey(QLatin1String(field.name)).toInt(), expected) << field.name;
        }
        EXPECT_EQ(loaded->name(), name);
        EXPECT_EQ(loaded->forecast(), QStringLiteral("A hard winter."));
        if (version >= 4) {
            EXPECT_EQ(loaded->knownForEvent(), QStringLiteral("exploring"));
            ASSERT_TRUE(loaded->knownForEvents().has_value());
            EXPECT_GT(loaded->knownForFame(QStringLiteral("exploring")), 0);
        } else {
            EXPECT_EQ(loaded->knownForEvent(), QStringLiteral("arrival"));
            EXPECT_FALSE(loaded->knownForEvents().has_value());
        }
        EXPECT_TRUE(loaded->recap(0).isNull());
        EXPECT_EQ(loaded->recap(2), QStringLiteral("We feasted."));
        EXPECT_EQ(int(loaded->leaders().size()), leaders);
        for (int seat = 1; seat <= kMaxRing; ++seat) EXPECT_EQ(loaded->ring(seat), ring[size_t(seat - 1)]) << seat;
        ASSERT_EQ(loaded->concernsWithID(concern_MoraleStress).size(), 1);
        EXPECT_EQ(loaded->levelOfConcern(concern_MoraleStress), 2);
        ASSERT_TRUE(loaded->enabledVentures().has_value());
        EXPECT_TRUE(loaded->enabledVentures()->contains(QStringLiteral("Feast")));
        EXPECT_EQ(loaded->spiritKnowledge(QStringLiteral("Old Stag")), 3);
        EXPECT_EQ(loaded->sacrifices().value(2), 4);
        EXPECT_EQ(loaded->deityKnowledge(), deities);
        // Back to a clan with every field for the next version.
        for (const VersionedField& field : kVersionedFields) loaded->setValueForKey(field.value, QLatin1String(field.name));
        loaded->setKnownForEvent(QStringLiteral("exploring"));
        if (!loaded->knownForEvents()) loaded->becomeKnownFor(QStringLiteral("exploring"));
    }
}

TEST_F(PlayerClanTest, AFreshClanSavesEmptySlotsAndAbsentContainers)
{
    const int food = clan->foodStockpile();
    const QByteArray bytes = recordBytes(kSaveVersion);
    PlayerClan* loaded = loadRecord(bytes);
    for (int slot = 0; slot < kRecap_COUNT; ++slot) EXPECT_TRUE(loaded->recap(slot).isNull()) << slot;
    EXPECT_FALSE(loaded->enabledVentures().has_value());
    // The chapter's set-up makes the clan known for its arrival, and for nothing else yet.
    ASSERT_TRUE(loaded->knownForEvents().has_value());
    EXPECT_EQ(*loaded->knownForEvents(), *clan->knownForEvents());
    EXPECT_EQ(loaded->knownForEvents()->keys(), QStringList{QStringLiteral("arrival")});
    EXPECT_EQ(loaded->quasiTreasures().uniqueTreasures(), 0);
    EXPECT_EQ(loaded->foodStockpile(), food);
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const int index = loaded->ring(seat);
        EXPECT_TRUE(index == -1 || loaded->findPerson(index)) << seat;
    }
}

TEST_F(PlayerClanTest, ADamagedRecordIsRefused)
{
    seat({1, 2, 3, 4, 5, 6, 7});
    QByteArray good = recordBytes(kSaveVersion);
    const int leaders = int(clan->leaders().size());

    // Cut short: the stream says so.
    EXPECT_THROW(loadRecord(good.left(good.size() - 3)), EndOfFileException);

    // A seat naming a person the clan does not have.
    const QByteArray seats = [&] {
        QByteArray run;
        for (qint32 index : {1, 2, 3, 4, 5, 6, 7}) run.append(reinterpret_cast<const char*>(&index), 4);
        return run;
    }();
    const qsizetype at = good.indexOf(seats);
    ASSERT_GE(at, 0);
    const qint32 stranger = leaders + 5;
    good.replace(at, 4, reinterpret_cast<const char*>(&stranger), 4);
    try {
        loadRecord(good);
        FAIL() << "a seat of an unknown person was read";
    } catch (const SavedRecordException& e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("seat 1"))) << e.reason().toStdString();
    }
}
