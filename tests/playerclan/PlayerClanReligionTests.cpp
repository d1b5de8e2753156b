// Deities, myths, blessings as the player clan reads them, the mysteries left and learning one,
// and the yearly worship points with what the temples use of them.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/TutorialNotes.h"
#include "utilities/AchievementStore.h"
#include "utilities/AchievementsVh.h"
#include "utilities/BlessingRecord.h"

TEST_F(PlayerClanTest, DeitiesByPurpose)
{
    // The sample knows deities 1 and 2 (shown to the player) and 3, the questionnaire's first
    // god whose shrine it keeps, and not 4.
    ASSERT_EQ(clan->templeSizeFor(3), 1);
    clan->setDeityDead(2);
    EXPECT_TRUE(clan->deityKnown(2)) << "a dead deity is still known";
    const struct {
        int purpose;
        QList<int> deities;
    } cases[] = {{1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 3}}, {4, {2}}, {5, {}}, {99, {1, 2, 3}}};
    for (const auto& c : cases) EXPECT_EQ(clan->deities(c.purpose), c.deities) << c.purpose;
    clan->setTempleSizeFor(2, 1);
    EXPECT_EQ(clan->deities(5), QList<int>{2}) << "dead deities with a holy place";
    OSLValue gods = OSLValue::valueWithDeity(3);
    Game::setVariableToValue(QStringLiteral("god"), gods);
    EXPECT_EQ(clan->deities(6), QList<int>{3}) << "the script's list as it stands";
}

TEST_F(PlayerClanTest, ABlessingsLevelAsThePlayerClanReadsIt)
{
    clan->setMagic(QStringLiteral("FairWeights"), 100);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("FairWeights")), -10) << "its deity is unknown";
    clan->setDeityKnown(4, true);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("FairWeights")), 100);
    clan->setMagic(QStringLiteral("CommonWard"), 0);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("CommonWard")), 0) << "deity 501 needs no known deity";

    clan->setMagic(QStringLiteral("RainCall"), 5);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("RainCall")), 100) << "a few turns read as 100";
    Game::setVariableToString(QStringLiteral("freeBlessing"), QStringLiteral("RainCall"));
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("RainCall")), 200);
    clan->setMagic(QStringLiteral("RainCall"), 250);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("RainCall")), 250) << "already above the free level";

    // A spirit's blessing: unavailable while the spirit is unknown, known but idle otherwise.
    clan->setMagic(QStringLiteral("FoxCunning"), 100);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("FoxCunning")), -10);
    clan->setSpiritKnowledge(QStringLiteral("Bramblewife"), 1);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("FoxCunning")), 100);
    clan->setMagic(QStringLiteral("FoxCunning"), -1);
    EXPECT_EQ(clan->levelOfMagic(QStringLiteral("FoxCunning")), 0) << "learned through the spirit";

    EXPECT_THROW(clan->levelOfMagic(QStringLiteral("NoSuchBlessing")), NSInternalInconsistencyException);
    Game::setVariableToString(QStringLiteral("freeBlessing"), QStringLiteral(""));
    clan->setMagic(QStringLiteral("RainCall"), 2);
    EXPECT_TRUE(clan->haveFeastMagic() == clan->blessingActive(QStringLiteral("Hospitality")));
    // Feast magic is the hospitality blessing, whichever other blessings the clan holds.
    EXPECT_FALSE(clan->haveFeastMagic());
    clan->setMagic(QStringLiteral("Hospitality"), 1);
    EXPECT_TRUE(clan->haveFeastMagic());
    clan->setMagic(QStringLiteral("Hospitality"), 0);
    EXPECT_FALSE(clan->haveFeastMagic());
}

TEST_F(PlayerClanTest, MysteriesAreLearnedUntilNoneRemain)
{
    // Varn (1) has three blessings to learn, the spirits' own shared by every shown deity, and
    // two more levels of one myth.
    EXPECT_TRUE(clan->mysteriesRemainFor(1, true));
    EXPECT_FALSE(clan->mysteriesRemainFor(502, true)) << "the spirits have no mysteries";
    EXPECT_TRUE(clan->mysteriesRemainFor(501, false)) << "501 answers for the known deities";
    QStringList texts;
    for (int i = 0; i < 10; ++i) {
        const QString text = clan->learnMysteryFrom(1);
        if (text.isNull()) break;
        texts.append(text);
    }
    EXPECT_EQ(texts.size(), 6);
    EXPECT_EQ(clan->mythKnowledge(1), 3);
    for (const char* blessing : {"OathBinding", "StormArm", "ThunderVoice", "CommonWard"})
        EXPECT_EQ(clan->levelOfMagic(QLatin1String(blessing)), 0) << blessing;
    EXPECT_FALSE(clan->mysteriesRemainFor(1, true));
    // The same rule answers both: nothing left is "nothing learned", never a failure.
    EXPECT_TRUE(clan->learnMysteryFrom(1).isNull());
    EXPECT_TRUE(texts.contains(QStringLiteral("We learned the details of the sacred story “How Varn Broke the Ice.”")));
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();

    // A blessing the sacrifice alone teaches names itself for the tutorial's note.
    for (int i = 0; i < 10 && clan->mysteriesRemainFor(2, false); ++i) clan->learnMysteryFrom(2);
    EXPECT_EQ(Game::stringVariable(QStringLiteral("l")), QStringLiteral("Hearth Guard"));
    EXPECT_FALSE(clan->mysteriesRemainFor(501, true));
    EXPECT_TRUE(clan->deitiesWithMysteriesRemainingIncludingMyths(true).isEmpty());
}

// Ciria (4) is the only deity the clan knows, with every blessing of hers learned. Her one
// myth has a default level of 0: the clan has not heard the story until it holds level 1, so the
// sacrifice offers no mysteries before then.
TEST_F(PlayerClanTest, AMythBelowLevelOneByDefaultIsAMysteryOnlyFromLevelOne)
{
    for (const int deity : clan->deities(1)) clan->setDeityKnown(deity, false);
    clan->setDeityKnown(4, true);
    for (const int deity : {4, 501})
        for (const QVariantMap& blessing : game->magicForDeity(deity, 25)) clan->setMagic(blessingID(blessing), 0);
    const MythInfo* longWalk = game->chapter().infoForMyth(3);
    ASSERT_NE(longWalk, nullptr);
    ASSERT_EQ(longWalk->deity, 4);
    ASSERT_LT(longWalk->defaultKnowledge, 1);
    ASSERT_GT(longWalk->deepestKnowledge, 1);

    const struct {
        int level;
        bool remains;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        clan->setMythKnown(3, c.level);
        EXPECT_EQ(clan->mysteriesRemainFor(4, true), c.remains);
        EXPECT_FALSE(clan->mysteriesRemainFor(4, false)) << "no blessing is left";
        if (c.remains) {
            EXPECT_FALSE(clan->learnMysteryFrom(4).isEmpty());
            EXPECT_EQ(clan->mythKnowledge(3), c.level + 1) << "the one thing left to learn";
        }
    }
}

TEST_F(PlayerClanTest, ABlessingOnlyASacrificeGrantsTellsTheTutorial)
{
    QStringList notes;
    TutorialNotes::install([&](const QString& note, int side) { notes.append(QStringLiteral("%1 %2").arg(note).arg(side)); });
    // Esla (2) teaches Hearth Guard and Hospitality only by sacrifice, and temple blessings too.
    int sacrificeOnly = 0;
    for (int i = 0; i < 20 && clan->mysteriesRemainFor(2, false); ++i) {
        const qsizetype before = notes.size();
        Game::setVariableToString(QStringLiteral("l"), QStringLiteral(""));
        clan->learnMysteryFrom(2);
        const QString learned = Game::stringVariable(QStringLiteral("l"));
        if (learned.isEmpty()) {
            EXPECT_EQ(notes.size(), before) << "a blessing the temples grant needs no note";
            continue;
        }
        ++sacrificeOnly;
        ASSERT_EQ(notes.size(), before + 1) << learned.toStdString();
        EXPECT_EQ(notes.last(), QStringLiteral("SacrificeOnly 0"));
    }
    TutorialNotes::install(nullptr);
    EXPECT_EQ(sacrificeOnly, 2) << "Hearth Guard and Hospitality";
    EXPECT_FALSE(clan->mysteriesRemainFor(2, false));
}

TEST_F(PlayerClanTest, AMythLevelStopsAtItsDeepest)
{
    clan->setMythKnown(1, 9);
    EXPECT_EQ(clan->mythKnowledge(1), 3);
    EXPECT_FALSE(clan->canLearnMyth(1));
    clan->setMythKnown(3, 0);
    EXPECT_EQ(clan->randomUnknownMyth(), 3);
}

TEST_F(PlayerClanTest, DeadDeitiesLoseTheirActiveBlessings)
{
    clan->setMagic(QStringLiteral("RainCall"), 100);
    clan->setMagic(QStringLiteral("FullGranary"), -1);
    clan->setDeityDead(2);
    EXPECT_EQ(clan->Clan::levelOfMagic(QStringLiteral("RainCall")), 0);
    EXPECT_EQ(clan->Clan::levelOfMagic(QStringLiteral("FullGranary")), -1) << "an unlearned one stays";
}

TEST_F(PlayerClanTest, WorshipPointsAndWhatTheTemplesUse)
{
    for (Clan* other : Clan::allClans()) {
        if (other == clan) continue;
        other->setLikesUs(0);
        other->setHaveAlliance(false);
    }
    EXPECT_EQ(clan->worshipPoints(), 50);
    clan->addConcern(Concern::concernWithID(concern_ExtraWorshippers, QString(), 2, 999, 0));
    EXPECT_EQ(clan->worshipPoints(), 60);
    Clan* friendly = Clan::clanWithIndex(2);
    friendly->setKnowledge(1);
    friendly->setHaveAlliance(true);
    EXPECT_EQ(clan->worshipPoints(), 60 + (friendly->compatibleWorship() ? 5 : 0));

    // The questionnaire's shrine of the first god, without a worshipper on the ring: 5.
    ASSERT_EQ(clan->templeSizeFor(3), 1);
    seat({-1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(clan->worshipPointsUsed(), 5);
    // A shrine of a dead deity whose worshipper sits on the ring: 4 - 1.
    seat({addLeader(kMale, 2).index(), -1, -1, -1, -1, -1, -1});
    clan->setTempleSizeFor(2, 1);
    clan->setDeityDead(2);
    EXPECT_EQ(clan->worshipPointsUsed(), 5 + 3);
    clan->setTempleSizeFor(1, 3);
    EXPECT_EQ(clan->worshipPointsUsed(), 5 + 3 + 25);
    clan->setTempleSizeFor(1, 2);
    EXPECT_EQ(clan->worshipPointsUsed(), 5 + 3 + 12);
}

TEST_F(PlayerClanTest, AHolyPlaceMakesItsDeityKnownAndCountsForTheShrines)
{
    AchievementsVh::setEnabledUnderTests(true);
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    achievements.authenticateWithCompletion({});
    achievements.deferredReportAchievements();
    QString error;
    ASSERT_TRUE(achievements.store().reset(&error)) << error.toStdString();

    ASSERT_FALSE(clan->deityKnown(4));
    clan->setTempleSize(1, 4, false);
    EXPECT_TRUE(clan->deityKnown(4));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("lastTempleDeity")), 4) << "the scenes heard of it";
    // The shrine list is deities 1, 2 and 4, all known now; one has a holy place.
    achievements.deferredReportAchievements();
    EXPECT_EQ(achievements.store().progress().value(QStringLiteral("Shriner.%1").arg(game->chapterID())), 33);
    AchievementsVh::setEnabledUnderTests(false);
}
