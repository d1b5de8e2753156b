// A named family (bloodline) that persons belong to, and the class-level registry of the
// game's families, numbered from 1 in the order they were added; persons, script values and
// saves name a family by that number, its key.
#pragma once

#include "utilities/PersistentObject.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class SaveFile;

class Lineage : public PersistentObject {
    VH_PROPERTIES(Lineage)
public:
    Lineage() = default;

    // --- The registry -----------------------------------------------------------------------
    // A new family, appended; its key is the new count.
    static Lineage* addLineageWithName(const QString& name, const QString& plural);
    static QList<Lineage*> allLineages();
    static int lineageCount();
    // The family with that key; null for a key outside 1 ... lineageCount().
    static Lineage* lineageWithKey(int key);
    // A uniformly random family (one draw); the registry must not be empty.
    static Lineage* randomLineage();
    static void reset();
    // The count, then each family's record.
    static void saveRegistryTo(SaveFile& file);
    // Replaces the registry with the saved one. A record whose key is not its place raises
    // SavedRecordException.
    static void initializeFrom(SaveFile& file);

    // --- One family ---------------------------------------------------------------------------
    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString plural() const { return m_plural; }
    void setPlural(const QString& plural) { m_plural = plural; }
    // "an" before a name beginning with a capital vowel, otherwise "a".
    QString an() const;

    QStringList int32Properties() const override;
    QStringList stringProperties() const override;

private:
    int m_key = 0;
    QString m_name;
    QString m_plural;
};
