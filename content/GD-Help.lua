-- The help overlay's words, one table per screen: its name, the manual's anchor, the overall
-- explanation (words between a pair of "*" are bold), a key of symbols (image, meaning pairs)
-- and up to two callouts (the screen element's name, the text, then image, meaning pairs).
return {
  {
    screen = 1,
    name = "Clan",
    anchor = "clan",
    overall = "The *Clan* screen shows the people of the clan, its council and its leaders. Pick a leader to read about them, or reorganise the council when the seasons ask for new counsel.",
    key = {
      "ChiefOn", "The chief of the clan, who speaks last in council.",
      "CouncilOn", "A member of the council ring.",
    },
    left = {
      "council", "The *council ring*: the seven who advise on every scene.",
    },
    right = {
      "season", "The *season* and the year. End the turn when every task is done.",
      "IconSeason", "The season button.",
    },
  },
  {
    screen = 10,
    name = "Sacred Time",
    anchor = "sacredtime",
    overall = "At *Sacred Time* the year ends: allot the clan's magic to the areas that matter most in the year to come.",
    key = {
      "RitualPerformed", "A ritual performed this year.",
    },
  },
  {
    screen = 22,
    name = "Emissary",
    anchor = "emissary",
    overall = "Send an *emissary* to another clan with gifts, to make peace, ask for help or trade.",
  },
}
