// The one random source of the game rules. Unseeded (the system's generator, uncounted) until a
// game seeds it; from then on every draw takes one value of the seeded generator and is counted,
// so that a seed and a draw count stored in a save put the source back where it was.
// Main thread only.
#pragma once

#include <QtGlobal>

// A number in 0 ... n-1; n must be at least 1. Seeded draws count, whatever n is.
quint32 RandomBelow(quint32 n);

// The draws made since the last SeedRandom (wrapping at 2^32); 0 while unseeded.
quint32 RandomDrawCount();

// Seeds the source, switches it to seeded mode for the rest of the run, and makes `count`
// throw-away draws, leaving the generator and RandomDrawCount() where `count` draws left them.
void SeedRandom(quint32 seed, quint32 count);

// A fresh seed from the system's generator, for a new game or a restored earlier year.
quint32 FreshRandomSeed();

// Test runner only: puts the source back to its unseeded start.
void UnseedRandomForTesting();
