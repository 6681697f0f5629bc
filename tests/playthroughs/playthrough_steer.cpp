// Writes a playthrough's script.txt and milestones.txt again from its plan.txt, by steering the
// real game (see plan_file.h), then replays what it wrote as the test does. Run after a change
// that moves what the random source draws:
//
//   playthrough_steer <playthrough name or folder>...   (or --all: every folder with a plan.txt)
//
// A playthrough whose plan cannot be steered keeps its files and fails the run, naming the plan's
// line and the step; one whose replay differs from what was steered fails too. A steered and
// replayed playthrough loses its resteer.txt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/runner_hooks.h"
#include "plan_file.h"
#include "playthrough_file.h"
#include "playthrough_run.h"

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

void PrintReport(const playthrough::Report& r) {
  for (const playthrough::MilestoneOutcome& m : r.milestones)
    std::printf("  step %ld: %s  [%s] %s\n", m.step, m.check.c_str(), m.met ? "met" : "NOT MET", m.value.c_str());
  for (const std::string& f : r.failures) std::printf("FAILED %s\n", f.c_str());
}

// Steers one playthrough and replays it; true when both held.
bool Steer(const fs::path& folder) {
  playthrough::Plan plan;
  std::string error;
  if (!playthrough::LoadPlan(folder.string(), &plan, &error)) {
    std::printf("FAILED %s\n", error.c_str());
    return false;
  }
  playthrough::RunOptions steering;
  steering.plan = &plan;
  steering.closeWindow = false;
  steering.pictureFolder = std::string(DW_BUILD_FOLDER) + "/playthroughs/" + plan.name + "/steered";
  fs::remove_all(steering.pictureFolder);
  std::printf("%s: steering from plan.txt\n", plan.name.c_str());
  std::fflush(stdout);
  const playthrough::Report steered = playthrough::Play(plan.setUp, steering);
  if (!steered.failures.empty()) {
    PrintReport(steered);
    const fs::path partial = fs::path(steering.pictureFolder) / "script.txt";
    WriteFile(partial, steered.steeredScript);
    std::printf("%s: not steered (%ld steps played); its files are kept; frames in %s, the script as far as it went in %s\n",
                plan.name.c_str(), steered.steps, steering.pictureFolder.c_str(), partial.c_str());
    return false;
  }
  std::printf("%s: steered in %ld steps\n", plan.name.c_str(), steered.steps);
  if (!WriteFile(folder / "script.txt", steered.steeredScript) || !WriteFile(folder / "milestones.txt", steered.steeredMilestones)) {
    std::printf("FAILED %s: its files cannot be written\n", plan.name.c_str());
    return false;
  }
  // The test's own run: the written script replayed open-loop, the milestones checked.
  playthrough::Playthrough p;
  if (!playthrough::LoadPlaythrough(folder.string(), &p, &error)) {
    std::printf("FAILED %s\n", error.c_str());
    return false;
  }
  playthrough::RunOptions replay;
  replay.pictureFolder = std::string(DW_BUILD_FOLDER) + "/playthroughs/" + plan.name + "/replay";
  fs::remove_all(replay.pictureFolder);
  const playthrough::Report r = playthrough::Play(p, replay);
  PrintReport(r);
  if (!r.failures.empty()) {
    std::printf("%s: the replay of what was steered fails\n", plan.name.c_str());
    return false;
  }
  std::error_code ec;
  fs::remove(folder / "resteer.txt", ec);
  std::printf("%s: written and replayed (%zu milestones); frames in %s\n", plan.name.c_str(), r.milestones.size(),
              replay.pictureFolder.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--all") {
      for (const fs::directory_entry& e : fs::directory_iterator(DW_PLAYTHROUGH_FOLDER))
        if (fs::exists(e.path() / "plan.txt")) folders.push_back(e.path());
    } else if (fs::is_directory(a)) {
      folders.push_back(fs::absolute(a));
    } else {
      folders.push_back(fs::path(DW_PLAYTHROUGH_FOLDER) / a);
    }
  }
  if (folders.empty()) {
    std::fprintf(stderr, "usage: playthrough_steer <playthrough>... | --all\n");
    return 2;
  }
  // Folder listings come in no fixed order: the runs go by name.
  std::sort(folders.begin(), folders.end());
  setenv("LP_NUM_THREADS", "0", 1);
  Runner_InstallHooks();
  int failed = 0;
  for (const fs::path& f : folders) failed += Steer(f.lexically_normal()) ? 0 : 1;
  if (folders.size() > 1) std::printf("%zu steered, %d failed\n", folders.size() - failed, failed);
  return failed ? 1 : 0;
}
