// The player clan's ventures as scenes start and switch them: disabling an enabled venture, asking
// whether one is under way, and starting one under a leader.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "utilities/Log.h"

void PlayerClan::disableVenture(const QString& ventureID)
{
    if (m_enabledVentures) m_enabledVentures->remove(ventureID);
}

bool PlayerClan::ventureIsInEffect(const QString& ventureID) const
{
    for (const auto& venture : m_ventures)
        if (venture->venture() && venture->venture()->ventureID() == ventureID) return true;
    return false;
}

QString PlayerClan::startVenture(std::shared_ptr<const Venture> venture, int leader, bool runScript)
{
    VH_PARAMETER_ASSERT(venture != nullptr);
    Game& game = Game::sharedGame();
    const int now = game.time();
    m_lastVenture = now;
    std::unique_ptr<ActiveVenture> started = ActiveVenture::ventureWithVenture(venture);
    started->began = now;
    started->ends = now + 11;
    started->leader = leader;
    ActiveVenture& active = *started;
    m_ventures.push_back(std::move(started));
    Log::script(venture->ventureID(), now);

    QString scene = venture->ventureID();
    if (game.scriptExists(scene) && game.scriptHasTag(scene, QStringLiteral("@food"))) stopComplainingAboutFood();
    const QString cohesionLost = QStringLiteral("venture_CohesionLost");
    if (Game::booleanVariable(QStringLiteral("cohesionLost")) && game.scriptExists(cohesionLost)
        && !game.sceneUsed(cohesionLost)) {
        Game::setVariableToString(QStringLiteral("argument"), venture->name());
        active.ends = now;
        scene = cohesionLost;
    }
    if (!game.scriptExists(scene)) return QString();  // a venture without a scene of its own
    if (game.scriptHasTag(scene, QStringLiteral("@interactive"))) {
        Person* person = findPerson(leader);
        if (person) person->setLocation(loc_Away);
        game.queueScript(scene, -1, person ? OSLValue::valueWithPerson(person, leader) : OSLValue());
        return QString();
    }
    if (!runScript) return QString();
    Game::setVariableToPerson(QStringLiteral("expeditionLeader"), findPerson(leader), leader);
    Game::setVariableToInteger(QStringLiteral("noRepChange"), 1);
    game.addSagaBreak();
    if (blessingActive(QStringLiteral("Cooperation"))) Game::setVariableToInteger(QStringLiteral("sceneBonus"), 1);
    const QString text = game.textFromRunningScript(scene);
    Game::setVariableToInteger(QStringLiteral("sceneBonus"), 0);
    return text;
}
