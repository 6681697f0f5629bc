// The music director: one controller works out each step which mood the player's situation
// wants (peace out in the pod or on the liberation screen, tension while bleeding or facing
// conscious guards aboard, station music aboard a station), cross-fades the three mood voices
// towards it, starts each mood's next track when its current one ends, plays the intro on request
// and steps a jukebox playlist that station jukeboxes ask for. Other objects steer it with
// one-step signals set on the controller.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace music_local {

constexpr double kNoVoice = -4;
constexpr double kPriority = 2;
// Gain units per real second: moods fade out and station music fades in at a quarter a second,
// peace fades in at a sixth.
constexpr double kFadeDivisor = 4;
constexpr double kPeaceFadeInDivisor = 6;
constexpr double kTensionDistance = 50000;

constexpr int32_t kPeaceTracks[] = {mPeaceBrightColours, mPeaceGraviton,    mPeaceSpaceAwe,     mPeaceFullCycle,
                                    mPeaceNeutralTwo,    mPeaceOtherPlaces, mPeaceOutofShape,   mPeaceSonata};
constexpr int32_t kTensionTracks[] = {mTensionDarkbeat, mTensionDawnTempo, mTensionGrav, mTensionVarn,
                                      mTensionOtherSide};
constexpr int32_t kStationTracks[] = {mStationClassy2, mStationFoundry};

bool Playing(const Value& soundOrVoice) { return static_cast<bool>(audio_is_playing(soundOrVoice)); }

// The player's situation as one-step signals; nothing when there is no player.
void SignalSituation() {
  Value player = Global(gv::Player);
  if (!static_cast<bool>(Exists(player))) return;
  if (On(player, iv::Bleeding)) {
    Self(iv::TensionSignal) = 1;
  } else if (static_cast<bool>(PlayerIsInPod())) {
    Value distance = On(Global(gv::PlayerShip), iv::NearestShipDistance);
    if (distance > Self(iv::TensionDistance) || distance < 0) Self(iv::PeaceSignal) = 1;
  } else if (static_cast<bool>(HasParent(player))) {
    Value parent = On(player, iv::Parent);
    if (On(parent, iv::Station)) {
      if (static_cast<bool>(MenuModeIs("Liberation"))) Self(iv::PeaceSignal) = 1;
      else Self(iv::StationSignal) = 1;
    } else if (EnemyCount(parent) > 0) {
      Self(iv::TensionSignal) = 1;
    }
  }
}

// One mood's voice: kept at its gain while its track plays, stopped once faded out, and followed
// by the mood's next track while the mood is wanted. A new track starts at the mood's present gain
// rather than at the asset's own for its first step.
void KeepMood(InstanceSlot tracks, InstanceSlot index, InstanceSlot count, InstanceSlot voice, InstanceSlot volume,
              bool station) {
  Value track = Value(Self(tracks))[Value(Self(index)).Int()];
  Value gain = Self(volume);
  if (Playing(track)) {
    if (gain <= 0) audio_stop_sound(Self(voice));
    else audio_sound_gain(Self(voice), gain, 0);
    return;
  }
  if (!(gain > 0)) return;
  if (station) {
    Self(index) = irandom_range(0, Self(count) - 1);
  } else {
    Self(index) = Modulo(Self(index) + 1, Self(count));
  }
  Value next = Value(Self(tracks))[Value(Self(index)).Int()];
  Self(voice) = audio_play_sound(next, kPriority, station);
  audio_sound_gain(Self(voice), gain, 0);
}

template <size_t N>
void FillTracks(InstanceSlot slot, const int32_t (&tracks)[N]) {
  for (size_t i = 0; i < N; ++i) Self(slot)[static_cast<double>(i)] = tracks[i];
}

}  // namespace music_local

GAME_SCRIPT(StopAllMusic) {
  for (With w(oMusic); w.Next();) {
    audio_stop_sound(Self(iv::PeaceMusic));
    audio_stop_sound(Self(iv::TensionMusic));
    audio_stop_sound(Self(iv::StationMusic));
    audio_stop_sound(Self(iv::PlaylistMusic));
    Self(iv::PlaylistIndex) = -1;
  }
  return {};
}

GAME_SCRIPT(MusicStep) { return {}; }

GAME_EVENT(oMusic, Create, 0) {
  using namespace music_local;
  Self(iv::Enabled) = Global(gv::DeveloperMode) ? 0 : 1;
  for (InstanceSlot voice : {iv::StationMusic, iv::PeaceMusic, iv::TensionMusic, iv::IntroMusic}) Self(voice) = kNoVoice;
  for (InstanceSlot zero : {iv::PeaceSignal, iv::TensionSignal, iv::StationSignal, iv::IntroSignal, iv::ChangeTrackSignal,
                            iv::PeaceVolume, iv::TensionVolume, iv::StationVolume, iv::JukeboxVolume})
    Self(zero) = 0;
  Self(iv::Volume) = 0.1;
  FillTracks(iv::PeaceTracks, kPeaceTracks);
  Self(iv::PeaceCount) = 8;
  Self(iv::PeaceIndex) = irandom(7);
  FillTracks(iv::TensionTracks, kTensionTracks);
  Self(iv::TensionCount) = 5;
  Self(iv::TensionIndex) = irandom(4);
  FillTracks(iv::StationTracks, kStationTracks);
  Self(iv::StationIndex) = 1;
  Self(iv::StationTrackCount) = 2;
  Self(iv::PlaylistCount) = 0;
  auto append = [](int32_t track) {
    Self(iv::PlaylistTracks)[Self(iv::PlaylistCount)] = track;
    Self(iv::PlaylistCount) += 1;
  };
  for (int32_t t : kPeaceTracks) append(t);
  for (int32_t t : kTensionTracks) append(t);
  for (int32_t t : kStationTracks) append(t);
  append(mTensionDistance);
  Self(iv::PlaylistIndex) = -1;
  Self(iv::PlaylistMusic) = kNoVoice;
  Self(iv::TensionDistance) = kTensionDistance;
  StopAllMusic();
  return {};
}

GAME_EVENT(oMusic, Step, 0) {
  using namespace music_local;
  if (!Self(iv::Enabled)) {
    StopAllMusic();
    return {};
  }
  SignalSituation();
  if (Self(iv::PlaylistIndex) != -1) Self(iv::StationSignal) = 0;
  Value seconds = RealSecondsPassed();
  Self(iv::FadeOutAmount) = seconds / kFadeDivisor;

  if (Self(iv::IntroSignal) || Playing(mIntroMusic)) {
    for (InstanceSlot s : {iv::PeaceSignal, iv::TensionSignal, iv::StationSignal, iv::ChangeTrackSignal}) Self(s) = 0;
    audio_stop_sound(Self(iv::PlaylistMusic));
    Self(iv::PlaylistIndex) = -1;
  }

  if (Self(iv::ChangeTrackSignal) && !Self(iv::PeaceSignal) && !Self(iv::TensionSignal)) {
    if (Self(iv::PlaylistIndex) == -1) Self(iv::PlaylistIndex) = irandom_range(0, Self(iv::PlaylistCount) - 1);
    else Self(iv::PlaylistIndex) = Mod(Self(iv::PlaylistIndex) + 1, Self(iv::PlaylistCount));
    audio_stop_sound(Self(iv::PlaylistMusic));
    Self(iv::PlaylistMusic) =
        audio_play_sound(Value(Self(iv::PlaylistTracks))[Value(Self(iv::PlaylistIndex)).Int()], kPriority, false);
    if (Global(gv::DeveloperShortcut))
      ShowLog("Playing track " + string(Self(iv::PlaylistIndex)), On(Global(gv::Player), bv::x), On(Global(gv::Player), bv::y));
    Self(iv::JukeboxVolume) = Self(iv::Volume);
    Self(iv::ChangeTrackSignal) = 0;
    Self(iv::StationSignal) = 0;
  }

  if (Self(iv::TensionSignal)) {
    if (Self(iv::TensionVolume) < Self(iv::Volume)) Self(iv::TensionVolume) = Self(iv::Volume);
    Self(iv::PeaceSignal) = 0;
    Self(iv::StationSignal) = 0;
    Self(iv::PlaylistIndex) = -1;
  } else if (Self(iv::TensionVolume) > 0) {
    Self(iv::TensionVolume) -= seconds / kFadeDivisor;
  }

  if (Self(iv::PlaylistIndex) == -1 && Self(iv::JukeboxVolume) > 0) Self(iv::JukeboxVolume) -= seconds / kFadeDivisor;

  if (Self(iv::StationSignal)) {
    if (Self(iv::StationVolume) < Self(iv::Volume)) Self(iv::StationVolume) += seconds / kFadeDivisor;
    Self(iv::PeaceSignal) = 0;
  } else if (Self(iv::StationVolume) > 0) {
    Self(iv::StationVolume) -= Self(iv::FadeOutAmount);
  }

  if (Self(iv::PeaceSignal)) {
    if (Self(iv::PeaceVolume) < Self(iv::Volume)) Self(iv::PeaceVolume) += seconds / kPeaceFadeInDivisor;
    Self(iv::PlaylistIndex) = -1;
  } else if (Self(iv::PeaceVolume) > 0) {
    Self(iv::PeaceVolume) -= Self(iv::FadeOutAmount);
  }

  for (InstanceSlot v : {iv::TensionVolume, iv::StationVolume, iv::PeaceVolume, iv::JukeboxVolume})
    Self(v) = clamp(Self(v), 0, Self(iv::Volume));

  if (DebugLogWanted("MusicVolumes")) {
    DebugLog("TensionVolume", Self(iv::TensionVolume), "MusicVolumes");
    DebugLog("StationVolume", Self(iv::StationVolume), "MusicVolumes");
    DebugLog("PeaceVolume", Self(iv::PeaceVolume), "MusicVolumes");
  }

  if (Playing(mIntroMusic)) {
    audio_sound_gain(Self(iv::IntroMusic), Self(iv::Volume), 0);
  } else if (Self(iv::IntroSignal)) {
    Self(iv::IntroMusic) = audio_play_sound(mIntroMusic, kPriority, false);
    audio_sound_gain(Self(iv::IntroMusic), Self(iv::Volume), 0);
  }

  KeepMood(iv::TensionTracks, iv::TensionIndex, iv::TensionCount, iv::TensionMusic, iv::TensionVolume, false);
  KeepMood(iv::PeaceTracks, iv::PeaceIndex, iv::PeaceCount, iv::PeaceMusic, iv::PeaceVolume, false);
  KeepMood(iv::StationTracks, iv::StationIndex, iv::StationTrackCount, iv::StationMusic, iv::StationVolume, true);

  if (Playing(Self(iv::PlaylistMusic))) {
    if (Self(iv::JukeboxVolume) <= 0) audio_stop_sound(Self(iv::PlaylistMusic));
    else audio_sound_gain(Self(iv::PlaylistMusic), Self(iv::JukeboxVolume), 0);
  } else {
    Self(iv::PlaylistIndex) = -1;
  }

  for (InstanceSlot s : {iv::TensionSignal, iv::StationSignal, iv::PeaceSignal, iv::IntroSignal}) Self(s) = 0;
  return {};
}

}  // namespace game
