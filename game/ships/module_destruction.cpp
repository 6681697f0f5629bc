// Modules blown off a ship: one at a time (missiles, the pod's rams, blasts aboard), a batch that
// collisions collected, or every module around an exploding barrel. Each removal keeps the ship's
// bookkeeping whole (grid, module list, turret list, thruster count, bridge), seals the openings
// it leaves with breach forcefields, lets go of the pod docked at the lost module, and then the
// ship is split into whatever pieces still hang together.
#include "game/script/runner_seam.h"
#include "game/ships/ships.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace module_destruction_local {

// Moves the modules of the list behind place i up one place each, from i + 1 to the count, each
// learning its new place (Index). A batch moves up the modules behind every module it loses,
// hundreds of moves, so when the place and the count are whole numbers inside the list the places
// are counted as integers and each module is written through one look-up of its id; anything else
// moves as the script reads, number by number. An entry that is no instance id is written through
// On, which reaches every instance of an object.
void MoveUpBehind(Value& list, Value i, const Value& count) {
  const int64_t length = list.IsArray() ? list.Length() : -1;
  const bool whole = i.IsReal() && count.IsReal() && std::floor(i.Real()) == i.Real() &&
                     std::floor(count.Real()) == count.Real() && i.Real() >= 0 && count.Real() <= static_cast<double>(length);
  if (!whole) {
    while (i + 1 < count) {
      Value moved = list[i + 1];
      list.Set(i, moved);
      On(moved, iv::Index) = i;
      i += 1;
    }
    return;
  }
  const int64_t last = static_cast<int64_t>(count.Real());
  for (int64_t k = static_cast<int64_t>(i.Real()); k + 1 < last; ++k) {
    const Value place = static_cast<double>(k);
    Value moved = list[Value(static_cast<double>(k + 1))];
    list.Set(place, moved);
    const InstanceRef ref(moved);
    if (ref.IsInstanceId()) ref.Set(iv::Index, place);
    else On(moved, iv::Index) = place;
  }
}

// The moves of MoveUpBehind made in self's own module list, when the list variable alone holds its
// array and every entry moved is a plain value over a plain one: the entries from i + 1 to the
// count shift down one place where they are, which is what the copy the moves were worked on,
// written back, leaves (the same entries, and nothing else held the array to see it replaced).
// The modules learn their places after the shift, from a copy of the entries moved: a write of
// an entry's place may add a variable to self (an entry may be self) and move the list's record.
// False, with nothing moved, otherwise.
bool MoveUpInPlace(const Value& i, const Value& count) {
  CInstance* self = g_RunningCode ? g_RunningCode->self : nullptr;
  if (!self || self->variables || !i.IsReal() || !count.IsReal()) return false;
  const double first = i.Real(), end = count.Real();
  if (!(first >= 0) || std::floor(first) != first || std::floor(end) != end) return false;
  ScriptValue* record = SlotLookup(self, static_cast<int32_t>(iv::ModuleList), g_InstanceSlotHints);
  if (record->Kind() != KIND_ARRAY || !record->arr || record->arr->refCount != 1 || record->arr->rowCount < 1)
    return false;
  ArrayRow& row = record->arr->rows[0];
  if (!(end <= row.length) || !(first + 1 < end)) return false;
  const int64_t from = static_cast<int64_t>(first), last = static_cast<int64_t>(end);
  for (int64_t k = from; k + 1 < last; ++k)
    if (!ValueKind_IsPlainCopy(row.items[k + 1].Kind()) || ScriptValue_NeedsFree(&row.items[k])) return false;
  static std::vector<ScriptValue> moved;
  moved.assign(row.items + from + 1, row.items + last);
  std::memmove(row.items + from, row.items + from + 1, static_cast<size_t>(last - from - 1) * sizeof(ScriptValue));
  for (int64_t k = from; k + 1 < last; ++k) {
    const Value place = static_cast<double>(k);
    const Value module(moved[static_cast<size_t>(k - from)]);
    const InstanceRef ref(module);
    if (ref.IsInstanceId()) ref.Set(iv::Index, place);
    else On(module, iv::Index) = place;
  }
  return true;
}

// Takes the module out of self's (its ship's) bookkeeping, from the explosion at the module's
// point (x, y) to the release of a pod docked at it. The module instance itself stays. Every
// module's vacuum mark is cleared, unless `vacuumCleared`: a batch clears them at its first
// removal only, since nothing in a removal sets a mark again or wakes or makes a module, so the
// later removals would clear the same marks on the same modules.
void RemoveModule(const Value& module, const Value& x, const Value& y, bool vacuumCleared = false) {
  CreateExplosionInSpaceWithVelocity(x, y, Self(iv::xSpeed), Self(iv::ySpeed));
  Self(iv::ModuleGrid)(On(module, iv::Row), On(module, iv::Column)) = oNoone;
  // The modules behind it move up one place, worked on a copy of the list that is written back
  // once (nothing the moves write changes the list or the count).
  Value i = On(module, iv::Index);
  const Value count = Self(iv::ModuleCount);
  if (i + 1 < count && !MoveUpInPlace(i, count)) {
    Value list = Self(iv::ModuleList);
    MoveUpBehind(list, i, count);
    Self(iv::ModuleList) = list;
  }
  Self(iv::ModuleCount) -= 1;
  Self(iv::ModuleList)[Self(iv::ModuleCount)] = oNoone;
  Value object = On(module, bv::object_index);
  if (object == oTurretModule) {
    Value k = On(module, iv::TurretIndex);
    while (k + 1 < Self(iv::TurretCount)) {
      Value moved = Self(iv::Turret)[k + 1];
      Self(iv::Turret)[k] = moved;
      On(moved, iv::TurretIndex) = k;
      k += 1;
    }
    Self(iv::TurretCount) -= 1;
  }
  if (object == oThrusterModule) Self(iv::ThrusterCount) -= 1;
  if (object == oBridgeModule) {
    Self(iv::Dead) = true;
    Self(iv::Target) = oNoone;
  }
  if (!vacuumCleared)
    for (With w(oShipModule); w.Next();) Self(iv::VacuumChecked) = false;
  for (With w(module); w.Next();) CreateBreachForcefield();
  Value pod = Global(gv::PlayerShip);
  if (Truth(Exists(pod))) {
    Value airlock = On(pod, iv::MyAirlock);
    if (Truth(Exists(airlock)) && On(pod, iv::State) == 1 && On(airlock, iv::MyModule) == module) {
      for (With w(Global(gv::Player)); w.Next();)
        if (instance_position(Self(bv::x), Self(bv::y), pod) == pod) PlayerReturnToShip();
      for (With w(pod); w.Next();) UndockAtSpeedAndAngle(3000, 0);
    }
  }
}

// The close explosion is heard only while the camera follows something aboard that ship.
void PlayExplosionSounds(const Value& ship) {
  audio_play_sound(aDistantExplosion, 1, false);
  Value followed = On(oCamera, iv::Object);
  if (Truth(instance_exists(followed)) && ship == On(followed, iv::Parent)) audio_play_sound(aExplosion, 1, false);
}

}  // namespace module_destruction_local

// A station's building keeps its modules: the alarm and the shake happen, nothing else.
GAME_SCRIPT(DestroyModule) {
  using namespace module_destruction_local;
  Value module = Arg(0), cause = Arg(1);
  if (!Truth(Exists(module))) return {};
  TriggerShipsAlarm(On(module, iv::Parent));
  Screenshake(50, 0.75, 0, 360);
  if (On(On(module, iv::Parent), iv::Station) != 0) return {};
  for (With w(On(module, iv::Parent)); w.Next();) {
    ActivateMyContents();
    ActivateMyModules();
    RemoveModule(module, GetX(On(module, iv::Fore), On(module, iv::Starboard), SelfId()),
                 GetY(On(module, iv::Fore), On(module, iv::Starboard), SelfId()));
    SplitShip(On(module, bv::x), On(module, bv::y), cause);
  }
  PlayExplosionSounds(On(module, iv::Parent));
  for (With w(module); w.Next();) DestroyInstance();
  return {};
}

// Each module of the batch is destroyed as soon as it is out of the books, so a second entry of
// the same module fails the existence test. The batch waits while the ship's turn (once every
// tenth of a real second) has not come.
GAME_SCRIPT(DestroyMultipleModules) {
  using namespace module_destruction_local;
  Value cause = Arg(0);
  if (Truth(Self(iv::Station))) return {};
  if (!Truth(RealSecondsHavePassedWithOffset(0.1, SelfId()))) return {};
  ActivateMyContents();
  ActivateMyModules();
  Value totalX = 0, totalY = 0, count = 0;
  for (Value i = 0; i < Self(iv::DestroyModuleCount); i += 1) {
    Value module = Self(iv::DestroyedModules)[i];
    if (!Truth(Exists(module))) continue;
    Value x = GetX(On(module, iv::Fore), On(module, iv::Starboard), SelfId());
    Value y = GetY(On(module, iv::Fore), On(module, iv::Starboard), SelfId());
    totalX += x;
    totalY += y;
    count += 1;
    RemoveModule(module, x, y, count > 1);
    for (With w(module); w.Next();) DestroyInstance();
  }
  Self(iv::DestroyModuleCount) = 0;
  if (count > 0) {
    Screenshake(50, 0.75, 0, 360);
    PlayExplosionSounds(SelfId());
    SplitShip(totalX / count, totalY / count, cause);
  }
  return {};
}

// The barrel's own module, the modules a blast radius away along both axes, and those along the
// four diagonals; a module sampled twice is destroyed once.
GAME_SCRIPT(DestroyAllModulesInBlastRadius) {
  Value cause = Arg(0);
  if (!Truth(HasParent(SelfId()))) return {};
  Value ship = Self(iv::Parent);
  for (With w(ship); w.Next();) {
    ActivateMyModules();
    ActivateMyContents();
  }
  Value f = Self(iv::Fore), s = Self(iv::Starboard), r = Self(iv::BlastRadius), d = Self(iv::DiagonalBlastRadius);
  Value hit[9] = {ModuleAt(f, s, ship),         ModuleAt(f + r, s, ship),     ModuleAt(f - r, s, ship),
                  ModuleAt(f, s + r, ship),     ModuleAt(f, s - r, ship),     ModuleAt(f + d, s + d, ship),
                  ModuleAt(f + d, s - d, ship), ModuleAt(f - d, s + d, ship), ModuleAt(f - d, s - d, ship)};
  for (const Value& module : hit) DestroyModule(module, cause);
  return {};
}

// Nothing calls it.
GAME_SCRIPT(BlastDestroyModule) {
  if (Arg(0) != Arg(1)) DestroyModule(Arg(0), Arg(2));
  return {};
}

// Nothing calls it: collisions fill the batch themselves.
GAME_SCRIPT(AddModuleToDestroyList) { return {}; }

}  // namespace game
