// Ogg sounds on a loopback output: what the decoder gives matches the tone that was encoded,
// streams loop without a gap, end when their last block has played, seek, and refuse what the
// output cannot play. The Ogg files are encoded for the test by a program of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/ogg_audio.h"
#include "gamedata/asset_records.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "platform/audio/ogg_decoder.h"
#include "platform/fs/fs.h"
#include "support/fuzz_corpus.h"
#include "support/temp_folder.h"
#include "tests/fuzz/ogg_fuzz_body.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr double kBaseHz = 441.0;  // 100 samples a period at 44100 Hz

TempFolder& OggFolder() {
  static TempFolder folder("ogg");
  return folder;
}

// An Ogg file of sine tones (channel c at (c + 1) × 441 Hz, amplitude 0.5), encoded once per shape.
const std::vector<uint8_t>& OggTone(int32_t channels, int32_t frames) {
  static std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> made;
  auto& bytes = made[{channels, frames}];
  if (!bytes.empty()) return bytes;
  const std::string path = OggFolder() / ("tone_" + std::to_string(channels) + "_" + std::to_string(frames) + ".ogg");
  const std::string command = std::string(DW_OGG_TONE_PROGRAM) + " '" + path + "' " + std::to_string(kRate) + " " +
                              std::to_string(channels) + " " + std::to_string(frames);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<unsigned char> read;
  EXPECT_TRUE(Fs_ReadWhole(path.c_str(), &read)) << path;
  bytes.assign(read.begin(), read.end());
  return bytes;
}

double Tone(int32_t channel, int64_t frame) {
  return 0.5 * std::sin(2 * M_PI * kBaseHz * (channel + 1) * double(frame) / kRate);
}

// The amplitude and phase of a sine of `hz` in one channel of a stereo mix, fitted by least
// squares over [from, to); the result is the fitted wave.
struct SineFit {
  double a = 0, b = 0, w = 0;
  double At(size_t frame) const { return a * std::sin(w * double(frame)) + b * std::cos(w * double(frame)); }
  double Amplitude() const { return std::hypot(a, b); }
};
SineFit FitSine(const std::vector<float>& mix, int channel, double hz, size_t from, size_t to) {
  SineFit f;
  f.w = 2 * M_PI * hz / kRate;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (size_t i = from; i < to; ++i) {
    const double s = std::sin(f.w * double(i)), c = std::cos(f.w * double(i)), y = mix[2 * i + channel];
    ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
  }
  const double det = ss * cc - sc * sc;
  f.a = (ys * cc - yc * sc) / det;
  f.b = (yc * ss - ys * sc) / det;
  return f;
}

double WorstError(const std::vector<float>& mix, int channel, const SineFit& f, size_t from, size_t to) {
  double worst = 0;
  for (size_t i = from; i < to; ++i) worst = std::max(worst, std::abs(mix[2 * i + channel] - f.At(i)));
  return worst;
}

class OggStreamTest : public testing::Test {
 protected:
  enum : int32_t { kLoop, kShort, kWhole, kMusic, kMissing, kWide, kWideWhole, kEmpty, kGarbage, kDamaged, kDamagedStream, kCount };
  static constexpr int32_t kLoopFrames = 10000;  // a whole number of periods, not of blocks
  static constexpr int32_t kShortFrames = 13230;

  void SetUp() override {
    AudioTest_CaptureLines();
    const std::vector<uint8_t>* images[] = {&OggTone(1, kLoopFrames), &OggTone(1, kShortFrames), &OggTone(2, kRate / 2),
                                            &OggTone(3, 4410), &OggTone(1, 0), &Garbage(), &Damaged(), &Holed()};
    ASSERT_TRUE(
        Fs_WriteWhole((OggFolder() / "mTheme.ogg").c_str(), OggTone(2, kRate).data(), OggTone(2, kRate).size()));
    LoadSave_SetFolders(OggFolder().Path().c_str(), OggFolder().Path().c_str());
    AssetRecords_Clear();
    auto& sounds = g_AssetRecords.sounds;
    sounds.assign(kCount, SoundRecord());
    auto record = [&](int32_t index, const char* name, int32_t kind, const char* file, int32_t audio) {
      sounds[index] = SoundRecord{true, name, kind, ".ogg", file, 0, 1.0f, 1.0f, 0, audio};
    };
    record(kLoop, "aLoop", 102, "aLoop.ogg", 0);
    record(kShort, "aShort", 102, "aShort.ogg", 1);
    record(kWhole, "aWhole", 103, "aWhole.ogg", 2);
    record(kMusic, "mTheme", 100, "mTheme.ogg", -1);
    record(kMissing, "mGone", 100, "mGone.ogg", -1);
    record(kWide, "aWide", 102, "aWide.ogg", 3);
    record(kWideWhole, "aWideWhole", 103, "aWideWhole.ogg", 3);
    record(kEmpty, "aEmpty", 102, "aEmpty.ogg", 4);
    record(kGarbage, "aGarbage", 103, "aGarbage.ogg", 5);
    record(kDamaged, "aDamaged", 103, "aDamaged.ogg", 6);
    record(kDamagedStream, "aDamagedStream", 102, "aDamagedStream.ogg", 7);
    for (const auto* image : images)
      g_AssetRecords.audio.push_back({true, image->data(), static_cast<uint32_t>(image->size())});
    ASSERT_NO_FATAL_FAILURE(AudioTest_StartOnLoopback());
  }

  void TearDown() override {
    AudioTest_ExpectOutputHoldsTheEngines();
    Sound_QuitHardware();
    AssetRecords_Clear();
    AudioTest_StopCapturingLines();
  }

  static bool Logged(const std::string& text) { return AudioTest_Logged(text); }

  // Bytes that are no Ogg stream at all.
  static const std::vector<uint8_t>& Garbage() {
    static const std::vector<uint8_t> bytes(4096, 0x5A);
    return bytes;
  }
  // A second of a mono tone with bytes in its middle written over: the pages there fail their
  // checks and the decoder meets a hole.
  static const std::vector<uint8_t>& Damaged() {
    static const std::vector<uint8_t> bytes = [] {
      std::vector<uint8_t> b = OggTone(1, kRate);
      for (size_t i = b.size() / 2; i < b.size() / 2 + 64; ++i) b[i] ^= 0xFF;
      return b;
    }();
    return bytes;
  }

  // Twenty seconds of a mono tone with one page in the middle left out: the stream opens whole, and
  // the decoder meets the hole where the page is missing.
  static const std::vector<uint8_t>& Holed() {
    static const std::vector<uint8_t> bytes = [] {
      std::vector<uint8_t> b = OggTone(1, 20 * kRate);
      std::vector<size_t> pages;
      for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') pages.push_back(i);
      EXPECT_GE(pages.size(), 6u) << "pages";
      if (pages.size() < 6) return b;
      const size_t cut = pages.size() / 2;
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(pages[cut]), b.begin() + static_cast<std::ptrdiff_t>(pages[cut + 1]));
      return b;
    }();
    return bytes;
  }

  // Lets the thread serving the source finish two whole cycles: whatever was posted before is done.
  static void Settle(int32_t sourceIndex) {
    const uint32_t from = OggAudio_Cycles(sourceIndex);
    ASSERT_TRUE(AudioTest_WaitFor([&] { return OggAudio_Cycles(sourceIndex) >= from + 2; }, 3));
  }

  // Renders the mix in small steps, each only once the thread has put back every block the
  // source has played (or the stream has ended), so that the loopback output (which never waits) cannot run the stream
  // dry.
  static std::vector<float> RenderStream(int32_t sourceIndex, int32_t frames) {
    const uint32_t source = g_Audio.sources[sourceIndex];
    std::vector<float> mix(2 * size_t(frames));
    constexpr int32_t kStep = 512;
    for (int32_t at = 0; at < frames; at += kStep) {
      EXPECT_TRUE(AudioTest_WaitFor([&] {
        const int32_t open = OggAudio_OpenState(sourceIndex);
        return AudioOut_ProcessedBuffers(source) == 0 &&
               (AudioOut_QueuedBuffers(source) == 2 || (open != 1 && open != 2));
      }, 3)) << "frame "
          << at;
      AudioOut_Render(mix.data() + 2 * size_t(at), std::min(kStep, frames - at));
    }
    return mix;
  }

  static CAudioVoice* VoiceOf(int32_t voiceId) { return Audio_FindVoice(voiceId); }

  // Plays the sound and waits until its source plays: the voice's id and the source's index.
  static void StartStream(int32_t sound, bool loop, int32_t* voice, int32_t* sourceIndex) {
    *voice = Audio_PlaySound(sound, 1, loop);
    CAudioVoice* record = VoiceOf(*voice);
    ASSERT_NE(record, nullptr);
    *sourceIndex = record->sourceIndex;
    const uint32_t source = g_Audio.sources[*sourceIndex];
    ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 3));
  }

  // Runs the engine's frame until the voice record is free again; false when it never is.
  static bool TickUntilReleased(CAudioVoice* record) {
    return AudioTest_WaitFor([&] {
      Audio_Tick();
      return !record->active;
    }, 3);
  }
};

// Opening by path: a stream opens with its code at 0 whatever the caller's variable held, a file
// that cannot be opened leaves the code at 0, one that is no stream gives the library's code, and
// a caller that wants no code passes none.
TEST_F(OggStreamTest, OpeningAFileByPathTellsItsCodeOnlyWhereTheLibrarySpoke) {
  const std::string tone = OggFolder() / "open_tone.ogg", garbage = OggFolder() / "open_garbage.ogg";
  ASSERT_TRUE(Fs_WriteWhole(tone.c_str(), OggTone(1, kShortFrames).data(), OggTone(1, kShortFrames).size()));
  ASSERT_TRUE(Fs_WriteWhole(garbage.c_str(), Garbage().data(), Garbage().size()));
  int error = 99;
  OggDecoder* d = OggDec_OpenFile(tone.c_str(), &error);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(error, 0);
  OggDec_Close(d);
  error = 99;
  EXPECT_EQ(OggDec_OpenFile((OggFolder() / "no_such.ogg").c_str(), &error), nullptr);
  EXPECT_EQ(error, 0);
  error = 0;
  EXPECT_EQ(OggDec_OpenFile(garbage.c_str(), &error), nullptr);
  EXPECT_NE(error, 0);
  d = OggDec_OpenFile(tone.c_str(), nullptr);
  ASSERT_NE(d, nullptr);
  OggDec_Close(d);
  EXPECT_EQ(OggDec_OpenFile(garbage.c_str(), nullptr), nullptr);
}

TEST_F(OggStreamTest, DecoderGivesTheEncodedToneInEveryChannel) {
  for (int32_t channels : {1, 2}) {
    const auto& image = OggTone(channels, kRate / 2);
    CAudioSound sound;
    sound.compressed = true;
    sound.oggData = image.data();
    sound.oggLength = uint32_t(image.size());
    OggAudio_ReadInfo(&sound);
    EXPECT_EQ(sound.rate, kRate);
    EXPECT_EQ(sound.channels, channels);
    EXPECT_EQ(sound.totalSamples, kRate / 2);
    EXPECT_FLOAT_EQ(sound.length, 0.5f);

    // The platform decoder over a plain memory source: 16-bit interleaved frames of the tone.
    struct Cursor {
      const std::vector<uint8_t>* bytes;
      size_t at = 0;
    } cursor{&image};
    OggDataSource src;
    src.read = [](void* dst, size_t size, size_t count, void* user) {
      auto* c = static_cast<Cursor*>(user);
      const size_t n = std::min(size * count, c->bytes->size() - c->at);
      std::memcpy(dst, c->bytes->data() + c->at, n);
      c->at += n;
      return n;
    };
    int error = 0;
    OggDecoder* d = OggDec_OpenSource(&cursor, src, &error);
    ASSERT_NE(d, nullptr) << error;
    std::vector<int16_t> pcm(size_t(kRate / 2) * channels + 64);
    size_t bytes = 0;
    for (long n; (n = OggDec_Read(d, reinterpret_cast<uint8_t*>(pcm.data()) + bytes, 4096)) > 0;) bytes += size_t(n);
    OggDec_Close(d);
    ASSERT_EQ(bytes, size_t(kRate / 2) * channels * 2);
    double worst = 0;
    for (int64_t f = 0; f < kRate / 2; ++f)
      for (int32_t c = 0; c < channels; ++c)
        worst = std::max(worst, std::abs(pcm[size_t(f) * channels + c] / 32768.0 - Tone(c, f)));
    EXPECT_LT(worst, 0.02) << channels << " channel(s)";
  }
}

// The decoder learns a sound's length from the end of its bytes: a sound held in memory, long
// enough that the decoder has read only its start when it asks, gives its whole length.
TEST_F(OggStreamTest, ASoundInMemoryGivesItsWholeLength) {
  for (int32_t frames : {kRate / 2, 20 * kRate}) {
    const auto& image = OggTone(2, frames);
    CAudioSound sound;
    sound.compressed = true;
    sound.oggData = image.data();
    sound.oggLength = uint32_t(image.size());
    OggAudio_ReadInfo(&sound);
    EXPECT_EQ(sound.totalSamples, frames) << image.size() << " bytes";
    EXPECT_NEAR(sound.length, double(frames) / kRate, 1e-4) << image.size() << " bytes";
  }
}

// A sound held in memory rewinds to its very first byte: the cursor takes a seek to offset 0
// (from the start, from where it stands, from the end), and the decoder reads the same frames
// again after going back there.
TEST_F(OggStreamTest, ASoundInMemorySeeksBackToItsFirstByte) {
  const auto& image = OggTone(2, kRate / 4);
  OggMemoryCursor cursor;
  cursor.data = image.data();
  cursor.length = uint32_t(image.size());
  int code = 0;
  OggDecoder* d = OggAudio_OpenMemory(&cursor, &code);
  ASSERT_NE(d, nullptr) << code;
  EXPECT_EQ(OggDec_TotalSamples(d), kRate / 4);
  const auto readFrames = [d](std::vector<int16_t>& pcm) {
    size_t bytes = 0;
    for (long n; bytes < pcm.size() * 2 &&
                 (n = OggDec_Read(d, reinterpret_cast<uint8_t*>(pcm.data()) + bytes, int(pcm.size() * 2 - bytes))) > 0;)
      bytes += size_t(n);
    return bytes;
  };
  std::vector<int16_t> first(4096), rest(size_t(kRate) / 2), again(4096);
  EXPECT_EQ(readFrames(first), first.size() * 2);
  EXPECT_EQ(readFrames(rest), (size_t(kRate) / 4 * 2 - first.size()) * 2);
  EXPECT_EQ(OggDec_RawSeek(d, 0), 0);
  EXPECT_EQ(readFrames(again), again.size() * 2);
  EXPECT_EQ(again, first);
  OggDec_Close(d);
}

// Decoding at load meets bytes that are no Ogg stream: the failure is told and no buffer is made,
// so the sound plays nothing. Bytes damaged partway are refused the same way, or give fewer samples
// than the whole, told as a size short of it.
TEST_F(OggStreamTest, DecodeAtLoadOfBadBytesIsToldAndMakesNoWholeSound) {
  EXPECT_TRUE(Logged("opening ogg stream for aGarbage.ogg"));
  EXPECT_EQ(Audio_GetSound(kGarbage)->alBuffer, 0);
  const int32_t voice = Audio_PlaySound(kGarbage, 1, false);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  std::vector<float> mix(2 * 2048);
  AudioOut_Render(mix.data(), 2048);
  EXPECT_FLOAT_EQ(*std::max_element(mix.begin(), mix.end()), 0.0f);

  // The damaged bytes: refused when they open, or fewer samples than the whole, told as such.
  const uint32_t damaged = uint32_t(Audio_GetSound(kDamaged)->alBuffer);
  if (Logged("opening ogg stream for aDamaged.ogg")) {
    EXPECT_EQ(damaged, 0u);
  } else {
    EXPECT_TRUE(Logged("Ogg unexpected decompressed size"));
    AudioBufferInfo info;
    ASSERT_TRUE(AudioOut_GetBufferInfo(damaged, &info));
    EXPECT_LT(info.bytes, kRate * 2) << "less than the whole second";
  }
}

TEST_F(OggStreamTest, DecodeAtLoadMakesOneBufferOfTheWholeSound) {
  const CAudioSound* whole = Audio_GetSound(kWhole);
  ASSERT_GT(whole->alBuffer, 0);
  AudioBufferInfo info;
  ASSERT_TRUE(AudioOut_GetBufferInfo(uint32_t(whole->alBuffer), &info));
  EXPECT_EQ(info.bytes, kRate / 2 * 4);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.bits, 16);
  EXPECT_EQ(info.rate, kRate);
  EXPECT_TRUE(Logged("Decoding ogg aWhole.ogg ..."));
  EXPECT_FALSE(Logged("Ogg unexpected decompressed size"));
}

TEST_F(OggStreamTest, LoopingStreamWrapsToItsStartWithoutAGap) {
  const int32_t voice = Audio_PlaySound(kLoop, 1, true);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  const int32_t s = record->sourceIndex;
  ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(g_Audio.sources[s]) == AudioSourceState::kPlaying; }, 3));
  // Four and a bit trips round the 10,000-frame sound, across block ends and wraps alike.
  constexpr int32_t kFrames = 42048;
  const auto mix = RenderStream(s, kFrames);
  const size_t fitFrom = 2048;  // past the mixer's start ramp
  const SineFit fit = FitSine(mix, 0, kBaseHz, fitFrom, fitFrom + kLoopFrames);
  EXPECT_GT(fit.Amplitude(), 0.2);
  // One wave fits every trip: a sample dropped or repeated at a wrap or a block end would shift
  // the phase after it by about 0.02 at this level; the codec's own error stays near 0.005.
  EXPECT_LT(WorstError(mix, 0, fit, fitFrom, kFrames), 0.01);
  EXPECT_LT(WorstError(mix, 1, fit, fitFrom, kFrames), 0.01);  // a mono stream sits in the middle
  EXPECT_TRUE(Audio_IsPlaying(voice));

  Settle(s);
  EXPECT_GE(OggAudio_BlocksConsumed(s), kFrames / (kOggBlockBytes / 2));
  EXPECT_EQ(OggAudio_OpenState(s), 2);
  EXPECT_NEAR(Audio_GetTrackPos(voice), double(kFrames % kLoopFrames) / kRate, 0.002);
}

// A stream that runs dry, its queued blocks all played before the next was ready (here one render
// of more frames than it had queued), is started again once its blocks are back, and is heard.
TEST_F(OggStreamTest, AStreamThatRanDryPlaysOnOnceItsBlocksAreBack) {
  int32_t voice = 0, s = 0;
  ASSERT_NO_FATAL_FAILURE(StartStream(kLoop, true, &voice, &s));
  const uint32_t source = g_Audio.sources[s];
  ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 3));
  std::vector<float> dry(2 * size_t(3 * kOggBlockBytes));
  AudioOut_Render(dry.data(), 3 * kOggBlockBytes);
  EXPECT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(source) == AudioSourceState::kPlaying; }, 3))
      << "the stream stayed stopped";
  const auto mix = RenderStream(s, 8192);
  EXPECT_GT(FitSine(mix, 0, kBaseHz, 2048, 8192).Amplitude(), 0.2);
  EXPECT_TRUE(Audio_IsPlaying(voice));
}

// A silent stop of a streamed voice waits for the stream to let go; a stream slow to answer (here
// one never told, as on a loaded machine) keeps the voice past the stop's frames, and it must stay
// silent, not come back at its earlier gain once the stop's count is done.
TEST_F(OggStreamTest, ASilentlyStoppedStreamStaysSilentWhileItsStreamHoldsOn) {
  int32_t voice = 0, s = 0;
  ASSERT_NO_FATAL_FAILURE(StartStream(kLoop, true, &voice, &s));
  CAudioVoice* record = VoiceOf(voice);
  const AudioStreamOps installed = g_AudioStreams;
  g_AudioStreams.stop = nullptr;
  Audio_StopSound(voice);
  for (int frame = 0; frame < 4; ++frame) {
    Audio_Tick();
    EXPECT_EQ(AudioOut_GetSource(g_Audio.sources[s], AudioParam::kGain), 0.0f) << "frame " << frame;
    EXPECT_EQ(Audio_SoundGetGain(voice), 0.0) << "frame " << frame;
  }
  EXPECT_TRUE(record->active) << "the stream was never told, so the voice is still held";
  g_AudioStreams = installed;
  Audio_StopVoice(record, true);
  EXPECT_TRUE(TickUntilReleased(record));
}

TEST_F(OggStreamTest, OneShotStreamLivesUntilItsLastBlockHasPlayed) {
  const int32_t voice = Audio_PlaySound(kShort, 1, false);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  const int32_t s = record->sourceIndex;
  ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(g_Audio.sources[s]) == AudioSourceState::kPlaying; }, 3));
  const auto playing = RenderStream(s, kShortFrames - 1000);
  const SineFit fit = FitSine(playing, 0, kBaseHz, 2048, size_t(kShortFrames - 1000));
  EXPECT_GT(fit.Amplitude(), 0.2);
  Settle(s);
  Audio_Tick();
  EXPECT_TRUE(Audio_IsPlaying(voice));  // the last block is still queued
  EXPECT_EQ(OggAudio_OpenState(s), 3);  // the decoder has nothing more

  const auto tail = RenderStream(s, 4096);
  EXPECT_TRUE(TickUntilReleased(record));
  EXPECT_FALSE(Audio_IsPlaying(voice));
  const auto after = RenderStream(s, 2048);
  EXPECT_FLOAT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
}

// A looping stream that gives no sample even from its start is tried from the start once, not
// for ever: its voice ends and the thread serving it goes on with its cycles.
TEST_F(OggStreamTest, ALoopingStreamWithNoSamplesEnds) {
  const int32_t voice = Audio_PlaySound(kEmpty, 1, true);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  const int32_t s = record->sourceIndex;
  const uint32_t from = OggAudio_Cycles(s);
  if (!AudioTest_WaitFor([&] { return OggAudio_Cycles(s) >= from + 2; }, 3)) {
    // The thread is stuck in the stream: closing the engine would wait for it for ever.
    std::fprintf(stderr, "the thread serving an empty looping stream never finished a cycle\n");
    std::_Exit(1);
  }
  EXPECT_TRUE(TickUntilReleased(record));
  EXPECT_FALSE(Audio_IsPlaying(voice));
  EXPECT_EQ(OggAudio_OpenState(s), 0);
}

// A stream that meets damaged pages while it plays tells the decoder's error, and its voice
// ends rather than playing on from wherever the decoder stands.
TEST_F(OggStreamTest, AStreamMeetingDamagedPagesTellsTheDecodersError) {
  const int32_t voice = Audio_PlaySound(kDamagedStream, 1, false);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  const int32_t s = record->sourceIndex;
  ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(g_Audio.sources[s]) == AudioSourceState::kPlaying; }, 3));
  RenderStream(s, 20 * kRate);
  // The thread's lines reach the log on the engine's frame.
  EXPECT_TRUE(AudioTest_WaitFor([&] {
    Audio_Tick();
    return Logged("ov_read error: -");
  }, 3));
  EXPECT_TRUE(TickUntilReleased(record));
}

TEST_F(OggStreamTest, StreamedFileBesideTheProgramPlaysAndAMissingOneStartsNothing) {
  EXPECT_NEAR(Audio_GetLength(kMusic), 1.0, 1e-6);
  const int32_t voice = Audio_PlaySound(kMusic, 1, true);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Audio_GetSound(kMusic)->path, OggFolder() / "mTheme.ogg");
  const int32_t s = record->sourceIndex;
  ASSERT_TRUE(AudioTest_WaitFor([&] { return AudioOut_State(g_Audio.sources[s]) == AudioSourceState::kPlaying; }, 3));
  const auto mix = RenderStream(s, 8192);
  // A stereo stream keeps its channels apart: 441 Hz on the left, 882 Hz on the right.
  EXPECT_GT(FitSine(mix, 0, kBaseHz, 2048, 8192).Amplitude(), 0.2);
  EXPECT_GT(FitSine(mix, 1, 2 * kBaseHz, 2048, 8192).Amplitude(), 0.2);
  EXPECT_LT(FitSine(mix, 0, 2 * kBaseHz, 2048, 8192).Amplitude(), 0.05);

  const int32_t missing = Audio_PlaySound(kMissing, 1, false);
  EXPECT_TRUE(Logged("COggAudio::PlaySound- could not find audio file for sound mGone.ogg"));
  EXPECT_FALSE(Audio_IsPlaying(missing));
  EXPECT_LT(Audio_GetLength(kMissing), 0);
  EXPECT_TRUE(Logged("can't find file for mGone.ogg at "));
}

TEST_F(OggStreamTest, MoreThanTwoChannelsAreRefusedWithAMessage) {
  EXPECT_EQ(Audio_GetSound(kWideWhole)->alBuffer, 0);
  EXPECT_TRUE(Logged("Ogg sound aWideWhole.ogg has 3 channels at 44100 Hz: only mono and stereo are played"));
  EXPECT_TRUE(Logged("opening ogg stream for aWideWhole.ogg"));

  const int32_t voice = Audio_PlaySound(kWide, 1, false);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  Settle(record->sourceIndex);
  EXPECT_TRUE(TickUntilReleased(record));
  EXPECT_TRUE(Logged("): Ogg sound aWide.ogg has 3 channels"));
  EXPECT_EQ(AudioOut_State(g_Audio.sources[record->sourceIndex]), AudioSourceState::kInitial);
}

TEST_F(OggStreamTest, SourcesAreSharedOutOverFourThreadsStartedOnFirstUse) {
  ASSERT_EQ(g_Audio.sources.size(), 128u);
  for (int32_t s : {0, 1, 2, 3}) EXPECT_FALSE(OggAudio_ThreadStarted(s));
  for (int32_t s : {0, 1, 2, 3}) EXPECT_EQ(OggAudio_Cycles(s), 0u);
  // No thread serves a source below the first: it has run nothing and started nothing.
  EXPECT_EQ(OggAudio_Cycles(-1), 0u);
  EXPECT_FALSE(OggAudio_ThreadStarted(-1));
  // Source 5 is channel 1 of thread 1; each of the four threads serves 32 sources.
  EXPECT_EQ(OggAudio_PlaySound(5, Audio_GetSound(kLoop), true, 0.0f), 1);
  EXPECT_TRUE(OggAudio_ThreadStarted(1));
  EXPECT_TRUE(OggAudio_ThreadStarted(125));
  EXPECT_FALSE(OggAudio_ThreadStarted(4));
  EXPECT_EQ(OggAudio_ChannelOf(125), 31);
  EXPECT_EQ(OggAudio_ChannelOf(4), -1);  // its thread has not started
  Settle(5);
  EXPECT_FALSE(OggAudio_Finished(5));
  EXPECT_EQ(AudioOut_State(g_Audio.sources[5]), AudioSourceState::kPlaying);
  OggAudio_Stop(5);
  EXPECT_EQ(OggAudio_PendingCommand(5), kOggCommandStop);
  Settle(5);
  EXPECT_TRUE(OggAudio_Finished(5));
  EXPECT_EQ(AudioOut_State(g_Audio.sources[5]), AudioSourceState::kStopped);
  EXPECT_EQ(AudioOut_QueuedBuffers(g_Audio.sources[5]), 0);
}

TEST_F(OggStreamTest, StopPostedBeforeThePlayWasTakenStillFreesTheVoice) {
  const int32_t voice = Audio_PlaySound(kLoop, 1, true);
  CAudioVoice* record = VoiceOf(voice);
  ASSERT_NE(record, nullptr);
  Audio_StopAll(true);  // written over the pending play at once
  EXPECT_TRUE(TickUntilReleased(record));
  Settle(record->sourceIndex);
  EXPECT_EQ(OggAudio_OpenState(record->sourceIndex), 0);
  const auto mix = RenderStream(record->sourceIndex, 2048);
  EXPECT_FLOAT_EQ(*std::max_element(mix.begin(), mix.end()), 0.0f);
}

TEST_F(OggStreamTest, SeekWhilePausedStaysPausedAtTheNewPosition) {
  int32_t voice = -1, s = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kMusic, true, &voice, &s));
  const uint32_t source = g_Audio.sources[s];
  RenderStream(s, 4096);
  Audio_PauseSound(voice, true);
  ASSERT_EQ(AudioOut_State(source), AudioSourceState::kPaused);
  ASSERT_EQ(0, AudioOut_TakeError());
  Audio_SetTrackPos(voice, 0.5);
  Settle(s);
  EXPECT_EQ(0, AudioOut_TakeError());
  EXPECT_EQ(AudioOut_State(source), AudioSourceState::kPaused);
  EXPECT_EQ(OggAudio_BlocksConsumed(s), 0);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.5, 1e-6);
  const auto quiet = RenderStream(s, 1024);
  EXPECT_FLOAT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0.0f);
  Audio_PauseSound(voice, false);
  RenderStream(s, 4410);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.6, 0.002);
}

// A streamed sound given a track position before it plays starts there; once it is set back to 0, the
// next voice starts from the beginning again.
TEST_F(OggStreamTest, AStreamedSoundsTrackPositionIsWhereItsVoicesStart) {
  // Half a second is 220.5 periods of the tone: heard from there it starts in the opposite phase.
  Audio_SetTrackPos(kMusic, 0.5);
  int32_t voice = -1, s = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kMusic, true, &voice, &s));
  const auto late = RenderStream(s, 4410);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.6, 0.002);
  const SineFit lateFit = FitSine(late, 0, kBaseHz, 2048, 4410);
  Audio_StopSound(voice);
  Audio_Tick();
  Audio_SetTrackPos(kMusic, 0);
  int32_t again = -1, s2 = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kMusic, true, &again, &s2));
  const auto early = RenderStream(s2, 4410);
  EXPECT_NEAR(Audio_GetTrackPos(again), 0.1, 0.002);
  const SineFit earlyFit = FitSine(early, 0, kBaseHz, 2048, 4410);
  ASSERT_GT(earlyFit.Amplitude(), 0.1);
  ASSERT_GT(lateFit.Amplitude(), 0.1);
  EXPECT_GT(earlyFit.a, 0.8 * earlyFit.Amplitude()) << earlyFit.a << " " << earlyFit.b;
  EXPECT_LT(lateFit.a, -0.8 * lateFit.Amplitude()) << lateFit.a << " " << lateFit.b;
}

// A seek while the stream plays takes back every block the source had queued: only the two blocks
// from the new position are queued after it, and the track goes on from there.
TEST_F(OggStreamTest, SeekWhilePlayingQueuesOnlyTheNewPositionsBlocks) {
  int32_t voice = -1, s = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kMusic, true, &voice, &s));
  const uint32_t source = g_Audio.sources[s];
  RenderStream(s, 4096);
  ASSERT_EQ(AudioOut_QueuedBuffers(source), 2);
  ASSERT_EQ(0, AudioOut_TakeError());
  Audio_SetTrackPos(voice, 0.5);
  Settle(s);
  // Taking the blocks back asked the output for no block more than it held.
  EXPECT_EQ(0, AudioOut_TakeError());
  EXPECT_EQ(AudioOut_QueuedBuffers(source), 2);
  EXPECT_EQ(AudioOut_State(source), AudioSourceState::kPlaying);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.5, 1e-6);
  RenderStream(s, 4410);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.6, 0.002);
}

// Near the end of a one-shot stream only one block is left to queue; a second seek there takes
// that one block back too, so the source never holds a block from before the seek.
TEST_F(OggStreamTest, ASeekTakesBackALoneQueuedBlock) {
  int32_t voice = -1, s = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kShort, false, &voice, &s));
  const uint32_t source = g_Audio.sources[s];
  // 0.25 s is frame 11025 of 13230: what is left fits one block.
  Audio_SetTrackPos(voice, 0.25);
  Settle(s);
  ASSERT_EQ(AudioOut_QueuedBuffers(source), 1);
  Audio_SetTrackPos(voice, 0.26);
  Settle(s);
  EXPECT_EQ(AudioOut_QueuedBuffers(source), 1);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.26, 1e-6);
}

// A seek to the very end of a one-shot stream finds nothing left to play and ends it, taking back
// every block it held and asking the output for no block more: no error is left with the output.
TEST_F(OggStreamTest, ASeekToTheEndEndsTheStreamAndLeavesTheOutputWithoutAnError) {
  int32_t voice = -1, s = -1;
  ASSERT_NO_FATAL_FAILURE(StartStream(kShort, false, &voice, &s));
  const uint32_t source = g_Audio.sources[s];
  ASSERT_EQ(0, AudioOut_TakeError());
  Audio_SetTrackPos(voice, 0.3);  // 13230 frames: the whole stream
  Settle(s);
  EXPECT_EQ(0, AudioOut_QueuedBuffers(source));
  EXPECT_NE(AudioSourceState::kPlaying, AudioOut_State(source));
  EXPECT_EQ(0, AudioOut_TakeError());
}

// A source number no streaming thread serves (below 0, or past the sources) starts nothing and
// answers as for a stream that has finished, with nothing open, waiting or played.
TEST_F(OggStreamTest, ASourceNoThreadServesAnswersAsFinished) {
  for (int32_t s : {-1, -7, 1 << 20}) {
    EXPECT_EQ(0, OggAudio_PlaySound(s, Audio_GetSound(kLoop), true, 0)) << s;
    OggAudio_Stop(s);
    OggAudio_Seek(s, 0.5f);
    OggAudio_PendingPause(s, true);
    EXPECT_TRUE(OggAudio_Finished(s)) << s;
    EXPECT_EQ(-1, OggAudio_ChannelOf(s)) << s;
    EXPECT_EQ(0, OggAudio_PendingCommand(s)) << s;
    EXPECT_EQ(0, OggAudio_BlocksConsumed(s)) << s;
    EXPECT_EQ(0, OggAudio_OpenState(s)) << s;
    EXPECT_EQ(0.0f, OggAudio_Position(s, Audio_GetSound(kLoop), true)) << s;
  }
}

TEST(OggReader, ReplaysTheFuzzSeeds) {
  const auto seeds = FuzzCorpus_Read("ogg");
  ASSERT_FALSE(seeds.empty());
  int32_t readable = 0;
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    if (ogg_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()) != 0) ++readable;
  }
  EXPECT_GT(readable, 0);  // the corpus holds sound streams as well as broken ones
}

// With every source busy with streams, a sound played from a buffer finds no voice however high
// its priority: a stream's source belongs to its streaming thread. Another stream may take one.
TEST_F(OggStreamTest, OnlyAnotherStreamMayTakeAStreamsVoice) {
  ASSERT_FALSE(Audio_GetSound(kWhole)->IsOgg());
  Audio_ChannelNum(4);
  std::vector<int32_t> streams;
  for (int i = 0; i < 4; ++i) streams.push_back(Audio_PlaySound(kLoop, 1, true));
  for (int32_t voice : streams) ASSERT_NE(VoiceOf(voice), nullptr);
  EXPECT_EQ(Audio_PlaySound(kWhole, 5, false), -1);
  for (int32_t voice : streams) EXPECT_TRUE(Audio_IsPlaying(voice)) << voice;
  const int32_t stream = Audio_PlaySound(kShort, 5, false);
  EXPECT_GT(stream, 0);
  EXPECT_FALSE(Audio_IsPlaying(streams[0]));  // the first of the equal lowest
  Audio_StopAll(true);
}

}  // namespace
