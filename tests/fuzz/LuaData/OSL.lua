-- The interpreter's own data: the script variables set back to 0 around an interaction with
-- the player. "Before" runs when a scene screen is about to show a scene, "after" when the
-- player's answer has been taken.
return {
  resetBeforeInteractivity = {
    "chosenGoods", "chosenHerds", "chosenHorses", "chosenElite", "chosenRegular",
    "excludeFromTest",
  },
  resetAfterInteractivity = {
    "responseBonus", "giftOffered", "insultGiven",
  },
}
