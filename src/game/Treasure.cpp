// Owned treasures: eligibility, bonuses, texts and the saved record.
#include "game/Treasure.h"

#include "combat/Combat.h"
#include "model/Person.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "script/Chapter.h"
#include "utilities/SaveFile.h"
#include "utilities/StringCategories.h"
#include "game/TreasureTable.h"
#include "game/WorldModelLimits.h"

namespace {

// Treasures that serve only a chosen leader of one of three traits.
struct TraitTreasure {
    // Matched against m_key in givesBonusWhenUsedBy. The table is reached only when there is a
    // user and the definition names a trait other than 0; for a key found here the three traits
    // below decide, and the definition's own trait is not tested.
    int key;
    // Any one of the three is enough.
    int traits[3];
};
constexpr TraitTreasure kTraitTreasures[] = {
    {1354, {1, 3, 4}},   {1355, {28, 10, 48}}, {1356, {13, 45, 38}},
    {1357, {17, 35, 39}}, {1358, {23, 27, 42}}, {1359, {25, 5, 49}},
};

// The scene after which a treasure's full summary is known.
const QString kShieldInfoScene = QStringLiteral("news_ShieldInfo");


}  // namespace

// The definition is not among these entries, so a loaded treasure has to find it again from its
// key, as initFrom does.
const PropertyTable& Treasure::propertyTable()
{
    static const PropertyTable table{{
        kv::field("key", &Treasure::m_key),
        kv::field("count", &Treasure::m_count),
        kv::field("person", &Treasure::m_person),
        kv::field("turnsRemaining", &Treasure::m_turnsRemaining),
        kv::field("reward", &Treasure::m_reward),
        kv::getter("name", &Treasure::name),
        kv::getter("theName", &Treasure::theName),
        kv::getter("summary", &Treasure::summary),
    }};
    return table;
}

Treasure::Treasure(TreasureDefinitionPtr definition) : m_definition(std::move(definition))
{
    VH_PARAMETER_ASSERT(m_definition != nullptr);
    // The key is held apart from the definition because the saved record carries only the key, and
    // because a treasure may lose its definition on loading.
    m_key = m_definition->key();
    // Uses of 0 mean a kind that does not wear out, so its count starts at one copy. A count of 0
    // would fail the "valid count" check when the game is loaded.
    m_count = m_definition->uses() != 0 ? m_definition->uses() : 1;
}

TreasurePtr Treasure::initWithDefinition(TreasureDefinitionPtr definition)
{
    return std::make_shared<Treasure>(std::move(definition));
}

TreasurePtr Treasure::treasureWithTreasure(const Treasure& treasure)
{
    // The game's table when it knows the key; a treasure of an earlier table keeps its own kind.
    const Game* game = Game::installedIfAny();
    // Without an installed game there is no table to ask, and the copy takes the definition the
    // source already holds.
    const TreasureTable* table = game ? &game->treasureTable() : nullptr;
    TreasureDefinitionPtr definition = table ? table->treasureDefinitionForKey(treasure.m_key) : nullptr;
    if (!definition) definition = treasure.m_definition;
    // Fails when the table lacks the key and the source has no definition either, as with a
    // treasure read from an earlier chapter's game.
    VH_ASSERT(definition != nullptr, QStringLiteral("treasureForKey: %1").arg(treasure.m_key));
    auto copy = std::make_shared<Treasure>(definition);
    // The constructor has just set the count to the definition's full uses. A treasure of 3 uses
    // with 1 left must be copied with 1, not 3.
    copy->m_count = treasure.m_count;
    return copy;
}

const TreasureDefinition& Treasure::def() const
{
    // A default-constructed treasure, one from an earlier chapter and one whose key was dropped
    // have no definition. Methods that go through def() stop here for them, while name, script and
    // total return an empty text.
    VH_ASSERT(m_definition != nullptr, QStringLiteral("treasure %1 has no definition").arg(m_key));
    return *m_definition;
}

bool Treasure::isEqual(const Treasure& other) const
{
    // The comparison is one-sided: a receiver with no reward matches whatever reward the other
    // has, but not the other way round. Holder and count are left out, so treasures that differ
    // only in these are equal.
    return m_key == other.m_key && (m_reward.isNull() || m_reward == other.m_reward) &&
           m_turnsRemaining == other.m_turnsRemaining;
}

// --- Texts ------------------------------------------------------------------------------------------

QString Treasure::name() const { return m_definition ? m_definition->name() : QString(); }
QString Treasure::script() const { return m_definition ? m_definition->script() : QString(); }
QString Treasure::total() const { return m_definition ? m_definition->total() : QString(); }

QString Treasure::theName() const
{
    return def().thePrefix() ? QStringLiteral("the %1").arg(name()) : name();
}

bool Treasure::showsPreliminary() const
{
    // Asks the game on each call, so the text changes as soon as the scene has been used. A kind
    // without a preliminary summary is not affected by the scene.
    return !def().preliminarySummary().isEmpty() && !Game::installed().sceneUsed(kShieldInfoScene);
}

QString Treasure::summary() const
{
    const QString text = showsPreliminary() ? def().preliminarySummary() : def().summary();
    // The definition keeps its raw text; placeholders are filled in anew for each call.
    return Game::replacePlaceholdersIn(text);
}

QString Treasure::found() const
{
    QString text;
    // The preliminary text comes first, so that finding the treasure does not reveal what the
    // scene has yet to tell. After that the found text is used, or the summary where there is
    // none.
    if (showsPreliminary()) text = def().preliminarySummary();
    else text = def().found().isEmpty() ? def().summary() : def().found();
    return Game::replacePlaceholdersIn(text);
}

QString Treasure::capitalizedSummaryWithUses() const
{
    const QString capitalized = stringWithSentenceCapitalization(summary());
    if (m_count == 1) return QStringLiteral("%1 (1 more use)").arg(capitalized);
    return QStringLiteral("%1 (%2 more uses)").arg(capitalized).arg(m_count);
}

// The suffix is chosen in order: battle use, then shown uses, then copies. Thus a battle treasure
// never gets the "more uses" wording, even if it also shows its uses.
QString Treasure::summaryWithParens() const
{
    const QString capitalized = stringWithSentenceCapitalization(summary());
    if (def().chooseForBattle()) {
        if (m_count >= 2) return QStringLiteral("%1 (%2; use in battle)").arg(capitalized).arg(m_count);
        return QStringLiteral("%1 (use in battle)").arg(capitalized);
    }
    if (def().showUses()) return capitalizedSummaryWithUses();
    // Here the count means copies, so 3 of a kind without uses end in "(3)". A kind that has uses
    // but does not show them gets no number.
    if (m_count < 2 || def().uses() != 0) return capitalized;
    return QStringLiteral("%1 (%2)").arg(capitalized).arg(m_count);
}

QString Treasure::summaryWithUses() const
{
    return def().showUses() ? capitalizedSummaryWithUses() : summary();
}

QString Treasure::description() const
{
    // Tests the definition itself instead of calling def(), so a treasure without one still gives
    // a text.
    if (m_count != 1 && m_definition && m_definition->showUses())
        return QStringLiteral("%1 × %2").arg(name()).arg(m_count);
    return name();
}

// --- Eligibility and bonuses --------------------------------------------------------------------------

bool Treasure::tagOccurs(const QString& tag, const QString& sceneTags)
{
    // A substring search. An empty tag has to be ruled out first, because contains() finds an
    // empty text in every string.
    return !tag.isEmpty() && sceneTags.contains(tag, Qt::CaseInsensitive);
}

bool Treasure::okForChief() const
{
    const auto& chief = def().chief();
    if (!chief) return true;
    const Clan* us = Clan::playerClanIfAny();
    const int realChief = us ? us->realChief() : 0;
    // Without a chief a restricted treasure helps nobody. Leaving here also keeps an index of 0
    // from a variable from matching a missing chief.
    if (realChief < 1) return false;
    for (const QString& variable : *chief)
        if (Game::personIndexInVariable(variable) == realChief) return true;
    return false;
}

// The order of the tests is the rule: an early "true" skips the limits below it. A null user
// passes the gender, religion and trait limits but not the king's.
bool Treasure::givesBonusWhenUsedBy(const Person* user, bool chosen) const
{
    const TreasureDefinition& d = def();
    if (d.chosenLeader() && !chosen) return false;
    // For these two keys a user of either deity is accepted whatever the gender, religion, king or
    // trait limits say.
    if ((m_key == 1597 || m_key == 1598) && user && (user->deity() == 502 || user->deity() == 1)) return true;
    // The presence of the "=name" key admits the user, whatever its value; bonusForTestVs adds
    // that value.
    if (user && d.modifiers().contains(QStringLiteral("=") + user->name())) return true;
    if (d.gender() != 0 && user && user->gender() != d.gender()) return false;
    // Either deity will do. A religion of 0 lifts the limit even if religion2 is set.
    if (d.religion() != 0 && user && user->deity() != d.religion() && user->deity() != d.religion2()) return false;
    if (d.king()) {
        const Clan* us = Clan::playerClanIfAny();
        if (!user || !us || user->index() != us->king()) return false;
    }
    if (d.trait() == 0 || !user) return true;
    // Other ways to qualify for these two keys; a user who has none of them may still have the
    // definition's trait, tested last.
    if ((m_key == 1557 || m_key == 1558) && (user->hasTrait(13) || user->hasTrait(45) || user->deity() == 1))
        return true;
    for (const TraitTreasure& special : kTraitTreasures) {
        if (special.key != m_key) continue;
        if (!chosen) return false;
        for (int trait : special.traits)
            if (user->hasTrait(trait)) return true;
        return false;
    }
    return user->hasTrait(d.trait());
}

int Treasure::bonusForSkill(const QString& skill, const Person* user, bool chosen, const QString& sceneTags,
                            bool canBeANY) const
{
    const TreasureDefinition& d = def();
    // Each test from here on can only reduce the result to 0; the amount itself is read at the
    // end.
    if (!okForChief() || !d.hasModifiers()) return 0;
    if (d.excludedTags())
        for (const QString& tag : *d.excludedTags())
            if (tagOccurs(tag, sceneTags)) return 0;
    // One matching tag is enough. A list that is present but empty can match nothing, so it gives
    // 0, while an empty list of all required tags below would pass.
    if (d.requiresTags()) {
        bool any = false;
        for (const QString& tag : *d.requiresTags()) any = any || tagOccurs(tag, sceneTags);
        if (!any) return 0;
    }
    if (d.requiresAllTags())
        for (const QString& tag : *d.requiresAllTags())
            if (!tagOccurs(tag, sceneTags)) return 0;
    // The named variable must have reached 6: at 5 there is no bonus.
    if (!d.variable().isEmpty() && Game::integerVariable(d.variable()) < 6) return 0;
    if (!givesBonusWhenUsedBy(user, chosen)) return 0;
    int bonus = d.modifier(skill);
    // Added to the skill's own modifier, not used in its place: 2 for the skill and 1 for "ANY"
    // give 3.
    if (canBeANY) bonus += d.modifier(QStringLiteral("ANY"));
    return bonus;
}

int Treasure::bonusForSeason(const QString& key) const { return def().modifier(key); }

// Adds up the modifiers whose tags occur in the scene. With "@a" worth 2, "@headfoe" worth 3 and
// headFoeTag holding "@b", the scene tags "@a @b" give 5. Unlike tagOccurs, the search here minds
// case.
int Treasure::bonusForTags(const QString& sceneTags) const
{
    if (sceneTags.isNull() || !okForChief()) return 0;
    const QString headFoe = Game::stringVariable(QStringLiteral("headFoeTag"));
    int bonus = 0;
    const auto& modifiers = def().modifiers();
    for (auto it = modifiers.cbegin(); it != modifiers.cend(); ++it) {
        if (!it.key().startsWith(QLatin1Char('@'))) continue;
        const QString tag = it.key() == QLatin1String("@headfoe") ? headFoe : it.key();
        if (!tag.isEmpty() && sceneTags.contains(tag)) bonus += it.value();
    }
    return bonus;
}

int Treasure::bonusForTestVs(const QString& opposition, const Person* user, bool chosen,
                             const QString& sceneTags, const Combat* combat) const
{
    const TreasureDefinition& d = def();
    if (!d.hasModifiers() || !okForChief() || !givesBonusWhenUsedBy(user, chosen)) return 0;
    // A treasure picked for battle counts only in the combat for which our side picked this key; a
    // test outside combat gets 0.
    if (d.chooseForBattle() && (!combat || combat->us().battleTreasure() != m_key)) return 0;
    if (d.requiresTags()) {
        const QString headFoe = Game::stringVariable(QStringLiteral("headFoeTag"));
        bool any = false;
        // "@headfoe" stands for the tag now held in headFoeTag. If that is empty, tagOccurs finds
        // no match.
        for (const QString& tag : *d.requiresTags())
            any = any || tagOccurs(tag == QLatin1String("@headfoe") ? headFoe : tag, sceneTags);
        if (!any) return 0;
    }
    if (!d.variable().isEmpty() && Game::integerVariable(d.variable()) < 6) return 0;
    int bonus = d.modifier(opposition);
    // The user's own modifier comes on top: 2 against the opposition and 1 for the named user give
    // 3.
    if (user) bonus += d.modifier(QStringLiteral("=") + user->name());
    return bonus;
}

int Treasure::bonusInZone(const QString& zone) const { return def().modifier(QStringLiteral("^") + zone); }

bool Treasure::consequencesForSkill(const QString& skill, const QString& opposition, const Person* user,
                                    bool chosen) const
{
    if (!givesBonusWhenUsedBy(user, chosen) || !okForChief()) return false;
    const auto applies = [&](const QVariantList& consequence) {
        // An absent consequence is an empty list, on which first() must not be called.
        if (consequence.isEmpty()) return false;
        const QString first = consequence.first().toString();
        return first == QLatin1String("ANY") || first == skill || first == opposition;
    };
    return applies(def().onWin()) || applies(def().onLose());
}

int Treasure::goodsDiscountFor(int deity) const
{
    const TreasureDefinition& d = def();
    // Deity 0 has to leave early, or it would match a religion left at its default of 0. Treasures
    // with modifiers give no discount.
    if (deity == 0 || d.hasModifiers()) return 0;
    return deity == d.religion() || deity == d.religion2() ? 2 : 0;
}

// Follows the discount's conditions, so a change to those changes the worship points too.
int Treasure::worshipPointsFor(int deity) const { return goodsDiscountFor(deity) != 0 ? 5 : 0; }

// --- Battle -----------------------------------------------------------------------------------------------

bool Treasure::isPickableFor(const Combat& combat) const
{
    const BattleInfo* battle = def().battle();
    // A treasure without battle info may be picked, yet isRelevantFor turns it down.
    return !battle || battle->isPickableFor(combat);
}

bool Treasure::isRelevantFor(const Combat& combat, bool chosen) const
{
    if (def().chooseForBattle() && !chosen) return false;
    if (!okForChief()) return false;
    const BattleInfo* battle = def().battle();
    return battle && battle->isRelevantFor(combat);
}

int Treasure::ferocityForCombat(const Combat& combat, bool chosen) const
{
    // Reading battle() is sound here because isRelevantFor is true only when it is not null.
    return isRelevantFor(combat, chosen) ? def().battle()->ferocity : 0;
}

// --- The saved record -------------------------------------------------------------------------------------

QStringList Treasure::int32Properties() const
{
    // These names are keys of propertyTable and must stay in step with it.
    return {QStringLiteral("key"), QStringLiteral("count"), QStringLiteral("person"), QStringLiteral("turnsRemaining")};
}

QStringList Treasure::stringProperties() const { return {QStringLiteral("reward")}; }

void Treasure::initFrom(SaveFile& file)
{
    loadPropertiesFrom(file);
    VH_ASSERT(m_count >= 1 && m_count <= kMaxTreasureCount, QStringLiteral("valid count"));
    m_definition.reset();
    // Leaves the definition null, since the key may belong to another chapter's table.
    if (file.previousChapter()) return;
    // Has to come before the lookup: a dropped key may be gone from the table, and the assertion
    // below would stop the load. Such a treasure ends with key -1 and no definition.
    for (const QVariant& dropped : Game::installed().chapter().treasuresToDrop()) {
        if (dropped.toInt() == m_key) {
            m_key = -1;
            return;
        }
    }
    m_definition = Game::installed().treasureTable().treasureDefinitionForKey(m_key);
    VH_ASSERT(m_definition != nullptr, QStringLiteral("TreasureDefinition exists for %1").arg(m_key));
}
