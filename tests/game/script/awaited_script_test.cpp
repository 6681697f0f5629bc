// A call to a script written later: it stands as the game states it, returns undefined, is recorded
// for the tests, and the script console names the script once however often it is called.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

using AwaitedScriptTest = GameTest;

TEST_F(AwaitedScriptTest, CallsAreRecordedInOrderAndNamedOnceOnTheConsole) {
  using game::Value;
  EXPECT_TRUE(game::AwaitedScriptCalls().empty());
  Value first = game::CallAwaitedScript("LoadGame", game::SourceLine::Here(), {Value(1), Value("slot")});
  EXPECT_TRUE(first.IsUndefined());
  EXPECT_EQ(LastScriptLine(), "Script LoadGame is not part of this build of the game yet\n");
  game::CallAwaitedScript("StartTutorial", game::SourceLine::Here(), {});
  game::CallAwaitedScript("LoadGame", game::SourceLine::Here(), {});
  EXPECT_EQ(LastScriptLine(), "Script StartTutorial is not part of this build of the game yet\n");
  EXPECT_EQ(game::AwaitedScriptCalls(), (std::vector<std::string>{"LoadGame", "StartTutorial", "LoadGame"}));
  game::ForgetAwaitedScriptCalls();
  EXPECT_TRUE(game::AwaitedScriptCalls().empty());
}

// The game program keeps no calls, since a long run would keep every one; the console still names
// each script once, and a test's answer still answers.
TEST_F(AwaitedScriptTest, WithoutRecordingTheCallsAreNotKeptButStillNamedOnce) {
  using game::Value;
  struct RecordAgain {
    ~RecordAgain() { game::RecordAwaitedScriptCalls(true); }
  } again;
  game::RecordAwaitedScriptCalls(false);
  game::AnswerAwaitedScript("LoadGame", [](const std::vector<Value>&) { return Value(7); });
  EXPECT_EQ(game::CallAwaitedScript("LoadGame", game::SourceLine::Here(), {}).Real(), 7);
  EXPECT_EQ(LastScriptLine(), "Script LoadGame is not part of this build of the game yet\n");
  game::CallAwaitedScript("StartTutorial", game::SourceLine::Here(), {});
  const size_t lines = host_.ScriptLines().size();
  game::CallAwaitedScript("LoadGame", game::SourceLine::Here(), {});
  game::CallAwaitedScript("StartTutorial", game::SourceLine::Here(), {});
  EXPECT_EQ(host_.ScriptLines().size(), lines);
  EXPECT_TRUE(game::AwaitedScriptCalls().empty());
  game::RecordAwaitedScriptCalls(true);
  game::CallAwaitedScript("StartTutorial", game::SourceLine::Here(), {});
  EXPECT_EQ(game::AwaitedScriptCalls(), (std::vector<std::string>{"StartTutorial"}));
  EXPECT_EQ(host_.ScriptLines().size(), lines);
  game::ForgetAwaitedScriptCalls();
}

game::Value AwaitedTwiceTheFirst(const std::vector<game::Value>& args) { return args[0] * 2; }

TEST_F(AwaitedScriptTest, ATestCanAnswerForAnAwaitedScriptUntilTheCallsAreForgotten) {
  using game::Value;
  game::AnswerAwaitedScript("UnlockAchievement", AwaitedTwiceTheFirst);
  EXPECT_EQ(game::CallAwaitedScript("UnlockAchievement", game::SourceLine::Here(), {Value(21), Value(3)}).Real(), 42);
  EXPECT_TRUE(game::CallAwaitedScript("ShowUpdate", game::SourceLine::Here(), {Value(21)}).IsUndefined());
  EXPECT_EQ(game::AwaitedScriptCalls(), (std::vector<std::string>{"UnlockAchievement", "ShowUpdate"}));
  game::AnswerAwaitedScript("UnlockAchievement", nullptr);
  EXPECT_TRUE(game::CallAwaitedScript("UnlockAchievement", game::SourceLine::Here(), {Value(21)}).IsUndefined());
  game::AnswerAwaitedScript("UnlockAchievement", AwaitedTwiceTheFirst);
  game::ForgetAwaitedScriptCalls();
  EXPECT_TRUE(game::CallAwaitedScript("UnlockAchievement", game::SourceLine::Here(), {Value(21)}).IsUndefined());
}

// What a call site was found to be is kept only while it holds: a name passed from one place that
// later holds another name is named and answered as the name it holds, an answer given or taken
// away between two calls from one site is what the second call gets, and after the calls are
// forgotten a name is named on the console again.
TEST_F(AwaitedScriptTest, ACallSitesNameAndAnswerAreFoundAgainWhenTheyChange) {
  using game::Value;
  auto call = [](const char* name) { return game::CallAwaitedScript(name, game::SourceLine::Here(), {Value(4)}); };
  char place[16] = "LoadGame";
  EXPECT_TRUE(call(place).IsUndefined());
  EXPECT_EQ(LastScriptLine(), "Script LoadGame is not part of this build of the game yet\n");
  std::snprintf(place, sizeof place, "%s", "SaveGame");
  game::AnswerAwaitedScript("SaveGame", AwaitedTwiceTheFirst);
  EXPECT_EQ(call(place).Real(), 8);
  EXPECT_EQ(LastScriptLine(), "Script SaveGame is not part of this build of the game yet\n");
  const size_t lines = host_.ScriptLines().size();
  EXPECT_EQ(call(place).Real(), 8);
  game::AnswerAwaitedScript("LoadGame", [](const std::vector<Value>&) { return Value(1); });
  EXPECT_EQ(call(place).Real(), 8);  // another name's answer changes nothing here
  game::AnswerAwaitedScript("SaveGame", nullptr);
  EXPECT_TRUE(call(place).IsUndefined());
  game::AnswerAwaitedScript("SaveGame", [](const std::vector<Value>&) { return Value(5); });
  EXPECT_EQ(call(place).Real(), 5);
  std::snprintf(place, sizeof place, "%s", "LoadGame");
  EXPECT_EQ(call(place).Real(), 1);
  EXPECT_EQ(host_.ScriptLines().size(), lines);  // both named once
  EXPECT_EQ(game::AwaitedScriptCalls(), (std::vector<std::string>{"LoadGame", "SaveGame", "SaveGame", "SaveGame",
                                                                  "SaveGame", "SaveGame", "LoadGame"}));
  game::ForgetAwaitedScriptCalls();
  EXPECT_TRUE(call(place).IsUndefined());
  EXPECT_EQ(LastScriptLine(), "Script LoadGame is not part of this build of the game yet\n");
  game::ForgetAwaitedScriptCalls();
}

}  // namespace
