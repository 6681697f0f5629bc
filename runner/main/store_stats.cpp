// Statistics and achievements of the signed-in user: asked for at start-up, read and changed
// by scripts once they arrived, and stored back from the step after any accepted change (a
// refused store is tried again every step).
#include "code/arg_getters.h"
#include "core/console.h"
#include "main/store_layer.h"
#include "main/store_values.h"
#include "value/script_value.h"

namespace {

// Goes up only when StatsReceived arrives with RESULT_OK, and down again in init and shutdown;
// while it is down, no body here touches a statistic or achievement.
bool g_StatsReady = false;
// Raised by an accepted change or a reset and kept until StoreStats takes the batch, so many
// changes made in one step cost a single store.
bool g_Dirty = false;

// Steam can report events that belong to another game of the same user, so the app id is compared;
// with no service running the answer is false.
bool SameApp(const store::Event& e) { return StoreLive() && e.appId == StoreLive()->AppId(); }


// The checks every body but the ready query shares: -1 while the service is down, 0 before the
// statistics arrived; true when the body may go on.
bool Usable(ScriptValue* r) {
  // On refusal the result is already written, so a caller must return without touching r again.
  if (!Steam_IsInitialised()) {
    StoreReal(r, -1);
    return false;
  }
  if (!g_StatsReady) {
    StoreReal(r, 0);
    return false;
  }
  return true;
}

// A refused change leaves g_Dirty as it was, so it cannot cancel the store still owed to an
// earlier accepted one.
void MarkIf(bool accepted, ScriptValue* r) {
  if (accepted) g_Dirty = true;
  StoreReal(r, accepted ? 1 : 0);
}

void F_SetAchievement(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (Usable(r)) MarkIf(StoreLive()->SetAchievement(Arg_GetString(a, 0)), r);
}
void F_GetAchievement(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!Usable(r)) return;
  bool achieved = false;
  // The call fills achieved before && reads it. A name the service refuses gives 0, the same as an
  // achievement that is still locked.
  StoreReal(r, StoreLive()->GetAchievement(Arg_GetString(a, 0), &achieved) && achieved ? 1 : 0);
}
void F_ClearAchievement(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (Usable(r)) MarkIf(StoreLive()->ClearAchievement(Arg_GetString(a, 0)), r);
}
void F_SetStatInt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (Usable(r)) MarkIf(StoreLive()->SetStatInt(Arg_GetString(a, 0), Arg_GetInt32(a, 1)), r);
}
void F_SetStatFloat(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  // Script reals are doubles and are narrowed here: 16777217 goes to the service as 16777216.
  if (Usable(r)) MarkIf(StoreLive()->SetStatFloat(Arg_GetString(a, 0), static_cast<float>(Arg_GetReal(a, 1))), r);
}
void F_SetStatAvgRate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!Usable(r)) return;
  const char* name = Arg_GetString(a, 0);
  const float count = static_cast<float>(Arg_GetReal(a, 1));
  MarkIf(StoreLive()->UpdateAvgRateStat(name, count, Arg_GetReal(a, 2)), r);
}
void F_GetStatInt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!Usable(r)) return;
  int32_t v = 0;
  StoreReal(r, StoreLive()->GetStatInt(Arg_GetString(a, 0), &v) ? v : 0);
}
void F_GetStatFloat(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (!Usable(r)) return;
  float v = 0;
  StoreReal(r, StoreLive()->GetStatFloat(Arg_GetString(a, 0), &v) ? static_cast<double>(v) : 0);
}
void F_ResetAllStats(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
  if (!Steam_IsInitialised() || !g_StatsReady) return;
  // False keeps the achievements; the next body passes true to clear them too. Both reset bodies
  // test the state themselves because Usable would write a result, and they give none.
  StoreLive()->ResetAllStats(false);
  g_Dirty = true;
}
void F_ResetAllStatsAchievements(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
  if (!Steam_IsInitialised() || !g_StatsReady) return;
  StoreLive()->ResetAllStats(true);
  g_Dirty = true;
}
void F_StatsReady(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  StoreReal(r, !Steam_IsInitialised() ? -1 : g_StatsReady ? 1 : 0);
}

}  // namespace

// Reading an averaged rate shares F_GetStatFloat, because Steam hands such a statistic back as a
// float. The null row ends the table.
const StoreBody g_StoreStatsBodies[] = {
    {"steam_set_achievement", F_SetAchievement},
    {"steam_get_achievement", F_GetAchievement},
    {"steam_clear_achievement", F_ClearAchievement},
    {"steam_set_stat_int", F_SetStatInt},
    {"steam_set_stat_float", F_SetStatFloat},
    {"steam_set_stat_avg_rate", F_SetStatAvgRate},
    {"steam_get_stat_int", F_GetStatInt},
    {"steam_get_stat_float", F_GetStatFloat},
    {"steam_get_stat_avg_rate", F_GetStatFloat},
    {"steam_reset_all_stats", F_ResetAllStats},
    {"steam_reset_all_stats_achievements", F_ResetAllStatsAchievements},
    {"steam_stats_ready", F_StatsReady},
    {nullptr, nullptr},
};

void Store_Stats_Init() {
  // Both flags drop before the request goes out, so nothing counts as ready until the new answer
  // arrives.
  g_StatsReady = false;
  g_Dirty = false;
  StoreLive() ? StoreLive()->RequestCurrentStats() : void();
}

void Store_Stats_Shutdown() {
  g_StatsReady = false;
  g_Dirty = false;
}

void Store_Stats_Notice(const store::Event& e) {
  if (!SameApp(e)) return;
  switch (e.kind) {
    case store::EventKind::StatsReceived:
      // A failed request leaves g_StatsReady unchanged, and no new request is made from here.
      if (e.result != store::RESULT_OK) {
        MainLog("RequestStats - failed: %d\n", e.result);
        return;
      }
      MainLog("Received stats and achievements from Steam\n");
      g_StatsReady = true;
      break;
    // Only logged: g_Dirty was already settled by what StoreStats returned.
    case store::EventKind::StatsStored:
      if (e.result == store::RESULT_OK)
        MainLog("StoreStats - success\n");
      else if (e.result == store::RESULT_INVALID_PARAM)
        MainLog("StoreStats - some failed to validate\n");
      else
        MainLog("Error storing stats\n");
      break;
    case store::EventKind::AchievementStored:
      MainLog("achievement store SUCCESS\n");
      break;
    default:
      break;
  }
}

void Store_Stats_StoreIfDirty() {
  if (!g_StatsReady || !g_Dirty || !StoreLive()) return;
  MainLog("StoreStats called\n");
  // True means the request was taken and clears the flag; false keeps it set, so the next call
  // tries again.
  g_Dirty = !StoreLive()->StoreStats();
}
