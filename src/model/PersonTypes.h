// The numbers a person is described by: skills, death states, locations and portrait
// occupations. Scripts and saves use these numbers, so none may change.
#pragma once

#include "utilities/EnumNames.h"

// Base skills 1 ... 7 and the derived skills that `Person::skill` computes.
VH_NAMED_ENUM(SkillNumber,
    skill_Bargaining = 1, skill_Combat, skill_Diplomacy, skill_Food, skill_Leadership, skill_Lore,
    skill_Magic, skill_CombatLore = 11, skill_CombatMagic, skill_Deception, skill_Exploring,
    skill_Farming, skill_Foraging, skill_Gifting, skill_Herding, skill_Hunting, skill_Husbandry,
    skill_Intimidation, skill_Mediation, skill_Mythology, skill_Oration, skill_Poetry,
    skill_Prophecy, skill_Strategy, skill_Treasures, skill_WedCultures, skill_Shaman = 150,
    skill_War = 200)

// 0 alive; 1 died this turn, 2 dead a turn (both can be brought back); 3 dead for good.
VH_NAMED_ENUM(PersonState,
    state_Alive = 0, state_JustDied, state_Dead, state_GoneForGood)

// Where a person is. Missions and scripts set them; the person's predicates read them.
VH_NAMED_ENUM(PersonLocation,
    loc_Home = 0, loc_Away = 1, loc_Diplomacy = 2, loc_Exploring = 14, loc_SpiritSearch = 16,
    loc_Trading = 17, loc_Dead = 18, loc_GoneForGood = 19, loc_MarriedOut = 20,
    loc_Otherworld = 21, loc_MissionScene = 22, loc_HorseSearch = 23, loc_Foraging = 24,
    loc_Child = 25, loc_HomeOnScreen = 26, loc_Vanished = 27, loc_Departed = 28,
    loc_Drumming = 29)

// The occupation behind a portrait; a shaman may also be 12.
VH_NAMED_ENUM(FaceType,
    face_None = 0, face_Crafter, face_Farmer, face_Healer, face_Hunter, face_Loremaster,
    face_Magician, face_Noble, face_Trader, face_Trickster, face_Warrior, face_Shaman,
    face_Shaman2)

// The two factions of the later chapter's rules.
VH_NAMED_ENUM(PersonFaction, faction_None = 0, faction_Realist = 32, faction_Royalist = 38)

// Genders are character codes.
constexpr int kMale = 'M';
constexpr int kFemale = 'F';
