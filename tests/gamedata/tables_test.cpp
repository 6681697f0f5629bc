// Options, language and object tables read from hand-made chunks, and the CODE rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <set>
#include <utility>

#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "gamedata/language_table.h"
#include "core/run_error.h"
#include "room/object_table.h"
#include "room/game_object.h"
#include "code/code_piece.h"
#include "support/run_error_capture.h"

using container::GameDataDesc;

namespace {

// Setting the defaults gives every option its initial value, whatever the last game set, except
// those the previous game leaves to the next (the audio system, bits 23 to 25, the collision tree
// and the version), and empties the constants. The option text pointed into the last game's data:
// no pointer into it is kept.
TEST(Options, SettingTheDefaultsResetsAllButWhatThePreviousGameLeaves) {
  // g_Options is shared by the whole program, so it is put back at the end. The checks in between
  // are EXPECTs, which don't leave the function, so the restoring line is always reached.
  const GameOptions saved = g_Options;
  GameOptions& o = g_Options;
  // Each option that gets reset is first set to something other than its default, true where the
  // default is false and the other way round. Otherwise a reset that skipped one would go
  // unnoticed.
  o.startFullScreen = o.bit1 = o.bit3 = o.bit5 = o.bit6 = o.changeDisplayMode = o.bit8 = true;
  o.showCursor = o.altEnterFullScreen = o.bit16 = o.bit18 = false;
  o.pauseWhileInactive = o.bit17 = o.bit20 = o.everyErrorFatal = o.unsetVariableSentinel = true;
  for (bool& b : o.bits10to14) b = false;
  o.value16 = 7;
  o.windowColour = 0x123456;
  o.colourDepth = 2;
  o.resolution = 3;
  o.refreshRate = 4;
  o.value36 = 36;
  o.value40 = 40;
  o.value56 = 1;
  static const char kText[] = "old";
  o.optionText = kText;
  // These are the options that must survive the reset, so they are set to values the checks at the
  // end can recognise.
  o.newAudio = o.bit23 = o.bit24 = o.bit25 = o.collisionTree = true;
  o.versionMajor = 3;
  o.versionMinor = 14;
  o.constantNames = {"A"};
  o.constantValues = {"1"};
  o.constantHasValue = {true};

  Options_SetDefaults();
  EXPECT_FALSE(o.startFullScreen);
  EXPECT_FALSE(o.bit1);
  EXPECT_FALSE(o.bit3);
  EXPECT_TRUE(o.showCursor);
  EXPECT_EQ(100, o.value16);
  EXPECT_FALSE(o.bit5);
  EXPECT_FALSE(o.bit6);
  EXPECT_EQ(0xFFFFFF, o.windowColour);
  EXPECT_FALSE(o.changeDisplayMode);
  EXPECT_EQ(0, o.colourDepth);
  EXPECT_EQ(0, o.resolution);
  EXPECT_EQ(0, o.refreshRate);
  EXPECT_FALSE(o.bit8);
  EXPECT_EQ(0, o.value36);
  EXPECT_TRUE(o.altEnterFullScreen);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(o.bits10to14[i]) << i;
  EXPECT_EQ(0, o.value40);
  EXPECT_FALSE(o.pauseWhileInactive);
  EXPECT_TRUE(o.bit16);
  EXPECT_EQ(nullptr, o.optionText);
  EXPECT_FALSE(o.bit17);
  // The default of 255 can only come from here: a chunk that is read leaves 0 or 1 in this option.
  EXPECT_EQ(255, o.value56);
  EXPECT_TRUE(o.bit18);
  EXPECT_FALSE(o.bit20);
  EXPECT_FALSE(o.everyErrorFatal);
  EXPECT_FALSE(o.unsetVariableSentinel);
  EXPECT_TRUE(o.constantNames.empty());
  EXPECT_TRUE(o.constantValues.empty());
  EXPECT_TRUE(o.constantHasValue.empty());
  // Left by the previous game.
  EXPECT_TRUE(o.newAudio);
  EXPECT_TRUE(o.bit23);
  EXPECT_TRUE(o.bit24);
  EXPECT_TRUE(o.bit25);
  EXPECT_TRUE(o.collisionTree);
  EXPECT_EQ(3, o.versionMajor);
  EXPECT_EQ(14, o.versionMinor);
  g_Options = saved;
}

TEST(Options, NewLayoutWithNoFlags) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  // With no bit set, options whose default is true have to come out false. The loader therefore
  // assigns each flag from its bit instead of only switching on the ones that are set.
  d.options.flags = 0;
  ASSERT_TRUE(loaded.Load(d));
  EXPECT_FALSE(g_Options.showCursor);
  EXPECT_FALSE(g_Options.altEnterFullScreen);
  EXPECT_FALSE(g_Options.bits10to14[0]);
  EXPECT_FALSE(g_Options.bit16);
}

TEST(Options, OtherLayoutVersionsLeaveTheDefaults) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  // An unknown layout version is not an error: the load succeeds, the chunk's contents are passed
  // over, and the defaults set beforehand stand. Both the flags and the colour 5 written here are
  // ignored.
  d.options.layoutVersion = 3;
  d.options.flags = 0;
  d.options.windowColour = 5;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  EXPECT_TRUE(g_Options.showCursor);
  EXPECT_EQ(0xFFFFFF, g_Options.windowColour);
}

TEST(Options, OldLayoutReadsOneWordPerOption) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  d.options.newLayout = false;
  // The old layout spends one 32-bit word on each option, so index i is byte offset 4 * i. For a
  // flag, any non-zero word counts as true.
  d.options.oldWords[0] = 7;   // start in full screen
  d.options.oldWords[4] = 0;   // hide the cursor
  d.options.oldWords[8] = 0xABCDEF;
  d.options.oldWords[22] = 1;  // pause while inactive
  d.options.oldWords[28] = 9;  // value 56: non-zero gives 1
  d.options.oldWords[34] = 1;  // bit 23
  d.options.optionText = "old";
  d.options.constants = {{std::string("versionmajor"), std::string("4")},
                         {std::string("VersionMinor"), std::string("x1")}};
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  EXPECT_TRUE(g_Options.startFullScreen);
  EXPECT_FALSE(g_Options.showCursor);
  EXPECT_EQ(0xABCDEF, g_Options.windowColour);
  EXPECT_TRUE(g_Options.pauseWhileInactive);
  EXPECT_EQ(1, g_Options.value56);
  EXPECT_TRUE(g_Options.bit23);
  EXPECT_STREQ("old", g_Options.optionText);
  EXPECT_EQ(0, g_Options.versionMinor);  // a text that starts with a letter
  // Only inequality can be checked. Setting the defaults leaves the version numbers alone, so
  // versionMajor still holds whatever an earlier game left there.
  EXPECT_NE(4, g_Options.versionMajor);  // names compare case-sensitively
}

TEST(Options, CommandLineWindowWinsOverFullScreen) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  // Bit 0 asks for full screen in two places, the options and the header's info flags. The forced
  // window has to clear both.
  d.options.flags = 1;
  d.header.infoFlags = 1;
  g_ForceWindowed = true;
  ASSERT_TRUE(loaded.Load(d));
  // Put back at once, so that later tests load without the override.
  g_ForceWindowed = false;
  EXPECT_FALSE(g_Options.startFullScreen);
  EXPECT_EQ(0u, g_GameData.infoFlags & 1);
}

TEST(Options, Bit23NeedsFormatVersionFive) {
  // The writer makes headers from version 8 on, so the version byte is patched afterwards.
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  d.options.flags = 1u << 23;
  ASSERT_TRUE(loaded.Load(d));
  EXPECT_TRUE(g_Options.bit23);
  // Cleared by hand because the defaults leave bit 23 as the previous game set it. Without this
  // line the value from the first load would remain, and the final check would fail even though
  // the second load never set it.
  g_Options.bit23 = false;
  std::vector<uint8_t> bytes = loaded.Bytes();
  // Patches the version byte, the second byte of the header's payload.
  bytes[loaded.Written().payloadOffsets.at("GEN8") + 1] = 4;
  // A version 4 header is shorter, so the loader finds the count where this newer header holds
  // something else. Zero keeps it from reading room entries out of unrelated bytes.
  bytes[loaded.Written().payloadOffsets.at("GEN8") + 36] = 0;  // the version-4 room order count sits at 36
  ASSERT_TRUE(loaded.LoadBytes(bytes)) << GameData_LastError();
  EXPECT_FALSE(g_Options.bit23);
}

TEST(Language, CountsOfZeroMeanNoTable) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  // Two languages but no entries: the table counts as absent as a whole, so even languageCount
  // reads 0 and no language is selected.
  d.language.languages.push_back({std::string("English"), std::string("GB"), {}});
  d.language.languages.push_back({std::string("French"), std::string("FR"), {}});
  ASSERT_TRUE(loaded.Load(d));
  EXPECT_EQ(0, g_Languages.languageCount);
  EXPECT_EQ(0, g_Languages.entryCount);
  EXPECT_EQ(-1, g_Languages.currentLanguage);
}

TEST(ObjectTable, AddedObjectsTakeTheCountAsIndex) {
  testdata::LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(testdata::FullGame()));
  // The full game has three object places, the last of them empty, so the new object gets index 3
  // and a name built from that index.
  EXPECT_EQ(3, ObjectTable_AddNew());
  EXPECT_STREQ("__newobject3", ObjectTable_GetName(3));
  EXPECT_TRUE(ObjectTable_Delete(1));
  EXPECT_STREQ("<undefined>", ObjectTable_GetName(1));
  // Deleting does not lower the count or free the place for reuse: the next object gets 4, not 1.
  // An index held elsewhere therefore never comes to mean a different object.
  EXPECT_EQ(4, ObjectTable_AddNew());
  EXPECT_EQ(-1, ObjectTable_FindByName("oChild"));
  EXPECT_EQ(4, ObjectTable_FindByName("__newobject4"));
}

// An object deleted while the game runs is kept for the instances still holding it, but not past
// the table's end: its compiled events leave the list of live code with it.
TEST(ObjectTable, FreeingTheTableFreesDeletedObjectsEvents) {
  testdata::LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(testdata::FullGame()));
  // Taken after loading and before any event is prepared, so the difference later on is just this
  // object's compiled events.
  const int32_t before = g_CodeListCount;
  CGameObject* child = ObjectTable_Get(1);
  ASSERT_NE(nullptr, child);
  ASSERT_TRUE(child->PrepareEvents());
  // Without any compiled code the checks below would hold trivially, so the test stops here if
  // preparing added nothing.
  ASSERT_GT(g_CodeListCount, before) << "the fixture's object needs an event with code";
  EXPECT_TRUE(ObjectTable_Delete(1));
  EXPECT_GT(g_CodeListCount, before);  // still held for its instances
  ObjectTable_Free();
  EXPECT_EQ(before, g_CodeListCount);
}

TEST(ObjectTable, InvalidEventArgumentIsFatal) {
  testdata::LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(testdata::FullGame()));
  // Has to exist before the bad calls, since it records the errors they raise.
  RunErrorCapture errors;
  // Two ways to be out of range: a negative sub-event of a valid type, then a type past the last
  // one. Both report an error and return null.
  EXPECT_EQ(nullptr, ObjectTable_Get(1)->GetEvent(3, -1));
  EXPECT_EQ(nullptr, ObjectTable_Get(1)->GetEvent(12, 0));
  ASSERT_FALSE(errors.Messages().empty());
  EXPECT_EQ("Invalid event argument", errors.Messages()[0]);
  EXPECT_TRUE(errors.Fatal()[0]);
  // HasEvent has no range check and simply answers false.
  EXPECT_FALSE(ObjectTable_Get(1)->HasEvent(3, 100000));
}

TEST(CodeChunk, OldInstructionsAreRewritten) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  d.header.version = 14;
  // CODE: one entry {name, length 12, popv (old 0x01), mul (old 0x04), cmp kind 3 (old 0x13)}.
  std::vector<uint8_t> code = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0};
  // Appends the lowest byte first, so the opcode, which is the top byte of the word, ends up last
  // of the four.
  auto word = [&code](uint32_t w) {
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(w >> (8 * i)));
  };
  word(0x01420000);  // old opcode 1 -> 5
  word(0x04220000);  // old opcode 4 -> 8
  word(0x13000000);  // old compare 0x13 -> 21 with kind 3
  d.extraChunks.push_back({"CODE", code});
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  // The entry's offset counts from the start of the container, and the chunk's position is known
  // only once the writer has placed it. Hence the first load, then the patch, then the second
  // load.
  uint32_t at = loaded.Written().payloadOffsets.at("CODE");
  // The entry offset word was written relative to nothing: patch and reload.
  std::vector<uint8_t> bytes = loaded.Bytes();
  // The count is at the chunk's start, the offset word 4 bytes in, and the entry right after it at
  // 8.
  WriteU32At(bytes.data() + at + 4, at + 8);
  ASSERT_TRUE(loaded.LoadBytes(bytes)) << GameData_LastError();
  // The entry's name and length take 8 bytes, so the instructions begin at 8 + 8 = 16.
  const uint8_t* instructions = g_GameData.container.At(at + 16);
  EXPECT_EQ(0x05420000u, ReadU32At(instructions));
  EXPECT_EQ(0x08220000u, ReadU32At(instructions + 4));
  // The old set had one opcode per kind of comparison. The new one has a single opcode, 21 (0x15),
  // with the kind in the second-lowest byte: 0x13 becomes 0x15 with 03 there.
  EXPECT_EQ(0x15000300u, ReadU32At(instructions + 8));
}

// Every option the chunk sets, by name, as a number: a row's write must move its own and no other.
std::vector<std::pair<std::string, int64_t>> OptionFields() {
  // The order of this list is fixed, because MovedFrom pairs two snapshots by position. Flags are
  // widened to 0 or 1 so they can sit beside the numbers.
  const GameOptions& o = g_Options;
  std::vector<std::pair<std::string, int64_t>> f = {
      {"startFullScreen", o.startFullScreen}, {"bit1", o.bit1}, {"newAudio", o.newAudio}, {"bit3", o.bit3},
      {"showCursor", o.showCursor}, {"value16", o.value16}, {"bit5", o.bit5}, {"bit6", o.bit6},
      {"windowColour", o.windowColour}, {"changeDisplayMode", o.changeDisplayMode}, {"colourDepth", o.colourDepth},
      {"resolution", o.resolution}, {"refreshRate", o.refreshRate}, {"bit8", o.bit8}, {"value36", o.value36},
      {"altEnterFullScreen", o.altEnterFullScreen}, {"value40", o.value40},
      {"pauseWhileInactive", o.pauseWhileInactive}, {"bit16", o.bit16}, {"bit17", o.bit17},
      {"value56", o.value56}, {"bit18", o.bit18}, {"bit20", o.bit20}, {"everyErrorFatal", o.everyErrorFatal},
      {"unsetVariableSentinel", o.unsetVariableSentinel}, {"bit23", o.bit23}, {"bit24", o.bit24},
      {"bit25", o.bit25}, {"collisionTree", o.collisionTree}};
  for (int i = 0; i < 5; ++i) f.push_back({"bit" + std::to_string(10 + i), o.bits10to14[i]});
  return f;
}

// The fields that differ from the baseline, with their new values.
std::vector<std::pair<std::string, int64_t>> MovedFrom(const std::vector<std::pair<std::string, int64_t>>& base) {
  std::vector<std::pair<std::string, int64_t>> moved;
  const auto now = OptionFields();
  // Both lists come from OptionFields and so have equal length and the same name at each place.
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i].second != base[i].second) moved.push_back(now[i]);
  return moved;
}

using Moved = std::vector<std::pair<std::string, int64_t>>;

TEST(Options, EachFlagBitOfTheNewLayoutSetsItsOwnOptionAlone) {
  GameDataDesc d = testdata::MinimalGame();
  d.options.flags = 0;
  // Together with the cleared flags this gives a baseline in which a single set bit stands out.
  d.options.value16 = d.options.windowColour = d.options.value56 = 0;
  testdata::LoadedContainer base;
  ASSERT_TRUE(base.Load(d)) << GameData_LastError();
  const auto baseline = OptionFields();
  // A null name marks a bit that moves no option in this list: 19 and 27 to 31.
  const std::vector<std::pair<int, const char*>> rows = {
      {0, "startFullScreen"}, {1, "bit1"}, {2, "newAudio"}, {3, "bit3"}, {4, "showCursor"}, {5, "bit5"},
      {6, "bit6"}, {7, "changeDisplayMode"}, {8, "bit8"}, {9, "altEnterFullScreen"}, {10, "bit10"},
      {11, "bit11"}, {12, "bit12"}, {13, "bit13"}, {14, "bit14"}, {15, "pauseWhileInactive"}, {16, "bit16"},
      {17, "bit17"}, {18, "bit18"}, {19, nullptr}, {20, "bit20"}, {21, "everyErrorFatal"},
      {22, "unsetVariableSentinel"}, {23, "bit23"}, {24, "bit24"}, {25, "bit25"}, {26, "collisionTree"},
      {27, nullptr}, {28, nullptr}, {29, nullptr}, {30, nullptr}, {31, nullptr},
  };
  for (const auto& [bit, field] : rows) {
    // The shift is done on an unsigned 1, since bit 31 would not fit a signed int.
    d.options.flags = 1u << bit;
    testdata::LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    // The whole list of changes is compared, not just the named field. A bit that also moved a
    // neighbour, or an option still set from the previous row, would add a second element and
    // fail.
    EXPECT_EQ((field ? Moved{{field, 1}} : Moved{}), MovedFrom(baseline)) << "bit " << bit;
  }
}

TEST(Options, EachWordOfTheNewLayoutSetsItsOwnOptionAlone) {
  GameDataDesc d = testdata::MinimalGame();
  d.options.flags = 0;
  d.options.value16 = d.options.windowColour = d.options.value56 = 0;
  testdata::LoadedContainer base;
  ASSERT_TRUE(base.Load(d)) << GameData_LastError();
  const auto baseline = OptionFields();
  const struct {
    // A pointer to member lets one loop write a different field of the description in each row.
    int32_t container::OptionsDesc::*word;
    const char* field;
    // Written and read differ for value56 alone: 255 in the chunk is stored as 1, since any
    // non-zero word gives 1. The negative rows show that the words are read as signed.
    int32_t written, read;
  } rows[] = {
      {&container::OptionsDesc::value16, "value16", -7, -7},
      {&container::OptionsDesc::windowColour, "windowColour", 0x123456, 0x123456},
      {&container::OptionsDesc::colourDepth, "colourDepth", 2, 2},
      {&container::OptionsDesc::resolution, "resolution", 5, 5},
      {&container::OptionsDesc::refreshRate, "refreshRate", 3, 3},
      {&container::OptionsDesc::value36, "value36", 36, 36},
      {&container::OptionsDesc::value40, "value40", -40, -40},
      {&container::OptionsDesc::value56, "value56", 255, 1},
  };
  for (const auto& row : rows) {
    // Works on a copy, so each row starts from the baseline description with one word changed.
    GameDataDesc one = d;
    one.options.*row.word = row.written;
    testdata::LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(one)) << GameData_LastError();
    EXPECT_EQ((Moved{{row.field, row.read}}), MovedFrom(baseline)) << row.field;
  }
}

TEST(Options, EachWordOfTheOldLayoutSetsItsOwnOptionAlone) {
  GameDataDesc d = testdata::MinimalGame();
  d.options.newLayout = false;
  testdata::LoadedContainer base;
  ASSERT_TRUE(base.Load(d)) << GameData_LastError();
  const auto baseline = OptionFields();
  // Offsets of the words, each written as 7 in turn; the text at 104 and the count at 140 aside.
  const std::vector<std::pair<int, const char*>> rows = {
      {0, "startFullScreen"}, {4, "bit1"}, {8, "newAudio"}, {12, "bit3"}, {16, "showCursor"}, {20, "value16"},
      {24, "bit5"}, {28, "bit6"}, {32, "windowColour"}, {36, "changeDisplayMode"}, {40, "colourDepth"},
      {44, "resolution"}, {48, "refreshRate"}, {52, "bit8"}, {56, "value36"}, {60, "altEnterFullScreen"},
      {64, "bit10"}, {68, "bit11"}, {72, "bit12"}, {76, "bit13"}, {80, "bit14"}, {84, "value40"},
      {88, "pauseWhileInactive"}, {92, "bit16"}, {96, nullptr}, {100, nullptr}, {108, "bit17"},
      {112, "value56"}, {116, "bit18"}, {120, nullptr}, {124, "bit20"}, {128, "everyErrorFatal"},
      {132, "unsetVariableSentinel"}, {136, "bit23"},
  };
  // The options that keep the word as it is. The others are read as flags, value56 among them.
  const std::set<std::string> numbers = {"value16", "windowColour", "colourDepth", "resolution",
                                         "refreshRate", "value36", "value40"};
  for (const auto& [offset, field] : rows) {
    GameDataDesc one = d;
    one.options.oldWords[static_cast<size_t>(offset / 4)] = 7;
    testdata::LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(one)) << GameData_LastError();
    // So a 7 written at offset 20 comes back from value16 as 7, while at offset 0 it turns
    // startFullScreen into 1.
    const int64_t read = field && numbers.count(field) ? 7 : 1;
    EXPECT_EQ((field ? Moved{{field, read}} : Moved{}), MovedFrom(baseline)) << "offset " << offset;
  }
}

}  // namespace
