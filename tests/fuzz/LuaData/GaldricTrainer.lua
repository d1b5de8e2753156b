-- The tutorial chapter: a short run on the "GD" data set with the trainer's opening.
return {
  baseChapter = "GD",
  chapterID = "GaldricTrainer",
  chapterCode = 1,
  name = "Learning the Ways",
  tutorial = true,
  firstScript = "intro_Founding",
  recapScript = "scene_TrainerStart",
  startsWithProlog = false,
  achievements = {},
}
