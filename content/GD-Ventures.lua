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
  -- The ventures the clan's rules know by id: what each needs is the rule's, what it does the
  -- scene's of the same name.
  { ventureID = "venture_CombatTraining", name = "Train the warriors", skill = COMBAT,
    explanation = "The warriors drill for a season; they will fight the better for it.",
    whyNot = "There are too few warriors to drill." },
  { ventureID = "venture_Crafting", name = "Work the winter crafts", skill = LEADERSHIP,
    explanation = "Weavers and smiths turn goods into finer goods.",
    whyNot = "There are not goods enough to work." },
  { ventureID = "venture_ExpandFields", name = "Expand the fields", skill = AGRICULTURE,
    religionModifiers = { [2] = 2 },
    explanation = "Break new ground beside the old fields.",
    whyNot = "The fields are large enough for the clan." },
  { ventureID = "venture_Worship", name = "Hold a great worship", skill = MAGIC,
    religionModifiers = { [2] = 1, [4] = 1 },
    explanation = "The whole clan worships together in the hall.",
    whyNot = "No one can lead the worship." },
  -- The clan hall: decorated, feasted in and sacrificed in, it lets the clan run two ventures a year.
  { ventureID = "venture_ClanHallDecoration", name = "Decorate the clan hall", skill = LEADERSHIP,
    explanation = "Carve the posts and hang the hall with the clan's finest cloth.",
    whyNot = "The clan has not the goods to decorate its hall." },
  { ventureID = "venture_ClanHallFeast", name = "Feast in the clan hall", skill = LEADERSHIP, canBeKing = true,
    explanation = "Open the new hall with a feast for the whole clan.",
    whyNot = "The clan has not the food to feast in its hall." },
}
