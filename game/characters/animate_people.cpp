// Each step's animation of people: a guard's whole animation from its speed, its animation word
// and the item in its hands; the legs of a person walking under the player's control; and the
// frames alone for the player and the seated characters, whose animations their own states set.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace animate_people_local {

// Frames a second at which a swing's frames are counted: 10 frames a step, 60 steps a second.
constexpr double kSwingFramesPerSecond = 600;

}  // namespace animate_people_local

// Torso animations are set directly here, not through the setter: the frame is kept and the next
// progression rescales it to the new animation's length.
GAME_SCRIPT(AnimateEnemy) {
  Self(iv::LegRate) = 1;
  Self(iv::TorsoRate) = 1;
  Self(iv::LegLoops) = 1;
  Self(iv::TorsoLoops) = 1;
  Self(iv::LegAngle) = Self(bv::image_angle);
  Value squared = Self(iv::ForeSpeed) * Self(iv::ForeSpeed) + Self(iv::StarboardSpeed) * Self(iv::StarboardSpeed);
  if (squared > Self(iv::WalkingSpeed) * Self(iv::WalkingSpeed)) {
    SetLegAnim("LegsRun");
    Self(iv::LegRate) = sqrt(squared) / Self(iv::RunningSpeed);
  } else if (squared > 0) {
    SetLegAnim("LegsWalk");
  } else {
    SetLegAnim("LegsIdle");
  }
  Value idle = "Idle", attack = "Idle";
  if (Self(iv::InventoryCount) > 0) {
    Value item = Self(iv::Inventory)[Self(iv::InventorySelection)];
    idle = On(item, iv::TorsoIdleAnim);
    attack = On(item, iv::TorsoRecoveryAnim);
  }
  Value word = Self(iv::Animation);
  auto is = [&](const char* w) { return word.IsString() && word == w; };
  if (is("Idle") || is("Walking") || is("Running")) {
    skeleton_animation_set(idle);
  } else if (is("Sitting")) {
    SetLegAnim("LegsConsole");
    skeleton_animation_set("Console");
  } else if (is("Carrying")) {
    skeleton_animation_set("Carry");
  } else if (is("Carried")) {
    SetLegAnim("LegsCarried");
    skeleton_animation_set("Carried");
  } else if (is("Floating")) {
    SetLegAnim("LegsDrift");
    skeleton_animation_set(idle);
  } else if (is("Swinging")) {
    if (Self(iv::SecondsUntilMeleeAttackReady) <= 0) {
      skeleton_animation_set(attack);
      Self(iv::TorsoLoops) = 0;
      Self(iv::TorsoFrame) = 0;
      Self(iv::ReturnToTorsoAnim) = idle;
      Self(iv::SecondsUntilMeleeAttackReady) =
          (Self(bv::image_number) - 1) / animate_people_local::kSwingFramesPerSecond;
    }
    DebugLog("TorsoFrame", Self(iv::TorsoFrame), "AttackAnim", attack, "TorsoFrameCount", Self(iv::TorsoFrameCount),
             "EnemySwing");
  } else if (is("Stagger")) {
    SetLegAnim("LegsStagger");
    skeleton_animation_set("Stagger");
  } else if (is("Dead")) {
    PlayStaggerToShot();
  } else if (is("Terminal")) {
    SetLegAnim("LegsIdle");
    skeleton_animation_set("Casual_Idle3");
  }
  DebugLog(word, "EnemySwing");
  ProgressSpineLegAndTorsoFrames();
  return {};
}

// Standing legs turn with the ship and snap to the torso when it has turned more than 60 degrees
// away; walking legs face the way the person moves, and turn round and play backwards when that
// is more than 90 degrees from where the torso faces.
GAME_SCRIPT(AnimateLegsOnGround) {
  Self(iv::LegLoops) = 1;
  Value parent = Self(iv::Parent);
  if (Self(iv::MeasuredSpeed) == 0) {
    if (HasParent(SelfId())) Self(iv::LegAngle) = AsAngle(Self(iv::LegAngle) + PerSecond(On(parent, iv::Spin)));
    DebugLog("Animatelegsonground", "LegChanges");
    SetLegAnim("LegsIdle");
    Self(iv::LegRate) = 1;
    if (abs(AngleBetween(Self(iv::LegAngle), Self(bv::image_angle))) > 60) Self(iv::LegAngle) = Self(bv::image_angle);
    return {};
  }
  if (Self(iv::MeasuredSpeed) <= Self(iv::WalkingSpeed)) {
    SetLegAnim("LegsWalk");
    Self(iv::LegRate) = 1;
  } else {
    SetLegAnim("LegsRun");
    Self(iv::LegRate) = Self(iv::MeasuredSpeed) / Self(iv::RunningSpeed);
  }
  Self(iv::LegAngle) =
      Mod(On(parent, iv::MyImageAngle) + point_direction(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed)), 360);
  if (abs(AngleBetween(Self(iv::LegAngle), Self(bv::image_angle))) > 90) {
    Self(iv::LegAngle) = Mod(Self(iv::LegAngle) + 180, 360);
    Self(iv::LegRate) = -Self(iv::LegRate);
  }
  return {};
}

GAME_SCRIPT(AnimatePlayer) {
  ProgressSpineLegAndTorsoFrames();
  return {};
}

}  // namespace game
