// The legacy sound layer on a loopback output with the audio engine off: the table read from
// the container, voices played through four sources in turn, fades counted in frames, music
// handed to the music player (MIDI as the MP3 of the same name), and -noaudio.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/builtins_audio.h"
#include "audio/legacy_sound.h"
#include "core/frame_clock.h"
#include "gamedata/asset_records.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"

namespace {

// What the layer asked of the music player.
struct MusicCalls {
  std::vector<std::string> played;
  int32_t stops = 0;
  std::vector<double> volumes;
  bool playing = false;
};
MusicCalls g_music;

class LegacySoundTest : public testing::Test {
 protected:
  enum : int32_t { kBeep = 0, kEmpty = 1, kSong = 2, kLater = 3, kCount = 4 };

  void SetUp() override {
    g_music = MusicCalls();
    g_LegacyMusic.play = [](const char* name, bool) {
      g_music.played.emplace_back(name);
      g_music.playing = true;
    };
    g_LegacyMusic.stop = [] {
      ++g_music.stops;
      g_music.playing = false;
    };
    g_LegacyMusic.isPlaying = [] { return g_music.playing; };
    g_LegacyMusic.setVolume = [](double v) { g_music.volumes.push_back(v); };
    beep_ = MakeToneWav(441, 1.0, 0.5);
    entries_.assign(kCount, SoundRecord());
    // Legacy entries: the pitch word is the pan, the group word the preload flag.
    entries_[kBeep] = SoundRecord{true, "sndBeep", 0, ".wav", "beep.wav", 0, 0.5f, 0.0f, 1, 0};
    entries_[kSong] = SoundRecord{true, "sndSong", 1, ".mp3", "song.mp3", 0, 1.0f, 0.0f, 1, -1};
    entries_[kLater] = SoundRecord{true, "sndLater", 0, ".wav", "later.wav", 0, 1.0f, 0.0f, 0, 0};
    audio_.push_back({true, beep_.data(), uint32_t(beep_.size())});
    Sound_InitTable();
    ASSERT_TRUE(Sound_Init(entries_));
    ASSERT_TRUE(Wave_Init(audio_));
    Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
    Sound_InitHardware(false, false);
    ASSERT_TRUE(AudioOut_IsLoopback());
    ASSERT_NE(Sound_Hardware(), nullptr);
    ASSERT_TRUE(Sound_Prepare());
  }

  void TearDown() override {
    Sound_QuitHardware();
    Sound_FreeTable();
    g_LegacyMusic = LegacyMusicOps();
    g_GameData.newFormat = false;
    g_GameClock.fps = 0.0;
  }

  static HardwareSound* HardwareOf(int32_t voice) { return LegacySound_Voices()[size_t(voice)].sound.get(); }

  std::vector<uint8_t> beep_;
  std::vector<SoundRecord> entries_;
  std::vector<AudioDataRecord> audio_;
};

TEST_F(LegacySoundTest, TableFromTheContainerLoadsItsPreloadedSounds) {
  EXPECT_EQ(SoundTable_Count(), kCount);
  EXPECT_TRUE(Sound_Exists(kBeep));
  EXPECT_FALSE(Sound_Exists(kEmpty));
  EXPECT_FALSE(Sound_Exists(kCount));
  EXPECT_STREQ(Sound_GetName(kSong), "sndSong");
  EXPECT_STREQ(Sound_GetName(kEmpty), "<undefined>");
  EXPECT_EQ(Sound_Find("sndLater"), kLater);
  EXPECT_EQ(Sound_Find("SNDLATER"), -1);  // names are case-sensitive

  const CLegacySound* beep = Sound_Get(kBeep);
  ASSERT_GE(beep->voice, 0);
  HardwareSound* hw = HardwareOf(beep->voice);
  ASSERT_NE(hw, nullptr);
  EXPECT_TRUE(AudioOut_BufferExists(hw->buffer));
  // Loading sets the sound's own volume, reached on the next tick.
  EXPECT_EQ(hw->fadeSteps, 1);
  SoundTick();
  EXPECT_FLOAT_EQ(hw->volume, 0.5f);

  // Music gets a voice of the music kind and no device sound; a sound not preloaded gets none yet.
  const CLegacySound* song = Sound_Get(kSong);
  ASSERT_GE(song->voice, 0);
  EXPECT_EQ(LegacySound_Voices()[size_t(song->voice)].kind, 1);
  EXPECT_EQ(HardwareOf(song->voice), nullptr);
  EXPECT_EQ(Sound_Get(kLater)->voice, -1);
  EXPECT_GE(Sound_Get(kLater)->GetVoice(), 0);
}

// Handing the sounds their wave data is told in the log, as each step of the table's making is.
TEST_F(LegacySoundTest, HandingTheWaveDataIsToldInTheLog) {
  AudioTest_CaptureLines();
  ASSERT_TRUE(Wave_Init(audio_));
  EXPECT_TRUE(AudioTest_Logged("Wave_Init()"));
  AudioTest_StopCapturingLines();
}

// Wave data handed again without a sound's entry takes the sound's old data away: it makes no voice
// when next needed, and the voices stay as they were.
TEST_F(LegacySoundTest, WaveDataHandedAgainWithoutASoundsEntryLeavesItWithout) {
  const size_t voices = LegacySound_Voices().size();
  std::vector<AudioDataRecord> without = audio_;
  without[0].present = false;
  for (const auto& table : {without, std::vector<AudioDataRecord>{}}) {
    Sound_Get(kLater)->Unload();
    ASSERT_TRUE(Wave_Init(table));
    EXPECT_EQ(-1, Sound_Get(kLater)->GetVoice()) << table.size();
    EXPECT_EQ(voices, LegacySound_Voices().size()) << table.size();
  }
  ASSERT_TRUE(Wave_Init(audio_));
  EXPECT_GE(Sound_Get(kLater)->GetVoice(), 0);
}

// A voice with no device sound of its own (the music's) plays, stops and answers nothing through the
// sound path, and the sounds that have one go on as before.
TEST_F(LegacySoundTest, AVoiceWithoutADeviceSoundPlaysAndStopsNothing) {
  const int32_t song = Sound_Get(kSong)->voice;
  ASSERT_GE(song, 0);
  ASSERT_EQ(HardwareOf(song), nullptr);
  LegacySound_PlayMusic(nullptr, song, false);
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, song));
  LegacySound_Stop(nullptr, song);
  const int32_t beep = Sound_Get(kBeep)->voice;
  LegacySound_PlayMusic(nullptr, beep, false);
  EXPECT_TRUE(LegacySound_IsPlaying(nullptr, beep));
  LegacySound_Stop(nullptr, beep);
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, beep));
}

TEST_F(LegacySoundTest, PlayingASoundFiveTimesUsesItsFourSourcesInTurn) {
  const int32_t voice = Sound_Get(kBeep)->voice;
  HardwareSound* hw = HardwareOf(voice);
  std::vector<int32_t> used;
  for (int i = 0; i < 5; ++i) {
    used.push_back(hw->nextSource);
    LegacySound_PlayMusic(nullptr, voice, false);
  }
  EXPECT_EQ(used, (std::vector<int32_t>{0, 1, 2, 3, 0}));
  for (uint32_t s : hw->sources) EXPECT_EQ(AudioOut_State(s), AudioSourceState::kPlaying);
  EXPECT_TRUE(LegacySound_IsPlaying(nullptr, voice));
  std::vector<float> mix(2 * 2048);
  AudioOut_Render(mix.data(), 2048);
  EXPECT_GT(AudioEngineTest::Rms(mix, 0), 0.05);
  LegacySound_StopAll();
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, voice));
}

TEST_F(LegacySoundTest, FadesCountFramesAtTheGameSpeedAndClampTheVoice) {
  g_GameData.newFormat = true;
  g_GameClock.fps = 60;
  const int32_t voice = Sound_Get(kBeep)->voice;
  HardwareSound* hw = HardwareOf(voice);
  SoundTick();  // the load's own volume
  LegacySound_PlayMusic(nullptr, voice, true);
  // 500 ms at 60 frames a second (16 ms a frame in whole milliseconds) is 31 steps.
  EXPECT_EQ(Sound_Hardware()->SetVolume(hw, false, 2.0f, 500), 31);
  for (int i = 0; i < 40; ++i) SoundTick();
  EXPECT_FLOAT_EQ(hw->volume, 1.0f);
  EXPECT_EQ(hw->fadeSteps, 0);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(hw->sources[0], AudioParam::kGain), 1.0f);
  // The master volume scales what the sources get.
  LegacySound_SetMasterVolume(0.5);
  LegacySound_SetVolume(voice, 0.25, 0);
  SoundTick();
  EXPECT_FLOAT_EQ(AudioOut_GetSource(hw->sources[0], AudioParam::kGain), 0.125f);
  // Without a target nothing is faded.
  EXPECT_EQ(Sound_Hardware()->SetVolume(nullptr, false, 1.0f, 500), 0);
}

TEST_F(LegacySoundTest, MusicGoesToThePlayerAndMidiPlaysAsTheMp3OfItsName) {
  const int32_t songVoice = Sound_Get(kSong)->voice;
  LegacySound_PlayMusic("song.mid", songVoice, true);
  LegacySound_PlayMusic("song.midi", songVoice, true);
  LegacySound_PlayMusic("theme.mp3", songVoice, true);
  EXPECT_EQ(g_music.played, (std::vector<std::string>{"song.mp3", "song.mp3", "theme.mp3"}));
  EXPECT_EQ(g_music.stops, 2);  // each new music stops the one before
  EXPECT_EQ(LegacySound_CurrentMusic(), "theme.mp3");
  EXPECT_TRUE(LegacySound_IsPlaying("theme.mp3", -1));

  // Another name stops no music: the voice argument is used instead.
  const int32_t beepVoice = Sound_Get(kBeep)->voice;
  LegacySound_PlayMusic(nullptr, beepVoice, true);
  LegacySound_Stop("other.mp3", beepVoice);
  EXPECT_EQ(g_music.stops, 2);
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, beepVoice));
  LegacySound_Stop("theme.mp3", -1);
  EXPECT_EQ(g_music.stops, 3);
  EXPECT_EQ(LegacySound_CurrentMusic(), "");

  // The music faded to 0 over 0 ms: one step, sent to the player on the next tick.
  LegacySound_SetVolume(songVoice, 0.0, 0);
  g_music.volumes.clear();
  SoundTick();
  SoundTick();
  EXPECT_EQ(g_music.volumes, (std::vector<double>{0.0}));
  EXPECT_FLOAT_EQ(LegacySound_MusicVolume(), 0.0f);
}

TEST_F(LegacySoundTest, SoundsAddedFromFilesAndTheirFailures) {
  TempFolder folder("legacy");
  LoadSave_SetFolders(folder.Path().c_str(), folder.Path().c_str());
  ASSERT_TRUE(WriteTestFile(folder / "added.wav", std::string(beep_.begin(), beep_.end())));
  const std::string path = folder / "added.wav";
  const int32_t added = Sound_Add(path.c_str(), 0, true);
  ASSERT_EQ(added, kCount);
  EXPECT_EQ(Sound_GetName(added), path);  // the file argument names the sound
  EXPECT_EQ(Sound_Get(added)->fileName, "added.wav");
  EXPECT_EQ(Sound_Get(added)->extension, ".wav");
  ASSERT_GE(Sound_Get(added)->voice, 0);
  EXPECT_NE(HardwareOf(Sound_Get(added)->voice), nullptr);

  // A missing file gives -1 and leaves an empty sound in the new slot.
  EXPECT_EQ(Sound_Add("missing.wav", 0, true), -1);
  EXPECT_EQ(SoundTable_Count(), kCount + 2);
  EXPECT_TRUE(Sound_Exists(kCount + 1));
  EXPECT_EQ(Sound_Get(kCount + 1)->kind, -1);
  EXPECT_FALSE(Sound_Replace(kCount + 2, path.c_str(), 0, false));
  EXPECT_FALSE(Sound_Replace(kBeep, "missing.wav", 0, false));
  EXPECT_TRUE(Sound_Exists(kBeep));
  EXPECT_TRUE(Sound_Replace(kBeep, path.c_str(), 0, false));
  EXPECT_TRUE(Sound_Delete(kBeep));
  EXPECT_FALSE(Sound_Delete(kBeep));
  EXPECT_FALSE(Sound_Exists(kBeep));
  // Added without preloading, a sound keeps that choice and makes no voice until it is needed.
  const int32_t later = Sound_Add(path.c_str(), 0, false);
  ASSERT_GE(later, 0);
  EXPECT_FALSE(Sound_Get(later)->preload);
  EXPECT_LT(Sound_Get(later)->voice, 0);
  // A sound of the multimedia kind is played by the music player: its voice is a music voice, with
  // no sound of the device's own, and its volume is the music's.
  const int32_t multimedia = Sound_Add(path.c_str(), 3, true);
  ASSERT_GE(multimedia, 0);
  const int32_t voice = Sound_Get(multimedia)->voice;
  ASSERT_GE(voice, 0);
  EXPECT_EQ(LegacySound_Voices()[size_t(voice)].kind, 1);
  EXPECT_EQ(HardwareOf(voice), nullptr);
  LegacySound_SetVolume(voice, 0.5, 0);
  SoundTick();
  EXPECT_FLOAT_EQ(LegacySound_MusicVolume(), 0.5f);
}

TEST_F(LegacySoundTest, NoAudioOpensNothingAndEveryOperationReturns) {
  Sound_QuitHardware();
  EXPECT_FALSE(AudioOut_IsOpen());
  Sound_InitHardware(true, false);
  EXPECT_FALSE(AudioOut_IsOpen());
  EXPECT_EQ(Sound_Hardware(), nullptr);
  EXPECT_TRUE(Sound_Prepare());
  LegacySound_PlayMusic("theme.mp3", 0, false);
  EXPECT_TRUE(g_music.played.empty());
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, 0));
  SoundTick();
  Sound_QuitHardware();
  Sound_InitHardware(false, false);  // as the fixture's tear-down expects
}

TEST_F(AudioEngineTest, WithTheEngineOnTheLegacyTableStaysEmptyAndTheDeviceTicks) {
  Sound_InitTable();
  EXPECT_EQ(SoundTable_Count(), 0);
  EXPECT_TRUE(Sound_Prepare());
  ASSERT_NE(Sound_Hardware(), nullptr);
  EXPECT_TRUE(SoundHardware_Initialised());
  const int32_t voice = Audio_PlaySound(kTone, 1, false);
  Audio_StopSound(voice);
  SoundTick();  // the device's tick, then the engine's: the silent stop completes
  EXPECT_FALSE(g_Audio.voices[0]->active);
}

TEST_F(LegacySoundTest, SoundBuiltinsActWhenTheGamePlaysThroughThisLayer) {
  EnsureRegistered("sound_play", RegisterAudioBuiltins);
  RunErrorCapture errors;
  g_Options.newAudio = false;
  const int32_t beepVoice = Sound_Get(kBeep)->voice;
  EXPECT_TRUE(CallBuiltin("sound_play", {kBeep}).IsUndefined());
  EXPECT_TRUE(LegacySound_IsPlaying(nullptr, beepVoice));
  EXPECT_EQ(CallBuiltin("sound_isplaying", {kBeep}).Real(), 1);
  CallBuiltin("sound_stop", {kBeep});
  EXPECT_EQ(CallBuiltin("sound_isplaying", {kBeep}).Real(), 0);
  CallBuiltin("sound_loop", {kSong});
  EXPECT_EQ(g_music.played, std::vector<std::string>{"song.mp3"});
  // The volume is kept on the sound and reaches its voice at once; a fade reaches it over its time and
  // keeps no volume on the sound.
  HardwareSound* hw = HardwareOf(beepVoice);
  ASSERT_NE(hw, nullptr);
  CallBuiltin("sound_volume", {kBeep, 0.25});
  EXPECT_DOUBLE_EQ(Sound_Get(kBeep)->volume, 0.25);
  SoundTick();
  SoundTick();
  EXPECT_FLOAT_EQ(hw->volume, 0.25f);
  CallBuiltin("sound_fade", {kBeep, 0.75, 400});
  EXPECT_GT(hw->fadeSteps, 1) << "a fade over 400 ms takes more than one step";
  for (int i = 0; i < 200; ++i) SoundTick();
  EXPECT_FLOAT_EQ(hw->volume, 0.75f);
  EXPECT_DOUBLE_EQ(Sound_Get(kBeep)->volume, 0.25);
  // A missing sound is a run-time error, except for the playing query.
  EXPECT_EQ(CallBuiltin("sound_isplaying", {99}).Real(), 0);
  EXPECT_TRUE(errors.Empty());
  CallBuiltin("sound_play", {99});
  EXPECT_EQ(errors.Last(), "Sound does not exist.");
}

TEST_F(LegacySoundTest, SoundBuiltinsDoNothingUnderTheAudioEngine) {
  EnsureRegistered("sound_play", RegisterAudioBuiltins);
  RunErrorCapture errors;
  g_Options.newAudio = true;
  struct Call {
    const char* name;
    int args;
  } calls[] = {{"sound_play", 1},   {"sound_loop", 1},          {"sound_stop", 1},
               {"sound_stop_all", 0}, {"sound_isplaying", 1},  {"sound_volume", 2},
               {"sound_fade", 3},   {"sound_pan", 2},           {"sound_global_volume", 1},
               {"sound_effect_echo", 6}, {"sound_3d_set_sound_cone", 7}};
  for (const Call& c : calls) {
    std::vector<TestValue> args(size_t(c.args), TestValue(99));
    EXPECT_TRUE(CallBuiltin(c.name, args).IsUndefined()) << c.name;
  }
  EXPECT_TRUE(errors.Empty());
  EXPECT_FALSE(LegacySound_IsPlaying(nullptr, Sound_Get(kBeep)->voice));
  g_Options.newAudio = false;
}

}  // namespace
