// The two texts that describe a guard to the player: the cursor tip (who it is, what it is doing,
// whether it has seen the player, what its kit does, which keycard it holds) and the objective
// text beside a mission's target (what to do with it now). Both are rebuilt from scratch each time,
// so they follow the guard's state at once. "#" breaks a line.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace guard_tooltip_local {

bool IsText(const Value& v, const char* text) { return v.IsString() && v == text; }

struct KitNote {
  int kit;
  const char* text;
};
// In the order the tip lists them; the shotguns share one note, added after these.
const KitNote kKitNotes[] = {
    {4, "#Shield: reflects all incoming attacks"},
    {5, "#Armour: immune to conventional attacks"},
    {6, "#Explosive: detonated by lethal damage"},
    {7, "#Heat Sensor: detects you inside the ring"},
    {13, "#Death Glitch: dodges attacks they see coming"},
    {11, "#Glitch Dash: teleports to suspicious sights and sounds"},
    {9, "#Emergency Shield: turns on when alerted"},
    {10, "#Soft Shield: protects against 1 attack"},
    {12, "#Fast Reactions: attacks almost instantly"},
};
constexpr int kShotgunKit = 1, kConcussiveShotgunKit = 3;

Value StatePart() {
  Value state = Self(iv::State);
  if (IsText(state, "Controlling") && Truth(Exists(Self(iv::Controlling))))
    return Value("#Using ") + On(On(Self(iv::Controlling), iv::UseHandle), iv::InteriorTip) + ", cannot see";
  if (IsText(state, "Errand")) return ", on an errand";
  if (IsText(state, "Sentry")) return ", Idle";
  if (IsText(state, "Down")) return Truth(Self(iv::Dead)) ? ", Dead" : ", Unconscious";
  return Value(", ") + state;
}

Value Oxygen() { return Value("#Oxygen: ") + string(floor(Self(iv::SecondsOfOxygenLeft))); }

}  // namespace guard_tooltip_local

GAME_SCRIPT(UpdateEnemyCursorTip) {
  using namespace guard_tooltip_local;
  Value tip = Self(iv::Name);
  tip = tip + StatePart();
  if (Truth(Self(iv::Witness))) tip = tip + "#Has seen you";
  for (const KitNote& note : kKitNotes)
    if (Truth(Self(iv::Kit)[note.kit])) tip = tip + note.text;
  if (Truth(Self(iv::Kit)[kConcussiveShotgunKit]) || Truth(Self(iv::Kit)[kShotgunKit])) tip = tip + "#Shotgun: hard to evade";
  if (Self(iv::Security) > Self(iv::SectorSecurity)) tip = tip + "#Level " + string(Self(iv::Security)) + " keycard";
  On(Self(iv::UseHandle), iv::InteriorTip) = tip;
  return {};
}

GAME_SCRIPT(EnemySetObjectiveText) {
  using namespace guard_tooltip_local;
  Self(iv::ObjectiveText) = "";
  Value type = Self(iv::ObjectiveType);
  if (IsText(type, "") || !Truth(Exists(Self(iv::Mission)))) return {};
  if (Truth(IsConscious(SelfId()))) {
    Self(iv::ObjectiveText) = type;
    return {};
  }
  const bool aboard = Truth(HasParent(SelfId()));
  if (IsText(type, "Assassinate")) {
    if (!Truth(Self(iv::Dead))) {
      Self(iv::ObjectiveText) = type;
      if (!aboard) Self(iv::ObjectiveText) = Self(iv::ObjectiveText) + Oxygen();
    }
    return {};
  }
  if (IsText(Self(iv::State), "Carried")) {
    if (aboard) Self(iv::ObjectiveText) = Truth(On(Self(iv::Parent), iv::Station)) ? "Carry to drop point" : "Carry to pod";
    return {};
  }
  if (aboard) {
    if (Truth(On(Self(iv::Parent), iv::Station))) Self(iv::ObjectiveText) = "Carry to drop point";
    else if (Truth(Exists(instance_position(Self(bv::x), Self(bv::y), oPlayerShip))))
      Self(iv::ObjectiveText) = "Deliver to friendly station";
    else Self(iv::ObjectiveText) = "Pick up";
    return {};
  }
  Self(iv::ObjectiveText) = Truth(PlayerIsInPod()) ? "Catch with pod" : "Objective";
  if (!Truth(Self(iv::Dead))) Self(iv::ObjectiveText) = Self(iv::ObjectiveText) + Oxygen();
  return {};
}

}  // namespace game
