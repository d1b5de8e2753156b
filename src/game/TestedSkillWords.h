// The skill words a test of a named person may use, as the skill tests read a person's rating
// by them: for the scene assembler, which checks a scene's tests against them.
#pragma once

#include <QString>

// Whether a test of a named person knows the word (in any case: "combat"; "Custom" for Lore).
bool IsTestedSkillWord(const QString& word);
