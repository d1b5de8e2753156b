-- The course of the guided game, one topic per step, in order. The last topic is final.
return {
  {
    title = "Welcome",
    text = { "You lead the Galdrings now.", "Your council will help." },
    screen = 1,
  },
  {
    guide = "TrainerClan",
    screen = 1,
    switchToScreen = true,
  },
  {
    guide = "TheMenu",
    screen = 1,
    allow = 2,
    restoreToPrevious = true,
  },
  {
    title = "Well done",
    text = { "That is the heart of it. The real saga awaits." },
    final = true,
  },
}
