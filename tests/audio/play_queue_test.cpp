// Play queues: buffer sounds queued on one voice and handed back to scripts (event 74) once
// played, or all at once when the queue is freed.
#include <cmath>

#include "audio/audio_fixture.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio.h"
#include "io/buffer_table.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"

namespace {

constexpr int32_t kPlayQueueEvent = 74;

// A buffer of `frames` 16-bit mono samples of a 441 Hz tone.
int32_t PlayQMakeTone(int32_t frames) {
  // Sized up front: a grow buffer written two bytes at a time would be copied once per sample.
  const int32_t id = Buffer_Create(2 * frames, 1, 1);
  IBuffer* b = Buffer_Get(id);
  for (int32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 441.0 * i / 44100)));
    b->WriteBlock(&v, 2, 1);
  }
  return id;
}

}  // namespace

class PlayQueueTest : public AudioEngineTest {
 protected:
  void TearDown() override {
    AudioEngineTest::TearDown();
    Buffer_DeleteAll();
  }
  static std::vector<AudioAsyncEvent> QueueEvents() {
    return RunAudioAsyncPass({"queue_id", "buffer_id", "queue_shutdown"});
  }
  RunErrorCapture errors_;
};

TEST_F(PlayQueueTest, CreationChecksItsArguments) {
  EXPECT_EQ(Audio_CreatePlayQueue(4, 44100, 3), -1);
  EXPECT_EQ(errors_.Last(), "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
  EXPECT_EQ(Audio_CreatePlayQueue(2, 44100, 0), -1);
  EXPECT_EQ(errors_.Last(), "audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)");
  // Both are told and the game goes on: neither ends it.
  EXPECT_EQ(errors_.Fatal(), (std::vector<bool>{false, false}));
  struct Case {
    int32_t asked, kept;
  } rates[] = {{10, 1000}, {22050, 22050}, {96000, 48000}};
  int32_t expected = kAudioPlayQueueBase;
  for (const Case& c : rates) {
    const int32_t q = Audio_CreatePlayQueue(1, c.asked, 1);
    EXPECT_EQ(q, expected++);
    ASSERT_NE(Audio_GetSound(q), nullptr);
    EXPECT_EQ(Audio_GetSound(q)->rate, c.kept);
    EXPECT_TRUE(Audio_GetSound(q)->isPlayQueue);
  }
  EXPECT_TRUE(Logged("create queue 200000"));
  // A freed slot is taken again first.
  EXPECT_TRUE(Audio_FreePlayQueue(200001));
  EXPECT_FALSE(Audio_FreePlayQueue(200001));
  EXPECT_EQ(Audio_CreatePlayQueue(1, 8000, 0), 200001);
}

TEST_F(PlayQueueTest, QueueingNeedsAQueueAndData) {
  const int32_t tone = PlayQMakeTone(100);
  EXPECT_EQ(Audio_QueueSound(200005, tone, 0, 0), -1);
  EXPECT_TRUE(Logged("audio_queue_buffer_sound : Invalid queue id: 200005"));
  const int32_t q = Audio_CreatePlayQueue(4, 44100, 0);
  EXPECT_EQ(Audio_QueueSound(q, 99, 0, 0), -1);
  EXPECT_TRUE(Logged("audio_queue_buffer_sound : Invalid buffer sound id: -1"));
}

TEST_F(PlayQueueTest, PlayedBuffersComeBackAtTheNextFrame) {
  const int32_t q = Audio_CreatePlayQueue(4, 44100, 0);
  const int32_t first = PlayQMakeTone(2205), second = PlayQMakeTone(2205);
  const int32_t voice = Audio_QueueSound(q, first, 0, 0);
  ASSERT_GT(voice, kAudioVoiceBase);
  EXPECT_EQ(Audio_QueueSound(q, second, 0, 0), voice);
  EXPECT_EQ(Buffer_Get(first)->useCount, 1);
  // Queued is not playing: the queue starts with a play.
  EXPECT_LT(Rms(Render(1024, 0), 0), 1e-3);
  const int32_t playing = Audio_PlaySound(q, 1, false);
  ASSERT_GT(playing, kAudioVoiceBase);
  const auto mix = Render(3000, 500);
  EXPECT_NEAR(Frequency(mix, 0), 441, 20);
  // Already playing: a second play is refused.
  EXPECT_EQ(Audio_PlaySound(q, 1, false), -1);
  Render(2000, 0);
  Audio_Tick();
  const auto events = QueueEvents();
  ASSERT_EQ(events.size(), 2u);
  const int32_t buffers[] = {first, second};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].subtype, kPlayQueueEvent);
    EXPECT_EQ(events[i].values.at("queue_id"), q);
    EXPECT_EQ(events[i].values.at("buffer_id"), buffers[i]);
    EXPECT_EQ(events[i].values.at("queue_shutdown"), 0);
    EXPECT_EQ(Buffer_Get(buffers[i])->useCount, 0);
  }
  // The buffer sounds went with them.
  EXPECT_EQ(Audio_GetSound(kAudioBufferSoundBase), nullptr);
  Audio_Tick();
  EXPECT_TRUE(QueueEvents().empty());
}

// A queue's track position is that of the voice playing it; before it plays, and for a queue that is
// not there, it is 0.
TEST_F(PlayQueueTest, AQueuesTrackPositionIsItsPlayingVoices) {
  const int32_t q = Audio_CreatePlayQueue(4, 44100, 0);
  Audio_QueueSound(q, PlayQMakeTone(4410), 0, 0);
  EXPECT_EQ(Audio_GetTrackPos(q), 0.0);
  const int32_t other = Audio_PlaySound(kTone, 1, true);
  Render(1500, 0);  // the other voice is ahead by this much
  const int32_t playing = Audio_PlaySound(q, 1, false);
  ASSERT_GT(playing, kAudioVoiceBase);
  Render(2205, 0);
  Render(1000, 0);
  const double at = Audio_GetTrackPos(playing);
  EXPECT_GT(at, 0.05);
  EXPECT_DOUBLE_EQ(Audio_GetTrackPos(q), at);
  EXPECT_NE(Audio_GetTrackPos(other), at) << "another voice's position is its own";
  EXPECT_EQ(Audio_GetTrackPos(q + 1), 0.0);
}

// The voice a queue is given takes the queue's gain and pitch and plays beside the listener, whatever
// the source last held: here the source of a placed, re-pitched tone, stopped at once.
TEST_F(PlayQueueTest, AQueuesVoiceIsSetUpFromTheQueueOnItsFirstBuffer) {
  Audio_SoundPitch(kTone, 1.5);
  const int32_t placed = Audio_PlaySoundAt(kTone, 5, 6, 7, 10, 300, 2, false, 1);
  ASSERT_GT(placed, kAudioVoiceBase);
  const uint32_t source = Audio_VoiceSource(Audio_FindVoice(placed));
  Audio_StopAll(true);
  const int32_t q = Audio_CreatePlayQueue(4, 44100, 0);
  Audio_SoundGain(q, 0.5, 0);
  Audio_SoundPitch(q, 2.0);
  ASSERT_GT(Audio_QueueSound(q, PlayQMakeTone(441), 0, 0), kAudioVoiceBase);
  const CAudioVoice* v = Audio_QueueVoice(q);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(Audio_VoiceSource(v), source) << "the queue was meant to take the stopped tone's source";
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kPitch), 2.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kGain), 0.5f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kMaxDistance), 100000.0f);
  EXPECT_TRUE(AudioOut_SourceRelative(source));
  for (AudioVector which : {AudioVector::kPosition, AudioVector::kVelocity}) {
    float at[3];
    AudioOut_GetSourceVector(source, which, at);
    EXPECT_EQ(std::vector<float>(at, at + 3), std::vector<float>(3, 0.0f)) << int(which);
  }
}

TEST_F(PlayQueueTest, FreeingTheQueueReturnsEveryBufferStillQueued) {
  const int32_t q = Audio_CreatePlayQueue(4, 44100, 0);
  const int32_t a = PlayQMakeTone(44100), b = PlayQMakeTone(44100);
  Audio_QueueSound(q, a, 0, 0);
  Audio_QueueSound(q, b, 0, 0);
  const int32_t queued = Audio_PlaySound(q, 1, false);
  Render(1000, 0);
  Audio_SoundGain(queued, 0.5, 0);
  EXPECT_EQ(Audio_SoundGetGain(queued), 0.5);
  EXPECT_TRUE(Audio_FreePlayQueue(q));
  // Its voice went with it: nothing of it answers any more.
  EXPECT_EQ(Audio_SoundGetGain(queued), 0.0);
  EXPECT_FALSE(Audio_IsPlaying(queued));
  const auto events = QueueEvents();
  ASSERT_EQ(events.size(), 2u);
  for (const AudioAsyncEvent& e : events) {
    // The queue's own id, as scripts know it from its creation.
    EXPECT_EQ(e.values.at("queue_id"), q);
    EXPECT_EQ(e.values.at("queue_shutdown"), 1);
  }
  EXPECT_EQ(events[0].values.at("buffer_id"), a);
  EXPECT_EQ(events[1].values.at("buffer_id"), b);
  EXPECT_EQ(Buffer_Get(a)->useCount, 0);
  EXPECT_EQ(Audio_GetSound(q), nullptr);
  EXPECT_LT(Rms(Render(2048), 0), 1e-3);
  // A queue made later in the same slot starts with a voice of its own.
  const int32_t again = Audio_CreatePlayQueue(4, 44100, 0);
  EXPECT_EQ(again, q);
  EXPECT_EQ(Audio_QueueVoice(again), nullptr);
}

TEST_F(PlayQueueTest, BuiltinsTakeTheirArgumentsInOrder) {
  EnsureRegistered("audio_create_play_queue", RegisterAudioBuiltins);
  const TestValue q = CallBuiltin("audio_create_play_queue", {4, 44100, 0});
  EXPECT_EQ(q.Real(), 200000);
  const int32_t tone = PlayQMakeTone(441);
  const TestValue voice = CallBuiltin("audio_queue_sound", {q, tone, 0, 0});
  EXPECT_GT(voice.Real(), kAudioVoiceBase);
  EXPECT_EQ(CallBuiltin("audio_free_play_queue", {q}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_free_play_queue", {q}).Real(), 0);
}
