// The scene catalogue of a running game: reads the compiled scene files once, checks that they
// belong together, keeps one record per scene by name, hands out a scene's words and its
// condition from the bytes it read, and keeps the tags that scripts add, remove or disable at
// run time.
#pragma once

#include "script/SceneMetadata.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <memory>
#include <vector>

class SaveFile;

class ScriptManager {
public:
    // An empty catalogue with no files and no scenes (the catalogue of an earlier chapter
    // whose save a new game imports).
    ScriptManager();
    // Reads both files whole, once: the compiled chapter does not change while a game runs, and
    // every later read comes from these bytes. A file that cannot be read, a version or stamp that does not match, a bad record cookie, a word count outside
    // 1 ... LARGEST_SCENE, or an offset or string past the end of a file throws
    // SceneFileException naming the file and the record or scene.
    ScriptManager(const QString& dataPath, const QString& metadataPath);
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    // The same as the constructor, but a refused file gives nullptr and the reason in `error`.
    static std::unique_ptr<ScriptManager> open(const QString& dataPath, const QString& metadataPath,
                                               QString* error = nullptr);

    // --- Lookups ---
    // metadataForNameReportError with `reportError` true.
    SceneMetadata* metadataForName(const QString& name) { return metadataForNameReportError(name, true); }
    // "scene_RANDOM" gives a fresh placeholder of type 1; otherwise the exact name, then (after
    // logging when `reportError`, and not under unit tests) the first name that differs only
    // in case; nullptr when none.
    SceneMetadata* metadataForNameReportError(const QString& name, bool reportError);
    bool scriptExists(const QString& name) { return metadataForNameReportError(name, false) != nullptr; }
    // The words of a scene (what a running scene is made of). A name
    // without a record is an assertion failure "scriptWithName: %@ does not exist".
    std::vector<uint16_t> sceneWords(const QString& name);
    // The scene's trigger word; the name must be exact ("scene %@ does not exist").
    uint16_t triggerConditionForScene(const QString& name);
    // The words of the scene's trigger condition: at most kConditionBufferWords, never past
    // the end of the metadata file; empty when the trigger word is a special kind.
    std::vector<uint16_t> conditionCodeForScene(const QString& name);
    // The same words where the catalogue keeps them, valid as long as the catalogue; `count`
    // is 0 when the trigger word is a special kind.
    const uint16_t* conditionWordsForScene(const QString& name, quint32* count);

    QStringList allSceneNames() const;  // file order
    QStringList allScriptNamesSortedByIndex() const;
    // The records in file order (one per name).
    const std::vector<SceneMetadata>& scenes() const { return m_scenes; }

    // --- Tags ---
    // The static tags, then " + " and the dynamic tags when the scene has some; a null string
    // (after an error in the log) for a name without a record. The name is case-sensitive. The
    // random placeholder "scene_RANDOM" has the empty tags.
    QString tagsForName(const QString& name) const;
    void addTag(const QString& tag, const QString& scene);     // addTag:toScene:
    void removeTag(const QString& tag, const QString& scene);  // removeTag:fromScene:; "@*" removes all
    void disableTag(const QString& tag);
    void enableTag(const QString& tag);
    bool isTagDisabled(const QString& tag) const;
    QString disabledTagString() const;  // "Disabled: @a @b"

    // --- Tag words ---
    // Which of `words` the tags (tagsForName) of the record at `index` of scenes() contain: bit i
    // for words[i] (at most kMostTagWords), and kDisabledTagBit when they contain a disabled
    // tag. The answers are kept until a run-time tag changes, for the rules that test every
    // scene's tags for the same words; a call with another list of words starts them over.
    static constexpr int kMostTagWords = 62;
    static constexpr quint64 kDisabledTagBit = quint64(1) << 63;
    quint64 tagWordBits(size_t index, const char* const* words, int count);

    // Years before the scene may run again; 9 becomes 1 for "earlyrepeat" and 3 for "staple".
    void mayRepeat(const QString& name, int32_t years);  // mayRepeat:inYears:

    // --- Fields ---
    const QByteArray& scriptFile() const { return m_scriptFile; }      // the scene data file's bytes
    const QByteArray& metadataFile() const { return m_metadataFile; }  // the metadata file's bytes
    QString scriptFilePath() const { return m_dataPath; }
    QString metadataFilePath() const { return m_metadataPath; }
    int64_t conditionCodesOffset() const { return m_conditionCodesOffset; }
    int64_t triggerConditionBlockOffset() const { return m_triggerConditionBlockOffset; }
    const QHash<QString, QString>& dynamicTags() const { return m_dynamicTags; }
    const QStringList& disabledTags() const { return m_disabledTags; }
    // The catalogue's record in a saved game (ScriptManagerRecord.cpp): every scene's name,
    // noRepeat, used and lastRun, then the disabled tags and the dynamic tags. Reading gives the
    // counters to the scenes of those names (not for an earlier chapter's save) and replaces the
    // tags; a count out of range raises EndOfFileException naming the record.
    void saveTo(SaveFile& file) const;
    void loadFrom(SaveFile& file);
    // A saved game's run-time tags replace the catalogue's.
    void setDynamicTags(const QHash<QString, QString>& tags)
    {
        m_dynamicTags = tags;
        tagsChanged();
    }
    void setDisabledTags(const QStringList& tags)
    {
        m_disabledTags = tags;
        tagsChanged();
    }

    // Drops the catalogue kept from the last scene files read, so that the next catalogue is
    // read from its files' bytes again.
    static void forgetKeptCatalogue();

private:
    friend struct KeptSceneCatalogue;
    // Reads both files and the catalogue they give: the kept one while their bytes are the same.
    void load();
    // Checks the files' bytes and reads the catalogue from them.
    void readCatalogue();
    // The trigger word of a record, and where the words of its condition start.
    uint16_t triggerWord(const SceneMetadata& scene) const;
    // Run-time tags changed: the kept tag-word answers no longer hold.
    void tagsChanged() { m_tagWordBits.clear(); }
    SceneMetadata* exactRecord(const QString& name);
    const SceneMetadata* exactRecord(const QString& name) const;

    QString m_dataPath;
    QString m_metadataPath;
    QByteArray m_scriptFile;
    QByteArray m_metadataFile;
    // The metadata's words from the condition block to its end, in this machine's order.
    std::vector<uint16_t> m_conditionWords;
    int64_t m_conditionCodesOffset = 0;
    int64_t m_triggerConditionBlockOffset = 0;
    std::vector<SceneMetadata> m_scenes;
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byFoldedName;  // lower-cased name -> first record with it
    SceneMetadata m_randomScene;         // the placeholder that "scene_RANDOM" gives
    QHash<QString, QString> m_dynamicTags;
    QStringList m_disabledTags;
    // tagWordBits' answers by record, for the list of words it was last asked with.
    const char* const* m_tagWords = nullptr;
    std::vector<quint64> m_tagWordBits;
};
