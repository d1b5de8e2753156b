// The tutorial's guided game: its fixed start and its saved place.
#include "chapters/TrainerGame.h"
#include "chapters/GaldricIds.h"

#include "model/Clan.h"
#include "model/Person.h"
#include "model/ModelLimits.h"
#include "model/PersonTraits.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/Log.h"
#include "utilities/SaveFile.h"

namespace {

// In a team record, the entries that number the member's two traits.
constexpr int kFirstTraitEntry = 8;
constexpr int kSecondTraitEntry = 9;

}  // namespace

void TrainerGame::initWithChapter(std::shared_ptr<Chapter> chapter)
{
    // The base class goes first so that the picture and position set below are the ones that
    // stand. The pointer is moved into that call, so chapter must not be used after it.
    GaldricGame::initWithChapter(std::move(chapter));
    m_lastPicture = QStringLiteral("intro01");
    m_lastPosition = 2;
}

void TrainerGame::initializeClansAndGroupsWith(const QHash<QString, int>& importedItems)
{
    // Set ahead of the base call, so that GaldricGame's set-up already runs with this kind in
    // place.
    m_howInitialized = kTrainerSetUp;
    GaldricGame::initializeClansAndGroupsWith(importedItems);
    // The Rider clan that the tutorial's scenes know by name.
    for (Clan* clan : Clan::allClans()) {
        // The first close Riders clan that is neither the player's nor a neighbor takes the name,
        // and the break leaves later matches alone. With no match, no clan is renamed.
        if (clan->isPlayerClan() || clan->culture() != Galdric::kRidersCulture || !clan->isClose() || clan->isNeighbor()) continue;
        clan->setName(QStringLiteral("Copperhead"));
        clan->setPlural(QStringLiteral("Copperheads"));
        clan->setFavorsOwedUs(1);
        break;
    }
}

void TrainerGame::initializePeople()
{
    GaldricGame::initializePeople();
    PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return;
    const QVariantList team = chapter().zygotes();
    // Seats count from 1 and index the list directly, so entry 0 is not read. A short list leaves
    // the later seats with the traits the base class gave them.
    for (int seat = 1; seat <= kMaxRing && seat < team.size(); ++seat) {
        Person* member = clan->ringMember(seat);
        if (!member) continue;
        const QVariantList record = team.at(seat).toList();
        if (record.size() <= kSecondTraitEntry) {
            Log::error(QStringLiteral("%1: team record %2 names no traits").arg(chapter().chapterID()).arg(seat));
            continue;
        }
        const int first = record.at(kFirstTraitEntry).toInt();
        const int second = record.at(kSecondTraitEntry).toInt();
        // Both numbers are checked before a mask is built from them; one bad number rejects the
        // pair, and the member keeps the earlier traits.
        if (first < 0 || first >= kTraitCount || second < 0 || second >= kTraitCount) {
            Log::error(QStringLiteral("%1: team record %2 names traits %3 and %4").arg(chapter().chapterID()).arg(seat).arg(first).arg(second));
            continue;
        }
        member->replaceTraits(TraitMask(first) | TraitMask(second));
    }
}

void TrainerGame::questionnaireCompleted()
{
    dequeueScript(QStringLiteral("tutor_3Galdric"));
    GaldricGame::questionnaireCompleted();
    runScript(QStringLiteral("code_SetupTutorial"));
}

QStringList TrainerGame::scenesRunByName() const
{
    return GaldricGame::scenesRunByName() << QStringLiteral("code_SetupTutorial");
}

void TrainerGame::saveTo(SaveFile& file) const
{
    GaldricGame::saveTo(file);
    file.outputInt32(m_tutorialIndex);
}

void TrainerGame::loadFrom(SaveFile& file)
{
    // Reads in the order saveTo writes: the index follows the base record.
    GaldricGame::loadFrom(file);
    m_tutorialIndex = file.readInt32();
}
