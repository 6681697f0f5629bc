// game_set_speed and game_get_speed: the game-speed clock's fixed rate.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "main/builtins_misc.h"
#include "core/frame_clock.h"
#include "core/run_error.h"

namespace {

// Type 0 takes the value as frames per second and type 1 as microseconds per frame, so 20000 with
// type 1 sets 50. Any other type leaves a nonzero speed unchanged.
void F_GameSetSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const double value = Arg_GetReal(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  if (value < 0) {
    RunError_Show("game_set_speed() - game time can't run backwards", false);
    return;
  }
  // Zero is taken out first, so the division for type 1 never sees it.
  if (value == 0) g_GameClock.SetFps(0);
  else if (type == 0) g_GameClock.SetFps(value);
  else if (type == 1) g_GameClock.SetFps(1000000.0 / value);
}

void F_GameGetSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t type = Arg_GetInt32(args, 0);
  const double fps = g_GameClock.fps;
  // Written as a negated test so that a NaN rate also answers 0.
  if (!(fps > 0)) ScriptValue_SetReal(result, 0);
  else ScriptValue_SetReal(result, type == 0 ? fps : 1000000.0 / fps);
}

}  // namespace

void RegisterGameSpeedBuiltins() {
  BuiltinTable_Add("game_set_speed", F_GameSetSpeed, 2, true);
  BuiltinTable_Add("game_get_speed", F_GameGetSpeed, 1, true);
}
