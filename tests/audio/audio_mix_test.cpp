// What the mixer hears: the tone at the asked gain, pitch and side, fades over frames, and
// voices taken by priority when every source is busy.
#include <cmath>
#include <functional>

#include "audio/audio_fixture.h"
#include "platform/audio/audio.h"

namespace {

// The loudness of a stereo mix. The mixer's own panning law decides how a centred mono voice is
// split over the channels, so the tests compare levels with one another rather than with a constant.
double Level(const std::vector<float>& mix) {
  return std::hypot(AudioEngineTest::Rms(mix, 0), AudioEngineTest::Rms(mix, 1));
}

}  // namespace

TEST_F(AudioEngineTest, PlainVoiceMixesTheToneAtItsGainAndPitch) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  EXPECT_EQ(voice, 400001);  // the first voice of a run
  const auto full = Render(4410);
  // Well above silence and not above the tone's own RMS (0.5 / sqrt 2).
  EXPECT_GT(Level(full), 0.2);
  EXPECT_LT(Level(full), 0.5 / std::sqrt(2.0) + 0.01);
  EXPECT_NEAR(Rms(full, 0), Rms(full, 1), 0.01);  // a plain voice sits in the middle
  EXPECT_NEAR(Frequency(full, 0), 441, 5);

  Audio_SoundGain(voice, 0.5, 0);
  EXPECT_NEAR(Level(Render(4410)) / Level(full), 0.5, 0.02);

  Audio_SoundPitch(voice, 2.0);
  EXPECT_NEAR(Frequency(Render(4410), 0), 882, 9);
}

// A re-pitched sound starts at its pitch whichever way it is played; each row plays on the source
// the row before left at another pitch.
TEST_F(AudioEngineTest, EachWayOfPlayingStartsAtTheSoundsPitch) {
  const int32_t e = Audio_EmitterCreate();
  struct Row {
    const char* how;
    double pitch;
    std::function<int32_t()> play;
  } rows[] = {
      {"plain", 2.0, [] { return Audio_PlaySound(kTone, 1, true); }},
      {"at a place", 0.5, [] { return Audio_PlaySoundAt(kTone, 0, 0, 0, 100, 100000, 1, true, 1); }},
      {"on an emitter", 1.5, [e] { return Audio_PlaySoundOn(e, kTone, true, 1); }},
  };
  for (const Row& row : rows) {
    Audio_SoundPitch(kTone, row.pitch);
    const int32_t voice = row.play();
    ASSERT_GT(voice, kAudioVoiceBase) << row.how;
    EXPECT_FLOAT_EQ(AudioOut_GetSource(Audio_VoiceSource(Audio_FindVoice(voice)), AudioParam::kPitch),
                    float(row.pitch))
        << row.how;
    EXPECT_NEAR(Frequency(Render(4410), 0), 441 * row.pitch, 441 * row.pitch * 0.03) << row.how;
    Audio_StopAll(true);
  }
}

TEST_F(AudioEngineTest, SoundVolumeFromTheContainerScalesItsVoices) {
  Audio_PlaySound(kTone, 1, true);
  const double loud = Level(Render(2205));
  Audio_StopAll(true);
  Audio_PlaySound(kQuietTone, 1, true);
  EXPECT_NEAR(Level(Render(2205)) / loud, 0.25, 0.02);
}

TEST_F(AudioEngineTest, PositionedVoicePansToTheListenersSide) {
  // The listener faces +z with +y up, so its right hand points along -x.
  Audio_PlaySoundAt(kTone, -100, 0, 0, 100, 100000, 1, true, 1);
  const auto right = Render(4410);
  EXPECT_GT(Rms(right, 1), 2 * Rms(right, 0));
  Audio_StopAll(true);
  Audio_PlaySoundAt(kTone, 100, 0, 0, 100, 100000, 1, true, 1);
  const auto left = Render(4410);
  EXPECT_GT(Rms(left, 0), 2 * Rms(left, 1));
  EXPECT_NEAR(Rms(left, 0), Rms(right, 1), 0.01);  // mirrored
}

TEST_F(AudioEngineTest, EmitterVoiceFollowsTheEmitterAndItsDistance) {
  const int32_t e = Audio_EmitterCreate();
  Audio_EmitterFalloff(e, 100, 100000, 1);
  Audio_EmitterPosition(e, 0, 0, 100);
  Audio_PlaySoundOn(e, kTone, true, 1);
  Audio_Tick();
  const double near = Level(Render(4410));
  // Inverse distance: four times the reference distance is a quarter of the gain.
  Audio_EmitterPosition(e, 0, 0, 400);
  Audio_Tick();
  EXPECT_NEAR(Level(Render(4410)) / near, 0.25, 0.02);
  Audio_EmitterGain(e, 0.5);
  Audio_Tick();
  EXPECT_NEAR(Level(Render(4410)) / near, 0.125, 0.02);
}

TEST_F(AudioEngineTest, VoiceFadeRisesFrameByFrameToItsTarget) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  const double full = Level(Render(2205));
  Audio_SoundGain(voice, 0, 0);
  EXPECT_LT(Level(Render(2205)), 0.001);
  // Without a room fades count 30 frames a second (33 ms a frame): 330 ms is ten frames.
  Audio_SoundGain(voice, 1, 330);
  double last = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    Audio_Tick();
    const double level = Level(Render(441, 256));
    EXPECT_GT(level, last) << "frame " << frame;
    EXPECT_NEAR(level / full, frame / 10.0, 0.03) << "frame " << frame;
    last = level;
  }
  Audio_Tick();
  EXPECT_NEAR(Audio_SoundGetGain(voice), 1.0, 1e-6);
}

TEST_F(AudioEngineTest, StealingTakesTheLowestPriorityWhenEverySourceIsBusy) {
  Audio_ChannelNum(4);
  const int32_t a = Audio_PlaySound(kTone, 3, true);
  const int32_t b = Audio_PlaySound(kTone, 1, true);
  const int32_t c = Audio_PlaySound(kTone, 1, true);
  const int32_t d = Audio_PlaySound(kTone, 2, true);
  EXPECT_EQ(Audio_PlaySound(kHighTone, 1, true), -1);  // nothing below priority 1
  const int32_t e = Audio_PlaySound(kHighTone, 5, true);
  ASSERT_GT(e, 0);
  EXPECT_FALSE(Audio_IsPlaying(b));  // the first of the two lowest
  for (int32_t kept : {a, c, d, e}) EXPECT_TRUE(Audio_IsPlaying(kept)) << kept;
  // A silently stopped voice is the first choice, whatever its priority was.
  Audio_StopSound(a);
  EXPECT_GT(Audio_PlaySound(kTone, 1.5, true), 0);
  EXPECT_TRUE(Audio_IsPlaying(c));
}

TEST_F(AudioEngineTest, SilentStopIsQuietAtOnceAndFreesTheVoiceNextFrame) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  Audio_StopSound(voice);
  EXPECT_LT(Level(Render(2205)), 0.001);
  EXPECT_FALSE(Audio_IsPlaying(voice));  // no longer found by its id
  CAudioVoice* record = g_Audio.voices[0].get();
  EXPECT_TRUE(record->active);
  EXPECT_FLOAT_EQ(record->priority, -1000000000.0f);
  Audio_Tick();
  EXPECT_FALSE(record->active);
  EXPECT_EQ(AudioOut_State(Audio_VoiceSource(record)), AudioSourceState::kStopped);
  // The record is reused by the next sound.
  Audio_PlaySound(kTone, 1, false);
  EXPECT_EQ(g_Audio.voices.size(), 1u);
}

TEST_F(AudioEngineTest, PauseHoldsTheMixAndResumeBringsItBack) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  const double playing = Level(Render(2205));
  Audio_PauseSound(voice, true);
  EXPECT_TRUE(Audio_IsPaused(voice));
  EXPECT_TRUE(Audio_IsPlaying(voice));  // paused voices are alive
  EXPECT_LT(Level(Render(2205)), 0.001);
  Audio_PauseAll(false);
  EXPECT_FALSE(Audio_IsPaused(voice));
  EXPECT_NEAR(Level(Render(2205)), playing, 0.01);
}

namespace {
// An output that refuses what is asked of a voice's source: the source is taken away under the
// voice, so the output answers every call on it with an error.
uint32_t TakeTheSourceAway(int32_t voice) {
  uint32_t source = Audio_VoiceSource(Audio_FindVoice(voice));
  AudioOut_DeleteSources(1, &source);
  AudioOut_TakeError();
  return source;
}
}  // namespace

// A stop the output refuses is told with the sound and the output's code; an error left pending
// by an earlier call is not taken for the stop's.
TEST_F(AudioEngineTest, AStopTheOutputRefusesIsToldAndAnEarlierErrorIsNot) {
  const int32_t healthy = Audio_PlaySound(kTone, 1, true);
  AudioOut_SetSource(0xFFFFFF, AudioParam::kGain, 1);  // leaves an error pending
  Audio_StopVoice(Audio_FindVoice(healthy), true);
  EXPECT_FALSE(Logged("Error stopping sound")) << "a pending error blamed on a stop that went well";
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  CAudioVoice* v = Audio_FindVoice(voice);
  ASSERT_NE(nullptr, v);
  const int32_t sound = v->soundId;
  TakeTheSourceAway(voice);
  Audio_StopVoice(v, true);
  EXPECT_TRUE(Logged("Error stopping sound " + std::to_string(sound) + " error code ")) << "the refusal unsaid";
}

// A seek the output refuses (past the sound's end) is told as a failed track
// position; one within the sound is not.
TEST_F(AudioEngineTest, ASeekTheOutputRefusesIsTold) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  Audio_SetTrackPos(voice, 0.1);
  EXPECT_FALSE(Logged("(Set track position failed)"));
  Audio_SetTrackPos(voice, 1000);
  EXPECT_TRUE(Logged("(Set track position failed)"));
}
