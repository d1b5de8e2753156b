// The second culture's nursery: its own tables, its families (the lineage registry), its own
// religion fix-up, and the named women that scenes add to the player clan.
#pragma once

#include "model/Nursery.h"

#include <QStringList>

class SaskaronNursery : public Nursery {
public:
    explicit SaskaronNursery(int chapterCode);

    // Name and plural alternating: every pair but one drawn at random becomes a family, in
    // order; the result must be seven families ("right number").
    void setFamilies(const QStringList& namesAndPlurals);
    void fixReligionFor(Person& person, const NurseryFace& face, int mainMaleDeity) override;
    // A woman of the player clan with the name and age; answers a person value for her.
    OSLValue addPersonNamed(const QString& name, int age, const QVariantMap& info) override;

protected:
    bool applyDataKey(const QString& key, const QVariant& value) override;
};
