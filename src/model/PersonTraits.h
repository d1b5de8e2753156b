// The 56 personality traits a person may have, as bit numbers of the person's trait set, and
// the names they are shown by.
#pragma once

#include "utilities/EnumNames.h"

#include <QString>
#include <QtGlobal>

VH_NAMED_ENUM(TraitBit,
    trait_AntiVerdani, trait_AntiEnemy, trait_AntiRam, trait_AntiUndead, trait_AntiWheel,
    trait_Arbitrary, trait_Arrogant, trait_Bloodline, trait_Daring, trait_Fatalistic,
    trait_Fearful, trait_GoatFan, trait_GodSeeker, trait_GoldenCity, trait_Harsh,
    trait_Inarticulate, trait_Individual, trait_Innovative, trait_Insecure, trait_Intuitive,
    trait_Literacy, trait_Marriage, trait_Matriarchal, trait_Merciful, trait_Miser,
    trait_Optimist, trait_Patriarchal, trait_Peaceful, trait_Pessimist, trait_Pious,
    trait_Poetic, trait_Polite, trait_Pragmatic, trait_ProWyrmkin, trait_ProEnemy,
    trait_ProRam, trait_Proverbial, trait_PureHorse, trait_Regal, trait_Spendthrift,
    trait_Taciturn, trait_Talkative, trait_Teamwork, trait_TempleBuilder, trait_ToldYouSo,
    trait_Traditionalist, trait_Treasure, trait_Tribal, trait_Waffler, trait_Warlike,
    trait_Xenophobe, trait_Featured, trait_AntiRegalia, trait_Denial, trait_GodsDead,
    trait_Returner)

// The bit of a trait in a trait set.
constexpr quint64 TraitMask(int trait) { return quint64(1) << trait; }

// The name a trait is shown by: the constant's name without "trait_", except ToldYouSo
// ("Hindsight"), Proverbial ("SongQuoter") and the featured-character mark ("☆"). A number
// outside 0 ... 55 fails the assertion "valid TraitBit".
QString TraitName(int trait);
