// The lines a whole generated mission ship writes to the log, every channel the game's code names
// white-listed: from its generation (hull, sectors, contents, guards and their kit, terminals,
// keycards, loot) through its first steps with the player aboard. Each line is compared with the
// golden file beside this test with its words and figures, instance ids made relative to the
// first instance of the ship so the lines do not turn on what ran before in the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "interior_fixture.h"
#include "support/fuzz_corpus.h"

using namespace game;

namespace {

// Every string literal written in the game's sources: a superset of the channels the code names.
std::set<std::string> LiteralsOfTheGame() {
  std::set<std::string> out;
  const std::regex literal("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DW_GAME_SOURCE_FOLDER)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), literal); it != std::sregex_iterator(); ++it)
      out.insert((*it)[1].str());
  }
  return out;
}

class ShipLogTest : public InteriorTest {
 protected:
  void ListEveryChannel() {
    Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
    Run(qsl_Script_LogFileInitialise, {});
    Global(gv::LogToDisk) = true;
    Global(gv::LogLineMaxCount) = 1000000;
    static const std::set<std::string> literals = LiteralsOfTheGame();
    for (const std::string& l : literals) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), l.c_str()});
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
      lines.push_back(line.substr(line.find('[')));
    }
    return lines;
  }
};

// Instance ids (the runner's ids start at 100000) as their distance from the ship's own id: the
// order of creation within a generation is fixed by its seed, not the ids themselves.
std::string Relative(const std::string& line, double shipId) {
  static const std::regex id("\\b1[0-9]{5,6}\\b");
  std::string out;
  auto last = line.cbegin();
  for (auto it = std::sregex_iterator(line.begin(), line.end(), id); it != std::sregex_iterator(); ++it) {
    out.append(last, line.cbegin() + it->position());
    out += "#" + std::to_string(static_cast<long long>(std::stod(it->str()) - shipId));
    last = line.cbegin() + it->position() + it->length();
  }
  out.append(last, line.cend());
  return out;
}

TEST_F(ShipLogTest, EachFactionsSeededShipWritesItsGoldenLines) {
  std::vector<std::string> got;
  for (int faction = 0; faction < 4; ++faction) {
    ListEveryChannel();
    CInstance* ship = MissionShip(faction, 1, 7 + faction);
    got.push_back("= faction " + std::to_string(faction));
    // A line said again straight after itself is kept once with its count.
    std::string last;
    int repeats = 0;
    auto flush = [&] {
      if (repeats > 0) got.push_back(repeats == 1 ? last : last + "x" + std::to_string(repeats));
    };
    for (const std::string& l : Lines()) {
      const std::string line = Relative(l, ship->id);
      if (repeats > 0 && line == last) {
        ++repeats;
        continue;
      }
      flush();
      last = line;
      repeats = 1;
    }
    flush();
    DiscardShip(ship);
  }
  const std::filesystem::path golden = TestSourcePath(__FILE__).parent_path() / "golden" / "ship_log.txt";
  if (std::getenv("DW_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    for (const std::string& l : got) out << l << "\n";
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in.good()) << golden;
  std::vector<std::string> want;
  for (std::string l; std::getline(in, l);) want.push_back(l);
  // The first line that differs, then the counts.
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of " << golden;
  EXPECT_EQ(got.size(), want.size());
}

}  // namespace
