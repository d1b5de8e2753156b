// Saved-game records: "saveInfo.plist" written from a game and read back through the records'
// property tables, whose names are the file's keys.
#include "utilities/SavedGame.h"

#include "platform/Bundle.h"
#include "utilities/Log.h"
#include "utilities/SaveLimits.h"
#include "platform/PropertyList.h"
#include "utilities/SlotGame.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// --- BaseSavedGame -------------------------------------------------------------------------

const PropertyTable& BaseSavedGame::propertyTable()
{
    // The table is built on the first call and shared by later ones. Renaming a key here cuts off
    // files already written: their old key is then unknown to the record, so its value is logged
    // and dropped on reading.
    static const PropertyTable table{{
        kv::field("chapter", &BaseSavedGame::m_chapterID),
        kv::field("dataID", &BaseSavedGame::m_dataID),
        kv::field("lastPosition", &BaseSavedGame::m_lastPosition),
    }};
    return table;
}

namespace {
BaseSavedGame::SceneThumbnailProvider& thumbnailProvider()
{
    // Starts empty and is created on first use, so a provider can be installed however early the
    // program does it.
    static BaseSavedGame::SceneThumbnailProvider provider;
    return provider;
}
}  // namespace

void BaseSavedGame::setSceneThumbnailProvider(SceneThumbnailProvider provider)
{
    // Installing an empty function takes the provider away again.
    thumbnailProvider() = std::move(provider);
}

QImage BaseSavedGame::sceneThumbnail(const QString& picture, const QString& dataID, int position,
                                     const QSize& size)
{
    const SceneThumbnailProvider& provider = thumbnailProvider();
    // Calling an empty std::function would throw, hence the test before the call.
    return provider ? provider(picture, dataID, position, size) : QImage();
}

// --- SavedGame -----------------------------------------------------------------------------

const PropertyTable& SavedGame::propertyTable()
{
    // The base table given as second argument brings in chapter, dataID and lastPosition. The
    // folder, read error and reminder have no entry, so they stay out of the file.
    static const PropertyTable table{{
        kv::field("clan", &SavedGame::m_clanName),
        kv::field("years", &SavedGame::m_yearsPlayed),
        kv::field("state", &SavedGame::m_state),
        kv::field("time", &SavedGame::m_time),
        kv::field("lastSave", &SavedGame::m_lastSave),
        kv::field("lastPicture", &SavedGame::m_lastPicture),
    }, &BaseSavedGame::propertyTable()};
    return table;
}

namespace {

// Whether a value of the record is left out of "saveInfo.plist": an optional one the game does
// not have (no data-set id, no picture yet, never saved).
bool isAbsentFromSaveInfo(const QVariant& value)
{
    // Only empty texts and invalid values or dates count as absent. A zero is kept: state 0, a
    // game still being played, is written like any other state.
    return !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()) ||
           (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
}

}  // namespace

SavedGame SavedGame::recordForGame(const SlotGame& game)
{
    // Both writers start from this record, so they describe the same game facts. Its folder stays
    // empty, since the game and not a slot is the source.
    SavedGame record;
    record.setChapterID(game.chapterID());
    // An empty id is stored as it is. The table binds the member rather than dataID(), which would
    // answer the chapter id, so the key is left out of the file.
    record.setDataID(game.dataID());
    record.setLastPosition(game.lastPosition());
    record.m_clanName = game.playerClanName();
    record.m_yearsPlayed = game.year();
    record.m_state = game.winLose();
    record.m_time = game.nameForSave();
    record.m_lastSave = game.lastSave();
    record.m_lastPicture = game.lastPicture();
    return record;
}

QVariantMap SavedGame::saveInfoForGame(const SlotGame& game)
{
    return recordForGame(game).saveInfoDictionary();
}

QByteArray SavedGame::saveInfoBytesForGame(const SlotGame& game)
{
    // The keys in the map's order, as the file lists them; a name the table gives twice once.
    static const QStringList keys = [] {
        QStringList names = propertyTable().names();
        // std::unique drops only equal neighbours, so the sort must come first. It uses the same
        // QString order as the keys of a QVariantMap.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }();
    const SavedGame record = recordForGame(game);
    // Kept from one save to the next: most entries are as the last save wrote them.
    thread_local PropertyList::DictionaryWriter writer;
    for (const QString& key : keys) {
        const QVariant value = record.valueForKey(key);
        // Must leave out the same values as saveInfoDictionary(), or the two ways of writing the
        // file would differ.
        if (!isAbsentFromSaveInfo(value)) writer.add(key, value);
    }
    // When the writer yields no bytes, the record goes through the map and the general XML writer
    // instead. The move spares a copy, because returning *bytes alone would copy the array.
    if (std::optional<QByteArray> bytes = writer.bytes()) return std::move(*bytes);
    return PropertyList::toXml(record.saveInfoDictionary());
}

QVariantMap SavedGame::saveInfoDictionary() const
{
    QVariantMap info;
    for (const QString& key : properties().names()) {
        const QVariant value = valueForKey(key);
        // A name listed twice simply replaces its own equal value, which matches the removal of
        // duplicates in saveInfoBytesForGame().
        if (!isAbsentFromSaveInfo(value)) info.insert(key, value);
    }
    return info;
}

void SavedGame::applySaveInfo(const QVariantMap& info, const QString& source)
{
    // An error from an earlier dictionary must not outlive it. The other fields are not reset: a
    // key absent from `info` keeps its present value.
    m_readError.clear();
    for (auto it = info.begin(); it != info.end(); ++it) {
        QString why;
        // The file's own types: a <true/> is not a number here, whatever it converts to.
        const PropertyInfo* property = properties().find(it.key());
        // QVariant turns true into 1, which as a state would read as a won game. An unknown key
        // has no property here and falls through to trySetValueForKey().
        if (property && it.value().typeId() == QMetaType::Bool && property->type != PropertyType::Bool)
            why = QStringLiteral("key %1 takes a number, not a boolean").arg(it.key());
        else if (it.key() == QLatin1String("state") && VariantIsNumber(it.value()) &&
                 (it.value().toDouble() < kMinSavedEndState || it.value().toDouble() > kMaxSavedEndState))
            why = QStringLiteral("key state is %1, not an end state (%2 to %3)")
                      .arg(it.value().toString())
                      .arg(kMinSavedEndState)
                      .arg(kMaxSavedEndState);
        // A value refused above is not tried at all; otherwise the attempt itself supplies the
        // reason. One bad value costs only its own key, and the loop goes on.
        if (!why.isEmpty() || !trySetValueForKey(it.value(), it.key(), &why))
            Log::error(QStringLiteral("%1: %2, ignored").arg(source, why));
    }
    // Tests the record and not the dictionary, so on a fresh record a chapter that was refused or
    // is empty counts as missing too.
    if (chapterID().isEmpty()) m_readError = QStringLiteral("%1 names no chapter").arg(source);
}

SavedGame::SavedGame(const QString& folder) : m_folder(folder)
{
    const QString path = QDir(folder).filePath(saveInfoFileName());
    // Checked apart from the read so that a missing file gets its own message.
    if (!QFileInfo::exists(path)) {
        m_readError = QStringLiteral("%1 is missing").arg(path);
    } else {
        QString why;
        const QVariant root = PropertyList::readFile(path, &why);
        if (root.typeId() == QMetaType::QVariantMap)
            applySaveInfo(root.toMap(), path);
        else
            m_readError = root.isValid() ? QStringLiteral("%1 is not a dictionary").arg(path)
                                         : QStringLiteral("%1 cannot be read: %2").arg(path, why);
    }
    // applySaveInfo() may have set a clan, state or date before finding that no chapter is named.
    // Resetting the whole record keeps such halves out of the chooser.
    if (!isReadable()) {
        // Copied first because the assignment below clears the member along with everything else.
        const QString readError = m_readError;
        *this = SavedGame();
        // Put back after the reset, since dateSaved() and description() still need the folder of
        // an unreadable slot.
        m_folder = folder;
        m_readError = readError;
        m_time = unknownSaveText();
    }
}

QDateTime SavedGame::dateSaved() const
{
    if (m_lastSave.isValid()) return m_lastSave;
    // Reached for records without a save date, among them unreadable ones, whose date was reset.
    // An empty folder name does not exist either and ends in the log line.
    const QFileInfo folder(m_folder);
    if (folder.exists()) return folder.lastModified();
    Log::message(QStringLiteral("dateSaved could not determine, %1 does not exist").arg(m_folder));
    return {};
}

QString SavedGame::description() const
{
    // fileName() is the part after the last slash: "saves/slot1" gives "slot1", but "saves/slot1/"
    // gives an empty name.
    return QStringLiteral("%1/ %2").arg(QFileInfo(m_folder).fileName(), m_time);
}

SavedGameDetails SavedGame::detailsWithDate(const QString& dateText, const QString& appChapterID,
                                            bool qaMode) const
{
    // Every state other than 0 and 1 counts as lost, so -2 gives "Lost:".
    const QString status = m_state == 1   ? QStringLiteral("Won:")
                           : m_state != 0 ? QStringLiteral("Lost:")
                                          : QStringLiteral("Last played:");
    SavedGameDetails details;
    // One arg() call fills the markers together, so a "%2" inside the game's own text is not
    // replaced.
    details.text = appChapterID == chapterID() ? QStringLiteral("%1\n%2 %3").arg(m_time, status, dateText)
                                               : QStringLiteral("%1 %2").arg(status, dateText);
    if (qaMode) details.qaNote = QStringLiteral(" %1").arg(QFileInfo(m_folder).fileName());
    return details;
}

QImage SavedGame::thumbnailOfSize(const QSize& size) const
{
    if (m_state == 1) {
        const QImage won(QDir(m_folder).filePath(thumbnailFileName()));
        // The image is null when the file is missing or does not decode, and the scene picture
        // then stands in. A good one is returned at its stored size, not scaled to `size`.
        if (!won.isNull()) return won;
    }
    return sceneThumbnail(m_lastPicture, dataID(), lastPosition(), size);
}

// --- StartableGame -------------------------------------------------------------------------

StartableGame::StartableGame(const ChapterInfo& info) : m_info(info)
{
    VH_ASSERT(!info.chapterID().isEmpty(), QStringLiteral("valid chapterID"));
    // Gives the base record its chapter, and through the fallback in dataID() its data-set id as
    // well.
    setChapterID(info.chapterID());
}

QImage StartableGame::thumbnailOfSize(const QSize&) const
{
    if (m_info.picture().isEmpty()) return {};
    const Bundle& bundle = Bundle::mainBundle();
    for (const char* extension : {"png", "jpg"}) {
        const QString path = bundle.pathForResource(m_info.picture(), QString::fromLatin1(extension));
        // The first extension the bundle has decides: a png that fails to decode gives a null
        // image, and the jpg is not tried.
        if (!path.isEmpty()) return QImage(path);
    }
    return {};
}
