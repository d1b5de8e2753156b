-- The data set "GD": the world that every chapter of the Galdric sample game shares. A chapter
-- file names it with baseChapter = "GD" and replaces whatever it must, key by key.
local M, F = 77, 70   -- gender codes

-- The zones around the Galdrings' valley where the neighbouring clans settle: each takes two
-- of them (one named here and a free neighbour of it), again until the Galdrings have two
-- neighbours.
local clanZones = { "Oakridge", "Bearwatch", "Wolfden", "Barrowmoor", "Frostmere", "Southdale" }

-- What every clan template has unless it says otherwise.
local clanBase = {
  culture = 3, mainDeity = 1, raidable = 1,
  goods = 60, herds = 450, horses = 120, commoners = 500, warriors = 15,
  hasHorses = 1, maleChiefOdds = 70, magicAdd = 3,
  missiles = "arrows", missile = "arrow", terrify = "war horns",
  goodsMultiplier = 1, herdsMultiplier = 1, horsesMultiplier = 1, warriorsMultiplier = 1,
}

return {
  chapterID = "GD",
  name = "The Galdric lands",
  baseFileName = "GD-Galdric",
  classForGame = "GaldricGame",
  firstYear = 1120,
  seasonYearStyle = 0,
  interfaceStyle = 0,

  -- Clans ------------------------------------------------------------------------------------
  families = true,
  defaultClanNames = { "Ashgrove", "Tallwater", "Redbank" },
  -- Pairs of a name and its plural.
  clanNames = {
    "Brannings", "Branning folk",
    "Corlings", "Corling folk",
    "Amberfolk", "Amber folk",
    "Hollins", "Hollin folk",
    "Wetherby", "Wetherby folk",
  },
  alternateNames = {
    "Stonecrofts", "Stonecroft folk",
    "Ferrymen", "Ferry folk",
  },
  alternateNames2 = {},
  -- Clan templates, the player's clan first. Each names itself with "osl" or "templateName"
  -- (a saved clan finds its template again by that name) and takes what it lacks from
  -- clanBase. Culture 3 is the Melkarinor people, cultures 4 to 6 the Saskaron of the Golden
  -- City, whose people come from the second culture's nursery.
  clans = {
    { name = "Galdrings", plural = "Galdring folk", clanGroup = 0, osl = "ourClan", _proto = clanBase,
      goods = 80, herds = 1000, horses = 180, commoners = 600, warriors = 40,
      startingZones = { "Elkwood", "Greyford" } },
    { name = ".clanNames", clanGroup = 1, osl = "neighbourClan", _proto = clanBase,
      chiefDaring = { 2, 3 }, knownFor = "fierce", startingZones = clanZones },
    { name = ".clanNames", clanGroup = 1, templateName = "goldenHall", _proto = clanBase,
      culture = 4, mainDeity = 4, goods = 110, horses = 30, hasHorses = 0, maleChiefOdds = 40,
      council = "elders", missiles = "sling stones", missile = "sling stone", terrify = "drums",
      goodsMultiplier = 1.2, horsesMultiplier = 0.5, warCombat = { 3, 4 }, ritualMagic = { 4 },
      startingZones = clanZones },
    { name = ".alternateNames", clanGroup = 2, templateName = "ferryGroup", _proto = clanBase,
      raidable = 0, commoners = 1500, warriors = 45, herdsMultiplier = 2, warriorsMultiplier = 2.5,
      startingZones = { "Fenmark", "Reedholm", "Southdale" }, zoneCount = 1 },
  },
  clanInfo = {
    Galdrings = { warriors = 40, commoners = 600, nobles = 90, thralls = 30 },
  },
  -- face, name, gender, face type, deity, best, second and worst skill
  zygotes = {
    { "FaceA01", "Ulfa", F, 1, 2, 5, 3, 7 },
    { "FaceA02", "Berrin", M, 1, 1, 2, 1, 6 },
    { "FaceA03", "Torvald", M, 2, 3, 6, 7, 4 },
  },
  zygotesOnRing = 2,
  initialLeaderCount = 9,
  minimumLeaderCount = 5,

  -- World records, flat lists read in fixed strides ------------------------------------------
  -- number, name ("name|name in a sentence"), presentation, largest temple, text, rune, gender
  deities = {
    1, "Varn|Varn the Thunderer", 1, 3, "Lord of the storm and of oaths.", "RuneDeityStorm", M,
    2, "Esla", 1, 3, "Keeper of the hearth and the harvest.", "RuneDeityHearth", F,
    3, "Orm", 2, 2, "The old one under the hills.", "RuneDeityHill", M,
    4, "Ciria|Ciria of the Ways", 4, 2, "Guide of travellers and traders.", "RuneDeityRoad", F,
  },
  -- name, "<frequency>*<rune>" or a rune alone, info
  spirits = {
    "Bramblewife", "3*RuneSpiritBramble", 1,
    "Old Stag", "RuneSpiritStag", 2,
    "Hollow Mouth", "-1*RuneSpiritHollow", 3,
  },
  -- key, name, default and deepest knowledge, page, deity, icon, picture, position,
  -- quest name, quest scene, quest summary, quest gender, quest skill, "calls for" words
  myths = {
    1, "How Varn Broke the Ice", 1, 3, "MythIce", 1, 1, "PicIce", 1,
       "", "", "", 0, 0, "",
    2, "The Hearth of Esla", 3, 3, "MythHearth", 2, 2, "PicHearth", 2,
       "", "", "", 0, 0, "",
    3, "", 0, 2, "MythLongWalk", 4, 3, "PicLongWalk", 3,
       "The Long Walk", "quest_LongWalk", "Walk the road to the edge of the world.", F, 14,
       "who can walk far",
  },
  -- name, page, deepest knowledge
  lore = {
    "Herb lore", "LoreHerbs", 3,
    "Star lore", "LoreStars", 2,
    "Horse lore", "LoreHorses", 3,
  },
  -- name, area number, explanation
  sacredTimeMagic = {
    "Harvest", 1, "Magic for the fields and the herds.",
    "War", 2, "Magic for raids and the defence of the steading.",
    "Peace", 3, "Magic for trade, mediation and goodwill.",
  },
  knownFor = {
    { key = "generous", text = "generous gifts", value = 2 },
    { key = "fierce", text = "fierce raids" },
    { key = "wise", text = "wise judgements", value = 3 },
    { key = "arrival", text = "coming to this land" },
    { key = "exploring", text = "far journeys", value = 2 },
    { key = "shrines", text = "building holy places", value = 2 },
    { key = "shamans", text = "dealing with spirits" },
    { key = "questing", text = "walking the gods' paths", value = 10 },
  },

  -- Rules data -------------------------------------------------------------------------------
  -- A deity's blessings without "sacrifice" are the ones its temples grant, one for each size
  -- of temple, lowest "priority" first; a deity needs as many of them as its largest temple.
  magic = {
    { key = "RainCall", name = "Rain Call", deity = 2, priority = 1, explanation = "Rain comes when the fields need it" },
    { key = "HearthGuard", name = "Hearth Guard", deity = 2, sacrifice = true,
      explanation = "The hearth keeps the sick warm" },
    { key = "FullGranary", name = "Full Granary", deity = 2, priority = 2, explanation = "Stored grain keeps through the winter" },
    { key = "MothersMercy", name = "Mother's Mercy", deity = 2, priority = 3, explanation = "Mothers and babes come through the birthing" },
    { key = "OathBinding", name = "Oath Binding", deity = 1, priority = 1, explanation = "Oaths sworn before Varn hold" },
    { key = "StormArm", name = "Storm Arm", deity = 1, priority = 2, explanation = "Warriors strike like lightning" },
    { key = "ThunderVoice", name = "Thunder Voice", deity = 1, priority = 3, explanation = "A chief's words carry over the din" },
    { key = "DeepRoots", name = "Deep Roots", deity = 3, priority = 1, explanation = "The hills hide the clan's herds" },
    { key = "StoneSkin", name = "Stone Skin", deity = 3, priority = 2, explanation = "Walls and hides turn the blow" },
    { key = "SafeRoad", name = "Safe Road", deity = 4, priority = 1, explanation = "Traders come home" },
    { key = "FairWeights", name = "Fair Weights", deity = 4, priority = 2, explanation = "No trader cheats the clan" },
    { key = "CommonWard", name = "Common Ward", deity = 501, explanation = "The spirits stand with the clan" },
    { key = "FoxCunning", name = "Fox Cunning", spirit = "Bramblewife", explanation = "Hunters find game" },
    { key = "Hospitality", name = "Hospitality", deity = 2, sacrifice = true,
      explanation = "Guests leave the hall well fed, and speak well of it" },
  },
  constants = {
    maxTempleSize = 3,
    shrineCost = 10,
    feastCost = 20,
    raidCooldown = 2,
  },
  initialValues = {
    foodNeededPerTurn = 20,
    foodProducedPerTurn = 10,
    sagaTitle = "The Saga of the Galdrings",
    -- the most a scene's choice of goods, herds or horses offers (a scene may lower it with
    -- "maxWealth"), and the price of treasures in percent of their worth
    chooseWealthMax = 100,
    chooseHorsesMax = 20,
    standardTreasurePrice = 75,
    -- a neighbour swears a feud after this many slights
    feudThreshold = 12,
  },
  mapDeltas = {
    campOffset = { 12, -6 },
    labelOffset = { 0, 14 },
  },
  -- the clan's rare goods: present while the variable is non-zero (or the blessing is active)
  exoticGoods = {
    { name = "amber", variable = "amberGoods" },
    { name = "sea ivory", variable = "seaIvory" },
    { name = "southern glass", blessing = "SafeRoad" },
    { name = "ancestral torcs", variable = "ancestralTorcs", ancestral = true },
  },
  exploreHome = { "scene_ExploreFord", "scene_ExploreRidge", "scene_ExploreHome" },
  -- the deities whose shrines count for the shrines achievement
  shrines = { 1, 2, 4 },
  fortData = {
    { fort = 1, name = "Palisade", icon = "Rune_Palisade_", cost = 20, value = 5, defenseValue = 10, mountedDefenseValue = 5,
      destroy = "<c.name> burnt our palisade." },
    { fort = 2, name = "Hillfort", icon = "Rune_Hillfort_", cost = 50, value = 10, defenseValue = 25, mountedDefenseValue = 20,
      destroy = "<c.name> breached our wall." },
  },
  treasuresToDrop = {},
  scriptsToUnqueue = {},
  spiritsToDrop = {},
  yearsBeforeRepeatingRitual = 3,
  yearsWithoutBargainLeadsToStress = 4,
  yearsWithoutCaravanLeadsToStress = 5,
  yearsWithoutEmissaryLeadsToDislike = 3,
  yearsWithoutExplorationLeadsToThreat = 4,
  yearsWithoutRaidsLeadsToDisrespect = 3,
  yearsWithoutRitualsLeadsToDisfavor = 2,
  endMusicLength = 60,
  endPictureCount = 4,
}
