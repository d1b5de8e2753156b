// The two cultures' tables, in their fixed order. Skills: B Bargaining, C Combat, D Diplomacy,
// F Food, Le Leadership, Lo Lore, M Magic.
#include "model/NurseryTables.h"

#include "model/PersonTraits.h"
#include "model/PersonTypes.h"

#include <QList>
#include <initializer_list>
#include <utility>

namespace {

// Holds the fixed data for two cultures and hands it out as read-only views. Constant arrays
// supply the faces and the religion-and-skill sets, while the personality masks are computed once
// from trait lists. Each culture's builder points spans at this data, and the accessor functions
// keep the result in a static, so the views stay valid until the program ends. A face's type leads
// through SetTableForFaceType to the index of its occupation's sets. The second culture is built
// as a copy of the first with some tables replaced.
constexpr int B = skill_Bargaining, C = skill_Combat, D = skill_Diplomacy, F = skill_Food, Le = skill_Leadership,
              Lo = skill_Lore, M = skill_Magic;

// --- Faces -------------------------------------------------------------------------------------

constexpr NurseryFace kFirstFaces[] = {
    {'M', "herd1", face_Farmer},   {'M', "herd2", face_Farmer},   {'F', "herd3", face_Farmer},
    {'F', "herd4", face_Farmer},   {'M', "herd5", face_Farmer},   {'F', "herd6", face_Farmer},
    {'F', "heal11", face_Healer},  {'F', "heal2", face_Healer},   {'F', "heal3", face_Healer},
    {'M', "hunt1", face_Hunter},   {'M', "hunt2", face_Hunter},   {'F', "hunt3", face_Hunter},
    {'F', "hunt4", face_Hunter},   {'M', "lore1", face_Loremaster}, {'M', "lore2", face_Loremaster},
    {'M', "lore3", face_Loremaster}, {'M', "magic1", face_Magician}, {'M', "magic2", face_Magician},
    {'F', "magic3", face_Magician}, {'F', "magic4", face_Magician}, {'M', "magic5", face_Magician},
    {'F', "magic6", face_Magician}, {'M', "noble1", face_Noble},  {'M', "noble2", face_Noble},
    {'F', "noble3", face_Noble},   {'F', "noble4", face_Noble},   {'F', "noble5", face_Noble},
    {'M', "trader1", face_Trader}, {'M', "trader2", face_Trader}, {'F', "trader3", face_Trader},
    {'F', "trader4", face_Trader}, {'M', "trick1", face_Trickster}, {'M', "trick2", face_Trickster},
    {'F', "trick3", face_Trickster}, {'F', "trick4", face_Trickster}, {'M', "war1", face_Warrior},
    {'M', "war2", face_Warrior},   {'F', "war3", face_Warrior},   {'F', "war4", face_Warrior},
    {'F', "war5", face_Warrior},   {'M', "war6", face_Warrior},   {'F', "war7", face_Warrior},
    {'M', "war8", face_Warrior},
};
// Guards the length alone: a dropped or extra row stops the build, but two swapped rows would pass
// and make a saved index name another face.
static_assert(std::size(kFirstFaces) == 43, "43 faces of the first culture");

// Indices do not carry over between the cultures. Both tables run in step through index 26, then
// index 27 is trader1 in the first table and noble6 here, and the warriors start at 35 there but
// at 42 here.
constexpr NurseryFace kSecondFaces[] = {
    {'M', "herd1", face_Farmer},   {'M', "herd2", face_Farmer},   {'F', "herd3", face_Farmer},
    {'F', "herd4", face_Farmer},   {'M', "herd5", face_Farmer},   {'F', "herd6", face_Farmer},
    {'F', "heal1", face_Healer},   {'F', "heal2", face_Healer},   {'F', "heal3", face_Healer},
    {'M', "hunt1", face_Hunter},   {'M', "hunt2", face_Hunter},   {'F', "hunt3", face_Hunter},
    {'F', "hunt4", face_Hunter},   {'M', "lore1", face_Loremaster}, {'M', "lore2", face_Loremaster},
    {'M', "lore3", face_Loremaster}, {'M', "magic1", face_Magician}, {'M', "magic2", face_Magician},
    {'F', "magic3", face_Magician}, {'F', "magic4", face_Magician}, {'M', "magic5", face_Magician},
    {'F', "magic6", face_Magician}, {'M', "noble1", face_Noble},  {'M', "noble2", face_Noble},
    {'F', "noble3", face_Noble},   {'F', "noble4", face_Noble},   {'F', "noble5", face_Noble},
    {'M', "noble6", face_Noble},   {'M', "shaman1", face_Shaman}, {'F', "shaman2", face_Shaman},
    {'F', "shaman3", face_Shaman}, {'F', "shaman4", face_Shaman}, {'M', "trader1", face_Trader},
    {'M', "trader2", face_Trader}, {'F', "trader3", face_Trader}, {'F', "trader4", face_Trader},
    {'F', "trader5", face_Trader}, {'M', "trader6", face_Trader}, {'M', "trick1", face_Trickster},
    {'M', "trick2", face_Trickster}, {'F', "trick3", face_Trickster}, {'F', "trick4", face_Trickster},
    {'M', "war1", face_Warrior},   {'M', "war2", face_Warrior},   {'F', "war3", face_Warrior},
    {'F', "war4", face_Warrior},   {'F', "war5", face_Warrior},   {'M', "war6", face_Warrior},
    {'F', "war7", face_Warrior},   {'M', "war8", face_Warrior},
};
// The seven rows beyond the first culture's 43 are noble6, four shamans, trader5 and trader6.
static_assert(std::size(kSecondFaces) == 50, "50 faces of the second culture");

// --- Religion-and-skill sets of the first culture ----------------------------------------------

constexpr ReligionSkillSet kFirstFarmers[] = {
    {'M', 204, 0, F, C, Le}, {'M', 204, 4, F, C, B}, {'M', 210, 0, F, C, D}, {'e', 2, 3, F, Le, C},
    {'e', 2, 3, F, M, Lo},   {'e', 2, 3, F, C, B},   {'F', 102, 0, F, M, B},
};
// Every healer here has deity 5 and no alternative, so the sets differ in skills alone. In {'e',
// 5, 0, B, F, C} either gender fits, Bargaining is best, Food second and Combat worst.
constexpr ReligionSkillSet kFirstHealers[] = {
    {'e', 5, 0, F, M, C},  {'e', 5, 0, M, Lo, C}, {'e', 5, 0, B, F, C},  {'e', 5, 0, Le, F, C},
    {'e', 5, 0, M, F, C},  {'e', 5, 0, Lo, F, Le}, {'e', 5, 0, M, Le, C}, {'e', 5, 0, D, Lo, B},
};
// Both cultures use this table, so a change here reaches both. Rows 4 and 5 are for men and rows 6
// and 7 for women, which leaves eight of the ten rows that fit a given gender.
constexpr ReligionSkillSet kHunters[] = {
    {'e', 6, 0, F, C, B}, {'e', 6, 0, C, F, Le}, {'e', 6, 0, F, M, B},  {'e', 6, 0, F, C, M},
    {'M', 6, 0, C, F, Lo}, {'M', 6, 0, C, M, D}, {'F', 6, 0, C, F, D},  {'F', 6, 0, Lo, F, D},
    {'e', 6, 0, F, B, D}, {'e', 6, 0, F, Lo, D},
};
// Lore is the best skill in each row and the deity is 206 throughout; the variety comes from the
// second and worst skills.
constexpr ReligionSkillSet kFirstLoremasters[] = {
    {'e', 206, 0, Lo, Le, F}, {'e', 206, 0, Lo, B, F}, {'e', 206, 0, Lo, M, Le},
    {'e', 206, 0, Lo, C, B},  {'e', 206, 0, Lo, Le, C}, {'e', 206, 0, Lo, D, C},
};
// No row is marked 'e': five are for men and four for women. A change that removes rows must leave
// some for both genders, because this culture has magician faces of both. Magic is best in seven
// of the nine rows; the others lead with Food and Combat.
constexpr ReligionSkillSet kFirstMagicians[] = {
    {'F', 2, 3, M, F, C},     {'M', 4, 204, M, Le, F}, {'F', 3, 0, M, Le, C},
    {'F', 3, 0, F, M, C},     {'M', 204, 0, M, Lo, F}, {'M', 204, 0, M, C, F},
    {'M', 204, 4, C, M, Lo},  {'M', 10, 204, M, B, F}, {'F', 10, 3, M, B, C},
};
// Eight rows for men and seven for women, again with none for either gender. The two deity columns
// are ordered: {'M', 204, 4, ...} and {'M', 4, 204, ...} both occur, with main deity and
// alternative exchanged.
constexpr ReligionSkillSet kFirstNobles[] = {
    {'F', 3, 0, Le, Lo, B},   {'F', 3, 102, D, B, C},  {'M', 204, 0, Le, B, F}, {'M', 4, 0, F, Le, B},
    {'M', 4, 0, D, C, Lo},    {'M', 204, 0, Le, Lo, F}, {'F', 2, 3, F, Le, B},  {'M', 204, 0, Le, C, F},
    {'M', 204, 4, C, Le, M},  {'M', 4, 204, D, Le, Lo}, {'F', 102, 0, F, Le, B}, {'F', 2, 102, F, D, C},
    {'F', 3, 105, Le, C, Lo}, {'F', 3, 102, Le, D, M}, {'M', 4, 204, Le, D, F},
};
// Shared by both cultures, like the hunters. Bargaining is always the best skill and the deity
// always 10.
constexpr ReligionSkillSet kTraders[] = {
    {'e', 10, 0, B, Le, F}, {'e', 10, 0, B, C, F}, {'e', 10, 0, B, C, Le}, {'e', 10, 0, B, Lo, F},
    {'e', 10, 0, B, D, F},  {'e', 10, 0, B, M, F}, {'e', 10, 0, B, Le, C},
};
// Also shared by both cultures. The deity is 11 in each row, which Person::isShamanic accepts in
// chapter 1 and which lowers the war rating by 1.
constexpr ReligionSkillSet kTricksters[] = {
    {'e', 11, 0, M, C, F},  {'e', 11, 0, B, Lo, F}, {'e', 11, 0, F, Lo, M},
    {'e', 11, 0, Lo, Le, B}, {'e', 11, 0, C, B, Lo}, {'e', 11, 0, F, M, C},
};
// Each row names an alternative deity, and Combat is best except in row 4, where Leadership leads
// and Combat comes second.
constexpr ReligionSkillSet kFirstWarriors[] = {
    {'e', 208, 204, C, F, B}, {'e', 202, 4, C, Le, F},  {'e', 202, 204, C, B, Lo}, {'e', 202, 4, C, Le, B},
    {'e', 4, 204, Le, C, F},  {'e', 202, 4, C, B, F},   {'e', 4, 204, C, Le, M},   {'e', 208, 4, C, F, D},
    {'e', 208, 204, C, F, Le}, {'e', 202, 4, C, M, B},
};
// Crafters take their religion from the fix-ups; no face of either culture draws them.
constexpr ReligionSkillSet kCrafters[] = {
    {'e', 0, 0, B, Lo, C}, {'e', 0, 0, B, F, D}, {'e', 0, 0, Lo, B, C},
    {'e', 0, 0, B, M, Le}, {'e', 0, 0, F, B, D}, {'e', 0, 0, B, Le, M},
};

// --- Religion-and-skill sets of the second culture ---------------------------------------------

constexpr ReligionSkillSet kSecondFarmers[] = {
    {'M', 103, 0, F, C, Le}, {'M', 4, 0, F, C, B},     {'e', 2, 3, F, Le, C},    {'e', 2, 3, F, M, Lo},
    {'e', 2, 3, F, D, M},    {'F', 102, 108, F, Le, C}, {'F', 102, 108, F, M, Lo},
};
// All nine rows are for women, which matches the second culture's three healer faces. A man's
// healer face added to that table would find no row of his gender here.
constexpr ReligionSkillSet kSecondHealers[] = {
    {'F', 5, 0, F, M, C},  {'F', 5, 0, D, M, Lo}, {'F', 5, 0, M, Lo, C}, {'F', 5, 0, B, F, C}, {'F', 5, 0, Le, F, C},
    {'F', 5, 0, M, F, C},  {'F', 5, 0, Lo, F, Le}, {'F', 5, 0, M, Le, C}, {'F', 5, 0, M, C, Le},
};
// The same pattern as the first culture's loremasters, with deity 107 in place of 206 and seven
// rows instead of six, so a row index from one table does not fit the other.
constexpr ReligionSkillSet kSecondLoremasters[] = {
    {'e', 107, 0, Lo, Le, F}, {'e', 107, 0, Lo, B, F}, {'e', 107, 0, Lo, D, M}, {'e', 107, 0, Lo, D, F},
    {'e', 107, 0, Lo, M, Le}, {'e', 107, 0, Lo, C, B}, {'e', 107, 0, Lo, Le, C},
};
// Seven rows for women and six for men, none for either. Repeated deities are intended to be read
// row by row: the three rows with deity 3 and no alternative differ in their skills.
constexpr ReligionSkillSet kSecondMagicians[] = {
    {'F', 2, 3, M, F, Lo},   {'F', 102, 0, M, F, D}, {'F', 108, 0, M, F, C},  {'M', 4, 103, M, Le, F},
    {'F', 3, 0, M, Le, C},   {'F', 3, 0, F, M, C},   {'F', 3, 0, Le, D, Lo},  {'M', 4, 0, M, D, B},
    {'M', 4, 0, M, Lo, F},   {'M', 4, 0, M, C, F},   {'M', 4, 103, C, M, Lo}, {'M', 10, 4, M, B, F},
    {'F', 10, 3, M, B, C},
};
// Six rows for women and seven for men, with none for either gender, so both kinds must remain for
// the noble faces of both genders.
constexpr ReligionSkillSet kSecondNobles[] = {
    {'F', 3, 0, Lo, D, C},   {'F', 3, 0, Le, Lo, D},    {'F', 102, 0, Le, D, B}, {'F', 102, 0, D, C, Lo},
    {'M', 4, 103, D, Lo, M}, {'M', 4, 0, Le, B, F},     {'M', 4, 0, F, Le, D},   {'M', 4, 0, Le, Lo, F},
    {'M', 4, 103, D, Le, Lo}, {'F', 2, 3, F, Le, B},    {'F', 108, 102, F, M, B}, {'M', 4, 0, Le, C, F},
    {'M', 4, 103, C, Le, M},
};
// Deity 502 is the one that Person tests for: it makes a person shamanic and adds 1 to the derived
// shaman skill. That skill starts from Magic, which is best in four rows and second in the other.
constexpr ReligionSkillSet kSecondShamans[] = {
    {'e', 502, 0, Lo, M, B}, {'e', 502, 0, M, Lo, F}, {'e', 502, 0, M, Lo, D},
    {'e', 502, 0, M, B, C},  {'e', 502, 0, M, D, Le},
};
// The first five rows fit either gender. The last is for men, so a woman has five rows to draw
// from and a man six.
constexpr ReligionSkillSet kSecondWarriors[] = {
    {'e', 4, 103, Le, C, F}, {'e', 4, 103, C, Le, M}, {'e', 4, 103, C, Lo, M},
    {'e', 4, 103, C, D, Lo}, {'e', 4, 109, C, M, D},  {'M', 109, 0, C, B, F},
};

// --- Personalities -------------------------------------------------------------------------------

using TraitPair = std::pair<int, int>;

// Folds the traits into one bit set with OR, so their order and any repeats do not change the
// result. PairsOf depends on this to compare pairs as plain numbers.
quint64 Mask(std::initializer_list<int> traits)
{
    quint64 mask = 0;
    for (int t : traits) mask |= TraitMask(t);
    return mask;
}

// Every pair of two different traits of the list, in list order, except the excluded pairs.
QList<quint64> PairsOf(std::initializer_list<int> traits, std::initializer_list<TraitPair> excluded)
{
    QList<quint64> masks;
    // An initializer_list has no index operator, and the nested loops need positions, hence the
    // copy.
    const QList<int> list(traits);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Starting at i + 1 gives each unordered pair once and never pairs a trait with itself.
        // Three traits a, b, c yield ab, ac, bc in that order, so moving a trait in the list
        // renumbers the masks.
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            const quint64 mask = Mask({list[i], list[j]});
            bool skip = false;
            // Comparing masks makes an exclusion work whichever way round its two traits are
            // written. A pair naming a trait outside the list matches nothing and has no effect.
            for (const TraitPair& pair : excluded) skip = skip || Mask({pair.first, pair.second}) == mask;
            if (!skip) masks.append(mask);
        }
    }
    return masks;
}

const QList<quint64>& FirstPersonalities()
{
    // The 33 traits make 33 * 32 / 2 = 528 pairs, and the 21 exclusions leave 507 masks. The first
    // pair in list order, AntiEnemy with AntiUndead, is excluded, so index 0 is AntiEnemy with
    // AntiWheel. Adding or removing an exclusion shifts the indices of the pairs behind it.
    static const QList<quint64> masks = PairsOf(
        {trait_AntiEnemy, trait_AntiUndead, trait_AntiWheel, trait_Arbitrary, trait_Fearful, trait_GodSeeker,
         trait_GoldenCity, trait_Harsh, trait_Individual, trait_Innovative, trait_Intuitive, trait_Matriarchal,
         trait_Merciful, trait_Miser, trait_Optimist, trait_Peaceful, trait_Pessimist, trait_Pragmatic, trait_ProRam,
         trait_Proverbial, trait_Regal, trait_Spendthrift, trait_Teamwork, trait_TempleBuilder, trait_ToldYouSo,
         trait_Traditionalist, trait_Tribal, trait_Waffler, trait_Warlike, trait_Xenophobe, trait_AntiRegalia,
         trait_Denial, trait_GodsDead},
        {{trait_AntiEnemy, trait_AntiUndead}, {trait_AntiWheel, trait_ProRam}, {trait_Fearful, trait_Optimist},
         {trait_Fearful, trait_Warlike}, {trait_GodSeeker, trait_GodsDead}, {trait_Harsh, trait_Merciful},
         {trait_Individual, trait_ProRam}, {trait_Individual, trait_Teamwork}, {trait_Innovative, trait_Traditionalist},
         {trait_Intuitive, trait_Denial}, {trait_Merciful, trait_Warlike}, {trait_Merciful, trait_Xenophobe},
         {trait_Miser, trait_Spendthrift}, {trait_Optimist, trait_Pessimist}, {trait_Peaceful, trait_Warlike},
         {trait_Peaceful, trait_Xenophobe}, {trait_Pragmatic, trait_Regal}, {trait_Pragmatic, trait_Tribal},
         {trait_ProRam, trait_Xenophobe}, {trait_Regal, trait_AntiRegalia}, {trait_Tribal, trait_AntiRegalia}});
    return masks;
}

const QList<quint64>& SecondPersonalities()
{
    static const QList<quint64> masks = [] {
        // The one mask of three traits goes in first, at index 0. The three pairs within it are
        // all excluded below, so those traits appear together just as a trio.
        QList<quint64> all{Mask({trait_AntiEnemy, trait_AntiRam, trait_AntiWheel})};
        all += PairsOf(
            {trait_AntiEnemy, trait_AntiRam, trait_AntiWheel, trait_Arbitrary, trait_Bloodline, trait_Daring,
             trait_GoatFan, trait_GodSeeker, trait_GoldenCity, trait_Harsh, trait_Inarticulate, trait_Individual,
             trait_Insecure, trait_Intuitive, trait_Matriarchal, trait_Merciful, trait_Miser, trait_Optimist,
             trait_Peaceful, trait_Pessimist, trait_Pragmatic, trait_ProEnemy, trait_ProRam, trait_Proverbial,
             trait_PureHorse, trait_Spendthrift, trait_Teamwork, trait_ToldYouSo, trait_Waffler, trait_Warlike,
             trait_Xenophobe},
            {{trait_AntiEnemy, trait_AntiRam}, {trait_AntiEnemy, trait_AntiWheel}, {trait_AntiEnemy, trait_ProEnemy},
             {trait_AntiEnemy, trait_ProRam}, {trait_AntiRam, trait_AntiWheel}, {trait_AntiRam, trait_ProEnemy},
             {trait_AntiRam, trait_ProRam}, {trait_Arbitrary, trait_Waffler}, {trait_Daring, trait_Pragmatic},
             {trait_GoatFan, trait_ProRam}, {trait_GoatFan, trait_PureHorse}, {trait_Harsh, trait_Merciful},
             {trait_Harsh, trait_Peaceful}, {trait_Individual, trait_Teamwork}, {trait_Insecure, trait_Xenophobe},
             {trait_Merciful, trait_Warlike}, {trait_Miser, trait_Spendthrift}, {trait_Optimist, trait_Pessimist},
             {trait_Peaceful, trait_Warlike}, {trait_Peaceful, trait_Xenophobe}, {trait_ProEnemy, trait_Xenophobe},
             {trait_ProRam, trait_Xenophobe}});
        // The 31 traits make 465 pairs; less 22 exclusions and plus the trio, that gives 444
        // masks.
        return all;
    }();
    return masks;
}

NurseryTables BuildFirst()
{
    // The spans start out empty, and the shaman entry is never assigned here, so its size stays 0
    // for this culture.
    NurseryTables t;
    t.faces = kFirstFaces;
    t.sets[sets_Crafters] = kCrafters;
    t.sets[sets_Farmers] = kFirstFarmers;
    t.sets[sets_Healers] = kFirstHealers;
    t.sets[sets_Hunters] = kHunters;
    t.sets[sets_Loremasters] = kFirstLoremasters;
    t.sets[sets_Magicians] = kFirstMagicians;
    t.sets[sets_Nobles] = kFirstNobles;
    t.sets[sets_Traders] = kTraders;
    t.sets[sets_Tricksters] = kTricksters;
    t.sets[sets_Warriors] = kFirstWarriors;
    const QList<quint64>& personalities = FirstPersonalities();
    // The span does not own its masks. It may outlive this function because the list is a static
    // of FirstPersonalities and is never changed after it is built.
    t.personalities = std::span<const quint64>(personalities.constData(), size_t(personalities.size()));
    return t;
}

NurseryTables BuildSecond()
{
    // Starting from the first culture's tables carries over the crafters, hunters, traders and
    // tricksters. An occupation without an assignment below would silently keep the first
    // culture's rows.
    NurseryTables t = BuildFirst();
    t.faces = kSecondFaces;
    t.sets[sets_Farmers] = kSecondFarmers;
    t.sets[sets_Healers] = kSecondHealers;
    t.sets[sets_Loremasters] = kSecondLoremasters;
    t.sets[sets_Magicians] = kSecondMagicians;
    t.sets[sets_Nobles] = kSecondNobles;
    t.sets[sets_Shamans] = kSecondShamans;
    t.sets[sets_Warriors] = kSecondWarriors;
    const QList<quint64>& personalities = SecondPersonalities();
    // Replaces the span copied from the first culture; both the pointer and the length must come
    // from the same list.
    t.personalities = std::span<const quint64>(personalities.constData(), size_t(personalities.size()));
    return t;
}

}  // namespace

const NurseryTables& FirstCultureTables()
{
    // Built on the first call and then shared, so callers may keep the reference. The
    // initialization of a local static is safe when threads arrive together.
    static const NurseryTables tables = BuildFirst();
    return tables;
}

const NurseryTables& SecondCultureTables()
{
    // The first call also builds the first culture's personality list, through BuildFirst, even if
    // nothing else has asked for it.
    static const NurseryTables tables = BuildSecond();
    return tables;
}

int SetTableForFaceType(int faceType)
{
    // Each type is mapped by name instead of by subtracting 1, because two shaman types share one
    // table and the two enums can then change separately.
    switch (faceType) {
    case face_Crafter: return sets_Crafters;
    case face_Farmer: return sets_Farmers;
    case face_Healer: return sets_Healers;
    case face_Hunter: return sets_Hunters;
    case face_Loremaster: return sets_Loremasters;
    case face_Magician: return sets_Magicians;
    case face_Noble: return sets_Nobles;
    case face_Trader: return sets_Traders;
    case face_Trickster: return sets_Tricksters;
    case face_Warrior: return sets_Warriors;
    case face_Shaman:
    case face_Shaman2: return sets_Shamans;
    // Also the answer for face_None. Callers must test for -1 before using the result as an index
    // into sets.
    default: return -1;
    }
}
