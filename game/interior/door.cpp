// The door object: each step it takes damage (a subverting hit unlocks it), animates toward its
// open or closed frame, runs its closing timer, opens for a person who may pass and closes again
// when nobody stands in it; an airlock door hands its use to its airlock instead. Every change of
// state goes through the toggle, which keeps the ship's collision grid in step.
#include "game/interior/interior.h"
#include "game/ships/ships.h"
#include "game/generated/awaited_scripts.h"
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
  const double c = count.IsNumber() ? count.Real() : 0;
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
  Value count = On(ship, iv::MissingThingsReportedCount);
  if (!count.IsNumber()) count = 0;
  for (Value i = 0; i < count; i += 1)
    if (On(ship, iv::MissingThingsReported)[i] == name) return false;
  On(ship, iv::MissingThingsReported)[count] = name;
  On(ship, iv::MissingThingsReportedCount) = count + 1;
  Crash(Value(what) + name);
  return true;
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
        // list are read once (nothing in the loop changes them), and each entry that is an
        // instance id is looked up once for its existence, object and position (as
        // instance_exists and the reads through its id answer), without a builtin call per question.
        const Value player = Global(gv::Player);
        const Value contents = On(ship, iv::Contents);
        bool blocked = false;
        const int64_t entries = door_local::Iterations(count);
        for (int64_t n = 0; n < entries; ++n) {
          const Value i = static_cast<double>(n);
          Value thing = contents[i];
          const InstanceRef ref(thing);
          const bool exists = ref.IsInstanceId() ? ref.Live() : static_cast<bool>(instance_exists(thing.Int()));
          if (!(exists && thing > 0)) {
            Value name = On(ship, iv::ContentsNames)[i];
            On(ship, iv::MissingThingName) = name;
            door_local::ReportMissingContentsOnce(ship, name, "Non existing contents in door block check: ");
            continue;
          }
          auto read = [&](auto slot) { return ref.IsInstanceId() ? ref.Get(slot) : Value(On(thing, slot)); };
          const Value object = ref.IsInstanceId() ? Value(ref.ObjectIndex()) : Value(On(thing, bv::object_index));
          if (!(object == oEnemy) && !(thing == player)) continue;
          if (door_local::Distance(read(iv::Fore) - fore) < door_local::kBlockingDistance &&
              door_local::Distance(read(iv::Starboard) - starboard) < door_local::kBlockingDistance)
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
