// The oShip object: a new ship is an empty shell whose create event gives every variable its
// first value; generation fills it from the step, one stage a step once a creator has started it;
// the end step moves it, destroys what collisions wrecked and culls it when nobody needs it. Its
// destroy event hands back its surfaces and icon and frees its grids.
// Culling comes on the third check out of range. The step's stages are plain functions run from the
// step event with the ship as self, declared in ships.h: targets.cpp, secured_check.cpp,
// activation.cpp, flight_intents.cpp and thrust.cpp; generation is staged.
#include "game/ships/ships.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

// The ship keeps the random faction's object after it is made neutral: a spawner sets the real
// faction afterwards.
GAME_EVENT(oShip, Create, 0) {
  InitialiseVelocities();
  Self(iv::Type) = "Ship";
  AutopilotInitialise();
  // Identity and faction.
  Self(iv::Name) = "";
  Self(iv::OriginalID) = Self(bv::id);
  Self(iv::FactionIndex) = RandomNonPlayerFactionIndex();
  Self(iv::FactionObject) = Global(gv::Factions)[Self(iv::FactionIndex)];
  Self(iv::Station) = 0;
  Self(iv::Practice) = 0;
  Self(iv::PracticeTutorialShip) = 0;
  Self(iv::Tutorial) = 0;
  Self(iv::Siege) = 0;
  Self(iv::TerminalCount) = 0;
  Self(iv::DoorCount) = 0;
  Self(iv::SpecialMissionType) = 0;
  Self(iv::ObjectiveType) = "";
  Self(iv::Objective) = oNoone;
  // Generation and structure.
  Self(iv::Generated) = 0;
  Self(iv::ShipGenerationStep) = 4;
  Self(iv::ModuleCount) = 0;
  Self(iv::ModulesLong) = 0;
  Self(iv::ModulesWide) = 0;
  Self(iv::SegmentCount) = 0;
  Self(iv::ThrusterCount) = 0;
  Self(iv::TurretCount) = 0;
  Self(iv::Bridge) = oNoone;
  Self(iv::FirstAirlock) = oNoone;
  Self(iv::MyAirlock) = oNoone;
  Self(iv::CollisionGrid) = -1;
  Self(iv::PathfindingGrid) = -1;
  Self(iv::ContentsCount) = 0;
  Self(iv::ContentsGrid) = -1;
  Self(iv::TargetModuleSet) = -1;
  Self(iv::AngleOffset) = 0;
  Self(iv::DesiredSegmentCount) = 0;
  Self(iv::SentriesPerSegment) = 0;
  Self(iv::HasHeatSensors) = 0;
  Self(iv::Warzone) = 0;
  Self(iv::AlarmTime) = -1;
  Self(iv::TimeLimit) = -1;
  Self(iv::KeycardGuardRole) = choose(0, 2);
  for (Value role = 0; role <= 2; role += 1)
    for (Value kit = 0; kit <= 13; kit += 1) Self(iv::GuardKit)(role, kit) = 0;
  Self(iv::TargetRole) = 2;
  Self(iv::HasIntel) = 0;
  Self(iv::Pay) = 0;
  Self(iv::EssentialObject) = oNoone;
  Self(iv::HighestSecurityModule) = oNoone;
  Self(iv::ObjectiveModule) = oNoone;
  Self(iv::DestroyedModules)[0] = oNoone;
  Self(iv::DestroyModuleCount) = 0;
  Self(iv::MyPilot) = oNoone;
  // Travel, intent and speed.
  Self(iv::Intent) = "";
  Self(iv::HeadingToStation) = 0;
  Self(iv::SourceStation) = oNoone;
  Self(iv::FleeStation) = oNoone;
  Self(iv::TradeRouteDestination) = oNoone;
  Self(iv::TimeRemaining) = -1;
  Self(iv::SpeedToUse) = 1;
  Self(iv::SpeedLimit) = Global(gv::BigShipSpeedLimit);
  Self(iv::PatrolSpeed) = Global(gv::BigShipCruiseSpeed);
  Self(iv::PlayerSpeedLimit) = Global(gv::SpeedLimit) * 10;
  Self(iv::MoveFreely) = 1;
  Self(iv::xSpeedDesired) = 0;
  Self(iv::ySpeedDesired) = 0;
  Self(iv::TotalThrustNeeded) = 0;
  Self(iv::ThrustDirection) = 0;
  Self(iv::ThrustPerThruster) = 0;
  Self(iv::AnchorX) = 0;
  Self(iv::AnchorY) = 0;
  // Targets, alarm and security.
  Self(iv::Target) = oNoone;
  Self(iv::TargetedByOtherShip) = 0;
  Self(iv::TargetedByOtherShipLastStep) = 0;
  Self(iv::MissileClose) = 0;
  Self(iv::MissileCloseLastStep) = 0;
  Self(iv::Alarm) = 0;
  Self(iv::AlarmSecondsLeft) = -1;
  Self(iv::FleeSignal) = 0;
  Self(iv::Dead) = 0;
  Self(iv::Secured) = 1;
  Self(iv::ShipHadEnemiesButIsNowSecure) = 0;
  Self(iv::GuardCount) = 0;
  Self(iv::BodyCount) = 0;
  Self(iv::GuardCheckSignal) = 0;
  // Contents activity, breaches and level of detail.
  Self(iv::ContentsActive) = 0;
  Self(iv::ContentsMustStayActive) = 1;
  Self(iv::InteriorRevealed) = 0;
  Self(iv::SecondsToSuck) = 0;
  Self(iv::FramesUntilBreachCheck) = -1;
  Self(iv::NeedModulesToDrawLastStep) = 1;
  Self(iv::PlayerShipCollisionPossibleLastStep) = 0;
  Self(iv::Distance) = 0;
  Self(iv::InSurfaceRange) = 0;
  Self(iv::Alpha) = 1;
  Self(iv::ExteriorAlpha) = 1;
  Self(iv::ExteriorAlphaDesired) = 1;
  Self(iv::ExteriorAlphaFadeInTime) = 1;
  Self(iv::ExteriorAlphaFadeOutTime) = 0.6;
  Self(iv::SurfaceMode) = "Exterior";
  Self(iv::UseSurfaces) = 1;
  Self(iv::ShipSurfaceCount) = 0;
  Self(iv::ShipSurfaces)[0] = oNoone;
  Self(iv::ModulesOnSurface) = 0;
  Self(iv::SurfaceScale) = 1;
  Self(iv::Icon) = kRunnerNoInstance;
  Self(iv::IconScale) = 1;
  Self(iv::CurrentIconScale) = 1;
  Self(iv::ModuleIconSize) = 32;
  Self(iv::IconSize) = 48;
  Self(iv::IconAlpha) = 0;
  Self(iv::IconDistanceAlpha) = 0;
  Self(iv::IconPulseTimer) = 0;
  Self(iv::IconPulseTime) = 2;
  Self(iv::IconPulseDuration) = 0.4;
  Self(iv::Step) = 0;
  // Sound and the rest.
  Self(iv::EngineSound) = oNoone;
  Self(iv::ThrustSound) = oNoone;
  Self(iv::ThrustVolume) = 0;
  Self(iv::DetectionFraction) = 0;
  Self(iv::FactionIndex) = NeutralFactionIndex();
  Self(bv::depth) = Global(gv::ShipHullDepth);
  Self(iv::DoorLogCount) = 0;
  Self(iv::DoorLog)[Self(iv::DoorLogCount)] = "";
  Self(iv::Type) = "Ship";
  ShipGenerationDefaults();
  // After the defaults, so that these hold whatever the defaults set.
  Self(iv::SectorCount) = 0;
  Self(iv::ModuleFromPreviousSector) = oNoone;
  Self(iv::Snaking) = 1;
  Self(iv::SectorSet) = 0;
  Self(iv::CurrentRevealTime) = 0;
  Self(iv::Security) = 0;
  Self(iv::CheckItemsOnPlayerExit) = 0;
  Self(iv::CullCounter) = 0;
  return {};
}

// Whoever destroys a ship empties its contents first; a ship that still holds some is reported,
// and its grids are freed all the same.
GAME_EVENT(oShip, Destroy, 0) {
  ShipFreeAllSurfaces(Self(bv::id));
  if (Truth(instance_exists(Self(iv::Icon)))) FreeShipIcon(Self(iv::Icon));
  DestroySet(Self(iv::TargetModuleSet));
  DestroyContentsGrid();
  if (Self(iv::ThrustSound) != oNoone) {
    audio_stop_sound(Self(iv::ThrustSound));
    Self(iv::ThrustSound) = oNoone;
  }
  // The engine loop too, or it would play on after the ship is gone.
  if (Self(iv::EngineSound) != oNoone) {
    audio_stop_sound(Self(iv::EngineSound));
    Self(iv::EngineSound) = oNoone;
  }
  if (Self(iv::ContentsCount) > 0) Crash("Destroying a ship without destroying its contents first");
  if (Self(iv::CollisionGrid) != -1) mp_grid_destroy(Self(iv::CollisionGrid));
  if (Self(iv::PathfindingGrid) != -1) mp_grid_destroy(Self(iv::PathfindingGrid));
  return {};
}

// A ship that is not generated only advances its generation, keeps a station building's spin and
// logs. A generated ship then runs its stages in their fixed order; one that docks at its station
// is gone, and its step ends there.
GAME_EVENT(oShip, Step, 0) {
  bool generated = Truth(Self(iv::Generated));
  if (Self(iv::Generated) == 0)
    DebugLog("oShip step generated==false, Step:", Self(iv::ShipGenerationStep), "ShipGenSteps");
  if (Self(iv::Generated) == 0 && Self(iv::ShipGenerationStep) != 4)
    Self(iv::ShipGenerationStep) = GenerateShipInSteps(Self(iv::ShipGenerationStep));
  if (generated) {
    if (Self(iv::SecondsToSuck) > 0) Self(iv::SecondsToSuck) -= GameSecondsPassed();
    DebugLog(Global(gv::SurfaceSizeLimit), "SurfaceSize");
    if (Self(iv::ExteriorAlpha) > 0) {
      Self(bv::depth) = Global(gv::ShipHullFeaturesDepth);
      Self(iv::CurrentRevealTime) = 0;
    } else {
      Self(bv::depth) = Global(gv::ShipFloorDepth);
      if (!Truth(keyboard_check(16))) Self(iv::CurrentRevealTime) += GameSecondsPassed() * 10;
    }
    if (Truth(RealSecondsHavePassedWithOffset(3, Self(bv::id)))) {
      if (Self(iv::InteriorRevealed) == 0 && !Truth(InTutorial()) && Truth(Self(iv::ContentsActive)) &&
          PlayerParent() != Self(bv::id) && Self(iv::ContentsMustStayActive) == 0 && !(Self(iv::SecondsToSuck) > 0))
        DeactivateMyContents();
    }
    Self(iv::ContentsMustStayActive) = 0;
    Value close = ShipProximityStage();
    ShipTargetStage();
    ShipItemsOnPlayerExitStage();
    ShipGuardCountStage();
    ShipModuleActivationStage(close);
    ShipBreachCountdownStage();
    Self(iv::TimeRemaining) = -1;
    Self(iv::AlarmSecondsLeft) = -1;
    ShipAutopilotStage();
    if (ShipArrivalStage()) return {};
    ShipIntentStage();
    ShipThrustStage();
  }
  if (Truth(Self(iv::Station))) {
    if (Self(bv::view_hview)[0] > 1700) Self(iv::Spin) = On(Self(iv::MyStation), iv::Spin);
    else Self(iv::Spin) = 0;
  }
  DebugLog("SpeedToUse", Self(iv::SpeedToUse), "PatrolSpeed", Self(iv::PatrolSpeed), "SpeedLimit", Self(iv::SpeedLimit),
           "FleeSignal");
  return {};
}

GAME_EVENT(oShip, Step, 2) {
  if (!Truth(Self(iv::Generated))) return {};
  // What is aboard ends its step before the ship and places the ship first (setting Updated):
  // moving it here again would fly every ship with its contents awake at twice its speed, which no
  // brake or docking approach that matches the ship's speed could follow.
  if (Self(iv::MovedByCameraThisFrame) == 0 && Self(iv::Updated) == 0) {
    UpdateSpacePosition();
    UpdateAnchor();
  }
  if (Self(iv::DestroyModuleCount) > 0) DestroyMultipleModules("Collision");
  if (Self(iv::Station) == 0 && Self(iv::Practice) == 0 && Truth(RealSecondsHavePassedWithOffset(0.25, Self(bv::id))))
    ShipCulling();
  return {};
}

GAME_SCRIPT(PlayerShipExists) { return Exists(Global(gv::PlayerShip)); }

// A ship of fewer than ten modules (a piece split off) is never in range; the third check in a
// row out of range and unimportant removes the ship.
GAME_SCRIPT(ShipCulling) {
  Value inRange = 0;
  if (Self(iv::ModuleCount) >= 10) {
    Value cullRange = Global(gv::PlayerSensorRange) * 1.7;
    if (Truth(PlayerShipExists()) && !(DistanceBetween(Self(bv::id), Global(gv::PlayerShip)) > cullRange)) inRange = 1;
    if (inRange == 0 && Truth(PlayerExists()) && !(DistanceBetween(Self(bv::id), Global(gv::Player)) > cullRange))
      inRange = 1;
  }
  if (inRange == 0 && !Truth(IsImportant(Self(bv::id)))) Self(iv::CullCounter) += 1;
  else Self(iv::CullCounter) = 0;
  if (Self(iv::CullCounter) >= 3) {
    DebugLog("oShip culled", "Culling");
    DestroyShip(Self(bv::id));
  }
  return {};
}

GAME_SCRIPT(CullFurthestUnimportantShip) {
  Crash("CullFurthestUnimportantShip replaced by oShip self-culling");
  return {};
}

}  // namespace game
