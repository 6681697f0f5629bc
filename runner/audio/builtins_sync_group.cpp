// Builtin bodies of sync groups. With audio off every body returns at once and leaves the
// result as the caller set it.
#include "audio/audio_debug.h"
#include "audio/audio_engine.h"
#include "audio/sync_group.h"
#include "code/arg_getters.h"
#include "audio/builtins_audio_bodies.h"
#include "code/builtin_call.h"
#include "value/script_value.h"

// Scripts drive sync groups through these bodies, which turn the first argument into a group index
// and pass it to one group call. Creating a group gives the index that the other calls expect, and
// sounds are added with the play call before the group is started. Only create, play, track
// position and is-playing store a result; the others leave it alone.
void F_SyncCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetReal(result, SyncGroup_Create(Arg_GetReal(args, 0) > 0));
}
void F_SyncDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  SyncGroup_Destroy(Arg_GetInt32(args, 0));
}
// The third and fourth arguments are accepted and not read.
void F_SyncPlay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  // The group comes first and the sound second. The value returned is stored as a real, unchecked.
  ScriptValue_SetReal(result, SyncGroup_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}
void F_SyncStart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  SyncGroup_Start(Arg_GetInt32(args, 0));
}
void F_SyncPause(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  SyncGroup_Pause(Arg_GetInt32(args, 0));
}
void F_SyncResume(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  SyncGroup_Resume(Arg_GetInt32(args, 0));
}
void F_SyncStop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  SyncGroup_Stop(Arg_GetInt32(args, 0));
}
void F_SyncTrackPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  // The position is stored just as the group call returns it, with no handling here of an unknown
  // group.
  ScriptValue_SetReal(result, SyncGroup_GetTrackPos(Arg_GetInt32(args, 0)));
}
void F_SyncDebug(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  // This hands the index to the debug view and makes no sync group call, so playback is not
  // touched from here.
  AudioDebug_ShowSyncGroup(Arg_GetInt32(args, 0));
}
void F_SyncIsPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  ScriptValue_SetBool(result, SyncGroup_IsPlaying(Arg_GetInt32(args, 0)));
}
