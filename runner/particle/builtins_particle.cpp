/*
 * Exposes the particle module to scripts by adapting each built-in call to one of its functions.
 * InitParticleFunctions walks a constant table and registers each script name with its body and
 * argument count. When a built-in runs, its body reads the arguments by position through the Arg_
 * getters, forwards them, and stores a value in result if the function answers something. The
 * bodies keep no state of their own and do not look at argc, so args must hold as many values as
 * the table states.
 */
#include "code/builtin_call.h"
#include "particle/builtins_particle.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "particle/particle.h"
#include "particle/particle_effects.h"

namespace {

// The number handed back is what scripts pass as the first argument to the other part_type
// functions.
void F_TypeCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ParticleType_Create());
}
// Like the setters below, it leaves result untouched, so the script sees whatever the caller
// placed there beforehand.
void F_TypeDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_Destroy(Arg_GetInt32(args, 0));
}
// Answers with a boolean value, whereas the create and count functions answer with a real.
void F_TypeExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ParticleType_Exists(Arg_GetInt32(args, 0)));
}
void F_TypeClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_Clear(Arg_GetInt32(args, 0));
}
void F_TypeShape(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetShape(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// The type and sprite are read as integers and the last three arguments as flags, so the getter
// has to match the parameter at each position.
void F_TypeSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetSprite(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3),
                         Arg_GetBool(args, 4));
}
// Four floats follow the type index and are forwarded in script order. Speed and direction share
// this layout, so a swapped index would compile without complaint.
void F_TypeSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetSize(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                       Arg_GetFloat(args, 4));
}
void F_TypeScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetScale(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
// The two values after the type are read as integers, unlike the float ranges of size and speed.
void F_TypeLife(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetLife(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}
// Both this and the death variant take an integer pair after the type, and the order of the pair
// is passed on unchanged.
void F_TypeStep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetStep(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}
void F_TypeDeath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetDeath(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}
void F_TypeSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetSpeed(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                        Arg_GetFloat(args, 4));
}
void F_TypeDirection(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetDirection(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                            Arg_GetFloat(args, 4));
}
// Has the layout of the direction setter plus a sixth argument, read as a flag.
void F_TypeOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetOrientation(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                              Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetBool(args, 5));
}
void F_TypeGravity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetGravity(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
// Each colour arrives as one unsigned 32-bit value, while the RGB and HSV forms take separate
// integer components.
void F_TypeColourMix(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColourMix(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2));
}
// Six integers follow the type index, which makes seven arguments in all. They are forwarded
// without a range check, so any limiting is up to the particle module.
void F_TypeColourRGB(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColourRGB(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                            Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
}
// Has the same argument layout as the RGB form; the target function is what gives the six integers
// their meaning.
void F_TypeColourHSV(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColourHSV(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                            Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
}
void F_TypeColour1(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColour1(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
void F_TypeColour2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColour2(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2));
}
// Also serves the names without a digit, part_type_color and part_type_colour, so those expect
// three colours after the type.
void F_TypeColour3(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetColour3(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1), Arg_GetUInt32(args, 2),
                          Arg_GetUInt32(args, 3));
}
void F_TypeAlpha1(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetAlpha1(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}
void F_TypeAlpha2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetAlpha2(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
// Registered a second time as part_type_alpha, which therefore needs three alpha values, just as
// the undigited colour names need three colours.
void F_TypeAlpha3(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetAlpha3(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
void F_TypeBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleType_SetBlend(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

// Systems are numbered by the particle module, and the returned number is the first argument of
// the other part_system functions.
void F_SystemCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ParticleSystem_Create());
}
void F_SystemDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_Destroy(Arg_GetInt32(args, 0));
}
void F_SystemExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ParticleSystem_Exists(Arg_GetInt32(args, 0)));
}
void F_SystemClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_Clear(Arg_GetInt32(args, 0));
}
// The second argument is read as a flag, so scripts choose between two orders.
void F_SystemDrawOrder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_SetDrawOrder(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
// Depth is read as a float, so fractional depths reach the particle module.
void F_SystemDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_SetDepth(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}
void F_SystemPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_SetPosition(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
// Sets the automatic update flag of one system; F_SystemUpdate is the call by which a script
// advances a system itself.
void F_SystemAutoUpdate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_SetAutoUpdate(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
// Drawing has its own flag, so a script can leave updating automatic and still draw the system
// itself through F_SystemDrawit.
void F_SystemAutoDraw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_SetAutoDraw(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
// Tests the system first, so an unknown index is silently ignored. The setters above do without
// such a test and pass the index straight on.
void F_SystemUpdate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (ParticleSystem_Exists(Arg_GetInt32(args, 0))) ParticleSystem_Update(Arg_GetInt32(args, 0));
}
// Uses the same existence test as the update call, so drawing a system that was already destroyed
// does nothing.
void F_SystemDrawit(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (ParticleSystem_Exists(Arg_GetInt32(args, 0))) ParticleSystem_Draw(Arg_GetInt32(args, 0));
}

// Arguments are the system, two float coordinates and two integers, passed on in script order.
void F_ParticlesCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_CreateParticles(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                 Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}
// The colour sits at position 4, ahead of the last integer, so the final argument is at index 5
// here and at index 4 in the plain version.
void F_ParticlesCreateColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_CreateParticlesColour(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                       Arg_GetInt32(args, 3), Arg_GetUInt32(args, 4), Arg_GetInt32(args, 5));
}
void F_ParticlesClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleSystem_ClearParticles(Arg_GetInt32(args, 0));
}
// The count is stored as a real, like the indices returned by the create functions.
void F_ParticlesCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ParticleSystem_ParticleCount(Arg_GetInt32(args, 0)));
}

// Takes the index of the owning system, and the emitter calls below expect that index first and
// the emitter's own number second.
void F_EmitterCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ParticleEmitter_Create(Arg_GetInt32(args, 0)));
}
void F_EmitterDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitter_Destroy(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// Needs just the system index, since it is aimed at all emitters of that system.
void F_EmitterDestroyAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitters_DestroyAll(Arg_GetInt32(args, 0));
}
// Both indices are needed, because an emitter is looked up within its system.
void F_EmitterExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ParticleEmitter_Exists(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}
void F_EmitterClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitter_Clear(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// The longest argument list here: two indices, four floats for the bounds, then two integers. The
// table entry must keep its count at 8, as index 7 is read.
void F_EmitterRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitter_SetRegion(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                            Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}
void F_EmitterBurst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitter_Burst(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
// Reads the same four integers as the burst call, so what sets the two apart is the function they
// reach.
void F_EmitterStream(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ParticleEmitter_SetStream(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

// Differs from F_EffectAbove in the leading flag alone: true places the effect below, false above.
// The script's own arguments start at index 0 in both.
void F_EffectBelow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Effect_Create(true, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3),
                Arg_GetUInt32(args, 4));
}
void F_EffectAbove(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Effect_Create(false, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3),
                Arg_GetUInt32(args, 4));
}
// Takes no arguments, so it acts on the effects as a whole and not on a single one.
void F_EffectClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Effect_Clear();
}

// One row of the registration table. Several rows may share a body, which is how alternative
// spellings are offered.
struct Registration {
  const char* name;
  BuiltinFunction body;
  // Has to be one more than the highest index the body reads: F_EmitterRegion reads up to index 7
  // and is listed with 8.
  int argumentCount;
};

// Both color and colour spellings are listed with the same body and count, so a change to one row
// has to be repeated in its twin. For example, F_TypeColour3 appears in four rows, all with 4
// arguments.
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

// Makes the names known to the built-in table, so it must run before scripts that use them are
// resolved. Each row is added once per call, in table order.
void InitParticleFunctions() {
  for (const Registration& r : kParticleBuiltins) BuiltinTable_Add(r.name, r.body, r.argumentCount, false);
}
