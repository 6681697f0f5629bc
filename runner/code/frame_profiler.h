// The frame profiler: where each frame's time goes, as a call tree of timed sections (builtins,
// code pieces and the runner's own labelled stages), dumped to a text file every N seconds and
// once more when the frame loop ends ("-profiledump").
// Compiled event handlers are sections as bytecode pieces are, under the step's, with the room's
// drawing and the present as labelled sections; a clock of its own serves a run whose runner clock
// is a test's.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Set while the current frame is profiled; every instrumented place tests it before Push and Pop.
// The debugger's keep-alive thread clears it (through SetSuspended and SetEnabled) while the main
// thread reads it, so it is atomic; a read is a plain load on the machines the game runs on.
extern std::atomic<uint8_t> profiler_active;

class CFrameProfiler {
 public:
  struct Node {
    uint32_t key;
    uint64_t calls, time;
    int32_t firstChild, nextSibling;
    uint32_t frameTime;
  };

  // Dump mode with a path (mapped into the save area when it names no folder), else debugger mode.
  void Start(const char* dumpPath, int32_t dumpIntervalSeconds);
  void SetEnabled(bool enabled);
  void SetSuspended(bool suspended);
  void BeginFrame();
  void EndFrame();
  void BeginStep();
  void EndStep();
  void Push(uint32_t category, uint32_t id);
  // Closes the innermost section; with none open it does nothing.
  void Pop();
  void Reset();
  // The figures since the last call, for the debugger, then starts them afresh; false (nothing
  // taken) inside a frame or before a whole frame was profiled.
  struct FrameData {
    int32_t frameCount = 0;
    uint64_t frameTime = 0, stepTime = 0, framePeriod = 0;
    std::vector<Node> nodes;
    bool keepsHistory = false;
    std::vector<uint32_t> history;
  };
  bool TakeFrameData(FrameData* out);
  void Dump();
  void DumpIfEnabled();
  void Shutdown();

  const std::vector<Node>& Nodes() const { return nodes_; }
  int32_t FrameCount() const { return frameCount_; }
  const std::vector<uint32_t>& History() const { return history_; }
  bool Created() const { return created_; }
  uint64_t PreviousOverhead() const { return previousOverhead_; }

  // A clock of the profiler's own, in microseconds, instead of the runner's: a run whose runner
  // clock is a test's fixed steps (a playthrough) can still be profiled in real time.
  uint64_t (*clock)() = nullptr;

  // What the dump names: the game data's path and the save-area mapping of a bare file name.
  std::string gamePath;
  std::string (*mapPath)(const std::string& name) = nullptr;
  // The file the dumps go to ("" none).
  const std::string& DumpPath() const { return dumpPath_; }

 private:
  struct Entry {
    uint32_t category, id;
    int32_t node;
    uint64_t start;
  };
  // Microseconds of the runner's clock. Where the processor's time-stamp counter runs at a
  // constant rate it is read instead of the system clock (a fraction of the cost), scaled by a
  // rate measured against the system clock and anchored to it again at each frame's start.
  uint64_t Now() const;
  void AnchorClock();

  bool fastClock_ = false;
  uint64_t anchorTicks_ = 0;
  uint64_t anchorUs_ = 0;
  double usPerTick_ = 0;

  uint64_t overhead_ = 0, previousOverhead_ = 0;
  std::vector<Entry> stack_;
  std::vector<Node> nodes_;
  bool created_ = false, inFrame_ = false;
  // Written by the debugger link's calls, which its keep-alive thread makes while the main thread
  // is busy loading, and read by the main thread at each frame's start.
  std::atomic<bool> enabled_{false}, suspended_{false};
  bool keepHistory_ = false, dumpToFile_ = false;
  std::string dumpPath_;
  uint64_t lastDump_ = 0;
  std::vector<std::string> codeNames_;
  bool codeNamesMade_ = false;
  int32_t dumpInterval_ = 0, frameCount_ = 0;
  uint64_t frameStart_ = 0, totalFrameTime_ = 0, totalFramePeriod_ = 0;
  uint64_t stepStart_ = 0, totalStepTime_ = 0, lastStepTime_ = 0;
  int32_t currentNode_ = 0;
  std::vector<uint32_t> history_;
};

extern CFrameProfiler g_FrameProfiler;

// The label names of category 6, by number.
const char* FrameProfiler_LabelName(uint32_t id);
