-- The sample chapter: the Galdrings' saga, played on the "GD" data set.
return {
  baseChapter = "GD",
  chapterID = "Galdric",
  chapterCode = 1,
  name = "The Saga of the Galdrings",
  tutorial = false,
  firstScript = "intro_Founding",
  importScript = "scene_Homecoming",
  recapScript = "scene_Recap",
  startsWithProlog = true,
  imports = { "clanWealth", "oathsSworn", "feudYears" },
  achievements = { "FirstHarvest", "ShrineBuilder", "PeaceMaker", "SagaComplete", "FeudEnder", "SpiritMaster", "Explored", "Shared",
                   "Mythographer", "Shriner", "Learned", "Collector", "Turtle", "Quester",
                   "WonEasier", "Won", "WonHard", "WonHarsh", "FullBelly", "IronManEasier", "IronMan",
                   "IronManHard", "IronManHarsh", "Won5", "Won10", "Lost", "LostDisbanded", "LostRival",
                   "LostDisaster", "LostDeadLineage", "LostNothingness", "LostCannibalism", "LostOoze", "EasterEgg" },
}
