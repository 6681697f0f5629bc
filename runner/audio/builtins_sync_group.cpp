// Builtin bodies of sync groups. With audio off every body returns at once and leaves the
// result as the caller set it.
#include "audio/builtins_sync_group.h"

#include "audio/audio_debug.h"
#include "audio/audio_engine.h"
#include "audio/sync_group.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "value/script_value.h"

namespace {

#define SYNC_BUILTIN(name) void name(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args)

SYNC_BUILTIN(F_SyncCreate) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_Create(Arg_GetReal(args, 0) > 0));
}
SYNC_BUILTIN(F_SyncDestroy) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Destroy(Arg_GetInt32(args, 0));
}
// The third and fourth arguments are accepted and not read.
SYNC_BUILTIN(F_SyncPlay) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}
SYNC_BUILTIN(F_SyncStart) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Start(Arg_GetInt32(args, 0));
}
SYNC_BUILTIN(F_SyncPause) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Pause(Arg_GetInt32(args, 0));
}
SYNC_BUILTIN(F_SyncResume) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Resume(Arg_GetInt32(args, 0));
}
SYNC_BUILTIN(F_SyncStop) {
  (void)result;
  if (g_Audio.off) return;
  SyncGroup_Stop(Arg_GetInt32(args, 0));
}
SYNC_BUILTIN(F_SyncTrackPos) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_GetTrackPos(Arg_GetInt32(args, 0)));
}
SYNC_BUILTIN(F_SyncDebug) {
  (void)result;
  if (g_Audio.off) return;
  AudioDebug_ShowSyncGroup(Arg_GetInt32(args, 0));
}
SYNC_BUILTIN(F_SyncIsPlaying) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_IsPlaying(Arg_GetInt32(args, 0)) ? 1 : 0);
}

}  // namespace

void RegisterSyncGroupBuiltins() {
  BuiltinTable_Add("audio_create_sync_group", F_SyncCreate, 1, false);
  BuiltinTable_Add("audio_destroy_sync_group", F_SyncDestroy, 1, false);
  BuiltinTable_Add("audio_play_in_sync_group", F_SyncPlay, 4, false);
  BuiltinTable_Add("audio_start_sync_group", F_SyncStart, 1, false);
  BuiltinTable_Add("audio_pause_sync_group", F_SyncPause, 1, false);
  BuiltinTable_Add("audio_resume_sync_group", F_SyncResume, 1, false);
  BuiltinTable_Add("audio_stop_sync_group", F_SyncStop, 1, false);
  BuiltinTable_Add("audio_sync_group_get_track_pos", F_SyncTrackPos, 1, false);
  BuiltinTable_Add("audio_sync_group_debug", F_SyncDebug, 1, false);
  BuiltinTable_Add("audio_sync_group_is_playing", F_SyncIsPlaying, 1, false);
}
