// How the checks that steer the real game from a plan written in the test play it (the layout
// check, the every-control and way-out checks): the text parsed as a plan of a playthroughs'
// folder, played with its frames below the test pictures' folder, and the report's failures joined
// into one message. A run that could not make an OpenGL 3.3 context, and failed for nothing else,
// is one the caller skips.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plan_file.h"
#include "playthrough_run.h"
#include "support/image_encode.h"

namespace playthrough {

constexpr const char* kNoContext = "no OpenGL 3.3 context on this machine";

// "<W>x<H>", as the window sizes are named in the tests' names and their pictures' folders.
inline std::string SizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The plan line that opens the game's window at that size.
inline std::string DisplayLine(int width, int height) { return "display " + SizeName(width, height) + "\n"; }

// The lines, each ended, for a check's message.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct PlannedRun {
  Report report;
  std::string failures;  // the report's failures, joined
  bool NoContext() const { return !report.started && report.failures.empty(); }
};

// Parses `text` as the plan `name` of the playthroughs' folder `folder` and plays it, its frames in
// `pictures` below the test pictures' "playthroughs" folder. A plan that does not parse is a fatal
// failure (ASSERT_NO_FATAL_FAILURE at the call). With `keepPlan` the plan is written beside its
// frames as plan.txt first, for a person to steer it again (playthrough_steer <that folder>), and
// what was played, step by step, as script.txt after, to replay a failure (playthrough_replay
// --script).
inline void PlayPlanText(const std::string& text, const std::string& name, const std::string& folder,
                         const std::string& pictures, bool keepPlan, PlannedRun* run) {
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan(text, name, std::string(DW_PLAYTHROUGH_FOLDER) + "/" + folder, &plan, &error)) << error;
  RunOptions options;
  options.plan = &plan;
  options.pictureFolder = TestPictureFolder() + "/playthroughs/" + pictures;
  if (keepPlan) {
    std::filesystem::create_directories(options.pictureFolder);
    std::ofstream(std::filesystem::path(options.pictureFolder) / "plan.txt") << text;
  }
  run->report = Play(plan.setUp, options);
  run->failures = Joined(run->report.failures);
  if (keepPlan && !run->NoContext())
    std::ofstream(std::filesystem::path(options.pictureFolder) / "script.txt") << run->report.steeredScript;
}

// A plan of runs sharing one start: its text, its name and the playthroughs' folder it is parsed
// in (the name each of its failures is told under), and its frames' folder below the test
// pictures' "playthroughs" folder.
struct SharedPlanText {
  std::string text, name, folder, pictures;
};

// The same for the run `which` of runs whose plans begin with the same lines, one game playing
// those lines once (PlayShared, playthrough_run.h): `plans[i]` is run i's; `start` names the runs,
// in the order one game reaches them (each text begins with the lines it shares with the last).
// Runs of other names (the checks of another kind at the same screens) share the start as well,
// each told under its own name. A run plays and reports exactly as PlayPlanText plays it alone.
inline void PlaySharedPlanText(const std::string& start, const std::vector<SharedPlanText>& plans, size_t which, bool keepPlan,
                               PlannedRun* run) {
  // The runs' plans stay while the runs go on: the trunk is found again by them at the next run.
  static std::map<std::string, std::unique_ptr<Plan>> parsed;
  std::vector<SharedRun> runs;
  for (const SharedPlanText& p : plans) {
    std::unique_ptr<Plan>& plan = parsed[p.name + "\n" + p.folder + "\n" + p.text];
    if (!plan) {
      auto made = std::make_unique<Plan>();
      std::string error;
      ASSERT_TRUE(ParsePlan(p.text, p.name, std::string(DW_PLAYTHROUGH_FOLDER) + "/" + p.folder, made.get(), &error)) << error;
      plan = std::move(made);
    }
    runs.push_back({plan.get(), TestPictureFolder() + "/playthroughs/" + p.pictures});
  }
  const std::string& pictureFolder = runs[which].pictureFolder;
  if (keepPlan) {
    std::filesystem::create_directories(pictureFolder);
    std::ofstream(std::filesystem::path(pictureFolder) / "plan.txt") << plans[which].text;
  }
  run->report = PlayShared(start, runs, which, RunOptions());
  run->failures = Joined(run->report.failures);
  if (keepPlan && !run->NoContext())
    std::ofstream(std::filesystem::path(pictureFolder) / "script.txt") << run->report.steeredScript;
}

}  // namespace playthrough
