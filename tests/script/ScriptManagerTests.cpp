// The scene catalogue: loading both files, refusing broken ones, lookups and run-time tags.
#include "utilities/Log.h"
#include "scenec/SceneAssembler.h"
#include "script/SceneFiles.h"
#include "script/ScriptLimits.h"
#include "script/ScriptManager.h"
#include "platform/RunningUnitTests.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// The path stops before the extension; tests append ".data" and ".metadata" to reach the two
// halves of one catalogue.
const QString kManagerFixtures = QStringLiteral(VARNHOL_TEST_BINARY_DIR "/scenes/Fixtures");

// Two scenes "a" (with a condition) and "b" written to a temporary folder.
struct SceneFilePair {
    QTemporaryDir dir;
    QByteArray data;
    QByteArray metadata;

    // Both images carry the stamp 77, and the order {a, b} gives "a" index 1 and "b" index 2. The
    // images stay in memory so that a test can damage them before write(). The check is an EXPECT
    // because the fatal ASSERT macros return from the function, which a constructor doesn't allow.
    SceneFilePair()
    {
        CompiledScene a;
        a.name = "a";
        a.condition = {0x1001, 0x0400};
        a.words = {0x1005, 0x0400};
        CompiledScene b;
        b.name = "b";
        // This trigger word loads as type 0, while "a", which has a condition instead, loads as
        // type 1.
        b.trigger = 0xFFF4;
        b.words = {0x0400};
        SceneFileImages images;
        EXPECT_TRUE(WriteSceneFiles({a, b}, 77, &images, nullptr));
        data = images.data;
        metadata = images.metadata;
    }
    QString dataPath() const { return dir.filePath("S.data"); }
    QString metadataPath() const { return dir.filePath("S.metadata"); }
    // May be called again after the images are edited. The paths stay the same, which lets a test
    // change a file in place.
    void write() const
    {
        WriteFileBytes(dataPath(), data);
        WriteFileBytes(metadataPath(), metadata);
    }
};

// Overwrites two bytes, low byte first, without checking that the position lies inside the array.
// data() detaches the array, so a QByteArray copied from it earlier keeps its old bytes.
void Put16(QByteArray& bytes, int at, int16_t value) { qToLittleEndian(value, reinterpret_cast<uchar*>(bytes.data() + at)); }
void Put32(QByteArray& bytes, int at, int32_t value) { qToLittleEndian(value, reinterpret_cast<uchar*>(bytes.data() + at)); }

// Record 1 ("a") starts after the header; each record here is 12 bytes, the name "a" with its
// pad byte (4) and empty tags (2).
constexpr int kRecord1 = kMetadataHeaderSize;
// 12 + 4 + 2 = 18. The sum holds only while the first scene has a one-letter name and no tags;
// otherwise edits relative to kRecord2 would land on other bytes.
constexpr int kRecord2 = kRecord1 + 18;
}  // namespace

TEST(ScriptManager, LoadsTheRecordsOfBothFiles)
{
    SceneFilePair files;
    files.write();
    ScriptManager manager(files.dataPath(), files.metadataPath());
    EXPECT_EQ(manager.allScriptNamesSortedByIndex(), QStringList({"a", "b"}));
    const SceneMetadata* a = manager.metadataForName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(a->type, 1);
    // "a" was written first, so its entry starts directly behind the data header.
    EXPECT_EQ(a->sceneOffset, uint32_t(kDataHeaderSize));
    EXPECT_EQ(manager.metadataForName("b")->type, 0);
    EXPECT_EQ(manager.sceneWords("a"), (std::vector<uint16_t>{0x1005, 0x0400}));
    EXPECT_EQ(manager.sceneWords("b"), (std::vector<uint16_t>{0x0400}));
    EXPECT_EQ(manager.triggerConditionForScene("a"), 0);
    EXPECT_EQ(manager.triggerConditionForScene("b"), 0xFFF4);
    EXPECT_EQ(manager.conditionCodeForScene("a"), (std::vector<uint16_t>{0x1001, 0x0400}))
        << "a condition is read up to the end of the file, never past it";
    EXPECT_TRUE(manager.conditionCodeForScene("b").empty());
    // Only "a" has a condition, two words of two bytes each, so the condition block is the last 4
    // bytes of the metadata.
    EXPECT_EQ(manager.conditionCodesOffset(), files.metadata.size() - 4);
    // An unknown name makes these accessors throw, whereas metadataForName answers null for a name
    // it refuses.
    EXPECT_THROW(manager.sceneWords("zz"), NSInternalInconsistencyException);
    EXPECT_THROW(manager.triggerConditionForScene("A"), NSInternalInconsistencyException) << "the trigger lookup is exact";
}

TEST(ScriptManager, ReadsEachFileOnceAndAnswersFromItsBytes)
{
    SceneFilePair files;
    files.write();
    ScriptManager manager(files.dataPath(), files.metadataPath());
    EXPECT_EQ(manager.scriptFile(), files.data);
    EXPECT_EQ(manager.metadataFile(), files.metadata);
    // Whatever happens to the files afterwards, the catalogue answers from what it read.
    ASSERT_TRUE(QFile::remove(files.dataPath()));
    // One file is gone and the other keeps its size but holds only 0xFF bytes, so a second read of
    // either would spoil the answers below.
    WriteFileBytes(files.metadataPath(), QByteArray(files.metadata.size(), '\xFF'));
    EXPECT_EQ(manager.sceneWords("a"), (std::vector<uint16_t>{0x1005, 0x0400}));
    EXPECT_EQ(manager.triggerConditionForScene("b"), 0xFFF4);
    quint32 count = 0;
    const uint16_t* condition = manager.conditionWordsForScene("a", &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(condition[0], 0x1001);
    EXPECT_EQ(condition[1], 0x0400);
    EXPECT_EQ(manager.conditionWordsForScene("a", &count), condition) << "the same words each time, not a copy";
    // count still holds 2 from the call before, so the check after this one shows that a null
    // result also resets the count.
    EXPECT_EQ(manager.conditionWordsForScene("b", &count), nullptr);
    EXPECT_EQ(count, 0u) << "a code-only scene has no condition";
}

// The catalogue read from a pair of files is kept while their bytes stay the same: the next
// catalogue of those files is a copy of it (with its own counters), a file changed in place is
// read again, and a file broken after a good read is refused each time.
TEST(ScriptManager, ACatalogueIsKeptWhileItsFilesKeepTheirBytes)
{
    // The kept catalogue outlives the ScriptManager that read it and could stem from an earlier
    // test. Dropping it makes the first manager here start from the files.
    ScriptManager::forgetKeptCatalogue();
    SceneFilePair files;
    files.write();
    ScriptManager first(files.dataPath(), files.metadataPath());
    // The counters are changed before the second manager is built. They must not reach it, since
    // run-time state belongs to one manager and not to the kept catalogue.
    first.metadataForName("a")->used = 3;
    first.metadataForName("a")->lastRun = 40;
    {
        ScriptManager second(files.dataPath(), files.metadataPath());
        // isSharedWith holds only when both arrays use the same buffer; equal bytes read twice
        // from disk would not pass.
        EXPECT_TRUE(second.scriptFile().isSharedWith(first.scriptFile())) << "the kept bytes";
        EXPECT_EQ(second.allScriptNamesSortedByIndex(), QStringList({"a", "b"}));
        EXPECT_EQ(second.metadataForName("a")->used, 0) << "counters of its own";
        EXPECT_EQ(second.metadataForName("a")->lastRun, 0);
        EXPECT_EQ(second.sceneWords("a"), (std::vector<uint16_t>{0x1005, 0x0400}));
        EXPECT_EQ(second.conditionCodeForScene("a"), (std::vector<uint16_t>{0x1001, 0x0400}));
    }
    // The same size, other bytes: scene "a" says another word.
    Put16(files.data, kDataHeaderSize + 2, 0x1006);
    // The edit skips the two-byte word count and turns the first word from literal 5 into literal
    // 6. With the size unchanged, comparing sizes alone would miss it.
    files.write();
    ScriptManager changed(files.dataPath(), files.metadataPath());
    EXPECT_FALSE(changed.scriptFile().isSharedWith(first.scriptFile()));
    EXPECT_EQ(changed.sceneWords("a"), (std::vector<uint16_t>{0x1006, 0x0400}));
    EXPECT_EQ(first.sceneWords("a"), (std::vector<uint16_t>{0x1005, 0x0400})) << "a catalogue read earlier keeps its words";

    // Broken after a good read: refused every time, until it is mended.
    const QByteArray good = files.metadata;
    // The stamp at offset 2 goes from 77 to 78 and no longer equals the one in the data file.
    // Trying twice shows that a refused pair isn't kept and that the last good catalogue isn't
    // handed out in its place.
    Put32(files.metadata, 2, 78);
    files.write();
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_FAILURE_CONTAINS(ScriptManager(files.dataPath(), files.metadataPath()), "Time stamps don’t match");
    files.metadata = good;
    files.write();
    // Only the metadata was restored, so the data file still holds the earlier edit and the first
    // word is 0x1006, not 0x1005.
    EXPECT_EQ(ScriptManager(files.dataPath(), files.metadataPath()).sceneWords("a"), (std::vector<uint16_t>{0x1006, 0x0400}));
}

TEST(ScriptManager, AnEmptyCatalogueHasNoScenes)
{
    ScriptManager manager;
    EXPECT_TRUE(manager.allSceneNames().isEmpty());
    EXPECT_FALSE(manager.scriptExists("a"));
    EXPECT_TRUE(manager.scriptFile().isEmpty());
    EXPECT_TRUE(manager.metadataFile().isEmpty());
    // The lookup supplies this scene itself rather than taking it from a record, so it needs no
    // files.
    EXPECT_EQ(manager.metadataForName("scene_RANDOM")->type, 1) << "the random placeholder exists even here";
}

TEST(ScriptManager, EachTriggerWordOfTheFixtureGivesItsSceneType)
{
    ScriptManager manager(kManagerFixtures + ".data", kManagerFixtures + ".metadata");
    // The type isn't simply the trigger word read as a signed number: 0xFFF7 would be -9, yet
    // trigger_Unknown has type -1. Scenes with a condition don't share one type either, as
    // condition_Plain has 1 and condition_Rumor has -2.
    const std::pair<const char*, int32_t> expected[] = {
        {"trigger_News", -2},  {"trigger_Quest", -3},        {"trigger_Own", -10},     {"trigger_Interactive", -12},
        {"trigger_Code", 0},   {"trigger_Intro", -14},       {"trigger_Named", 1},     {"trigger_Always", 1},
        {"trigger_AlwaysRandom", -2}, {"trigger_Unknown", -1}, {"condition_Plain", 1}, {"condition_Rumor", -2},
    };
    for (const auto& [name, type] : expected) {
        const SceneMetadata* scene = manager.metadataForNameReportError(name, false);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->type, type) << name;
    }
    EXPECT_EQ(manager.triggerConditionForScene("trigger_Unknown"), 0xFFF7);
    EXPECT_EQ(manager.conditionCodeForScene("condition_Plain").front(), 0x4000) << "the condition's code";
}

TEST(ScriptManager, LookupsFallBackToAnotherCaseOnlyOutsideTests)
{
    SceneFilePair files;
    files.write();
    ScriptManager manager(files.dataPath(), files.metadataPath());
    EXPECT_TRUE(manager.scriptExists("A")) << "the existence test ignores case";
    EXPECT_EQ(manager.metadataForName("A"), nullptr) << "under unit tests a case mismatch is reported and refused";
    // The flag is global state that later tests depend on, so it is switched back right after the
    // single lookup and the result is compared afterwards.
    SetRunningUnitTests(false);
    const SceneMetadata* found = manager.metadataForName("A");
    SetRunningUnitTests(true);
    EXPECT_EQ(found, manager.metadataForName("a"));
    EXPECT_EQ(manager.metadataForNameReportError("nope", true), nullptr);

    SceneMetadata* random = manager.metadataForName("scene_RANDOM");
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->type, 1);
    // The pointer is writable, but what is stored through it doesn't last: the next lookup reads 0
    // again, not 5.
    random->used = 5;
    EXPECT_EQ(manager.metadataForName("scene_RANDOM")->used, 0) << "each lookup gives a fresh placeholder";
    EXPECT_FALSE(manager.allSceneNames().contains("scene_RANDOM"));
}

TEST(ScriptManager, ALaterRecordOfTheSameNameReplacesTheEarlier)
{
    CompiledScene first;
    first.name = "twice";
    first.trigger = 0xFFF4;
    first.words = {0x0400};
    // The copy keeps the name and differs in trigger and word count, so each check below can tell
    // which record won. Index 2 shows that the replaced record still counts in the numbering.
    CompiledScene second = first;
    second.trigger = 0xFFF1;
    second.words = {0x1001, 0x0400};
    SceneFileImages images;
    ASSERT_TRUE(WriteSceneFiles({first, second}, 3, &images, nullptr));
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("T.data"), images.data);
    WriteFileBytes(dir.filePath("T.metadata"), images.metadata);
    ScriptManager manager(dir.filePath("T.data"), dir.filePath("T.metadata"));
    EXPECT_EQ(manager.allSceneNames(), QStringList{"twice"});
    EXPECT_EQ(manager.metadataForName("twice")->type, -3);
    EXPECT_EQ(manager.metadataForName("twice")->index, 2);
    EXPECT_EQ(manager.sceneWords("twice").size(), 2u);
}

TEST(ScriptManager, BrokenFilesAreRefusedNamingTheFileAndTheScene)
{
    struct Case {
        const char* name;
        void (*breakIt)(SceneFilePair&);
        // This can differ from the file that was edited: the bad scene offset is written into the
        // metadata, but the message names the data file it points into.
        bool inMetadata;     // which file the message names
        const char* reason;  // part of the message
    };
    // The edits rely on fixed positions. In the metadata header the version is at 0, the stamp at
    // 2, the scene count at 6 and the records offset at 8. Within a record the cookie starts at 0,
    // the trigger offset is at 4, the scene offset at 8, the name length at 12 and the name itself
    // at 14. In the data file a scene starts with its word count.
    const Case cases[] = {
        {"empty data file", [](SceneFilePair& f) { f.data.clear(); }, false, "ends inside its header"},
        {"truncated metadata header", [](SceneFilePair& f) { f.metadata.truncate(11); }, true, "ends inside its header"},
        {"data version", [](SceneFilePair& f) { Put16(f.data, 0, 2); }, false, "Data version doesn’t match"},
        {"metadata version", [](SceneFilePair& f) { Put16(f.metadata, 0, 0); }, true, "Metadata version doesn’t match"},
        {"stamps differ by one", [](SceneFilePair& f) { Put32(f.metadata, 2, 78); }, true, "Time stamps don’t match"},
        {"negative scene count", [](SceneFilePair& f) { Put16(f.metadata, 6, -1); }, true, "scene count -1 is negative"},
        {"records offset past the end", [](SceneFilePair& f) { Put32(f.metadata, 8, 5000); }, true, "records offset 5000"},
        {"bad cookie", [](SceneFilePair& f) { f.metadata[kRecord2] = 'X'; }, true,
         "record 2 (after scene \"a\"): scene cookie missing / data malformed"},
        {"more records counted than written", [](SceneFilePair& f) { Put16(f.metadata, 6, 3); }, true, "record 3 (after scene \"b\")"},
        {"metadata cut short", [](SceneFilePair& f) { f.metadata.truncate(kRecord2 + 13); }, true, "is past the end of the file"},
        {"name length negative", [](SceneFilePair& f) { Put16(f.metadata, kRecord1 + 12, -4); }, true, "record 1: its name is malformed"},
        {"name not UTF-8", [](SceneFilePair& f) { f.metadata[kRecord1 + 14] = char(0xFF); }, true, "record 1: its name is not UTF-8"},
        {"trigger offset past the end", [](SceneFilePair& f) { Put32(f.metadata, kRecord2 + 4, 900); }, true,
         "scene \"b\": its trigger offset 900 is past the end"},
        {"condition past the end", [](SceneFilePair& f) { Put32(f.metadata, 16, 4000); }, true, "scene \"a\": its condition"},
        {"scene offset past the end", [](SceneFilePair& f) { Put32(f.metadata, kRecord1 + 8, 70); }, false,
         "scene \"a\": its offset 70 is outside the file"},
        {"word count 0", [](SceneFilePair& f) { Put16(f.data, kDataHeaderSize, 0); }, false, "scene \"a\": its word count 0 is outside 1 ... 20000"},
        {"negative word count", [](SceneFilePair& f) { Put16(f.data, kDataHeaderSize, -3); }, false, "its word count -3 is outside"},
        {"word count past the limit", [](SceneFilePair& f) { Put16(f.data, kDataHeaderSize, LARGEST_SCENE + 1); }, false,
         "its word count 20001 is outside"},
        {"words past the end", [](SceneFilePair& f) { f.data.chop(1); }, false, "scene \"b\": its 1 words run past the end"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh pair, so damage from one can't hide or cause the failure of the
        // next. It must be applied before write(), which puts the images on disk.
        SceneFilePair files;
        c.breakIt(files);
        files.write();
        const QString path = c.inMetadata ? files.metadataPath() : files.dataPath();
        try {
            ScriptManager manager(files.dataPath(), files.metadataPath());
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SceneFileException& e) {
            // The message has to begin with the full path of the blamed file; the reason may stand
            // anywhere after it.
            EXPECT_TRUE(e.reason().startsWith(path + ": ")) << c.name << ": " << e.reason().toStdString();
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << c.name << ": " << e.reason().toStdString();
        }
        QString error;
        // The same files go through the second way in: open() turns the exception into a null
        // result and a filled error text.
        EXPECT_EQ(ScriptManager::open(files.dataPath(), files.metadataPath(), &error), nullptr) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(ScriptManager, MissingFilesAreRefused)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(ScriptManager::open(dir.filePath("none.data"), dir.filePath("none.metadata"), &error), nullptr);
    // Neither file exists, and the message names the data file. "none.metadata" doesn't contain
    // "none.data", so a message about the metadata alone would fail here.
    EXPECT_TRUE(error.contains("none.data")) << error.toStdString();
}

TEST(ScriptManager, TruncatingEitherFileAnywhereNeverCrashes)
{
    SceneFilePair good;
    for (int which = 0; which < 2; ++which) {
        const QByteArray whole = which ? good.metadata : good.data;
        // Tries each shorter length from 0 up to one byte less than the whole, while the other
        // file of the pair stays intact.
        for (int length = 0; length < whole.size(); ++length) {
            SceneFilePair files;
            (which ? files.metadata : files.data) = whole.left(length);
            files.write();
            QString error;
            const auto manager = ScriptManager::open(files.dataPath(), files.metadataPath(), &error);
            // A cut in the unread tail of the condition block still loads; the rest is refused.
            if (manager) {
                for (const QString& name : manager->allSceneNames()) {
                    // A catalogue that loads must be usable: each listed scene has at least one
                    // word, since a word count of 0 is refused on loading.
                    EXPECT_FALSE(manager->sceneWords(name).empty());
                    // The result is ignored because a cut may shorten the condition; the call only
                    // has to stay inside the bytes that were read.
                    manager->conditionCodeForScene(name);
                }
            } else {
                EXPECT_FALSE(error.isEmpty());
            }
        }
    }
}

TEST(ScriptManager, RunTimeTagsAreLowerCasedAndKeptOnce)
{
    ScriptManager manager(kManagerFixtures + ".data", kManagerFixtures + ".metadata");
    // Static tags come from the file. Run-time tags follow them after " + ", as the next checks
    // show.
    EXPECT_EQ(manager.tagsForName("trigger_AlwaysRandom"), "randomscene");
    manager.addTag("@Staple", "trigger_AlwaysRandom");
    manager.addTag("@staple", "trigger_AlwaysRandom");
    EXPECT_EQ(manager.tagsForName("trigger_AlwaysRandom"), "randomscene + @staple");
    manager.addTag("@hot", "trigger_AlwaysRandom");
    // Run-time tags are stored in one string without separators; the "@" marks where the next
    // begins.
    EXPECT_EQ(manager.dynamicTags().value("trigger_AlwaysRandom"), "@staple@hot");
    // Removal ignores case as well and takes out just this tag, so "@staple@hot" becomes "@hot".
    manager.removeTag("@STAPLE", "trigger_AlwaysRandom");
    EXPECT_EQ(manager.tagsForName("trigger_AlwaysRandom"), "randomscene + @hot");
    manager.removeTag("@hot", "trigger_AlwaysRandom");
    EXPECT_FALSE(manager.dynamicTags().contains("trigger_AlwaysRandom")) << "the last tag removes the entry";
    manager.addTag("@a", "trigger_News");
    manager.addTag("@b", "trigger_News");
    // "@*" stands for all run-time tags of the scene, here both @a and @b.
    manager.removeTag("@*", "trigger_News");
    EXPECT_FALSE(manager.dynamicTags().contains("trigger_News"));

    // The log keeps the first error, so it is cleared here; otherwise an earlier message would be
    // mistaken for one from the lookups below.
    Log::resetError();
    EXPECT_EQ(manager.tagsForName("scene_RANDOM"), "") << "the random placeholder has no tags";
    // A null QString also equals "", so this needs a check of its own. Empty means a scene without
    // tags, null means that no such scene was found.
    EXPECT_FALSE(manager.tagsForName("scene_RANDOM").isNull());
    EXPECT_TRUE(Log::firstErrorMessage().isNull()) << Log::firstErrorMessage().toStdString();
    EXPECT_TRUE(manager.tagsForName("nothing").isNull());
    EXPECT_EQ(Log::firstErrorMessage(), "tagsForName: nothing does not exist (name is case-sensitive)");
    EXPECT_TRUE(manager.tagsForName("TRIGGER_NEWS").isNull()) << "tags are looked up by the exact name";
    // A tag must begin with "@" and contain no space, and the scene must exist. Removal enforces
    // the rule about spaces too.
    EXPECT_THROW(manager.addTag("staple", "trigger_News"), NSInternalInconsistencyException);
    EXPECT_THROW(manager.addTag("@a b", "trigger_News"), NSInternalInconsistencyException);
    EXPECT_THROW(manager.addTag("@a", "no_such_scene"), NSInternalInconsistencyException);
    EXPECT_THROW(manager.removeTag("@a b", "trigger_News"), NSInternalInconsistencyException);
}

TEST(ScriptManager, TagWordAnswersFollowTheRunTimeTags)
{
    ScriptManager manager(kManagerFixtures + ".data", kManagerFixtures + ".metadata");
    const QString name = "trigger_AlwaysRandom";  // static tags "randomscene"
    size_t index = 0;
    while (index < manager.scenes().size() && manager.scenes()[index].name != name) ++index;
    // tagWordBits takes a position in scenes(), not the scene's 1-based index, so the position is
    // searched for by name.
    ASSERT_LT(index, manager.scenes().size());
    const char* const words[] = {"randomscene", "@staple", "dom"};
    // Bit i answers for words[i]. The same list is asked again after each change, so an answer
    // remembered from before the change would be noticed.
    const auto bits = [&] { return manager.tagWordBits(index, words, 3); };
    constexpr quint64 kDisabled = ScriptManager::kDisabledTagBit;
    // Bits 0 and 2 are set: "randomscene" matches itself and contains "dom", while "@staple"
    // hasn't been added yet.
    EXPECT_EQ(bits(), 0b101u) << "a word is found inside a longer one";
    manager.addTag("@Staple", name);
    EXPECT_EQ(bits(), 0b111u);
    manager.disableTag("@staple");
    // Disabling a tag leaves the word bits as they are and adds a separate bit, because the scene
    // now carries a disabled tag.
    EXPECT_EQ(bits(), 0b111u | kDisabled);
    manager.enableTag("@staple");
    EXPECT_EQ(bits(), 0b111u);
    manager.removeTag("@staple", name);
    EXPECT_EQ(bits(), 0b101u);
    // Sets the run-time tags of the whole catalogue at once, and the answers must follow just as
    // they do after addTag.
    manager.setDynamicTags({{name, "@staple"}});
    EXPECT_EQ(bits(), 0b111u);
    // "ndom" lies inside "randomscene", so disabled tags are matched as parts of longer words too.
    // Unlike disableTag, this call accepts an entry without "@".
    manager.setDisabledTags({"ndom"});
    EXPECT_EQ(bits(), 0b111u | kDisabled);
    const char* const others[] = {"@staple"};
    // "@staple" is now the first word and so moves from bit 1 to bit 0; "ndom" is still disabled.
    EXPECT_EQ(manager.tagWordBits(index, others, 1), 0b1u | kDisabled) << "another list of words is answered afresh";
    // The number of scenes is the first position past the end.
    EXPECT_THROW(manager.tagWordBits(manager.scenes().size(), words, 3), NSInternalInconsistencyException);
}

TEST(ScriptManager, DisabledTagsAreLowerCasedAndListed)
{
    ScriptManager manager;
    // Disabled tags belong to the catalogue as a whole, so no scenes are needed. Both spellings
    // end up as one entry, which a single enableTag removes.
    manager.disableTag("@Dark");
    manager.disableTag("@dark");
    manager.disableTag("@war");
    EXPECT_TRUE(manager.isTagDisabled("@DARK"));
    EXPECT_EQ(manager.disabledTagString(), "Disabled: @dark @war");
    manager.enableTag("@Dark");
    EXPECT_FALSE(manager.isTagDisabled("@dark"));
    EXPECT_EQ(manager.disabledTagString(), "Disabled: @war");
    EXPECT_THROW(manager.disableTag("dark"), NSInternalInconsistencyException);
}

TEST(ScriptManager, AddingARepeatTagShortensANineYearWait)
{
    ScriptManager manager(kManagerFixtures + ".data", kManagerFixtures + ".metadata");
    // The pointer is kept across the calls below, which change this same record in place.
    SceneMetadata* scene = manager.metadataForName("trigger_Named");
    manager.mayRepeat("trigger_Named", 9);
    EXPECT_EQ(scene->noRepeat, 9);
    // The order matters: the wait is set to 9 first, and adding the tag then cuts it to 3.
    // "@EarlyRepeat" cuts it to 1 instead, whatever the case of its letters.
    manager.addTag("@staple", "trigger_Named");
    EXPECT_EQ(scene->noRepeat, 3);
    manager.mayRepeat("trigger_Quest", 9);
    manager.addTag("@EarlyRepeat", "trigger_Quest");
    EXPECT_EQ(manager.metadataForName("trigger_Quest")->noRepeat, 1);
    manager.mayRepeat("trigger_Code", 4);
    manager.addTag("@staple", "trigger_Code");
    EXPECT_EQ(manager.metadataForName("trigger_Code")->noRepeat, 4) << "only a wait of exactly 9 is shortened";
    EXPECT_THROW(manager.mayRepeat("nothing", 9), NSInternalInconsistencyException);
}

TEST(SceneMetadata, DescriptionNamesTypeUseRunAndRepeat)
{
    SceneMetadata scene;
    scene.index = 4;
    scene.type = 1;
    // Type 1 prints as S, 0 as C and -2 as N; -14 has no letter here and prints as its number. A
    // lastRun of 0 reads as "never run".
    EXPECT_EQ(scene.description(), "[4] S used=F, never run");
    scene.type = 0;
    scene.used = 2;
    scene.lastRun = 33;
    // 91 prints as "noRepeat", while 90 still prints as a number of years; 0 prints nothing. The
    // tags come last.
    scene.noRepeat = 91;
    scene.tags = "rumor";
    EXPECT_EQ(scene.description(), "[4] C used=T, run in 33, noRepeat rumor");
    scene.type = -2;
    scene.noRepeat = 90;
    EXPECT_EQ(scene.description(), "[4] N used=T, run in 33, repeat 90 years rumor");
    scene.type = -14;
    scene.noRepeat = 0;
    scene.tags.clear();
    EXPECT_EQ(scene.description(), "[4] -14 used=T, run in 33");
}

TEST(SampleChapter, TheCompiledScenesHoldTheScriptsTheGameRuns)
{
    // Reads the compiled content from the build folder, not the fixtures, so this fails when a
    // script listed here is renamed or gets another type.
    const QString base = QStringLiteral(VARNHOL_BUILD_CONTENT_DIR "/GD-Galdric");
    ScriptManager manager(base + ".data", base + ".metadata");
    const std::pair<const char*, int32_t> expected[] = {
        {"code_Initial", 0},          {"fragment_TrackSaga", 0},   {"fragment_SeaSeason", 0},
        {"fragment_FireSeason", 0},   {"fragment_EarthSeason", 0}, {"fragment_DarkSeason", 0},
        {"fragment_StormSeason", 0},  {"fragment_SacredTime", 0},  {"fragment_PersonDied", 0},
        {"fragment_TempleChanged", 0}, {"intro_Founding", -14},    {"scene_ThinHarvest", 1},
        {"news_AmberTraders", -2},    {"news_HorseFair", -2},      {"news_RaidersInTheHills", -2},
    };
    for (const auto& [name, type] : expected) {
        const SceneMetadata* scene = manager.metadataForNameReportError(name, false);
        // Stops at the first name that isn't found, because the checks after it read through the
        // pointer.
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->type, type) << name;
        EXPECT_FALSE(manager.sceneWords(name).empty()) << name;
    }
    // Trigger words from kFirstSpecialTrigger upwards stand for special triggers; a scene with a
    // condition stays below that.
    EXPECT_LT(manager.triggerConditionForScene("scene_ThinHarvest"), kFirstSpecialTrigger) << "it has a condition";
    EXPECT_TRUE(manager.tagsForName("news_AmberTraders").contains("@rumor"));
}
