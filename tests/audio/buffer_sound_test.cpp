// Buffer sounds: sounds made from the bytes of a script buffer, their formats, ranges, slots,
// lengths and the use they hold on their buffer.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "audio/audio_fixture.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio.h"
#include "io/buffer_table.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"

namespace {

// A grow buffer holding `bytes`, its used size exactly their count.
int32_t BufSndMakeBuffer(const std::vector<uint8_t>& bytes) {
  const int32_t id = Buffer_Create(1, 1, 1);
  IBuffer* b = Buffer_Get(id);
  b->WriteBlock(bytes.data(), 1, int32_t(bytes.size()));
  EXPECT_EQ(b->used, int32_t(bytes.size()));
  return id;
}

// Signed 16-bit samples of a 441 Hz sine at 44100 Hz, `channels` interleaved copies.
std::vector<uint8_t> BufSndToneS16(int32_t frames, int32_t channels) {
  std::vector<uint8_t> out;
  for (int32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 441.0 * i / 44100)));
    for (int32_t c = 0; c < channels; ++c) {
      out.push_back(uint8_t(v & 0xff));
      out.push_back(uint8_t((uint16_t(v) >> 8) & 0xff));
    }
  }
  return out;
}

}  // namespace

class BufferSoundTest : public AudioEngineTest {
 protected:
  void TearDown() override {
    AudioEngineTest::TearDown();
    Buffer_DeleteAll();
  }
  bool ErrorSaid(const char* text) const {
    for (const std::string& m : errors_.Messages())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  RunErrorCapture errors_;
};

TEST_F(BufferSoundTest, RateIsClampedIntoTheOutputsRange) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(1000, 128));
  struct Case {
    int32_t asked, used;
  } cases[] = {{500, 1000}, {1000, 1000}, {22050, 22050}, {48000, 48000}, {96000, 48000}};
  for (const Case& c : cases) {
    const int32_t id = Audio_CreateBufferSound(buffer, 1, c.asked, 0, 0, 0);
    ASSERT_GE(id, kAudioBufferSoundBase) << c.asked;
    EXPECT_EQ(Audio_GetSound(id)->rate, c.used) << c.asked;
    AudioBufferInfo info;
    ASSERT_TRUE(AudioOut_GetBufferInfo(uint32_t(Audio_GetSound(id)->alBuffer), &info));
    EXPECT_EQ(info.rate, c.used) << c.asked;
  }
}

TEST_F(BufferSoundTest, OffsetAndLengthPickTheBytes) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(1000, 128));
  const int32_t rest = Audio_CreateBufferSound(buffer, 1, 1000, 100, 0, 0);
  ASSERT_GE(rest, kAudioBufferSoundBase);
  AudioBufferInfo info;
  ASSERT_TRUE(AudioOut_GetBufferInfo(uint32_t(Audio_GetSound(rest)->alBuffer), &info));
  EXPECT_EQ(info.bytes, 900);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 1000, 900, 200, 0), -1);
  EXPECT_TRUE(Logged("not enough data in buffer to create sound with offset 900 length 200"));
  // A negative offset starts at the beginning.
  const int32_t whole = Audio_CreateBufferSound(buffer, 1, 1000, -5, 0, 0);
  ASSERT_TRUE(AudioOut_GetBufferInfo(uint32_t(Audio_GetSound(whole)->alBuffer), &info));
  EXPECT_EQ(info.bytes, 1000);
  // A negative length names no bytes and is refused.
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 1000, 0, -10, 0), -1);
}

TEST_F(BufferSoundTest, LengthCountsChannelsAndSampleSize) {
  // 8000 bytes at 8000 Hz: one second of 8-bit mono, half a second of 16-bit mono or 8-bit
  // stereo, a quarter of 16-bit stereo; the 3d kind is mono.
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(8000, 0));
  struct Case {
    int32_t type, channels;
    double seconds;
  } cases[] = {{1, 0, 1.0}, {4, 0, 0.5}, {1, 1, 0.5}, {4, 1, 0.25}, {4, 2, 0.5}};
  for (const Case& c : cases) {
    const int32_t id = Audio_CreateBufferSound(buffer, c.type, 8000, 0, 0, c.channels);
    ASSERT_GE(id, kAudioBufferSoundBase);
    EXPECT_NEAR(Audio_GetLength(id), c.seconds, 1e-6) << c.type << "/" << c.channels;
    EXPECT_EQ(Audio_GetSound(id)->channels, c.channels == 1 ? 2 : 1);
  }
  // Part of a buffer: the length is that of the part.
  const int32_t part = Audio_CreateBufferSound(buffer, 1, 8000, 4000, 2000, 0);
  EXPECT_NEAR(Audio_GetLength(part), 0.25, 1e-6);
}

// A playing voice's id asks the length of the sound it plays, whatever kind the sound is; a voice
// id that names no playing voice, or one stopped since, has none.
TEST_F(BufferSoundTest, ByAVoiceTheLengthIsThatOfTheSoundItPlays) {
  EnsureRegistered("audio_sound_length", RegisterAudioBuiltins);
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(8000, 0));
  const int32_t oneSecond = Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0);
  const int32_t quarter = Audio_CreateBufferSound(buffer, 4, 8000, 0, 0, 1);
  ASSERT_GE(oneSecond, kAudioBufferSoundBase);
  ASSERT_GE(quarter, kAudioBufferSoundBase);
  const struct {
    const char* name;
    int32_t sound;
    double seconds;
  } cases[] = {{"a sound of the game's", kQuietTone, 0.5}, {"a buffer sound", oneSecond, 1.0}, {"another", quarter, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t voice = Audio_PlaySound(c.sound, 1, true);
    ASSERT_GE(voice, kAudioVoiceBase);
    EXPECT_NEAR(Audio_GetLength(voice), c.seconds, 1e-6);
    EXPECT_NEAR(CallBuiltin("audio_sound_length", {voice}).Real(), c.seconds, 1e-6);
    Audio_StopSound(voice);
    EXPECT_EQ(Audio_GetLength(voice), -1.0);
  }
  EXPECT_EQ(Audio_GetLength(kAudioVoiceBase + 12345), -1.0);
}

// The output takes whole sample frames: a length that ends inside a frame gives the frames before
// it, not a byte beyond the part asked for.
TEST_F(BufferSoundTest, ALengthEndingInsideAFrameGivesTheWholeFramesBeforeIt) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(8000, 0));
  struct Case {
    int32_t type, channels, length, bytes;
  } cases[] = {{4, 1, 10, 8}, {4, 1, 11, 8}, {4, 0, 7, 6}, {1, 1, 5, 4}, {1, 0, 5, 5}, {4, 1, 12, 12}};
  for (const Case& c : cases) {
    const int32_t id = Audio_CreateBufferSound(buffer, c.type, 8000, 0, c.length, c.channels);
    ASSERT_GE(id, kAudioBufferSoundBase) << c.type << "/" << c.channels << "/" << c.length;
    AudioBufferInfo info;
    ASSERT_TRUE(AudioOut_GetBufferInfo(uint32_t(Audio_GetSound(id)->alBuffer), &info));
    EXPECT_EQ(info.bytes, c.bytes) << c.type << "/" << c.channels << "/" << c.length;
  }
}

// A gain fade runs at the engine's frame for a sound of each table that fades: an asset, a buffer
// sound and a play queue.
TEST_F(BufferSoundTest, AFadeRunsForASoundOfEveryTable) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(800, 128));
  const struct {
    const char* name;
    int32_t id;
  } rows[] = {{"asset", kTone},
              {"buffer sound", Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0)},
              {"play queue", Audio_CreatePlayQueue(1, 8000, 0)}};
  for (const auto& r : rows) {
    ASSERT_NE(Audio_GetSound(r.id), nullptr) << r.name;
    Audio_SoundGain(r.id, 0, 0);
    Audio_SoundGain(r.id, 1, 330);  // ten frames at 30 a second
    for (int i = 0; i < 5; ++i) Audio_Tick();
    EXPECT_GT(Audio_GetSound(r.id)->gain, 0.3f) << r.name;
    EXPECT_LT(Audio_GetSound(r.id)->gain, 0.7f) << r.name;
    for (int i = 0; i < 5; ++i) Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_GetSound(r.id)->gain, 1.0f) << r.name;
  }
}

// Buffer sounds take the ids from 100000 and play queues those from 200000, 100000 of each: once
// every id of its range is in use a new one is refused with its message, so that no id names a
// sound of the next range; a slot freed in a full table is taken again.
TEST_F(BufferSoundTest, AFullIdRangeRefusesTheNextSoundAndReusesAFreedSlot) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(100, 128));
  const struct {
    const char* name;
    std::vector<std::unique_ptr<CAudioSound>>* table;
    int32_t base;
    std::function<int32_t()> make;
    const char* told;
  } rows[] = {
      {"buffer sound", &g_Audio.bufferSounds, kAudioBufferSoundBase,
       [&] { return Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0); },
       "audio_create_buffer_sound: every buffer sound id is in use"},
      {"play queue", &g_Audio.playQueues, kAudioPlayQueueBase, [] { return Audio_CreatePlayQueue(1, 8000, 0); },
       "audio_create_play_queue: every play queue id is in use"},
  };
  for (const auto& r : rows) {
    r.table->clear();
    r.table->resize(kAudioPlayQueueBase - kAudioBufferSoundBase - 1);
    for (auto& slot : *r.table) slot = std::make_unique<CAudioSound>();
    // The last id of the range is still free.
    EXPECT_EQ(r.make(), r.base + 99999) << r.name;
    const int32_t uses = Buffer_Get(buffer)->useCount;
    EXPECT_FALSE(Logged(r.told)) << r.name;
    EXPECT_EQ(r.make(), -1) << r.name;
    EXPECT_TRUE(Logged(r.told)) << r.name;
    EXPECT_EQ(r.table->size(), size_t(100000)) << r.name;
    EXPECT_EQ(Buffer_Get(buffer)->useCount, uses) << r.name << ": a refused sound takes no use of the buffer";
    (*r.table)[5].reset();
    EXPECT_EQ(r.make(), r.base + 5) << r.name;
    r.table->clear();
  }
}

TEST_F(BufferSoundTest, BadArgumentsAreRefusedWithTheirMessages) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(100, 0));
  const int32_t empty = Buffer_Create(0, 1, 1);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 2, 8000, 0, 0, 0), -1);
  EXPECT_TRUE(ErrorSaid("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)"));
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 3), -1);
  EXPECT_TRUE(ErrorSaid("channels should be audio_mono, audio_stereo, or audio_3d"));
  EXPECT_EQ(Audio_CreateBufferSound(77, 1, 8000, 0, 0, 0), -1);
  EXPECT_TRUE(Logged("audio_create_buffer_sound: Invalid buffer id: 77"));
  EXPECT_EQ(Audio_CreateBufferSound(empty, 1, 8000, 0, 0, 0), -1);
  EXPECT_TRUE(Logged("not queueing data, buffer " + std::to_string(empty) + " is empty"));
  EXPECT_TRUE(g_Audio.bufferSounds.empty());
}

TEST_F(BufferSoundTest, SlotsGrowBySixteenAndFreedSlotsAreReused) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(64, 128));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0), 100000 + i);
  EXPECT_EQ(g_Audio.bufferSounds.size(), 16u);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0), 100016);
  EXPECT_EQ(g_Audio.bufferSounds.size(), 32u);
  EXPECT_TRUE(Audio_FreeBufferSound(100003));
  EXPECT_EQ(Audio_GetSound(100003), nullptr);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0), 100003);
  EXPECT_FALSE(Audio_FreeBufferSound(100020));
  EXPECT_FALSE(Audio_FreeBufferSound(99999));
}

TEST_F(BufferSoundTest, TheSoundHoldsItsBufferUntilFreed) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(64, 128));
  const int32_t a = Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0);
  const int32_t b = Audio_CreateBufferSound(buffer, 1, 8000, 0, 0, 0);
  EXPECT_EQ(Buffer_Get(buffer)->useCount, 2);
  EXPECT_EQ(Audio_GetSound(a)->bufferIndex, buffer);
  // The bytes were copied: the buffer may change afterwards without touching the sound.
  Buffer_Get(buffer)->data[0] = 0;
  EXPECT_TRUE(Audio_FreeBufferSound(a));
  EXPECT_EQ(Buffer_Get(buffer)->useCount, 1);
  // A sound whose buffer has gone frees without touching any buffer.
  Buffer_Delete(buffer);
  EXPECT_TRUE(Audio_FreeBufferSound(b));
}

TEST_F(BufferSoundTest, ABufferSoundPlaysItsSamples) {
  const int32_t buffer = BufSndMakeBuffer(BufSndToneS16(44100, 2));
  const int32_t id = Audio_CreateBufferSound(buffer, 4, 44100, 0, 0, 1);
  const int32_t voice = Audio_PlaySound(id, 1, false);
  ASSERT_GT(voice, kAudioVoiceBase);
  EXPECT_TRUE(Audio_IsPlaying(voice));
  const auto mix = Render(8820);
  EXPECT_NEAR(Frequency(mix, 0), 441, 10);
  EXPECT_NEAR(Frequency(mix, 1), 441, 10);
  EXPECT_GT(Rms(mix, 0), 0.1);
  // Freeing it stops its voice at once.
  EXPECT_TRUE(Audio_FreeBufferSound(id));
  EXPECT_FALSE(Audio_IsPlaying(voice));
  EXPECT_LT(Rms(Render(4410), 0), 1e-3);
}

TEST_F(BufferSoundTest, BuiltinsReachTheBufferSounds) {
  EnsureRegistered("audio_create_buffer_sound", RegisterAudioBuiltins);
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(2000, 128));
  const TestValue id = CallBuiltin("audio_create_buffer_sound", {buffer, 1, 500, 0, 0, 0});
  EXPECT_EQ(id.Real(), 100000);
  EXPECT_NEAR(CallBuiltin("audio_sound_length", {id}).Real(), 2.0, 1e-6);
  EXPECT_EQ(CallBuiltin("audio_free_buffer_sound", {id}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_free_buffer_sound", {id}).Real(), 0);
}

// An output error left pending by an earlier call is told, under this call's first label, before
// the sound's buffer is made (making it would clear the error unseen); the sound is still made.
TEST_F(BufferSoundTest, AnErrorLeftPendingIsToldBeforeTheBufferIsMade) {
  const int32_t buffer = BufSndMakeBuffer(std::vector<uint8_t>(400, 128));
  AudioOut_SetSource(0x7FFFFFF0u, AudioParam::kGain, 1.0f);  // no such source: the output's "invalid name"
  const int32_t sound = Audio_CreateBufferSound(buffer, 1, 22050, 0, 0, 0);
  EXPECT_GE(sound, kAudioBufferSoundBase);
  EXPECT_TRUE(Logged("OpenAL error: 40961 (Audio_CreateBufferSound(1))"));
  EXPECT_FALSE(Logged("(Audio_CreateBufferSound(2))"));
  EXPECT_EQ(AudioOut_TakeError(), 0);
}
