// The nurseries' compiled tables: portrait faces, the religion-and-skill sets of each
// occupation, and the personality masks, for the two cultures. The decks that saves keep hold
// indices into these tables, so the order of every table is fixed for good.
#pragma once

#include <QtGlobal>
#include <span>

struct NurseryFace {
    char gender;        // 'M' or 'F'
    const char* image;  // the portrait's base name
    int type;           // FaceType

    bool isWoman() const { return gender == 'F' || gender == 'f'; }
};

struct ReligionSkillSet {
    char gender;  // 'M', 'F' or 'e' (either)
    int deity;
    int alternative;  // 0 for none
    int best;
    int second;
    int worst;
};

// The set tables a nursery draws from, one per occupation.
enum NurserySetTable {
    sets_Crafters, sets_Farmers, sets_Healers, sets_Hunters, sets_Loremasters, sets_Magicians,
    sets_Nobles, sets_Traders, sets_Tricksters, sets_Warriors, sets_Shamans, kNurserySetTableCount
};

struct NurseryTables {
    std::span<const NurseryFace> faces;
    std::span<const ReligionSkillSet> sets[kNurserySetTableCount];  // shamans empty when none
    std::span<const quint64> personalities;
};

// The first culture's tables (no shamans).
const NurseryTables& FirstCultureTables();
// The second culture's: its own faces, farmers, healers, loremasters, magicians, nobles,
// shamans, warriors and personalities, with the first culture's crafters, hunters, traders and
// tricksters.
const NurseryTables& SecondCultureTables();

// The set table of a face type (1 crafters ... 10 warriors, 11 and 12 shamans); -1 for none.
int SetTableForFaceType(int faceType);
