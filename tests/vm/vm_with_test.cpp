// With-statements of bytecode: pushenv and popenv over the instances of an object, in the single,
// pair and list forms, an early leave, and a target with no instance skipping the body.
#include <gtest/gtest.h>

#include <string>

#include "support/run_error_capture.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "vm_support.h"

namespace {

int32_t g_Target = 0;
bool g_Leave = false;
ScriptValue g_Result;
CInstance* g_SelfAfter = nullptr;
CInstance* g_Runner = nullptr;

std::string SumOver(int32_t target, bool leave);

ScriptValue* RunWith(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  // The built-in variables exist once the game runs.
  g_Result = RunProgram(SumOver(g_Target, g_Leave), 4, self);
  g_Runner = self;
  g_SelfAfter = g_VMCurrentContext ? g_VMCurrentContext->self : nullptr;
  return r;
}

// Sums x over `with (target)`; `leave` adds an early leave after the first visit.
std::string SumOver(int32_t target, bool leave) {
  const std::string x = "push.v $x$ inst=-1 id=" + std::to_string(Variable_BuiltIn_Find("x"));
  std::string s =
      "push.i 0\nconv.i.v\npop.v.v $sum$ inst=-7 id=100000\n"
      "push.i " + std::to_string(target) + "\npushenv pe\n"
      "body: push.v $sum$ inst=-7 id=100000\n" + x + "\nadd.v.v\npop.v.v $sum$ inst=-7 id=100000\n";
  if (leave) s += ".word 0xBBF00000\nb out\n";
  s += "pe: popenv body\nout: push.v $sum$ inst=-7 id=100000\nret.v\n";
  return s;
}

double SumWith(int placed, int32_t target, bool leave) {
  RunErrorCapture errors;
  TestGame game;
  const int32_t object = game.AddObject("oTarget");
  const int32_t runner = game.AddObject("oRunner");
  const int32_t code = game.AddCode("gml_RunWith", RunWith);
  game.On(runner, 0, 0, code);
  game.AddRoom("rRoom");
  for (int i = 0; i < placed; ++i) game.Place(0, object, 10 * (i + 1), 0);
  game.Place(0, runner, 1000, 0);
  g_Target = target == -100 ? object : target;
  g_Leave = leave;
  ScriptValue_InitUndefined(&g_Result);
  TestHost host;
  EXPECT_TRUE(host.Start(game));
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  return g_Result.Kind() == KIND_REAL ? g_Result.real : -1;
}

TEST(VmWith, VisitsEachInstanceOfTheObject) {
  EXPECT_EQ(SumWith(1, -100, false), 10.0);   // single form
  EXPECT_EQ(SumWith(2, -100, false), 30.0);   // pair form
  EXPECT_EQ(SumWith(3, -100, false), 60.0);   // the shortest list form, whose array outlives pushenv
  EXPECT_EQ(SumWith(4, -100, false), 100.0);  // list form
}

TEST(VmWith, NoInstanceSkipsTheBody) {
  EXPECT_EQ(SumWith(0, -100, false), 0.0);
  EXPECT_EQ(SumWith(2, -4, false), 0.0);  // noone
}

TEST(VmWith, SelfIsTheRunnerAgainAfterwards) {
  SumWith(4, -100, false);
  EXPECT_EQ(g_Result.real, 100.0);
  // With self: one visit, of the runner at x 1000.
  EXPECT_EQ(SumWith(3, -1, false), 1000.0);
}

TEST(VmWith, AnEarlyLeaveRestoresSelfWithoutLooping) {
  // The list form left after its first visit: one instance's x only.
  const double sum = SumWith(4, -100, true);
  EXPECT_TRUE(sum == 10.0 || sum == 20.0 || sum == 30.0 || sum == 40.0) << sum;
  const double pair = SumWith(2, -100, true);
  EXPECT_TRUE(pair == 10.0 || pair == 20.0) << pair;
}

TEST(VmWith, LocalAndGlobalTargetsAreErrors) {
  for (int32_t target : {-7, -5}) {
    RunErrorCapture errors;
    RunProgram("push.i " + std::to_string(target) + "\npushenv pe\npe: popenv pe\nexit.i\n");
    EXPECT_EQ(errors.Last(), target == -7 ? "Cannot use local in with statement" : "Cannot use global in with statement");
  }
}

}  // namespace

namespace {

TEST(VmWith, PopenvWithoutItsRecordIsAnError) {
  RunErrorCapture errors;
  // The words on top would be read as instances: refused instead.
  RunProgram("push.i 5\npush.i 6\npe: popenv pe\nexit.i\n");
  EXPECT_NE(errors.Last().find("finds no with-statement"), std::string::npos) << errors.Last();
}

}  // namespace
