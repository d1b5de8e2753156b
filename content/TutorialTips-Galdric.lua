-- The tips of the sample chapter: short cards that show the first times a screen comes up, a
-- note fires, a list filter changes or a turn shows on a management screen. The first card in
-- file order that answers wins. Screen numbers: 1 clan, 2 magic, 3 map, 4 relations, 8 saga,
-- 50 main menu, 103 scene, 222 manual, 300 leader chooser; the news panel has none of its own
-- (0). Words between asterisks show in bold.
-- Positions: low four bits 1 left, 2 centre, 4 right, 8 opposite the caller's text; then 0x10
-- top, 0x40 bottom, anything else centred.
return {
  {
    id = "b6",
    trigger = 1,
    screen = 50,
    text = "New to the Galdrings? Tap *About* for the story so far, the manual and a guided first game.",
    -- Beside the menu's column on the big layout, in the free middle between the phone's two.
    position = 0x01,
    positionSmall = 0x02,
    callout = "Intro",
  },
  {
    id = "menu2",
    trigger = 1,
    screen = 50,
    count = 3,
    text = "Tips can be turned off in *Settings*, and started over from there too.",
    position = 0x44,
  },
  {
    id = "clan1",
    trigger = 1,
    screen = 1,
    text = {
      "This is your *clan*: its people, herds, warriors and mood.",
      "Every decision you take on a screen like this one uses up the *turn*. Choose with care: a year has only eleven.",
    },
    textBig = {
      "This is your *clan*: its people, herds, warriors and mood, with the council of seven along the bottom.",
      "Every decision you take on a screen like this one uses up the *turn*. Choose with care: a year has only eleven.",
    },
    position = 0x12,
    positionSmall = 0x42,
  },
  {
    id = "magic1",
    trigger = 1,
    screen = 2,
    text = "The gods answer *sacrifices*. Blessings last until the next Sacred Time, so choose the ones the year ahead needs.",
    position = 0x41,
  },
  {
    id = "map1",
    trigger = 1,
    screen = 3,
    text = "The land as your clan knows it. *Explore* sends a party to a hex you choose; unknown lands stay dark until someone explores them.",
    position = 0x14,
    notFor = 1,
  },
  {
    id = "relations1",
    trigger = 1,
    screen = 4,
    count = 2,
    text = "Your neighbours remember every gift and every raid. Send an *emissary* before you need a friend.",
    position = 0x44,
  },
  {
    id = "relationsHostile",
    trigger = 3,
    screen = 4,
    value = 1,
    text = "These clans would *raid* you given the chance. Warriors and walls keep them honest.",
    position = 0x42,
  },
  {
    -- The scene screen's note on its pages that offer responses, or a question's Yes and No (news,
    -- and pages with nothing to answer, never spend it).
    id = "scene1",
    name = "SceneResponses",
    trigger = 4,
    -- The council is down while a scene's page shows: the phone raises it by the face beside
    -- the page, the big layout by More and then the face that comes out with it.
    text = {
      "Each *scene* is a matter for the council. Read it, then pick a response.",
      "Tap the *face* beside the page to raise the council, then tap a member to hear their *advice*: they do not always agree.",
    },
    textBig = {
      "Each *scene* is a matter for the council. Read it, then pick a response.",
      "Press *More*, then the *face* that comes out with it, to raise the council; then tap a member to hear their *advice*: they do not always agree.",
    },
    -- No pointer: the council's faces are no element a screen answers for a tip.
    position = 0x08,
  },
  {
    id = "harvest",
    name = "scene_ThinHarvest",
    trigger = 1,
    screen = 103,
    text = "Food runs short before the thaw. What you eat now you cannot *plant* in spring.",
    position = 0x48,
  },
  {
    id = "manual1",
    trigger = 1,
    screen = 222,
    text = "The contents on the left jump to any part of the *manual*.",
    position = 0x44,
  },
  {
    id = "chooser1",
    trigger = 1,
    screen = 300,
    text = "Pick who leads. The *skill* buttons sort your people by what the task needs.",
    position = 0x12,
    callout = "SkillFilter",
  },
  {
    id = "ventureLeader",
    name = "VentureLeader",
    trigger = 4,
    text = "The *leader* organizes the venture until it is done: nobody leads two at once, and some ventures are not the chief's to lead.",
    position = 0x12,
  },
  {
    id = "spiritHunt",
    name = "ShamanSpiritHunt",
    trigger = 4,
    text = "A spirit hunt needs strong *magic*: the list is sorted by it already.",
    position = 0x12,
  },
  {
    id = "sacrificeOnly",
    name = "SacrificeOnly",
    trigger = 4,
    text = "The *<l>* blessing comes only from a sacrifice: the gods grant it for a year each time you ask.",
    position = 0x42,
  },
  {
    id = "exploreNear",
    name = "ExploreNear",
    trigger = 4,
    text = "Explorers set out from what the clan knows: choose a spot near the *explored* lands of the map.",
    position = 0x12,
  },
  {
    id = "riverCrossing",
    name = "RiverCrossing",
    trigger = 4,
    text = "The way there *crosses water*: the party will be longer on the road, there and back.",
    position = 0x12,
  },
  {
    id = "tradeTreasure",
    name = "TradeTreasure",
    trigger = 4,
    text = "A caravan that trades a *treasure* carries nothing else: the treasure is its whole errand, whatever its size.",
    position = 0x42,
  },
  {
    id = "haveExotics",
    name = "HaveExotics",
    trigger = 4,
    text = "The clan holds *exotic goods* from far away. Caravans fetch a good price for them from clans that have none.",
    position = 0x42,
  },
  {
    id = "skip",
    name = "Skippable",
    trigger = 4,
    text = "Know this part of the story already? *Skip* moves on to the tale of your clan so far.",
    position = 0x42,
  },
  {
    id = "tipsReset",
    name = "TutorialReset",
    trigger = 4,
    text = "The *tips* start over: each screen shows its tips again the next times it comes up.",
    position = 0x42,
  },
  {
    id = "saga",
    name = "ShowSaga",
    trigger = 2,
    count = 20,
    text = "The *saga* records all your clan has done. Look at it on the saga screen.",
    position = 0x42,
  },
  {
    id = "sacredTime",
    name = "SacredTime",
    trigger = 2,
    count = 40,
    text = "*Sacred Time* ends each year: spread the clan's magic over the blessings of the year to come.",
    position = 0x42,
  },
}
