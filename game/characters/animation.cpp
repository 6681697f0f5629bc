// Setting and playing a person's animations. The skeletons do not advance by themselves: the game
// keeps a fractional frame for the torso and one for the legs and moves them once a step, 10 frames
// times the rate times the global time scale, wrapping when the animation loops and stopping on the
// last frame when it does not. A torso animation played once returns to the animation named for
// its return when it sits on its last frame.
// An animation changed behind the setters is rescaled; a play-once torso with no return named keeps
// looping.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"

namespace game {

namespace animation_local {

constexpr double kFramesPerStep = 10;

// A frame kept in proportion when the skeleton's frame count changed behind the setters' backs.
void Resynchronise(const Value& sprite, const Value& lastSprite, const Value& frameCount, InstanceSlot frame,
                   InstanceSlot count) {
  if (lastSprite == sprite && Self(count) != frameCount) {
    Self(frame) = frameCount * (Self(frame) / Self(count));
    Self(count) = frameCount;
  }
}

}  // namespace animation_local

GAME_SCRIPT(SetTorsoAnim) {
  Value name = Arg(0);
  Self(iv::TorsoLoops) = 1;
  DebugLog("NewAnim: " + name, "SpineChanges");
  DebugLog("NewAnim: " + name, "TorsoChanges");
  DebugLog("skeleton_animation_get(): " + skeleton_animation_get(), "SpineChanges");
  if (skeleton_animation_get() == name) return {};
  DebugLog("Different, changing.", "SpineChanges");
  const bool loaded = SkeletonAnswered(skeleton_animation_set(name));
  Self(iv::TorsoFrameCount) = Self(bv::image_number);
  if (loaded && skeleton_animation_get() != name) SaveNotice_DataLacks("the torso animation \"" + string(name).Text() + "\"");
  Self(iv::TorsoFrame) = 0;
  if (IsInstanceOf(SelfId(), oEnemy)) DebugLog("SetTorsoAnim set frame to 0, anim is", name, "EnemySwing");
  return {};
}

// The leg frame is left where it is: a new leg animation continues at the same frame number,
// brought into range by the next progression.
GAME_SCRIPT(SetLegAnim) {
  Value name = Arg(0);
  if (Self(bv::object_index) == oPlayer) DebugLog(name, SelfId(), "LegChanges");
  Value legs = Self(iv::MyLegs);
  for (With w(legs); w.Next();) {
    if (skeleton_animation_get() != name) {
      if (SkeletonAnswered(skeleton_animation_set(name)) && skeleton_animation_get() != name)
        SaveNotice_DataLacks("the leg animation \"" + string(name).Text() + "\"");
    }
  }
  Self(iv::LegFrameCount) = On(legs, bv::image_number);
  return {};
}

GAME_SCRIPT(PlayTorsoAnimOnce) {
  Value name = Arg(0), returnTo = Arg(1);
  DebugLog("PlayOnce", name, "TorsoChanges");
  if (SkeletonAnswered(skeleton_animation_set(name)) && skeleton_animation_get() != name)
    SaveNotice_DataLacks("the torso animation \"" + string(name).Text() + "\"");
  Self(iv::ReturnToTorsoAnim) = returnTo;
  if (IsInstanceOf(SelfId(), oEnemy)) DebugLog("PlayTorsoAnimOnce set frame to 0", "EnemySwing");
  Self(iv::TorsoFrame) = 0;
  Self(iv::TorsoFrameCount) = Self(bv::image_number);
  Self(iv::TorsoLoops) = 0;
  return {};
}

// A play-once torso animation with no return named (the set-up leaves it so) keeps looping where
// it is: asking for an animation called "" would only report that none such exists.
GAME_SCRIPT(ProgressSpineLegAndTorsoFrames) {
  Value legs = Self(iv::MyLegs);
  Value legFrames = On(legs, bv::image_number);
  animation_local::Resynchronise(Self(bv::sprite_index), Self(iv::LastTorsoSprite), Self(bv::image_number),
                                 iv::TorsoFrame, iv::TorsoFrameCount);
  animation_local::Resynchronise(On(legs, bv::sprite_index), Self(iv::LastLegSprite), legFrames, iv::LegFrame,
                                 iv::LegFrameCount);
  Value timeScale = Global(gv::TimeScale);
  Self(iv::LegFrame) = ProgressAByBWithinC(Self(iv::LegFrame), animation_local::kFramesPerStep * Self(iv::LegRate) * timeScale,
                                           legFrames, Self(iv::LegLoops) > 0.5);
  Self(iv::TorsoFrame) =
      ProgressAByBWithinC(Self(iv::TorsoFrame), animation_local::kFramesPerStep * Self(iv::TorsoRate) * timeScale,
                          Self(bv::image_number), Self(iv::TorsoLoops) > 0.5);
  if (Self(iv::TorsoLoops) == 0 && Self(iv::TorsoFrame) == Self(iv::TorsoFrameCount) - 1) {
    Value returnTo = Self(iv::ReturnToTorsoAnim);
    if (returnTo.IsString() && returnTo == "") {
      Self(iv::TorsoLoops) = 1;
    } else {
      SetTorsoAnim(returnTo);
      DebugLog(returnTo, "changed by ReturnToTorsoAnim", "TorsoChanges");
    }
  }
  Self(iv::LastTorsoSprite) = Self(bv::sprite_index);
  Self(iv::LastLegSprite) = On(legs, bv::sprite_index);
  return {};
}

GAME_SCRIPT(TorsoIdleAnimString) { return "Casual_Idle1"; }

GAME_SCRIPT(GetSittingTorsoAnim) {
  Value name = choose("Casual_IdleSat", "Casual_IdleSat", "Casual_IdleSat", "Casual_Idle2", "Casual_Idle2");
  if (random(1) < 0.1) name = "Casual_Idle3";
  return name;
}

GAME_SCRIPT(RandomiseTorsoAnimProgress) {
  Self(iv::TorsoFrame) = irandom_range(0, Self(iv::TorsoFrameCount) - 1);
  return {};
}

GAME_SCRIPT(MatchLegAngleToTorso) {
  Self(iv::LegAngle) = Self(bv::image_angle);
  return {};
}

GAME_SCRIPT(LookDead) {
  SetTorsoAnim("Shot");
  SetLegAnim("LegsShot");
  Self(iv::LegAngle) = Self(bv::image_angle);
  return {};
}

// Called every step while a person is down: the fall starts 120 frames into "StaggerToShot" at
// four times the speed, and once the torso has returned to "Shot" the body lies still.
GAME_SCRIPT(PlayStaggerToShot) {
  Value current = skeleton_animation_get();
  if (current == "StaggerToShot") {
    SetLegAnim("LegsStaggerToShot");
    Self(iv::TorsoLoops) = 0;
    Self(iv::LegLoops) = 0;
    Self(iv::TorsoRate) = 4;
    Self(iv::LegRate) = 4;
  } else if (current == "Shot") {
    SetLegAnim("LegsShot");
    Self(iv::TorsoRate) = 1;
    Self(iv::LegRate) = 1;
  } else {
    SetLegAnim("LegsStaggerToShot");
    PlayTorsoAnimOnce("StaggerToShot", "Shot");
    Self(iv::TorsoLoops) = 0;
    Self(iv::LegLoops) = 0;
    Self(iv::TorsoRate) = 4;
    Self(iv::LegRate) = 4;
    Self(iv::TorsoFrame) = 120;
  }
  return {};
}

}  // namespace game
