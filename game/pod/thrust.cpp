// Thrust and fuel: the thrust control (the cursor's distance from the craft, or the left stick)
// sets the thrust vector, the thrust bar and the turn to make, for the pod or a ship the player
// flies; the thrust is added to the pod's velocity, burning fuel only on the emergency reserve and
// holding the pod to its speed limit; and the pod leaves a vapour wake in proportion to its thrust.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/flight_scripts.h"

namespace game {

namespace thrust_local {

// Full throttle lies this far inside the view's half height, in screen pixels, so the cursor can
// reach it before the edge.
constexpr double kScreenMargin = 100;
// In world units, unlike the margin, so it covers less of the screen as the camera zooms out.
constexpr double kDeadZone = 200;
constexpr double kFullThrottleWorldDistance = 60000;
constexpr double kWorldDistanceBias = 1000;
// The part of the thrust that depends on the gesture alone; it keeps a full gesture useful when
// zoomed in, where the world distance is short.
constexpr double kScreenFactorShare = 0.1;
constexpr double kSmallGestureFactor = 0.65;
constexpr double kThrustTipRate = 850, kMaxThrustTipRate = 800;
constexpr double kTurnDivisor = 50, kColdfireTurnFactor = 10;
constexpr double kFuelTipLevel = 80;
constexpr double kFuelTipSeconds = 6;
// A third of full thrust already gives the full wake.
constexpr double kWakeGain = 3;

// The object test matters because ships flown by the player share the thrust code and must not get
// the boost.
bool IsColdfirePod() { return Self(bv::object_index) == oPlayerShip && Self(iv::ColdfireThrust) > 0.5; }

}  // namespace thrust_local

// With no thrust control applied, the thrust, bar and turn are left as they were: clearing them
// is the caller's.
GAME_SCRIPT(PlayerThrustTowardsCursor) {
  using namespace thrust_local;
  // Dividing by the zoom turns screen pixels into world units. A view 1080 high gives 540 - 100 =
  // 440 at zoom 1, and 4400 at zoom 0.1.
  Self(iv::MaxThrustCursorDistance) = (Self(bv::view_hport)[0] / 2 - kScreenMargin) / On(oCamera, iv::CurrentZoom);
  Self(iv::ShipRadius) = kDeadZone;
  Self(iv::MaxThrustBarLength) = Self(iv::MaxThrustCursorDistance) - Self(iv::ShipRadius);
  Self(iv::CursorDistanceForMaxThrustInWorldPixels) = kFullThrottleWorldDistance;
  Value factor = 0;
  ShowControlTip(On(oControls, iv::Thrust), "", TipCompleted(On(oTips, iv::ThrustTipIndex)) == 0 ? 1 : 0);
  if (ControlDown(On(oControls, iv::Thrust)) > 0.5) {
    Self(iv::ThrustDirection) = point_direction(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y));
    Self(iv::MouseDistance) = point_distance(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y));
    factor = FractionalProgress(Self(iv::MouseDistance), Self(iv::ShipRadius), Self(iv::MaxThrustCursorDistance), true);
    if (DebugLogWanted("ThrustingControls")) DebugLog("Mouse thrusting", "ThrustingControls");
    if (DebugLogWanted("ThrustingControls"))
      DebugLog("ScreenRelativeCursorDistanceFactor", factor, "MouseDistance", Self(iv::MouseDistance),
               "MaxThrustCursorDistance", Self(iv::MaxThrustCursorDistance), "ThrustingControls");
  }
  if (SelfId() != Global(gv::PlayerShip)) {
    if (DebugLogWanted("BigShipStickThrust"))
      DebugLog("oControls.LeftStickDistance", On(oControls, iv::LeftStickDistance), "BigShipStickThrust");
    if (DebugLogWanted("BigShipStickThrust"))
      DebugLog("ScreenRelativeCursorDistanceFactor", factor, "BigShipStickThrust");
  }
  // The stick counts only when the cursor gave nothing, so the thrust control wins when both are
  // used, and a stick held for panning does not thrust.
  if (On(oControls, iv::LeftStickDistance) > 0 && factor == 0 && !(ControlDown(On(oControls, iv::Pan)) > 0.5)) {
    // The stick's direction is relative to the screen, so the view's rotation is taken off: 90 on
    // the stick in a view turned by 30 becomes 60 in the world.
    Self(iv::ThrustDirection) = On(oControls, iv::LeftStickDirection) - Self(bv::view_angle)[0];
    factor = On(oControls, iv::LeftStickDistance);
    if (DebugLogWanted("ThrustingControls")) DebugLog("Pad thrusting", "ThrustingControls");
    if (DebugLogWanted("ThrustingControls"))
      DebugLog("ScreenRelativeCursorDistanceFactor", factor, "ThrustingControls");
  }
  // Leaving before CancelAutopilot lets the autopilot go on while the player touches nothing.
  if (!(factor > 0)) return {};
  // The same gesture thrusts harder when zoomed out. With a full distance of 4400 and a factor of
  // 0.5, the world distance is 2200; with the bias that is 3200 out of 61000, about 0.05, and the
  // gesture's share adds another 0.05.
  Value worldDistance = Self(iv::MaxThrustCursorDistance) * factor;
  Value zoomRelative = FractionalProgress(worldDistance + kWorldDistanceBias, 0,
                                          Self(iv::CursorDistanceForMaxThrustInWorldPixels) + kWorldDistanceBias, true);
  Self(iv::ThrustFactor) = zoomRelative + kScreenFactorShare * factor;
  if (DebugLogWanted("ThrustingControls"))
    DebugLog("ThrustFactor", Self(iv::ThrustFactor), "ZoomRelativeCursorDistance", zoomRelative,
             "CursorDistanceInWorldPixels + 1000", string_format(worldDistance + kWorldDistanceBias, 2, 0),
             "CursorDistanceForMaxThrustInWorldPixels + 1000",
             string_format(Self(iv::CursorDistanceForMaxThrustInWorldPixels) + kWorldDistanceBias, 2, 0),
             "ThrustingControls");
  // The two parts can pass 1 together: a world distance of 60000 at full gesture gives 1 + 0.1.
  Self(iv::ThrustFactor) = clamp(Self(iv::ThrustFactor), 0, 1);
  // The bar follows the raw gesture and not ThrustFactor, so a full gesture fills it even where
  // the zoom keeps the thrust low.
  Self(iv::ThrustBarLength) = Self(iv::MaxThrustBarLength) * factor;
  CancelAutopilot();
  if (DebugLogWanted("CancelAutopilot")) DebugLog("Cancel autopilot in playerthrusttowards", "CancelAutopilot");
  // A docked pod gets no thrust vector. Pointing more than 90 degrees away from its nose asks it
  // to leave: with the nose at 0, a direction of 180 does and one of 60 does not.
  if (Self(bv::object_index) == oPlayerShip && Self(iv::State) == kPodDocked) {
    if (AngleBetween(Self(iv::ThrustDirection), Self(bv::image_angle)) > 90) Self(iv::Leaving) = 1;
    return {};
  }
  Self(iv::Thrust) = Self(iv::ThrustFactor) * Self(iv::MaxThrust);
  // Applied before the vector and the turn are worked out, so both take the multiplier.
  if (IsColdfirePod()) Self(iv::Thrust) = Self(iv::Thrust) * Self(iv::ColdfireThrustMultiplier);
  if (factor < kSmallGestureFactor) ProgressTip(On(oTips, iv::ThrustTipIndex), PerSecond(kThrustTipRate));
  if (Self(iv::ThrustFactor) >= 1) ProgressTip(On(oTips, iv::MaxThrustTipIndex), PerSecond(kMaxThrustTipRate));
  Self(iv::xThrust) = lengthdir_x(Self(iv::Thrust), Self(iv::ThrustDirection));
  Self(iv::yThrust) = lengthdir_y(Self(iv::Thrust), Self(iv::ThrustDirection));
  // Turning power grows with thrust, so a gentle push also turns gently: a thrust of 5000 gives a
  // rate of 100.
  Value turnPower = PerSecond(Self(iv::Thrust) / kTurnDivisor);
  if (DebugLogWanted("TurnPower")) DebugLog(turnPower, "TurnPower");
  // This comes on top of the multiplier already in Thrust, so the turn is boosted twice.
  if (IsColdfirePod()) turnPower = turnPower * kColdfireTurnFactor;
  Self(iv::TurnToMake) = TurnAmount(Self(iv::MyImageAngle), Self(iv::ThrustDirection), turnPower);
  return {};
}

// A pod already over its limit before this step's thrust (after an impact or a fast undocking),
// or one on the autopilot, keeps its excess speed.
GAME_SCRIPT(PlayerShipApplyThrust) {
  using namespace thrust_local;
  // Taken before the thrust is added, since the limit below must know whether the pod was already
  // too fast.
  Self(iv::OldSpeed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  Self(iv::xSpeed) += PerSecond(Self(iv::xThrust));
  Self(iv::ySpeed) += PerSecond(Self(iv::yThrust));
  if (Self(iv::EmergencyFuel) > 0.5) {
    Value before = Self(iv::Fuel);
    if (DebugLogWanted("Fuel")) DebugLog("Fuel before dpeletion", Self(iv::Fuel), "Fuel");
    // Fuel is charged on the length of the thrust vector: a thrust of 1000 for 0.02 seconds at a
    // depletion factor of 0.01 costs 0.2.
    Self(iv::Fuel) -= point_distance(0, 0, Self(iv::xThrust), Self(iv::yThrust)) * GameSecondsPassed() *
                      Self(iv::FuelDepletionFactor);
    if (Self(iv::Fuel) < 0) Self(iv::Fuel) = 0;
    if (DebugLogWanted("Fuel")) DebugLog("Fuel after dpeletion", Self(iv::Fuel), "Fuel");
    // Comparing both sides of the step shows the tip only when the level is crossed, as from 80.1
    // to 79.9, and not on each later step below it.
    if (before > kFuelTipLevel && Self(iv::Fuel) <= kFuelTipLevel)
      ShowUpdate("Tip! In space, you don't need to keep thrusting to keep moving.", kFuelTipSeconds);
  }
  Self(iv::Speed) = point_distance(0, 0, Self(iv::xSpeed), Self(iv::ySpeed));
  if (DebugLogWanted("PlayerShipSpeeding"))
    DebugLog("OldSpeed: " + string(Self(iv::OldSpeed)) + " SpeedLimit: " + string(Self(iv::SpeedLimit)) +
                 " Speed: " + string(Self(iv::Speed)),
             "PlayerShipSpeeding");
  // Rounding forgives small errors in a speed already held at the limit: with a limit of 1000, an
  // old speed of 1000.3 is still held, while 1001 counts as excess and is left alone.
  if (round(Self(iv::OldSpeed)) <= round(Self(iv::SpeedLimit)) && Self(iv::Speed) > Self(iv::SpeedLimit) &&
      Self(iv::Autopilot) == 0) {
    if (DebugLogWanted("PlayerShipSpeeding")) DebugLog("Limit exceed detected, scaling down", "PlayerShipSpeeding");
    // Dividing both parts by one ratio slows the pod without turning it: (900, 1200) is a speed of
    // 1500, and a limit of 1000 makes it (600, 800).
    Value ratio = Self(iv::Speed) / Self(iv::SpeedLimit);
    Self(iv::xSpeed) = Self(iv::xSpeed) / ratio;
    Self(iv::ySpeed) = Self(iv::ySpeed) / ratio;
    Self(iv::Speed) = Self(iv::SpeedLimit);
  } else if (Self(iv::Speed) > Self(iv::SpeedLimit)) {
    if (DebugLogWanted("PlayerShipSpeeding"))
      DebugLog("Speeding but failed other conditions for ramp down", "PlayerShipSpeeding");
  }
  // Read back from the vector, so Thrust agrees with xThrust and yThrust even when something other
  // than the cursor code set them.
  Self(iv::Thrust) = point_distance(0, 0, Self(iv::xThrust), Self(iv::yThrust));
  return {};
}

// The flying state passes a number that the wake does not need.
GAME_SCRIPT(PlayerShipVapourTrailStep) {
  using namespace thrust_local;
  // A fifth of MaxThrust gives a strength of 0.6. The cap also holds a boosted pod, whose thrust
  // can exceed MaxThrust, to a strength of 1.
  Value strength = min(kWakeGain * Self(iv::Thrust) / Self(iv::MaxThrust), 1);
  LeaveVapourWake(strength, oVapourWake);
  return {};
}

}  // namespace game
