// packgame's generated code: one header per game folder with that folder's pieces, the rows of
// code.txt that name no folder refused by their line, and files rewritten only when their text
// changes, so that adding a script touches its folder's header and the tables alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/packgame/codegen.h"
#include "tools/packgame/manifest.h"

namespace {

namespace fs = std::filesystem;

// A manifest of one object, one entry in each variable and builtin table, and pieces in three
// folders, interleaved so a folder's pieces are not neighbours in code-index order.
constexpr const char* kCode =
    "# folder  name\n"
    "startup    qsl_Room_rTest_Create\n"
    "utilities  qsl_Script_Clamp01   # a comment after the row\n"
    "startup    qsl_Script_Start\n"
    "items      qsl_Object_oThing_Create_0\n"
    "utilities  qsl_Script_Twice\n";

void WriteManifest(const TempFolder& folder, const std::string& code) {
  const std::pair<const char*, std::string> files[] = {
      {"sprites.txt", "# none\n"},
      {"objects.txt", "0 oThing - - - 0 V Create_0\n"},
      {"fonts.txt", ""},
      {"sounds.txt", ""},
      {"shaders.txt", ""},
      {"header.txt", "game_name = Test\n"},
      {"room.txt", "name = rTest\n"},
      {"globals.txt", "Score\n"},
      {"instance_variables.txt", "Health\n"},
      {"builtin_variables.txt", "x\n"},
      {"builtins.txt", "string\n"},
      {"code.txt", code},
      {"controls.txt", ""},
  };
  for (const auto& [name, text] : files) ASSERT_TRUE(WriteTestFile(folder / name, text)) << name;
}

manifest::Manifest LoadManifest(const TempFolder& folder) {
  manifest::Manifest m;
  std::string error;
  EXPECT_TRUE(manifest::Load(folder.Path(), &m, &error)) << error;
  return m;
}

std::string Declaration(const std::string& piece) {
  return "ScriptValue* " + piece + "(CInstance* self, CInstance* other, ScriptValue* result, int argc";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PackgameCode, OneHeaderPerFolderDeclaresThatFoldersPieces) {
  TempFolder in("codegen_manifest"), out("codegen_out");
  WriteManifest(in, kCode);
  manifest::Manifest m = LoadManifest(in);
  std::string error;
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;

  const std::vector<std::string> files = {"resources.h",         "globals.h",       "instance_variables.h",
                                          "builtin_variables.h", "builtins.h",      "startup_scripts.h",
                                          "utilities_scripts.h", "items_scripts.h", "game_tables.cpp"};
  EXPECT_EQ(packgame::GeneratedCodeFiles(m), files);
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(out / f)) << f;

  const std::vector<std::string> pieces = {"qsl_Room_rTest_Create", "qsl_Script_Clamp01", "qsl_Script_Start",
                                           "qsl_Object_oThing_Create_0", "qsl_Script_Twice"};
  struct Case {
    const char* header;
    std::vector<std::string> own;       // pieces declared here
    std::vector<std::string> wrappers;  // script names callable through this header
  };
  const Case cases[] = {
      {"startup_scripts.h", {"qsl_Room_rTest_Create", "qsl_Script_Start"}, {"Start"}},
      {"utilities_scripts.h", {"qsl_Script_Clamp01", "qsl_Script_Twice"}, {"Clamp01", "Twice"}},
      {"items_scripts.h", {"qsl_Object_oThing_Create_0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::string text = ReadTestFile(out / c.header);
    for (const std::string& p : pieces) {
      bool own = std::find(c.own.begin(), c.own.end(), p) != c.own.end();
      EXPECT_EQ(Has(text, Declaration(p)), own) << p;
      if (!own) {
        EXPECT_FALSE(Has(text, p)) << p;
      }
    }
    size_t wrappers = 0;
    for (size_t at = 0; (at = text.find("inline Value ", at)) != std::string::npos; ++at) ++wrappers;
    EXPECT_EQ(wrappers, c.wrappers.size());
    for (const std::string& w : c.wrappers) EXPECT_TRUE(Has(text, "inline Value " + w + "(")) << w;
    // A folder's header carries no builtin wrappers and no slot constants: those have their own.
    EXPECT_FALSE(Has(text, "CallBuiltin"));
    EXPECT_FALSE(Has(text, "Score"));
  }

  std::string builtins = ReadTestFile(out / "builtins.h");
  EXPECT_TRUE(Has(builtins, "inline constexpr BuiltinFn string{0};"));
  EXPECT_TRUE(Has(builtins, "return CallBuiltin(fn::string"));
  EXPECT_TRUE(Has(ReadTestFile(out / "globals.h"), "inline constexpr GlobalSlot Score{0};"));
  EXPECT_TRUE(Has(ReadTestFile(out / "globals.h"), "kGlobalVariableCount = 1;"));
  EXPECT_FALSE(Has(ReadTestFile(out / "globals.h"), "Health"));
  EXPECT_TRUE(Has(ReadTestFile(out / "instance_variables.h"), "inline constexpr InstanceSlot Health{0};"));
  EXPECT_TRUE(Has(ReadTestFile(out / "builtin_variables.h"), "inline constexpr BuiltinVar x{0};"));
  EXPECT_TRUE(Has(ReadTestFile(out / "resources.h"), "oThing = 0;"));

  // The tables see every folder's declarations and keep code-index order across folders.
  std::string tables = ReadTestFile(out / "game_tables.cpp");
  for (const char* h : {"startup_scripts.h", "utilities_scripts.h", "items_scripts.h"})
    EXPECT_TRUE(Has(tables, std::string("#include \"game/generated/") + h + "\"")) << h;
  size_t last = 0;
  for (const std::string& p : pieces) {
    size_t at = tables.find("{\"" + p + "\", " + p + "}");
    ASSERT_NE(at, std::string::npos) << p;
    EXPECT_GT(at, last) << p;
    last = at;
  }
  EXPECT_TRUE(Has(tables, "kScriptTableSize = 5;"));
}

TEST(PackgameCode, CodeRowsMustNameAGameFolder) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"startup qsl_Script_Start\nqsl_Script_Lonely\n",
       "code.txt:2: qsl_Script_Lonely names no folder: write \"<folder> qsl_Script_Lonely\""},
      {"qsl_Script_Lonely   # the folder forgotten\n", "code.txt:1: qsl_Script_Lonely names no folder"},
      {"Startup qsl_Script_Start\n", "code.txt:1: folder \"Startup\" of qsl_Script_Start is not a game folder"},
      {"script qsl_Script_Start\n", "code.txt:1: folder \"script\" of qsl_Script_Start is not a game folder"},
      {"game/startup qsl_Script_Start\n", "code.txt:1: folder \"game/startup\""},
      {"startup qsl_Script_Start extra\n", "code.txt:1: expected \"<folder> <name>\""},
      {"startup qsl_Script_Start quick extra\n", "code.txt:1: expected \"<folder> <name>\""},
      {"items qsl_Object_oThing_Create_0 quick\n", "code.txt:1: only a written script (qsl_Script_<Name>) can have a quick entry"},
      {"startup qsl_Script_Start\nitems qsl_Script_Start\n", "code.txt:2: duplicate name qsl_Script_Start"},
      // A script the game calls is written: a row that would leave it unwritten is refused by name.
      {"startup qsl_Script_Start\nawaited qsl_Script_LoadGame\n",
       "code.txt:2: \"awaited qsl_Script_LoadGame\": a script the game calls must be written; write it and "
       "name its folder, \"<folder> qsl_Script_LoadGame\""},
      {"awaited qsl_Script_Start quick\n", "code.txt:1: \"awaited qsl_Script_Start\": a script the game calls must be written"},
      {"awaited qsl_Object_oThing_Create_0\n", "code.txt:1: \"awaited qsl_Object_oThing_Create_0\": a script the game"},
  };
  for (const Case& c : cases) {
    TempFolder in("codegen_bad");
    WriteManifest(in, c.code);
    manifest::Manifest m;
    std::string error;
    EXPECT_FALSE(manifest::Load(in.Path(), &m, &error)) << c.code;
    EXPECT_TRUE(Has(error, c.message)) << c.code << " gave: " << error;
  }
}

// A script with a quick entry: its folder's header declares the entry beside the script, its wrappers
// ask the entry first, and it keeps its place in code-index order; the other scripts are called as usual.
TEST(PackgameCode, AQuickScriptsWrappersAskItsQuickEntryFirst) {
  TempFolder in("codegen_quick"), out("codegen_quick_out");
  std::string code = kCode;
  code.replace(code.find("qsl_Script_Twice"), 16, "qsl_Script_Twice quick");
  WriteManifest(in, code);
  manifest::Manifest m = LoadManifest(in);
  std::string error;
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;
  const std::string text = ReadTestFile(out / "utilities_scripts.h");
  EXPECT_TRUE(Has(text, Declaration("qsl_Script_Twice")));
  EXPECT_TRUE(Has(text, "bool qsl_Quick_Twice(int argc, ScriptValue* const* args, ScriptValue* result);"));
  EXPECT_FALSE(Has(text, "qsl_Quick_Clamp01"));
  EXPECT_TRUE(Has(text, "return CallQuickScript(qsl_Script_Twice, qsl_Quick_Twice, at);"));
  EXPECT_TRUE(Has(text, "return CallQuickScript(qsl_Script_Twice, qsl_Quick_Twice, first.at, first.value, Value(rest)...);"));
  EXPECT_FALSE(Has(text, "CallScript(qsl_Script_Twice"));
  EXPECT_TRUE(Has(text, "return CallScript(qsl_Script_Clamp01, first.at, {first.value, Value(rest)...});"));
  const std::string tables = ReadTestFile(out / "game_tables.cpp");
  EXPECT_TRUE(Has(tables, "{\"qsl_Script_Twice\", qsl_Script_Twice}"));
  EXPECT_FALSE(Has(tables, "qsl_Quick_"));
  EXPECT_TRUE(Has(tables, "kScriptTableSize = 5;"));
}

TEST(PackgameCode, OnlyFilesWhoseTextChangedAreWritten) {
  TempFolder in("codegen_manifest"), out("codegen_out");
  WriteManifest(in, kCode);
  manifest::Manifest m = LoadManifest(in);
  std::string error;
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;

  // Back-date every file, so that a rewrite shows even on a file system with coarse times.
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  auto backDate = [&] {
    for (const std::string& f : packgame::GeneratedCodeFiles(m)) fs::last_write_time(out / f, old);
  };
  auto rewritten = [&](const manifest::Manifest& now) {
    std::vector<std::string> files;
    for (const std::string& f : packgame::GeneratedCodeFiles(now))
      if (fs::last_write_time(out / f) != old) files.push_back(f);
    return files;
  };
  backDate();
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;
  EXPECT_EQ(rewritten(m), std::vector<std::string>{});

  // A new script touches its folder's header and the tables, nothing else.
  m.code.push_back({"qsl_Script_Thrice", "utilities"});
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;
  EXPECT_EQ(rewritten(m), (std::vector<std::string>{"utilities_scripts.h", "game_tables.cpp"}));

  // A new global touches the globals and the tables.
  backDate();
  m.globals.push_back("Lives");
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;
  EXPECT_EQ(rewritten(m), (std::vector<std::string>{"globals.h", "game_tables.cpp"}));

  // A folder left without pieces loses its header, so nothing compiles against a stale one.
  backDate();
  m.code.erase(m.code.begin() + 3);  // the items folder's only piece
  ASSERT_TRUE(packgame::WriteGeneratedCode(m, out.Path(), &error)) << error;
  EXPECT_FALSE(fs::exists(out / "items_scripts.h"));
  EXPECT_TRUE(fs::exists(out / "startup_scripts.h"));
  EXPECT_EQ(rewritten(m), std::vector<std::string>{"game_tables.cpp"});
}

}  // namespace
