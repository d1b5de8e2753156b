// The combat rules' data: what the chapter's combat file ("Combat", read once and again after a
// saved battle is loaded) gives — the tactic options (CombatOption), the table of outcomes of a
// disengaged round by our option and theirs, the battle rituals' texts and the morale threshold —
// and the three casualty tables built into the program.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class Chapter;

// One row of a casualty table: percent and minimum of regulars killed, elite killed, regulars
// wounded and elite wounded, in the order the rows are applied from.
struct CasualtyRow {
    int regularKilledPercent, regularKilledMinimum;
    int eliteKilledPercent, eliteKilledMinimum;
    int regularWoundedPercent, regularWoundedMinimum;
    int eliteWoundedPercent, eliteWoundedMinimum;
};

class CombatTables {
public:
    CombatTables() = delete;

    // Loads the running game's combat file (the chapter's data file "Combat"). False, with the
    // reason logged, when there is no game, no file, or the file could not be read or has no
    // disengaged table; the tables then stay unloaded and the next combat tries again.
    static bool initializeFromLua();
    // The same for that chapter's combat file.
    static bool initializeFromLua(const Chapter& chapter);
    // Loads the file at `path`; the same answer.
    static bool loadFromFile(const QString& path);
    // Loads the tables from a file's result (`source` names it in messages). Every data error is
    // logged, naming the file and the record; answers the count of errors, or -1 when the data
    // has no disengaged table (nothing is kept then).
    static int loadFromData(const QVariantMap& data, const QString& source);
    // The tables are loaded when the disengaged table is present.
    static bool isLoaded();
    // Forgets the tables and the options (tests).
    static void reset();

    // disengaged[our option key][their option key] → the outcome entry.
    static const QVariantMap& disengaged();
    // The outcome entry of a pair of options; an empty map when the table has none.
    static QVariantMap disengagedEntry(const QString& ourKey, const QString& theirKey);
    static const QVariantList& rituals();
    // 3 until a file sets "moraleThreshold"; a file without the key keeps the value before.
    static int moraleThreshold();
    // The text of a battle ritual performed by a side (kUs: "us", else "them"); null when the
    // file has no such ritual.
    static QString textForRitualBy(const QString& ritual, int side);

    // The row of a casualty type (10 and 19 share one table of levels 1 to 5, 11 has its own, 12
    // has levels 1 and 2). A level outside the table fails "valid casualty class %d"; any other
    // type fails "CasualtyType %d not handled".
    static const CasualtyRow& casualtyRow(int type, int level);
    // The highest level of a casualty type's table.
    static int casualtyLevels(int type);
};
