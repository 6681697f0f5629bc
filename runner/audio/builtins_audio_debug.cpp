// Builtin body of the audio debug view switch.
#include "audio/audio_debug.h"
#include "audio/audio_engine.h"
#include "code/arg_getters.h"
#include "audio/builtins_audio_bodies.h"
#include "value/script_value.h"

void F_AudioDebug(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Audio.off) return;
  AudioDebug_Enable(Arg_GetReal(args, 0) > 0);
}
