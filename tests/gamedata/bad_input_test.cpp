// The container comes from outside: every kind of damage ends the load with a reason and
// "Failed to load the game", leaves no table half-filled, and never crashes or hangs.
#include <gtest/gtest.h>

#include "audio/audio_engine.h"
#include "audio/audio_group.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <cstdint>

#include "font/font_table.h"
#include "gamedata/asset_records.h"
#include "gamedata/background_table.h"
#include "gamedata/container_fixture.h"
#include "gamedata/container_view.h"
#include "gamedata/game_data.h"
#include "gamedata/path_table.h"
#include "gamedata/script_table.h"
#include "main/game_data_load.h"
#include "room/time_line.h"
#include "core/console.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "sprite/sprite_table.h"

#include <sys/resource.h>

using container::GameDataDesc;
using testdata::FullGame;
using testdata::LoadedContainer;

namespace {

// Damages a complete game container in one place, loads it and checks that the load is refused
// with the expected reason and that the tables are empty afterwards. The damage is done either to
// the description, before the container is written, or to the finished bytes, through offsets
// noted while writing. Further tests cut the container at many lengths, change each byte in turn
// and measure that reading stops at the first fault. The tables and the last error are global, so
// what one load leaves behind is visible to the next check. This string collects the console
// output of a load.
std::string g_Log;
// Appends instead of replacing, so the expected line is found even when other lines follow it. The
// flag is not used.
void Capture(bool, const char* line) { g_Log += line; }

// True only if every table listed here holds nothing. After a load that succeeded and one that was
// refused, it also shows that the contents of the first are gone.
bool TablesAreEmpty() {
  return SpriteTable_Count() == 0 && RoomTable_Count() == 0 && ObjectTable_Count() == 0 && FontTable_Count() == 0 &&
         PathTable_Count() == 0 && ScriptTable_Count() == 0 && TimeLine_Count() == 0 && BackgroundTable_Count() == 0 &&
         g_AssetRecords.sounds.empty() && g_GameData.textureIds.empty() && Audio_GetSoundCount() == 0 &&
         AudioGroup_Count() == 0;
}

// Offset of entry `i` of the list at the start of a chunk's payload.
uint32_t EntryOffset(LoadedContainer& l, const char* tag, uint32_t i) {
  // The payload starts with a count word, hence the 4, followed by one four-byte offset per entry:
  // entry 1 is read at payload + 8. The value returned is itself an offset from the start of the
  // container, so callers add field offsets to it directly.
  return ReadU32At(l.Bytes().data() + l.Written().payloadOffsets.at(tag) + 4 + 4 * i);
}

// Overwrites four bytes in place and checks no bounds, so `at` has to leave room for a whole word.
void Put(LoadedContainer& l, uint32_t at, uint32_t value) { WriteU32At(l.Bytes().data() + at, value); }

// The damage is applied to the description, so the container is written around it with matching
// sizes and offsets, and only the meaning of one value is wrong.
struct DescCase {
  const char* name;
  std::function<void(GameDataDesc&)> damage;
  const char* reason;  // part of the recorded reason
};

class BadDescription : public ::testing::TestWithParam<DescCase> {};

TEST_P(BadDescription, FailsWithItsReason) {
  LoadedContainer loaded;
  // Each case starts from its own full description, so no damage carries over to another case.
  GameDataDesc d = FullGame();
  GetParam().damage(d);
  g_Log.clear();
  // The hook is global, so it is set just around the load and removed before the checks.
  Console_SetCaptureHook(Capture);
  EXPECT_FALSE(loaded.Load(d));
  Console_SetCaptureHook(nullptr);
  // Only a part of the reason has to match. The whole reason is printed on failure.
  EXPECT_NE(std::string::npos, std::string(GameData_LastError()).find(GetParam().reason)) << GameData_LastError();
  EXPECT_NE(std::string::npos, g_Log.find("Failed to load the game\n"));
  EXPECT_TRUE(TablesAreEmpty());
}

// The last argument makes each case's name part of its test's name, so the names have to be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadDescription,
    ::testing::Values(
        DescCase{"UnknownChunk",
                 [](GameDataDesc& d) {
                   // A well-formed chunk with a tag the loader does not know is refused, not
                   // skipped.
                   d.extraChunks.push_back({"ZZZZ", {1, 2, 3, 4}});
                 },
                 "unknown chunk"},
        DescCase{"ParentCycle", [](GameDataDesc& d) { d.objects[0]->parent = 1; }, "own ancestor"},
        DescCase{"SelfParent", [](GameDataDesc& d) { d.objects[1]->parent = 1; }, "own ancestor"},
        DescCase{"EventCodeOutsideTable",
                 [](GameDataDesc& d) {
                   // The table size is 64 and indices start at 0, so this is the first index past
                   // the end.
                   d.objects[1]->events[3] = {{0, {testdata::kScriptTableSize}}};
                 },
                 "code index 64"},
        DescCase{"NegativeEventCode",
                 [](GameDataDesc& d) {
                   d.objects[1]->events[3] = {{0, {-1}}};
                 },
                 "code index -1"},
        DescCase{"ScriptCodeOutsideTable", [](GameDataDesc& d) { d.scripts[0]->codeIndex = 1000; }, "SCPT: code index"},
        DescCase{"GlobalInitOutsideTable", [](GameDataDesc& d) { d.globalInit = {99}; }, "GLOB: code index"},
        DescCase{"RoomCodeOutsideTable", [](GameDataDesc& d) { d.rooms[0]->creationCode = -2; }, "ROOM: code index"},
        DescCase{"InstanceCodeOutsideTable", [](GameDataDesc& d) { d.rooms[0]->instances[1].creationCode = 64; },
                 "ROOM instance: code index"},
        DescCase{"TimelineCodeOutsideTable",
                 [](GameDataDesc& d) { d.timelines[0]->moments[0].event.actionCodes = {80}; }, "TMLN: code index"},
        DescCase{"EventWithoutAction",
                 [](GameDataDesc& d) {
                   // The event is there but its action list is empty, so there is no code index to
                   // take from it.
                   d.objects[0]->events[3] = {{0, {}}};
                 },
                 "without an action"},
        DescCase{"TexturePageOutOfRange", [](GameDataDesc& d) { d.pageEntries[1].page = 2; }, "names texture page 2"},
        DescCase{"NegativeTexturePage", [](GameDataDesc& d) { d.pageEntries[0].page = -1; }, "names texture page -1"},
        DescCase{"PagesWithoutTextures", [](GameDataDesc& d) { d.pages.clear(); }, "names texture page 0 of 0"},
        DescCase{"UnreadablePng", [](GameDataDesc& d) { d.pages[0].png.resize(40); }, "not a readable PNG"},
        DescCase{"NotPngAtAll", [](GameDataDesc& d) { d.pages[1].png = {'G', 'I', 'F', '8', '9', 'a', 0, 0}; },
                 "not a readable PNG"},
        DescCase{"RoomOrderNamesMissingRoom",
                 [](GameDataDesc& d) {
                   // Room 0 exists, so the order list is at fault only in its second entry.
                   d.header.roomOrder = {0, 5};
                 },
                 "room 5"},
        DescCase{"InstanceOfMissingObject", [](GameDataDesc& d) { d.rooms[0]->instances[0].object = 2; }, "object 2"},
        DescCase{"SoundWithMissingAudio", [](GameDataDesc& d) { d.sounds[0]->audioIndex = 3; }, "audio entry 3"},
        DescCase{"NegativeEventSubtype",
                 [](GameDataDesc& d) {
                   // Code index 1 lies inside the table, which leaves the subtype as the only
                   // fault.
                   d.objects[1]->events[7] = {{-4, {1}}};
                 },
                 "negative event subtype"}),
    [](const ::testing::TestParamInfo<DescCase>& info) { return std::string(info.param.name); });

// The damage is applied to the bytes of a container that has already loaded, which allows sizes,
// counts and offsets that contradict each other.
struct ByteCase {
  const char* name;
  std::function<void(LoadedContainer&)> damage;
  const char* reason;
};

class BadBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(BadBytes, FailsWithItsReason) {
  LoadedContainer loaded;
  // This load has to succeed: it supplies the bytes and offsets the damage works on, and it fills
  // the tables, so that finding them empty later means something.
  ASSERT_TRUE(loaded.Load(FullGame()));
  GetParam().damage(loaded);
  EXPECT_FALSE(loaded.LoadBytes(loaded.Bytes()));
  EXPECT_NE(std::string::npos, std::string(GameData_LastError()).find(GetParam().reason)) << GameData_LastError();
  EXPECT_TRUE(TablesAreEmpty());
}

// Added numbers such as 56 or 60 are field offsets within an entry. The huge counts also test the
// arithmetic of the bounds checks: 0x40000000 offsets of four bytes take 2^32 bytes, which is 0 in
// 32 bits and would seem to fit. 0xFFFFFFFF is -1 when read as a signed count.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadBytes,
    ::testing::Values(
        ByteCase{"SizeWordTooLarge", [](LoadedContainer& l) { Put(l, 4, ReadU32At(l.Bytes().data() + 4) + 1); },
                 "size word"},
        ByteCase{"SizeWordTooSmall", [](LoadedContainer& l) { Put(l, 4, 0); }, "size word"},
        ByteCase{"NotAContainer", [](LoadedContainer& l) { l.Bytes()[0] = 'X'; }, "FORM"},
        ByteCase{"TruncatedChunk",
                 [](LoadedContainer& l) {
                   l.Bytes().resize(l.Bytes().size() - 3);
                   // The size word at offset 4 counts what follows the first eight bytes. It is
                   // made to match the cut, or the load would already end with the size word
                   // reason and never reach the chunk.
                   Put(l, 4, static_cast<uint32_t>(l.Bytes().size() - 8));
                 },
                 "runs past the container"},
        // The last chunk ends one byte short of where its size word says.
        ByteCase{"LastChunkOneByteShort",
                 [](LoadedContainer& l) {
                   l.Bytes().pop_back();
                   Put(l, 4, static_cast<uint32_t>(l.Bytes().size() - 8));
                 },
                 "runs past the container"},
        ByteCase{"TruncatedChunkHeader",
                 [](LoadedContainer& l) {
                   // Two bytes after the last chunk are too few for a tag and a size word, which
                   // take eight.
                   l.Bytes().insert(l.Bytes().end(), {'A', 'B'});
                   Put(l, 4, static_cast<uint32_t>(l.Bytes().size() - 8));
                 },
                 "truncated chunk header"},
        ByteCase{"ChunkSizeHuge", [](LoadedContainer& l) { Put(l, 12, 0xFFFFFFF0u); }, "runs past the container"},
        ByteCase{"EntryOffsetOutsideFile",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("SPRT") + 8, 0xFFFFFF00u); },
                 "SPRT: name of sprite 1"},
        ByteCase{"SpriteNameOutsideFile", [](LoadedContainer& l) { Put(l, EntryOffset(l, "SPRT", 1), 0x7FFFFFF0u); },
                 "SPRT: name of sprite 1"},
        ByteCase{"StringWithoutItsNul",
                 [](LoadedContainer& l) {
                   // The entry's first word is the offset of the name's characters. The length of
                   // the name is stored in the four bytes before them.
                   uint32_t name = ReadU32At(l.Bytes().data() + EntryOffset(l, "SPRT", 1));
                   Put(l, name - 4, 100000);  // the stated length runs past the file
                 },
                 "SPRT: name"},
        ByteCase{"SpriteFrameCountHuge",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "SPRT", 1) + 56, 0x3FFFFFFFu); }, "frames of sprite 1"},
        ByteCase{"SpriteMaskCountHuge",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "SPRT", 1) + 60 + 3 * 4, 0x10000000u); },
                 "masks of sprite 1"},
        ByteCase{"SpriteFrameNotAPageEntry",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "SPRT", 1) + 60, EntryOffset(l, "SPRT", 1)); },
                 "lacks"},
        ByteCase{"SpriteFrameOddOffset",
                 [](LoadedContainer& l) {
                   // The offset lies inside the chunk, so a range check alone would accept it. It
                   // is refused because no record starts there.
                   Put(l, EntryOffset(l, "SPRT", 1) + 60, l.Written().payloadOffsets.at("TPAG") + 9);
                 },
                 "not a record"},
        ByteCase{"PathPointCountHuge", [](LoadedContainer& l) { Put(l, EntryOffset(l, "PATH", 0) + 16, 0x7FFFFFFFu); },
                 "points of path 0"},
        ByteCase{"PathPointCountNegative",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "PATH", 0) + 16, 0xFFFFFFFFu); }, "points of path 0"},
        ByteCase{"ListCountHuge",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("OBJT"), 0x40000000u); },
                 "OBJT: entry list"},
        ByteCase{"RoomOrderCountHuge",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("GEN8") + 128, 0x20000000u); },
                 "room order"},
        ByteCase{"FontGlyphCountHuge", [](LoadedContainer& l) { Put(l, EntryOffset(l, "FONT", 0) + 40, 0x01000000u); },
                 "glyphs of font 0"},
        ByteCase{"GlyphOutsideFile", [](LoadedContainer& l) { Put(l, EntryOffset(l, "FONT", 0) + 44, 0xFFFFFFF8u); },
                 "glyph 0 of font 0"},
        ByteCase{"TimelineMomentsHuge", [](LoadedContainer& l) { Put(l, EntryOffset(l, "TMLN", 0) + 4, 0x10000000u); },
                 "moments of timeline 0"},
        ByteCase{"EventListOutsideFile",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "OBJT", 1) + 80 + 16 + 4, 0xFFFFFFF0u); },
                 "event list 0 of object 1"},
        ByteCase{"RoomViewListOutsideFile",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "ROOM", 0) + 44, 0xFFFFFF00u); },
                 "view list of room 0"},
        ByteCase{"RoomInstanceRecordOutsideFile",
                 [](LoadedContainer& l) {
                   // The word at 48 leads to the room's instance list, which again is a count
                   // followed by offsets, so the first instance's offset is at list + 4.
                   uint32_t list = ReadU32At(l.Bytes().data() + EntryOffset(l, "ROOM", 0) + 48);
                   // The record would begin inside the file with only eight bytes left, so
                   // checking its start is not enough: its whole length has to fit.
                   Put(l, list + 4, static_cast<uint32_t>(l.Bytes().size() - 8));
                 },
                 "instance 0 of room 0"},
        ByteCase{"PageEntryOutsideItsChunk",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("TPAG") + 4, 8); }, "TPAG: entry 0"},
        ByteCase{"PngOffsetOutsideItsChunk", [](LoadedContainer& l) { Put(l, EntryOffset(l, "TXTR", 0) + 4, 8); },
                 "TXTR: PNG data of page 0"},
        ByteCase{"AudioLengthHuge", [](LoadedContainer& l) { Put(l, EntryOffset(l, "AUDO", 0), 0x7FFFFFFFu); },
                 "AUDO: data of entry 0"},
        ByteCase{"ShaderAttributesHuge",
                 [](LoadedContainer& l) { Put(l, EntryOffset(l, "SHDR", 0) + 40, 0x10000000u); },
                 "attributes of shader 0"},
        ByteCase{"OptionsConstantsHuge",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("OPTN") + 60, 0x10000000u); },
                 "constants do not fit"},
        ByteCase{"LanguageCountsHuge",
                 [](LoadedContainer& l) { Put(l, l.Written().payloadOffsets.at("LANG") + 4, 0x10000000u); },
                 "LANG: 268435456 languages"}),
    [](const ::testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

// No container at all fails with its reason, whatever an earlier load left as the last one.
TEST(BadContainer, NoContainerAtAllFailsWithItsReason) {
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(FullGame()));
  // A copy is damaged here, so the container held by the fixture object keeps its good bytes.
  std::vector<uint8_t> bytes = loaded.Bytes();
  bytes[0] = 'X';
  ASSERT_FALSE(loaded.LoadBytes(bytes));  // a reason of its own first
  // The exact text is compared below, so the reason left by the load before has to be replaced
  // even though there are no bytes to look at.
  EXPECT_FALSE(GameData_ProcessChunks(nullptr, 0));
  EXPECT_STREQ("there is no container", GameData_LastError());
  EXPECT_TRUE(TablesAreEmpty());
}

TEST(BadContainer, EveryTruncationFailsCleanly) {
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(FullGame()));
  const std::vector<uint8_t> whole = loaded.Bytes();
  // Steps of three move the cut through all four positions within a four-byte word. The full
  // length is never reached, so every container tried here really is too short.
  for (size_t length = 0; length < whole.size(); length += 3) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
    // The size word is set to agree with the cut, so the refusal has to come from the contents.
    // Below eight bytes there is no complete header to write it into.
    if (length >= 8) WriteU32At(cut.data() + 4, static_cast<uint32_t>(length - 8));
    // A fatal assertion stops at the first bad length, where a plain expectation could repeat the
    // same failure for each one after it.
    ASSERT_FALSE(loaded.LoadBytes(cut)) << "length " << length;
    ASSERT_TRUE(TablesAreEmpty());
  }
}

TEST(BadContainer, EveryFlippedByteLoadsOrFailsCleanly) {
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(FullGame()));
  const std::vector<uint8_t> whole = loaded.Bytes();
  int failures = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    // Damage goes into a fresh copy each time, so exactly one byte differs from the good
    // container.
    std::vector<uint8_t> damaged = whole;
    // The mask is not zero, so the byte always changes: 0x00 becomes 0xA5 and 0xFF becomes 0x5A.
    damaged[at] ^= 0xA5;
    // A load that succeeds is accepted, since some bytes can take another value and still be
    // valid. Only a refusal is held to empty tables and a stated reason.
    if (!loaded.LoadBytes(damaged)) {
      ++failures;
      ASSERT_TRUE(TablesAreEmpty()) << "byte " << at;
      ASSERT_STRNE("", GameData_LastError());
    }
  }
  // Framing, offsets and counts are everywhere: most flips must be caught.
  EXPECT_GT(failures, static_cast<int>(whole.size() / 4));
}

TEST(BadContainer, SpriteNamesAreMatchedWhole) {
  // A name that is not in the table is not found even when the probe meets other entries.
  LoadedContainer loaded;
  GameDataDesc d = FullGame();
  for (int i = 0; i < 40; ++i) {
    container::SpriteDesc s;
    s.name = "spr" + std::to_string(i);
    d.sprites.push_back(s);
  }
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  // The full description already holds sprites 0 and 1, so "spr0" is sprite 2 and "spr39" is
  // sprite 41.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(i + 2, SpriteTable_FindByName(("spr" + std::to_string(i)).c_str()));
  // Many of these names begin with one that is in the table, as "spr40" does with "spr4", so
  // comparing only a beginning would find a wrong sprite.
  for (int i = 40; i < 400; ++i) EXPECT_EQ(-1, SpriteTable_FindByName(("spr" + std::to_string(i)).c_str()));
}

// Sprite 1's frame names an odd offset; every sprite after it names one shared entry of 100000
// frames. Reading those 3001 entries would take about 2.4 GB of frame tables, from a container
// under a megabyte: a refused container must be read no further than its first fault. Run with
// the address space held to 1 GB above what the process already has; exits 0 on a clean refusal.
void RefuseAtTheFirstFault() {
  // Each early exit has its own code: 2 when the good container does not load, 3 when the memory
  // in use cannot be read, 4 when the limit cannot be set, and 5 when the refusal is not as
  // expected.
  LoadedContainer loaded;
  GameDataDesc d = FullGame();
  container::SpriteDesc big;
  big.name = "big";
  big.frames.assign(100000, -1);
  d.sprites.push_back(big);
  constexpr uint32_t kFollowers = 3000;
  for (uint32_t i = 0; i < kFollowers; ++i) {
    container::SpriteDesc s;
    s.name = "after" + std::to_string(i);
    d.sprites.push_back(s);
  }
  // Loaded while the followers are still small sprites, so this costs little memory. It has to
  // come first, because the offsets used below are known only after writing.
  if (!loaded.Load(d)) std::_Exit(2);
  const uint32_t list = loaded.Written().payloadOffsets.at("SPRT");
  // Sprites 0 and 1 come from the full description, so the big one is number 2 and its followers
  // start at 3.
  const uint32_t bigEntry = EntryOffset(loaded, "SPRT", 2);
  // The fault sits in sprite 1, ahead of every costly entry in the list.
  Put(loaded, EntryOffset(loaded, "SPRT", 1) + 60, loaded.Written().payloadOffsets.at("TPAG") + 9);
  // Only the list's offsets change, so the file does not grow although 3000 further sprites now
  // claim 100000 frames each.
  for (uint32_t i = 3; i < 3 + kFollowers; ++i) Put(loaded, list + 4 + 4 * i, bigEntry);
  long pages = 0;
  // The first number in statm is the process's total size in pages. It is read after the good
  // load, so the memory that load took is counted in.
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (pages <= 0) std::_Exit(3);
  // With pages of 4096 bytes, a process of 50000 pages would be held to 204800000 + 1073741824 =
  // 1278541824 bytes. The extra gigabyte is well below the 2.4 GB that reading on would need.
  const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{1} << 30);
  // The soft and the hard limit are both set and the process lives with them from here on, which
  // is why this runs in a child process.
  const rlimit held{limit, limit};
  if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(4);
  // The load has to run before the reason is read, or the text would belong to an earlier load.
  const bool refused = !loaded.LoadBytes(loaded.Bytes());
  const bool firstReason = std::string(GameData_LastError()).find("SPRT: texture-page entry") != std::string::npos;
  // A refusal alone is not enough: the reason has to be that of sprite 1's frame, and the tables
  // have to be empty.
  std::_Exit(refused && firstReason && TablesAreEmpty() ? 0 : 5);
}

TEST(BadContainerDeathTest, ReadingStopsAtTheFirstFault) {
  // In this style the child starts the test program afresh, so it does not inherit tables or
  // memory from tests that ran earlier, and the memory limit stays with the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern accepts any error output, so the exit code alone decides. A child that runs
  // out of memory ends without code 0 and fails the test.
  EXPECT_EXIT(RefuseAtTheFirstFault(), testing::ExitedWithCode(0), "");
}

}  // namespace
