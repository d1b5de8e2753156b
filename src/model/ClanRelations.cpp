// A clan's standing towards the player clan: the attitudes derived from its scores, what starting
// or ending a feud or an alliance sets off, the record of raids between the two clans, the
// explanation the player reads, and the stereotypes by which scenes single clans out.
#include "model/Clan.h"

#include "model/ModelWorld.h"
#include "script/Chapter.h"
#include "utilities/AchievementsVh.h"
#include "utilities/Log.h"
#include "model/Person.h"
#include "script/SceneQueue.h"

namespace {

// The most chaos a computer clan can hold.
constexpr int kMaxChaosOfComputerClan = 3;
// The visit kinds the game is told of: a caravan and an emissary (their missions' codes).
constexpr int kCaravanVisit = -6;
constexpr int kEmissaryVisit = -5;

// The clan list in the variable holds the clan.
bool relationListHolds(const QString& variable, const Clan& clan)
{
    // Anything but a clan or a clan list (a script's stray number) holds no clan.
    const OSLValue list = ModelWorld::valueOfVariable(variable);
    return list.isClan() && list.containsValue(OSLValue::valueWithClan(&clan));
}

}  // namespace

// --- Setters with side effects ------------------------------------------------------------------------

void Clan::setChaos(int v)
{
    // Negative values become 0 for any clan, but only computer clans have a ceiling: 5 is stored
    // as 3 for them and stays 5 for the player clan.
    if (v < 0) v = 0;
    if (!isPlayerClan() && v > kMaxChaosOfComputerClan) v = kMaxChaosOfComputerClan;
    m_kingship = v;
}

void Clan::setHaveFeud(bool on)
{
    // Setting the flag to the value it already has does nothing, so the scripts, the achievement
    // and the freeing of captives happen once per change.
    if (on == m_haveFeud) return;
    // Stored before any script runs, so a script that asks about the feud sees the new state.
    m_haveFeud = on;
    if (on) {
        // Stored directly: breaking the alliance runs no alliance script.
        m_haveAlliance = false;
        m_haveTrade = false;
        if (!m_initializing) {
            ModelWorld& game = ModelWorld::shared();
            // The script takes no parameter; the clan is handed over in the variable, which must
            // be set before the run.
            game.setVariableToClan(QStringLiteral("argument"), *this);
            game.runScript(QStringLiteral("function_FeudStarted"));
        }
        return;
    }
    if (!m_initializing) {
        ModelWorld& game = ModelWorld::shared();
        AchievementsVh::sharedManager().reportChapterAchievement(QStringLiteral("FeudEnder"), 100);
        // A chapter with its own script for the end of a feud handles the captives itself as far
        // as this method is concerned; the news scene is the fallback, and only when there are
        // captives to free.
        if (game.scriptExists(QStringLiteral("function_FeudEnded"))) {
            game.setVariableToClan(QStringLiteral("argument"), *this);
            game.runScript(QStringLiteral("function_FeudEnded"));
        } else if (m_ourClanCaptives > 0) {
            // The scene is given the number of captives, so it is queued before the count is
            // cleared: with 7 held, it receives 7 and m_ourClanCaptives then becomes 0.
            game.sceneQueue().queueScript(QStringLiteral("news_FeudFreesThralls"), 0, m_index,
                                          OSLValue::valueWithInteger(m_ourClanCaptives));
            m_ourClanCaptives = 0;
        }
    }
    // Outside the test above, so raids still to be answered lapse with the feud even while the
    // clan is being initialized.
    m_raidsWeNeedToAnswer = 0;
}

void Clan::setHaveAlliance(bool on)
{
    // As with feuds, only a real change gets past this line, and the new flag is in place before
    // the script runs.
    if (on == m_haveAlliance) return;
    m_haveAlliance = on;
    // A clan being loaded takes on its saved alliance silently; otherwise reading a game would run
    // the start script again.
    if (m_initializing) return;
    ModelWorld& game = ModelWorld::shared();
    game.setVariableToClan(QStringLiteral("argument"), *this);
    game.runScript(on ? QStringLiteral("function_AllianceStarted") : QStringLiteral("function_AllianceEnded"));
}

void Clan::setVisitsByCaravan(int n)
{
    // Compared before the assignment, since the old count is gone afterwards. Only a rise is
    // reported, and once however large it is: going from 2 to 4 makes one call, going from 4 to 3
    // makes none.
    const bool more = n > m_visitsByCaravan;
    m_visitsByCaravan = n;
    if (more && !m_initializing) ModelWorld::shared().visit(*this, kCaravanVisit);
}

void Clan::setVisitsByEmissary(int n)
{
    // Same rule as for caravans: the count is stored first, then a rise is reported as a single
    // emissary visit unless the clan is being initialized.
    const bool more = n > m_visitsByEmissary;
    m_visitsByEmissary = n;
    if (more && !m_initializing) ModelWorld::shared().visit(*this, kEmissaryVisit);
}

// --- Derived attitudes ----------------------------------------------------------------------------------

bool Clan::doesLikeUs() const { return (m_haveAlliance || m_likesUs > 49) && !m_haveFeud; }
// A feud is enough even at a high score. An ally at -60 answers yes both here and in doesLikeUs,
// so callers that want one answer must test the alliance first, as attitudeSentence does.
bool Clan::doesHateUs() const { return m_haveFeud || m_likesUs < -49; }

bool Clan::doesPayUsTribute() const
{
    // The sign of each tribute field gives the direction: above zero the clan pays us, below zero
    // we pay it. One good is enough.
    return m_tributeFood > 0 || m_tributeGoods > 0 || m_tributeHerds > 0 || m_tributeHorses > 0;
}

bool Clan::doesGetTributeFromUs() const
{
    // With mixed signs, say food 3 and herds -2, this and doesPayUsTribute are both true.
    return m_tributeFood < 0 || m_tributeGoods < 0 || m_tributeHerds < 0 || m_tributeHorses < 0;
}

int Clan::attitudeColor() const
{
    // Feud and alliance settle the color before any score is looked at, the feud first.
    if (m_haveFeud) return 0;
    if (m_haveAlliance) return 4;
    // Each slight weighs as much as five points of liking. A clan at 20 that owes one favor and
    // has 3 slights stands at 20 + 1 - 15 = 6, which falls in the middle band; exactly -10 and 10
    // belong there too.
    const int standing = m_likesUs + m_favorsOwedUs - 5 * m_slights;
    if (standing < -10) return 1;
    if (standing > 10) return 3;
    return 2;
}

bool Clan::inOurTribe() const { return m_culture == 3 && relationListHolds(QStringLiteral("tovikTribeClans"), *this); }

bool Clan::wasActive() const
{
    // Being inactive is not enough: the clan must also be in the chapter 2 list, so in other
    // chapters the answer is no.
    return !m_active && ModelWorld::currentChapterCode() == 2 && relationListHolds(QStringLiteral("deadClans"), *this);
}

// --- Raids ------------------------------------------------------------------------------------------------

void Clan::trackRaidByPlayerWithWinner(int winner)
{
    // m_raidHistory is a signed run of results between the two clans: positive while this clan
    // prevails, negative while the player does. A result the other way starts a new run at 1 or -1
    // instead of counting back through zero.
    switch (winner) {
    case -1:  // this clan beat the raid off
        // From -3 this gives 1, from 0 it gives 1, and from 2 it gives 3.
        m_raidHistory = m_raidHistory < 1 ? 1 : m_raidHistory + 1;
        break;
    case 0:
        // A drawn raid by the player ends the run, whereas a draw in trackRaidOnPlayerWithWinner
        // leaves it standing.
        m_raidHistory = 0;
        break;
    case 1:
        ++m_raidsLost;
        // From 2 this gives -1, and from -1 it gives -2.
        m_raidHistory = m_raidHistory < 0 ? m_raidHistory - 1 : -1;
        break;
    default:
        break;
    }
    // The player's raid answers one outstanding raid whatever its outcome; the test keeps the
    // count from going below zero.
    if (m_raidsWeNeedToAnswer > 0) --m_raidsWeNeedToAnswer;
}

void Clan::trackRaidOnPlayerWithWinner(int winner)
{
    // The winner codes mean the same as for the player's raids, -1 for this clan and 1 for the
    // player, but a success here adds to m_raidsWon and a failure adds to no total.
    switch (winner) {
    case -1:  // this clan's raid succeeded
        ++m_raidsWon;
        m_raidHistory = m_raidHistory >= 1 ? m_raidHistory + 1 : 1;
        break;
    case 1:
        m_raidHistory = m_raidHistory < 0 ? m_raidHistory - 1 : -1;
        break;
    default:  // a draw changes nothing
        break;
    }
}

// --- The explanation --------------------------------------------------------------------------------------

void Clan::appendExplanationToIfMemberOf(const QString& text, QString& explanation, const QString& variable) const
{
    if (relationListHolds(variable, *this)) explanation += text;
}

namespace {

// The debug console's card: numbers, not sentences.
QString debuggingExplanation(const Clan& clan)
{
    QString text;
    const QString stereotype = clan.stereotype();
    // A clan with neither a blueprint variable nor a template name has a null stereotype, and the
    // card then starts with the population.
    if (!stereotype.isNull()) text += stereotype + QLatin1Char('\n');
    text += QStringLiteral("👥:%1 🗡:%2").arg(clan.population()).arg(clan.warriors());
    text += QStringLiteral("\n💰:%1 🐂:%2 🐎:%3 m:%4").arg(clan.goods()).arg(clan.herds()).arg(clan.horses()).arg(clan.magic());
    text += QStringLiteral("\nL:%1 F:%2 slights:%3").arg(clan.likesUs()).arg(clan.fearsUs()).arg(clan.slights());
    text += QStringLiteral("\n⚔ H:%1 L:%2 U:%3 W:%4")
                .arg(clan.raidHistory())
                .arg(clan.raidsLost())
                .arg(clan.raidsUnanswered())
                .arg(clan.raidsWon());
    if (const Clan* player = Clan::playerClanIfAny()) {
        // Only a lead of more than a fifth is mentioned: 130 against 100 is, since 130 exceeds
        // 120, while 110 against 100 adds nothing either way.
        if (player->military() > 1.2 * clan.military())
            text += QStringLiteral("we are stronger");
        else if (clan.military() > 1.2 * player->military())
            text += QStringLiteral("they are stronger");
    }
    const QStringList blessings = ModelWorld::currentChapter("the clan's explanation").allBlessingNames();
    bool first = true;
    // Bounded by both the chapter's names and kBlessingCount, so a chapter naming more blessings
    // than a clan has levels for cannot push the index too far.
    for (int i = 0; i < blessings.size() && i < kBlessingCount; ++i) {
        if (clan.blessingLevel(i) < 1) continue;
        // The first blessing held opens a new line and later ones follow after commas. The flag is
        // needed because the first one held need not have index 0.
        text += (first ? QStringLiteral("\n") : QStringLiteral(", ")) + blessings.at(i);
        first = false;
    }
    return text;
}

QString attitudeSentence(const Clan& clan)
{
    // Within each branch fear is tested before mockery, so a clan for which both hold is described
    // as fearing us.
    const bool fear = clan.doesFearUs();
    const bool mock = clan.doesMockUs();
    // The order of the branches decides the sentence. Feud and alliance come before the derived
    // attitudes, because doesHateUs is also true in a feud and doesLikeUs is also true in an
    // alliance.
    if (clan.haveFeud()) {
        if (fear) return QStringLiteral("We’re feuding with them, but they fear us. ");
        if (mock) return QStringLiteral("We’re feuding with them, and they mock us. ");
        return QStringLiteral("They’re feuding with us. ");
    }
    if (clan.haveAlliance()) {
        if (fear) return QStringLiteral("We’re allied with them, and they respect us. ");
        if (mock) return QStringLiteral("We’re allied with them, though they mock us. ");
        return QStringLiteral("We’re allied with them. ");
    }
    if (clan.doesLikeUs()) {
        if (fear) return QStringLiteral("They like us and respect us. ");
        if (mock) return QStringLiteral("They like us but mock us. ");
        return QStringLiteral("They like us. ");
    }
    if (clan.doesHateUs()) {
        if (fear) return QStringLiteral("They hate us but fear us. ");
        if (mock) return QStringLiteral("They both hate and mock us. ");
        return QStringLiteral("They hate us. ");
    }
    if (fear) return QStringLiteral("They fear us. ");
    if (mock) return QStringLiteral("They mock us. ");
    // A clan with no feud, alliance, strong feeling, fear or mockery adds nothing to the
    // explanation.
    return QString();
}

QString favorsSentence(int favors)
{
    // Negative counts are favors we owe, positive ones are owed to us. One and two are spelled
    // out, three or more become several, and 0 gives no sentence.
    if (favors < -2) return QStringLiteral("We owe them several favors. ");
    if (favors == -2) return QStringLiteral("We owe them two favors. ");
    if (favors == -1) return QStringLiteral("We owe them a favor. ");
    if (favors == 1) return QStringLiteral("They owe us a favor. ");
    if (favors == 2) return QStringLiteral("They owe us two favors. ");
    if (favors > 2) return QStringLiteral("They owe us several favors. ");
    return QString();
}

}  // namespace

QString Clan::explanationWithDetail(int detail) const
{
    // Tested before the knowledge check, so the debug card also appears for a clan the player
    // knows nothing about.
    if (detail == 4) return debuggingExplanation(*this);
    // The null string marks an unknown clan, whatever detail was asked for.
    if (m_knowledge == 0) return QString();
    const int chapterCode = ModelWorld::currentChapterCode();
    QString text;

    if (detail != 0) {
        // A leading equals sign makes m_extraDesc take the place of the known-for sentence, and
        // the sign itself is cut off below. Without it the description is added after that
        // sentence.
        const bool replacing = m_extraDesc.startsWith(QLatin1Char('='));
        const QString known = knownFor();
        if (!known.isNull() && !replacing) {
            // For a group the text stands as a sentence of its own; for an ordinary clan it
            // completes the words Known for.
            if (isGroup()) {
                if (!known.isEmpty()) text += QStringLiteral("%1. ").arg(known);
            } else {
                text += QStringLiteral("Known for %1. ").arg(known);
            }
        }
        if (!m_extraDesc.isEmpty()) text += QStringLiteral("%1. ").arg(replacing ? m_extraDesc.mid(1) : m_extraDesc);
    }
    if (m_fortifications & kHillfort) text += QStringLiteral("They control a hillfort. ");
    // The chief is named only at detail 2 and never for groups. For clans of culture 3 the
    // ramDebut variable must also be set, so their chiefs stay unnamed until then.
    if (!isGroup() && detail == 2 && (m_culture != 3 || ModelWorld::boolVariable(QStringLiteral("ramDebut")))) {
        const Person* chief = findPerson(this->chief());
        // Chapter 1 keeps the king's clan in a different variable from the other chapters.
        const QString wheelVariable =
            chapterCode == 1 ? QStringLiteral("royalWheelClan") : QStringLiteral("currentWheelClan");
        // The king is named at any knowledge above 0, while an ordinary chief needs more than 1.
        // If no person is found for the chief, neither sentence appears.
        if (chief && ModelWorld::clanInVariable(wheelVariable) == this)
            text += QStringLiteral("%1, king of the Wheels, is their chief. ").arg(chief->name());
        else if (chief && m_knowledge > 1)
            text += QStringLiteral("Their chief is %1. ").arg(chief->name());
    }
    if (m_tribe > 0) {
        // Nothing in this chapter makes a clan a federation member; the federation's name is
        // not known here, so the sentence ends with the tribe's number.
        const Clan* player = Clan::playerClanIfAny();
        // The conditional covers the whole and-expression, so without a player clan the neutral
        // wording is used and the tribe is not read through a null pointer.
        text += player && player->tribe() == m_tribe ? QStringLiteral("They’re in our tribe, the ")
                                                     : QStringLiteral("They’re in the ");
        text += QStringLiteral("tribe %1. ").arg(m_tribe);
    }
    if (relationListHolds(QStringLiteral("tovikTribeClans"), *this)) text += QStringLiteral("They’re in the Kirivanthamel tribe. ");
    if (chapterCode == 2) {
        const OSLValue rival = ModelWorld::valueOfVariable(QStringLiteral("rivalClan"));
        // The value is confirmed to be a set clan before its index is read, since a script
        // variable can hold other kinds of value.
        if (rival.isNonZero() && rival.isClan() && rival.clanIndex() == m_index) text += QStringLiteral("They strive against us. ");
    }
    // When tribute runs both ways, only what they pay us is mentioned.
    if (doesPayUsTribute())
        text += QStringLiteral("They pay us tribute. ");
    else if (doesGetTributeFromUs())
        text += QStringLiteral("We pay them tribute. ");
    text += attitudeSentence(*this);
    if (detail == 2) text += favorsSentence(m_favorsOwedUs);
    if (detail != 0) {
        // Slavery is left out in chapter 2 and for clans known only slightly. A thrall attitude
        // other than 1, 2 or 4 gets no sentence.
        if (chapterCode != 2 && m_knowledge > 1) {
            if (m_thrallAttitude == 1)
                text += QStringLiteral("They keep slaves. ");
            else if (m_thrallAttitude == 4)
                text += QStringLiteral("They don’t sell slaves. ");
            else if (m_thrallAttitude == 2)
                text += QStringLiteral("They sell slaves but don’t keep them. ");
        }
        appendExplanationToIfMemberOf(QStringLiteral("They accept the Quelmir revelation."), text,
                                      QStringLiteral("quelmirBelieverClans"));
        appendExplanationToIfMemberOf(QStringLiteral("They reject the Quelmir revelation."), text,
                                      QStringLiteral("quelmirRejecterClans"));
        appendExplanationToIfMemberOf(QStringLiteral("Member of federation."), text, QStringLiteral("federationClans"));
    }
    return text;
}

// --- Stereotypes ------------------------------------------------------------------------------------------

QString Clan::stereotype() const
{
    // The blueprint's variable name comes first, with each occurrence of Clan removed: wolfClan
    // would become wolf. The template name is the fallback.
    const QVariant osl = m_blueprint.value(QStringLiteral("osl"));
    if (osl.isValid() && !osl.toString().isNull()) return osl.toString().remove(QStringLiteral("Clan"));
    const QString name = templateName();
    // An empty template name is turned into a null string, which is what isStereotype and the
    // debug card test for.
    return name.isEmpty() ? QString() : name;
}

bool Clan::isStereotype(const QString& word) const
{
    // These words name script variables, so the clan they match can change during play and is
    // looked up at each call.
    static const QStringList variableWords = {QStringLiteral("tovikBane"), QStringLiteral("baneClan"),
                                              QStringLiteral("martialFervor"), QStringLiteral("trespassers")};
    bool special = false;
    if (variableWords.contains(word)) {
        special = ModelWorld::clanInVariable(word) == this;
    } else if (word == QLatin1String("south")) {
        // Only the first zone counts, and both an absent and an empty list must be ruled out
        // before it is read.
        special = m_zoneNames && !m_zoneNames->isEmpty() && m_zoneNames->first().startsWith(QLatin1String("SBE"));
    } else if (word == QLatin1String("outside")) {
        special = isGroup() && m_culture == 3;
    }
    if (special) {
        Log::message(QStringLiteral("special stereotype %1 (for %2)").arg(word, debugDescription()));
        return true;
    }
    // Also reached when a special word did not match, so a clan whose own stereotype is that word
    // still qualifies. This comparison ignores case, while the special words above must match
    // exactly.
    const QString own = stereotype();
    return !own.isNull() && own.compare(word, Qt::CaseInsensitive) == 0;
}

Clan* Clan::clanWithStereotype(const QString& word)
{
    // The first match in allClans order wins when several clans fit, and callers must expect null
    // when none does.
    for (Clan* clan : allClans())
        if (clan->isStereotype(word)) return clan;
    return nullptr;
}

void Clan::updateStereotype()
{
    // Drops the script variable named by the blueprint, using the full name and not the shortened
    // one that stereotype returns. The blueprint must therefore have an osl entry before this is
    // called.
    const QVariant osl = m_blueprint.value(QStringLiteral("osl"));
    VH_ASSERT(osl.isValid(), QStringLiteral("blueprint for %1 has no variable").arg(debugDescription()));
    ModelWorld::shared().removeVariable(osl.toString());
}
