// The sound resource builtins. This runner plays sounds only through the audio engine: the older
// sound system's table holds no sounds, so its queries answer as for a missing sound and its
// loaders load nothing.
#include "audio/builtins_sound_resource.h"

#include "audio/audio_engine.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "gamedata/game_options.h"

namespace {

bool NewAudio() { return g_Options.newAudio; }

void F_SoundExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, NewAudio() && Audio_Exists(Arg_GetInt32(args, 0)));
}

void F_SoundGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, NewAudio() ? Audio_GetName(Arg_GetInt32(args, 0)) : "<undefined>");
}

void F_SoundGetKind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
}

void F_SoundGetPreload(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
}

// No device voice belongs to a sound of the older table.
void F_SoundNoVoice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

// Under the audio engine these leave the result as the caller set it.
void F_SoundAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!NewAudio()) ScriptValue_SetReal(result, -1.0);
}

void F_SoundReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!NewAudio()) ScriptValue_SetReal(result, 0.0);
}

void F_SoundDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NewAudio()) return;
  RunError_Report("Trying to delete non-existing sound.", false);
  ScriptValue_SetReal(result, 0.0);
}

}  // namespace

void RegisterSoundResourceBuiltins() {
  BuiltinTable_Add("sound_name", F_SoundGetName, 1, false);
  BuiltinTable_Add("sound_exists", F_SoundExists, 1, false);
  BuiltinTable_Add("sound_get_name", F_SoundGetName, 1, false);
  BuiltinTable_Add("sound_get_kind", F_SoundGetKind, 1, false);
  BuiltinTable_Add("sound_get_preload", F_SoundGetPreload, 1, false);
  BuiltinTable_Add("sound_discard", F_SoundNoVoice, 1, false);
  BuiltinTable_Add("sound_restore", F_SoundNoVoice, 1, false);
  BuiltinTable_Add("sound_add", F_SoundAdd, 3, true);
  BuiltinTable_Add("sound_replace", F_SoundReplace, 4, true);
  BuiltinTable_Add("sound_delete", F_SoundDelete, 1, true);
  BuiltinTable_Add("audio_delete", F_SoundDelete, 1, true);
}
