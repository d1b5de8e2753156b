-- The course of the guided game, one topic per step, in order. Each topic ends by something the
-- player does: a topic card by its Continue, a screen by arriving there (`allow`), an element by
-- using it (`availableUI`). The last topic is final.
return {
  {
    title = "Welcome",
    text = { "You lead the Galdrings now.", "Your council will help." },
    screen = 1,
  },
  {
    -- Ends when the Magic screen comes up; the menu offers only that screen meanwhile.
    guide = "TrainerClan",
    screen = 1,
    switchToScreen = true,
    allow = 2,
  },
  {
    -- Ends when a god of the list is chosen.
    guide = "TrainerMagic",
    screen = 2,
    availableUI = "List",
    restoreToPrevious = true,
  },
  {
    title = "Well done",
    text = { "That is the heart of it. The real saga awaits." },
    final = true,
  },
}
