// The cloud key-value store: chapter and tutorial keys, counters, the file behind the local
// store, changes made by another program, and files it must not trust.
#include "platform/Assert.h"
#include "utilities/CVCloud.h"
#include "utilities/CVLocalCloud.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Drives a key-value store kept in a JSON file and checks the outcome both through the store and
// through the file itself. Tests built on the fixture get a temporary folder of their own, so a
// store starts without a file unless the test writes one first. Several stores may open the same
// path within a test, playing a restart or a second program; the file is what they share. Calls
// that take a chapter key need setCurrentChapter first. The last test asks for the process-wide
// store instead.
class Cloud : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("Cloud.json"); }
    // Parses the file without going through the store, so a check sees what was really written and
    // not a value held in memory.
    QJsonObject onDisk() const { return QJsonDocument::fromJson(ReadFileBytes(path())).object(); }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, after the
    // stores local to the test are gone.
    QTemporaryDir dir;
};
}  // namespace

TEST_F(Cloud, CountersLiveUnderTheChapterAndTheKey)
{
    CVLocalCloud cloud(path());
    cloud.setCurrentChapter("Sample");
    // No record exists yet, so the counter starts from 0 and this call stores 1.
    cloud.incrementIntegerForChapterKey(kCloudKeyPlays);
    EXPECT_EQ(cloud.integerForKey("Sample:plays"), 1);
    cloud.incrementIntegerForChapterKey(kCloudKeyPlays);
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyPlays), 2);
    cloud.setBoolForChapterKey(true, "shownIntro");
    cloud.setIntegerForTutorialKey(3, "Tutorial", "note7");
    cloud.setBoolForTutorialKey(true, "Tutorial", "shown7");
    EXPECT_EQ(cloud.dictionaryRepresentation(),
              (QVariantMap{{"Sample:plays", 2}, {"Sample:shownIntro", true}, {"Tutorial:note7", 3},
                           {"Tutorial:shown7", true}}));
    EXPECT_EQ(cloud.integerForTutorial("Tutorial", "note7"), 3);
    EXPECT_TRUE(cloud.boolForTutorial("Tutorial", "shown7"));
    EXPECT_FALSE(cloud.boolForTutorial("Tutorial", "never"));

    cloud.removeChapterKey(kCloudKeyPlays);
    // The integer reader gives 0 for a missing key too, so the next check is needed to show that
    // the record was deleted and not set to 0.
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyPlays), 0);
    EXPECT_FALSE(cloud.dictionaryRepresentation().contains("Sample:plays"));
}

TEST_F(Cloud, AChapterKeyNeedsTheCurrentChapter)
{
    CVLocalCloud cloud(path());
    // EXPECT_THROW could not look at the reason, hence the try block; FAIL is reached only if the
    // call returns normally.
    try {
        cloud.incrementIntegerForChapterKey(kCloudKeyPlays);
        FAIL() << "expected the assertion";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().contains("currentChapter set")) << e.what();
        EXPECT_TRUE(e.reason().contains("CVCloud")) << "names the source file: " << e.what();
    }
    // The assertion has to come before the write, or a record without a chapter would stay behind.
    EXPECT_TRUE(cloud.dictionaryRepresentation().isEmpty());
}

TEST_F(Cloud, ValuesOutliveTheStoreThatWroteThem)
{
    {
        CVLocalCloud cloud(path());
        cloud.setCurrentChapter("Sample");
        cloud.setIntegerForChapterKey(412, kCloudKeyYear);
        cloud.setBool(true, "plain");
    }
    CVLocalCloud later(path());
    later.setCurrentChapter("Sample");
    EXPECT_EQ(later.integerForChapterKey(kCloudKeyYear), 412);
    EXPECT_TRUE(later.boolForKey("plain"));
    // QJsonValue::toInteger gives 0 for a string, so 412 shows that the value was not written as
    // text.
    EXPECT_EQ(onDisk().value("Sample:year").toInteger(), 412) << "integers are stored as numbers";
    EXPECT_TRUE(onDisk().value("plain").isBool()) << "booleans as booleans";
}

TEST_F(Cloud, RemovingAChapterRemovesEveryKeyThatBeginsWithIt)
{
    CVLocalCloud cloud(path());
    // The prefix is compared without a colon: removing "Sample" also takes "Sample2:plays".
    for (const char* key : {"Sample:plays", "Sample2:plays", "Other:plays", "plain", "Tutorial:shown1", "Trainer:x"})
        cloud.setInteger(1, key);
    cloud.removeChapter("Sample");
    // QVariantMap sorts its keys by character code, so "plain" comes after the capitalised ones.
    EXPECT_EQ(cloud.dictionaryRepresentation().keys(), (QStringList{"Other:plays", "Trainer:x", "Tutorial:shown1", "plain"}));
    cloud.removeChapter("Tutorial");
    EXPECT_FALSE(cloud.dictionaryRepresentation().contains("Tutorial:shown1"));
    EXPECT_THROW(cloud.removeChapter(QString()), NSInternalInconsistencyException) << "an empty prefix would take all";
    cloud.removeAllKeys();
    EXPECT_TRUE(cloud.dictionaryRepresentation().isEmpty());
    EXPECT_TRUE(CVLocalCloud(path()).dictionaryRepresentation().isEmpty()) << "the file is emptied too";
}

TEST_F(Cloud, NumbersReadAsThirtyTwoBitsAndBooleansAndIntegersCrossOver)
{
    // 4294967301 keeps its low 32 bits, which are 5, and 2147483648 is 2^31, which reads as the
    // lowest int.
    WriteFileBytes(path(), R"({"big": 4294967301, "top": 2147483648, "neg": -7, "yes": true, "two": 2, "zero": 0,
                               "text": "seven"})");
    CVLocalCloud cloud(path());
    const struct {
        const char* key;
        int integer;
        // True for any nonzero number, -7 and 2 included, and false for the text and the missing
        // key.
        bool boolean;
    } cases[] = {
        {"big", 5, true},  // written by another device as 2^32 + 5
        {"top", -2147483647 - 1, true},
        {"neg", -7, true},
        {"yes", 1, true},
        {"two", 2, true},
        {"zero", 0, false},
        {"text", 0, false},  // not ours: reads as nothing
        {"absent", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cloud.integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(cloud.boolForKey(c.key), c.boolean) << c.key;
    }
    // Writing an unrelated key makes the store save its file, which is when a record of a foreign
    // type could get lost.
    cloud.setInteger(1, "other");
    EXPECT_EQ(onDisk().value("text").toString(), "seven") << "records we cannot read are kept";
}

TEST_F(Cloud, ACounterStopsAtTheTop)
{
    CVLocalCloud cloud(path());
    cloud.setCurrentChapter("Sample");
    cloud.setIntegerForChapterKey(2147483647, kCloudKeyPlays);
    // Adding 1 to the highest int would overflow, so the counter has to stay where it is.
    cloud.incrementIntegerForChapterKey(kCloudKeyPlays);
    EXPECT_EQ(cloud.integerForChapterKey(kCloudKeyPlays), 2147483647);
}

TEST_F(Cloud, ChangesByAnotherProgramAreReadAndAnnounced)
{
    CVLocalCloud mine(path());
    mine.setCurrentChapter("Sample");
    mine.setIntegerForChapterKey(1, kCloudKeyPlays);

    QStringList changed;
    int posts = 0;
    // The lambda holds posts, changed and mine by reference, so the observer is removed at the
    // end, before they go out of scope.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kCloudDidChangeExternallyNotification, [&](const Notification& n) {
            ++posts;
            EXPECT_EQ(n.object, &mine);
            changed = n.userInfo.value("changedKeys").toStringList();
        });

    QThread::msleep(5);  // a later modification time, as another program's write would have
    {
        CVLocalCloud theirs(path());  // a sibling chapter app
        theirs.setInteger(9, "Sample:victories");
        theirs.setInteger(4, "Sample:plays");
    }
    EXPECT_EQ(mine.integerForChapterKey(kCloudKeyVictories), 9) << "read fresh at each use";
    EXPECT_EQ(posts, 0) << "observers hear of it on the main queue, not inside a read";
    DrainMainQueue(0);
    // Two writes noticed by one read make a single post that lists both keys.
    EXPECT_EQ(posts, 1);
    changed.sort();
    EXPECT_EQ(changed, (QStringList{"Sample:plays", "Sample:victories"}));

    // The other store left the count at 4, so the increment must give 5; starting from the 1 that
    // mine wrote itself would give 2 and undo the other write.
    mine.incrementIntegerForChapterKey(kCloudKeyPlays);
    EXPECT_EQ(CVLocalCloud(path()).integerForKey("Sample:plays"), 5) << "a write builds on the other program's values";
    DrainMainQueue(0);
    EXPECT_EQ(posts, 1) << "our own writes are not changes from elsewhere";
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(Cloud, AFileItCannotReadIsSetAsideNotOverwritten)
{
    // The third content is well-formed JSON around a 2 MiB string, so only its size can turn it
    // down.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"Sample:plays\": 3,"},
        {"not an object", "[1, 2, 3]"},
        {"far too large", "{\"k\": \"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the copy set aside in the previous case would still be there when the next
        // one is compared.
        QFile::remove(path() + ".unreadable");
        WriteFileBytes(path(), c.content);
        CVLocalCloud cloud(path());
        EXPECT_TRUE(cloud.dictionaryRepresentation().isEmpty());
        cloud.setInteger(1, "plain");
        EXPECT_EQ(ReadFileBytes(path() + ".unreadable"), c.content) << "the old file is kept whole";
        EXPECT_EQ(CVLocalCloud(path()).integerForKey("plain"), 1) << "and the store works on";
    }
}

TEST(SharedCloud, IsALocalStoreInTheDataFolder)
{
    CVCloud::resetSharedCloudManager();
    // A pointer dynamic_cast gives null on a type mismatch, and the ASSERT then ends the test
    // before local is used.
    auto* local = dynamic_cast<CVLocalCloud*>(&CVCloud::sharedCloudManager());
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->filePath().startsWith(qEnvironmentVariable("VARNHOL_HOME")));
    EXPECT_EQ(&CVCloud::sharedCloudManager(), local);
}
