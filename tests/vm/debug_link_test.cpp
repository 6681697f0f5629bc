// The debugger link end to end: a small bytecode game runs with the -debugger switch, and a real
// TCP client on loopback logs in, pauses, resumes, sets a breakpoint, steps over a call and reads
// the game's data, checking the replies byte for byte.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "room/time_line.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "code/frame_profiler.h"
#include "core/console.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "support/free_port.h"
#include "support/hostile_debugger.h"
#include "support/test_host.h"
#include "tools/bytecode/assembler.h"
#include "tools/container/debug_info_writer.h"
#include "value/ref_array.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"
#include "vm/debug_info.h"
#include "vm/debug_link.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"
#include "support/run_error_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes* b, uint32_t v) {
  uint8_t w[4];
  ByteOrder_WriteLE32(w, v);
  b->insert(b->end(), w, w + 4);
}
void PutU64(Bytes* b, uint64_t v) {
  PutU32(b, static_cast<uint32_t>(v));
  PutU32(b, static_cast<uint32_t>(v >> 32));
}
void PutF64(Bytes* b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  PutU64(b, bits);
}
void PutText(Bytes* b, const std::string& text) {
  PutU32(b, static_cast<uint32_t>(text.size() + 1));
  b->insert(b->end(), text.begin(), text.end());
  b->push_back(0);
}
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) PutU32(&b, w);
  return b;
}
uint32_t U32At(const Bytes& b, size_t at) { return at + 4 <= b.size() ? ByteOrder_ReadLE32(b.data() + at) : 0xDEADDEAD; }
uint64_t U64At(const Bytes& b, size_t at) { return U32At(b, at) | static_cast<uint64_t>(U32At(b, at + 4)) << 32; }

// The body of a breakpoint request: one breakpoint, at the address, set or cleared.
Bytes Breakpoint(uint64_t address, bool set) {
  Bytes b;
  PutU32(&b, 1);
  PutU64(&b, address);
  PutU32(&b, set ? 1 : 0);
  return b;
}

Bytes Request(uint32_t command, const Bytes& body = {}) {
  Bytes r = Words({NET_DEBUG_PACKET_TAG, DEBUG_PACKET_FORM, static_cast<uint32_t>(16 + body.size()), command});
  r.insert(r.end(), body.begin(), body.end());
  return r;
}


// The debugger's side: blocking reads with a time-out, so a reply that never comes fails the test
// instead of hanging it.
class Client {
 public:
  bool Connect(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    timeval t{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    sockaddr_in a = LoopbackAddress(port);
    return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  void Send(const Bytes& b) { send(fd_, b.data(), b.size(), MSG_NOSIGNAL); }
  Bytes Read(size_t count) {
    Bytes out(count);
    size_t got = 0;
    while (got < count) {
      const ssize_t n = recv(fd_, out.data() + got, count - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
  }
  bool LogIn() {
    const Bytes greeting = Read(NET_GREETING_SIZE);
    if (greeting.size() != NET_GREETING_SIZE) return false;
    Send(Words({NET_ANSWER_WORD0, NET_ANSWER_WORD1, NET_ANSWER_SIZE, 0}));
    return Read(NET_CONFIRM_SIZE) == Words({NET_CONFIRM_WORD0, NET_CONFIRM_WORD1, NET_CONFIRM_SIZE});
  }
  // One reply whole, header included.
  Bytes Reply() {
    Bytes header = Read(12);
    if (header.size() != 12 || U32At(header, 0) != NET_DEBUG_PACKET_TAG) return header;
    const Bytes body = Read(U32At(header, 4) - 12);
    header.insert(header.end(), body.begin(), body.end());
    return header;
  }
  Bytes Ask(uint32_t command, const Bytes& body = {}) {
    Send(Request(command, body));
    return Reply();
  }
  // The paused word of a status reply.
  uint32_t Paused() {
    const Bytes status = Ask(1, Words({0, 0}));
    return U32At(status, 12);
  }

 private:
  int fd_ = -1;
};

// Waits (at most ten seconds, so a broken link fails rather than hangs) for the frame loop's side.
void WaitFor(const std::atomic<int>& phase, int value) {
  for (int i = 0; i < 10000 && phase != value; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(value, phase.load());
}

// The step event's source: three lines, the second calling a script.
const char* kStepSource = "global.ticks += 1\nglobal.sq = scr_square(global.ticks)\nglobal.after = 5\n";
const char* kStepLines[] = {
    "push.v $ticks$ inst=-5\npush.i 1\nadd.i.v\npop.v.v $ticks$ inst=-5\n",
    "push.v $ticks$ inst=-5\ncall.i scr_square field=1\npop.v.v $sq$ inst=-5\n",
    "push.d 5\npop.v.d $after$ inst=-5\nexit.i\n",
};

class DebugLinkTest : public testing::Test {
 protected:
  // Options for the host; a test may change them before SetUp runs.
  virtual TestHost::Options HostOptions() { return TestHost::Options(); }
  // More of the game, placed after the ticker; a test may add objects here before SetUp runs.
  virtual void AddToGame() {}
  void SetUp() override {
    std::string step;
    uint32_t offset = 0, position = 0;
    const std::string source = kStepSource;
    for (const char* line : kStepLines) {
      lineOffsets_.push_back(offset);
      linePairs_.push_back({offset, position});
      step += line;
      offset += static_cast<uint32_t>(bytecode::Assemble(line).code.size());
      position = static_cast<uint32_t>(source.find('\n', position) + 1);
    }
    const int32_t create = game_.AddCode("gml_Object_oTicker_Create_0", nullptr);
    stepCode_ = game_.AddCode("gml_Object_oTicker_Step_0", nullptr);
    const int32_t square = game_.AddCode("gml_Script_scr_square", nullptr);
    game_.desc.code.resize(game_.scripts.size());
    game_.desc.code[create] = bytecode::ToCodeDesc(
        "gml_Object_oTicker_Create_0", bytecode::Assemble("push.i 0\nconv.i.v\npop.v.v $ticks$ inst=-5\nexit.i\n"));
    game_.desc.code[stepCode_] = bytecode::ToCodeDesc("gml_Object_oTicker_Step_0", bytecode::Assemble(step));
    game_.desc.code[square] = bytecode::ToCodeDesc(
        "gml_Script_scr_square",
        bytecode::Assemble("push.v $argument0$ inst=-1 builtin\npush.v $argument0$ inst=-1 builtin\nmul.v.v\nret.v\n"), 0,
        1);
    container::ScriptDesc script;
    script.name = "scr_square";
    script.codeIndex = square;
    game_.desc.scripts.push_back(script);
    const int32_t object = game_.AddObject("oTicker");
    game_.On(object, 0, 0, create);
    game_.On(object, 3, 0, stepCode_);
    game_.AddRoom("rRoom");
    instance_ = game_.Place(0, object);
    AddToGame();
    container::DebugInfoDesc d;
    d.lines.resize(game_.scripts.size());
    d.sources.resize(game_.scripts.size());
    d.lines[stepCode_] = linePairs_;
    d.sources[stepCode_] = std::string(kStepSource);
    d.lines[square] = {{0, 0}};
    d.sources[square] = std::string("return argument0 * argument0\n");
    debugInfo_ = container::WriteDebugInfo(d);
    DebugInfo_Load(debugInfo_.data(), static_cast<uint32_t>(debugInfo_.size()));
    port_ = FreePort();
    TestHost::Options options = HostOptions();
    options.arguments = {"-debugger", std::to_string(port_)};
    host_ = std::make_unique<TestHost>(options);
    ASSERT_TRUE(host_->Start(game_));
    ASSERT_TRUE(Debug_ServerOpen());
  }
  void TearDown() override {
    host_.reset();
    DebugInfo_Clear();
    // The structures the debugged scripts made, which outlive their game.
    DS_FreeAll();
  }

  double Global(const char* name) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    if (!Variable_GetGlobal(globals_.at(name), ARRAY_INDEX_NONE, &v)) return -1;
    const double d = v.Kind() == KIND_REAL ? v.real : -2;
    ScriptValue_Release(&v);
    return d;
  }

  // Runs frames on this thread while the client talks from its own, until it is done; `onFrame`
  // runs between frames.
  void Converse(const std::function<void(Client&)>& talk, const std::function<void()>& onFrame = {}) {
    std::atomic<bool> done{false};
    std::thread debugger([&] {
      Client c;
      if (c.Connect(port_) && c.LogIn())
        talk(c);
      else
        ADD_FAILURE() << "the debugger could not connect and log in";
      done = true;
    });
    for (int i = 0; i < 20000 && !done; ++i) {
      host_->Step(1);
      if (onFrame) onFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    debugger.join();
    EXPECT_TRUE(done);
  }

  TestGame game_;
  std::unique_ptr<TestHost> host_;
  std::vector<uint8_t> debugInfo_;
  std::vector<uint32_t> lineOffsets_;
  std::vector<std::pair<uint32_t, uint32_t>> linePairs_;
  int32_t stepCode_ = -1;
  int32_t instance_ = -1;
  int port_ = 0;
  // The globals in the order the code first names them.
  std::map<std::string, int32_t> globals_{{"ticks", 100000}, {"sq", 100001}, {"after", 100002}};
};

TEST_F(DebugLinkTest, PausingTwiceAndResumingOnceLeavesTheGameRunning) {
  double ticksWhilePaused = -1;
  std::atomic<int> phase{0};
  Converse(
      [&](Client& c) {
        EXPECT_EQ(Words({NET_DEBUG_PACKET_TAG, 16, 19, 0}), c.Ask(19, Words({0})));  // an empty batch
        c.Send(Request(3));
        c.Send(Request(3));
        EXPECT_EQ(1u, c.Paused());
        phase = 1;
        WaitFor(phase, 2);
        c.Send(Request(4));
        EXPECT_EQ(0u, c.Paused());
      },
      [&] {
        if (phase == 1) {
          // Held: the frames run no step.
          ticksWhilePaused = Global("ticks");
          host_->Step(5);
          EXPECT_EQ(ticksWhilePaused, Global("ticks"));
          phase = 2;
        }
      });
  const double before = Global("ticks");
  host_->Step(3);
  EXPECT_EQ(before + 3, Global("ticks"));
  EXPECT_GE(ticksWhilePaused, 1.0);
}

// With the profiler on, the frames a pause holds are no frames of the game's: none is counted
// while paused, and counting goes on once the debugger resumes.
TEST_F(DebugLinkTest, APausedGameIsNotProfiledUntilItResumes) {
  int32_t countWhilePaused = -1, countAfterPause = -1;
  std::atomic<int> phase{0};
  Converse(
      [&](Client& c) {
        const Bytes profilerOn = Words({0, 1});  // a status asking for the profiler's figures
        c.Ask(1, profilerOn);
        c.Send(Request(3));
        EXPECT_EQ(1u, U32At(c.Ask(1, profilerOn), 12));
        phase = 1;
        WaitFor(phase, 2);
        c.Send(Request(4));
        EXPECT_EQ(0u, U32At(c.Ask(1, profilerOn), 12));
        phase = 3;
        WaitFor(phase, 4);
      },
      [&] {
        if (phase == 1) {
          countWhilePaused = g_FrameProfiler.FrameCount();
          host_->Step(5);
          countAfterPause = g_FrameProfiler.FrameCount();
          phase = 2;
        } else if (phase == 3) {
          const int32_t before = g_FrameProfiler.FrameCount();
          host_->Step(3);
          EXPECT_EQ(before + 3, g_FrameProfiler.FrameCount());
          phase = 4;
        }
      });
  EXPECT_GE(countWhilePaused, 0);
  EXPECT_EQ(countWhilePaused, countAfterPause);
}

// Code the debugger has listed but the game has not run yet is the game's code all the same: a
// breakpoint may go on any of its instructions, and on no address between them.
TEST_F(DebugLinkTest, AnInstructionOfCodeNotRunYetIsTheGamesCode) {
  VMBuffer* code = VM_GameCodeBuffer(stepCode_);
  ASSERT_NE(nullptr, code);
  EXPECT_EQ(code, VM_GameCodeBufferHolding(code->code));
  EXPECT_EQ(code, VM_GameCodeBufferHolding(code->code + lineOffsets_[1]));
  EXPECT_EQ(nullptr, VM_GameCodeBufferHolding(code->code + lineOffsets_[1] + 1));
}

TEST_F(DebugLinkTest, ABreakpointPausesAndStepOverRunsTheCallWithoutStopping) {
  VMBuffer* code = VM_GameCodeBuffer(stepCode_);
  ASSERT_NE(nullptr, code);
  uint8_t* line2 = code->code + lineOffsets_[1];
  uint32_t original;
  std::memcpy(&original, line2, 4);
  const uint64_t address = reinterpret_cast<uintptr_t>(line2);
  uint32_t armed = 0;
  std::atomic<int> phase{0};
  Bytes atBreak, afterStep;
  double sqAtBreak = -1;
  Converse(
      [&](Client& c) {
        c.Send(Request(3));
        c.Send(Request(9, Breakpoint(address, true)));
        EXPECT_EQ(1u, c.Paused());
        phase = 1;  // the frame loop looks at the armed word
        WaitFor(phase, 2);
        c.Send(Request(4));
        // The breakpoint stops the step event at line 2: the state names its code and position.
        for (int i = 0; i < 200; ++i) {
          atBreak = c.Ask(11, Words({0}));
          if (U32At(atBreak, 12) == 1) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        phase = 3;
        c.Send(Request(6, Words({1})));  // step over
        afterStep = c.Ask(11, Words({0}));
        c.Send(Request(9, Breakpoint(address, false)));
        c.Send(Request(4));
        EXPECT_EQ(0u, c.Paused());
      },
      [&] {
        if (phase == 1) {
          std::memcpy(&armed, line2, 4);
          sqAtBreak = Global("sq");
          phase = 2;
        }
      });
  EXPECT_EQ(0xFFFF0000u, armed);
  // At the break: paused, memory, a zero word pair, then the step code at line 2 of the instance.
  ASSERT_GE(atBreak.size(), 40u);
  EXPECT_EQ(1u, U32At(atBreak, 12));
  EXPECT_EQ(0u, U64At(atBreak, 20));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(code->code), U64At(atBreak, 28));
  EXPECT_EQ(lineOffsets_[1], U32At(atBreak, 36));
  EXPECT_EQ(static_cast<uint32_t>(instance_), U32At(atBreak, 40));
  // Step over ran the whole of line 2, the script call included, and stopped before line 3.
  ASSERT_GE(afterStep.size(), 40u);
  EXPECT_EQ(1u, U32At(afterStep, 12));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(code->code), U64At(afterStep, 28));
  EXPECT_EQ(lineOffsets_[2], U32At(afterStep, 36));
  // The word the breakpoint covered is back exactly, and the game runs on.
  uint32_t restored;
  std::memcpy(&restored, line2, 4);
  EXPECT_EQ(original, restored);
  const double ticks = Global("ticks");
  EXPECT_EQ(ticks * ticks, Global("sq"));
  host_->Step(2);
  EXPECT_EQ(ticks + 2, Global("ticks"));
  EXPECT_NE(sqAtBreak, Global("sq"));
}

TEST_F(DebugLinkTest, ReadCommandsAnswerArraysBuffersAndDataStructuresPageByPage) {
  // An array of 11 rows {row, row + 0.5} in a global, a list of 120 items, a stack bottom 1, 2, top 3,
  // a 30 x 20 grid of x * 100 + y, a buffer of 3,000 bytes and an empty one.
  for (int32_t row = 0; row < 11; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      ScriptValue v;
      ScriptValue_InitReal(&v, row + column * 0.5);
      Variable_SetGlobal(100005, ArrayIndex_Pack(row, column), &v);
    }
  }
  ScriptValue arrayValue;
  ScriptValue_InitUndefined(&arrayValue);
  ASSERT_TRUE(Variable_GetGlobal(100005, ARRAY_INDEX_NONE, &arrayValue));
  const uint64_t array = reinterpret_cast<uintptr_t>(arrayValue.arr);
  ScriptValue_Release(&arrayValue);
  auto real = [](double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
  };
  auto* list = new CDS_List();
  for (int i = 0; i < 120; ++i) {
    const ScriptValue v = real(i);
    list->Add(&v);
  }
  const int32_t listIndex = DSTable_Allocate(DSTable_Of(DS_TYPE_LIST));
  DSTable_Store(DSTable_Of(DS_TYPE_LIST), listIndex, list);
  auto* stack = new CDS_Stack();
  for (int i = 1; i <= 3; ++i) {
    const ScriptValue v = real(i);
    stack->Push(&v);
  }
  const int32_t stackIndex = DSTable_Allocate(DSTable_Of(DS_TYPE_STACK));
  DSTable_Store(DSTable_Of(DS_TYPE_STACK), stackIndex, stack);
  auto* grid = new CDS_Grid2D(30, 20);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) {
      const ScriptValue v = real(x * 100 + y);
      grid->SetCell(x, y, &v);
    }
  const int32_t gridIndex = DSTable_Allocate(DSTable_Of(DS_TYPE_GRID));
  DSTable_Store(DSTable_Of(DS_TYPE_GRID), gridIndex, grid);
  const int buffer = Buffer_Create(3000, BUFFER_FIXED, 1);
  for (int i = 0; i < 3000; ++i) Buffer_Get(buffer)->data[i] = static_cast<uint8_t>(i * 7);
  const int empty = Buffer_Create(0, BUFFER_GROW, 1);

  Bytes arrays, buffers, pages, missing;
  Converse([&](Client& c) {
    Bytes body;
    PutU32(&body, 2);
    PutU64(&body, array);
    PutU32(&body, static_cast<uint32_t>(-1));
    PutU64(&body, array);
    PutU32(&body, 5);
    arrays = c.Ask(12, body);
    buffers = c.Ask(16, Words({4, static_cast<uint32_t>(buffer), 7, static_cast<uint32_t>(buffer), 1,
                               static_cast<uint32_t>(empty), 0, 999, 0}));
    pages = c.Ask(13, Words({3, 0, static_cast<uint32_t>(listIndex), 100, 2, static_cast<uint32_t>(stackIndex), 0, 5,
                             static_cast<uint32_t>(gridIndex), 5}));
    // Addresses and indexes the game never gave: answered as missing.
    Bytes bad;
    PutU32(&bad, 1);
    PutU64(&bad, array + 16);
    PutU32(&bad, 0);
    missing = c.Ask(12, bad);
  });

  Bytes want = Words({NET_DEBUG_PACKET_TAG, 0, 12, 2});
  PutU64(&want, array);
  for (uint32_t w : {11u, 0u, 0u}) PutU32(&want, w);  // from -1: more than 10 rows, so none
  PutU64(&want, array);
  for (uint32_t w : {11u, 5u, 6u}) PutU32(&want, w);   // from 5: rows 5 to 10
  for (int row = 5; row < 11; ++row) {
    PutU32(&want, 2);
    for (int column = 0; column < 2; ++column) {
      PutU32(&want, KIND_REAL);
      PutF64(&want, row + column * 0.5);
    }
  }
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, arrays);

  want = Words({NET_DEBUG_PACKET_TAG, 0, 16, 4, static_cast<uint32_t>(buffer), 3000, BUFFER_FIXED, 1, 0, 2048, 952});
  for (int i = 2048; i < 3000; ++i) want.push_back(static_cast<uint8_t>(i * 7));
  for (uint32_t w : {static_cast<uint32_t>(buffer), 3000u, static_cast<uint32_t>(BUFFER_FIXED), 1u, 0u, 1024u, 1024u})
    PutU32(&want, w);
  for (int i = 1024; i < 2048; ++i) want.push_back(static_cast<uint8_t>(i * 7));
  for (uint32_t w : {static_cast<uint32_t>(empty), 0u, static_cast<uint32_t>(BUFFER_GROW), 1u, 0u, 0u, 0u, 999u, 0xFFFFFFFFu})
    PutU32(&want, w);
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, buffers);

  want = Words({NET_DEBUG_PACKET_TAG, 0, 13, 3, 0, static_cast<uint32_t>(listIndex), 100, 120, 20});
  for (int i = 100; i < 120; ++i) {
    PutU32(&want, KIND_REAL);
    PutF64(&want, i);
  }
  for (uint32_t w : {2u, static_cast<uint32_t>(stackIndex), 0u, 3u, 3u}) PutU32(&want, w);
  for (int i = 3; i >= 1; --i) {  // from the top down
    PutU32(&want, KIND_REAL);
    PutF64(&want, i);
  }
  for (uint32_t w : {5u, static_cast<uint32_t>(gridIndex), 5u, 30u, 20u, 1u}) PutU32(&want, w);
  for (int y = 0; y < 20; ++y) {
    PutU32(&want, KIND_REAL);
    PutF64(&want, 500 + y);
  }
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, pages);

  want = Words({NET_DEBUG_PACKET_TAG, 0, 12, 1});
  PutU64(&want, array + 16);
  for (uint32_t w : {0u, 0u, 0u}) PutU32(&want, w);
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, missing);
  Buffer_Delete(buffer);
  Buffer_Delete(empty);
}

// One watch as the debugger sends it: id, text, code, the variable names it reads (each patched at
// the listed instruction offsets), no functions or strings.
void PutWatch(Bytes* body, uint32_t id, const char* source, const char* variable) {
  const bytecode::Assembled code = bytecode::Assemble(source);
  PutU32(body, id);
  PutText(body, source);
  PutU32(body, static_cast<uint32_t>(code.code.size()));
  body->insert(body->end(), code.code.begin(), code.code.end());
  PutU32(body, variable ? 1 : 0);
  if (variable) {
    PutText(body, variable);
    PutU32(body, 1);
    PutU32(body, 0);
  }
  for (int list = 0; list < 3; ++list) PutU32(body, 0);  // functions, strings, debug strings
}

TEST_F(DebugLinkTest, WatchesReadTheGamesVariablesAndAFailingOneIsUnableToEvaluate) {
  Bytes reply;
  std::atomic<int> phase{0};
  double ticks = -1;
  Converse(
      [&](Client& c) {
        c.Send(Request(3));
        EXPECT_EQ(1u, c.Paused());
        phase = 1;
        WaitFor(phase, 2);
        Bytes body;
        PutU32(&body, 4);
        PutWatch(&body, 11, "push.d 7.5\nconv.d.v\nret.v\n", nullptr);
        PutWatch(&body, 12, "push.v $x$ inst=-5\nret.v\n", "never_set_by_anyone");
        PutWatch(&body, 13, "push.v $x$ inst=-5\nret.v\n", "ticks");
        PutWatch(&body, 14, "push.i 1\npush.i 0\ndiv.i.i\nconv.i.v\nret.v\n", nullptr);  // fails as it runs
        reply = c.Ask(10, body);
        c.Send(Request(4));
        EXPECT_EQ(0u, c.Paused());
      },
      [&] {
        if (phase == 1) {
          ticks = Global("ticks");
          phase = 2;
        }
      });
  Bytes want = Words({NET_DEBUG_PACKET_TAG, 0, 10, 4, 11, KIND_REAL});
  PutF64(&want, 7.5);
  PutU32(&want, 12);
  PutU32(&want, KIND_STRING);
  PutText(&want, "Unable to evaluate");
  PutU32(&want, 13);
  PutU32(&want, KIND_REAL);
  PutF64(&want, ticks);
  PutU32(&want, 14);
  PutU32(&want, KIND_STRING);
  PutText(&want, "Unable to evaluate");
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, reply);
  EXPECT_GE(ticks, 1.0);
  const double now = Global("ticks");
  host_->Step(2);
  EXPECT_EQ(now + 2, Global("ticks"));
}

// A watch that calls functions and pushes texts of its own: each function named with the offsets
// of the calls that name it, the watch's texts, and the operands of the pushes that take a text by
// its place among them (the push before each is made the debug-text push).
struct WatchCall {
  const char* name;
  std::vector<uint32_t> calls;
};
void PutWatchWith(Bytes* body, uint32_t id, const std::string& source, const std::vector<WatchCall>& functions,
                  const std::vector<std::string>& texts, const std::vector<std::pair<uint32_t, uint32_t>>& textPushes) {
  bytecode::Assembled code = bytecode::Assemble(source);
  // Each text push's operand: the text's place among the watch's texts.
  for (const auto& [operand, text] : textPushes) ByteOrder_WriteLE32(code.code.data() + operand, text);
  PutU32(body, id);
  PutText(body, source);
  PutU32(body, static_cast<uint32_t>(code.code.size()));
  body->insert(body->end(), code.code.begin(), code.code.end());
  PutU32(body, 0);  // no variables
  PutU32(body, static_cast<uint32_t>(functions.size()));
  for (const WatchCall& f : functions) {
    PutText(body, f.name);
    PutU32(body, static_cast<uint32_t>(f.calls.size()));
    for (uint32_t at : f.calls) PutU32(body, at);
  }
  PutU32(body, static_cast<uint32_t>(texts.size()));
  for (const std::string& t : texts) PutText(body, t);
  PutU32(body, static_cast<uint32_t>(textPushes.size()));
  for (const auto& push : textPushes) PutU32(body, push.first);
}

TEST_F(DebugLinkTest, WatchesCallFunctionsByNameAndPushTheirOwnTexts) {
  Bytes reply;
  std::atomic<int> phase{0};
  Converse(
      [&](Client& c) {
        c.Send(Request(3));
        EXPECT_EQ(1u, c.Paused());
        // abs(-5) and max(2, 9) through calls whose function words the link fills from the names.
        const char* callAbs = "push.i -5\nconv.i.v\ncall.i 0 field=1\nret.v\n";
        const uint32_t absAt = static_cast<uint32_t>(bytecode::Assemble("push.i -5\nconv.i.v\n").code.size());
        const char* callMax = "push.i 9\nconv.i.v\npush.i 2\nconv.i.v\ncall.i 0 field=2\nret.v\n";
        const uint32_t maxAt = static_cast<uint32_t>(bytecode::Assemble("push.i 9\nconv.i.v\npush.i 2\nconv.i.v\n").code.size());
        // A text push: the word at 0 becomes the push of a debug text, its operand at 4 the text's place.
        const char* pushText = "push.i 0\nconv.s.v\nret.v\n";
        Bytes body;
        PutU32(&body, 9);
        PutWatchWith(&body, 21, callAbs, {{"abs", {absAt}}}, {}, {});
        PutWatchWith(&body, 22, callMax, {{"max", {maxAt}}}, {}, {});
        PutWatchWith(&body, 23, callAbs, {{"no_such_function_anywhere", {absAt}}}, {}, {});
        PutWatchWith(&body, 24, pushText, {}, {"first", "second"}, {{4, 1}});
        PutWatchWith(&body, 25, pushText, {}, {"first", "second"}, {{4, 0}});
        PutWatchWith(&body, 26, callAbs, {{"abs", {absAt + 2}}}, {}, {});  // not on a word of the code
        PutWatchWith(&body, 27, pushText, {}, {"first", "second"}, {{4, 2}});  // one past the texts: no text
        PutWatchWith(&body, 28, pushText, {}, {""}, {{4, 0}});                  // an empty text: no text either
        PutWatchWith(&body, 29, pushText, {}, {"first"}, {{4, 0}, {400, 0}});    // a push outside the code
        reply = c.Ask(10, body);
        c.Send(Request(4));
        EXPECT_EQ(0u, c.Paused());
      });
  Bytes want = Words({NET_DEBUG_PACKET_TAG, 0, 10, 9, 21, KIND_REAL});
  PutF64(&want, 5);
  PutU32(&want, 22);
  PutU32(&want, KIND_REAL);
  PutF64(&want, 9);
  for (uint32_t id : {23u}) {
    PutU32(&want, id);
    PutU32(&want, KIND_STRING);
    PutText(&want, "Unable to evaluate");
  }
  PutU32(&want, 24);
  PutU32(&want, KIND_STRING);
  PutText(&want, "second");
  PutU32(&want, 25);
  PutU32(&want, KIND_STRING);
  PutText(&want, "first");
  PutU32(&want, 26);
  PutU32(&want, KIND_STRING);
  PutText(&want, "Unable to evaluate");
  ASSERT_GT(reply.size(), want.size());
  // A text past the watch's own reads as none, the same as an empty one; then the one not run.
  const size_t at27 = want.size();
  EXPECT_EQ(27u, U32At(reply, at27));
  // The value after watch 27's id: its kind word and what that kind carries.
  const uint32_t kind = U32At(reply, at27 + 4);
  const size_t valueSize = kind == KIND_STRING ? 8 + U32At(reply, at27 + 8) : kind == KIND_REAL ? 12 : 4;
  const size_t at28 = at27 + 4 + valueSize;
  ASSERT_LT(at28, reply.size());
  const Bytes noText(reply.begin() + static_cast<std::ptrdiff_t>(at27) + 4, reply.begin() + static_cast<std::ptrdiff_t>(at28));
  Bytes tail = Words({28});
  tail.insert(tail.end(), noText.begin(), noText.end());
  PutU32(&tail, 29);
  PutU32(&tail, KIND_STRING);
  PutText(&tail, "Unable to evaluate");
  EXPECT_EQ(tail, Bytes(reply.begin() + static_cast<std::ptrdiff_t>(at28), reply.end()));
  want.insert(want.end(), reply.begin() + static_cast<std::ptrdiff_t>(at27), reply.end());
  ByteOrder_WriteLE32(want.data() + 4, static_cast<uint32_t>(want.size()));
  EXPECT_EQ(want, reply);
}

TEST_F(DebugLinkTest, ClosingMidReplyLeavesTheGameRunningAndAnotherDebuggerCanLogIn) {
  Converse([&](Client& c) {
    c.Send(Request(3));
    // A large reply the client never reads: it goes while the connection closes.
    c.Send(Request(11, Words({0x7F})));
    c.Close();
  });
  host_->Step(20);  // the server finds the connection gone
  EXPECT_FALSE(Debugger_IsConnected());
  const double ticks = Global("ticks");
  host_->Step(3);
  EXPECT_EQ(ticks + 3, Global("ticks"));  // resumed on disconnect
  Converse([&](Client& c) { EXPECT_EQ(0u, c.Paused()); });
}

// A debugger that stops reading cannot hold the game: its reply waits in the connection's queue
// and the call returns at once; the reply is overdue once five seconds have passed, a queue past
// its cap takes nothing more and marks the connection, and one whose peer has gone is marked at once.
TEST(DebugConnectionSend, AReplyNotTakenWaitsInTheQueueUntilItsTimeIsUp) {
  const int port = FreePort();
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = LoopbackAddress(port);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, listen(listener, 1));
  const int reader = socket(AF_INET, SOCK_STREAM, 0);
  int small = 4096;
  setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ASSERT_EQ(0, connect(reader, reinterpret_cast<sockaddr*>(&a), sizeof a));
  lmSocket client(0);
  client.handle = accept(listener, nullptr, nullptr);
  ASSERT_GE(client.handle, 0);
  fcntl(client.handle, F_SETFL, fcntl(client.handle, F_GETFL) | O_NONBLOCK);
  std::strcpy(client.address, "127.0.0.1");
  const std::vector<unsigned char> reply((std::size_t{256} << 20) / 2, 0x5A);
  const int64_t queued = Timing_GetMicroseconds();
  const int64_t wall = Thread_WallNanoseconds(), blocked = Thread_BlockedNanoseconds(wall);
  EXPECT_TRUE(DebugConnection_Send(&client, reply.data(), static_cast<int>(reply.size())));
  const int64_t wallAfter = Thread_WallNanoseconds();
  EXPECT_LT(Thread_BlockedNanoseconds(wallAfter) - blocked, 100000000);
  EXPECT_FALSE(client.dropAfterRead);
  EXPECT_GT(client.Waiting(), 0u);
  EXPECT_LT(client.Waiting(), reply.size() + 1);
  EXPECT_FALSE(client.ReplyOverdue(queued + 5000000 - 100000));
  EXPECT_TRUE(client.ReplyOverdue(Timing_GetMicroseconds() + 5000000 + 1000));
  // The queue's cap: a second reply as large still fits, a third does not.
  EXPECT_TRUE(DebugConnection_Send(&client, reply.data(), static_cast<int>(reply.size())));
  EXPECT_FALSE(client.dropAfterRead);
  const std::size_t waiting = client.Waiting();
  EXPECT_FALSE(DebugConnection_Send(&client, reply.data(), static_cast<int>(reply.size())));
  EXPECT_TRUE(client.dropAfterRead);
  EXPECT_EQ(waiting, client.Waiting());

  // Gone: the peer reset the connection, and the next send marks it without waiting.
  lmSocket gone(0);
  const int reader2 = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(0, connect(reader2, reinterpret_cast<sockaddr*>(&a), sizeof a));
  gone.handle = accept(listener, nullptr, nullptr);
  ASSERT_GE(gone.handle, 0);
  fcntl(gone.handle, F_SETFL, fcntl(gone.handle, F_GETFL) | O_NONBLOCK);
  linger reset{1, 0};
  setsockopt(reader2, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(reader2);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(DebugConnection_Send(&gone, reply.data(), 4096));
  EXPECT_TRUE(gone.dropAfterRead);
  close(reader);
  close(listener);
}

TEST_F(DebugLinkTest, InsideAScriptTheCallStackNamesTheCallersCodeAndWhereItGoesOn) {
  const int32_t square = stepCode_ + 1;
  VMBuffer* script = VM_GameCodeBuffer(square);
  VMBuffer* step = VM_GameCodeBuffer(stepCode_);
  ASSERT_NE(nullptr, script);
  const uint64_t address = reinterpret_cast<uintptr_t>(script->code);
  const uint32_t returnAt =
      lineOffsets_[1] +
      static_cast<uint32_t>(bytecode::Assemble("push.v $ticks$ inst=-5\ncall.i scr_square field=1\n").code.size());
  Bytes state;
  Converse([&](Client& c) {
    c.Send(Request(9, Breakpoint(address, true)));
    for (int i = 0; i < 200; ++i) {
      state = c.Ask(11, Words({64}));
      if (U32At(state, 12) == 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    c.Send(Request(9, Breakpoint(address, false)));
    c.Send(Request(4));
    EXPECT_EQ(0u, c.Paused());
  });
  ASSERT_GE(state.size(), 112u);
  EXPECT_EQ(1u, U32At(state, 12));
  EXPECT_EQ(address, U64At(state, 28));  // in the script, at its start
  EXPECT_EQ(0u, U32At(state, 36));
  EXPECT_EQ(0u, U32At(state, 48));  // locals not asked for
  EXPECT_EQ(0u, U32At(state, 52));  // nor self
  EXPECT_EQ(1u, U32At(state, 56));  // the script's one argument: ticks
  EXPECT_EQ(static_cast<uint32_t>(KIND_REAL), U32At(state, 60));
  EXPECT_EQ(1u, U32At(state, 72));  // one call level
  EXPECT_EQ(reinterpret_cast<uintptr_t>(step->code), U64At(state, 76));
  EXPECT_EQ(returnAt, U32At(state, 84));
  EXPECT_EQ(static_cast<uint32_t>(instance_), U32At(state, 88));
  EXPECT_EQ(0u, U32At(state, 96));  // the event ran with no arguments
}

TEST_F(DebugLinkTest, WhileAModalDialogBlocksTheFrameLoopTheKeepAliveThreadServesTheDebugger) {
  // The frame loop stands still here, as behind a modal dialog opened mid-frame; only the thread
  // polls the server. The profiler is on, and stands still with the frame.
  g_FrameProfiler.SetEnabled(true);
  g_FrameProfiler.BeginFrame();
  const int32_t framesBefore = g_FrameProfiler.FrameCount();
  DebugKeepAlive_Start();
  uint32_t paused = 0xDEADDEAD;
  Bytes batch;
  std::atomic<int> phase{0};
  std::thread debugger([&] {
    Client c;
    if (c.Connect(port_) && c.LogIn()) {
      paused = U32At(c.Ask(1, Words({0, 1})), 12);  // a status that keeps the profiler on
      batch = c.Ask(19, Words({0}));
    }
    // Connected still while the frames go on: a debugger that leaves switches the profiler off.
    phase = 1;
    WaitFor(phase, 2);
  });
  WaitFor(phase, 1);
  DebugKeepAlive_Stop();
  g_FrameProfiler.EndFrame();
  EXPECT_EQ(0u, paused);
  EXPECT_EQ(Words({NET_DEBUG_PACKET_TAG, 16, 19, 0}), batch);
  EXPECT_EQ(framesBefore, g_FrameProfiler.FrameCount()) << "the frame the dialog held is not profiled";
  const double ticks = Global("ticks");
  host_->Step(2);
  EXPECT_EQ(ticks + 2, Global("ticks"));
  EXPECT_EQ(framesBefore + 2, g_FrameProfiler.FrameCount()) << "the frames after the dialog are";
  phase = 2;
  debugger.join();
  g_FrameProfiler.SetEnabled(false);
}

// Reads a reply from the front, as a debugger parses it.
struct ReplyReader {
  const Bytes& b;
  size_t at = 12;
  uint32_t U32() {
    const uint32_t v = U32At(b, at);
    at += 4;
    return v;
  }
  uint64_t U64() {
    const uint64_t v = U64At(b, at);
    at += 8;
    return v;
  }
  std::string Text() {
    const uint32_t n = U32();
    if (n == 0 || at + n > b.size()) return "<bad>";
    std::string t(reinterpret_cast<const char*>(b.data() + at), n - 1);
    at += n;
    return t;
  }
  Bytes Padded() {
    const uint32_t n = U32();
    Bytes out(b.begin() + static_cast<std::ptrdiff_t>(std::min(at, b.size())),
              b.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, b.size())));
    at += (n + 3) / 4 * 4;
    return out;
  }
};

TEST_F(DebugLinkTest, TheGameStructureListsCodeObjectsScriptsNamesRoomsAndTimelines) {
  Bytes reply;
  Converse([&](Client& c) { reply = c.Ask(2); });
  const VMBuffer* step = VM_GameCodeBuffer(stepCode_);
  ASSERT_NE(nullptr, step);
  ASSERT_GE(reply.size(), 24u);
  EXPECT_EQ(2u, U32At(reply, 8));
  ReplyReader r{reply};
  EXPECT_EQ(0x5645525Fu, r.U32());  // VER_
  EXPECT_EQ(4u, r.U32());
  r.U32();
  EXPECT_EQ(0x434F4445u, r.U32());  // CODE
  const uint32_t pieces = r.U32();
  bool sawStep = false;
  for (uint32_t i = 0; i < pieces && r.at < reply.size(); ++i) {
    const uint32_t index = r.U32();
    const std::string name = r.Text();
    const Bytes code = r.Padded();
    if (static_cast<int32_t>(index) != stepCode_) continue;
    sawStep = true;
    EXPECT_EQ("gml_Object_oTicker_Step_0", name);
    EXPECT_EQ(Bytes(step->code, step->code + step->length), code);
  }
  EXPECT_TRUE(sawStep);
  EXPECT_EQ(0x4F424A5Fu, r.U32());  // OBJ_
  ASSERT_EQ(1u, r.U32());
  EXPECT_EQ(0u, r.U32());  // object index
  r.U32();
  for (int i = 0; i < 4; ++i) r.U32();
  EXPECT_EQ("oTicker", r.Text());
  for (uint32_t type = 0; type <= 10; ++type) {
    const uint32_t handlers = r.U32();
    EXPECT_EQ(type == 0 || type == 3 ? 1u : 0u, handlers) << type;
    for (uint32_t h = 0; h < handlers; ++h) {
      EXPECT_EQ(0u, r.U32());
      const uint32_t codeIndex = r.U32();
      const uint64_t address = r.U64();
      r.Text();
      if (type == 3) {
        EXPECT_EQ(static_cast<uint32_t>(stepCode_), codeIndex);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(step->code), address);  // where breakpoints go
      }
    }
  }
  EXPECT_EQ(0x53435254u, r.U32());  // SCRT
  ASSERT_EQ(1u, r.U32());
  const uint32_t script = r.U32();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(VM_GameCodeBuffer(static_cast<int32_t>(script))->code), r.U64());
  EXPECT_EQ("scr_square", r.Text());
  EXPECT_EQ(0x46554E43u, r.U32());  // FUNC
  for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.Text();  // builtins
  for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.Text();  // built-in variables
  // The globals by their slots from 0, the instance variables from 100000, each list's locals
  // from 200000, each with its name; then the game's strings.
  for (int scope = 0; scope < 2; ++scope) {
    const uint32_t n = r.U32();
    EXPECT_EQ(static_cast<uint32_t>(scope == 0 ? Code_Variable_GlobalNameCount() : Code_Variable_InstanceNameCount()), n);
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ((scope == 0 ? 0u : 100000u) + i, r.U32()) << scope;
      const char* name = scope == 0 ? Code_Variable_GlobalNameAt(static_cast<int32_t>(i))
                                    : Code_Variable_InstanceNameAt(static_cast<int32_t>(i));
      EXPECT_EQ(name ? name : "<null>", r.Text()) << scope << " " << i;
    }
  }
  const uint32_t lists = r.U32();
  EXPECT_EQ(static_cast<uint32_t>(Code_Variable_LocalListCount()), lists);
  for (uint32_t l = 0; l < lists; ++l) {
    const char* list = Code_Variable_LocalListName(static_cast<int32_t>(l));
    EXPECT_EQ(list ? list : "<null>", r.Text());
    const uint32_t n = r.U32();
    EXPECT_EQ(static_cast<uint32_t>(Code_Variable_LocalCount(static_cast<int32_t>(l))), n);
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(200000u + i, r.U32());
      const char* name = Code_Variable_LocalNameAt(static_cast<int32_t>(l), static_cast<int32_t>(i));
      EXPECT_EQ(name ? name : "<null>", r.Text());
    }
  }
  r.U64();
  for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.Text();
  EXPECT_EQ(0x43434F44u, r.U32());  // CCOD
  ASSERT_EQ(1u, r.U32());
  EXPECT_EQ("rRoom", r.Text());
  EXPECT_EQ(0xFFFFFFFFu, r.U32());  // no creation code
  EXPECT_EQ(0u, r.U32());           // nor instances with any
  EXPECT_EQ(0x544D4C4Eu, r.U32());  // TMLN
  EXPECT_EQ(0u, r.U32());
  EXPECT_EQ(reply.size(), r.at);  // nothing left over
}

// A timeline made while the game runs is listed last, by its name, with each moment's time and
// code, so that a debugger reading it front to back lands on the end of the reply.
TEST_F(DebugLinkTest, TheGameStructureNamesEachTimelineBeforeItsMoments) {
  const int line = TimeLine_Add();
  ASSERT_GE(line, 0);
  TimeLine_Get(line)->AddMomentScript(7, 0);
  const std::string name = TimeLine_GetName(line);
  ASSERT_FALSE(name.empty());
  Bytes reply;
  Converse([&](Client& c) { reply = c.Ask(2); });
  const size_t tail = 4 + 4 + 4 + name.size() + 1 + 4 + 4 + 4 + 8;
  ASSERT_GT(reply.size(), 12 + tail);
  ReplyReader r{reply, reply.size() - tail};
  EXPECT_EQ(0x544D4C4Eu, r.U32());  // TMLN
  EXPECT_EQ(1u, r.U32());
  EXPECT_EQ(name, r.Text());
  EXPECT_EQ(1u, r.U32());            // moments
  EXPECT_EQ(7u, r.U32());            // its time
  EXPECT_EQ(0xFFFFFFFFu, r.U32());   // a script moment has no event code
  EXPECT_EQ(0u, r.U64());
  EXPECT_EQ(reply.size(), r.at);
}

class DebugLinkErrorTest : public DebugLinkTest {
 protected:
  TestHost::Options HostOptions() override {
    TestHost::Options options;
    options.allowFatal = true;
    return options;
  }
};

TEST_F(DebugLinkErrorTest, AnErrorWaitsForTheDebuggerInsteadOfTheDialog) {
  ExpectRunErrors expected;  // raised on purpose
  const bool dialogs = g_ErrorDialogEnabled;
  Bytes state;
  std::atomic<int> phase{0};
  Converse(
      [&](Client& c) {
        EXPECT_EQ(0u, c.Paused());
        phase = 1;  // the frame loop breaks the step event's sum
        for (int i = 0; i < 500; ++i) {
          const uint32_t paused = c.Paused();
          if (paused == 1 || paused == 0xDEADDEAD) break;  // held, or the link is gone
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state = c.Ask(11, Words({0}));
        c.Send(Request(4));
      },
      [&] {
        if (phase == 1) {
          // A string in the sum: the next step reports an error; the dialog would show it.
          ScriptValue text;
          ScriptValue_InitUndefined(&text);
          ScriptValue_InitString(&text, "not a number");
          Variable_SetGlobal(globals_.at("ticks"), ARRAY_INDEX_NONE, &text);
          ScriptValue_Release(&text);
          Console_SetHeadless(false);
          g_ErrorDialogEnabled = true;
          phase = 2;
        }
      });
  Console_SetHeadless(true);
  g_ErrorDialogEnabled = dialogs;
  // Held at the error: the state ends with the report, which the debugger reads once.
  ASSERT_GE(state.size(), 16u);
  EXPECT_EQ(1u, U32At(state, 12));
  const std::string text(state.begin(), state.end());
  EXPECT_NE(std::string::npos, text.find("DoAdd :: Execution Error")) << text;
  // Let go, the error is fatal as it always was: the game ends.
  host_->Step(3);
  EXPECT_FALSE(host_->Running());
}

// A second object whose step event counts a global up to 5,000 (some 45,000 instructions), well
// past the interpreter's 20,000 between looks at the clock.
class DebugLinkLongScriptTest : public DebugLinkTest {
 protected:
  void AddToGame() override {
    spinCode_ = game_.AddCode("gml_Object_oSpinner_Step_0", nullptr);
    game_.desc.code.resize(game_.scripts.size());
    game_.desc.code[spinCode_] = bytecode::ToCodeDesc(
        "gml_Object_oSpinner_Step_0",
        bytecode::Assemble("      push.i 0\n      conv.i.v\n      pop.v.v $spins$ inst=-5\n"
                           "top:  push.v $spins$ inst=-5\n      push.i 4999\n      set.i.v mode=2\n      bf done\n"
                           "      push.v $spins$ inst=-5\n      push.i 1\n      add.i.v\n      pop.v.v $spins$ inst=-5\n"
                           "      b top\n"
                           "done: exit.i\n"));
    const int32_t object = game_.AddObject("oSpinner");
    game_.On(object, 3, 0, spinCode_);
    game_.Place(0, object);
    globals_["spins"] = 100003;
  }
  int32_t spinCode_ = -1;
};

// The game's pump while held at the break: once armed it moves the runner's clock a second on, as
// a debugger that looks around for a while would, and counts its calls after that.
std::atomic<bool> g_HoldArmed{false};
std::atomic<int> g_PumpsAfterTheSecond{0};
void HoldPump() {
  if (!g_HoldArmed) return;
  if (g_PumpsAfterTheSecond.fetch_add(1) == 0) TestHost::Advance(1000000);
}

// A long pause is time the link was served: the script that goes on after the resume does not poll
// the link again until half a second of its own has passed, so the frame counts one poll, its own.
TEST_F(DebugLinkLongScriptTest, AfterALongPauseTheResumedScriptDoesNotPollTheLinkAtOnce) {
  VMBuffer* code = VM_GameCodeBuffer(spinCode_);
  ASSERT_NE(nullptr, code);
  const uint64_t address = reinterpret_cast<uintptr_t>(code->code);
  g_HoldArmed = false;
  g_PumpsAfterTheSecond = 0;
  Timing_SetMessagePump(HoldPump);
  std::atomic<int> phase{0};
  int32_t pollsInTheHeldFrame = -1, pollsBefore = 0;
  double spinsAfter = -1;
  Converse(
      [&](Client& c) {
        c.Send(Request(3));
        c.Send(Request(9, Breakpoint(address, true)));
        EXPECT_EQ(1u, c.Paused());
        c.Send(Request(4));
        bool held = false;
        for (int i = 0; i < 2000 && !held; ++i) {
          held = U32At(c.Ask(11, Words({0})), 12) == 1;
          if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(held) << "the breakpoint never held the spinner";
        g_HoldArmed = true;
        // Two whole turns of the pause loop after the clock moved: it has seen the new time.
        for (int i = 0; i < 10000 && g_PumpsAfterTheSecond < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(g_PumpsAfterTheSecond.load(), 3);
        phase = 1;
        c.Send(Request(9, Breakpoint(address, false)));
        c.Send(Request(4));
        WaitFor(phase, 2);
      },
      [&] {
        if (phase == 1) {
          pollsInTheHeldFrame = g_DebugLink.fpsCount - pollsBefore;
          spinsAfter = Global("spins");
          phase = 2;
        }
        pollsBefore = g_DebugLink.fpsCount;
      });
  g_HoldArmed = false;
  Timing_SetMessagePump(nullptr);
  EXPECT_EQ(5000, spinsAfter);
  EXPECT_EQ(1, pollsInTheHeldFrame);
}

// A debugger that misbehaves never holds the game: one that never reads its replies, one that
// begins a request and never finishes it, and a flood of connections from another account. While
// each acts, no frame sleeps in a call for more than a tenth of a second (time spent waiting for a
// processor on a busy machine does not count); once the link's deadlines have passed on the
// runner's clock, the owner's own debugger logs in and is answered while the hostile one still
// acts, the flood still going on. No limit of the wall clock is set on the login: a loaded machine
// stretches it (a login under the thread checker on a busy machine took over five seconds), and
// the hostile client's lifetime, far longer than any login, is the bound.
class DebugLinkHostileTest : public DebugLinkTest, public testing::WithParamInterface<HostileKind> {
 protected:
  // One frame; the worst time it slept in a call is kept.
  void MeasuredStep() {
    const int64_t wall = Thread_WallNanoseconds();
    const int64_t blocked = Thread_BlockedNanoseconds(wall);
    host_->Step(1);
    const int64_t wallAfter = Thread_WallNanoseconds();
    worstBlockedNs_ = std::max(worstBlockedNs_, Thread_BlockedNanoseconds(wallAfter) - blocked);
  }
  int64_t worstBlockedNs_ = 0;
};

// The room the process's descriptor table has ("FDSize"): a table grown during a frame made that
// frame wait for the kernel to let the old one go, which a busy machine can stretch past a frame.
int DescriptorTableSize() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("FDSize:", 0) == 0) return std::atoi(line.c_str() + 7);
  return -1;
}

TEST_P(DebugLinkHostileTest, TheFramesGoOnAndTheOwnerIsServedWhileItActs) {
  const HostileKind kind = GetParam();
  if (kind == HostileKind::FloodFromAnotherAccount && geteuid() != 0)
    GTEST_SKIP() << "a flood from another account needs a child that changes its user, which needs root";
  // A buffer of 1 KiB, read a thousand times a request: replies of about 1 MB each.
  const int buffer = Buffer_Create(1024, BUFFER_FIXED, 1);
  std::vector<uint32_t> body{1000};
  for (int i = 0; i < 1000; ++i) body.insert(body.end(), {static_cast<uint32_t>(buffer), 0});
  std::vector<std::vector<unsigned char>> requests(12, HostileDebugger_Request(16, body));
  constexpr double kHostileLifetimeSeconds = 180;
  HostileDebugger hostile(kind, port_, requests, kHostileLifetimeSeconds);
  const int tableBefore = DescriptorTableSize();
  ASSERT_GT(tableBefore, 0);
  hostile.Start();
  const int64_t start = Thread_WallNanoseconds();
  while (!hostile.InPlace() && !hostile.Failed() && Thread_WallNanoseconds() - start < int64_t{15} * 1000000000) {
    MeasuredStep();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(hostile.InPlace());
  ASSERT_FALSE(hostile.Failed());
  // Six seconds of frames on the runner's clock: past every deadline of the link.
  for (int i = 0; i < 360; ++i) MeasuredStep();

  std::atomic<bool> done{false};
  bool loggedIn = false, answered = false;
  double loginSeconds = -1;
  std::thread owner([&] {
    const int64_t t0 = Thread_WallNanoseconds();
    const int fd = HostileDebugger_Connect(port_);
    loggedIn = fd >= 0 && HostileDebugger_LogIn(fd);
    loginSeconds = static_cast<double>(Thread_WallNanoseconds() - t0) / 1e9;
    if (loggedIn) {
      const auto status = HostileDebugger_Request(1, {0, 0});
      std::vector<unsigned char> header(12);
      answered = send(fd, status.data(), status.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(status.size()) &&
                 recv(fd, header.data(), header.size(), MSG_WAITALL) == 12 && U32At(header, 8) == 1;
    }
    if (fd >= 0) close(fd);
    done = true;
  });
  // Within the hostile client's lifetime, with room to spare: an owner still out by then is not
  // served while it acts.
  const int64_t bound = static_cast<int64_t>(kHostileLifetimeSeconds / 2 * 1e9);
  while (!done && Thread_WallNanoseconds() - start < bound) {
    MeasuredStep();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const bool servedWhileActing = done && hostile.StillActing();
  // Once the hostile client has gone, an owner still waiting is let in or gives up on its own.
  hostile.Stop();
  for (const int64_t after = Thread_WallNanoseconds(); !done && Thread_WallNanoseconds() - after < int64_t{10} * 1000000000;)
    MeasuredStep();
  owner.join();
  Buffer_Delete(buffer);
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(servedWhileActing) << "the owner was served only once the hostile client had stopped, after "
                                 << loginSeconds << " s";
  EXPECT_LT(worstBlockedNs_, 100000000) << "a frame slept " << worstBlockedNs_ / 1000000 << " ms in a call";
  EXPECT_EQ(tableBefore, DescriptorTableSize()) << "the connections held at once grew the descriptor table";
}

INSTANTIATE_TEST_SUITE_P(Hostile, DebugLinkHostileTest,
                         testing::Values(HostileKind::NeverReads, HostileKind::NeverFinishesARequest,
                                         HostileKind::FloodFromAnotherAccount),
                         [](const testing::TestParamInfo<HostileKind>& info) {
                           switch (info.param) {
                             case HostileKind::NeverReads: return std::string("AClientThatNeverReads");
                             case HostileKind::NeverFinishesARequest: return std::string("AClientThatNeverFinishesARequest");
                             default: return std::string("AFloodFromAnotherAccount");
                           }
                         });

std::vector<std::string>* g_DebugPortLines = nullptr;

// A debugger port another program holds opens no server: refused, and told once with the port.
TEST(DebugLinkPort, APortAnotherProgramHoldsOpensNoServerAndIsToldOnce) {
  const int port = FreePort();
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(static_cast<uint16_t>(port));
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any));
  ASSERT_EQ(0, listen(holder, 1));
  std::vector<std::string> lines;
  g_DebugPortLines = &lines;
  Console_SetCaptureHook([](bool, const char* line) { g_DebugPortLines->emplace_back(line); });
  const bool opened = Debug_OpenServer(port);
  Console_SetCaptureHook(nullptr);
  g_DebugPortLines = nullptr;
  close(holder);
  Debug_CloseServer();
  EXPECT_FALSE(opened);
  const std::string want = "-debugger: cannot listen on 127.0.0.1 port " + std::to_string(port) + "; no debugger server is opened";
  EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(want) != std::string::npos; }));
}

}  // namespace
