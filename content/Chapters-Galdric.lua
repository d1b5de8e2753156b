-- The chapter catalogue as the Galdric app sees it: every chapter of the product, in the order
-- the saved-games chooser shows them, the tutorial first. Each record's keys are the fields of
-- a chapter entry. Every chapter plays the data set "GD" (their chapter files name it).
return {
  {
    chapterID = "GaldricTrainer",
    name = "Learning the Ways",
    chapterDesc = "Learn to lead a clan: the council, the seasons and the gods, one step at a time.",
    picture = "chapterTrainer",
    scheme = "",
    continuesFrom = {},
    available = "",
    hidden = false,
    trainer = true,
  },
  {
    chapterID = "Galdric",
    name = "The Saga of the Galdrings",
    chapterDesc = "Lead the Galdrings through hard winters, feuds and omens, and make their name last.",
    picture = "chapterGaldric",
    scheme = "varnhol-galdric",
    continuesFrom = {},
    available = "",
    hidden = false,
    trainer = false,
  },
  {
    chapterID = "Hearthfall",
    name = "The Hearth Returns",
    chapterDesc = "Bring a clan that won its saga home to the valley, and begin again.",
    picture = "chapterGaldric",
    scheme = "varnhol-hearthfall",
    continuesFrom = { "Galdric" },
    available = "",
    hidden = false,
    trainer = false,
  },
}
