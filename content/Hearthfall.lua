-- A short second chapter of the sample game: a clan of "The Saga of the Galdrings" goes on from
-- one of that chapter's saved games. It plays the data set "GD" and its scenes; its own are the
-- homecoming that opens a continued game.
return {
  baseChapter = "GD",
  chapterID = "Hearthfall",
  chapterCode = 1,
  name = "The Hearth Returns",
  tutorial = false,
  firstScript = "intro_Founding",
  importScript = "scene_Homecoming",
  recapScript = "scene_Recap",
  startsWithProlog = false,
  -- What a continued game takes over from the saved one: numbers, and the clan's hero.
  imports = { "yearsSeen", "templesBuilt", "foundingValue", "ourHero" },
  achievements = { "FirstHarvest", "ShrineBuilder", "PeaceMaker", "SagaComplete", "FeudEnder", "Explored", "Shared",
                   "Mythographer", "Shriner", "Learned", "Quester" },
}
