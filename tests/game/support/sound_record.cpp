/*
 * Replaces four audio entries of the builtin table with bodies that write to whichever recorder
 * g_Recorder points at. A play call appends a record under a fresh voice number, and gain and
 * pitch calls search the records for that number. Construction and destruction move the table and
 * the pointer together, so nested recorders must end in reverse order.
 */
#include "sound_record.h"

#include <algorithm>

#include "code/builtin_table.h"
#include "value/value_convert.h"

namespace {

SoundRecorder* g_Recorder = nullptr;
// Not reset by Clear or by a new recorder: after 500000 and 500001 the next play gets 500002, so a
// stale voice cannot match a later record.
double g_NextVoice = 500000;

void RecordPlay(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  const double voice = g_NextVoice++;
  if (g_Recorder != nullptr)
    g_Recorder->played.push_back({static_cast<int32_t>(ScriptValue_ToReal(&args[0])),
                                  argc > 1 ? ScriptValue_ToReal(&args[1]) : 0,
                                  argc > 2 && ScriptValue_ToReal(&args[2]) > 0.5, voice});
  ScriptValue_SetReal(r, voice);
}

// Null when no recorder lives or the current one lacks the voice, as after Clear; the setters then
// do nothing. The pointer holds only until played next changes.
PlayedSound* VoiceOf(ScriptValue* args) {
  if (g_Recorder == nullptr) return nullptr;
  const double voice = ScriptValue_ToReal(&args[0]);
  for (PlayedSound& p : g_Recorder->played)
    if (p.voice == voice) return &p;
  return nullptr;
}

void RecordGain(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  if (PlayedSound* p = VoiceOf(args)) p->gain = ScriptValue_ToReal(&args[1]);
  ScriptValue_SetReal(r, 0);
}

void RecordPitch(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  if (PlayedSound* p = VoiceOf(args)) p->pitch = ScriptValue_ToReal(&args[1]);
  ScriptValue_SetReal(r, 0);
}

void RecordStop(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (g_Recorder != nullptr) ++g_Recorder->stops;
  ScriptValue_SetReal(r, 0);
}

// The old body must be read before the replacement overwrites it.
void* Swap(const char* name, BuiltinFunction body) {
  void* saved = reinterpret_cast<void*>(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
  BuiltinTable_ReplaceBody(name, body);
  return saved;
}

}  // namespace

SoundRecorder::SoundRecorder() : outer_(g_Recorder) {
  savedPlay_ = Swap("audio_play_sound", RecordPlay);
  savedGain_ = Swap("audio_sound_gain", RecordGain);
  savedPitch_ = Swap("audio_sound_pitch", RecordPitch);
  savedStop_ = Swap("audio_stop_all", RecordStop);
  g_Recorder = this;
}

SoundRecorder::~SoundRecorder() {
  BuiltinTable_ReplaceBody("audio_play_sound", reinterpret_cast<BuiltinFunction>(savedPlay_));
  BuiltinTable_ReplaceBody("audio_sound_gain", reinterpret_cast<BuiltinFunction>(savedGain_));
  BuiltinTable_ReplaceBody("audio_sound_pitch", reinterpret_cast<BuiltinFunction>(savedPitch_));
  BuiltinTable_ReplaceBody("audio_stop_all", reinterpret_cast<BuiltinFunction>(savedStop_));
  // For a nested recorder the bodies just restored are these same recording ones, so this pointer
  // is what sends later calls to the outer recorder.
  g_Recorder = outer_;
}

int SoundRecorder::Count(int32_t sound) const {
  return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const PlayedSound& p) { return p.sound == sound; }));
}
