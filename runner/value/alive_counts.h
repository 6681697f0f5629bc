// How many of the value layer's counted things are alive now: string holders and arrays, counted
// where each is made and freed. A value a caller forgot to let go stays reachable through the
// runner's pools and counts, so the heap's own leak check never sees it; these counts do (the test
// programs compare them before and after every test, and a long play's growth shows in them).
// The counts are relaxed atomics: a string is made on a loader or network thread too, and one
// increment beside an allocation costs nothing a caller could measure.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<int64_t> g_AliveStrings;
extern std::atomic<int64_t> g_AliveArrays;
