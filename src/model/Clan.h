// One clan of the world (or a group of clans the rules treat as one), and the class-level
// registry of every clan, counted from 1; clan 1 is the player's own clan, of a subclass that
// overrides the operations marked "the player clan answers differently". This header declares
// the whole class; its topic files are Clan.cpp (the registry, creation from the chapter's
// template, the template's values, the names and the economy values), ClanDrift.cpp (how a
// computer clan's values drift each turn), ClanPeople.cpp (people by estate and health,
// cohorts, muster, the leaders' ratings and the resource levels), ClanReligion.cpp (blessing
// levels, temples, myths and the magic areas), ClanTreasures.cpp (gaining, losing and picking
// treasures) and ClanRecord.cpp (the saved record).
#pragma once

#include "model/ClanTypes.h"
#include "model/Fortifications.h"
#include "model/ModelLimits.h"
#include "utilities/PersistentObject.h"
#include "game/TreasureList.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class MapZone;
class Person;
class SaveFile;

// Bits of the council ring's status (Clan::ringStatus).
enum RingStatusBit : int {
    ring_NoChief = 0x1,
    ring_Vacancy = 0x2,
    ring_OneGender = 0x10,
    ring_OnlyMen = 0x20,
    ring_OnlyWomen = 0x40,
    ring_TricksterChief = 0x80,
    ring_SevenDeities = 0x100,
};

class Clan : public PersistentObject {
    VH_PROPERTIES(Clan)
public:
    Clan();
    ~Clan() override;
    Clan(const Clan&) = delete;
    Clan& operator=(const Clan&) = delete;

    // --- The registry ---------------------------------------------------------------------------
    // The clans in index order.
    static QList<Clan*> allClans();
    static int clanCount();
    // The clan at that index; the index must be at least 1 ("aClanIndex > 0") and within the
    // registry.
    static Clan* clanWithIndex(int index);
    // The clan at that index, or null when there is none (no assertion).
    static Clan* clanWithIndexIfAny(int index);
    static Clan* playerClan() { return clanWithIndex(1); }
    // The player clan, or null while the registry is empty.
    static Clan* playerClanIfAny() { return clanWithIndexIfAny(1); }
    // A new clan of class C made from the chapter's template (a null plural takes the name).
    template <class C = Clan>
    static C* clanWithName(const QString& name, const QString& plural, const QVariantMap& blueprint);
    static void reset();
    // Empties the registry, handing its clans to the caller (an earlier chapter's clans, which
    // a new game takes over from).
    static std::vector<std::unique_ptr<Clan>> releaseAll();
    // Every clan but the player clan: the count of clans less one, then each record.
    static void saveAllTo(SaveFile& file);
    // Reads that many records into new clans appended to the registry. The player clan is read
    // first by the game, so the clans take their saved places again.
    static void initializeFrom(SaveFile& file);
    // Appends a clan the registry will own; answers it.
    static Clan* adopt(std::unique_ptr<Clan> clan);

    // --- Creation -------------------------------------------------------------------------------
    // The designated initialiser, run once the clan is in the registry. The player clan runs it
    // first and then sets its own fields.
    virtual void initWithName(const QString& name, const QString& plural, const QVariantMap& blueprint);
    // A new chief; the player clan has no such chief and returns at once.
    virtual void makeBigCheeseWithGender(int gender);
    virtual void replaceChiefWithGender(int gender);
    // The first template of the list whose "osl" (else "templateName") is the name.
    static std::optional<QVariantMap> templateWithName(const QString& name, const QVariantList& templates);

    // --- Identity -------------------------------------------------------------------------------
    virtual bool isPlayerClan() const { return false; }
    bool isGroup() const { return m_clanGroup == clanGroup_Group; }
    // The clans of the second culture (cultures 4, 5 and 6).
    bool isGoldenCity() const { return m_culture >= 4 && m_culture <= 6; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString plural() const { return m_plural; }
    void setPlural(const QString& plural) { m_plural = plural; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    const QVariantMap& blueprint() const { return m_blueprint; }
    void setBlueprint(const QVariantMap& blueprint);
    int clanGroup() const { return m_clanGroup; }
    void setClanGroup(int group) { m_clanGroup = group; }
    int clanType() const { return m_clanType; }
    int culture() const { return m_culture; }
    void setCulture(int culture) { m_culture = culture; }
    int mainDeity() const { return m_mainDeity; }
    void setMainDeity(int deity) { m_mainDeity = deity; }
    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    bool isRaidableGroup() const { return m_raidable; }
    void setRaidable(bool on) { m_raidable = on; }
    bool initializing() const { return m_initializing; }
    void setInitializing(bool on) { m_initializing = on; }
    QString extraDesc() const { return m_extraDesc; }
    void setExtraDesc(const QString& text) { m_extraDesc = text; }
    QString enemy() const { return m_enemy; }
    void setEnemy(const QString& text) { m_enemy = text; }
    QString enemyPlural() const { return m_enemyPlural; }
    void setEnemyPlural(const QString& text) { m_enemyPlural = text; }
    int thrallAttitude() const { return m_thrallAttitude; }
    void setThrallAttitude(int attitude) { m_thrallAttitude = attitude; }

    // --- Values of the template -----------------------------------------------------------------
    QString shortName() const;
    QString council() const;
    QString councilCap() const;
    QString eliteName() const;
    QString elitePlural() const;
    QString regularName() const;
    QString regularPlural() const;
    QString missileType() const;
    QString missileSingular() const;
    QString terrify() const;
    QString knownFor() const;
    float auxiliaryFraction() const;
    int fatigue() const;
    int willParley() const;
    bool hasChariots() const;
    bool hasHorses() const;
    bool compatibleWorship() const;
    QString templateName() const;

    // --- Names ----------------------------------------------------------------------------------
    QString an() const;
    QString anCap() const;
    // "name (stereotype)", or the name alone for a clan without a stereotype (the player clan
    // names itself).
    virtual QString debugName() const;
    // "debugName [index]".
    QString debugDescription() const;
    // What a debugger shows of the clan: the description with its zones, then the explanation
    // for debugging.
    QString debugQuickLookObject() const;

    // --- The chief ------------------------------------------------------------------------------
    Person* bigCheese() const { return m_bigCheese.get(); }
    // The clan takes the chief (null for none).
    void setBigCheese(std::unique_ptr<Person> chief);
    int chiefDaring() const { return m_chiefDaring; }
    void setChiefDaring(int v) { m_chiefDaring = v; }
    int chiefGenerosity() const { return m_chiefGenerosity; }
    void setChiefGenerosity(int v) { m_chiefGenerosity = v; }
    int chiefGuile() const { return m_chiefGuile; }
    void setChiefGuile(int v) { m_chiefGuile = v; }
    int chiefPiety() const { return m_chiefPiety; }
    void setChiefPiety(int v) { m_chiefPiety = v; }
    int king() const { return m_king; }
    // The player clan also records a change of ruler.
    virtual void setKing(int king) { m_king = king; }
    int recentCombat() const { return m_recentCombat; }
    void setRecentCombat(int v) { m_recentCombat = v; }
    int recentLeadership() const { return m_recentLeadership; }
    void setRecentLeadership(int v) { m_recentLeadership = v; }
    int recentMagic() const { return m_recentMagic; }
    void setRecentMagic(int v) { m_recentMagic = v; }

    // --- Economy --------------------------------------------------------------------------------
    int goods() const { return m_goods; }
    int herds() const { return m_herds; }
    int horses() const { return m_horses; }
    int magic() const { return m_magic; }
    // Not below 0; the player clan keeps its books as well.
    virtual void setGoods(int goods);
    virtual void setHerds(int herds);
    virtual void setHorses(int horses);
    void setMagic(int magic) { m_magic = magic; }
    virtual void addGoodsFromTrade(int goods);
    int fortifications() const { return m_fortifications; }
    void setFortifications(int bits) { m_fortifications = bits; }
    int wealth() const { return m_goods + m_herds + m_horses; }
    int cowEquivalent() const { return m_herds; }
    int ovicapridEquivalent() const { return m_herds * 2; }
    int tradableGoods() const;
    int tradableHerds() const { return m_herds / 5; }
    int tradableHorses() const { return m_horses / 9; }
    int tradableFood() const;
    // The drift rule of one value (ClanDrift.cpp).
    int valueAdjustedTowards(int value, int towards, int base, int up, int down, const QString& plusKey,
                             const QString& timesKey) const;
    // A computer clan's values drift towards the player clan's; the player clan returns at once.
    virtual void adjustValues();

    // --- Religion (ClanReligion.cpp) -------------------------------------------------------------
    int blessingLevel(int index) const;
    void setBlessingLevel(int index, int level);
    // The level of the chapter's blessing of that name; -1 when the chapter has none.
    int blessingLevelNamed(const QString& name) const;
    // The blessing (by name or key) is active: its level is above 0; NO for a name the chapter
    // does not know.
    bool blessingActive(const QString& name) const;
    // Known: its level is 0 or more.
    bool blessingKnown(const QString& name) const;
    // The level of a blessing by name or key, 1 ... 99 read as 100 ("Unknown blessing %@").
    virtual int levelOfMagic(const QString& name) const;
    void setMagic(const QString& name, int level);
    // The same for an entry of the chapter's blessing table.
    int levelOfBlessing(const QVariantMap& blessing) const;
    void setBlessing(const QVariantMap& blessing, int level);
    // A blessing at level 99 or less becomes active for that many turns.
    void trackTransientBlessing(const QString& name, int turns);
    // The deity's blessings of level 0 or more among those the Magic screen (permanent) or the
    // Sacrifice screen lists.
    int blessingsKnownFor(int deity, bool permanent) const;
    // The blessing a new or larger temple of the deity grants next; null when none.
    QString nextBlessingFor(int deity, bool allowUnknown) const;

    // Temples: sizes 0 none, 1 shrine, 2 temple, 3 great temple.
    const QHash<int, int>& templeSize() const { return m_templeSize; }
    // The size of the deity's temple ("templeSize: %d deity not valid").
    int templeSize(int deity) const;
    int templeSizeFor(int deity) const { return m_templeSize.value(deity); }
    void setTempleSizeFor(int deity, int size) { m_templeSize.insert(deity, size); }
    // Builds, enlarges, shrinks or loses a temple, granting or taking its blessings; with
    // `cost` an enlargement is paid for.
    virtual void setTempleSize(int size, int deity, bool cost);
    QList<int> templeDeities() const;
    int largestTemple() const;
    const std::optional<QHash<int, int>>& templeHP() const { return m_templeHP; }
    void setTempleHPFor(int deity, int points);
    int templeHitPoints(int deity) const;
    // The hit points kept for the deity's temple, without asking that any are kept: 0 for none.
    int templeHitPointsOrZero(int deity) const { return m_templeHP ? m_templeHP->value(deity) : 0; }
    // Cut to 0 ... maxTempleHP; at 0 the temple is lost.
    void setTempleHitPoints(int points, int deity);
    // The player clan's rule; a computer clan fails "maxTempleHP: for NPC".
    virtual int maxTempleHP(int deity) const;
    // 1 can; 0 cannot; -1 too poor; -2 not enough worship; -3 not enough known blessings.
    virtual int canImproveTemple(int deity) const;
    virtual int worshipPoints() const { return 55; }
    virtual int worshipPointsUsed() const { return 5 * int(m_templeSize.size()); }
    // Pays the goods and herds of building a temple of that size.
    void expendCostsToBuild(int size);

    // Myths (lists of myth keys in the order of the myths' sort names).
    virtual int mythKnowledge(int myth) const;
    const QHash<int, int>& mythKnowledgeTable() const { return m_mythKnowledge; }
    void setMythKnowledgeTable(const QHash<int, int>& knowledge) { m_mythKnowledge = knowledge; }
    bool canLearnMyth(int myth) const;
    QList<int> mythsKnownPerformable(bool ritual) const;
    QList<int> mythsLearnable() const;
    QList<int> mythsNotKnown() const;

    // Magic areas: the Sacred Time allotment of slots 0 ... 10, and the ten derived values.
    int sacredTimeMagic(int area) const;
    // The name of the magic area 1 ... 10 ("Fields", "Health"): that of the concern that weighs
    // on it; the number for any other.
    static QString sacredTimeAreaName(int area);
    void setSacredTimeMagic(int area, int points);
    int fieldsMagic() const;
    int pasturesMagic() const;
    int wildsMagic() const;
    int craftsMagic() const;
    int harmonyMagic() const;
    int healthMagic() const;
    int exploringMagic() const;
    int ritualMagic() const;
    int diplomacyMagic() const;
    int warMagic() const;
    // The level of a concern that weighs on the clan: a computer clan has no concerns (0); the
    // player clan answers from its own.
    virtual int levelOfConcern(int concernID) const { return 0; }
    // The treasures' bonus to a skill, with no user, chosen leader or tags.
    int treasureBonusForSkill(const QString& skill) const;

    // --- Treasures --------------------------------------------------------------------------------
    TreasureList& treasures() { return m_treasures; }
    const TreasureList& treasures() const { return m_treasures; }
    // The clan's treasures (the player clan adds its quasi-treasures after them).
    virtual QList<TreasurePtr> combinedTreasures() const { return m_treasures.allTreasures(); }
    virtual bool hasTreasure(int key) const { return m_treasures.containsKey(key); }
    // The treasure's key leaves the game's pools (so it is never found again), then the treasure
    // joins the list (copies of one key merge). ClanTreasures.cpp.
    virtual void gainTreasure(const TreasurePtr& treasure);
    virtual void loseTreasure(const TreasurePtr& treasure);
    // A random held treasure; null when none.
    TreasurePtr randomTreasure() const { return m_treasures.randomTreasure(); }
    // The kinds held, and the copies of all of them.
    int treasureCount() const { return m_treasures.uniqueTreasures(); }
    int treasureTotal() const { return m_treasures.totalTreasures(); }
    // A random held treasure that may be traded away: not marked never-trade, and neither of the
    // two bound treasures; null when none.
    TreasurePtr randomTradableTreasure() const;

    // --- Relations with the player clan ---------------------------------------------------------
    int likesUs() const { return m_likesUs; }
    virtual void setLikesUs(int v) { m_likesUs = v; }
    int fearsUs() const { return m_fearsUs; }
    virtual void setFearsUs(int v) { m_fearsUs = v; }
    int slights() const { return m_slights; }
    void setSlights(int v) { m_slights = qMax(0, v); }
    int raidsUnanswered() const { return m_raidsUnanswered; }
    // Its standing edge or handicap in battle against the player clan, and the one-raid changes.
    int combatBonus() const { return m_combatBonus; }
    void setCombatBonus(int v) { m_combatBonus = v; }
    int bonusNextRaid() const { return m_bonusNextRaid; }
    void setBonusNextRaid(int v) { m_bonusNextRaid = v; }
    int penaltyNextRaid() const { return m_penaltyNextRaid; }
    void setPenaltyNextRaid(int v) { m_penaltyNextRaid = v; }
    int deal() const { return m_deal; }
    void setRaidsUnanswered(int v) { m_raidsUnanswered = qMax(0, v); }
    int scapegoat() const { return m_scapegoat; }
    void setScapegoat(int v) { m_scapegoat = qMax(0, v); }
    int kingship() const { return m_kingship; }
    void setKingship(int v) { m_kingship = v; }
    int chaos() const { return m_kingship; }
    // Cut to 3 for a clan other than the player's, and to 0 below 0 (ClanRelations.cpp).
    void setChaos(int v);
    int ourClanCaptives() const { return m_ourClanCaptives; }
    void setOurClanCaptives(int v) { m_ourClanCaptives = v; }
    int tribe() const { return m_tribe; }
    void setTribe(int tribe) { m_tribe = tribe; }
    bool isRoyal() const { return m_royal; }
    QString bonusExplanation() const { return m_bonusExplanation; }
    void setBonusExplanation(const QString& t) { m_bonusExplanation = t; }
    QString penaltyExplanation() const { return m_penaltyExplanation; }
    void setPenaltyExplanation(const QString& t) { m_penaltyExplanation = t; }
    QString whyRaiding() const { return m_whyRaiding; }
    void setWhyRaiding(const QString& t) { m_whyRaiding = t; }

    // --- Lands ----------------------------------------------------------------------------------
    // The clan's zones by name, in order; null when it holds no list. (The zone map gives them
    // their holder once it is wired to clans.)
    const std::optional<QStringList>& zoneNames() const { return m_zoneNames; }
    void setZoneNames(const std::optional<QStringList>& names) { m_zoneNames = names; }

    // === Relations and lands (ClanRelations.cpp, ClanLands.cpp) =================================
    // The rules of a clan's standing towards the player clan and of its zones and defences.
    // --- Relation fields with side effects or bounds ---
    int favorsOwedUs() const { return m_favorsOwedUs; }
    void setFavorsOwedUs(int v) { m_favorsOwedUs = v; }
    int knowledge() const { return m_knowledge; }
    void setKnowledge(int v) { m_knowledge = v; }
    bool haveAlliance() const { return m_haveAlliance; }
    // On a change: "function_AllianceStarted" or "function_AllianceEnded" runs (not while
    // initializing).
    void setHaveAlliance(bool on);
    bool haveFeud() const { return m_haveFeud; }
    // On a change: a feud ends alliance and trade and runs "function_FeudStarted"; its end runs
    // "function_FeudEnded" or frees the captives, and clears the raids owed.
    void setHaveFeud(bool on);
    bool haveTrade() const { return m_haveTrade; }
    void setHaveTrade(bool on) { m_haveTrade = on; }
    bool isClose() const { return m_isClose; }
    void setIsClose(bool on) { m_isClose = on; }
    bool isNeighbor() const { return m_isNeighbor; }
    void setIsNeighbor(bool on) { m_isNeighbor = on; }
    int tributeFood() const { return m_tributeFood; }
    void setTributeFood(int v) { m_tributeFood = v; }
    int tributeGoods() const { return m_tributeGoods; }
    void setTributeGoods(int v) { m_tributeGoods = v; }
    int tributeHerds() const { return m_tributeHerds; }
    void setTributeHerds(int v) { m_tributeHerds = v; }
    int tributeHorses() const { return m_tributeHorses; }
    void setTributeHorses(int v) { m_tributeHorses = v; }
    int visitsByCaravan() const { return m_visitsByCaravan; }
    // A higher count tells the game of a caravan's visit (not while initializing).
    void setVisitsByCaravan(int n);
    int visitsByEmissary() const { return m_visitsByEmissary; }
    void setVisitsByEmissary(int n);
    int raidHistory() const { return m_raidHistory; }
    void setRaidHistory(int v) { m_raidHistory = v; }
    int raidsWon() const { return m_raidsWon; }
    void setRaidsWon(int v) { m_raidsWon = v; }
    int raidsLost() const { return m_raidsLost; }
    void setRaidsLost(int v) { m_raidsLost = v; }
    int raidsWeNeedToAnswer() const { return m_raidsWeNeedToAnswer; }
    void setRaidsWeNeedToAnswer(int v) { m_raidsWeNeedToAnswer = v; }
    int captivesHeldByUs() const { return m_captivesHeldByUs; }
    void setCaptivesHeldByUs(int v) { m_captivesHeldByUs = v; }
    void setRoyal(bool on) { m_royal = on; }
    // --- Derived attitudes ---
    bool doesLikeUs() const;
    bool doesHateUs() const;
    bool doesFearUs() const { return m_fearsUs > 49; }
    bool doesMockUs() const { return m_fearsUs < -49; }
    bool doesPayUsTribute() const;
    bool doesGetTributeFromUs() const;
    int likePlusFear() const { return m_likesUs + m_fearsUs; }
    // 0 feud, 4 allied, else 1 cool, 2 neutral, 3 warm; the player clan answers 6.
    virtual int attitudeColor() const;
    bool inOurTribe() const;
    bool wasActive() const;
    // --- Raids between this clan and the player clan (winner 1 the player clan, -1 this clan) ---
    void trackRaidByPlayerWithWinner(int winner);
    void trackRaidOnPlayerWithWinner(int winner);
    // --- The explanation shown to the player (2), for debugging (4), or short ---
    QString explanationWithDetail(int detail) const;
    // Appends the text when the clan list in the variable holds this clan.
    void appendExplanationToIfMemberOf(const QString& text, QString& explanation, const QString& variable) const;
    // --- Stereotypes ---
    // The template's "osl" without "Clan", else its template name; null for neither.
    QString stereotype() const;
    bool isStereotype(const QString& word) const;
    static Clan* clanWithStereotype(const QString& word);
    // Drops the script variable that the template names.
    void updateStereotype();
    // --- Zones ---
    // The zones of the list on the shared map, in order (names the map lacks are left out).
    QList<MapZone*> mapZones() const;
    bool hasZoneList() const { return m_zoneNames.has_value(); }
    // add:zonesFrom: n zones, one of the names and n - 1 free growable neighbours of it; NO
    // after 100 failed tries.
    bool addZonesFrom(qint64 count, const QStringList& names);
    void annexZonesFromPermanently(Clan& other, bool permanently);
    void cancelAnnexationFrom(const Clan& other);
    void resetZones();
    // Hands every zone to a bordering clan; the receivers, a clan again when receivers alternate.
    QList<Clan*> distributeZonesToNeighbors();
    QList<Clan*> neighboringClans() const;
    QList<Clan*> nearbyClans() const;
    QPointF center() const;
    bool isOnRiver() const;
    QString descriptionWithZones() const;
    // Gives every listed zone this clan as holder (a clan read from a save).
    void claimListedZones();
    // Removes the clan from play for good.
    void obliterate();
    // --- Fortifications ---
    int buildableFortifications() const { return ~m_fortifications & kBuildableFortifications; }
    // Goods that the fortification (its bit) costs, an eighth less with "Builder" active; -1 for
    // a bit the chapter does not list.
    int fortificationCost(int bit) const;
    // Builds the work and pays its cost in goods; the player clan adds rules of its own.
    virtual void buildFortification(int bit);
    void destroyFortifications(int count);
    // === End of relations and lands =============================================================

    // --- People by estate and health (ClanPeople.cpp) -------------------------------------------
    int estateWithHealth(int estate, int health) const;
    int commoners() const { return m_estates[estate_Commoners][health_Healthy]; }
    int nobles() const;
    int thralls() const { return m_estates[estate_Thralls][health_Healthy]; }
    int warriors() const { return m_estates[estate_Warriors][health_Healthy]; }
    int commonersWithHealth(int health) const { return estateWithHealth(estate_Commoners, health); }
    int noblesWithHealth(int health) const;
    int thrallsWithHealth(int health) const { return estateWithHealth(estate_Thralls, health); }
    int warriorsWithHealth(int health) const { return estateWithHealth(estate_Warriors, health); }
    // The count of one slot, for the record and tests.
    int estateSlot(int estate, int slot) const { return m_estates[estate][slot]; }
    void setEstateSlot(int estate, int slot, int count) { m_estates[estate][slot] = count; }
    void setCommoners(int n);
    void setNobles(int n);
    void setThralls(int n);
    virtual void setWarriors(int n);
    int anonymousAdults() const;
    int adults() const;
    int babies() const { return m_cohorts[0]; }
    int cohort(int year) const { return m_cohorts[year]; }
    void setCohort(int year, int n) { m_cohorts[year] = n; }
    int children() const;
    int population() const { return adults() + children(); }
    int sick() const { return sickAmong(kAnyone); }
    int wounded() const { return woundedAmong(kAnyone); }
    int sickAmong(int who) const;
    int woundedAmong(int who) const;
    void setAdults(int n);
    virtual void addAdults(int n);
    void setChildren(int n);
    virtual void setBabies(int n);
    virtual void addBabies(int n);
    void changeHealth(int n, int from, int to);
    void setSick(int n);
    void setWounded(int n);
    virtual void healWounded(int n);
    void killIncludingWarriors(int n, bool includingWarriors);
    void killFromEstate(int estate);
    void killSick(int n);
    void sickenElite(int n);
    void sickenRegular(int n);
    void woundElite(int n);
    void woundRegular(int n);
    void sickenFromEstate(int estate);
    void woundFromEstate(int estate);
    virtual double babiesExpected() const;
    // A yearly amount as one turn's share, with the rounding of a d2.
    int ratePerTurn(double perYear) const;
    // Saved with the clan; no rule uses it.
    int localDeaths() const { return m_localDeaths; }
    void setLocalDeaths(int n) { m_localDeaths = n; }

    // --- Fighters -------------------------------------------------------------------------------
    int musterFor(int battleKind) const;
    int military() const;
    int escortRegular() const;
    int shortcallElite() const { return (warriors() + 1) / 2; }
    int shortcallRegular() const;
    // The player clan counts more fighting women.
    virtual int fyrdwomen() const;
    bool mounted() const { return false; }

    // --- Leaders (the player clan answers with its council and leaders) -------------------------
    virtual int leadersWithHealth(int health) const;
    virtual int chief() const { return 1; }
    virtual int realChief() const { return chief(); }
    // The clan's person with that index (a computer clan has only its chief, index 1).
    virtual Person* personWithIndex(int index) const;
    // The person with that index, or null when the clan has none (no assertion).
    virtual Person* findPerson(int index) const;
    Person* personWithVariable(const QString& name) const;
    virtual int lawspeaker() const;
    virtual int loremaster() const;
    virtual int trader() const;
    virtual int warLeader() const;
    virtual int combatOfWarLeaderWithTags(const QString& tags);
    virtual int warLeadership();
    virtual int ritualMagicSkill();
    int strategyOfWarLeaderWithTags(const QString& tags);
    virtual bool healerIsOnRing() const { return true; }
    virtual bool hasHeroFor(const QString&) const { return false; }

    // --- Resource levels ------------------------------------------------------------------------
    bool goodsAreScant() const { return m_goods < 32; }
    bool goodsAreEnough() const { return m_goods >= 32 && m_goods <= 100; }
    bool goodsAreSurplus() const { return m_goods > 100; }
    bool herdsAreScant() const;
    bool herdsAreSurplus() const;
    bool herdsAreEnough() const { return !herdsAreScant() && !herdsAreSurplus(); }
    bool horsesAreScant() const;
    bool horsesAreSurplus() const;
    bool horsesAreEnough() const { return !horsesAreScant() && !horsesAreSurplus(); }
    bool warriorsAreScant() const;
    bool warriorsAreSurplus() const;
    bool warriorsAreEnough() const { return !warriorsAreScant() && !warriorsAreSurplus(); }
    bool wealthIsScant() const;
    bool wealthIsSurplus() const;
    bool wealthIsEnough() const { return !wealthIsScant() && !wealthIsSurplus(); }
    bool populationIsHigh() const;
    bool fewChildren() const;
    bool manyChildren() const;
    QString herdsLevel() const;
    QString horsesLevel() const;
    int workerShortage() const;

    // --- What only the player clan keeps (a computer clan answers neutrally) ---------------------
    // Warnings are concerns of the player clan; a computer clan takes none.
    virtual void addWarning(int concernID, int priority) {}
    virtual void removeFoodWarnings() {}
    // RingStatusBit flags: a vacant chief's seat, another vacant seat, the ring's make-up.
    virtual int ringStatus() const { return 0; }
    // The ventures under way and how many the clan could run at once.
    virtual int ventureCount() const { return 0; }
    virtual int maxPossibleVentures() const { return 0; }
    // The food stock; scant below 80.
    virtual int food() const { return 0; }
    virtual bool foodIsScant() const { return false; }

    // --- The clan's turn (ClanTurn.cpp) ----------------------------------------------------------
    // Cures, healing, sickness, children's deaths, the blessings' countdown, the year's end at
    // Sacred Time, births, deaths and the drift of values; nothing for an inactive clan.
    virtual void advanceTurn();
    // (healthMagic, levelOfConcern and hasTreasure: see Religion and Treasures above.)
    // A computer clan has no omen; the player clan answers from its own.
    virtual bool omenIsOfConcern(int) const { return false; }

    // --- What only the player clan does (no-ops or empty answers here) ---------------------------
    // A person's location changed (never while loading, nor to or from 22).
    virtual void relocatedLeader(Person&) {}
    // Empties a council seat.
    virtual void vacateRing(int) {}
    // A person of the clan has died; with `runPersonDied` the clan's death fragment runs.
    virtual void killedLeaderRunPersonDied(int, bool) {}
    // The clan's named people in the order they were added (a computer clan keeps none).
    virtual QList<Person*> leaders() const { return {}; }
    virtual int newPersonIndex() const;
    virtual void addLeader(std::unique_ptr<Person> person);

    // === Raids: detection and force sizing (combat/ClanCombat.cpp) ===========================
    // The percent chance that this clan sees a raid of that kind by `raider` with that many
    // raiders coming; not clamped.
    int chanceOfDetectingRaid(int kind, int raider, int raiders) const;
    // Whether it sees the raid coming: a plain raid through a neighbour's warning (`spotter`, may
    // be null, names the neighbour), otherwise by the chance.
    bool isRaidDetectedFromRaidersSpottedBy(int kind, int raider, int raiders, Clan** spotter) const;
    // Whether a neighbour warns this clan of a raid by the player clan (the raider must be it).
    virtual bool didNeighborWarnOfRaidBy(Clan** warner, int raider) const;
    // The warriors, auxiliaries and magic the clan musters against a raid.
    void determineDefenseAgainst(int kind, bool spotted, int* elite, int* regular, int* auxiliaries, int* magic);
    // The force the clan sends on a raid; the magic output is left as it is.
    void determineOffenseFor(int kind, int* elite, int* regular, int* auxiliaries, int* magic);
    // The force sizes the dialogs propose for a raid or mission of that kind.
    int recommendedEliteFor(int kind) const;
    int recommendedRegularFor(int kind) const;
    int recommendedAuxiliariesFor(int kind) const;
    // === End of raids ============================================================================

    // --- Saving (ClanRecord.cpp) ----------------------------------------------------------------
    QStringList booleanProperties() const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringPropertiesForVersion(qint32 version) const override;
    void saveTo(SaveFile& file) const override;
    // Reads a record into a clan that is already the registry's last; a record whose counts or
    // indexes are out of range raises SavedRecordException naming the clan.
    void initFrom(SaveFile& file) override;

protected:
    // The first values from the template; called by initWithName only.
    virtual void initializeValues();
    // "Saved clan <index> (<name>)", for the loader's messages.
    QString recordName() const;

private:
    // One rating of a leader drawn when first asked for.
    int drawnRating(int& stored, const char* key);
    void checkLoadedRecord() const;

    QString m_name;
    QString m_plural;
    int m_index = 0;
    QVariantMap m_blueprint;
    QString m_templateName;  // the blueprint's, set with it (setBlueprint): every save writes it
    int m_clanGroup = clanGroup_Clan;
    int m_clanType = 0;
    int m_culture = 3;
    int m_mainDeity = 0;
    bool m_active = false;
    bool m_raidable = true;
    bool m_initializing = false;
    QString m_extraDesc;
    QString m_enemy;
    QString m_enemyPlural;
    int m_thrallAttitude = 0;

    std::unique_ptr<Person> m_bigCheese;
    int m_chiefDaring = 0;
    int m_chiefGenerosity = 0;
    int m_chiefGuile = 0;
    int m_chiefPiety = 0;
    int m_king = 0;
    int m_recentCombat = 0;
    int m_recentLeadership = 0;
    int m_recentMagic = 0;

    int m_goods = 0;
    int m_herds = 0;
    int m_horses = 0;
    int m_magic = 0;
    int m_fortifications = 0;

    int m_estates[4][kHealthSlots] = {};
    int m_cohorts[kCohortCount] = {};
    int m_localDeaths = 0;

    int m_blessings[kBlessingCount] = {};
    int m_sacredTimeMagic[kSacredTimeMagicSlots] = {};
    QHash<int, int> m_templeSize;
    std::optional<QHash<int, int>> m_templeHP;
    QHash<int, int> m_mythKnowledge;
    TreasureList m_treasures;

    int m_likesUs = 0;
    int m_fearsUs = 0;
    int m_slights = 0;
    int m_favorsOwedUs = 0;
    int m_knowledge = 0;
    bool m_haveAlliance = false;
    bool m_haveFeud = false;
    bool m_haveTrade = false;
    bool m_isClose = false;
    bool m_isNeighbor = false;
    int m_tributeFood = 0;
    int m_tributeGoods = 0;
    int m_tributeHerds = 0;
    int m_tributeHorses = 0;
    int m_visitsByCaravan = 0;
    int m_visitsByEmissary = 0;
    int m_raidHistory = 0;
    int m_raidsWon = 0;
    int m_raidsLost = 0;
    int m_raidsWeNeedToAnswer = 0;
    int m_wins = 0;
    int m_losses = 0;
    int m_raidsUnanswered = 0;
    int m_captivesHeldByUs = 0;
    int m_ourClanCaptives = 0;
    int m_bonusNextRaid = 0;
    int m_penaltyNextRaid = 0;
    int m_combatBonus = 0;
    QString m_bonusExplanation;
    QString m_penaltyExplanation;
    QString m_whyRaiding;
    int m_deal = 0;
    int m_promise = 0;
    int m_ritualSupport = 0;
    int m_kingship = 0;
    int m_scapegoat = 0;
    bool m_royal = false;
    int m_tribe = 0;

    std::optional<QStringList> m_zoneNames;
};

template <class C>
C* Clan::clanWithName(const QString& name, const QString& plural, const QVariantMap& blueprint)
{
    VH_PARAMETER_ASSERT(!name.isNull());
    C* clan = static_cast<C*>(adopt(std::make_unique<C>()));
    clan->initWithName(name, plural.isNull() ? name : plural, blueprint);
    return clan;
}
