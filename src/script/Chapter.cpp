// Loading a chapter definition from its Lua data file and answering the engine's questions of it.
#include "script/Chapter.h"

#include "platform/Assert.h"
#include "utilities/BlessingRecord.h"
#include "utilities/CVLua.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"
#include "utilities/SaveLimits.h"
#include "model/ModelLimits.h"
#include "script/OSL.h"
#include "platform/Paths.h"
#include "utilities/RandomPicks.h"
#include "utilities/RuntimeHelpers.h"

#include <QFileInfo>

namespace {

// A key whose setter takes a list and builds records or checks entries itself.
PropertyInfo ListKey(const char* name, void (Chapter::*set)(const QVariantList&))
{
    // The getter answers an invalid QVariant, so these keys can be set by name but not read back
    // through the table; callers use accessors such as allDeities(). The downcast holds because
    // the entry sits in Chapter's own table, whose objects are chapters.
    return PropertyInfo{QString::fromLatin1(name), PropertyType::List,
                        [](const KeyValueCoding&) { return QVariant(); },
                        [set](KeyValueCoding& o, const QVariant& v) { (static_cast<Chapter&>(o).*set)(v.toList()); }};
}

// The table of a data file, or nothing when the file cannot be run or is not a table of keys.
// The table of the chapter file at `path`; nothing, with why in `error`, when it cannot be read
// (the loader has logged Lua's message).
std::optional<QVariantMap> ReadTable(const QString& path, QString* error)
{
    // An empty path leaves `error` untouched, so the caller has to supply its own wording for that
    // case; the failures below fill it in.
    if (path.isEmpty()) return std::nullopt;
    try {
        // The loader reports a failed file by throwing. The catch turns that into a reason and an
        // empty result, so callers deal with one kind of failure whether the file broke or merely
        // held something other than a table.
        const QVariant table = CVLua::loadFromURL(path);
        if (table.typeId() == QMetaType::QVariantMap) return table.toMap();
        *error = QStringLiteral("%1: not a table of a chapter").arg(path);
    } catch (const VhException& e) {
        *error = e.reason();
    }
    return std::nullopt;
}

// The counts a clan template gives, and the most a clan can hold of each.
const struct {
    // The key as a clan template spells it. setClans checks just the keys in this array, so a new
    // count needs an entry here to be held to a limit.
    const char* key;
    int limit;
} kClanCounts[] = {{"goods", kMaxClanStore}, {"herds", kMaxClanStore}, {"horses", kMaxClanStore},
                   {"commoners", kMaxClanPeople}, {"warriors", kMaxClanPeople}};

}  // namespace

const PropertyTable& Chapter::propertyTable()
{
    // Built on the first call and shared by all chapters, since the entries hold member pointers
    // and no values. The texts are the keys of the data file: a new field without a line here
    // stays at its default, and its key is logged as unknown.
    static const PropertyTable table{{
        // Identity and flow
        kv::field("chapterID", &Chapter::m_chapterID),
        kv::field("chapterCode", &Chapter::m_chapterCode),
        kv::field("name", &Chapter::m_name),
        kv::field("baseChapter", &Chapter::m_baseChapter),
        kv::field("baseFileName", &Chapter::m_baseFileName),
        kv::field("classForGame", &Chapter::m_classForGame),
        kv::field("tutorial", &Chapter::m_tutorial),
        kv::field("firstScript", &Chapter::m_firstScript),
        kv::field("importScript", &Chapter::m_importScript),
        kv::field("recapScript", &Chapter::m_recapScript),
        kv::field("startsWithProlog", &Chapter::m_startsWithProlog),
        kv::field("imports", &Chapter::m_imports),
        kv::field("firstYear", &Chapter::m_firstYear),
        kv::field("seasonYearStyle", &Chapter::m_seasonYearStyle),
        kv::field("interfaceStyle", &Chapter::m_interfaceStyle),
        kv::field("achievements", &Chapter::m_achievements),
        // Clans and names
        ListKey("clans", &Chapter::setClans),
        kv::field("clanInfo", &Chapter::m_clanInfo),
        kv::field("defaultClanNames", &Chapter::m_defaultClanNames),
        kv::field("clanNames", &Chapter::m_clanNames),
        kv::field("clanPluralNames", &Chapter::m_clanPluralNames),
        kv::field("alternateNames", &Chapter::m_alternateNames),
        kv::field("alternatePluralNames", &Chapter::m_alternatePluralNames),
        kv::field("alternateNames2", &Chapter::m_alternateNames2),
        kv::field("alternatePluralNames2", &Chapter::m_alternatePluralNames2),
        kv::field("families", &Chapter::m_families),
        kv::field("zygotes", &Chapter::m_zygotes),
        kv::field("zygotesOnRing", &Chapter::m_zygotesOnRing),
        kv::field("initialLeaderCount", &Chapter::m_initialLeaderCount),
        kv::field("minimumLeaderCount", &Chapter::m_minimumLeaderCount),
        // World records
        ListKey("deities", &Chapter::setDeities),
        ListKey("spirits", &Chapter::setSpirits),
        ListKey("myths", &Chapter::setMyths),
        ListKey("lore", &Chapter::setLore),
        ListKey("sacredTimeMagic", &Chapter::setSacredTimeMagic),
        ListKey("knownFor", &Chapter::setKnownFor),
        // Rules data
        ListKey("magic", &Chapter::setMagic),
        kv::field("constants", &Chapter::m_constants),
        kv::field("initialValues", &Chapter::m_initialValues),
        kv::field("mapDeltas", &Chapter::m_mapDeltas),
        kv::field("exoticGoods", &Chapter::m_exoticGoods),
        kv::field("exploreHome", &Chapter::m_exploreHome),
        kv::field("shrines", &Chapter::m_shrines),
        kv::field("fortData", &Chapter::m_fortData),
        kv::field("treasuresToDrop", &Chapter::m_treasuresToDrop),
        kv::field("scriptsToUnqueue", &Chapter::m_scriptsToUnqueue),
        kv::field("spiritsToDrop", &Chapter::m_spiritsToDrop),
        kv::field("yearsBeforeRepeatingRitual", &Chapter::m_yearsBeforeRepeatingRitual),
        kv::field("yearsWithoutBargainLeadsToStress", &Chapter::m_yearsWithoutBargainLeadsToStress),
        kv::field("yearsWithoutCaravanLeadsToStress", &Chapter::m_yearsWithoutCaravanLeadsToStress),
        kv::field("yearsWithoutEmissaryLeadsToDislike", &Chapter::m_yearsWithoutEmissaryLeadsToDislike),
        kv::field("yearsWithoutExplorationLeadsToThreat", &Chapter::m_yearsWithoutExplorationLeadsToThreat),
        kv::field("yearsWithoutRaidsLeadsToDisrespect", &Chapter::m_yearsWithoutRaidsLeadsToDisrespect),
        kv::field("yearsWithoutRitualsLeadsToDisfavor", &Chapter::m_yearsWithoutRitualsLeadsToDisfavor),
        kv::field("endMusicLength", &Chapter::m_endMusicLength),
        kv::field("endPictureCount", &Chapter::m_endPictureCount),
    }};
    return table;
}

// --- Loading ---------------------------------------------------------------------------------

std::unique_ptr<Chapter> Chapter::initWithURL(const QString& path, QString* error)
{
    // The bare name serves the log lines, while the reasons from ReadTable carry the whole path.
    const QString fileName = QFileInfo(path).fileName();
    QString why;
    // Logs the short line and hands the caller the fuller reason, or a general one when ReadTable
    // gave none. It returns a null pointer so that a failure can leave the function in one
    // statement.
    const auto refuse = [&](const QString& file) {
        Log::error(QStringLiteral("Error reading %1").arg(file));
        if (error) *error = why.isEmpty() ? QStringLiteral("%1: cannot be read").arg(file) : why;
        return nullptr;
    };
    // The chapter's own table is read first, because it names the base, but it is applied last.
    const std::optional<QVariantMap> table = ReadTable(path, &why);
    if (!table) return refuse(fileName);
    auto chapter = std::make_unique<Chapter>();
    // One level of base is loaded: a baseChapter key inside the base file is not followed. Its
    // value may reach m_baseChapter while the base is applied, but the chapter's own table holds
    // the same key and sets the field again afterwards.
    if (table->contains(QStringLiteral("baseChapter"))) {
        const QVariant base = table->value(QStringLiteral("baseChapter"));
        const QString baseID = base.typeId() == QMetaType::QString ? base.toString() : QString();
        // The name comes out of a data file, so it must be a plain file name before it becomes
        // part of a path. Otherwise the path stays empty, and ReadTable answers nothing for it.
        const QString basePath = IsPlainFileName(baseID) ? BundleResourceURL(baseID, extension()) : QString();
        const std::optional<QVariantMap> baseTable = ReadTable(basePath, &why);
        if (!baseTable) return refuse(QStringLiteral("%1.%2").arg(baseID, extension()));
        chapter->m_baseChapter = baseID;
        chapter->applyTable(*baseTable, QFileInfo(basePath).fileName());
    }
    // Applied over the base, so a key in both files ends with the chapter's value. The record
    // lists are replaced whole, not merged: a chapter that gives "myths" loses the myths of its
    // base.
    chapter->applyTable(*table, fileName);
    // Checked after both tables, when m_magic holds its final list. 255 entries pass, with indexes
    // 0 to 254; a 256th would take index 255.
    VH_ASSERT(chapter->m_magic.size() <= kMaxBlessings, QStringLiteral("Too many blessings in magic array"));
    // Has to wait for both tables and run once. Splitting after the base alone would be undone by
    // a chapter that brings its own names, and a second run would take the singular names for
    // pairs.
    chapter->splitNameLists();
    return chapter;
}

// A key that is refused is logged and the rest still apply, so one bad entry does not cost the
// whole chapter. The map is walked in the order of its keys, not of the file, so no setter may
// count on another key having been set before it.
void Chapter::applyTable(const QVariantMap& table, const QString& fileName)
{
    // Set before the first key because the setters call refuse() themselves, and cleared at the
    // end so that later messages do not name a file that is no longer being applied.
    m_loadingFile = fileName;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QString error;
        if (!trySetValueForKey(it.value(), it.key(), &error)) refuse(error);
    }
    m_loadingFile.clear();
}

// Outside applyTable the file name is empty and the message starts with "chapter" instead;
// splitNameLists and initializeOSLVariables report that way.
void Chapter::refuse(const QString& what) const
{
    Log::error(QStringLiteral("%1: %2; ignored")
                   .arg(m_loadingFile.isEmpty() ? QStringLiteral("chapter") : m_loadingFile, what));
}

void Chapter::splitNameLists()
{
    // Each list holds pairs (singular, plural).
    auto split = [this](QStringList& singular, QStringList& plural, const char* key) {
        // The pairs arrive in the singular list, which is about to be cleared and refilled, so
        // they are copied out first.
        const QStringList pairs = singular;
        if (pairs.size() % 2 != 0) refuse(QStringLiteral("%1: the last name has no plural").arg(QLatin1String(key)));
        singular.clear();
        plural.clear();
        // Turns A, As, B, Bs into A, B and As, Bs, so that equal positions in the two lists belong
        // together. With five names the loop stops after two pairs and the fifth is dropped.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
            singular.append(pairs.at(i));
            plural.append(pairs.at(i + 1));
        }
    };
    // Done even for an empty list, so clanPluralNames comes from the pairs whatever the file gave
    // under that key. The alternate lists are split when they hold something; otherwise plurals
    // set on their own stay.
    split(m_clanNames, m_clanPluralNames, "clanNames");
    if (!m_alternateNames.isEmpty()) split(m_alternateNames, m_alternatePluralNames, "alternateNames");
    if (!m_alternateNames2.isEmpty()) split(m_alternateNames2, m_alternatePluralNames2, "alternateNames2");
}

// --- World records ---------------------------------------------------------------------------

template <class Record, class Store>
void Chapter::buildRecords(const QVariantList& list, const char* key, Store store)
{
    // Integer division rounds down to whole records: with a stride of 5, 12 values give 10, and
    // the 2 left over are reported and not read.
    const qsizetype whole = list.size() / Record::kStride * Record::kStride;
    if (whole != list.size())
        refuse(QStringLiteral("%1: %2 values after the last whole record").arg(QLatin1String(key)).arg(list.size() - whole));
    // A record that cannot be built is logged and skipped, and the following ones keep their
    // places because the step is fixed. Messages count from 1: at a stride of 5, start 5 is record
    // 2.
    for (qsizetype start = 0; start < whole; start += Record::kStride) {
        QString error;
        if (std::optional<Record> record = Record::fromList(list, start, &error)) store(*record);
        else refuse(QStringLiteral("%1 record %2: %3").arg(QLatin1String(key)).arg(start / Record::kStride + 1).arg(error));
    }
}

void Chapter::setClans(const QVariantList& list)
{
    // Holds each count of a template (and of the templates it builds on) to what a clan can hold.
    const auto check = [this](QVariantMap& blueprint, const QString& where, int depth, const auto& self) -> void {
        // A count the template lacks stays absent instead of becoming 0. One out of range is moved
        // to the nearest limit, so goods of -5 become 0, and a value that is no number becomes 0
        // as well.
        for (const auto& count : kClanCounts) {
            const QString key = QString::fromLatin1(count.key);
            const auto it = blueprint.find(key);
            if (it == blueprint.end()) continue;
            // A count is a number: a text is not read by its leading digits here.
            const bool ok = VariantIsNumber(*it) && it->typeId() != QMetaType::Bool;
            const double number = ok ? it->toDouble() : 0;
            if (ok && number >= 0 && number <= count.limit) continue;
            refuse(QStringLiteral("%1: \"%2\" is %3, not 0 to %4; held to that")
                       .arg(where, key, it->toString())
                       .arg(count.limit));
            *it = ok ? std::clamp(number, 0.0, double(count.limit)) : 0.0;
        }
        const auto proto = blueprint.find(QStringLiteral("_proto"));
        if (proto != blueprint.end() && proto->typeId() == QMetaType::QVariantMap && depth < kMaxLuaTableDepth) {
            // toMap gives a copy, so the corrected inner template has to be written back. The
            // lambda receives itself as `self` because it cannot name itself, and the depth test
            // bounds the recursion. Messages grow with it, as in "clans[2]._proto".
            QVariantMap inner = proto->toMap();
            self(inner, where + QStringLiteral("._proto"), depth + 1, self);
            *proto = inner;
        }
    };
    m_clans = list;
    for (qsizetype i = 0; i < m_clans.size(); ++i) {
        // Entries that are not tables stay in the list unchecked, which keeps the positions of the
        // others.
        if (m_clans[i].typeId() != QMetaType::QVariantMap) continue;
        QVariantMap blueprint = m_clans[i].toMap();
        check(blueprint, QStringLiteral("clans[%1]").arg(i + 1), 0, check);
        m_clans[i] = blueprint;
    }
}

void Chapter::setDeities(const QVariantList& list)
{
    // Clearing first drops the records of the base chapter, here and in the setters below. Of two
    // records with the same number, the later one replaces the earlier.
    m_deityInfo.clear();
    buildRecords<DeityInfo>(list, "deities", [this](const DeityInfo& d) { m_deityInfo.insert(d.number, d); });
}

void Chapter::setSpirits(const QVariantList& list)
{
    m_spiritInfo.clear();
    buildRecords<SpiritInfo>(list, "spirits", [this](const SpiritInfo& s) { m_spiritInfo.insert(s.name, s); });
}

void Chapter::setMyths(const QVariantList& list)
{
    // Keys are stored unsigned, and infoForMyth converts its argument the same way, so -1 is
    // stored and found as 4294967295. The two casts must stay alike.
    m_mythInfo.clear();
    buildRecords<MythInfo>(list, "myths", [this](const MythInfo& m) { m_mythInfo.insert(uint32_t(m.key), m); });
}

void Chapter::setLore(const QVariantList& list)
{
    m_loreInfo.clear();
    buildRecords<LoreInfo>(list, "lore", [this](const LoreInfo& l) { m_loreInfo.append(l); });
}

void Chapter::setSacredTimeMagic(const QVariantList& list)
{
    // Kept as a list in file order. Two records of the same name both stay, and infoForSacredTime
    // answers the first, unlike the maps above, where the last one wins.
    m_sacredTimeInfo.clear();
    buildRecords<SacredTimeMagicInfo>(list, "sacredTimeMagic",
                                      [this](const SacredTimeMagicInfo& s) { m_sacredTimeInfo.append(s); });
}

void Chapter::setKnownFor(const QVariantList& list)
{
    m_knownFor.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantMap entry = list.at(i).toMap();
        // A missing key or text reads as an empty string, so this one test covers both absent and
        // empty values.
        if (list.at(i).typeId() != QMetaType::QVariantMap || entry.value(QStringLiteral("key")).toString().isEmpty() ||
            entry.value(QStringLiteral("text")).toString().isEmpty()) {
            refuse(QStringLiteral("knownFor record %1 needs a key and a text").arg(i + 1));
            continue;
        }
        const KnownForInfo info = KnownForInfo::initWithDictionary(entry);
        m_knownFor.insert(info.key, info);
    }
}

const DeityInfo* Chapter::infoForDeity(int32_t deity) const
{
    // The pointer leads into the chapter's own map, as with the other infoFor lookups. It must not
    // be kept beyond a call of the matching setter, which clears that map.
    auto it = m_deityInfo.constFind(deity);
    return it == m_deityInfo.cend() ? nullptr : &*it;
}

const SpiritInfo* Chapter::infoForSpirit(const QString& name) const
{
    auto it = m_spiritInfo.constFind(name);
    return it == m_spiritInfo.cend() ? nullptr : &*it;
}

const MythInfo* Chapter::infoForMyth(int32_t myth) const
{
    auto it = m_mythInfo.constFind(uint32_t(myth));
    return it == m_mythInfo.cend() ? nullptr : &*it;
}

const KnownForInfo* Chapter::infoForEvent(const QString& key) const
{
    auto it = m_knownFor.constFind(key);
    return it == m_knownFor.cend() ? nullptr : &*it;
}

const SacredTimeMagicInfo* Chapter::infoForSacredTime(const QString& name) const
{
    for (const SacredTimeMagicInfo& s : m_sacredTimeInfo)
        if (s.name == name) return &s;
    return nullptr;
}

const MythInfo& Chapter::randomMythWorthLearning() const
{
    // Gathers pointers instead of copies, so the reference returned is to the chapter's own record
    // and outlives this list.
    QList<const MythInfo*> worth;
    for (const MythInfo& m : m_mythInfo)
        if (m.defaultKnowledge != m.deepestKnowledge) worth.append(&m);
    return *randomElement(worth);
}

// --- Blessings -------------------------------------------------------------------------------

void Chapter::setMagic(const QVariantList& list)
{
    // The list and its index are rebuilt together, since the index holds positions in the list;
    // changing one alone would make names answer the wrong blessing.
    m_magic.clear();
    m_blessingIndex.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A refused entry takes no place, so the indexes of the later ones move down: if the
        // second of three entries is refused, the third gets index 1. The message still counts by
        // the position in the file.
        if (list.at(i).typeId() != QMetaType::QVariantMap) {
            refuse(QStringLiteral("magic entry %1 is not a table of named values").arg(i + 1));
            continue;
        }
        m_magic.append(list.at(i).toMap());
    }
    // Every turn asks for blessings by name many times over: the first entry with that key or
    // name answers, as a walk of the list from the start would find it.
    for (int i = 0; i < m_magic.size(); ++i)
        for (const char* field : {"key", "name"}) {
            // Key and name share one index. If entry 0 has the name "x" and entry 1 has the key
            // "x", then "x" answers entry 0.
            const QVariantMap& entry = m_magic.at(i);
            const QString label = QString::fromLatin1(field);
            if (!entry.contains(label)) continue;
            const QString name = entry.value(label).toString();
            if (!m_blessingIndex.contains(name)) m_blessingIndex.insert(name, i);
        }
}

const QVariantMap* Chapter::blessing(const QString& name) const
{
    const int index = indexOfBlessing(name);
    return index < 0 ? nullptr : &m_magic.at(index);
}

int Chapter::indexOfBlessing(const QString& name) const
{
    // -1 stands for an unknown name, and blessing() turns it into null.
    return m_blessingIndex.value(name, -1);
}

const QVariantMap* Chapter::blessingWithIndex(int index) const
{
    // Here the index comes from the caller and not from m_blessingIndex, so both ends are checked
    // before the access.
    return index < 0 || index >= m_magic.size() ? nullptr : &m_magic.at(index);
}

QStringList Chapter::allBlessingNames() const
{
    // The names keep the order of m_magic, so the position of a name in this list is also its
    // index for blessingWithIndex.
    QStringList names;
    for (const QVariantMap& entry : m_magic) names.append(blessingID(entry));
    return names;
}

QList<QVariantMap> Chapter::magicForDeity(int32_t deity, int screen) const
{
    QList<QVariantMap> out;
    const QVariantMap* spiritsOwn = nullptr;  // the last blessing of deity 501
    for (const QVariantMap& entry : m_magic) {
        // Blessings with a "spirit" entry belong to magicForSpirit and are left out here, even if
        // they name a deity too.
        if (entry.contains(QStringLiteral("spirit"))) continue;
        const int32_t owner = int32FromProto(entry, QStringLiteral("deity"));
        if (owner == kSpiritBlessingDeity) spiritsOwn = &entry;
        // A blessing marked "sacrifice" is listed on the sacrifice screen alone; the unmarked ones
        // of the deity appear on all screens.
        if (owner == deity && (!boolFromProto(entry, QStringLiteral("sacrifice")) || screen == kSacrificeScreen))
            out.append(entry);
    }
    // The sacrifice screen adds one more blessing at the end, the one remembered in the loop,
    // unless the deity's presentation is 2 or 4. A deity without a record counts as presentation 0
    // and so gets it.
    if (screen == kSacrificeScreen && spiritsOwn) {
        const DeityInfo* info = infoForDeity(deity);
        const int32_t presentation = info ? info->presentation : 0;
        if (presentation != 2 && presentation != 4) out.append(*spiritsOwn);
    }
    return out;
}

QList<QVariantMap> Chapter::magicForSpirit(const QString& spirit) const
{
    QList<QVariantMap> out;
    // Without the contains test, a blessing that has no spirit would read as an empty name and
    // match an empty `spirit`.
    for (const QVariantMap& entry : m_magic)
        if (entry.contains(QStringLiteral("spirit")) && entry.value(QStringLiteral("spirit")).toString() == spirit)
            out.append(entry);
    return out;
}

// --- Rules data ------------------------------------------------------------------------------

int32_t Chapter::constant(const QString& name) const
{
    const QVariant v = m_constants.value(name);
    bool ok = false;
    // An undefined name leaves `ok` false, just as a value that cannot be read as an integer does,
    // so the one assertion below catches both.
    const qint64 n = v.isValid() ? DataInteger(v, &ok) : 0;
    VH_ASSERT(ok, QStringLiteral("constant: %1 defined").arg(name));
    return int32_t(n);
}

QPointF Chapter::deltaFrom(const QString& name) const
{
    const QVariantList pair = m_mapDeltas.value(name).toList();
    bool okX = false;
    bool okY = false;
    // Fewer than two values, or none for an unknown name, leave both flags false and lead to the
    // assertion. Values after the second are ignored.
    const float x = pair.size() >= 2 ? float(DataDouble(pair.at(0), &okX)) : 0;
    const float y = pair.size() >= 2 ? float(DataDouble(pair.at(1), &okY)) : 0;
    VH_ASSERT(okX && okY, QStringLiteral("deltas from %1").arg(name));
    return QPointF(x, y);
}

void Chapter::initializeOSLVariables(OSL& osl)
{
    for (auto it = m_initialValues.cbegin(); it != m_initialValues.cend(); ++it) {
        OSLValue v;
        bool ok = true;
        // Texts become string values; anything else must convert to a number, or `ok` turns false
        // and the entry is refused below.
        if (it.value().typeId() == QMetaType::QString) v = OSLValue::valueWithString(it.value().toString());
        else v = OSLValue::valueWithDouble(DataDouble(it.value(), &ok));
        // These values go into the globals, so a name the interpreter counts as local is refused,
        // and the remaining values are still stored.
        if (!ok || OSL::isLocalName(it.key())) {
            refuse(QStringLiteral("initial value %1 must be a number or a text under a global name").arg(it.key()));
            continue;
        }
        // Locked before it is handed over, so the interpreter does not receive a value that can
        // still be changed.
        v.makeImmutable();
        osl.setObject(OSLValue::shared(v), it.key());
    }
    // A second call therefore stores nothing, and initialValues() is empty from here on.
    m_initialValues.clear();
}

// --- Derived ---------------------------------------------------------------------------------

QString Chapter::urlForInfo(const QString& name) const
{
    // Built from dataID(), so a chapter with a base uses the base's files: with base "core" and
    // the name "map" it looks for "core-map".
    return LuaFileURL(QStringLiteral("%1-%2").arg(dataID(), name));
}

// The scenes and their metadata share the base file name and differ in the extension alone, so the
// two files must be named as a pair.
QString Chapter::sceneFileURL() const { return BundleResourceURL(m_baseFileName, QStringLiteral("data")); }

QString Chapter::metadataFileURL() const { return BundleResourceURL(m_baseFileName, QStringLiteral("metadata")); }

// The tutorial flag is tested first, so a tutorial counts as current whatever its id. isPrevious()
// is the exact opposite of this answer.
bool Chapter::isCurrentOrTutorial() const { return m_tutorial || m_chapterID == AppChapterID(); }
