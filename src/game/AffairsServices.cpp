// The installed affairs services, and the answers they give by default: those of the running
// game (its calendar, variables, scripts, queue, chapter and hooks), neutral ones without a game
// and for the player clan's own rules.
#include "AffairsServices.h"

#include "AchievementsVh.h"
#include "Chapter.h"
#include "Clan.h"
#include "Game.h"
#include "Mission.h"
#include "OSL.h"
#include "RuleServices.h"
#include "Treasure.h"
#include "TreasureTable.h"

namespace {

// The services over the running game; every answer is the neutral one while no game runs.
class GameAffairs final : public AffairsServices {
public:
    int time() const override { return game() ? game()->time() : 0; }
    int season() const override { return game() ? game()->season() : 1; }
    int chapterCode() const override { return game() ? game()->chapterCode() : 1; }
    const Chapter* chapter() const override { return game() ? &game()->chapter() : nullptr; }
    SceneQueue* sceneQueue() const override { return game() ? &game()->queue() : nullptr; }

    OSLValue variable(const QString& name) const override
    {
        return game() ? OSLValue::valueWithValue(*Game::variable(name)) : OSLValue();
    }
    void setVariable(const QString& name, const OSLValue& value) override { Game::setVariableToValue(name, value); }
    void removeVariable(const QString& name) override
    {
        if (game()) game()->osl().removeVariable(name);
    }
    QString replacePlaceholdersIn(const QString& text) const override { return Game::replacePlaceholdersIn(text); }

    bool scriptExists(const QString& name) const override { return game() && game()->scriptExists(name); }
    void runScript(const QString& name) override
    {
        if (game()) game()->runScript(name);
    }

    void reportChapterAchievement(const QString& name, int percent) override
    {
        AchievementsVh::sharedManager().reportChapterAchievement(name, percent);
    }
    void updateExploredAchievement() override { AchievementsVh::sharedManager().updateExploredForChapter(); }

    void visit(Clan& clan, int why) override
    {
        if (game()) game()->visit(&clan, why);
    }
    QString resultsFromCaravan(const TradeMission& mission) const override
    {
        return game() ? game()->resultsFromCaravan(mission) : AffairsServices::resultsFromCaravan(mission);
    }
    int culturesVisitedBy(int why) const override { return game() ? game()->culturesVisitedBy(why) : 0; }
    TreasurePtr treasureForKey(int key) const override
    {
        const TreasureTable* table = RuleServices::current().treasureTable();
        return table ? table->treasureForKey(key) : nullptr;
    }
    int treasureBonusInZone(const QString& area) const override
    {
        int bonus = 0;
        for (const TreasurePtr& treasure : RuleServices::current().combinedTreasures())
            if (treasure) bonus += treasure->bonusInZone(area);
        return bonus;
    }
    bool hasTreasure(int key) const override { return RuleServices::current().hasTreasure(key); }
    bool blessingActive(const QString& blessing) const override
    {
        const Clan* player = Clan::playerClanIfAny();
        return player && player->blessingActive(blessing);
    }
    void loseTreasure(const TreasurePtr& treasure) override { RuleServices::current().loseTreasure(treasure); }
    bool haveConcern(int concernID) const override { return RuleServices::current().levelOfConcern(concernID) > 0; }

private:
    static Game* game() { return Game::sharedGamePointer(); }
};

std::unique_ptr<AffairsServices>& installed()
{
    static std::unique_ptr<AffairsServices> services;
    return services;
}

}  // namespace

AffairsServices& AffairsServices::current()
{
    static GameAffairs fromGame;
    return installed() ? *installed() : fromGame;
}

void AffairsServices::install(std::unique_ptr<AffairsServices> services) { installed() = std::move(services); }

QVariantList AffairsServices::fortData() const
{
    const Chapter* source = chapter();
    return source ? source->fortData() : QVariantList();
}

QStringList AffairsServices::allBlessingNames() const
{
    const Chapter* source = chapter();
    return source ? source->allBlessingNames() : QStringList();
}

void AffairsServices::setClanVariable(const QString& name, const Clan* clan)
{
    setVariable(name, clan ? OSLValue::valueWithClan(clan) : OSLValue());
}

Clan* AffairsServices::clanVariable(const QString& name) const
{
    const OSLValue value = variable(name);
    if (!value.isClan() || value.isList()) return nullptr;
    return Clan::clanWithIndexIfAny(value.clanIndex());
}

int AffairsServices::feudCount() const
{
    int count = 0;
    for (const Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && clan->haveFeud()) ++count;
    return count;
}

ScopedAffairsServices::ScopedAffairsServices(std::unique_ptr<AffairsServices> services)
{
    AffairsServices::install(std::move(services));
}

ScopedAffairsServices::~ScopedAffairsServices() { AffairsServices::install(nullptr); }
