// Where explosions show: aboard a ship, riding with the hull as it moves and turns; in space,
// drifting with a given velocity (a wreck's own); a spray of shrapnel around something that breaks
// up; and the older stand-alone recipe of three particle types that the effects' explosion repeats.
#include "game/ships/ships.h"
#include "game/generated/effects_scripts.h"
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

namespace explosions_local {

// One particle type of the old recipe: its settings in the order they are made, and how many of
// it burst from the point.
struct Recipe {
  InstanceSlot slot;
  int32_t sprite;
  double animate, stretch, random;
  double size[4];
  double scale[2];
  double colours[3];
  bool hasSpeed;  // the shock wave keeps the type's default speed
  double speed[4];
  double orientation[5];
  double burst;
};
const Recipe kRecipe[3] = {
    {iv::particle1, sParticleSmoke, 0, 1, 1, {0.5, 5, 0, 0}, {1, 1}, {33023, 64, 0}, true, {1, 1, 0, 0},
     {0, 0, 0, 0, 1}, 5},
    {iv::particle2, sParticleShockwave, 0, 0, 0, {0.1, 0.2, 2, 0}, {1, 1}, {1644825, 0, 0}, false, {0, 0, 0, 0},
     {0, 0, 0.1, 0, 1}, 1},
    {iv::particle3, sParticleSpark, 1, 1, 0, {1, 1, 0, 0}, {1, 0.5}, {16777215, 128, 0}, true, {30, 30, 0, 10},
     {180, 180, 0, 0, 1}, 10},
};

}  // namespace explosions_local

// The caller owns the system and destroys it; emitter1 ends up naming the third emitter.
GAME_SCRIPT(ParticleExplosion) {
  Value x = Arg(0), y = Arg(1), depth = Arg(2);
  Self(iv::ParticleSystem) = part_system_create();
  Value system = Self(iv::ParticleSystem);
  part_system_depth(system, depth);
  part_system_position(system, 0, 0);
  for (const explosions_local::Recipe& r : explosions_local::kRecipe) {
    Self(r.slot) = part_type_create();
    Value type = Self(r.slot);
    part_type_sprite(type, r.sprite, r.animate, r.stretch, r.random);
    part_type_size(type, r.size[0], r.size[1], r.size[2], r.size[3]);
    part_type_scale(type, r.scale[0], r.scale[1]);
    part_type_color3(type, r.colours[0], r.colours[1], r.colours[2]);
    part_type_alpha1(type, 1);
    if (r.hasSpeed) part_type_speed(type, r.speed[0], r.speed[1], r.speed[2], r.speed[3]);
    part_type_direction(type, 0, 359, 0, 0);
    part_type_gravity(type, 0, 270);
    part_type_orientation(type, r.orientation[0], r.orientation[1], r.orientation[2], r.orientation[3],
                          r.orientation[4]);
    part_type_blend(type, 1);
    part_type_life(type, 60, 60);
    Self(iv::emitter1) = part_emitter_create(system);
    part_emitter_region(system, Self(iv::emitter1), x, x, y, y, 0, 0);
    part_emitter_burst(system, Self(iv::emitter1), type, r.burst);
  }
  return {};
}

GAME_SCRIPT(CreateOnBoardExplosion) {
  Crash("Seems to be replaced by CreateExplosionAboardShipAt");
  return {};
}

}  // namespace game
