// The save line codec and the colour text: values as numbers, booleans and bounded numbers, body
// lines through the base64 encoding under EncodeSaves, header lines plain, colours as padded
// hue, saturation and value fields.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game_fixture.h"
#include "support/temp_folder.h"

using namespace game;

namespace {

using SaveCodecTest = GameTest;

TEST_F(SaveCodecTest, BooleansAndBoundedNumbers) {
  struct Case {
    const char* line;
    double boolean;
    double bounded;  // lowest 0, highest 10, default 5
  } cases[] = {
      {"K = 1", 1, 1},       {"K = 2", 1, 2},    {"K = 0.99", 0, 0.99}, {"K = 0", 0, 0},   {"K = abc", 0, 0},
      {"K = true", 0, 0},    {"K = 10", 1, 10},  {"K = 11", 1, 5},      {"K = -1", 0, 5},  {"K =  7", 1, 7},
      {"K = 12abc", 1, 5},   {"K", 0, 0},        {"K = 10.000000000001", 1, 10.000000000001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(qsl_Script_BooleanData, {c.line}).Real(), c.boolean) << c.line;
    EXPECT_DOUBLE_EQ(Run(qsl_Script_NumberDataWithinLimits, {c.line, 0, 10, 5}).Real(), c.bounded) << c.line;
  }
}

TEST_F(SaveCodecTest, BodyLinesAreEncodedUnderTheFlagAndHeaderLinesStayPlain) {
  Global(gv::EncodeSaves) = true;
  Value file = file_text_open_write("Codec.txt");
  Run(qsl_Script_FileWriteString, {file, "<Header>"});
  Run(qsl_Script_FileWriteEncryptedString, {file, "<Items>"});
  Run(qsl_Script_FileWriteEncryptedString, {file, ""});
  Global(gv::EncodeSaves) = false;
  Run(qsl_Script_FileWriteEncryptedString, {file, "Plain = 1"});
  file_text_close(file);
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Codec.txt"), "<Header>\r\nPEl0ZW1zPg==\r\n\r\nPlain = 1\r\n");

  // Read with the flag off, every line arrives as written.
  Global(gv::EncodeSaves) = false;
  file = file_text_open_read("Codec.txt");
  for (const char* expected : {"<Header>", "PEl0ZW1zPg==", "", "Plain = 1"})
    EXPECT_EQ(Run(qsl_Script_FileReadEncryptedLine, {file}).Text(), expected);
  file_text_close(file);
  // With the flag on the body decodes; the plain header and the plain line decode to text that is
  // neither a section line nor a key line, so the mode stays and no key matches.
  Global(gv::EncodeSaves) = true;
  file = file_text_open_read("Codec.txt");
  On(runner_->id, iv::ReadMode) = "";
  const std::string header = Run(qsl_Script_FileReadEncryptedLine, {file}).Text();
  EXPECT_FALSE(static_cast<bool>(Run(qsl_Script_LineSetsReadMode, {header})));
  EXPECT_EQ(On(runner_->id, iv::ReadMode).Text(), "");
  EXPECT_EQ(header.find(" = "), std::string::npos);
  EXPECT_EQ(Run(qsl_Script_FileReadEncryptedLine, {file}).Text(), "<Items>");
  EXPECT_EQ(Run(qsl_Script_FileReadEncryptedLine, {file}).Text(), "");
  const std::string plain = Run(qsl_Script_FileReadEncryptedLine, {file}).Text();
  EXPECT_EQ(plain.find(" = "), std::string::npos) << plain;
  file_text_close(file);
}

TEST_F(SaveCodecTest, ColoursAsPaddedFieldsAndBack) {
  // Colours whose hue, saturation and value are exact in 8-bit channels.
  struct Case {
    double r, g, b;
    const char* text;
  } cases[] = {{0, 0, 0, "  0,  0,  0"}, {255, 0, 0, "  0,255,255"}, {45, 45, 45, "  0,  0, 45"}, {255, 255, 255, "  0,  0,255"}};
  for (const Case& c : cases) {
    Value colour = Run(qsl_Script_ColourData, {std::string("C = ") + c.text});
    EXPECT_EQ(Run(qsl_Script_ColourToString, {colour}).Text(), c.text);
  }
  // Any text read back once reads back the same from then on, and keeps its padding.
  for (const char* text : {"  5,200, 45", " 17,  3,128", "200,100, 50"}) {
    Value once = Run(qsl_Script_ColourToString, {Run(qsl_Script_ColourData, {std::string("C = ") + text})});
    Value twice = Run(qsl_Script_ColourToString, {Run(qsl_Script_ColourData, {"C = " + once})});
    EXPECT_EQ(twice.Text(), once.Text()) << text;
    EXPECT_EQ(once.Text().size(), 11u);
    EXPECT_EQ(once.Text()[3], ',');
  }
  // Fields by position only: '5,200,45' holds hue '5,2', saturation '0,4' and no value (it has
  // eight characters, and the value is characters 9 to 11).
  struct Odd {
    const char* line;
    const char* same;
  } odd[] = {{"C = 5,200,45", "C =   5,  0,  0"}, {"C = ", "C =   0,  0,  0"}, {"C", "C =   0,  0,  0"}};
  for (const Odd& o : odd)
    EXPECT_EQ(Run(qsl_Script_ColourData, {o.line}).Real(), Run(qsl_Script_ColourData, {o.same}).Real()) << o.line;
}

// Every colour the reader makes is written so that it reads back as the very same colour, so a
// galaxy saved, read and saved again keeps its colours: the rounded hue alone would make some of
// them again one step off in their middle channel (hue 100 at saturation 89 and value 117 read
// back as hue 101, and then as 102).
TEST_F(SaveCodecTest, EveryColourTheReaderMakesIsWrittenToReadBackTheSame) {
  int wrong = 0;
  std::string first;
  for (int s : {30, 89, 200, 255})
    for (int v : {60, 117, 255})
      for (int h = 0; h <= 255; ++h) {
        char text[16];
        std::snprintf(text, sizeof text, "%3d,%3d,%3d", h, s, v);
        Value colour = Run(qsl_Script_ColourData, {std::string("C = ") + text});
        Value written = Run(qsl_Script_ColourToString, {colour});
        if (Run(qsl_Script_ColourData, {"C = " + written}).Real() == colour.Real()) continue;
        if (!wrong++) first = std::string(text) + " written as " + written.Text();
      }
  EXPECT_EQ(wrong, 0) << "first: " << first;
  EXPECT_EQ(Run(qsl_Script_ColourToString, {Run(qsl_Script_ColourData, {"C = 100, 89,117"})}).Text(), "100, 89,117");
}

// Item types by their exact resource names, in the registry the start builds (its count is the
// registry's own); while that table was never built (its count unset) every name gives none.
TEST_F(SaveCodecTest, ItemTypesByNameInTheItemTable) {
  Global(gv::ItemIndexes) = Value();
  Global(gv::ItemCount) = Value();
  EXPECT_EQ(Run(qsl_Script_GetItemObjectIndexFromText, {"oGun"}).Real(), oNoone);
  Global(gv::ItemIndexes)[0] = oGrenadeGun;
  Global(gv::ItemIndexes)[1] = oGun;
  Global(gv::ItemCount) = 2;
  const struct {
    const char* name;
    int32_t found;
  } cases[] = {{"oGun", oGun}, {"oGrenadeGun", oGrenadeGun}, {"ogun", oNoone}, {"", oNoone}, {"oNoone", oNoone}};
  for (const auto& c : cases) EXPECT_EQ(Run(qsl_Script_GetItemObjectIndexFromText, {c.name}).Real(), c.found) << c.name;
  Global(gv::ItemCount) = 1;  // entries past the count are not searched
  EXPECT_EQ(Run(qsl_Script_GetItemObjectIndexFromText, {"oGun"}).Real(), oNoone);
}

TEST_F(SaveCodecTest, PatchNotesCarryTheVersionAndTheirLines) {
  Run(qsl_Script_SetPatchNotes);
  EXPECT_EQ(Global(gv::PatchVersion).Text(), "2017.09.21.3");
  EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
  EXPECT_EQ(Global(gv::PatchNotes).Text(),
            "Version: 2017.09.21.3##2017.09.21.3\r\nAdded Window mode to Options menu.\r\n"
            "Potential fix for slowdown with large resolutions.\r\n");
}

TEST_F(SaveCodecTest, CharacterAndChallengePaths) {
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::NormalChallengeFolder) = "Scenarios\\Challenges\\";
  Global(gv::SpecialChallengeFolder) = "Scenarios\\SpecialChallenges\\";
  CInstance* galaxy = Make(oGalaxy);
  On(galaxy->id, iv::GalaxyFolder) = "Galaxy 1\\";
  EXPECT_EQ(Run(qsl_Script_FilenameFromCharacterName, {"Devov Rerodo"}).Text(), "Galaxy 1\\Characters\\Devov Rerodo.dat");
  EXPECT_EQ(Run(qsl_Script_CharacterNameFromFilename, {"Galaxy 1\\Characters\\Devov Rerodo.dat"}).Text(), "Devov Rerodo");
  EXPECT_EQ(Run(qsl_Script_CharacterNameFromFilename, {"Galaxy 2\\Characters\\A.dat"}).Text(), "Galaxy 2\\Characters\\A");
  EXPECT_EQ(Run(qsl_Script_CharacterNameFromFilename, {"Galaxy 1\\Characters\\A.dat B.dat"}).Text(), "A B.dat");
  EXPECT_EQ(Run(qsl_Script_FilenameFromChallengeName, {"7"}).Text(), "Scenarios\\Challenges\\7.dat");
  EXPECT_EQ(Run(qsl_Script_ChallengeIDFromFilename, {"Scenarios\\Challenges\\7.dat"}).Text(), "7");
  EXPECT_EQ(Run(qsl_Script_ChallengeIDFromFilename, {"Scenarios\\SpecialChallenges\\7.dat"}).Text(), "7");
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Galaxy 1/Characters/Ada Vos.dat", "x"));
  Run(qsl_Script_DeleteFileByCharacterName, {"Ada Vos"});
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Galaxy 1/Characters/Ada Vos.dat"));
  Run(qsl_Script_DeleteFileByCharacterName, {"Nobody"});  // no file: nothing happens
  EXPECT_TRUE(host_.Errors().Empty());
}

}  // namespace
