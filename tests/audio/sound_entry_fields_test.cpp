// Every word of a sound's entry in the container reaches what each sound layer builds of it, the
// fields found from the entry record itself (support/record_fields.h): a reader that drops one word
// fails that word's row, and a word a layer rightly leaves alone is named with its reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_engine.h"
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

}  // namespace

TEST(SoundEntryFields, TheLegacyTableCarriesEveryWordOfAnEntry) {
  ExpectEveryFieldCarried<SoundRecord>(BaseEntry(), DescribeLegacy);
  Sound_FreeTable();
}

// The engine starts every sound at pitch 1 and chooses how to play it by its kind, so the entry's
// pitch word, its extension and its effects are the legacy layer's alone.
TEST(SoundEntryFields, TheAudioEngineCarriesEveryWordItReads) {
  const std::vector<SoundRecord> savedRecords = g_AssetRecords.sounds;
  auto savedAssets = std::move(g_Audio.assets);
  auto savedNames = std::move(g_Audio.names);
  ExpectEveryFieldCarried<SoundRecord>(BaseEntry(), DescribeEngine,
                                       {{3, "the engine plays by the kind, not the extension"},
                                        {5, "the engine has no effects"},
                                        {7, "the engine starts every sound at pitch 1"}});
  g_AssetRecords.sounds = savedRecords;
  g_Audio.assets = std::move(savedAssets);
  g_Audio.names = std::move(savedNames);
}
