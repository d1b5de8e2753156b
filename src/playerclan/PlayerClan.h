// The player's own clan: the one clan of this class, at index 1 of the clan registry. It adds to
// a clan's record everything only the player's clan has: the named leaders and the council
// ring, concerns and complaints, the food store, the knowledge of deities, myths and spirits,
// treasures held as benefits, the clan's renown, its raid history and the yearly counters.
// This header declares the whole class; its topic files are PlayerClan.cpp (creation, the
// setters with side effects, the property table, small queries), PlayerClanRecord.cpp (the
// saved record by version), PlayerClanConcerns.cpp (concerns, stresses and complaints),
// PlayerClanCouncil.cpp (the ring and the leaders, the first people and the first council),
// PlayerClanReligion.cpp (deities, myths, mysteries and worship), PlayerClanTreasures.cpp
// (treasures, rewards, renown and exotic goods), PlayerClanRelations.cpp (how the player
// clan sees the other clans), and the economy: PlayerClanFood.cpp (the food store, harvest and
// starvation), PlayerClanHerds.cpp (herds, crafts, goods and trade), PlayerClanMoot.cpp (the
// moot, Sacred Time's neglect checks and the clan's standing), PlayerClanTemples.cpp (the holy
// places' upkeep and losses), PlayerClanOmens.cpp (omens, warnings and the forecast),
// PlayerClanSpirits.cpp (spirits and bargains), PlayerClanRaids.cpp (the raid history and the
// clans that may be raided), PlayerClanTurn.cpp (the season turn), PlayerClanWarriors.cpp
// (warriors and fortifications), and the clan's undertakings: PlayerClanVentures.cpp (ventures),
// PlayerClanSacrifices.cpp (sacrifices, curing and healing) and PlayerClanRituals.cpp (rituals);
// PlayerClanAdvice.cpp keeps the council's remarks by seat, which the chapter composes.
#pragma once

#include "game/Concern.h"
#include "game/Raid.h"
#include "game/TreasureList.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/ModelLimits.h"
#include "utilities/EnumNames.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Game;
class Lineage;
class OSL;
class OSLValue;
class Person;

// Slots of the year recap that the Sacred Time forecast reads.
constexpr int kRecap_COUNT = 4;
// One food slot per turn of the year.
constexpr int kFoodSlots = 11;

// How a myth's ritual stands, as the myth lists mark it.
VH_NAMED_ENUM(RitualStanding, ritual_NeverPerformed, ritual_Performed, ritual_PerformedRecently, ritual_Failed)

// Purpose codes: among whom the leader lists and the best-skill search look.
enum LeaderPurpose : int {
    kAllLeaders = 0,
    kRingMembers = 1,
    kLeadersGoneForGood = 2,
    kLeadersInClanOrGone = 3,
    kResurrectableLeaders = 4,
    kMissionLeader = 5,
    kLivingLeaders = 6,
    kAllButChief = 7,
    kAnyoneButKing = 9,
    kAnyoneButKingOrChief = 10,
    kNotExcludedFromMissions = 11,
    kExplorationLeader = 12,
    kVentureLeader = 13,
    kVentureLeaderNotKing = 14,
};

class Combat;
class PlayerClan : public Clan {
    VH_PROPERTIES(PlayerClan)
public:
    PlayerClan();
    ~PlayerClan() override;

    // The player clan of the registry; null when clan 1 is not one (no game, or a test's clan).
    static PlayerClan* playerClan();

    // --- Creation and the small queries (PlayerClan.cpp) -------------------------------------------
    void initWithName(const QString& name, const QString& plural, const QVariantMap& blueprint) override;
    // Names the clan with the game's default clan name.
    void startWithGame(Game& game);
    // The plural is the name after "i" or "s", the name and "es" after "x", else the name and
    // "s"; the script variable "ourClan" follows the new name.
    void setNameAndPlural(const QString& name);
    bool isPlayerClan() const override { return true; }
    int attitudeColor() const override { return 6; }
    QString debugName() const override;
    QString debugInfo() const;
    QString moodText() const;
    int fyrdwomen() const override;
    // Slot 0 ... 3; a filled slot gets the new text after a space.
    void appendToRecap(const QString& text, int slot);
    QString recap(int slot) const;
    // The store: the eleven slots, their sum, eating oldest first.
    void initializeFood();
    int foodStockpile() const;
    int food() const override { return foodStockpile(); }
    void setFood(int food);
    int eatFoodInTurn(int amount, int turn);
    int foodStorage(int slot) const { return m_foodStorage[slot]; }
    void setFoodStorage(int slot, int amount) { m_foodStorage[slot] = amount; }
    void removeFoodWarnings() override;
    // The setters whose side effects belong to the player clan.
    void setHerds(int herds) override;
    void setHorses(int horses) override;
    void setWarriors(int n) override;
    void setBabies(int n) override;
    void addAdults(int n) override;
    void addBabies(int n) override;
    void setKing(int king) override;
    void debugHerds(const QString& tag) const;
    void debugHorses(const QString& tag) const;

    // --- Concerns, stresses and complaints (PlayerClanConcerns.cpp) -------------------------------
    const std::vector<ConcernPtr>& concerns() const { return m_concerns; }
    void addConcern(ConcernPtr concern);
    void addOngoingStress(int concernID, int value);
    void addTransientStress(int concernID, int value, int duration, int clan);
    void cancelConcernLevel(int concernID, int level);
    void cancelConcernName(int concernID, const QString& prefix);
    void clearConcern(const Concern* concern);
    void clearPushConcern(int concernID);
    void extendConcern(int concernID, int turns);
    QList<const Concern*> concernsWithID(int concernID) const;
    int levelOfConcern(int concernID) const override;
    bool haveConcern(int concernID) const;
    // The merged list of a screen (9999 all screens), highest priority first. The records of the
    // quasi-treasures are made for the call and owned by the list.
    std::vector<std::shared_ptr<const Concern>> concernsPertainingTo(int screen, bool mergeSpecial) const;
    int totalStressPertainingTo(int screen) const;
    // Crop stress from raiding in planting or harvest time: the raid's kind and our regulars.
    void addConcernsForRaid(int raidKind, int regularWarriors, const Clan* enemy);
    void processConcerns();
    void checkForComplaints();
    void checkForEndOfDistractionInvolvingChief();
    void checkForEndOfDistractionInvolving(int person);
    void preventComplaint(int concernID, int seasons);
    void stopComplainingAboutFood();
    // Omens and warnings as far as the council and the concerns use them.
    bool omenIsOfConcern(int omen) const override { return m_omenOfConcern == omen; }
    void clearOmenOrWarning(int concernID);

    // --- The council ring and the leaders (PlayerClanCouncil.cpp) ---------------------------------
    int ring(int seat) const;
    Person* ringMember(int seat) const;
    // The members in seats 1 to 7, in seat order, vacant seats left out.
    QList<Person*> ringMembers() const;
    int realChief() const override;
    int chief() const override;
    int ringStatus() const override;
    QString ringText() const;
    void ringChanged() {}
    bool ringHasReligion(int deity, bool canBeAbsent) const;
    int ringWhoIsReligion(int deity) const;
    int ringWhoIsTrait(int trait) const;
    int ringWhoIsTraitRepOver(int trait, int rep) const;
    bool healerIsOnRing() const override;
    int familiesOnRing() const;
    int familiesAlive() const;
    int warLeader() const override;
    int warLeadership() override;
    int strategy() const;
    int loremaster() const override;
    int lawspeaker() const override;
    int trader() const override;
    int traderAmong(int purpose) const;
    Person* bestMagicOnRingOfReligion(int deity) const;
    int bestSkill(int skill, int purpose) const;
    // `exceptSeats`: seven flags, one per seat, only with the ring's purpose.
    int bestSkill(int skill, int purpose, const std::optional<std::array<bool, kMaxRing>>& exceptSeats) const;
    int bestPerson() const { return m_bestPerson; }
    QList<Person*> leaders() const override;
    Person* personWithIndex(int index) const override;
    Person* findPerson(int index) const override;
    int newPersonIndex() const override { return int(m_leaders.size()) + 1; }
    void addLeader(std::unique_ptr<Person> person) override;
    int leadersAlive() const;
    int leadersWithHealth(int health) const override;
    Person* leaderWithReligion(int deity) const;
    Person* leaderWithReligionAndHighest(int deity, int skill) const;
    Person* leaderWithTrait(int trait) const;
    OSLValue leadersOfType(int purpose) const;
    OSLValue leadersOfType(int purpose, const QString& excluding, const QString& also) const;
    bool leaderIsAvailableForType(const Person& person, int purpose, const QString& excluding,
                                  const QString& also) const;
    bool hasHeroFor(const QString& skill) const override;
    Person* heroFor(const QString& skill) const;
    void choseMissionLeader(const Person& person);
    Lineage* unusedOrRandomFamily() const;
    // Seven person indexes (-1 vacant).
    void setRing(const std::array<int, kMaxRing>& seats, bool runScript);
    void vacateRing(int seat) override;
    void fillRingVacancy(Person& person);
    void updateYearsOnRing();
    void killedLeaderRunPersonDied(int index, bool runPersonDied) override;
    void relocatedLeader(Person& person) override;
    void setReligionModifiers(const QHash<int, int>& modifiers) { m_religionModifiers = modifiers; }
    // The first people and the first council.
    Person* generateLeader();
    Person* generateTeamMember(int position);
    void initializePeople(Game* game, bool reset);
    void initializeRingWithChief(Person* chief, int years);

    // --- Deities, myths, mysteries and worship (PlayerClanReligion.cpp) ---------------------------
    QList<int> deities(int purpose) const;
    bool deityKnown(int deity) const { return m_deityKnowledge.value(deity) != 0; }
    bool deityDead(int deity) const { return m_deityKnowledge.value(deity) == -2; }
    void setDeityKnown(int deity, bool known);
    void setDeityDead(int deity);
    int mythKnowledge(int myth) const override { return m_mythKnowledge.value(myth); }
    void setMythKnown(int myth, int level);
    int randomLearnableMyth() const;
    int randomUnknownMyth() const;
    bool mysteriesRemainFor(int deity, bool includingMyths) const;
    QList<int> deitiesWithMysteriesRemainingIncludingMyths(bool includingMyths) const;
    // Learns one blessing or myth level of the deity; the text with its placeholders replaced,
    // or a null string when nothing is left to learn.
    QString learnMysteryFrom(int deity);
    int levelOfMagic(const QString& blessing) const override;
    int worshipPoints() const override;
    int worshipPointsUsed() const override;
    bool haveFeastMagic() const;
    // A holy place built, enlarged, shrunk or lost: its deity becomes known, the scenes hear of
    // it and the shrines achievement is brought up to date.
    void setTempleSize(int size, int deity, bool cost) override;
    int ritualMagicSkill() override;
    // The clan's knowledge of a spirit (0 unknown, 1 known, 3 sworn).
    int spiritKnowledge(const QString& spirit) const { return m_spiritKnowledge.value(spirit); }
    void setSpiritKnowledge(const QString& spirit, int level) { m_spiritKnowledge.insert(spirit, level); }
    // The names of the known spirits (level 1 and up) in name order.
    QStringList spiritsKnown() const;
    // The same without the chapter's default spirit.
    QStringList spiritsKnownExceptRaven() const;

    // --- Treasures, rewards and renown (PlayerClanTreasures.cpp) -----------------------------------
    void gainTreasure(const TreasurePtr& treasure) override;
    void loseTreasure(const TreasurePtr& treasure) override;
    bool hasTreasure(int key) const override;
    QList<TreasurePtr> combinedTreasures() const override;
    TreasureList& quasiTreasures() { return m_quasiTreasures; }
    const TreasureList& quasiTreasures() const { return m_quasiTreasures; }
    void addRewardForChoosing(int count, const Person& person);
    int chooseLeaderReward(int index) const { return m_chooseLeaderReward.value(index); }
    QStringList allRewards() const;
    void becomeKnownFor(const QString& event);
    QString eventMostKnownFor() const;
    QString knownFor() const;
    int knownForFame(const QString& event) const { return m_knownForEvents ? m_knownForEvents->value(event) : 0; }
    int discoveredExotics() const;
    int totalExotics() const;
    QString exoticGoodsText() const;

    // --- Relations (PlayerClanRelations.cpp) -------------------------------------------------------
    using ClanCriterion = std::function<bool(const Clan&)>;
    void calculateNeighbors();
    QList<Clan*> clansMeetingCriteria(const ClanCriterion& criterion) const;
    QList<Clan*> clansAndGroupsMeetingCriteria(const ClanCriterion& criterion) const;
    QList<Clan*> clansAlliedWithUs() const;
    QList<Clan*> clansDebuted() const;
    QList<Clan*> clansFeudingWithUs() const;
    QList<Clan*> clansKnown() const;
    QList<Clan*> clansOwingUsFavors() const;
    QList<Clan*> clansWeOweFavors() const;
    QList<Clan*> clansThatFearUs() const;
    QList<Clan*> clansThatHateUs() const;
    QList<Clan*> clansThatLikeUs() const;
    QList<Clan*> clansThatMockUs() const;
    QList<Clan*> clansWeTradeWith() const;
    QList<Clan*> clansWeNeverSentCaravanTo() const;
    QList<Clan*> clansWithCompatibleWorshipWeNeverSentEmissaryTo() const;
    int allyCount() const { return int(clansAlliedWithUs().size()); }
    int feudCount() const { return int(clansFeudingWithUs().size()); }
    int fearCount() const { return int(clansThatFearUs().size()); }
    int hateCount() const { return int(clansThatHateUs().size()); }
    int likeCount() const { return int(clansThatLikeUs().size()); }
    int mockCount() const { return int(clansThatMockUs().size()); }
    int noCaravanCount() const { return int(clansWeNeverSentCaravanTo().size()); }
    int noEmissaryCount() const { return int(clansWithCompatibleWorshipWeNeverSentEmissaryTo().size()); }
    Clan* worstRelationsAmong(const QList<Clan*>& clans) const;
    int quelmirAttitude() const;
    void sentCaravan(const Clan& clan);
    void setLikesUs(int v) override;
    void setFearsUs(int v) override;

    // --- Food and harvest (PlayerClanFood.cpp) ----------------------------------------------------
    // The turn's eating, production and starvation.
    void doFood();
    // What the clan eats this turn: 20, less what its treasures feed it, never below 0.
    int foodNeed() const;
    void doLackOfFood(int severity);
    void foodFromBonusInTurn(int n, int turn);
    void foodFromMagicInTurn(int turn);
    void foodFromHerdsInTurn(int turn);
    void foodFromWildsInTurn(int turn);
    void foodFromCropsInTurn(int crops, int turn);
    int foodFromCropsValue() const;
    bool foodIsVeryDire() const { return foodStockpile() < 20; }
    bool foodIsDire() const { return foodStockpile() < 40; }
    bool foodIsScant() const override { return foodStockpile() < 80; }
    bool foodIsSurplus() const { return foodStockpile() > 159; }
    bool foodIsEnough() const { return !foodIsScant() && !foodIsSurplus(); }
    int foodBlessingsActive() const;
    int expectedFood() const;
    int expectedHarvest() const;
    bool foodGoodEnoughToHaveClimateChange() const;
    bool isOKToBuyFood() const;
    bool isOKToSellFood() const;
    QString foodText() const;
    int starvationCount() const { return m_starvationCount; }
    bool starvationThisSeason() const { return m_starvationThisSeason; }
    bool starvationLastSeason() const { return m_starvationLastSeason; }
    void setStarvationSeasons(bool last, bool current)
    {
        m_starvationLastSeason = last;
        m_starvationThisSeason = current;
    }

    // --- Herds, crafts, goods and trade (PlayerClanHerds.cpp) -------------------------------------
    void doLivestock();
    // Goods made in a year, never below 0.
    double craftProduction() const;
    void addGoodsFromTrade(int goods) override;
    void doTradeIn(int season);
    int marketProfitIn(int season, bool estimate) const;
    int estimatedMarketProfit() const;
    int tradingPartners() const { return int(clansWeTradeWith().size()); }
    int marketSize() const;
    int maxTradingPartners() const;
    QString marketFrequencyText() const;
    // A random one of "Crafting" and "Market" that is not active; null when both are.
    QString goodsBlessingNeeded() const;
    bool herdsHaveConcern() const;
    bool wealthHasConcern() const;
    int goodsProduced() const { return m_goodsProduced; }
    int goodsTraded() const { return m_goodsTraded; }

    // --- The moot, Sacred Time and standing (PlayerClanMoot.cpp) -----------------------------------
    void handleMoot();
    void handleSacredTime();
    void checkForIncongruousMood();
    int direness() const;
    bool populationIsTroubling() const;
    int troublesForBackstop() const;
    bool weAreRidingHigh() const;
    double babiesExpected() const override;
    int lastBargain() const { return m_lastBargain; }
    void setLastBargain(int t) { m_lastBargain = t; }
    int lastOtherworld() const { return m_lastOtherworld; }
    void setLastOtherworld(int t) { m_lastOtherworld = t; }

    // --- The raid history (PlayerClanRaids.cpp) ---------------------------------------------------
    // Enters a raid by us on the clan of that index (kinds -4, -13, -9 or -7) with its winner (1
    // we won, -1 they won) and our dead: the raided clan tracks it, "lastRaidType" follows, and
    // the punching-bag list grows by a third straight win within seven years or loses the clan
    // when it won.
    void raided(int clanIndex, int kind, int winner, int usKilled);
    // Enters a finished combat: a raid on us or by us, with our dead; the raid omens it answers
    // are cleared.
    void combatOver(const Combat& combat);
    // Whether a neighbour on the raiders' trail warns us of a plain raid by the clan of that
    // index; the warner through `warner`. The player clan's neighbours warn it by a rule of its own.
    bool didNeighborWarnOfRaidBy(Clan** warner, int raider) const override;
    // Whether the raid just set up as the game's battle sets out and reaches its target: 1 it is
    // fought, 0 a scene takes it over, -1 it fails in the dark or storm season, -2 it does not
    // set out, -3 a herd raid ends without a battle. The scenes that tell why are queued.
    int doesRaidArrive_noStress(int kind);
    // The same; then a raid that set out brings its concerns, and one that did not takes back
    // the news of our herds raided meanwhile.
    int doesRaidArrive(int kind);
    // Enters a raid on us by the clan of that index (kinds -4, -13 or -9).
    void raidedBy(int clanIndex, int kind, int winner, int usKilled);
    // Enters a herd raid by us on the clan of that index that ended before any fighting: the
    // herds driven off unseen (winner 1) or the raiders home when they were seen (winner -1). A
    // list apart from the raid history, which no rule reads: the War page shows it beside the
    // raids fought.
    void herdRaidEndedUnfought(int clanIndex, bool seen);
    // The saves that hold them (older ones load with none).
    static constexpr qint32 kUnfoughtHerdRaidsSinceVersion = 20;
    // Those herd raids, newest first.
    const std::vector<std::unique_ptr<Raid>>& unfoughtHerdRaids() const { return m_unfoughtHerdRaids; }
    // The raids by us the War page lists: the raids fought and the herd raids that ended before a
    // fight, newest first (a fought one first within a turn), the newest seven.
    QList<const Raid*> raidsWeMadeList() const;
    // Whether `raid` is one of the herd raids that ended before a fight.
    bool endedUnfought(const Raid* raid) const;
    // The newest raid by us and on us; null when none.
    const Raid* lastRaid() const;
    const Raid* lastRaided() const;
    // The newest seven of each list, newest first.
    QList<const Raid*> weRaidedList() const;
    QList<const Raid*> raidedUsList() const;
    // The raid on us by the clan (by us on the clan) entered last; null when none.
    const Raid* mostRecentRaidBy(const Clan& clan) const;
    const Raid* mostRecentRaidVs(const Clan& clan) const;
    // Raids entered within the last n turns (0: this turn only).
    int timesTheyRaided(const Clan& clan, int turns) const;
    int timesWeRaided(const Clan& clan, int turns) const;
    // Raids by us that we won, or did not win, within the last n turns (0: all time).
    int timesWeRaidedAndBeat(const Clan& clan, int turns) const;
    int timesWeRaidedAndLostTo(const Clan& clan, int turns) const;
    int totalRaidsByUs() const { return int(m_raidees.size()); }
    // Horses taken in battle and lost in battle over the game.
    int totalHorsesWon() const { return m_totalHorsesWon; }
    void setTotalHorsesWon(int v) { m_totalHorsesWon = v; }
    int totalHorsesLost() const { return m_totalHorsesLost; }
    void setTotalHorsesLost(int v) { m_totalHorsesLost = v; }
    int totalRaidsOnUs() const { return int(m_raiders.size()); }
    // Every raid we won, attacking or defending.
    int totalRaidsWon() const;
    // Turns since our newest raid of that kind (-4 or -9); time - 11 when there is none.
    int turnsSinceOurLastRaid(int kind) const;
    // The clans that raided us in the last two years, and those we raided in the last n turns,
    // each once, by name.
    QList<Clan*> clansThatRaidedUsRecently() const;
    QList<Clan*> clansWeRaidedRecently(int turns) const;
    // The clans and groups the player may raid, and the clans it may herd-raid, by name.
    QList<Clan*> clansWeCanRaid() const;
    QList<Clan*> clansWeCanHerdRaid() const;

    // --- Temples and shrines (PlayerClanTemples.cpp) -----------------------------------------------
    void maintainTemples();
    void loseShrine(const QString& shrineScene, const QString& templeScene, const QString& greatTempleScene,
                    bool tradeEligible, bool deadGod);
    QString currentTempleFor(int deity) const;
    QString largerTempleFor(int deity) const;
    int maxTempleHP(int deity) const override;
    int canImproveTemple(int deity) const override;
    // How damaged the deity's temple is, where the chapter's rules keep temple hit points:
    // 0 whole (or no temple, or no hit points kept), 1 damaged, 2 heavily damaged (below half).
    int templeDamage(int deity) const;
    // The deity's shrine or temple has sprouted (the chapter's sprouting shrine).
    bool templeSprouted(int deity) const;
    // The holy place of the deity becomes `size`, paid for: the build dialog's decision and the
    // headless player's. Enlarging it makes the clan known for its holy places and clears the
    // count of those lost since one was last built; reducing it does neither.
    void changeTempleSize(int size, int deity);

    // --- Spirits and bargains (PlayerClanSpirits.cpp) ------------------------------------------------
    // Stores the clan's knowledge of a spirit (0 unknown, 1 known, 3 sworn) with its
    // consequences: forgetting takes the spirit's magic and bargain, swearing counts for the
    // achievement; "*" with 0 forgets every spirit.
    void setSpiritKnown(const QString& spirit, int value);
    QStringList spiritsNowSworn() const;
    bool haveRecentlyBargainedWith(const QString& spirit) const;
    int spiritBargainsInEffect() const;
    QString randomWildSpirit() const;
    QString randomSwornSpiritExcept(const QString& except) const;
    QString spiritsDepart();
    void spiritsReturn(const QString& list);
    void dropSpirits(const QStringList& spirits);
    // The bargain; its text keeps its placeholders for the caller to replace.
    QString bargainWithSpirit(const QString& spirit, const QString& blessingID, int offer);
    void bargainGivesBonusFor(const QString& tag, int duration, int magnitude);

    // --- Omens, warnings and the forecast (PlayerClanOmens.cpp) -------------------------------------
    // Chooses and installs the year's omen; returns the concern it added (null for none).
    const Concern* generateNewOmen();
    const Concern* addOmen(int omen);
    void addWarning(int concernID, int priority) override;
    void generateForecast();
    int currentOmen() const { return m_currentOmen; }
    void setCurrentOmen(int omen) { m_currentOmen = omen; }
    int lastOmen() const { return m_lastOmen; }
    void setLastOmen(int omen) { m_lastOmen = omen; }

    // --- The season turn (PlayerClanTurn.cpp) ------------------------------------------------------
    void advanceTurn() override;
    int totalFields() const { return m_totalFields; }
    int previousGoods() const { return m_previousGoods; }
    int previousHerds() const { return m_previousHerds; }
    int previousPopulation() const { return m_previousPopulation; }

    // --- Fields -----------------------------------------------------------------------------------
    int mood() const { return m_mood; }
    void setMood(int mood) { m_mood = mood; }
    bool garbleAdvice() const { return m_garbleAdvice; }
    void setGarbleAdvice(bool on) { m_garbleAdvice = on; }
    int omenOfConcern() const { return m_omenOfConcern; }
    void setOmenOfConcern(int omen) { m_omenOfConcern = omen; }
    int totalGrazing() const { return m_totalGrazing; }
    void setTotalGrazing(int grazing) { m_totalGrazing = grazing; }
    int newAdults() const { return m_newAdults; }
    int newChildren() const { return m_newChildren; }
    QString knownForEvent() const { return m_knownForEvent; }
    void setKnownForEvent(const QString& event) { m_knownForEvent = event; }
    QString previousKnownForEvent() const { return m_previousKnownForEvent; }
    void setPreviousKnownForEvent(const QString& event) { m_previousKnownForEvent = event; }
    QString forecast() const { return m_forecast; }
    void setForecast(const QString& text) { m_forecast = text; }
    const std::optional<QHash<QString, int>>& knownForEvents() const { return m_knownForEvents; }
    const std::optional<QSet<QString>>& enabledVentures() const { return m_enabledVentures; }
    void enableVenture(const QString& venture);
    const std::vector<std::unique_ptr<ActiveVenture>>& ventures() const { return m_ventures; }
    int ventureCount() const override { return int(m_ventures.size()); }
    bool leaderIsOrganizingVenture(int index) const;
    const std::vector<std::unique_ptr<Raid>>& raidees() const { return m_raidees; }
    const std::vector<std::unique_ptr<Raid>>& raiders() const { return m_raiders; }
    const QHash<int, int>& deityKnowledge() const { return m_deityKnowledge; }
    const QHash<int, int>& sacrifices() const { return m_sacrifices; }
    void setSacrifice(int deity, int turns) { m_sacrifices.insert(deity, turns); }
    const QHash<QString, int>& spiritBargains() const { return m_spiritBargains; }
    const QHash<int, int>& ritualsAttempted() const { return m_ritualsAttempted; }
    const QHash<int, int>& ritualsCompleted() const { return m_ritualsCompleted; }

    // The game-time stamps and counters, read and written by name as well.
    int chiefComplaint() const { return m_chiefComplaint; }
    int brokenRingComplaint() const { return m_brokenRingComplaint; }
    int foodHelpComplaint() const { return m_foodHelpComplaint; }
    int emissaryComplaint() const { return m_emissaryComplaint; }
    void setEmissaryComplaint(int t) { m_emissaryComplaint = t; }
    int exploringComplaint() const { return m_exploringComplaint; }
    void setExploringComplaint(int t) { m_exploringComplaint = t; }
    int spiritCountComplaint() const { return m_spiritCountComplaint; }
    void setSpiritCountComplaint(int time) { m_spiritCountComplaint = time; }
    int spiritUseComplaint() const { return m_spiritUseComplaint; }
    void setSpiritUseComplaint(int t) { m_spiritUseComplaint = t; }
    int tradeComplaint() const { return m_tradeComplaint; }
    void setTradeComplaint(int t) { m_tradeComplaint = t; }
    int lastCaravan() const { return m_lastCaravan; }
    void setLastCaravan(int t) { m_lastCaravan = t; }
    int lastEmissary() const { return m_lastEmissary; }
    void setLastEmissary(int t) { m_lastEmissary = t; }
    int lastExploring() const { return m_lastExploring; }
    void setLastExploring(int t) { m_lastExploring = t; }
    int lastDistantExploration() const { return m_lastDistantExploration; }
    void setLastDistantExploration(int t) { m_lastDistantExploration = t; }
    int lastSacrifice() const { return m_lastSacrifice; }
    void setLastSacrifice(int t) { m_lastSacrifice = t; }

    // --- Saving (PlayerClanRecord.cpp) -----------------------------------------------------------
    QStringList booleanProperties() const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringPropertiesForVersion(qint32 version) const override;
    void saveTo(SaveFile& file) const override;
    void initFrom(SaveFile& file) override;

    // --- Ventures started and switched by scenes (PlayerClanVentures.cpp) -------------------------
    // Takes the id out of the enabled ventures.
    void disableVenture(const QString& ventureID);
    // Some venture under way has exactly this id.
    bool ventureIsInEffect(const QString& ventureID) const;
    // Starts the venture under the leader (a person index) for a year and plays its scene: an
    // interactive one is queued with the leader away; any other runs at once when `runScript`
    // is set. Answers the text of the scene run, or "".
    QString startVenture(std::shared_ptr<const Venture> venture, int leader, bool runScript);

    // --- Warriors and fortifications (PlayerClanWarriors.cpp) ---------------------------------------
    // Raises or dismisses warriors to the target (promoting our own people, hiring outsiders,
    // paying a bonus, giving the dismissed gifts) and answers the text of the outcome.
    QString changeWarriorsTo(int target, bool internal, bool external, bool bonus, bool severance);
    // The highest target the warriors dialog offers.
    int maxPossibleWarriors() const;
    // Warriors and regulars away: escorting unfinished missions, and away outside them.
    int warriorsAwayOnMissions() const;
    int regularAwayOnMissions() const;
    // One mount for each leader, elite and regular warrior.
    int mountsNeededForLeaders(int leaders, int elite, int regular) const { return leaders + elite + regular; }
    // Builds the work; a treasure may lend magic, and the "Turtle" achievement is brought up to date.
    void buildFortification(int bit) override;
    // The war leader's fighting skill: 1 without a war leader.
    int combatOfWarLeaderWithTags(const QString& tags) override;

    // --- Ventures, sacrifices and healing, rituals ---------------------------------------------
    // Ventures (PlayerClanVentures.cpp). The ventures to offer, sorted by name: in the trainer
    // chapter those marked for it, otherwise those shown and those under way.
    std::vector<std::shared_ptr<const Venture>> availableVentures() const;
    // Shown unless it must be enabled and is not.
    bool shouldShowVenture(const Venture& venture) const;
    // "hallDecorated", "hallFeasted" and "hallSacrificed" are all set.
    bool clanHallComplete() const;
    // How many ventures may begin in one year: 2 with the clan hall complete, else 1.
    int maxPossibleVentures() const override;
    // Whether the venture may be chosen; when not, `whyNot` (may be null) gets the reason, or
    // stays empty when the venture is not offered at all.
    bool canPerformVenture(const Venture& venture, QString* whyNot) const;
    bool canPerformVentureWithID(const QString& ventureID) const;
    // Whether a venture of that id (a null id: any venture) may begin now within the year's budget.
    bool canNowPerformVentureWithID(const QString& ventureID) const;
    // The clan screen's line on the ventures under way.
    QString ventureText() const;

    // Sacrifices and healing (PlayerClanSacrifices.cpp). The sacrifice of goods and herds to the
    // deity for one effect (a blessing's key); answers the text of what came of it, its
    // placeholders replaced, and leaves "result" 1 on success, 0 on failure.
    QString sacrificeTo(int deity, const QString& effect, int goods, int herds, bool subtract, bool forceSuccess);
    // The chance out of 50 that such a sacrifice succeeds now (0 ... 49, 49 for every offering
    // that would reach it).
    int sacrificeChance(int deity, const QString& effect, int goods, int herds) const;
    // The worth of an offering to the deity: herds count half for the healing goddess, goods
    // half for deity 202.
    static int sacrificeValue(int deity, int goods, int herds);
    // The sacrifice as the sacrifice dialog makes it: for a blessing record of the deity's
    // sacrifice list (its "key", else its "name"), paid and decided by the die; when it succeeds
    // and the record names a "script", that script is queued to run at once. Answers the text.
    QString performSacrifice(int deity, const QVariantMap& blessing, int goods, int herds, bool forceSuccess = false,
                             bool* scriptQueued = nullptr);
    // The usual sacrifice of nothing, for the deity's next blessing; always succeeds.
    void normalSacrificeTo(int deity);
    // Cures (heals) sick (wounded) people for an offering of that value by the giver (5 the
    // healing goddess, 502 the spirits); the text keeps its placeholders.
    QString cureWithSacrificeValue(int value, int giver);
    QString healWithSacrificeValue(int value, int giver);
    // Heals n wounded (n > 0), leaders at home first.
    void healWounded(int n) override;
    void trackSacrificeTo(int deity) { m_sacrifices.insert(deity, kSacrificeTurns); }
    bool haveRecentlySacrificedTo(int deity) const { return m_sacrifices.value(deity) > 0; }
    int lastSacrificeDialog() const { return m_lastSacrificeDialog; }

    // Rituals (PlayerClanRituals.cpp). Whether the myth's ritual may be performed: the myth is
    // known beyond its name.
    bool canPerformRitualForMyth(int myth) const;
    // The clan goes to the other world: the gods' disfavour and the omen that asked for it end.
    void startRitualForMyth(int myth);
    // What the myth's scene reports: 0 begun, 1 succeeded, -1 reset (may be repeated at once);
    // any other result changes nothing.
    void performedRitualForMyth(int myth, int result);
    // The turn a ritual of the myth last began (completed); -1 when never; myth 0: the latest of all.
    int lastStartedRitualForMyth(int myth) const;
    int lastCompletedRitualForMyth(int myth) const;
    bool wasRitualPerformedThisYear() const;
    // How the myth's ritual stands now (the mark the myth lists show): performed recently
    // (completed within the years before a ritual may be repeated), performed long ago, failed
    // (begun after its last completion within those years), or never.
    RitualStanding ritualStandingForMyth(int myth) const;
    // The same at time `now` (turns) from the turns last completed and begun (below 1: never).
    static RitualStanding ritualStanding(int now, int completed, int started, int repeatYears);
    // Begins the ritual of the myth as the ritual dialog does: the clan goes to the other world
    // and the myth's scene is queued to run at once. Answers the scene queued, or a null string
    // (nothing done) when the ritual may not be performed or the myth has no scene.
    QString beginRitualForMyth(int myth);
    // The god's blessings that its holy place keeps active, as the player chooses them on the
    // Magic screen (PlayerClanBlessingChoice.cpp): the first four the chapter offers the screen.
    static constexpr int kChosenBlessings = 4;
    int activeTempleBlessings(int deity) const;
    // Switches one of them on (active) or off; switching on more than the holy place holds is
    // refused and changes nothing. Answers whether the blessing changed.
    bool chooseBlessing(int deity, const QString& blessingID, bool on);
    // Switches on the god's next blessings until its holy place's count is active; when the
    // chapter offers too few, says so in the log and keeps what there is. Answers how many were
    // switched on.
    int fillTempleBlessings(int deity);
    // What the ritual dialog says of a myth (PlayerClanRitualChecks.cpp): who may perform its
    // ritual (person values, in index order), and whether it may begin now, with the reason
    // when not, the warning against repeating it too soon, or the chapter's advice. The check
    // runs the chapter's advice scenes for its special myths and sets the variables the warning
    // names ("g", "p").
    struct RitualCheck {
        QString text;
        bool canStart = false;
        bool canPreview = false;  // there are candidates to show
    };
    OSLValue ritualCandidates(int myth) const;
    RitualCheck checkRitualForMyth(int myth);
    // The warning against repeating the myth's ritual within the chapter's years (empty when
    // it is not repeated too soon).
    QString ritualRepeatWarning(int myth) const;
    int ritualsBegan() const { return m_ritualsBegan; }
    int ritualsSucceeded() const { return m_ritualsSucceeded; }

    // A sacrifice marks its deity for a year of turns.
    static constexpr int kSacrificeTurns = 11;

    // --- The council's remarks, one per seat (PlayerClanAdvice.cpp) ---------------------------------
    // The remarks are not saved: a composition (the chapter's remarks, chapters/remarks) clears
    // them and offers its remarks seat by seat; the screens then read them. Seats are 1 ... 7, and
    // -1 stands for nobody.
    // Seat pickers: the first seat, in order, whose member has not spoken, is available and
    // passes the test; -1 for none. The skill picker takes the best-in-skill search's choice
    // among the members who have not spoken (a score above 0, the earlier seat on a tie).
    int availableRingMemberWithBest(int skill) const;
    // The first seat, in order, not yet spoken whose member is available and passes the test;
    // -1 for none.
    int firstAvailableSilentSeat(const std::function<bool(const Person&)>& test) const;
    int availableRingMemberWithReligion(int deity) const;
    // The religion picker; only when it finds nobody, the skill picker.
    int availableRingMemberWithReligionOrBest(int deity, int skill) const;
    int availableRingMemberWithTrait(int trait) const;
    // A null name excludes nobody.
    int availableRingMemberWithTraitOtherThan(int trait, const QString& name) const;
    // Null excludes nobody.
    int availableRingMemberOtherThan(const Person* person) const;
    // What a council member says for a remark, on a management screen and in a scene's council
    // alike: the remark expanded on the interpreter (which keeps the values it fills in out of the
    // script log meanwhile). While the council garbles, a member other than a trickster says the
    // chapter's garbled remark instead, without its "#1" mark (recommendsFirst: it had one); with
    // `stanceLine`, a member who holds a stance says "And people say my advice doesn't make
    // sense!" instead of that.
    struct SpokenRemark {
        QString text;
        bool garbled = false;
        bool recommendsFirst = false;
    };
    static SpokenRemark spokenRemark(OSL& osl, const QString& text, const Person* member, bool garbling,
                                     bool stanceLine);
    // Stores the remark, expanded, in the seat, replacing what it held; the seat has spoken.
    // While garbleAdvice is on, the member says what spokenRemark gives, the stance line
    // included. A remark that is one choice among whole sentences comes out as a sentence that
    // no other seat says, while one is left. Nothing happens for seat -1.
    void assignAdvice(const QString& text, int seat);
    // One of the lines for the seat, drawn as a choice among them is drawn, passing over those
    // that another seat says while one is left that none says.
    QString lineNoOtherSeatSays(int seat, const QStringList& lines) const;
    void assignAdviceToReligion(const QString& text, int deity);
    void assignAdviceToTrait(const QString& text, int trait);
    void assignAdviceToTraitOtherThan(const QString& text, int trait, const QString& name);
    // Empties every seat; a seat without an available member counts as having spoken. Whether
    // anyone can speak.
    bool clearAdvice();
    // The seat's remark; a seat with none is given a line saying so, which it keeps until the
    // next composition. The line is one that no other seat says while such a line is left.
    QString adviceForAdvisor(int seat);
    // Whether the seat has spoken or must stay silent; true for -1.
    bool ringHasAdvice(int seat) const;
    // Composes the council's remarks for the screen (its number) and the deity it shows; the
    // chapter's remarks define it (chapters/remarks/RemarksFramework.cpp).
    void determineAdviceForScreen(int screen, int deity);

private:
    // Whether a leader is a candidate of the best-skill search for the purpose.
    bool passesBestSkillFilter(const Person& person, int purpose) const;
    // Tells the dashboard that the concern list changed ("Vh:Dashboard").
    void postDashboard() const;
    // Takes a concern out of the list.
    ConcernPtr takeConcernAt(size_t position);
    QString recordName() const;
    // The leaders' turn: aging at Sacred Time, old age and new heroes.
    void advanceLeaders();
    // Whether the year's omen draw refuses the candidate.
    bool omenRejected(int id, const Concern* omen, int rejectedSoFar, bool wasBad) const;
    // The sum of every treasure's bonus under that key, for no particular user.
    int treasureBonus(const QString& key) const;

    // Fixed arrays.
    int m_foodStorage[kFoodSlots] = {};
    int m_ring[kMaxRing] = {-1, -1, -1, -1, -1, -1, -1};
    QString m_recap[kRecap_COUNT];
    QString m_advice[kMaxRing];
    bool m_ringHasAdvice[kMaxRing] = {};

    bool m_starvationLastSeason = false;
    bool m_starvationThisSeason = false;
    bool m_garbleAdvice = false;

    int m_mood = 0;
    int m_commonerMorale = 0;
    int m_warriorMorale = 0;
    int m_availableWildland = 0;
    int m_ritualComplaint = 0;
    int m_ventureComplaint = 0;
    int m_emissaryComplaint = 0;
    int m_exploringComplaint = 0;
    int m_spiritCountComplaint = 0;
    int m_spiritUseComplaint = 0;
    int m_tradeComplaint = 0;
    int m_brokenRingComplaint = 0;
    int m_chiefComplaint = 0;
    int m_foodHelpComplaint = 0;
    int m_lastBargain = 0;
    int m_lastCaravan = 0;
    int m_lastDistantExploration = 0;
    int m_lastEmissary = 0;
    int m_lastExploring = 0;
    int m_lastOtherworld = 0;
    int m_lastSacrifice = 0;
    int m_lastSacrificeDialog = 0;
    int m_lastVenture = 0;
    int m_goodsProduced = 0;
    int m_goodsTraded = 0;
    int m_previousGoods = 0;
    int m_previousHerds = 0;
    int m_previousHorses = 0;
    int m_previousPopulation = 0;
    int m_newAdults = 0;
    int m_newChildren = 0;
    int m_currentOmen = 0;
    int m_omenOfConcern = 0;
    int m_lastOmen = 0;
    int m_starvationCount = 0;
    int m_totalFields = 0;
    int m_totalGrazing = 0;
    int m_baselineExploration = 0;
    int m_raidsAgainstThisSeason = 0;
    int m_ritualsBegan = 0;
    int m_ritualsSucceeded = 0;
    int m_totalHorsesLost = 0;
    int m_totalHorsesWon = 0;
    mutable int m_bestPerson = -1;

    std::vector<std::unique_ptr<Person>> m_leaders;
    std::vector<ConcernPtr> m_concerns;
    QHash<int, int> m_chooseLeaderReward;
    QHash<int, int> m_deityKnowledge;
    QHash<int, int> m_mythKnowledge;
    QHash<QString, int> m_spiritKnowledge;
    QHash<QString, int> m_spiritBargains;
    QHash<int, int> m_sacrifices;
    QHash<int, int> m_ritualsAttempted;
    QHash<int, int> m_ritualsCompleted;
    std::optional<QHash<QString, int>> m_knownForEvents;
    QString m_knownForEvent;
    QString m_previousKnownForEvent;
    QString m_forecast;
    std::optional<QSet<QString>> m_enabledVentures;
    std::vector<std::unique_ptr<ActiveVenture>> m_ventures;
    TreasureList m_quasiTreasures;
    std::vector<std::unique_ptr<Raid>> m_raidees;
    std::vector<std::unique_ptr<Raid>> m_raiders;
    std::vector<std::unique_ptr<Raid>> m_unfoughtHerdRaids;
    QHash<int, int> m_religionModifiers;
};
