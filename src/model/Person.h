// A named individual of the world: a leader or member of the player clan, another clan's chief,
// a figure that a scene adds. This header declares the whole class; its topic files are
// Person.cpp (the record: skills, traits, predicates, bonuses, status setters and the save
// form), PersonLife.cpp (the three constructors, the yearly growth, the turn's countdowns,
// death and return) and PersonText.cpp (the card text, the trait list, the debug line, the
// reorganising statement and the portrait name).
#pragma once

#include "utilities/PersistentObject.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "utilities/StyledText.h"

#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class Clan;
class Lineage;
class SaveFile;

class Person : public PersistentObject {
    VH_PROPERTIES(Person)
public:
    // Mask bits of the card text (attributedTextFor).
    enum CardSection : qint64 {
        card_Name = 0x1,
        card_Deity = 0x2,
        card_Skills = 0x4,
        card_Age = 0x8,
        card_Whereabouts = 0x10,
        card_Family = 0x20,
        card_Health = 0x40,
        card_Gender = 0x100,
        card_Details = 0x200,
        card_Ilvara = 0x800,
        card_ShowDead = 0x1000,
    };

    // A plain person: ring seat -1 and everything else 0 (what a saved record is read into).
    Person();

    // --- Construction (PersonLife.cpp) ---------------------------------------------------------
    // A person with the values given; rep 5, age 0 until the caller sets it.
    static std::unique_ptr<Person> initWithClan(int clan, const QString& name, int gender, const QString& face,
                                                int type, int religion, int personIndex);
    // A new person of the clan, filled by the clan's nursery (which must exist: "No Nursery for
    // %d"); rep 5.
    static std::unique_ptr<Person> initWithClanCanBeTrickster(int clan, bool canBeTrickster, int personIndex);
    // Another clan's chief (index 1), named by the clan's nursery, with the chiefs' fixed skills.
    static std::unique_ptr<Person> initBigCheeseWithClan(int clan, int gender);
    // The seven base skills from 1.7 + d4/10 each, then the best, second and worst.
    void initializeSkillsBest(int best, int second, int worst);

    // --- Skills ----------------------------------------------------------------------------------
    // The stored base skills, capped at 6.99 on reading; the setters keep 1 ... 6.9.
    double bargaining() const { return cappedSkill(skill_Bargaining); }
    double combat() const { return cappedSkill(skill_Combat); }
    double diplomacy() const { return cappedSkill(skill_Diplomacy); }
    double food() const { return cappedSkill(skill_Food); }
    double leadership() const { return cappedSkill(skill_Leadership); }
    double lore() const { return cappedSkill(skill_Lore); }
    double magic() const { return cappedSkill(skill_Magic); }
    void setBargaining(double v) { storeSkill(skill_Bargaining, v); }
    void setCombat(double v) { storeSkill(skill_Combat, v); }
    void setDiplomacy(double v) { storeSkill(skill_Diplomacy, v); }
    void setFood(double v) { storeSkill(skill_Food, v); }
    void setLeadership(double v) { storeSkill(skill_Leadership, v); }
    void setLore(double v) { storeSkill(skill_Lore, v); }
    void setMagic(double v) { storeSkill(skill_Magic, v); }
    // Caps at 6.99, raises to at least 1, stores at most 6.9; a skill outside 1 ... 7 fails.
    void setSkill(int skill, double value);
    // 1 ... 7 the capped base skill, 11 ... 29, 150 and 200 the derived skills; other numbers 0
    // (and an assertion under unit tests); 0 itself always fails.
    double skill(int skill) const;
    // The stored value as it is (uncapped); slot 0 included.
    double storedSkill(int skill) const { return m_skills[skill]; }
    void setStoredSkill(int skill, double value) { m_skills[skill] = value; }
    double combatLore() const { return skill(skill_CombatLore); }
    double combatMagic() const { return skill(skill_CombatMagic); }
    double deception() const { return skill(skill_Deception); }
    double exploring() const { return skill(skill_Exploring); }
    double farming() const { return skill(skill_Farming); }
    double foraging() const { return skill(skill_Foraging); }
    double gifting() const { return skill(skill_Gifting); }
    double herding() const { return skill(skill_Herding); }
    double hunting() const { return skill(skill_Hunting); }
    double husbandry() const { return skill(skill_Husbandry); }
    double intimidation() const { return skill(skill_Intimidation); }
    double mediation() const { return skill(skill_Mediation); }
    double mythology() const { return skill(skill_Mythology); }
    double oration() const { return skill(skill_Oration); }
    double poetry() const { return skill(skill_Poetry); }
    double singing() const { return poetry(); }
    double prophecy() const { return skill(skill_Prophecy); }
    double strategy() const { return skill(skill_Strategy); }
    double treasures() const { return skill(skill_Treasures); }
    double wedCultures() const { return skill(skill_WedCultures); }
    double shaman() const { return skill(skill_Shaman); }
    double war() const { return skill(skill_War); }
    double chieflike() const;
    double highestSkill() const;
    int whatHighestSkill() const;
    double totalSkill() const;

    // --- Traits ----------------------------------------------------------------------------------
    void addTrait(int trait);
    void removeTrait(int trait);
    bool hasTrait(int trait) const;
    quint64 traits() const { return m_traits; }
    void setTraits(quint64 traits) { m_traits = traits; }
    void replaceTraits(quint64 traits) { m_traits = traits; }
    // One of the person's traits other than 51 and 55, uniformly; std::nullopt (without a draw)
    // when the person has none.
    std::optional<int> randomTrait() const;

    // --- Test bonuses ------------------------------------------------------------------------------
    int bonusVs(const QString& key);
    void addBonusVs(int amount, const QString& key);
    void addBonusNextVs(int count, const QString& key);
    const std::optional<QMap<QString, int>>& bonuses() const { return m_bonuses; }

    // --- Predicates --------------------------------------------------------------------------------
    bool isDead() const;
    bool isAlive() const { return !isDead(); }
    bool aliveOrChild() const { return isAlive() || m_location == loc_Child; }
    bool isHealthy() const { return m_sick == 0 && m_wounded == 0 && !isDead(); }
    bool isSick() const { return m_sick > 0; }
    bool isWounded() const { return m_wounded > 0; }
    bool isHome() const;
    bool permanentlyAbsent() const;
    bool isInClan() const { return !isDead() && !permanentlyAbsent(); }
    bool isAvailable() const;
    bool isAvailableOrOnScreen() const;
    bool isOnRing() const { return m_ringPosition != -1; }
    bool isResurrectable() const { return m_state == state_JustDied || m_state == state_Dead; }
    bool isTrickster() const { return m_deity == 11; }
    bool isShamanic() const;
    bool isRoyal() const;
    bool isKing() const;
    QString title() const;
    QString titleCap() const;

    // --- Fields ----------------------------------------------------------------------------------
    bool prolog() const { return m_prolog; }
    void setProlog(bool on) { m_prolog = on; }
    bool knownHero() const { return m_knownHero; }
    void setKnownHero(bool on) { m_knownHero = on; }
    bool isLoading() const { return m_isLoading; }
    int age() const { return m_age; }
    void setAge(int age) { m_age = age; }
    int clan() const { return m_clan; }
    void setClan(int clan) { m_clan = clan; }
    int deity() const { return m_deity; }
    void setDeity(int deity) { m_deity = deity; }
    int faceType() const { return m_faceType; }
    void setFaceType(int type) { m_faceType = type; }
    int faction() const { return m_faction; }
    // 0, 32 or 38; any other value fails "invalid Morvain faction %d".
    void setFaction(int faction);
    int gender() const { return m_gender; }
    void setGender(int gender) { m_gender = gender; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    int ineligible() const { return m_ineligible; }
    // Above 0, a person on a seat leaves it (the player clan vacates the seat).
    void setIneligible(int turns);
    int ineligibleChief() const { return m_ineligibleChief; }
    void setIneligibleChief(int turns) { m_ineligibleChief = turns; }
    int location() const { return m_location; }
    // A change tells the player clan, except while loading and for moves to or from 22.
    void setLocation(int location);
    int popularity() const { return m_popularity; }
    void setPopularity(int popularity) { m_popularity = popularity; }
    int rep() const { return m_rep; }
    // Kept within 1 ... 10.
    void setRep(int rep);
    int ringPosition() const { return m_ringPosition; }
    void setRingPosition(int seat) { m_ringPosition = seat; }
    int sick() const { return m_sick; }
    void setSick(int turns) { m_sick = turns; }
    int stance() const { return m_stance; }
    void setStance(int stance) { m_stance = stance; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    int turnDied() const { return m_turnDied; }
    int wounded() const { return m_wounded; }
    void setWounded(int turns) { m_wounded = turns; }
    int yearsOnRing() const { return m_yearsOnRing; }
    void setYearsOnRing(int years) { m_yearsOnRing = years; }
    Lineage* family() const { return m_family; }
    void assignFamily(Lineage* family) { m_family = family; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& nickname) { m_nickname = nickname; }
    QString baseFace() const { return m_baseFace; }
    void setBaseFace(const QString& face) { m_baseFace = face; }
    // An imported person's new number; forgets the bonuses and the family.
    void updateIndex(int index);

    // --- Life (PersonLife.cpp) -------------------------------------------------------------------
    // One year older, with the year's growth of skills.
    void ageOneYear(int famousEvent, bool instructionMagic, int multiplier);
    // The turn of a player-clan person; YES when the person died or became unliving.
    bool advanceTurn(int famousEvent, bool instructionMagic, int multiplier, bool immune, bool* nowHero);
    void dieResurrectably(bool resurrectable);
    void resurrect();

    // --- Texts (PersonText.cpp) ------------------------------------------------------------------
    StyledText attributedTextFor(qint64 mask) const;
    QString traitStringWithFeatured(bool featured) const;
    QString description() const;
    QString reorganizeStatement() const;
    QString face() const;

    // --- Saving ----------------------------------------------------------------------------------
    QStringList booleanProperties() const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringProperties() const override;
    void saveTo(SaveFile& file) const override;
    // Reads a record; one whose numbers are out of range raises SavedRecordException.
    void initFrom(SaveFile& file) override;
    // A record read from the stream, or std::nullptr when the stream holds -1 in its place.
    static std::unique_ptr<Person> personFrom(SaveFile& file);

private:
    double cappedSkill(int skill) const;
    void storeSkill(int skill, double value);
    void setTurnDied(int time) { m_turnDied = time; }
    // Dying of age at the turn (step 3 of the turn); YES when the person died or became unliving.
    bool dieOfAge();
    void checkLoadedRecord() const;
    QString recordName() const;

    double m_skills[8] = {};
    bool m_prolog = false;
    bool m_knownHero = false;
    bool m_isLoading = false;
    int m_age = 0;
    int m_clan = 0;
    int m_deity = 0;
    int m_faceType = 0;
    int m_faction = 0;
    int m_gender = 0;
    int m_index = 0;
    int m_ineligible = 0;
    int m_ineligibleChief = 0;
    int m_location = 0;
    int m_popularity = 0;
    int m_rep = 0;
    int m_ringPosition = -1;
    int m_sick = 0;
    int m_stance = 0;
    int m_state = 0;
    int m_turnDied = 0;
    int m_wounded = 0;
    int m_yearsOnRing = 0;
    Lineage* m_family = nullptr;
    QString m_name;
    QString m_nickname;
    quint64 m_traits = 0;
    std::optional<QMap<QString, int>> m_bonuses;
    QString m_baseFace;
};
