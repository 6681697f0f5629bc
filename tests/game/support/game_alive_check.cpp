// What the game's code caches for the process, let go of around each test so that the check that
// every test lets go of what it made counts only the test's own (support/alive_check.h).
#include <cstdint>

#include "game/script/value.h"
#include "support/alive_check.h"

namespace {
uint64_t g_TextsMark = 0;
}  // namespace

// The holders of the texts written in the game's code are shared from a table of a few hundred the
// game keeps for its whole run: a test that first writes a text leaves its holder there, and the
// next test's texts take the places of others. Those the test added go when it ends; a value the
// test still holds keeps its text counted.
extern "C" void AliveCheck_TestStarts() { g_TextsMark = game::MarkRecentTexts(); }
extern "C" void AliveCheck_TestEnds() { game::ForgetRecentTextsSince(g_TextsMark); }
