// Walking aboard: the four movement controls turned into desired speeds in the ship's frame (as the
// view is turned), a route to the cursor, the speed of the step (normal or the fast speed state),
// and then either the route or the acceleration toward the desired speeds. Beside it a ship-wise
// acceleration with separate rates for speeding up and for slowing down.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace movement_controls_local {

// The speed moves one rate toward its target, or lands on it when the gap is no larger; the
// gap must beat the rate by more than the comparison's own slack on each side.
Value Approach(const Value& speed, const Value& desired, const Value& rate) {
  Value gap = desired - speed;
  if (abs(gap) - rate > Value(g_MathEpsilon)) return speed + rate * sign(gap);
  return desired;
}

// Speeding up only in the same direction and below the target; from rest, slowing down or
// reversing it is the slower rate.
bool SpeedingUp(const Value& speed, const Value& desired) {
  return sign(speed) == sign(desired) && abs(speed) < abs(desired);
}

Value Held(InstanceSlot control) { return ControlDown(On(oControls, control)); }

}  // namespace movement_controls_local

GAME_SCRIPT(CustomAcceleration) {
  using namespace movement_controls_local;
  Value acceleration = Arg(0), deceleration = Arg(1);
  Value g = GameSecondsPassed();
  Self(iv::Acceleration) = acceleration * g * g;
  g = GameSecondsPassed();
  Self(iv::Deceleration) = deceleration * g * g;
  if (Self(iv::ForeSpeed) != 0) {
    DebugLog("ForeSpeed: " + string(Self(iv::ForeSpeed)), "Deceleration");
    DebugLog("ForeSpeedDesired: " + string(Self(iv::ForeSpeedDesired)), "Deceleration");
    DebugLog("Deceleration: " + string(Self(iv::Deceleration)), "Deceleration");
  }
  Value fore = Self(iv::ForeSpeed), foreWanted = Self(iv::ForeSpeedDesired);
  if (foreWanted - fore != 0) {
    Value rate = Self(iv::Acceleration);
    if (!SpeedingUp(fore, foreWanted)) {
      rate = Self(iv::Deceleration);
      DebugLog("Decelerated", "Deceleration");
    }
    Self(iv::ForeSpeed) = Approach(fore, foreWanted, rate);
  }
  Value starboard = Self(iv::StarboardSpeed), starboardWanted = Self(iv::StarboardSpeedDesired);
  if (starboardWanted - starboard != 0) {
    Value rate = SpeedingUp(starboard, starboardWanted) ? Self(iv::Acceleration) : Self(iv::Deceleration);
    Self(iv::StarboardSpeed) = Approach(starboard, starboardWanted, rate);
  }
  if (Self(iv::ForeSpeed) != 0) DebugLog("NewForeSpeed: " + string(Self(iv::ForeSpeed)), "Deceleration");
  return {};
}

GAME_SCRIPT(PlayerMovementControls) {
  using namespace movement_controls_local;
  Self(iv::ForeSpeedDesired) = 0;
  Self(iv::StarboardSpeedDesired) = 0;
  if (On(oCamera, iv::Object) == Global(gv::Player)) {
    if (ControlPressed(On(oControls, iv::PathfindToCursor))) {
      if (Global(gv::Debug)) {
        Self(iv::Fore) = GetFore(Self(bv::mouse_x), Self(bv::mouse_y), Self(iv::Parent));
        Self(iv::Starboard) = GetStarboard(Self(bv::mouse_x), Self(bv::mouse_y), Self(iv::Parent));
      } else {
        PlayerPathfindingTo(On(oCursor, bv::x), On(oCursor, bv::y));
      }
    }
    Value persists = !TipCompleted(On(oTips, iv::WalkControlsTipIndex));
    for (InstanceSlot control : {iv::MoveUp, iv::MoveDown, iv::MoveRight, iv::MoveLeft})
      ShowControlTip(On(oControls, control), "", persists);
    // Which screen direction is which ship direction, quarter turn by quarter turn.
    InstanceSlot fore = iv::MoveRight, aft = iv::MoveLeft, starboard = iv::MoveDown, port = iv::MoveUp;
    Value turns = Self(iv::KeyboardDirectionsRotatedBy);
    if (turns == 1) {
      fore = iv::MoveUp, aft = iv::MoveDown, starboard = iv::MoveRight, port = iv::MoveLeft;
    } else if (turns == 2) {
      fore = iv::MoveLeft, aft = iv::MoveRight, starboard = iv::MoveUp, port = iv::MoveDown;
    } else if (turns == 3) {
      fore = iv::MoveDown, aft = iv::MoveUp, starboard = iv::MoveLeft, port = iv::MoveRight;
    }
    Self(iv::MoveFore) = Held(fore);
    Self(iv::MoveAft) = Held(aft);
    Self(iv::MoveStarboard) = Held(starboard);
    Self(iv::MovePort) = Held(port);
    if (MoveKeyPressed()) {
      DebugLog("Movekeypressed", "MoveKeys");
      EndRoute();
      Self(iv::Controlling) = oNoone;
      Value s = Self(iv::Speed), d = Self(iv::Speed) / sqrt(2);
      bool f = Self(iv::MoveFore) > 0.5, a = Self(iv::MoveAft) > 0.5;
      bool sb = Self(iv::MoveStarboard) > 0.5, p = Self(iv::MovePort) > 0.5;
      Value wantFore = 0, wantStarboard = 0;
      if (f && !a) {
        if (p && !sb) wantFore = d, wantStarboard = -d;
        else if (sb && !p) wantFore = d, wantStarboard = d;
        else wantFore = s, wantStarboard = 0;
      } else if (a && !f) {
        if (p && !sb) wantFore = -d, wantStarboard = -d;
        else if (sb && !p) wantFore = -d, wantStarboard = d;
        else wantFore = -s, wantStarboard = 0;
      } else if (sb && !p) {
        wantFore = 0, wantStarboard = s;
      } else if (p && !sb) {
        wantFore = 0, wantStarboard = -s;
      }
      Self(iv::ForeSpeedDesired) = wantFore;
      Self(iv::StarboardSpeedDesired) = wantStarboard;
      DebugLog("ForeSpeedDesired", Self(iv::ForeSpeedDesired), "StarboardSpeedDesired", Self(iv::StarboardSpeedDesired),
               "MoveKeys");
    }
  }
  if (path_exists(Self(iv::MyPath))) {
    MoveTowardsDestination();
    return {};
  }
  if (Self(iv::SpeedState)) {
    Value scale = On(oTime, iv::SpeedItemScale);
    Self(iv::Speed) = Self(iv::RunningSpeed) / scale;
    Self(iv::Acceleration) = 1000 / (scale * scale);
    Self(iv::Deceleration) = Self(iv::Acceleration);
    SetTimeScale(scale / 2, On(oTime, iv::EnemyTargetPriority), 1);
  } else {
    Self(iv::Speed) = Self(iv::RunningSpeed);
    SetStandardAccelerations();
  }
  AccelerateToDesiredSpeed();
  return {};
}

}  // namespace game
