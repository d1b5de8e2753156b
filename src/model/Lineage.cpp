// Families and their registry: adding, finding by key, the random family, the saved registry.
#include "model/Lineage.h"

#include "model/ModelLimits.h"
#include "utilities/RandomPicks.h"
#include "utilities/SaveFile.h"
#include "utilities/TextPhrases.h"

namespace {

// Each family sits at its key - 1. The registry owns the families through pointers, so a Lineage*
// stays good while the vector grows.
std::vector<std::unique_ptr<Lineage>>& LineageRegistry()
{
    static std::vector<std::unique_ptr<Lineage>> registry;
    return registry;
}

}  // namespace

// "an" can only be read: it is worked out from the name, so it is also absent from the property
// lists below.
const PropertyTable& Lineage::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("key", &Lineage::key, &Lineage::setKey),
        kv::accessor("name", &Lineage::name, &Lineage::setName),
        kv::accessor("plural", &Lineage::plural, &Lineage::setPlural),
        kv::getter("an", &Lineage::an),
    }};
    return table;
}

QStringList Lineage::int32Properties() const { return {QStringLiteral("key")}; }
QStringList Lineage::stringProperties() const { return {QStringLiteral("name"), QStringLiteral("plural")}; }

QString Lineage::an() const { return indefiniteArticleFor(m_name, false); }

Lineage* Lineage::addLineageWithName(const QString& name, const QString& plural)
{
    auto lineage = std::make_unique<Lineage>();
    // The key is taken before the family is appended: the first gets 1, and with three registered
    // the next gets 4.
    lineage->m_key = int(LineageRegistry().size()) + 1;
    lineage->m_name = name;
    lineage->m_plural = plural;
    LineageRegistry().push_back(std::move(lineage));
    return LineageRegistry().back().get();
}

QList<Lineage*> Lineage::allLineages()
{
    QList<Lineage*> all;
    for (const auto& lineage : LineageRegistry()) all.append(lineage.get());
    return all;
}

int Lineage::lineageCount() { return int(LineageRegistry().size()); }

Lineage* Lineage::lineageWithKey(int key)
{
    if (key < 1 || key > lineageCount()) return nullptr;
    return LineageRegistry()[size_t(key - 1)].get();
}

Lineage* Lineage::randomLineage() { return randomElement(allLineages()); }

// Destroys the families, so pointers handed out earlier must not be used again; keys restart at 1.
void Lineage::reset() { LineageRegistry().clear(); }

// The count goes first and the families follow in key order, as initializeFrom expects.
void Lineage::saveRegistryTo(SaveFile& file)
{
    file.outputCount(LineageRegistry().size());
    for (const auto& lineage : LineageRegistry()) lineage->saveTo(file);
}

void Lineage::initializeFrom(SaveFile& file)
{
    const qint32 count = file.readInt32();
    if (count < 0 || count > kMaxSavedContainerCount)
        throw SavedRecordException(QStringLiteral("Saved families: count %1 out of range").arg(count));
    // Loading into a separate vector leaves the registry untouched if a record throws.
    std::vector<std::unique_ptr<Lineage>> loaded;
    for (qint32 i = 0; i < count; ++i) {
        auto lineage = std::make_unique<Lineage>();
        lineage->initFrom(file);
        // lineageWithKey looks up by place, so a key that differs from its place would find the
        // wrong family.
        if (lineage->m_key != i + 1)
            throw SavedRecordException(QStringLiteral("Saved family %1 (%2): key %3 is not its place")
                                           .arg(i + 1)
                                           .arg(lineage->m_name)
                                           .arg(lineage->m_key));
        loaded.push_back(std::move(lineage));
    }
    LineageRegistry() = std::move(loaded);
}
