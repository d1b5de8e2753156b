// One kind of treasure as the chapter's treasure file defines it: its names and texts, who may
// use it, its bonuses keyed by skill, season, scene tag, zone, opposition or user, its uses,
// its battle use and the scripts it brings. Filled once from a dictionary; read-only after.
#pragma once

#include "game/BattleInfo.h"
#include "platform/KeyValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class TreasureDefinition : public KeyValueCoding {
    VH_PROPERTIES(TreasureDefinition)
public:
    // Made from one entry of the treasure file. Asserts "initWithDictionary: not dictionary
    // %@", "has name", "has summary", "valid function", "valid type" and "%d has broken with
    // uses"; a key that names no field, or a value of the wrong kind, stops the load with an
    // assertion naming it.
    static std::shared_ptr<const TreasureDefinition> initWithDictionary(const QVariant& dictionary);

    // The name, or "<name> chosenLeader".
    QString description() const;

    // The value of a modifier key; 0 when absent.
    int modifier(const QString& key) const { return m_modifiers ? m_modifiers->value(key) : 0; }
    bool hasModifiers() const { return m_modifiers.has_value(); }
    const QHash<QString, int>& modifiers() const;

    bool chooseForBattle() const { return m_chooseForBattle; }
    bool chosenLeader() const { return m_chosenLeader; }
    bool quasiTreasure() const { return m_quasiTreasure; }
    bool showUses() const { return m_showUses; }
    bool stealable() const { return m_stealable; }
    bool thePrefix() const { return m_thePrefix; }
    bool king() const { return m_king; }
    bool removeOnTransfer() const { return m_removeOnTransfer; }
    int key() const { return m_key; }
    int fn() const { return m_fn; }
    int gender() const { return m_gender; }
    int justWhy() const { return m_justWhy; }
    int plunderable() const { return m_plunderable; }
    int pool() const { return m_pool; }
    int quasiSpecial() const { return m_quasiSpecial; }
    int religion() const { return m_religion; }
    int religion2() const { return m_religion2; }
    int screen() const { return m_screen; }
    int shadow() const { return m_shadow; }
    int trait() const { return m_trait; }
    int type() const { return m_type; }
    int uses() const { return m_uses; }
    int value() const { return m_value; }
    int foodPerTurn() const { return m_foodPerTurn; }
    int neverTrade() const { return m_neverTrade; }
    QString name() const { return m_name; }
    QString preliminarySummary() const { return m_preliminarySummary; }
    QString summary() const { return m_summary; }
    QString found() const { return m_found; }
    // Null without a battle use.
    const BattleInfo* battle() const { return m_battle ? &*m_battle : nullptr; }
    QString broken() const { return m_broken; }
    QString variable() const { return m_variable; }
    const std::optional<QStringList>& chief() const { return m_chief; }
    const std::optional<QStringList>& excludedTags() const { return m_excludedTags; }
    QString everyTurn() const { return m_everyTurn; }
    // [the skill or "ANY", what changes, the amount]; empty when absent.
    const QVariantList& onLose() const { return m_onLose; }
    const QVariantList& onWin() const { return m_onWin; }
    const std::optional<QStringList>& requiresTags() const { return m_requires; }  // "requires"
    const std::optional<QStringList>& requiresAllTags() const { return m_requiresAll; }
    QString script() const { return m_script; }
    QString total() const { return m_total; }

private:
    void setBattle(const QVariant& dictionary);
    void setModifiers(const QVariant& dictionary);
    void setOnLose(const QVariant& list);
    void setOnWin(const QVariant& list);
    QVariant battleValue() const;
    QVariant modifiersValue() const;
    QVariant onLoseValue() const { return m_onLose; }
    QVariant onWinValue() const { return m_onWin; }
    // A field that holds a list of texts (chief, excludedTags, requires, requiresAll).
    static std::optional<QStringList> textList(const QVariant& list, const char* field);

    bool m_chooseForBattle = false;
    bool m_chosenLeader = false;
    bool m_quasiTreasure = false;
    bool m_showUses = false;
    bool m_stealable = true;
    bool m_thePrefix = true;
    bool m_king = false;
    bool m_removeOnTransfer = false;
    int m_key = 0;
    int m_fn = 0;
    int m_gender = 0;
    int m_justWhy = 0;
    int m_plunderable = 0;
    int m_pool = 0;
    int m_quasiSpecial = 0;
    int m_religion = 0;
    int m_religion2 = 0;
    int m_screen = 0;
    int m_shadow = 0;
    int m_trait = 0;
    int m_type = 0;
    int m_uses = 0;
    int m_value = 100;
    int m_foodPerTurn = 0;
    int m_neverTrade = 0;
    QString m_name;
    QString m_preliminarySummary;
    QString m_summary;
    QString m_found;
    std::optional<BattleInfo> m_battle;
    QString m_broken;
    QString m_variable;
    std::optional<QStringList> m_chief;
    std::optional<QStringList> m_excludedTags;
    QString m_everyTurn;
    std::optional<QHash<QString, int>> m_modifiers;
    QVariantList m_onLose;
    QVariantList m_onWin;
    std::optional<QStringList> m_requires;
    std::optional<QStringList> m_requiresAll;
    QString m_script;
    QString m_total;
};

using TreasureDefinitionPtr = std::shared_ptr<const TreasureDefinition>;
