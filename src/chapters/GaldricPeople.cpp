// The clan's first people: its population, council and leaders, and the four persons whom the
// chapter's scenes know by name: Kethra, Tovik, Murovak and Imbrela.
#include "chapters/GaldricGame.h"
#include "chapters/GaldricIds.h"

#include "model/Lineage.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <QSet>

namespace {

constexpr int kWoman = 'F';
constexpr int kMan = 'M';

// One trait of three, by a d3 roll (1 the first).
int pickTrait(int first, int second, int third)
{
    const int traits[] = {first, second, third};
    return traits[Dice::rollSides(3) - 1];
}

quint64 traitSet(std::initializer_list<int> traits)
{
    quint64 set = 0;
    for (int trait : traits) set |= TraitMask(trait);
    return set;
}

// A random family whose key none of the others has; a data error (and no family) when the
// chapter has no such family.
Lineage* familyApartFrom(const QSet<int>& taken)
{
    const QList<Lineage*> all = Lineage::allLineages();
    const bool anyFree = std::any_of(all.cbegin(), all.cend(), [&](const Lineage* family) { return !taken.contains(family->key()); });
    if (!anyFree) {
        Log::error(QStringLiteral("The chapter has %1 families: the named persons need three").arg(all.size()));
        return nullptr;
    }
    Lineage* family = Lineage::randomLineage();
    while (taken.contains(family->key())) family = Lineage::randomLineage();
    return family;
}

// The named person joins the clan's leaders and is known to the scenes by the variable.
void addNamedPerson(PlayerClan& clan, std::unique_ptr<Person> person, const QString& variable)
{
    Game::setVariableToPerson(variable, person.get(), person->index());
    clan.addLeader(std::move(person));
}

void raiseMagicAndCombat(Person& person)
{
    person.setMagic(person.magic() + 1.1);
    person.setCombat(person.combat() + 1.1);
}

}  // namespace

void GaldricGame::initializePeople()
{
    PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return;  // world services that make no clans
    clan->initializePeople(this, true);
    QSet<int> families;

    // Kethra, the horse-priestess.
    auto kethra = Person::initWithClan(clan->index(), QStringLiteral("Kethra"), kWoman, QStringLiteral("kethra"), 6, 105,
                                       clan->newPersonIndex());
    kethra->setAge(0);
    kethra->initializeSkillsBest(skill_Magic, skill_Combat, skill_Bargaining);
    raiseMagicAndCombat(*kethra);
    const int kethraFirst = pickTrait(trait_Proverbial, trait_Teamwork, trait_Matriarchal);
    const int kethraSecond = pickTrait(trait_Optimist, trait_Daring, trait_PureHorse);
    kethra->setTraits(traitSet({kethraFirst, kethraSecond, trait_Featured}));
    kethra->assignFamily(familyApartFrom(families));
    if (kethra->family()) families.insert(kethra->family()->key());
    addNamedPerson(*clan, std::move(kethra), QStringLiteral("kethra"));

    // Tovik the Swift.
    auto tovik = Person::initWithClan(clan->index(), QStringLiteral("Tovik"), kMan, QStringLiteral("tovik"), 10, 4,
                                      clan->newPersonIndex());
    tovik->setAge(0);
    const std::pair<int, double> tovikSkills[] = {
        {skill_Bargaining, 1}, {skill_Combat, 4.8}, {skill_Diplomacy, 4}, {skill_Food, 2.5},
        {skill_Leadership, 3}, {skill_Lore, 2},     {skill_Magic, 2},
    };
    for (const auto& [skill, value] : tovikSkills) tovik->setSkill(skill, value);
    tovik->setTraits(traitSet({trait_Intuitive, trait_ProRam, trait_Featured}));
    tovik->assignFamily(familyApartFrom(families));
    if (tovik->family()) families.insert(tovik->family()->key());
    addNamedPerson(*clan, std::move(tovik), QStringLiteral("tovik"));

    // Murovak, the war leader.
    auto murovak = Person::initWithClan(clan->index(), QStringLiteral("Murovak"), kMan, QStringLiteral("murovak"), 10, 4,
                                        clan->newPersonIndex());
    murovak->setAge(0);
    murovak->initializeSkillsBest(skill_Combat, skill_Magic, skill_Lore);
    raiseMagicAndCombat(*murovak);
    const int murovakFirst = pickTrait(trait_GodSeeker, trait_Teamwork, trait_Patriarchal);
    const int murovakSecond = pickTrait(trait_Optimist, trait_Daring, trait_Spendthrift);
    if (Dice::rollSides(4) == 1) murovak->setDeity(Galdric::kWandererDeity);
    murovak->setTraits(traitSet({murovakFirst, murovakSecond, trait_Featured}));
    murovak->assignFamily(familyApartFrom(families));
    addNamedPerson(*clan, std::move(murovak), QStringLiteral("murovak"));

    // Imbrela, who married out.
    auto imbrela = Person::initWithClan(clan->index(), QStringLiteral("Imbrela"), kWoman, QStringLiteral("imbrela"), 6, 205,
                                        clan->newPersonIndex());
    imbrela->setAge(0);
    imbrela->setLocation(loc_MarriedOut);
    addNamedPerson(*clan, std::move(imbrela), QStringLiteral("imbrela"));
}
