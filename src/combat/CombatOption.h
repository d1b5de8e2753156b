// A tactic option: one choice a side can make for a round of a battle (hold, press, skirmish,
// parley, flee ...). The options are data from the chapter's combat file; this class keeps them
// in one table for the rest of the run, in file order, and never changes them after loading.
// Sides, rounds and weighted lists all point at the same option objects, so removing an option
// from a list by object removes every copy of it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

class CombatOption;
using CombatOptionList = QList<const CombatOption*>;

class CombatOption {
public:
    // --- The table ----------------------------------------------------------------------------
    // Builds the table from the "options" records of the combat file (`source` names the file in
    // messages). Does nothing when the table exists: the first load of the run wins. A record
    // with a field that is not an option field, whose value (nominalValue) is above 1 ("value out
    // of whack") or whose texts are neither a string nor a table ("themWin %@ invalid") is a data
    // error: logged with the file and the record, and the record is left out. Answers the count
    // of errors logged.
    static int initializeFromLuaArray(const QVariantList& records, const QString& source = QString());
    // The table; empty before loading.
    static const std::vector<std::unique_ptr<CombatOption>>& allOptions();
    static bool isLoaded();
    // Drops the table, so that the next load builds it again (tests, and the loader of the
    // combat file when it refuses a file).
    static void resetTable();
    // The options whose state mask shares a bit with `state`, in table order.
    static CombatOptionList optionsForState(int state);
    // The first option with that key; an unknown key fails "optionWithKey: %@ not found".
    static const CombatOption& optionWithKey(const QString& key);
    // The same, or null without an assertion.
    static const CombatOption* optionWithKeyIfAny(const QString& key);
    // The keys the tactic rules fetch by name: a combat file must have every one of them.
    static const QStringList& mandatoryKeys();

    // --- The record ---------------------------------------------------------------------------
    bool chanceFor() const { return m_chanceFor; }
    // Mask of CombatState bits in which the option may be offered.
    int state() const { return m_state; }
    int bonus() const { return m_bonus; }
    int ferocity() const { return m_ferocity; }
    int risk() const { return m_risk; }
    int victory() const { return m_victory; }
    const QString& key() const { return m_key; }
    const QString& name() const { return m_name; }
    // A battle script run when the option is taken; null for none.
    const QString& script() const { return m_script; }
    const QVariantMap& themLose() const { return m_themLose; }
    const QVariantMap& themWin() const { return m_themWin; }

    // ferocity + 2 × victory + bonus − risk.
    int nominalValue() const { return m_ferocity + 2 * m_victory + m_bonus - m_risk; }
    // "evade", "flee" and "withdraw".
    bool isRetreat() const;
    // The text for when the enemy took this option and won (lost) the round against our option
    // `key`, the enemy being of culture `culture`: by the key with the culture's suffix, the key,
    // "default" with the suffix, "default"; null when none is found.
    QString themWinVersus(int culture, const QString& key) const;
    QString themLoseVersus(int culture, const QString& key) const;
    // The key, for logs.
    QString description() const { return m_key; }

    // Loading setters: a string s becomes {"default": s}, a table is kept; anything else is
    // refused (false, with the message in `error`).
    bool setThemWin(const QVariant& value, QString* error);
    bool setThemLose(const QVariant& value, QString* error);

private:
    friend struct CombatOptionFields;

    bool m_chanceFor = false;
    int m_state = 0;
    int m_bonus = 0;
    int m_ferocity = 0;
    int m_risk = 0;
    int m_victory = 0;
    QString m_key;
    QString m_name;
    QString m_script;
    QVariantMap m_themLose;
    QVariantMap m_themWin;
};

// --- Lists of options (weighted lists may hold an option several times) -------------------------
bool includesCombatOptionWithKey(const CombatOptionList& list, const QString& key);
// Finds the first option with that key and removes that option object, every copy of it.
void excludeCombatOptionWithKey(CombatOptionList& list, const QString& key);
// Appends the option once, and twice more when its key is one of `favoured` (null: once).
void addOptionWeightedTowards(CombatOptionList& list, const CombatOption& option, const QStringList* favoured);
