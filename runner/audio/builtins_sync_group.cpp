// Builtin bodies of sync groups. With audio off every body returns at once and leaves the
// result as the caller set it.
#include "audio/audio_debug.h"
#include "audio/audio_engine.h"
#include "audio/sync_group.h"
#include "code/arg_getters.h"
#include "audio/builtins_audio_bodies.h"
#include "code/builtin_call.h"
#include "value/script_value.h"

BUILTIN_BODY(F_SyncCreate) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_Create(Arg_GetReal(args, 0) > 0));
}
BUILTIN_BODY(F_SyncDestroy) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Destroy(Arg_GetInt32(args, 0));
}
// The third and fourth arguments are accepted and not read.
BUILTIN_BODY(F_SyncPlay) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}
BUILTIN_BODY(F_SyncStart) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Start(Arg_GetInt32(args, 0));
}
BUILTIN_BODY(F_SyncPause) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Pause(Arg_GetInt32(args, 0));
}
BUILTIN_BODY(F_SyncResume) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Resume(Arg_GetInt32(args, 0));
}
BUILTIN_BODY(F_SyncStop) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Stop(Arg_GetInt32(args, 0));
}
BUILTIN_BODY(F_SyncTrackPos) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_GetTrackPos(Arg_GetInt32(args, 0)));
}
BUILTIN_BODY(F_SyncDebug) {
  (void)result;
  if (g_Audio.off) return;
  AudioDebug_ShowSyncGroup(Arg_GetInt32(args, 0));
}
BUILTIN_BODY(F_SyncIsPlaying) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, SyncGroup_IsPlaying(Arg_GetInt32(args, 0)));
}
