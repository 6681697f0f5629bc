// What every sound getter reads on a voice just played: the getters come from the builtin table,
// so one added there is a row here at once. A voice played after another was changed and
// stopped starts afresh too, whatever record it is given.
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/audio_engine.h"
#include "audio/builtins_audio.h"
#include "graphics/starting_values.h"
#include "support/builtin_harness.h"

namespace {

class VoiceStartingValuesTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
  }
};

TEST_F(VoiceStartingValuesTest, EverySoundGetterReadsANewVoicesStartEvenAfterAChangedOneStopped) {
  StartingValues family;
  family.prefix = "audio_sound_get_";
  family.values = {{"audio_sound_get_gain", {1}},
                   {"audio_sound_get_pitch", {1}},
                   {"audio_sound_get_listener_mask", {1}},
                   {"audio_sound_get_track_position", {0}}};
  const TestValue first = CallBuiltin("audio_play_sound", {kTone, 1, 1});
  {
    SCOPED_TRACE("new");
    ExpectEveryGetterReadsItsStart(family, {first});
  }
  CallBuiltin("audio_sound_gain", {first, 0.25, 0});
  CallBuiltin("audio_sound_pitch", {first, 2});
  CallBuiltin("audio_sound_set_listener_mask", {first, 6});
  CallBuiltin("audio_sound_set_track_position", {first, 0.5});
  CallBuiltin("audio_stop_sound", {first});
  // The stop fades the voice out; once the engine has let it go its record is free again.
  for (int tick = 0; tick < 4; ++tick) {
    Render(256, 0);
    Audio_Tick();
  }
  const size_t records = g_Audio.voices.size();
  const TestValue second = CallBuiltin("audio_play_sound", {kTone, 1, 1});
  ASSERT_NE(first.Real(), second.Real());
  EXPECT_EQ(records, g_Audio.voices.size()) << "the stopped voice's record is taken again";
  {
    SCOPED_TRACE("played after a changed voice stopped");
    ExpectEveryGetterReadsItsStart(family, {second});
  }
  CallBuiltin("audio_stop_sound", {second});
}

}  // namespace
