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

// Scripts reach the older sound layer, the CD calls and the media command interface through these
// bodies. A sound index is looked up in the older layer's table, and the sound's file name and
// voice are then passed on together, because the layer picks between music file and voice from
// both. The sound bodies first ask LegacyActs, and when it says no they do nothing and leave the
// result alone. The CD and media command bodies go straight to their calls.
bool LegacyActs() { return !g_Audio.off && !g_Options.newAudio; }

// The older layer's sound at the index the script gave, or a run-time error.
CLegacySound* SoundArg(ScriptValue* args) {
  // The index is always the first script argument. A missing sound is reported here once, so
  // callers only need to return on null and must not report it again.
  CLegacySound* s = Sound_Get(Arg_GetInt32(args, 0));
  if (s == nullptr) RunError_Report("Sound does not exist.", false);
  return s;
}

// Shared by the single and the looping play; only the loop flag differs between them.
void Play(ScriptValue* args, bool loop) {
  if (!LegacyActs()) return;
  CLegacySound* s = SoundArg(args);
  if (s == nullptr) return;
  LegacySound_PlayMusic(s->fileName.c_str(), s->voice, loop);
  // The volume is sent after the play call, as a fade of 1 millisecond. The layer rounds that up
  // to a single step, so the sound reaches its stored volume on the next tick. This also undoes
  // what an earlier fade left behind.
  LegacySound_SetVolume(s->voice, s->volume, 1);
}

}  // namespace

void F_SoundPlay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Play(args, false);
}
void F_SoundLoop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Play(args, true);
}

void F_SoundStop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!LegacyActs()) return;
  if (CLegacySound* s = SoundArg(args)) LegacySound_Stop(s->fileName.c_str(), s->voice);
}

void F_SoundStopAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyActs()) LegacySound_StopAll();
}

void F_SoundIsPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!LegacyActs()) return;
  // The lookup goes past SoundArg, so asking about a missing sound answers false and raises no
  // run-time error.
  CLegacySound* s = Sound_Get(Arg_GetInt32(args, 0));
  ScriptValue_SetBool(result, s != nullptr && LegacySound_IsPlaying(s->fileName.c_str(), s->voice));
}

void F_SoundVolume(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!LegacyActs()) return;
  CLegacySound* s = SoundArg(args);
  if (s == nullptr) return;
  // The new volume is stored in the sound as well as sent to the voice, because the next play
  // reads it from there.
  s->volume = Arg_GetReal(args, 1);
  LegacySound_SetVolume(s->voice, s->volume, 1);
}

void F_SoundFade(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!LegacyActs()) return;
  // Unlike setting the volume, a fade does not change the volume stored in the sound. A sound
  // stored at 1 and faded to 0.2 goes back to 1 when it is next played.
  if (CLegacySound* s = SoundArg(args)) LegacySound_SetVolume(s->voice, Arg_GetReal(args, 1), Arg_GetInt32(args, 2));
}

void F_SoundGlobalVolume(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyActs()) LegacySound_SetMasterVolume(Arg_GetReal(args, 0));
}

// The empty body reads no arguments and stores nothing, so the result stays as the caller set it.
void F_SoundNoEffect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}
void F_Sound3dNoEffect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

void F_CdInit(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { CD_Init(); }
void F_CdPresent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, CD_IsPresent());
}
void F_CdNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_TrackCount());
}
void F_CdPlaying(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, CD_IsPlaying());
}
void F_CdPaused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, CD_IsPaused());
}
void F_CdTrack(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_CurrentTrack());
}
void F_CdLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_Length());
}
void F_CdTrackLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_TrackLength(Arg_GetInt32(args, 0)));
}
void F_CdPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_Position());
}
void F_CdTrackPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, CD_TrackPosition());
}
void F_CdPlay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Both numbers are handed on as given, with no range check here.
  CD_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_CdStop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { CD_Stop(); }
void F_CdPause(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { CD_Pause(); }
void F_CdResume(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { CD_Resume(); }
void F_CdSetPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_SetPosition(Arg_GetInt32(args, 0));
}
void F_CdSetTrackPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_SetTrackPosition(Arg_GetInt32(args, 0));
}
void F_CdOpenDoor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_OpenDoor();
}
void F_CdCloseDoor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CD_CloseDoor();
}

void F_MciCommand(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The buffer starts as empty text, so there is a terminated string to return even if the command
  // writes no reply.
  char reply[256] = "";
  const char* command = Arg_GetString(args, 0);
  // A null command is sent as empty text. Any return other than 0 empties the reply, so a script
  // sees an empty string and not a partly written one.
  if (Mci_SendString(command != nullptr ? command : "", reply, sizeof reply) != 0) reply[0] = '\0';
  ScriptValue_SetString(result, reply);
}
