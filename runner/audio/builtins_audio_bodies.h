// The audio builtin bodies kept in other files than the registration table's.
#pragma once
#include "code/builtin_call.h"

#define AUDIO_BODY(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

// The older sound layer, CD audio and the media command interface.
AUDIO_BODY(F_SoundPlay);
AUDIO_BODY(F_SoundLoop);
AUDIO_BODY(F_SoundStop);
AUDIO_BODY(F_SoundStopAll);
AUDIO_BODY(F_SoundIsPlaying);
AUDIO_BODY(F_SoundVolume);
AUDIO_BODY(F_SoundFade);
AUDIO_BODY(F_SoundGlobalVolume);
// sound_pan, the tempo, the search folder and the effects: the older layer keeps no such state.
AUDIO_BODY(F_SoundNoEffect);
// The 3D sound calls: checked against audio off only.
AUDIO_BODY(F_Sound3dNoEffect);
AUDIO_BODY(F_CdInit);
AUDIO_BODY(F_CdPresent);
AUDIO_BODY(F_CdNumber);
AUDIO_BODY(F_CdPlaying);
AUDIO_BODY(F_CdPaused);
AUDIO_BODY(F_CdTrack);
AUDIO_BODY(F_CdLength);
AUDIO_BODY(F_CdTrackLength);
AUDIO_BODY(F_CdPosition);
AUDIO_BODY(F_CdTrackPosition);
AUDIO_BODY(F_CdPlay);
AUDIO_BODY(F_CdStop);
AUDIO_BODY(F_CdPause);
AUDIO_BODY(F_CdResume);
AUDIO_BODY(F_CdSetPosition);
AUDIO_BODY(F_CdSetTrackPosition);
AUDIO_BODY(F_CdOpenDoor);
AUDIO_BODY(F_CdCloseDoor);
AUDIO_BODY(F_MciCommand);

// Sounds made at run time, recording, the engine switch and the retired music calls.
AUDIO_BODY(F_AudioSystem);
AUDIO_BODY(F_PlayMusic);
AUDIO_BODY(F_StopMusic);
AUDIO_BODY(F_PauseMusic);
AUDIO_BODY(F_ResumeMusic);
AUDIO_BODY(F_MusicIsPlaying);
AUDIO_BODY(F_MusicGain);
AUDIO_BODY(F_CreateBufferSound);
AUDIO_BODY(F_FreeBufferSound);
AUDIO_BODY(F_CreatePlayQueue);
AUDIO_BODY(F_FreePlayQueue);
AUDIO_BODY(F_QueueSound);
AUDIO_BODY(F_StartRecording);
AUDIO_BODY(F_StopRecording);
AUDIO_BODY(F_GetRecorderCount);
AUDIO_BODY(F_GetRecorderInfo);
AUDIO_BODY(F_CreateStream);
AUDIO_BODY(F_DestroyStream);

// Audio groups, sync groups and the debug view; these return at once with audio off themselves.
AUDIO_BODY(F_AudioGroupLoad);
AUDIO_BODY(F_AudioGroupUnload);
AUDIO_BODY(F_AudioGroupIsLoaded);
AUDIO_BODY(F_AudioGroupLoadProgress);
AUDIO_BODY(F_AudioGroupName);
AUDIO_BODY(F_AudioGroupStopAll);
AUDIO_BODY(F_AudioGroupSetGain);
AUDIO_BODY(F_SyncCreate);
AUDIO_BODY(F_SyncDestroy);
AUDIO_BODY(F_SyncPlay);
AUDIO_BODY(F_SyncStart);
AUDIO_BODY(F_SyncPause);
AUDIO_BODY(F_SyncResume);
AUDIO_BODY(F_SyncStop);
AUDIO_BODY(F_SyncTrackPos);
AUDIO_BODY(F_SyncDebug);
AUDIO_BODY(F_SyncIsPlaying);
AUDIO_BODY(F_AudioDebug);
