// The frame profiler: the call tree, the dump file's lines, a dump at the end only with interval
// 0, the averages of a dump before any frame, and a Pop with no open section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "code/builtin_table.h"
#include "code/frame_profiler.h"
#include "core/timing.h"
#include "support/temp_folder.h"

namespace {

int64_t g_Clock = 0;

class FrameProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_SetClock([] { return g_Clock; });
    g_Clock = 1000;
    if (BuiltinTable_Find("profiled_builtin") < 0) BuiltinTable_Add("profiled_builtin", nullptr, 0, false);
    builtin_ = static_cast<uint32_t>(BuiltinTable_Find("profiled_builtin"));
    path_ = folder_.Path() + "/profile.txt";
  }
  void TearDown() override {
    g_FrameProfiler.clock = nullptr;
    g_FrameProfiler.Shutdown();
    Timing_SetClock(nullptr);
  }
  std::string DumpText() const {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // One frame: script 1 and script 2 each call the builtin, 100 and 300 microseconds.
  void Frame() {
    g_FrameProfiler.BeginFrame();
    g_FrameProfiler.BeginStep();
    for (uint32_t script : {1u, 2u}) {
      g_FrameProfiler.Push(1, script);
      g_FrameProfiler.Push(0, builtin_);
      g_Clock += script == 1 ? 100 : 300;
      g_FrameProfiler.Pop();
      g_FrameProfiler.Pop();
    }
    g_FrameProfiler.EndStep();
    g_Clock += 1000;
    g_FrameProfiler.EndFrame();
  }

  TempFolder folder_{"profiler"};
  std::string path_;
  uint32_t builtin_ = 0;
};

TEST_F(FrameProfilerTest, OneBuiltinFromTwoScriptsIsTwoNodesAndOneLine) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  Frame();
  Frame();
  // Root, the step, two scripts and the builtin under each.
  ASSERT_EQ(g_FrameProfiler.Nodes().size(), 6u);
  int builtinNodes = 0;
  for (size_t i = 1; i < g_FrameProfiler.Nodes().size(); ++i)
    if (const auto& n = g_FrameProfiler.Nodes()[i]; n.key == builtin_) {
      ++builtinNodes;
      EXPECT_EQ(n.calls, 2u);
    }
  EXPECT_EQ(builtinNodes, 2);
  g_FrameProfiler.DumpIfEnabled();
  const std::string text = DumpText();
  size_t lines = 0;
  for (size_t at = text.find("profiled_builtin"); at != std::string::npos; at = text.find("profiled_builtin", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << text;
  // 4 calls, 800 microseconds over 2 frames: 0.4 ms a frame, 0.2 ms a call, 2 calls a frame.
  char want[160];
  std::snprintf(want, sizeof want, "%-50s %-12.3f %-12.3f %.3f", "profiled_builtin", 0.4, 0.2, 2.0);
  EXPECT_NE(text.find(want), std::string::npos) << text;
  EXPECT_NE(text.find("Frame Count:                   2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[DoAStep]"), std::string::npos) << text;
}

// A profile started again counts only its own nodes: the larger tree of the first start adds
// nothing to the second's dump.
TEST_F(FrameProfilerTest, AProfileStartedAgainDumpsOnlyItsOwnNodes) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  Frame();
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.BeginFrame();
  g_FrameProfiler.BeginStep();
  g_FrameProfiler.Push(0, builtin_);
  g_Clock += 250;
  g_FrameProfiler.Pop();
  g_FrameProfiler.EndStep();
  g_FrameProfiler.EndFrame();
  ASSERT_EQ(g_FrameProfiler.Nodes().size(), 3u);
  g_FrameProfiler.DumpIfEnabled();
  const std::string text = DumpText();
  char want[160];
  std::snprintf(want, sizeof want, "%-50s %-12.3f %-12.3f %.3f\n", "profiled_builtin", 0.25, 0.25, 1.0);
  EXPECT_NE(text.find(want), std::string::npos) << text;
  EXPECT_EQ(text.find("<?>"), std::string::npos) << text;
}

TEST_F(FrameProfilerTest, IntervalZeroDumpsOnlyAtTheEnd) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  for (int i = 0; i < 5; ++i) {
    Frame();
    g_Clock += 2000000;
  }
  EXPECT_TRUE(DumpText().empty());
  g_FrameProfiler.DumpIfEnabled();
  EXPECT_FALSE(DumpText().empty());
}

TEST_F(FrameProfilerTest, AnIntervalDumpsDuringTheRun) {
  g_FrameProfiler.Start(path_.c_str(), 1);
  Frame();
  g_Clock += 1500000;
  Frame();
  EXPECT_FALSE(DumpText().empty());
}

TEST_F(FrameProfilerTest, ADumpBeforeAnyFrameHasNotANumberAverages) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.Dump();
  const std::string text = DumpText();
  // 0 / 0 in floating point: not a number (printed with its sign bit as the C library does).
  for (const char* label : {"Average frame time(ms):", "Average step time(ms):"}) {
    const size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string value = text.substr(at + 31, text.find('\n', at) - at - 31);
    EXPECT_TRUE(value == "nan" || value == "-nan") << value;
  }
}

uint64_t g_OwnClock = 0;

TEST_F(FrameProfilerTest, AClockOfItsOwnTimesSectionsWhileTheRunnersStandsStill) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  g_FrameProfiler.clock = [] { return g_OwnClock; };
  g_OwnClock = 5000;
  g_FrameProfiler.BeginFrame();
  g_FrameProfiler.Push(1, 7);
  g_OwnClock += 250;  // the runner's clock (g_Clock) does not move
  g_FrameProfiler.Pop();
  g_OwnClock += 50;
  g_FrameProfiler.EndFrame();
  CFrameProfiler::FrameData d;
  ASSERT_TRUE(g_FrameProfiler.TakeFrameData(&d));
  ASSERT_EQ(d.nodes.size(), 2u);
  EXPECT_EQ(d.nodes[1].key, 1u << 28 | 7);
  EXPECT_EQ(d.nodes[1].time, 250u);
  EXPECT_EQ(d.frameTime, 300u);
}

TEST_F(FrameProfilerTest, PopWithNoOpenSectionIsIgnored) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.BeginFrame();
  g_FrameProfiler.Pop();
  g_FrameProfiler.Push(1, 7);
  g_Clock += 50;
  g_FrameProfiler.Pop();
  g_FrameProfiler.Pop();
  g_FrameProfiler.EndFrame();
  ASSERT_EQ(g_FrameProfiler.Nodes().size(), 2u);
  EXPECT_EQ(g_FrameProfiler.Nodes()[1].calls, 1u);
  EXPECT_EQ(g_FrameProfiler.Nodes()[1].time, 50u);
  EXPECT_EQ(g_FrameProfiler.Nodes()[0].calls, 0u);
}

// A frame whose section stayed open (the profiler turned off inside it, so the closing Pop was
// never made) leaves nothing for the next: that frame's sections hang from the root again, each
// closed by its own Pop.
TEST_F(FrameProfilerTest, ASectionLeftOpenByAFrameIsNotTheNextFramesParent) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.BeginFrame();
  g_FrameProfiler.Push(1, 7);
  g_FrameProfiler.SetEnabled(false);  // the section's Pop is not made while the profiler is off
  g_FrameProfiler.EndFrame();
  g_FrameProfiler.SetEnabled(true);
  g_FrameProfiler.BeginFrame();
  g_FrameProfiler.Push(1, 8);
  g_Clock += 40;
  g_FrameProfiler.Pop();
  g_FrameProfiler.Push(1, 9);
  g_Clock += 60;
  g_FrameProfiler.Pop();
  g_FrameProfiler.Pop();  // nothing open: ignored
  g_FrameProfiler.EndFrame();
  const auto& nodes = g_FrameProfiler.Nodes();
  ASSERT_EQ(nodes.size(), 4u);
  std::vector<uint32_t> rootChildren;
  for (int32_t c = nodes[0].firstChild; c >= 0; c = nodes[size_t(c)].nextSibling) rootChildren.push_back(nodes[size_t(c)].key);
  EXPECT_EQ(rootChildren.size(), 3u) << "8 and 9 hang from the root beside 7";
  EXPECT_EQ(nodes[1].calls, 0u) << "the section left open was never closed";
  EXPECT_EQ(nodes[1].firstChild, -1);
  EXPECT_EQ(nodes[2].calls, 1u);
  EXPECT_EQ(nodes[2].time, 40u);
  EXPECT_EQ(nodes[3].calls, 1u);
  EXPECT_EQ(nodes[3].time, 60u);
}

TEST_F(FrameProfilerTest, SuspendedOrDisabledFramesAreNotProfiled) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.SetSuspended(true);
  g_FrameProfiler.BeginFrame();
  EXPECT_EQ(profiler_active, 0);
  g_FrameProfiler.EndFrame();
  EXPECT_EQ(g_FrameProfiler.FrameCount(), 0);
  g_FrameProfiler.SetSuspended(false);
  g_FrameProfiler.BeginFrame();
  EXPECT_EQ(profiler_active, 1);
  g_FrameProfiler.SetEnabled(false);
  EXPECT_EQ(profiler_active, 0);
}

// The debugger's keep-alive thread suspends and resumes the profiler while the main thread runs
// frames: no frame is left half-profiled, and once resumed the next frame is profiled (run under
// ThreadSanitizer, `make tsan`, this is also the check that the two threads do not race).
TEST_F(FrameProfilerTest, SuspendingFromAnotherThreadWhileFramesRun) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  std::atomic<bool> done{false};
  std::thread keepAlive([&] {
    for (int i = 0; i < 2000 && !done; ++i) g_FrameProfiler.SetSuspended(i % 2 == 0);
    g_FrameProfiler.SetSuspended(true);
  });
  for (int frame = 0; frame < 2000; ++frame) {
    g_FrameProfiler.BeginFrame();
    if (profiler_active) g_FrameProfiler.Push(0, builtin_);
    g_Clock += 10;
    if (profiler_active) g_FrameProfiler.Pop();
    g_FrameProfiler.EndFrame();
  }
  done = true;
  keepAlive.join();
  const int32_t before = g_FrameProfiler.FrameCount();
  EXPECT_LE(before, 2000);
  g_FrameProfiler.BeginFrame();
  EXPECT_EQ(profiler_active, 0);
  g_FrameProfiler.EndFrame();
  g_FrameProfiler.SetSuspended(false);
  g_FrameProfiler.BeginFrame();
  EXPECT_EQ(profiler_active, 1);
  g_FrameProfiler.EndFrame();
  EXPECT_EQ(g_FrameProfiler.FrameCount(), before + 1);
}

TEST_F(FrameProfilerTest, DebuggerModeKeepsAHistoryRecordPerFrame) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  Frame();
  const auto& h = g_FrameProfiler.History();
  // Frame time, step time, node count, then three words per node.
  ASSERT_EQ(h.size(), 3u + 3u * 6u);
  EXPECT_EQ(h[2], 6u);
  EXPECT_EQ(h[3 + 3 * 2], 100000u + 1u);  // node 2: script 1 (category 1)
}

// Every word of a frame's record as the debugger reads it: the frame's and the step's time, the
// node count, and per node its category and id, its time in this frame alone, and its next
// sibling and first child (16 bits each, none as 0xFFFF). A second frame's record gives each node
// that frame's time, not the sum.
TEST_F(FrameProfilerTest, EachHistoryRecordHoldsEveryNodesKeyFrameTimeAndLinks) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  const uint32_t b = builtin_;
  // Nodes: 0 the root, 1 the step (category 6, label 21), 2 script 1, 3 the builtin under it,
  // 4 script 2 (script 1's sibling), 5 the builtin under script 2.
  const std::vector<uint32_t> record = {1400, 400, 6,
                                        0,      0,   0xFFFF0001u,  // root
                                        600021, 400, 0xFFFF0002u,  // step
                                        100001, 100, 0x00040003u,  // script 1
                                        b,      100, 0xFFFFFFFFu,  // its builtin
                                        100002, 300, 0xFFFF0005u,  // script 2
                                        b,      300, 0xFFFFFFFFu};  // its builtin
  Frame();
  EXPECT_EQ(record, g_FrameProfiler.History());
  Frame();
  std::vector<uint32_t> both = record;
  both.insert(both.end(), record.begin(), record.end());
  EXPECT_EQ(both, g_FrameProfiler.History());
}

TEST_F(FrameProfilerTest, TheDebuggerTakesTheFiguresWholeOnlyBetweenFramesAndThenTheyStartAfresh) {
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  CFrameProfiler::FrameData d;
  EXPECT_FALSE(g_FrameProfiler.TakeFrameData(&d));  // no frame yet
  g_FrameProfiler.BeginFrame();
  EXPECT_FALSE(g_FrameProfiler.TakeFrameData(&d));  // inside one
  g_FrameProfiler.EndFrame();
  Frame();
  ASSERT_TRUE(g_FrameProfiler.TakeFrameData(&d));
  EXPECT_EQ(2, d.frameCount);
  EXPECT_EQ(6u, d.nodes.size());
  EXPECT_TRUE(d.keepsHistory);
  EXPECT_EQ(3u + 3u + 3u * 6u, d.history.size());  // the empty frame's record, then the full one's
  EXPECT_FALSE(g_FrameProfiler.TakeFrameData(&d));  // taken: nothing until the next frame
  EXPECT_TRUE(g_FrameProfiler.History().empty());
}

// The dump's head: the frames counted, their whole time in milliseconds, and the averages of a
// frame and of a step, each figure of the frames run (each 1.4 ms, its step 0.4 ms).
TEST_F(FrameProfilerTest, TheDumpsHeadGivesTheFramesTheirTotalAndBothAverages) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  for (int i = 0; i < 10; ++i) Frame();
  g_FrameProfiler.DumpIfEnabled();
  const std::string text = DumpText();
  for (const auto& [label, value] : {std::pair<const char*, const char*>{"Frame Count:", "10"},
                                     {"Frame total ms:", "14"},
                                     {"Average frame time(ms):", "1.40"},
                                     {"Average step time(ms):", "0.40"}}) {
    char want[96];
    std::snprintf(want, sizeof want, "\n%-30s %s\n", label, value);
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  }
}

// The labelled sections by number: the first and the last label under their names, a number past
// the last as unknown.
TEST_F(FrameProfilerTest, LabelledSectionsAreNamedUpToTheLastLabelAndUnknownPastIt) {
  g_FrameProfiler.Start(path_.c_str(), 0);
  g_FrameProfiler.BeginFrame();
  for (uint32_t id : {0u, 26u, 27u}) {
    g_FrameProfiler.Push(6, id);
    g_Clock += 10;
    g_FrameProfiler.Pop();
  }
  g_Clock += 100;
  g_FrameProfiler.EndFrame();
  g_FrameProfiler.DumpIfEnabled();
  const std::string text = DumpText();
  for (const char* name : {"\n[HandleCollision] ", "\n[End_Frame] ", "\n<?> "})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
  EXPECT_STREQ(FrameProfiler_LabelName(26), "End_Frame");
  EXPECT_EQ(FrameProfiler_LabelName(27), nullptr);
}

}  // namespace
