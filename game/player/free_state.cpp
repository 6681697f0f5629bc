// The Free state: walking, aiming and using things aboard. Its checks hand the character to every
// other state; the first request of a step wins, and a knock-out forces its way past the others.
// Beside it the routines that turn the torso to where the player aims and keep a moving person
// out of walls, and the test for the end of a melee swing.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace free_state_local {

constexpr int sCursorDefault = 26;

// MyImageAngle is the facing relative to the ship, so the ship's own angle is taken off the room
// bearing: a point at bearing 100 seen from a ship turned to 30 gives 70. Parent is read without a
// check, so callers need a character that is aboard something.
void FaceRoomPoint(const Value& x, const Value& y) {
  Self(bv::image_angle) = point_direction(Self(bv::x), Self(bv::y), x, y);
  Self(iv::MyImageAngle) = Mod(Self(bv::image_angle) - On(Self(iv::Parent), iv::MyImageAngle), 360);
}

}  // namespace free_state_local

GAME_SCRIPT(PlayerStateFree) {
  if (EnteringState()) {
    DebugLog("PlayerStateFree set EnteringAirlock = false", "PlayerBleeding");
    DebugLog("Arrived in Free state", "Suck Stop");
    if (Self(iv::TorsoLoops)) {
      DebugLog("SelectInventoryItem PlayerStateFree", "SelectInventoryItem");
      SelectInventoryItem(Self(iv::CurrentlySelectedItem));
    }
    // These fields double as the requests tested further down, so one left over from an earlier
    // state would send the character straight out again in the step it arrived.
    Self(iv::Sucking) = false;
    Self(iv::Ejected) = false;
    Self(iv::Controlling) = oNoone;
    Self(iv::Speed) = Self(iv::RunningSpeed);
    Self(iv::SeenAsThreat) = true;
    HealPlayerIfBleeding(false);
  }
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  // Being aboard is required because the aiming below reads the parent's angle. The block runs
  // before the hand-overs, so a request raised by its controls is seen in the same step.
  if (StayingInThisState() && HasParent(SelfId()) && !Self(iv::Sucking)) {
    bool recovering = false;
    Value item = Self(iv::CurrentlySelectedItem);
    // During recovery the torso frame follows the item's cooldown rather than its own playback,
    // which keeps the animation in step with SecondsUntilReady.
    if (item != oNoone && skeleton_animation_get() == On(item, iv::TorsoRecoveryAnim)) {
      Self(iv::TorsoFrame) = Self(bv::image_number) *
                             FractionalProgress(On(item, iv::SecondsUntilReady), On(item, iv::SecondsBetweenUses), 0, true);
      recovering = true;
    }
    // Aim is held while the recovery animation plays, and also while no game time passes, so a
    // stopped game does not turn the character.
    if (!recovering && GameSecondsPassed() > 0) PlayerFaceCursor();
    PlayerMovementControls();
    PlayerItemControls();
    PlayerUseControls();
    PlayerRemoteControls();
    PickUpLootAutomatically();
    SlowMoControls();
    AutoOpenDoors();
    CheckForForcefieldsIfMoving();
    AlignViewAngleToParentShip();
    DebugLog("AnimateLegs in free state", "LegChanges");
    AnimateLegsOnGround();
    IfTeleportedIntoSpaceChangeToFloating();
  }
  PlayerHandleDamageSignal(true);
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  if (Self(iv::Sucking)) {
    DebugLog("Sucking signal received, transitioning", "WindowBreach");
    ChangeStateTo("Sucking");
  }
  if (Self(iv::Ejected)) ChangeStateTo("Floating");
  if (IsSuddenlyInSpace(SelfId())) ChangeStateTo("Floating");
  // Signals set together resolve in this order: Scripted beats Carrying, which beats Dashing. This
  // script clears none of the three.
  if (Self(iv::ScriptedSignal)) ChangeStateTo("Scripted");
  if (Exists(Self(iv::CarriedObject))) ChangeStateTo("Carrying");
  if (Self(iv::DashSignal)) ChangeStateTo("Dashing");
  // Repeated from the block above because that block is skipped without a parent or while Sucking.
  IfTeleportedIntoSpaceChangeToFloating();
  // The request fields stay set on the way out. Ejected in particular has to survive, since
  // CanBeScoopedUp reads it to stop the pod catching the body at once.
  if (ExitingState()) {
    PlayerClearUseHandles();
    DebugLog("Leaving Free, Signals:", "Suck Stop");
    DebugLog("Swinging: " + string(Self(iv::Swinging)), "Suck Stop");
    DebugLog("Exists(Controlling): " + string(Exists(Self(iv::Controlling))), "Suck Stop");
    DebugLog("Sucking: " + string(Self(iv::Sucking)), "Suck Stop");
    DebugLog("Ejected: " + string(Self(iv::Ejected)), "Suck Stop");
  }
  return {};
}

// The reticule while it is shown, else the cursor, else the way the character moves; standing
// still with neither, the character keeps its facing.
GAME_SCRIPT(PlayerFaceCursor) {
  Value reticule = Self(iv::MyReticule);
  if (On(reticule, iv::OnState)) {
    free_state_local::FaceRoomPoint(On(reticule, bv::x), On(reticule, bv::y));
  } else if (On(oCursor, bv::visible)) {
    free_state_local::FaceRoomPoint(On(oCursor, bv::x), On(oCursor, bv::y));
  } else if (Self(iv::ForeSpeed) != 0 || Self(iv::StarboardSpeed) != 0) {
    // The speeds are already along the ship's own axes, so no parent angle is subtracted: pure
    // fore motion gives 0, pure positive starboard motion gives 270. The body's image_angle is
    // left alone here.
    Self(iv::MyImageAngle) = point_direction(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
  }
  Self(iv::MyCursorSprite) = free_state_local::sCursorDefault;
  return {};
}

// A hit ends the swing at once. Otherwise it ends on a move key or on the last torso frame, which
// is frame 7 of 8. Animation may hold something other than a string, hence the type test before
// the comparison.
GAME_SCRIPT(SwingIsOver) {
  Value result = Self(iv::HitAnEnemy);
  Value animation = Self(iv::Animation);
  if (animation.IsString() && animation == "Swinging" &&
      (MoveKeyPressed() || Self(iv::TorsoFrame) == Self(iv::TorsoFrameCount) - 1))
    result = true;
  return result;
}

// The look-ahead adds the speeds scaled by the time scale alone: the motion of one step at 1.
GAME_SCRIPT(PlayerStopBeforeCollision) {
  if (!HasParent(SelfId())) return {};
  Value ship = Self(iv::Parent);
  Value h = On(ship, iv::UnitSize) / 2;
  Value c = BoxCollidesWithWalls(Self(iv::Fore), Self(iv::Starboard), h, h, ship);
  if (Self(bv::object_index) == oPlayer) DebugLog(c, "Collision");
  // The last good position is stored only after a clear test, so a character found inside a wall
  // can be put back there. The look-ahead then starts from the restored spot.
  if (c) {
    Self(iv::Fore) = Self(iv::LastGoodFore);
    Self(iv::Starboard) = Self(iv::LastGoodStarboard);
  } else {
    Self(iv::LastGoodFore) = Self(iv::Fore);
    Self(iv::LastGoodStarboard) = Self(iv::Starboard);
  }
  if (Self(iv::StarboardSpeed) != 0 || Self(iv::ForeSpeed) != 0) {
    Self(iv::ForeSpeedCheck) = Self(iv::ForeSpeed);
    Self(iv::StarboardSpeedCheck) = Self(iv::StarboardSpeed);
    Value scale = Global(gv::TimeScale);
    Value fore = Self(iv::Fore) + Self(iv::ForeSpeedCheck) * scale;
    Value starboard = Self(iv::Starboard) + Self(iv::StarboardSpeedCheck) * scale;
    if (BoxCollidesWithWalls(fore, starboard, h, h, ship)) {
      // Cancelling one axis lets the character slide along a wall. From (100, 50) with speeds 4
      // and 3 at scale 1, (104, 53) is blocked; if (104, 50) is clear, the starboard speed goes
      // and the fore speed stays. Fore motion is tried first, so it wins at a corner where either
      // would do.
      if (!BoxCollidesWithWalls(fore, Self(iv::Starboard), h, h, ship)) {
        Self(iv::StarboardSpeed) = 0;
        Self(iv::StarboardSpeedDesired) = 0;
      } else if (!BoxCollidesWithWalls(Self(iv::Fore), starboard, h, h, ship)) {
        Self(iv::ForeSpeed) = 0;
        DebugLog("Forespeed changed by PlayerStopBeforeCollision", "PlayerSucking");
        Self(iv::ForeSpeedDesired) = 0;
      } else {
        // Neither axis is clear by itself, so the character stops. The desired speeds go too,
        // leaving no request to move into the wall.
        Self(iv::StarboardSpeed) = 0;
        Self(iv::ForeSpeed) = 0;
        DebugLog("Forespeed changed by PlayerStopBeforeCollision", "PlayerSucking");
        Self(iv::StarboardSpeedDesired) = 0;
        Self(iv::ForeSpeedDesired) = 0;
      }
    }
  }
  return {};
}

}  // namespace game
