/*
 * Checks how game code reaches functions in a native library, first through the external_*
 * builtins and then through extension packages. A definition takes a library path, a name and
 * argument kinds and gives an id, or -1 on failure; calls are then made by that id. The
 * ExternalTest cases reset the definition table around themselves, while the package tests start a
 * whole game in a TestHost. The library keeps static counters that start over only when it is
 * loaded anew, so several checks read them to tell whether a function really ran. Globals carry
 * data out of callbacks and scripts, which are plain functions with no context argument.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "gamedata/builtins_external.h"
#include "gamedata/dll_table.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "main/runner_hooks.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"

namespace {

const std::string kLibrary = DW_TEST_EXTENSION;

// Points at a map local to the test that captures events; while it is null, CapturePosted drops
// what it receives.
std::map<std::string, std::string>* g_Posted = nullptr;

// Stands in for the runner's event dispatch and copies the event's map into strings, so the test
// can compare them once the event is over.
void CapturePosted(int subtype) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  if (!map || !g_Posted) return;
  (*g_Posted)["subtype"] = std::to_string(subtype);
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
    // The text is used for string values only. Numbers go through std::to_string, so 42 is stored
    // as "42.000000" and the expectations must be formatted the same way.
    const char* text = ScriptValue_GetText(&e->value);
    (*g_Posted)[ScriptValue_GetText(&e->key)] = e->value.Kind() == KIND_STRING ? text : std::to_string(e->value.real);
  }
}

class ExternalTest : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    // The table of builtins is shared by the whole test program, so the family is entered only
    // when external_define is not there yet.
    EnsureRegistered("external_define", [] { RegisterExternalBuiltins(false); });
    // Starts from an empty definition table, which the check of DLL_Count() against 0 relies on.
    DLL_Reset();
  }
  void TearDown() override {
    DLL_Reset();
    Async_DeleteAll();
    // Takes out CapturePosted, which one test installs, before the runner's own hooks go back in.
    Async_SetEventDispatch(nullptr);
    Runner_InstallHooks();
    IoFixture::TearDown();
  }
  // external_define with the kinds given, returning a string when `text` is set.
  double Define(const std::string& name, std::vector<int> kinds, bool text = false, const std::string& path = kLibrary) {
    // The order external_define expects: path, name, a 0, the result's kind, the argument count,
    // then one kind for each argument (0 a number, 1 a text). Define("mixed", {1, 0}) passes path,
    // "mixed", 0, 0, 2, 1, 0.
    std::vector<TestValue> args{path, name, 0, text ? 1 : 0, static_cast<int>(kinds.size())};
    for (int k : kinds) args.emplace_back(k);
    return CallBuiltin("external_define", args).Real();
  }
  TestValue Call(double id, std::vector<TestValue> args) {
    // external_call takes the id ahead of the function's own arguments. The list is a copy, so the
    // caller's stays as it was.
    args.insert(args.begin(), TestValue(id));
    return CallBuiltin("external_call", args);
  }
  RunErrorCapture errors_;
};

TEST_F(ExternalTest, NumbersTextsAndMixesAreCalledWithTheirKinds) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    bool text;
    std::vector<TestValue> args;
    // Held as text for both result kinds; a row with a number result is converted with std::stod
    // before comparing.
    std::string expected;
  } cases[] = {
      {"seven", {}, false, {}, "7"},
      {"add_numbers", {0, 0}, false, {2.5, 4}, "6.5"},
      {"greet", {1}, true, {"there"}, "hello there"},
      {"mixed", {1, 0}, false, {"abcd", 3}, "12"},
      {"join4", {1, 0, 1, 0}, true, {"a", 1, "b", 2}, "a1b2"},
      {"nothing", {}, true, {}, ""},  // a null text comes back empty
      {"sum16", std::vector<int>(16, 0), false,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "136"},
  };
  // The sum16 row passes sixteen ones to weights 1 to 16, giving 16 * 17 / 2 = 136, so a lost
  // argument would lower the sum by its own weight.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double id = Define(c.name, c.kinds, c.text);
    ASSERT_GE(id, 0);
    TestValue result = Call(id, c.args);
    if (c.text) {
      EXPECT_EQ(KIND_STRING, result.Kind());
      EXPECT_EQ(c.expected, result.Text());
    } else {
      EXPECT_EQ(std::stod(c.expected), result.Real());
    }
  }
}

TEST_F(ExternalTest, KindsOtherThanRealAndStringPassAsZero) {
  const double id = Define("add_numbers", {0, 0});
  // The 64-bit integer arrives as 0, so the sum is 0 + 5 and not 1005.
  EXPECT_EQ(5, Call(id, {TestValue::Int64(1000), 5}).Real());
  EXPECT_EQ(0, Call(id, {TestValue::Bool(true), TestValue()}).Real());
  // The library's mixed hands its text straight to strlen, so a wrong kind must arrive as an empty
  // text and not as null. The result is then 0 * 2 = 0.
  const double mixed = Define("mixed", {1, 0});
  EXPECT_EQ(0, Call(mixed, {7, 2}).Real());  // a number where a text belongs: an empty text
}

TEST_F(ExternalTest, ADecoratedNameIsFoundWhenThePlainOneIsNot) {
  // The library exports this function only as "_decorated$12": an underscore, the name, and the
  // argument bytes, 4 for the text and 8 for the number. The kinds given here are therefore part
  // of finding it.
  const double id = Define("decorated", {1, 0});
  ASSERT_GE(id, 0);
  EXPECT_TRUE(DLL_IsDecorated(static_cast<int>(id)));
  // The function returns n * 100 plus the text's length: 5 * 100 + 3.
  EXPECT_EQ(503, Call(id, {"abc", 5}).Real());
  EXPECT_FALSE(DLL_IsDecorated(static_cast<int>(Define("seven", {}))));
}

TEST_F(ExternalTest, DefinitionErrorsReportTheirLines) {
  // The first row announces two arguments but gives one kind, the second stops before the count,
  // and the third has a text among five arguments.
  struct Case {
    std::vector<TestValue> args;
    const char* message;
  } cases[] = {
      {{kLibrary, "add_numbers", 0, 0, 2, 0}, "Wrong number of arguments to external_define()"},
      {{kLibrary, "add_numbers", 0, 0}, "Wrong number of arguments to external_define()"},
      {{kLibrary, "x", 0, 0, 5, 0, 1, 0, 0, 0}, "DLL functions with more than 4 arguments cannot have string arguments"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(-1, CallBuiltin("external_define", c.args).Real());
    EXPECT_EQ(c.message, errors_.Last());
  }
  // The count and the number of kinds agree here, so it is the limit of 16 that refuses the
  // definition and not the argument check.
  std::vector<TestValue> seventeen{kLibrary, "x", 0, 0, 17};
  for (int i = 0; i < 17; ++i) seventeen.emplace_back(0);
  EXPECT_EQ(-1, CallBuiltin("external_define", seventeen).Real());
  EXPECT_EQ("DLL functions can have at most 16 arguments", errors_.Last());
  // DLL_Define holds the same limits when it is called directly, but reports them in the log with
  // the function's name.
  EXPECT_EQ(-1, DLL_Define(kLibrary.c_str(), "x", 0, 17, std::vector<int>(17, 0).data(), 0));
  EXPECT_TRUE(Logged("function x has too many parameters (limit 16) - has 17"));
  std::vector<int> kinds{0, 1, 0, 0, 0};
  EXPECT_EQ(-1, DLL_Define(kLibrary.c_str(), "x", 0, 5, kinds.data(), 0));
  EXPECT_TRUE(Logged("function x has more than 4 parameters and they are not all numbers"));
}

TEST_F(ExternalTest, AMissingLibrarySymbolOrNonLibraryFileGivesTheDefinitionLineAndMinusOne) {
  // This file exists but is no library, which sets it apart from missing.so. The third path is a
  // real library that lacks the function.
  std::FILE* f = std::fopen(Bundle("notalib.so").c_str(), "w");
  std::fputs("plain text", f);
  std::fclose(f);
  for (const std::string& path : {Bundle("missing.so"), Bundle("notalib.so"), kLibrary}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(-1, Define("no_such_function", {}, false, path));
    EXPECT_EQ("Error defining an external function.", errors_.Last());
  }
  // A failed definition leaves no entry behind.
  EXPECT_EQ(0, DLL_Count());
}

TEST_F(ExternalTest, ALibraryInTheSaveAreaIsNeverLoaded) {
  ExpectRunErrors expected;  // raised on purpose
  std::FILE* in = std::fopen(kLibrary.c_str(), "rb");
  std::vector<char> bytes(1 << 20);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  // The planted file is a copy of the working library, so only its place can be the reason it is
  // refused.
  ASSERT_TRUE(LoadSave_WriteSaveFile("planted.so", bytes.data(), static_cast<int>(n)));
  // Tried by bare name and by full path, since either could lead to the save area.
  EXPECT_EQ(-1, Define("seven", {}, false, "planted.so"));
  EXPECT_EQ(-1, Define("seven", {}, false, Save("planted.so")));
  EXPECT_TRUE(Logged("is in the save area and is not loaded"));
}

TEST_F(ExternalTest, CallsThatCannotBeMadeGiveZero) {
  const double id = Define("add_numbers", {0, 0});
  // An id of -1, which a failed definition returns, gives -1 back; an id that was never handed out
  // gives 0.
  EXPECT_EQ(-1, Call(-1, {}).Real());
  EXPECT_EQ(0, Call(99, {}).Real());
  EXPECT_EQ(0, Call(id, {1, 2, 3}).Real());  // another argument count
  // The numbered callers are held to the defined count too: one argument for a two-argument
  // function gives 0, while two give 4 + 3 = 7.
  EXPECT_EQ(0, CallBuiltin("external_call1", {id, 4}).Real());
  EXPECT_EQ(7, CallBuiltin("external_call2", {id, 4, 3}).Real());
}

TEST_F(ExternalTest, FreeingALibraryStopsItsDefinitionsAndADefinitionLoadsItAnew) {
  const double a = Define("count_up", {});
  const double b = Define("seven", {});
  EXPECT_EQ(1, Call(a, {}).Real());
  EXPECT_EQ(2, Call(a, {}).Real());
  // The library is freed by path, not by id, so both of its definitions stop working, including
  // the one that was never called.
  CallBuiltin("external_free", {kLibrary});
  EXPECT_EQ(0, Call(a, {}).Real());
  EXPECT_EQ(0, Call(b, {}).Real());
  const double again = Define("count_up", {});
  // Ids are not reused after a free, so an old id cannot come to mean a new definition.
  EXPECT_GT(again, b);
  EXPECT_EQ(1, Call(again, {}).Real());  // a fresh load starts counting again
}

TEST_F(ExternalTest, NumberedDefinersAndCallers) {
  // The numbered definers take no argument count: after the path and name come one kind for each
  // argument and then the result's kind. Here that is a text, a number and a number result.
  const double id = CallBuiltin("external_define2", {kLibrary, "mixed", 1, 0, 0}).Real();
  ASSERT_GE(id, 0);
  EXPECT_EQ(6, CallBuiltin("external_call2", {id, "abc", 2}).Real());
  const double greet = CallBuiltin("external_define1", {kLibrary, "greet", 1, 1}).Real();
  EXPECT_EQ("hello you", CallBuiltin("external_call1", {greet, "you"}).Text());
  const double sum = CallBuiltin("external_define0", {kLibrary, "seven", 0}).Real();
  EXPECT_EQ(7, CallBuiltin("external_call0", {sum}).Real());
}

// Each numbered definer and caller from three to eight arguments: every argument reaches its own
// place. The definers up to four take a kind for each argument and then the result's kind; those
// past four take numbers only and the result's kind alone.
TEST_F(ExternalTest, EveryNumberedDefinerAndCallerFromThreeToEight) {
  for (int n = 3; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const std::string suffix = std::to_string(n);
    std::vector<TestValue> define{kLibrary, "places" + suffix};
    // With n = 3 the definer gets six arguments in all, with n = 5 only three, matching the counts
    // the builtins are registered with.
    if (n <= 4)
      for (int i = 0; i < n; ++i) define.emplace_back(0);
    define.emplace_back(0);
    const double id = CallBuiltin(("external_define" + suffix).c_str(), define).Real();
    ASSERT_GE(id, 0) << errors_.Last();
    std::vector<TestValue> call{id};
    double expected = 0, place = 1;
    for (int i = 1; i <= n; ++i, place *= 10) {
      // Argument i has the value i and lands in decimal place i, so n = 3 expects 1 + 20 + 300 =
      // 321. Swapping the first two would give 312.
      call.emplace_back(i);
      expected += i * place;
    }
    EXPECT_EQ(expected, CallBuiltin(("external_call" + suffix).c_str(), call).Real());
  }
  // Texts and a text result by the kinds of the definers that take kinds.
  const double lengths = CallBuiltin("external_define3", {kLibrary, "lengths3", 1, 0, 1, 0}).Real();
  ASSERT_GE(lengths, 0);
  // The two lengths and the number each have their own place: 4 + 50 + 200 = 254.
  EXPECT_EQ(4 + 10 * 5 + 100 * 2, CallBuiltin("external_call3", {lengths, "abcd", 5, "xy"}).Real());
  const double join = CallBuiltin("external_define4", {kLibrary, "join4", 1, 0, 1, 0, 1}).Real();
  ASSERT_GE(join, 0);
  const TestValue joined = CallBuiltin("external_call4", {join, "a", 1, "b", 2});
  EXPECT_EQ(KIND_STRING, joined.Kind());
  EXPECT_EQ("a1b2", joined.Text());
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

TEST_F(ExternalTest, RegisterCallbacksGivesTheLibraryTheRunnersEntryPoints) {
  std::map<std::string, std::string> posted;
  g_Posted = &posted;
  Async_SetEventDispatch(CapturePosted);
  // Defining this name is enough for the library to receive the entry points; the test never calls
  // it by id. It has to come before fire_event, which returns -1 and posts nothing while the
  // library has no post function.
  ASSERT_GE(Define("RegisterCallbacks", {0, 0, 0, 0}), 0);
  const double fire = Define("fire_event", {0});
  Call(fire, {70});
  // Runs the pending event, so CapturePosted has filled the map before the checks read it.
  Async_ProcessRequests();
  // The map is local to this test, so the global must not outlive it.
  g_Posted = nullptr;
  EXPECT_EQ("70", posted["subtype"]);
  EXPECT_EQ("native", posted["kind"]);
  EXPECT_EQ(std::to_string(42.0), posted["value"]);
  EXPECT_EQ(std::to_string(7.0), posted["extra"]);
  EXPECT_EQ("hi", posted["note"]);
}

TEST(ExternalRegistration, NoneOfTheNamesExistWhileSteamIsOn) {
  // Other tests may have filled the shared table already, so the count is compared with itself and
  // not with 0.
  const int before = BuiltinTable_Count();
  RegisterExternalBuiltins(true);
  EXPECT_EQ(before, BuiltinTable_Count());
}

}  // namespace

#include <filesystem>

#include "gamedata/extension.h"
#include "room/run_state.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

// Collects the names of the scripts in the order they run, so one comparison shows order and count
// together.
std::string g_ExtensionLog;

ScriptValue* ScriptInit(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_ExtensionLog += "script-init ";
  return r;
}

ScriptValue* ScriptFinal(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_ExtensionLog += "script-final ";
  return r;
}

// The library's path as the game's folder sees it: the definition loads "<folder><file name>".
std::string FromGameFolder() {
  TestGame empty;
  empty.AddRoom("rOnly");
  std::string folder;
  {
    // A game has to be started for the folder to be known. The inner block ends this host before
    // the calling test starts its own.
    TestHost probe;
    // An empty path tells the caller that the probe failed, and the caller asserts on it.
    if (!probe.Start(empty)) return {};
    folder = Platform_GetGameFolder();
  }
  return std::filesystem::relative(kLibrary, folder).string();
}

// Describes one package function. The kinds differ from those of external_define: here 2 is a
// number and 1 a text, so the default result is a number.
container::ExtensionFunctionDesc Function(const char* name, int32_t id, const char* external,
                                          std::vector<int32_t> args, int32_t result = 2) {
  container::ExtensionFunctionDesc f;
  f.name = std::string(name);
  f.id = id;
  f.externalName = std::string(external);
  f.argTypes = std::move(args);
  f.resultType = result;
  return f;
}

TEST(ExtensionPackages, FunctionsAreBoundInitAndFinalFunctionsRunAndLumoGamesIsLeftOut) {
  const std::string file = FromGameFolder();
  ASSERT_FALSE(file.empty());
  DLL_Reset();
  g_ExtensionLog.clear();
  TestGame game;
  container::ScriptDesc script;
  script.name = std::string("ext_script_init");
  script.codeIndex = game.AddCode("gml_Script_ext_script_init", ScriptInit);
  game.desc.scripts.push_back(script);
  // The same description is filled again for the second script; push_back has already stored a
  // copy of the first.
  script.name = std::string("ext_script_final");
  script.codeIndex = game.AddCode("gml_Script_ext_script_final", ScriptFinal);
  game.desc.scripts.push_back(script);
  game.AddRoom("rOnly");
  container::ExtensionPackageDesc package;
  package.name = std::string("Natives");
  container::ExtensionFileDesc library;
  library.fileName = file;
  library.initName = std::string("ext_init");
  library.finalName = std::string("ext_final");
  library.functions = {Function("ext_init", 0, "ext_init", {}), Function("ext_final", 1, "ext_final", {}),
                       Function("ext_add", 2, "add_numbers", {2, 2}), Function("ext_greet", 3, "greet", {1}, 1),
                       Function("ext_init_calls", 4, "ext_init_calls", {}),
                       Function("ext_final_calls", 5, "ext_final_calls", {})};
  container::ExtensionFileDesc silent;
  // This file names no library. Its initialisation and finalisation names are looked up among the
  // game's scripts.
  silent.kind = 4;
  silent.initName = std::string("ext_script_init");  // a script of that name runs instead
  silent.finalName = std::string("ext_script_final");
  silent.functions = {Function("ext_quiet", 6, "quiet", {2})};
  package.files = {library, silent};
  container::ExtensionPackageDesc own;
  own.name = std::string("LumoGames");
  container::ExtensionFileDesc ownFile;
  ownFile.functions = {Function("lumo_only", 7, "seven", {})};
  own.files = {ownFile};
  game.desc.extensions = {package, own};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // Only the initialisation script has run by the time Start returns.
  EXPECT_EQ("script-init ", g_ExtensionLog);
  EXPECT_EQ(2, Extension_FindFunction("ext_add"));
  EXPECT_EQ(-1, Extension_FindFunction("lumo_only"));
  int id = -1;
  EXPECT_TRUE(FunctionId_FromName("ext_greet", &id));
  // Package functions share the number range of other functions, so their own id, 3 here, is
  // offset by a base.
  EXPECT_EQ(FUNCTION_ID_EXTENSION_BASE + 3, id);
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_TRUE(Extension_Call(4, 0, nullptr, &result));
  EXPECT_EQ(1, result.real);  // the initialisation function ran once
  TestValue args[2] = {TestValue(2), TestValue(3)};
  ScriptValue values[2] = {args[0].v, args[1].v};
  EXPECT_TRUE(Extension_Call(2, 2, values, &result));
  EXPECT_EQ(5, result.real);
  // A value the call must leave alone: the call still reports success, but 44 has to survive it.
  ScriptValue_SetReal(&result, 44);
  EXPECT_TRUE(Extension_Call(6, 1, values, &result));
  EXPECT_EQ(44, result.real);  // a kind-4 function does nothing
  EXPECT_FALSE(Extension_Call(99, 0, nullptr, &result));
  EXPECT_TRUE(Extension_Call(5, 0, nullptr, &result));
  EXPECT_EQ(0, result.real);  // no finalisation yet
  // Ending the run is what triggers finalisation, so the log is checked again only after this.
  host.End();
  EXPECT_EQ("script-init script-final ", g_ExtensionLog);
  ScriptValue_Release(&result);
}

TEST(ExtensionSwitch, WithExtCallsReachNoLibraryAndTheNextRunWithoutItDoes) {
  TestGame game;
  game.AddRoom("rOnly");
  DLL_Reset();
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  {
    TestHost::Options options;
    options.arguments = {"-ext"};
    TestHost host(options);
    ASSERT_TRUE(host.Start(game));
    // The definition itself still succeeds under the switch; only the calls are held back.
    const int counter = DLL_Define(kLibrary.c_str(), "count_up", 0, 0, nullptr, 0);
    ASSERT_GE(counter, 0);
    // Starts from 5 so that a 0 afterwards shows the call wrote its result and did not just leave
    // it.
    ScriptValue_SetReal(&result, 5);
    DLL_Call(counter, 0, nullptr, &result);
    EXPECT_EQ(0, result.real);
    DLL_Call(counter, 0, nullptr, &result);
    EXPECT_EQ(0, result.real);
  }
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const int counter = DLL_Define(kLibrary.c_str(), "count_up", 0, 0, nullptr, 0);
  DLL_Call(counter, 0, nullptr, &result);
  EXPECT_EQ(1, result.real);  // a run without the switch calls the library again
  ScriptValue_Release(&result);
}

// What an initialisation script reads of the game-wide figures: it runs before the first room,
// yet sees each at the value the run starts with.
struct InitSaw {
  const char* name;
  double expected;
  bool read = false;
  // No row expects this value, so a variable the script never read cannot pass for a correct one.
  double value = -12345;
};
// The script fills these rows while the game starts, and the test compares them once Start has
// returned.
InitSaw g_InitSaw[] = {{"transition_kind", 0}, {"score", 0},         {"lives", -1},
                       {"health", 100},        {"cursor_sprite", -1}, {"view_current", 0}};

ScriptValue* ReadingInit(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  constexpr int32_t kWhole = static_cast<int32_t>(0x80000000u);
  for (InitSaw& row : g_InitSaw) {
    TestValue v;
    row.read = Variable_GetValue(self, Variable_BuiltIn_Find(row.name), kWhole, &v.v);
    row.value = v.Real();
  }
  return r;
}

TEST(ExtensionPackages, AnInitialisationScriptSeesTheRunsStartValues) {
  // The rows are global, so results of an earlier run in the same process are wiped first.
  for (InitSaw& row : g_InitSaw) row.read = false, row.value = -12345;
  TestGame game;
  container::ScriptDesc script;
  script.name = std::string("ext_reading_init");
  script.codeIndex = game.AddCode("gml_Script_ext_reading_init", ReadingInit);
  game.desc.scripts.push_back(script);
  game.AddRoom("rOnly");
  container::ExtensionPackageDesc package;
  package.name = std::string("Reader");
  container::ExtensionFileDesc file;
  file.kind = 4;
  file.initName = std::string("ext_reading_init");
  package.files = {file};
  game.desc.extensions = {package};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  for (const InitSaw& row : g_InitSaw) {
    EXPECT_TRUE(row.read) << row.name;
    EXPECT_EQ(row.expected, row.value) << row.name;
  }
}

TEST(ExtensionPackages, AMissingInitialisationFunctionIsFatal) {
  TestGame game;
  game.AddRoom("rOnly");
  container::ExtensionPackageDesc package;
  package.name = std::string("Broken");
  container::ExtensionFileDesc file;
  file.kind = 4;
  // No script or library function has this name, so the lookup has to fail.
  file.initName = std::string("nowhere_init");
  package.files = {file};
  game.desc.extensions = {package};
  TestHost::Options options;
  // The fatal error is the expected outcome here, so the host is told to allow it.
  options.allowFatal = true;
  TestHost host(options);
  host.Start(game);
  bool shown = false;
  // The message may sit inside a longer line and among others, so each line is searched for it.
  for (const std::string& line : host.ScriptLines())
    shown = shown || line.find("ERROR!!! :: Could not locate initialization function nowhere_init") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(-1, g_Run.currentRoomIndex);  // the game did not start
}

}  // namespace
