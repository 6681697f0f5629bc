// The runner's calls for all audio: the output opens once in the game's preparation (through
// the legacy layer's device object), the legacy layer and the engine are updated once per
// frame before the step, and everything closes at shutdown.
#include "audio/audio_engine.h"
#include "audio/legacy_sound.h"
#include "core/console.h"
#include "platform/audio/audio.h"

namespace {
AudioOutputChoice g_outputChoice = AudioOutputChoice::kDefault;
constexpr int32_t kLoopbackRate = 44100;
}  // namespace

void Sound_SetOutputChoice(AudioOutputChoice choice) { g_outputChoice = choice; }

bool Sound_OpenOutput() {
  const bool open =
      g_outputChoice == AudioOutputChoice::kLoopback ? AudioOut_OpenLoopback(kLoopbackRate) : AudioOut_OpenDefault();
  if (!open) {
    // Without any output the game still runs, silent; said once per process, not every start.
    if (!g_Audio.deviceMissingReported) MainTell("No audio output device could be opened: the game runs silent\n");
    g_Audio.deviceMissingReported = true;
  }
  return open;
}

void Sound_InitHardware(bool audioOff, bool newAudio) {
  // The sound libraries' complaints about a missing card belong in the log; the player is told
  // once, above, that the game runs silent. With the terminal's detail on they print as they will.
  if (!Console_TerminalDetail()) AudioOut_SetDiagnosticSink([](const char* line) { MainLog("%s", line); });
  g_Audio.off = audioOff;
  g_Audio.inUse = false;
  SoundHardware_Start(audioOff);
  if (audioOff || !SoundHardware_Initialised()) return;
  g_Audio.inUse = newAudio;
  Audio_Init();
}

void SoundTick() {
  if (g_Audio.off) return;
  if (SoundHardware* hardware = Sound_Hardware()) hardware->Tick();
  Audio_Tick();
}

void Sound_QuitHardware() {
  if (g_Audio.off) return;
  if (Sound_Hardware() != nullptr) {
    SoundHardware_Stop();
    return;
  }
  Audio_Shutdown();
  AudioOut_Close();
}
