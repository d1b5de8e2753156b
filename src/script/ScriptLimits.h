// The script layer's limits, each with the reason it has the value it has.
#pragma once

#include <cstdint>

// The largest scene, in 16-bit words. Compiled scenes store their word count as an int16 and
// the interpreter never reads at or past this position of any buffer (readers give 0xFFFF,
// 0x7FFF or an empty string there). The scene files refuse a count outside 1 ... LARGEST_SCENE.
inline constexpr int LARGEST_SCENE = 20000;

// Levels of the interpreter's run stack (subroutines, loop bodies, response handlers). The
// scene content stays within it; restarting with this many levels or more is refused.
inline constexpr int kRunStackDepth = 10;

// A trigger condition is read as this many words from the condition block of the metadata
// file; a condition's code (with its text records) ends within them.
inline constexpr int kConditionBufferWords = 2048;

// Trigger words at or above this value are special kinds, not condition indices; so the
// condition block holds fewer words than this.
inline constexpr uint16_t kFirstSpecialTrigger = 0xFFF0;

// A string field of the scene files carries its byte length as an int16.
inline constexpr int kLargestScriptString = 32767;

// The metadata file counts its scene records in an int16.
inline constexpr int kLargestSceneCount = 32767;

// The trace cuts a text record to this many bytes, and calls a reference plus byte count
// past this many words "out of bounds" (twice the largest scene: no real text is that long).
inline constexpr int kDumpTextLimit = 2000;
inline constexpr int kDumpPointerLimit = 40000;

// A number literal of 12 bits (word class 0x1) holds -2048 ... 2047; larger numbers take the
// "Number" command with an int32 and a fraction.
inline constexpr int kSmallLiteralMin = -2048;
inline constexpr int kSmallLiteralMax = 2047;

// How deep one interpreter's evaluation may nest in the program's own call stack: operands,
// arguments, parentheses, "Not" and run levels each go one deeper. Scene content nests a
// handful deep; a corrupt scene could nest thousands deep and overflow the stack, so deeper
// nesting ends the scene with an error.
inline constexpr int kMaxEvaluationNesting = 100;

// Scenes run inside scenes (DoScript, DoFunction, the change scenes of watched variables).
// Content nests a few deep; a scene that calls itself would recurse until the stack overflows,
// so a deeper call ends the calling scene with an error.
inline constexpr int kMaxNestedScenes = 16;

// Placeholders expanded in one text. A random alternative may write text that holds the same
// placeholder again (through a variable's value), which would repeat for ever; no real text
// comes near this many.
inline constexpr int kMaxPlaceholdersInText = 1000;

// Tokens one run may execute (a scene from its start, a response's code, a restart, a
// condition). Scenes run a few thousand; a scene whose words jump back for ever would hang the
// game, so a run past this ends its scene with an error.
inline constexpr uint32_t kMaxTokensPerRun = 5000000;
