// The small JSON files the program keeps for itself (the cloud counters, the achievements): one
// object per file, read with a size cap, written atomically, and an unreadable file set aside
// (never overwritten) so that nothing in it is lost.
#pragma once

#include <QJsonObject>
#include <QString>

// Reads the JSON object in `path`. A missing file is an empty object (true). A file that is too
// large, not JSON or not an object gives false and the reason, naming the file, in `error`.
bool ReadJsonObjectFile(const QString& path, qint64 maxBytes, QJsonObject* out, QString* error);

// Writes `object` to `path` atomically (a failure leaves the old file as it was).
bool WriteJsonObjectFile(const QString& path, const QJsonObject& object, QString* error);

// Renames an unreadable file to "<name>.unreadable" (replacing an older one) so that the store
// can start afresh without destroying it. Returns the new path, or an empty string on failure.
QString SetAsideUnreadableFile(const QString& path);

// Reads a store file for its owner: on a read failure the error is logged with `what` (the
// store's name), the file is set aside and an empty object comes back.
QJsonObject LoadJsonStore(const QString& path, const QString& what);
