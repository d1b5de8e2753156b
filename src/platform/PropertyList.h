// XML property lists ("Info.plist", "saveInfo.plist"), read and written in the standard
// format: dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
// real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace PropertyList {

// An invalid QVariant and the reason in `error` when the text is not a property list.
QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
QVariant readFile(const QString& path, QString* error = nullptr);

QByteArray toXml(const QVariant& root);

// A property list whose root is a dictionary of plain values (strings, numbers, booleans,
// dates, data), written entry by entry as they are added, without the map between: given its
// keys in the order a QVariantMap keeps them (sorted), the bytes are toXml's of that map. For a
// file written at every save.
class DictionaryWriter {
public:
    DictionaryWriter();
    // `value` is written as toXml writes it in a dictionary; a list or a map is not taken (bytes()
    // then has none).
    void add(const QString& key, const QVariant& value);
    // The file; nothing when an entry cannot be written directly (a container, or a text that
    // toXml writes through its stream writer): the caller then writes the map with toXml.
    std::optional<QByteArray> bytes();

private:
    QByteArray m_out;
    qsizetype m_entries = 0;
    bool m_refused = false;
};
// Written atomically: a failure leaves the old file as it was.
bool writeFile(const QString& path, const QVariant& root, QString* error = nullptr);

}  // namespace PropertyList
