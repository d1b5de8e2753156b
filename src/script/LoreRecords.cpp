// Building the chapter's world records from the flat lists of its data file.
#include "script/LoreRecords.h"

#include "platform/Assert.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"

// --- Reading flat lists ------------------------------------------------------------------------

int32_t FlatRecordReader::number(int position)
{
    // Positions count from the record's start, not the list's. The caller must make sure a whole
    // stride is left, since at() requires an index inside the list.
    const QVariant& v = m_list.at(m_start + position);
    bool ok = false;
    // A text is turned away before DataInteger is asked, so ok stays false and a quoted number
    // such as "12" counts as an error, not as 12.
    const qint64 n = v.typeId() == QMetaType::QString ? 0 : DataInteger(v, &ok);
    // The range is checked on the 64-bit value, before the cast below: 2147483648 is refused here
    // instead of wrapping to a negative number.
    if (!ok || n < INT32_MIN || n > INT32_MAX) {
        // The first error is kept, as later ones may only follow from it, for instance when a
        // left-out value shifts the rest. Messages count from 1, so number(2) reports "value 3".
        if (m_error.isEmpty())
            m_error = QStringLiteral("value %1 should be a number, not %2").arg(position + 1).arg(v.toString());
        return 0;
    }
    return int32_t(n);
}

QString FlatRecordReader::text(int position)
{
    const QVariant& v = m_list.at(m_start + position);
    // Numbers are not converted here; a field that may be written either way has to be read with
    // textOrNumber.
    if (v.typeId() != QMetaType::QString) {
        if (m_error.isEmpty()) m_error = QStringLiteral("value %1 should be a text").arg(position + 1);
        return QString();
    }
    return v.toString();
}

QString FlatRecordReader::textOrNumber(int position)
{
    const QVariant& v = m_list.at(m_start + position);
    if (v.typeId() == QMetaType::QString) return v.toString();
    bool ok = false;
    const double d = DataDouble(v, &ok);
    if (!ok) {
        if (m_error.isEmpty()) m_error = QStringLiteral("value %1 should be a text").arg(position + 1);
        return QString();
    }
    // Nine significant digits without trailing zeros: 3.0 becomes "3" and 0.5 stays "0.5", while
    // 1234567890 would turn into "1.23456789e+09".
    return QString::number(d, 'g', 9);
}

namespace {

// Call this after the last field is read: the reader's error stays set once noted, so one check
// covers the whole record. A record with a bad value is dropped whole, and `error` may be null if
// the caller doesn't want the reason.
template <class Record>
std::optional<Record> Finish(Record record, const FlatRecordReader& reader, QString* error)
{
    if (reader.error().isEmpty()) return record;
    if (error) *error = reader.error();
    return std::nullopt;
}

}  // namespace

// --- Myths ----------------------------------------------------------------------------------

std::optional<MythInfo> MythInfo::fromList(const QVariantList& list, qsizetype start, QString* error)
{
    // The positions below are the order of values in the data file. They must run from 0 to
    // kStride - 1, so adding a field means changing kStride too.
    FlatRecordReader r(list, start);
    MythInfo m;
    m.key = r.number(0);
    m.name = r.text(1);
    m.defaultKnowledge = r.number(2);
    m.deepestKnowledge = r.number(3);
    m.filename = r.text(4);
    m.deity = r.number(5);
    m.icon = r.number(6);
    m.picture = r.text(7);
    m.position = r.number(8);
    m.questName = r.text(9);
    m.script = r.text(10);
    m.questSummary = r.text(11);
    m.questGender = r.number(12);
    m.questSkill = r.number(13);
    m.callsFor = r.text(14);
    return Finish(m, r, error);
}

QString MythInfo::sortName() const { return name.isEmpty() ? questName : name; }

QString MythInfo::description() const
{
    // With key 12 and quest name "Q", an unnamed record gives "12 (Q)"; one named "N" gives "12
    // N".
    if (name.isEmpty()) return QStringLiteral("%1 (%2)").arg(key).arg(questName);
    return QStringLiteral("%1 %2").arg(key).arg(name);
}

// --- Lore and Sacred Time -------------------------------------------------------------------

std::optional<LoreInfo> LoreInfo::fromList(const QVariantList& list, qsizetype start, QString* error)
{
    FlatRecordReader r(list, start);
    LoreInfo l;
    l.name = r.text(0);
    l.filename = r.text(1);
    l.deepestKnowledge = r.number(2);
    return Finish(l, r, error);
}

std::optional<SacredTimeMagicInfo> SacredTimeMagicInfo::fromList(const QVariantList& list, qsizetype start,
                                                                 QString* error)
{
    FlatRecordReader r(list, start);
    SacredTimeMagicInfo s;
    s.name = r.text(0);
    s.magic = r.number(1);
    s.explanation = r.text(2);
    return Finish(s, r, error);
}

// --- Deities and spirits --------------------------------------------------------------------

std::optional<DeityInfo> DeityInfo::fromList(const QVariantList& list, qsizetype start, QString* error)
{
    FlatRecordReader r(list, start);
    DeityInfo d;
    d.number = r.number(0);
    const QString names = r.text(1);
    // Only the first bar splits: "A|B|C" gives the name "A" and the alternate "B|C".
    const qsizetype bar = names.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        d.name = names;
    } else {
        d.name = names.left(bar);
        d.alternateName = names.mid(bar + 1);
    }
    d.presentation = r.number(2);
    d.maxSize = r.number(3);
    d.text = r.text(4);
    d.rune = r.text(5);
    d.gender = r.number(6);
    return Finish(d, r, error);
}

QString DeityInfo::buildRune() const
{
    // replace() changes the string in place, so it works on a copy and the record keeps its own
    // rune. A rune without "RuneDeity" comes back unchanged.
    return QString(rune).replace(QStringLiteral("RuneDeity"), QStringLiteral("Build"));
}

std::optional<SpiritInfo> SpiritInfo::fromList(const QVariantList& list, qsizetype start, QString* error)
{
    FlatRecordReader r(list, start);
    SpiritInfo s;
    s.name = r.text(0);
    // A rune written as a bare number in the data is accepted and kept as its text.
    const QString runeText = r.textOrNumber(1);
    if (runeText.contains(QLatin1Char('*'))) {
        // "3*Fire" gives frequency 3 and rune "Fire". The star was just found, so split() yields
        // at least two pieces and at(1) exists.
        const QStringList pieces = runeText.split(QLatin1Char('*'));
        s.frequency = int32_t(DataInteger(pieces.at(0)));
        s.rune = pieces.at(1);
    } else {
        s.rune = runeText;
        s.frequency = 1;
    }
    s.info = r.number(2);
    return Finish(s, r, error);
}

// --- Known for ------------------------------------------------------------------------------

const PropertyTable& KnownForInfo::propertyTable()
{
    static const PropertyTable table{{
        kv::field("key", &KnownForInfo::key),
        kv::field("text", &KnownForInfo::text),
        kv::field("value", &KnownForInfo::value),
    }};
    return table;
}

KnownForInfo KnownForInfo::initWithDictionary(const QVariant& dictionary)
{
    // Checked before toMap(), which would turn another type into an empty map and let the failure
    // show up as a missing key.
    VH_ASSERT(dictionary.typeId() == QMetaType::QVariantMap,
              QStringLiteral("initWithDictionary: not dictionary %1").arg(dictionary.toString()));
    KnownForInfo info;
    const QVariantMap map = dictionary.toMap();
    // An entry that can't be set is logged and the loop goes on, so one unknown name doesn't lose
    // the record. Without a "value" entry, value keeps its default of 1.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString error;
        if (!info.trySetValueForKey(it.value(), it.key(), &error))
            Log::error(QStringLiteral("known-for record %1: %2; ignored").arg(map.value(QStringLiteral("key")).toString(), error));
    }
    // Checked only after the loop, because the entries arrive in the map's key order and a missing
    // one simply leaves its field empty.
    VH_ASSERT(!info.key.isEmpty(), QStringLiteral("has key"));
    VH_ASSERT(!info.text.isEmpty(), QStringLiteral("has text"));
    return info;
}

QString KnownForInfo::description() const
{
    return QStringLiteral("KnownForInfo %1: %2 (%3)").arg(key, text).arg(value);
}
