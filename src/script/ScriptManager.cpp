// The scene catalogue: loading and checking both scene files, lookups and run-time tags.
#include "script/ScriptManager.h"

#include "platform/Assert.h"
#include "utilities/Log.h"
#include "platform/RunningUnitTests.h"
#include "script/SceneFiles.h"
#include "script/ScriptLimits.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {
// Compared exactly, before any table lookup, so a spelling with other capitals is treated as an
// ordinary scene name.
const QString kRandomSceneKey = QStringLiteral("scene_RANDOM");

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
}  // namespace

ScriptManager::ScriptManager() = default;

// A refused file throws out of load(), so a catalogue that was only partly read does not reach the
// caller. open() turns that exception into a null pointer.
ScriptManager::ScriptManager(const QString& dataPath, const QString& metadataPath)
    : m_dataPath(dataPath), m_metadataPath(metadataPath)
{
    load();
}

ScriptManager::~ScriptManager() = default;

std::unique_ptr<ScriptManager> ScriptManager::open(const QString& dataPath, const QString& metadataPath,
                                                   QString* error)
{
    try {
        return std::make_unique<ScriptManager>(dataPath, metadataPath);
    } catch (const SceneFileException& e) {
        // Written only on refusal, so a caller's string keeps its earlier content when the files
        // load. Exceptions of other types pass through to the caller.
        if (error) *error = e.reason();
        return nullptr;
    }
}

// --- Loading -----------------------------------------------------------------------------

namespace {
// A file's bytes, whole; a file that cannot be opened or read whole is refused.
QByteArray ReadSceneFileWhole(const QString& path, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SceneFileException(path + QStringLiteral(": cannot open the scene %1 file: ").arg(QLatin1String(what)) + file.errorString());
    // The size is taken before reading, so a read that comes back short without an error flag is
    // still refused by the length comparison.
    const qint64 expected = file.size();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != expected)
        throw SceneFileException(path + QStringLiteral(": cannot read the scene %1 file: ").arg(QLatin1String(what)) + file.errorString());
    return bytes;
}
}  // namespace

// The catalogue last read from a pair of scene files, kept for the process with the files'
// bytes: a game started or loaded later reads the same two files, and while their bytes are the
// same, the catalogue they give is too. Only a pair that was read without a fault is kept.
struct KeptSceneCatalogue {
    QString dataPath;
    QString metadataPath;
    QByteArray scriptFile;
    QByteArray metadataFile;
    std::vector<uint16_t> conditionWords;
    int64_t conditionCodesOffset = 0;
    int64_t triggerConditionBlockOffset = 0;
    std::vector<SceneMetadata> scenes;
    QHash<QString, int> byName;
    QHash<QString, int> byFoldedName;

    // One slot for the whole process, created on the first call. Loading a different pair of files
    // replaces what it holds, and callers get a reference so that they can replace or empty it.
    static std::optional<KeptSceneCatalogue>& kept()
    {
        static std::optional<KeptSceneCatalogue> catalogue;
        return catalogue;
    }
};

void ScriptManager::load()
{
    m_scriptFile = ReadSceneFileWhole(m_dataPath, "data");
    m_metadataFile = ReadSceneFileWhole(m_metadataPath, "metadata");
    std::optional<KeptSceneCatalogue>& kept = KeptSceneCatalogue::kept();
    // The files are read from disk before this test, so a hit saves the checking and parsing but
    // not the reading. Paths count as well as bytes: identical files at another place are parsed
    // again.
    if (kept && kept->dataPath == m_dataPath && kept->metadataPath == m_metadataPath &&
        kept->scriptFile == m_scriptFile && kept->metadataFile == m_metadataFile) {
        // The same bytes: the kept catalogue, sharing the kept bytes.
        m_scriptFile = kept->scriptFile;
        m_metadataFile = kept->metadataFile;
        m_conditionWords = kept->conditionWords;
        m_conditionCodesOffset = kept->conditionCodesOffset;
        m_triggerConditionBlockOffset = kept->triggerConditionBlockOffset;
        // The vector is copied, so counters that this game changes in its records, such as
        // noRepeat, do not reach the kept catalogue or a later game started from it.
        m_scenes = kept->scenes;
        m_byName = kept->byName;
        m_byFoldedName = kept->byFoldedName;
        return;
    }
    // Emptied before parsing, because readCatalogue() leaves by an exception when a file is
    // refused. The slot is then empty instead of holding the catalogue of another pair.
    kept.reset();
    readCatalogue();
    // Taken straight after parsing, before any caller can change a record, so the kept scenes hold
    // the state the files give. The byte arrays are implicitly shared, so this makes no second
    // copy of their contents.
    kept = KeptSceneCatalogue{m_dataPath,         m_metadataPath, m_scriptFile,
                              m_metadataFile,     m_conditionWords, m_conditionCodesOffset,
                              m_triggerConditionBlockOffset, m_scenes, m_byName, m_byFoldedName};
}

// Catalogues already loaded hold their own members and go on working; just the next load() is
// affected.
void ScriptManager::forgetKeptCatalogue() { KeptSceneCatalogue::kept().reset(); }

void ScriptManager::readCatalogue()
{
    // Throws, so the code after each refusing check can rely on the condition having been met.
    auto refuse = [](const QString& path, const QString& why) {
        throw SceneFileException(path + QStringLiteral(": ") + why);
    };
    SceneFileCursor data(m_scriptFile);
    SceneFileCursor metadata(m_metadataFile);
    const qint64 dataSize = data.size();
    const qint64 metadataSize = metadata.size();

    // Headers.
    if (dataSize < kDataHeaderSize) refuse(m_dataPath, QStringLiteral("the file ends inside its header"));
    // The header size was checked just above, so the header fields are read without asking for a
    // success flag. Their order here is their order in the file.
    const int16_t dataVersion = ReadInt16(data);
    if (dataVersion != kSceneFileVersion)
        refuse(m_dataPath, QStringLiteral("Data version doesn’t match (version %1, expected %2)").arg(dataVersion).arg(kSceneFileVersion));
    const int32_t dataStamp = ReadInt32(data);
    if (metadataSize < kMetadataHeaderSize) refuse(m_metadataPath, QStringLiteral("the file ends inside its header"));
    const int16_t metadataVersion = ReadInt16(metadata);
    if (metadataVersion != kSceneFileVersion)
        refuse(m_metadataPath, QStringLiteral("Metadata version doesn’t match (version %1, expected %2)").arg(metadataVersion).arg(kSceneFileVersion));
    const int32_t metadataStamp = ReadInt32(metadata);
    // Both files must carry the same stamp, because the metadata holds byte offsets into the data
    // file and these mean nothing in a data file from another build.
    if (metadataStamp != dataStamp)
        refuse(m_metadataPath, QStringLiteral("Time stamps don’t match (metadata %1, data file %2 has %3)")
                                   .arg(metadataStamp).arg(m_dataPath).arg(dataStamp));

    const int16_t count = ReadInt16(metadata);
    if (count < 0) refuse(m_metadataPath, QStringLiteral("the scene count %1 is negative").arg(count));
    const int32_t recordsOffset = ReadInt32(metadata);
    m_triggerConditionBlockOffset = ReadInt32(metadata);
    m_conditionCodesOffset = ReadInt32(metadata);
    // With no records the offset is not checked, since the loop below then reads nothing.
    if (count > 0 && (recordsOffset < kMetadataHeaderSize || recordsOffset >= metadataSize))
        refuse(m_metadataPath, QStringLiteral("the records offset %1 is outside the file (%2 bytes)").arg(recordsOffset).arg(metadataSize));

    m_scenes.reserve(count);
    QString previous;  // the last scene read, to place a broken record
    // Names the place of a record whose own name cannot be read yet. The first record gives
    // "record 1"; a fault in the fifth gives its number followed by the name of the fourth scene.
    auto record = [&](int index) {
        return previous.isNull() ? QStringLiteral("record %1").arg(index)
                                 : QStringLiteral("record %1 (after scene %2)").arg(index).arg(Quoted(previous));
    };
    metadata.seek(recordsOffset);
    for (int index = 1; index <= count; ++index) {
        bool ok = false;
        const int32_t cookie = ReadInt32(metadata, &ok);
        if (!ok) refuse(m_metadataPath, record(index) + QStringLiteral(": runs past the end of the file"));
        if (cookie != kSceneRecordCookie)
            refuse(m_metadataPath, record(index) + QStringLiteral(": scene cookie missing / data malformed"));
        SceneMetadata scene;
        scene.index = index;
        // Offsets are taken as unsigned, so a negative one turns into a huge one: -1 becomes
        // 4294967295 and is caught by the comparison with the file size below.
        scene.triggerOffset = uint32_t(ReadInt32(metadata, &ok));
        // A second flag keeps the result of the trigger offset's read, which reusing the first one
        // would overwrite before the test.
        bool ok2 = false;
        scene.sceneOffset = uint32_t(ReadInt32(metadata, &ok2));
        if (!ok || !ok2) refuse(m_metadataPath, record(index) + QStringLiteral(": runs past the end of the file"));
        scene.name = ReadScriptString(metadata, &ok);
        if (!ok) refuse(m_metadataPath, record(index) + QStringLiteral(": its name is malformed or runs past the end of the file"));
        // A successful read can still give a null string, which marks bytes that are not UTF-8. An
        // empty name is not null and passes this test.
        if (scene.name.isNull()) refuse(m_metadataPath, record(index) + QStringLiteral(": its name is not UTF-8 text"));
        const QString sceneLabel = QStringLiteral("scene ") + Quoted(scene.name);
        scene.tags = ReadScriptString(metadata, &ok);
        if (!ok) refuse(m_metadataPath, sceneLabel + QStringLiteral(": its tags are malformed or run past the end of the file"));
        if (scene.tags.isNull()) refuse(m_metadataPath, sceneLabel + QStringLiteral(": its tags are not UTF-8 text"));
        // Records vary in length with their strings, so the next one begins where these tags end.
        const qint64 next = metadata.pos();

        // The trigger word, and its condition when it has one.
        if (qint64(scene.triggerOffset) + 2 > metadataSize)
            refuse(m_metadataPath, sceneLabel + QStringLiteral(": its trigger offset %1 is past the end of the file (%2 bytes)")
                                       .arg(scene.triggerOffset).arg(metadataSize));
        const uint16_t trigger = triggerWord(scene);
        if (trigger < kFirstSpecialTrigger) {
            // The trigger counts 16-bit words from the start of the condition block, hence the
            // factor of two. With the block at byte 1000, trigger 5 is the word at bytes 1010 and
            // 1011, and the file must have at least 1012 bytes. The sum is done in 64 bits so that
            // it cannot wrap.
            const qint64 start = m_conditionCodesOffset + 2 * qint64(trigger);
            if (m_conditionCodesOffset < kMetadataHeaderSize || start + 2 > metadataSize)
                refuse(m_metadataPath, sceneLabel + QStringLiteral(": its condition (word %1 of the block at %2) is past the end of the file")
                                           .arg(trigger).arg(m_conditionCodesOffset));
        }
        // The type is not stored in the record; it is worked out from the trigger word and the
        // static tags, so both must have been read by now.
        scene.type = SceneTypeForTrigger(trigger, scene.tags);
        metadata.seek(next);

        // The scene's words in the data file.
        if (qint64(scene.sceneOffset) < kDataHeaderSize || qint64(scene.sceneOffset) + 2 > dataSize)
            refuse(m_dataPath, sceneLabel + QStringLiteral(": its offset %1 is outside the file (%2 bytes)")
                                   .arg(scene.sceneOffset).arg(dataSize));
        data.seek(scene.sceneOffset);
        const int16_t words = ReadInt16(data);
        if (words < 1 || words > LARGEST_SCENE)
            refuse(m_dataPath, sceneLabel + QStringLiteral(": its word count %1 is outside 1 ... %2").arg(words).arg(LARGEST_SCENE));
        // The count word itself takes two bytes. A scene at offset 50 with 100 words ends at 50 +
        // 2 + 200 = 252, which may equal the file size but not exceed it. sceneWords() relies on
        // this check and reads without one of its own.
        if (qint64(scene.sceneOffset) + 2 + 2 * qint64(words) > dataSize)
            refuse(m_dataPath, sceneLabel + QStringLiteral(": its %1 words run past the end of the file").arg(words));

        previous = scene.name;
        const auto existing = m_byName.constFind(scene.name);
        if (existing != m_byName.constEnd()) {
            // The replacement keeps the earlier record's place in the vector but brings its own
            // index. Records A, B, A give the vector A (index 3), B (index 2), so allSceneNames()
            // lists A first while allScriptNamesSortedByIndex() lists B first.
            m_scenes[*existing] = scene;  // a later record of the same name replaces the earlier
        } else {
            m_byName.insert(scene.name, int(m_scenes.size()));
            m_scenes.push_back(scene);
        }
    }
    // A folded name maps to the first record that has it, in file order.
    for (int i = int(m_scenes.size()) - 1; i >= 0; --i) m_byFoldedName.insert(m_scenes[i].name.toLower(), i);

    // The condition block as words, for the interpreter to run in place.
    if (m_conditionCodesOffset >= kMetadataHeaderSize && m_conditionCodesOffset < metadataSize) {
        metadata.seek(m_conditionCodesOffset);
        // The division drops an odd last byte. Each ordinary trigger accepted above has its whole
        // word inside the file, so it is also a valid index into these words.
        ReadScriptWords(metadata, int((metadataSize - m_conditionCodesOffset) / 2), &m_conditionWords);
    }
}

uint16_t ScriptManager::triggerWord(const SceneMetadata& scene) const
{
    // Loading refused a record whose trigger word is not inside the file.
    return qFromLittleEndian<uint16_t>(reinterpret_cast<const uchar*>(m_metadataFile.constData()) + scene.triggerOffset);
}

// --- Lookups -----------------------------------------------------------------------------

SceneMetadata* ScriptManager::exactRecord(const QString& name)
{
    // The result points into m_scenes, so it holds only while that vector is not resized or
    // reallocated. Changes made through it are changes to the catalogue's own record.
    const auto it = m_byName.constFind(name);
    return it == m_byName.constEnd() ? nullptr : &m_scenes[*it];
}

const SceneMetadata* ScriptManager::exactRecord(const QString& name) const
{
    const auto it = m_byName.constFind(name);
    return it == m_byName.constEnd() ? nullptr : &m_scenes[*it];
}

SceneMetadata* ScriptManager::metadataForNameReportError(const QString& name, bool reportError)
{
    if (name == kRandomSceneKey) {
        // One member serves all requests and is reset by each, so an earlier pointer to the
        // placeholder sees the reset and anything written to it is lost.
        m_randomScene = SceneMetadata();
        m_randomScene.name = kRandomSceneKey;
        m_randomScene.type = 1;
        return &m_randomScene;
    }
    if (SceneMetadata* scene = exactRecord(name)) return scene;
    if (reportError) {
        Log::error(QStringLiteral("%1 not found via case-sensitive lookup").arg(name));
        // Under unit tests a reported miss ends here, so a name with the wrong capitals fails
        // instead of being forgiven. Without reporting, the search ignoring case still takes
        // place.
        if (RunningUnitTests()) return nullptr;
    }
    const auto it = m_byFoldedName.constFind(name.toLower());
    return it == m_byFoldedName.constEnd() ? nullptr : &m_scenes[*it];
}

std::vector<uint16_t> ScriptManager::sceneWords(const QString& name)
{
    const SceneMetadata* scene = metadataForNameReportError(name, false);
    // The placeholder passes the lookup but has no words in the data file, so its name has to be
    // excluded separately.
    VH_ASSERT(scene != nullptr && name != kRandomSceneKey, QStringLiteral("scriptWithName: %1 does not exist").arg(name));
    // Loading checked that the count and the words lie inside the file.
    SceneFileCursor data(m_scriptFile);
    data.seek(scene->sceneOffset);
    std::vector<uint16_t> words;
    // The count is read as an argument, before the call begins, which leaves the cursor on the
    // scene's first word.
    ReadScriptWords(data, ReadInt16(data), &words);
    return words;
}

uint16_t ScriptManager::triggerConditionForScene(const QString& name)
{
    // Looks for the exact name, unlike sceneWords(), which also accepts a name that differs in
    // case.
    const SceneMetadata* scene = exactRecord(name);
    VH_ASSERT(scene != nullptr, QStringLiteral("scene %1 does not exist").arg(name));
    return triggerWord(*scene);
}

const uint16_t* ScriptManager::conditionWordsForScene(const QString& name, quint32* count)
{
    const uint16_t trigger = triggerConditionForScene(name);
    *count = 0;
    // The count runs from the trigger to the end of the block, capped at the buffer size. In a
    // block of 3000 words, trigger 100 gives 2048 words and trigger 2500 gives the remaining 500.
    // The words may therefore run on into later conditions; the count is a reading limit, not the
    // length of this condition.
    if (trigger >= kFirstSpecialTrigger || trigger >= m_conditionWords.size()) return nullptr;
    *count = quint32(std::min<size_t>(kConditionBufferWords, m_conditionWords.size() - trigger));
    return m_conditionWords.data() + trigger;
}

std::vector<uint16_t> ScriptManager::conditionCodeForScene(const QString& name)
{
    quint32 count = 0;
    const uint16_t* words = conditionWordsForScene(name, &count);
    // For a special trigger this is a null pointer with a count of 0, which makes an empty range
    // and so an empty vector.
    return std::vector<uint16_t>(words, words + count);
}

QStringList ScriptManager::allSceneNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_scenes.size()));
    for (const SceneMetadata& scene : m_scenes) names.append(scene.name);
    return names;
}

QStringList ScriptManager::allScriptNamesSortedByIndex() const
{
    std::vector<const SceneMetadata*> sorted;
    for (const SceneMetadata& scene : m_scenes) sorted.push_back(&scene);
    // Sorts pointers, so the records stay in place and the positions stored in the name tables
    // remain valid.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->index < b->index; });
    QStringList names;
    for (const SceneMetadata* scene : sorted) names.append(scene->name);
    return names;
}

// --- Tags --------------------------------------------------------------------------------

QString ScriptManager::tagsForName(const QString& name) const
{
    // The random placeholder is a scene of the catalogue without tags of its own, and no tag can
    // be added to it; the queue asks for its tags while it waits to be resolved.
    if (name == kRandomSceneKey) return QLatin1String("");
    // No search ignoring case here: a name with the wrong capitals is logged and gives the null
    // string.
    const SceneMetadata* scene = exactRecord(name);
    if (scene == nullptr) {
        Log::error(QStringLiteral("tagsForName: %1 does not exist (name is case-sensitive)").arg(name));
        return {};
    }
    const auto dynamic = m_dynamicTags.constFind(name);
    // A null string is the sign for a missing record, so a scene without tags must give an empty
    // string that is not null.
    if (dynamic == m_dynamicTags.constEnd()) return scene->tags.isNull() ? QLatin1String("") : scene->tags;
    // Dynamic tags are one run of text without separators. Static tags "@x" with "@a" and then
    // "@b" added give "@x + @a@b".
    return scene->tags + QStringLiteral(" + ") + *dynamic;
}

quint64 ScriptManager::tagWordBits(size_t index, const char* const* words, int count)
{
    VH_ASSERT(count >= 0 && count <= kMostTagWords, QStringLiteral("tagWordBits: %1 words").arg(count));
    VH_ASSERT(index < m_scenes.size(), QStringLiteral("tagWordBits: record %1 of %2").arg(index).arg(m_scenes.size()));
    // Bit 62 marks an answer as worked out, which tells a scene that matches no word from one not
    // yet asked about. Words use bits 0 to 61 and the disabled mark bit 63, so raising
    // kMostTagWords would make the marks collide.
    constexpr quint64 kKnown = quint64(1) << kMostTagWords;
    // The list is recognised by its address, not its contents, so a caller must keep the array
    // unchanged and pass the same count each time. The size differs after tagsChanged() has
    // emptied the answers, which starts them over too.
    if (m_tagWords != words || m_tagWordBits.size() != m_scenes.size()) {
        m_tagWords = words;
        m_tagWordBits.assign(m_scenes.size(), 0);
    }
    quint64& bits = m_tagWordBits[index];
    if (!(bits & kKnown)) {
        // Uses the combined static and dynamic tags, which is why a change to either run-time list
        // has to clear the answers. With words "@a", "@b", "@c" and tags "@x + @a@c", bits 0 and 2
        // are set, giving 5.
        const QString tags = tagsForName(m_scenes[index].name);
        bits = kKnown;
        for (int i = 0; i < count; ++i)
            if (tags.contains(QLatin1StringView(words[i]))) bits |= quint64(1) << i;
        for (const QString& disabled : m_disabledTags) {
            if (tags.contains(disabled)) {
                bits |= kDisabledTagBit;
                break;
            }
        }
    }
    // The mark for a finished answer is internal and is taken out, so a scene without matches
    // gives 0.
    return bits & ~kKnown;
}

namespace {
// Adding and removing demand a tag without blanks; disabling, enabling and asking accept one with
// blanks.
void AssertRunTimeTag(const QString& tag, bool noBlank)
{
    VH_ASSERT(tag.contains(QLatin1Char('@')), QStringLiteral("tags have @"));
    if (noBlank) VH_ASSERT(!tag.contains(QLatin1Char(' ')), QStringLiteral("tag \"%1\" has no space").arg(tag));
}
}  // namespace

void ScriptManager::addTag(const QString& tag, const QString& scene)
{
    AssertRunTimeTag(tag, true);
    VH_ASSERT(scriptExists(scene), QStringLiteral("addTag:toScene: needs a valid script"));
    // Run-time tags are stored in lower case, and removeTag() folds its argument in the same way,
    // so the capitals a script uses do not matter.
    const QString lower = tag.toLower();
    tagsChanged();
    auto it = m_dynamicTags.find(scene);
    if (it == m_dynamicTags.end()) m_dynamicTags.insert(scene, lower);
    else if (!it->contains(lower)) it->append(lower);
    if (lower == QLatin1String("@earlyrepeat") || lower == QLatin1String("@staple")) {
        const SceneMetadata* record = metadataForNameReportError(scene, false);
        // A noRepeat of 9 stands until a tag settles it. The new tag is already stored, so passing
        // 9 again lets mayRepeat() find it and turn the value into 1 or 3; any other value is left
        // alone.
        if (record->noRepeat == 9) mayRepeat(scene, 9);
    }
}

void ScriptManager::removeTag(const QString& tag, const QString& scene)
{
    AssertRunTimeTag(tag, true);
    tagsChanged();
    // The wildcard drops the scene's dynamic tags; static tags come from the metadata file and
    // stay.
    if (tag == QLatin1String("@*")) {
        m_dynamicTags.remove(scene);
        return;
    }
    auto it = m_dynamicTags.find(scene);
    if (it == m_dynamicTags.end()) return;
    it->remove(tag.toLower());
    // An empty entry would make tagsForName() add " + " with nothing after it, so the entry goes
    // with its last tag.
    if (it->isEmpty()) m_dynamicTags.erase(it);
}

void ScriptManager::disableTag(const QString& tag)
{
    AssertRunTimeTag(tag, false);
    const QString lower = tag.toLower();
    tagsChanged();
    // Each tag is held once, in the order of disabling, which is also the order
    // disabledTagString() shows.
    if (!m_disabledTags.contains(lower)) m_disabledTags.append(lower);
}

void ScriptManager::enableTag(const QString& tag)
{
    AssertRunTimeTag(tag, false);
    tagsChanged();
    m_disabledTags.removeAll(tag.toLower());
}

bool ScriptManager::isTagDisabled(const QString& tag) const
{
    AssertRunTimeTag(tag, false);
    return m_disabledTags.contains(tag.toLower());
}

QString ScriptManager::disabledTagString() const
{
    // With nothing disabled the result is just "Disabled:", because each tag brings its own
    // leading blank.
    QString text = QStringLiteral("Disabled:");
    for (const QString& tag : m_disabledTags) text += QLatin1Char(' ') + tag;
    return text;
}

void ScriptManager::mayRepeat(const QString& name, int32_t years)
{
    SceneMetadata* scene = metadataForNameReportError(name, false);
    VH_ASSERT(scene != nullptr && name != kRandomSceneKey, QStringLiteral("scene %1 exists").arg(name));
    if (years == 9) {
        // tagsForName() needs the exact name, while the lookup above may have matched ignoring
        // case. In that case the record's static tags are used, which avoids a logged error and a
        // null string.
        const QString tags = exactRecord(name) ? tagsForName(name) : scene->tags;
        // Tested first, so a scene with both tags gets 1 year, not 3. With neither tag the value
        // stays 9, and addTag() can still settle it later.
        if (tags.contains(QLatin1String("earlyrepeat"))) years = 1;
        else if (tags.contains(QLatin1String("staple"))) years = 3;
    }
    scene->noRepeat = years;
}
