// Concerns: the template catalogue, making concerns and omens, cancellation, priority, texts,
// the trace form and the saved record.
#include "game/Concern.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "RuleTestSupport.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Writes a data file (with the strict-globals file beside it) into the folder.
QString writeLua(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    // QFile::copy does not overwrite, so a second call for the same folder leaves the first copy
    // in place and its false result does not matter.
    QFile::copy(FixturePath(QStringLiteral("lua/Strict.lua")), dir.filePath(QStringLiteral("Strict.lua")));
    const QString path = dir.filePath(name);
    WriteFileBytes(path, text);
    return path;
}

// A game of the sample chapter keeps the time; the catalogue is the sample's, loaded afresh.
class ConcernTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game comes first because concerns take their times from it. The catalogue must be
        // emptied before loading, since a load into a filled catalogue changes nothing and would
        // leave an earlier test's templates in use.
        game = &Game::startUnitTest();
        Concern::resetCatalogueForTesting();
        Concern::loadConcernsFrom(SampleDataFile(QStringLiteral("Concerns")));
    }
    void TearDown() override
    {
        // Both the game and the catalogue outlive the fixture object, so they are cleared here;
        // otherwise the next test would start with this one's time and templates.
        Game::reset();
        Concern::resetCatalogueForTesting();
    }

    // Not owned: it points at the game that startUnitTest hands out, and must not be used after
    // Game::reset.
    Game* game = nullptr;
};

}  // namespace

// Guards the sample data against edits that drop a template by its id. An id without a template
// raises a failure instead of returning an empty concern, so each one listed must be present.
TEST_F(ConcernTest, SampleCatalogueHoldsTheWarningsOmensAndGenericsThatTheRulesUse)
{
    const int used[] = {101, 105, 106, 107, 109, 121, 122, 123, 124, 125, 126, 127, 205, 206, 207, 209, 212,
                        304, 305, 401, 402, 403, 502, 503, 521, 522, 524, 601, 609, 614, 615, 616, 617, 618,
                        621, 624, 627, 628, 641, 642, 646};
    for (int id : used) EXPECT_EQ(Concern::concernWithID(id)->concernID(), id) << id;
    const QList<const Concern*> omens = Concern::allOmens();
    ASSERT_GE(omens.size(), 10);
    // Counts the omens below neutral. The two checks after the loop need at least one such omen
    // and at least one that is not, so the sample can never hold only one kind.
    int bad = 0;
    for (const Concern* omen : omens) {
        EXPECT_EQ(omen->type(), kOmenConcern);
        EXPECT_TRUE(omen->value() >= kOmenTerrible && omen->value() <= kOmenGood) << omen->concernID();
        EXPECT_FALSE(omen->omenSaga().isEmpty()) << omen->concernID();
        EXPECT_FALSE(omen->omenText().isEmpty()) << omen->concernID();
        bad += omen->value() < kOmenNeutral;
    }
    EXPECT_GT(bad, 0);
    EXPECT_LT(bad, omens.size());
}

// Each file breaks one rule, and the message must name the record by its id, or by its name when
// the id is what is missing. Wrong keys are named too, whether unknown, of the wrong type or
// read-only.
TEST_F(ConcernTest, RefusedTemplatesNameTheFault)
{
    struct Case {
        const char* lua;
        const char* failure;
    };
    const Case cases[] = {
        {"return { { concernID = 900, type = 4, screen = 1, name = 'Dull' } }", "Invalid omen value for 900"},
        {"return { { concernID = 900, type = 1, screen = 1 }, { concernID = 900, type = 2, screen = 2 } }",
         "duplicate concern 900"},
        {"return { { type = 1, screen = 1, name = 'Nameless' } }", "Invalid or missing concernID for Nameless"},
        {"return { { concernID = 900, screen = 1 } }", "Invalid or missing type for 900"},
        {"return { { concernID = 900, type = 1 } }", "Invalid or missing screen for 900"},
        {"return { { concernID = 900, type = 1, screen = 1, colour = 3 } }", "unknown key colour"},
        {"return { { concernID = 900, type = 1, screen = 'Clan' } }", "key screen takes a number"},
        {"return { { concernID = 900, type = 1, screen = 1, priority = 3 } }", "priority is read-only"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = writeLua(dir, QStringLiteral("GD-Concerns.lua"), c.lua);
        // Without this, templates left by an earlier load would make the next one a no-op, and the
        // refusal would never be raised.
        Concern::resetCatalogueForTesting();
        const QString failure = FailureOf([&] { Concern::loadConcernsFrom(path); });
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.failure))) << c.lua << " -> " << failure.toStdString();
        // A refused file leaves nothing behind. The duplicate case shows it best: its first record
        // is valid on its own, yet it is not kept either.
        EXPECT_EQ(Concern::templateCount(), 0) << c.lua;
    }
}

// A value of 0 is refused only for omens, so this type 1 template loads. The test also pins that
// loading is skipped while the catalogue holds anything, which is why the fixture and the other
// tests reset it first.
TEST_F(ConcernTest, NonOmenTemplateMayHaveNoValueAndAFilledCatalogueStaysUnderTests)
{
    QTemporaryDir dir;
    const QString path = writeLua(dir, QStringLiteral("GD-Concerns.lua"),
                                  "return { { concernID = 900, type = 1, screen = 1, value = 0, name = 'Calm' } }");
    const int sampleCount = Concern::templateCount();
    Concern::loadConcernsFrom(path);
    // The count is still the sample's: the new file neither replaced the templates nor added its
    // own to them.
    EXPECT_EQ(Concern::templateCount(), sampleCount);
    Concern::resetCatalogueForTesting();
    Concern::loadConcernsFrom(path);
    EXPECT_EQ(Concern::templateCount(), 1);
    EXPECT_EQ(Concern::concernWithID(900)->name(), QStringLiteral("Calm"));
}

// The arguments after the id are the reason, the value, the duration and the clan. The duration is
// counted from the game's time, so 5 turns at time 40 end at 45.
TEST_F(ConcernTest, ConcernsAndOmensFromTemplates)
{
    game->setTime(40);
    ConcernPtr stress = Concern::concernWithID(concern_MoraleStress, QStringLiteral("|the feast failed"), 2, 5, 1);
    EXPECT_EQ(stress->type(), kOngoingConcern);
    EXPECT_EQ(stress->screen(), screen_Clan);
    EXPECT_EQ(stress->value(), 2);
    EXPECT_EQ(stress->lastChangeValue(), 2);
    EXPECT_EQ(stress->lastChangeTime(), 40);
    EXPECT_EQ(stress->ends(), 45);
    EXPECT_EQ(stress->clan(), 1);
    EXPECT_EQ(stress->positiveName(), QStringLiteral("High spirits"));

    // The general constructor gives an omen the value it is handed; omenWithID keeps the balance.
    EXPECT_EQ(Concern::concernWithID(concern_ChildrenGoodOmen, QString(), 3, 0)->value(), 3);
    ConcernPtr omen = Concern::omenWithID(concern_ChildrenGoodOmen);
    EXPECT_EQ(omen->value(), kOmenGood);
    // An omen made by omenWithID lasts twelve turns: 40 + 12.
    EXPECT_EQ(omen->ends(), 52);
    EXPECT_FALSE(omen->omenSaga().isEmpty());
    // Given the id alone, an omen still carries a value of its own, while this ongoing concern
    // starts at 0.
    EXPECT_EQ(Concern::concernWithID(concern_ChildrenBadOmen)->value(), kOmenBad);
    EXPECT_EQ(Concern::concernWithID(concern_MoraleStress)->value(), 0);

    // Both misuses raise a failure naming the id: asking for an omen from a template of another
    // type, and asking for an id that has no template.
    EXPECT_FAILURE_CONTAINS(Concern::omenWithID(concern_MoraleStress), "omenWithID: 102 template not omen");
    EXPECT_FAILURE_CONTAINS(Concern::concernWithID(998), "concernWithID: 998 had no template");
}

// Two concerns cancel when they share an id, their values sum to zero and they end together. Ends
// of 20 and 21 are already too far apart, yet 1000 and 1005 match, because ends that distant are
// treated alike. Two zero values also sum to zero and cancel.
TEST_F(ConcernTest, CancellationRule)
{
    struct Case {
        // The ends columns are passed as durations, so both concerns are shifted by the same game
        // time and the gap between them stays as written.
        int heldID, heldValue, heldEnds, heldClan;
        int newID, newValue, newEnds, newClan;
        bool cancels;
    };
    const Case cases[] = {
        {102, 2, 30, 0, 102, -2, 30, 0, true},
        {102, 0, 30, 0, 102, 0, 30, 0, true},
        {102, 2, 1000, 0, 102, -2, 1005, 0, true},
        {102, 2, 20, 0, 102, -2, 21, 0, false},
        {102, 2, 30, 0, 101, -2, 30, 0, false},
        {102, 2, 30, 0, 102, -1, 30, 0, false},
        {109, 2, 30, 0, 109, -2, 30, 0, false},  // a held generic concern never cancels
        {102, 2, 30, 1, 102, -2, 30, 0, false},  // push concerns neither cancel
        {102, 2, 30, 0, 102, -2, 30, 1, false},  // nor are cancelled
    };
    for (const Case& c : cases) {
        ConcernPtr held = Concern::concernWithID(c.heldID, QString(), c.heldValue, c.heldEnds, c.heldClan);
        ConcernPtr added = Concern::concernWithID(c.newID, QString(), c.newValue, c.newEnds, c.newClan);
        EXPECT_EQ(held->cancelsConcern(*added), c.cancels) << c.heldID << "/" << c.heldValue << "/" << c.heldEnds;
    }
}

// For an ordinary ongoing concern the size of the value counts, and the harmful sign weighs two
// more than the helpful one: 3 gives 9 and -3 gives 7. Certain reason names lower it, "Undead
// Livestock" by four and "Protection" by two, and an end 56 turns away lowers it by three.
// Warnings go by their age instead: 30, 20, then 0.
TEST_F(ConcernTest, PriorityByKind)
{
    game->setTime(10);
    struct Case {
        int id;
        int value;
        int duration;
        // The part before the first bar is the reason's name, which can change the priority; the
        // text after it is only for display.
        const char* why;
        qint64 priority;
    };
    const Case cases[] = {
        {concern_MoraleStress, 3, 0, "", 9},
        {concern_MoraleStress, -3, 0, "", 7},
        {concern_MoraleStress, 3, 0, "Undead Livestock|they walk", 5},
        {concern_MoraleStress, -3, 0, "Undead Livestock|they walk", 3},
        {concern_MoraleStress, 3, 0, "Protection||Sorvan keeps us", 7},
        {concern_MoraleStress, 3, 56, "", 6},  // ends far off
        {concern_FoodBounty, -2, 0, "", 2},
        {concern_GrazingStress, 2, 0, "", 12},
        {concern_BadLuck, 2, 3, "", 25},
        {concern_SicknessWarning, 1, 0, "", 30},
        {concern_SicknessWarning, -1, 0, "", 20},
        {concern_SicknessWarning, -2, 0, "", 0},
        {concern_ChildrenGoodOmen, kOmenGood, 12, "", 15},
        {concern_FieldsStress, 2, 999, "", 7},
        {concern_FieldsStress, 0, 999, "", -1},
        {concern_ExtraWorshippers, 3, 999, "", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Concern::concernWithID(c.id, QString::fromUtf8(c.why), c.value, c.duration)->priority(), c.priority)
            << c.id << " " << c.value << " " << c.why;
    // A concern built without a template has no known type and gets -1, the same as a fields
    // concern of value 0.
    Concern unknownKind;
    EXPECT_EQ(unknownKind.priority(), -1);
}

// A reason is written "name|text". The name may be empty, and the template's is used then. The
// text is joined with "because" while the value keeps the sign the concern was made with, and with
// "despite" once that sign has turned.
TEST_F(ConcernTest, NamesAndReasons)
{
    ConcernPtr named = Concern::concernWithID(concern_MoraleStress, QStringLiteral("Feud|the Corlings burnt our hay"), 2, 0);
    EXPECT_EQ(named->name(), QStringLiteral("Feud"));
    EXPECT_EQ(named->whyText(), QStringLiteral("because the Corlings burnt our hay"));
    EXPECT_EQ(named->dashboardText(), QStringLiteral("Feud"));
    named->setValue(-1);
    EXPECT_EQ(named->whyText(), QStringLiteral("despite the Corlings burnt our hay"));
    EXPECT_EQ(named->dashboardText(), QStringLiteral("Feud"));  // the reason's own name wins

    ConcernPtr plain = Concern::concernWithID(concern_MoraleStress, QStringLiteral("Feud||the hay burnt"), 2, 0);
    // The double bar alone is enough to drop the linking word: the reason stays bare even with
    // justWhy at 0.
    plain->setJustWhy(0);
    EXPECT_EQ(plain->whyText(), QStringLiteral("the hay burnt"));

    ConcernPtr unnamed = Concern::concernWithID(concern_MoraleStress, QStringLiteral("|the feast failed"), -2, 0);
    EXPECT_EQ(unnamed->name(), QStringLiteral("Low spirits"));
    // At -2 this concern is good for the clan, so the dashboard shows the template's positive name
    // while name() keeps the ordinary one.
    EXPECT_EQ(unnamed->dashboardText(), QStringLiteral("High spirits"));
    EXPECT_EQ(unnamed->whyText(), QStringLiteral("because the feast failed"));
    unnamed->setJustWhy(1);
    EXPECT_EQ(unnamed->whyText(), QStringLiteral("the feast failed"));
    unnamed->setJustWhy(4);  // unchanged only when the concern is good
    EXPECT_EQ(unnamed->whyText(), QStringLiteral("the feast failed"));
    // With justWhy still at 4, turning the value from good to bad brings the linking word back.
    unnamed->setValue(2);
    EXPECT_EQ(unnamed->whyText(), QStringLiteral("despite the feast failed"));

    // Without a reason the text is empty, not a lone "because".
    EXPECT_EQ(Concern::concernWithID(concern_MoraleStress, QString(), 2, 0)->whyText(), QString());
}

// Whether a value is good depends on the template, not on its sign alone: 2 is bad for the morale
// concern, while 1 is good for the generic wealth one. Warnings count as neither, so code must not
// take "not negative" to mean "positive".
TEST_F(ConcernTest, GoodAndBad)
{
    ConcernPtr burden = Concern::concernWithID(concern_MoraleStress, QString(), 2, 0);
    EXPECT_TRUE(burden->isNegative());
    EXPECT_FALSE(burden->isPositive());
    burden->setValue(-2);
    EXPECT_FALSE(burden->isNegative());
    EXPECT_TRUE(burden->isPositive());
    ConcernPtr feared = Concern::concernWithID(concern_Fearsomeness, QString(), -2, 0);
    EXPECT_FALSE(feared->isPositive());  // favorable 2: never counted
    EXPECT_FALSE(feared->isNegative());
    ConcernPtr benefit = Concern::concernWithID(concern_WealthGeneric, QString(), 1, 999);
    EXPECT_TRUE(benefit->isGeneric());
    EXPECT_TRUE(benefit->isPositive());
    ConcernPtr warning = Concern::concernWithID(concern_FoodLowWarning, QString(), 1, 0);
    EXPECT_FALSE(warning->isPositive());
    EXPECT_FALSE(warning->isNegative());
}

// Ageing takes a warning from 1 to -1 and then to -2, skipping 0, and it stays at -2 from there
// on. The trace form shows this as [high] falling to [low], with the priority going from 30 to 0.
TEST_F(ConcernTest, WarningsAgeAndTraceForms)
{
    game->setTime(3);
    ConcernPtr warning = Concern::concernWithID(concern_FoodLowWarning, QStringLiteral("the stores are low today"), 1, 0);
    EXPECT_EQ(warning->description(),
              QStringLiteral("concern_FoodLowWarning kWarningConcern Food is running low {the stores are…} [high] p30 (ends 3)"));
    warning->ageWarning();
    EXPECT_EQ(warning->value(), -1);
    warning->ageWarning();
    EXPECT_EQ(warning->value(), -2);
    EXPECT_TRUE(warning->description().endsWith(QStringLiteral(" [low] p0 (ends 3)")));
    warning->ageWarning();
    EXPECT_EQ(warning->value(), -2);
    // Only warnings may age; calling it on an ongoing concern raises a failure.
    EXPECT_FAILURE_CONTAINS(Concern::concernWithID(concern_MoraleStress)->ageWarning(), "Not a warning");

    // At time 0 an end equals its duration, so the omen ends at 12. The ongoing concern's end is
    // then 0, which the trace form leaves out until extendBy(4) sets a real one.
    game->setTime(0);
    EXPECT_EQ(Concern::omenWithID(concern_ChaosBadOmen)->description(),
              QStringLiteral("concern_ChaosBadOmen kOmenConcern Chaos omen {} kOmenTerrible p15 (ends 12)"));
    ConcernPtr stress = Concern::concernWithID(concern_MoraleStress, QString(), -2, 0);
    EXPECT_EQ(stress->description(), QStringLiteral("concern_MoraleStress kOngoingConcern Low spirits {} -2 p6"));
    stress->extendBy(4);
    EXPECT_TRUE(stress->description().endsWith(QStringLiteral(" (ends 4)")));
}

// Covers an ongoing concern with a named reason, an omen and a warning. The keys compared include
// texts and the computed priority, so the loaded concern must behave like the original and not
// merely hold the same numbers.
TEST_F(ConcernTest, SavedRecordRoundTrips)
{
    game->setTime(7);
    std::vector<ConcernPtr> saved;
    saved.push_back(Concern::concernWithID(concern_MoraleStress, QStringLiteral("Feud|hay"), -3, 4, 1));
    // Two different numbers, so that writing or reading the two fields in swapped order would
    // show.
    saved.back()->setPerson1(5);
    saved.back()->setPerson2(6);
    saved.push_back(Concern::omenWithID(concern_ChaosBadOmen));
    saved.push_back(Concern::concernWithID(concern_SicknessWarning, QString(), -1, 0));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("concerns.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { for (const ConcernPtr& concern : saved) concern->saveTo(file); });
    SaveFile file;
    file.openForLoadFrom(path);
    // Records carry no index here, so they must be read in the order they were written; one that
    // read too much or too little would upset those after it. A fresh concern each time keeps
    // values from the previous record out.
    for (const ConcernPtr& original : saved) {
        Concern loaded;
        loaded.initFrom(file);
        for (const char* key : {"concernID", "type", "screen", "secondScreen", "value", "ends", "lastChangeText",
                                "lastChangeTime", "lastChangeValue", "clan", "favorable", "omenSaga", "omenText",
                                "name", "positiveName", "justWhy", "person1", "person2", "priority"})
            EXPECT_EQ(loaded.valueForKey(QLatin1String(key)), original->valueForKey(QLatin1String(key))) << key;
    }
    file.close();
    // Version 14 added two integers to the record. The count for 13 must stay at six, or older
    // files would be read out of step.
    EXPECT_EQ(Concern().int32PropertiesForVersion(13).size(), 6);
    EXPECT_EQ(Concern().int32PropertiesForVersion(14).size(), 8);
}

TEST_F(ConcernTest, RecordsOfAnEarlierChapterAndUnknownIds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("concerns.vh"));
    WriteSaveFile(path, [&](SaveFile& file) {
        Concern::concernWithID(concern_MoraleStress, QString(), 2, 0)->saveTo(file);
        // Built by hand because concernWithID refuses 998; saving, unlike loading, does not need a
        // template.
        Concern stray;
        stray.setConcernID(998);
        stray.saveTo(file);
    });
    {
        SaveFile file;
        file.openForLoadFrom(path);
        // Must be set before initFrom. The record's own value of 2 is kept, but the template is
        // not applied, so the name is a placeholder and type and screen are 0.
        file.setPreviousChapter(true);
        Concern loaded;
        loaded.initFrom(file);
        EXPECT_EQ(loaded.name(), QStringLiteral("previousChapter"));
        EXPECT_EQ(loaded.type(), 0);
        EXPECT_EQ(loaded.screen(), 0);
        EXPECT_EQ(loaded.value(), 2);
        file.close();
    }
    SaveFile file;
    file.openForLoadFrom(path);
    // The first record has to be read to bring the stream to the second. With the flag off, an id
    // without a template is refused on loading just as it is when a concern is made.
    Concern first;
    first.initFrom(file);
    Concern second;
    EXPECT_FAILURE_CONTAINS(second.initFrom(file), "concernWithID: 998 had no template");
    file.close();
}
