// Two space objects: the pieces of the pod flying off when it is destroyed, which spin and fly
// until they leave the room; and the old explosion object, which the game no longer makes (its
// explosions are particle bursts) and reports when made, but which still bursts, carries its
// particles along as it moves and ends after 2 game seconds.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oShrapnel, Create, 0) {
  InitialiseVelocities();
  // Fixed per step at the creation step's time scale, as the pieces have always turned.
  Self(iv::Spin) = PerSecond(180 + random(180));
  return {};
}

GAME_EVENT(oShrapnel, Step, 0) {
  Self(iv::MyImageAngle) += Self(iv::Spin);
  if (Self(bv::x) < 0 || Self(bv::x) > Self(bv::room_width) || Self(bv::y) < 0 || Self(bv::y) > Self(bv::room_height))
    DestroyInstance();
  return {};
}

GAME_EVENT(oShrapnel, Draw, 0) {
  draw_sprite_ext(Self(bv::sprite_index), 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                  Self(bv::image_angle), make_colour_rgb(255, 255, 255), 1);
  return {};
}

GAME_EVENT(oExplosion, Create, 0) {
  event_inherited();
  Crash("oExplosion is deprecated, use oParticleBurst and EffectType.Explosion instead");
  Self(bv::depth) = Global(gv::ExplosionDepth);
  Self(iv::ParticleSystem) = oNoone;
  Self(iv::SecondsLeft) = 2;
  return {};
}

GAME_EVENT(oExplosion, Step, 0) {
  Self(iv::SecondsLeft) -= GameSecondsPassed();
  if (Self(iv::SecondsLeft) < 0) {
    if (Self(iv::ParticleSystem) != oNoone) part_system_destroy(Self(iv::ParticleSystem));
    DestroyContents(SelfId());
  }
  return {};
}

GAME_EVENT(oExplosion, Draw, 0) {
  if (Self(iv::ParticleSystem) == oNoone) {
    ParticleExplosion(Self(bv::x), Self(bv::y), Self(bv::depth));
    Self(iv::InitialX) = Self(bv::x);
    Self(iv::InitialY) = Self(bv::y);
  }
  part_system_position(Self(iv::ParticleSystem), Self(bv::x) - Self(iv::InitialX), Self(bv::y) - Self(iv::InitialY));
  return {};
}

}  // namespace game
