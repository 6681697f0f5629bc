// Being teleported: a guard with the glitch dash kit jumps to a free spot near where it wants to be,
// any person can be moved by a glitch, a trap or a teleporter (the sound, the streak and the mark
// that makes its state react on its next step), and a person put outside the hull floats off.
// The death glitch only ever reports that it could have happened; nothing makes it happen.
#include "game/guards/guards.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace glitching_local {

// The spiral of places a glitch tries: it starts this far from the target (twice as far for a
// hacked guard) and closes in by a step, turning, on every try.
constexpr double kSpiralStart = 48;
constexpr double kSpiralStep = 4;
constexpr double kSpiralTurn = 67;
// How far inside an airlock a target out in space is moved.
constexpr double kInsideAirlock = 32;
constexpr double kGlitchCooldown = 1;
// The teleport streak is never drawn shorter than this.
constexpr double kShortestStreak = 50;

bool HasKit(int index) { return Truth(Value(Self(iv::Kit)[index])); }

}  // namespace glitching_local

// A target outside the ship's modules is taken to the inside of the nearest airlock, when that
// airlock belongs to the guard's own ship; otherwise the spiral closes on the outside point and only
// places on a module are taken. A spiral with no free place leaves the cooldown as it was.
GAME_SCRIPT(GlitchToIfPossible) {
  using namespace glitching_local;
  if (!HasKit(kKitGlitchDash)) return {};
  if (Value(Self(iv::SecondsUntilGlitchReady)) > 0) {
    Self(iv::SecondsUntilGlitchReady) -= GameSecondsPassed();
    return {};
  }
  Value targetFore = Arg(0), targetStarboard = Arg(1);
  Value ship = Self(iv::Parent);
  if (targetFore != -1) {
    if (ModuleAt(targetFore, targetStarboard, ship) == oNoone) {
      Value airlock = instance_nearest(GetX(targetFore, targetStarboard, ship), GetY(targetFore, targetStarboard, ship), oAirlock);
      if (Exists(airlock) && On(airlock, iv::Parent) == ship) {
        targetFore = On(airlock, iv::Fore) - lengthdir_x(kInsideAirlock, On(airlock, iv::MyImageAngle));
        targetStarboard = On(airlock, iv::Starboard) - lengthdir_y(kInsideAirlock, On(airlock, iv::MyImageAngle));
      }
    }
    Value distance = Truth(Self(iv::Hacked)) ? 2 * kSpiralStart : kSpiralStart;
    Value angle = random(360);
    while (!Truth(Self(iv::Teleported)) && distance > 0) {
      Value fore = targetFore + lengthdir_x(distance, angle);
      Value starboard = targetStarboard + lengthdir_y(distance, angle);
      if (!Truth(CollisionAtShipwisePoint(fore, starboard, ship, 1)) && ModuleAt(fore, starboard, ship) != oNoone) {
        TeleportTo(fore, starboard);
        Self(iv::Teleported) = 1;
      }
      distance -= kSpiralStep;
      angle += kSpiralTurn;
    }
  }
  if (Truth(Self(iv::Teleported))) {
    Self(iv::MyImageAngle) = point_direction(Self(iv::Fore), Self(iv::Starboard), targetFore, targetStarboard);
    if (Truth(Self(iv::Hacked))) {
      Self(iv::MyImageAngle) += 180;
      Self(iv::PanicSignal) = 1;
      Self(iv::PanicDelayTurn) = 1;
      EndRoute();
      Self(iv::Arrived) = 0;
    }
    Self(iv::SecondsUntilGlitchReady) = kGlitchCooldown;
  }
  return {};
}

// The room position follows at the end of the step, as for everything aboard.
GAME_SCRIPT(TeleportTo) {
  using namespace glitching_local;
  Value oldFore = Self(iv::Fore), oldStarboard = Self(iv::Starboard);
  Self(iv::Fore) = Arg(0);
  Self(iv::Starboard) = Arg(1);
  if (IsInstanceOf(SelfId(), oEnemy)) {
    if (PlayerExists() && On(Global(gv::Player), iv::MySaviour) == SelfId()) On(Global(gv::Player), iv::MySaviour) = oNoone;
    Self(iv::TeleportEffectTimeRemaining) = Self(iv::TeleportEffectTime);
    Self(iv::TeleportEffectDirection) = point_direction(Self(iv::Fore), Self(iv::Starboard), oldFore, oldStarboard);
    Self(iv::TeleportEffectDistance) =
        max(kShortestStreak, point_distance(Self(iv::Fore), Self(iv::Starboard), oldFore, oldStarboard));
    if (HasParent(SelfId())) Self(iv::TeleportEffectDirection) += On(Self(iv::Parent), iv::MyImageAngle);
  }
  PlaySound(aTeleport);
  TeleportedPersonChangesState(SelfId());
  PlayTeleportEffectOnShip(oldFore, oldStarboard, Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent), 0, 1, 1, 0);
  return {};
}

GAME_SCRIPT(TeleportedPersonChangesState) {
  for (With w(Arg(0)); w.Next();) {
    EndRoute();
    if (HasParent(SelfId())) Self(iv::Teleported) = 1;
  }
  return {};
}

GAME_SCRIPT(IfTeleportedIntoSpaceChangeToFloating) {
  if (!Truth(Self(iv::Teleported))) return {};
  if (HasParent(SelfId()) && Truth(CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent))) &&
      !Truth(ThereIsAModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent)))) {
    ChangeStateTo("Floating");
    Value ship = Self(iv::Parent);
    Value sign = choose(1, -1);
    Value drift = random_range(20, 40);
    Self(iv::xSpeed) = On(ship, iv::xSpeed) + sign * drift;
    sign = choose(1, -1);
    drift = random_range(20, 40);
    Self(iv::ySpeed) = On(ship, iv::ySpeed) + sign * drift;
    sign = choose(1, -1);
    Value spin = random_range(90, 180);
    Self(iv::Spin) = sign * spin;
    RemoveFromParentsContents(SelfId());
    DebugLog("Changing tof loating", Self(iv::xSpeed), Self(iv::ySpeed), "TeleportFloatSpeeds");
  }
  Self(iv::Teleported) = 0;
  return {};
}

// The check only reports; its callers discard the result.
GAME_SCRIPT(CanDeathGlitch) {
  using namespace glitching_local;
  if (HasKit(kKitDeathGlitch) && HasParent(SelfId()) && PlayerExists()) {
    DebugLog("Deathglitch possible", "DeathGlitch");
    if (Truth(On(Global(gv::Player), iv::UsedItemState))) DebugLog("global.Player.UsedItemState", "DeathGlitch");
  }
  return false;
}

// A plain move onto a free cell: no sound, no effect, no teleported mark. Nothing calls it yet.
GAME_SCRIPT(TryDeathGlitchingTo) {
  Value fore = Arg(0), starboard = Arg(1);
  if (Truth(CollisionAtShipwisePoint(fore, starboard, Self(iv::Parent)))) return false;
  Self(iv::Fore) = fore;
  Self(iv::Starboard) = starboard;
  return true;
}

}  // namespace game
