// The debugger's writers of script data and the link's handling of requests, without a game: a
// socket pair stands for the debugger's connection.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "io/buffer.h"
#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "object/lm_object_base.h"
#include "vm/breakpoints.h"
#include "vm/debug_link.h"
#include "vm/debug_values.h"

namespace debug_values_test {

using Bytes = std::vector<uint8_t>;

Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) {
    uint8_t at[4];
    ByteOrder_WriteLE32(at, w);
    b.insert(b.end(), at, at + 4);
  }
  return b;
}
void Append(Bytes* to, const Bytes& more) { to->insert(to->end(), more.begin(), more.end()); }
Bytes Written(const IBuffer& b) { return Bytes(b.data, b.data + b.position); }

TEST(DebugValues, PageHeaderSendsAtMostFiftyFromTheStart) {
  const struct {
    int32_t total, start, count, startAfter;
  } cases[] = {
      {120, 100, 20, 100}, {120, -5, 0, 0}, {30, -1, 30, 0}, {120, 0, 50, 0}, {30, 40, 0, 40}, {0, -1, 0, 0},
      // Fifty exactly and one more, from the start, from a given place and from none given.
      {50, 0, 50, 0}, {51, 0, 50, 0}, {101, 51, 50, 51}, {102, 51, 50, 51}, {50, -1, 50, 0}, {51, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " from " << c.start);
    IBuffer b(16, BUFFER_GROW, 1);
    int32_t start = c.start;
    EXPECT_EQ(c.count, Debug_WritePageHeader(&b, c.total, &start));
    EXPECT_EQ(c.startAfter, start);
    EXPECT_EQ(Words({static_cast<uint32_t>(c.total), static_cast<uint32_t>(c.count)}), Written(b));
  }
}

TEST(DebugValues, AValueIsItsKindWordAndThePayloadItsKindCarries) {
  ScriptValue real, undefined, text, none, small, wide, truth, marked;
  ScriptValue_InitReal(&real, 1.5);
  ScriptValue_InitUndefined(&undefined);
  ScriptValue_InitUndefined(&text);
  ScriptValue_InitString(&text, "ab");
  ScriptValue_InitUndefined(&none);
  none.kind = KIND_STRING;  // a string without text
  ScriptValue_InitInt32(&small, -2);
  ScriptValue_InitInt64(&wide, 0x0102030405060708ll);
  ScriptValue_InitBool(&truth, true);
  ScriptValue_InitReal(&marked, 0);
  marked.kind = 0x10000000u | 20u;  // low 28 bits past the last kind: no payload
  Bytes real15 = Words({0, 0, 0x3FF80000});
  Bytes textAb = Words({1, 3});
  Append(&textAb, {'a', 'b', 0});
  Bytes noText = Words({1, 7});
  Append(&noText, {'<', 'n', 'u', 'l', 'l', '>', 0});
  const struct {
    const ScriptValue* value;
    Bytes bytes;
  } cases[] = {
      {&real, real15},
      {&undefined, Words({5})},
      {&text, textAb},
      {&none, noText},
      {&small, Words({7, 0xFFFFFFFE})},
      {&wide, Words({10, 0x05060708, 0x01020304})},
      {&truth, Words({13, 0, 0x3FF00000})},
      {&marked, Words({0x10000014})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value->kind);
    IBuffer b(16, BUFFER_GROW, 1);
    Debug_WriteValue(&b, c.value);
    EXPECT_EQ(c.bytes, Written(b));
  }
  ScriptValue_Release(&text);
}

class DebugDataTest : public testing::Test {
 protected:
  void TearDown() override { DS_FreeAll(); }
  template <class T>
  int32_t Store(int32_t kind, T* item) {
    const int32_t index = DSTable_Allocate(DSTable_Of(kind));
    DSTable_Store(DSTable_Of(kind), index, item);
    return index;
  }
  static ScriptValue Real(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
  }
};

TEST_F(DebugDataTest, GridPagesAreWholeColumnsAndMissingStructuresAnswerAllOnes) {
  const int32_t grid = Store(DS_TYPE_GRID, new CDS_Grid2D(30, 20));
  const struct {
    int32_t start;
    Bytes head;
  } cases[] = {{-1, Words({30, 20, 0})}, {30, Words({30, 20, 0})}, {29, Words({30, 20, 1})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    IBuffer b(16, BUFFER_GROW, 1);
    Debug_WriteDsGrid(&b, grid, c.start);
    const Bytes out = Written(b);
    ASSERT_GE(out.size(), 12u);
    EXPECT_EQ(c.head, Bytes(out.begin(), out.begin() + 12));
    EXPECT_EQ(12u + (c.start == 29 ? 20u * 12u : 0u), out.size());  // 20 reals of 12 bytes
  }
  for (auto write : {Debug_WriteDsGrid, Debug_WriteDsList, Debug_WriteDsMap, Debug_WriteDsQueue, Debug_WriteDsStack,
                     Debug_WriteDsPriority}) {
    IBuffer b(16, BUFFER_GROW, 1);
    write(&b, 57, 0);
    EXPECT_EQ(Words({0xFFFFFFFF}), Written(b));
  }
}

TEST_F(DebugDataTest, ItemEditsHoldOnlyInsideTheStructure) {
  auto* queue = new CDS_Queue();
  for (int i = 0; i < 3; ++i) {
    const ScriptValue v = Real(i);
    queue->Enqueue(&v);
  }
  const int32_t q = Store(DS_TYPE_QUEUE, queue);
  auto* list = new CDS_List();
  const ScriptValue zero = Real(0);
  list->Add(&zero);
  const int32_t l = Store(DS_TYPE_LIST, list);
  const ScriptValue nine = Real(9);
  EXPECT_FALSE(Debug_SetDsQueueItem(q, 3, &nine));  // the queue's size
  EXPECT_FALSE(Debug_SetDsQueueItem(q, -1, &nine));
  EXPECT_TRUE(Debug_SetDsQueueItem(q, 2, &nine));
  EXPECT_EQ(9.0, queue->Tail()->real);
  EXPECT_TRUE(Debug_SetDsListItem(l, 0, &nine));
  EXPECT_EQ(9.0, list->GetItem(0)->real);
  EXPECT_FALSE(Debug_SetDsListItem(l, 1, &nine));
  EXPECT_FALSE(Debug_SetDsGridCell(l, 0, 0, &nine));  // no grid has that index
  delete static_cast<CDS_Queue*>(DSTable_Release(DSTable_Of(DS_TYPE_QUEUE), q));
  EXPECT_FALSE(Debug_SetDsQueueItem(q, 0, &nine));  // freed
}

// A real as the debugger reads it: kind 0, then the double's eight bytes.
Bytes RealBytes(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  return Words({0, static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)});
}
Bytes F64Bytes(double d) {
  Bytes b = RealBytes(d);
  return Bytes(b.begin() + 4, b.end());
}

// A structure of two items whose order is its own (a heap, a hash): the page from its start holds
// the two records whole in either order, and the page from 1 the second of those alone.
void ExpectTwoItemPages(void (*write)(IBuffer*, int32_t, int32_t), int32_t index, const Bytes& a, const Bytes& b,
                        const char* what) {
  IBuffer whole(16, BUFFER_GROW, 1);
  write(&whole, index, 0);
  Bytes inOrder = Words({2, 2}), reversed = Words({2, 2});
  Append(&inOrder, a);
  Append(&inOrder, b);
  Append(&reversed, b);
  Append(&reversed, a);
  const Bytes got = Written(whole);
  EXPECT_TRUE(got == inOrder || got == reversed) << what;
  IBuffer fromOne(16, BUFFER_GROW, 1);
  write(&fromOne, index, 1);
  Bytes last = Words({2, 1});
  Append(&last, Bytes(got.end() - static_cast<std::ptrdiff_t>(a.size()), got.end()));
  EXPECT_EQ(last, Written(fromOne));
}

// The pages of a stack (top first), a queue (from its head, after one was taken), a priority
// queue (each value with its priority) and a map (each key with its value), from a start inside.
TEST_F(DebugDataTest, PagesOfStacksQueuesPrioritiesAndMapsFromTheirStart) {
  auto* stack = new CDS_Stack();
  auto* queue = new CDS_Queue();
  for (int i = 1; i <= 4; ++i) {
    const ScriptValue v = Real(i);
    stack->Push(&v);
    queue->Enqueue(&v);
  }
  queue->Dequeue();  // the queue holds 2, 3, 4 from a head past its first item
  const int32_t s = Store(DS_TYPE_STACK, stack), q = Store(DS_TYPE_QUEUE, queue);
  const struct {
    void (*write)(IBuffer*, int32_t, int32_t);
    int32_t index, start;
    std::vector<double> items;
    uint32_t total;
  } pages[] = {
      {Debug_WriteDsStack, s, 0, {4, 3, 2, 1}, 4},
      {Debug_WriteDsStack, s, 1, {3, 2, 1}, 4},
      {Debug_WriteDsQueue, q, 0, {2, 3, 4}, 3},
      {Debug_WriteDsQueue, q, 2, {4}, 3},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(testing::Message() << "index " << page.index << " from " << page.start);
    IBuffer b(16, BUFFER_GROW, 1);
    page.write(&b, page.index, page.start);
    Bytes want = Words({page.total, static_cast<uint32_t>(page.items.size())});
    for (double d : page.items) Append(&want, RealBytes(d));
    EXPECT_EQ(want, Written(b));
  }

  auto* priority = new CDS_Priority();
  const ScriptValue v10 = Real(10), p10 = Real(0.5), v20 = Real(20), p20 = Real(2);
  priority->Add(&v10, &p10);
  priority->Add(&v20, &p20);
  const int32_t p = Store(DS_TYPE_PRIORITY, priority);
  Bytes first = RealBytes(10), second = RealBytes(20);
  Append(&first, F64Bytes(0.5));
  Append(&second, F64Bytes(2));
  ExpectTwoItemPages(Debug_WriteDsPriority, p, first, second, "each value goes with its own priority");

  auto* map = new CDS_KeyMap();
  const ScriptValue k1 = Real(100), m1 = Real(1), k2 = Real(200), m2 = Real(2);
  map->Add(&k1, &m1);
  map->Add(&k2, &m2);
  const int32_t m = Store(DS_TYPE_MAP, map);
  Bytes pair1 = RealBytes(100), pair2 = RealBytes(200);
  Append(&pair1, RealBytes(1));
  Append(&pair2, RealBytes(2));
  ExpectTwoItemPages(Debug_WriteDsMap, m, pair1, pair2, "each key goes with its own value");
}

// Edits of a stack's item (counted from the top), a priority queue's value, a map's value (by
// the place in its page) and a grid's cell, each inside the structure only.
TEST_F(DebugDataTest, ItemEditsOfStacksPrioritiesMapsAndGrids) {
  auto* stack = new CDS_Stack();
  for (int i = 1; i <= 3; ++i) {
    const ScriptValue v = Real(i);
    stack->Push(&v);
  }
  const int32_t s = Store(DS_TYPE_STACK, stack);
  const ScriptValue nine = Real(9);
  EXPECT_TRUE(Debug_SetDsStackItem(s, 0, &nine));
  EXPECT_EQ(9.0, stack->Items()[2].real);  // the top
  EXPECT_EQ(1.0, stack->Items()[0].real);
  EXPECT_TRUE(Debug_SetDsStackItem(s, 2, &nine));
  EXPECT_EQ(9.0, stack->Items()[0].real);
  EXPECT_FALSE(Debug_SetDsStackItem(s, 3, &nine));
  EXPECT_FALSE(Debug_SetDsStackItem(s, -1, &nine));

  auto* priority = new CDS_Priority();
  const ScriptValue v = Real(5), pr = Real(1);
  priority->Add(&v, &pr);
  const int32_t p = Store(DS_TYPE_PRIORITY, priority);
  EXPECT_TRUE(Debug_SetDsPriorityItem(p, 0, &nine));
  EXPECT_EQ(9.0, priority->Values()[0].real);
  EXPECT_EQ(1.0, priority->Priorities()[0].real);
  EXPECT_FALSE(Debug_SetDsPriorityItem(p, 1, &nine));
  EXPECT_FALSE(Debug_SetDsPriorityItem(p, -1, &nine));

  auto* map = new CDS_KeyMap();
  const ScriptValue k1 = Real(100), k2 = Real(200), zero = Real(0);
  map->Add(&k1, &zero);
  map->Add(&k2, &zero);
  const int32_t m = Store(DS_TYPE_MAP, map);
  IBuffer before(16, BUFFER_GROW, 1);
  Debug_WriteDsMap(&before, m, 1);
  const Bytes page = Written(before);
  const Bytes secondKey(page.begin() + 8, page.begin() + 20);
  EXPECT_TRUE(Debug_SetDsMapItem(m, 1, &nine));
  const ScriptValue secondKeyValue = Real(secondKey == RealBytes(100) ? 100 : 200);
  const ScriptValue firstKeyValue = Real(secondKey == RealBytes(100) ? 200 : 100);
  EXPECT_EQ(9.0, map->Find(&secondKeyValue)->value.real);
  EXPECT_EQ(0.0, map->Find(&firstKeyValue)->value.real);
  EXPECT_FALSE(Debug_SetDsMapItem(m, 2, &nine));
  EXPECT_FALSE(Debug_SetDsMapItem(m, -1, &nine));

  auto* grid = new CDS_Grid2D(3, 2);
  const int32_t g = Store(DS_TYPE_GRID, grid);
  EXPECT_TRUE(Debug_SetDsGridCell(g, 2, 1, &nine));
  EXPECT_EQ(9.0, grid->Cell(2, 1)->real);
  EXPECT_EQ(0.0, grid->Cell(1, 1)->real);
  EXPECT_FALSE(Debug_SetDsGridCell(g, 3, 0, &nine));
  EXPECT_FALSE(Debug_SetDsGridCell(g, 0, 2, &nine));
  EXPECT_FALSE(Debug_SetDsGridCell(g, -1, 0, &nine));
}

TEST(DebugValues, SmallWritersWithoutTheirFlagsWriteAlmostNothing) {
  IBuffer b(16, BUFFER_GROW, 1);
  Debug_WriteDrawState(&b, false);
  EXPECT_EQ(Words({0}), Written(b));
  // With no interpreter running, the state starts with a u64 of all ones.
  IBuffer state(16, BUFFER_GROW, 1);
  Debug_WriteVMState(&state, 0);
  const Bytes out = Written(state);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(Bytes(8, 0xFF), Bytes(out.begin(), out.begin() + 8));
}

TEST(DebugLog, ATextThatWouldFillTheBufferIsDroppedWhole) {
  IBuffer drain(16, BUFFER_GROW, 1);
  Debug_WriteLogBuffer(&drain);  // whatever an earlier test left
  const std::string big(32760, 'x');
  Debug_AppendLog(big.c_str());
  Debug_AppendLog("1234567");  // 32,767 bytes: dropped
  Debug_AppendLog("123456");   // 32,766: kept
  IBuffer b(16, BUFFER_GROW, 1);
  Debug_WriteLogBuffer(&b);
  const Bytes out = Written(b);
  ASSERT_EQ(4u + 32767u, out.size());
  EXPECT_EQ(32767u, ByteOrder_ReadLE32(out.data()));
  EXPECT_EQ(std::string(big + "123456"), std::string(reinterpret_cast<const char*>(out.data() + 4)));
  IBuffer again(16, BUFFER_GROW, 1);
  Debug_WriteLogBuffer(&again);  // emptied by the write
  EXPECT_EQ((Bytes{1, 0, 0, 0, 0}), Written(again));
}

// Requests whose counts, addresses and lengths do not hold: answered as missing or ignored.
class DebugRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    client_.handle = fds[0];
    peer_ = fds[1];
    timeval t{2, 0};
    setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    VM_ClearBreakpoints();
  }
  void TearDown() override {
    close(peer_);
    VM_ClearBreakpoints();
  }
  Bytes Send(uint32_t command, const Bytes& body, uint32_t size = 0) {
    Bytes r = Words({NET_DEBUG_PACKET_TAG, DEBUG_PACKET_FORM, size ? size : static_cast<uint32_t>(16 + body.size()), command});
    Append(&r, body);
    reply_.Seek(0, 0);
    ProcessDebugPacket(&client_, &reply_, r.data(), static_cast<int>(r.size()));
    Bytes got(65536);
    const ssize_t n = recv(peer_, got.data(), got.size(), MSG_DONTWAIT);
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return got;
  }
  static Bytes Reply(uint32_t command, const Bytes& body) {
    Bytes r = Words({NET_DEBUG_PACKET_TAG, static_cast<uint32_t>(12 + body.size()), command});
    Append(&r, body);
    return r;
  }

  lmSocket client_{0};
  int peer_ = -1;
  IBuffer reply_{DEBUG_REPLY_BUFFER_SIZE, BUFFER_GROW, 1};
};

TEST_F(DebugRequestTest, CountsTheRequestCannotHoldAreAnsweredAsNone) {
  const struct {
    uint32_t command;
    Bytes body;
    Bytes reply;
  } cases[] = {
      {19, Words({0}), Words({0})},                        // an empty batch
      {19, Words({2, 99, 98}), Words({2, 99, 98})},         // unknown commands inside answer nothing
      {7, Words({1000, 5}), Words({0})},                    // 1000 ids in 4 bytes
      {8, Words({0x40000000}), Words({0})},
      {12, Words({3, 1, 2}), Words({0})},
      {13, Words({1, 0, 0}), Words({0})},
      {16, Words({0xFFFFFFFF}), Words({0})},
      {7, Words({2, 5, 0xFFFFFFFF}), Words({2, 5, 0, 0xFFFFFFFF, 0})},  // no such instances
      {16, Words({1, 12345, 0}), Words({1, 12345, 0xFFFFFFFF})},        // no such buffer
      {17, Words({0, 0, 0, 0, 1, 0xFFFF}), Words({0})},  // a string longer than the packet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << ", " << c.body.size() << " bytes");
    EXPECT_EQ(Reply(c.command, c.reply), Send(c.command, c.body));
  }
}

TEST_F(DebugRequestTest, ObjectsAndArraysAtAddressesNoScriptValueHoldsAreMissing) {
  LMObjectBase stack(0, KIND_UNSET);  // not in the object table
  const uint64_t address = reinterpret_cast<uintptr_t>(&stack);
  Bytes objects = Words({1});
  Append(&objects, Words({static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32)}));
  Bytes want = Words({1, static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32), 0});
  EXPECT_EQ(Reply(8, want), Send(8, objects));
  Bytes arrays = Words({1, 0x1000, 0, 0});
  EXPECT_EQ(Reply(12, Words({1, 0x1000, 0, 0, 0, 0})), Send(12, arrays));
}

TEST_F(DebugRequestTest, BreakpointsGoOnlyOnInstructionsOfTheGamesCode) {
  uint32_t word = 0x12345678;
  const uint64_t address = reinterpret_cast<uintptr_t>(&word);
  Send(9, Words({1, static_cast<uint32_t>(address), static_cast<uint32_t>(address >> 32), 1}));
  VM_ArmBreakpoints();
  EXPECT_EQ(0x12345678u, word);  // not code: never patched
  for (int i = 0; i < VM_BREAKPOINT_TABLE; ++i) EXPECT_EQ(nullptr, VM_BreakpointTable()[i].address);
  // A count the packet does not back sets nothing either.
  Send(9, Words({5, 0, 0, 1}));
  for (int i = 0; i < VM_BREAKPOINT_TABLE; ++i) EXPECT_EQ(nullptr, VM_BreakpointTable()[i].address);
}

}  // namespace debug_values_test
