// Builtin bodies of audio groups: read the arguments, call the group operation, store the result.
// With audio off every body returns at once and leaves the result as the caller set it.
#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "code/arg_getters.h"
#include "audio/builtins_audio_bodies.h"
#include "code/builtin_call.h"
#include "value/script_value.h"

// Script arguments become plain integers and gains, go to the audio group operations, and the
// answer comes back as a bool, real or string. Each body tests g_Audio.off before it reads an
// argument, so with audio off no group operation runs. Stopping a group and setting its gain store
// no result even with audio on.
void F_AudioGroupLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_LoadGroup(Arg_GetInt32(args, 0)));
}
void F_AudioGroupUnload(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_Unload(Arg_GetInt32(args, 0)));
}
void F_AudioGroupIsLoaded(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_IsLoaded(Arg_GetInt32(args, 0)));
}
void F_AudioGroupLoadProgress(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, AudioGroup_LoadProgress(Arg_GetInt32(args, 0)));
}
void F_AudioGroupName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  // The text goes straight from the group call into the result; this body neither keeps nor frees
  // it.
  ScriptValue_SetString(result, AudioGroup_Name(Arg_GetInt32(args, 0)));
}
void F_AudioGroupStopAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  AudioGroup_StopAll(Arg_GetInt32(args, 0));
}
void F_AudioGroupSetGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  // The getters differ on purpose: group index as an integer, gain as a float, the last value as a
  // real.
  AudioGroup_SetGain(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetReal(args, 2));
}
