// The compiled scene files: field readers, the writer's layout and the trigger kinds.
#include "script/SceneFiles.h"
#include "script/ScriptLimits.h"

#include <gtest/gtest.h>

// Pins the byte format of compiled scenes from both sides. Hand-written bytes go through the field
// readers first. The writer's data image is then compared as literal hex, while its metadata image
// is walked with those same readers, so a reader failure also shows up in the layout test. The
// remaining tests cover the writer's refusals, which must leave both images empty, and the mapping
// from a trigger word and tags to a scene type.
TEST(SceneFileReaders, NumbersAreLittleEndianAndZeroWhenTheStreamEnds)
{
    SceneFileCursor in(QByteArray::fromHex("fffe" "3412" "78563412" "01"));
    bool ok = false;
    // Low byte first, so ff fe is 0xFEFF, which is -257 as a signed value.
    EXPECT_EQ(ReadInt16(in, &ok), int16_t(0xFEFF));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadUInt16(in, &ok), 0x1234);
    EXPECT_EQ(ReadInt32(in, &ok), 0x12345678);
    EXPECT_EQ(ReadInt16(in, &ok), 0) << "one byte left: the value is not there";
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadInt32(in), 0);
}

TEST(SceneFileReaders, StringFieldsKeepTheirEvenLength)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;  // null: no string
        bool ok;
        // Includes the two length bytes: "abc" takes 2 + 3 + 1 pad byte = 6, leaving Z for the
        // next field.
        qint64 consumed;
    };
    // ok tells whether the field was complete, not whether its text was usable: bad UTF-8 still
    // gives true and is stepped over. A zero byte shortens the text but not the field.
    const Case cases[] = {
        {"odd length has a pad byte", QByteArray::fromHex("0300") + "abc" + QByteArray(1, '\0') + "Z", "abc", true, 6},
        {"even length has none", QByteArray::fromHex("0200") + "abZ", "ab", true, 4},
        {"empty is followed by nothing", QByteArray::fromHex("0000") + "Z", "", true, 2},
        {"text ends at a zero byte", QByteArray::fromHex("0400") + QByteArray("ab\0c", 4), "ab", true, 6},
        {"not UTF-8 gives no string", QByteArray::fromHex("0200c328"), QString(), true, 4},
        {"UTF-8 is decoded", QByteArray::fromHex("0200c3a6"), QString::fromUtf8("\xc3\xa6"), true, 4},
        {"negative length", QByteArray::fromHex("ffff") + "abcd", QString(), false, 2},
        {"runs past the end", QByteArray::fromHex("0900") + "abc", QString(), false, 5},
        {"pad byte missing", QByteArray::fromHex("0100") + "a", QString(), false, 3},
    };
    for (const Case& c : cases) {
        SceneFileCursor in(c.bytes);
        // Starts as the opposite of the expected answer, so a reader that leaves ok alone fails.
        bool ok = !c.ok;
        const QString text = ReadScriptString(in, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        // Qt compares a null and an empty string as equal, so the text comparison alone would not
        // tell them apart.
        EXPECT_EQ(text.isNull(), c.text.isNull()) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(in.pos(), c.consumed) << c.name;
    }
}

TEST(SceneFileReaders, WordsStopAtTheEndOfTheStream)
{
    SceneFileCursor in(QByteArray::fromHex("01000200ff"));
    std::vector<uint16_t> words;
    // Three words need 6 bytes and only 5 are there; the two that would fit are not handed out
    // either.
    EXPECT_FALSE(ReadScriptWords(in, 3, &words));
    EXPECT_TRUE(words.empty());
    in.seek(0);
    ASSERT_TRUE(ReadScriptWords(in, 2, &words));
    EXPECT_EQ(words, (std::vector<uint16_t>{1, 2}));
}

TEST(SceneFileWriter, LaysOutHeadersRecordsTriggersAndConditions)
{
    CompiledScene a;
    a.name = "abc";  // odd: one pad byte
    a.tags = "rumor";
    a.condition = {0x1001, 0x0400};
    a.words = {0x1005, 0x0400};
    CompiledScene b;
    b.name = "bb";
    b.trigger = 0xFFF4;
    b.words = {0x0400};
    SceneFileImages images;
    QString error;
    ASSERT_TRUE(WriteSceneFiles({a, b}, 0x01020304, &images, &error)) << error.toStdString();

    // Data file: version, stamp, then each scene's count and words.
    EXPECT_EQ(images.data.toHex(), QByteArray("0100" "04030201" "0200" "0510" "0004" "0100" "0004"));

    SceneFileCursor meta(images.metadata);
    EXPECT_EQ(ReadInt16(meta), 1);
    EXPECT_EQ(ReadInt32(meta), 0x01020304);
    EXPECT_EQ(ReadInt16(meta), 2);
    const int32_t records = ReadInt32(meta);
    const int32_t triggers = ReadInt32(meta);
    const int32_t conditions = ReadInt32(meta);
    EXPECT_EQ(records, kMetadataHeaderSize);
    EXPECT_EQ(images.metadata.mid(records, 4), QByteArray("necs")) << "the cookie in file order";

    meta.seek(records);
    ReadInt32(meta);
    const uint32_t triggerA = uint32_t(ReadInt32(meta));
    EXPECT_EQ(uint32_t(ReadInt32(meta)), uint32_t(kDataHeaderSize));
    EXPECT_EQ(ReadScriptString(meta), "abc");
    EXPECT_EQ(ReadScriptString(meta), "rumor");
    EXPECT_EQ(ReadInt32(meta), kSceneRecordCookie);
    const uint32_t triggerB = uint32_t(ReadInt32(meta));
    // Scene a took 6 bytes of the data file: a 2-byte count and two 2-byte words.
    EXPECT_EQ(uint32_t(ReadInt32(meta)), uint32_t(kDataHeaderSize + 6));
    EXPECT_EQ(ReadScriptString(meta), "bb");
    EXPECT_EQ(ReadScriptString(meta), "");
    // The records must end exactly where the trigger block starts, pad bytes of the odd-length
    // strings included.
    EXPECT_EQ(meta.pos(), triggers);

    meta.seek(triggerA);
    EXPECT_EQ(ReadUInt16(meta), 0) << "the first condition starts at word 0 of the block";
    meta.seek(triggerB);
    EXPECT_EQ(ReadUInt16(meta), 0xFFF4);
    meta.seek(conditions);
    std::vector<uint16_t> code;
    ASSERT_TRUE(ReadScriptWords(meta, 2, &code));
    EXPECT_EQ(code, a.condition);
}

TEST(SceneFileWriter, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* name;
        CompiledScene scene;
    };
    CompiledScene empty;
    empty.name = "empty";
    CompiledScene huge;
    huge.name = "huge";
    huge.words.assign(LARGEST_SCENE + 1, 0);
    CompiledScene longCondition;
    longCondition.name = "cond";
    longCondition.words = {0x0400};
    longCondition.condition.assign(kConditionBufferWords + 1, 0);
    CompiledScene longName;
    longName.name = QString(kLargestScriptString + 1, u'n');
    longName.words = {0x0400};
    CompiledScene noCode;
    noCode.name = "nocode";
    noCode.words = {0x0400};
    // 12 is not a kind word, so it stands for a condition, and this scene has no condition words.
    noCode.trigger = 12;
    for (const Case& c : {Case{"no words", empty}, Case{"too many words", huge}, Case{"condition too long", longCondition},
                          Case{"name too long", longName}, Case{"condition trigger without code", noCode}}) {
        SceneFileImages images;
        QString error;
        EXPECT_FALSE(WriteSceneFiles({c.scene}, 1, &images, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(images.data.isEmpty() && images.metadata.isEmpty()) << c.name;
    }

    CompiledScene largest;
    largest.name = "largest";
    largest.words.assign(LARGEST_SCENE, 0);
    SceneFileImages images;
    EXPECT_TRUE(WriteSceneFiles({largest}, 1, &images, nullptr)) << "a scene of exactly the limit is written";
}

TEST(SceneTriggerKinds, EachTriggerWordGivesItsType)
{
    struct Case {
        uint16_t word;
        const char* tags;
        int32_t type;
    };
    // Tags decide only for 0xFFFF and for words below 0xFFF0, where "rumor" or "randomscene"
    // anywhere in them turns 1 into -2. 0xFFFE stays 1 whatever its tags, and the unassigned words
    // 0xFFF6 and 0xFFFD give -1.
    const Case cases[] = {
        {0xFFF0, "", -2},          {0xFFF1, "", -3},      {0xFFF2, "", -10},          {0xFFF3, "", -12},
        {0xFFF4, "", 0},           {0xFFF5, "", -14},     {0xFFFE, "", 1},            {0xFFFE, "randomscene", 1},
        {0xFFFF, "", 1},           {0xFFFF, "rumor", -2}, {0xFFFF, "x randomscene", -2}, {0, "", 1},
        {0xFFEF, "@rumor", -2},    {0xFFF6, "", -1},      {0xFFFD, "rumor", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneTypeForTrigger(c.word, QString::fromLatin1(c.tags)), c.type) << std::hex << c.word << " " << c.tags;
    // Comparing addresses also catches a duplicate name, since one of the two entries would then
    // find the other.
    for (const SceneTriggerKind& kind : kSceneTriggerKinds) EXPECT_EQ(SceneTriggerKindNamed(kind.name), &kind);
    EXPECT_EQ(SceneTriggerKindNamed("sometimes"), nullptr);
}
