// The cloud store on this machine: a JSON file in the data folder, shared by the chapter apps
// of one player. Values are read fresh at each use: when the file changed under us (another
// program wrote it), it is read again and kCloudDidChangeExternallyNotification is posted.
#pragma once

#include "utilities/CVCloud.h"

#include <QDateTime>
#include <QJsonObject>

class CVLocalCloud : public CVCloud {
public:
    explicit CVLocalCloud(const QString& path);
    ~CVLocalCloud() override;

    QString filePath() const { return m_path; }

    bool boolForKey(const QString& key) const override;
    int integerForKey(const QString& key) const override;
    void setBool(bool value, const QString& key) override;
    void setInteger(int value, const QString& key) override;
    void removeKey(const QString& key) override;
    void removeAllKeys() override;
    void removeChapter(const QString& prefix) override;
    QVariantMap dictionaryRepresentation() const override;
    // Reads the file again if another program changed it.
    void synchronize() override;

private:
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime born;  // every atomic write makes a new file
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp stampNow() const;
    // Reloads when the file is not the one we last read or wrote.
    void refresh() const;
    void save();
    // The handler of kCloudDidChangeExternallyNotification: values are read fresh at each use,
    // so there is nothing to act on; it only notes the change in the log.
    void storeDidChange(const QVariantMap& userInfo);

    QString m_path;
    mutable QJsonObject m_values;
    mutable FileStamp m_stamp;
};
