// The binding files: the player's "Controls.txt" laid over the defaults by name, and written
// back whole, in the format the loaders read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "controls_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/controls_scripts.h"
#include "game/notices/notices.h"
#include "io/text_file.h"
#include "written_values.h"

using game::Value;
namespace iv = game::iv;

namespace {

class BindingFilesTest : public ControlsTest {
 protected:
  // A player's file, then the controls object built over it.
  void StartWithUserFile(const std::string& text) {
    WriteSaveFile("Controls.txt", text);
    CreateControls();
  }
  double UseKey() { return Controls(iv::KeyboardButton, 0).Real(); }
  // The player's file read back as the text reader gives it a line at a time: the text of each line
  // (up to the end of text the runtime's strings take), then a read past its line end, until the
  // end of the file or the lines examined.
  std::vector<std::string> LinesAsReadOneByOne() {
    std::vector<std::string> lines;
    const int slot = TextFile_OpenRead("Controls.txt");
    if (slot < 0) return lines;
    while (lines.size() < 1000 && !TextFile_AtEnd(slot)) {
      lines.push_back(TextFile_ReadString(slot).c_str());
      TextFile_ReadLine(slot);
    }
    TextFile_Close(slot);
    return lines;
  }
};

TEST_F(BindingFilesTest, WithoutAPlayersFileTheDefaultsStand) {
  CreateControls();
  EXPECT_EQ(UseKey(), 69);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), "<missing>");
}

TEST_F(BindingFilesTest, APlayersBlockChangesOnlyWhatItGives) {
  StartWithUserFile("<Control>\r\nName = Use\r\nKeyboardButton = 70\r\n");
  EXPECT_EQ(UseKey(), 70);
  EXPECT_EQ(Controls(iv::MouseButton, 0).Real(), -1);
  EXPECT_EQ(Controls(iv::GamepadButton, 0).Real(), 32769);
  EXPECT_EQ(Controls(iv::KeyboardButton, 1).Real(), 82);
}

struct BindingUserCase {
  const char* what;
  std::string text;
  double useKey;
};
const BindingUserCase kBindingUserCases[] = {
    {"a bare line feed ends lines too", "<Control>\nName = Use\nKeyboardButton = 71\n", 71},
    {"a key line before the name line", "<Control>\r\nKeyboardButton = 71\r\nName = Use\r\n", 69},
    {"no blanks around the equals sign", "<Control>\r\nName = Use\r\nKeyboardButton=71\r\n", 69},
    {"a name line without blanks", "<Control>\r\nName=Use\r\nKeyboardButton = 71\r\n", 69},
    {"a value that is no number", "<Control>\r\nName = Use\r\nKeyboardButton = E\r\n", 0},
    {"a value with a number first", "<Control>\r\nName = Use\r\nKeyboardButton =  72abc\r\n", 72},
    {"the block ends at the next section", "<Control>\r\nName = Use\r\n<Other>\r\nKeyboardButton = 71\r\n", 69},
    {"the first block of a name is taken",
     "<Control>\r\nName = Use\r\nKeyboardButton = 71\r\n<Control>\r\nName = Use\r\nKeyboardButton = 72\r\n", 71},
    {"a later line of the block overwrites", "<Control>\r\nName = Use\r\nKeyboardButton = 71\r\nKeyboardButton = 73\r\n",
     73},
    {"names compare case and all", "<Control>\r\nName = use\r\nKeyboardButton = 71\r\n", 69},
    {"no line end at all", "<Control>\r\nName = Use\r\nKeyboardButton = 74", 74},
    {"a huge number is kept as read", "<Control>\r\nName = Use\r\nKeyboardButton = 1e300\r\n", 1e300},
    // Lines the parsers read in ways their first bytes alone do not show.
    {"a key line without the equals sign is the key and its last character",
     "<Control>\r\nName = Use\r\nKeyboardButton7\r\n", 0},
    {"a key's name running on before the equals sign is another key",
     "<Control>\r\nName = Use\r\nKeyboardButtonX = 71\r\n", 69},
    {"a blank before the key", "<Control>\r\nName = Use\r\n KeyboardButton = 71\r\n", 69},
    {"a section line whose '<' is written in two bytes", "<Control>\r\nName = Use\r\n\xC0\xBCOther>\r\nKeyboardButton = 71\r\n",
     69},
    // A lead byte of 0x80 takes the next byte as the rest of its character, so this '<' ends it.
    {"a section line whose first byte is 0x80 and whose '<' is the byte after it",
     "<Control>\r\nName = Use\r\n\x80<Other>\r\nKeyboardButton = 71\r\n", 69},
    {"a value with characters beyond ASCII", "<Control>\r\nName = Use\r\nKeyboardButton = 75\xC3\xA9\r\n", 75},
    {"a name line without the equals sign names no control",
     "<Control>\r\nNameUse\r\nKeyboardButton = 71\r\n<Control>\r\nName = Use\r\nKeyboardButton = 76\r\n", 76},
    // How the text reader cuts lines and what it leaves out of them.
    {"a byte 0xFF inside a value is skipped", "<Control>\r\nName = Use\r\nKeyboardButton = 7\xFF" "7\r\n", 77},
    {"a byte 0xFF inside a name is skipped", "<Control>\r\nName = U\xFFse\xFF\r\nKeyboardButton = 78\r\n", 78},
    {"a byte 0xFF as the file's last byte", "<Control>\r\nName = Use\r\nKeyboardButton = 79\xFF", 79},
    {"a NUL byte ends the line's text", std::string("<Control>\r\nName = Use\r\nKeyboardButton = 8") + '\0' + "9\r\n", 8},
    {"a NUL byte ends a name's text", std::string("<Control>\r\nName = Use") + '\0' + "Loot\r\nKeyboardButton = 82\r\n", 82},
    {"a lone CR ends the text, and the line runs on to the next line feed",
     "<Control>\r\nName = Use\rKeyboardButton = 71\r\nKeyboardButton = 72\r\n", 72},
    {"a lone CR before the name hides it", "<Control>\rName = Use\nKeyboardButton = 71\n", 69},
    {"a byte order mark is not part of the first line", "\xEF\xBB\xBFName = Use\r\nKeyboardButton = 80\r\n", 80},
    {"a long line before the block", std::string(70000, 'k') + "\r\n<Control>\r\nName = Use\r\nKeyboardButton = 81\r\n", 81},
    {"a long name line", "<Control>\r\nName = Use" + std::string(70000, 'e') + "\r\nKeyboardButton = 71\r\n", 69},
    {"a long value", "<Control>\r\nName = Use\r\nKeyboardButton = 83" + std::string(70000, ' ') + "\r\n", 83},
    {"only the first line naming a control counts, even when its block binds nothing",
     "<Control>\r\nName = Use\r\n<Control>\r\nName = Use\r\nKeyboardButton = 72\r\n", 69},
    {"a name with bytes beyond ASCII names no shipped control", "<Control>\r\nName = Us\xC3\xA9\r\nKeyboardButton = 71\r\n", 69},
    {"an empty file", "", 69},
};

TEST_F(BindingFilesTest, PlayersFileCases) {
  for (const BindingUserCase& c : kBindingUserCases) {
    WriteSaveFile("Controls.txt", c.text);
    if (!controls_) CreateControls();
    else {
      Run(game::qsl_Script_LoadDefaultControls);
      Run(game::qsl_Script_LoadUserControls);
    }
    EXPECT_EQ(UseKey(), c.useKey) << c.what;
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(BindingFilesTest, ABindingReadAsNoKeyOrButtonNeverFires) {
  // "E" reads as 0, the code the keyboard and mouse tests take for "nothing held"; the huge
  // number is no key either.
  StartWithUserFile("<Control>\r\nName = Use\r\nKeyboardButton = E\r\nMouseButton = x\r\n"
                    "<Control>\r\nName = Loot\r\nKeyboardButton = 1\r\nMouseButton = 1e999\r\n");
  EXPECT_EQ(UseKey(), 0);
  EXPECT_EQ(Controls(iv::MouseButton, 0).Real(), 0);
  for (int step = 0; step < 2; ++step) {
    Step();
    EXPECT_FALSE(Down(Controls(iv::Use)));
    EXPECT_FALSE(Pressed(Controls(iv::Use)));
    EXPECT_FALSE(Down(Controls(iv::Loot)));
    host_.KeyDown(70);  // any key, for the second step
  }
}

TEST_F(BindingFilesTest, OnlyTheFirstThousandLinesAreMatched) {
  std::string filler;
  for (int i = 0; i < 998; ++i) filler += "Filler = 1\r\n";
  // The name line at index 998 and its key line at 999: applied.
  StartWithUserFile(filler + "Name = Use\r\nKeyboardButton = 71\r\n");
  EXPECT_EQ(UseKey(), 71);
  // One line later the key line is at index 1000: the name matches, the key is not read.
  WriteSaveFile("Controls.txt", filler + "\r\nName = Use\r\nKeyboardButton = 72\r\n");
  Run(game::qsl_Script_LoadDefaultControls);
  Run(game::qsl_Script_LoadUserControls);
  EXPECT_EQ(UseKey(), 69);
  // And a name line at index 1000 is not found at all.
  WriteSaveFile("Controls.txt", filler + "\r\n\r\nName = Use\r\nKeyboardButton = 73\r\n");
  Run(game::qsl_Script_LoadDefaultControls);
  Run(game::qsl_Script_LoadUserControls);
  EXPECT_EQ(UseKey(), 69);
}

TEST_F(BindingFilesTest, OnlyTheLinesExaminedAreKept) {
  // A player's file of 200,000 blank lines after one block: the block applies, and no more
  // lines are held than are matched.
  std::string text = "Name = Use\r\nKeyboardButton = 74\r\n";
  text.append(200000, '\n');
  StartWithUserFile(text);
  EXPECT_EQ(UseKey(), 74);
  EXPECT_LE(Controls(iv::Lines).Length(), 1000);
}

TEST_F(BindingFilesTest, SavingWritesSixLinesPerControlWithWholeNumbers) {
  CreateControls();
  SetControls(iv::ControlBeingConfigured, 2);
  Run(game::qsl_Script_SaveControls);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  std::string text = ReadSaveFile("Controls.txt");
  EXPECT_EQ(text, ShippedDefaults());  // the shipped file is in the same format and order
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 6u * 37u);
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
  EXPECT_NE(text.find("Name = Use\r\nKeyboardButton = 69\r\nMouseButton = -1\r\nGamepadButton = 32769\r\n"),
            std::string::npos);
}

TEST_F(BindingFilesTest, ASavedFileReadsBackToTheSameBindings) {
  CreateControls();
  SetControls(iv::KeyboardButton, 0, 70);
  SetControls(iv::MouseButton, 5, -2);
  SetControls(iv::GamepadButton, 7, -1);
  SetControls(iv::KeyboardButton, 36, -1);
  Run(game::qsl_Script_SaveControls);
  Run(game::qsl_Script_LoadDefaultControls);
  ASSERT_EQ(UseKey(), 69);
  Run(game::qsl_Script_LoadUserControls);
  EXPECT_EQ(UseKey(), 70);
  EXPECT_EQ(Controls(iv::MouseButton, 5).Real(), -2);
  EXPECT_EQ(Controls(iv::GamepadButton, 7).Real(), -1);
  EXPECT_EQ(Controls(iv::KeyboardButton, 36).Real(), -1);
  EXPECT_EQ(Controls(iv::KeyboardButton, 35).Real(), 56);
}

// Every binding the saver writes for a control, each given another value in turn in the player's
// file, comes back from a load over the defaults and the next save, and no other control's moves.
TEST_F(BindingFilesTest, EveryValueWrittenIsReadBack) {
  CreateControls();
  Run(game::qsl_Script_SaveControls);
  written_values::File file;
  file.read = [&] { return ReadSaveFile("Controls.txt"); };
  file.write = [&](const std::string& bytes) { WriteSaveFile("Controls.txt", bytes); };
  file.reload = [&] {
    Run(game::qsl_Script_LoadDefaultControls);
    Run(game::qsl_Script_LoadUserControls);
    Run(game::qsl_Script_SaveControls);
  };
  file.kept = {{"Name", "the control whose bindings the block gives"}};
  file.restoreBetweenRows = false;  // every load starts from the defaults
  // One control's block: every block is read by the same lines, found by its name.
  file.oncePerSection = true;
  written_values::ExpectEveryWrittenValueReadBack(file, "Controls.txt");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(BindingFilesTest, SavingReplacesTheOldFileWhole) {
  WriteSaveFile("Controls.txt", std::string(20000, 'x'));
  CreateControls();
  Run(game::qsl_Script_SaveControls);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), ShippedDefaults());
}

// The lines kept are the texts the text reader gives a line at a time, in number and bytes, for
// files whose lines end, break and hold bytes in every way the reader treats apart.
TEST_F(BindingFilesTest, LinesAreKeptAsTheTextReaderGivesThemOneByOne) {
  const std::string kTexts[] = {
      "",
      "\n",
      "\r\n",
      "\r",
      "\n\n\n",
      "\r\r\n\n\r",
      "a",
      "a\r\nb\r\n",
      "a\nb",
      "a\rb\nc\r\n",
      "a\rb\rc",
      "x\xFFy\r\n\xFF\r\n\xFF",
      "\xFF\xFF\n\xFF",
      std::string("ab") + '\0' + "cd\r\nef",
      std::string(1, '\0') + "\r\n" + '\0',
      std::string("\xFF") + '\0' + "\xFF" + "z\n",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBFName = Use\r\n",
      "\xEF\xBB",
      "\xC3\xA9\xE2\x82\xAC\r\n\x80\xC0\xBC\r\n\xFE",
      std::string(70000, 'k') + "\r\n" + std::string(5000, 'q'),
      "<Control>\r\nName = Use\r\nKeyboardButton = 71",
  };
  for (const std::string& text : kTexts) {
    WriteSaveFile("Controls.txt", text);
    if (controls_) host_.Destroy(controls_);
    CreateControls();
    const std::vector<std::string> expected = LinesAsReadOneByOne();
    const Value kept = Controls(iv::Lines);
    const std::string shown = text.substr(0, 40);
    ASSERT_EQ(kept.Length(), static_cast<int>(expected.size())) << shown;
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_TRUE(kept[static_cast<int>(i)].IsString()) << shown << " line " << i;
      EXPECT_EQ(kept[static_cast<int>(i)].Text(), expected[i]) << shown << " line " << i;
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A second read keeps its lines at the front of those a longer first read kept, in file order; the
// first read's later lines stay behind them.
TEST_F(BindingFilesTest, ASecondReadKeepsItsLinesOverTheFirstReadsFront) {
  StartWithUserFile("a1\nb2\nc3\nd4\ne5\n");
  WriteSaveFile("Controls.txt", "x\ny\n");
  Run(game::qsl_Script_LoadUserControls);
  const Value kept = Controls(iv::Lines);
  const std::vector<std::string> expected = {"x", "y", "c3", "d4", "e5"};
  ASSERT_EQ(kept.Length(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(kept[static_cast<int>(i)].Text(), expected[i]) << "line " << i;
}

TEST_F(BindingFilesTest, TwoControlsNamedInOneFileTakeTheirOwnBlocks) {
  StartWithUserFile("<Control>\r\nName = Loot\r\nKeyboardButton = 90\r\n"
                    "<Control>\r\nName = Use\r\nKeyboardButton = 91\r\nMouseButton = 2\r\n"
                    "<Control>\r\nName = Loot\r\nKeyboardButton = 92\r\n");
  EXPECT_EQ(UseKey(), 91);
  EXPECT_EQ(Controls(iv::MouseButton, 0).Real(), 2);
  EXPECT_EQ(Controls(iv::KeyboardButton, 1).Real(), 90);
  EXPECT_EQ(Controls(iv::MouseButton, 2).Real(), 1);  // unnamed in the file: its default
}

// Reading the player's file leaves the read mode that reading the section line ending each matched
// control's block, control by control in table order (Use before Loot), leaves: that of the last
// such control.
TEST_F(BindingFilesTest, TheReadModeIsLeftByTheSectionEndingTheLastMatchedControlsBlock) {
  struct Case {
    const char* what;
    const char* text;
    const char* readMode;  // null: as it was before the read
  };
  const Case cases[] = {
      {"the table's later control comes first in the file", "Name = Loot\r\n<A>\r\nName = Use\r\n<B>\r\n", "A"},
      {"the table's later control comes last in the file", "Name = Use\r\n<A>\r\nName = Loot\r\n<B>\r\n", "B"},
      {"the table's later control's block runs to the end", "Name = Use\r\n<A>\r\nName = Loot\r\n", "A"},
      {"no control is named", "<First>\r\nName = Nothing\r\n<Second>\r\n", nullptr},
      {"no block ends at a section", "<First>\r\nName = Use\r\nName = Loot\r\n", nullptr},
  };
  CreateControls();
  for (const Case& c : cases) {
    SetControls(iv::ReadMode, "Before");
    WriteSaveFile("Controls.txt", c.text);
    Run(game::qsl_Script_LoadUserControls);
    EXPECT_EQ(Controls(iv::ReadMode).Text(), c.readMode ? c.readMode : "Before") << c.what;
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A player's file that is not whole as the game writes it (cut, bits flipped, NUL or random bytes,
// empty, past the lines examined) is read as far as it goes, and the player is told once that the
// controls it does not bind are on their defaults, with a copy of the file kept beside it that the
// next rebinding does not replace. A file the game wrote, or one with line feeds alone, is whole.
TEST_F(BindingFilesTest, ADamagedPlayersFileIsToldOnceAndACopyKept) {
  CreateControls();
  SetControls(iv::KeyboardButton, 0, 70);
  Run(game::qsl_Script_SaveControls);
  const std::string good = ReadSaveFile("Controls.txt");
  ASSERT_NE(good.find("\r\n"), std::string::npos);
  std::string lineFeeds;  // the same file with line feeds alone, as an editor may leave it
  for (char c : good)
    if (c != '\r') lineFeeds += c;
  auto flipped = [&](const char* at, int bit) {
    std::string out = good;
    out[out.find(at)] = static_cast<char>(out[out.find(at)] ^ (1 << bit));
    return out;
  };
  std::string random;
  for (uint32_t x = 777, i = 0; i < 400; ++i) random += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  std::string withNul = good;
  withNul[good.find("KeyboardButton = 70") + 17] = '\0';
  std::string tooLong;
  for (int i = 0; i < 1001; ++i) tooLong += "\n";
  const struct {
    const char* what;
    std::string text;
  } damaged[] = {
      {"cut within a line", good.substr(0, good.size() / 2 + 3)},
      {"a bit flipped in a key", flipped("KeyboardButton", 1)},
      {"a bit flipped in a number", flipped("= 70", 6)},
      {"a bit flipped in a section line", flipped("<Control>", 2)},
      {"a NUL byte", withNul},
      {"random bytes", random},
      {"empty", ""},
      {"past the lines examined", good + tooLong},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(host_.SaveArea() + "/Controls (set aside 1).txt");
    game::SaveNotice_Forget();
    WriteSaveFile("Controls.txt", c.text);
    testing::internal::CaptureStderr();
    Run(game::qsl_Script_LoadDefaultControls);
    Run(game::qsl_Script_LoadUserControls);
    Run(game::qsl_Script_LoadUserControls);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "\"Controls.txt\" is damaged: the controls it does not bind whole are on their defaults, and a copy of it "
                    "is kept as \"Controls (set aside 1).txt\" in the save folder.\n");
    EXPECT_EQ(ReadSaveFile("Controls.txt"), c.text);
    EXPECT_EQ(ReadSaveFile("Controls (set aside 1).txt"), c.text);
  }
  for (const std::string& whole : {good, lineFeeds}) {
    std::filesystem::remove(host_.SaveArea() + "/Controls (set aside 1).txt");
    game::SaveNotice_Forget();
    WriteSaveFile("Controls.txt", whole);
    testing::internal::CaptureStderr();
    Run(game::qsl_Script_LoadDefaultControls);
    Run(game::qsl_Script_LoadUserControls);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(UseKey(), 70);
    EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Controls (set aside 1).txt"));
  }
}

TEST_F(BindingFilesTest, APlayersFileThatCannotBeOpenedLeavesTheDefaults) {
  // A folder where the file should be: it exists by name but holds no text to read.
  ASSERT_TRUE(std::filesystem::create_directory(host_.SaveArea() + "/Controls.txt"));
  CreateControls();
  EXPECT_EQ(UseKey(), 69);
  EXPECT_EQ(Controls(iv::KeyboardButton, 36).Real(), 57);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A binding at the far ends a damaged file can hold is no key or button of any device: asking
// for the control answers "not pressed" and raises no run error.
TEST_F(BindingFilesTest, ABindingAtItsExtremesIsNoKeyAndNoError) {
  for (const char* extreme : {"1e308", "-1e308", "nan", "9223372036854775808", "1e999", "-1e999"}) {
    SCOPED_TRACE(extreme);
    StartWithUserFile(std::string("<Control>\r\nName = Use\r\nKeyboardButton = ") + extreme + "\r\nMouseButton = " +
                      extreme + "\r\nGamepadButton = " + extreme + "\r\n");
    Step();
    EXPECT_FALSE(Down("Use"));
    EXPECT_FALSE(Pressed("Use"));
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Stands for a file the system will not let the game read: every open of "Controls.txt" fails.
BuiltinFunction g_ControlsOpenRead = nullptr;
void ControlsOpenReadRefused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (std::string(Arg_GetString(args, 0)) == "Controls.txt") return ScriptValue_SetReal(result, -1);
  g_ControlsOpenRead(result, self, other, argc, args);
}

// A player's file that is there but cannot be read is never written over, not even by a
// rebinding: the game plays on the defaults and says so once, in the game, on standard error and
// in the main log.
TEST_F(BindingFilesTest, APlayersFileThatCannotBeReadIsKeptThroughARebinding) {
  const std::string mine = "<Control>\r\nName = Use\r\nKeyboardButton = 70\r\n";
  WriteSaveFile("Controls.txt", mine);
  g_ControlsOpenRead = BuiltinTable_Entry(BuiltinTable_Find("file_text_open_read"))->body;
  BuiltinTable_ReplaceBody("file_text_open_read", ControlsOpenReadRefused);
  const size_t before = host_.MainLines().size();
  testing::internal::CaptureStderr();
  CreateControls();
  Run(game::qsl_Script_LoadUserControls);
  SetControls(iv::KeyboardButton, 0, 71);
  Run(game::qsl_Script_SaveControls);
  const std::string said = testing::internal::GetCapturedStderr();
  BuiltinTable_ReplaceBody("file_text_open_read", g_ControlsOpenRead);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), mine);
  size_t told = 0;
  for (size_t i = before; i < host_.MainLines().size(); ++i)
    told += host_.MainLines()[i].find("\"Controls.txt\" could not be read") != std::string::npos;
  EXPECT_EQ(told, 1u);
  EXPECT_NE(said.find("\"Controls.txt\" could not be read"), std::string::npos);
  EXPECT_NE(game::Global(game::gv::PatchMessage).Text().find("could not be read"), std::string::npos);
}

// A controls file that cannot be written (a folder stands where it belongs) is said to the player
// once however often the bindings change; a save that works again takes the message back.
TEST_F(BindingFilesTest, AFailingSaveOfTheControlsIsSaidOnceUntilOneWorks) {
  CreateControls();
  const std::string path = host_.SaveArea() + "/Controls.txt";
  std::filesystem::create_directories(path + "/inside");
  testing::internal::CaptureStderr();
  Run(game::qsl_Script_SaveControls);
  Run(game::qsl_Script_SaveControls);
  const std::string said = testing::internal::GetCapturedStderr();
  size_t at = said.find("Could not save \"Controls.txt\"");
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("Could not save \"Controls.txt\"", at + 1), std::string::npos) << said;
  EXPECT_NE(game::Global(game::gv::PatchMessage).Text().find("Controls.txt"), std::string::npos);
  std::filesystem::remove_all(path);
  auto worksAgain = [&] {
    int lines = 0;
    for (const std::string& line : host_.MainLines()) lines += line.find("Saving works again.") != std::string::npos;
    return lines;
  };
  EXPECT_EQ(worksAgain(), 0);
  Run(game::qsl_Script_SaveControls);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), ShippedDefaults());
  EXPECT_EQ(game::Global(game::gv::PatchMessage).Text(), "");
  // The log says once that saving works again; later saves that work say nothing more.
  EXPECT_EQ(worksAgain(), 1);
  Run(game::qsl_Script_SaveControls);
  EXPECT_EQ(worksAgain(), 1);
}

// The default file is read the same way: line feeds alone, and 0xFF bytes the reader skips,
// make the same table as the shipped file.
TEST_F(BindingFilesTest, TheDefaultFileReadsTheSameWithOtherLineEndsAndSkippedBytes) {
  CreateControls();
  std::vector<std::string> names;
  std::vector<double> bindings;
  auto table = [&](std::vector<std::string>* n, std::vector<double>* b) {
    for (int c = 0; c < 37; ++c) {
      n->push_back(Controls(iv::ControlNames, c).Text());
      for (game::InstanceSlot kind : {iv::KeyboardButton, iv::MouseButton, iv::GamepadButton})
        b->push_back(Controls(kind, c).Real());
    }
  };
  table(&names, &bindings);
  ASSERT_EQ(names[0], "Use");
  std::string lineFeeds, skipped;
  for (char ch : ShippedDefaults()) {
    if (ch != '\r') lineFeeds += ch;
    skipped += ch;
    if (ch == '=' || ch == 'N') skipped += '\xFF';
  }
  for (const std::string& text : {lineFeeds, skipped, "\xEF\xBB\xBF" + ShippedDefaults()}) {
    WriteDefaults(text);
    Run(game::qsl_Script_LoadDefaultControls);
    ASSERT_EQ(Controls(iv::ControlCount).Real(), 37);
    std::vector<std::string> n;
    std::vector<double> b;
    table(&n, &b);
    EXPECT_EQ(n, names);
    EXPECT_EQ(b, bindings);
  }
  EXPECT_EQ(CrashLines(""), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Every value is written in its printed form: whole numbers without decimals, others with two,
// NaN by name, and a name that is no text as it prints.
TEST_F(BindingFilesTest, SavingWritesEachValueInItsPrintedForm) {
  CreateControls();
  SetControls(iv::KeyboardButton, 0, 1.5);
  SetControls(iv::MouseButton, 0, -0.25);
  SetControls(iv::GamepadButton, 0, std::numeric_limits<double>::quiet_NaN());
  SetControls(iv::KeyboardButton, 1, -0.0);
  SetControls(iv::MouseButton, 1, 1e20);
  SetControls(iv::GamepadButton, 1, -4503599627370496.0);
  SetControls(iv::ControlNames, 2, 12);
  SetControls(iv::ControlNames, 3, "Caf\xC3\xA9");
  Run(game::qsl_Script_SaveControls);
  const std::string text = ReadSaveFile("Controls.txt");
  EXPECT_EQ(text.substr(0, text.find("<Control>", 1)),
            "<Control>\r\nName = Use\r\nKeyboardButton = 1.50\r\nMouseButton = -0.25\r\nGamepadButton = NaN\r\n\r\n");
  EXPECT_NE(text.find("<Control>\r\nName = Loot\r\nKeyboardButton = 0\r\nMouseButton = 100000000000000000000.00\r\n"
                      "GamepadButton = -4503599627370496\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("<Control>\r\nName = 12\r\nKeyboardButton = "), std::string::npos);
  EXPECT_NE(text.find("<Control>\r\nName = Caf\xC3\xA9\r\nKeyboardButton = "), std::string::npos);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A binding is kept as the number its text reads as, whatever the text (a number, words, a
// number with more after it), never as the text.
TEST_F(BindingFilesTest, BindingsAreReadAsNumbers) {
  StartWithUserFile("<Control>\r\nName = Use\r\nKeyboardButton = 71\r\nMouseButton = E\r\nGamepadButton =  72abc\r\n"
                    "<Control>\r\nName = Loot\r\nKeyboardButton7\r\n");
  for (game::InstanceSlot kind : {iv::KeyboardButton, iv::MouseButton, iv::GamepadButton})
    EXPECT_TRUE(Controls(kind, 0).IsReal());
  EXPECT_EQ(UseKey(), 71);
  EXPECT_EQ(Controls(iv::MouseButton, 0).Real(), 0);
  EXPECT_EQ(Controls(iv::GamepadButton, 0).Real(), 72);
  EXPECT_TRUE(Controls(iv::KeyboardButton, 1).IsReal());
  EXPECT_EQ(Controls(iv::KeyboardButton, 1).Real(), 0);
}

// Names are compared as the runtime compares values: a control whose name is no text equals no
// name a file gives, not even an empty one or its printed form.
TEST_F(BindingFilesTest, AControlWhoseNameIsNoTextTakesNoBindingFromTheFile) {
  CreateControls();
  SetControls(iv::ControlNames, 0, Value());
  SetControls(iv::ControlNames, 1, 12);
  WriteSaveFile("Controls.txt", "<Control>\r\nName = Use\r\nKeyboardButton = 71\r\n<Control>\r\nName = 12\r\nKeyboardButton = 72\r\n"
                                "<Control>\r\nName = \r\nKeyboardButton = 73\r\n<Control>\r\nNameX\r\nKeyboardButton = 74\r\n"
                                "<Control>\r\nName = undefined\r\nKeyboardButton = 75\r\n");
  Run(game::qsl_Script_LoadUserControls);
  EXPECT_EQ(UseKey(), 69);
  EXPECT_EQ(Controls(iv::KeyboardButton, 1).Real(), 82);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A "Name" line that only the parsers read ("NameX": the key and its last character) names the
// empty text; for a control named so, the first line naming it counts, as for every name.
TEST_F(BindingFilesTest, AnEmptyNameIsTakenFromTheFirstLineGivingIt) {
  struct Case {
    const char* what;
    const char* text;
    double useKey;
  };
  const Case kCases[] = {
      {"a parsed name line", "<Control>\r\nNameA\r\nKeyboardButton = 71\r\n", 71},
      {"two parsed name lines", "<Control>\r\nNameA\r\n<Control>\r\nNameB\r\nKeyboardButton = 72\r\n", 69},
      {"an empty name, then a parsed one", "<Control>\r\nName = \r\n<Control>\r\nNameB\r\nKeyboardButton = 72\r\n", 69},
      {"a parsed name, then an empty one", "<Control>\r\nNameA\r\n<Control>\r\nName = \r\nKeyboardButton = 72\r\n", 69},
      {"a parsed name after the block", "<Control>\r\nName = \r\nKeyboardButton = 73\r\n<Control>\r\nNameB\r\n", 73},
  };
  CreateControls();
  for (const Case& c : kCases) {
    SetControls(iv::ControlNames, 0, "");
    SetControls(iv::KeyboardButton, 0, 69);
    WriteSaveFile("Controls.txt", c.text);
    Run(game::qsl_Script_LoadUserControls);
    EXPECT_EQ(UseKey(), c.useKey) << c.what;
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
