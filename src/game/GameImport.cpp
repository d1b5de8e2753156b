// A new game that takes over its clan from an earlier chapter's saved game: loading that game,
// what it hands on (clans named by its variables, the chapter's key variables, the player
// clan's name and people) and the log of it.
#include "game/Game.h"

#include "game/GameSlot.h"
#include "script/ScriptVariableNames.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/Log.h"
#include "utilities/SaveFile.h"
#include "utilities/SaveManager.h"

namespace {

// The variables whose clans an earlier game hands on to the new one's set-up of clans.
const char* const kImportedClanVariables[] = {"destroyedClan", "pureHorseClan", "ramKillers",
                                              "imbrelaClan", "royalWheelClan", "qaAncestralEnemy"};

// The value of the store's variable, or null when the store has none of that name (asking does
// not create it).
OSLValuePtr ExistingVariable(OSL& store, const QString& name)
{
    return store.variableExists(name) ? store.objectForKeyedSubscript(name) : nullptr;
}

// A person of the earlier player clan, copied through its saved record: the earlier clan is
// dropped once the new game is set up. The person must hold no family (the earlier game's
// families are gone by then).
std::unique_ptr<Person> CopyOfPerson(const Person& person)
{
    const QString name = QStringLiteral("imported person %1").arg(person.name());
    SaveFile out;
    out.openForSaveToMemory(name);
    person.saveTo(out);
    out.close();
    SaveFile in;
    in.openForLoadFromBytes(out.savedBytes(), name);
    std::unique_ptr<Person> copy = Person::personFrom(in);
    in.close();
    return copy;
}

}  // namespace

std::optional<Game::PreviousGame> Game::loadPreviousGame(const QString& folder)
{
    SaveManager& manager = SaveManager::sharedManager();
    static GameSlotLoader loader;
    if (!manager.gameLoader()) manager.setGameLoader(&loader);

    QString error;
    if (!manager.loadPreviousFromDirectory(folder, &error)) {
        Log::message(QStringLiteral("‣ not importing %1: %2").arg(folder, error));
        return std::nullopt;
    }
    // The loaded game stays only as long as the import needs it; its clans leave the registry
    // for the new game's.
    PreviousGame previous;
    previous.importedItems = sharedGame().importedItems();
    previous.game = takeSharedGame();
    previous.clans = Clan::releaseAll();
    previous.playerClan = previous.clans.empty() ? nullptr : previous.clans.front().get();
    if (!previous.playerClan || !previous.playerClan->isPlayerClan()) {
        Log::message(QStringLiteral("‣ not importing %1: the saved game has no player clan").arg(folder));
        return std::nullopt;
    }
    Log::message(QStringLiteral("‣ Imported %1 (from %2)").arg(previous.game->summary(), folder));
    return previous;
}

QHash<QString, int> Game::importedItems() const
{
    QHash<QString, int> items;
    for (const char* variable : kImportedClanVariables) {
        const QString name = QString::fromLatin1(variable);
        const OSLValuePtr value = ExistingVariable(*m_osl, name);
        if (value && !value->isZero() && value->type() == OSLValue::kClan) items.insert(name, value->integer());
    }
    return items;
}

void Game::importKeyVariablesFrom(const Game& previous)
{
    for (const QString& name : m_chapter->imports()) {
        const OSLValuePtr value = ExistingVariable(*previous.m_osl, name);
        if (value && value->isNumber() && !value->isZero()) m_osl->setObject(OSLValue::shared(*value), name);
    }
    m_osl->setInteger(1, var_continuedFrom);
}

void Game::importFromPreviousGame(Game& previous, Clan& previousClan,
                                  const std::vector<std::unique_ptr<Clan>>& previousClans)
{
    Q_UNUSED(previousClans);
    Clan* player = Clan::playerClanIfAny();
    if (!player) return;
    player->setName(previousClan.name());
    player->setPlural(previousClan.plural());

    for (const QString& name : m_chapter->imports()) {
        const OSLValuePtr value = ExistingVariable(*previous.m_osl, name);
        if (!value || value->isZero()) continue;
        if (value->type() != OSLValue::kPerson) {
            m_osl->setObject(OSLValue::shared(*value), name);
            continue;
        }
        Person* earlier = previousClan.findPerson(value->integer());
        if (!earlier) {
            Log::error(QStringLiteral("import: %1 names person %2, whom the earlier clan lacks").arg(name).arg(value->integer()));
            continue;
        }
        // Re-indexed for the new clan first, which also leaves the earlier game's family behind.
        const int index = player->newPersonIndex();
        earlier->updateIndex(index);
        std::unique_ptr<Person> person = CopyOfPerson(*earlier);
        person->setClan(player->index());
        const Person* added = person.get();
        player->addLeader(std::move(person));
        m_osl->setObject(OSLValue::shared(OSLValue::valueWithPerson(added, index)), name);
    }

    if (const OSLValuePtr ourClan = ExistingVariable(*previous.m_osl, QStringLiteral("ourClan")))
        if (ourClan->type() == OSLValue::kClan) ourClan->updateImmutableClan(player);
}
