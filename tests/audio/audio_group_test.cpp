// Audio groups on a loopback output: a group's sounds live in "audiogroup%d.dat" beside the game
// data, are loaded on the group's loader thread, raise the load event once the main thread sees
// the loader's end, refuse to play until then, and are freed again by an unload once silent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/audio_group.h"
#include "audio/builtins_audio.h"
#include "ds/ds_access.h"
#include "gamedata/asset_records.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"
#include "support/map_text.h"
#include "support/temp_folder.h"

namespace {

struct GroupEvent {
  int subtype;
  std::string type, groupId;
};
std::vector<GroupEvent> g_groupEvents;
void GroupDispatch(int subtype) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  g_groupEvents.push_back({subtype, MapText(map, "type").value_or("<none>"), MapText(map, "group_id").value_or("<none>")});
}

void GroupPut32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void GroupPut32At(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A group file: "FORM", total size, "AUDO", chunk size, then the entry list and the entries,
// every offset counted from the start of the file.
std::vector<uint8_t> GroupFile(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> out = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0, 0, 0, 0};
  GroupPut32(out, static_cast<uint32_t>(entries.size()));
  const size_t table = out.size();
  out.resize(out.size() + 4 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    GroupPut32At(out, table + 4 * i, static_cast<uint32_t>(out.size()));
    GroupPut32(out, static_cast<uint32_t>(entries[i].size()));
    out.insert(out.end(), entries[i].begin(), entries[i].end());
  }
  GroupPut32At(out, 4, static_cast<uint32_t>(out.size() - 8));
  GroupPut32At(out, 12, static_cast<uint32_t>(out.size() - 16));
  return out;
}

double GroupRms(const std::vector<float>& mix) {
  double sum = 0;
  for (float v : mix) sum += double(v) * v;
  return mix.empty() ? 0.0 : std::sqrt(sum / double(mix.size()));
}

class AudioGroupTest : public testing::Test {
 protected:
  // Group 1 holds two sounds in its file; group 2 one sound whose file the tests write (or not).
  enum : int32_t { kMain = 0, kGroupTone = 1, kGroupQuiet = 2, kOther = 3, kGroupStem = 4, kSoundCount = 5 };

  void SetUp() override {
    AudioTest_CaptureLines();
    g_groupEvents.clear();
    LoadSave_SetFolders(folder_.Path().c_str(), folder_.Path().c_str());
    main_ = MakeToneWav(441, 0.5, 0.5);
    tone_ = MakeToneWav(441, 1.0, 0.5);
    quiet_ = MakeToneWav(882, 0.5, 0.25);
    AssetRecords_Clear();
    g_AssetRecords.audioGroups = {{true, "audiogroup_default"}, {true, "agMusic"}, {true, "agOther"}};
    auto& sounds = g_AssetRecords.sounds;
    sounds.assign(kSoundCount, SoundRecord());
    sounds[kMain] = SoundRecord{true, "aMain", 101, ".wav", "aMain", 0, 1.0f, 1.0f, 0, 0};
    sounds[kGroupTone] = SoundRecord{true, "aGroupTone", 101, ".wav", "aGroupTone", 0, 1.0f, 1.0f, 1, 0};
    sounds[kGroupQuiet] = SoundRecord{true, "aGroupQuiet", 101, ".wav", "aGroupQuiet", 0, 0.5f, 1.0f, 1, 1};
    sounds[kOther] = SoundRecord{true, "aOther", 101, ".wav", "aOther", 0, 1.0f, 1.0f, 2, 0};
    sounds[kGroupStem] = SoundRecord{true, "aGroupStem", 102, ".ogg", "aGroupStem.ogg", 0, 1.0f, 1.0f, 1, 2};
    g_AssetRecords.audio.push_back({true, main_.data(), static_cast<uint32_t>(main_.size())});
    ASSERT_TRUE(AudioGroup_Load());
    ASSERT_NO_FATAL_FAILURE(AudioTest_StartOnLoopback());
    Async_SetEventDispatch(GroupDispatch);
    EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
  }

  void TearDown() override {
    AudioTest_ExpectOutputHoldsTheEngines();
    Sound_QuitHardware();
    Async_DeleteAll();
    Async_SetEventDispatch(nullptr);
    AssetRecords_Clear();
    AudioTest_StopCapturingLines();
  }

  void WriteGroupOne() {
    const auto bytes = GroupFile({tone_, quiet_});
    ASSERT_TRUE(WriteTestFile(folder_ / "audiogroup1.dat", std::string(bytes.begin(), bytes.end())));
  }

  // Runs the engine's frame until the group is loaded; false when it never is.
  static bool TickUntilLoaded(int32_t group) {
    return AudioTest_WaitFor([group] {
      Audio_Tick();
      return AudioGroup_State(group) == kAudioGroupLoaded;
    }, 5);
  }

  static double Call(const char* name, std::initializer_list<TestValue> args) { return CallBuiltin(name, args).Real(); }

  TempFolder folder_{"audiogroup"};
  std::vector<uint8_t> main_, tone_, quiet_;
};

TEST_F(AudioGroupTest, TheContainerRecordsMakeOneGroupEachWithTheirSounds) {
  EXPECT_EQ(3, AudioGroup_Count());
  EXPECT_TRUE(AudioTest_Logged("AudioGroup_Load()"));
  EXPECT_EQ("agMusic", CallBuiltin("audio_group_name", {1}).Text());
  EXPECT_EQ("audiogroup_default", CallBuiltin("audio_group_name", {0}).Text());
  EXPECT_EQ("<undefined>", CallBuiltin("audio_group_name", {3}).Text());
  EXPECT_EQ("<undefined>", CallBuiltin("audio_group_name", {-1}).Text());
  // Sounds of other groups have no data until their group is loaded.
  EXPECT_EQ(nullptr, Audio_GetSound(kGroupTone)->embedded);
  EXPECT_NE(nullptr, Audio_GetSound(kMain)->embedded);
  EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(1));
}

// The records of another game's data replace every group of the last, each name its new one, none
// kept beside them: fewer groups, one group, none.
TEST_F(AudioGroupTest, AnotherGamesRecordsReplaceEveryGroupOfTheLast) {
  const struct {
    const char* name;
    std::vector<AudioGroupRecord> records;
  } cases[] = {{"two groups", {{true, "audiogroup_default"}, {true, "agVoices"}}},
               {"the default group alone", {{true, "audiogroup_default"}}},
               {"none", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_AssetRecords.audioGroups = c.records;
    ASSERT_TRUE(AudioGroup_Load());
    EXPECT_EQ(int32_t(c.records.size()), AudioGroup_Count());
    for (size_t i = 1; i < c.records.size(); ++i) {
      EXPECT_EQ(c.records[i].name, CallBuiltin("audio_group_name", {int(i)}).Text());
      EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(int32_t(i)));
    }
    EXPECT_EQ("<undefined>", CallBuiltin("audio_group_name", {int(c.records.size())}).Text());
  }
}

TEST_F(AudioGroupTest, ALoadRunsOnTheLoaderAndRaisesOneEventWhenTheMainThreadSeesItsEnd) {
  WriteGroupOne();
  EXPECT_EQ(1.0, Call("audio_group_load", {1}));
  EXPECT_EQ(kAudioGroupLoading, AudioGroup_State(1));
  EXPECT_TRUE(AudioTest_Logged("Audio group 1 -> Loading..."));
  // A second load is refused while the first is loading.
  EXPECT_EQ(0.0, Call("audio_group_load", {1}));
  const double progress = Call("audio_group_load_progress", {1});
  EXPECT_GE(progress, 0.0);
  EXPECT_LE(progress, 100.0);
  EXPECT_EQ(0.0, Call("audio_group_is_loaded", {1}));
  ASSERT_TRUE(TickUntilLoaded(1));
  EXPECT_TRUE(AudioTest_Logged("Audio group 1 -> Loaded"));
  EXPECT_EQ(1.0, Call("audio_group_is_loaded", {1}));
  EXPECT_EQ(100.0, Call("audio_group_load_progress", {1}));
  EXPECT_EQ(0.0, Call("audio_group_load", {1}));  // and while it is loaded

  Async_ProcessRequests();
  ASSERT_EQ(1u, g_groupEvents.size());
  EXPECT_EQ(kAudioGroupLoadEventSubtype, g_groupEvents[0].subtype);
  EXPECT_EQ("audiogroup_load", g_groupEvents[0].type);
  EXPECT_EQ("1", g_groupEvents[0].groupId);
  Audio_Tick();
  Async_ProcessRequests();
  EXPECT_EQ(1u, g_groupEvents.size());

  // The sounds now play their data from the group file.
  EXPECT_GT(Call("audio_play_sound", {kGroupTone, 1, 0}), 400000.0);
  std::vector<float> mix(2 * 4096);
  AudioOut_Render(mix.data(), 4096);
  EXPECT_GT(GroupRms(mix), 0.1);
}

// An empty slot among the sounds, and a sound naming a group the game does not have, belong to no
// group: the groups' own sounds are counted and loaded as before, and neither is touched.
TEST_F(AudioGroupTest, AnEmptySlotAndASoundOfNoGroupBelongToNone) {
  Sound_QuitHardware();
  auto& sounds = g_AssetRecords.sounds;
  sounds.push_back(SoundRecord());  // slot 5: empty
  sounds.push_back(SoundRecord{true, "aStray", 101, ".wav", "aStray", 0, 1.0f, 1.0f, 9, 0});
  sounds.push_back(SoundRecord{true, "aBelow", 101, ".wav", "aBelow", 0, 1.0f, 1.0f, -2, 0});
  ASSERT_TRUE(AudioGroup_Load());
  ASSERT_NO_FATAL_FAILURE(AudioTest_StartOnLoopback());
  ASSERT_EQ(nullptr, Audio_GetSound(5));
  ASSERT_NE(nullptr, Audio_GetSound(6));
  EXPECT_EQ(9, Audio_GetSound(6)->group);
  WriteGroupOne();
  EXPECT_EQ(1.0, Call("audio_group_load", {1}));
  ASSERT_TRUE(TickUntilLoaded(1));
  EXPECT_NE(nullptr, Audio_GetSound(kGroupTone)->embedded);
  EXPECT_NE(nullptr, Audio_GetSound(kGroupQuiet)->embedded);
  EXPECT_EQ(nullptr, Audio_GetSound(6)->embedded);
  EXPECT_EQ(0.0, Call("audio_group_load", {9}));
}

TEST_F(AudioGroupTest, ASoundOfAGroupThatIsNotLoadedDoesNotPlay) {
  struct Case {
    const char* builtin;
    double expected;
  };
  for (const Case& c : {Case{"audio_play_sound", -1.0}, Case{"audio_play_sound_at", 0.0}}) {
    AudioTest_CaptureLines();
    const double result = std::strcmp(c.builtin, "audio_play_sound") == 0
                              ? Call(c.builtin, {kGroupTone, 1, 0})
                              : Call(c.builtin, {kGroupTone, 0, 0, 0, 100, 300, 1, 0, 1});
    EXPECT_EQ(c.expected, result) << c.builtin;
    EXPECT_TRUE(AudioTest_Logged("aGroupTone: Audio Group 1 is not loaded")) << c.builtin;
  }
  // Nor in a sync group.
  AudioTest_CaptureLines();
  const double group = Call("audio_create_sync_group", {0});
  ASSERT_GE(group, 0.0);
  EXPECT_EQ(-1.0, Call("audio_play_in_sync_group", {group, kGroupStem, 0, 0}));
  EXPECT_TRUE(AudioTest_Logged("aGroupStem: Audio Group 1 is not loaded"));
  // Nor while its group is still loading.
  WriteGroupOne();
  ASSERT_TRUE(AudioGroup_LoadGroup(1));
  // Loaded is only set by the frame that sees the loader's end.
  EXPECT_EQ(kAudioGroupLoading, AudioGroup_State(1));
  EXPECT_EQ(-1.0, Call("audio_play_sound", {kGroupTone, 1, 0}));
  // The default group always plays.
  EXPECT_GT(Call("audio_play_sound", {kMain, 1, 0}), 400000.0);
}

TEST_F(AudioGroupTest, BadIndexesAndEmptyGroupsAreRefused) {
  EXPECT_EQ(0.0, Call("audio_group_load", {0}));
  EXPECT_EQ(0.0, Call("audio_group_load", {-1}));
  EXPECT_EQ(0.0, Call("audio_group_load", {3}));
  EXPECT_EQ(0.0, Call("audio_group_unload", {0}));
  EXPECT_EQ(0.0, Call("audio_group_unload", {1}));  // not loaded
  EXPECT_EQ(1.0, Call("audio_group_is_loaded", {0}));
  EXPECT_EQ(0.0, Call("audio_group_is_loaded", {7}));
  EXPECT_EQ(100.0, Call("audio_group_load_progress", {0}));
  EXPECT_EQ(0.0, Call("audio_group_load_progress", {1}));
  EXPECT_EQ(0.0, Call("audio_group_load_progress", {9}));
}

TEST_F(AudioGroupTest, AMissingOrMalformedFileLeavesTheGroupUnloadedWithItsMessage) {
  EXPECT_EQ(0.0, Call("audio_group_load", {2}));
  EXPECT_TRUE(AudioTest_Logged("Failed to load audiogroup2.dat"));
  EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(2));

  struct Case {
    const char* what;
    size_t at;       // byte to change, or the size to cut the file to when `cut`
    uint32_t value;  // the word written there
    bool cut;
  };
  const Case cases[] = {
      {"first chunk is not AUDO", 8, 0x4F444E53u /* "SNDO" */, false},
      {"chunk size zero", 12, 0, false},
      {"chunk runs past the file", 12, 0x7FFFFFF0u, false},
      {"entry count too large for the chunk", 16, 0x10000000u, false},
      {"entry offset past the file", 20, 0x7FFFFFF0u, false},
      {"entry length past the file", 24, 0x7FFFFFF0u, false},
      {"file shorter than its header", 10, 0, true},
  };
  const auto good = GroupFile({tone_});
  for (const Case& c : cases) {
    AudioTest_CaptureLines();
    std::vector<uint8_t> bytes = good;
    if (c.cut) bytes.resize(c.at);
    else GroupPut32At(bytes, c.at, c.value);
    ASSERT_TRUE(WriteTestFile(folder_ / "audiogroup2.dat", std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(0.0, Call("audio_group_load", {2})) << c.what;
    EXPECT_TRUE(AudioTest_Logged("Format error loading audiogroup2.dat")) << c.what;
    EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(2)) << c.what;
    EXPECT_EQ(nullptr, Audio_GetSound(kOther)->embedded) << c.what;
  }
  // The untouched file loads.
  ASSERT_TRUE(WriteTestFile(folder_ / "audiogroup2.dat", std::string(good.begin(), good.end())));
  EXPECT_EQ(1.0, Call("audio_group_load", {2}));
  EXPECT_TRUE(TickUntilLoaded(2));
}

// A chunk or an entry that says it ends one byte past the file's end is refused; one that ends at
// the file's last byte loads.
TEST_F(AudioGroupTest, ARecordEndingOneBytePastTheFileIsRefused) {
  const auto good = GroupFile({tone_});
  const uint32_t chunk = uint32_t(good.size() - 16), entry = uint32_t(tone_.size());
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
    bool loads;
  } cases[] = {
      {"chunk one byte past the end", 12, chunk + 1, false},
      {"entry one byte past the end", 24, entry + 1, false},
      {"entry one byte short of the end", 24, entry - 1, true},
      {"chunk and entry to the last byte", 12, chunk, true},
  };
  for (const auto& c : cases) {
    AudioTest_CaptureLines();
    std::vector<uint8_t> bytes = good;
    GroupPut32At(bytes, c.at, c.value);
    ASSERT_TRUE(WriteTestFile(folder_ / "audiogroup2.dat", std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(c.loads ? 1.0 : 0.0, Call("audio_group_load", {2})) << c.what;
    EXPECT_EQ(!c.loads, AudioTest_Logged("Format error loading audiogroup2.dat")) << c.what;
    if (c.loads) {
      EXPECT_TRUE(TickUntilLoaded(2)) << c.what;
      EXPECT_EQ(1.0, Call("audio_group_unload", {2})) << c.what;
      EXPECT_TRUE(AudioTest_WaitFor([] {
        Audio_Tick();
        return AudioGroup_State(2) == kAudioGroupUnloaded;
      }, 3)) << c.what;
    } else {
      EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(2)) << c.what;
    }
  }
}

TEST_F(AudioGroupTest, AnUnloadWaitsUntilTheGroupIsSilentThenFreesItsData) {
  WriteGroupOne();
  ASSERT_TRUE(AudioGroup_LoadGroup(1));
  ASSERT_TRUE(TickUntilLoaded(1));
  const double voice = Call("audio_play_sound", {kGroupTone, 1, 1});
  ASSERT_GT(voice, 400000.0);
  EXPECT_EQ(1.0, Call("audio_group_unload", {1}));
  EXPECT_EQ(kAudioGroupUnloading, AudioGroup_State(1));
  EXPECT_EQ(0.0, Call("audio_group_load_progress", {1})) << "unloading, its loader kept";
  EXPECT_EQ(0.0, Call("audio_group_unload", {1}));
  EXPECT_EQ(0.0, Call("audio_group_load", {1}));
  // The voice was stopped silently: the frame that completes the stop still finds it playing.
  Audio_Tick();
  EXPECT_EQ(kAudioGroupUnloading, AudioGroup_State(1));
  Audio_Tick();
  EXPECT_EQ(kAudioGroupUnloaded, AudioGroup_State(1));
  EXPECT_TRUE(AudioTest_Logged("Audio group 1 -> Unloaded"));
  EXPECT_EQ(0.0, Call("audio_group_load_progress", {1})) << "unloaded, its loader kept";
  EXPECT_EQ(-1, Audio_GetSound(kGroupTone)->alBuffer);
  EXPECT_EQ(nullptr, Audio_GetSound(kGroupTone)->embedded);
  EXPECT_EQ(-1.0, Call("audio_play_sound", {kGroupTone, 1, 0}));
  // And it loads again.
  EXPECT_EQ(1.0, Call("audio_group_load", {1}));
  ASSERT_TRUE(TickUntilLoaded(1));
  EXPECT_GT(Call("audio_play_sound", {kGroupTone, 1, 0}), 400000.0);
}

TEST_F(AudioGroupTest, StopAllAndGainActOnTheGroupsSoundsOnly) {
  WriteGroupOne();
  ASSERT_TRUE(AudioGroup_LoadGroup(1));
  ASSERT_TRUE(TickUntilLoaded(1));
  const double inGroup = Call("audio_play_sound", {kGroupTone, 1, 1});
  const double outside = Call("audio_play_sound", {kMain, 1, 1});
  CallBuiltin("audio_group_set_gain", {1, 0.25, 0});
  EXPECT_NEAR(0.25, Call("audio_sound_get_gain", {kGroupTone}), 1e-6);
  EXPECT_NEAR(0.25, Call("audio_sound_get_gain", {kGroupQuiet}), 1e-6);
  EXPECT_NEAR(1.0, Call("audio_sound_get_gain", {kMain}), 1e-6);
  CallBuiltin("audio_group_stop_all", {1});
  Audio_Tick();
  Audio_Tick();
  EXPECT_EQ(0.0, Call("audio_is_playing", {inGroup}));
  EXPECT_EQ(1.0, Call("audio_is_playing", {outside}));
}

// Whole decoding stands in for a slow preparation: it holds the loader inside the first sound
// for a while, so the shutdown below certainly meets a loader that is still running.
std::atomic<int> g_groupDecodes{0};
std::atomic<bool> g_groupDecodeEnded{false};
uint32_t GroupSlowDecode(CAudioSound*) {
  ++g_groupDecodes;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  g_groupDecodeEnded = true;
  return 0;
}

TEST_F(AudioGroupTest, ShutdownStopsAndJoinsALoaderStillPreparingItsSounds) {
  std::vector<std::vector<uint8_t>> entries(8, std::vector<uint8_t>{'O', 'g', 'g', 'S'});
  const auto bytes = GroupFile(entries);
  ASSERT_TRUE(WriteTestFile(folder_ / "audiogroup1.dat", std::string(bytes.begin(), bytes.end())));
  auto& sounds = g_AssetRecords.sounds;
  for (int32_t i = 0; i < 8; ++i)
    sounds.push_back(SoundRecord{true, "aDecoded", 103, ".ogg", "aDecoded", 0, 1.0f, 1.0f, 1, i});
  ASSERT_TRUE(Audio_Load());
  ASSERT_TRUE(Audio_WAVs(0));
  Audio_Prepare();
  g_groupDecodes = 0;
  g_groupDecodeEnded = false;
  const auto decodeWhole = g_AudioStreams.decodeWhole;
  g_AudioStreams.decodeWhole = GroupSlowDecode;
  ASSERT_TRUE(AudioGroup_LoadGroup(1));
  ASSERT_TRUE(AudioTest_WaitFor([] { return g_groupDecodes.load() > 0; }, 5));
  Sound_QuitHardware();
  // The loader was waited for before its group went, and it stopped after the sound it was on.
  EXPECT_TRUE(g_groupDecodeEnded.load());
  EXPECT_EQ(1, g_groupDecodes.load());
  EXPECT_EQ(0, AudioGroup_Count());
  g_AudioStreams.decodeWhole = decodeWhole;
}

TEST_F(AudioGroupTest, WithoutGroupsOnlyTheDefaultGroupExistsAndIsLoaded) {
  Sound_QuitHardware();
  AssetRecords_Clear();
  auto& sounds = g_AssetRecords.sounds;
  sounds.assign(1, SoundRecord{true, "aMain", 101, ".wav", "aMain", 0, 1.0f, 1.0f, 4, 0});
  g_AssetRecords.audio.push_back({true, main_.data(), static_cast<uint32_t>(main_.size())});
  ASSERT_TRUE(AudioGroup_Load());
  ASSERT_TRUE(Audio_Load());
  ASSERT_TRUE(Audio_WAVs(0));
  Sound_InitHardware(false, true);
  Audio_Prepare();
  EXPECT_EQ(0, AudioGroup_Count());
  for (int group : {1, 2, 5}) EXPECT_EQ(0.0, Call("audio_group_load", {group}));
  EXPECT_EQ(1.0, Call("audio_group_is_loaded", {0}));
  EXPECT_EQ(0.0, Call("audio_group_is_loaded", {1}));
  EXPECT_EQ(100.0, Call("audio_group_load_progress", {0}));
  EXPECT_EQ("<undefined>", CallBuiltin("audio_group_name", {0}).Text());
  // The sound's own group index does not matter: everything belongs to group 0.
  EXPECT_GT(Call("audio_play_sound", {0, 1, 0}), 400000.0);
}

}  // namespace
