// The agent drop, where the player hands in the running mission's objective item inside a
// station: usable only while the objective is in the player's inventory (the stash does not
// count); a delivery takes and destroys the item, completes the mission and plays the drop's
// animation once.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace agent_drop_local {

constexpr double kDropScale = 0.5;
constexpr double kUseRadius = 40;
constexpr double kAnimationSpeed = 0.5;
constexpr double kRefusalSeconds = 5;

}  // namespace agent_drop_local

GAME_EVENT(oAgentDrop, Create, 0) {
  using namespace agent_drop_local;
  event_inherited();
  Self(bv::image_speed) = 0;
  Self(bv::depth) = Global(gv::TransitTubeDepth);
  Self(iv::Name) = "Drop off point";
  CreateUseHandle(Self(iv::Name), "", UseText("Deliver objective"), 0, kUseRadius, sCursorUse);
  SetScale(kDropScale);
  return {};
}

GAME_EVENT(oAgentDrop, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oAgentDrop, Step, 0) {
  using namespace agent_drop_local;
  event_inherited();
  const char* channel = "AgentDropInteractive";
  Value building = Self(iv::Parent);
  if (On(building, iv::InteriorRevealed)) {
    DebugLog("Parent.InteriorRevealed", channel);
    Value mission = Global(gv::Mission);
    if (Exists(mission)) {
      DebugLog("Exists(global.Mission)", channel);
      if (On(mission, iv::Type) == "Steal") {
        DebugLog("global.Mission.Type == Steal", channel);
        if (PlayerParent() == building) DebugLog("PlayerParent() == Parent, setting to interactive", channel);
      }
    }
  }
  UpdateUseHandle();
  // Any mission's objective is taken, whatever its type.
  On(Self(iv::UseHandle), iv::Interactive) = ObjectiveIsInPlayersInventory() ? 1 : 0;
  if (Self(iv::Activate)) {
    DebugLog("Activate signal received", channel);
    // Asked again: the item may have left the inventory since the handle was last set.
    if (ObjectiveIsInPlayersInventory()) {
      Value objective = Global(gv::Objective);
      RemoveFromOwnersInventory(objective);
      for (With w(objective); w.Next();) DestroyInstance();
      CompleteMission(Global(gv::Mission), "Item delivered.");
      Self(bv::image_speed) = kAnimationSpeed;
    } else {
      ShowUpdate("Bring the objective item here", kRefusalSeconds);
    }
    Self(iv::Activate) = 0;
  }
  // The animation stops on its last frame.
  if (Self(bv::image_speed) > 0) {
    Value last = Value(Self(bv::image_number)) - 1;
    if (Value(Self(bv::image_index)) + Self(bv::image_speed) >= last) {
      Self(bv::image_index) = last;
      Self(bv::image_speed) = 0;
    }
  }
  return {};
}

}  // namespace game
