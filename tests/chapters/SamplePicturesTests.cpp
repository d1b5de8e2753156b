// The sample chapter's pictures: every picture its scenes, its data and its chapter rules name is
// in its bundle, at least as large as the screens show it.
#include "chapters/GaldricGame.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "script/MissionTypes.h"
#include "GameTestSupport.h"
#include "SampleBundle.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The scene, battle and victory screens and the myth dialog fill the tablet's 1024 x 768 points
// with their picture; the battle results show an outcome at most 110 points wide and about 70 high.
const QSize kScreenPicture(1024, 768);
const QSize kOutcomePicture(110, 70);

// The names the scene sources give their pictures (`Picture "..."`).
QStringList scenePictureNames()
{
    static const QRegularExpression picture(QStringLiteral("^\\s+Picture\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList names;
    for (const QString& source : SampleSceneSources()) {
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        auto matches = picture.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) names.append(matches.next().captured(1));
    }
    names.removeDuplicates();
    return names;
}

class SamplePicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(31);
        game = &dynamic_cast<GaldricGame&>(Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 1));
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !foe) foe = clan;
        ASSERT_NE(foe, nullptr);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // The raid pictures the chapter picks for each people and kind of raid, and for the player
    // clan's own raids; the dice pick among a people's pictures, so each is asked many times.
    QStringList raidPictureNames()
    {
        QStringList names;
        const auto ask = [&](const Clan* clan, int kind) {
            for (int i = 0; i < 40; ++i) {
                int position = 0;
                const QString name = game->battleImageForClan(clan, &position, kind);
                if (!name.isEmpty() && !names.contains(name)) names.append(name);
            }
        };
        for (const int culture : {3, 4, 5, 7}) {
            for (const char* stereotype : {"", "korimand", "verdani", "merrovi", "kragmar", "uz"}) {
                foe->setCulture(culture);
                QVariantMap blueprint = foe->blueprint();
                blueprint.insert(QStringLiteral("osl"), QLatin1String(stereotype) + QStringLiteral("Clan"));
                foe->setBlueprint(blueprint);
                for (const int kind : {type_Raid, type_CattleRaid}) ask(foe, kind);
            }
        }
        ask(PlayerClan::playerClan(), type_Raid);
        return names;
    }

    // The outcome pictures the chapter picks for either side over the facts of a battle that
    // decide them.
    static QStringList outcomePictureNames()
    {
        QSet<int> numbers;
        GaldricGame::BattleOutcome b;
        for (b.winner = -1; b.winner <= 1; ++b.winner)
            for (const int culture : {3, 4, 5, 7})
                for (const char* stereotype : {"", "pureHorse", "korimand", "verdani", "merrovi", "kragmar", "uz"})
                    for (const int ourDeaths : {0, 1, 8})
                        for (const int theirDeaths : {0, 1, 8}) {
                            b.foeCulture = culture;
                            b.foeStereotype = QLatin1String(stereotype);
                            b.ourDeaths = ourDeaths;
                            b.theirDeaths = theirDeaths;
                            numbers.insert(GaldricGame::outcomeNumberFor(-1, b));
                            for (const int type : {-4, 0})
                                for (const int objective : {0, 1, 2, 6, 7})
                                    for (const int herds : {0, 1})
                                        for (const bool attacked : {false, true})
                                            for (const int captives : {0, 1})
                                                for (const int rounds : {0, 1})
                                                    for (const int theirObjective : {0, 7})
                                                        for (int dice = 0; dice < 3; ++dice) {
                                                            b.type = type;
                                                            b.ourObjective = objective;
                                                            b.chosenHerds = herds;
                                                            b.weAttacked = attacked;
                                                            b.captivesFrom = captives;
                                                            b.battleRounds = rounds;
                                                            b.theirObjective = theirObjective;
                                                            numbers.insert(GaldricGame::outcomeNumberFor(1, b));
                                                        }
                        }
        QStringList names;
        for (const int n : numbers) names.append(QStringLiteral("outcome%1").arg(n, 3, 10, QLatin1Char('0')));
        return names;
    }

    GaldricGame* game = nullptr;
    Clan* foe = nullptr;
};

}  // namespace

TEST_F(SamplePicturesTest, EveryPictureTheSampleNamesIsDrawnAtTheSizeShown)
{
    QMap<QString, QSize> least;
    for (const QString& name : scenePictureNames()) least.insert(name, kScreenPicture);
    for (const MythInfo& myth : game->chapter().allMyths())
        if (!myth.picture.isEmpty()) least.insert(myth.picture, kScreenPicture);
    for (int n = 1; n <= game->chapter().endPictureCount(); ++n)
        least.insert(QStringLiteral("end%1").arg(n, 2, 10, QLatin1Char('0')), kScreenPicture);
    // A new game's picture: the saved game's thumbnail until a scene shows another.
    least.insert(game->lastPicture(), kScreenPicture);
    for (const QString& name : raidPictureNames()) least.insert(name, kScreenPicture);
    for (const QString& name : outcomePictureNames()) least.insert(name, kOutcomePicture);

    // Each way of naming a picture was read.
    for (const char* name : {"Ford", "PicHearth", "end01", "intro09", "raid001", "raid013", "outcome001", "outcome041"})
        EXPECT_TRUE(least.contains(QLatin1String(name))) << name;

    for (auto it = least.cbegin(); it != least.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QImage image = game->chapterImageNamed(it.key());
        ASSERT_FALSE(image.isNull()) << "the bundle lacks the picture";
        EXPECT_GE(image.width(), it.value().width());
        EXPECT_GE(image.height(), it.value().height());
    }
}
