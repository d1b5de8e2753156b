// The running game behind the rules of concerns, treasures, skill tests, year names and advice.
#include "game/GameRuleServices.h"

#include "combat/Combat.h"

#include "script/Chapter.h"
#include "model/Clan.h"
#include "game/Game.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/ScriptManager.h"

namespace {

// The notification that carries the skill-test trace.
const QString kTextNotification = QStringLiteral("∆text");

}  // namespace

// The queries below that go through here test the result for null and then give a neutral answer,
// so they can be asked before a player clan exists.
Clan* GameRuleServices::playerClan() { return Clan::playerClanIfAny(); }

int GameRuleServices::time() const { return m_game.time(); }
int GameRuleServices::year() const { return m_game.year(); }
QString GameRuleServices::seasonName() const { return m_game.seasonName(); }
bool GameRuleServices::sceneUsed(const QString& scene) const { return m_game.sceneUsed(scene); }
QString GameRuleServices::tagsForScene(const QString& scene) const { return m_game.scripts().tagsForName(scene); }
const Combat* GameRuleServices::currentCombat() const { return m_game.battle(); }
std::optional<int> GameRuleServices::trainerForce() const { return Game::trainerForce(); }

// Goes through the class-level facade, which hands the text back unchanged when there is no shared
// game.
QString GameRuleServices::replacePlaceholdersIn(const QString& text) const { return Game::replacePlaceholdersIn(text); }

void GameRuleServices::queueScript(const QString& name, int delay, int clan, const QVariant& value)
{
    // Only a QString variant stays a string; anything else goes through toInt, which gives 0 when
    // it cannot convert. So "7" is queued as the string "7", 7 as the integer 7, and an invalid
    // variant as the integer 0, not as an absent value.
    const OSLValue scriptValue = value.typeId() == QMetaType::QString ? OSLValue::valueWithString(value.toString())
                                                                      : OSLValue::valueWithInteger(value.toInt());
    // Passing the address of a local is fine here because Game::queueScript copies the value into
    // an optional before the queue receives it.
    m_game.queueScript(name, delay, clan, &scriptValue);
}

TreasureTable* GameRuleServices::treasureTable() const { return &m_game.treasureTable(); }

void GameRuleServices::postTestTrace(const QString& text)
{
    // The game is the sender, and observers find the trace under the key "text".
    NotificationCenter::defaultCenter().post(kTextNotification, &m_game, {{QStringLiteral("text"), text}});
}

QString GameRuleServices::garbledAdviceFor(int which) const { return m_game.garbledAdviceFor(which); }

QString GameRuleServices::nameOfDeity(int deity) const
{
    // The index is checked before the name is looked up; one the game rejects comes back as its
    // digits, so a rejected 99 reads "99".
    return m_game.validDeity(deity) ? m_game.nameOfDeity(deity, false) : QString::number(deity);
}

int GameRuleServices::firstYear() const { return m_game.chapter().firstYear(); }
int GameRuleServices::seasonYearStyle() const { return m_game.chapter().seasonYearStyle(); }
int GameRuleServices::constant(const QString& name) const { return m_game.constant(name); }
QVariantList GameRuleServices::treasuresToDrop() const { return m_game.chapter().treasuresToDrop(); }
bool GameRuleServices::families() const { return m_game.chapter().families(); }

bool GameRuleServices::variableExists(const QString& name) const { return m_game.osl().variableExists(name); }

double GameRuleServices::numberVariable(const QString& name) const
{
    // The subscript is read only for a name that is already set; an unset one answers 0.
    if (!m_game.osl().variableExists(name)) return 0;
    const OSLValuePtr value = m_game.osl().objectForKeyedSubscript(name);
    // The fraction counts in 65536ths, so an integer part of 2 with a fraction of 32768 gives 2.5.
    // A value that is not a number gives 0.
    return value->isNumber() ? value->integerValue() + value->fraction() / 65536.0 : 0;
}

QString GameRuleServices::stringVariable(const QString& name) const { return Game::stringVariable(name); }

int GameRuleServices::personIndexInVariable(const QString& name) const
{
    if (!m_game.osl().variableExists(name)) return 0;
    const OSLValuePtr value = m_game.osl().objectForKeyedSubscript(name);
    // 0 stands for nobody, and a list of persons also gives 0 since no single index would describe
    // it.
    return value->isPerson() && !value->isList() ? value->personIndex() : 0;
}

void GameRuleServices::setVariableToInteger(const QString& name, int value) { Game::setVariableToInteger(name, value); }
void GameRuleServices::removeVariable(const QString& name) { m_game.osl().removeVariable(name); }

void GameRuleServices::setVariableToPlayerPerson(const QString& name, int index)
{
    // When the index finds nobody the variable keeps whatever it held; it is not cleared.
    if (Person* person = playerClanPerson(index)) Game::setVariableToPerson(name, person, index);
}

void GameRuleServices::copyVariable(const QString& from, const QString& to)
{
    // The value is passed on whole with no test of its kind. Both calls work on the shared game,
    // not on m_game.
    Game::setVariableToValue(to, *Game::variable(from));
}

Person* GameRuleServices::playerClanPerson(int index) const
{
    Clan* clan = playerClan();
    // Indexes start at 1, so the 0 that personIndexInVariable returns for nobody can be passed
    // straight in and yields null.
    return clan && index >= 1 ? clan->findPerson(index) : nullptr;
}

Person* GameRuleServices::ringMember(int seat) const
{
    const PlayerClan* clan = PlayerClan::playerClan();
    // Seats run from 1 to kMaxRing inclusive; anything outside is answered with null before the
    // clan is asked.
    return clan && seat >= 1 && seat <= kMaxRing ? clan->ringMember(seat) : nullptr;
}

int GameRuleServices::realChief() const
{
    const PlayerClan* clan = PlayerClan::playerClan();
    return clan ? clan->realChief() : 0;
}

int GameRuleServices::king() const
{
    const Clan* clan = playerClan();
    // Without a player clan the answer is -1, unlike realChief, which answers 0; callers must not
    // treat the two alike.
    return clan ? clan->king() : -1;
}

bool GameRuleServices::isRoyal() const
{
    const Clan* clan = playerClan();
    return clan && clan->isRoyal();
}

QList<TreasurePtr> GameRuleServices::combinedTreasures() const
{
    const Clan* clan = playerClan();
    return clan ? clan->combinedTreasures() : QList<TreasurePtr>();
}

bool GameRuleServices::hasTreasure(int key) const
{
    const Clan* clan = playerClan();
    return clan && clan->hasTreasure(key);
}

void GameRuleServices::loseTreasure(const TreasurePtr& treasure)
{
    // Does nothing when there is no player clan, and the caller is not told.
    if (PlayerClan* clan = PlayerClan::playerClan()) clan->loseTreasure(treasure);
}

int GameRuleServices::levelOfConcern(int concernID) const
{
    const Clan* clan = playerClan();
    return clan ? clan->levelOfConcern(concernID) : 0;
}

bool GameRuleServices::blessingActive(const QString& blessing) const
{
    const Clan* clan = playerClan();
    return clan && clan->blessingActive(blessing);
}
