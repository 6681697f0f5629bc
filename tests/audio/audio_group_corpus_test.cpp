// Replays the audio group fuzzer's seeds under the sanitizers: the entries each file gives, or
// its refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/audio_group_fuzz_body.h"

namespace {

TEST(AudioGroupCorpus, SeedsGiveTheirEntriesOrAreRefused) {
  const struct {
    const char* seed;
    int entries;  // -1: refused
  } cases[] = {
      {"count_too_large", -1},
      {"cut_in_header", -1},
      {"entry_length_past_end", -1},
      {"entry_missing", 3},
      {"entry_offset_past_end", -1},
      {"not_a_wav", 2},
      {"not_audo", -1},
      {"two_sounds", 2},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("audio_group");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    EXPECT_EQ(audio_group_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size()), cases[i].entries);
  }
  // The WAV entries are whole sounds the reader takes.
  std::vector<AudioDataRecord> entries;
  std::vector<uint8_t> file = seeds.back().bytes;
  ASSERT_TRUE(AudioGroup_ReadEntries(file.data(), static_cast<uint32_t>(file.size()), &entries));
  WavPcm pcm;
  ASSERT_TRUE(Wav_Read(entries[1].data, entries[1].length, &pcm));
  EXPECT_EQ(pcm.bytes, 8u);
  EXPECT_EQ(pcm.rate, 22050);
}

}  // namespace
