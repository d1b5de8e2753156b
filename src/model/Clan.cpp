// Clans: the registry, creation from the chapter's template, the template's values, the names,
// the chief and the economy values.
#include "model/Clan.h"

#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "model/ModelWorld.h"
#include "model/Nursery.h"
#include "model/Person.h"
#include "utilities/RandomPicks.h"
#include "utilities/StringCategories.h"
#include "utilities/TextPhrases.h"

#include <vector>

namespace {

// Owns the game's clans in one list and gives a clan its starting state from a template of named
// values. adopt() puts a clan at the end of the list and numbers it from 1; initWithName() then
// stores the template, applies defaults, sets the counts and makes the chief, taking the list's
// count as the clan's index. Texts and traits such as council() are not copied but looked up in
// the stored template at each call. The list itself is reachable only from here, so clans enter it
// through adopt() and leave it all together, through reset() or releaseAll().
std::vector<std::unique_ptr<Clan>>& ClanRegistry()
{
    // Made on the first call, so code that runs during static initialization can already use the
    // list.
    static std::vector<std::unique_ptr<Clan>> registry;
    return registry;
}

// A template value read without the prototype chain.
QVariant PlainValue(const QVariantMap& blueprint, const char* key) { return blueprint.value(QLatin1String(key)); }

// The template's string, or the default when the template has none.
QString TemplateString(const QVariantMap& blueprint, const char* key, const QString& fallback)
{
    // Tests for null, not for empty: an empty string that is not null counts as the template's own
    // choice and is returned as it is.
    const QString value = stringFromProto(blueprint, QLatin1String(key));
    return value.isNull() ? fallback : value;
}

}  // namespace

// --- The property table ----------------------------------------------------------------------

const PropertyTable& Clan::propertyTable()
{
    // Built once and shared by all clans, since the entries point to members and hold no values.
    // An accessor entry goes through the setter, so goods set by name are still kept at 0 or more;
    // a field entry names the member itself. Some values answer to two names: "active" and
    // "isActive" use the same getter and setter, "federation" reads tribe(), and "isRaidableGroup"
    // is the read-only form of "raidable".
    static const PropertyTable table{{
        // Identity and template.
        kv::accessor("name", &Clan::name, &Clan::setName),
        kv::accessor("plural", &Clan::plural, &Clan::setPlural),
        kv::internal(kv::accessor("index", &Clan::index, &Clan::setIndex)),
        kv::accessor("clanGroup", &Clan::clanGroup, &Clan::setClanGroup),
        kv::field("clanType", &Clan::m_clanType),
        kv::accessor("culture", &Clan::culture, &Clan::setCulture),
        kv::accessor("mainDeity", &Clan::mainDeity, &Clan::setMainDeity),
        kv::accessor("active", &Clan::isActive, &Clan::setActive),
        kv::accessor("isActive", &Clan::isActive, &Clan::setActive),
        kv::accessor("raidable", &Clan::isRaidableGroup, &Clan::setRaidable),
        kv::getter("isRaidableGroup", &Clan::isRaidableGroup),
        kv::internal(kv::accessor("initializing", &Clan::initializing, &Clan::setInitializing)),
        kv::accessor("extraDesc", &Clan::extraDesc, &Clan::setExtraDesc),
        kv::accessor("enemy", &Clan::enemy, &Clan::setEnemy),
        kv::accessor("enemyPlural", &Clan::enemyPlural, &Clan::setEnemyPlural),
        kv::accessor("thrallAttitude", &Clan::thrallAttitude, &Clan::setThrallAttitude),
        kv::getter("isGroup", &Clan::isGroup),
        kv::getter("isGoldenCity", &Clan::isGoldenCity),
        kv::getter("isPlayerClan", &Clan::isPlayerClan),
        kv::getter("shortName", &Clan::shortName),
        kv::getter("council", &Clan::council),
        kv::getter("councilCap", &Clan::councilCap),
        kv::getter("eliteName", &Clan::eliteName),
        kv::getter("elitePlural", &Clan::elitePlural),
        kv::getter("regularName", &Clan::regularName),
        kv::getter("regularPlural", &Clan::regularPlural),
        kv::getter("missileType", &Clan::missileType),
        kv::getter("missileSingular", &Clan::missileSingular),
        kv::getter("terrify", &Clan::terrify),
        kv::getter("knownFor", &Clan::knownFor),
        kv::getter("auxiliaryFraction", &Clan::auxiliaryFraction),
        kv::getter("fatigue", &Clan::fatigue),
        kv::getter("willParley", &Clan::willParley),
        kv::getter("hasChariots", &Clan::hasChariots),
        kv::getter("hasHorses", &Clan::hasHorses),
        kv::getter("compatibleWorship", &Clan::compatibleWorship),
        kv::getter("templateName", &Clan::templateName),
        kv::getter("an", &Clan::an),
        kv::getter("anCap", &Clan::anCap),
        kv::getter("debugName", &Clan::debugName),
        kv::getter("debugDescription", &Clan::debugDescription),
        kv::getter("debugQuickLookObject", &Clan::debugQuickLookObject),
        // The chief.
        kv::accessor("chiefDaring", &Clan::chiefDaring, &Clan::setChiefDaring),
        kv::accessor("chiefGenerosity", &Clan::chiefGenerosity, &Clan::setChiefGenerosity),
        kv::accessor("chiefGuile", &Clan::chiefGuile, &Clan::setChiefGuile),
        kv::accessor("chiefPiety", &Clan::chiefPiety, &Clan::setChiefPiety),
        kv::accessor("king", &Clan::king, &Clan::setKing),
        kv::accessor("recentCombat", &Clan::recentCombat, &Clan::setRecentCombat),
        kv::accessor("recentLeadership", &Clan::recentLeadership, &Clan::setRecentLeadership),
        kv::accessor("recentMagic", &Clan::recentMagic, &Clan::setRecentMagic),
        // Economy.
        kv::accessor("goods", &Clan::goods, &Clan::setGoods),
        kv::accessor("herds", &Clan::herds, &Clan::setHerds),
        kv::accessor("horses", &Clan::horses, &Clan::setHorses),
        kv::accessor("magic", &Clan::magic, &Clan::setMagic),
        kv::accessor("fortifications", &Clan::fortifications, &Clan::setFortifications),
        kv::getter("wealth", &Clan::wealth),
        kv::getter("cowEquivalent", &Clan::cowEquivalent),
        kv::getter("ovicapridEquivalent", &Clan::ovicapridEquivalent),
        kv::getter("tradableGoods", &Clan::tradableGoods),
        kv::getter("tradableHerds", &Clan::tradableHerds),
        kv::getter("tradableHorses", &Clan::tradableHorses),
        kv::getter("tradableFood", &Clan::tradableFood),
        // Relations with the player clan.
        kv::accessor("likesUs", &Clan::likesUs, &Clan::setLikesUs),
        kv::accessor("fearsUs", &Clan::fearsUs, &Clan::setFearsUs),
        kv::accessor("slights", &Clan::slights, &Clan::setSlights),
        kv::field("favorsOwedUs", &Clan::m_favorsOwedUs),
        kv::field("knowledge", &Clan::m_knowledge),
        kv::accessor("haveAlliance", &Clan::haveAlliance, &Clan::setHaveAlliance),
        kv::accessor("haveFeud", &Clan::haveFeud, &Clan::setHaveFeud),
        kv::field("haveTrade", &Clan::m_haveTrade),
        kv::field("isClose", &Clan::m_isClose),
        kv::field("isNeighbor", &Clan::m_isNeighbor),
        kv::field("tributeFood", &Clan::m_tributeFood),
        kv::field("tributeGoods", &Clan::m_tributeGoods),
        kv::field("tributeHerds", &Clan::m_tributeHerds),
        kv::field("tributeHorses", &Clan::m_tributeHorses),
        kv::accessor("visitsByCaravan", &Clan::visitsByCaravan, &Clan::setVisitsByCaravan),
        kv::accessor("visitsByEmissary", &Clan::visitsByEmissary, &Clan::setVisitsByEmissary),
        kv::field("raidHistory", &Clan::m_raidHistory),
        kv::field("raidsWon", &Clan::m_raidsWon),
        kv::field("raidsLost", &Clan::m_raidsLost),
        kv::field("raidsWeNeedToAnswer", &Clan::m_raidsWeNeedToAnswer),
        kv::field("wins", &Clan::m_wins),
        kv::field("losses", &Clan::m_losses),
        kv::accessor("raidsUnanswered", &Clan::raidsUnanswered, &Clan::setRaidsUnanswered),
        kv::field("captivesHeldByUs", &Clan::m_captivesHeldByUs),
        kv::accessor("ourClanCaptives", &Clan::ourClanCaptives, &Clan::setOurClanCaptives),
        kv::field("bonusNextRaid", &Clan::m_bonusNextRaid),
        kv::field("penaltyNextRaid", &Clan::m_penaltyNextRaid),
        kv::field("combatBonus", &Clan::m_combatBonus),
        kv::accessor("bonusExplanation", &Clan::bonusExplanation, &Clan::setBonusExplanation),
        kv::accessor("penaltyExplanation", &Clan::penaltyExplanation, &Clan::setPenaltyExplanation),
        kv::accessor("whyRaiding", &Clan::whyRaiding, &Clan::setWhyRaiding),
        kv::field("deal", &Clan::m_deal),
        kv::field("promise", &Clan::m_promise),
        kv::field("ritualSupport", &Clan::m_ritualSupport),
        kv::accessor("kingship", &Clan::kingship, &Clan::setKingship),
        kv::accessor("chaos", &Clan::chaos, &Clan::setChaos),
        kv::accessor("scapegoat", &Clan::scapegoat, &Clan::setScapegoat),
        kv::field("royal", &Clan::m_royal),
        kv::getter("isRoyal", &Clan::isRoyal),
        kv::accessor("tribe", &Clan::tribe, &Clan::setTribe),
        kv::getter("federation", &Clan::tribe),
        // Derived attitudes, stereotypes and lands (ClanRelations.cpp, ClanLands.cpp).
        kv::getter("doesLikeUs", &Clan::doesLikeUs),
        kv::getter("doesHateUs", &Clan::doesHateUs),
        kv::getter("doesFearUs", &Clan::doesFearUs),
        kv::getter("doesMockUs", &Clan::doesMockUs),
        kv::getter("doesPayUsTribute", &Clan::doesPayUsTribute),
        kv::getter("doesGetTributeFromUs", &Clan::doesGetTributeFromUs),
        kv::getter("likePlusFear", &Clan::likePlusFear),
        kv::getter("attitudeColor", &Clan::attitudeColor),
        kv::getter("inOurTribe", &Clan::inOurTribe),
        kv::getter("wasActive", &Clan::wasActive),
        kv::getter("stereotype", &Clan::stereotype),
        kv::getter("isOnRiver", &Clan::isOnRiver),
        kv::getter("buildableFortifications", &Clan::buildableFortifications),
        kv::accessor("localDeaths", &Clan::localDeaths, &Clan::setLocalDeaths),
        // People.
        kv::accessor("commoners", &Clan::commoners, &Clan::setCommoners),
        kv::accessor("nobles", &Clan::nobles, &Clan::setNobles),
        kv::accessor("thralls", &Clan::thralls, &Clan::setThralls),
        kv::accessor("warriors", &Clan::warriors, &Clan::setWarriors),
        kv::accessor("adults", &Clan::adults, &Clan::setAdults),
        kv::accessor("children", &Clan::children, &Clan::setChildren),
        kv::accessor("babies", &Clan::babies, &Clan::setBabies),
        kv::accessor("sick", &Clan::sick, &Clan::setSick),
        kv::accessor("wounded", &Clan::wounded, &Clan::setWounded),
        kv::getter("anonymousAdults", &Clan::anonymousAdults),
        kv::getter("population", &Clan::population),
        kv::getter("treasureCount", &Clan::treasureCount),
        kv::getter("babiesExpected", &Clan::babiesExpected),
        kv::getter("military", &Clan::military),
        kv::getter("escortRegular", &Clan::escortRegular),
        kv::getter("shortcallElite", &Clan::shortcallElite),
        kv::getter("shortcallRegular", &Clan::shortcallRegular),
        kv::getter("fyrdwomen", &Clan::fyrdwomen),
        kv::getter("mounted", &Clan::mounted),
        // Leaders.
        kv::getter("chief", &Clan::chief),
        kv::getter("realChief", &Clan::realChief),
        kv::getter("lawspeaker", &Clan::lawspeaker),
        kv::getter("loremaster", &Clan::loremaster),
        kv::getter("trader", &Clan::trader),
        kv::getter("warLeader", &Clan::warLeader),
        kv::getter("healerIsOnRing", &Clan::healerIsOnRing),
        // Resource levels.
        kv::getter("goodsAreScant", &Clan::goodsAreScant),
        kv::getter("goodsAreEnough", &Clan::goodsAreEnough),
        kv::getter("goodsAreSurplus", &Clan::goodsAreSurplus),
        kv::getter("herdsAreScant", &Clan::herdsAreScant),
        kv::getter("herdsAreEnough", &Clan::herdsAreEnough),
        kv::getter("herdsAreSurplus", &Clan::herdsAreSurplus),
        kv::getter("horsesAreScant", &Clan::horsesAreScant),
        kv::getter("horsesAreEnough", &Clan::horsesAreEnough),
        kv::getter("horsesAreSurplus", &Clan::horsesAreSurplus),
        kv::getter("warriorsAreScant", &Clan::warriorsAreScant),
        kv::getter("warriorsAreEnough", &Clan::warriorsAreEnough),
        kv::getter("warriorsAreSurplus", &Clan::warriorsAreSurplus),
        kv::getter("wealthIsScant", &Clan::wealthIsScant),
        kv::getter("wealthIsEnough", &Clan::wealthIsEnough),
        kv::getter("wealthIsSurplus", &Clan::wealthIsSurplus),
        kv::getter("populationIsHigh", &Clan::populationIsHigh),
        kv::getter("fewChildren", &Clan::fewChildren),
        kv::getter("manyChildren", &Clan::manyChildren),
        kv::getter("herdsLevel", &Clan::herdsLevel),
        kv::getter("horsesLevel", &Clan::horsesLevel),
        kv::getter("workerShortage", &Clan::workerShortage),
    }};
    return table;
}

Clan::Clan()
{
    // The loop takes each level by reference, so the array itself changes. initializeValues()
    // later writes -1 again for all blessings except "Mysteries", which gets 0.
    for (int& level : m_blessings) level = -1;
}

// Defined here, where Person.h is included, because deleting the chief held by m_bigCheese needs
// the complete type.
Clan::~Clan() = default;

// --- The registry ----------------------------------------------------------------------------

QList<Clan*> Clan::allClans()
{
    // A snapshot in registry order whose pointers do not own the clans: a clan adopted later is
    // not in it, and after reset() its pointers must not be used.
    QList<Clan*> all;
    for (const auto& clan : ClanRegistry()) all.append(clan.get());
    return all;
}

// This is also the highest index that clanWithIndex() accepts, since indexes start at 1.
int Clan::clanCount() { return int(ClanRegistry().size()); }

// For an index that must exist: 0, a negative number or one past the count fails an assertion. Use
// clanWithIndexIfAny() when the index may stand for no clan.
Clan* Clan::clanWithIndex(int index)
{
    VH_ASSERT(index > 0, QStringLiteral("Invalid parameter not satisfying: aClanIndex > 0"));
    VH_ASSERT(index <= clanCount(), QStringLiteral("No clan %1 (the registry holds %2)").arg(index).arg(clanCount()));
    // Finds the clan by its position, not by comparing m_index. Single clans are never taken out
    // of the list, so a position stays right until the whole list is emptied.
    return ClanRegistry()[size_t(index - 1)].get();
}

// The same lookup as clanWithIndex(), but an index outside 1 to the count gives nullptr instead of
// a failed assertion.
Clan* Clan::clanWithIndexIfAny(int index)
{
    if (index < 1 || index > clanCount()) return nullptr;
    return ClanRegistry()[size_t(index - 1)].get();
}

Clan* Clan::adopt(std::unique_ptr<Clan> clan)
{
    VH_PARAMETER_ASSERT(clan != nullptr);
    // The list takes over ownership and `clan` is null after the move, so the pointer to return is
    // read back from the list. Each clan is allocated on its own, so pointers handed out earlier
    // stay valid when the vector grows.
    ClanRegistry().push_back(std::move(clan));
    Clan* adopted = ClanRegistry().back().get();
    // Read after the push, so the count includes this clan: the fifth clan adopted gets index 5
    // and sits in slot 4.
    adopted->m_index = clanCount();
    return adopted;
}

// Destroys every clan, so pointers from allClans() or the index lookups must be dropped first. The
// next clan adopted gets index 1 again.
void Clan::reset() { ClanRegistry().clear(); }

std::vector<std::unique_ptr<Clan>> Clan::releaseAll()
{
    // Swapping with an empty vector hands over the clans without destroying them and leaves the
    // registry empty. They now live as long as the caller keeps the vector; they still carry their
    // old indexes, and adopting one again gives it a new one.
    std::vector<std::unique_ptr<Clan>> clans;
    clans.swap(ClanRegistry());
    return clans;
}

// --- Creation --------------------------------------------------------------------------------

void Clan::initWithName(const QString& name, const QString& plural, const QVariantMap& blueprint)
{
    // Both names must be given, but only null is refused; an empty string passes.
    VH_ASSERT(!name.isNull(), QStringLiteral("Invalid parameter not satisfying: aName != nil"));
    VH_ASSERT(!plural.isNull(), QStringLiteral("Invalid parameter not satisfying: aPlural != nil"));
    // Comes first because initializeValues() asserts the template name that this sets, and reads
    // its counts from the stored template.
    setBlueprint(blueprint);
    // Set before initializeValues(), which can only switch it off, for a template marked
    // "inactive".
    m_active = true;
    // The last argument is the value for a template that lacks the key: an ordinary clan group,
    // culture 3 and raidable.
    m_clanGroup = int32FromProto(blueprint, QStringLiteral("clanGroup"), clanGroup_Clan);
    m_culture = int32FromProto(blueprint, QStringLiteral("culture"), 3);
    m_raidable = int32FromProto(blueprint, QStringLiteral("raidable"), 1) != 0;
    m_name = name;
    m_plural = plural;
    m_treasures.reset();
    // Matches the clan's place in the registry only if it is the last one adopted. It must be set
    // before initializeValues(), which uses it for the number of nobles and for making the chief.
    m_index = clanCount();
    m_templeSize.clear();
    initializeValues();
}

// Sets the starting stores, people, blessings and chief. It needs the template and m_index in
// place, and it rolls for the cohorts before the chief's ratings, so moving either step changes
// which roll each value gets.
void Clan::initializeValues()
{
    // The name is what templateWithName() searches by, so a clan without one could not be matched
    // to its template again.
    VH_ASSERT(!templateName().isNull(), QStringLiteral("can reconstitute"));
    // Read without the prototype chain, so a template based on an inactive one is not inactive
    // itself. When the mark is absent, m_active keeps its value.
    if (DataBool(PlainValue(m_blueprint, "inactive"))) m_active = false;
    setMainDeity(int32FromProto(m_blueprint, QStringLiteral("mainDeity")));
    // The chapter refuses a template's count beyond these (naming its file); a template made in
    // code is held to them too.
    const auto count = [this](const char* key, int limit) {
        // Holds a count from 0 to its limit: -3 becomes 0, and a number above the limit becomes
        // the limit.
        return std::clamp(int32FromProto(m_blueprint, QString::fromLatin1(key)), 0, limit);
    };
    setGoods(count("goods", kMaxClanStore));
    setHerds(count("herds", kMaxClanStore));
    setHorses(count("horses", kMaxClanStore));
    // Only the healthy part of each estate is written here; counts for other states of health keep
    // what they had.
    m_estates[estate_Commoners][health_Healthy] = count("commoners", kMaxClanPeople);
    // Nobles do not come from the template: the clan with index 1 starts with 8 and any other with
    // 26, whatever the template says.
    m_estates[estate_Nobles][health_Healthy] = m_index == 1 ? 8 : 26;
    m_estates[estate_Warriors][health_Healthy] = count("warriors", kMaxClanPeople);
    // Each cohort gets a roll of its own on top of 18, so the cohorts of one clan can differ in
    // size.
    for (int& cohort : m_cohorts) cohort = Dice::rollSides(3) + 18;
    const ModelWorld& world = ModelWorld::shared();
    // "Mysteries" is found by its name rather than by a fixed position, so the order of the
    // world's blessings can change without touching this loop.
    for (int i = 0; i < kBlessingCount; ++i)
        m_blessings[i] = world.blessingNameAtIndex(i) == QLatin1String("Mysteries") ? 0 : -1;
    // Stays last, as it reads m_index and the template and takes its rolls after those for the
    // cohorts.
    makeBigCheeseWithGender(0);
}

// Makes the chief and the four ratings in two passes: a roll for each rating, then a pick from the
// template's list where there is one. For the player clan it does nothing, so neither its ratings
// nor m_bigCheese change.
void Clan::makeBigCheeseWithGender(int gender)
{
    if (isPlayerClan()) return;
    // A group gets ratings below but no person as its chief.
    if (!isGroup()) m_bigCheese = Person::initBigCheeseWithClan(m_index, gender);
    // This array and `keys` run in parallel: entry i of one must belong to entry i of the other,
    // so a rating added or moved here needs the same change there.
    int* ratings[] = {&m_chiefDaring, &m_chiefGenerosity, &m_chiefGuile, &m_chiefPiety};
    for (int* rating : ratings) *rating = Dice::rollSides(3);
    const char* keys[] = {"chiefDaring", "chiefGenerosity", "chiefGuile", "chiefPiety"};
    for (int i = 0; i < 4; ++i) {
        // Only a list with entries replaces the roll. A list holding just 3 fixes the rating at 3,
        // while a missing key, an empty list or a plain number leaves the rolled value.
        const QVariant choices = PlainValue(m_blueprint, keys[i]);
        if (choices.typeId() == QMetaType::QVariantList && !choices.toList().isEmpty())
            *ratings[i] = randomInt32(choices.toList());
    }
}

void Clan::replaceChiefWithGender(int gender)
{
    if (isPlayerClan()) return;
    const Person* old = findPerson(1);
    // Copied before the new chief is made, because replacing m_bigCheese can destroy the old
    // person and the name with it.
    const QString oldName = old ? old->name() : QString();
    makeBigCheeseWithGender(gender);
    // Without an old chief there is no name to give back; the new chief has been made all the
    // same.
    if (oldName.isNull()) return;
    // The old name is released only after the new chief exists, so it stays locked while that
    // chief is being made. There may be no nursery for the clan, hence the check.
    if (Nursery* nursery = ModelWorld::shared().nurseryForClan(*this)) nursery->unlockName(oldName);
}

// Takes ownership and drops the chief held before. The four chief ratings stay as they are, unlike
// in makeBigCheeseWithGender().
void Clan::setBigCheese(std::unique_ptr<Person> chief) { m_bigCheese = std::move(chief); }

std::optional<QVariantMap> Clan::templateWithName(const QString& name, const QVariantList& templates)
{
    // The first match in list order wins, and the caller gets a copy of it. An entry matches by
    // its own "osl" or by a "templateName" it may inherit, the two keys from which setBlueprint()
    // takes a clan's template name.
    for (const QVariant& entry : templates) {
        const QVariantMap blueprint = entry.toMap();
        if (blueprint.value(QStringLiteral("osl")).toString() == name ||
            stringFromProto(blueprint, QStringLiteral("templateName")) == name)
            return blueprint;
    }
    return std::nullopt;
}

// --- Values of the template ------------------------------------------------------------------

QString Clan::shortName() const { return TemplateString(m_blueprint, "shortName", m_name); }
// Templates write this in lower case, like the default, since councilCap() derives the form that
// opens a sentence from it.
QString Clan::council() const { return TemplateString(m_blueprint, "council", QStringLiteral("rulers")); }
QString Clan::councilCap() const { return stringWithSentenceCapitalization(council()); }
// Singular and plural are looked up separately: a template that sets only "eliteName" still gets
// "elite warriors" as its plural, so a new template should give both. The same holds for the
// regular warriors.
QString Clan::eliteName() const { return TemplateString(m_blueprint, "eliteName", QStringLiteral("elite warrior")); }
QString Clan::elitePlural() const { return TemplateString(m_blueprint, "elitePlural", QStringLiteral("elite warriors")); }
QString Clan::regularName() const { return TemplateString(m_blueprint, "regularName", QStringLiteral("warrior")); }
QString Clan::regularPlural() const { return TemplateString(m_blueprint, "regularPlural", QStringLiteral("warriors")); }

QString Clan::missileType() const
{
    // Unlike council(), a missing value is logged as an error, since a template is expected to
    // name its missiles. The general word returned afterwards keeps the sentence readable.
    const QString missiles = stringFromProto(m_blueprint, QStringLiteral("missiles"));
    if (!missiles.isNull()) return missiles;
    Log::error(QStringLiteral("template for %1 lacks missiles").arg(m_name));
    return QStringLiteral("missiles");
}

QString Clan::missileSingular() const
{
    const QString missile = stringFromProto(m_blueprint, QStringLiteral("missile"));
    if (!missile.isNull()) return missile;
    // Without a singular of its own the plural loses its last letter: "javelins" gives "javelin".
    // A plural not formed with a plain "s" therefore needs "missile" in the template. The test for
    // empty is needed because chopped(1) requires at least one character.
    const QString missiles = missileType();
    return missiles.isEmpty() ? missiles : missiles.chopped(1);
}

QString Clan::terrify() const
{
    // Handled like the missiles: a template without this phrase is logged as an error and gets a
    // general one.
    const QString terrify = stringFromProto(m_blueprint, QStringLiteral("terrify"));
    if (!terrify.isNull()) return terrify;
    Log::error(QStringLiteral("template for %1 lacks terrify").arg(m_name));
    return QStringLiteral("war whoops");
}

// Has neither a default nor a log entry, so callers must be ready for a template that says nothing
// here.
QString Clan::knownFor() const { return stringFromProto(m_blueprint, QStringLiteral("knownFor")); }
// A template without the key gets a fifth, 0.2.
float Clan::auxiliaryFraction() const { return floatFromProto(m_blueprint, QStringLiteral("auxiliaryFraction"), 0.2f); }
int Clan::fatigue() const { return int32FromProto(m_blueprint, QStringLiteral("fatigue")); }
int Clan::willParley() const { return int32FromProto(m_blueprint, QStringLiteral("willParley")); }
bool Clan::hasChariots() const { return boolFromProto(m_blueprint, QStringLiteral("hasChariots")); }
bool Clan::hasHorses() const { return boolFromProto(m_blueprint, QStringLiteral("hasHorses")); }
bool Clan::compatibleWorship() const { return boolFromProto(m_blueprint, QStringLiteral("compatibleWorship")); }

// Kept by setBlueprint() instead of being worked out from the template at each call.
QString Clan::templateName() const { return m_templateName; }

// Replaces the template and the name taken from it together. Texts and traits looked up in the
// template change at once, but stores, people and chief ratings stay until initializeValues()
// runs.
void Clan::setBlueprint(const QVariantMap& blueprint)
{
    m_blueprint = blueprint;
    // Read without the prototype chain: an inherited "osl" would give a template the name of the
    // one it is based on. If it is absent or empty, "templateName" is used, which may be
    // inherited.
    const QVariant osl = PlainValue(m_blueprint, "osl");
    m_templateName = osl.isValid() && !osl.toString().isEmpty() ? osl.toString()
                                                                : stringFromProto(m_blueprint, QStringLiteral("templateName"));
}

// --- Names -----------------------------------------------------------------------------------

QString Clan::an() const { return indefiniteArticleFor(m_name, false); }
QString Clan::anCap() const { return indefiniteArticleFor(m_name, true); }
QString Clan::debugName() const
{
    // The stereotype is added in brackets only when there is one. Passing both texts to a single
    // arg() keeps a percent sign in the clan's name from being taken for a placeholder.
    const QString kind = stereotype();
    return kind.isEmpty() ? m_name : QStringLiteral("%1 (%2)").arg(m_name, kind);
}

QString Clan::debugDescription() const { return QStringLiteral("%1 [%2]").arg(debugName()).arg(m_index); }

QString Clan::debugQuickLookObject() const
{
    return QStringLiteral("%1\n%2").arg(descriptionWithZones(), explanationWithDetail(4));
}

// --- Economy values --------------------------------------------------------------------------

void Clan::setGoods(int goods) { m_goods = qMax(0, goods); }
// As with goods, a negative amount is stored as 0: taking 30 from a herd of 20 leaves 0, not -10.
// There is no upper limit here; initializeValues() applies the one for template counts.
void Clan::setHerds(int herds) { m_herds = qMax(0, herds); }
void Clan::setHorses(int horses) { m_horses = qMax(0, horses); }
// Goes through setGoods(), so a negative amount can empty the store but not take it below 0.
void Clan::addGoodsFromTrade(int goods) { setGoods(m_goods + goods); }

// Nine tenths, rounded down: 55 goods give 495 / 10 = 49, and a single one gives 0. The product is
// formed in 64 bits because nine times a large int would overflow.
int Clan::tradableGoods() const { return int(qint64(m_goods) * 9 / 10); }

int Clan::tradableFood() const
{
    // Depends on the template alone, not on any store of the clan: the default multiplier of 1
    // gives 2.1 * 20 = 42, and 0.5 gives 21. The cast drops any fraction.
    const double multiplier = floatFromProto(m_blueprint, QStringLiteral("foodMultiplier"), 1.0f);
    return int(multiplier * 2.1 * 20);
}

// --- What only the player clan does ----------------------------------------------------------

int Clan::newPersonIndex() const
{
    // Reaching this means the caller took another clan for the player's. The -1 is not a usable
    // index; it only gives the function a value to return after the assertion.
    VH_ASSERT(false, QStringLiteral("newPersonIndex is the player clan's"));
    return -1;
}

// The parameter has no name because it is not used; as it owns the person passed in, that person
// is destroyed with it and does not join the clan.
void Clan::addLeader(std::unique_ptr<Person>)
{
    VH_ASSERT(false, QStringLiteral("addLeader: is the player clan's"));
}
