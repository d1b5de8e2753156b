// A clan's saved record and the class-level writing and reading of the computer clans. The
// writer and the reader walk the record's items in the same order.
#include "model/Clan.h"

#include "model/Person.h"
#include "utilities/SaveFile.h"

namespace {

// A clan holds at most this many zones; a saved count beyond it is not a clan's.
constexpr qint32 kMaxSavedZones = 1000;

}  // namespace

// Unlike the int32 and string lists, this one takes no version, so the same flags belong to a
// clan's record whatever version is being read or written.
QStringList Clan::booleanProperties() const
{
    return {QStringLiteral("active"),   QStringLiteral("raidable"),  QStringLiteral("royal"),
            QStringLiteral("haveAlliance"), QStringLiteral("haveFeud"), QStringLiteral("haveTrade"),
            QStringLiteral("isClose"),  QStringLiteral("isNeighbor")};
}

QStringList Clan::int32PropertiesForVersion(qint32 version) const
{
    // A bare name applies to all versions. A name with a number, such as visitsByCaravan with 4 or
    // scapegoat with 12, is tied to that save version, so a new property needs its own number if
    // older saves are still to load.
    return PropertiesForVersion(
        {{"clanGroup"}, {"clanType"}, {"culture"}, {"mainDeity"}, {"thrallAttitude"}, {"index"}, {"localDeaths"},
         {"chiefDaring"}, {"chiefGenerosity"}, {"chiefGuile"}, {"chiefPiety"}, {"king"}, {"recentCombat"},
         {"recentLeadership"}, {"recentMagic"}, {"deal"}, {"kingship"}, {"promise"}, {"tribe"}, {"bonusNextRaid"},
         {"captivesHeldByUs"}, {"combatBonus"}, {"favorsOwedUs"}, {"fearsUs"}, {"knowledge"}, {"likesUs"},
         {"losses"}, {"ourClanCaptives"}, {"penaltyNextRaid"}, {"raidHistory"}, {"raidsLost"}, {"raidsUnanswered"},
         {"raidsWeNeedToAnswer"}, {"raidsWon"}, {"ritualSupport"}, {"slights"}, {"tributeFood"}, {"tributeGoods"},
         {"tributeHerds"}, {"tributeHorses"}, {"wins"}, {"goods"}, {"herds"}, {"horses"}, {"magic"},
         {"fortifications"}, {"visitsByCaravan", 4}, {"visitsByEmissary", 4}, {"scapegoat", 12}},
        version);
}

QStringList Clan::stringPropertiesForVersion(qint32 version) const
{
    return PropertiesForVersion({{"enemy"}, {"enemyPlural"}, {"extraDesc"}, {"name"}, {"plural"}, {"whyRaiding", 7},
                                 {"bonusExplanation", 11}, {"penaltyExplanation", 11}},
                                version);
}

// Built from the current m_index and m_name, so an error raised before the base class has read
// them shows the values the clan held until then.
QString Clan::recordName() const { return QStringLiteral("Saved clan %1 (%2)").arg(m_index).arg(m_name); }

// The items carry no names here, so their order is the format: any item added, moved or gated must
// change in initFrom at the same place.
void Clan::saveTo(SaveFile& file) const
{
    PersistentObject::saveTo(file);
    // Each version-gated row mirrors the reader below.
    file.outputInt32s(file.saveVersion() >= kFullBlessingsSinceVersion ? kBlessingCount : kOldBlessingCount, m_blessings);
    file.outputInt32s(kCohortCount, m_cohorts);
    // Estates go out one by one because the sacred time magic sits between the nobles and the
    // thralls; a loop over m_estates would change the layout.
    file.outputInt32s(kHealthSlots, m_estates[estate_Commoners]);
    file.outputInt32s(kHealthSlots, m_estates[estate_Nobles]);
    file.outputInt32s(kSacredTimeMagicSlots, m_sacredTimeMagic);
    file.outputInt32s(kHealthSlots, m_estates[estate_Thralls]);
    file.outputInt32s(kHealthSlots, m_estates[estate_Warriors]);
    // An absent zone list is written as a count of 0, just like an empty one, and initFrom reads
    // both back as absent.
    const QStringList zones = m_zoneNames.value_or(QStringList());
    file.outputCount(quint64(zones.size()));
    for (const QString& zone : zones) file.outputString(zone);
    file.outputString(templateName());
    m_treasures.saveTo(file);
    // A clan without a chief writes -1 where the person would stand, so the slot is filled either
    // way and the temple sizes follow it.
    if (m_bigCheese) m_bigCheese->saveTo(file);
    else file.outputInt32(-1);
    file.outputDictionary(m_templeSize, kInt32Key, kInt32Value);
    if (file.saveVersion() >= kTempleHitPointsSinceVersion) file.outputDictionary(m_templeHP, kInt32Key, kInt32Value);
}

void Clan::initFrom(SaveFile& file)
{
    // While this is set, setters such as setHaveFeud and setVisitsByCaravan store their value
    // without running scripts or reporting visits.
    m_initializing = true;
    try {
        PersistentObject::initFrom(file);
    } catch (const NSInternalInconsistencyException& e) {
        throw SavedRecordException(QStringLiteral("%1: %2").arg(recordName(), e.reason()));
    }
    // initializeFrom adopts the clan before reading it, so looking up the index just read must
    // lead back to this object. A record with a repeated or skipped index finds another clan or
    // none and is refused.
    if (clanWithIndexIfAny(m_index) != this)
        throw SavedRecordException(
            QStringLiteral("%1: index %2 is not its place %3").arg(recordName()).arg(m_index).arg(clanCount()));
    if (m_clanGroup < clanGroup_Player || m_clanGroup > kMaxClanGroup)
        throw SavedRecordException(QStringLiteral("%1: clanGroup %2 out of range").arg(recordName()).arg(m_clanGroup));

    // The count must follow the same version test as the writer's. With an older save only the
    // first kOldBlessingCount entries are read, and the array's remaining entries are not touched.
    const int blessings = file.loadVersion() >= kFullBlessingsSinceVersion ? kBlessingCount : kOldBlessingCount;
    file.readInt32sInto(blessings, m_blessings);
    file.readInt32sInto(kCohortCount, m_cohorts);
    file.readInt32sInto(kHealthSlots, m_estates[estate_Commoners]);
    file.readInt32sInto(kHealthSlots, m_estates[estate_Nobles]);
    file.readInt32sInto(kSacredTimeMagicSlots, m_sacredTimeMagic);
    file.readInt32sInto(kHealthSlots, m_estates[estate_Thralls]);
    file.readInt32sInto(kHealthSlots, m_estates[estate_Warriors]);
    // These three were filled by the base class's reading above. Checking them here consumes
    // nothing from the file; 0 and kMaxClanStore themselves pass.
    const struct {
        const char* key;
        int value;
    } stores[] = {{"goods", m_goods}, {"herds", m_herds}, {"horses", m_horses}};
    for (const auto& store : stores)
        if (store.value < 0 || store.value > kMaxClanStore)
            throw SavedRecordException(
                QStringLiteral("%1: %2 %3 out of range").arg(recordName(), QLatin1String(store.key)).arg(store.value));
    for (int year = 0; year < kCohortCount; ++year)
        if (m_cohorts[year] < 0 || m_cohorts[year] > kMaxClanPeople)
            throw SavedRecordException(
                QStringLiteral("%1: cohort %2 counts %3").arg(recordName()).arg(year).arg(m_cohorts[year]));
    // Covers the four estate arrays read above, now that all of them are filled.
    for (int estate = 0; estate < 4; ++estate)
        for (int slot = 0; slot < kHealthSlots; ++slot)
            if (m_estates[estate][slot] < 0 || m_estates[estate][slot] > kMaxClanPeople)
                throw SavedRecordException(QStringLiteral("%1: %2 in health state %3 count %4")
                                               .arg(recordName(), EstateDescription(estate))
                                               .arg(slot)
                                               .arg(m_estates[estate][slot]));

    // The count is checked before it drives the loop: 1000 is accepted, while 1001 or -1 stops the
    // load.
    const qint32 zoneCount = file.readInt32();
    if (zoneCount < 0 || zoneCount > kMaxSavedZones)
        throw SavedRecordException(QStringLiteral("%1: zone count %2 out of range").arg(recordName()).arg(zoneCount));
    m_zoneNames.reset();
    if (zoneCount > 0) {
        m_zoneNames.emplace();
        for (qint32 i = 0; i < zoneCount; ++i) {
            // The string is read even when it is then dropped, because the template name comes
            // right after the last zone.
            const QString zone = file.readString();
            // A clan read from an earlier chapter's game holds none of this map's zones.
            if (!file.previousChapter()) m_zoneNames->append(zone);
        }
    }
    // The zones of the shared map learn their holder again (names the map lacks are skipped).
    claimListedZones();

    const QString blueprintName = file.readString();
    // A template name not found among the file's clans leaves an empty blueprint rather than
    // failing the load.
    const auto blueprint = templateWithName(blueprintName, file.info().value(QStringLiteral("clans")).toList());
    setBlueprint(blueprint.value_or(QVariantMap()));

    try {
        m_treasures.initFrom(file);
    } catch (const NSInternalInconsistencyException& e) {
        throw SavedRecordException(QStringLiteral("%1: %2").arg(recordName(), e.reason()));
    }

    try {
        // The catch adds the clan's name to an error about the person, which would not otherwise
        // tell whose chief was being read.
        m_bigCheese = Person::personFrom(file);
    } catch (const SavedRecordException& e) {
        throw SavedRecordException(QStringLiteral("%1: %2").arg(recordName(), e.reason()));
    }
    // Having no chief is allowed. A chief who is present must be person 1 of this very clan, so a
    // record of clan 5 holding a person of clan 4 is refused.
    if (m_bigCheese && (m_bigCheese->clan() != m_index || m_bigCheese->index() != 1))
        throw SavedRecordException(QStringLiteral("%1: its chief is person %2 of clan %3")
                                       .arg(recordName())
                                       .arg(m_bigCheese->index())
                                       .arg(m_bigCheese->clan()));

    m_templeSize.clear();
    if (auto sizes = file.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value)) m_templeSize = *sizes;
    // Cleared first so that a save older than the temple hit points leaves the value absent.
    m_templeHP.reset();
    if (file.loadVersion() >= kTempleHitPointsSinceVersion)
        m_templeHP = file.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value);
    m_initializing = false;
}

void Clan::saveAllTo(SaveFile& file)
{
    // The player clan, index 1, is left out, hence the count of one less: nine clans give a count
    // of 8. qMax keeps an empty list from writing -1.
    const QList<Clan*> clans = allClans();
    file.outputCount(quint64(qMax(0, int(clans.size()) - 1)));
    for (const Clan* clan : clans)
        if (clan->m_index != 1) clan->saveTo(file);
}

void Clan::initializeFrom(SaveFile& file)
{
    const qint32 count = file.readInt32();
    if (count < 0 || count > kMaxSavedContainerCount)
        throw SavedRecordException(QStringLiteral("Saved clans: count %1 out of range").arg(count));
    for (qint32 i = 0; i < count; ++i) {
        // Adoption has to come before initFrom, whose index check looks the clan up among those
        // adopted. Records must therefore arrive in index order.
        Clan* clan = adopt(std::make_unique<Clan>());
        clan->initFrom(file);
    }
}
