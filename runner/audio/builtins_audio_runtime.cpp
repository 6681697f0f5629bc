// Builtin bodies of the sounds made at run time, recording, the engine switch and the retired
// music calls. Audio off is checked where they are registered.
#include "audio/audio_engine.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio_bodies.h"
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "core/console.h"
#include "value/script_value.h"

namespace {
int32_t I(ScriptValue* args, int i) { return Arg_GetInt32(args, i); }
void Set(ScriptValue* result, double v) { ScriptValue_SetReal(result, v); }
}  // namespace

BUILTIN_BODY(F_AudioSystem) { ScriptValue_SetBool(result, g_Audio.inUse); }

BUILTIN_BODY(F_PlayMusic) { MainLog("audio_play_music :: deprecated function\n"); }
BUILTIN_BODY(F_StopMusic) { MainLog("audio_stop_music :: deprecated function\n"); }
BUILTIN_BODY(F_PauseMusic) { MainLog("audio_pause_music :: deprecated function\n"); }
BUILTIN_BODY(F_ResumeMusic) { MainLog("audio_resume_music :: deprecated function\n"); }
BUILTIN_BODY(F_MusicIsPlaying) {
  MainLog("audio_music_is_playing :: deprecated function\n");
  Set(result, 0);
}
BUILTIN_BODY(F_MusicGain) { MainLog("audio_music_gain :: deprecated function\n"); }

BUILTIN_BODY(F_CreateBufferSound) {
  Set(result, Audio_CreateBufferSound(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5)));
}
BUILTIN_BODY(F_FreeBufferSound) { ScriptValue_SetBool(result, Audio_FreeBufferSound(I(args, 0))); }
BUILTIN_BODY(F_CreatePlayQueue) { Set(result, Audio_CreatePlayQueue(I(args, 0), I(args, 1), I(args, 2))); }
BUILTIN_BODY(F_FreePlayQueue) { ScriptValue_SetBool(result, Audio_FreePlayQueue(I(args, 0))); }
BUILTIN_BODY(F_QueueSound) { Set(result, Audio_QueueSound(I(args, 0), I(args, 1), I(args, 2), I(args, 3))); }
BUILTIN_BODY(F_StartRecording) { Set(result, Audio_StartRecording(I(args, 0))); }
BUILTIN_BODY(F_StopRecording) { Set(result, Audio_StopRecording(I(args, 0))); }
BUILTIN_BODY(F_GetRecorderCount) { Set(result, Audio_GetRecorderCount()); }
BUILTIN_BODY(F_GetRecorderInfo) { Set(result, Audio_GetRecorderInfo(I(args, 0))); }
BUILTIN_BODY(F_CreateStream) {
  const char* name = Arg_GetString(args, 0);
  Set(result, Audio_CreateStream(name != nullptr ? name : ""));
}
BUILTIN_BODY(F_DestroyStream) { Set(result, Audio_DestroyStream(I(args, 0))); }
