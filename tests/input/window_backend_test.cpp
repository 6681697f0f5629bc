// What the window's input back end knows of the keyboard and the cursor at this moment, asked by
// the runner and by the script builtins: with a back end each question reaches it, without one
// the cursor is at (0, 0), nothing is held, NumLock is off and setting it does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/builtins_input.h"
#include "platform/input/input.h"
#include "input/input_state.h"
#include "support/builtin_harness.h"
#include "support/set_get_pairs.h"

namespace {

std::vector<std::string>* g_Asked = nullptr;
bool g_NumLock = false;

const InputBackend kFake = {
    "fake",
    nullptr,
    [](int32_t* x, int32_t* y) {
      g_Asked->push_back("cursor");
      *x = 321;
      *y = -45;
    },
    [](int32_t key) {
      g_Asked->push_back("held " + std::to_string(key));
      return key == 'Q';
    },
    [] {
      g_Asked->push_back("numlock?");
      return g_NumLock;
    },
    [](bool on) {
      g_Asked->push_back(on ? "numlock on" : "numlock off");
      g_NumLock = on;
    },
};

class WindowBackend : public testing::Test {
 protected:
  void SetUp() override {
    EnsureRegistered("keyboard_check_direct", RegisterInputBuiltins);
    previous_ = WindowInput_Backend();
    g_Asked = &asked_;
    g_NumLock = false;
  }
  void TearDown() override {
    WindowInput_InstallBackend(previous_);
    g_Asked = nullptr;
  }
  static double Call(const char* name, std::vector<TestValue> args = {}) {
    return CallBuiltin(name, std::move(args)).Real();
  }
  const InputBackend* previous_ = nullptr;
  std::vector<std::string> asked_;
};

TEST_F(WindowBackend, EachQuestionReachesTheBackEnd) {
  WindowInput_InstallBackend(&kFake);
  int32_t x = 0, y = 0;
  WindowInput_CursorScreenPosition(&x, &y);
  EXPECT_EQ(321, x);
  EXPECT_EQ(-45, y);
  EXPECT_EQ(1, Call("keyboard_check_direct", {'Q'}));
  EXPECT_EQ(0, Call("keyboard_check_direct", {'W'}));
  EXPECT_EQ(0, Call("keyboard_get_numlock"));
  Call("keyboard_set_numlock", {1});
  EXPECT_EQ(1, Call("keyboard_get_numlock"));
  // Asked to set what it already is, the back end is only asked.
  Call("keyboard_set_numlock", {1});
  Call("keyboard_set_numlock", {0});
  EXPECT_EQ(0, Call("keyboard_get_numlock"));
  const std::vector<std::string> expected = {"cursor",     "held 81",  "held 87",    "numlock?",
                                             "numlock?",   "numlock on", "numlock?", "numlock?",
                                             "numlock?",   "numlock off", "numlock?"};
  EXPECT_EQ(expected, asked_);
}

TEST_F(WindowBackend, WithoutOneNothingIsHeldAndNumLockStaysOff) {
  WindowInput_InstallBackend(nullptr);
  int32_t x = 7, y = 9;
  WindowInput_CursorScreenPosition(&x, &y);
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);
  EXPECT_EQ(0, Call("keyboard_check_direct", {'Q'}));
  Call("keyboard_set_numlock", {1});
  WindowInput_SetNumLock(true);
  EXPECT_EQ(0, Call("keyboard_get_numlock"));
  EXPECT_FALSE(WindowInput_NumLockOn());
  EXPECT_TRUE(asked_.empty());
}

// A key a script presses or releases reaches the game as the window's own would, through the
// installed sink, with its code; without a sink it goes nowhere.
TEST_F(WindowBackend, ScriptKeysReachTheSinkWithTheirCode) {
  const InputSink* previous = WindowInput_Sink();
  static std::vector<std::string>* heard = nullptr;
  heard = &asked_;
  InputSink sink{};
  sink.keyDown = [](int32_t key, bool repeat) { heard->push_back("down " + std::to_string(key) + (repeat ? " again" : "")); };
  sink.keyUp = [](int32_t key) { heard->push_back("up " + std::to_string(key)); };
  WindowInput_SetSink(&sink);
  Call("keyboard_key_press", {'E'});
  Call("keyboard_key_release", {'R'});
  WindowInput_SetSink(nullptr);
  Call("keyboard_key_press", {'T'});
  Call("keyboard_key_release", {'T'});
  WindowInput_SetSink(previous);
  heard = nullptr;
  EXPECT_EQ((std::vector<std::string>{"down 69", "up 82"}), asked_);
}

// The keyboard's paired settings taken from the table, through a back end that keeps its lock: a
// key's mapping set to another key and back with the other keys' untouched, the lock on and off.
TEST_F(WindowBackend, EveryPairedKeyboardSettingKeepsWhatIsSet) {
  WindowInput_InstallBackend(&kFake);
  Input_Init();
  SetGetFamily family;
  family.kind = [](const SetGetPair& p) -> std::string {
    if (p.set == "keyboard_set_map") return "key";
    if (p.set == "keyboard_set_numlock") return "lock";
    return "";
  };
  family.make = [](const std::string& kind) -> std::vector<TestValue> {
    if (kind == "key") return {'W'};
    return {};
  };
  family.values["keyboard_set_map"] = {TestValue(38.0)};
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("keyboard_"), family);
  CallBuiltin("keyboard_unset_map", {});
  Input_Shutdown();
}

}  // namespace
