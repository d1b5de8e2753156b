// Every management screen and dialog with council remarks composes advice for a clan in the
// middle of a played game: somebody on the council speaks, and nothing is logged as an error.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/GameTypes.h"

#include <QStringList>

namespace {

struct ScreenCase {
    int screen;
    int deity;
};

// Each screen of the remarks' screen table; the deity dialogs ask about the clan's own deities.
const ScreenCase kScreens[] = {
    {screen_Clan, 0},       {screen_Magic, 2},      {screen_Relations, 0},  {screen_War, 0},
    {screen_Fortify, 0},    {screen_Wealth, 0},     {screen_SacredTime, 0}, {screen_Venture, 0},
    {screen_Emissary, 0},   {screen_Ritual, 0},     {screen_Sacrifice, 2},  {screen_Spirit, 0},
    {screen_Temple, 2},     {screen_CattleRaid, 0}, {screen_HonorRaid, 0},  {screen_Raid, 0},
    {screen_Warriors, 0},   {screen_Caravan, 0},
};

// Seats whose available member spoke in the last composition.
QStringList SeatsThatSpoke(PlayerClan& clan)
{
    QStringList spoke;
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const Person* member = clan.ringMember(seat);
        if (member && member->isAvailable() && clan.ringHasAdvice(seat))
            spoke << QStringLiteral("%1: %2").arg(member->name(), clan.adviceForAdvisor(seat));
    }
    return spoke;
}

}  // namespace

TEST(EveryScreenRemarks, AMidGameClanHearsAdviceOnEveryScreenWithRemarks)
{
    PlayedGame played(4242, 17);
    ASSERT_NO_FATAL_FAILURE(played.playYears(4));
    ASSERT_FALSE(played.game().didLose() || played.game().didWin()) << "the sample game ended before its middle";
    PlayerClan* clan = PlayerClan::playerClan();
    ASSERT_NE(clan, nullptr);

    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(ScreenDescription(c.screen).toStdString());
        played.errors().clear();
        clan->determineAdviceForScreen(c.screen, c.deity);
        EXPECT_FALSE(SeatsThatSpoke(*clan).isEmpty()) << "nobody on the council spoke";
        EXPECT_TRUE(played.errors().isEmpty()) << played.errors().text();
    }
}
