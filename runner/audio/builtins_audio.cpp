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

void F_ListenerPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_ListenerSet(0, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
void F_ListenerVelocity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_ListenerSet(1, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
void F_ListenerOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float v[6] = {Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                      Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)};
  Audio_ListenerOrientation(v);
}
void F_ListenerSetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (Arg_GetInt32(args, 0) == 0)
    Audio_ListenerSet(0, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
void F_ListenerSetVelocity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (Arg_GetInt32(args, 0) == 0)
    Audio_ListenerSet(1, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
void F_ListenerSetOrientation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (Arg_GetInt32(args, 0) != 0) return;
  const float v[6] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                      Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6)};
  Audio_ListenerOrientation(v);
}
void F_ListenerGetData(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (g_Audio.off || Arg_GetInt32(args, 0) != 0 || !g_Audio.listener) return;
  const CAudioListener& l = *g_Audio.listener;
  const int32_t map = DS_Map_Create();
  const char* keys[] = {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
  const float values[] = {l.x, l.y, l.z, l.vx, l.vy, l.vz, l.orientation[0], l.orientation[1],
                          l.orientation[2], l.orientation[3], l.orientation[4], l.orientation[5]};
  for (int i = 0; i < 12; ++i) DS_Map_AddReal(map, keys[i], values[i]);
  ScriptValue_SetReal(result, map);
}
void F_MasterGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_SetMasterGain(Arg_GetReal(args, 0));
}
void F_SetMasterGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (Arg_GetInt32(args, 0) == 0) Audio_SetMasterGain(Arg_GetReal(args, 1));
}
void F_GetMasterGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetMasterGain(Arg_GetInt32(args, 0)));
}
void F_GetListenerCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1);
}
void F_GetListenerInfo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (g_Audio.off || Arg_GetInt32(args, 0) != 0) return;
  const int32_t map = DS_Map_Create();
  DS_Map_AddString(map, "name", "default");
  DS_Map_AddReal(map, "mask", 1);
  DS_Map_AddReal(map, "index", 0);
  ScriptValue_SetReal(result, map);
}
void F_GetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Audio.off ? 0 : g_Audio.defaultListenerMask);
}
void F_SetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!g_Audio.off) g_Audio.defaultListenerMask = Arg_GetUInt32(args, 0);
}
void F_FalloffSetModel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_FalloffSetModel(Arg_GetInt32(args, 0));
}

void F_EmitterCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_EmitterCreate());
}
void F_EmitterFree(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterFree(Arg_GetInt32(args, 0));
}
void F_EmitterExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_EmitterExists(Arg_GetInt32(args, 0)));
}
void F_EmitterPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterPosition(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
void F_EmitterVelocity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterVelocity(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}
void F_EmitterGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterGain(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_EmitterPitch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterPitch(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_EmitterFalloff(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterFalloff(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

// Getters of one emitter field; an unknown emitter gives the field's default.
template <float CAudioEmitter::*field, int fallback>
void F_EmitterGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CAudioEmitter* e = Audio_GetEmitter(Arg_GetInt32(args, 0));
  ScriptValue_SetReal(result, e != nullptr ? e->*field : fallback);
}
void F_EmitterGetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CAudioEmitter* e = Audio_GetEmitter(Arg_GetInt32(args, 0));
  ScriptValue_SetReal(result, e != nullptr ? e->listenerMask : 1);
}
void F_EmitterSetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_EmitterSetListenerMask(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}

void F_PlaySound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_PlaySound(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2) > 0));
}
void F_PlaySoundOn(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_PlaySoundOn(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetReal(args, 2) > 0,
                                                Arg_GetReal(args, 3)));
}
void F_PlaySoundAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_PlaySoundAt(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2),
                                                Arg_GetReal(args, 3), Arg_GetReal(args, 4), Arg_GetReal(args, 5),
                                                Arg_GetReal(args, 6), Arg_GetReal(args, 7) > 0, Arg_GetReal(args, 8)));
}
void F_StopSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_StopSound(Arg_GetInt32(args, 0));
}
void F_StopAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (Audio_Live()) Audio_StopAll(false);
}
void F_PauseSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_PauseSound(Arg_GetInt32(args, 0), true);
}
void F_ResumeSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_PauseSound(Arg_GetInt32(args, 0), false);
}
void F_PauseAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_PauseAll(true);
}
void F_ResumeAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_PauseAll(false);
}
void F_IsPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_IsPlaying(Arg_GetInt32(args, 0)));
}
void F_IsPaused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_IsPaused(Arg_GetInt32(args, 0)));
}
void F_Exists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_Exists(Arg_GetInt32(args, 0)));
}
void F_GetType(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetType(Arg_GetInt32(args, 0)));
}
void F_ChannelNum(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_ChannelNum(Arg_GetInt32(args, 0));
}
void F_SoundGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_SoundGain(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2));
}
void F_SoundPitch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_SoundPitch(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_SoundLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetLength(Arg_GetInt32(args, 0)));
}
void F_SoundGetGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_SoundGetGain(Arg_GetInt32(args, 0)));
}
void F_SoundGetPitch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_SoundGetPitch(Arg_GetInt32(args, 0)));
}
void F_GetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, Audio_GetName(Arg_GetInt32(args, 0)));
}
void F_SetTrackPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_SetTrackPos(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_GetTrackPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetTrackPos(Arg_GetInt32(args, 0)));
}
void F_SoundGetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetListenerMaskOf(Arg_GetInt32(args, 0)));
}
void F_SoundSetListenerMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Audio_SetListenerMaskOf(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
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
