// A run-time error told during a game names the event and the object whose code was running, as
// the runner's own tables name them: a report that said "<undefined>" would leave the player
// nothing to tell.
#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"
#include "support/test_host.h"

namespace {

ScriptValue* ReportsOnce(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  static bool told = false;
  if (!told) RunError_Report("the guard lost its way", false);
  told = true;
  return r;
}

TEST(ErrorNames, AnErrorInAnObjectsStepNamesTheStepEventAndTheObject) {
  TestGame game;
  game.AddObject("oOther");
  const int32_t guard = game.AddObject("oGuard");
  game.On(guard, 3, 0, game.AddCode("gml_Object_oGuard_Step_0", ReportsOnce));
  const int32_t room = game.AddRoom("rRoom");
  game.Place(room, guard, 4, 4);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(2);
  ASSERT_EQ(1u, host.Errors().Reports().size());
  const std::string report = host.Errors().Reports()[0];
  EXPECT_NE(std::string::npos, report.find("ERROR in\naction number 1\nof  Step Event0\nfor object oGuard:\n\n\n"
                                           "the guard lost its way"))
      << "[" << report << "]";
}

}  // namespace
