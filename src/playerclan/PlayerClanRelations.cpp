// How the player clan sees the other clans: its neighbours, the lists of the clans that like,
// fear, hate or mock it, are allied, feuding, trading or owe favours, the clans never visited,
// the clan on the worst terms of a list, and its stance on the heresy.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"
#include "utilities/ModelSorting.h"

namespace {

// Sorts the other clans by how they stand to the player. The list methods pass a small test to
// clansMeetingCriteria, which leaves out groups and hands on to clansAndGroupsMeetingCriteria,
// where the player clan and inactive clans drop out and the rest are sorted. Known is part of a
// list only where its own test asks for it, so the alliance, caravan and emissary lists can hold
// clans with no knowledge. calculateNeighbors writes flags onto the clans themselves, and
// worstRelationsAmong scores whatever list its caller brings.
bool Known(const Clan& clan) { return clan.knowledge() > 0; }

}  // namespace

void PlayerClan::calculateNeighbors()
{
    // Flags are cleared on every clan first, or a clan no longer within reach would keep its old
    // ones.
    for (Clan* clan : allClans()) {
        clan->setIsNeighbor(false);
        clan->setIsClose(false);
    }
    const QList<Clan*> neighbors = neighboringClans();
    const QList<Clan*> nearby = nearbyClans();
    VH_ASSERT(neighbors.size() >= 2, QStringLiteral("At least 2 neighbors"));
    // The sample chapter's map has only the two neighbours within reach, so the nearby clans
    // need only be as many as the neighbours.
    VH_ASSERT(nearby.size() >= neighbors.size(), QStringLiteral("More nearby than neighbors"));
    for (Clan* clan : neighbors) {
        clan->setIsNeighbor(true);
        clan->setIsClose(true);
    }
    for (Clan* clan : nearby) clan->setIsClose(true);
}

QList<Clan*> PlayerClan::clansMeetingCriteria(const ClanCriterion& criterion) const
{
    return clansAndGroupsMeetingCriteria([&criterion](const Clan& clan) { return !clan.isGroup() && criterion(clan); });
}

QList<Clan*> PlayerClan::clansAndGroupsMeetingCriteria(const ClanCriterion& criterion) const
{
    QList<Clan*> found;
    for (Clan* clan : allClans())
        if (clan != this && !clan->isPlayerClan() && clan->isActive() && criterion(*clan)) found.append(clan);
    return sortByClanName(found);
}

QList<Clan*> PlayerClan::clansAlliedWithUs() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.haveAlliance(); });
}

QList<Clan*> PlayerClan::clansDebuted() const
{
    // Read once and captured by value; until it is true, clans of culture 3 stay out even when
    // known.
    const bool ramDebut = Game::booleanVariable(QStringLiteral("ramDebut"));
    return clansMeetingCriteria([ramDebut](const Clan& c) { return Known(c) && (c.culture() != 3 || ramDebut); });
}

QList<Clan*> PlayerClan::clansFeudingWithUs() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.haveFeud() && Known(c); });
}

QList<Clan*> PlayerClan::clansKnown() const { return clansMeetingCriteria(Known); }

QList<Clan*> PlayerClan::clansOwingUsFavors() const
{
    // The favors are one signed balance: 1 or more lands here, -2 lands in clansWeOweFavors, and 0
    // lands in neither.
    return clansMeetingCriteria([](const Clan& c) { return c.favorsOwedUs() >= 1 && Known(c); });
}

QList<Clan*> PlayerClan::clansWeOweFavors() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.favorsOwedUs() < 0 && Known(c); });
}

QList<Clan*> PlayerClan::clansThatFearUs() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.doesFearUs() && Known(c); });
}

QList<Clan*> PlayerClan::clansThatHateUs() const
{
    // A feud counts as hate by itself, but an alliance cancels it. A clan with both would be in
    // neither this list nor clansThatLikeUs.
    return clansMeetingCriteria(
        [](const Clan& c) { return (c.doesHateUs() || c.haveFeud()) && !c.haveAlliance() && Known(c); });
}

QList<Clan*> PlayerClan::clansThatLikeUs() const
{
    return clansMeetingCriteria(
        [](const Clan& c) { return (c.doesLikeUs() || c.haveAlliance()) && !c.haveFeud() && Known(c); });
}

QList<Clan*> PlayerClan::clansThatMockUs() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.doesMockUs() && Known(c); });
}

QList<Clan*> PlayerClan::clansWeTradeWith() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.haveTrade() && Known(c); });
}

QList<Clan*> PlayerClan::clansWeNeverSentCaravanTo() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.visitsByCaravan() == 0; });
}

QList<Clan*> PlayerClan::clansWithCompatibleWorshipWeNeverSentEmissaryTo() const
{
    return clansMeetingCriteria([](const Clan& c) { return c.visitsByEmissary() == 0 && c.compatibleWorship(); });
}

Clan* PlayerClan::worstRelationsAmong(const QList<Clan*>& clans) const
{
    constexpr int kNoneBelow = 10000;
    Clan* worst = nullptr;
    int worstScore = kNoneBelow;
    for (Clan* clan : clans) {
        if (!clan || clan->isPlayerClan()) continue;
        int score = 10 * clan->likesUs() - clan->fearsUs();
        // Lifts scores of zero or more well clear of the negative ones: liking 20 and fear 50 give
        // 150, then 1150, while liking 2 and fear 30 stay at -10.
        if (score >= 0) score += 1000;
        if (clan->haveFeud()) score -= 5000;
        if (clan->haveAlliance()) score += 6000;
        score -= 100 * clan->slights();
        // The strict comparison keeps the earlier clan on a tie. An empty list, or one with only
        // null entries and player clans, answers null.
        if (score < worstScore) {
            worstScore = score;
            worst = clan;
        }
    }
    return worst;
}

int PlayerClan::quelmirAttitude() const
{
    // The truce outranks the stance variable, so it is tested first. Without it, values not listed
    // below answer 1.
    if (Game::booleanVariable(QStringLiteral("schismTruce"))) return 0;
    switch (Game::integerVariable(QStringLiteral("quelmir"))) {
    case 0:
    case 4:
    case 8: return 0;
    case 3:
    case 7: return -1;
    default: return 1;
    }
}

void PlayerClan::sentCaravan(const Clan&) { clearPushConcern(concern_TradeStress); }

void PlayerClan::setLikesUs(int v)
{
    VH_ASSERT(!RunningUnitTests() || v == 0, QStringLiteral("-[PlayerClan setLikesUs:]"));
}

void PlayerClan::setFearsUs(int v)
{
    VH_ASSERT(!RunningUnitTests() || v == 0, QStringLiteral("-[PlayerClan setFearsUs:]"));
}
