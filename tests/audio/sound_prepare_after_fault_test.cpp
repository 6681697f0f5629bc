// A sound made ready while the mixer still holds a complaint from an earlier, unrelated call: the
// complaint is not the new buffer's, so the sound keeps its buffer and plays.
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/audio_engine.h"
#include "audio/builtins_audio.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"

namespace {

TEST_F(AudioEngineTest, AnEarlierCallsPendingErrorDoesNotCostASoundItsBuffer) {
  EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
  CAudioSound* tone = Audio_GetSound(kTone);
  ASSERT_NE(nullptr, tone);
  ASSERT_GT(tone->alBuffer, 0);
  // Its data let go, as when its group is unloaded, then made ready again after the mixer refused
  // more sources than it has (as a media player opened on a device out of sources meets); that
  // refusal stays pending, as nobody asked for it.
  AudioOut_DeleteBuffer(static_cast<uint32_t>(tone->alBuffer));
  tone->alBuffer = -1;
  std::vector<uint32_t> tooMany(100000);
  ASSERT_FALSE(AudioOut_CreateSources(static_cast<int32_t>(tooMany.size()), tooMany.data()));
  Audio_PrepareSound(tone, 0);
  AudioBufferInfo info;
  ASSERT_GT(tone->alBuffer, 0);
  ASSERT_TRUE(AudioOut_GetBufferInfo(static_cast<uint32_t>(tone->alBuffer), &info));
  EXPECT_EQ(16, info.bits);
  EXPECT_EQ(kRate, info.rate);
  CallBuiltin("audio_play_sound", {kTone, 1, 0});
  const std::vector<float> mix = Render(4410);
  EXPECT_NEAR(441.0, Frequency(mix, 0), 15.0);
  EXPECT_GT(Rms(mix, 0), 0.1);
}

}  // namespace
