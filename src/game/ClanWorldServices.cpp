// The clan registry behind the game, and the game behind the clans.
#include "game/ClanWorldServices.h"

#include "game/AffairsServices.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "game/Game.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"

// Joins the clans and the running game by forwarding calls both ways, without keeping state of its
// own. The game asks for clans, persons and lineages and gets them as KeyValueCoding objects; the
// clans ask for the calendar, script variables and chapter data through ModelWorld. Construction
// makes this object the current ModelWorld, and destruction withdraws it. Objects handed in as
// KeyValueCoding are cast back to Clan or Person, and one of another kind gives null, 0, an empty
// text or no action.
ClanWorldServices::ClanWorldServices() { ModelWorld::setCurrent(this); }

ClanWorldServices::~ClanWorldServices()
{
    // A newer instance may have installed itself before this one is destroyed; clearing without
    // the test would leave the newer game with no world.
    if (ModelWorld::current() == this) ModelWorld::setCurrent(nullptr);
}

// --- What the game asks of the clans ---------------------------------------------------------------

KeyValueCoding* ClanWorldServices::clanWithIndex(int index) const { return Clan::clanWithIndexIfAny(index); }

void ClanWorldServices::resetClans() { Clan::reset(); }

void ClanWorldServices::advanceAllClans(Game&)
{
    // The clans advance one after another in the order of allClans, so a later clan can see what
    // an earlier one has already done this turn.
    for (Clan* clan : Clan::allClans()) clan->advanceTurn();
}

KeyValueCoding* ClanWorldServices::makeClan(const QString& name, const QString& plural, const QVariantMap& blueprint)
{
    return Clan::clanWithName(name, plural, blueprint);
}

KeyValueCoding* ClanWorldServices::makePlayerClan(const QString& name, const QString& plural,
                                                  const QVariantMap& blueprint)
{
    // The template argument makes the registry build a PlayerClan; otherwise this is the same call
    // as makeClan.
    return Clan::clanWithName<PlayerClan>(name, plural, blueprint);
}

std::unique_ptr<Clan> ClanWorldServices::newPlayerClanForLoading() const
{
    // Made directly and not through clanWithName, with no name or blueprint, for a load to fill.
    // The caller owns it.
    return std::make_unique<PlayerClan>();
}

KeyValueCoding* ClanWorldServices::personOfClan(const KeyValueCoding& clan, int index) const
{
    // Casting the address gives null for an object that is not a Clan; casting the reference
    // itself would throw.
    const auto* c = dynamic_cast<const Clan*>(&clan);
    return c ? c->findPerson(index) : nullptr;
}

KeyValueCoding* ClanWorldServices::playerClanPersonWithIndex(int index) const
{
    // Can be asked before a player clan exists, and then answers null.
    const Clan* player = Clan::playerClanIfAny();
    return player ? player->findPerson(index) : nullptr;
}

int ClanWorldServices::musterFor(const KeyValueCoding& clan, int battleKind) const
{
    const auto* c = dynamic_cast<const Clan*>(&clan);
    return c ? c->musterFor(battleKind) : 0;
}

void ClanWorldServices::replaceChiefWithGender(KeyValueCoding& clan, int gender)
{
    if (auto* c = dynamic_cast<Clan*>(&clan)) c->replaceChiefWithGender(gender);
}

KeyValueCoding* ClanWorldServices::lineageWithKey(int key) const { return Lineage::lineageWithKey(key); }

KeyValueCoding* ClanWorldServices::familyOfPerson(const KeyValueCoding& person) const
{
    const auto* p = dynamic_cast<const Person*>(&person);
    return p ? p->family() : nullptr;
}

QString ClanWorldServices::detailedTextOfPerson(const KeyValueCoding& person) const
{
    const auto* p = dynamic_cast<const Person*>(&person);
    if (!p) return QString();
    constexpr qint64 card = Person::card_Name | Person::card_Age | Person::card_Gender | Person::card_Family |
                            Person::card_Skills | Person::card_Deity | Person::card_Whereabouts | Person::card_Health;
    // The card bits choose which parts of the person's text are built; plainText then drops the
    // formatting.
    return p->attributedTextFor(card).plainText();
}

// --- What the clans ask of the game ----------------------------------------------------------------

int ClanWorldServices::time() const { return Game::sharedGame().time(); }
int ClanWorldServices::season() const { return Game::sharedGame().season(); }
int ClanWorldServices::turnInYear() const { return Game::sharedGame().turnInYear(); }
int ClanWorldServices::chapterCode() const { return Game::sharedGame().chapterCode(); }
OSLValuePtr ClanWorldServices::variable(const QString& name) { return Game::variable(name); }
int ClanWorldServices::integerVariable(const QString& name) const { return Game::integerVariable(name); }
bool ClanWorldServices::booleanVariable(const QString& name) const { return Game::booleanVariable(name); }

void ClanWorldServices::setVariableToPerson(const QString& name, const Person& person)
{
    // The person's index travels along with the pointer, so both must come from the same person.
    Game::setVariableToPerson(name, &person, person.index());
}

void ClanWorldServices::setVariableToInteger(const QString& name, int value)
{
    Game::setVariableToInteger(name, value);
}

QString ClanWorldServices::nameOfDeity(int deity) const { return Game::sharedGame().nameOfDeity(deity, false); }

QString ClanWorldServices::blessingNameAtIndex(int index) const
{
    // An index the chapter does not know gives a null pointer, which becomes an empty name.
    const QVariantMap* blessing = Game::sharedGame().chapter().blessingWithIndex(index);
    return blessing ? blessing->value(QStringLiteral("name")).toString() : QString();
}

int ClanWorldServices::indexOfBlessing(const QString& name) const
{
    return Game::sharedGame().chapter().indexOfBlessing(name);
}

Nursery* ClanWorldServices::nurseryForClan(const Clan& clan) { return Game::sharedGame().nurseryForClan(clan); }

double ClanWorldServices::peopleGrowthRate() const { return Game::sharedGame().peopleGrowthRate(); }

QString ClanWorldServices::textFromRunningScript(const QString& name)
{
    return Game::sharedGame().textFromRunningScript(name);
}

QString ClanWorldServices::garbledAdviceFor(int seat) { return Game::sharedGame().garbledAdviceFor(seat); }

const Chapter* ClanWorldServices::chapter() const
{
    // Goes through the pointer and not sharedGame(), so that the model can ask when no game is
    // running and get null. Callers must therefore test the result.
    const Game* game = Game::sharedGamePointer();
    return game ? &game->chapter() : nullptr;
}
