// The chapter's game class: its construction, the answers of the clan-creation questionnaire,
// the nurseries that make people and the saved record.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "model/Clan.h"
#include "model/ModelLimits.h"
#include "model/Nursery.h"
#include "model/SaskaronNursery.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/SaveFile.h"
#include "utilities/SaveLimits.h"

namespace {

// The questionnaire's first god: this answer is Kasmar, every other one Ombrisa.
constexpr int kKasmarAnswer = 311;

// The blessings that the clan's famous deed teaches, by the answer "qaFamousEvent" (1 to 8).
const char* const kFamousEventBlessings[] = {
    "CowMilk", "Steadfast", "Advice", "Clan Lore", "Healing", "Bless Barley", "Market", "Cooperation",
};

// The nursery of a people from the chapter's data; an empty one (and the loader's error) when
// its file cannot be read, so that the game still starts and saves.
std::unique_ptr<Nursery> nurseryOf(const Chapter& chapter, const QString& culture)
{
    if (std::unique_ptr<Nursery> nursery = Nursery::initWithChapter(chapter, culture)) return nursery;
    Log::error(QStringLiteral("No %1 data for the chapter %2: its people have no names").arg(culture, chapter.chapterID()));
    return culture == QLatin1String("Saskaron") ? std::make_unique<SaskaronNursery>(chapter.chapterCode())
                                                 : Nursery::emptyNursery(chapter.chapterCode());
}

}  // namespace

GaldricGame::GaldricGame() = default;

GaldricGame::~GaldricGame() = default;

void GaldricGame::initWithChapter(std::shared_ptr<Chapter> chapter)
{
    Game::initWithChapter(std::move(chapter));
    if (this->chapter().isCurrentOrTutorial()) {
        m_saskaronNursery = nurseryOf(this->chapter(), QStringLiteral("Saskaron"));
        m_melkarinorNursery = nurseryOf(this->chapter(), QStringLiteral("Melkarinor"));
        m_currentDeity = Galdric::kFirstShownDeity;
        m_currentSpirit = QStringLiteral("Raven");
        m_lastPicture = QStringLiteral("intro09");
        m_lastPosition = 2;
    } else {
        // Another chapter's game, read for its clan: its nurseries are only read, never used.
        m_saskaronNursery = std::make_unique<SaskaronNursery>(this->chapter().chapterCode());
        m_melkarinorNursery = Nursery::emptyNursery(this->chapter().chapterCode());
    }
}

void GaldricGame::saveTo(SaveFile& file) const
{
    Game::saveTo(file);
    m_saskaronNursery->saveTo(file);
    m_melkarinorNursery->saveTo(file);
    file.outputInt32(m_raidsThisSeason);
}

void GaldricGame::loadFrom(SaveFile& file)
{
    Game::loadFrom(file);
    m_saskaronNursery->loadFrom(file);
    m_melkarinorNursery->loadFrom(file);
    m_raidsThisSeason = 0;
    if (file.loadVersion() >= kRaidsThisSeasonSinceVersion) {
        // Each clan and group raids at most once a turn, two turns a season.
        const qint32 raids = file.readInt32();
        if (raids < 0 || raids > 2 * kMaxSavedContainerCount)
            throw SavedRecordException(QStringLiteral("raidsThisSeason %1 out of range").arg(raids));
        m_raidsThisSeason = raids;
    }
}

// --- The questionnaire -------------------------------------------------------------------------------

QString GaldricGame::blessingForFamousEvent(int event)
{
    if (event < 1 || event > int(std::size(kFamousEventBlessings))) return QString();
    return QString::fromLatin1(kFamousEventBlessings[event - 1]);
}

QVariantMap GaldricGame::questionnaireEventParameters()
{
    QVariantMap parameters{
        {QStringLiteral("qaFirstGod"),
         integerVariable(QStringLiteral("qaFirstGod")) == kKasmarAnswer ? QStringLiteral("Kasmar") : QStringLiteral("Ombrisa")},
        {QStringLiteral("qaAncestralEnemy"), variable(QStringLiteral("qaAncestralEnemy"))->stringValue()},
    };
    for (const char* name : {"qaFamousEvent", "qaPreserved", "qaDivision", "qaOutsiders", "qaOutsiderTreatment", "difficultyLevel"})
        parameters.insert(QString::fromLatin1(name), integerVariable(QString::fromLatin1(name)));
    return parameters;
}

QStringList GaldricGame::scenesRunByName() const
{
    return Game::scenesRunByName() << QStringLiteral("code_Setup");
}

void GaldricGame::questionnaireCompleted()
{
    runScript(QStringLiteral("code_Setup"));
    initializePeople();
    if (integerVariable(QStringLiteral("firstEver")) != 0) runScript(QStringLiteral("code_FirstEver"));

    // World services that make no clans leave nothing to bless.
    if (PlayerClan* clan = PlayerClan::playerClan()) applyQuestionnaireTo(*clan);
    advanceTurn();
    MetricsVh::logEvent(QStringLiteral("Questionnaire.GD"), questionnaireEventParameters());
}

void GaldricGame::applyQuestionnaireTo(PlayerClan& clan)
{
    // The god the clan first followed: a shrine and one of the god's blessings.
    if (integerVariable(QStringLiteral("qaFirstGod")) == kKasmarAnswer) {
        clan.setMagic(QStringLiteral("Protection"), 0);
        clan.setTempleSize(1, 4, false);
    } else {
        clan.setMagic(QStringLiteral("Crafting"), 0);
        clan.setTempleSize(1, 3, false);
    }
    // The deed the clan is famous for.
    const int famous = integerVariable(QStringLiteral("qaFamousEvent"));
    const QString deed = blessingForFamousEvent(famous);
    if (deed.isNull()) {
        // The intro's scenes give every answer: any other value is their fault. The player's
        // game goes on without the blessing.
        Log::error(QStringLiteral("Invalid qaFamousEvent %1").arg(famous));
        VH_ASSERT(!RunningUnitTests(), QStringLiteral("Invalid qaFamousEvent"));
    } else if (!clan.blessingKnown(deed)) {
        clan.setMagic(deed, 0);
    }
    // How the clan treats outsiders.
    const int treatment = integerVariable(QStringLiteral("qaOutsiderTreatment"));
    if (treatment == 2 || treatment == 3) {
        const int outsiders = integerVariable(QStringLiteral("qaOutsiders"));
        const QString blessing = outsiders == 1   ? QStringLiteral("Bless Barley")
                                 : outsiders == 2 ? QStringLiteral("GoatMilk")
                                                  : QStringLiteral("Tracking");
        if (clan.levelOfMagic(blessing) >= 1) clan.setMagic(clan.magic() + 1);
        else clan.setMagic(blessing, 0);
    }
}

// --- Nurseries -----------------------------------------------------------------------------------------

Nursery* GaldricGame::nurseryForClan(const Clan& clan)
{
    return clan.isGoldenCity() ? m_saskaronNursery.get() : m_melkarinorNursery.get();
}

Nursery* GaldricGame::nurseryForOutsider() { return m_melkarinorNursery.get(); }
