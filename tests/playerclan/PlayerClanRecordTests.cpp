// The player clan's saved record: each version's fields come back into the right places, the
// containers keep their contents and their absence, and a damaged record is refused by name.
#include "PlayerClanTestSupport.h"
#include "SaveTestSupport.h"

#include "game/Concern.h"
#include "game/Raid.h"
#include "game/Venture.h"
#include "model/ModelLimits.h"
#include "script/QueueKinds.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>

namespace {

// The fields that came into the record in later versions, with the value a test gives each.
struct VersionedField {
    // The key under which the clan's value is set and read back, so one loop can handle all the
    // fields.
    const char* name;
    // The first record version that holds the field; 0 marks one that all the versions tested here
    // hold.
    int since;
    // Not zero and unlike the others in the table, so a field that was not read, or was read into
    // another's place, is noticed.
    int value;
};
// A field added to the record in a later version belongs here with that version, or the test will
// not check what older records load for it.
constexpr VersionedField kVersionedFields[] = {
    {"mood", 0, 11},           {"warriorMorale", 0, 21},    {"totalGrazing", 0, 31},
    {"totalFields", 4, 12},    {"ritualsBegan", 5, 13},     {"ritualsSucceeded", 5, 14},
    {"totalHorsesLost", 5, 15}, {"totalHorsesWon", 5, 16}, {"starvationCount", 8, 17},
};

}  // namespace

TEST_F(PlayerClanTest, RecordsOfEachVersionLoadIntoTheirFields)
{
    // Every field gets its value before the first record is written, including those that the
    // older versions have no room for.
    for (const VersionedField& field : kVersionedFields) clan->setValueForKey(field.value, QLatin1String(field.name));
    clan->setForecast(QStringLiteral("A hard winter."));
    clan->becomeKnownFor(QStringLiteral("exploring"));
    clan->appendToRecap(QStringLiteral("We feasted."), 2);
    clan->addConcern(Concern::concernWithID(concern_MoraleStress, QStringLiteral("why"), 2, 5, 0));
    clan->enableVenture(QStringLiteral("Feast"));
    clan->setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
    clan->setSacrifice(2, 4);
    const int leaders = int(clan->leaders().size());
    // Copied out, as are the name and deities, because the first load replaces the clan they would
    // otherwise be compared with.
    std::array<int, kMaxRing> ring{};
    for (int seat = 1; seat <= kMaxRing; ++seat) ring[size_t(seat - 1)] = clan->ring(seat);
    const QString name = clan->name();
    const QHash<int, int> deities = clan->deityKnowledge();

    // The versions lie on both sides of the changes: 3 and 4 around totalFields, 4 and 7 around
    // the ritual and horse counts, 7 and 8 around starvationCount.
    for (const qint32 version : {3, 4, 7, 8, 17}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        // Each round starts from the game's clan again: the one read last replaced it.
        const QByteArray bytes = recordBytes(version);
        PlayerClan* loaded = loadRecord(bytes);
        for (const VersionedField& field : kVersionedFields) {
            // A field younger than the record loads as 0 and does not keep the value of the clan
            // before it. In version 4, totalFields comes back as 12 but ritualsBegan, from version
            // 5, as 0.
            const int expected = version >= field.since ? field.value : 0;
            EXPECT_EQ(loaded->valueForKey(QLatin1String(field.name)).toInt(), expected) << field.name;
        }
        EXPECT_EQ(loaded->name(), name);
        EXPECT_EQ(loaded->forecast(), QStringLiteral("A hard winter."));
        // What the clan is known for is in the record from version 4 on. An older one loads with
        // the event arrival and with no container at all, which is not the same as an empty one.
        if (version >= 4) {
            EXPECT_EQ(loaded->knownForEvent(), QStringLiteral("exploring"));
            ASSERT_TRUE(loaded->knownForEvents().has_value());
            EXPECT_GT(loaded->knownForFame(QStringLiteral("exploring")), 0);
        } else {
            EXPECT_EQ(loaded->knownForEvent(), QStringLiteral("arrival"));
            EXPECT_FALSE(loaded->knownForEvents().has_value());
        }
        // Text was put in slot 2 alone; an unused slot has to come back null and not as an empty
        // string.
        EXPECT_TRUE(loaded->recap(0).isNull());
        EXPECT_EQ(loaded->recap(2), QStringLiteral("We feasted."));
        EXPECT_EQ(int(loaded->leaders().size()), leaders);
        // Seats are numbered from 1 and the array from 0.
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
        // Absent after version 3 only, where the fame has to be made again for the rounds that
        // expect it.
        if (!loaded->knownForEvents()) loaded->becomeKnownFor(QStringLiteral("exploring"));
    }
}

TEST_F(PlayerClanTest, AFreshClanSavesEmptySlotsAndAbsentContainers)
{
    // Read before the load, so that it is the saved clan's figure that the loaded one is held to.
    const int food = clan->foodStockpile();
    const QByteArray bytes = recordBytes(kSaveVersion);
    PlayerClan* loaded = loadRecord(bytes);
    for (int slot = 0; slot < kRecap_COUNT; ++slot) EXPECT_TRUE(loaded->recap(slot).isNull()) << slot;
    // No venture was enabled, and the missing container must not come back as an empty one.
    EXPECT_FALSE(loaded->enabledVentures().has_value());
    // The chapter's set-up makes the clan known for its arrival, and for nothing else yet.
    ASSERT_TRUE(loaded->knownForEvents().has_value());
    EXPECT_EQ(*loaded->knownForEvents(), *clan->knownForEvents());
    EXPECT_EQ(loaded->knownForEvents()->keys(), QStringList{QStringLiteral("arrival")});
    EXPECT_EQ(loaded->quasiTreasures().uniqueTreasures(), 0);
    EXPECT_EQ(loaded->foodStockpile(), food);
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const int index = loaded->ring(seat);
        // An empty seat is -1. Any other number has to be the index of a person who was loaded
        // with the clan.
        EXPECT_TRUE(index == -1 || loaded->findPerson(index)) << seat;
    }
}

TEST_F(PlayerClanTest, ADamagedRecordIsRefused)
{
    // Known people in known seats give a run of bytes that can be looked for in the record below.
    seat({1, 2, 3, 4, 5, 6, 7});
    // The body without its checksum. It is changed in this form and sealed again, so that a fault
    // reaches the reader and is not caught by the checksum first.
    QByteArray good = Unsealed(recordBytes(kSaveVersion));
    const int leaders = int(clan->leaders().size());

    // Cut short: the checksum says so; and so does the stream, when the checksum matches.
    EXPECT_THROW(loadRecord(Sealed(good).left(good.size() + 1)), SaveChecksumException);
    EXPECT_THROW(loadRecord(Sealed(good.left(good.size() - 3))), EndOfFileException);

    // A seat naming a person the clan does not have.
    const QByteArray seats = [&] {
        QByteArray run;
        // The seats lie one after the other as 4-byte integers, so the seven make a run of 28
        // bytes, long enough to be found without knowing its offset.
        for (qint32 index : {1, 2, 3, 4, 5, 6, 7}) run.append(reinterpret_cast<const char*>(&index), 4);
        return run;
    }();
    const qsizetype at = good.indexOf(seats);
    // When nothing is found the position is -1, and the replacement below would not touch a seat.
    ASSERT_GE(at, 0);
    const qint32 stranger = leaders + 5;
    // Overwrites the first four bytes of the run, which are seat 1. The length stays the same, so
    // everything after it is still read from its right place.
    good.replace(at, 4, reinterpret_cast<const char*>(&stranger), 4);
    // Caught by hand and not with EXPECT_THROW, because the reason has to be read: it must name
    // the seat that was changed, which also shows that the bytes found were the seats.
    try {
        loadRecord(Sealed(good));
        FAIL() << "a seat of an unknown person was read";
    } catch (const SavedRecordException& e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("seat 1"))) << e.reason().toStdString();
    }
}

TEST_F(PlayerClanTest, UnderTheLaterChaptersRulesALoadedClanIsRoyal)
{
    // Saved as not royal, so when the second round finds the clan royal it comes from the
    // chapter's rules and not from the record.
    clan->setRoyal(false);
    const QByteArray bytes = recordBytes(kSaveVersion);
    // The same bytes are read under both codes: chapter 1 keeps what was saved, chapter 2
    // overrides it.
    for (const auto& [code, royal] : {std::pair{1, false}, std::pair{2, true}}) {
        SCOPED_TRACE(code);
        const PlayerClan* loaded = loadRecord(bytes, {{QStringLiteral("chapterCode"), code}});
        EXPECT_EQ(loaded->isRoyal(), royal);
    }
}

// --- The record on disk -------------------------------------------------------------------------------

namespace {

// The player clan's own int32 properties in the order the record keeps them, every version's.
const char* const kRecordInt32Order[] = {
    "availableWildland", "baselineExploration", "brokenRingComplaint", "chiefComplaint", "commonerMorale",
    "currentOmen", "emissaryComplaint", "exploringComplaint", "foodHelpComplaint", "goodsProduced",
    "goodsTraded", "lastBargain", "lastCaravan", "lastDistantExploration", "lastEmissary",
    "lastExploring", "lastOmen", "lastOtherworld", "lastSacrifice", "lastSacrificeDialog",
    "lastVenture", "mood", "newAdults", "newChildren", "omenOfConcern",
    "previousGoods", "previousHerds", "previousHorses", "previousPopulation", "raidsAgainstThisSeason",
    "ritualComplaint", "spiritCountComplaint", "spiritUseComplaint", "totalGrazing", "tradeComplaint",
    "ventureComplaint", "warriorMorale", "totalFields", "ritualsBegan", "ritualsSucceeded",
    "totalHorsesLost", "totalHorsesWon", "starvationCount",
};

}  // namespace

namespace {

// The clan the record on disk holds: every number of its own (1000 and up, in the record's
// order), every container filled with something no other container holds.
void MakeTheRecordedClan(PlayerClan& clan, Game& game)
{
    for (Person* leader : clan.leaders()) leader->assignFamily(nullptr);  // the families are the game's
    // Tied to the person in seat 1, so the test can find it again through the ring without a fixed
    // index.
    clan.addRewardForChoosing(2, *clan.personWithIndex(clan.ring(1)));
    while (!clan.concerns().empty()) clan.clearConcern(clan.concerns().front().get());
    clan.addConcern(Concern::concernWithID(concern_MoraleStress, QStringLiteral("why"), 2, 5, 0));
    clan.setDeityKnown(4, true);
    clan.enableVenture(QStringLiteral("venture_Feast"));
    for (int slot = 0; slot < kFoodSlots; ++slot) clan.setFoodStorage(slot, 200 + slot);
    clan.becomeKnownFor(QStringLiteral("exploring"));
    clan.setMythKnown(1, 2);
    clan.setMythKnown(3, 1);
    // Rituals are entered under the turn they were performed in, so the clock is moved between
    // them. The failed one for myth 1 goes to the attempted at 40, the successful one for myth 2
    // to the completed at 52.
    game.setTime(40);
    clan.performedRitualForMyth(1, 0);
    game.setTime(52);
    clan.performedRitualForMyth(2, 1);
    clan.setSacrifice(2, 7);
    clan.setSpiritKnowledge(QStringLiteral("Bramblewife"), 1);
    clan.setSpiritKnowledge(QStringLiteral("Old Stag"), 2);
    clan.bargainWithSpirit(QStringLiteral("Old Stag"), QStringLiteral("SpiritCuring"), 99);
    game.setTime(60);
    // Different clans, turns, winners and losses for the two raids, so that the lists cannot be
    // exchanged unnoticed.
    clan.raided(2, type_Raid, 1, 3);
    game.setTime(61);
    clan.raidedBy(3, type_CattleRaid, -1, 4);
    // The clock still stands at 61 from the raid above, and the test expects that as the turn the
    // venture began. Moving this below the next setTime would change the record.
    clan.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), clan.ring(2), false);
    game.setTime(62);
    clan.herdRaidEndedUnfought(4, true);
    clan.appendToRecap(QStringLiteral("First."), 0);
    // Slot 1 is passed over on purpose, to have a missing text between texts that are there.
    clan.appendToRecap(QStringLiteral("Third."), 2);
    clan.appendToRecap(QStringLiteral("Fourth."), 3);
    int value = 1000;
    // Numbered after the calls above, so that whatever those do to these properties is
    // overwritten. The 43 names get 1000 to 1042; mood, the 22nd, gets 1021.
    for (const char* name : kRecordInt32Order) clan.setValueForKey(value++, QLatin1String(name));
    clan.setStarvationSeasons(true, false);
    clan.setForecast(QStringLiteral("The forecast."));
    // becomeKnownFor moves the current event as well, so this and the previous one are set
    // outright at the end.
    clan.setKnownForEvent(QStringLiteral("exploring"));
    clan.setPreviousKnownForEvent(QStringLiteral("arrival"));
}

}  // namespace

// The record of the current version as it lies on disk, and that of the version before the herd
// raids ended unfought were kept (read with none). A writer and a reader that swapped two fields
// together would still pass a round trip; they fail here. VARNHOL_REGENERATE_GOLDEN=1 writes the
// current version's file anew from the clan above.
TEST_F(PlayerClanTest, TheRecordOnDiskReadsIntoItsFieldsAndIsWrittenBackByteForByte)
{
    // The second is the last version without the unfought herd raids, and its file is a fixture
    // that the regeneration below does not write.
    for (const qint32 version : {kSaveVersion, PlayerClan::kUnfoughtHerdRaidsSinceVersion - 1}) {
        SCOPED_TRACE(version);
        const QString path = FixturePath(QStringLiteral("records/PlayerClan-%1.bin").arg(version));
        // Written first and then read like any other, so a regenerating run goes through the same
        // checks as a plain one.
        if (version == kSaveVersion && qEnvironmentVariableIntValue("VARNHOL_REGENERATE_GOLDEN") == 1) {
            MakeTheRecordedClan(*clan, *game);
            QDir().mkpath(QFileInfo(path).path());
            WriteFileBytes(path, recordBytes(kSaveVersion));
        }
        const QByteArray bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        const PlayerClan* loaded = loadRecord(bytes);

        int value = 1000;
        // Follows the record's order, so two neighbours exchanged in the reader show at once: mood
        // would give 1022 and newAdults 1021.
        for (const char* name : kRecordInt32Order) EXPECT_EQ(loaded->valueForKey(QLatin1String(name)).toInt(), value++) << name;
        EXPECT_TRUE(loaded->valueForKey(QStringLiteral("starvationLastSeason")).toBool());
        EXPECT_FALSE(loaded->valueForKey(QStringLiteral("starvationThisSeason")).toBool());
        EXPECT_EQ(loaded->forecast(), QStringLiteral("The forecast."));
        EXPECT_EQ(loaded->knownForEvent(), QStringLiteral("exploring"));
        EXPECT_EQ(loaded->previousKnownForEvent(), QStringLiteral("arrival"));

        const QStringList recap{loaded->recap(0), loaded->recap(1), loaded->recap(2), loaded->recap(3)};
        EXPECT_EQ(recap, (QStringList{QStringLiteral("First."), QString(), QStringLiteral("Third."), QStringLiteral("Fourth.")}));
        // The comparison above cannot tell this, since Qt holds a null QString equal to an empty
        // one.
        EXPECT_TRUE(loaded->recap(1).isNull());
        for (int seat = 1; seat <= kMaxRing; ++seat) {
            const int index = loaded->ring(seat);
            EXPECT_TRUE(index == -1 || loaded->findPerson(index)) << seat;
        }
        // Seat 1 must be filled, because the reward below is looked up by the person who sits
        // there.
        ASSERT_GT(loaded->ring(1), 0);
        EXPECT_EQ(loaded->chooseLeaderReward(loaded->ring(1)), 2);
        ASSERT_EQ(loaded->concerns().size(), size_t(1));
        EXPECT_EQ(loaded->concerns().front()->concernID(), concern_MoraleStress);
        // setDeityKnown was given just true; the knowledge it stores for that is 3.
        EXPECT_EQ(loaded->deityKnowledge().value(4), 3);
        ASSERT_TRUE(loaded->enabledVentures().has_value());
        EXPECT_EQ(*loaded->enabledVentures(), QSet<QString>{QStringLiteral("venture_Feast")});
        for (int slot = 0; slot < kFoodSlots; ++slot) EXPECT_EQ(loaded->foodStorage(slot), 200 + slot) << slot;
        ASSERT_TRUE(loaded->knownForEvents().has_value());
        EXPECT_TRUE(loaded->knownForEvents()->contains(QStringLiteral("exploring")));
        // MakeTheRecordedClan gives just exploring by name; this one came into the record along
        // with the rest of what it does.
        EXPECT_TRUE(loaded->knownForEvents()->contains(QStringLiteral("questing")));
        EXPECT_GE(loaded->leaders().size(), size_t(kMaxRing));
        EXPECT_EQ(loaded->mythKnowledge(1), 2);
        EXPECT_EQ(loaded->mythKnowledge(3), 1);
        EXPECT_EQ(loaded->quasiTreasures().uniqueTreasures(), 0);
        ASSERT_EQ(loaded->raidees().size(), size_t(1));
        const Raid& ours = *loaded->raidees().front();
        // Compared as one tuple, so the losses, the turn and the other numbers are each held to
        // their own place.
        EXPECT_EQ(std::tuple(ours.otherClan, ours.type, ours.when, ours.winner, ours.usKilled), std::tuple(2, type_Raid, 60, 1, 3));
        ASSERT_EQ(loaded->raiders().size(), size_t(1));
        const Raid& theirs = *loaded->raiders().front();
        EXPECT_EQ(std::tuple(theirs.otherClan, theirs.type, theirs.when, theirs.winner, theirs.usKilled),
                  std::tuple(3, type_CattleRaid, 61, -1, 4));
        // The older file has no such list and must load with an empty one, while the fought raids
        // checked above are the same in both.
        if (version >= PlayerClan::kUnfoughtHerdRaidsSinceVersion) {
            ASSERT_EQ(loaded->unfoughtHerdRaids().size(), size_t(1));
            const Raid& unfought = *loaded->unfoughtHerdRaids().front();
            EXPECT_EQ(std::tuple(unfought.otherClan, unfought.type, unfought.when, unfought.winner),
                      std::tuple(4, type_CattleRaid, 62, -1));
        } else {
            EXPECT_TRUE(loaded->unfoughtHerdRaids().empty());
        }
        EXPECT_EQ(loaded->ritualsAttempted(), (QHash<int, int>{{1, 40}}));
        EXPECT_EQ(loaded->ritualsCompleted(), (QHash<int, int>{{2, 52}}));
        EXPECT_EQ(loaded->sacrifices(), (QHash<int, int>{{2, 7}}));
        // Just the spirit's name is checked here; the terms of the bargain are covered by the
        // comparison of bytes at the end.
        EXPECT_EQ(loaded->spiritBargains().keys(), QList<QString>{QStringLiteral("Old Stag")});
        EXPECT_EQ(loaded->spiritKnowledge(QStringLiteral("Bramblewife")), 1);
        EXPECT_EQ(loaded->spiritKnowledge(QStringLiteral("Old Stag")), 2);
        ASSERT_EQ(loaded->ventures().size(), size_t(1));
        ASSERT_NE(loaded->ventures().front()->venture(), nullptr);
        EXPECT_EQ(loaded->ventures().front()->venture()->ventureID(), QStringLiteral("venture_Watch"));
        EXPECT_EQ(loaded->ventures().front()->began, 61);
        EXPECT_EQ(loaded->ventures().front()->leader, loaded->ring(2));

        // Written back, the record is the same bytes.
        EXPECT_EQ(recordBytes(version), bytes);
    }
}
