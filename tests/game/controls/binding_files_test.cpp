// The binding files: the player's "Controls.txt" laid over the defaults by name, and written
// back whole, in the format the loaders read.
#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"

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
  const char* text;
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
    {"a value with characters beyond ASCII", "<Control>\r\nName = Use\r\nKeyboardButton = 75\xC3\xA9\r\n", 75},
    {"a name line without the equals sign names no control",
     "<Control>\r\nNameUse\r\nKeyboardButton = 71\r\n<Control>\r\nName = Use\r\nKeyboardButton = 76\r\n", 76},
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

TEST_F(BindingFilesTest, SavingReplacesTheOldFileWhole) {
  WriteSaveFile("Controls.txt", std::string(20000, 'x'));
  CreateControls();
  Run(game::qsl_Script_SaveControls);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), ShippedDefaults());
}

}  // namespace
