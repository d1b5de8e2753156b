// The Galdric lands' numbers that the chapter's rules name: the three peoples its clans belong
// to (a clan's culture) and the deities whose number a rule tests. Lists of deities that are
// data (the first holy places, the magic caps) stay with their tables.
#pragma once

namespace Galdric {

// --- Peoples -----------------------------------------------------------------------------------
// The Rams, the player's own people (the chapter's "melkarinor" clans).
constexpr int kRamsCulture = 3;
// The Riders of the plains ("saskaron").
constexpr int kRidersCulture = 4;
// The Wheels and their chariots ("chariot").
constexpr int kWheelsCulture = 5;

// --- Deities -------------------------------------------------------------------------------------
// Of herds and harvest: the temple a herding clan asks for.
constexpr int kHerdsDeity = 2;
// The healer: its worshippers tend the sick rather than fight.
constexpr int kHealerDeity = 5;
// Of markets and trade.
constexpr int kTradeDeity = 10;
// The trickster: its worshippers are no heroes.
constexpr int kTricksterDeity = 11;
// Vorstan, of the tablets.
constexpr int kVorstanDeity = 103;
// Of the grain and the feasts.
constexpr int kGrainDeity = 3;
// The war god.
constexpr int kWarDeity = 4;
// Of the hunt.
constexpr int kHuntDeity = 6;
// The Riders' god of foraging and trading.
constexpr int kForagingDeity = 104;
// Of the bow.
constexpr int kBowDeity = 105;
// The barley goddess.
constexpr int kBarleyDeity = 106;
// Of the ancestors' rites and lore.
constexpr int kAncestorsDeity = 107;
// The sun of the Golden City, unknown to the clan when it arrives.
constexpr int kGoldenCitySunDeity = 101;
// The Riders' mother of horses, who stands for the herd deities in a horse clan.
constexpr int kHorseMotherDeity = 102;
// The deity the magic screen first shows.
constexpr int kFirstShownDeity = 103;
// Of the cattle pens.
constexpr int kCattleDeity = 108;
// The wanderer, who favours the far roads.
constexpr int kWandererDeity = 109;
// The Rams' thunder god, whose shrine every Ram clan keeps.
constexpr int kRamThunderDeity = 204;
// A god the clan has forgotten, unknown to it when it arrives.
constexpr int kForgottenDeity = 310;
// The shamans' pseudo-deity: the spirits and the clan's shamans.
constexpr int kShamanDeity = 502;

}  // namespace Galdric
