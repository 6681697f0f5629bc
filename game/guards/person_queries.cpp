// Small questions about people that much of the game asks: awake or not, a guard or not (by exact
// object: objective guards count, rescue agents do not), allowed into the player's pod, left
// without a ship, the nearest conscious guard aboard a ship, and a sentry's errand interval.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace person_queries_local {

// Texts compare exactly; a state that is no text matches nothing.
bool StateIsOneOf(const Value& person, std::initializer_list<const char*> states) {
  Value state = On(person, iv::State);
  if (!state.IsString()) return false;
  for (const char* s : states)
    if (state == s) return true;
  return false;
}

}  // namespace person_queries_local

GAME_SCRIPT(IsConscious) {
  return !person_queries_local::StateIsOneOf(Arg(0), {"Down", "Unconscious", "Carried"});
}

GAME_SCRIPT(IsEnemy) {
  Value object = On(Arg(0), bv::object_index);
  return object == oEnemy || object == oObjectiveEnemy;
}

GAME_SCRIPT(EnemyCanEnterPod) {
  return person_queries_local::StateIsOneOf(Arg(0), {"Fetching Body", "Carrying Body", "Leaving Body", "Chasing"});
}

GAME_SCRIPT(NoParent) { return StayingInThisState() && !HasParent(SelfId()); }

GAME_SCRIPT(IsSuddenlyInSpace) { return !HasParent(SelfId()); }

// Only plain guards count; equal distances keep the one met first in the contents. There is no
// distance limit and no sight test.
GAME_SCRIPT(NearestConsciousEnemyAboard) {
  Value x = Arg(0), y = Arg(1), shipFrame = Arg(3), excluded = Arg(4);
  Value result = oNoone, best = -1;
  for (With w(Arg(2)); w.Next();) {
    for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
      Value candidate = Self(iv::Contents)[i];
      if (On(candidate, bv::object_index) != oEnemy || candidate == excluded || !IsConscious(candidate)) continue;
      Value distance = shipFrame ? point_distance(x, y, On(candidate, iv::Fore), On(candidate, iv::Starboard))
                                 : point_distance(x, y, On(candidate, bv::x), On(candidate, bv::y));
      if (result == oNoone || distance < best) {
        result = candidate;
        best = distance;
      }
    }
  }
  return result;
}

// Leaves its result as the caller passed it.
GAME_SCRIPT(KeepAllDoorsOnMyShipOpen) { return {}; }

GAME_SCRIPT(RandomErrandCheckInterval) { return random_range(10, 15); }

}  // namespace game
