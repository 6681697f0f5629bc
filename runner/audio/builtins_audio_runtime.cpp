// Builtin bodies of the sounds made at run time, recording, the engine switch and the retired
// music calls. Audio off is checked where they are registered.
#include "audio/audio_engine.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio_bodies.h"
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "core/console.h"
#include "value/script_value.h"

namespace {}  // namespace

// Values given by scripts pass through here to the run-time audio calls, and what those return
// goes back as a real, or as a bool for the engine switch and the two free calls. The bodies keep
// no state and do not test g_Audio.off, so one reached with audio off would still make its call.
// The retired music calls touch no audio and only log a line.
void F_AudioSystem(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Audio.inUse);
}

void F_PlayMusic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The log line is the whole effect: no argument is read and the result keeps what the caller put
  // there.
  MainLog("audio_play_music :: deprecated function\n");
}
void F_StopMusic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("audio_stop_music :: deprecated function\n");
}
void F_PauseMusic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("audio_pause_music :: deprecated function\n");
}
void F_ResumeMusic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("audio_resume_music :: deprecated function\n");
}
void F_MusicIsPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("audio_music_is_playing :: deprecated function\n");
  // Of the retired calls this one alone stores an answer. The fixed 0 makes a script that tests it
  // take its "not playing" branch.
  ScriptValue_SetReal(result, 0);
}
void F_MusicGain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("audio_music_gain :: deprecated function\n");
}

void F_CreateBufferSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // C++ does not fix the order in which the six getters run, so none of them may depend on another
  // having run first. The argument count is not looked at here, so it has to be settled before the
  // body is entered.
  ScriptValue_SetReal(result,
                      Audio_CreateBufferSound(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                              Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}
void F_FreeBufferSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_FreeBufferSound(Arg_GetInt32(args, 0)));
}
void F_CreatePlayQueue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result,
                      Audio_CreatePlayQueue(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}
void F_FreePlayQueue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Audio_FreePlayQueue(Arg_GetInt32(args, 0)));
}
void F_QueueSound(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // All four values are read on each call, whatever the first one refers to; the returned number
  // is stored as a real without being checked.
  ScriptValue_SetReal(result, Audio_QueueSound(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                               Arg_GetInt32(args, 3)));
}
void F_StartRecording(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_StartRecording(Arg_GetInt32(args, 0)));
}
void F_StopRecording(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_StopRecording(Arg_GetInt32(args, 0)));
}
void F_GetRecorderCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetRecorderCount());
}
void F_GetRecorderInfo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_GetRecorderInfo(Arg_GetInt32(args, 0)));
}
void F_CreateStream(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // A null name is turned into empty text, so the stream call always gets a string it can read.
  ScriptValue_SetReal(result, Audio_CreateStream(name != nullptr ? name : ""));
}
void F_DestroyStream(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Audio_DestroyStream(Arg_GetInt32(args, 0)));
}
