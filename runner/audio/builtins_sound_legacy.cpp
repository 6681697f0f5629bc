// The older sound layer's builtins, the CD builtins and the media command builtin. The sound
// builtins act only when the game plays through the older layer (not the audio engine) and audio
// is on; the CD builtins and the media command check neither.
#include "audio/audio_engine.h"
#include "audio/builtins_audio_bodies.h"
#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "core/run_error.h"
#include "gamedata/game_options.h"
#include "value/script_value.h"

namespace {

bool LegacyActs() { return !g_Audio.off && !g_Options.newAudio; }

// The older layer's sound at the index the script gave, or a run-time error.
CLegacySound* SoundArg(ScriptValue* args) {
  CLegacySound* s = Sound_Get(Arg_GetInt32(args, 0));
  if (s == nullptr) RunError_Report("Sound does not exist.", false);
  return s;
}

void Play(ScriptValue* args, bool loop) {
  if (!LegacyActs()) return;
  CLegacySound* s = SoundArg(args);
  if (s == nullptr) return;
  LegacySound_PlayMusic(s->fileName.c_str(), s->voice, loop);
  LegacySound_SetVolume(s->voice, s->volume, 1);
}

}  // namespace

BUILTIN_BODY(F_SoundPlay) { Play(args, false); }
BUILTIN_BODY(F_SoundLoop) { Play(args, true); }

BUILTIN_BODY(F_SoundStop) {
  if (!LegacyActs()) return;
  if (CLegacySound* s = SoundArg(args)) LegacySound_Stop(s->fileName.c_str(), s->voice);
}

BUILTIN_BODY(F_SoundStopAll) {
  if (LegacyActs()) LegacySound_StopAll();
}

BUILTIN_BODY(F_SoundIsPlaying) {
  if (!LegacyActs()) return;
  CLegacySound* s = Sound_Get(Arg_GetInt32(args, 0));
  ScriptValue_SetBool(result, s != nullptr && LegacySound_IsPlaying(s->fileName.c_str(), s->voice));
}

BUILTIN_BODY(F_SoundVolume) {
  if (!LegacyActs()) return;
  CLegacySound* s = SoundArg(args);
  if (s == nullptr) return;
  s->volume = Arg_GetReal(args, 1);
  LegacySound_SetVolume(s->voice, s->volume, 1);
}

BUILTIN_BODY(F_SoundFade) {
  if (!LegacyActs()) return;
  if (CLegacySound* s = SoundArg(args)) LegacySound_SetVolume(s->voice, Arg_GetReal(args, 1), Arg_GetInt32(args, 2));
}

BUILTIN_BODY(F_SoundGlobalVolume) {
  if (LegacyActs()) LegacySound_SetMasterVolume(Arg_GetReal(args, 0));
}

BUILTIN_BODY(F_SoundNoEffect) {}
BUILTIN_BODY(F_Sound3dNoEffect) {}

BUILTIN_BODY(F_CdInit) { CD_Init(); }
BUILTIN_BODY(F_CdPresent) { ScriptValue_SetBool(result, CD_IsPresent()); }
BUILTIN_BODY(F_CdNumber) { ScriptValue_SetReal(result, CD_TrackCount()); }
BUILTIN_BODY(F_CdPlaying) { ScriptValue_SetBool(result, CD_IsPlaying()); }
BUILTIN_BODY(F_CdPaused) { ScriptValue_SetBool(result, CD_IsPaused()); }
BUILTIN_BODY(F_CdTrack) { ScriptValue_SetReal(result, CD_CurrentTrack()); }
BUILTIN_BODY(F_CdLength) { ScriptValue_SetReal(result, CD_Length()); }
BUILTIN_BODY(F_CdTrackLength) { ScriptValue_SetReal(result, CD_TrackLength(Arg_GetInt32(args, 0))); }
BUILTIN_BODY(F_CdPosition) { ScriptValue_SetReal(result, CD_Position()); }
BUILTIN_BODY(F_CdTrackPosition) { ScriptValue_SetReal(result, CD_TrackPosition()); }
BUILTIN_BODY(F_CdPlay) { CD_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BUILTIN_BODY(F_CdStop) { CD_Stop(); }
BUILTIN_BODY(F_CdPause) { CD_Pause(); }
BUILTIN_BODY(F_CdResume) { CD_Resume(); }
BUILTIN_BODY(F_CdSetPosition) { CD_SetPosition(Arg_GetInt32(args, 0)); }
BUILTIN_BODY(F_CdSetTrackPosition) { CD_SetTrackPosition(Arg_GetInt32(args, 0)); }
BUILTIN_BODY(F_CdOpenDoor) { CD_OpenDoor(); }
BUILTIN_BODY(F_CdCloseDoor) { CD_CloseDoor(); }

BUILTIN_BODY(F_MciCommand) {
  char reply[256] = "";
  const char* command = Arg_GetString(args, 0);
  if (Mci_SendString(command != nullptr ? command : "", reply, sizeof reply) != 0) reply[0] = '\0';
  ScriptValue_SetString(result, reply);
}
