// Every word of the container's audio entries (a sound, its wave data, an audio group) reaches what
// each sound layer builds of it, the fields found from the entry record itself
// (support/record_fields.h): a reader that drops one word fails that word's row, and a word a layer
// rightly leaves alone is named with its reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "audio/legacy_sound.h"
#include "gamedata/asset_records.h"
#include "support/record_fields.h"

namespace {

// A sound entry whose every word is away from what a fresh record holds, so that varying one word
// by a step lands on a value the readers treat differently (kind 0 plays whole, 1 streams; group 0
// is not preloaded by the legacy layer, 1 is).
SoundRecord BaseEntry() { return SoundRecord{true, "sndBase", 0, ".wav", "base.wav", 2, 0.5f, 0.25f, 0, 3}; }

std::string DescribeLegacy(const SoundRecord& entry) {
  Sound_InitTable();
  EXPECT_TRUE(Sound_Init({entry}));
  std::ostringstream out;
  const CLegacySound* s = Sound_Get(0);
  if (s == nullptr) return "absent";
  out << "name=" << Sound_GetName(0) << " kind=" << s->kind << " extension=" << s->extension
      << " file=" << s->fileName << " effects=" << s->effects << " volume=" << s->volume << " pan=" << s->pan
      << " preload=" << s->preload << " audio=" << s->audioIndex;
  return out.str();
}

std::string DescribeEngine(const SoundRecord& entry) {
  g_AssetRecords.sounds.assign(1, entry);
  EXPECT_TRUE(Audio_Load());
  if (g_Audio.assets.empty() || !g_Audio.assets[0]) return "absent";
  const CAudioSound& s = *g_Audio.assets[0];
  std::ostringstream out;
  out << "name=" << g_Audio.names[0] << " file=" << s.fileName << " gain=" << s.gain.load() << " pitch=" << s.pitch
      << " audio=" << s.audoIndex << " group=" << s.group << " streamed=" << s.streamed
      << " compressed=" << s.compressed << " decodeAtLoad=" << s.decodeAtLoad;
  return out.str();
}

// Wave data entries point into this block; the sound entries name entry 0 of the table.
const uint8_t kWave[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
AudioDataRecord BaseWave() { return AudioDataRecord{true, kWave, 8}; }

std::string DescribeData(const uint8_t* bytes, uint32_t length) {
  return bytes == nullptr ? "no data" : "at " + std::to_string(bytes - kWave) + " length " + std::to_string(length);
}

}  // namespace

TEST(AudioEntryFields, TheLegacyTableCarriesEveryWordOfAnEntry) {
  // The base entry's words read back as the entry gave them, not merely told apart.
  EXPECT_EQ(DescribeLegacy(BaseEntry()),
            "name=sndBase kind=0 extension=.wav file=base.wav effects=2 volume=0.5 pan=0.25 preload=0 audio=3");
  ExpectEveryFieldCarried<SoundRecord>(BaseEntry(), DescribeLegacy);
  Sound_FreeTable();
}

TEST(AudioEntryFields, TheLegacyTableTakesEveryWordOfAWaveEntry) {
  SoundRecord sound = BaseEntry();
  sound.audioIndex = 0;
  Sound_InitTable();
  ASSERT_TRUE(Sound_Init({sound}));
  const auto describe = [](const AudioDataRecord& wave) {
    EXPECT_TRUE(Wave_Init({wave}));
    const CLegacySound* s = Sound_Get(0);
    return s->hasWaveData ? DescribeData(s->waveData.bytes, s->waveData.size) : DescribeData(nullptr, 0);
  };
  EXPECT_EQ(describe(BaseWave()), "at 0 length 8");
  ExpectEveryFieldCarried<AudioDataRecord>(BaseWave(), describe);
  Sound_FreeTable();
}

// The engine starts every sound at pitch 1 and chooses how to play it by its kind, so the entry's
// pitch word, its extension and its effects are the legacy layer's alone.
TEST(AudioEntryFields, TheAudioEngineCarriesEveryWordItReads) {
  const std::vector<SoundRecord> savedRecords = g_AssetRecords.sounds;
  auto savedAssets = std::move(g_Audio.assets);
  auto savedNames = std::move(g_Audio.names);
  EXPECT_EQ(DescribeEngine(BaseEntry()),
            "name=sndBase file=base.wav gain=0.5 pitch=1 audio=3 group=0 streamed=0 compressed=0 decodeAtLoad=0");
  ExpectEveryFieldCarried<SoundRecord>(BaseEntry(), DescribeEngine,
                                       {{3, "the engine plays by the kind, not the extension"},
                                        {5, "the engine has no effects"},
                                        {7, "the engine starts every sound at pitch 1"}});
  g_AssetRecords.sounds = savedRecords;
  g_Audio.assets = std::move(savedAssets);
  g_Audio.names = std::move(savedNames);
}

TEST(AudioEntryFields, TheAudioEngineTakesEveryWordOfAWaveEntry) {
  const std::vector<SoundRecord> savedRecords = g_AssetRecords.sounds;
  auto savedAssets = std::move(g_Audio.assets);
  auto savedNames = std::move(g_Audio.names);
  SoundRecord sound = BaseEntry();
  sound.audioIndex = 0;
  g_AssetRecords.sounds.assign(1, sound);
  ASSERT_TRUE(Audio_Load());
  const auto describe = [](const AudioDataRecord& wave) {
    EXPECT_TRUE(Audio_WAVsFrom(0, &wave, 1));
    const CAudioSound& s = *g_Audio.assets[0];
    return DescribeData(s.embedded, s.embeddedLength);
  };
  EXPECT_EQ(describe(BaseWave()), "at 0 length 8");
  ExpectEveryFieldCarried<AudioDataRecord>(BaseWave(), describe);
  g_AssetRecords.sounds = savedRecords;
  g_Audio.assets = std::move(savedAssets);
  g_Audio.names = std::move(savedNames);
}

// The group chunk makes one group for every record it holds, an empty slot included.
TEST(AudioEntryFields, TheAudioEngineNamesEachGroupFromItsRecord) {
  const std::vector<AudioGroupRecord> saved = g_AssetRecords.audioGroups;
  const auto describe = [](const AudioGroupRecord& group) {
    g_AssetRecords.audioGroups.assign(1, group);
    EXPECT_TRUE(AudioGroup_Load());
    return std::to_string(AudioGroup_Count()) + " " + AudioGroup_Name(0);
  };
  EXPECT_EQ(describe(AudioGroupRecord{true, "agBase"}), "1 agBase");
  ExpectEveryFieldCarried<AudioGroupRecord>(AudioGroupRecord{true, "agBase"}, describe,
                                            {{0, "every record of the chunk makes a group"}});
  g_AssetRecords.audioGroups = saved;
  AudioGroup_Load();
}
