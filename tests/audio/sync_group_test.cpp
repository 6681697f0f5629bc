// Sync groups on a loopback output: the members of a group are mixed in step on the group's
// own source, wrap at their own lengths in a looping group, fall silent at their ends in one
// that does not loop, join at the group's position when faded in, and clamp when they sum
// past full scale. The stems are Ogg tones encoded for the test (tools/oggtone).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "audio/audio_debug.h"
#include "audio/audio_fixture.h"
#include "audio/audio_engine.h"
#include "audio/builtins_audio.h"
#include "audio/sync_group.h"
#include "gamedata/asset_records.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace {

constexpr int32_t kSyncRate = 44100;
constexpr double kSyncLowHz = 441.0;   // 100 samples a period
constexpr double kSyncHighHz = 882.0;  // 50 samples a period

TempFolder& SyncFolder() {
  static TempFolder folder("syncgroup");
  return folder;
}

// A mono Ogg tone at `hz`, half of full scale, `frames` long; encoded once per shape.
const std::vector<uint8_t>& SyncTone(double hz, int32_t frames, int32_t rate = kSyncRate) {
  static std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<uint8_t>> made;
  auto& bytes = made[{int32_t(hz), frames, rate}];
  if (!bytes.empty()) return bytes;
  const std::string path = SyncFolder() / ("tone_" + std::to_string(int32_t(hz)) + "_" + std::to_string(frames) + "_" +
                                               std::to_string(rate) + ".ogg");
  const std::string command = std::string(DW_OGG_TONE_PROGRAM) + " '" + path + "' " + std::to_string(rate) +
                              " 1 " + std::to_string(frames) + " " + std::to_string(hz);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<unsigned char> read;
  EXPECT_TRUE(Fs_ReadWhole(path.c_str(), &read)) << path;
  bytes.assign(read.begin(), read.end());
  return bytes;
}

// A sine of `hz` fitted by least squares to the left channel over [from, to), frame indexes
// counted from the start of the rendered mix: amplitude and phase.
struct SyncFit {
  double amplitude = 0, phase = 0;
};
SyncFit SyncFitSine(const std::vector<float>& mix, double hz, size_t from, size_t to) {
  const double w = 2 * M_PI * hz / kSyncRate;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (size_t i = from; i < to; ++i) {
    const double s = std::sin(w * double(i)), c = std::cos(w * double(i)), y = mix[2 * i];
    ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  return {std::hypot(a, b), std::atan2(b, a)};
}

// The difference of two phases, wrapped into (-pi, pi].
double SyncPhaseGap(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

class SyncGroupTest : public testing::Test {
 protected:
  enum : int32_t { kLow, kHigh, kLowLoop, kHighLoop, kHighShort, kWav, kBroken, kLowHalfRate, kCount };
  static constexpr int32_t kLoopLowFrames = 10000;   // 100 whole periods
  static constexpr int32_t kLoopHighFrames = 13300;  // 266 whole periods
  static constexpr int32_t kBlockFrames = kSyncMixBytes / 2;

  void SetUp() override {
    AudioTest_CaptureLines();
    LoadSave_SetFolders(SyncFolder().Path().c_str(), SyncFolder().Path().c_str());
    wav_ = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    broken_ = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t>* images[] = {&SyncTone(kSyncLowHz, 4 * kSyncRate), &SyncTone(kSyncHighHz, 4 * kSyncRate),
                                            &SyncTone(kSyncLowHz, kLoopLowFrames),
                                            &SyncTone(kSyncHighHz, kLoopHighFrames), &wav_, &broken_,
                                            &SyncTone(kSyncLowHz, 2 * kSyncRate, kSyncRate / 2)};
    AssetRecords_Clear();
    auto& sounds = g_AssetRecords.sounds;
    sounds.assign(kCount, SoundRecord());
    auto ogg = [&](int32_t index, const char* name, int32_t audio) {
      sounds[index] = SoundRecord{true, name, 102, ".ogg", name, 0, 1.0f, 1.0f, 0, audio};
    };
    ogg(kLow, "aStemLow.ogg", 0);
    ogg(kHigh, "aStemHigh.ogg", 1);
    ogg(kLowLoop, "aLoopLow.ogg", 2);
    ogg(kHighLoop, "aLoopHigh.ogg", 3);
    ogg(kHighShort, "aShortHigh.ogg", 3);
    sounds[kWav] = SoundRecord{true, "aPlain", 101, ".wav", "aPlain", 0, 1.0f, 1.0f, 0, 4};
    ogg(kBroken, "aBroken.ogg", 5);
    ogg(kLowHalfRate, "aStemLowHalfRate.ogg", 6);
    for (const auto* image : images)
      g_AssetRecords.audio.push_back({true, image->data(), static_cast<uint32_t>(image->size())});
    ASSERT_NO_FATAL_FAILURE(AudioTest_StartOnLoopback());
    EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
      }

  void TearDown() override {
    AudioTest_ExpectOutputHoldsTheEngines();
    Sound_QuitHardware();
    AssetRecords_Clear();
    AudioTest_StopCapturingLines();
  }

  static double Call(const char* name, std::initializer_list<TestValue> args) { return CallBuiltin(name, args).Real(); }

  // Makes a group of the given members and starts it; waits until its source plays.
  static int32_t StartGroup(bool loop, std::initializer_list<int32_t> members) {
    const int32_t group = int32_t(Call("audio_create_sync_group", {loop ? 1 : 0}));
    EXPECT_GE(group, 0);
    int32_t expected = 0;
    for (int32_t sound : members) EXPECT_EQ(expected++, Call("audio_play_in_sync_group", {group, sound, 0, 0}));
    CallBuiltin("audio_start_sync_group", {group});
    const uint32_t source = SyncGroup_Source(group);
    EXPECT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 5));
    return group;
  }

  // Renders the group's mix in small steps, each once the thread has put back every block the
  // source played, so that the loopback output (which never waits) cannot run the group dry.
  static void RenderGroup(int32_t group, int32_t frames, std::vector<float>* mix) {
    const uint32_t source = SyncGroup_Source(group);
    const size_t start = mix->size() / 2;
    mix->resize(mix->size() + 2 * size_t(frames));
    constexpr int32_t kStep = 512;
    for (int32_t at = 0; at < frames; at += kStep) {
      ASSERT_TRUE(AudioTest_WaitFor([source] {
        return AudioOut_ProcessedBuffers(source) == 0 && AudioOut_QueuedBuffers(source) == 2;
      }, 5)) << "frame " << at;
      AudioOut_Render(mix->data() + 2 * (start + size_t(at)), std::min(kStep, frames - at));
    }
  }

  // Lets the group's thread finish two whole cycles: whatever was posted before is done.
  static void SettleGroup(int32_t group) {
    const uint32_t from = SyncGroup_Cycles(group);
    ASSERT_TRUE(AudioTest_WaitFor([&] { return SyncGroup_Cycles(group) >= from + 2; }, 5));
  }

  std::vector<uint8_t> wav_, broken_;
};

TEST_F(SyncGroupTest, MembersStartInStepOnTheGroupsSource) {
  const int32_t group = StartGroup(false, {kLow, kHigh});
  EXPECT_EQ(1.0, Call("audio_sync_group_is_playing", {group}));
  std::vector<float> mix;
  RenderGroup(group, 4 * kBlockFrames, &mix);
  const SyncFit low = SyncFitSine(mix, kSyncLowHz, 1024, mix.size() / 2);
  const SyncFit high = SyncFitSine(mix, kSyncHighHz, 1024, mix.size() / 2);
  EXPECT_GT(low.amplitude, 0.1);
  EXPECT_NEAR(high.amplitude / low.amplitude, 1.0, 0.05);
  // Both stems began at the same frame: the higher tone's phase is twice the lower's.
  EXPECT_NEAR(SyncPhaseGap(high.phase, 2 * low.phase), 0.0, 0.05);
}

TEST_F(SyncGroupTest, InALoopingGroupEachMemberWrapsAtItsOwnLength) {
  const int32_t group = StartGroup(true, {kLowLoop, kHighLoop});
  std::vector<float> mix;
  RenderGroup(group, 5 * kBlockFrames, &mix);
  // Both stems are whole numbers of periods long: wrapped exactly, each continues its own sine.
  const SyncFit lowEarly = SyncFitSine(mix, kSyncLowHz, 1024, 9000);
  const SyncFit lowLate = SyncFitSine(mix, kSyncLowHz, 30000, 40000);
  const SyncFit highEarly = SyncFitSine(mix, kSyncHighHz, 1024, 9000);
  const SyncFit highLate = SyncFitSine(mix, kSyncHighHz, 30000, 40000);
  EXPECT_NEAR(lowLate.amplitude, lowEarly.amplitude, 0.03);
  EXPECT_NEAR(highLate.amplitude, highEarly.amplitude, 0.03);
  EXPECT_NEAR(SyncPhaseGap(lowLate.phase, lowEarly.phase), 0.0, 0.05);
  EXPECT_NEAR(SyncPhaseGap(highLate.phase, highEarly.phase), 0.0, 0.05);
}

TEST_F(SyncGroupTest, AMemberThatEndsFallsSilentWhileTheGroupPlaysOn) {
  const int32_t group = StartGroup(false, {kLow, kHighShort});
  std::vector<float> mix;
  RenderGroup(group, 4 * kBlockFrames, &mix);
  const SyncFit lowEarly = SyncFitSine(mix, kSyncLowHz, 1024, 12000);
  const SyncFit highEarly = SyncFitSine(mix, kSyncHighHz, 1024, 12000);
  const SyncFit lowLate = SyncFitSine(mix, kSyncLowHz, 16384, 32768);
  const SyncFit highLate = SyncFitSine(mix, kSyncHighHz, 16384, 32768);
  EXPECT_GT(highEarly.amplitude, 0.1);
  EXPECT_LT(highLate.amplitude, 0.01);
  EXPECT_NEAR(lowLate.amplitude, lowEarly.amplitude, 0.03);
  EXPECT_NEAR(SyncPhaseGap(lowLate.phase, lowEarly.phase), 0.0, 0.05);
  EXPECT_EQ(1.0, Call("audio_sync_group_is_playing", {group}));
}

TEST_F(SyncGroupTest, AMutedMemberFadedInJoinsAtTheGroupsPosition) {
  CallBuiltin("audio_sound_gain", {kHigh, 0, 0});
  const int32_t group = StartGroup(false, {kLow, kHigh});
  std::vector<float> mix;
  RenderGroup(group, 2 * kBlockFrames, &mix);
  const SyncFit silent = SyncFitSine(mix, kSyncHighHz, 1024, mix.size() / 2);
  EXPECT_LT(silent.amplitude, 0.01);
  CallBuiltin("audio_sound_gain", {kHigh, 1, 0});
  // Two blocks are queued ahead, and the first mixed after the change ramps up.
  RenderGroup(group, 5 * kBlockFrames, &mix);
  const size_t from = mix.size() / 2 - 2 * kBlockFrames;
  const SyncFit low = SyncFitSine(mix, kSyncLowHz, from, mix.size() / 2);
  const SyncFit high = SyncFitSine(mix, kSyncHighHz, from, mix.size() / 2);
  EXPECT_NEAR(high.amplitude / low.amplitude, 1.0, 0.05);
  EXPECT_NEAR(SyncPhaseGap(high.phase, 2 * low.phase), 0.0, 0.05);
}

// The group's thread reads a member sound's gain while the main thread sets and fades it (the
// test above does both at once): the value is shared through an atomic, never torn or cached.
TEST(SyncGroupSharing, TheSoundGainTheMixingThreadReadsIsAnAtomic) {
  EXPECT_TRUE((std::is_same_v<decltype(CAudioSound::gain), std::atomic<float>>));
  EXPECT_TRUE(std::atomic<float>::is_always_lock_free);
}

TEST_F(SyncGroupTest, TheMixClampsAtFullScale) {
  auto peaks = [](const std::vector<float>& mix) {
    float high = 0, low = 0;
    for (size_t i = 2048; i < mix.size() / 2; ++i) {
      high = std::max(high, mix[2 * i]);
      low = std::min(low, mix[2 * i]);
    }
    return std::make_pair(high, low);
  };
  const int32_t single = StartGroup(false, {kLow});
  std::vector<float> one;
  RenderGroup(single, 2 * kBlockFrames, &one);
  CallBuiltin("audio_destroy_sync_group", {single});
  // Three half-scale stems in step would reach 1.5 of full scale; the mix stops at full scale.
  const int32_t triple = StartGroup(false, {kLow, kLow, kLow});
  std::vector<float> three;
  RenderGroup(triple, 2 * kBlockFrames, &three);
  const auto [oneHigh, oneLow] = peaks(one);
  const auto [threeHigh, threeLow] = peaks(three);
  ASSERT_GT(oneHigh, 0.05f);
  EXPECT_NEAR(threeHigh / oneHigh, 2.0, 0.08);
  EXPECT_NEAR(threeLow / oneLow, 2.0, 0.08);
}

TEST_F(SyncGroupTest, TheTrackPositionCountsTheFramesPlayed) {
  const int32_t group = StartGroup(false, {kLow});
  EXPECT_NEAR(Call("audio_sync_group_get_track_pos", {group}), 0.0, 0.02);
  std::vector<float> mix;
  RenderGroup(group, 3 * kBlockFrames, &mix);
  EXPECT_NEAR(Call("audio_sync_group_get_track_pos", {group}), 3.0 * kBlockFrames / kSyncRate, 0.02);
  EXPECT_EQ(-1.0, Call("audio_sync_group_get_track_pos", {group + 1}));
}

// A group plays at its first stem's rate, and its position is in seconds at that rate: a stem of
// 22,050 frames a second is as far on in seconds as the output after the same time.
TEST_F(SyncGroupTest, TheTrackPositionIsInSecondsAtTheFirstStemsRate) {
  const int32_t group = StartGroup(false, {kLowHalfRate});
  std::vector<float> mix;
  RenderGroup(group, 6 * kBlockFrames, &mix);
  EXPECT_NEAR(Call("audio_sync_group_get_track_pos", {group}), 6.0 * kBlockFrames / kSyncRate, 0.02);
}

TEST_F(SyncGroupTest, AGroupTakesAQuarterOfTheSourcesAsMembers) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {0}));
  ASSERT_EQ(0, group);
  for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(double(i), Call("audio_play_in_sync_group", {group, kLow, 0, 0}));
  EXPECT_FALSE(AudioTest_Logged("Too many sounds added to sync group"));
  EXPECT_EQ(32.0, Call("audio_play_in_sync_group", {group, kLow, 0, 0}));
  EXPECT_TRUE(AudioTest_Logged("Too many sounds added to sync group, not adding this one."));
  EXPECT_EQ(32, SyncGroup_DebugInfo(group).membersAdded);
}

// Before the group has started a member has nothing stored yet: its position reads 0, not a figure
// taken from the frames mixed.
TEST_F(SyncGroupTest, AMemberWithNothingStoredYetIsAtPositionZero) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {0}));
  ASSERT_EQ(0.0, Call("audio_play_in_sync_group", {group, kLow, 0, 0}));
  const SyncGroupDebugInfo info = SyncGroup_DebugInfo(group);
  ASSERT_EQ(1u, info.members.size());
  EXPECT_EQ(0, info.members[0].storedSamples);
  EXPECT_EQ(0, info.members[0].streamSamples);
  EXPECT_EQ(0, info.members[0].position);
}

TEST_F(SyncGroupTest, AddingRefusesWhatTheGroupCannotPlay) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {1}));
  struct Case {
    int32_t group, sound;
    double expected;
    const char* message;
  };
  const Case cases[] = {
      {group, kWav, -1, "Error: cannot play uncompressed sounds in a sync group"},
      {group, 999, -1, "Error: no sound exists for soundid 999"},
      {group + 1, kLow, 0, nullptr},
      {-1, kLow, 0, nullptr},
      {group + 100, kLow, 0, nullptr},
  };
  for (const Case& c : cases) {
    AudioTest_CaptureLines();
    EXPECT_EQ(c.expected, Call("audio_play_in_sync_group", {c.group, c.sound, 0, 0})) << c.group << " " << c.sound;
    if (c.message != nullptr) {
      EXPECT_TRUE(AudioTest_Logged(c.message)) << c.message;
    }
  }
  EXPECT_EQ(0, SyncGroup_DebugInfo(group).membersAdded);
}

TEST_F(SyncGroupTest, StartingWithoutMembersDoesNothing) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {0}));
  CallBuiltin("audio_start_sync_group", {group});
  SettleGroup(group);
  EXPECT_EQ(0.0, Call("audio_sync_group_is_playing", {group}));
  EXPECT_EQ(AudioSourceState::kInitial, AudioOut_State(SyncGroup_Source(group)));
  EXPECT_EQ(0.0, Call("audio_sync_group_is_playing", {group + 3}));
}

TEST_F(SyncGroupTest, StartingAPlayingGroupIsLoggedAndChangesNothing) {
  const int32_t group = StartGroup(false, {kLow});
  const int64_t mixed = SyncGroup_FramesMixed(group);
  CallBuiltin("audio_start_sync_group", {group});
  SettleGroup(group);
  Audio_Tick();
  EXPECT_TRUE(AudioTest_Logged("(0): OggSyncThread already playing, ignoring new play request"));
  EXPECT_EQ(mixed, SyncGroup_FramesMixed(group));  // nothing rendered, so nothing more mixed
}

TEST_F(SyncGroupTest, PauseResumeAndStopReachTheSource) {
  const int32_t group = StartGroup(false, {kLow, kHigh});
  const uint32_t source = SyncGroup_Source(group);
  CallBuiltin("audio_pause_sync_group", {group});
  EXPECT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPaused; }, 5));
  CallBuiltin("audio_resume_sync_group", {group});
  EXPECT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 5));
  CallBuiltin("audio_stop_sync_group", {group});
  EXPECT_EQ(0.0, Call("audio_sync_group_is_playing", {group}));
  EXPECT_TRUE(AudioTest_WaitFor([source] {
    return AudioOut_State(source) == AudioSourceState::kStopped && AudioOut_QueuedBuffers(source) == 0;
  }, 5));
  SettleGroup(group);
  EXPECT_EQ(0, SyncGroup_DebugInfo(group).restarts);  // a stopped group is not played again
  // A new start plays the members added before from their beginnings.
  CallBuiltin("audio_start_sync_group", {group});
  EXPECT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 5));
  EXPECT_EQ(1.0, Call("audio_sync_group_is_playing", {group}));
}

// A group takes as many members as it has channels, one more is refused with its message, and a
// group with every member in use stops whole.
TEST_F(SyncGroupTest, AGroupWithEveryMemberInUseStops) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {0}));
  const int32_t channels = int32_t(g_Audio.sources.size()) / 4;
  for (int32_t i = 0; i < channels; ++i) ASSERT_EQ(i, Call("audio_play_in_sync_group", {group, kLow, 0, 0}));
  EXPECT_EQ(channels, Call("audio_play_in_sync_group", {group, kLow, 0, 0}));
  EXPECT_TRUE(AudioTest_Logged("Too many sounds added to sync group, not adding this one."));
  CallBuiltin("audio_start_sync_group", {group});
  const uint32_t source = SyncGroup_Source(group);
  ASSERT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 5));
  CallBuiltin("audio_stop_sync_group", {group});
  EXPECT_TRUE(AudioTest_WaitFor([source] {
    return AudioOut_State(source) == AudioSourceState::kStopped && AudioOut_QueuedBuffers(source) == 0;
  }, 5));
  SettleGroup(group);
  EXPECT_EQ(0.0, Call("audio_sync_group_is_playing", {group}));
}

// On an output that gives one source more than the engine's own, a second group finds none: it
// is made all the same, holds no source, and touches no source of the engine's voices.
TEST_F(SyncGroupTest, AGroupWithoutASourceLeavesTheVoicesAlone) {
  if (FreshProcessArgument() != nullptr) {
    // The copy: its output was opened under the configuration handed to it below.
    if (g_Audio.sources.size() != 128) std::_Exit(3);
    const int32_t voice = Audio_PlaySound(kLowLoop, 1, true);
    CAudioVoice* record = Audio_FindVoice(voice);
    if (record == nullptr) std::_Exit(4);
    const uint32_t voiceSource = Audio_VoiceSource(record);
    if (!AudioTest_WaitFor([&] { return AudioOut_State(voiceSource) == AudioSourceState::kPlaying; }, 5)) std::_Exit(11);
    const float gain = AudioOut_GetSource(voiceSource, AudioParam::kGain);
    if (gain <= 0.0f) std::_Exit(12);
    const int32_t first = int32_t(Call("audio_create_sync_group", {0}));
    if (first < 0 || SyncGroup_Source(first) == 0) std::_Exit(5);
    const int32_t second = int32_t(Call("audio_create_sync_group", {0}));
    if (second < 0) std::_Exit(6);
    if (AudioOut_GetSource(voiceSource, AudioParam::kGain) != gain) std::_Exit(13);
    Call("audio_play_in_sync_group", {second, kLow, 0, 0});
    CallBuiltin("audio_start_sync_group", {second});
    for (int i = 0; i < 20; ++i) Audio_Tick();
    if (SyncGroup_Source(second) != 0) std::_Exit(7);
    // No voice of the engine is turned down or stopped by it.
    for (uint32_t source : g_Audio.sources)
      if (source == SyncGroup_Source(second)) std::_Exit(8);
    if (AudioOut_GetSource(voiceSource, AudioParam::kGain) != gain) std::_Exit(9);
    if (AudioOut_State(voiceSource) != AudioSourceState::kPlaying) std::_Exit(10);
    std::_Exit(0);
  }
  TempFolder folder("sync_sources");
  const std::string conf = folder.Path() + "/alsoft.conf";
  std::ofstream(conf) << "[general]\nsources = 129\n";
  const char* before = std::getenv("ALSOFT_CONF");
  const std::string kept = before != nullptr ? before : "";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  const pid_t child = StartTestInFreshProcess(folder.Path());
  if (before != nullptr) setenv("ALSOFT_CONF", kept.c_str(), 1);
  else unsetenv("ALSOFT_CONF");
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the output did not take the engine's sources";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the copy's check that failed, by its number";
}

TEST_F(SyncGroupTest, AMemberThatCannotOpenEndsTheGroupAtTheNextFrame) {
  const int32_t group = int32_t(Call("audio_create_sync_group", {0}));
  ASSERT_EQ(0.0, Call("audio_play_in_sync_group", {group, kBroken, 0, 0}));
  CallBuiltin("audio_start_sync_group", {group});
  ASSERT_TRUE(AudioTest_WaitFor([group] {
    Audio_Tick();
    return !SyncGroup_Exists(group);
  }, 5));
  EXPECT_TRUE(AudioTest_Logged("failed to open stream file!"));
}

TEST_F(SyncGroupTest, DestroyedSlotsAreReusedFirst) {
  EXPECT_EQ(0.0, Call("audio_create_sync_group", {0}));
  EXPECT_EQ(1.0, Call("audio_create_sync_group", {0}));
  EXPECT_EQ(2.0, Call("audio_create_sync_group", {1}));
  CallBuiltin("audio_destroy_sync_group", {1});
  EXPECT_FALSE(SyncGroup_Exists(1));
  EXPECT_EQ(1.0, Call("audio_create_sync_group", {0}));
  EXPECT_EQ(3.0, Call("audio_create_sync_group", {0}));
  CallBuiltin("audio_destroy_sync_group", {7});  // no such group: nothing happens
  EXPECT_EQ(4, SyncGroup_DebugInfo(-1).slotsUsed);
}

struct SyncDebugPrint {
  float x, y;
  uint32_t outline, colour;
  std::string text;
};
struct SyncDebugRect {
  float x, y, w, h;
  uint32_t colour;
};
std::vector<SyncDebugPrint> g_syncPrints;
std::vector<SyncDebugRect> g_syncRects;

TEST_F(SyncGroupTest, TheDebugViewShowsTheGroupsBuffersAndMembers) {
  AudioDebugCanvas canvas;
  canvas.print = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    g_syncPrints.push_back({x, y, outline, colour, text});
  };
  canvas.rect = [](float x, float y, float w, float h, uint32_t colour) { g_syncRects.push_back({x, y, w, h, colour}); };
  canvas.textWidth = [](const char* text) { return 8.0f * float(std::string(text).size()); };
  AudioDebug_SetCanvas(canvas);
  int32_t flags = 0;
  AudioDebug_SetOverlayFlagsWord(&flags);
  g_syncPrints.clear();
  g_syncRects.clear();

  CallBuiltin("audio_sound_gain", {kHigh, 0, 0});
  const int32_t group = StartGroup(false, {kLow, kHigh});
  SettleGroup(group);
  CallBuiltin("audio_sync_group_debug", {group});
  EXPECT_EQ(kAudioDebugSyncGroup, flags);
  AudioDebug_DrawOverlay();
  ASSERT_EQ(4u, g_syncPrints.size());
  EXPECT_EQ("Audio Sync Count 1 Debug 0, 2 channels, 0 fails", g_syncPrints[0].text);
  EXPECT_EQ(10.0f, g_syncPrints[0].x);
  EXPECT_EQ(100.0f, g_syncPrints[0].y);
  EXPECT_EQ(kAudioDebugBlack, g_syncPrints[0].outline);
  EXPECT_EQ(kAudioDebugWhite, g_syncPrints[0].colour);
  // Two queued buffers as boxes two lines down, the first with the play marker at its start.
  ASSERT_EQ(3u, g_syncRects.size());
  EXPECT_EQ(10.0f, g_syncRects[0].x);
  EXPECT_EQ(128.0f, g_syncRects[0].y);
  EXPECT_EQ(100.0f, g_syncRects[0].w);
  EXPECT_EQ(kAudioDebugWhite, g_syncRects[0].colour);
  EXPECT_EQ(10.0f, g_syncRects[1].x);
  EXPECT_EQ(1.0f, g_syncRects[1].w);
  EXPECT_EQ(kAudioDebugRed, g_syncRects[1].colour);
  EXPECT_EQ(115.0f, g_syncRects[2].x);
  EXPECT_EQ("2 buffers queued", g_syncPrints[1].text);
  EXPECT_EQ(128.0f, g_syncPrints[1].y);
  const std::string frames = std::to_string(4 * kSyncRate);
  EXPECT_EQ("Channel 0 : aStemLow.ogg : " + frames + " bytes 1 channels 44100 hz synclen " + frames + " (16384)",
            g_syncPrints[2].text);
  EXPECT_EQ(156.0f, g_syncPrints[2].y);
  EXPECT_EQ(kAudioDebugGreen, g_syncPrints[2].colour);
  EXPECT_EQ(170.0f, g_syncPrints[3].y);
  EXPECT_EQ(kAudioDebugRed, g_syncPrints[3].colour);  // its sound is muted

  const uint32_t source = SyncGroup_Source(group);
  CallBuiltin("audio_pause_sync_group", {group});
  ASSERT_TRUE(AudioTest_WaitFor([source] { return AudioOut_State(source) == AudioSourceState::kPaused; }, 5));
  g_syncPrints.clear();
  AudioDebug_DrawOverlay();
  ASSERT_EQ(4u, g_syncPrints.size());
  EXPECT_EQ(kAudioDebugBlue, g_syncPrints[2].colour);
  EXPECT_EQ(kAudioDebugBlue, g_syncPrints[3].colour);

  AudioDebug_ShowSyncGroup(-1);
  AudioDebug_SetOverlayFlagsWord(nullptr);
  AudioDebug_SetCanvas(AudioDebug_DefaultCanvas());
}

// With the engine shut down no group is made or played: the calls that answer with a group or a
// member say -1, the query says not playing.
TEST_F(SyncGroupTest, WithTheEngineShutDownNothingIsMadeOrPlayed) {
  const int32_t group = SyncGroup_Create(false);
  ASSERT_GE(group, 0);
  Sound_QuitHardware();
  ASSERT_FALSE(Audio_Live());
  EXPECT_EQ(SyncGroup_Create(false), -1);
  EXPECT_EQ(SyncGroup_Play(group, kLow), -1);
  EXPECT_FALSE(SyncGroup_IsPlaying(group));
}

}  // namespace

