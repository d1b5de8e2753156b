// Limits of the world model's records (clans, persons, lineages, nurseries), each with its
// reason, and the exception a loader raises when a saved record breaks one of them.
#pragma once

#include "platform/Assert.h"

#include <QtGlobal>

// The seven base skills are numbered 1 ... 7 (slot 0 of a person's skills is never used).
constexpr int kSkillFirst = 1;
constexpr int kSkillCount = 7;
// A stored skill is kept between these by its setters; every reader caps at kSkillReadCap.
constexpr double kSkillFloor = 1.0;
constexpr double kSkillCeiling = 6.9;
constexpr double kSkillReadCap = 6.99;
// A saved skill beyond this is not the result of any yearly growth: the record is corrupt.
constexpr double kMaxSavedSkill = 100.0;

// Personality traits are bits 0 ... 55 of a 64-bit set; higher bits are never set.
constexpr int kTraitCount = 56;
// A random trait is found by rolling a 56-sided die until it names one the person may lose.
// With one such trait a roll misses 55 times in 56; this many misses in a row happen about once
// in e^100 searches, or for ever while the dice are forced to one face: the search gives up.
constexpr int kMaxRandomTraitRolls = 5600;

// Council seats 1 ... 7, seat 1 the chief's; -1 is no seat.
constexpr int kMaxRing = 7;

// A person's reputation is kept within 1 ... 10 by its setter (a new chief starts at 0).
constexpr int kMinRep = 1;
constexpr int kMaxRep = 10;

// Death states run 0 (alive) ... 3 (dead for good).
constexpr int kMaxPersonState = 3;

// Portrait occupations 1 ... 12 (0 before a nursery has filled the person).
constexpr int kMaxFaceType = 12;

// A clan's counts: four estates of four health slots, fifteen cohorts of children by year of
// age, a level for each of the chapter's blessings (a blessing's index fits in a byte, 255 is
// never used), and Sacred Time magic for the ten areas 1 ... 10 (slot 0 unused).
constexpr int kHealthSlots = 4;
constexpr int kCohortCount = 15;
constexpr int kBlessingCount = 255;
// Saves before version 17 held only the first 128 blessing levels.
constexpr int kOldBlessingCount = 128;
constexpr qint32 kFullBlessingsSinceVersion = 17;
// Saves before version 12 held no temple hit points.
constexpr qint32 kTempleHitPointsSinceVersion = 12;
constexpr int kSacredTimeMagicSlots = 11;

// A clan's people of one kind (a health slot of an estate, a cohort of children) and its stores
// (goods, herds, horses): a chapter's clans count a few thousand at most. A saved count beyond
// these is not one the game made, and a data value beyond them is a data error. Within them a
// clan's sums (its population adds 31 counts) and its drift stay far inside int32.
constexpr int kMaxClanPeople = 1'000'000;
// A computer clan brings no children while it counts this many people. A group loses none of
// its children, so without a ceiling it grows by some 4 in 100 a year for as long as the game
// goes on: a game kept going for centuries would slow to a crawl on its draws and finally count
// more people than a save may hold.
constexpr int kMaxComputerClanPopulation = 20'000;
constexpr int kMaxClanStore = 10'000'000;

// A clan group counts 2, a clan 1, the player clan's template 0.
constexpr int kMaxClanGroup = 2;

// A name pool's lock that lasts until the name is unlocked (its bearer lives).
constexpr qint32 kNameHeld = 2147483647;
// A name drawn without holding it stays unavailable for this many turns.
constexpr qint32 kNameRestTurns = 3;

// A saved record (clan, person, lineage, nursery) holds a count or an index outside what the
// game can hold; the load is refused rather than reading outside a table. The reason names the
// record and the value.
VH_DECLARE_EXCEPTION(SavedRecordException)
