// Making people of a culture: loading its data, drawing faces, sets, personalities and names
// from their decks, the culture's fix-ups, and the saved decks and pools.
#include "model/Nursery.h"

#include "utilities/CVLua.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "model/ModelLimits.h"
#include "model/ModelWorld.h"
#include "model/Person.h"
#include "utilities/RandomPicks.h"
#include "model/SaskaronNursery.h"
#include "utilities/SaveFile.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The decks' names in the save form, and the first save version that holds each.
struct DeckInfo {
    const char* name;
    // saveTo leaves the deck out of a save older than this version, and loadFrom then keeps the
    // deck it already has.
    qint32 since;
};
// Rows must stand in the order of the Deck enum, because saving and loading index this table by
// deck number. A deck added later needs its own first version, as the shamans have with 3, or
// older saves would be read out of step.
constexpr DeckInfo kDecks[Nursery::kDeckCount] = {
    {"crafterIndices", 0},     {"faceIndices", 0},        {"farmerIndices", 0},  {"healerIndices", 0},
    {"hunterIndices", 0},      {"loremasterIndices", 0},  {"magicianIndices", 0}, {"nobleIndices", 0},
    {"personalityIndices", 0}, {"shamanIndices", 3},      {"traderIndices", 0},  {"tricksterIndices", 0},
    {"warriorIndices", 0},
};

// A count of 3 gives 0, 1, 2. Draws take from the end, so a deck left unshuffled would hand out
// its table backwards.
QList<qint32> AllIndices(size_t count)
{
    QList<qint32> indices;
    indices.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) indices.append(qint32(i));
    return indices;
}

}  // namespace

// A draw refills an empty deck and an absent one alike; the difference shows only in what deck()
// answers and what saveTo passes on.
Nursery::Nursery(const NurseryTables& tables, int chapterCode) : m_chapterCode(chapterCode), m_tables(&tables)
{
    // The set decks start empty; the face and personality decks start absent.
    for (int d = 0; d < kDeckCount; ++d)
        if (d != deck_Faces && d != deck_Personalities) m_decks[d] = QList<qint32>();
}

Nursery::~Nursery() = default;

std::unique_ptr<Nursery> Nursery::initWithDataFile(const QString& path, const QString& culture, int chapterCode)
{
    const QString fileName = QFileInfo(path).fileName();
    QVariant data;
    try {
        data = CVLua::loadFromURL(path);
    } catch (const VhException& e) {
        qWarning().noquote() << QStringLiteral("Error loading %1").arg(fileName) << e.reason();
        return nullptr;
    }
    // A file can load without error and still not be a table of keys; that counts as unreadable
    // too.
    if (data.typeId() != QMetaType::QVariantMap) {
        qWarning().noquote() << QStringLiteral("Error loading %1").arg(fileName);
        return nullptr;
    }
    std::unique_ptr<Nursery> nursery;
    // The second culture brings its own tables, so it takes only the chapter code. The plain
    // nursery is made with new because its constructor is protected, out of reach of make_unique.
    if (culture == QLatin1String("Saskaron")) nursery = std::make_unique<SaskaronNursery>(chapterCode);
    else nursery.reset(new Nursery(FirstCultureTables(), chapterCode));
    const QVariantMap table = data.toMap();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // The call is virtual, so a culture can take keys of its own. An unknown key costs only a
        // log line, and the remaining keys are still applied.
        if (!nursery->applyDataKey(it.key(), it.value()))
            Log::error(QStringLiteral("%1: unknown key %2 ignored").arg(fileName, it.key()));
    }
    return nursery;
}

std::unique_ptr<Nursery> Nursery::emptyNursery(int chapterCode)
{
    return std::unique_ptr<Nursery>(new Nursery(FirstCultureTables(), chapterCode));
}

std::unique_ptr<Nursery> Nursery::initWithChapter(const Chapter& chapter, const QString& culture)
{
    return initWithDataFile(chapter.urlForInfo(culture), culture, chapter.chapterCode());
}

bool Nursery::applyDataKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("name")) m_name = value.toString();
    else if (key == QLatin1String("plural")) m_plural = value.toString();
    else if (key == QLatin1String("maleNames") || key == QLatin1String("femaleNames")) {
        VH_ASSERT(value.typeId() == QMetaType::QVariantList, QStringLiteral("not really an array"));
        QStringList names;
        // Each entry is taken as text, and the finished list replaces the whole pool instead of
        // adding to it.
        for (const QVariant& name : value.toList()) names.append(name.toString());
        (key == QLatin1String("maleNames") ? m_maleNames : m_femaleNames) = NamePool::withNames(names);
    } else {
        return false;
    }
    return true;
}

// --- Making people ------------------------------------------------------------------------------

void Nursery::initializePerson(Person& person, int mainMaleDeity, bool canBeTrickster)
{
    // A roll of 1 to 6 makes the person 17 to 22 years old.
    person.setAge(16 + Dice::rollSides(6));
    // The face is drawn first because the gender, the portrait, the set table and the religion
    // fix-ups all follow from it.
    const NurseryFace& face = m_tables->faces[size_t(faceIndexForGender(0, canBeTrickster))];
    // A shaman's face fits either gender, so a coin decides. Gender must be settled before the
    // name, which comes from that gender's pool, and before the personality, which turns a man's
    // Matriarchal into Patriarchal.
    if (face.type == face_Shaman) person.setGender(Dice::rollSides(2) == 1 ? kMale : kFemale);
    else person.setGender(face.isWoman() ? kFemale : kMale);
    person.setName(person.gender() == kFemale ? randomFemaleNameLocked(true) : randomMaleNameLocked(true));
    VH_ASSERT(face.image && *face.image, QStringLiteral("face name exists"));
    person.setBaseFace(QString::fromLatin1(face.image));
    person.setFaceType(face.type);

    // The set is matched to the gender letter of the face, not to the person's gender, which for a
    // shaman may have come from the coin.
    const ReligionSkillSet& set = randomReligionSkillSetFor(face.gender, SetTableForFaceType(face.type));
    person.setDeity(set.deity);
    // The alternative deity replaces the first one half the time; a set without an alternative
    // rolls no die.
    if (set.alternative != 0 && Dice::rollSides(2) == 2) person.setDeity(set.alternative);

    // These three steps must keep their order: fixTraitsFor reads the final deity and edits the
    // drawn traits. A woman with a warrior's face, for example, is given deity 209 by the plain
    // nursery's fixReligionFor, and only then can a Peaceful trait be turned into Warlike.
    assignPersonalityTraitsTo(person, nullptr);
    fixReligionFor(person, face, mainMaleDeity);
    fixTraitsFor(person);
    person.initializeSkillsBest(set.best, set.second, set.worst);

    // Tricksters lose 0.05 in every skill and never reach the one in ten chance of a gifted person
    // below.
    if (face.type == face_Trickster) {
        for (int s = kSkillFirst; s <= kSkillCount; ++s) person.setSkill(s, person.storedSkill(s) - 0.05);
    } else if (Dice::rollSides(10) == 1) {
        // A gifted person gains 1 reputation and 1.0 in each skill, then 1 more reputation for
        // each skill that now reads 6 or more. With two such skills that makes 3 in all, within
        // the setter's limit of 10.
        person.setRep(person.rep() + 1);
        for (int s = kSkillFirst; s <= kSkillCount; ++s) person.setSkill(s, person.storedSkill(s) + 1.0);
        for (int s = kSkillFirst; s <= kSkillCount; ++s) {
            if (person.skill(s) < 6) continue;
            person.setKnownHero(true);
            person.setRep(person.rep() + 1);
        }
    }
    // Checked at the end because the fix-ups can still change both values: a male crafter takes
    // mainMaleDeity as it is, so a caller passing 0 fails here, and one passing 11 fails the last
    // check.
    VH_ASSERT(person.deity() != 0, QStringLiteral("deity set"));
    VH_ASSERT(person.traits() != 0, QStringLiteral("traits set"));
    VH_ASSERT(person.deity() != 11 || person.faceType() == face_Trickster,
              QStringLiteral("Trickster worshipper of wrong type"));
}

// Uses the name pools but no deck: age, face image, deity, traits and skills stay as the caller
// left them.
void Nursery::initializePersonWithGender(Person& person, int gender, const Clan& clan)
{
    VH_ASSERT(!clan.isPlayerClan(), QStringLiteral("Invalid parameter not satisfying: !aClan.isPlayerClan"));
    // A gender given by the caller rolls no die. With odds of 80 a roll of 80 still makes a man
    // and 81 a woman.
    if (gender != 0) person.setGender(gender);
    else if (Dice::d100() <= int32FromProto(clan.blueprint(), QStringLiteral("maleChiefOdds"))) person.setGender(kMale);
    else person.setGender(kFemale);
    person.setName(person.gender() == kFemale ? randomFemaleNameLocked(true) : randomMaleNameLocked(true));
    person.setFaceType(face_Noble);
}

void Nursery::assignPersonalityTraitsTo(Person& person, const QSet<int>* excluding)
{
    quint64 mask = randomPersonality();
    if (excluding) {
        quint64 excluded = 0;
        // Masks passed over are used up, not put back, and the deck refills as often as needed.
        // The excluded traits must therefore leave at least one mask of the table untouched, or
        // the loop would not end.
        for (int trait : *excluding) excluded |= TraitMask(trait);
        while (mask & excluded) mask = randomPersonality();
    }
    person.replaceTraits(mask);
    // Read from the person after the mask is in place, so the gender must have been set before
    // this call.
    if (person.gender() == kMale && person.hasTrait(trait_Matriarchal)) {
        person.removeTrait(trait_Matriarchal);
        person.addTrait(trait_Patriarchal);
    }
}

void Nursery::fixReligionFor(Person& person, const NurseryFace& face, int mainMaleDeity)
{
    const bool man = !face.isWoman();
    const int deity = person.deity();
    // Face types without a case keep the deity drawn from their set.
    switch (face.type) {
    case face_Crafter:
        person.setDeity(man ? mainMaleDeity : 3);
        break;
    case face_Farmer:
        // Only certain deities are moved: a male farmer with 3 or 2 gets 210, a female one with
        // 204, 201 or 210 gets 3, and others stay.
        if (man && (deity == 3 || deity == 2)) person.setDeity(210);
        else if (!man && (deity == 204 || deity == 201 || deity == 210)) person.setDeity(3);
        break;
    case face_Magician:
    case face_Noble:
        if (!man) break;
        // The else keeps the two changes from chaining: a man with deity 4 ends with 204 and is
        // not passed on to mainMaleDeity.
        if (deity == 204) person.setDeity(mainMaleDeity);
        else if (deity == 4) person.setDeity(204);
        break;
    case face_Warrior:
        if (!man) person.setDeity(209);
        break;
    default:
        break;
    }
}

void Nursery::fixTraitsFor(Person& person)
{
    const int deity = person.deity();
    const bool warlikeDeity = deity == 202 || deity == 208 || deity == 209 || deity == 105;
    // Traits are a bit set, so swapping to a trait the person already has leaves one trait fewer.
    // Where that matters below, a second choice is tested first.
    auto swap = [&person](int from, int to) {
        person.removeTrait(from);
        person.addTrait(to);
    };
    if (deity == 5 && person.hasTrait(trait_Warlike)) swap(trait_Warlike, trait_Peaceful);
    // Only in chapter 2. Someone who is already AntiEnemy gets AntiUndead instead, so that losing
    // Fearful does not shrink the set.
    if (m_chapterCode == 2 && (warlikeDeity || deity == 4) && person.hasTrait(trait_Fearful)) {
        person.removeTrait(trait_Fearful);
        person.addTrait(person.hasTrait(trait_AntiEnemy) ? trait_AntiUndead : trait_AntiEnemy);
    }
    if ((deity == 202 || deity == 208) && person.hasTrait(trait_Insecure)) swap(trait_Insecure, trait_Spendthrift);
    if (warlikeDeity && person.hasTrait(trait_Peaceful)) swap(trait_Peaceful, trait_Warlike);
    if ((deity == 11 || deity == 502) && (person.hasTrait(trait_GodSeeker) || person.hasTrait(trait_GoldenCity)) &&
        m_chapterCode == 1) {
        // With no other traits, removing both would leave none and fail the traits check in
        // initializePerson, so the pair is replaced whole.
        if (person.traits() == (TraitMask(trait_GodSeeker) | TraitMask(trait_GoldenCity))) {
            person.replaceTraits(TraitMask(trait_Individual) | TraitMask(trait_Arbitrary));
        } else {
            person.removeTrait(trait_GodSeeker);
            person.removeTrait(trait_GoldenCity);
            // Someone who already has one of the two usual replacements gets Daring and Arbitrary;
            // otherwise a coin picks between GoatFan and Individual.
            if (person.hasTrait(trait_Individual) || person.hasTrait(trait_GoatFan)) {
                person.addTrait(trait_Daring);
                person.addTrait(trait_Arbitrary);
            } else {
                person.addTrait(Dice::rollSides(2) == 1 ? trait_GoatFan : trait_Individual);
            }
        }
    }
    // A GoatFan added just above is not undone here, since that needed deity 11 or 502.
    if (person.hasTrait(trait_GoatFan) && (deity == 2 || deity == 102)) {
        person.removeTrait(trait_GoatFan);
        if (person.hasTrait(trait_Matriarchal)) person.addTrait(trait_Pragmatic);
        else person.addTrait(person.gender() == kFemale ? trait_Matriarchal : trait_Patriarchal);
    }
    if (deity == 102 && m_chapterCode == 2 && person.hasTrait(trait_Xenophobe)) {
        person.removeTrait(trait_Xenophobe);
        person.addTrait(person.hasTrait(trait_Teamwork) ? trait_Spendthrift : trait_Teamwork);
    }
    // As in the steps above, the replacement depends on what is already held: a person with
    // Xenophobe alone becomes Arbitrary, one who is Arbitrary too gains Optimist.
    if (deity == 10 && person.hasTrait(trait_Xenophobe)) {
        person.removeTrait(trait_Xenophobe);
        person.addTrait(person.hasTrait(trait_Arbitrary) ? trait_Optimist : trait_Arbitrary);
    }
}

Nursery::Deck Nursery::deckForSetTable(int table)
{
    // Listed in the order of the set tables, which is not that of the Deck enum: farmers are table
    // 1 but deck 2, and shamans come last here. The index is not checked, so callers must pass a
    // valid table.
    static constexpr Deck decks[kNurserySetTableCount] = {
        deck_Crafters, deck_Farmers, deck_Healers, deck_Hunters, deck_Loremasters, deck_Magicians,
        deck_Nobles, deck_Traders, deck_Tricksters, deck_Warriors, deck_Shamans,
    };
    return decks[table];
}

const ReligionSkillSet& Nursery::randomReligionSkillSetFor(char gender, int table)
{
    VH_ASSERT(table >= 0 && table < kNurserySetTableCount, QStringLiteral("a set table for the face"));
    const std::span<const ReligionSkillSet> sets = m_tables->sets[table];
    VH_ASSERT(sets.size() >= 2, QStringLiteral("at least 2"));
    // Makes sure the drawing loop below can end: a refill holds every set, so one usable set in
    // the table is bound to come up.
    bool usable = false;
    for (const ReligionSkillSet& set : sets) usable = usable || set.gender == 'e' || set.gender == gender;
    VH_ASSERT(usable, QStringLiteral("a set for gender %1").arg(QChar::fromLatin1(gender)));
    std::optional<QList<qint32>>& deck = m_decks[deckForSetTable(table)];
    for (;;) {
        if (!deck || deck->isEmpty()) {
            deck = AllIndices(sets.size());
            shuffle(*deck);
        }
        // Sets for the other gender are dropped on the way and return only with the next refill.
        // The index is used unchecked: loadFrom has checked saved decks, but a caller of setDeck
        // must keep within the table. The reference returned points into the table, so later draws
        // do not disturb it.
        const ReligionSkillSet& set = sets[size_t(deck->takeLast())];
        if (set.gender == 'e' || set.gender == gender) return set;
    }
}

quint64 Nursery::randomPersonality()
{
    std::optional<QList<qint32>>& deck = m_decks[deck_Personalities];
    // Refilling only when nothing is left means each personality comes up once before any repeats.
    if (!deck || deck->isEmpty()) {
        deck = AllIndices(m_tables->personalities.size());
        shuffle(*deck);
    }
    const quint64 mask = m_tables->personalities[size_t(deck->takeLast())];
    // A mask with bit 0 set is refused. Its traits are printed first, because the assertion itself
    // shows the mask only in hexadecimal.
    if (mask & TraitMask(0)) {
        for (int t = 0; t < kTraitCount; ++t)
            if (mask & TraitMask(t)) qWarning().noquote() << QStringLiteral("%1 %2").arg(t).arg(TraitName(t));
        VH_ASSERT(false, QStringLiteral("%1 not Varnhol trait").arg(QString::number(mask, 16)));
    }
    return mask;
}

// The gender letter is ignored: the drawn face decides the gender, and the caller reads it from
// there.
int Nursery::faceIndexForGender(char, bool canBeTrickster)
{
    const int count = int(m_tables->faces.size());
    std::optional<QList<qint32>>& deck = m_decks[deck_Faces];
    if (!deck || deck->isEmpty()) {
        deck = AllIndices(size_t(count));
        shuffleFacesWithActiveOnesToFront();
    }
    // A deck saved while the table was longer: any index past its end is stale, not only the
    // candidate, since a later shuffle could bring it to the end.
    for (qint32 index : *deck) {
        if (index >= 0 && index < count) continue;
        Log::message(QStringLiteral("Cleaning up stale face %1 (there are only %2)").arg(index).arg(count));
        // One stale index discards the whole deck: with 40 faces, a saved 41 brings back a fresh 0
        // to 39. The loop must stop after this, because the list it was walking has been replaced.
        deck = AllIndices(size_t(count));
        shuffle(*deck);
        break;
    }
    auto isTrickster = [this](qint32 index) { return m_tables->faces[size_t(index)].type == face_Trickster; };
    // The last index is the one about to be drawn, so only that one has to be something other than
    // a Trickster.
    if (!canBeTrickster && isTrickster(deck->last())) {
        bool anyOther = false;
        // When Tricksters are all that remain, no shuffle can help, so the deck is refilled early.
        for (qint32 index : *deck) anyOther = anyOther || !isTrickster(index);
        if (!anyOther) {
            Log::message(QStringLiteral("All remaining faces are Tricksters"));
            deck = AllIndices(size_t(count));
            shuffleFacesWithActiveOnesToFront();
        }
        // These shuffles keep the living leaders' faces away from the drawing end, which can make
        // success impossible: if the only other face left is a leader's, it goes to the front each
        // time and a Trickster stays last. Hence the limit of 100.
        for (int tries = 0; tries < 100 && isTrickster(deck->last()); ++tries) {
            Log::message(QStringLiteral("Shuffling to avoid Trickster"));
            shuffleFacesWithActiveOnesToFront();
        }
        // A plain shuffle can bring a leader's face to the end, so this loop finishes as long as
        // the table has a face that is not a Trickster's.
        while (isTrickster(deck->last())) {
            Log::message(QStringLiteral("Shuffling to avoid Trickster but allowing reuse"));
            shuffle(*deck);
        }
    }
    return deck->takeLast();
}

void Nursery::shuffleFacesWithActiveOnesToFront()
{
    // The deck must already be filled; faceIndexForGender sees to that before calling.
    QList<qint32>& deck = *m_decks[deck_Faces];
    shuffle(deck);
    // Without a player clan there are no faces to hold back, and the plain shuffle stands.
    const Clan* player = Clan::playerClanIfAny();
    if (!player) return;
    QList<qint32> noted;
    for (const Person* leader : player->leaders()) {
        // A dead leader's face is free to be drawn again like any other.
        if (!leader->isAlive()) continue;
        for (size_t f = 0; f < m_tables->faces.size(); ++f) {
            if (leader->baseFace() != QLatin1String(m_tables->faces[f].image)) continue;
            // Only faces still in the deck are noted, and two leaders sharing a face note it once,
            // so the reordered deck keeps exactly the same indices.
            if (deck.contains(qint32(f)) && !noted.contains(qint32(f))) noted.append(qint32(f));
            break;
        }
    }
    if (noted.isEmpty() || noted.size() == deck.size()) return;
    // Draws take from the end, so the front is drawn last. With deck 4, 1, 3, 0 and a leader
    // wearing face 1, the result is 1, 4, 3, 0: face 0 goes next and face 1 only when the others
    // are gone.
    QList<qint32> reordered = noted;
    for (qint32 index : deck)
        if (!noted.contains(index)) reordered.append(index);
    deck = reordered;
}

// --- Names ----------------------------------------------------------------------------------------

int Nursery::timeForNames() const { return qMax(0, ModelWorld::currentTime()); }

QString Nursery::randomMaleNameLocked(bool hold)
{
    VH_ASSERT(!m_maleNames.isEmpty(), QStringLiteral("maleNames exist"));
    // With hold the name stays locked until unlockName releases it; without, it only rests for a
    // few turns. The turn handed over is never below 0.
    return m_maleNames.randomNameLocked(hold, timeForNames());
}

QString Nursery::randomFemaleNameLocked(bool hold)
{
    VH_ASSERT(!m_femaleNames.isEmpty(), QStringLiteral("femaleNames exist"));
    return m_femaleNames.randomNameLocked(hold, timeForNames());
}

bool Nursery::lockName(const QString& name, int delay)
{
    // At turn 40 a delay of 5 gives 45.
    const qint32 turn = qint32(ModelWorld::currentTime() + delay);
    if (m_maleNames.contains(name)) m_maleNames.lockName(name, turn);
    else if (m_femaleNames.contains(name)) m_femaleNames.lockName(name, turn);
    else {
        Log::message(QStringLiteral("ERROR: name '%1' not found in lockName!").arg(name));
        return false;
    }
    return true;
}

void Nursery::unlockName(const QString& name)
{
    // Searches in the same order as lockName, so a name found in both pools is locked and released
    // there in the male one.
    if (m_maleNames.contains(name)) {
        m_maleNames.unlockName(name);
    } else if (m_femaleNames.contains(name)) {
        m_femaleNames.unlockName(name);
    } else {
        Log::message(QStringLiteral("ERROR: name '%1' not found in unlockName!").arg(name));
        qWarning().noquote() << QStringLiteral("name '%1' not found in unlockName!").arg(name);
    }
}

OSLValue Nursery::addPersonNamed(const QString&, int, const QVariantMap&)
{
    VH_ASSERT(false, QStringLiteral("addPersonNamed: not overridden"));
    return OSLValue();
}

// --- The save form: the decks in order, then the female and male pools -----------------------------

QString Nursery::recordName() const { return QStringLiteral("Saved nursery %1").arg(m_name); }

void Nursery::saveTo(SaveFile& file) const
{
    // Uses the same version test as loadFrom, so a save written in a form before version 3 has no
    // shaman deck and none is looked for.
    for (int d = 0; d < kDeckCount; ++d)
        if (file.saveVersion() >= kDecks[d].since) file.outputArray(m_decks[d], kInt32Value);
    // The female pool goes first; loadFrom depends on this order to tell the two apart.
    for (const NamePool* pool : {&m_femaleNames, &m_maleNames}) file.outputDictionary(pool->entries(), kStringKey, kInt32Value);
}

void Nursery::loadFrom(SaveFile& file)
{
    // Everything is read into locals and moved in at the end, so a refused record leaves the
    // nursery's decks and pools as they were.
    std::optional<QList<qint32>> decks[kDeckCount];
    for (int d = 0; d < kDeckCount; ++d) {
        if (file.loadVersion() < kDecks[d].since) {
            // In a newly made nursery this deck is empty, so the first draw fills it.
            decks[d] = m_decks[d];
            continue;
        }
        decks[d] = file.readArrayWithValues<qint32>(kInt32Value);
        // An absent deck has nothing to check. Face indices are let through because
        // faceIndexForGender replaces a stale deck when it draws.
        if (!decks[d] || d == deck_Faces) continue;
        // Finds the table a deck draws from by searching deckForSetTable backwards, so that
        // mapping is kept in one place. A deck without a table would get size 0, and any index in
        // it would be refused.
        const size_t size = d == deck_Personalities ? m_tables->personalities.size() : [&] {
            for (int t = 0; t < kNurserySetTableCount; ++t)
                if (deckForSetTable(t) == d) return m_tables->sets[t].size();
            return size_t(0);
        }();
        // The draws index their tables without a check, so this is where a bad value is stopped:
        // with 12 sets, 11 passes and 12 or -1 is refused.
        for (qint32 index : *decks[d])
            if (index < 0 || size_t(index) >= size)
                throw SavedRecordException(QStringLiteral("%1: %2 holds %3, the table has %4")
                                               .arg(recordName(), QLatin1String(kDecks[d].name))
                                               .arg(index)
                                               .arg(size));
    }
    NamePool pools[2];
    for (NamePool& pool : pools) {
        QMap<QString, qint32> entries;
        // When the save has no dictionary, the pool is built from no entries; the names read from
        // the data file are not kept.
        if (auto dictionary = file.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value))
            for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) entries.insert(it.key(), it.value());
        pool = NamePool::withEntries(entries);
    }
    // Nothing is replaced until both the decks and the pools have been read.
    for (int d = 0; d < kDeckCount; ++d) m_decks[d] = std::move(decks[d]);
    m_femaleNames = pools[0];
    m_maleNames = pools[1];
}
