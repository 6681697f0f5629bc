// Achievements and statistics: each achievement is handed to the store at most once per run and
// only while the store is ready; raised while it is not, it is tried again at the next raise.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/sharing/sharing.h"

namespace game {

GAME_SCRIPT(UnlockAchievement) {
  Value id = Arg(0);
  if (Global(gv::SteamEnabled) == 0) return {};
  if (SetContains(Global(gv::UnlockedAchievements), id)) {
    DebugLog("Steam Achievement already unlocked this game:", id, "Steam");
    return {};
  }
  if (int64(Global(gv::DeveloperMode)) >= 1 && Global(gv::TrailerMode) == 0)
    ShowLog("AchievementUnlocked: " + string(id), On(oCamera, bv::x), On(oCamera, bv::y));
  if (steam_initialised() > 0 && steam_stats_ready() > 0) {
    SetAdd(Global(gv::UnlockedAchievements), id);
    if (steam_get_achievement(id) == 0) {
      DebugLog("Unlocking Steam Achievement:", id, "Steam");
      steam_set_achievement(id);
    } else {
      DebugLog("Steam Achievement already unlocked:", id, "Steam");
    }
  } else {
    DebugLog("Can't unlock achievement, steam unavailable:", id, "Steam");
  }
  return {};
}

GAME_SCRIPT(SteamIncrementStat) {
  Value stat = Arg(0);
  Value amount = ArgCount() > 1 ? Arg(1) : Value(1);
  Value achievement = ArgCount() > 2 ? Arg(2) : Value("");
  Value threshold = ArgCount() > 3 ? Arg(3) : Value(-1);
  Value value = steam_get_stat_int(stat) + amount;
  DebugLog("Increasing stat", stat, "to", value, "Steam");
  steam_set_stat_int(stat, value);
  if (achievement != "" && threshold != -1 && value >= threshold) {
    DebugLog(stat, "value high enough to unlock", achievement, "(", value, "/", threshold, ")", "Steam");
    UnlockAchievement(achievement);
  }
  return {};
}

}  // namespace game
