// Where explosions show: aboard a ship, riding with the hull as it moves and turns; in space,
// drifting with a given velocity (a wreck's own); a spray of shrapnel around something that breaks
// up; and the older stand-alone recipe of three particle types that the effects' explosion repeats.
#include "game/ships/ships.h"
#include "game/generated/awaited_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace explosions_local {

constexpr double kExplosion = 18;

// The effect type an explosion shows: the ordinary one unless the caller passed one of the three
// explosion types; anything else becomes the ordinary one.
Value EffectType(int32_t at) {
  if (ArgCount() <= at) return kExplosion;
  Value asked = Arg(at).Real();
  if (asked == 18 || asked == 19 || asked == 20) return asked;
  return kExplosion;
}

}  // namespace explosions_local

GAME_SCRIPT(CreateExplosionAboardShipAt) {
  Value ship = Arg(0), fore = Arg(1), starboard = Arg(2);
  Value type = explosions_local::EffectType(3);
  Value burst = instance_create(GetX(fore, starboard, ship), GetY(fore, starboard, ship), oParticleBurst);
  for (With w(burst); w.Next();) {
    Self(iv::Parent) = ship;
    AddToParentsContents(SelfId());
    Self(iv::Fore) = fore;
    Self(iv::Starboard) = starboard;
  }
  ConfigureParticleBurst(type, burst);
  return {};
}

GAME_SCRIPT(CreateExplosionInSpaceWithVelocity) {
  Value x = Arg(0), y = Arg(1), xSpeed = Arg(2), ySpeed = Arg(3);
  Value type = explosions_local::EffectType(4);
  Value burst = instance_create(x, y, oParticleBurst);
  ConfigureParticleBurst(type, burst);
  On(burst, iv::xSpeed) = xSpeed;
  On(burst, iv::ySpeed) = ySpeed;
  return {};
}

// Pieces fly out at one to three times the speed in random directions, on top of the breaking
// thing's own velocity, about a third of them with each sprite.
GAME_SCRIPT(CreateShrapnel) {
  Value count = Arg(0), speed = Arg(1);
  for (Value i = 0; i < count; i += 1) {
    Value piece = instance_create(Self(bv::x), Self(bv::y), oShrapnel);
    Value r = random(1);
    Value s = speed * (random(2) + 1);
    Value d = random(360);
    if (r < 1.0 / 3) On(piece, bv::sprite_index) = sShrapnel1;
    else if (r < 2.0 / 3) On(piece, bv::sprite_index) = sShrapnel2;
    else On(piece, bv::sprite_index) = sShrapnel3;
    On(piece, iv::xSpeed) = Self(iv::xSpeed) + lengthdir_x(s, d);
    On(piece, iv::ySpeed) = Self(iv::ySpeed) + lengthdir_y(s, d);
  }
  return {};
}

// The caller owns the system and destroys it; emitter1 ends up naming the third emitter.
GAME_SCRIPT(ParticleExplosion) {
  Value x = Arg(0), y = Arg(1), depth = Arg(2);
  Self(iv::ParticleSystem) = part_system_create();
  Value system = Self(iv::ParticleSystem);
  part_system_depth(system, depth);
  part_system_position(system, 0, 0);

  Self(iv::particle1) = part_type_create();
  Value smoke = Self(iv::particle1);
  part_type_sprite(smoke, sParticleSmoke, 0, 1, 1);
  part_type_size(smoke, 0.5, 5, 0, 0);
  part_type_scale(smoke, 1, 1);
  part_type_color3(smoke, 33023, 64, 0);
  part_type_alpha1(smoke, 1);
  part_type_speed(smoke, 1, 1, 0, 0);
  part_type_direction(smoke, 0, 359, 0, 0);
  part_type_gravity(smoke, 0, 270);
  part_type_orientation(smoke, 0, 0, 0, 0, 1);
  part_type_blend(smoke, 1);
  part_type_life(smoke, 60, 60);
  Self(iv::emitter1) = part_emitter_create(system);
  part_emitter_region(system, Self(iv::emitter1), x, x, y, y, 0, 0);
  part_emitter_burst(system, Self(iv::emitter1), smoke, 5);

  Self(iv::particle2) = part_type_create();
  Value wave = Self(iv::particle2);
  part_type_sprite(wave, sParticleShockwave, 0, 0, 0);
  part_type_size(wave, 0.1, 0.2, 2, 0);
  part_type_scale(wave, 1, 1);
  part_type_color3(wave, 1644825, 0, 0);
  part_type_alpha1(wave, 1);
  part_type_direction(wave, 0, 359, 0, 0);
  part_type_gravity(wave, 0, 270);
  part_type_orientation(wave, 0, 0, 0.1, 0, 1);
  part_type_blend(wave, 1);
  part_type_life(wave, 60, 60);
  Self(iv::emitter1) = part_emitter_create(system);
  part_emitter_region(system, Self(iv::emitter1), x, x, y, y, 0, 0);
  part_emitter_burst(system, Self(iv::emitter1), wave, 1);

  Self(iv::particle3) = part_type_create();
  Value sparks = Self(iv::particle3);
  part_type_sprite(sparks, sParticleSpark, 1, 1, 0);
  part_type_size(sparks, 1, 1, 0, 0);
  part_type_scale(sparks, 1, 0.5);
  part_type_color3(sparks, 16777215, 128, 0);
  part_type_alpha1(sparks, 1);
  part_type_speed(sparks, 30, 30, 0, 10);
  part_type_direction(sparks, 0, 359, 0, 0);
  part_type_gravity(sparks, 0, 270);
  part_type_orientation(sparks, 180, 180, 0, 0, 1);
  part_type_blend(sparks, 1);
  part_type_life(sparks, 60, 60);
  Self(iv::emitter1) = part_emitter_create(system);
  part_emitter_region(system, Self(iv::emitter1), x, x, y, y, 0, 0);
  part_emitter_burst(system, Self(iv::emitter1), sparks, 10);
  return {};
}

GAME_SCRIPT(CreateOnBoardExplosion) {
  Crash("Seems to be replaced by CreateExplosionAboardShipAt");
  return {};
}

}  // namespace game
