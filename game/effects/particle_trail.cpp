// Exhaust trails of thrusters and missiles: a trail instance of its own that the owner keeps in
// MyTrail, with a particle system, one emitter and a ring of particle types. Each step the owner
// asks for one particle; everything about it (a streak back to where the owner was, its width,
// alpha, life and colours) is fixed when it is emitted, so each emission takes a type of its own
// from the ring. The ring is as long as the longest life in steps, and both emission and ageing
// happen only while game time passes, so a type is set up again only once all its particles died.
// The trail outlives its owner until its last particle has gone, then frees what it made.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace particle_trail_local {

constexpr double kMinSize = 512;
constexpr double kRunnerNoone = -4;

// One step of the trail, run on the trail for its owner's call.
void LeaveTrail(const Value& thrust, const Value& emit) {
  if (!(Value(Global(gv::ParticleTrails)).Int() > 0) || !Exists(Self(iv::Object))) return;
  if (Self(iv::ParticleSystem) == kRunnerNoone) {
    if (!(emit > 0.5)) return;
    InitialiseParticleTrail();
  }
  Self(iv::StrengthGain) = PerSecond(1.0);
  Self(iv::StrengthDecay) = PerSecond(0.5);
  // The trail moves only when the world is re-centred; the system follows it, so the particles
  // already out stay where they were in the world.
  Self(iv::SystemX) = Self(bv::x) - Self(iv::InitialX);
  Self(iv::SystemY) = Self(bv::y) - Self(iv::InitialY);
  part_system_position(Self(iv::ParticleSystem), Self(iv::SystemX), Self(iv::SystemY));
  Value owner = Self(iv::Object);
  Self(iv::EmitterX) = On(owner, bv::x) - Self(iv::SystemX);
  Self(iv::EmitterY) = On(owner, bv::y) - Self(iv::SystemY);
  if (Self(iv::CurrentStrength) + Self(iv::StrengthGain) < thrust) {
    Self(iv::CurrentStrength) += Self(iv::StrengthGain);
    DebugLog("Increasing", "Object.Thrust");
  } else if (Self(iv::CurrentStrength) - Self(iv::StrengthDecay) > thrust) {
    Self(iv::CurrentStrength) -= Self(iv::StrengthDecay);
    DebugLog("decreasing", "Object.Thrust");
  } else {
    Self(iv::CurrentStrength) = thrust;
    DebugLog("matching", "Object.Thrust");
  }
  if (emit.Int() > 0 && Self(iv::CurrentStrength) > 0 && GameSecondsPassed() > 0) {
    Value index = Self(iv::ParticleTypeIndex);
    if (!part_type_exists(Self(iv::ParticleTypes)[index])) Self(iv::ParticleTypes)[index] = part_type_create();
    Value type = Self(iv::ParticleTypes)[index];
    Self(iv::ParticleTypeIndex) += 1;
    if (Self(iv::ParticleTypeIndex) >= Self(iv::MaxParticleLifeInSteps)) Self(iv::ParticleTypeIndex) = 0;
    DebugLog("Using Particle Type:", type, "index:", Self(iv::ParticleTypeIndex), "ParticleTrail");
    part_type_blend(type, 1);
    part_type_sprite(type, Self(iv::Sprite), 1, 1, 0);
    Value ex = Self(iv::EmitterX), ey = Self(iv::EmitterY);
    part_emitter_region(Self(iv::ParticleSystem), Self(iv::Emitter), ex, ex, ey, ey, 0, 0);
    // A streak pointing back to where the owner was at the last emission, four times as long as
    // the way since, at least the shortest streak; as wide as long up to the standard scale.
    Value direction = point_direction(ex, ey, Self(iv::LastEmitterX), Self(iv::LastEmitterY));
    part_type_orientation(type, direction, direction, 0, 0, 0);
    Value distance = point_distance(ex, ey, Self(iv::LastEmitterX), Self(iv::LastEmitterY));
    Self(iv::xScale) = max(Self(iv::MinScale), 4 * distance / Self(iv::SpriteLength));
    Self(iv::yScale) = min(Self(iv::xScale), Self(iv::StandardScale));
    part_type_scale(type, Self(iv::xScale), Self(iv::yScale));
    part_type_alpha2(type, Self(iv::CurrentStrength), 0);
    Value mix = power(Self(iv::CurrentStrength), 4);
    Value red = Self(iv::InitialRed) * mix + Self(iv::FinalRed) * (1 - mix);
    Value green = Self(iv::InitialGreen) * mix + Self(iv::FinalGreen) * (1 - mix);
    Value blue = Self(iv::InitialBlue) * mix + Self(iv::FinalBlue) * (1 - mix);
    part_type_colour2(type, make_colour_rgb(red, green, blue), Self(iv::FinalVapourColour));
    Value life = floor(min(Self(iv::MaxParticleLifeInSteps), Self(iv::CurrentStrength) * Self(iv::MaxParticleLifeInSteps)));
    part_type_life(type, life, life);
    part_emitter_burst(Self(iv::ParticleSystem), Self(iv::Emitter), type, 1);
  }
  Self(iv::LastEmitterX) = Value(Self(iv::EmitterX));
  Self(iv::LastEmitterY) = Value(Self(iv::EmitterY));
}

}  // namespace particle_trail_local

void SetTrailColours(const Value& initial, const Value& final) {
  Self(iv::InitialVapourColour) = initial;
  Self(iv::FinalVapourColour) = final;
  Self(iv::InitialRed) = colour_get_red(initial);
  Self(iv::InitialGreen) = colour_get_green(initial);
  Self(iv::InitialBlue) = colour_get_blue(initial);
  Self(iv::FinalRed) = colour_get_red(final);
  Self(iv::FinalGreen) = colour_get_green(final);
  Self(iv::FinalBlue) = colour_get_blue(final);
}

// Arguments: sprite, standard size in pixels, longest particle life in game seconds.
GAME_SCRIPT(GiveParticleTrail) {
  Value trail = instance_create(0, 0, oParticleTrail);
  Self(iv::MyTrail) = trail;
  On(trail, iv::Object) = SelfId();
  On(trail, bv::depth) = Self(bv::depth) + 1;
  Value sprite = Arg(0), size = Arg(1), life = Arg(2);
  for (With w(trail); w.Next();) {
    Self(iv::Sprite) = sprite;
    Self(iv::StandardSize) = size;
    Self(iv::MaxParticleLifeInSeconds) = life;
    Self(iv::SpriteLength) = sprite_get_width(Self(iv::Sprite));
    Self(iv::StandardScale) = Self(iv::StandardSize) / Self(iv::SpriteLength);
    Self(iv::MinSize) = particle_trail_local::kMinSize;
    Self(iv::MinScale) = Self(iv::MinSize) / Self(iv::SpriteLength);
    InitialiseParticleTrail();
  }
  return {};
}

GAME_SCRIPT(InitialiseParticleTrail) {
  Self(iv::ParticleSystem) = part_system_create();
  part_system_position(Self(iv::ParticleSystem), 0, 0);
  part_system_automatic_update(Self(iv::ParticleSystem), 0);
  Self(iv::Emitter) = part_emitter_create(Self(iv::ParticleSystem));
  Self(iv::MaxParticleLifeInSteps) = Self(iv::MaxParticleLifeInSeconds) * Self(bv::room_speed);
  DebugLog("Particle Steps:", Self(iv::MaxParticleLifeInSteps), "ParticleTrail");
  for (Value i = Self(iv::MaxParticleLifeInSteps); i >= 0; i -= 1) Self(iv::ParticleTypes)[i] = -1;
  Self(iv::ParticleTypeIndex) = 0;
  Self(iv::InitialX) = Self(bv::x);
  Self(iv::InitialY) = Self(bv::y);
  Self(iv::LastEmitterX) = Value(Self(iv::InitialX));
  Self(iv::LastEmitterY) = Value(Self(iv::InitialY));
  Self(iv::CurrentStrength) = 0;
  return {};
}

GAME_SCRIPT(SetMyParticleTrailColour) {
  Value initial = Arg(0), final = Arg(1);
  for (With w(Self(iv::MyTrail)); w.Next();) SetTrailColours(initial, final);
  return {};
}

GAME_SCRIPT(RandomiseParticleTrailColour) {
  SetMyParticleTrailColour(0xFF0000, 0x0000FF);
  return {};
}

GAME_SCRIPT(DestroyParticleTrail) {
  Value trail = Self(iv::MyTrail);
  if (instance_exists(trail))
    for (With w(trail); w.Next();) DestroyInstance();
  return {};
}

// Arguments: the thrust level (0 and up) and whether particles are wanted.
GAME_SCRIPT(LeaveParticleTrail) {
  Value thrust = Arg(0), emit = Arg(1);
  for (With w(Self(iv::MyTrail)); w.Next();) particle_trail_local::LeaveTrail(thrust, emit);
  return {};
}

GAME_EVENT(oParticleTrail, Create, 0) {
  event_inherited();
  Self(iv::Object) = oNoone;
  return {};
}

GAME_EVENT(oParticleTrail, Step, 2) {
  event_inherited();
  if (GameSecondsPassed() > 0) part_system_update(Self(iv::ParticleSystem));
  if (RealSecondsHavePassedWithOffset(0.1, SelfId()) && !Exists(Self(iv::Object)) &&
      part_particles_count(Self(iv::ParticleSystem)) == 0)
    DestroyInstance();
  return {};
}

// Frees only what exists: ring entries that never got a type hold -1.
GAME_EVENT(oParticleTrail, Destroy, 0) {
  for (Value i = 0; i < Self(iv::MaxParticleLifeInSteps); i += 1)
    if (part_type_exists(Self(iv::ParticleTypes)[i])) part_type_destroy(Self(iv::ParticleTypes)[i]);
  if (part_system_exists(Self(iv::ParticleSystem))) {
    if (part_emitter_exists(Self(iv::ParticleSystem), Self(iv::Emitter)))
      part_emitter_destroy(Self(iv::ParticleSystem), Self(iv::Emitter));
    part_system_destroy(Self(iv::ParticleSystem));
  }
  return {};
}

}  // namespace game
