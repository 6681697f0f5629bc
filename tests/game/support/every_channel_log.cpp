/*
 * Turns the game's debug log into a stable summary that can be compared with a golden file. Start
 * opens the log and white-lists the string literals found in the game's sources, so channels named
 * by a literal get through. After the game has run, Lines gathers and normalises what was logged,
 * from the same save area, and ExpectGolden condenses it with Summary before comparing.
 */
#include "every_channel_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"

using namespace game;

namespace every_channel_log {

namespace {

// Collects far more than channel names, since any quoted text in a .cpp file counts. Escapes stay
// as written in the source: a literal holding \n is kept as a backslash and an n.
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

// Rewrites numbers that look like instance ids as offsets from idBase, so a log doesn't depend on
// how many instances were made earlier. With idBase 100200, "100205" becomes "#5". Only whole
// numbers of six or seven digits starting with 1 match; an id below the base gives a negative
// offset.
std::string Relative(const std::string& line, double idBase) {
  static const std::regex id("\\b1[0-9]{5,6}\\b");
  std::string out;
  auto last = line.cbegin();
  for (auto it = std::sregex_iterator(line.begin(), line.end(), id); it != std::sregex_iterator(); ++it) {
    out.append(last, line.cbegin() + it->position());
    out += "#" + std::to_string(static_cast<long long>(std::stod(it->str()) - idBase));
    last = line.cbegin() + it->position() + it->length();
  }
  out.append(last, line.cend());
  return out;
}

}  // namespace

void Start(const std::string& saveArea) {
  // A crash report flushes the lines to the log file and starts afresh: the folder is there for it.
  std::filesystem::create_directories(std::filesystem::path(saveArea) / "Logs");
  if (Value(instance_number(oDebug)).Real() == 0) instance_create(0, 0, oDebug);
  for (With w(oDebug); w.Next();) DebugLogInitialise();
  // The log opened again, as a restart opens it: the channel set the start made goes first.
  DestroySet(Global(gv::LogWhiteList));
  LogFileInitialise();
  Global(gv::LogToDisk) = true;
  Global(gv::LogLineMaxCount) = 1000000;
  // Static, so the source folder is scanned once per process however often a log is started.
  static const std::set<std::string> literals = LiteralsOfTheGame();
  for (const std::string& l : literals) SetAdd(Global(gv::LogWhiteList), Value(l.c_str()));
}

std::vector<std::string> Lines(double idBase, const std::string& saveArea) {
  // The lines flushed to the file first (its own headings left out), then those still held.
  std::vector<std::string> raws;
  std::ifstream file(std::filesystem::path(saveArea) / "Logs" / "Log.txt");
  for (std::string l; std::getline(file, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && l[0] != '=') raws.push_back(l);
  }
  for (int64_t i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i)
    raws.push_back(Value(Global(gv::LogLines)[static_cast<double>(i)]).Text());
  std::vector<std::string> got;
  std::string last;
  int repeats = 0;
  // Closes the current run of equal lines: three of "[A] b" become "[A] bx3". With no run open it
  // adds nothing, so an empty log gives an empty list.
  auto flush = [&] {
    if (repeats > 0) got.push_back(repeats == 1 ? last : last + "x" + std::to_string(repeats));
  };
  for (const std::string& raw : raws) {
    const size_t bracket = raw.find('[');
    // Text before the first bracket is dropped and ids are made relative before the comparison
    // below, so lines differing only in these still count as repeats.
    const std::string line = Relative(bracket == std::string::npos ? raw : raw.substr(bracket), idBase);
    // Crash reports are told whatever is white-listed, and in a test host they turn on what earlier
    // tests left (a sprite with no frames animated): their own tests see them.
    if (line.rfind("[Crash]", 0) == 0) continue;
    if (repeats > 0 && line == last) {
      ++repeats;
      continue;
    }
    flush();
    last = line;
    repeats = 1;
  }
  flush();
  return got;
}

// Groups lines by their leading bracketed name, in order of first appearance. A line starting with
// "= " closes the groups so far and is copied through, so the same channel is counted afresh after
// it.
std::vector<std::string> Summary(const std::vector<std::string>& lines, size_t shown) {
  struct Channel {
    std::string name;
    size_t count = 0;
    uint64_t digest = 1469598103934665603ull;
    std::vector<std::string> first;
  };
  std::vector<Channel> channels;
  std::vector<std::string> out;
  auto flush = [&] {
    for (const Channel& c : channels) {
      char digest[17];
      std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(c.digest));
      out.push_back(c.name + " " + std::to_string(c.count) + " lines, digest " + digest);
      for (const std::string& l : c.first) out.push_back("  " + l);
    }
    channels.clear();
  };
  for (const std::string& line : lines) {
    if (line.rfind("= ", 0) == 0) {
      flush();
      out.push_back(line);
      continue;
    }
    // Without a closing bracket, find gives npos and adding 1 wraps to 0, so such lines share a
    // channel with an empty name.
    const std::string name = line.substr(0, line.find(']') + 1);
    auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.name == name; });
    if (it == channels.end()) it = channels.insert(channels.end(), Channel{name});
    ++it->count;
    // The digest takes in the whole line and its newline, so a change or reordering past the first
    // shown lines still alters the summary.
    for (unsigned char ch : line + "\n") it->digest = (it->digest ^ ch) * 1099511628211ull;
    if (it->first.size() < shown) it->first.push_back(line.substr(name.size()));
  }
  flush();
  return out;
}

// With DW_UPDATE_GOLDEN set, the file is rewritten first and then compared like any other; the
// inner scope closes the stream so that the read sees all of it.
void ExpectGolden(const std::vector<std::string>& all, const std::filesystem::path& golden) {
  const std::vector<std::string> lines = Summary(all, 12);
  if (std::getenv("DW_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream out(golden);
    for (const std::string& l : lines) out << l << "\n";
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in.good()) << golden;
  std::vector<std::string> want;
  for (std::string l; std::getline(in, l);) want.push_back(l);
  // Comparing the common part first reports the earliest differing line; the size check after it
  // catches lines missing or added at the end.
  for (size_t i = 0; i < std::min(lines.size(), want.size()); ++i)
    ASSERT_EQ(lines[i], want[i]) << "line " << i + 1 << " of " << golden;
  EXPECT_EQ(lines.size(), want.size()) << golden;
}

}  // namespace every_channel_log
