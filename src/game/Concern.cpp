// Concerns: the template catalogue, the constructors, the rules, the texts and the record.
#include "game/Concern.h"

#include "utilities/CVLua.h"
#include "utilities/KeptBuild.h"
#include "game/Game.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SaveFile.h"
#include "utilities/StringCategories.h"

#include <QFileInfo>
#include <vector>

namespace {

// Keeps a catalogue of concern templates and makes individual concerns from them. loadConcernsFrom
// checks and fills the catalogue, which must happen before a concern is made by ID or restored
// from a current record. A concern copies its template's fixed fields and adds its own value, end
// time, clan and reason; the rules and texts are then worked out from these on demand. A saved
// record holds only the individual part, and initFrom fetches the rest from the catalogue by
// concernID.
std::vector<std::unique_ptr<Concern>>& catalogue()
{
    static std::vector<std::unique_ptr<Concern>> templates;
    return templates;
}

// The table the catalogue was built from: the same table again leaves the catalogue as it is.
KeptBuild<bool>& concernCatalogueSource()
{
    static KeptBuild<bool> source;
    return source;
}

// One generic concern per management screen: the player clan shows a screen's quasi-treasures
// as its generic concern.
constexpr int kGenericConcerns[] = {concern_ClanGeneric,      concern_MagicGeneric, concern_MapGeneric,
                                    concern_RelationsGeneric, concern_WarGeneric,   concern_WealthGeneric};

// The running game's time; 0 without a game.
int currentTime()
{
    const Game* game = Game::sharedGamePointer();
    return game ? game->time() : 0;
}

}  // namespace

const PropertyTable& Concern::propertyTable()
{
    // The six getter entries at the end are computed on each read and have no setter. Reading
    // "name" goes through name(), which may take it from the change text.
    static const PropertyTable table{{
        kv::accessor("concernID", &Concern::concernID, &Concern::setConcernID),
        kv::accessor("type", &Concern::type, &Concern::setType),
        kv::accessor("screen", &Concern::screen, &Concern::setScreen),
        kv::accessor("secondScreen", &Concern::secondScreen, &Concern::setSecondScreen),
        kv::accessor("value", &Concern::value, &Concern::setValue),
        kv::accessor("ends", &Concern::ends, &Concern::setEnds),
        kv::accessor("lastChangeText", &Concern::lastChangeText, &Concern::setLastChangeText),
        kv::accessor("lastChangeTime", &Concern::lastChangeTime, &Concern::setLastChangeTime),
        kv::accessor("lastChangeValue", &Concern::lastChangeValue, &Concern::setLastChangeValue),
        kv::accessor("clan", &Concern::clan, &Concern::setClan),
        kv::accessor("favorable", &Concern::favorable, &Concern::setFavorable),
        kv::accessor("omenSaga", &Concern::omenSaga, &Concern::setOmenSaga),
        kv::accessor("omenText", &Concern::omenText, &Concern::setOmenText),
        kv::accessor("zone", &Concern::zone, &Concern::setZone),
        kv::accessor("name", &Concern::name, &Concern::setName),
        kv::accessor("positiveName", &Concern::positiveName, &Concern::setPositiveName),
        kv::accessor("justWhy", &Concern::justWhy, &Concern::setJustWhy),
        kv::accessor("person1", &Concern::person1, &Concern::setPerson1),
        kv::accessor("person2", &Concern::person2, &Concern::setPerson2),
        kv::getter("priority", &Concern::priority),
        kv::getter("whyText", &Concern::whyText),
        kv::getter("isGeneric", &Concern::isGeneric),
        kv::getter("dashboardText", &Concern::dashboardText),
        kv::getter("isNegative", &Concern::isNegative),
        kv::getter("isPositive", &Concern::isPositive),
    }};
    return table;
}

// --- The catalogue ------------------------------------------------------------------------------

void Concern::loadConcernsFrom(const QString& path)
{
    // In unit tests the first catalogue loaded stays, whatever path is given later, until
    // resetCatalogueForTesting empties it.
    if (RunningUnitTests() && !catalogue().empty()) return;
    const QVariant loaded = CVLua::loadFromURL(path);
    // Returning here also keeps the template pointers given out by templateWithID and allOmens
    // valid; a rebuild destroys the objects behind them.
    if (concernCatalogueSource().find(loaded)) return;
    // Forgotten before the checks below. If one of them fails, the catalogue is empty, and a
    // remembered table would make the next load of it return early and leave it empty.
    concernCatalogueSource().forget();
    catalogue().clear();

    const QString fileName = QFileInfo(path).fileName();
    VH_ASSERT(loaded.typeId() == QMetaType::QVariantList,
              QStringLiteral("%1: the concern templates are not a list").arg(fileName));

    // Built aside, so that a template refused half way leaves the catalogue empty.
    std::vector<std::unique_ptr<Concern>> templates;
    // Counted from 1, for the error messages only.
    int position = 0;
    for (const QVariant& entry : loaded.toList()) {
        ++position;
        VH_ASSERT(entry.typeId() == QMetaType::QVariantMap,
                  QStringLiteral("%1: concern template %2 is not a dictionary").arg(fileName).arg(position));
        auto concern = std::make_unique<Concern>();
        const QVariantMap fields = entry.toMap();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            QString error;
            VH_ASSERT(concern->trySetValueForKey(it.value(), it.key(), &error),
                      QStringLiteral("%1: concern template %2: %3").arg(fileName).arg(position).arg(error));
        }
        // The checks wait until all keys of the entry are set, because the order of the keys says
        // nothing about which field arrives first. Zero means that the field was not given.
        VH_ASSERT(concern->m_concernID != 0,
                  QStringLiteral("Invalid or missing concernID for %1").arg(concern->m_name));
        VH_ASSERT(concern->m_type != 0, QStringLiteral("Invalid or missing type for %1").arg(concern->m_concernID));
        VH_ASSERT(concern->m_screen != 0, QStringLiteral("Invalid or missing screen for %1").arg(concern->m_concernID));
        // An omen made by ID takes its value from the template, so the template must supply one.
        // Other types get theirs from whoever makes the concern.
        VH_ASSERT(concern->m_type != kOmenConcern || concern->m_value != 0,
                  QStringLiteral("Invalid omen value for %1").arg(concern->m_concernID));
        // templateWithID returns the first match, so a second template with the same ID could
        // never be reached.
        for (const auto& held : templates)
            VH_ASSERT(held->m_concernID != concern->m_concernID,
                      QStringLiteral("duplicate concern %1").arg(concern->m_concernID));
        templates.push_back(std::move(concern));
    }
    // Reached only when every template has passed. The source is remembered after the swap, so it
    // always describes a complete catalogue.
    catalogue() = std::move(templates);
    concernCatalogueSource().keep(loaded, true);
}

void Concern::resetCatalogueForTesting()
{
    // Both go together: with the source still remembered, loading the same table again would
    // return early and leave no templates.
    catalogue().clear();
    concernCatalogueSource().forget();
}

int Concern::templateCount() { return int(catalogue().size()); }

const Concern* Concern::templateWithID(int concernID)
{
    for (const auto& concern : catalogue())
        if (concern->m_concernID == concernID) return concern.get();
    // An unknown ID ends in an assertion and not in a null result, which is why callers use the
    // pointer without testing it.
    VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("concernWithID: %1 had no template").arg(concernID));
}

void Concern::copyTemplateFields(const Concern& source)
{
    // Only what all concerns of one ID share. Value, end time, change text, clan and persons
    // belong to the single concern and are left alone, so initFrom can call this after loading
    // them.
    m_type = source.m_type;
    m_screen = source.m_screen;
    m_secondScreen = source.m_secondScreen;
    m_name = source.m_name;
    m_omenSaga = source.m_omenSaga;
    m_omenText = source.m_omenText;
    m_zone = source.m_zone;
    m_positiveName = source.m_positiveName;
    m_favorable = source.m_favorable;
    m_justWhy = source.m_justWhy;
}

ConcernPtr Concern::concernWithID(int concernID)
{
    const Concern* source = templateWithID(concernID);
    auto concern = std::make_unique<Concern>();
    concern->m_concernID = source->m_concernID;
    concern->copyTemplateFields(*source);
    concern->m_lastChangeTime = currentTime();
    // Only omens inherit the template's value; other types keep the default until the caller sets
    // one.
    if (source->m_type == kOmenConcern) concern->m_value = source->m_value;
    return concern;
}

ConcernPtr Concern::concernWithID(int concernID, const QString& why, int value, int duration, int clan)
{
    ConcernPtr concern = concernWithID(concernID);
    concern->m_value = value;
    concern->m_lastChangeValue = value;
    // The end is an absolute time: a duration of 10 given at time 40 ends at 50. Adding the time
    // to a duration of kEndless gives an end above kEndless, so endlessness has to be tested with
    // >=.
    concern->m_ends = currentTime() + duration;
    concern->m_lastChangeText = why;
    concern->m_clan = clan;
    return concern;
}

ConcernPtr Concern::omenWithID(int concernID)
{
    ConcernPtr omen = concernWithID(concernID);
    // concernWithID accepts a template of any type, so the type is tested on the finished concern.
    VH_ASSERT(omen->m_type == kOmenConcern, QStringLiteral("omenWithID: %1 template not omen").arg(concernID));
    VH_ASSERT(omen->m_value != 0, QStringLiteral("Invalid omen value for %1").arg(concernID));
    omen->m_ends = currentTime() + kOmenTurns;
    return omen;
}

QList<const Concern*> Concern::allOmens()
{
    // The pointers belong to the catalogue and hold only until it is rebuilt or reset.
    QList<const Concern*> omens;
    for (const auto& concern : catalogue())
        if (concern->m_type == kOmenConcern) omens.append(concern.get());
    return omens;
}

// --- Rules ----------------------------------------------------------------------------------------

bool Concern::cancelsConcern(const Concern& other) const
{
    if (isGeneric()) return false;
    // Endless concerns made at different times can have different ends, so two of them count as
    // ending together; otherwise the ends must be equal.
    const bool bothEndless = m_ends >= kEndless && other.m_ends >= kEndless;
    if (!bothEndless && m_ends != other.m_ends) return false;
    if (m_concernID != other.m_concernID) return false;
    // Opposite values cancel, such as 3 and -3, and so do two zeros. The sum is taken in 64 bits
    // so that large values cannot overflow.
    if (qint64(m_value) + other.m_value != 0) return false;
    return m_clan != 1 && other.m_clan != 1;
}

void Concern::ageWarning()
{
    VH_ASSERT(m_type == kWarningConcern, QStringLiteral("Not a warning"));
    // Steps from 1 (high) to -1 (normal) to -2 (low), where it stays; 0 is never a stage. The else
    // keeps a high warning from falling two steps in one call.
    if (m_value == 1) m_value = -1;
    else if (m_value == -1) m_value = -2;
}

qint64 Concern::priority() const
{
    // Widened first, so that the additions and the negation below cannot overflow an int.
    const qint64 value = m_value;
    switch (m_type) {
    case kOngoingConcern: {
        // The base is 4 when at most 55 units of time remain and 1 otherwise: at time 100 an end
        // of 155 gives 4 and an end of 156 gives 1.
        const qint64 recent = qint64(m_ends) - currentTime() <= 55 ? 4 : 1;
        qint64 base = recent;
        // These two reasons push the concern down the order: a base of 4 becomes 2 or 0, a base of
        // 1 becomes -1 or -3.
        if (m_lastChangeText.contains(QStringLiteral("Protection||Sorvan"))) base = recent - 2;
        else if (m_lastChangeText.contains(QStringLiteral("Undead Livestock"))) base = recent - 4;
        if (m_concernID == concern_FoodBounty) return base + value;
        // The two stress concerns ignore the base altogether, so neither the time left nor the
        // reason changes their place.
        if (m_concernID == concern_GrazingStress || m_concernID == concern_FieldsStress) return value + 10;
        // Priority grows with the size of the value in either direction, with 2 extra for positive
        // values. With base 4, a value of 3 gives 9 and a value of -3 gives 7.
        return value >= 1 ? base + value + 2 : base - value;
    }
    case kTransientConcern:
        return 25;
    case kWarningConcern:
        // High gives 30, normal 20 and low 0, so a transient concern at 25 ranks between a high
        // and a normal warning.
        return m_value == 1 ? 30 : m_value == -2 ? 0 : 20;
    case kOmenConcern:
        return 15;
    case kPermanentConcern:
        // Fields stress of 1 or more is lifted by 6 over the common rule: a value of 1 gives 6
        // instead of 0.
        return m_concernID == concern_FieldsStress && m_value >= 1 ? value + 5 : value - 1;
    default:
        return -1;
    }
}

bool Concern::isGeneric() const
{
    for (int generic : kGenericConcerns)
        if (m_concernID == generic) return true;
    return false;
}

bool Concern::isNegative() const
{
    // A value of 0 counts as negative here, so an unmarked concern is always one or the other.
    // Warnings and omens are neither.
    return m_type != kWarningConcern && m_type != kOmenConcern && m_favorable == 0 && m_value >= 0;
}

bool Concern::isPositive() const
{
    if (m_type == kWarningConcern || m_type == kOmenConcern) return false;
    // A favorable of 1 is positive whatever the value, and 2 is never positive; isNegative accepts
    // only 0, so 2 belongs to neither side.
    return m_favorable == 1 || (m_favorable != 2 && m_value < 0);
}

// --- Texts ----------------------------------------------------------------------------------------

bool Concern::reasonCarriesName() const { return m_lastChangeText.indexOf(QLatin1Char('|')) > 0; }

QString Concern::name() const
{
    // The part before the first bar replaces the template's name: "Flood|the river rose" is named
    // "Flood".
    if (reasonCarriesName()) return m_lastChangeText.left(m_lastChangeText.indexOf(QLatin1Char('|')));
    return m_name;
}

QString Concern::dashboardText() const
{
    // A name carried by the reason wins even over the positive name, since it is the more
    // particular one.
    if (!m_positiveName.isNull() && m_value < 0 && !reasonCarriesName()) return m_positiveName;
    return name();
}

QString Concern::whyText() const
{
    const qsizetype bar = m_lastChangeText.indexOf(QLatin1Char('|'));
    // What follows the first bar, or the whole text when there is none.
    const QString part = bar < 0 ? m_lastChangeText : m_lastChangeText.mid(bar + 1);
    // A doubled bar asks for the reason as it stands, with no joining word: "Protection||Sorvan"
    // leaves "|Sorvan" here and returns "Sorvan".
    if (part.startsWith(QLatin1Char('|'))) return part.mid(1);
    // A concern made without a reason has none to word.
    if (part.isEmpty()) return part;
    // These settings show the bare reason; 4 does so only while the concern is positive, so the
    // same concern can change its wording when its value changes sign.
    if (m_justWhy == 1 || m_justWhy == 2 || (m_justWhy == 4 && isPositive())) return part;
    // The last change went against the present sign: a change of 2 on a value now at -3 reads
    // "despite". If either is 0, the word is "because".
    const bool despite = (m_lastChangeValue > 0 && m_value < 0) || (m_lastChangeValue < 0 && m_value > 0);
    return QStringLiteral("%1 %2").arg(despite ? QStringLiteral("despite") : QStringLiteral("because"), part);
}

QString Concern::description() const
{
    // One arg call fills all four places at once, so a percent sign inside a name or reason is not
    // taken for a placeholder.
    QString text = QStringLiteral("%1 %2 %3 {%4}")
                       .arg(ConcernIDDescription(m_concernID), ConcernTypeDescription(m_type), name(),
                            stringByTruncatingAfter(m_lastChangeText, 14));
    // A warning's value is a stage and not an amount, so it is shown as a word. Values outside the
    // three stages add nothing.
    if (m_type == kWarningConcern) {
        if (m_value == -2) text += QStringLiteral(" [low]");
        else if (m_value == -1) text += QStringLiteral(" [normal]");
        else if (m_value == 1) text += QStringLiteral(" [high]");
    } else if (m_value != 0) {
        if (m_type == kOmenConcern) text += QStringLiteral(" %1").arg(OmenBalanceDescription(m_value));
        else text += QString::asprintf(" %+d", m_value);
    }
    text += QStringLiteral(" p%1").arg(priority());
    if (m_ends >= 1) text += QStringLiteral(" (ends %1)").arg(m_ends);
    return text;
}

// --- The saved record -------------------------------------------------------------------------------

QStringList Concern::int32PropertiesForVersion(qint32 version) const
{
    // The type, screens and name are not listed, because initFrom takes them from the template. A
    // changed template therefore also changes concerns restored from older saves.
    return PropertiesForVersion({{"concernID"},
                                 {"value"},
                                 {"ends"},
                                 {"lastChangeTime"},
                                 {"lastChangeValue"},
                                 {"clan"},
                                 {"person1", 14},
                                 {"person2", 14}},
                                version);
}

QStringList Concern::stringProperties() const { return {QStringLiteral("lastChangeText")}; }

void Concern::initFrom(SaveFile& file)
{
    // Must come first: the ID that picks the template is read here.
    loadPropertiesFrom(file);
    if (file.previousChapter()) {
        // The template lookup is skipped for a previous chapter's record, because templateWithID
        // stops on an ID that the present catalogue does not hold. Such a concern has this fixed
        // name, and its other template fields keep their defaults.
        m_name = QStringLiteral("previousChapter");
        return;
    }
    copyTemplateFields(*templateWithID(m_concernID));
}
