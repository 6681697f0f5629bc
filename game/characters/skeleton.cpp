// The two skeletons a person is drawn from: the torso is the person's own sprite, the legs belong
// to its oLegs companion, made on the first set-up and kept from then on. The skin and attachment
// setters read back what the runner kept and report a mismatch; the drawing hands the game's own
// frames to both skeletons (the torso never at frame 0) and draws legs, then torso.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace skeleton_local {

constexpr double kPersonScale = 0.25;
// The guards' armour skin: a later change of it is reported, though still made.
constexpr const char* kArmourSkin = "Male_SkinC_4";

}  // namespace skeleton_local

// Skin, head [, legs skin]. A person that already has legs keeps them; the legs are re-skinned
// only when a legs skin is given.
GAME_SCRIPT(InitialiseSpineAnimation) {
  Self(bv::sprite_index) = sTorsoSpine;
  Self(iv::Skin) = Arg(0);
  SetSkin(Self(iv::Skin));
  Self(iv::Head) = Arg(1);
  SetAttachment("HeadTop", Self(iv::Head) + "/HeadTop");
  SetAttachment("HeadSide", Self(iv::Head) + "/HeadSide");
  SetAttachment("HeadBack", Self(iv::Head) + "/HeadBack");
  SetAttachment("Backpack", kRunnerNoInstance);
  if (Self(iv::MyLegs) == oNoone) Self(iv::MyLegs) = instance_create(Self(bv::x), Self(bv::y), oLegs);
  if (ArgCount() > 2) {
    Value legsSkin = Arg(2);
    for (With w(Self(iv::MyLegs)); w.Next();) SetSkin(legsSkin);
  }
  SetTorsoAnim(TorsoIdleAnimString());
  // A fresh skeleton may already show the idle, which the setter leaves alone without counting its
  // frames: the count must hold before the first progression.
  Self(iv::TorsoFrameCount) = Self(bv::image_number);
  SetLegAnim("LegsIdle");
  Self(iv::ReturnToTorsoAnim) = "";
  SetScale(skeleton_local::kPersonScale);
  Self(iv::TorsoFrame) = 0;
  if (IsInstanceOf(SelfId(), oEnemy)) DebugLog("InitialiseSpineAnimation set frame to 0", "EnemySwing");
  Self(iv::LegFrame) = 0;
  Self(iv::TorsoLoops) = 0;
  Self(iv::LegLoops) = 0;
  Self(iv::LegRate) = 1;
  Self(iv::TorsoRate) = 1;
  Self(iv::LegAngle) = 0;
  Self(iv::LastTorsoSprite) = Self(bv::sprite_index);
  Self(iv::LastLegSprite) = On(Self(iv::MyLegs), bv::sprite_index);
  return {};
}

GAME_SCRIPT(InitialiseLegs) {
  Self(bv::sprite_index) = sLegsSpine;
  Self(iv::Skin) = "Legs01";
  skeleton_skin_set(Self(iv::Skin));
  skeleton_animation_set("LegsWalk");
  SetScale(skeleton_local::kPersonScale);
  return {};
}

GAME_SCRIPT(SetSkin) {
  Value skin = Arg(0);
  if (skeleton_skin_get() == skeleton_local::kArmourSkin)
    Crash("Guard has armour skin and it's being overridden by", skin);
  if (SkeletonAnswered(skeleton_skin_set(skin)) && skeleton_skin_get() != skin)
    SaveNotice_DataLacks("the skin \"" + string(skin).Text() + "\"");
  return {};
}

// The runner empties a slot given the runtime's noone; the slot then reads back as "".
GAME_SCRIPT(SetAttachment) {
  Value slot = Arg(0), attachment = Arg(1);
  if (!SkeletonAnswered(skeleton_attachment_set(slot, attachment))) return {};
  Value expected = attachment.IsNumber() && attachment == kRunnerNoInstance ? Value("") : attachment;
  if (skeleton_attachment_get(slot) != expected)
    SaveNotice_DataLacks("the attachment \"" + string(expected).Text() + "\" in the slot \"" + string(slot).Text() + "\"");
  return {};
}

GAME_SCRIPT(DrawSpineAnimation) {
  Self(bv::image_index) = max(1, Self(iv::TorsoFrame));
  Value frame = Self(iv::LegFrame), angle = Self(iv::LegAngle), x = Self(bv::x), y = Self(bv::y);
  Value alpha = Self(bv::image_alpha), blend = Self(bv::image_blend);
  for (With w(Self(iv::MyLegs)); w.Next();) {
    Self(bv::image_index) = frame;
    Self(bv::image_angle) = angle;
    Self(bv::x) = x;
    Self(bv::y) = y;
    Self(bv::image_alpha) = alpha;
    Self(bv::image_blend) = blend;
    draw_self();
  }
  draw_self();
  return {};
}

// The legs are woken first: the sector deactivation may have put them to sleep.
GAME_SCRIPT(DestroyMyLegs) {
  Reactivate(Self(iv::MyLegs));
  for (With w(Self(iv::MyLegs)); w.Next();) DestroyInstance();
  return {};
}

}  // namespace game
