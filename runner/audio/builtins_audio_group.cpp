// Builtin bodies of audio groups: read the arguments, call the group operation, store the result.
// With audio off every body returns at once and leaves the result as the caller set it.
#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "code/arg_getters.h"
#include "audio/builtins_audio_bodies.h"
#include "value/script_value.h"

#define GROUP_BUILTIN(name) void name(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args)

GROUP_BUILTIN(F_AudioGroupLoad) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_LoadGroup(Arg_GetInt32(args, 0)));
}
GROUP_BUILTIN(F_AudioGroupUnload) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_Unload(Arg_GetInt32(args, 0)));
}
GROUP_BUILTIN(F_AudioGroupIsLoaded) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, AudioGroup_IsLoaded(Arg_GetInt32(args, 0)));
}
GROUP_BUILTIN(F_AudioGroupLoadProgress) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, AudioGroup_LoadProgress(Arg_GetInt32(args, 0)));
}
GROUP_BUILTIN(F_AudioGroupName) {
  if (g_Audio.off) return;
  ScriptValue_SetString(result, AudioGroup_Name(Arg_GetInt32(args, 0)));
}
GROUP_BUILTIN(F_AudioGroupStopAll) {
  (void)result;
  if (g_Audio.off) return;
  AudioGroup_StopAll(Arg_GetInt32(args, 0));
}
GROUP_BUILTIN(F_AudioGroupSetGain) {
  (void)result;
  if (g_Audio.off) return;
  AudioGroup_SetGain(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetReal(args, 2));
}
