// The audio overlay reads the runner's one debug-overlay word: -audiodebug sets its bit there,
// and audio_debug writes the same word the overlay's other bits live in.
#include <gtest/gtest.h>

#include "audio/audio_debug.h"
#include "main/command_line.h"
#include "main/runner_hooks.h"

namespace {

TEST(OverlayWord, TheAudioOverlayReadsAndWritesTheRunnersDebugOverlayWord) {
  Runner_InstallHooks();
  const int32_t saved = g_Runner.debugOverlay;
  g_Runner.debugOverlay = kAudioDebugSources;  // as -audiodebug leaves it
  EXPECT_EQ(kAudioDebugSources, AudioDebug_OverlayFlags());
  g_Runner.debugOverlay = 2;
  EXPECT_EQ(2, AudioDebug_OverlayFlags());
  AudioDebug_Enable(true);
  EXPECT_EQ(kAudioDebugSources, g_Runner.debugOverlay);
  AudioDebug_Enable(false);
  EXPECT_EQ(0, g_Runner.debugOverlay);
  g_Runner.debugOverlay = saved;
}

}  // namespace
