// The save area the README describes is the one the game writes: its folder under the home
// folder or XDG_DATA_HOME, and the files the README's table names in it, as a fresh start of the
// program itself writes them and as the controls page saves the bindings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/controls/controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "support/temp_folder.h"
#include "support/virtual_display.h"

#if defined(DW_GAME_PROGRAM) && defined(DW_README_FILE)

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Spans(const std::string& text) {
  std::vector<std::string> spans;
  for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(text.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return spans;
}

// The README's "Files" section: the save area's two spellings, and the paths its table's first
// column names (folders end in "/"), with the paths a folder's row names inside it.
struct ReadmeFiles {
  std::string homeRoot, xdgRoot;
  std::vector<std::string> paths;
};

ReadmeFiles FilesSection(const std::string& readme) {
  ReadmeFiles files;
  const size_t start = readme.find("\n## Files\n");
  if (start == std::string::npos) return files;
  const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
  for (const std::string& span : Spans(section)) {
    if (span.starts_with("~/") && files.homeRoot.empty()) files.homeRoot = span;
    if (span.starts_with("$XDG_DATA_HOME/") && files.xdgRoot.empty()) files.xdgRoot = span;
  }
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("| `")) continue;
    const size_t cellEnd = line.find(" | ", 1);
    const std::vector<std::string> first = Spans(line.substr(0, cellEnd));
    for (const std::string& path : first) files.paths.push_back(path);
    if (first.empty() || !first[0].ends_with("/")) continue;
    const size_t secondEnd = line.find(" | ", cellEnd + 3);
    for (const std::string& inside : Spans(line.substr(cellEnd, secondEnd - cellEnd)))
      files.paths.push_back(first[0] + inside);
  }
  return files;
}

// Every file and folder under the folder, as relative paths; folders end in "/".
std::set<std::string> Tree(const std::filesystem::path& folder) {
  std::set<std::string> tree;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    std::string path = std::filesystem::relative(entry.path(), folder).generic_string();
    tree.insert(entry.is_directory() ? path + "/" : path);
  }
  return tree;
}

std::string TextReplaced(std::string text, const std::string& from, const std::string& to) {
  return text.starts_with(from) ? to + text.substr(from.size()) : text;
}

// A headless start of the program from a fresh save area; the save area's folder it leaves under
// the home folder, or under XDG_DATA_HOME when one is given.
void StartHeadless(const TempFolder& folder, const std::string& xdgDataHome) {
  const std::vector<std::string> env = {"HOME=" + std::string(folder / "home"), "XDG_DATA_HOME=" + xdgDataHome,
                                        "DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"};
  std::filesystem::create_directories(folder / "home");
  const ChildRun run = RunChild({DW_GAME_PROGRAM, "-headless", "-noaudio"}, env, folder.Path(), 240);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

class ReadmeFilesTest : public ControlsTest {};

TEST_F(ReadmeFilesTest, TheSaveAreaIsWhereTheReadmeSaysAndHoldsTheFilesItNames) {
  const ReadmeFiles readme = FilesSection(ReadText(DW_README_FILE));
  ASSERT_FALSE(readme.homeRoot.empty());
  ASSERT_FALSE(readme.xdgRoot.empty());
  ASSERT_FALSE(readme.paths.empty());

  TempFolder byHome("readme_files_home");
  StartHeadless(byHome, "");
  const std::filesystem::path root = TextReplaced(readme.homeRoot, "~", byHome / "home");
  ASSERT_TRUE(std::filesystem::is_directory(root)) << readme.homeRoot << " is not where the game saved";
  std::set<std::string> written = Tree(root);

  TempFolder byXdg("readme_files_xdg");
  StartHeadless(byXdg, byXdg / "data");
  EXPECT_TRUE(std::filesystem::is_directory(TextReplaced(readme.xdgRoot, "$XDG_DATA_HOME", byXdg / "data")))
      << readme.xdgRoot << " is not where the game saved";

  // The bindings, saved as the controls page saves them after a change.
  const std::set<std::string> before = Tree(host_.SaveArea());
  CreateControls();
  Run(game::qsl_Script_SaveControls);
  for (const std::string& path : Tree(host_.SaveArea()))
    if (!before.count(path)) written.insert(path);

  // Every file the start and the save wrote is one the README names, and each name the README
  // gives for one of them is its own.
  std::set<std::string> named(readme.paths.begin(), readme.paths.end());
  for (const std::string& path : written)
    if (!path.ends_with("/")) { EXPECT_TRUE(named.count(path)) << "the game writes " << path << ", the README does not name it"; }
  for (const char* kept : {"Options.txt", "Controls.txt", "Logs/Main.txt", "Logs/Log.txt", "Galaxy 1/Galaxy.txt"})
    EXPECT_TRUE(written.count(kept)) << kept << " was not written";
}

}  // namespace

#endif
