// Number setters for any label, with the forms a screen reader speaks, and the pronunciation
// fix for game words that screen readers say wrongly.
#pragma once

#include <QString>

class QLabel;

namespace ClanAccessibility {

// "%d"; the accessible name is left alone.
void setToInt32(QLabel* label, int value);
// "%d", read as "<prefix>: <value>".
void setToInt32WithAccessibilityPrefix(QLabel* label, int value, const QString& prefix);
// "%d", read as "<value> <suffix>".
void setToInt32WithAccessibilitySuffix(QLabel* label, int value, const QString& suffix);
// Empty for 0, else "%d".
void setToInt32IgnoringZero(QLabel* label, int value);
// The running game's script variable.
void setToIntegerVariable(QLabel* label, const QString& name);
// A game text with its placeholders filled in.
void setToPlaceholderString(QLabel* label, const QString& text);
// Splits run-together game words ("Weaponthane", "Spiritquest") and doubles line breaks (a
// longer pause) in the accessible name.
void fixVoiceOverPronunciation(QLabel* label);
// The rewritten text, and whether anything was replaced.
QString voiceOverPronunciation(const QString& text, bool* replaced = nullptr);

}  // namespace ClanAccessibility
