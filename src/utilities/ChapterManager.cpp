// The chapter catalogue: its entries from the records of "Chapters-<id>.lua", and the answers
// the saved-games chooser asks of it.
#include "utilities/ChapterManager.h"

#include "utilities/CVLua.h"
#include "utilities/Log.h"
#include "platform/Paths.h"
#include "utilities/RuntimeHelpers.h"

#include <QFileInfo>

// --- ChapterInfo ---------------------------------------------------------------------------

const PropertyTable& ChapterInfo::propertyTable()
{
    // Built once, at the first call, and shared by every ChapterInfo. The strings are the keys
    // looked for in a catalogue record, so renaming one here means renaming it in the Lua files
    // too.
    static const PropertyTable table{{
        kv::field("chapterID", &ChapterInfo::m_chapterID),
        kv::field("name", &ChapterInfo::m_name),
        kv::field("chapterDesc", &ChapterInfo::m_chapterDesc),
        kv::field("picture", &ChapterInfo::m_picture),
        kv::field("scheme", &ChapterInfo::m_scheme),
        kv::field("continuesFrom", &ChapterInfo::m_continuesFrom),
        kv::field("available", &ChapterInfo::m_available),
        kv::field("hidden", &ChapterInfo::m_hidden),
        kv::field("trainer", &ChapterInfo::m_trainer),
    }};
    return table;
}

ChapterInfo::ChapterInfo(const QVariantMap& record, const QString& appChapterID, QStringList* problems)
{
    // A refused key only adds its reason to `problems`; the loop goes on, so one bad field does
    // not cost the record its other fields.
    for (auto it = record.begin(); it != record.end(); ++it) {
        QString why;
        if (!trySetValueForKey(it.value(), it.key(), &why) && problems) problems->append(why);
    }
    if (m_chapterID != appChapterID && !m_available.isEmpty() && !m_scheme.isEmpty() &&
        ChapterManager::canOpenURL(QStringLiteral("%1://from/%2").arg(m_scheme, appChapterID)))
        m_available.clear();
}

// --- ChapterManager ------------------------------------------------------------------------

namespace {
ChapterManager::AppProbe& appProbe()
{
    static ChapterManager::AppProbe probe;
    return probe;
}
}  // namespace

// Set the probe before the first sharedManager(): records consult it once, while they are read,
// and a later probe does not change `available` in chapters already made.
void ChapterManager::setAppProbe(AppProbe probe) { appProbe() = std::move(probe); }

bool ChapterManager::canOpenURL(const QString& url)
{
    const AppProbe& probe = appProbe();
    // With no probe set, every URL counts as one that cannot be opened.
    return probe && probe(url);
}

namespace {
std::unique_ptr<ChapterManager>& sharedChapterManagerSlot()
{
    static std::unique_ptr<ChapterManager> shared;
    return shared;
}
}  // namespace

ChapterManager& ChapterManager::sharedManager()
{
    std::unique_ptr<ChapterManager>& shared = sharedChapterManagerSlot();
    if (shared) return *shared;
    const QString appChapterID = AppChapterID();
    const QString path = catalogueFilePath(appChapterID);
    if (path.isEmpty()) {
        Log::error(QStringLiteral("No chapter catalogue Chapters-%1.lua in the bundle").arg(appChapterID));
    } else {
        try {
            // A throw leaves `shared` null, so the fallback below takes over.
            shared = loadFromFile(path, appChapterID);
        } catch (const VhException& e) {
            Log::error(QStringLiteral("Chapter catalogue %1 not read: %2").arg(path, e.reason()));
        }
    }
    // The empty manager is kept like a loaded one: a missing or faulty catalogue is logged once
    // and not tried again until reset().
    if (!shared) shared = std::make_unique<ChapterManager>();
    return *shared;
}

// Ends the life of the manager, so references from sharedManager() and pointers from
// infoForChapterID() must not be used afterwards.
void ChapterManager::reset() { sharedChapterManagerSlot().reset(); }

QString ChapterManager::catalogueFilePath(const QString& appChapterID)
{
    const QString name = QStringLiteral("Chapters-%1").arg(appChapterID);
    // The id is tested by itself because an empty one would still give the name "Chapters-".
    return appChapterID.isEmpty() || !IsPlainFileName(name) ? QString() : LuaFileURL(name);
}

std::unique_ptr<ChapterManager> ChapterManager::loadFromFile(const QString& path, const QString& appChapterID)
{
    // A LuaLoadException passes through to the caller.
    const QVariant table = CVLua::loadFromURL(path);
    const QString source = QFileInfo(path).fileName();
    // An empty Lua table reads as an empty dictionary: a catalogue without chapters.
    if (table.typeId() == QMetaType::QVariantMap && !table.toMap().isEmpty())
        Log::error(QStringLiteral("%1: not a list of chapter records, no chapters read").arg(source));
    return std::make_unique<ChapterManager>(table.toList(), appChapterID, source);
}

ChapterManager::ChapterManager(const QVariantList& records, const QString& appChapterID,
                               const QString& source)
{
    for (int i = 0; i < records.size(); ++i) {
        const QVariant& record = records[i];
        // A record holding positional values arrives from CVLua as a list and fails here; an empty
        // one arrives as an empty map and is dropped below for want of a chapterID.
        if (record.typeId() != QMetaType::QVariantMap) {
            Log::error(QStringLiteral("%1: chapter record %2 is not a table, left out").arg(source).arg(i + 1));
            continue;
        }
        QStringList problems;
        ChapterInfo info(record.toMap(), appChapterID, &problems);
        for (const QString& problem : problems)
            Log::error(QStringLiteral("%1: chapter record %2: %3, ignored").arg(source).arg(i + 1).arg(problem));
        if (info.chapterID().isEmpty()) {
            Log::error(QStringLiteral("%1: chapter record %2 has no chapterID, left out").arg(source).arg(i + 1));
            continue;
        }
        m_chapters.push_back(std::move(info));
    }
}

const ChapterInfo* ChapterManager::infoForChapterID(const QString& chapterID) const
{
    // With duplicate ids the first record in the catalogue wins.
    for (const ChapterInfo& info : m_chapters)
        if (info.chapterID() == chapterID) return &info;
    return nullptr;
}

QString ChapterManager::schemeForChapterID(const QString& chapterID) const
{
    const ChapterInfo* info = infoForChapterID(chapterID);
    return info ? info->scheme() : QString();
}

bool ChapterManager::canOpenGamesFrom(const QString& first, const QString& second) const
{
    // Only the entry of `second` counts, without following a chain: if C names B and B names A,
    // the pair A, C is false unless C names A itself.
    const ChapterInfo* info = infoForChapterID(second);
    return info && info->continuesFrom().contains(first);
}

bool ChapterManager::appAvailableForChapterID(const QString& chapterID) const
{
    // Unknown chapters and those without a scheme both give an empty string here and answer false
    // without a probe call.
    const QString scheme = schemeForChapterID(chapterID);
    return !scheme.isEmpty() && canOpenURL(QStringLiteral("%1://from/Morvain").arg(scheme));
}
