// Reading, writing and setting aside the program's small JSON store files.
#include "utilities/JsonObjectFile.h"

#include "platform/AtomicFile.h"
#include "utilities/FoundationLimits.h"
#include "utilities/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

// Clears `out` first, so each failure leaves an empty object. A missing file is a success, which
// lets a first run start with an empty store.
bool ReadJsonObjectFile(const QString& path, qint64 maxBytes, QJsonObject* out, QString* error)
{
    *out = QJsonObject();
    QFile file(path);
    if (!file.exists()) return true;
    // Refuses an oversized file before any of it is loaded into memory.
    if (file.size() > maxBytes) {
        if (error) *error = QStringLiteral("%1: %2 bytes, more than the %3 a store may hold")
                                .arg(path).arg(file.size()).arg(maxBytes);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Asks for one byte beyond the limit, so a file that grew after the size check is noticed
    // without reading all of it: with a limit of 100, getting 101 bytes means too large.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        if (error) *error = QStringLiteral("%1: more than the %2 bytes a store may hold").arg(path).arg(maxBytes);
        return false;
    }
    if (bytes.trimmed().isEmpty()) return true;  // an empty file is an empty store
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        if (error) *error = QStringLiteral("%1: not JSON (%2 at offset %3)")
                                .arg(path, parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!doc.isObject()) {
        if (error) *error = QStringLiteral("%1: the top level is not an object").arg(path);
        return false;
    }
    *out = doc.object();
    return true;
}

bool WriteJsonObjectFile(const QString& path, const QJsonObject& object, QString* error)
{
    return WriteFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), error);
}

QString SetAsideUnreadableFile(const QString& path)
{
    const QString aside = path + QStringLiteral(".unreadable");
    // QFile::rename does not overwrite an existing file, so an earlier set-aside copy is removed
    // first; only the latest one is kept.
    QFile::remove(aside);
    return QFile::rename(path, aside) ? aside : QString();
}

// Does not report failure to the caller: a refused file is logged and gives an empty object.
// Moving it away first keeps its contents from being replaced when the store is next written to
// the same path. If the move fails, the file stays where it was.
QJsonObject LoadJsonStore(const QString& path, const QString& what)
{
    QJsonObject object;
    QString error;
    if (ReadJsonObjectFile(path, kMaxJsonStoreBytes, &object, &error)) return object;
    const QString aside = SetAsideUnreadableFile(path);
    Log::error(aside.isEmpty()
                   ? QStringLiteral("%1 refused %2; it could not be set aside either").arg(what, error)
                   : QStringLiteral("%1 refused %2; kept as %3, starting empty").arg(what, error, aside));
    return {};
}
