// The scene catalogue's record in a saved game: each scene's run counters, then the disabled
// and the dynamic tags. The writer and the reader walk it in the same order.
#include "script/ScriptManager.h"

#include "utilities/SaveFile.h"

namespace {

// Files before this version hold no lastRun per scene.
constexpr qint32 kLastRunSinceVersion = 6;

}  // namespace

void ScriptManager::saveTo(SaveFile& file) const
{
    file.outputCount(m_scenes.size());
    for (const SceneMetadata& scene : m_scenes) {
        file.outputString(scene.name);
        file.outputInt32(scene.noRepeat);
        file.outputInt32(scene.used);
        file.outputInt32(scene.lastRun);
    }
    file.outputArray(m_disabledTags, kStringValue);
    file.outputDictionary(m_dynamicTags, kStringKey, kStringValue);
}

void ScriptManager::loadFrom(SaveFile& file)
{
    tagsChanged();  // the tags below replace the run-time tags
    const qint32 count = file.readInt32();
    if (count < 0 || count > kMaxSavedContainerCount)
        throw EndOfFileException(QStringLiteral("scene catalogue record: count %1 out of range").arg(count));
    const bool withLastRun = file.loadVersion() >= kLastRunSinceVersion;
    for (qint32 i = 0; i < count; ++i) {
        const QString name = file.readString();
        const qint32 noRepeat = file.readInt32();
        const qint32 used = file.readInt32();
        const qint32 lastRun = withLastRun ? file.readInt32() : 0;
        if (file.previousChapter()) continue;
        if (SceneMetadata* scene = exactRecord(name)) {
            scene->noRepeat = noRepeat;
            scene->used = used;
            scene->lastRun = lastRun;
        }
    }
    m_disabledTags = file.readArrayWithValues<QString>(kStringValue).value_or(QStringList());
    m_dynamicTags = file.readDictionaryWithKeys<QString, QString>(kStringKey, kStringValue).value_or(QHash<QString, QString>());
}
