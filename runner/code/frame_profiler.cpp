/*
 * Measures timed sections and gathers them in a call tree that lasts across frames. Start must
 * come first, since it creates the root node that Push searches from. BeginFrame sets
 * profiler_active and empties the stack of open sections, Push finds or adds a child of the
 * current node, and Pop adds the elapsed time to it. EndFrame adds up the frame and then,
 * depending on the mode chosen in Start, records history for TakeFrameData or writes a periodic
 * dump. Time spent searching the tree is collected in overhead_ and subtracted from the
 * measurements.
 */
#include "code/frame_profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "core/console.h"
#include "core/timing.h"
#include "platform/fs/fs.h"

std::atomic<uint8_t> profiler_active{0};
CFrameProfiler g_FrameProfiler;

namespace {

// The position is the section id, so the order matters: Push(6, 21) in BeginStep is "DoAStep".
const char* const kLabels[27] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame"};

// Links are node indexes and -1 means none, because 0 is the root itself.
CFrameProfiler::Node RootNode() { return CFrameProfiler::Node{0, 0, 0, -1, -1, 0}; }

}  // namespace

const char* FrameProfiler_LabelName(uint32_t id) { return id < 27 ? kLabels[id] : nullptr; }

namespace {

#if defined(__x86_64__) || defined(__i386__)
bool InvariantTsc() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // The processor is first asked for its highest extended leaf, because the constant-rate bit may
  // only be read from a leaf that exists.
  if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000007u) return false;
  __get_cpuid(0x80000007u, &a, &b, &c, &d);
  return (d & (1u << 8)) != 0;
}
uint64_t Ticks() { return __rdtsc(); }
#else
bool InvariantTsc() { return false; }
uint64_t Ticks() { return 0; }
#endif

// Microseconds per counter tick, measured once against the steady clock over about 2 ms.
double MeasuredRate() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  const uint64_t k0 = Ticks();
  Clock::time_point t1 = t0;
  while (t1 - t0 < std::chrono::milliseconds(2)) t1 = Clock::now();
  const uint64_t k1 = Ticks();
  const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
  // For example, 2000 microseconds over 4,000,000 ticks give 0.0005. A counter that did not
  // advance gives 0, which makes AnchorClock leave the fast clock off.
  return k1 > k0 ? us / static_cast<double>(k1 - k0) : 0;
}

}  // namespace

uint64_t CFrameProfiler::Now() const {
  if (clock) return clock();
  if (!fastClock_) return static_cast<uint64_t>(Timing_GetMicroseconds());
  // With the anchor at 5,000,000 microseconds, a rate of 0.0005 and 2,000,000 ticks since, this
  // returns 5,001,000.
  return anchorUs_ + static_cast<uint64_t>(static_cast<double>(Ticks() - anchorTicks_) * usPerTick_);
}

void CFrameProfiler::AnchorClock() {
  // A test's clock is read as it is; without a steady counter the system clock is.
  if (Timing_ClockInjected() || !InvariantTsc()) {
    fastClock_ = false;
    return;
  }
  if (usPerTick_ <= 0) usPerTick_ = MeasuredRate();
  const uint64_t ticks = Ticks();
  const uint64_t us = static_cast<uint64_t>(Timing_GetMicroseconds());
  // Between two anchors far enough apart the rate is measured again over that whole span.
  if (fastClock_ && ticks > anchorTicks_ && us > anchorUs_ + 100000)
    usPerTick_ = static_cast<double>(us - anchorUs_) / static_cast<double>(ticks - anchorTicks_);
  // A recent anchor is kept, so that the rate is always taken over more than 100 ms, where reading
  // errors weigh little. At 20 ms a frame the anchor moves on every sixth frame.
  if (!fastClock_ || us > anchorUs_ + 100000) {
    anchorTicks_ = ticks;
    anchorUs_ = us;
  }
  fastClock_ = usPerTick_ > 0;
}

void CFrameProfiler::Start(const char* dumpPath, int32_t dumpIntervalSeconds) {
  created_ = true;
  // The path alone selects the mode: with one, figures go to a file and no history is kept;
  // without one, history is kept and nothing is written.
  dumpToFile_ = dumpPath != nullptr;
  keepHistory_ = dumpPath == nullptr;
  enabled_ = false;
  suspended_ = false;
  inFrame_ = false;
  lastDump_ = 0;
  codeNames_.clear();
  codeNamesMade_ = false;
  dumpPath_.clear();
  dumpInterval_ = dumpIntervalSeconds;
  frameCount_ = 0;
  frameStart_ = totalFrameTime_ = stepStart_ = totalStepTime_ = totalFramePeriod_ = 0;
  overhead_ = 0;
  stack_.clear();
  stack_.reserve(10);
  nodes_.clear();
  nodes_.reserve(128);
  profiler_active = 0;
  nodes_.push_back(RootNode());
  currentNode_ = 0;
  // Forces AnchorClock to take a new anchor. The rate from an earlier Start is kept, which saves
  // measuring it again.
  fastClock_ = false;
  AnchorClock();
  history_.clear();
  if (keepHistory_) history_.reserve(32768);
  if (dumpPath) {
    // Dump mode enables itself, while debugger mode stays off until SetEnabled.
    enabled_ = true;
    const std::string path = dumpPath;
    // A bare "prof.txt" is mapped but "logs/prof.txt" is used as given, so mapPath has to be set
    // before Start.
    dumpPath_ = (path.find('/') == std::string::npos && mapPath) ? mapPath(path) : path;
  }
}

// Switching off acts at once, but switching on waits for the next BeginFrame, so no frame is
// measured from its middle.
void CFrameProfiler::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) profiler_active = 0;
}

void CFrameProfiler::SetSuspended(bool suspended) {
  suspended_ = suspended;
  if (suspended) profiler_active = 0;
}

void CFrameProfiler::BeginFrame() {
  if (created_ && enabled_ && !suspended_) {
    profiler_active = 1;
    inFrame_ = true;
    previousOverhead_ = overhead_;
    overhead_ = 0;
    // Drops sections left open when profiling was switched off during a frame.
    stack_.clear();
    currentNode_ = 0;
    AnchorClock();
    const uint64_t t = Now();
    // The period runs from start to start and so includes any waiting between frames.
    if (frameStart_ != 0) totalFramePeriod_ += t - frameStart_;
    frameStart_ = t;
  } else {
    profiler_active = 0;
    // Zero marks that there is no previous frame, which keeps the unprofiled gap out of the period
    // total.
    frameStart_ = 0;
  }
}

void CFrameProfiler::Push(uint32_t category, uint32_t id) {
  const uint64_t t0 = Now();
  // Category sits in the top 4 bits and id in the lower 28: category 1 with id 5 gives 0x10000005.
  const uint32_t key = category << 28 | (id & 0x0FFFFFFFu);
  int32_t found = -1, last = -1;
  for (int32_t c = nodes_[currentNode_].firstChild; c >= 0; c = nodes_[c].nextSibling) {
    if (nodes_[c].key == key) {
      found = c;
      break;
    }
    last = c;
  }
  if (found < 0) {
    // Nodes are referred to by index because push_back may move the whole vector.
    found = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(Node{key, 0, 0, -1, -1, 0});
    if (last < 0)
      nodes_[currentNode_].firstChild = found;
    else
      nodes_[last].nextSibling = found;
  }
  currentNode_ = found;
  const uint64_t t1 = Now();
  overhead_ += t1 - t0;
  // Start times are stored with the overhead so far taken out. A section opened at 1000 with
  // overhead 30 starts at 970; closed at 1200 with overhead 50 it ends at 1150, so 180 is charged
  // and the 20 spent in nested pushes is not.
  stack_.push_back(Entry{category, id, found, t1 - overhead_});
}

void CFrameProfiler::Pop() {
  // Every caller pairs its Pop with a Push; one without (a section opened before the frame began)
  // has nothing to close.
  if (stack_.empty()) return;
  const uint64_t t = Now() - overhead_;
  const Entry e = stack_.back();
  stack_.pop_back();
  const uint32_t elapsed = static_cast<uint32_t>(t - e.start);
  Node& n = nodes_[e.node];
  n.calls += 1;
  // The time includes that of nested sections.
  n.time += elapsed;
  n.frameTime += elapsed;
  currentNode_ = stack_.empty() ? 0 : stack_.back().node;
}

void CFrameProfiler::BeginStep() {
  stepStart_ = Now() - overhead_;
  lastStepTime_ = 0;
  Push(6, 21);
}

void CFrameProfiler::EndStep() {
  // The step's section is closed before the clock is read, so it has to be the innermost one by
  // now.
  Pop();
  const uint64_t d = Now() - overhead_ - stepStart_;
  totalStepTime_ += d;
  lastStepTime_ = d;
}

void CFrameProfiler::EndFrame() {
  // Cleared even if profiling was switched off during the frame, since TakeFrameData refuses to
  // work while it is set.
  inFrame_ = false;
  if (!profiler_active) return;
  ++frameCount_;
  const uint64_t t = Now();
  const uint64_t d = t - overhead_ - frameStart_;
  totalFrameTime_ += d;
  // A frame adds three words, then three more per node, root included, once the tree has more than
  // the root. With 3 nodes that is 12 words.
  if (keepHistory_) {
    history_.push_back(static_cast<uint32_t>(d));
    history_.push_back(static_cast<uint32_t>(lastStepTime_));
    history_.push_back(static_cast<uint32_t>(nodes_.size()));
    if (nodes_.size() > 1) {
      for (Node& n : nodes_) {
        // Category 6 with id 21 is recorded as 600021.
        history_.push_back((n.key >> 28) * 100000u + (n.key & 0x0FFFFFFFu));
        history_.push_back(n.frameTime);
        n.frameTime = 0;
        // Next sibling goes in the upper 16 bits and first child in the lower, with -1 becoming
        // 0xFFFF: sibling 2 and no child give 0x0002FFFF.
        history_.push_back((static_cast<uint32_t>(n.nextSibling) & 0xFFFFu) * 65536u +
                           (static_cast<uint32_t>(n.firstChild) & 0xFFFFu));
      }
    }
  }
  if (dumpToFile_ && dumpInterval_ > 0) {
    // The first profiled frame only starts the interval, so the first dump comes a full interval
    // later.
    if (lastDump_ == 0) lastDump_ = t;
    if (t - lastDump_ > static_cast<uint64_t>(dumpInterval_) * 1000000ull) {
      Dump();
      lastDump_ = t;
    }
  }
}

void CFrameProfiler::Reset() {
  frameCount_ = 0;
  totalFrameTime_ = totalStepTime_ = totalFramePeriod_ = 0;
  stack_.clear();
  nodes_.clear();
  // The root must be put back at once, because Push reads nodes_[currentNode_] without a check.
  nodes_.push_back(RootNode());
  currentNode_ = 0;
}

bool CFrameProfiler::TakeFrameData(FrameData* out) {
  // Resetting inside a frame would leave open sections pointing at nodes that are gone.
  if (inFrame_ || frameCount_ == 0) return false;
  out->frameCount = frameCount_;
  out->frameTime = totalFrameTime_;
  out->stepTime = totalStepTime_;
  out->framePeriod = totalFramePeriod_;
  out->nodes = nodes_;
  out->keepsHistory = keepHistory_;
  out->history.swap(history_);
  history_.clear();
  Reset();
  return true;
}

void CFrameProfiler::Dump() {
  MainLog("Dumping profile data to %s\n", dumpPath_.c_str());
  std::string out;
  // Names are collected at the first dump and kept until the next Start, so pieces created later
  // are not looked up.
  if (!codeNamesMade_) {
    int32_t count = 0;
    for (const CCode* c = g_CodeList; c; c = c->next) count = std::max(count, c->codeIndex + 1);
    codeNames_.assign(static_cast<size_t>(count), std::string());
    for (const CCode* c = g_CodeList; c; c = c->next)
      if (c->codeIndex >= 0 && c->name) codeNames_[c->codeIndex] = c->name;
    codeNamesMade_ = true;
  }
  const float totalMs = static_cast<float>(totalFrameTime_) / 1000.0f;
  const float stepMs = static_cast<float>(totalStepTime_) / 1000.0f;
  struct Aggregate {
    uint32_t key;
    uint64_t calls, time;
  };
  std::vector<Aggregate> aggregates;
  std::map<uint32_t, size_t> byKey;
  // Skips the root and merges nodes with the same key from different places in the tree. As times
  // are inclusive, a piece of 10 ms that calls itself for 6 ms is listed with 16 ms.
  for (size_t i = 1; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    auto it = byKey.find(n.key);
    if (it == byKey.end()) {
      byKey.emplace(n.key, aggregates.size());
      aggregates.push_back(Aggregate{n.key, n.calls, n.time});
    } else {
      aggregates[it->second].calls += n.calls;
      aggregates[it->second].time += n.time;
    }
  }
  std::stable_sort(aggregates.begin(), aggregates.end(),
                   [](const Aggregate& a, const Aggregate& b) { return a.time > b.time; });
  auto line = [&out](const char* format, auto... values) {
    char text[1023];
    std::snprintf(text, sizeof text, format, values...);
    out += text;
    out += '\n';
  };
  line("%s (%s)\n", gamePath.c_str(), "Linux");
  line("%-30s %d", "Frame Count:", frameCount_);
  line("%-30s %d", "Frame total ms:", static_cast<int>(totalMs));
  const double frames = static_cast<double>(frameCount_);
  line("%-30s %.2f", "Average frame time(ms):", static_cast<double>(static_cast<float>(totalMs / frames)));
  line("%-30s %.2f", "Average step time(ms):", static_cast<double>(static_cast<float>(stepMs / frames)));
  line("%s", "");
  line("%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const Aggregate& a : aggregates) {
    const uint32_t category = a.key >> 28, id = a.key & 0x0FFFFFFFu;
    std::string name = "<?>";
    if (category == 0) {
      if (const BuiltinEntry* b = BuiltinTable_Entry(static_cast<int>(id))) name = b->name;
    } else if (category == 1) {
      if (id < codeNames_.size() && !codeNames_[id].empty()) name = codeNames_[id];
    } else if (category == 6) {
      if (const char* label = FrameProfiler_LabelName(id)) name = std::string("[") + label + "]";
    }
    const double time = static_cast<double>(a.time), calls = static_cast<double>(a.calls);
    // Times are in microseconds: 6000 over 3 frames and 12 calls print as 2.000 ms per frame,
    // 0.500 ms per call and 4.000 calls per frame.
    line("%-50s %-12.3f %-12.3f %.3f", name.c_str(), static_cast<double>(static_cast<float>(time / frames * 0.001)),
         static_cast<double>(static_cast<float>(time / calls * 0.001)),
         static_cast<double>(static_cast<float>(calls / frames)));
  }
  if (!Fs_WriteWhole(dumpPath_.c_str(), out.data(), out.size())) MainLog("...FAILED to open file\n");
}

void CFrameProfiler::DumpIfEnabled() {
  if (created_ && dumpToFile_ && !dumpPath_.empty()) Dump();
}

void CFrameProfiler::Shutdown() {
  if (!created_) return;
  created_ = enabled_ = false;
  profiler_active = 0;
  stack_.clear();
  // This removes the root too, so Push must not run again before another Start.
  nodes_.clear();
  history_.clear();
  codeNames_.clear();
  dumpPath_.clear();
}
