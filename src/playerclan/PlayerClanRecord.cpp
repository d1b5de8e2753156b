// The player clan's saved record: the clan's record, then the player clan's own part. The
// property lists grow with the save version; the writer and the reader walk the same items in
// the same order and always write the current version.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "model/Person.h"
#include "utilities/SaveFile.h"

namespace {

// A saved player clan never holds more entries than a container of the stream may.
constexpr qint32 kMaxSavedEntries = kMaxSavedContainerCount;

// The count of a counted list of records; a negative or implausible count is not this record.
qint32 ReadRecordCount(SaveFile& file, const QString& record, const char* what)
{
    // Zero is a valid count and gives an empty list. The exception names the record and the list,
    // so a damaged save can be traced to the place.
    const qint32 count = file.readInt32();
    if (count < 0 || count > kMaxSavedEntries)
        throw SavedRecordException(QStringLiteral("%1: %2 count %3 out of range").arg(record).arg(what).arg(count));
    return count;
}

// Reads the count and then that many records, each by its own initFrom, and keeps the saved order.
// T needs a default constructor and an initFrom taking the stream.
template <class T>
std::vector<std::unique_ptr<T>> ReadRecords(SaveFile& file, const QString& record, const char* what)
{
    const qint32 count = ReadRecordCount(file, record, what);
    std::vector<std::unique_ptr<T>> records;
    // Reserving is reasonable only because the count has already been held to the limit.
    records.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<T>();
        item->initFrom(file);
        records.push_back(std::move(item));
    }
    return records;
}

QHash<int, int> ReadIntTable(SaveFile& file)
{
    // A table absent from the stream becomes an empty one, so the members filled from here need no
    // test for absence.
    return file.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value).value_or(QHash<int, int>());
}

QHash<QString, int> ReadNameTable(SaveFile& file)
{
    return file.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value).value_or(QHash<QString, int>());
}

}  // namespace

QStringList PlayerClan::booleanProperties() const
{
    return Clan::booleanProperties() << QStringLiteral("starvationLastSeason") << QStringLiteral("starvationThisSeason");
}

QStringList PlayerClan::int32PropertiesForVersion(qint32 version) const
{
    // The clan's own names come first. A number after a name is the save version it began with: a
    // version 4 record has totalFields but not ritualsBegan, which came with 5. A new property
    // needs such a number, or older saves would be read as if they held it.
    return Clan::int32PropertiesForVersion(version)
           + PropertiesForVersion(
               {{"availableWildland"}, {"baselineExploration"}, {"brokenRingComplaint"}, {"chiefComplaint"},
                {"commonerMorale"}, {"currentOmen"}, {"emissaryComplaint"}, {"exploringComplaint"},
                {"foodHelpComplaint"}, {"goodsProduced"}, {"goodsTraded"}, {"lastBargain"}, {"lastCaravan"},
                {"lastDistantExploration"}, {"lastEmissary"}, {"lastExploring"}, {"lastOmen"}, {"lastOtherworld"},
                {"lastSacrifice"}, {"lastSacrificeDialog"}, {"lastVenture"}, {"mood"}, {"newAdults"},
                {"newChildren"}, {"omenOfConcern"}, {"previousGoods"}, {"previousHerds"}, {"previousHorses"},
                {"previousPopulation"}, {"raidsAgainstThisSeason"}, {"ritualComplaint"}, {"spiritCountComplaint"},
                {"spiritUseComplaint"}, {"totalGrazing"}, {"tradeComplaint"}, {"ventureComplaint"},
                {"warriorMorale"}, {"totalFields", 4}, {"ritualsBegan", 5}, {"ritualsSucceeded", 5},
                {"totalHorsesLost", 5}, {"totalHorsesWon", 5}, {"starvationCount", 8}},
               version);
}

QStringList PlayerClan::stringPropertiesForVersion(qint32 version) const
{
    // knownForEvent is stored from version 4 on; initFrom fills it in for older saves.
    return Clan::stringPropertiesForVersion(version)
           + PropertiesForVersion({{"forecast"}, {"knownForEvent", 4}, {"previousKnownForEvent", 4}}, version);
}

// Nothing in this sequence says which member comes next, so moving, adding or dropping a line here
// calls for the same change in initFrom.
void PlayerClan::saveTo(SaveFile& file) const
{
    Clan::saveTo(file);
    // No count goes ahead of the recaps; the reader takes as many as m_recap has places.
    for (const QString& recap : m_recap) file.outputString(recap);
    file.outputInt32s(kMaxRing, m_ring);
    file.outputDictionary(m_chooseLeaderReward, kInt32Key, kInt32Value);
    file.outputArray(m_concerns, kPersistentObjectValue);
    file.outputDictionary(m_deityKnowledge, kInt32Key, kInt32Value);
    file.outputSet(m_enabledVentures, kStringValue);
    file.outputInt32s(kFoodSlots, m_foodStorage);
    // Must name the same version as the test in initFrom, or everything after it would be read out
    // of step.
    if (file.saveVersion() >= 4) file.outputDictionary(m_knownForEvents, kStringKey, kInt32Value);
    file.outputArray(m_leaders, kPersistentObjectValue);
    file.outputDictionary(m_mythKnowledge, kInt32Key, kInt32Value);
    m_quasiTreasures.saveTo(file);
    // Written in list order, newest first, which the raid queries still rely on after loading.
    file.outputArray(m_raidees, kPersistentObjectValue);
    file.outputArray(m_raiders, kPersistentObjectValue);
    file.outputDictionary(m_ritualsAttempted, kInt32Key, kInt32Value);
    file.outputDictionary(m_ritualsCompleted, kInt32Key, kInt32Value);
    file.outputDictionary(m_sacrifices, kInt32Key, kInt32Value);
    file.outputDictionary(m_spiritBargains, kStringKey, kInt32Value);
    file.outputDictionary(m_spiritKnowledge, kStringKey, kInt32Value);
    file.outputArray(m_ventures, kPersistentObjectValue);
    if (file.saveVersion() >= kUnfoughtHerdRaidsSinceVersion) file.outputArray(m_unfoughtHerdRaids, kPersistentObjectValue);
}

void PlayerClan::initFrom(SaveFile& file)
{
    Clan::initFrom(file);
    // Stays set until the very end, so it covers the seat check and setRoyal too.
    setInitializing(true);
    const QString record = recordName();
    for (QString& recap : m_recap) recap = file.readString();
    file.readInt32sInto(kMaxRing, m_ring);
    m_chooseLeaderReward = ReadIntTable(file);
    m_concerns = ReadRecords<Concern>(file, record, "concern");
    m_deityKnowledge = ReadIntTable(file);
    m_enabledVentures = file.readSetWithValues<QString>(kStringValue);
    file.readInt32sInto(kFoodSlots, m_foodStorage);
    if (file.loadVersion() >= 4) {
        // Kept as an optional, unlike the other tables, so absent and empty remain different.
        m_knownForEvents = file.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value);
    } else {
        // Saves before version 4 hold neither the event nor the table, so the clan is known for
        // its arrival and the table is marked absent.
        m_knownForEvent = QStringLiteral("arrival");
        m_knownForEvents.reset();
    }
    m_leaders = ReadRecords<Person>(file, record, "leader");
    m_mythKnowledge = ReadIntTable(file);
    m_quasiTreasures.initFrom(file);
    m_raidees = ReadRecords<Raid>(file, record, "raid by us");
    m_raiders = ReadRecords<Raid>(file, record, "raid on us");
    m_ritualsAttempted = ReadIntTable(file);
    m_ritualsCompleted = ReadIntTable(file);
    m_sacrifices = ReadIntTable(file);
    m_spiritBargains = ReadNameTable(file);
    m_spiritKnowledge = ReadNameTable(file);
    m_ventures = ReadRecords<ActiveVenture>(file, record, "venture");
    // An older save ends before this list. It is then cleared, so that nothing from before the
    // load remains in it.
    if (file.loadVersion() >= kUnfoughtHerdRaidsSinceVersion) m_unfoughtHerdRaids = ReadRecords<Raid>(file, record, "herd raid ended unfought");
    else m_unfoughtHerdRaids.clear();
    // The check has to wait until here, since the ring is read before the leaders it points to.
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const int index = m_ring[seat - 1];
        // Seats hold a person's place among the leaders counted from 1, or -1 for an empty seat.
        // With five leaders, 1 to 5 and -1 pass, while 0 and 6 reject the record.
        if (index != -1 && (index < 1 || index > int(m_leaders.size())))
            throw SavedRecordException(
                QStringLiteral("%1: seat %2 holds person %3 of %4").arg(record).arg(seat).arg(index).arg(m_leaders.size()));
    }
    // Under the later chapter's rules the player's clan is a royal one. The loader tells the
    // rules of the game being read ("chapterCode"), which is not yet the running game.
    if (file.info().value(QStringLiteral("chapterCode")).toInt() == 2) setRoyal(true);
    setInitializing(false);
}
