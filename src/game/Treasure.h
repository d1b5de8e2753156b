// An owned treasure: a kind of treasure (its definition) with the uses or copies left, a
// holder, a lifetime and the reward it was given for. This file owns the rules that decide
// whom a treasure helps and by how much, its texts and its saved record.
#pragma once

#include "utilities/PersistentObject.h"
#include "game/TreasureDefinition.h"

#include <QString>
#include <memory>

class Combat;
class Person;
class Treasure;
using TreasurePtr = std::shared_ptr<Treasure>;

class Treasure : public PersistentObject {
    VH_PROPERTIES(Treasure)
public:
    Treasure() = default;
    // A treasure of that kind with the definition's uses as its count, or 1 without uses.
    explicit Treasure(TreasureDefinitionPtr definition);
    static TreasurePtr initWithDefinition(TreasureDefinitionPtr definition);
    // A new treasure of the same key from the game's table with the same count; holder,
    // reward and lifetime are not copied.
    static TreasurePtr treasureWithTreasure(const Treasure& treasure);

    // --- Fields -------------------------------------------------------------------------------
    // Null for a treasure read from an earlier chapter's game.
    const TreasureDefinitionPtr& definition() const { return m_definition; }
    int key() const { return m_key; }
    int person() const { return m_person; }
    void setPerson(int person) { m_person = person; }
    QString reward() const { return m_reward; }
    void setReward(const QString& reward) { m_reward = reward; }
    int turnsRemaining() const { return m_turnsRemaining; }
    void setTurnsRemaining(int turns) { m_turnsRemaining = turns; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }

    // Same key, the receiver's reward nil or equal, same lifetime.
    bool isEqual(const Treasure& other) const;

    // --- Texts ----------------------------------------------------------------------------------
    QString name() const;
    QString script() const;
    QString total() const;
    // "the <name>" when the definition takes the prefix.
    QString theName() const;
    QString summary() const;
    QString found() const;
    QString summaryWithParens() const;
    QString summaryWithUses() const;
    // "<name> × <count>" for a treasure that shows its uses, else the name.
    QString description() const;

    // --- Who it helps and by how much -----------------------------------------------------------
    // The definition names no chief variable, or the clan's chief is one of them.
    bool okForChief() const;
    bool givesBonusWhenUsedBy(const Person* user, bool chosen) const;
    int bonusForSkill(const QString& skill, const Person* user, bool chosen, const QString& sceneTags,
                      bool canBeANY) const;
    // The modifier keyed by the text (a season's name, "<skill> in <season>").
    int bonusForSeason(const QString& key) const;
    int bonusForTags(const QString& sceneTags) const;
    int bonusForTestVs(const QString& opposition, const Person* user, bool chosen, const QString& sceneTags,
                       const Combat* combat) const;
    // The modifier keyed "^" and the zone's name.
    int bonusInZone(const QString& zone) const;
    // Its test consequences apply to a test of that skill against that opposition.
    bool consequencesForSkill(const QString& skill, const QString& opposition, const Person* user,
                              bool chosen) const;
    int goodsDiscountFor(int deity) const;
    int worshipPointsFor(int deity) const;

    // --- Battle -----------------------------------------------------------------------------------
    bool isPickableFor(const Combat& combat) const;
    bool isRelevantFor(const Combat& combat, bool chosen) const;
    int ferocityForCombat(const Combat& combat, bool chosen) const;

    // --- The saved record -------------------------------------------------------------------------
    QStringList int32Properties() const override;
    QStringList stringProperties() const override;
    // Reads the record and finds the definition; asserts "valid count" and "TreasureDefinition
    // exists for %d". A key the chapter drops becomes -1.
    void initFrom(SaveFile& file) override;

private:
    const TreasureDefinition& def() const;
    // The preliminary summary stands while the scene that reveals the treasure is unplayed.
    bool showsPreliminary() const;
    QString capitalizedSummaryWithUses() const;
    // Whether a tag occurs in the scene tags, ignoring case.
    static bool tagOccurs(const QString& tag, const QString& sceneTags);

    TreasureDefinitionPtr m_definition;
    int m_key = 0;
    int m_person = 0;
    QString m_reward;
    int m_turnsRemaining = 0;
    int m_count = 1;
};
