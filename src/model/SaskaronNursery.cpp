// The second culture's nursery: families, its religion fix-up and the named women.
#include "model/SaskaronNursery.h"

#include "model/Clan.h"
#include "utilities/Dice.h"
#include "model/Lineage.h"
#include "utilities/Log.h"
#include "model/ModelWorld.h"
#include "model/Person.h"

namespace {

// One pair of the names is left out at random, so the data must supply eight pairs to reach this
// number.
constexpr int kFamilyCount = 7;

}  // namespace

SaskaronNursery::SaskaronNursery(int chapterCode) : Nursery(SecondCultureTables(), chapterCode) {}

// Handles the family names here and hands every other key to the base class, passing on its
// answer.
bool SaskaronNursery::applyDataKey(const QString& key, const QVariant& value)
{
    if (key != QLatin1String("families")) return Nursery::applyDataKey(key, value);
    QStringList names;
    for (const QVariant& name : value.toList()) names.append(name.toString());
    setFamilies(names);
    return true;
}

void SaskaronNursery::setFamilies(const QStringList& namesAndPlurals)
{
    // The registry is shared, so it is reset before the new families are added.
    Lineage::reset();
    // A last name without its plural is dropped by the division.
    const int pairs = int(namesAndPlurals.size() / 2);
    if (pairs > 0) {
        // With eight pairs and a draw of 3, pairs 1, 2 and 4 to 8 become families, in that order.
        const int left = Dice::rollSides(pairs);
        for (int pair = 1; pair <= pairs; ++pair)
            if (pair != left)
                Lineage::addLineageWithName(namesAndPlurals[2 * (pair - 1)], namesAndPlurals[2 * (pair - 1) + 1]);
    }
    VH_ASSERT(Lineage::lineageCount() == kFamilyCount, QStringLiteral("right number"));
}

// Works in two steps: occupation and gender first, where only the first matching rule applies,
// then the PureHorse trait.
void SaskaronNursery::fixReligionFor(Person& person, const NurseryFace& face, int)
{
    const bool woman = face.isWoman();
    const int deity = person.deity();
    if (face.type == face_Warrior && woman) person.setDeity(105);
    else if (face.type == face_Hunter && woman) person.setDeity(104);
    else if (face.type == face_Farmer && !woman && (deity == 3 || deity == 2)) person.setDeity(103);
    else if (face.type == face_Farmer && woman && (deity == 204 || deity == 201)) person.setDeity(3);

    if (person.hasTrait(trait_PureHorse)) {
        // The deity is read again because the first step may have changed it: a woman hunter gets
        // 104 there and, with PureHorse, ends at 102.
        const int now = person.deity();
        if (now == 2 || now == 3 || now == 104 || now == 108) person.setDeity(102);
        else if (now == 6) person.setDeity(103);
    }
}

// Creates the woman at 16 and ages her year by year to the age asked for, so an age below 16 still
// gives 16. She joins the clan before her family is chosen.
OSLValue SaskaronNursery::addPersonNamed(const QString& name, int age, const QVariantMap&)
{
    Clan* player = Clan::playerClan();
    const int index = player->newPersonIndex();
    std::unique_ptr<Person> owned =
        Person::initWithClan(1, name, kFemale, QStringLiteral("wheel"), face_Warrior, 102, index);
    // The plain pointer is taken now because addLeader receives the ownership and leaves `owned`
    // empty; the later steps still need her.
    Person* person = owned.get();
    person->initializeSkillsBest(skill_Food, skill_Magic, skill_Diplomacy);
    person->setAge(16);
    while (person->age() < age)
        person->ageOneYear(ModelWorld::intVariable(QStringLiteral("qaFamousEvent")), false, 1);
    person->addTrait(Dice::rollSides(2) == 1 ? trait_Daring : trait_Harsh);
    person->addTrait(trait_Matriarchal);
    player->addLeader(std::move(owned));

    // A family other than those of the three persons the scenes name.
    QList<const Lineage*> taken;
    for (const char* variable : {"tovik", "kethra", "murovak"}) {
        const OSLValue v = ModelWorld::valueOfVariable(QLatin1String(variable));
        // A variable that holds no person, or one not found in the clan, reserves no family.
        if (v.type() != OSLValue::kPerson) continue;
        if (const Person* other = player->findPerson(v.personIndex()); other && other->family())
            taken.append(other->family());
    }
    // The draw below repeats until it hits a free family and would not end if all were taken, so
    // this is settled first.
    bool anyFree = false;
    for (const Lineage* lineage : Lineage::allLineages()) anyFree = anyFree || !taken.contains(lineage);
    if (anyFree) {
        Lineage* family = nullptr;
        do {
            family = Lineage::randomLineage();
        } while (taken.contains(family));
        person->assignFamily(family);
    } else {
        // She stays in the clan and is still returned; only the family assignment is skipped.
        Log::error(QStringLiteral("addPersonNamed: no family left for %1").arg(name));
    }
    return OSLValue::valueWithPerson(person, index);
}
