// Builtin bodies of the audio engine: read the arguments, call the engine, store the result.
// Every sound, CD, media and audio builtin is registered in one ordered table here.
#include "audio/builtins_audio.h"

#include "audio/audio_engine.h"
#include "audio/builtins_audio_bodies.h"
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "value/script_value.h"

namespace {

int32_t I(ScriptValue* args, int i) { return Arg_GetInt32(args, i); }
double R(ScriptValue* args, int i) { return Arg_GetReal(args, i); }
float F(ScriptValue* args, int i) { return Arg_GetFloat(args, i); }
void Set(ScriptValue* result, double v) { ScriptValue_SetReal(result, v); }

BUILTIN_BODY(F_ListenerPosition) {
  (void)result;
  Audio_ListenerSet(0, F(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_ListenerVelocity) {
  (void)result;
  Audio_ListenerSet(1, F(args, 0), F(args, 1), F(args, 2));
}
BUILTIN_BODY(F_ListenerOrientation) {
  (void)result;
  const float v[6] = {F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5)};
  Audio_ListenerOrientation(v);
}
BUILTIN_BODY(F_ListenerSetPosition) {
  (void)result;
  if (I(args, 0) == 0) Audio_ListenerSet(0, F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN_BODY(F_ListenerSetVelocity) {
  (void)result;
  if (I(args, 0) == 0) Audio_ListenerSet(1, F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN_BODY(F_ListenerSetOrientation) {
  (void)result;
  if (I(args, 0) != 0) return;
  const float v[6] = {F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6)};
  Audio_ListenerOrientation(v);
}
BUILTIN_BODY(F_ListenerGetData) {
  Set(result, -1);
  if (g_Audio.off || I(args, 0) != 0 || !g_Audio.listener) return;
  const CAudioListener& l = *g_Audio.listener;
  const int32_t map = DS_Map_Create();
  const char* keys[] = {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
  const float values[] = {l.x, l.y, l.z, l.vx, l.vy, l.vz, l.orientation[0], l.orientation[1],
                          l.orientation[2], l.orientation[3], l.orientation[4], l.orientation[5]};
  for (int i = 0; i < 12; ++i) DS_Map_AddReal(map, keys[i], values[i]);
  Set(result, map);
}
BUILTIN_BODY(F_MasterGain) {
  (void)result;
  Audio_SetMasterGain(R(args, 0));
}
BUILTIN_BODY(F_SetMasterGain) {
  (void)result;
  if (I(args, 0) == 0) Audio_SetMasterGain(R(args, 1));
}
BUILTIN_BODY(F_GetMasterGain) { Set(result, Audio_GetMasterGain(I(args, 0))); }
BUILTIN_BODY(F_GetListenerCount) {
  (void)args;
  Set(result, 1);
}
BUILTIN_BODY(F_GetListenerInfo) {
  Set(result, -1);
  if (g_Audio.off || I(args, 0) != 0) return;
  const int32_t map = DS_Map_Create();
  DS_Map_AddString(map, "name", "default");
  DS_Map_AddReal(map, "mask", 1);
  DS_Map_AddReal(map, "index", 0);
  Set(result, map);
}
BUILTIN_BODY(F_GetListenerMask) {
  (void)args;
  Set(result, g_Audio.off ? 0 : g_Audio.defaultListenerMask);
}
BUILTIN_BODY(F_SetListenerMask) {
  (void)result;
  if (!g_Audio.off) g_Audio.defaultListenerMask = Arg_GetUInt32(args, 0);
}
BUILTIN_BODY(F_FalloffSetModel) {
  (void)result;
  Audio_FalloffSetModel(I(args, 0));
}

BUILTIN_BODY(F_EmitterCreate) {
  (void)args;
  Set(result, Audio_EmitterCreate());
}
BUILTIN_BODY(F_EmitterFree) {
  (void)result;
  Audio_EmitterFree(I(args, 0));
}
BUILTIN_BODY(F_EmitterExists) { ScriptValue_SetBool(result, Audio_EmitterExists(I(args, 0))); }
BUILTIN_BODY(F_EmitterPosition) {
  (void)result;
  Audio_EmitterPosition(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN_BODY(F_EmitterVelocity) {
  (void)result;
  Audio_EmitterVelocity(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN_BODY(F_EmitterGain) {
  (void)result;
  Audio_EmitterGain(I(args, 0), R(args, 1));
}
BUILTIN_BODY(F_EmitterPitch) {
  (void)result;
  Audio_EmitterPitch(I(args, 0), R(args, 1));
}
BUILTIN_BODY(F_EmitterFalloff) {
  (void)result;
  Audio_EmitterFalloff(I(args, 0), R(args, 1), R(args, 2), R(args, 3));
}

// Getters of one emitter field; an unknown emitter gives the field's default.
template <float CAudioEmitter::*field, int fallback>
BUILTIN_BODY(F_EmitterGet) {
  const CAudioEmitter* e = Audio_GetEmitter(I(args, 0));
  Set(result, e != nullptr ? e->*field : fallback);
}
BUILTIN_BODY(F_EmitterGetListenerMask) {
  const CAudioEmitter* e = Audio_GetEmitter(I(args, 0));
  Set(result, e != nullptr ? e->listenerMask : 1);
}
BUILTIN_BODY(F_EmitterSetListenerMask) {
  (void)result;
  Audio_EmitterSetListenerMask(I(args, 0), Arg_GetUInt32(args, 1));
}

BUILTIN_BODY(F_PlaySound) { Set(result, Audio_PlaySound(I(args, 0), R(args, 1), R(args, 2) > 0)); }
BUILTIN_BODY(F_PlaySoundOn) { Set(result, Audio_PlaySoundOn(I(args, 0), I(args, 1), R(args, 2) > 0, R(args, 3))); }
BUILTIN_BODY(F_PlaySoundAt) {
  Set(result, Audio_PlaySoundAt(I(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4), R(args, 5), R(args, 6),
                                R(args, 7) > 0, R(args, 8)));
}
BUILTIN_BODY(F_StopSound) {
  (void)result;
  Audio_StopSound(I(args, 0));
}
BUILTIN_BODY(F_StopAll) {
  (void)result;
  (void)args;
  if (Audio_Live()) Audio_StopAll(false);
}
BUILTIN_BODY(F_PauseSound) {
  (void)result;
  Audio_PauseSound(I(args, 0), true);
}
BUILTIN_BODY(F_ResumeSound) {
  (void)result;
  Audio_PauseSound(I(args, 0), false);
}
BUILTIN_BODY(F_PauseAll) {
  (void)result;
  (void)args;
  Audio_PauseAll(true);
}
BUILTIN_BODY(F_ResumeAll) {
  (void)result;
  (void)args;
  Audio_PauseAll(false);
}
BUILTIN_BODY(F_IsPlaying) { ScriptValue_SetBool(result, Audio_IsPlaying(I(args, 0))); }
BUILTIN_BODY(F_IsPaused) { ScriptValue_SetBool(result, Audio_IsPaused(I(args, 0))); }
BUILTIN_BODY(F_Exists) { ScriptValue_SetBool(result, Audio_Exists(I(args, 0))); }
BUILTIN_BODY(F_GetType) { Set(result, Audio_GetType(I(args, 0))); }
BUILTIN_BODY(F_ChannelNum) {
  (void)result;
  Audio_ChannelNum(I(args, 0));
}
BUILTIN_BODY(F_SoundGain) {
  (void)result;
  Audio_SoundGain(I(args, 0), R(args, 1), R(args, 2));
}
BUILTIN_BODY(F_SoundPitch) {
  (void)result;
  Audio_SoundPitch(I(args, 0), R(args, 1));
}
BUILTIN_BODY(F_SoundLength) { Set(result, Audio_GetLength(I(args, 0))); }
BUILTIN_BODY(F_SoundGetGain) { Set(result, Audio_SoundGetGain(I(args, 0))); }
BUILTIN_BODY(F_SoundGetPitch) { Set(result, Audio_SoundGetPitch(I(args, 0))); }
BUILTIN_BODY(F_GetName) { ScriptValue_SetString(result, Audio_GetName(I(args, 0))); }
BUILTIN_BODY(F_SetTrackPos) {
  (void)result;
  Audio_SetTrackPos(I(args, 0), R(args, 1));
}
BUILTIN_BODY(F_GetTrackPos) { Set(result, Audio_GetTrackPos(I(args, 0))); }
BUILTIN_BODY(F_SoundGetListenerMask) { Set(result, Audio_GetListenerMaskOf(I(args, 0))); }
BUILTIN_BODY(F_SoundSetListenerMask) {
  (void)result;
  Audio_SetListenerMaskOf(I(args, 0), Arg_GetUInt32(args, 1));
}

struct Entry {
  const char* name;
  BuiltinFunction body;
  int count;
  bool pure;
};

// Every audio_ body but the recorder stop returns at once with audio off, leaving the result
// as the caller set it.
template <BuiltinFunction body>
void UnlessOff(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!g_Audio.off) body(result, self, other, argc, args);
}
#define A(body) UnlessOff<body>

// The registration order of every sound, CD, media and audio builtin: it fixes their indexes.
const Entry kEntries[] = {
    // The older sound layer.
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundNoEffect, 2, false},
    {"sound_background_tempo", F_SoundNoEffect, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_SoundNoEffect, 1, false},
    {"sound_effect_set", F_SoundNoEffect, 2, true},
    {"sound_effect_chorus", F_SoundNoEffect, 8, true},
    {"sound_effect_compressor", F_SoundNoEffect, 7, true},
    {"sound_effect_echo", F_SoundNoEffect, 6, true},
    {"sound_effect_flanger", F_SoundNoEffect, 8, true},
    {"sound_effect_gargle", F_SoundNoEffect, 3, true},
    {"sound_effect_equalizer", F_SoundNoEffect, 4, true},
    {"sound_effect_reverb", F_SoundNoEffect, 5, true},
    {"sound_3d_set_sound_position", F_Sound3dNoEffect, 4, true},
    {"sound_3d_set_sound_velocity", F_Sound3dNoEffect, 4, true},
    {"sound_3d_set_sound_distance", F_Sound3dNoEffect, 3, true},
    {"sound_3d_set_sound_cone", F_Sound3dNoEffect, 7, true},
    // CD audio and the media command interface.
    {"cd_init", F_CdInit, 0, true},
    {"cd_present", F_CdPresent, 0, true},
    {"cd_number", F_CdNumber, 0, true},
    {"cd_playing", F_CdPlaying, 0, true},
    {"cd_paused", F_CdPaused, 0, true},
    {"cd_track", F_CdTrack, 0, true},
    {"cd_length", F_CdLength, 0, true},
    {"cd_track_length", F_CdTrackLength, 1, true},
    {"cd_position", F_CdPosition, 0, true},
    {"cd_track_position", F_CdTrackPosition, 0, true},
    {"cd_play", F_CdPlay, 2, true},
    {"cd_stop", F_CdStop, 0, true},
    {"cd_pause", F_CdPause, 0, true},
    {"cd_resume", F_CdResume, 0, true},
    {"cd_set_position", F_CdSetPosition, 1, true},
    {"cd_set_track_position", F_CdSetTrackPosition, 1, true},
    {"cd_open_door", F_CdOpenDoor, 0, true},
    {"cd_close_door", F_CdCloseDoor, 0, true},
    {"MCI_command", F_MciCommand, 1, true},
    // The listener and emitters.
    {"audio_listener_position", A(F_ListenerPosition), 3, true},
    {"audio_listener_velocity", A(F_ListenerVelocity), 3, true},
    {"audio_listener_orientation", A(F_ListenerOrientation), 6, true},
    {"audio_emitter_position", A(F_EmitterPosition), 4, true},
    {"audio_emitter_velocity", A(F_EmitterVelocity), 4, true},
    {"audio_system", A(F_AudioSystem), 0, true},
    {"audio_emitter_create", A(F_EmitterCreate), 0, true},
    {"audio_emitter_free", A(F_EmitterFree), 1, true},
    // Playing and state.
    {"audio_play_sound", A(F_PlaySound), 3, true},
    {"audio_play_sound_on", A(F_PlaySoundOn), 4, true},
    {"audio_play_sound_at", A(F_PlaySoundAt), 9, true},
    {"audio_falloff_set_model", A(F_FalloffSetModel), 1, true},
    {"audio_stop_sound", A(F_StopSound), 1, true},
    {"audio_pause_sound", A(F_PauseSound), 1, true},
    {"audio_resume_sound", A(F_ResumeSound), 1, true},
    {"audio_pause_all", A(F_PauseAll), 0, true},
    {"audio_resume_all", A(F_ResumeAll), 0, true},
    {"audio_is_playing", A(F_IsPlaying), 1, true},
    {"audio_is_paused", A(F_IsPaused), 1, true},
    {"audio_exists", A(F_Exists), 1, true},
    {"audio_master_gain", A(F_MasterGain), 1, true},
    {"audio_emitter_exists", A(F_EmitterExists), 1, true},
    {"audio_get_type", A(F_GetType), 1, true},
    {"audio_emitter_gain", A(F_EmitterGain), 2, true},
    {"audio_emitter_pitch", A(F_EmitterPitch), 2, true},
    {"audio_emitter_falloff", A(F_EmitterFalloff), 4, true},
    {"audio_channel_num", A(F_ChannelNum), 1, true},
    // The retired music calls.
    {"audio_play_music", A(F_PlayMusic), 2, false},
    {"audio_stop_music", A(F_StopMusic), 0, true},
    {"audio_pause_music", A(F_PauseMusic), 0, true},
    {"audio_resume_music", A(F_ResumeMusic), 0, true},
    {"audio_music_is_playing", A(F_MusicIsPlaying), 0, true},
    {"audio_music_gain", A(F_MusicGain), 2, true},
    // Sound properties.
    {"audio_sound_gain", A(F_SoundGain), 3, true},
    {"audio_sound_pitch", A(F_SoundPitch), 2, true},
    {"audio_stop_all", A(F_StopAll), 0, true},
    {"audio_sound_length", A(F_SoundLength), 1, true},
    {"audio_emitter_get_gain", A((F_EmitterGet<&CAudioEmitter::gain, 0>)), 1, true},
    {"audio_emitter_get_pitch", A((F_EmitterGet<&CAudioEmitter::pitch, 1>)), 1, true},
    {"audio_emitter_get_x", A((F_EmitterGet<&CAudioEmitter::x, 0>)), 1, true},
    {"audio_emitter_get_y", A((F_EmitterGet<&CAudioEmitter::y, 0>)), 1, true},
    {"audio_emitter_get_z", A((F_EmitterGet<&CAudioEmitter::z, 0>)), 1, true},
    {"audio_emitter_get_vx", A((F_EmitterGet<&CAudioEmitter::vx, 0>)), 1, true},
    {"audio_emitter_get_vy", A((F_EmitterGet<&CAudioEmitter::vy, 0>)), 1, true},
    {"audio_emitter_get_vz", A((F_EmitterGet<&CAudioEmitter::vz, 0>)), 1, true},
    {"audio_listener_set_position", A(F_ListenerSetPosition), 4, true},
    {"audio_listener_set_velocity", A(F_ListenerSetVelocity), 4, true},
    {"audio_listener_set_orientation", A(F_ListenerSetOrientation), 7, true},
    {"audio_listener_get_data", A(F_ListenerGetData), 1, true},
    {"audio_set_master_gain", A(F_SetMasterGain), 2, true},
    {"audio_get_master_gain", A(F_GetMasterGain), 1, true},
    {"audio_sound_get_gain", A(F_SoundGetGain), 1, true},
    {"audio_sound_get_pitch", A(F_SoundGetPitch), 1, true},
    {"audio_get_name", A(F_GetName), 1, true},
    {"audio_sound_set_track_position", A(F_SetTrackPos), 2, true},
    {"audio_sound_get_track_position", A(F_GetTrackPos), 1, true},
    // Audio groups.
    {"audio_group_load", F_AudioGroupLoad, 1, false},
    {"audio_group_unload", F_AudioGroupUnload, 1, false},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1, false},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1, false},
    {"audio_group_name", F_AudioGroupName, 1, false},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1, false},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3, false},
    // Buffer sounds, play queues and recording.
    {"audio_create_buffer_sound", A(F_CreateBufferSound), 6, false},
    {"audio_free_buffer_sound", A(F_FreeBufferSound), 1, false},
    {"audio_create_play_queue", A(F_CreatePlayQueue), 3, false},
    {"audio_free_play_queue", A(F_FreePlayQueue), 1, false},
    {"audio_queue_sound", A(F_QueueSound), 4, false},
    {"audio_start_recording", A(F_StartRecording), 1, false},
    {"audio_stop_recording", F_StopRecording, 1, false},
    {"audio_get_recorder_count", A(F_GetRecorderCount), 0, false},
    {"audio_get_recorder_info", A(F_GetRecorderInfo), 1, false},
    // Listener masks.
    {"audio_sound_get_listener_mask", A(F_SoundGetListenerMask), 1, true},
    {"audio_sound_set_listener_mask", A(F_SoundSetListenerMask), 2, true},
    {"audio_emitter_get_listener_mask", A(F_EmitterGetListenerMask), 1, true},
    {"audio_emitter_set_listener_mask", A(F_EmitterSetListenerMask), 2, true},
    {"audio_get_listener_mask", A(F_GetListenerMask), 0, true},
    {"audio_set_listener_mask", A(F_SetListenerMask), 1, true},
    {"audio_get_listener_info", A(F_GetListenerInfo), 1, true},
    {"audio_get_listener_count", A(F_GetListenerCount), 0, true},
    // Sync groups.
    {"audio_create_sync_group", F_SyncCreate, 1, false},
    {"audio_destroy_sync_group", F_SyncDestroy, 1, false},
    {"audio_play_in_sync_group", F_SyncPlay, 4, false},
    {"audio_start_sync_group", F_SyncStart, 1, false},
    {"audio_pause_sync_group", F_SyncPause, 1, false},
    {"audio_resume_sync_group", F_SyncResume, 1, false},
    {"audio_stop_sync_group", F_SyncStop, 1, false},
    {"audio_sync_group_get_track_pos", F_SyncTrackPos, 1, false},
    {"audio_sync_group_debug", F_SyncDebug, 1, false},
    {"audio_sync_group_is_playing", F_SyncIsPlaying, 1, false},
    // Streams and debugging.
    {"audio_create_stream", A(F_CreateStream), 1, false},
    {"audio_destroy_stream", A(F_DestroyStream), 1, false},
    {"audio_debug", F_AudioDebug, 1, false},
};

#undef A

}  // namespace

void RegisterAudioBuiltins() {
  for (const Entry& e : kEntries) BuiltinTable_Add(e.name, e.body, e.count, e.pure);
}
