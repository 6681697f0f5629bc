// Options, language and object tables read from hand-made chunks, and the CODE rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "gamedata/language_table.h"
#include "core/run_error.h"
#include "room/object_table.h"
#include "support/run_error_capture.h"

using container::GameDataDesc;

namespace {

TEST(Options, NewLayoutWithNoFlags) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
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
  EXPECT_NE(4, g_Options.versionMajor);  // names compare case-sensitively
}

TEST(Options, CommandLineWindowWinsOverFullScreen) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
  d.options.flags = 1;
  d.header.infoFlags = 1;
  g_ForceWindowed = true;
  ASSERT_TRUE(loaded.Load(d));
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
  g_Options.bit23 = false;
  std::vector<uint8_t> bytes = loaded.Bytes();
  bytes[loaded.Written().payloadOffsets.at("GEN8") + 1] = 4;
  bytes[loaded.Written().payloadOffsets.at("GEN8") + 36] = 0;  // the version-4 room order count sits at 36
  ASSERT_TRUE(loaded.LoadBytes(bytes)) << GameData_LastError();
  EXPECT_FALSE(g_Options.bit23);
}

TEST(Language, CountsOfZeroMeanNoTable) {
  testdata::LoadedContainer loaded;
  GameDataDesc d = testdata::MinimalGame();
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
  EXPECT_EQ(3, ObjectTable_AddNew());
  EXPECT_STREQ("__newobject3", ObjectTable_GetName(3));
  EXPECT_TRUE(ObjectTable_Delete(1));
  EXPECT_STREQ("<undefined>", ObjectTable_GetName(1));
  EXPECT_EQ(4, ObjectTable_AddNew());
  EXPECT_EQ(-1, ObjectTable_FindByName("oChild"));
  EXPECT_EQ(4, ObjectTable_FindByName("__newobject4"));
}

TEST(ObjectTable, InvalidEventArgumentIsFatal) {
  testdata::LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(testdata::FullGame()));
  RunErrorCapture errors;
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
  auto word = [&code](uint32_t w) {
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(w >> (8 * i)));
  };
  word(0x01420000);  // old opcode 1 -> 5
  word(0x04220000);  // old opcode 4 -> 8
  word(0x13000000);  // old compare 0x13 -> 21 with kind 3
  d.extraChunks.push_back({"CODE", code});
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  uint32_t at = loaded.Written().payloadOffsets.at("CODE");
  // The entry offset word was written relative to nothing: patch and reload.
  std::vector<uint8_t> bytes = loaded.Bytes();
  WriteU32At(bytes.data() + at + 4, at + 8);
  ASSERT_TRUE(loaded.LoadBytes(bytes)) << GameData_LastError();
  const uint8_t* instructions = g_GameData.container.At(at + 16);
  EXPECT_EQ(0x05420000u, ReadU32At(instructions));
  EXPECT_EQ(0x08220000u, ReadU32At(instructions + 4));
  EXPECT_EQ(0x15000300u, ReadU32At(instructions + 8));
}

}  // namespace
