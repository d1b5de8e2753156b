// A league of clans (a tribe) with one royal clan that gives it its king: its members as a
// script value, clans joining and leaving, the royal clan; and the class-level list of every
// federation, counted from 1. A clan records its federation in `tribe` and its royal status in
// `royal`. The game's save keeps no federations: the list's record is a bare count.
#pragma once

#include "platform/KeyValue.h"
#include "script/OSLValue.h"

#include <QList>
#include <QString>
#include <memory>

class Clan;
class SaveFile;

class Federation : public KeyValueCoding {
    VH_PROPERTIES(Federation)
public:
    // initWithName: a new federation at the end of the list (its index the list's count).
    static Federation* initWithName(const QString& name);
    ~Federation() override;
    Federation(const Federation&) = delete;
    Federation& operator=(const Federation&) = delete;

    // --- The list ------------------------------------------------------------------------------
    static QList<Federation*> allFederations();
    // The index must be at least 1 ("anIndex > 0") and within the list ("No federation list").
    static Federation* federationWithIndex(int index);
    // The same, or null for an index outside the list (what script values ask).
    static Federation* federationIfAny(int index);
    static void reset();
    // The number of federations, and nothing else.
    static void saveTo(SaveFile& file);
    // Reads that number and drops it.
    static void initializeFrom(SaveFile& file);

    // --- Fields --------------------------------------------------------------------------------
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int index() const { return m_index; }
    const OSLValue& clans() const { return m_clans; }
    const OSLValue& quitClans() const { return m_quitClans; }
    int royalClan() const { return m_royalClan; }
    bool provisionalLeader() const { return m_provisionalLeader; }
    void setProvisionalLeader(bool on) { m_provisionalLeader = on; }
    bool reallyHaveLeader() const { return !m_provisionalLeader; }
    int leaderGender() const { return m_leaderGender; }
    void setLeaderGender(int gender) { m_leaderGender = gender; }
    QString leaderName() const { return m_leaderName; }
    void setLeaderName(const QString& name) { m_leaderName = name; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    qint64 attitude() const { return m_attitude; }
    void setAttitude(qint64 attitude) { m_attitude = attitude; }
    // It has at least one member.
    bool isActive() const { return m_clans.count() > 0; }

    // --- Membership ----------------------------------------------------------------------------
    // False, with a logged error, for a clan already in a federation.
    bool joinClan(Clan* clan);
    // False, with a logged error, for a clan not of this federation.
    bool leaveClan(Clan* clan);
    // Clan index, 0 for none.
    void setRoyalClan(int clan);
    // A random member becomes the royal clan; none when no member is left.
    void pickRandomLeader();

    // "<name> [<index>]", for the log.
    QString description() const;

private:
    explicit Federation(const QString& name, int index);

    QString m_name;
    int m_index = 0;
    OSLValue m_clans;
    OSLValue m_quitClans;
    int m_royalClan = 0;
    bool m_provisionalLeader = false;
    int m_leaderGender = 0;
    QString m_leaderName;
    int m_type = 0;
    qint64 m_attitude = 0;
};
