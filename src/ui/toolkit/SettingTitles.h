// The titles of the player's settings, written once: the main menu's settings panel and the
// in-game Controls page offer the same switches under the same words.
#pragma once

#include <QString>

namespace SettingTitles {

inline QString sceneMusic() { return QStringLiteral("Scene music and sounds"); }
inline QString seasonMusic() { return QStringLiteral("Season music"); }
inline QString soundEffects() { return QStringLiteral("Sound effects"); }
inline QString largeText() { return QStringLiteral("Large text"); }
inline QString showTips() { return QStringLiteral("Show tips"); }

}  // namespace SettingTitles
