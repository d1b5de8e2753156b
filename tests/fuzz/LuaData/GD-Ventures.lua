-- The ventures of the "GD" data set: undertakings the clan starts for several turns under one
-- leader. skill is the number of the skill by which the leader is chosen (1 to 7 base skills,
-- 11 and up derived ones); religionModifiers adds to a worshipper's skill by deity number.
local BARGAINING, COMBAT, LEADERSHIP, MAGIC, AGRICULTURE = 13, 12, 17, 18, 11

return {
  { ventureID = "venture_Feast", name = "Hold a feast", skill = LEADERSHIP, canBeKing = true,
    explanation = "Feed the clan and its guests for a season; mood and renown rise.",
    whyNot = "The clan has no food to spare for a feast.", tutorial = true },
  { ventureID = "venture_FeastNeighbors", name = "Feast the neighbours", skill = BARGAINING,
    explanation = "Invite the neighbouring clans to the hall.",
    whyNot = "There are no neighbours to invite.", mustBeEnabled = true },
  { ventureID = "venture_Clearing", name = "Clear new fields", skill = AGRICULTURE,
    religionModifiers = { [5] = 2 },
    explanation = "Fell trees and pull stumps for next year's crops.",
    whyNot = "The workers are needed in the fields." },
  { ventureID = "venture_Watch", name = "Keep the border watch", skill = COMBAT,
    explanation = "Warriors walk the borders; raiders find us ready.",
    whyNot = "Too few warriors to spare." },
  { ventureID = "venture_Vigil", name = "Hold a vigil", skill = MAGIC, religionModifiers = { [4] = 1, [2] = 3 },
    explanation = "The godtalkers keep a vigil at the shrine.",
    whyNot = "No one can lead the vigil." },
}
