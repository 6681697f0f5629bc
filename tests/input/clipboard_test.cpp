// The clipboard and program-priority builtins. Runs without a display keep the clipboard inside
// the process, so what is copied can still be pasted.
#include <gtest/gtest.h>

#include <string>

#include "object/instance_id_map.h"
#include "platform/dialog/clipboard.h"
#include "platform/sys/sys.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

class ClipboardBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    game.AddObject("oCopier");
    game.AddRoom("rRoom");
    game.Place(0, 0);
    ASSERT_TRUE(host.Start(game));
    self = InstanceTable_Lookup(100001);
  }
  void TearDown() override { Clipboard_SetText(""); }
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;
};

TEST_F(ClipboardBuiltins, TextReadsBackUnchangedInAnyScript) {
  for (const char* text : {"plain", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xE6\x97\xA5\xE6\x9C\xAC",
                           "line one\nline two"}) {
    CallBuiltin(self, self, "clipboard_set_text", {text});
    EXPECT_EQ(1, CallBuiltin(self, self, "clipboard_has_text", {}).Real()) << text;
    EXPECT_EQ(text, CallBuiltin(self, self, "clipboard_get_text", {}).Text());
  }
}

TEST_F(ClipboardBuiltins, AnEmptyTextEmptiesTheClipboard) {
  CallBuiltin(self, self, "clipboard_set_text", {"something"});
  CallBuiltin(self, self, "clipboard_set_text", {""});
  EXPECT_EQ(0, CallBuiltin(self, self, "clipboard_has_text", {}).Real());
  EXPECT_EQ("", CallBuiltin(self, self, "clipboard_get_text", {}).Text());
}

TEST(ProgramPriority, LevelsMapToNicenessAndNeverToRealTime) {
  // Lower levels yield, higher ones ask for more, and unknown levels are the usual priority.
  int previous = Sys_NicenessForLevel(-3);
  EXPECT_EQ(19, previous);
  for (int level = -2; level <= 3; ++level) {
    const int niceness = Sys_NicenessForLevel(level);
    EXPECT_LT(niceness, previous) << level;
    EXPECT_GE(niceness, -20) << level;  // an ordinary time-shared priority, whatever the level
    previous = niceness;
  }
  EXPECT_EQ(0, Sys_NicenessForLevel(0));
  for (int other : {7, -4, 4, 100}) EXPECT_EQ(Sys_NicenessForLevel(0), Sys_NicenessForLevel(other)) << other;
}

}  // namespace
