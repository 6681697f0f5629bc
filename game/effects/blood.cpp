// Blood: the drops a bleeding player sheds in space, which drift, spin and fade; and the splatters
// aboard a ship, each one object in the ship's contents holding a table of splats in the ship's
// frame, so that they move and turn with it. A scorch is a splatter with the scorch sprite
// (scorches.cpp). A splatter keeps only the splats still to be seen: a dead guard bleeds into his
// splatter for as long as he lies there, and the rows of splats long gone would otherwise be walked
// by every step and draw for ever.
#include "game/effects/blood.h"
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/runner_seam.h"
#include "game/startup/startup.h"

namespace game {

namespace blood_local {

constexpr int kFore = 0, kStarboard = 1, kFrame = 2, kScale = 3, kAngle = 4, kLife = 5, kDelay = 6;
constexpr int kColumns = 7;

}  // namespace blood_local

void AppendSplat(const Value& fore, const Value& starboard, const Value& frame, const Value& scale,
                 const Value& angle, const Value& life, const Value& delay) {
  using namespace blood_local;
  Value n = Self(iv::BloodParticleCount);
  Self(iv::BloodParticleCount) += 1;
  Self(iv::BloodParticles)(n, kFore) = fore;
  Self(iv::BloodParticles)(n, kStarboard) = starboard;
  Self(iv::BloodParticles)(n, kFrame) = frame;
  Self(iv::BloodParticles)(n, kScale) = scale;
  Self(iv::BloodParticles)(n, kAngle) = angle;
  Self(iv::BloodParticles)(n, kLife) = life;
  Self(iv::BloodParticles)(n, kDelay) = delay;
}

GAME_EVENT(oBloodDrop, Create, 0) {
  InitialiseVelocities();
  Self(bv::depth) = Global(gv::BloodDepth);
  Self(iv::LifeInSeconds) = 10;
  Self(iv::SecondsLived) = 0;
  Self(bv::image_xscale) = random_range(0.3, 0.7);
  Self(bv::image_yscale) = Self(bv::image_xscale);
  Self(iv::Spin) = random_range(-300, 300);
  return {};
}

GAME_EVENT(oBloodDrop, Step, 0) {
  Self(iv::SecondsLived) += GameSecondsPassed();
  Self(bv::image_alpha) = 1 - Self(iv::SecondsLived) / Self(iv::LifeInSeconds);
  if (Self(bv::image_alpha) < 0) DestroyInstance();
  return {};
}

GAME_SCRIPT(CreateBloodSplatter) {
  Value fore = Arg(0), starboard = Arg(1), parent = Arg(2);
  Value id = instance_create(0, 0, oBloodSplatter);
  On(id, iv::Parent) = parent;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  AddToParentsContents(id);
  SetXYFromForeStarboard(id);
  DebugLog("Creating blood splatter", "BloodSplatter");
  for (With w(id); w.Next();) {
    for (Value i = 0; i < 5; i += 1) {
      Value direction = 90 * i + random_range(-35, 55);
      Value distance = random_range(10, 20);
      Value pointFore = Self(iv::Fore) + lengthdir_x(distance, direction);
      Value pointStarboard = Self(iv::Starboard) + lengthdir_y(distance, direction);
      if (ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), pointFore, pointStarboard,
                                                 Self(iv::Parent), 5))
        AppendSplat(pointFore, pointStarboard, irandom_range(0, 3), random_range(0.3, 0.6), random_range(0, 359),
                    random_range(1.5, 5), 0);
    }
    DebugLog("Created", Self(iv::BloodParticleCount), "splatters", "BloodSplatter");
  }
  return id;
}

GAME_SCRIPT(AddBloodSplat) {
  Value splatter = Arg(0), fore = Arg(1), starboard = Arg(2);
  for (With w(splatter); w.Next();) {
    for (int n = 0; n < 2; ++n) {
      Value direction = random_range(0, 359);
      Value distance = random_range(0, 10);
      fore = fore + lengthdir_x(distance, direction);
      starboard = starboard + lengthdir_y(distance, direction);
      // The test is made at the splatter's own origin, so both splats are added or neither.
      if (!CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent)))
        AppendSplat(fore, starboard, irandom_range(0, 3), random_range(0.2, 0.4), random_range(0, 359),
                    random_range(1.5, 5), 0);
    }
  }
  return {};
}

GAME_EVENT(oBloodSplatter, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::BloodSplatterDepth);
  Self(iv::FadeTime) = 1;
  Self(iv::BloodParticles)(9, blood_local::kLife) = 0;
  Self(iv::BloodParticleCount) = 0;
  Self(iv::Suckable) = 0;
  return {};
}

// Each splat ages; the rows of splats whose life is over are dropped and the others close up in
// their order, so a splatter fed for a long time walks only the splats it still shows.
GAME_EVENT(oBloodSplatter, Step, 0) {
  using namespace blood_local;
  event_inherited();
  Value alive = 0;
  const Value dt = GameSecondsPassed();
  const Value count = Self(iv::BloodParticleCount);
  Value kept = 0;
  for (Value i = 0; i < count; i += 1) {
    Value life = Self(iv::BloodParticles)(i, kLife);
    Value delay = Self(iv::BloodParticles)(i, kDelay);
    if (delay > 0) delay = delay - dt;
    else life = life - dt;
    if (life > 0) alive += 1;
    if (!(life > 0) && !(delay > 0)) continue;
    if (kept != i)
      for (int c = 0; c < kColumns; ++c) Self(iv::BloodParticles)(kept, c) = Value(Self(iv::BloodParticles)(i, c));
    Self(iv::BloodParticles)(kept, kLife) = life;
    Self(iv::BloodParticles)(kept, kDelay) = delay;
    kept += 1;
  }
  Self(iv::BloodParticleCount) = kept;
  if (alive == 0 || !static_cast<bool>(HasParent(SelfId()))) DestroyContents(SelfId());
  return {};
}

GAME_EVENT(oBloodSplatter, Draw, 0) {
  using namespace blood_local;
  event_inherited();
  if (!static_cast<bool>(HasParent(SelfId()))) return {};
  const Value parent = Self(iv::Parent);
  const Value parentAngle = On(parent, iv::MyImageAngle);
  const Value sprite = Self(bv::sprite_index);
  const Value fade = Self(iv::FadeTime);
  const Value count = Self(iv::BloodParticleCount);
  InstanceRef self(SelfId());
  for (Value i = 0; i < count; i += 1) {
    Value life = self.At(iv::BloodParticles, i, kLife);
    if (self.At(iv::BloodParticles, i, kDelay) > 0 || !(life > 0)) continue;
    Value fore = self.At(iv::BloodParticles, i, kFore), starboard = self.At(iv::BloodParticles, i, kStarboard);
    Value scale = self.At(iv::BloodParticles, i, kScale);
    Value rotation = Mod(self.At(iv::BloodParticles, i, kAngle) + parentAngle, 360);
    draw_sprite_ext(sprite, self.At(iv::BloodParticles, i, kFrame), GetX(fore, starboard, parent),
                    GetY(fore, starboard, parent), scale, scale, rotation, 0xFFFFFF, clamp(life / fade, 0, 1));
  }
  return {};
}

}  // namespace game
