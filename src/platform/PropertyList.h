// XML property lists ("Info.plist", "saveInfo.plist"), read and written in the standard
// format: dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
// real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace PropertyList {

// An invalid QVariant and the reason in `error` when the text is not a property list.
QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
QVariant readFile(const QString& path, QString* error = nullptr);

QByteArray toXml(const QVariant& root);

// A property list whose root is a dictionary of plain values (strings, numbers, booleans,
// dates, data), written entry by entry as they are added, without the map between: given its
// keys in the order a QVariantMap keeps them (sorted), the bytes are toXml's of that map. For a
// file written at every save: one writer kept for the file writes it again and again, and an
// entry that has the key and the value the same place had in the last file takes that entry's
// bytes from it (a date counts as the same when it is the same to the second, as it is written).
class DictionaryWriter {
public:
    DictionaryWriter();
    // `value` is written as toXml writes it in a dictionary; a list or a map is not taken (bytes()
    // then has none).
    void add(const QString& key, const QVariant& value);
    // The file; nothing when an entry cannot be written directly (a container, or a text that
    // toXml writes through its stream writer): the caller then writes the map with toXml. The
    // writer then begins the next file.
    std::optional<QByteArray> bytes();

private:
    // An entry of a file: its key and value, and where its bytes are in the file.
    struct Entry {
        QString key;
        QVariant value;
        qsizetype from = 0;
        qsizetype size = 0;
    };
    void begin();

    QByteArray m_out;
    std::vector<Entry> m_entries;
    // The last file written whole, and its entries.
    QByteArray m_last;
    std::vector<Entry> m_lastEntries;
    bool m_refused = false;
};
// Written atomically: a failure leaves the old file as it was.
bool writeFile(const QString& path, const QVariant& root, QString* error = nullptr);

}  // namespace PropertyList
