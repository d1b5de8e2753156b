// Reading one record of the map's data files: typed values that fall back along the record's
// "_proto" chain, and failures that name the file and the record they refused.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class MapRecord {
public:
    // `file` names the data file ("GD-Map.lua"), `path` the record within it ("zones.Lake").
    MapRecord(const QVariantMap& record, QString file, QString path);

    const QVariantMap& values() const { return m_record; }
    const QString& file() const { return m_file; }
    const QString& path() const { return m_path; }

    // The value of `key` in the record or along its "_proto" chain; invalid when absent.
    QVariant valueFromProto(const QString& key) const;
    bool hasKey(const QString& key) const { return valueFromProto(key).isValid(); }

    // A number, truncated toward zero; `fallback` when absent; a text (even one that reads as a
    // number), a table or an out-of-range number fails.
    qint32 int32FromProto(const QString& key, qint32 fallback = 0) const;
    double doubleFromProto(const QString& key, double fallback = 0) const;
    // A string; a null string when absent.
    QString stringFromProto(const QString& key) const;
    // These three read the record alone, without the chain. A list may be given as an empty
    // table, which the Lua loader turns into an empty dictionary.
    QVariantList list(const QString& key) const;
    QVariantMap dictionary(const QString& key) const;
    MapRecord record(const QString& key) const;

    // Throws the assertion failure "<file>: <path>: <message>".
    [[noreturn]] void fail(const QString& message) const;
    [[noreturn]] static void fail(const QString& file, const QString& path, const QString& message);

private:
    QVariantMap m_record;
    QString m_file;
    QString m_path;
};
