// The door object: each step it takes damage (a subverting hit unlocks it), animates toward its
// open or closed frame, runs its closing timer, opens for a person who may pass and closes again
// when nobody stands in it; an airlock door hands its use to its airlock instead. Every change of
// state goes through the toggle, which keeps the ship's collision grid in step.
// A plain guard or the player standing in the doorway keeps it open; a stale contents entry is
// reported once per name and ship, a big-room sealer once.
#include "game/interior/interior.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/runner_seam.h"

#include <cmath>

namespace game {

namespace door_local {

constexpr double kOpenFrame = 7;
constexpr double kBlockingDistance = 32;
constexpr double kSubverterFlag = 5;
constexpr double kSubverterEffect = 15;

bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }

// How many times `for (i = 0; i < count; i += 1)` runs, with the comparison's tolerance: counted
// near the end only, since the comparison holds for every step before the last that does.
int64_t Iterations(const Value& count) {
  const double c = Count(count).Real();
  int64_t n = std::isfinite(c) && c > 2 && c < 1e15 ? static_cast<int64_t>(c) - 2 : 0;
  if (n > 0 && !(Value(static_cast<double>(n - 1)) < count)) n = 0;
  while (Value(static_cast<double>(n)) < count) ++n;
  return n;
}

// abs as the builtin gives it, without the call for a real.
Value Distance(const Value& d) { return d.IsReal() ? Value(std::fabs(d.Real())) : abs(d); }

// A stale entry of a ship's contents is reported once per name and ship: the door check runs every
// step for every open door, and a report every step would write the log out each time.
bool ReportMissingContentsOnce(const Value& ship, const Value& name, const char* what) {
  Value count = Count(On(ship, iv::MissingThingsReportedCount));
  for (Value i = 0; i < count; i += 1)
    if (On(ship, iv::MissingThingsReported)[i] == name) return false;
  On(ship, iv::MissingThingsReported)[count] = name;
  On(ship, iv::MissingThingsReportedCount) = count + 1;
  Crash(Value(what) + name);
  return true;
}

// The list's first row, or null for a value that has none (every read then goes through the
// element read, which reports an index beyond the end as the runtime does).
const ArrayRow* FirstRow(const Value& list) {
  const ScriptValue* raw = list.Raw();
  if (raw->Kind() != KIND_ARRAY || !raw->arr || raw->arr->rowCount < 1 || !raw->arr->rows) return nullptr;
  return &raw->arr->rows[0];
}

// a == b for two reals, with the runtime's epsilon.
inline bool Equal(double a, double b) { return g_MathEpsilon >= std::fabs(a - b); }

// abs(position - door) < the blocking distance, as the runtime works it out; reals are worked
// here, anything else through the operators.
inline bool Near(const Value& position, const Value& door) {
  if (position.IsReal() && door.IsReal()) {
    const double d = std::fabs(position.Real() - door.Real()) - kBlockingDistance;
    return !(g_MathEpsilon >= std::fabs(d)) && d < 0;
  }
  return Distance(position - door) < kBlockingDistance;
}

void ReportMissingEntry(const Value& ship, int64_t n) {
  Value name = On(ship, iv::ContentsNames)[Value(static_cast<double>(n))];
  On(ship, iv::MissingThingName) = name;
  ReportMissingContentsOnce(ship, name, "Non existing contents in door block check: ");
}

}  // namespace door_local

GAME_EVENT(oDoor, Create, 0) {
  InitialiseVelocities();
  Self(iv::Activate) = 0;
  Self(bv::depth) = Global(gv::DoorOpenDepth);
  Self(iv::Highlighted) = 0;
  SetScale(0.5);
  Self(iv::Open) = 1;
  Self(bv::image_speed) = 0;
  Self(iv::AnimationSpeed) = 1;
  Self(iv::DesiredFrame) = -1;
  Self(iv::LastFrame) = 0;
  Self(iv::SecondsUntilClosing) = -1;
  Self(iv::NeedsToClose) = 0;
  Self(iv::Security) = 0;
  Self(iv::SensorRange) = 48;
  Self(iv::OpenSignal) = 0;
  Self(iv::MyAirlock) = oNoone;
  Self(iv::BigRoomSealer) = 0;
  Self(iv::Suckable) = 0;
  Self(iv::OriginalShip) = oNoone;
  Self(iv::Name) = "Door";
  Self(iv::JustCreated) = 1;
  Self(iv::SealerReported) = 0;
  ResetDamageSignal();
  return {};
}

GAME_EVENT(oDoor, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// Only a plain guard or the player holds a door open: the rescue agent and the objective guard are
// other objects, and loot or a barrel lying in the doorway does not count.
GAME_EVENT(oDoor, Step, 0) {
  if (Self(iv::DamageSignal) > 0.5) {
    if (GetDamageFlag(Self(iv::DamageMask), door_local::kSubverterFlag)) {
      CreateParticlesOnShip(door_local::kSubverterEffect, Self(iv::Fore), Self(iv::Starboard), 0, Self(iv::Parent));
      Self(iv::Security) = 0;
    }
    ResetDamageSignal();
  }
  Self(iv::DesiredFrame) = Self(iv::Open) > 0.5 ? Value(door_local::kOpenFrame) : Value(Self(iv::LastFrame));
  Self(iv::Highlighted) = 0;
  ProgressImageIndex(Self(iv::DesiredFrame), Self(iv::AnimationSpeed));
  if (Self(iv::SecondsUntilClosing) > 0) {
    Self(iv::SecondsUntilClosing) = DecreaseTimer(Self(iv::SecondsUntilClosing));
    if (Self(iv::SecondsUntilClosing) <= 0) {
      if (door_local::IntPartAboveZero(Self(iv::NeedsToClose)) && door_local::IntPartAboveZero(Self(iv::Open)))
        Self(iv::Activate) = 1;
      Self(iv::NeedsToClose) = 0;
      Self(iv::SecondsUntilClosing) = -1;
    }
  }
  if (Self(iv::MyAirlock) == oNoone) {
    if (Self(iv::SecondsUntilClosing) <= 0) {
      if (Self(iv::OpenSignal) > 0.5) {
        if (Self(iv::Open) == 0) Self(iv::Activate) = 1;
      } else if (door_local::IntPartAboveZero(Self(iv::Open)) && !InTutorial()) {
        Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
        Value ship = Self(iv::Parent);
        Value count = Count(On(ship, iv::ContentsCount));
        // Every open door looks through the whole contents list each step: the player and the
        // list are read once (nothing in the loop changes them), each element is taken from the
        // list's row where it is in range, and each entry that is an instance id is looked up
        // once for its existence, object and position (as instance_exists and the reads through
        // its id answer), without a builtin call per question. Numbers are compared as the
        // runtime compares them, with its epsilon. Once someone blocks the door the positions
        // are no longer read, but every stale entry is still reported as the loop reaches it.
        const Value player = Global(gv::Player);
        const Value contents = On(ship, iv::Contents);
        const ArrayRow* row = door_local::FirstRow(contents);
        bool blocked = false;
        const int64_t entries = door_local::Iterations(count);
        for (int64_t n = 0; n < entries; ++n) {
          const Value thing = row && n < row->length ? Value(row->items[n]) : contents[Value(static_cast<double>(n))];
          const InstanceRef ref(thing);
          if (ref.IsInstanceId()) {
            // A live instance id is above zero.
            if (!ref.Live()) {
              door_local::ReportMissingEntry(ship, n);
              continue;
            }
            if (blocked) continue;
            if (!door_local::Equal(ref.ObjectIndex(), oEnemy) && thing != player) continue;
            if (door_local::Near(ref.Get(iv::Fore), fore) && door_local::Near(ref.Get(iv::Starboard), starboard))
              blocked = true;
            continue;
          }
          if (!(instance_exists(thing.Int()) && thing > 0)) {
            door_local::ReportMissingEntry(ship, n);
            continue;
          }
          if (blocked) continue;
          if (Value(On(thing, bv::object_index)) != oEnemy && thing != player) continue;
          if (door_local::Near(On(thing, iv::Fore), fore) && door_local::Near(On(thing, iv::Starboard), starboard))
            blocked = true;
        }
        if (!blocked) Self(iv::Activate) = 1;
      }
      Self(iv::OpenSignal) = 0;
      if (Self(iv::Activate) == 1) {
        Self(iv::Activate) = 0;
        ToggleDoor(SelfId());
      }
    }
  } else {
    UpdateUseHandle();
    if (Self(iv::Activate) > 0.5) {
      On(Self(iv::MyAirlock), iv::Activate) = 1;
      On(Self(iv::MyAirlock), iv::SecondsUntilAutoOpenAgain) = 1;
      Self(iv::Activate) = 0;
    }
  }
  Self(iv::JustCreated) = 0;
  return {};
}

// A big-room sealer has no art of its own; it is reported once, not in every frame it is drawn.
GAME_EVENT(oDoor, Draw, 0) {
  if (!(On(Self(iv::Parent), iv::InteriorRevealed) > 0.5)) return {};
  if (Self(iv::BigRoomSealer) > 0.5 && !(Self(iv::SealerReported) > 0.5)) {
    Self(iv::SealerReported) = 1;
    Crash("Tried to draw sBigRoomSealer, but sprite doesn't exist");
  }
  DrawSpriteNormally();
  if (Self(iv::Security) > 0 && Self(bv::image_index) == Self(iv::LastFrame)) {
    Value m = ScaleMultiplierForSecurityLevel(Self(iv::Security));
    if (Self(iv::Security) <= SecurityLevel(Global(gv::Player), Self(iv::OriginalShip))) {
      Value s = 3 * (m - 1);
      if (s > 0) draw_sprite_ext(sUnlockedIcon, 0, Self(bv::x), Self(bv::y), s, s, Self(bv::image_angle), 16777215, 1);
    } else {
      Value scale = Self(bv::image_xscale) * m;
      draw_sprite_ext(sLockLevel, Self(iv::Security) - 1, Self(bv::x), Self(bv::y), scale, scale, Self(bv::image_angle),
                      16777215, Self(bv::image_alpha));
    }
  }
  if (Global(gv::Debug) > 0.5) {
    draw_set_font(fInventory);
    draw_set_alpha(1);
    draw_text(Self(bv::x), Self(bv::y), string(Self(iv::SecondsUntilClosing)));
  }
  return {};
}

}  // namespace game
