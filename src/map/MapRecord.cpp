// Typed reading of the map's data records, with failures that name file and record.
#include "map/MapRecord.h"

#include "platform/Assert.h"
#include "utilities/DataRecord.h"

#include <cmath>
#include <limits>

namespace {

// Builds the dotted path shown in failures: "a" and "b" give "a.b", and at the top level the key
// stands alone.
QString Joined(const QString& path, const QString& key) { return path.isEmpty() ? key : path + u'.' + key; }

}  // namespace

MapRecord::MapRecord(const QVariantMap& record, QString file, QString path)
    : m_record(record), m_file(std::move(file)), m_path(std::move(path))
{
}

QVariant MapRecord::valueFromProto(const QString& key) const
{
    // The :: is needed because this method's name hides the free function.
    return ::valueFromProto(m_record, key);
}

double MapRecord::doubleFromProto(const QString& key, double fallback) const
{
    const QVariant value = valueFromProto(key);
    // The fallback is for an absent key only; a value of the wrong kind fails instead.
    if (!value.isValid()) return fallback;
    // The map's numbers are positions and sizes: a text is not one, whatever it reads as.
    bool ok = false;
    // For a text, DataDouble is not called and ok stays false, so the next line reports it.
    const double number = value.typeId() == QMetaType::QString ? 0 : DataDouble(value, &ok);
    if (!ok) fail(QStringLiteral("\"%1\" is not a number").arg(key));
    if (!std::isfinite(number)) fail(QStringLiteral("\"%1\" is not a finite number").arg(key));
    return number;
}

qint32 MapRecord::int32FromProto(const QString& key, qint32 fallback) const
{
    if (!hasKey(key)) return fallback;
    // Fractions are dropped towards zero: 3.9 becomes 3 and -3.9 becomes -3. The range is tested
    // on the double, since converting one that does not fit is undefined.
    const double number = std::trunc(doubleFromProto(key));
    if (number < double(std::numeric_limits<qint32>::min()) || number > double(std::numeric_limits<qint32>::max()))
        fail(QStringLiteral("\"%1\" is out of range").arg(key));
    return qint32(number);
}

QString MapRecord::stringFromProto(const QString& key) const
{
    const QVariant value = valueFromProto(key);
    if (!value.isValid()) return {};
    // Numbers are not turned into text; they fail.
    if (value.typeId() != QMetaType::QString) fail(QStringLiteral("\"%1\" is not a string").arg(key));
    return value.toString();
}

QVariantList MapRecord::list(const QString& key) const
{
    const QVariant value = m_record.value(key);
    if (!value.isValid()) return {};
    if (value.typeId() == QMetaType::QVariantList) return value.toList();
    // An empty table is accepted as an empty list; one with entries fails.
    if (value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty()) return {};
    fail(QStringLiteral("\"%1\" is not a list").arg(key));
}

QVariantMap MapRecord::dictionary(const QString& key) const
{
    const QVariant value = m_record.value(key);
    if (!value.isValid()) return {};
    if (value.typeId() == QMetaType::QVariantMap) return value.toMap();
    fail(QStringLiteral("\"%1\" is not a table of named entries").arg(key));
}

MapRecord MapRecord::record(const QString& key) const
{
    // A missing key gives an empty record, whose own reads then return their fallbacks. The longer
    // path lets nested failures name their place.
    return MapRecord(dictionary(key), m_file, Joined(m_path, key));
}

void MapRecord::fail(const QString& message) const { fail(m_file, m_path, message); }

// Must not return: list() and dictionary() have no result to give after calling it. The message
// reads "file: path: message", without the path at the top level.
void MapRecord::fail(const QString& file, const QString& path, const QString& message)
{
    const QString where = path.isEmpty() ? file : QStringLiteral("%1: %2").arg(file, path);
    VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("%1: %2").arg(where, message));
}
