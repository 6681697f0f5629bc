// Script, sound and asset builtins in a running game: scripts run by index with their arguments
// capped, the sound queries of the audio engine, and assets found by name in each table's order.
#include <gtest/gtest.h>

#include <string>

#include "code/builtin_table.h"
#include "gamedata/game_options.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "variable/builtin_vars_argument.h"
#include "variable/constants.h"

namespace resource_builtins_test {

// The script body below reports through these because it is a captureless lambda and can reach
// only globals. SetUp puts the two counts back to -1, a value no real call gives, so a script that
// ran with 0 arguments differs from one that never ran.
int g_SeenArgc = -1, g_SeenArgumentCount = -1, g_Calls = 0;
double g_LastArgument = 0;

// Starts a game with small tables whose positions the tests rely on: script scr_count at 0,
// sprites shared at 0 and sOther at 1, objects oFirst at 0 and shared at 1, and room rRoom. Adding
// an entry ahead of these shifts the expected indexes.
class ResourceBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    g_SeenArgc = g_SeenArgumentCount = -1;
    g_Calls = 0;
    const int32_t code = game.AddCode("gml_Script_scr_count", [](CInstance*, CInstance*, ScriptValue* r, int argc,
                                                                  ScriptValue** args) {
      ++g_Calls;
      g_SeenArgc = argc;
      g_SeenArgumentCount = g_ScriptArgumentCount;
      // With argc 0 there is no args[-1] to read, so -1 stands in for the last argument.
      g_LastArgument = argc > 0 ? args[argc - 1]->real : -1;
      ScriptValue_SetString(r, "counted");
      return r;
    });
    container::ScriptDesc script;
    script.name = std::string("scr_count");
    script.codeIndex = code;
    game.desc.scripts.push_back(script);
    // One name shared by a sprite and an object.
    container::SpriteDesc sprite;
    sprite.name = std::string("shared");
    game.desc.sprites.push_back(sprite);
    game.desc.sprites.push_back(sprite);  // a second sprite with the same name: the first wins
    // Renames only the copy at the back; the sprite at index 0 keeps the name shared with the
    // object.
    game.desc.sprites.back()->name = std::string("sOther");
    game.AddObject("oFirst");
    game.AddObject("shared");
    game.AddRoom("rRoom");
    // A fatal failure here makes gtest skip the test body, so no test runs against a game that did
    // not start.
    ASSERT_TRUE(host.Start(game));
  }
  // Declared before host, so it is destroyed after it and outlives the host that was started with
  // it.
  TestGame game;
  TestHost host;
};

TEST_F(ResourceBuiltins, ScriptQueries) {
  EXPECT_EQ(CallBuiltin("script_exists", {0}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("script_exists", {1}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("script_get_name", {0}).Text(), "scr_count");
  // Only index 0 holds a script. Past the table the name query answers a marker text, while the
  // text query answers an empty string.
  EXPECT_EQ(CallBuiltin("script_name", {5}).Text(), "<undefined>");
  EXPECT_EQ(CallBuiltin("script_get_text", {9}).Text(), "");
}

TEST_F(ResourceBuiltins, ScriptExecutePassesAtMostFifteenArguments) {
  // The first value is the script's index, so 21 values go in and 20 are meant for the script. The
  // cap keeps the first 15 of those, which makes the last one seen 15 and not 20.
  std::vector<TestValue> args{0};
  for (int i = 1; i <= 20; ++i) args.push_back(i);
  const int savedCount = g_ScriptArgumentCount;
  const TestValue r = CallBuiltin("script_execute", args);
  EXPECT_EQ(g_Calls, 1);
  EXPECT_EQ(g_SeenArgc, 15);
  EXPECT_EQ(g_SeenArgumentCount, 15);
  EXPECT_EQ(g_LastArgument, 15.0);
  EXPECT_EQ(g_ScriptArgumentCount, savedCount) << "the caller's argument count comes back";
  EXPECT_EQ(r.Text(), "counted");

  // The caller's own values are not consumed by the run.
  TestValue index(0), text("kept");
  CallBuiltinOn("script_execute", {index.get(), text.get()});
  EXPECT_EQ(text.Text(), "kept");
}

// The script alone, with no argument for it: it runs with none.
TEST_F(ResourceBuiltins, ScriptExecuteWithOnlyTheScriptRunsItWithNoArguments) {
  const TestValue r = CallBuiltin("script_execute", {0});
  EXPECT_EQ(g_Calls, 1);
  EXPECT_EQ(g_SeenArgc, 0);
  EXPECT_EQ(g_SeenArgumentCount, 0);
  EXPECT_EQ(r.Text(), "counted");
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

TEST_F(ResourceBuiltins, ScriptExecuteOfAMissingScriptReportsOnceAndWritesNoResult) {
  // Starts as 7 so that an undefined result afterwards shows the old value was cleared. Index 3 is
  // past the single script in the table.
  TestValue result(7.0), index(3);
  const int slot = BuiltinTable_Find("script_execute");
  ASSERT_GE(slot, 0);
  ScriptValue* args[] = {index.get()};
  Builtin_Call(nullptr, nullptr, result.get(), 1, slot, args);
  EXPECT_TRUE(result.IsUndefined()) << "the body writes no result";
  ASSERT_FALSE(host.Errors().Empty());
  EXPECT_EQ(host.Errors().Last(), "Trying to execute non-existing script.");
  EXPECT_EQ(host.Errors().Messages().size(), 1u);
  // The report is not fatal, so the game can go on after it.
  EXPECT_FALSE(host.Errors().Fatal().back());
  EXPECT_EQ(g_Calls, 0);
  CallBuiltin("script_execute", {});
  EXPECT_EQ(host.Errors().Messages().size(), 2u) << "no argument at all is a missing script";
}

TEST_F(ResourceBuiltins, AssetLookupsSearchEachTableInTheirOwnOrder) {
  // The shared name tells the two orders apart. Type 0 is the object's, where the sprite's would
  // be 1; index 0 is the sprite's, where the object's would be 1.
  EXPECT_EQ(CallBuiltin("asset_get_type", {"shared"}).Real(), 0.0) << "objects come first for the type";
  EXPECT_EQ(CallBuiltin("asset_get_index", {"shared"}).Real(), 0.0) << "sprites come first for the index";
  EXPECT_EQ(CallBuiltin("asset_get_index", {"oFirst"}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("asset_get_type", {"sOther"}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("asset_get_index", {"sOther"}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("asset_get_type", {"scr_count"}).Real(), 6.0);
  EXPECT_EQ(CallBuiltin("asset_get_type", {"rRoom"}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("asset_get_index", {"nothing_has_this"}).Real(), -1.0);
  EXPECT_EQ(CallBuiltin("asset_get_type", {"nothing_has_this"}).Real(), -1.0);
  ScriptValue constant;
  ScriptValue_InitReal(&constant, 1234.5);
  // A constant is found by the index lookup, which returns its value with the fraction intact, but
  // it has no asset type, so the type lookup answers -1.
  Code_Constant_Add("resource_test_constant", &constant);
  EXPECT_EQ(CallBuiltin("asset_get_index", {"resource_test_constant"}).Real(), 1234.5);
  EXPECT_EQ(CallBuiltin("asset_get_type", {"resource_test_constant"}).Real(), -1.0);
}

TEST_F(ResourceBuiltins, SoundsUnderTheAudioEngineWriteNoLegacyResults) {
  // The option is global and outlives the fixture, so it is put back at the end of the test.
  const bool saved = g_Options.newAudio;
  g_Options.newAudio = true;
  TestValue result(5.0), file("x.wav"), kind(0), preload(1);
  ScriptValue* args[] = {file.get(), kind.get(), preload.get()};
  // The call makes the result undefined and the bodies write nothing over it.
  Builtin_Call(nullptr, nullptr, result.get(), 3, BuiltinTable_Find("sound_add"), args);
  EXPECT_TRUE(result.IsUndefined());
  Builtin_Call(nullptr, nullptr, result.get(), 1, BuiltinTable_Find("sound_delete"), args);
  EXPECT_TRUE(result.IsUndefined());
  EXPECT_TRUE(host.Errors().Empty());
  EXPECT_EQ(CallBuiltin("sound_exists", {0}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("sound_get_kind", {0}).Real(), -1.0);

  // With the option off, the same builtins do write results: a failed add gives -1, and deleting a
  // sound that is not there gives 0 and reports an error.
  g_Options.newAudio = false;
  EXPECT_EQ(CallBuiltin("sound_add", {"x.wav", 0, 1}).Real(), -1.0);
  EXPECT_EQ(CallBuiltin("audio_delete", {0}).Real(), 0.0);
  EXPECT_EQ(host.Errors().Last(), "Trying to delete non-existing sound.");
  EXPECT_EQ(CallBuiltin("sound_get_name", {0}).Text(), "<undefined>");
  g_Options.newAudio = saved;
}

}  // namespace resource_builtins_test
