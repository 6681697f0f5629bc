// Particle bursts: the short effects of play (sparks, blood, flashes, explosions, shards). A burst
// owns a particle system of its own with the types and the emitter made for its one effect; it
// lives at a point of a ship's frame, on an instance it follows, or in space, advances its system
// itself once a step (so that it stands still while no game time passes, unless it is one of the
// teleport's), and destroys itself with everything it owns once its last particle has died.
#include "game/effects/effects.h"
#include "game/effects/particle_catalogue.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace particle_bursts_local {

constexpr double kEndCheckSeconds = 0.1;

// A new burst at the point of the ship's frame, its angle relative to the ship, configured.
void BurstOnShip(const Value& effectType, const Value& fore, const Value& starboard, const Value& direction,
                 const Value& ship) {
  Value burst = CreateAtShipPoint(oParticleBurst, fore, starboard, ship);
  On(burst, iv::MyImageAngle) = direction;
  ConfigureParticleBurst(effectType, burst);
}

}  // namespace particle_bursts_local

GAME_SCRIPT(ConfigureParticleBurst) {
  Value effectType = Arg(0), burst = Arg(1);
  Value result = burst;
  for (With w(burst); w.Next();) {
    if (DebugLogWanted("ParticleBurst"))
      DebugLog("ParticleInitialPosition:", Self(bv::x), Self(bv::y), "ParticleBurst");
    part_system_position(Self(iv::ParticleSystem), Self(bv::x), Self(bv::y));
    Value d = Self(iv::MyImageAngle);
    if (static_cast<bool>(HasParent(SelfId()))) d = Mod(Self(iv::MyImageAngle) + On(Self(iv::Parent), iv::MyImageAngle), 360);
    if (!BuildParticleEffect(effectType, d.Real())) {
      Crash("Unexpected Effect Type:", effectType);
      result = oNoone;
    }
  }
  return result;
}

Value CreateAtShipPoint(const Value& object, const Value& fore, const Value& starboard, const Value& parent) {
  Value id = instance_create(0, 0, object);
  On(id, iv::Parent) = parent;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  AddToParentsContents(id);
  SetXYFromForeStarboard(id);
  return id;
}

GAME_SCRIPT(CreateParticlesOnShip) {
  Value effectType = Arg(0), fore = Arg(1), starboard = Arg(2), direction = Arg(3), ship = Arg(4);
  if (DebugLogWanted("OverBurst")) DebugLog("Particle burst called", "OverBurst");
  if (effectType == 0) return {};
  if (On(ship, bv::object_index) != oShip) {
    DebugLog("Tried to create particles with no parent", "Error");
    return {};
  }
  particle_bursts_local::BurstOnShip(effectType, fore, starboard, direction, ship);
  return {};
}

GAME_SCRIPT(CreateParticlesOnShipWithOffset) {
  Value effectType = Arg(0), fore = Arg(1), starboard = Arg(2), direction = Arg(3), offset = Arg(4), ship = Arg(5);
  if (effectType == 0) return {};
  fore = fore + lengthdir_x(offset, direction);
  starboard = starboard + lengthdir_y(offset, direction);
  particle_bursts_local::BurstOnShip(effectType, fore, starboard, direction, ship);
  return {};
}

GAME_SCRIPT(CreateParticlesFollowingObject) {
  Value effectType = Arg(0), instance = Arg(1);
  if (effectType == 0) return {};
  Value burst = instance_create(0, 0, oParticleBurst);
  CopyTheLattersParentAndPosition(burst, instance);
  AddToParentsContents(burst);
  On(burst, iv::FollowObject) = instance;
  On(burst, iv::MyImageAngle) = On(instance, iv::MyImageAngle);
  ConfigureParticleBurst(effectType, burst);
  return {};
}

GAME_EVENT(oParticleBurst, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::ExplosionDepth);
  Self(iv::ParticleSystem) = part_system_create();
  part_system_depth(Self(iv::ParticleSystem), Self(bv::depth));
  // Only the burst's end step advances its system, so that it can stand still with the game.
  part_system_automatic_update(Self(iv::ParticleSystem), 0);
  Self(iv::FollowObject) = oNoone;
  Self(iv::ParticleTypes)[0] = -1;
  Self(iv::ParticleTypeCount) = 0;
  Self(iv::ParticleEmitters)[0] = -1;
  Self(iv::ParticleEmitterCount) = 0;
  Self(iv::PauseWithGame) = 1;
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oParticleBurst, Destroy, 0) {
  for (Value i = 0; i < Self(iv::ParticleTypeCount); i += 1) {
    Value type = Value(Self(iv::ParticleTypes))[i];
    if (static_cast<bool>(part_type_exists(type))) part_type_destroy(type);
  }
  Value system = Self(iv::ParticleSystem);
  if (static_cast<bool>(part_system_exists(system))) {
    for (Value i = 0; i < Self(iv::ParticleEmitterCount); i += 1) {
      Value emitter = Value(Self(iv::ParticleEmitters))[i];
      if (static_cast<bool>(part_emitter_exists(system, emitter))) part_emitter_destroy(system, emitter);
    }
    part_system_destroy(system);
  }
  return {};
}

GAME_EVENT(oParticleBurst, Step, 2) {
  event_inherited();
  Value system = Self(iv::ParticleSystem);
  if (!static_cast<bool>(part_system_exists(system))) return {};
  Value followed = Self(iv::FollowObject);
  if (static_cast<bool>(Exists(followed))) {
    Self(iv::xReal) = On(followed, iv::xReal);
    Self(iv::yReal) = On(followed, iv::yReal);
    Self(bv::x) = On(followed, bv::x);
    Self(bv::y) = On(followed, bv::y);
    SetForeStarboardFromXY(SelfId());
  }
  part_system_position(system, Self(bv::x), Self(bv::y));
  if (Self(iv::PauseWithGame) == 0 || GameSecondsPassed() > 1e-10) part_system_update(system);
  if (DebugLogWanted("ParticleBurst"))
    DebugLog("Particle System has", part_particles_count(system), "particles at", Self(bv::x), Self(bv::y), "ParticleBurst");
  if (static_cast<bool>(RealSecondsHavePassedWithOffset(particle_bursts_local::kEndCheckSeconds, SelfId())) &&
      part_particles_count(system) <= 1e-10)
    DestroyContents(SelfId());
  return {};
}

}  // namespace game
