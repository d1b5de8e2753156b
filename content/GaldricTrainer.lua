-- The tutorial chapter: a short run on the "GD" data set with the trainer's opening.
local M, F = 77, 70   -- gender codes
return {
  baseChapter = "GD",
  chapterID = "GaldricTrainer",
  chapterCode = 1,
  name = "Learning the Ways",
  tutorial = true,
  classForGame = "TrainerGame",
  firstScript = "intro_Founding",
  recapScript = "scene_Recap",
  startsWithProlog = false,
  achievements = {},
  -- The trainer's fixed team: record 0 names the clan; records 1 to 7 are the council, seat by
  -- seat: face, name, gender, type, deity, best, second and worst skill, and two trait numbers.
  zygotes = {
    { "Galdrings" },
    { "FaceA01", "Ulfa", F, 1, 2, 5, 3, 7, 29, 45 },    -- pious, traditionalist
    { "FaceA02", "Berrin", M, 1, 1, 2, 1, 6, 8, 49 },    -- daring, warlike
    { "FaceA03", "Torvald", M, 2, 3, 6, 7, 4, 32, 40 },  -- pragmatic, taciturn
    { "FaceA01", "Hilde", F, 1, 5, 4, 2, 3, 23, 31 },    -- merciful, polite
    { "FaceA02", "Osric", M, 1, 4, 7, 5, 1, 17, 41 },    -- innovative, talkative
    { "FaceA03", "Brand", M, 1, 6, 3, 4, 2, 10, 28 },    -- fearful, pessimist
    { "FaceA01", "Sigrun", F, 1, 1, 1, 6, 5, 24, 25 },   -- miser, optimist
  },
  zygotesOnRing = 6,
}
