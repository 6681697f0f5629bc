// A builtin called from game code meets its body as one called from compiled code does: the same
// argument count, the same copies padded with undefined values up to the body's arity, the result
// cell empty, self and other of the running code, the builtin named as the current one while its
// body runs and the one before it named again afterwards, for counts within the arity, beyond it
// and past what the facade copies on the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "game/generated/builtins.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game_fixture.h"

namespace {

using namespace game;

// What a body was handed.
struct Seen {
  int argc = -1;
  std::vector<uint32_t> kinds;  // of every record up to the arity or the count, whichever is more
  std::vector<double> reals;    // of the arguments given
  uint32_t resultKind = 0;
  std::string current;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  bool operator==(const Seen&) const = default;
};
Seen g_Seen;
constexpr int kArity = 3;  // lerp's

void Recorder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Seen.argc = argc;
  g_Seen.kinds.clear();
  g_Seen.reals.clear();
  for (int i = 0; i < std::max(argc, kArity); ++i) g_Seen.kinds.push_back(args[i].Kind());
  for (int i = 0; i < argc; ++i) g_Seen.reals.push_back(args[i].real);
  g_Seen.resultKind = result->Kind();
  g_Seen.current = Builtin_CurrentName();
  g_Seen.self = self;
  g_Seen.other = other;
  ScriptValue_InitReal(result, 7);
}

class BuiltinCallStepTest : public GameTest {
 protected:
  BuiltinCallStepTest() {
    entry_ = BuiltinTable_Entry(BuiltinFnIndex(fn::lerp));
    saved_ = entry_->body;
    BuiltinTable_ReplaceBody("lerp", Recorder);
  }
  ~BuiltinCallStepTest() override { BuiltinTable_ReplaceBody("lerp", saved_); }

  const BuiltinEntry* entry_;
  BuiltinFunction saved_;
};

TEST_F(BuiltinCallStepTest, AGameCallHandsTheBodyWhatACompiledCallHandsIt) {
  ASSERT_EQ(entry_->argumentCount, kArity);
  CInstance* self = Make(oEnemy, 0, 0);
  CInstance* other = Make(oDoor, 0, 0);
  Frame frame("builtin_call_step_test", self, other, 0, nullptr, 0);
  for (int count : {0, 1, 3, 5, 16, 17, 20}) {
    SCOPED_TRACE(std::to_string(count) + " arguments");
    std::vector<Value> values;
    for (int i = 0; i < count; ++i) values.push_back(Value(10 + i));
    std::vector<ScriptValue*> pointers;
    for (Value& v : values) pointers.push_back(v.Raw());
    const std::string before = Builtin_CurrentName();

    // Compiled code's call, into a result cell that still holds a text.
    Value cell("left from before");
    g_Seen = Seen();
    Builtin_Call(self, other, cell.Raw(), count, BuiltinFnIndex(fn::lerp), pointers.data());
    const Seen compiled = g_Seen;
    EXPECT_EQ(cell.Real(), 7);

    // The game's call: the facade takes a list of values.
    g_Seen = Seen();
    Value result;
    switch (count) {
      case 0: result = CallBuiltin(fn::lerp, SourceLine::Here(), {}); break;
      case 1: result = CallBuiltin(fn::lerp, SourceLine::Here(), {values[0]}); break;
      case 3: result = CallBuiltin(fn::lerp, SourceLine::Here(), {values[0], values[1], values[2]}); break;
      case 5:
        result = CallBuiltin(fn::lerp, SourceLine::Here(), {values[0], values[1], values[2], values[3], values[4]});
        break;
      case 16:
        result = CallBuiltin(fn::lerp, SourceLine::Here(),
                             {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                              values[8], values[9], values[10], values[11], values[12], values[13], values[14],
                              values[15]});
        break;
      case 17:
        result = CallBuiltin(fn::lerp, SourceLine::Here(),
                             {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                              values[8], values[9], values[10], values[11], values[12], values[13], values[14],
                              values[15], values[16]});
        break;
      case 20:
        result = CallBuiltin(fn::lerp, SourceLine::Here(),
                             {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                              values[8], values[9], values[10], values[11], values[12], values[13], values[14],
                              values[15], values[16], values[17], values[18], values[19]});
        break;
    }
    const Seen game = g_Seen;
    EXPECT_EQ(result.Real(), 7);

    EXPECT_EQ(game, compiled);
    EXPECT_EQ(game.argc, count);
    ASSERT_EQ(game.kinds.size(), static_cast<size_t>(std::max(count, kArity)));
    for (int i = count; i < kArity; ++i) EXPECT_EQ(game.kinds[i], KIND_UNDEFINED) << "record " << i;
    for (int i = 0; i < count; ++i) EXPECT_EQ(game.reals[i], 10 + i) << "argument " << i;
    EXPECT_EQ(game.resultKind, KIND_UNDEFINED);
    EXPECT_EQ(game.current, "lerp");
    EXPECT_EQ(game.self, self);
    EXPECT_EQ(game.other, other);
    EXPECT_EQ(Builtin_CurrentName(), before);
  }
}

}  // namespace
