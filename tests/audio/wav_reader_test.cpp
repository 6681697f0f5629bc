// The WAV reader over good and damaged images.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/wav_reader.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/wav_fuzz_body.h"

namespace {

std::vector<uint8_t> Patched(std::vector<uint8_t> image, size_t at, std::vector<uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) image[at + i] = bytes[i];
  return image;
}

}  // namespace

TEST(WavReader, ReadsTheFormatsTheMixerTakes) {
  struct Case {
    int32_t channels, bits, rate;
  } cases[] = {{1, 16, 44100}, {2, 16, 22050}, {1, 8, 11025}, {2, 8, 48000}};
  for (const Case& c : cases) {
    const auto image = MakeToneWav(440, 0.1, 0.5, c.rate, c.channels, c.bits);
    WavPcm pcm;
    ASSERT_TRUE(Wav_Read(image.data(), uint32_t(image.size()), &pcm)) << c.channels << "x" << c.bits;
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.bits, c.bits);
    EXPECT_EQ(pcm.rate, c.rate);
    EXPECT_EQ(pcm.bytes, uint32_t(int32_t(0.1 * c.rate) * c.channels * c.bits / 8));
    EXPECT_EQ(pcm.samples, image.data() + 44);
  }
}

TEST(WavReader, SkipsOtherChunksAndKeepsWholeFramesOfAShortDataChunk) {
  auto image = MakeToneWav(440, 0.01, 0.5);
  // A "LIST" chunk of odd length (padded) between the format and the data.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  image.insert(image.begin() + 36, list.begin(), list.end());
  WavPcm pcm;
  ASSERT_TRUE(Wav_Read(image.data(), uint32_t(image.size()), &pcm));
  EXPECT_EQ(pcm.bytes, 882u);
  // Cut the image one byte into a frame: only whole frames remain.
  ASSERT_TRUE(Wav_Read(image.data(), uint32_t(image.size() - 5), &pcm));
  EXPECT_EQ(pcm.bytes, 876u);
}

TEST(WavReader, RefusesWhatItCannotPlay) {
  const auto good = MakeToneWav(440, 0.01, 0.5);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"not RIFF", Patched(good, 0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", Patched(good, 8, {'A', 'V', 'I', ' '})},
      {"compressed format", Patched(good, 20, {2, 0})},
      {"three channels", Patched(good, 22, {3, 0})},
      {"24-bit samples", Patched(good, 34, {24, 0})},
      {"zero rate", Patched(good, 24, {0, 0, 0, 0})},
      {"format chunk past the end", Patched(good, 16, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"data before format", Patched(good, 12, {'d', 'a', 't', 'a'})},
      {"empty data", Patched(good, 40, {0, 0, 0, 0})},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
  };
  for (const Case& c : cases) {
    WavPcm pcm;
    EXPECT_FALSE(Wav_Read(c.image.data(), uint32_t(c.image.size()), &pcm)) << c.what;
  }
  WavPcm pcm;
  EXPECT_FALSE(Wav_Read(nullptr, 0, &pcm));
}

// The extensible header: a format chunk of at least 40 bytes whose sub-format names the real format.
TEST(WavReader, TheExtensibleHeaderIsReadByItsSubFormat) {
  const auto plain = MakeToneWav(440, 0.01, 0.5, 22050, 2, 16);
  const auto extensible = [&](uint32_t size, uint16_t subFormat) {
    std::vector<uint8_t> image = Patched(plain, 16, {uint8_t(size), 0, 0, 0});
    image = Patched(image, 20, {0xFE, 0xFF});
    // The size of the extension, the valid bits, the speaker mask, then the sub-format's identifier.
    std::vector<uint8_t> more = {22, 0, 16, 0, 3, 0, 0, 0, uint8_t(subFormat), uint8_t(subFormat >> 8)};
    more.resize(size - 16 + (size & 1), 0x11);  // an odd chunk is padded to an even length
    image.insert(image.begin() + 36, more.begin(), more.end());
    return image;
  };
  for (const uint32_t size : {40u, 42u}) {
    const auto image = extensible(size, 1);
    WavPcm pcm;
    ASSERT_TRUE(Wav_Read(image.data(), uint32_t(image.size()), &pcm)) << size;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.bits, 16);
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.bytes, uint32_t(220 * 4));
    EXPECT_EQ(pcm.samples, image.data() + 44 + (size - 16));
  }
  WavPcm pcm;
  const auto shortOne = extensible(39, 1);
  EXPECT_FALSE(Wav_Read(shortOne.data(), uint32_t(shortOne.size()), &pcm)) << "too short for its sub-format";
  const auto floats = extensible(40, 3);
  EXPECT_FALSE(Wav_Read(floats.data(), uint32_t(floats.size()), &pcm)) << "floating-point samples";
}

TEST(WavReader, ReplaysTheFuzzSeeds) {
  const auto seeds = FuzzCorpus_Read("wav");
  ASSERT_FALSE(seeds.empty());
  int readable = 0;
  for (const CorpusSeed& seed : seeds) {
    WavPcm pcm;
    const bool ok = Wav_Read(seed.bytes.data(), uint32_t(seed.bytes.size()), &pcm);
    readable += ok ? 1 : 0;
    // The body traps on any view outside the image or in a format the mixer refuses.
    wav_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size());
  }
  EXPECT_EQ(readable, int(seeds.size()) - 1) << "every seed but the compressed one reads";
}
