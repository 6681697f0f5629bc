// Runs sharing one start (PlayShared): each reports what the same plan reports when played alone,
// and a failure in one run's own lines is that run's alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "plan_play.h"
#include "playthrough_run.h"

namespace playthrough {
namespace {

void ExpectSameReport(const Report& shared, const Report& alone, const std::string& folder, size_t run) {
  SCOPED_TRACE("run " + std::to_string(run));
  EXPECT_EQ(shared.started, alone.started);
  EXPECT_EQ(shared.failures, alone.failures);
  EXPECT_EQ(shared.steps, alone.steps);
  EXPECT_EQ(shared.recordingSteps, alone.recordingSteps);
  EXPECT_EQ(shared.drawsLeftOut, alone.drawsLeftOut);
  EXPECT_EQ(shared.steeredScript, alone.steeredScript);
  EXPECT_EQ(shared.steeredMilestones, alone.steeredMilestones);
  EXPECT_EQ(shared.boxes, alone.boxes);
  ASSERT_EQ(shared.milestones.size(), alone.milestones.size());
  for (size_t i = 0; i < shared.milestones.size(); ++i) {
    EXPECT_EQ(shared.milestones[i].step, alone.milestones[i].step) << i;
    EXPECT_EQ(shared.milestones[i].check, alone.milestones[i].check) << i;
    EXPECT_EQ(shared.milestones[i].met, alone.milestones[i].met) << i;
    EXPECT_EQ(shared.milestones[i].value, alone.milestones[i].value) << i;
  }
  ASSERT_EQ(shared.frames.size(), alone.frames.size());
  for (size_t i = 0; i < shared.frames.size(); ++i) {
    EXPECT_EQ(shared.frames[i].step, alone.frames[i].step) << i;
    EXPECT_EQ(shared.frames[i].why, alone.frames[i].why) << i;
    EXPECT_EQ(shared.frames[i].hash, alone.frames[i].hash) << i;
    // Each frame's picture in the run's own folder, the steps the trunk played for it among them.
    const std::filesystem::path path(shared.frames[i].path);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(folder)) << i;
    EXPECT_EQ(path.filename(), std::filesystem::path(alone.frames[i].path).filename()) << i;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  }
}

// The runs' plans, all of the name "shared_start".
std::vector<SharedPlanText> Plans(const std::vector<std::string>& texts, const std::vector<std::string>& pictures) {
  std::vector<SharedPlanText> plans;
  for (size_t i = 0; i < texts.size(); ++i) plans.push_back({texts[i], "shared_start", "shared_start", pictures[i]});
  return plans;
}

TEST(SharedStart, EachRunReportsWhatItsPlanReportsAloneAndFailsAlone) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  const std::string start = "limit 120\ndisplay 800x600\nwait 40\nnow: exists oControls\n";
  // The runs part from the last one's lines after the start, and a few steps later.
  const std::string later = start + "wait 20\nnow: exists oControls\n";
  const std::vector<std::string> texts = {
      start + "tap escape\nwait 30\nnow: menu == \"Menu\"\n",
      // Parting where the one before parts: a second branch forked at the same line.
      start + "wait 5\nmove 10 10\nwait 5\nnow: exists oControls\n",
      // A milestone of its own lines that is not met: this run fails, the others do not.
      later + "tap escape\nwait 20\nnow: menu == \"Nowhere\"\n",
      later + "move 400 300\nclick left\nwait 30\nnow: exists oControls\n",
  };
  std::vector<std::string> pictures;
  for (size_t i = 0; i < texts.size(); ++i) pictures.push_back("shared_start/shared/" + std::to_string(i));
  for (size_t i = 0; i < texts.size(); ++i) {
    PlannedRun shared, alone;
    ASSERT_NO_FATAL_FAILURE(PlaySharedPlanText("shared_start_test", Plans(texts, pictures), i, false, &shared));
    if (shared.NoContext()) GTEST_SKIP() << kNoContext;
    // Alone between the shared runs, the trunk waiting meanwhile for the next to be asked.
    ASSERT_NO_FATAL_FAILURE(PlayPlanText(texts[i], "shared_start", "shared_start", "shared_start/alone/" + std::to_string(i), false, &alone));
    ExpectSameReport(shared.report, alone.report, TestPictureFolder() + "/playthroughs/" + pictures[i], i);
    EXPECT_EQ(shared.report.failures.empty(), i != 2) << shared.failures;
  }
}

// A branch that goes wrong fails its own run, saying how, and the runs after it play on from a
// start of their own: one after another, a branch that aborts, one that overruns its time limit,
// one that ends without a word of report (which would leave the test waiting for it for ever),
// then a run that plays through.
TEST(SharedStart, ABranchThatDiesOrHangsOrEndsWithoutAReportFailsItsOwnRunAlone) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  struct Case {
    BranchFault fault;
    const char* said;
  };
  const Case cases[] = {
      {BranchFault::kAbort, "shared_start: its run ended abnormally (signal 6)"},
      {BranchFault::kOverrun, "shared_start: not finished within its limit of 120 s"},
      {BranchFault::kNoReport, "shared_start: its run ended abnormally"},
  };
  const std::string start = "limit 120\nwait 10\nnow: exists oControls\n";
  // Each run parts from the last one's lines a line after the one before it.
  std::vector<std::string> texts, pictures;
  std::string waits;
  for (size_t i = 0; i < std::size(cases); ++i, waits += "wait 5\n")
    texts.push_back(start + waits + "tap escape\nwait 20\nnow: menu == \"Menu\"\n");
  texts.push_back(start + waits + "wait 5\nnow: exists oControls\n");
  for (size_t i = 0; i < texts.size(); ++i) pictures.push_back("shared_start_faults/" + std::to_string(i));
  struct Unfaulted {
    const std::vector<std::string>& pictures;
    ~Unfaulted() {
      for (const std::string& p : pictures) SetBranchFault(TestPictureFolder() + "/playthroughs/" + p, BranchFault::kNone);
    }
  } unfaulted{pictures};
  for (size_t i = 0; i < std::size(cases); ++i)
    SetBranchFault(TestPictureFolder() + "/playthroughs/" + pictures[i], cases[i].fault);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].said);
    PlannedRun faulted;
    ASSERT_NO_FATAL_FAILURE(PlaySharedPlanText("shared_start_faults", Plans(texts, pictures), i, false, &faulted));
    if (faulted.NoContext()) GTEST_SKIP() << kNoContext;
    EXPECT_EQ(faulted.report.failures, std::vector<std::string>{cases[i].said}) << faulted.failures;
    EXPECT_TRUE(faulted.report.milestones.empty());
  }
  PlannedRun after;
  ASSERT_NO_FATAL_FAILURE(PlaySharedPlanText("shared_start_faults", Plans(texts, pictures), texts.size() - 1, false, &after));
  EXPECT_TRUE(after.report.failures.empty()) << after.failures;
  ASSERT_EQ(after.report.milestones.size(), 2u) << after.failures;
  EXPECT_TRUE(after.report.milestones.back().met);
  EXPECT_GT(after.report.milestones.back().step, after.report.milestones.front().step);
}

// A run of another kind (a plan of another name) sharing the start, asked after the trunk's run as
// a test program runs its suites one after another: the trunk reaches it first and keeps its
// report till it is asked. Each reports what its plan reports alone, every failure under its own
// name: a milestone of the shared way not met, told by both, and one of the other run's own lines;
// then a way the steering cannot go on, the other run asked first (the trunk ends before its
// branch, and the trunk's report is each run's).
TEST(SharedStart, ARunOfAnotherNameSharesTheStartAndReportsUnderItsOwnName) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  struct Way {
    const char* name;
    std::string lines;
    std::vector<size_t> asked;  // the runs in the order they are asked
  };
  const std::string start = "limit 120\ndisplay 800x600\nwait 40\nnow: exists oControls\n";
  const Way ways[] = {
      {"unmet", start + "now: menu == \"Nowhere\"\n", {1, 0}},
      {"stuck", start + "until menu == \"Nowhere\" within 10\n", {0, 1}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::vector<SharedPlanText> plans = {
        {way.lines + "tap escape\nwait 20\nnow: menu == \"Nowhere\"\n", "shared_other", "shared_start",
         std::string("shared_start/kinds/") + way.name + "/0"},
        {way.lines + "wait 20\nmove 400 300\nclick left\nwait 30\nnow: exists oControls\n", "shared_start", "shared_start",
         std::string("shared_start/kinds/") + way.name + "/1"},
    };
    for (size_t i : way.asked) {
      PlannedRun shared, alone;
      ASSERT_NO_FATAL_FAILURE(PlaySharedPlanText(std::string("shared_start_kinds/") + way.name, plans, i, false, &shared));
      if (shared.NoContext()) GTEST_SKIP() << kNoContext;
      ASSERT_NO_FATAL_FAILURE(PlayPlanText(plans[i].text, plans[i].name, plans[i].folder,
                                           std::string("shared_start/kinds_alone/") + way.name + "/" + std::to_string(i), false, &alone));
      ExpectSameReport(shared.report, alone.report, TestPictureFolder() + "/playthroughs/" + plans[i].pictures, i);
      ASSERT_FALSE(shared.report.failures.empty()) << i;
      for (const std::string& f : shared.report.failures) EXPECT_EQ(f.rfind(plans[i].name + ": ", 0), 0u) << i << ": " << f;
    }
  }
}

}  // namespace
}  // namespace playthrough
