#include "code/builtin_call.h"
#include "particle/builtins_particle.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "particle/particle.h"
#include "particle/particle_effects.h"

namespace {

int32_t I(ScriptValue* a, int i) { return Arg_GetInt32(a, i); }
float F(ScriptValue* a, int i) { return Arg_GetFloat(a, i); }
bool B(ScriptValue* a, int i) { return Arg_GetBool(a, i); }
uint32_t C(ScriptValue* a, int i) { return Arg_GetUInt32(a, i); }
void Real(ScriptValue* result, double v) { ScriptValue_SetReal(result, v); }

BUILTIN_BODY(F_TypeCreate) {
  (void)args;
  Real(result, ParticleType_Create());
}
BUILTIN_BODY(F_TypeDestroy) {
  (void)result;
  ParticleType_Destroy(I(args, 0));
}
BUILTIN_BODY(F_TypeExists) { ScriptValue_SetBool(result, ParticleType_Exists(I(args, 0))); }
BUILTIN_BODY(F_TypeClear) {
  (void)result;
  ParticleType_Clear(I(args, 0));
}
BUILTIN_BODY(F_TypeShape) {
  (void)result;
  ParticleType_SetShape(I(args, 0), I(args, 1));
}
BUILTIN_BODY(F_TypeSprite) {
  (void)result;
  ParticleType_SetSprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
BUILTIN_BODY(F_TypeSize) {
  (void)result;
  ParticleType_SetSize(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN_BODY(F_TypeScale) {
  (void)result;
  ParticleType_SetScale(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_TypeLife) {
  (void)result;
  ParticleType_SetLife(I(args, 0), I(args, 1), I(args, 2));
}
BUILTIN_BODY(F_TypeStep) {
  (void)result;
  ParticleType_SetStep(I(args, 0), I(args, 1), I(args, 2));
}
BUILTIN_BODY(F_TypeDeath) {
  (void)result;
  ParticleType_SetDeath(I(args, 0), I(args, 1), I(args, 2));
}
BUILTIN_BODY(F_TypeSpeed) {
  (void)result;
  ParticleType_SetSpeed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN_BODY(F_TypeDirection) {
  (void)result;
  ParticleType_SetDirection(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN_BODY(F_TypeOrientation) {
  (void)result;
  ParticleType_SetOrientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5));
}
BUILTIN_BODY(F_TypeGravity) {
  (void)result;
  ParticleType_SetGravity(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_TypeColourMix) {
  (void)result;
  ParticleType_SetColourMix(I(args, 0), C(args, 1), C(args, 2));
}
BUILTIN_BODY(F_TypeColourRGB) {
  (void)result;
  ParticleType_SetColourRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN_BODY(F_TypeColourHSV) {
  (void)result;
  ParticleType_SetColourHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
BUILTIN_BODY(F_TypeColour1) {
  (void)result;
  ParticleType_SetColour1(I(args, 0), C(args, 1));
}
BUILTIN_BODY(F_TypeColour2) {
  (void)result;
  ParticleType_SetColour2(I(args, 0), C(args, 1), C(args, 2));
}
BUILTIN_BODY(F_TypeColour3) {
  (void)result;
  ParticleType_SetColour3(I(args, 0), C(args, 1), C(args, 2), C(args, 3));
}
BUILTIN_BODY(F_TypeAlpha1) {
  (void)result;
  ParticleType_SetAlpha1(I(args, 0), F(args, 1));
}
BUILTIN_BODY(F_TypeAlpha2) {
  (void)result;
  ParticleType_SetAlpha2(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_TypeAlpha3) {
  (void)result;
  ParticleType_SetAlpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN_BODY(F_TypeBlend) {
  (void)result;
  ParticleType_SetBlend(I(args, 0), B(args, 1));
}

BUILTIN_BODY(F_SystemCreate) {
  (void)args;
  Real(result, ParticleSystem_Create());
}
BUILTIN_BODY(F_SystemDestroy) {
  (void)result;
  ParticleSystem_Destroy(I(args, 0));
}
BUILTIN_BODY(F_SystemExists) { ScriptValue_SetBool(result, ParticleSystem_Exists(I(args, 0))); }
BUILTIN_BODY(F_SystemClear) {
  (void)result;
  ParticleSystem_Clear(I(args, 0));
}
BUILTIN_BODY(F_SystemDrawOrder) {
  (void)result;
  ParticleSystem_SetDrawOrder(I(args, 0), B(args, 1));
}
BUILTIN_BODY(F_SystemDepth) {
  (void)result;
  ParticleSystem_SetDepth(I(args, 0), F(args, 1));
}
BUILTIN_BODY(F_SystemPosition) {
  (void)result;
  ParticleSystem_SetPosition(I(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_SystemAutoUpdate) {
  (void)result;
  ParticleSystem_SetAutoUpdate(I(args, 0), B(args, 1));
}
BUILTIN_BODY(F_SystemAutoDraw) {
  (void)result;
  ParticleSystem_SetAutoDraw(I(args, 0), B(args, 1));
}
BUILTIN_BODY(F_SystemUpdate) {
  (void)result;
  if (ParticleSystem_Exists(I(args, 0))) ParticleSystem_Update(I(args, 0));
}
BUILTIN_BODY(F_SystemDrawit) {
  (void)result;
  if (ParticleSystem_Exists(I(args, 0))) ParticleSystem_Draw(I(args, 0));
}

BUILTIN_BODY(F_ParticlesCreate) {
  (void)result;
  ParticleSystem_CreateParticles(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
BUILTIN_BODY(F_ParticlesCreateColour) {
  (void)result;
  ParticleSystem_CreateParticlesColour(I(args, 0), F(args, 1), F(args, 2), I(args, 3), C(args, 4), I(args, 5));
}
BUILTIN_BODY(F_ParticlesClear) {
  (void)result;
  ParticleSystem_ClearParticles(I(args, 0));
}
BUILTIN_BODY(F_ParticlesCount) { Real(result, ParticleSystem_ParticleCount(I(args, 0))); }

BUILTIN_BODY(F_EmitterCreate) { Real(result, ParticleEmitter_Create(I(args, 0))); }
BUILTIN_BODY(F_EmitterDestroy) {
  (void)result;
  ParticleEmitter_Destroy(I(args, 0), I(args, 1));
}
BUILTIN_BODY(F_EmitterDestroyAll) {
  (void)result;
  ParticleEmitters_DestroyAll(I(args, 0));
}
BUILTIN_BODY(F_EmitterExists) { ScriptValue_SetBool(result, ParticleEmitter_Exists(I(args, 0), I(args, 1))); }
BUILTIN_BODY(F_EmitterClear) {
  (void)result;
  ParticleEmitter_Clear(I(args, 0), I(args, 1));
}
BUILTIN_BODY(F_EmitterRegion) {
  (void)result;
  ParticleEmitter_SetRegion(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                            I(args, 7));
}
BUILTIN_BODY(F_EmitterBurst) {
  (void)result;
  ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN_BODY(F_EmitterStream) {
  (void)result;
  ParticleEmitter_SetStream(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

BUILTIN_BODY(F_EffectBelow) {
  (void)result;
  Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), C(args, 4));
}
BUILTIN_BODY(F_EffectAbove) {
  (void)result;
  Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), C(args, 4));
}
BUILTIN_BODY(F_EffectClear) {
  (void)result;
  (void)args;
  Effect_Clear();
}

struct Registration {
  const char* name;
  BuiltinFunction body;
  int argumentCount;
};

const Registration kParticleBuiltins[] = {
    {"part_type_create", F_TypeCreate, 0},
    {"part_type_destroy", F_TypeDestroy, 1},
    {"part_type_exists", F_TypeExists, 1},
    {"part_type_clear", F_TypeClear, 1},
    {"part_type_shape", F_TypeShape, 2},
    {"part_type_sprite", F_TypeSprite, 5},
    {"part_type_size", F_TypeSize, 5},
    {"part_type_scale", F_TypeScale, 3},
    {"part_type_life", F_TypeLife, 3},
    {"part_type_step", F_TypeStep, 3},
    {"part_type_death", F_TypeDeath, 3},
    {"part_type_speed", F_TypeSpeed, 5},
    {"part_type_direction", F_TypeDirection, 5},
    {"part_type_orientation", F_TypeOrientation, 6},
    {"part_type_gravity", F_TypeGravity, 3},
    {"part_type_color_mix", F_TypeColourMix, 3},
    {"part_type_colour_mix", F_TypeColourMix, 3},
    {"part_type_color_rgb", F_TypeColourRGB, 7},
    {"part_type_colour_rgb", F_TypeColourRGB, 7},
    {"part_type_color_hsv", F_TypeColourHSV, 7},
    {"part_type_colour_hsv", F_TypeColourHSV, 7},
    {"part_type_color1", F_TypeColour1, 2},
    {"part_type_colour1", F_TypeColour1, 2},
    {"part_type_color2", F_TypeColour2, 3},
    {"part_type_colour2", F_TypeColour2, 3},
    {"part_type_color3", F_TypeColour3, 4},
    {"part_type_color", F_TypeColour3, 4},
    {"part_type_colour3", F_TypeColour3, 4},
    {"part_type_colour", F_TypeColour3, 4},
    {"part_type_alpha1", F_TypeAlpha1, 2},
    {"part_type_alpha2", F_TypeAlpha2, 3},
    {"part_type_alpha3", F_TypeAlpha3, 4},
    {"part_type_alpha", F_TypeAlpha3, 4},
    {"part_type_blend", F_TypeBlend, 2},
    {"part_system_create", F_SystemCreate, 0},
    {"part_system_destroy", F_SystemDestroy, 1},
    {"part_system_exists", F_SystemExists, 1},
    {"part_system_clear", F_SystemClear, 1},
    {"part_system_draw_order", F_SystemDrawOrder, 2},
    {"part_system_depth", F_SystemDepth, 2},
    {"part_system_position", F_SystemPosition, 3},
    {"part_system_automatic_update", F_SystemAutoUpdate, 2},
    {"part_system_automatic_draw", F_SystemAutoDraw, 2},
    {"part_system_update", F_SystemUpdate, 1},
    {"part_system_drawit", F_SystemDrawit, 1},
    {"part_particles_create", F_ParticlesCreate, 5},
    {"part_particles_create_color", F_ParticlesCreateColour, 6},
    {"part_particles_create_colour", F_ParticlesCreateColour, 6},
    {"part_particles_clear", F_ParticlesClear, 1},
    {"part_particles_count", F_ParticlesCount, 1},
    {"part_emitter_create", F_EmitterCreate, 1},
    {"part_emitter_destroy", F_EmitterDestroy, 2},
    {"part_emitter_destroy_all", F_EmitterDestroyAll, 1},
    {"part_emitter_exists", F_EmitterExists, 2},
    {"part_emitter_clear", F_EmitterClear, 2},
    {"part_emitter_region", F_EmitterRegion, 8},
    {"part_emitter_burst", F_EmitterBurst, 4},
    {"part_emitter_stream", F_EmitterStream, 4},
    {"effect_create_below", F_EffectBelow, 5},
    {"effect_create_above", F_EffectAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};

}  // namespace

void InitParticleFunctions() {
  for (const Registration& r : kParticleBuiltins) BuiltinTable_Add(r.name, r.body, r.argumentCount, false);
}
