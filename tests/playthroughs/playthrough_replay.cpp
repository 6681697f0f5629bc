// Replays a playthrough to a step, for extending or mending its script by hand: writes that step's
// frame as a PNG and prints the milestones reached with what they read, and any values asked for.
//
//   playthrough_replay <playthrough folder> [--to N] [--script <file>] [--print <value>]...
//                      [--out <folder>] [--keep <folder>] [--keep-store <folder>] [--layout <file>]
//
// Without --to it plays the whole playthrough as the test does, closing the window at the end.
// A value is what a milestone reads (pod.x, player.State, number oShip, menu, room, ...). --keep
// copies the save area the run leaves (the contents of its XDG_DATA_HOME) to a folder, for a
// playthrough that starts where this one ends; --keep-store the same of the store's root, for one
// played on the store this one leaves. --layout writes the last frame's layout record to a file, one
// draw a line in drawing order (kind, box, drawing object, draw event, text), to see what covers what.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "main/runner_hooks.h"
#include "playthrough_file.h"
#include "playthrough_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: playthrough_replay <playthrough folder> [--to N] [--script <file>] [--print <value>]... "
               "[--out <folder>] [--keep <folder>] [--keep-store <folder>] [--layout <file>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string folder = argv[1];
  if (!std::filesystem::is_directory(folder) && std::filesystem::is_directory(std::string(DW_PLAYTHROUGH_FOLDER) + "/" + folder))
    folder = std::string(DW_PLAYTHROUGH_FOLDER) + "/" + folder;
  playthrough::Playthrough p;
  std::string error;
  if (!playthrough::LoadPlaythrough(std::filesystem::absolute(folder).lexically_normal().string(), &p, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  playthrough::RunOptions options;
  std::string out, layoutFile;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--to") {
      char* end = nullptr;
      options.stopAt = std::strtol(v.c_str(), &end, 10);
      if (*end || options.stopAt < 0) return Usage();
    } else if (a == "--script") {
      std::ifstream in(v, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", v.c_str());
        return 2;
      }
      std::ostringstream all;
      all << in.rdbuf();
      p.script = all.str();
    } else if (a == "--print") {
      playthrough::Expression e;
      std::string why;
      if (!playthrough::ParseExpression(v, &e, &why)) {
        std::fprintf(stderr, "--print %s: %s\n", v.c_str(), why.c_str());
        return 2;
      }
      options.prints.push_back(e);
    } else if (a == "--keep") {
      options.keepSaveArea = std::filesystem::absolute(v).string();
    } else if (a == "--keep-store") {
      options.keepStore = std::filesystem::absolute(v).string();
    } else if (a == "--layout") {
      layoutFile = v;
      options.keepLayout = true;
    } else if (a == "--out") {
      out = v;
    } else {
      return Usage();
    }
  }
  if (options.stopAt >= 0) {
    options.closeWindow = false;
    // Milestones past the step asked for are not reached: they are left out, not failed.
    std::erase_if(p.milestones, [&](const playthrough::Milestone& m) { return m.step > options.stopAt; });
  }
  options.pictureFolder = out.empty() ? std::string(DW_BUILD_FOLDER) + "/playthroughs/" + p.name + "/replay" : out;
  std::filesystem::remove_all(options.pictureFolder);
  // llvmpipe draws on the calling thread: a forked read-back must find no worker threads.
  setenv("LP_NUM_THREADS", "0", 1);
  Runner_InstallHooks();
  const playthrough::Report r = playthrough::Play(p, options);
  std::printf("%s: %ld steps played (the script's recording holds %ld)\n", p.name.c_str(), r.steps, r.recordingSteps);
  for (const playthrough::MilestoneOutcome& m : r.milestones)
    std::printf("  step %ld: %s  [%s] %s\n", m.step, m.check.c_str(), m.met ? "met" : "NOT MET", m.value.c_str());
  for (const std::string& s : r.printed) std::printf("  %s\n", s.c_str());
  for (const playthrough::Frame& f : r.frames)
    if (f.why == "last") std::printf("frame of step %ld: %s\n", f.step, f.path.c_str());
  if (!layoutFile.empty()) {
    std::ofstream lay(layoutFile, std::ios::binary);
    static const char* const kKinds[] = {"text", "panel", "picture"};
    for (const playthrough::LaidOut& e : r.layout) {
      char box[96];
      std::snprintf(box, sizeof box, "%.1f %.1f %.1f %.1f", e.box.left, e.box.top, e.box.right, e.box.bottom);
      lay << kKinds[static_cast<int>(e.kind)] << ' ' << box << ' ' << (e.object.empty() ? "-" : e.object) << ' '
          << e.subtype << ' ' << e.text << '\n';
    }
    if (!lay) std::fprintf(stderr, "cannot write %s\n", layoutFile.c_str());
  }
  for (const std::string& f : r.failures) std::printf("FAILED %s\n", f.c_str());
  return r.failures.empty() ? 0 : 1;
}
