// The engine's sources are the output's: a change of channel count gives the old ones back to the
// output before it takes the new, so that the output has as many to spare as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_fixture.h"
#include "platform/audio/audio.h"

namespace {

using OutputSourcesTest = AudioEngineTest;

// How many more sources the output can make now (each is given back at once).
size_t SourcesToSpare() {
  std::vector<uint32_t> taken;
  for (uint32_t s = 0; taken.size() < 4096 && AudioOut_CreateSources(1, &s);) taken.push_back(s);
  AudioOut_DeleteSources(int32_t(taken.size()), taken.data());
  AudioOut_TakeError();
  return taken.size();
}

TEST_F(OutputSourcesTest, AChangeOfChannelCountGivesTheOldSourcesBack) {
  const size_t before = SourcesToSpare();
  ASSERT_LT(before, 4096u) << "the output never ran out of sources";
  ASSERT_EQ(g_Audio.sources.size(), 128u);
  Audio_ChannelNum(64);
  ASSERT_EQ(g_Audio.sources.size(), 64u);
  EXPECT_EQ(SourcesToSpare(), before + 64);
  Audio_ChannelNum(128);
  EXPECT_EQ(SourcesToSpare(), before);
}

}  // namespace
