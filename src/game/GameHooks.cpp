// The operations of the game state that the chapter's class replaces or extends: Game's
// defaults. Those that only a chapter can supply fail an assertion here.
#include "game/Game.h"

#include "game/Concern.h"
#include "playerclan/PlayerClan.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/SceneQueue.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "script/ScriptVariableNames.h"
#include "utilities/TextPhrases.h"

// Supplies the base behaviour of Game's chapter hooks. Some hooks only assert, so a chapter must
// override them before they are reached; the others do real work on the scene queue, the script
// variables, the saga and the treasures. completeQuestionnaire joins the two kinds: it does the
// shared clean-up, then hands over to the chapter's questionnaireCompleted.
int Game::chapterCode() const
{
    VH_ASSERT(false, QStringLiteral("subclass must override"));
    return 0;
}

void Game::checkForRaids()
{
    VH_ASSERT(false, QStringLiteral("Subclass must override checkForRaids"));
}

void Game::initializeClans()
{
    VH_ASSERT(false, QStringLiteral("Subclass must override initializeClans"));
}

void Game::initializePeople()
{
    VH_ASSERT(false, QStringLiteral("subclass must override"));
}

void Game::questionnaireCompleted()
{
    VH_ASSERT(false, QStringLiteral("subclass must override"));
}

bool Game::isAcceptableClanName(const QString& typed)
{
    // The length is taken after trimming, so a single letter between spaces is refused. Empty
    // input passes because clanNameForTyped replaces it with the default name.
    const qsizetype n = typed.trimmed().size();
    return n == 0 || (n >= 2 && n <= 16);
}

QString Game::clanNameForTyped(const QString& typed) const
{
    const QString name = typed.trimmed();
    return name.isEmpty() ? defaultClanName() : name;
}

void Game::completeQuestionnaire()
{
    // The naming page is reached from the last question; a player who skips it (or the headless
    // player, who takes the clan's name as it is) leaves it queued.
    QStringList naming;
    // Names are gathered first and dequeued afterwards, so the queue is not changed while it is
    // being walked.
    for (const QueueItemPtr& item : m_queue->items())
        if (item && scriptHasTag(item->name(), QStringLiteral("@nameentry"))) naming.append(item->name());
    for (const QString& name : std::as_const(naming)) m_queue->dequeueScript(name);
    // Runs before questionnaireCompleted, so the chapter's own step sees whatever this script has
    // set.
    if (scriptExists(QStringLiteral("fragment_TrackSaga"))) runScript(QStringLiteral("fragment_TrackSaga"));
    questionnaireCompleted();
}

Nursery* Game::nurseryForClan(const Clan&)
{
    VH_ASSERT(false, QStringLiteral("Subclass must override nurseryForClan:"));
    return nullptr;
}

Nursery* Game::nurseryForOutsider()
{
    VH_ASSERT(false, QStringLiteral("Subclass must override nurseryForOutsider"));
    return nullptr;
}

void Game::outputOmenToSaga()
{
    // The saga text of the player clan's current omen, when the chapter's omens have one.
    const PlayerClan* player = PlayerClan::playerClan();
    // An omen number of 0 means that no omen is current.
    if (!player || player->currentOmen() == 0) return;
    for (const Concern* omen : Concern::allOmens())
        if (omen->concernID() == player->currentOmen() && !omen->omenSaga().isEmpty())
            appendSaga(omen->omenSaga(), year() + 1);
}

QString Game::synopsis()
{
    // Indexed directly by the stance, so the order matters: 3 gives the sentence on opposing the
    // heresy. The null entries, 0 and 7, add nothing to the text.
    static const char* const kQuelmirSentences[] = {
        nullptr,
        "We kept our knowledge of Quelmir as a holy secret.",
        "We spread the worship of Quelmir.",
        "We opposed the Quelmir heresy.",
        "We paid little mind to Quelmir.",
        "We shared the Quelmir secret with anyone who gifted us.",
        "We realized the truth about Quelmir.",
        nullptr,
        "We kept at a remove from Quelmir.",
    };
    QString text;
    if (osl().variableExists(var_quelmir)) {
        const int stance = integerVariable(var_quelmir);
        // The range test must come before the lookup, since the script variable could hold a
        // number beyond the table.
        if (stance >= 1 && stance <= 8 && kQuelmirSentences[stance])
            appendStringAfterPadding(text, QString::fromUtf8(kQuelmirSentences[stance]));
    }
    if (osl().variableExists(QStringLiteral("ch1Summary"))) {
        const QString summary = stringVariable(QStringLiteral("ch1Summary"));
        if (!summary.isNull()) appendStringAfterPadding(text, summary);
    }
    return text;
}

// --- Treasures ------------------------------------------------------------------------------------

void Game::initializeTreasuresAndPool(bool)
{
    const QString path = m_chapter->urlForInfo(QStringLiteral("Treasure"));
    // Without a treasure file the method stops here, leaving both the table and the cached script
    // treasures as they were.
    if (path.isEmpty()) {
        Log::error(QStringLiteral("Error loading %1-Treasure.lua").arg(m_chapter->dataID()));
        return;
    }
    m_treasureTable->initializeTreasuresAndPool(path);
    // Treasures cached from the earlier table must not answer for keys of the new one. Raw
    // pointers already given out by treasureForKey lose this map's hold on them.
    m_scriptTreasures.clear();
}

KeyValueCoding* Game::treasureForKey(int key) const
{
    // A key asked for before gives the same object again, so scripts share one instance per key.
    if (const TreasurePtr& held = m_scriptTreasures.value(key)) return held.get();
    TreasurePtr treasure = m_treasureTable->treasureForKey(key);
    if (!treasure) return nullptr;
    // The map keeps the treasure held after the local pointer goes, which the returned raw pointer
    // relies on.
    m_scriptTreasures.insert(key, treasure);
    return treasure.get();
}
