// The notes that scenes ask for reach the tutorial engine once it is in place.
#include "GameUiTest.h"
#include "TutorialTestSupport.h"

#include "script/TutorialNotes.h"

namespace {

class TutorialNoteHookTest : public UiTest {
protected:
    void TearDown() override
    {
        TutorialNotes::install(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(TutorialNoteHookTest, ASceneNoteIsCountedByTheTutorial)
{
    TutorialNotes::install(nullptr);
    FixtureTutorial tutorial(false);  // tips off: the note counts, no card shows
    ASSERT_TRUE(TutorialNotes::isInstalled()) << "putting the engine in place installs the hook";
    TutorialNotes::show(QStringLiteral("Raid"), 1);
    EXPECT_EQ(TutorialCount(QStringLiteral("Raid")), 1);
    EXPECT_EQ(tutorial->lastNote(), QStringLiteral("Raid"));
}

}  // namespace
