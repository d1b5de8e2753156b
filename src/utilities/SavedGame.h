// The saved-games chooser's rows: a saved game read from its slot's "saveInfo.plist" (and the
// writer of that file, beside its reader), and the row that starts a new game of a chapter.
#pragma once

#include "utilities/ChapterManager.h"
#include "platform/KeyValue.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>

class SlotGame;

// The caption under a saved game's row: `text` in the plain style, then, in QA mode, `qaNote`
// (the slot's folder name) in light grey.
struct SavedGameDetails {
    QString text;
    QString qaNote;
};

class BaseSavedGame : public KeyValueCoding {
    VH_PROPERTIES(BaseSavedGame)

public:
    ~BaseSavedGame() override = default;

    const QString& chapterID() const { return m_chapterID; }
    void setChapterID(const QString& id) { m_chapterID = id; }
    // The data-set id; the chapter id when the record has none.
    QString dataID() const { return m_dataID.isEmpty() ? m_chapterID : m_dataID; }
    void setDataID(const QString& id) { m_dataID = id; }
    int lastPosition() const { return m_lastPosition; }
    void setLastPosition(int position) { m_lastPosition = position; }

    virtual bool isSave() const { return true; }
    bool isStartable() const { return !isSave(); }
    virtual QString text() const { return m_chapterID; }
    virtual QImage thumbnailOfSize(const QSize& size) const { return {}; }
    virtual SavedGameDetails detailsWithDate(const QString& dateText, const QString& appChapterID,
                                             bool qaMode) const
    {
        return {};
    }

    // Draws a scene picture as a thumbnail (picture, data-set id, position, size); the user
    // interface installs it. Without one, rows that need it have no thumbnail.
    using SceneThumbnailProvider =
        std::function<QImage(const QString& picture, const QString& dataID, int position, const QSize& size)>;
    static void setSceneThumbnailProvider(SceneThumbnailProvider provider);
    // The provider's thumbnail; a null image without one.
    static QImage sceneThumbnail(const QString& picture, const QString& dataID, int position,
                                 const QSize& size);

protected:

private:
    QString m_chapterID;
    QString m_dataID;
    int m_lastPosition = 0;
};

class SavedGame : public BaseSavedGame {
    VH_PROPERTIES(SavedGame)

public:
    static QString saveInfoFileName() { return QStringLiteral("saveInfo.plist"); }
    static QString thumbnailFileName() { return QStringLiteral("Thumbnail.png"); }
    // `time` of a slot whose description cannot be read.
    static QString unknownSaveText() { return QStringLiteral("Unknown save"); }

    SavedGame() = default;
    // Reads "saveInfo.plist" in the slot folder. When it is missing or unreadable, or names no
    // chapter, `time` is "Unknown save" and `readError` says why; keys the record does not know
    // and values of the wrong kind are logged and ignored.
    explicit SavedGame(const QString& folder);

    // The description of `game` as "saveInfo.plist" holds it; optional values (data-set id,
    // last picture, save date) only when the game has them.
    static QVariantMap saveInfoForGame(const SlotGame& game);
    // The file "saveInfo.plist" of `game`: the property list of saveInfoForGame(game), written
    // without the map between (every save writes it).
    static QByteArray saveInfoBytesForGame(const SlotGame& game);
    // This record as "saveInfo.plist" holds it.
    QVariantMap saveInfoDictionary() const;
    // Applies a "saveInfo.plist" dictionary; `source` names the file in log messages.
    void applySaveInfo(const QVariantMap& info, const QString& source);

    const QString& folderURL() const { return m_folder; }
    bool isReadable() const { return m_readError.isEmpty(); }
    const QString& readError() const { return m_readError; }

    const QString& clanName() const { return m_clanName; }
    int yearsPlayed() const { return m_yearsPlayed; }
    int state() const { return m_state; }
    const QString& time() const { return m_time; }
    const QDateTime& lastSave() const { return m_lastSave; }
    const QString& lastPicture() const { return m_lastPicture; }
    const QString& reminder() const { return m_reminder; }
    void setReminder(const QString& reminder) { m_reminder = reminder; }

    // `lastSave` when set, else the slot folder's modification time; invalid (and logged)
    // when neither can be had.
    QDateTime dateSaved() const;
    // "<folder name>/ <time>"
    QString description() const;

    QString text() const override { return m_clanName; }
    // "Won:", "Lost:" or "Last played:" with the date; for the app's own chapter the game's
    // date text comes first, on a line of its own.
    SavedGameDetails detailsWithDate(const QString& dateText, const QString& appChapterID,
                                     bool qaMode) const override;
    // A won game's "Thumbnail.png" when it decodes, else the scene thumbnail of its last picture.
    QImage thumbnailOfSize(const QSize& size) const override;

private:
    static SavedGame recordForGame(const SlotGame& game);

    QString m_folder;
    QString m_readError;
    QString m_clanName;
    int m_yearsPlayed = 0;
    int m_state = 0;
    QString m_time;
    QDateTime m_lastSave;
    QString m_lastPicture;
    QString m_reminder;
};

// The row that starts a new game of a chapter.
class StartableGame : public BaseSavedGame {
public:
    explicit StartableGame(const ChapterInfo& info);

    const ChapterInfo& info() const { return m_info; }
    bool isSave() const override { return false; }
    // The chapter's description.
    QString text() const override { return m_info.chapterDesc(); }
    // The bundle image named by the chapter's picture, whatever the size.
    QImage thumbnailOfSize(const QSize& size) const override;

private:
    ChapterInfo m_info;
};
