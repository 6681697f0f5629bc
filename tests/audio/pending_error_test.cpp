// An output error left pending by an earlier call is told by the next engine operation that asks
// the output for its errors, under that operation's own words, and is gone once told: a later
// operation does not tell it again as its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_fixture.h"
#include "audio/sync_group.h"
#include "platform/audio/audio.h"

namespace {

using PendingErrorTest = AudioEngineTest;

TEST_F(PendingErrorTest, EachOperationTellsAnErrorLeftBeforeItUnderItsOwnWords) {
  const struct {
    const char* name;
    std::function<void()> call;
    std::string told;
  } rows[] = {
      {"listener sent", [] { Audio_PushListener(); }, "Error setting listener position 40961"},
      // The step sends the listener first: the error is told there.
      {"engine step", [] { Audio_Tick(); }, "Error setting listener position 40961"},
      {"sound played",
       [] {
         const int32_t voice = Audio_PlaySound(kTone, 1, false);
         ASSERT_GT(voice, kAudioVoiceBase);
         Audio_StopSound(voice);
       },
       "Error before playing sample 40961"},
  };
  for (const auto& r : rows) {
    AudioTest_CaptureLines();
    AudioOut_SetSource(0x7FFFFFF0u, AudioParam::kGain, 1.0f);  // no such source: the output's "invalid name"
    EXPECT_FALSE(Logged(r.told)) << r.name;
    r.call();
    EXPECT_TRUE(Logged(r.told)) << r.name;
    EXPECT_EQ(AudioOut_TakeError(), 0) << r.name;
  }
}

// An error of a sync group's own making, as when the output has no source left to give it, is told
// under the group's words once the group is made, and is not left for a later call.
TEST_F(PendingErrorTest, ASyncGroupTellsTheErrorOfItsOwnSourceOnceMade) {
  std::vector<uint32_t> taken;
  for (uint32_t s = 0; taken.size() < 4096 && AudioOut_CreateSources(1, &s);) taken.push_back(s);
  ASSERT_LT(taken.size(), 4096u) << "the output never ran out of sources";
  ASSERT_NE(AudioOut_TakeError(), 0);
  AudioTest_CaptureLines();
  const int32_t group = SyncGroup_Create(false);
  EXPECT_TRUE(Logged("(Audio_CreateSyncGroup)"));
  EXPECT_EQ(AudioOut_TakeError(), 0);
  if (group >= 0) SyncGroup_Destroy(group);
  AudioOut_DeleteSources(int32_t(taken.size()), taken.data());
}

}  // namespace
