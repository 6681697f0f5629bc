// Without any output device the game runs silent: the engine stays off, so that no call a
// script makes reaches an output that is not there; and what the output is asked about, with
// none open or of a source it does not have, reads as its defaults.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/legacy_sound.h"
#include "platform/audio/audio.h"
#include "support/fresh_process.h"

namespace {

// Mixing with no loopback output open gives silence: exactly the frames asked, both channels, and
// nothing past them touched.
TEST(NoOutput, RenderingWithoutALoopbackOutputGivesSilence) {
  ASSERT_FALSE(AudioOut_IsLoopback());
  std::vector<float> mix(2 * 5 + 2, 1.0f);
  AudioOut_Render(mix.data(), 5);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(mix[i], 0.0f) << i;
  EXPECT_EQ(mix[10], 1.0f);
  EXPECT_EQ(mix[11], 1.0f);
}

// Asked with no output open, every reading gives its default and writes each place it was given,
// so that a caller's own values are never taken for the output's.
TEST(NoOutput, ReadingsWithoutAnOutputAreTheirDefaults) {
  ASSERT_FALSE(AudioOut_IsOpen());
  const uint32_t source = 1;
  for (AudioVector which : {AudioVector::kPosition, AudioVector::kVelocity}) {
    float v[3] = {7, 7, 7};
    AudioOut_GetSourceVector(source, which, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>(3, 0.0f)) << "source vector " << int(which);
    float l[3] = {7, 7, 7};
    AudioOut_GetListenerVector(which, l);
    EXPECT_EQ(std::vector<float>(l, l + 3), std::vector<float>(3, 0.0f)) << "listener vector " << int(which);
  }
  float facing[6] = {7, 7, 7, 7, 7, 7};
  AudioOut_GetListenerOrientation(facing);
  EXPECT_EQ(std::vector<float>(facing, facing + 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(AudioOut_GetListenerGain(), 0.0f);
  EXPECT_EQ(AudioOut_GetSource(source, AudioParam::kGain), 0.0f);
  EXPECT_FALSE(AudioOut_SourceRelative(source));
  EXPECT_FALSE(AudioOut_SourceLooping(source));
  EXPECT_EQ(AudioOut_State(source), AudioSourceState::kInitial);
  EXPECT_EQ(AudioOut_SampleOffset(source), 0);
  EXPECT_EQ(AudioOut_QueuedBuffers(source), 0);
  EXPECT_EQ(AudioOut_ProcessedBuffers(source), 0);
  EXPECT_EQ(AudioOut_SourceBuffer(source), 0u);
  AudioBufferInfo info;
  EXPECT_FALSE(AudioOut_GetBufferInfo(1, &info));
  EXPECT_EQ(AudioOut_GetDistanceModel(), AudioDistanceModel::kInverseClamped);
}

// The library leaves the places it was given untouched when the source is not one of its own: the
// reading is still all zeros, the refusal left to AudioOut_TakeError.
TEST(NoOutput, ASourceThatIsNotThereReadsAsZeros) {
  ASSERT_TRUE(AudioOut_OpenLoopback(44100));
  AudioOut_TakeError();
  for (AudioVector which : {AudioVector::kPosition, AudioVector::kVelocity}) {
    float v[3] = {7, 7, 7};
    AudioOut_GetSourceVector(987654, which, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>(3, 0.0f)) << int(which);
    EXPECT_NE(AudioOut_TakeError(), 0);
  }
  AudioOut_Close();
}

// A refusal is left pending for the caller, as the library keeps its own errors: taken at once it is
// there; a later request the output grants starts afresh and drops it, and so does closing the
// output, so that the next output opened starts with none.
TEST(NoOutput, ARefusalLeftPendingLastsUntilTakenOrTheNextRequestOrClosing) {
  enum class Then { kTaken, kGranted, kClosed };
  std::vector<uint32_t> sources(100000, 0);
  for (const Then then : {Then::kTaken, Then::kGranted, Then::kClosed}) {
    const int row = int(then);
    ASSERT_TRUE(AudioOut_OpenLoopback(44100)) << row;
    AudioOut_TakeError();
    ASSERT_FALSE(AudioOut_CreateSources(int32_t(sources.size()), sources.data())) << "more than it can make";
    switch (then) {
      case Then::kTaken:
        EXPECT_NE(AudioOut_TakeError(), 0);
        break;
      case Then::kGranted: {
        uint32_t one = 0;
        ASSERT_TRUE(AudioOut_CreateSources(1, &one));
        EXPECT_EQ(AudioOut_TakeError(), 0) << row;
        AudioOut_DeleteSources(1, &one);
        break;
      }
      case Then::kClosed:
        AudioOut_Close();
        ASSERT_TRUE(AudioOut_OpenLoopback(44100)) << row;
        EXPECT_EQ(AudioOut_TakeError(), 0) << row;
        break;
    }
    AudioOut_Close();
  }
}

TEST(NoOutput, WithoutADeviceTheEngineStaysOff) {
  if (FreshProcessArgument() != nullptr) {
    // The copy: the library reads its drivers once, when it first starts; none it knows is named.
    setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    Sound_SetOutputChoice(AudioOutputChoice::kDefault);
    Sound_InitHardware(false, true);
    if (AudioOut_IsOpen()) std::_Exit(3);
    if (SoundHardware_Initialised()) std::_Exit(4);
    if (Audio_Live()) std::_Exit(5);
    // A script's call finds the engine off and does nothing.
    if (Audio_PlaySound(0, 1, false) >= 0) std::_Exit(6);
    Sound_QuitHardware();
    std::_Exit(0);
  }
  const pid_t child = StartTestInFreshProcess("none");
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the library opened a device without any driver";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the copy's check that failed, by its number";
}

}  // namespace
