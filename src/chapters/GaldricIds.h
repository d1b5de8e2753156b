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
// Of herds and harvest: the temple a herding clan asks for, and the hearth and the cattle.
constexpr int kHerdsDeity = 2;
// The earth mother, of the grain and the feasts.
constexpr int kEarthDeity = 3;
// The war god; his temple gives battle magic.
constexpr int kWarDeity = 4;
// The hunter.
constexpr int kHuntDeity = 6;
// The healer: its worshippers tend the sick rather than fight, want feuds ended and its shrine for
// the clan's health.
constexpr int kHealerDeity = 5;
// Of markets and trade, crafts and the speech of emissaries.
constexpr int kTradeDeity = 10;
// The trickster: its worshippers are no heroes.
constexpr int kTricksterDeity = 11;
// The sun of the Golden City, unknown to the clan when it arrives.
constexpr int kGoldenCitySunDeity = 101;
// The Riders' mother of horses, who stands for the herd deities in a horse clan.
constexpr int kHorseMotherDeity = 102;
// Who keeps the peace of the city; the deity the magic screen first shows.
constexpr int kCityPeaceDeity = 103;
constexpr int kFirstShownDeity = kCityPeaceDeity;
// The tracker of the open plain, the foragers' and traders' god among the Riders.
constexpr int kPlainsTrackerDeity = 104;
// The goddess of the Bows, the riders' war goddess.
constexpr int kBowDeity = 105;
// Of the barley.
constexpr int kBarleyDeity = 106;
// The keeper of the old rites: the religion of the ancestors.
constexpr int kAncestorsDeity = 107;
// Of the cattle pens, whose temples the goat lovers want first.
constexpr int kCattleDeity = 108;
// The wanderer, who favours the far roads.
constexpr int kWandererDeity = 109;
// The Rams' thunder god, whose shrine every Ram clan keeps.
constexpr int kRamThunderDeity = 204;
// A god the clan has forgotten, unknown to it when it arrives.
constexpr int kForgottenDeity = 310;
// The shamans' pseudo-deity: the spirits and the clan's shamans, and the members who follow them.
constexpr int kShamanDeity = 502;

}  // namespace Galdric
