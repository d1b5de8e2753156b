// The game's pictures and texts for screens and reports: chapter pictures and their
// descriptions, the end-of-game texts and the saga for sharing, a food stock in words, the
// blessings of a screen, the analytics parameters at a game's end, the tutorial's saga trigger
// and the progress of the chapter's achievements. They read the chapter's resources and the
// player clan and change nothing in the world.
#include "game/Game.h"
#include "game/DecodedPictures.h"

#include "playerclan/PlayerClan.h"

#include "utilities/BlessingRecord.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Saga.h"
#include "utilities/SavedGame.h"
#include "utilities/StringCategories.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The player clan's level of a blessing; without a player clan the blessing is unknown (-1).
int PlayerLevelOfMagic(const QString& blessing)
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->levelOfMagic(blessing) : -1;
}

Game::TutorialHandler& TutorialHandlerSlot()
{
    static Game::TutorialHandler handler;
    return handler;
}

Game::TrainerForceSource& TrainerForceSlot()
{
    static Game::TrainerForceSource source;
    return source;
}

// The bundle's file of an image of that name: a name without an extension is a PNG file. Empty
// when there is no such file.
QString BundleImagePath(const QString& name, const QString& subfolder = {})
{
    if (name.isEmpty()) return {};
    const QFileInfo info(name);
    const QString extension = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    const QString base = info.suffix().isEmpty() ? name : name.chopped(info.suffix().size() + 1);
    return MainBundle().pathForResource(base, extension, subfolder);
}

// The bundle's image of that name. Null when there is no such file or it does not decode.
QImage BundleImageNamed(const QString& name, const QString& subfolder = {})
{
    const QString path = BundleImagePath(name, subfolder);
    if (path.isEmpty()) return {};
    return DecodedPictures::shared().picture(path);
}

// The end-of-game texts by kind, for a loss and for a win.
struct EndGameKeys {
    int kind;
    const char* loss;
    const char* win;
};
constexpr EndGameKeys kEndGameKeys[] = {
    {1, "GenericLossSaga", "GenericWinSaga"},
    {0, "GenericLossTweet", "GenericVictoryTweet"},
};
constexpr EndGameKeys kEndGameCaption = {-1, "GenericLossCaption", "GenericVictoryCaption"};

// The food stock in words: the first row whose bound the amount stays below; the last row
// counts seasons of 40.
struct FoodWords {
    int below;
    const char* text;
};
constexpr FoodWords kFoodWords[] = {
    {1, "no food"},
    {10, "less than 2 weeks worth of food"},
    {20, "less than 4 weeks worth of food"},
    {40, "less than a season\u2019s worth of food"},
    {80, "one season\u2019s worth of food"},
};
constexpr int kFoodPerSeason = 40;

// The myths that can be learnt beyond what a clan knows from the start.
int DeepeningMyths(const Chapter& chapter)
{
    int count = 0;
    for (const MythInfo& myth : chapter.allMyths())
        if (myth.defaultKnowledge < myth.deepestKnowledge) ++count;
    return count;
}

}  // namespace

// --- Pictures --------------------------------------------------------------------------------

QImage Game::chapterImageNamed(const QString& name) const
{
    if (name.isEmpty()) return {};
    QImage image = BundleImageNamed(name);
    if (image.isNull()) image = BundleImageNamed(QStringLiteral("%1/%2").arg(dataID(), name));
    if (image.isNull())
        image = BundleImageNamed(name + QStringLiteral(".jpg"), QStringLiteral("%1-Scenes").arg(dataID()));
    return image;
}

QString ChapterImagePath(const Game& game, const QString& name)
{
    if (name.isEmpty()) return {};
    const QString data = game.dataID();
    for (const QString& path : {BundleImagePath(name), BundleImagePath(QStringLiteral("%1/%2").arg(data, name)),
                                BundleImagePath(name + QStringLiteral(".jpg"), QStringLiteral("%1-Scenes").arg(data))})
        if (!path.isEmpty()) return path;
    return {};
}

QFuture<QImage> DecodeChapterImageElsewhere(const Game& game, const QString& name)
{
    const QString path = ChapterImagePath(game, name);
    if (path.isEmpty()) return QtFuture::makeReadyFuture(QImage());
    return DecodedPictures::shared().decodeElsewhere(path);
}

bool ChapterImageReady(const Game& game, const QString& name)
{
    const QString path = ChapterImagePath(game, name);
    return path.isEmpty() || DecodedPictures::shared().ready(path);
}

QString Game::descriptionOfImageNamed(const QString& name) const
{
    const QString table = QStringLiteral("%1-Descriptions").arg(dataID());
    const QString text = MainBundle().localizedString(name, QString(), table);
    if (text == name) return MainBundle().localizedString(QStringLiteral("Missing"), QString(), table);
    return QStringLiteral("Description: ") + text;
}

QImage Game::endGameImage() const
{
    const OSLValuePtr picture = variable(QStringLiteral("endGamePicture"));
    if (!picture->isZero()) return chapterImageNamed(picture->stringValue());
    return BundleImageNamed(QStringLiteral("Icon-%1").arg(dataID()));
}

QImage Game::outcomeImageFor(int outcome)
{
    return chapterImageNamed(outcomeNameFor(outcome));
}

QImage Game::lastPictureThumbnailOfSize(const QSize& size) const
{
    return BaseSavedGame::sceneThumbnail(m_lastPicture, dataID(), m_lastPosition, size);
}

// --- Texts -----------------------------------------------------------------------------------

QString Game::playerClanName() const
{
    const Clan* player = Clan::playerClanIfAny();
    return player ? player->name() : QString();
}

QString Game::endGameMessageFor(int kind) const
{
    if (kind == 2)
        return stringWithFormat(LocalizedGameText(QStringLiteral("GenericSagaSubjectFormat")), {playerClanName()});
    EndGameKeys keys = kEndGameCaption;
    for (const EndGameKeys& entry : kEndGameKeys)
        if (entry.kind == kind) keys = entry;
    return LocalizedGameText(QString::fromLatin1(didLose() ? keys.loss : keys.win));
}

QStringList Game::sharableSagaItems()
{
    QStringList items{m_winLose != kContinuing ? endGameMessageFor(1)
                                               : LocalizedGameText(QStringLiteral("GenericShareSaga"))};
    const QString path = m_saga->urlOfSharableSagaWithPrefix(QStringLiteral("The %1 Saga").arg(playerClanName()));
    if (path.isEmpty()) Log::error(QStringLiteral("sharableSagaItems: the saga could not be written for sharing"));
    else items.append(path);
    return items;
}

QString Game::foodAsText(int food)
{
    VH_ASSERT(food >= 0, QStringLiteral("Invalid parameter not satisfying: aFood >= 0"));
    for (const FoodWords& row : kFoodWords)
        if (food < row.below) return QString::fromUtf8(row.text);
    return QStringLiteral("enough food for about %1 seasons").arg(food / kFoodPerSeason);
}

// --- Blessings of a screen -------------------------------------------------------------------

QList<QVariantMap> Game::magicPertainingToScreen(int screen) const
{
    QList<QVariantMap> blessings;
    for (int index = 0; index < Chapter::kMaxBlessings; ++index) {
        const QVariantMap* blessing = blessingWithIndex(index);
        if (!blessing || blessingScreen(*blessing) != screen) continue;
        if (boolFromProto(*blessing, QStringLiteral("special")) && PlayerLevelOfMagic(blessingID(*blessing)) == -10)
            continue;
        blessings.append(*blessing);
    }
    return blessings;
}

// --- Reports ---------------------------------------------------------------------------------

QVariantMap Game::parametersForMetrics() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    struct {
        int allies = 0, feuds = 0, goods = 0, herds = 0, mood = 0, noCaravans = 0, noEmissaries = 0;
    } clan;
    if (player)
        clan = {player->allyCount(), player->feudCount(), player->goods(), player->herds(), player->mood(),
                player->noCaravanCount(), player->noEmissaryCount()};
    return {
        {QStringLiteral("Year"), year()},
        {QStringLiteral("Restores"), m_restores},
        {QStringLiteral("MaxRestores"), integerVariable(QStringLiteral("restoreMax"))},
        {QStringLiteral("Allies"), clan.allies},
        {QStringLiteral("Feuds"), clan.feuds},
        {QStringLiteral("Goods"), clan.goods},
        {QStringLiteral("Herds"), clan.herds},
        {QStringLiteral("Mood"), clan.mood},
        {QStringLiteral("NoCaravans"), clan.noCaravans},
        {QStringLiteral("NoEmissaries"), clan.noEmissaries},
    };
}

void Game::setTutorialHandler(TutorialHandler handler)
{
    TutorialHandlerSlot() = std::move(handler);
}

void Game::setTrainerForceSource(TrainerForceSource source) { TrainerForceSlot() = std::move(source); }

std::optional<int> Game::trainerForce()
{
    const TrainerForceSource& source = TrainerForceSlot();
    return source ? source() : std::nullopt;
}

void Game::updateTutorial() const
{
    const TutorialHandler& handler = TutorialHandlerSlot();
    if (!handler) return;
    handler(integerVariable(QStringLiteral("restoreMax")) < 0 ? QStringLiteral("ShowSaga")
                                                              : QStringLiteral("ShowSagaNoRestore"));
}

// --- Achievements ----------------------------------------------------------------------------

QStringList Game::chapterAchievements() const
{
    return m_chapter->achievements();
}

namespace {

// Reports the percentage when the chapter has an achievement of that name and answers it. A
// chapter that keeps no achievements at all (the tutorial's) reports nothing and says nothing;
// one that keeps others but not this one logs the miss.
int ReportChapterAchievement(const Game& game, const QString& name, int percent)
{
    if (game.chapterAchievements().isEmpty()) return percent;
    if (!game.chapterAchievements().contains(name)) {
        Log::error(QStringLiteral("%1 is not an achievement of chapter %2").arg(name, game.chapterID()));
        return percent;
    }
    AchievementsVh::sharedManager().reportChapterAchievement(name, percent);
    return percent;
}

}  // namespace

int Game::updateMythsAchievement()
{
    if (chapterCode() == 2) return 0;
    const int deepening = DeepeningMyths(*m_chapter);
    if (deepening == 0) return 0;
    const PlayerClan* player = PlayerClan::playerClan();
    const int learnable = player ? int(player->mythsLearnable().size()) : 0;
    const int percent = (deepening - learnable) * 100 / deepening;
    return ReportChapterAchievement(*this, QStringLiteral("Mythographer"), percent);
}

int Game::updateShrinesAchievement()
{
    const PlayerClan* player = PlayerClan::playerClan();
    int known = 0;
    int withTemple = 0;
    for (const QVariant& entry : m_chapter->shrines()) {
        const int deity = int(DataInteger(entry));
        if (!player || !player->deityKnown(deity)) continue;
        ++known;
        if (player->templeSizeFor(deity) > 0) ++withTemple;
    }
    if (known == 0) return 0;
    return ReportChapterAchievement(*this, QStringLiteral("Shriner"), withTemple * 100 / known);
}

int Game::updateMysteriesAchievement()
{
    const PlayerClan* player = PlayerClan::playerClan();
    int learnable = DeepeningMyths(*m_chapter);
    int unlearnt = 0;
    for (const auto& [key, myth] : m_chapter->allMyths().asKeyValueRange())
        if (player && player->canLearnMyth(int(key))) ++unlearnt;
    for (int index = 0; index < Chapter::kMaxBlessings; ++index) {
        const QVariantMap* blessing = blessingWithIndex(index);
        if (!blessing || boolFromProto(*blessing, QStringLiteral("special"))
            || stringFromProto(*blessing, QStringLiteral("name")) == QLatin1String("Mysteries"))
            continue;
        ++learnable;
        if (PlayerLevelOfMagic(blessingID(*blessing)) == -1) ++unlearnt;
    }
    const int percent = learnable == 0 ? 0 : (learnable - unlearnt) * 100 / learnable;
    return ReportChapterAchievement(*this, QStringLiteral("Learned"), percent);
}
