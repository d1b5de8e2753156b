// The chapter's game class (chapter code 1): the rules that belong to the Galdric lands. Its
// topic files: GaldricGame.cpp (construction, the questionnaire's answers, the nurseries and the
// saved record), GaldricPlacement.cpp (where the clans of the three peoples live and what they
// think of the newcomers), GaldricPeople.cpp (the clan's first people and its four named
// persons), GaldricTexts.cpp (captions, battle pictures, the synopsis, the end texts and the
// chapter's limits), GaldricRaids.cpp (the neighbours' raids), GaldricTurnHooks.cpp (the
// chapter's part of each turn), GaldricMissions.cpp (missions coming home) and GaldricCaravans.cpp
// (caravans' trade); GaldricIds.h names the peoples and the deities the rules test;
// TrainerGame.h is the tutorial's variant.
#pragma once

#include "game/Game.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Clan;
class MapZone;
class Nursery;
class PlayerClan;

class GaldricGame : public Game {
public:
    GaldricGame();
    ~GaldricGame() override;

    // Game's set-up, then the nurseries of the two peoples and the first screen's values; a
    // game of another chapter (read to take over its clan) keeps two empty nurseries.
    void initWithChapter(std::shared_ptr<Chapter> chapter) override;
    // The game's, and the set-up script the questionnaire's end runs.
    QStringList scenesRunByName() const override;
    int chapterCode() const override { return 1; }
    // The game's record, then the Saskaron nursery, then the Melkarinor nursery.
    void saveTo(SaveFile& file) const override;
    void loadFrom(SaveFile& file) override;

    // --- The questionnaire -----------------------------------------------------------------------
    // The set-up script, the first people, the blessings the answers give, the first turn and
    // the usage event "Questionnaire.GD".
    void questionnaireCompleted() override;
    // The blessing that the clan's famous deed ("qaFamousEvent", 1 to 8) teaches; null for any
    // other value.
    static QString blessingForFamousEvent(int event);
    // The usage event's parameters: the first god by name, the ancestral enemy as text, the
    // other answers and the difficulty as numbers.
    static QVariantMap questionnaireEventParameters();
    // The blessings and the shrine that the answers give the clan.
    static void applyQuestionnaireTo(PlayerClan& clan);

    // --- Nurseries -------------------------------------------------------------------------------
    // The Saskaron nursery for a clan of the Golden City, else the Melkarinor one.
    Nursery* nurseryForClan(const Clan& clan) override;
    Nursery* nurseryForOutsider() override;
    Nursery* saskaronNursery() const { return m_saskaronNursery.get(); }
    Nursery* melkarinorNursery() const { return m_melkarinorNursery.get(); }

    // --- Placing the clans (GaldricPlacement.cpp) ------------------------------------------------
    // Game's travelling stone, then "Glass" moved off "SmallCrater" and the glacier shifted.
    void initializeMapImportedFrom(Game* previous) override;
    // Game's clans, then the player clan's neighbours and what it knows of the other clans.
    void initializeClansAndGroupsWith(const QHash<QString, int>& importedItems) override;
    // Game's player clan, then its home zones, two unknown deities and its fame for arriving.
    KeyValueCoding* initializePlayerClanWithTemplate(const QVariantMap& blueprint) override;
    // Which Riders, Wheels and Rams take part, where they live, their holy places and their
    // first attitudes to the player clan.
    void initializeClans() override;
    // A holy place of that size (1 shrine, 2 temple, 3 great temple) for the deity, with the
    // smaller ones it stands on, without cost.
    void build(int size, int deity, Clan& clan);
    // Three shrines and two temples drawn from the lists, then the temple the clan's way of life
    // asks for; the clan's goods and herds are left as they were.
    void buildShrines(const QList<int>& shrines, const QList<int>& temples, Clan& clan);
    // Each clan in turn becomes active, takes two zones from the names and knows its lands.
    void positionPossibleNeighbors(const QList<Clan*>& clans, const QStringList& zones);

    // --- The first people (GaldricPeople.cpp) ----------------------------------------------------
    // The player clan's people and council, then Kethra, Tovik, Murovak and Imbrela.
    void initializePeople() override;

    // --- Texts and limits (GaldricTexts.cpp) -----------------------------------------------------
    // What a battle's outcome picture is chosen from.
    struct BattleOutcome {
        int winner = 0;         // 1 we won, -1 they won, 0 a draw
        int type = 0;           // the combat's kind (-4 a raid)
        int ourObjective = 0;
        int theirObjective = 0;
        int ourDeaths = 0;
        int theirDeaths = 0;
        bool weAttacked = false;
        int captivesFrom = 0;   // 1 when the player clan's people were taken
        int foeCulture = 0;
        QString foeStereotype;
        int chosenHerds = 0;    // the script variable "chosenHerds"
        int battleRounds = 0;   // the script variable "battleRounds"
    };
    // The number of the outcome picture for that side (1 us, -1 them); the dice decide where the
    // chapter leaves a choice. A side other than 1 or -1 fails an assertion.
    static int outcomeNumberFor(int side, const BattleOutcome& battle);
    // "outcome%03d" for the battle being fought (Game's battle).
    QString outcomeNameFor(int side) override;
    QString synopsis() override;
    QString endGameMessageFor(int kind) const override;
    QString eliteWarriorsCaption() override { return QStringLiteral("Swords"); }
    QString regularWarriorsCaption() override { return QStringLiteral("Bows"); }
    QVariantList forayGoals() override;
    QStringList forayGoalNames() override;
    QString defaultSpirit() override { return QStringLiteral("Raven"); }
    int percentExploredForAchievement() const override;
    // The most Sacred Time magic the player clan may put into an area (1 to 10), 0 to 3.
    int maxMagic(int area) override;
    // How many of the three peoples' known clans were all visited by caravans (-6) or
    // emissaries (-5).
    int culturesVisitedBy(int missionKind) override;
    TreasurePtr randomTreasureFromPool(int pool) override;
    TreasurePtr randomTreasureWithValueUnder(int value) override;

private:
    // The Riders taking part: (saskaron - 1) drawn from the others, then the "pureHorse" clan.
    QList<Clan*> ridersInPlay();
    // Places the Riders until the player clan has the neighbours its relations need.
    void placeRiders(const QList<Clan*>& riders, const QStringList& northernZones);
    void seedRiders(QList<Clan*> riders);
    void placeWheels(const QStringList& northernZones);
    void placeRams(const QStringList& otherZones);

    std::unique_ptr<Nursery> m_saskaronNursery;
    std::unique_ptr<Nursery> m_melkarinorNursery;

    // === Neighbours' raids (GaldricRaids.cpp) and turn hooks (GaldricTurnHooks.cpp) ===========
public:
    // Neighbours' raids queued since the season's first turn and in this turn. The season's
    // count is saved (from kRaidsThisSeasonSinceVersion; older saves start it at 0); the turn's
    // is reset before the raid check reads it.
    static constexpr qint32 kRaidsThisSeasonSinceVersion = 18;
    int raidsThisSeason() const { return m_raidsThisSeason; }
    void setRaidsThisSeason(int count) { m_raidsThisSeason = count; }
    int raidsThisTurn() const { return m_raidsThisTurn; }
    void setRaidsThisTurn(int count) { m_raidsThisTurn = count; }
    // Once a turn before it advances: which clans and groups raid the player clan now.
    void checkForRaids() override;
    // Whether the clan raids the player clan in that season: the kind queued (-4 or -9), or -1.
    int checkClan(Clan& clan, int season);
    // How strongly the clan is bound to the player clan by the year's heresy pact; 0 for none.
    int strengthOfPactWithClan(const Clan& clan) const;

    // Game's turn, then the glacier's drift at the start of the Dark season.
    void advanceTurn() override;
    // A feud out of slights; help or a bad-luck scene for a struggling clan.
    void checkForWhenTriggers() override;
    // Game's warnings, then horses, bandits, chaos and the economy.
    void generateWarnings() override;
    // Game's food warnings, then the year's expected food.
    void generateFoodWarnings() override;
    // True (and the end scene queued, once) while the clan is below what it needs to go on.
    bool checkForUntenableGame() override;
    // Each minimum of those two checks (checkForUntenableGame and the warnings' yearly count of
    // people, herds and horses) that the clan is below.
    QStringList whatTheClanLacks() const override;
    // What it lacked when its end was queued (kept for the run, not saved: a game continued
    // from a save answers what it lacks now).
    QStringList whatTheClanLackedAtTheEnd() const override;
    // The Sacred Time rumour: the goal hint early on, else a rumour of the years' tag.
    QString randomRumor() override;
    // The year's omen in the saga: the first year's own text and one special omen.
    void outputOmenToSaga() override;
    QString scriptFor(int purpose) override;
    // A scene about the clan's wise man is dropped once he is dead.
    bool scriptIsStillValid(const QueueItem& item) override;

private:
    QStringList m_lacksAtTheEnd;
    int m_raidsThisSeason = 0;
    int m_raidsThisTurn = 0;

public:
    // --- Battles and skill tests (GaldricBattle.cpp) -------------------------------------------
    // The picture of a raid by the clan given (the player clan when it raids) and its side.
    QString battleImageForClan(const KeyValueCoding* clan, int* side, int type) override;
    // The heroic combat of the battle under way when the dice allow one and a hero is at home.
    QString heroicCombatScene() override;
    // The battle magic of the battle's foe, by its people.
    QString theirCombatRitual() override;
    // The ancestral enemy strengthens our battle magic.
    void proceedingToCombat() override;
    // Horses no more than warriors and that muster: not every fighter can ride.
    bool horsesAreNotEnoughFor(int purpose) override;
    // Game's bonuses, then the blessings that help a skill or the scene's kind.
    int bonusForSkill(const QString& skill, Person* person, bool chosen, const QString& sceneTags) override;
    int bonusForTags(const QString& tags) override;
    // Game's bandits and feuds, then the elves may turn back a foraging party.
    bool checkForForayInterruption(ExplorationMission& mission) override;
    // Game's consequences, then a tip from the tutorial after a failed test in a scene.
    void consequencesOfTestResult(bool result, const QString& skill, const QString& opposition, int level,
                                  Person* testee, int options, int* degree) override;

    // --- Missions coming home (GaldricMissions.cpp) and caravans (GaldricCaravans.cpp) -----------
    // The scene that reports a mission item come due, queued to run now; null when there is none
    // (a midpoint with nothing to tell, or a mission of a kind or outcome that has no report,
    // which is logged and whose party comes home).
    QueueItemPtr returnedMission(const QueueItemPtr& item) override;
    // What an exploring party finds half-way; a null string for nothing.
    QString explorationForMidpointOfMission(Mission& mission);
    QString foragingForMidpointOfMission(Mission& mission);
    QString horsesForMidpointOfMission(Mission& mission);
    QString spiritHuntForMidpointOfMission(Mission& mission);
    // The news that an exploring party brings home from the goal of outcome "report".
    QString explorationReportForMission(Mission& mission);
    // No risk at the sinkhole while it beckons, else Game's.
    int riskOfMissionLoss(const Mission& mission) override;
    // Whether a foraging or horse event may happen again: never run, or more than
    // kTurnsBetweenMidpointEvents turns since its last run.
    bool midpointEventMayRepeat(const QString& scene);
    static constexpr int kTurnsBetweenMidpointEvents = 33;

    // What the caravan sold and bought, settled on both clans, as the trade news tells it.
    QString resultsFromCaravan(TradeMission& mission) override;
    // The news of a caravan's return.
    QString sceneForCaravan(const Mission& mission);
    // News once the player clan's caravans (-6) or emissaries (-5) have visited every known
    // clan of one of the three peoples.
    void visit(KeyValueCoding* clan, int why) override;

private:
    // What an exploring party finds half-way on no zone, on a clan's lands, and at a named place.
    QString midpointAwayFromAnyZone(const QPointF& center);
    QString midpointOnClanLand(const MapZone& zone);
    QString midpointAtPlace(const MapZone& zone, const QPointF& center);
    // A wandering scene, drawn by its chance (every time while "forceWandering" is set) among
    // the unused scenes tagged "wandering" and not `notTag`, of the queue kind `kind` or
    // interactive news; a null string for none.
    QString wanderingScene(const QString& notTag, int kind);
};
