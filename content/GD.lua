-- The data set "GD": the world that every chapter of the Galdric sample game shares. A chapter
-- file names it with baseChapter = "GD" and replaces whatever it must, key by key.
local M, F = 77, 70   -- gender codes

-- What every clan template has unless it says otherwise. The council is "the circle" in the
-- clan's own words ("There is a vacancy on the clan circle.").
local clanBase = {
  culture = 3, mainDeity = 1, raidable = 1, council = "circle",
  goods = 60, herds = 450, horses = 120, commoners = 500, warriors = 15,
  hasHorses = 1, maleChiefOdds = 70, magicAdd = 3,
  missiles = "arrows", missile = "arrow", terrify = "war horns",
  goodsMultiplier = 1, herdsMultiplier = 1, horsesMultiplier = 1, warriorsMultiplier = 1,
}
-- The Riders and the Wheels of the Golden City.
local riderBase = { _proto = clanBase, culture = 4, mainDeity = 4, horses = 200, horsesMultiplier = 1.2 }
local wheelBase = { _proto = clanBase, culture = 5, mainDeity = 4, horses = 90, goods = 90 }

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
  defaultClanNames = { "Hawksmoor", "Tallwater", "Elmbrook" },
  -- Pairs of a name and its plural: a clan's name already names its people ("the Brannings"),
  -- so the plural is the name itself but where the name is a place ("the Wetherby folk").
  clanNames = {
    "Brannings", "Brannings",
    "Corlings", "Corlings",
    "Amberfolk", "Amberfolk",
    "Hollins", "Hollins",
    "Wetherby", "Wetherby folk",
  },
  alternateNames = {
    "Stonecrofts", "Stonecrofts",
    "Ferrymen", "Ferrymen",
  },
  alternateNames2 = {},
  -- Clan templates, the player's clan first. Each names itself with "osl" or "templateName"
  -- (a saved clan finds its template again by that name, and it is the clan's stereotype) and
  -- takes what it lacks from clanBase. Three peoples live in the Galdric lands: the Rams
  -- (culture 3, the Melkarinor), the Riders (culture 4) and the Wheels (culture 5), both of the
  -- Golden City, whose people come from the Saskaron nursery. clanInfo says how many of each
  -- people take part in a game; the chapter places them on the map.
  clans = {
    { name = "Galdrings", plural = "Galdrings", clanGroup = 0, osl = "ourClan", _proto = clanBase,
      goods = 80, herds = 1000, horses = 180, commoners = 600, warriors = 40 },
    { name = ".clanNames", clanGroup = 1, osl = "neighbourClan", _proto = clanBase,
      chiefDaring = { 2, 3 }, knownFor = "their fierce raids on the valley herds" },
    { name = ".clanNames", clanGroup = 1, templateName = "goldenHall", _proto = riderBase,
      goods = 110, horses = 30, hasHorses = 0, maleChiefOdds = 40,
      council = "elders' circle", missiles = "sling stones", missile = "sling stone", terrify = "drums",
      goodsMultiplier = 1.2, horsesMultiplier = 0.5, warCombat = { 3, 4 }, ritualMagic = { 4 },
      knownFor = "the golden hall where their elders feast" },
    { name = ".alternateNames", clanGroup = 2, templateName = "ferryGroup", _proto = clanBase,
      raidable = 0, commoners = 1500, warriors = 45, herdsMultiplier = 2, warriorsMultiplier = 2.5,
      knownFor = "They keep the ferries of the great river and ask a toll of every crossing" },
    -- The Riders' first clan keeps to the plains until the story brings it.
    { name = "Aurelings", plural = "Aurelings", clanGroup = 1, osl = "originalClan", _proto = riderBase,
      inactive = 1, knownFor = "being the first of the Riders to come to this land" },
    { name = "Hevrani", plural = "Hevrani", clanGroup = 1, osl = "pureHorseClan", _proto = riderBase,
      horses = 260, horsesMultiplier = 1.5, knownFor = "the finest horses of the plains" },
    { name = "Casivari", plural = "Casivari", clanGroup = 1, templateName = "herd", _proto = riderBase,
      herds = 700, knownFor = "herds that cover the grasslands from hill to river" },
    { name = "Peloreni", plural = "Peloreni", clanGroup = 1, templateName = "trade", _proto = riderBase,
      goods = 140, knownFor = "driving hard bargains at every fair" },
    { name = "Tiberoni", plural = "Tiberoni", clanGroup = 1, templateName = "poor", _proto = riderBase,
      goods = 30, herds = 250, knownFor = "going hungry in lean years and raiding in good ones" },
    { name = "Quintari", plural = "Quintari", clanGroup = 1, templateName = "swiftRider", _proto = riderBase,
      knownFor = "the swiftest riders of the plains" },
    -- A clan, raided as clans are; its "raidable" flag stays clear, since the council takes a
    -- raidable Northern Wheel for a kingdom that holds the clan's children, and nothing in this
    -- chapter's story takes them.
    { name = "Corvanthi", plural = "Corvanthi", clanGroup = 1, osl = "northernWheelClan", _proto = wheelBase,
      raidable = 0, knownFor = "the war chariots they bring down from the north" },
    { name = "Estovari", plural = "Estovari", clanGroup = 1, templateName = "herdWheel", _proto = wheelBase,
      herds = 650, knownFor = "cattle fattened on the river meadows" },
    { name = "Marovelli", plural = "Marovelli", clanGroup = 1, templateName = "nobleWheel", _proto = wheelBase,
      goods = 120, knownFor = "their noble houses and their fine bronze" },
    { name = "Hadrings", plural = "Hadrings", clanGroup = 1, templateName = "cowRam", _proto = clanBase,
      herds = 600, knownFor = "the fattest cows in the hills" },
    { name = "Thurstings", plural = "Thurstings", clanGroup = 1, templateName = "thunderRam", _proto = clanBase,
      mainDeity = 204, knownFor = "the thunder of their war drums" },
  },
  clanInfo = {
    Galdrings = { warriors = 40, commoners = 600, nobles = 90, thralls = 30 },
    -- How many clans of each people take part: Riders, Wheels, Rams.
    saskaron = 5,
    chariot = 2,
    melkarinor = 3,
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
    5, "Meriel", 2, 2, "The healer who walks among the sick.", "RuneDeityHearth", F,
    6, "Thorn", 2, 2, "The hunter of the wild places.", "RuneDeityHill", M,
    10, "Ostrel", 2, 2, "Patron of markets and fair dealing.", "RuneDeityRoad", M,
    -- The gods of the Riders and the Wheels of the Golden City.
    101, "Saskar|Saskar the Bright", 2, 1, "The sun over the Golden City.", "RuneDeityStorm", M,
    102, "Hevra|Hevra of the Herds", 2, 2, "Mother of horses.", "RuneDeityHearth", F,
    103, "Avalt", 2, 2, "Who keeps the peace of the city.", "RuneDeityRoad", M,
    104, "Kesh", 2, 2, "The tracker of the open plain.", "RuneDeityHill", M,
    105, "Orvanna|Orvanna of the Spears", 2, 1, "The riders' war goddess.", "RuneDeityStorm", F,
    106, "Talamir", 2, 1, "The wind that drives the chariots.", "RuneDeityStorm", M,
    107, "Rhundra", 2, 1, "Keeper of the old rites.", "RuneDeityHearth", F,
    108, "Brakka", 2, 1, "Lord of the cattle pens.", "RuneDeityHill", M,
    109, "Wenn|Wenn the Wanderer", 2, 1, "Who shows the far roads.", "RuneDeityRoad", M,
    -- The gods of the Rams.
    202, "Molgra", 2, 2, "The deep earth that feeds the Rams.", "RuneDeityHill", F,
    204, "Harl|Harl the Ram", 2, 3, "Thunder on the hill pastures.", "RuneDeityStorm", M,
    205, "Imbra", 2, 1, "Goddess of brides and their gifts.", "RuneDeityHearth", F,
    209, "Gorran", 2, 1, "The stone under the fold.", "RuneDeityHill", M,
    310, "The Nameless", 2, 1, "A god the clan has forgotten.", "RuneDeityHill", M,
    -- Gods the nurseries give people that no clan takes as its main god; they have no temples.
    -- (The tricksters' religion, 11, and the spirit worshippers, 502, have no god here.)
    206, "Veyla|Veyla of the Long Memory", 2, 0, "Keeper of the tales and the names of the dead.", "RuneDeityHill", F,
    208, "Durgan", 2, 0, "The war-hammer of the hill folk.", "RuneDeityStorm", M,
    210, "Aldo|Aldo of the Furrow", 2, 0, "The ploughman who breaks the ground each spring.", "RuneDeityHearth", M,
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
    3, "The Long Walk", 0, 2, "MythLongWalk", 4, 3, "PicLongWalk", 3,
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
  -- What the clan is known for, read after "We are known" and "Other clans know us".
  knownFor = {
    { key = "generous", text = "for generous gifts", value = 2 },
    { key = "fierce", text = "for fierce raids", value = 2 },
    { key = "wise", text = "for wise judgements", value = 3 },
    { key = "arrival", text = "for coming to this land" },
    { key = "exploring", text = "for far journeys", value = 2 },
    { key = "shrines", text = "for building holy places", value = 2 },
    { key = "shamans", text = "for dealing with spirits" },
    { key = "questing", text = "for walking the gods' paths", value = 10 },
  },

  -- Rules data -------------------------------------------------------------------------------
  -- A deity's blessings without "sacrifice" are the ones its temples grant, one for each size
  -- of temple, lowest "priority" first; a deity needs as many of them as its largest temple.
  magic = {
    { key = "RainCall", name = "Rain Call", deity = 2, priority = 1, explanation = "Rain comes when the fields need it" },
    { key = "HearthGuard", name = "Hearth Guard", deity = 2, sacrifice = true,
      explanation = "The hearth keeps the sick warm" },
    { key = "FullGranary", name = "Full Granary", screen = 6, deity = 2, priority = 2, explanation = "Stored grain keeps through the winter" },
    { key = "MothersMercy", name = "Mother's Mercy", screen = 1, deity = 2, priority = 3, explanation = "Mothers and babes come through the birthing" },
    { key = "OathBinding", name = "Oath Binding", screen = 4, deity = 1, priority = 1, explanation = "Oaths sworn before Varn hold" },
    { key = "StormArm", name = "Storm Arm", screen = 5, deity = 1, priority = 2, explanation = "Warriors strike like lightning" },
    { key = "ThunderVoice", name = "Thunder Voice", screen = 1, deity = 1, priority = 3, explanation = "A chief's words carry over the din" },
    { key = "DeepRoots", name = "Deep Roots", screen = 6, deity = 3, priority = 1, explanation = "The hills hide the clan's herds" },
    { key = "StoneSkin", name = "Stone Skin", screen = 5, deity = 3, priority = 2, explanation = "Walls and hides turn the blow" },
    { key = "SafeRoad", name = "Safe Road", screen = 3, deity = 4, priority = 1, explanation = "Traders come home" },
    { key = "FairWeights", name = "Fair Weights", screen = 6, deity = 4, priority = 2, explanation = "No trader cheats the clan" },
    { key = "CommonWard", name = "Common Ward", screen = 2, deity = 501, explanation = "The spirits stand with the clan" },
    { key = "FoxCunning", name = "Fox Cunning", spirit = "Bramblewife", explanation = "Hunters find game" },
    { key = "Hospitality", name = "Hospitality", deity = 2, sacrifice = true,
      explanation = "Guests leave the hall well fed, and speak well of it" },
    -- What the questionnaire's answers may teach the clan.
    { key = "Protection", name = "Protection", screen = 3, deity = 4, priority = 3, explanation = "Travellers of the clan come to no harm" },
    { key = "Crafting", name = "Crafting", screen = 6, deity = 3, priority = 3, explanation = "The clan's crafts are sound" },
    { key = "CowMilk", name = "CowMilk", deity = 108, priority = 2, explanation = "The cows give milk even in winter" },
    { key = "Steadfast", name = "Steadfast", screen = 5, deity = 105, priority = 2, explanation = "Warriors hold their ground" },
    { key = "Advice", name = "Advice", screen = 4, deity = 103, priority = 2, explanation = "The council speaks with one voice" },
    { key = "ClanLore", name = "Clan Lore", screen = 1, deity = 6, priority = 2, explanation = "The old songs are remembered" },
    { key = "Healing", name = "Healing", screen = 1, deity = 5, priority = 1, explanation = "The sick recover" },
    { key = "BlessBarley", name = "Bless Barley", deity = 202, priority = 3, explanation = "The barley stands tall" },
    { key = "Market", name = "Market", screen = 6, deity = 10, priority = 1, explanation = "Traders come to the clan's market" },
    { key = "Cooperation", name = "Cooperation", deity = 103, priority = 3, explanation = "Neighbours work beside the clan" },
    { key = "GoatMilk", name = "GoatMilk", deity = 102, priority = 2, explanation = "The goats thrive" },
    { key = "Tracking", name = "Tracking", screen = 3, deity = 104, priority = 2, explanation = "Hunters find the trail" },
    -- The first blessing of each god of the other peoples, granted by its shrines.
    { key = "WildPath", name = "Wild Path", screen = 3, deity = 6, priority = 1, explanation = "The woods let the clan pass" },
    { key = "SunsGlory", name = "Sun's Glory", deity = 101, priority = 1, explanation = "The city shines" },
    { key = "SwiftHooves", name = "Swift Hooves", deity = 102, priority = 1, explanation = "The horses run far" },
    { key = "CityPeace", name = "City Peace", deity = 103, priority = 1, explanation = "Quarrels end without blood" },
    { key = "KeenEye", name = "Keen Eye", deity = 104, priority = 1, explanation = "Nothing moves unseen on the plain" },
    { key = "SpearSong", name = "Spear Song", screen = 5, deity = 105, priority = 1, explanation = "The riders charge as one" },
    { key = "DrivingWind", name = "Driving Wind", deity = 106, priority = 1, explanation = "The chariots fly" },
    { key = "RiteKeeping", name = "Rite Keeping", screen = 2, deity = 107, priority = 1, explanation = "The rites are done rightly" },
    { key = "FatCattle", name = "Fat Cattle", screen = 6, deity = 108, priority = 1, explanation = "The cattle grow fat" },
    { key = "FarRoad", name = "Far Road", deity = 109, priority = 1, explanation = "Wanderers find their way home" },
    { key = "DeepFurrow", name = "Deep Furrow", deity = 202, priority = 1, explanation = "The earth is rich" },
    { key = "RamThunder", name = "Ram Thunder", deity = 204, priority = 1, explanation = "Thunder guards the folds" },
    { key = "RamHorn", name = "Ram Horn", deity = 204, priority = 2, explanation = "The rams break every fence" },
    { key = "StormFold", name = "Storm Fold", deity = 204, priority = 3, explanation = "No raider reaches the fold" },
    { key = "BrideGift", name = "Bride Gift", deity = 205, priority = 1, explanation = "Weddings bind the clans" },
    { key = "StoneHeart", name = "Stone Heart", deity = 209, priority = 1, explanation = "The fold stands firm" },
    { key = "Forgotten", name = "Forgotten", deity = 310, priority = 1, explanation = "What was lost returns" },
    -- The second blessing of the gods whose temples the other peoples build.
    { key = "Mending", name = "Mending", deity = 5, priority = 2, explanation = "Wounds close clean" },
    { key = "FairTrade", name = "Fair Trade", deity = 10, priority = 2, explanation = "Every bargain holds" },
    { key = "RichHarvest", name = "Rich Harvest", deity = 202, priority = 2, explanation = "The harvest fills the pits" },
    -- What a sacrifice to the healer may ask for besides her temple's blessings.
    { key = "Curing", name = "Curing", deity = 5, sacrifice = true, explanation = "The sick rise from their beds" },
    -- What the Old Stag may be bargained for: it cures the sick and heals the wounded at once.
    { key = "SpiritCuring", name = "Spirit Curing", spirit = "Old Stag", instant = true, explanation = "The stag's breath cools the fever" },
    { key = "SpiritHealing", name = "Spirit Healing", spirit = "Old Stag", instant = true, explanation = "The stag licks the wounds clean" },
    -- What a blessing in force for good leaves behind once the clan loses it: the tale of it.
    { key = "FamousEvent", name = "Famous Event", explanation = "The clan's great deed is still told" },
    -- What the rules of missions, raids and works ask of the clan; only the chapter's scenes grant
    -- them.
    { key = "Builder", name = "Builder", explanation = "Walls rise for less" },
    { key = "Fleethoof", name = "Fleethoof", explanation = "The clan's parties ride further in a day" },
    { key = "Evergreen", name = "Evergreen", explanation = "Winter turns no party of the clan back" },
    { key = "Oath", name = "Oath", explanation = "One more ally answers the clan's call" },
    { key = "Pathfinder", name = "Pathfinder", explanation = "The clan's explorers find their way" },
    { key = "SafeTravel", name = "Safe Travel", explanation = "Bandits leave the clan's parties be" },
    -- What a scene may grant against the fears of the clan and the things of chaos: a skill test
    -- against despair or fear, or against chaos, counts one step better while the clan holds it.
    { key = "Hope", name = "Hope", explanation = "No fear takes root in the hall" },
    { key = "SmiteChaos", name = "Smite Chaos", explanation = "The clan's blows fall true on the twisted" },
  },
  constants = {
    maxTempleSize = 3,
    shrineCost = 10,
    feastCost = 20,
    raidCooldown = 2,
    -- percent chances of an event half-way through a foraging, horse-capture or spirit search
    chanceOfForagingEvent = 30,
    chanceOfForagingEventRiver = 40,
    chanceOfForagingEventStones = 40,
    chanceOfHorseEvent = 25,
    chanceOfSpiritEvent = 40,
  },
  initialValues = {
    foodNeededPerTurn = 20,
    foodProducedPerTurn = 10,
    sagaTitle = "The Saga of the Galdrings",
    -- the most a scene's choice of goods, herds or horses offers (a scene may lower it with
    -- "maxWealth"), and the price of treasures in percent of their worth
    chooseWealthMax = 100,
    chooseHorsesMax = 20,
    -- the most goods, and the most herds, the sacrifice dialog offers a deity at once
    sacrificeMax = 50,
    standardTreasurePrice = 75,
    -- a neighbour swears a feud after this many slights (a herd raid that takes their cattle is
    -- three, a champion killed in a duel two)
    feudThreshold = 8,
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
  -- the works the clan can build: "value" keeps raiders off (a neighbour's chance of raiding the
  -- clan falls by a fifth of the values of the works built: 3 points for the palisade, 7 more
  -- for the hillfort); the defence values keep the goods a won raid carries off; "destroy" is
  -- what the raiders did, read after "the <raiders>"; "advice" is what the council says of a work
  -- not yet built, "adviceTooDear" while the goods fall short of its cost
  fortData = {
    { fort = 1, name = "Palisade", icon = "Rune_Palisade_", cost = 20, value = 15, defenseValue = 10, mountedDefenseValue = 5,
      destroy = "burnt our palisade.",
      advice = "We should build a palisade round the steading, to keep raiders off our herds and goods.",
      adviceTooDear = "A palisade would keep raiders off our herds and goods. We should build one <as soon as we can "
        .. "afford it/once we have enough goods>." },
    { fort = 2, name = "Hillfort", icon = "Rune_Hillfort_", cost = 50, value = 35, defenseValue = 25, mountedDefenseValue = 20,
      destroy = "breached our wall." },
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
  yearsWithoutRitualsLeadsToDisfavor = 4,
  endMusicLength = 60,
  endPictureCount = 4,
}
