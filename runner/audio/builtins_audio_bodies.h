// The audio builtin bodies kept in other files than the registration table's.
#pragma once
#include "code/builtin_call.h"

// The older sound layer, CD audio and the media command interface.
BUILTIN_BODY(F_SoundPlay);
BUILTIN_BODY(F_SoundLoop);
BUILTIN_BODY(F_SoundStop);
BUILTIN_BODY(F_SoundStopAll);
BUILTIN_BODY(F_SoundIsPlaying);
BUILTIN_BODY(F_SoundVolume);
BUILTIN_BODY(F_SoundFade);
BUILTIN_BODY(F_SoundGlobalVolume);
// sound_pan, the tempo, the search folder and the effects: the older layer keeps no such state.
BUILTIN_BODY(F_SoundNoEffect);
// The 3D sound calls: checked against audio off only.
BUILTIN_BODY(F_Sound3dNoEffect);
BUILTIN_BODY(F_CdInit);
BUILTIN_BODY(F_CdPresent);
BUILTIN_BODY(F_CdNumber);
BUILTIN_BODY(F_CdPlaying);
BUILTIN_BODY(F_CdPaused);
BUILTIN_BODY(F_CdTrack);
BUILTIN_BODY(F_CdLength);
BUILTIN_BODY(F_CdTrackLength);
BUILTIN_BODY(F_CdPosition);
BUILTIN_BODY(F_CdTrackPosition);
BUILTIN_BODY(F_CdPlay);
BUILTIN_BODY(F_CdStop);
BUILTIN_BODY(F_CdPause);
BUILTIN_BODY(F_CdResume);
BUILTIN_BODY(F_CdSetPosition);
BUILTIN_BODY(F_CdSetTrackPosition);
BUILTIN_BODY(F_CdOpenDoor);
BUILTIN_BODY(F_CdCloseDoor);
BUILTIN_BODY(F_MciCommand);

// Sounds made at run time, recording, the engine switch and the retired music calls.
BUILTIN_BODY(F_AudioSystem);
BUILTIN_BODY(F_PlayMusic);
BUILTIN_BODY(F_StopMusic);
BUILTIN_BODY(F_PauseMusic);
BUILTIN_BODY(F_ResumeMusic);
BUILTIN_BODY(F_MusicIsPlaying);
BUILTIN_BODY(F_MusicGain);
BUILTIN_BODY(F_CreateBufferSound);
BUILTIN_BODY(F_FreeBufferSound);
BUILTIN_BODY(F_CreatePlayQueue);
BUILTIN_BODY(F_FreePlayQueue);
BUILTIN_BODY(F_QueueSound);
BUILTIN_BODY(F_StartRecording);
BUILTIN_BODY(F_StopRecording);
BUILTIN_BODY(F_GetRecorderCount);
BUILTIN_BODY(F_GetRecorderInfo);
BUILTIN_BODY(F_CreateStream);
BUILTIN_BODY(F_DestroyStream);

// Audio groups, sync groups and the debug view; these return at once with audio off themselves.
BUILTIN_BODY(F_AudioGroupLoad);
BUILTIN_BODY(F_AudioGroupUnload);
BUILTIN_BODY(F_AudioGroupIsLoaded);
BUILTIN_BODY(F_AudioGroupLoadProgress);
BUILTIN_BODY(F_AudioGroupName);
BUILTIN_BODY(F_AudioGroupStopAll);
BUILTIN_BODY(F_AudioGroupSetGain);
BUILTIN_BODY(F_SyncCreate);
BUILTIN_BODY(F_SyncDestroy);
BUILTIN_BODY(F_SyncPlay);
BUILTIN_BODY(F_SyncStart);
BUILTIN_BODY(F_SyncPause);
BUILTIN_BODY(F_SyncResume);
BUILTIN_BODY(F_SyncStop);
BUILTIN_BODY(F_SyncTrackPos);
BUILTIN_BODY(F_SyncDebug);
BUILTIN_BODY(F_SyncIsPlaying);
BUILTIN_BODY(F_AudioDebug);
