// The runner's one pseudo-random generator (WELL512a). Every random draw of the runner
// goes through here, so a seed reproduces the game's generation step for step.
#pragma once
#include <cstdint>

// Stores the seed and refills the 16 state words from it; the state index becomes 0.
int32_t Random_SetSeed(int32_t seed);
// The seed last given to Random_SetSeed (0 before any).
int32_t Random_GetSeed();
// Chooses the mixing mask of the old generator version (it gives the same outputs).
void Random_UseOldVersion(bool old);
// One generator step; the new state word.
uint32_t Random_Next();
// x × (next output / 2^32): from 0 up to x, x excluded; one step.
double Random_Real(double x);
// Next output modulo |n| (unsigned); one step. n = 0 gives the raw output.
uint32_t Random_Int(int32_t n);
// Seeds from the runner's clock and start counter; returns the new seed. While pinned, the
// seeds come from a fixed series instead, restarted by each pin.
uint32_t Random_Randomize();
// A run whose input is recorded or played back pins randomize: the clock would give the
// replayed run other draws than the recorded one, and the recording would not replay it.
void Random_PinRandomize(bool pinned);
// The first seed of the fixed series each later pin restarts: a sweep over generated worlds pins
// one series per run, each run starting its series elsewhere, and any one of them replays.
void Random_SetPinnedSeriesStart(uint32_t first);
// Copies of the state for tests: 16 words and the index.
void Random_GetState(uint32_t words[16], int32_t* index);
