// The layer check on the game's side of the seam: a game file outside the facade reaches the
// runner only through game/script/runner_seam.h, and the facade's public headers, which every game
// file includes, only through runner headers the seam itself includes. Each case is a small tree
// the check is run over as the build runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct File {
  const char* path;
  const char* text;
};

struct Outcome {
  bool passed = false;
  std::string output;
};

// Runs the check over a tree holding `files` (paths from the project's root).
Outcome RunCheck(const std::vector<File>& files) {
  TempFolder root("layers");
  for (const File& f : files) {
    const std::string path = root / f.path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(WriteTestFile(path, f.text)) << path;
  }
  const std::string command = std::string("\"") + DW_CMAKE_COMMAND + "\" -DROOT=\"" + root.Path() + "\" -DSTAMP=\"" +
                              (root / "layers.ok") + "\" -P \"" + DW_LAYER_CHECK_SCRIPT + "\" 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
  outcome.passed = pclose(pipe) == 0 && ReadTestFile(root / "layers.ok") == "ok\n";
  return outcome;
}

const File kSeam = {"game/script/runner_seam.h",
                    "#pragma once\n#include \"value/script_value.h\"\n#include \"object/instance.h\"\n"};

struct Case {
  const char* what;
  std::vector<File> files;
  const char* refusal;  // null: the tree passes
};

TEST(CheckLayers, TheFacadesPublicHeadersReachOnlyWhatTheSeamIncludes) {
  const Case cases[] = {
      {"a public header including what the seam includes",
       {kSeam, {"game/script/value.h", "#pragma once\n#include \"value/script_value.h\"\n"},
        {"game/script/script.h", "#pragma once\n#include \"runner/object/instance.h\"\n#include <cstdint>\n"}},
       nullptr},
      {"a public header including a runner header the seam does not",
       {kSeam, {"game/script/script.h", "#pragma once\n#include \"variable/variable_names.h\"\n"}},
       "game/script/script.h includes variable/variable_names.h, which game/script/runner_seam.h does not list"},
      {"a bracketed runner include in a public header",
       {kSeam, {"game/script/script.h", "#pragma once\n#include <variable/slot_lookup.h>\n"}},
       "game/script/script.h includes variable/slot_lookup.h, which game/script/runner_seam.h does not list"},
      {"the facade's own source including any runner area",
       {kSeam, {"game/script/script.cpp", "#include \"variable/variable_names.h\"\n#include \"main/startup.h\"\n"}},
       nullptr},
      {"a game file including the seam and the facade",
       {kSeam, {"game/ships/lookup.cpp", "#include \"game/script/runner_seam.h\"\n#include \"game/script/script.h\"\n"}},
       nullptr},
      {"a game file including a runner header the seam includes, past it",
       {kSeam, {"game/ships/lookup.cpp", "#include \"object/instance.h\"\n"}},
       "game/ships/lookup.cpp includes object/instance.h: game code reaches the runner through game/script/runner_seam.h"},
      {"the facade including the platform",
       {kSeam, {"game/script/script.cpp", "#include \"platform/sys/sys.h\"\n"}},
       "game/script/script.cpp includes platform/sys/sys.h: the facade stands on the runner's areas only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = RunCheck(c.files);
    if (!c.refusal) {
      EXPECT_TRUE(outcome.passed) << outcome.output;
      continue;
    }
    EXPECT_FALSE(outcome.passed);
    // CMake wraps a long message at no fixed place, so the refusal is looked for with the line
    // breaks and indentation of its output taken out.
    std::string flat;
    for (size_t i = 0; i < outcome.output.size(); ++i) {
      if (outcome.output[i] == '\n') {
        while (i + 1 < outcome.output.size() && outcome.output[i + 1] == ' ') ++i;
        flat += ' ';
      } else {
        flat += outcome.output[i];
      }
    }
    EXPECT_NE(flat.find(c.refusal), std::string::npos) << outcome.output;
  }
}

}  // namespace
