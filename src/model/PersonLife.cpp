// A person's life: the three constructors, the yearly growth of skills, the player-clan
// person's turn with its countdowns and death by age, dying and coming back.
#include "model/Person.h"

#include "model/Clan.h"
#include "utilities/Dice.h"
#include "game/GameTypes.h"
#include "utilities/Log.h"
#include "model/ModelLimits.h"
#include "model/ModelWorld.h"
#include "model/Nursery.h"

namespace {

// The nursery of a clan; the game must keep one ("No Nursery for %d").
Nursery& NurseryOfClan(int clanIndex)
{
    Nursery* nursery = ModelWorld::shared().nurseryForClan(*Clan::clanWithIndex(clanIndex));
    VH_ASSERT(nursery != nullptr, QStringLiteral("No Nursery for %1").arg(clanIndex));
    return *nursery;
}

// A skill's yearly growth by occupation: for a man and for a woman.
struct Growth {
    int skill;
    double man;
    double woman;
};

// One row covers up to three occupations that share the same growth. Unused entries of both arrays
// are zero-initialised, so a short row needs no padding; a full row, such as the crafter's six
// entries, has no closing 0 and relies on the loop's array bound.
struct OccupationGrowth {
    int faceTypes[3];
    Growth growth[6];  // skill 0 ends the list
};

constexpr int kB = skill_Bargaining, kC = skill_Combat, kD = skill_Diplomacy, kF = skill_Food, kLe = skill_Leadership,
              kLo = skill_Lore, kM = skill_Magic;

// The noble's bargaining-or-lore growth and the trickster's two random skills are rolled apart.
constexpr OccupationGrowth kOccupationGrowth[] = {
    {{face_Crafter}, {{kB, 0.06, 0.06}, {kC, 0.02, 0}, {kF, 0, 0.02}, {kLe, 0.02, 0.02}, {kLo, 0.03, 0.03}, {kM, 0.02, 0.02}}},
    {{face_Farmer}, {{kF, 0.07, 0.07}, {kC, 0.04, 0}, {kM, 0, 0.04}, {kLe, 0.02, 0.02}, {kLo, 0.02, 0.02}}},
    {{face_Healer}, {{kF, 0.05, 0.05}, {kLo, 0.04, 0.04}, {kM, 0.06, 0.06}}},
    {{face_Hunter}, {{kC, 0.06, 0.03}, {kLo, 0.03, 0.06}, {kF, 0.06, 0.06}}},
    {{face_Loremaster}, {{kB, 0.01, 0.01}, {kD, 0.02, 0.02}, {kLe, 0.02, 0.02}, {kLo, 0.06, 0.06}, {kM, 0.04, 0.04}}},
    {{face_Magician, face_Shaman, face_Shaman2},
     {{kB, 0.02, 0.02}, {kC, 0.02, 0.02}, {kD, 0.015, 0.015}, {kLe, 0.015, 0.015}, {kLo, 0.03, 0.03}, {kM, 0.05, 0.05}}},
    {{face_Noble}, {{kC, 0.03, 0.02}, {kM, 0.02, 0.03}, {kD, 0.04, 0.04}, {kLe, 0.06, 0.06}}},
    {{face_Trader}, {{kB, 0.06, 0.06}, {kC, 0.02, 0.02}, {kD, 0.02, 0.02}, {kLe, 0.02, 0.02}, {kLo, 0.01, 0.01}, {kM, 0.02, 0.02}}},
    {{face_Warrior}, {{kC, 0.06, 0.06}, {kLe, 0.045, 0.045}, {kM, 0.045, 0.045}}},
};

// A person with face_None matches no row, even where a row's slot holds that same value.
bool Occupies(const OccupationGrowth& row, int faceType)
{
    for (int type : row.faceTypes)
        if (type != face_None && type == faceType) return true;
    return false;
}

// The skill a famous event improves, and by how much per unit of the multiplier.
struct FamousEventGrowth {
    int event;
    int skill;
    double amount;
};
// Amounts are multiplied by ageOneYear's multiplier: event 2 with multiplier 3 adds 0.09 to
// combat. An event number that is not listed changes nothing.
constexpr FamousEventGrowth kFamousEvents[] = {
    {1, kF, 0.027}, {2, kC, 0.03}, {3, kD, 0.03}, {4, kLo, 0.03}, {5, kM, 0.03}, {6, kF, 0.027}, {7, kB, 0.03}, {8, kLe, 0.03},
};

}  // namespace

// --- Construction --------------------------------------------------------------------------------

std::unique_ptr<Person> Person::initWithClan(int clan, const QString& name, int gender, const QString& face, int type,
                                             int religion, int personIndex)
{
    // The seven skills stay 0 here, so a caller that wants usable ones has to set them, for
    // example through initializeSkillsBest.
    auto person = std::make_unique<Person>();
    person->m_rep = 5;
    person->m_clan = clan;
    person->m_name = name;
    person->m_gender = gender;
    person->m_baseFace = face;
    person->m_faceType = type;
    person->m_deity = religion;
    person->m_index = personIndex;
    return person;
}

std::unique_ptr<Person> Person::initWithClanCanBeTrickster(int clan, bool canBeTrickster, int personIndex)
{
    auto person = std::make_unique<Person>();
    person->m_rep = 5;
    person->m_clan = clan;
    // The nursery fills the person in place and gets the clan's main deity to work from; the index
    // is written only afterwards.
    NurseryOfClan(clan).initializePerson(*person, Clan::clanWithIndex(clan)->mainDeity(), canBeTrickster);
    person->m_index = personIndex;
    return person;
}

std::unique_ptr<Person> Person::initBigCheeseWithClan(int clan, int gender)
{
    auto person = std::make_unique<Person>();
    person->m_clan = clan;
    // The nursery goes first, because the age, index and skills set below must replace whatever it
    // put there. Unlike the other two constructors, this one sets no rep itself.
    NurseryOfClan(clan).initializePersonWithGender(*person, gender, *Clan::clanWithIndex(clan));
    person->m_age = 30 + Dice::roll(4, 8);
    person->m_index = 1;
    // Slot 0 is a placeholder so that the array lines up with skill numbers 1 to 7. The values are
    // stored directly, without going through setSkill.
    const double skills[] = {0, 2.2, 3.0, 4.1, 3.6, 4.5, 3.2, 4.0};
    for (int s = kSkillFirst; s <= kSkillCount; ++s) person->m_skills[s] = skills[s];
    return person;
}

void Person::initializeSkillsBest(int best, int second, int worst)
{
    // Every skill gets a base of 1.8 to 2.1 first; the three calls below then overwrite their own
    // slots with 3.1 to 4.0, 2.5 to 3.0 and exactly 1.0. If the same skill is passed twice, the
    // later call wins.
    for (int s : {kB, kC, kD, kF, kLo, kLe, kM}) m_skills[s] = 1.7 + Dice::rollSides(4) / 10.0;
    setSkill(best, 3 + Dice::rollSides(10) / 10.0);
    setSkill(second, 2.4 + Dice::rollSides(6) / 10.0);
    setSkill(worst, 1.0);
}

// --- The yearly growth ---------------------------------------------------------------------------

void Person::ageOneYear(int famousEvent, bool instructionMagic, int multiplier)
{
    // Time stands still in the otherworld: no birthday, no growth, no event or instruction gain,
    // and no year counted on the ring.
    if (m_location == loc_Otherworld) return;
    ++m_age;
    // Growth is added to the stored values directly, so they can pass the 6.9 limit of the
    // setters; the plain getters still cap what they return.
    auto growAll = [this](double amount) {
        for (int s = kSkillFirst; s <= kSkillCount; ++s) m_skills[s] += amount;
    };
    // The age is already the new one, so the year in which a person turns 50 still uses this
    // branch. Half of the rolls (6 to 10) give growth by occupation, the others a general or
    // single-skill gain.
    if (m_age <= 50) {
        const int roll = Dice::rollSides(10);
        if (roll <= 2) {
            growAll(0.04);
        } else if (roll == 3) {
            growAll(0.02);
        } else if (roll == 4) {
            m_skills[whatHighestSkill()] += 0.08;
        } else if (roll == 5) {
            m_skills[Dice::rollSides(7)] += 0.03;
        } else if (m_faceType == face_Trickster) {
            // The two draws are independent; if both hit the same skill, it gains 0.15.
            m_skills[Dice::rollSides(7)] += 0.075;
            m_skills[Dice::rollSides(7)] += 0.075;
        } else {
            const bool woman = m_gender == kFemale;
            for (const OccupationGrowth& row : kOccupationGrowth) {
                if (!Occupies(row, m_faceType)) continue;
                // Zero entries are skipped, which keeps slot 0 untouched as the assertion below
                // demands.
                for (const Growth& g : row.growth)
                    if (g.skill != 0) m_skills[g.skill] += woman ? g.woman : g.man;
                if (m_faceType == face_Noble) m_skills[Dice::rollSides(2) == 1 ? kB : kLo] += 0.02;
                break;
            }
        }
    } else {
        switch (Dice::rollSides(4)) {
        case 1:
            // The threshold keeps age from pushing combat below about 1: 1.15 falls to 1.05, while
            // 1.1 stays.
            if (m_skills[kC] > 1.1) m_skills[kC] -= 0.1;
            break;
        case 2:
            m_skills[whatHighestSkill()] += 0.05;
            break;
        case 3:
            growAll(0.02);
            break;
        default:
            break;
        }
    }
    for (const FamousEventGrowth& row : kFamousEvents)
        if (row.event == famousEvent) m_skills[row.skill] += multiplier * row.amount;
    VH_ASSERT(m_skills[0] == 0, QStringLiteral("out-of-range skill not changed"));
    if (instructionMagic) {
        // Eight sides for seven skills: the extra face counts as lore, which therefore comes up
        // twice as often as any other skill.
        int s = Dice::rollSides(8);
        if (s == 8) s = kLo;
        // A weak skill gets both additions, so 1.9 becomes 1.97, while 2.0 becomes 2.05.
        if (m_skills[s] < 2) m_skills[s] += 0.02;
        m_skills[s] += 0.05;
    }
    if (isOnRing()) ++m_yearsOnRing;
}

// --- The turn --------------------------------------------------------------------------------------

bool Person::advanceTurn(int famousEvent, bool instructionMagic, int multiplier, bool immune, bool* nowHero)
{
    VH_ASSERT(m_clan == 1, QStringLiteral("advanceTurnWithFamousEvent: is only for PC"));
    if (nowHero) *nowHero = false;
    ModelWorld& world = ModelWorld::shared();
    // Ageing and death by age come before the countdowns, and a call to dieOfAge ends the turn at
    // once. The 100 turns it may set are therefore not reduced in the same turn.
    if (world.season() == kSacredTime) {
        ageOneYear(famousEvent, instructionMagic, multiplier);
        // The chance rises with age: never at 61, 1 in 37 at 62, 36 in 37 at 97, and certain from
        // 98. The die is rolled only for someone at home and not immune.
        if (isHome() && !immune && m_age > 60 + Dice::rollSides(37)) {
            Log::message(QStringLiteral("%1 dying of old age at %2").arg(m_name).arg(m_age));
            return dieOfAge();
        }
        // Tests the stored skills after this year's growth. It only reports through nowHero;
        // m_knownHero is left for the caller to set.
        if (!m_knownHero && nowHero)
            for (int s = kSkillFirst; s <= kSkillCount; ++s) *nowHero = *nowHero || m_skills[s] >= 6;
    } else if (isHome() && m_age >= 97) {
        Log::message(QStringLiteral("%1 dying of extreme age at %2").arg(m_name).arg(m_age));
        return dieOfAge();
    }

    if (m_sick > 0) --m_sick;
    if (m_wounded > 0) {
        --m_wounded;
        // The bonus heals a second turn, so a wound of 3 drops to 1. The repeated test keeps a
        // wound of 1 from going below 0.
        if (m_wounded > 0 && world.integerVariable(QStringLiteral("healingBonus")) > 0) --m_wounded;
    }
    if (m_ineligible > 0) --m_ineligible;
    if (m_ineligibleChief > 0) --m_ineligibleChief;

    // One step per turn: a resurrectable death passes through state_JustDied and state_Dead, and
    // isResurrectable holds in both. The next step makes the loss final and releases the name in
    // the nursery, if the clan has one.
    if (m_state == state_JustDied) {
        m_state = state_Dead;
    } else if (m_state == state_Dead) {
        m_state = state_GoneForGood;
        if (Nursery* nursery = world.nurseryForClan(*Clan::clanWithIndex(m_clan))) nursery->unlockName(m_name);
    }
    return false;
}

bool Person::dieOfAge()
{
    ModelWorld& world = ModelWorld::shared();
    if (world.booleanVariable(QStringLiteral("dravethDead"))) {
        Log::message(QStringLiteral("…but Draveth is dead"));
        // Both counters must be at 51 or more to count as already undead. If either has run lower,
        // both go back to 100 and the person is reported again.
        if (m_sick < 51 || m_ineligible < 51) {
            m_sick = 100;
            // Goes through the setter because a person on the ring must also give up the seat.
            setIneligible(100);
            world.variable(QStringLiteral("uncurableCharacters"))->addValue(OSLValue::valueWithPerson(this, m_index));
            return true;
        }
        Log::message(QStringLiteral("…but they are already undead"));
        return false;
    }
    dieResurrectably(false);
    // Called after the death is recorded, so the clan finds the person already off the ring and in
    // the final state.
    Clan::playerClan()->killedLeaderRunPersonDied(m_index, true);
    return true;
}

// --- Death and return ------------------------------------------------------------------------------

void Person::dieResurrectably(bool resurrectable)
{
    if (m_location != loc_GoneForGood) setLocation(loc_Dead);
    // Deity 202 rules out a return even when the caller allows one.
    m_state = resurrectable && m_deity != 202 ? state_JustDied : state_GoneForGood;
    m_ringPosition = -1;
    m_yearsOnRing = 0;
    m_turnDied = ModelWorld::currentTime();
    ModelWorld& world = ModelWorld::shared();
    const OSLValue self = OSLValue::valueWithPerson(this, m_index);
    for (const char* list : {"uncurableCharacters", "unhealableCharacters", "missionExclusion", "explorationExclusion"}) {
        const OSLValuePtr v = world.variable(QLatin1String(list));
        // A list that is empty or does not hold persons is left alone, since there is nobody to
        // take out of it.
        if (v->isZero() || v->baseType() != OSLValue::kPerson) continue;
        v->subtractValue(self);
    }
}

// Restores only state and location. The ring seat and years on the ring were cleared at death and
// stay so, and the person is not put back on the lists.
void Person::resurrect()
{
    m_state = state_Alive;
    setLocation(loc_Home);
}
