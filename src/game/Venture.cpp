// Venture definitions (their data file and lookup) and the active ventures' save record.
#include "game/Venture.h"

#include "utilities/CVLua.h"
#include "utilities/KeptBuild.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SaveFile.h"
#include "utilities/StringCategories.h"

namespace {

// Built on first use and shared by every caller. The entries are shared pointers, so an
// ActiveVenture keeps its definition alive even after a load replaces the list.
std::vector<std::shared_ptr<const Venture>>& ventureList()
{
    static std::vector<std::shared_ptr<const Venture>> list;
    return list;
}

// The table the list was built from: the same table again leaves the list as it is.
KeptBuild<bool>& ventureListSource()
{
    static KeptBuild<bool> source;
    return source;
}

}  // namespace

// The record keys that loadVenturesFrom() can set, each tied to its member. A new member that the
// data file fills needs its entry here.
const PropertyTable& Venture::propertyTable()
{
    static const PropertyTable table{{
        kv::field("ventureID", &Venture::m_ventureID),
        kv::field("name", &Venture::m_name),
        kv::field("explanation", &Venture::m_explanation),
        kv::field("skill", &Venture::m_skill),
        kv::field("canBeKing", &Venture::m_canBeKing),
        kv::field("mustBeEnabled", &Venture::m_mustBeEnabled),
        kv::field("religionModifiers", &Venture::m_religionModifiers),
        kv::field("tutorial", &Venture::m_tutorial),
        kv::field("whyNot", &Venture::m_whyNot),
    }};
    return table;
}

void Venture::loadVenturesFrom(const QString& path)
{
    auto& list = ventureList();
    if (RunningUnitTests() && !list.empty()) return;
    const QVariant data = CVLua::loadFromURL(path);
    if (ventureListSource().find(data)) return;
    // Until keep() below, no table counts as the source, so a load left early by an exception is
    // not mistaken for a finished one next time.
    ventureListSource().forget();
    std::vector<std::shared_ptr<const Venture>> loaded;
    // Data that is not a list counts as no records: the list ends up empty.
    const QVariantList records = data.typeId() == QMetaType::QVariantList ? data.toList() : QVariantList();
    for (const QVariant& entry : records) {
        auto venture = std::make_shared<Venture>();
        const QVariantMap record = entry.toMap();
        // A QVariantMap runs in key order, not in the order the file wrote the fields, so no field
        // may depend on another being set first.
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            QString error;
            VH_ASSERT(venture->trySetValueForKey(it.value(), it.key(), &error),
                      QStringLiteral("%1: venture record: %2").arg(path, error));
        }
        // The member starts at 0, so a record that leaves out its skill fails here too.
        VH_ASSERT(venture->m_skill != 0, QStringLiteral("Invalid skill in %1").arg(venture->m_ventureID));
        for (const auto& other : loaded)
            VH_ASSERT(other->m_ventureID != venture->m_ventureID,
                      QStringLiteral("duplicate venture %1").arg(venture->m_ventureID));
        loaded.push_back(std::move(venture));
    }
    list = std::move(loaded);
    ventureListSource().keep(data, true);
}

const std::vector<std::shared_ptr<const Venture>>& Venture::allVentures()
{
    return ventureList();
}

std::shared_ptr<const Venture> Venture::ventureWithID(const QString& ventureID)
{
    for (const auto& venture : ventureList())
        if (caseInsensitiveEquals(venture->m_ventureID, ventureID)) return venture;
    return nullptr;
}

// Both must go together: with the source still remembered, loading the same table again would
// return early and leave the list empty.
void Venture::resetForTesting()
{
    ventureList().clear();
    ventureListSource().forget();
}

// The keys are text and are compared as numbers: with {"3": 2, "5": 4}, deity 5 gets 4 and deity 7
// gets 0.
qint32 Venture::religionModifierForDeity(qint32 deity) const
{
    for (auto it = m_religionModifiers.cbegin(); it != m_religionModifiers.cend(); ++it) {
        bool ok = false;
        // toInt() gives 0 for a key that is no number; without `ok` such a key would match deity
        // 0.
        if (it.key().toInt(&ok) == deity && ok) return it.value().toInt();
    }
    return 0;
}

bool Venture::isFeast() const
{
    return m_ventureID == QLatin1String("venture_Feast") || m_ventureID == QLatin1String("venture_FeastNeighbors");
}

// --- Active ventures --------------------------------------------------------------------------

std::unique_ptr<ActiveVenture> ActiveVenture::ventureWithVenture(std::shared_ptr<const Venture> venture)
{
    auto active = std::make_unique<ActiveVenture>();
    // A null definition is accepted here and fails only in saveTo().
    active->m_venture = std::move(venture);
    return active;
}

// initFrom() reads these four values back in the same order, so the two must change together.
void ActiveVenture::saveTo(SaveFile& file) const
{
    VH_ASSERT(m_venture != nullptr, QStringLiteral("venture exists"));
    file.outputString(m_venture->ventureID());
    file.outputInt32(began);
    file.outputInt32(ends);
    file.outputInt32(leader);
}

void ActiveVenture::initFrom(SaveFile& file)
{
    const QString ventureID = file.readString();
    VH_ASSERT(!ventureID.isNull(), QStringLiteral("ActiveVenture template is non-empty"));
    // For an earlier chapter's file the id is read but not looked up, so a fresh object keeps a
    // null definition and isFeast() answers false.
    if (!file.previousChapter()) {
        m_venture = Venture::ventureWithID(ventureID);
        VH_ASSERT(m_venture != nullptr, QStringLiteral("ActiveVenture template exists"));
    }
    // Read in either case, so that the file stands at the next record afterwards.
    began = file.readInt32();
    ends = file.readInt32();
    leader = file.readInt32();
}

QString ActiveVenture::description(const QString& leaderName) const
{
    // Both texts go in through one arg() call, so a "%2" inside the id would not be taken for a
    // placeholder.
    return QStringLiteral("ActiveVenture %1 %2").arg(m_venture ? m_venture->ventureID() : QString(), leaderName);
}
