// The cloud store kept in a JSON file: booleans as JSON booleans, integers as JSON numbers
// (64-bit on disk, 32-bit through the interface).
#include "utilities/CVLocalCloud.h"

#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "utilities/FoundationLimits.h"
#include "utilities/JsonObjectFile.h"
#include "utilities/Log.h"
#include "platform/NotificationCenter.h"

#include <QFileInfo>
#include <QJsonValue>
#include <QStringList>

namespace {
QStringList changedKeys(const QJsonObject& before, const QJsonObject& after)
{
    QStringList keys;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value()) keys << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key())) keys << it.key();
    return keys;
}

// The store's file, with every record that is not a boolean or a number named in the log. Such
// records are kept (and written back) untouched; they read as NO and 0.
QJsonObject loadValues(const QString& path)
{
    const QJsonObject values = LoadJsonStore(path, QStringLiteral("cloud store"));
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!it->isBool() && !it->isDouble())
            Log::error(QStringLiteral("cloud store %1: record \"%2\" is not a boolean or a number; it reads as 0")
                           .arg(path, it.key()));
    return values;
}
}  // namespace

CVLocalCloud::CVLocalCloud(const QString& path) : m_path(path)
{
    m_values = loadValues(m_path);
    m_stamp = stampNow();
    NotificationCenter::defaultCenter().addObserver(
        kCloudDidChangeExternallyNotification,
        [this](const Notification& note) { storeDidChange(note.userInfo); }, this, this);
}

CVLocalCloud::~CVLocalCloud() { NotificationCenter::defaultCenter().removeObserversOf(this); }

CVLocalCloud::FileStamp CVLocalCloud::stampNow() const
{
    const QFileInfo info(m_path);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified(), info.birthTime()};
}

void CVLocalCloud::refresh() const
{
    const FileStamp now = stampNow();
    if (now == m_stamp) return;
    const QJsonObject before = m_values;
    m_values = loadValues(m_path);
    m_stamp = stampNow();
    const QStringList keys = changedKeys(before, m_values);
    if (keys.isEmpty()) return;
    // Observers hear of it on the next turn of the main queue, never from inside a read.
    const void* sender = this;
    DispatchMain([sender, keys] {
        NotificationCenter::defaultCenter().post(kCloudDidChangeExternallyNotification, sender,
                                                 {{QStringLiteral("changedKeys"), keys}});
    });
}

void CVLocalCloud::save()
{
    QString error;
    if (!WriteJsonObjectFile(m_path, m_values, &error))
        Log::error(QStringLiteral("cloud store not saved: %1").arg(error));
    m_stamp = stampNow();
}

void CVLocalCloud::storeDidChange(const QVariantMap& userInfo)
{
    Log::message(QStringLiteral("cloud store changed elsewhere: %1")
                     .arg(userInfo.value(QStringLiteral("changedKeys")).toStringList().join(QStringLiteral(", "))));
}

bool CVLocalCloud::boolForKey(const QString& key) const
{
    refresh();
    const QJsonValue v = m_values.value(key);
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0.0;
    return false;
}

int CVLocalCloud::integerForKey(const QString& key) const
{
    refresh();
    const QJsonValue v = m_values.value(key);
    if (v.isBool()) return v.toBool() ? 1 : 0;
    if (!v.isDouble()) return 0;
    // Stored as 64 bits; handed out cut to 32 bits, as the interface is int32.
    return static_cast<qint32>(v.toInteger());
}

void CVLocalCloud::setBool(bool value, const QString& key)
{
    refresh();
    m_values.insert(key, value);
    save();
}

void CVLocalCloud::setInteger(int value, const QString& key)
{
    refresh();
    m_values.insert(key, qint64(value));
    save();
}

void CVLocalCloud::removeKey(const QString& key)
{
    refresh();
    if (!m_values.contains(key)) return;
    m_values.remove(key);
    save();
}

void CVLocalCloud::removeAllKeys()
{
    refresh();
    m_values = QJsonObject();
    save();
}

void CVLocalCloud::removeChapter(const QString& prefix)
{
    VH_PARAMETER_ASSERT(!prefix.isEmpty());  // an empty prefix would remove every key
    refresh();
    bool removed = false;
    for (const QString& key : m_values.keys()) {
        if (key.startsWith(prefix)) {
            m_values.remove(key);
            removed = true;
        }
    }
    if (removed) save();
}

QVariantMap CVLocalCloud::dictionaryRepresentation() const
{
    refresh();
    QVariantMap map;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (it->isBool()) map.insert(it.key(), it->toBool());
        else if (it->isDouble()) map.insert(it.key(), static_cast<qint32>(it->toInteger()));
    }
    return map;
}

void CVLocalCloud::synchronize() { refresh(); }
