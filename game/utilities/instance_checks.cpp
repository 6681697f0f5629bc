// The questions game code asks about instances: does an id name a live one, is it aboard, is
// it of an object, can two things touch, is it the player's own, is the game in play; and the
// small instance helpers beside them.
#include "game/script/runner_seam.h"
#include "game/utilities/utilities.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

#include <cmath>

namespace game {

namespace instance_checks_local {

// Whether the record holds an instance id as a real, and then the answer for it: the one look-up
// the script makes. Null for anything else, which the script asks of the builtin.
[[gnu::always_inline]] inline bool IdAnswer(const ScriptValue* v, double* answer) {
  if (!v || v->Kind() != KIND_REAL) return false;
  const int64_t n = Real_TruncInt64(v->real);
  if (n < INSTANCE_ID_BASE || n > INT32_MAX) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(n));
  *answer = in && in->IsLive() ? 1 : 0;
  return true;
}

// Whether the record holds an object index as a real of 1 or more, and then the answer for it, as
// the script gives it: from the runner's own body of instance_exists, which reports nothing and
// runs no game code.
[[gnu::always_inline]] inline bool ObjectIndexAnswer(const ScriptValue* v, double* answer) {
  if (!v || v->Kind() != KIND_REAL || !(v->real >= 1 && v->real < INSTANCE_ID_BASE)) return false;
  *answer = ObjectHasLiveInstance(static_cast<int32_t>(Value(*v).Int())) ? 1 : 0;
  return true;
}

// Either answer: what the quick entry and the script both give before any call.
[[gnu::always_inline]] inline bool InPlaceAnswer(const ScriptValue* v, double* answer) {
  return IdAnswer(v, answer) || ObjectIndexAnswer(v, answer);
}

}  // namespace instance_checks_local

// Asked of nearly every id the game walks (grid cells, contents, airlocks, the modules a split
// hands over), mostly with an instance id: the quick entry answers those before any frame is
// pushed, and object indexes (oNoone among them) as well. The answer is a plain real and needs
// nothing given back.
bool qsl_Quick_Exists(int argc, ScriptValue* const* args, ScriptValue* result) {
  double answer = 0;
  if (argc < 1 || !instance_checks_local::InPlaceAnswer(args[0], &answer)) return false;
  ScriptValue_SetReal(result, answer);
  return true;
}

// An instance id (above zero) is answered by one look-up, as instance_exists answers it; an
// object index of 1 or more (oNoone among them, asked all over the game) by the runner's own body
// of instance_exists; anything else is asked of the builtin, and is above 0 only as a real: an
// unset variable is 0 (and names object 0, which always has an instance), and is no instance.
GAME_SCRIPT(Exists) {
  double answer = 0;
  if (instance_checks_local::InPlaceAnswer(ArgRecord(0), &answer)) return answer;
  Value v = Arg(0);
  const InstanceRef ref(v);
  if (ref.IsInstanceId()) return ref.Live() ? 1 : 0;
  if (instance_exists(v.Int()) && Value(v.Real()) > 0) return 1;
  return 0;
}

// A parked instance does not exist to Exists, yet it is still there to be woken: a mission's
// objective parked far from the camera, or carried in the pod, is one.
GAME_SCRIPT(ExistsOrIsDeactivated) {
  if (Exists(Arg(0)) > 0.5) return 1;
  return ObjectIsDeactivated(Arg(0)) > 0.5 ? 1 : 0;
}

GAME_SCRIPT(HasParent) {
  Value aboard = 0;
  for (With w(Arg(0).Int()); w.Next();)
    if (Self(iv::Parent) != Self(bv::id)) aboard = 1;
  return aboard;
}

GAME_SCRIPT(IsInstanceOf) {
  Value instance = Arg(0), object = Arg(1);
  if (instance == oNoone) return object == oNoone;
  Value its = On(instance.Int(), bv::object_index);
  if (its == object) return 1;
  return Truth(object_is_ancestor(its, object));
}

GAME_SCRIPT(CanInteract) {
  Value a = Arg(0), b = Arg(1);
  if (HasParent(a) > 0.5) return HasParent(b) > 0.5 && On(a.Int(), iv::Parent) == On(b.Int(), iv::Parent);
  return HasParent(b) == 0;
}

GAME_SCRIPT(CanInteractWithShip) {
  Value thing = Arg(0), ship = Arg(1);
  if (HasParent(thing) > 0.5) return Exists(ship) > 0.5 && On(thing.Int(), iv::Parent) == ship;
  return Exists(ship) == 0;
}

GAME_SCRIPT(PlayerOrItemIsLocal) {
  Value local = 0;
  for (With w(Arg(0).Int()); w.Next();)
    if (string(Self(iv::OriginalOwner)) == "-1") local = 1;
  return local;
}

GAME_SCRIPT(InGameMode) {
  Value mode = On(oMenu, iv::Mode);
  return mode.IsString() && (mode == "Game" || mode == "Inventory");
}

int64_t HashOfObjectId(int64_t id) {
  double spread = static_cast<double>(static_cast<int64_t>(std::fmod(static_cast<double>(id), 1000.0)) * 17209 + 55291);
  return static_cast<int64_t>(std::fmod(spread, 100000.0));
}

GAME_SCRIPT(HashObjectId) { return Value::Int64(HashOfObjectId(Arg(0).Int())); }

GAME_SCRIPT(GetNameFromObjectIndex) {
  Value o = Arg(0);
  if (o == oStealthShield) return "Stealth Shield";
  if (o == oFrazzler) return "Crashbeam";
  if (o == oKeyCloner) return "Key Cloner";
  if (o == oGrenadeLauncher) return "Grenade Launcher";
  if (o == oConcussionHammer) return "Concussion Hammer";
  if (o == oEmergencyShield) return "Emergency Shield";
  if (o == oDagger) return "Shortblade";
  if (o == oSword) return "Longblade";
  if (o == oGlitchTrap) return "Glitch Trap";
  if (o == oTimeGadget) return "Slipstream";
  if (o == oReplacementPod) return "";
  return string_delete(object_get_name(o), 1, 1);
}

// A parked instance runs no code of its own, so it is woken before it is told to destroy itself.
GAME_SCRIPT(DestroyPossiblyDisabledInstance) {
  Value instance = Arg(0);
  Reactivate(instance);
  for (With w(instance); w.Next();) DestroyInstance();
  return {};
}

}  // namespace game
