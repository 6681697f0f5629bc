// What the game's code caches for the process, let go of around each test so that the check that
// every test lets go of what it made counts only the test's own (support/alive_check.h).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/generated/resources.h"
#include "game/script/value.h"
#include "sprite/sprite_table.h"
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

// The people's skeleton sprites are put at their indexes once for the program (support/
// person_skeletons.h) and drawn by every person test after: those standing are the program's.
const std::vector<AliveExempt>& AliveCheck_ProgramExempt() {
  static const std::vector<AliveExempt> owners = {
      {"sprites", "the people's skeleton sprites", "installed once for the program at the indexes people draw with",
       [] {
         const int32_t highest = std::max<int32_t>(game::sTorsoSpine, game::sLegsSpine);
         int64_t n = 0;
         for (int32_t i = 0; i <= highest && i < SpriteTable_Count(); ++i) n += SpriteTable_Exists(i);
         return n;
       }}};
  return owners;
}
