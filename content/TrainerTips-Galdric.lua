-- The trainer's cards: they stay in the deck while the guided game runs, so a note can bring
-- its card back. Same fields as the tips file.
return {
  {
    id = "t.clan",
    trigger = 4,
    name = "TrainerClan",
    text = "Your clan's people, herds and warriors are all on this screen. When you have looked around, open *Magic* from the menu.",
    position = 0x42,
  },
  {
    id = "t.chooser",
    trigger = 1,
    screen = 300,
    text = "Pick *Eldra*: her magic is the strongest in the clan.",
    position = 0x12,
    callout = "SkillFilter",
  },
  {
    id = "t.magic",
    trigger = 4,
    name = "TrainerMagic",
    text = "These are the gods your clan knows. Choose one in the list to read what it gives.",
    position = 0x44,
  },
  {
    id = "t.menu",
    name = "TheMenu",
    trigger = 4,
    text = "The *menu* leads to every screen. For now, only one of them is open to you.",
    position = 0x11,
  },
}
