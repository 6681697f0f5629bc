// One-shot sounds played at the game's priorities, and the pod's two engine loops (thrust and
// cooling) kept by one controller. The loops never stop: silence is gain 0. Whoever wants a loop
// heard asks for a gain during a step; the controller keeps the largest request and applies it
// at its next step, so a loop nobody asked for falls silent at once.
// A loop that lost its voice is started again.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace sounds_local {

// A plain one-shot may take the voice of a loop or of a sound played at a set volume and pitch
// when every voice is busy; those never take each other's.
constexpr double kLoopPriority = 1;
constexpr double kOneShotPriority = 2;

// The largest request since the last application wins.
void Raise(InstanceSlot slot, const Value& gain) {
  if (gain > On(oLoopingSounds, slot)) On(oLoopingSounds, slot) = gain;
}

// A loop voice that failed to start, or that a one-shot took over, is started again so that the
// loop is not lost for the rest of the life.
void KeepLooping(InstanceSlot voice, int32_t sound) {
  if (!static_cast<bool>(audio_is_playing(Self(voice)))) Self(voice) = audio_play_sound(sound, kLoopPriority, true);
}

}  // namespace sounds_local

GAME_SCRIPT(PlaySound) {
  audio_play_sound(Arg(0), sounds_local::kOneShotPriority, false);
  return {};
}

GAME_SCRIPT(PlaySoundAtVolumeAndPitch) {
  Value voice = audio_play_sound(Arg(0), sounds_local::kLoopPriority, false);
  audio_sound_gain(voice, Arg(1), 0);
  audio_sound_pitch(voice, Arg(2));
  return {};
}

GAME_SCRIPT(PlaySoundAboard) {
  if (static_cast<bool>(PlayerExists()) && On(Global(gv::Player), iv::Parent) == Arg(1))
    audio_play_sound(Arg(0), sounds_local::kOneShotPriority, false);
  return {};
}

GAME_SCRIPT(SetThrustVolume) {
  sounds_local::Raise(iv::ThrustVolume, Arg(0));
  return {};
}

GAME_SCRIPT(SetCoolingVolume) {
  sounds_local::Raise(iv::CoolingVolume, Arg(0));
  return {};
}

GAME_SCRIPT(StopAllSounds) {
  audio_stop_all();
  for (With w(oLoopingSounds); w.Next();) InitialiseSounds();
  return {};
}

GAME_SCRIPT(InitialiseSounds) {
  Self(iv::ThrustSound) = audio_play_sound(aThrustSoft, sounds_local::kLoopPriority, true);
  Self(iv::CoolingSound) = audio_play_sound(aCooling, sounds_local::kLoopPriority, true);
  ResetVolumes();
  ApplyVolumes();
  return {};
}

GAME_SCRIPT(ResetVolumes) {
  Self(iv::ThrustVolume) = 0;
  Self(iv::CoolingVolume) = 0;
  return {};
}

GAME_SCRIPT(ApplyVolumes) {
  using namespace sounds_local;
  if (DebugLogWanted("ThrustVolume")) DebugLog("ThrustVolume", Self(iv::ThrustVolume), "ThrustVolume");
  KeepLooping(iv::ThrustSound, aThrustSoft);
  KeepLooping(iv::CoolingSound, aCooling);
  audio_sound_gain(Self(iv::ThrustSound), Self(iv::ThrustVolume), 0);
  audio_sound_gain(Self(iv::CoolingSound), Self(iv::CoolingVolume), 0);
  ResetVolumes();
  return {};
}

GAME_EVENT(oLoopingSounds, Create, 0) {
  InitialiseSounds();
  return {};
}

GAME_EVENT(oLoopingSounds, Step, 0) {
  ApplyVolumes();
  return {};
}

}  // namespace game
