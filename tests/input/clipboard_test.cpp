// The clipboard and program-priority builtins. Runs without a display keep the clipboard inside
// the process, so what is copied can still be pasted.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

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


// The niceness each level asks for, as the priority classes and thread priorities they stand for:
// idle the system's least (19), the lowest thread 10, below normal 5, and above normal, highest and
// time-critical the same steps the other way; none reaches the system's most (-20).
TEST(ProgramPriority, EachLevelAsksForItsOwnNiceness) {
  const struct {
    int level, niceness;
  } rows[] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {3, -15}};
  for (const auto& r : rows) EXPECT_EQ(r.niceness, Sys_NicenessForLevel(r.level)) << r.level;
}

// Linux keeps a niceness for each thread, so each call runs in a thread of its own and the test's
// own priority stays. Without the privilege to ask for more (the capability given up for that
// thread, the process's allowance lowered to none), a lower niceness is refused.
struct PriorityCall {
  int niceness = 999;
  bool refusedBefore = false;
};

void GiveUpNicePrivilege() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective &= ~(1u << CAP_SYS_NICE);
  syscall(SYS_capset, &header, data);
}

PriorityCall CallInThread(CInstance* self, int first, int level, bool unprivileged) {
  PriorityCall call;
  std::thread worker([&] {
    if (unprivileged) GiveUpNicePrivilege();
    if (first != 0) CallBuiltin(self, self, "set_program_priority", {first});
    CallBuiltin(self, self, "set_program_priority", {level});
    errno = 0;
    call.niceness = getpriority(PRIO_PROCESS, 0);
  });
  worker.join();
  return call;
}

TEST_F(ClipboardBuiltins, TheProgramPriorityTakesItsLevelAndARefusalIsLogged) {
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, 0);
  // Yielding is always allowed: each lower level gives its niceness.
  for (const auto& [level, niceness] : {std::pair{-3, 19}, std::pair{-2, 10}, std::pair{-1, 5}}) {
    if (niceness < own) continue;
    EXPECT_EQ(niceness, CallInThread(self, 0, level, false).niceness) << level;
  }
  EXPECT_FALSE(host.MainLogHas("the system refused the priority"));
  rlimit allowance{};
  ASSERT_EQ(0, getrlimit(RLIMIT_NICE, &allowance));
  rlimit none = allowance;
  none.rlim_cur = 0;
  ASSERT_EQ(0, setrlimit(RLIMIT_NICE, &none));
  const PriorityCall refused = CallInThread(self, -3, 2, true);
  setrlimit(RLIMIT_NICE, &allowance);
  EXPECT_EQ(19, refused.niceness);
  EXPECT_TRUE(host.MainLogHas("set_program_priority(2): the system refused the priority"));
  EXPECT_EQ(own, (errno = 0, getpriority(PRIO_PROCESS, 0)));
}

}  // namespace
