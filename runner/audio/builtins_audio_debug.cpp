// Builtin body of the audio debug view switch.
#include "audio/builtins_audio_debug.h"

#include "audio/audio_debug.h"
#include "audio/audio_engine.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "value/script_value.h"

namespace {

void F_AudioDebug(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
  if (g_Audio.off) return;
  AudioDebug_Enable(Arg_GetReal(args, 0) > 0);
}

}  // namespace

void RegisterAudioDebugBuiltins() { BuiltinTable_Add("audio_debug", F_AudioDebug, 1, false); }
