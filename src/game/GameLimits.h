// Limits of the game state, each with the reason it has the value it has.
#pragma once

#include <QtGlobal>

// The random scene draws at most this many times from the weighted list before it gives up
// for the turn. Scenes used more than three times are let in from the 20th draw on, so the
// bound leaves every candidate many chances; without it a catalogue in which no candidate
// passes would keep the turn from ever ending.
inline constexpr int kRandomSceneMaxAttempts = 1000;

// A rumour is drawn at most this many times again after a first draw whose condition fails.
inline constexpr int kRandomRumorRetries = 101;

// The opening scripts come before anything the set-up queued.
inline constexpr int kFirstScriptDelay = -54321;
inline constexpr int kImportScriptDelay = -4321;
// The queue item that marks a scene shown outside the queue.
inline constexpr int kOutsideQueueDelay = -7;

// The cloud's highest year up to which a game counts as one of the player's first.
inline constexpr int kFirstEverMaxYear = 14;

// Years of play a saved game may claim. A game may go on past the saga's 500 years (the saga
// then stops growing); a time beyond this is not a save's.
inline constexpr int kMaxSavedTime = 10'000 * 11;

// Random draws a saved game may claim for its time (its turns since the start). The sample
// chapter draws some 4,600 to 6,000 times a year (up to 550 a turn) and about 1,500 while it sets
// a game up; a chapter of many more clans, scenes and battles may draw far more, so a turn is
// allowed 25,000 draws and the set-up 250,000. A count beyond is no game's: the load refuses it
// instead of replaying it.
inline constexpr quint64 kMaxRandomDrawsAtStart = 250'000;
inline constexpr quint64 kMaxRandomDrawsPerTurn = 25'000;
static_assert(kMaxRandomDrawsAtStart + (quint64(kMaxSavedTime) + 1) * kMaxRandomDrawsPerTurn < (quint64(1) << 32),
              "the bound stays below the draw count's wrap");

// A saved game's dates (its start, its last save) are seconds from the reference date of 2001.
// Every date a game writes lies within years of it; ten thousand million seconds (some three
// centuries) either way is beyond any, and keeps the milliseconds well inside an int64.
inline constexpr double kMaxSavedDateSeconds = 1e10;
