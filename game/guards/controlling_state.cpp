// A guard seated at a console, the ship's bridge or a turret: it sits on the console's spot facing
// the way the console points, vacuum cannot pull it along, and once alarmed it sounds the ship's
// alarm. It gets up only when hurt, panicked, teleported, left without a ship or when the console
// is destroyed; a pilot that leaves the bridge while the ship is going somewhere sends the ship on
// toward a point near its destination.
// A console destroyed under the guard is left untouched.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace controlling_state_local {

// The autopilot's new target lies within this many station separations of the destination on
// each axis.
constexpr double kScatterSeparations = 10;

void SitDown(const Value& console) {
  On(console, iv::MyPilot) = SelfId();
  On(console, iv::Manned) = 1;
  Self(iv::Fore) = On(console, iv::Fore);
  Self(iv::Starboard) = On(console, iv::Starboard);
  Self(iv::Animation) = "Sitting";
  Self(iv::Suckable) = 0;
  ResetRecognizingPlayer();
}

// The ship's own autopilot takes over where the pilot left off, toward a point scattered round
// the destination.
void SendTheShipOn() {
  for (With w(Self(iv::Parent)); w.Next();) {
    Value destination = Self(iv::MyDestination);
    if (!Exists(destination)) continue;
    Value r1 = random_range(-kScatterSeparations, kScatterSeparations);
    Value r2 = random_range(-kScatterSeparations, kScatterSeparations);
    Value separation = On(oGalaxy, iv::StationSeparation);
    AutopilotTo(On(destination, bv::x) + separation * r1, On(destination, bv::y) + separation * r2);
  }
}

void GetUp(const Value& console) {
  const bool aboard = Truth(HasParent(SelfId()));
  if (On(console, bv::object_index) == oBridgeModule && aboard) SendTheShipOn();
  On(console, iv::Manned) = 0;
  On(console, iv::MyPilot) = oNoone;
  Self(iv::Controlling) = oNoone;
  if (aboard) TellParentToCheckForBreachesNextFrame();
  Self(iv::Suckable) = 1;
}

}  // namespace controlling_state_local

// A console destroyed under the guard is left alone: the guard floats off and keeps its record of
// the console and its not being suckable.
GAME_SCRIPT(EnemyStateControlling) {
  using namespace controlling_state_local;
  Value console = Self(iv::Controlling);
  if (EnteringState() && Exists(console)) SitDown(console);
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (Self(iv::PanicSignal)) ChangeStateTo("Panicking");
  if (NoParent()) ChangeStateTo("Floating");
  if (!Exists(console)) ChangeStateTo("Floating");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) {
    if (On(console, bv::object_index) == oTurretModule) Self(iv::MyImageAngle) = On(console, iv::Heading);
    else Self(iv::MyImageAngle) = On(On(console, iv::Parent), iv::AngleOffset);
    CanTriggerAlarm();
  }
  if (ExitingState() && Exists(console)) GetUp(console);
  return {};
}

}  // namespace game
