-- The combat data of the "GD" data set: the tactic options, the outcomes of a round fought at a
-- distance by our option and theirs, the battle rituals' texts and the morale threshold.
--
-- An option's "state" is the mask of combat states it is offered in: 2 at a distance, 4 in
-- contact, 8 in close fighting. Its value (ferocity + 2 × victory + bonus − risk) is at most 1.
--
-- "themWin" and "themLose" tell a round the foe took with the option and won or lost, by our
-- option's key where it needs its own words. A round we win with "plunder" is won behind our
-- line: the herds are taken while the foe's warriors are still fighting, and they often cut
-- down more of ours than we of theirs in it. So the words for it tell the herds driven off and
-- never that the foe's attack failed. A round the foe wins by pressing the attack wins it ground,
-- but its warriors run onto ours to take it and often lose more than we do: its words tell both.
local distance, contact, close = 2, 4, 8

local options = {
  { key = "hold", name = "Hold the line", state = distance + contact + close, bonus = 1,
    themWin = "Their line held against us.",
    themLose = { default = "They tried to stand fast, but we broke through.",
                 defaultRam = "The Rams planted their feet, but we drove them back.",
                 plunder = "They held their line, but behind it our raiders were already driving off their herds." } },
  { key = "press", name = "Press the attack", state = contact + close, ferocity = 1, victory = 1, risk = 2,
    themWin = "They pressed hard and we gave ground, but they paid for every step of it.",
    themLose = { default = "They pressed forward onto our spears.",
                 plunder = "They pressed hard against our line while our raiders cut out their herds." } },
  { key = "skirmish", name = "Loose arrows", state = distance + contact, ferocity = 1,
    themWin = { default = "Their arrows fell thick among us.", skirmish = "They had the better of the exchange of arrows." },
    themLose = { default = "Their arrows flew wide.",
                 plunder = "Their arrows fell among us, but our raiders had their herds on the move." } },
  { key = "charge", name = "Charge", state = distance + contact, ferocity = 2, risk = 1,
    themWin = "Their charge struck home.",
    themLose = { default = "Their charge broke on our line.",
                 plunder = "Their charge struck our line, but behind it our raiders were driving off their herds." } },
  { key = "maneuver", name = "Work round their flank", state = distance, bonus = 1,
    themWin = "They slipped round our flank.",
    themLose = "Their flanking party was seen and turned back." },
  { key = "ritual", name = "Call on the gods of battle", state = distance, bonus = 1,
    themWin = "Their priests' chanting filled our warriors with dread.",
    themLose = "Their rites came to nothing." },
  { key = "terrify", name = "Frighten them", state = distance, bonus = 1,
    themWin = "Their war cries unnerved our warriors.",
    themLose = "We laughed at their war cries." },
  { key = "parley", name = "Offer to talk", state = distance,
    themWin = "They talked us out of fighting.",
    themLose = "Their offer to talk came to nothing." },
  { key = "withdraw", name = "Pull back in good order", state = distance + contact + close, risk = -1,
    themWin = "They drew back before we could close.",
    themLose = { default = "They tried to draw back, and we harried them.",
                 plunder = "They drew back, and left their herds to our raiders." } },
  { key = "evade", name = "Slip away", state = distance + contact, risk = -1,
    themWin = "They slipped away from us.",
    themLose = { default = "They tried to slip away, but we cut off their path.",
                 plunder = "They slipped away, and left their herds to our raiders." } },
  { key = "flee", name = "Run for it", state = contact + close, ferocity = -1, risk = -2,
    themWin = "They ran faster than we could follow.",
    themLose = { default = "They ran, and we cut down the slowest.",
                 plunder = "They ran, and left their herds to our raiders." } },
  { key = "commitReserves", name = "Send in the reserves", state = contact + close, bonus = 1,
    themWin = "Their fresh warriors turned the fight.",
    themLose = { default = "Even their reserves could not hold us.",
                 plunder = "Their reserves came up too late: our raiders were already driving off their herds." } },
  { key = "berserk", name = "Fight without thought of life", state = contact + close, ferocity = 3, risk = 2,
    themWin = "They fought like madmen and we fell back.",
    themLose = { default = "Their wild rush spent itself on our shields.",
                 plunder = "They threw themselves at our line, but behind it our raiders were driving off their herds." } },
  { key = "rally", name = "Rally the warriors", state = contact + close, bonus = 1,
    themWin = "They rallied and came on again.",
    themLose = { default = "Their leaders could not rally them.",
                 plunder = "While their leaders rallied them, our raiders drove off their herds." } },
  { key = "plunder", name = "Seize the herds", state = contact + close, victory = 1, risk = 1,
    themWin = "They drove off some of our cattle.",
    themLose = "They broke off to grab cattle and paid for it." },
  { key = "hero", name = "Send out a champion", state = contact + close, ferocity = 1, chanceFor = true,
    themWin = "Their champion bested ours.",
    themLose = "Our champion bested theirs." },
  -- Offered only to the player's clan, against a clan whose last raid on us (or ours on it)
  -- cost us dead.
  { key = "vengeance", name = "Avenge our dead", state = contact + close, ferocity = 1, chanceFor = true,
    themWin = "They fought as if our dead meant nothing to them.",
    themLose = "They gave way before our grief." },
}

-- The outcomes of a round at a distance. Every pair of options offered at a distance has an
-- entry, built here from a few rules so that the table stays complete when an option is added.
local function always(text, newState, extra)
  local outcome = { text = text, newState = newState }
  for k, v in pairs(extra or {}) do outcome[k] = v end
  return { always = outcome }
end

local function contested(winText, loseText, extra)
  local entry = {
    win = { text = winText, newState = contact, bonus = 1 },
    lose = { text = loseText, newState = contact, loserBonus = 1 },
    test = "leadership", vs = "leadership",
  }
  for k, v in pairs(extra or {}) do entry[k] = v end
  return entry
end

local function outcome(ours, theirs)
  if ours == "parley" then
    return {
      willParley = { text = "They agreed to talk.", newState = 64 },
      wontParley = { text = "They would not talk, and came on.", newState = contact },
    }
  end
  if theirs == "parley" then
    return always("They called out an offer to talk.", 32)
  end
  if ours == "withdraw" or ours == "evade" then
    return always("We drew back and the fight was over.", 16)
  end
  if theirs == "withdraw" or theirs == "evade" then
    return always("They drew back and left the field to us.", 16)
  end
  if ours == "skirmish" and theirs == "skirmish" then
    local entry = contested("Our arrows found their mark.", "Their arrows found their mark.",
                            { test = "skirmishes", vs = "skirmishes" })
    entry.win.newState, entry.lose.newState = distance, distance
    entry.win.missileColor, entry.lose.missileColor = true, true
    entry.win.weInflict, entry.lose.theyInflict = 1.5, 1.5
    return entry
  end
  if ours == "ritual" or theirs == "ritual" then
    -- Told from the side that called on the gods: ours when we did.
    local win, lose = "The gods heard our call.", "Their gods were stronger that day."
    if ours ~= "ritual" then win, lose = "Their gods did not answer them.", "Their gods answered their call." end
    return contested(win, lose,
                     { test = "magic", vs = "magic", ourBonus = ours == "ritual" and 1 or 0,
                       theirBonus = theirs == "ritual" and 1 or 0 })
  end
  if ours == "charge" then
    local entry = contested("Our charge struck home.", "Our charge faltered.", { ourBonus = 1 })
    entry.win.result, entry.lose.result = "themLITTLE SCARED", "usTIRED"
    return entry
  end
  return contested("We had the better of the skirmishing.", "They had the better of the skirmishing.")
end

local disengaged = {}
for _, ours in ipairs(options) do
  if ours.state % (2 * distance) >= distance then
    disengaged[ours.key] = {}
    for _, theirs in ipairs(options) do
      if theirs.state % (2 * distance) >= distance then
        disengaged[ours.key][theirs.key] = outcome(ours.key, theirs.key)
      end
    end
  end
end

return {
  options = options,
  disengaged = disengaged,
  rituals = {
    { name = "Strongbow", us = "Our archers' arms grew strong.", them = "Their archers' arms grew strong." },
    { name = "Wheel of Fire", us = "A wheel of fire rolled before us.", them = "A wheel of fire rolled at us." },
    { name = "Firehoof", us = "Our horses' hooves struck sparks.", them = "Their horses' hooves struck sparks." },
    { name = "Rain", us = "Rain soaked their bowstrings.", them = "Rain soaked our bowstrings." },
    { name = "Wind", us = "The wind blew their arrows astray.", them = "The wind blew our arrows astray." },
  },
  moraleThreshold = 3,
}
