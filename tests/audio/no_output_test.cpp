// Without any output device the game runs silent: the engine stays off, so that no call a
// script makes reaches an output that is not there.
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
