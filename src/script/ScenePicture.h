// The picture a scene shows first, read from its words without running them: a screen that
// knows which scene comes next starts decoding its picture before the scene runs.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// The picture named by the scene's opening words: the leading run of words that only set what
// the scene shows (its picture, music and text side) and do nothing. Empty when that run names
// no picture, or names one with placeholders (only running the scene can tell it). Reads stay
// inside the words.
QString LeadingPictureOfScene(std::span<const uint16_t> words);
