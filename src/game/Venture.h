// Ventures: undertakings the player clan starts for several turns under one leader (a feast,
// for example). `Venture` is the definition of one kind, read from the chapter's data file
// "Ventures" when a game starts or loads; `ActiveVenture` is one under way, held and saved by the
// player clan. Definitions are never saved: a loaded game finds them again by id.
#pragma once

#include "platform/KeyValue.h"
#include "utilities/PersistentObject.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

class SaveFile;

class Venture : public KeyValueCoding {
    VH_PROPERTIES(Venture)
public:
    // Reads the data file (a list of records, one per venture) in file order, replacing the
    // list. Under the test runner a list that already holds definitions is kept. A record with
    // skill 0 fails "Invalid skill in %@", a repeated id "duplicate venture %@"; a file that
    // does not run raises LuaLoadException.
    static void loadVenturesFrom(const QString& path);
    static const std::vector<std::shared_ptr<const Venture>>& allVentures();
    // The first definition whose id equals `ventureID` ignoring case; null when none.
    static std::shared_ptr<const Venture> ventureWithID(const QString& ventureID);
    // Tests: forgets every definition.
    static void resetForTesting();

    const QString& ventureID() const { return m_ventureID; }
    const QString& name() const { return m_name; }
    const QString& explanation() const { return m_explanation; }
    qint32 skill() const { return m_skill; }
    bool canBeKing() const { return m_canBeKing; }
    bool mustBeEnabled() const { return m_mustBeEnabled; }
    bool tutorial() const { return m_tutorial; }
    const QString& whyNot() const { return m_whyNot; }
    // Deity number (as a key) to what a worshipper of that deity adds to the skill.
    const QVariantMap& religionModifiers() const { return m_religionModifiers; }
    qint32 religionModifierForDeity(qint32 deity) const;
    // Exactly "venture_Feast" or "venture_FeastNeighbors".
    bool isFeast() const;

private:
    QString m_ventureID;
    QString m_name;
    QString m_explanation;
    qint32 m_skill = 0;
    bool m_canBeKing = false;
    bool m_mustBeEnabled = false;
    QVariantMap m_religionModifiers;
    bool m_tutorial = false;
    QString m_whyNot;
};

class ActiveVenture : public Persistable {
public:
    ActiveVenture() = default;
    // A venture of that definition; began, ends and leader stay 0 until the player clan sets them.
    static std::unique_ptr<ActiveVenture> ventureWithVenture(std::shared_ptr<const Venture> venture);

    // The record: the venture's id, began, ends, leader. Without a definition the assertion
    // "venture exists" fails.
    void saveTo(SaveFile& file) const override;
    // The id must be there ("ActiveVenture template is non-empty") and, unless the file is an
    // earlier chapter's, name a known definition ("ActiveVenture template exists").
    void initFrom(SaveFile& file) override;

    const std::shared_ptr<const Venture>& venture() const { return m_venture; }
    bool isFeast() const { return m_venture && m_venture->isFeast(); }
    // "ActiveVenture <id> <leader's name>".
    QString description(const QString& leaderName) const;

    qint32 began = 0;
    qint32 ends = 0;
    qint32 leader = 0;

private:
    std::shared_ptr<const Venture> m_venture;
};
