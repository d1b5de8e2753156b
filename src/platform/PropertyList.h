// XML property lists ("Info.plist", "saveInfo.plist"), read and written in the standard
// format: dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
// real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace PropertyList {

// An invalid QVariant and the reason in `error` when the text is not a property list.
QVariant fromXml(const QByteArray& xml, QString* error = nullptr);
QVariant readFile(const QString& path, QString* error = nullptr);

QByteArray toXml(const QVariant& root);
// Written atomically: a failure leaves the old file as it was.
bool writeFile(const QString& path, const QVariant& root, QString* error = nullptr);

}  // namespace PropertyList
