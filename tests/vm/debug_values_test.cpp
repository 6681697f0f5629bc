// The debugger's writers of script data and the link's handling of requests, without a game: a
// socket pair stands for the debugger's connection.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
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
#include "input/input_state.h"
#include "io/net_socket.h"
#include "object/instance_depth_list.h"
#include "room/input_events.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "vm/breakpoints.h"
#include "vm/debug_link.h"
#include "vm/debug_values.h"
#include "value/ref_array.h"
#include "variable/builtin_vars_argument.h"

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

// An object's properties go to the debugger as a count and then each one's name before its value,
// so the debugger can label what it shows.
TEST(DebugValues, AnObjectsPropertiesAreEachNamedBeforeItsValue) {
  LMObjectBase* object = JS_NewOrdinaryObject();
  ScriptValue value;
  ScriptValue_InitReal(&value, 2.5);
  ASSERT_EQ(0, JS_PutValue(object, &value, "hull", false));
  ScriptValue_InitInt32(&value, -2);
  ASSERT_EQ(0, JS_PutValue(object, &value, "fuel", false));
  IBuffer b(16, BUFFER_GROW, 1);
  Debug_WriteObjectProperties(&b, object, true);
  // Read back as the debugger does, in whatever order the properties are walked.
  const Bytes got = Written(b);
  size_t at = 0;
  auto word = [&] {
    uint32_t w = 0;
    if (at + 4 <= got.size()) std::memcpy(&w, got.data() + at, 4);
    at += 4;
    return w;
  };
  std::map<std::string, Bytes> read;
  const uint32_t count = word();
  for (uint32_t i = 0; i < count && at < got.size(); ++i) {
    const uint32_t length = word();
    ASSERT_LE(at + length, got.size());
    ASSERT_GT(length, 0u);
    const std::string name(reinterpret_cast<const char*>(got.data() + at), length - 1);
    EXPECT_EQ(0, got[at + length - 1]) << name;
    at += length;
    const size_t from = at;
    const uint32_t kind = word();
    at += kind == 0 ? 8 : 4;
    ASSERT_LE(at, got.size());
    read[name] = Bytes(got.begin() + long(from), got.begin() + long(at));
  }
  EXPECT_EQ(2u, count);
  EXPECT_EQ(got.size(), at);
  const std::map<std::string, Bytes> want = {{"hull", Words({0, 0, 0x40040000})}, {"fuel", Words({7, 0xFFFFFFFE})}};
  EXPECT_EQ(want, read);
  IBuffer left(16, BUFFER_GROW, 1);
  Debug_WriteObjectProperties(&left, object, false);
  EXPECT_EQ(Words({0}), Written(left));  // asked not to include them: a count of none
  // No game runs here to collect it.
  LMObjectBase_Free(object);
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
  for (int i = 0; i < 256; ++i) EXPECT_EQ(nullptr, VM_BreakpointTable()[i].address);
  // A count the packet does not back sets nothing either.
  Send(9, Words({5, 0, 0, 1}));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(nullptr, VM_BreakpointTable()[i].address);
}

Bytes F32Word(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return Words({bits});
}
Bytes TextBytes(const char* text) {
  Bytes b = Words({static_cast<uint32_t>(std::strlen(text) + 1)});
  b.insert(b.end(), text, text + std::strlen(text) + 1);
  return b;
}

// An instance with every field the debugger shows set to a value of its own, a sprite of 40 x 30
// with its origin at (4, 6) in three frames, and one user variable beside one never set.
class DebugInstanceTest : public DebugRequestTest {
 protected:
  void SetUp() override {
    DebugRequestTest::SetUp();
    SpriteTable_Init();
    sprite_ = Sprite_CreateEmpty();
    CSprite* s = SpriteTable_Get(sprite_);
    s->width = 40;
    s->height = 30;
    s->originX = 4;
    s->originY = 6;
    s->frameCount = 3;
    in_ = new CInstance(10.5f, -20.25f, 123457, 6, false);
    InstanceTable_Add(in_, in_->id);
    in_->direction = 30;
    in_->friction = 0.25f;
    in_->gravity = 0.75f;
    in_->gravity_direction = 180;
    in_->hspeed = 1.5f;
    in_->vspeed = -2.5f;
    in_->speed = 3.5f;
    in_->xprevious = 9;
    in_->yprevious = -19;
    in_->sprite_index = sprite_;
    in_->image_alpha = 0.5f;
    in_->image_angle = 45;
    in_->image_blend = 0x123456;
    in_->image_index = 2;
    in_->image_speed = 0.125f;
    in_->image_xscale = 2;
    in_->image_yscale = -0.5f;
    for (int i = 0; i < 12; ++i) in_->SetAlarm(i, 100 + i);
    in_->path_index = 4;
    in_->path_position = 0.375f;
    in_->path_positionprevious = 0.3125f;
    in_->path_endaction = 2;
    in_->path_scale = 1.25f;
    in_->path_speed = 6;
    in_->path_orientation = 90;
    in_->xstart = 7;
    in_->ystart = 8;
    in_->persistent = 1;
    in_->depth = -15;
    in_->visible = 1;
    in_->mask_index = 11;
    in_->solid = 1;
    in_->bbox_dirty = 0;
    in_->bbox_top = -30;
    in_->bbox_bottom = -10;
    in_->bbox_left = 3;
    in_->bbox_right = 90;
    in_->timeline_index = 5;
    in_->timeline_running = 1;
    in_->timeline_speed = 1.75f;
    in_->timeline_position = 12;
    in_->timeline_loop = 1;
    ScriptValue_InitReal(in_->GetSlot(7), 2.5);
    in_->GetSlot(8);  // looked at, never set: not shown
  }
  void TearDown() override {
    if (InstanceTable_Lookup(in_->id) == in_) g_InstanceIdMap.Remove(in_->id);
    delete in_;
    SpriteTable_Shutdown();
    InstanceServices_Reset();
    DebugRequestTest::TearDown();
  }
  // The instance's record as the debugger reads it, field by field in its order.
  Bytes Record(const Bytes& bbox, const Bytes& sprite) const {
    Bytes b = Words({123457, 6});
    for (float f : {10.5f, -20.25f, 30.0f, 0.25f, 0.75f, 180.0f, 1.5f, -2.5f, 3.5f, 9.0f, -19.0f}) Append(&b, F32Word(f));
    Append(&b, Words({static_cast<uint32_t>(sprite_)}));
    Append(&b, F32Word(0.5f));
    Append(&b, F32Word(45));
    Append(&b, Words({0x123456}));
    Append(&b, F32Word(2));
    Append(&b, Words({3}));
    for (float f : {0.125f, 2.0f, -0.5f}) Append(&b, F32Word(f));
    for (uint32_t i = 0; i < 12; ++i) Append(&b, Words({100 + i}));
    Append(&b, Words({4}));
    Append(&b, F32Word(0.375f));
    Append(&b, F32Word(0.3125f));
    Append(&b, Words({2}));
    for (float f : {1.25f, 6.0f, 90.0f, 7.0f, 8.0f}) Append(&b, F32Word(f));
    Append(&b, Words({1}));
    Append(&b, F32Word(-15));
    Append(&b, Words({1, 11, 1}));
    Append(&b, bbox);
    Append(&b, sprite);
    Append(&b, Bytes(18 * 4, 0));  // no physics body
    Append(&b, Words({5, 1}));
    Append(&b, F32Word(1.75f));
    Append(&b, F32Word(12));
    Append(&b, Words({1}));
    Append(&b, Words({1, 100007}));
    Append(&b, RealBytes(2.5));
    return b;
  }
  // The sprite's size and origin scaled by the instance's scales: 40 x 2, 30 x -0.5, 4 x 2, 6 x -0.5.
  static Bytes ScaledSprite() {
    Bytes b;
    for (float f : {80.0f, -15.0f, 8.0f, -3.0f}) Append(&b, F32Word(f));
    return b;
  }
  CInstance* in_ = nullptr;
  int sprite_ = -1;
};

TEST_F(DebugInstanceTest, AnInstanceFoundIsEveryFieldInItsPlaceAndOneMissingIsAZero) {
  Bytes want = Words({2, 123457, 1});
  Append(&want, Record(Words({static_cast<uint32_t>(-30), static_cast<uint32_t>(-10), 3, 90}), ScaledSprite()));
  Append(&want, Words({999, 0}));
  EXPECT_EQ(Reply(7, want), Send(7, Words({2, 123457, 999})));
}

TEST_F(DebugInstanceTest, WithoutASpriteTheSizesAreZeroAndAStaleBoxIsWorkedOutFirst) {
  in_->sprite_index = -1;
  in_->bbox_dirty = 1;
  in_->bbox_top = in_->bbox_bottom = in_->bbox_left = in_->bbox_right = 5555;  // stale
  IBuffer b(16, BUFFER_GROW, 1);
  Debug_WriteInstance(&b, in_);
  EXPECT_EQ(0, in_->bbox_dirty);
  EXPECT_NE(5555, in_->bbox_left);
  Bytes want = Record(Words({static_cast<uint32_t>(in_->bbox_top), static_cast<uint32_t>(in_->bbox_bottom),
                             static_cast<uint32_t>(in_->bbox_left), static_cast<uint32_t>(in_->bbox_right)}),
                      Bytes(16, 0));
  // No sprite: no frames either.
  ByteOrder_WriteLE32(want.data() + 13 * 4, static_cast<uint32_t>(-1));
  ByteOrder_WriteLE32(want.data() + 18 * 4, 0);
  EXPECT_EQ(want, Written(b));
}

// A press of the left button while paused picks the first live instance in depth order whose box
// holds the pointer (a deactivated and a destroyed one there before it are passed over); holding
// the button picks nothing more, and a press where no instance is clears the pick.
float g_PointerX = 0, g_PointerY = 0;
TEST_F(DebugInstanceTest, APressPicksTheFirstLiveInstanceUnderThePointerOnce) {
  const InputPointerServices pointer = {[] { return g_PointerX; }, [] { return g_PointerY; },
                                        [](CInstance*, float, float) { return false; }};
  Input_SetPointerServices(&pointer);
  CInstanceDepthList* const held = g_RoomInstances;
  CInstanceDepthList room;
  CInstance asleep(0, 0, 123460, 6, false), gone(0, 0, 123461, 6, false), other(0, 0, 123462, 6, false);
  CInstance* boxes[] = {&asleep, &gone, in_, &other};
  for (CInstance* in : boxes) {
    in->sprite_index = sprite_;
    in->mask_index = -1;
    in->bbox_dirty = 0;
    in->bbox_left = in->bbox_top = in == &other ? 300 : 90;
    in->bbox_right = in->bbox_bottom = in == &other ? 340 : 130;
    room.Append(in);
  }
  asleep.deactivated = 1;
  gone.marked = 1;
  g_RoomInstances = &room;
  auto at = [](float x, float y, bool down) {
    g_PointerX = x;
    g_PointerY = y;
    if (down)
      Input_OnMouseDown(1, static_cast<int32_t>(x), static_cast<int32_t>(y));
    else
      Input_OnMouseUp(1, static_cast<int32_t>(x), static_cast<int32_t>(y));
    Input_TakePendingInput();
    Debugger_PickInstance();
    return g_DebugLink.pickedInstance;
  };
  Input_Clear();
  g_DebugLink.mouseWasDown = false;
  g_DebugLink.pickedInstance = 55;
  EXPECT_EQ(55, at(110, 110, false)) << "no press: nothing picked";
  EXPECT_EQ(in_->id, at(110, 110, true));
  EXPECT_EQ(Reply(15, Words({static_cast<uint32_t>(in_->id)})), Send(15, {}));
  EXPECT_EQ(in_->id, at(320, 320, true)) << "held, not pressed again";
  EXPECT_EQ(in_->id, at(320, 320, false)) << "a release picks nothing";
  EXPECT_EQ(other.id, at(320, 320, true));
  at(320, 320, false);
  EXPECT_EQ(-1, at(200, 200, true)) << "a press on no instance";
  at(200, 200, false);
  // At the boxes' edges: the right and bottom edge pixels are inside, one past them not.
  EXPECT_EQ(in_->id, at(130.5f, 90, true));
  at(130.5f, 90, false);
  EXPECT_EQ(-1, at(131, 90, true));
  at(131, 90, false);
  // A precise sprite is picked on its solid pixels only: every pixel of the 40 x 30 frame but
  // (10, 10), which sits at (106, 104) for an instance at (100, 100) with its origin at (4, 6).
  CSprite* s = SpriteTable_Get(sprite_);
  s->masks.assign(1, std::vector<uint8_t>(40 * 30, 1));
  s->masks[0][10 * 40 + 10] = 0;
  s->masksReady = true;
  s->precise = true;
  in_->x = in_->y = 100;
  in_->image_xscale = in_->image_yscale = 1;
  in_->image_angle = 0;
  in_->image_index = 0;
  EXPECT_EQ(-1, at(106, 104, true)) << "its one clear pixel";
  at(106, 104, false);
  EXPECT_EQ(in_->id, at(107, 104, true));
  at(107, 104, false);
  g_RoomInstances = nullptr;
  g_DebugLink.pickedInstance = 55;
  EXPECT_EQ(-1, at(110, 110, true)) << "no room";
  at(110, 110, false);
  g_RoomInstances = held;
  for (CInstance* in : boxes) room.Remove(in);
  Input_Clear();
  Input_SetPointerServices(nullptr);
  g_DebugLink.mouseWasDown = false;
  g_DebugLink.pickedInstance = -1;
}

// Every structure kind a page or an item edit names goes to that kind's own writer or setter.
class DebugRequestDataTest : public DebugRequestTest {
 protected:
  void TearDown() override {
    DS_FreeAll();
    DebugRequestTest::TearDown();
  }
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

TEST_F(DebugRequestDataTest, EachKindOfStructureIsPagedAndEditedThroughItsOwnKind) {
  // One of each kind at the same index, each holding values 1 and 2 so that a page from 1 differs
  // between kinds (a stack from its top, a grid of 2 x 2 by columns).
  auto* list = new CDS_List();
  auto* stack = new CDS_Stack();
  auto* queue = new CDS_Queue();
  auto* priority = new CDS_Priority();
  auto* map = new CDS_KeyMap();
  auto* grid = new CDS_Grid2D(2, 2);
  for (int i = 1; i <= 2; ++i) {
    const ScriptValue v = Real(i), k = Real(i * 10);
    list->Add(&v);
    stack->Push(&v);
    queue->Enqueue(&v);
    priority->Add(&v, &k);
    grid->SetCell(i - 1, 1, &v);
  }
  const ScriptValue key = Real(10), one = Real(1);
  map->Add(&key, &one);
  const int32_t index[6] = {Store(DS_TYPE_LIST, list),   Store(DS_TYPE_MAP, map),         Store(DS_TYPE_STACK, stack),
                            Store(DS_TYPE_QUEUE, queue), Store(DS_TYPE_PRIORITY, priority), Store(DS_TYPE_GRID, grid)};
  void (*const writers[6])(IBuffer*, int32_t, int32_t) = {Debug_WriteDsList,  Debug_WriteDsMap,      Debug_WriteDsStack,
                                                          Debug_WriteDsQueue, Debug_WriteDsPriority, Debug_WriteDsGrid};
  for (uint32_t type = 0; type < 6; ++type) {
    SCOPED_TRACE(type);
    for (int32_t from : {0, 1}) {
      IBuffer page(16, BUFFER_GROW, 1);
      writers[type](&page, index[type], from);
      Bytes want = Words({1, type, static_cast<uint32_t>(index[type]), static_cast<uint32_t>(from)});
      Append(&want, Written(page));
      EXPECT_EQ(Reply(13, want), Send(13, Words({1, type, static_cast<uint32_t>(index[type]), static_cast<uint32_t>(from)})));
    }
  }
  // An edit as a real (kind 0) and as text (kind 1): item 0 of each, cell (1, 1) of the grid, which
  // is neither (0, 1) nor (1, 0).
  auto edit = [&](uint32_t type, uint32_t i, uint32_t j, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return Send(17, Words({type, static_cast<uint32_t>(index[type]), i, j, 0, static_cast<uint32_t>(bits),
                           static_cast<uint32_t>(bits >> 32)}));
  };
  EXPECT_EQ(Reply(17, Words({1})), edit(0, 0, 0, 7.5));
  EXPECT_EQ(7.5, list->GetItem(0)->real);
  EXPECT_EQ(Reply(17, Words({1})), edit(1, 0, 0, 8.5));
  EXPECT_EQ(8.5, map->Find(&key)->value.real);
  EXPECT_EQ(Reply(17, Words({1})), edit(2, 0, 0, 9.5));
  EXPECT_EQ(9.5, stack->Items()[1].real);  // the top
  EXPECT_EQ(Reply(17, Words({1})), edit(3, 0, 0, 10.5));
  EXPECT_EQ(10.5, queue->Items()[queue->HeadIndex()].real);
  EXPECT_EQ(Reply(17, Words({1})), edit(4, 0, 0, 11.5));
  bool found = false;
  for (int32_t i = 0; i < priority->GetSize(); ++i) found |= priority->Values()[i].real == 11.5;
  EXPECT_TRUE(found);
  EXPECT_EQ(Reply(17, Words({1})), edit(5, 1, 1, 12.5));
  EXPECT_EQ(12.5, grid->Cell(1, 1)->real);
  EXPECT_EQ(1.0, grid->Cell(0, 1)->real);
  EXPECT_EQ(0.0, grid->Cell(1, 0)->real);
  EXPECT_EQ(Reply(17, Words({0})), edit(6, 0, 0, 1));  // no such kind
  EXPECT_EQ(Reply(17, Words({0})), edit(0, 5, 0, 1));  // past the list
  Bytes text = Words({0, static_cast<uint32_t>(index[0]), 1, 0, 1});
  Append(&text, TextBytes("held"));
  EXPECT_EQ(Reply(17, Words({1})), Send(17, text));
  ASSERT_EQ(KIND_STRING, list->GetItem(1)->Kind());
  EXPECT_STREQ("held", list->GetItem(1)->str->text);
}

TEST_F(DebugRequestTest, ThePickedInstanceIsAnsweredAsItStands) {
  g_DebugLink.pickedInstance = 100321;
  EXPECT_EQ(Reply(15, Words({100321})), Send(15, {}));
  g_DebugLink.pickedInstance = -1;
  EXPECT_EQ(Reply(15, Words({0xFFFFFFFF})), Send(15, {}));
}

TEST_F(DebugRequestTest, ImagesWithNoTextureBehindThemAnswerMinusOneEach) {
  // Neither surface 3 nor texture slot 4 exists here (no display device): one -1 per image asked.
  EXPECT_EQ(Reply(18, Words({2, 0xFFFFFFFF, 0xFFFFFFFF})), Send(18, Words({2, 3, 0, 4, 1})));
  EXPECT_EQ(Reply(18, Words({0})), Send(18, Words({3, 3, 0})));  // three images in eight bytes
}

TEST_F(DebugRequestTest, AWatchCutShortLeavesItAndEveryLaterOneUnableToEvaluate) {
  // Three watches counted; the first one's code claims more bytes than the request holds.
  Bytes body = Words({3, 41});
  Append(&body, TextBytes("x"));
  Append(&body, Words({0x1000}));
  Append(&body, Bytes(80, 0));
  Bytes unable = Words({1});
  Append(&unable, TextBytes("Unable to evaluate"));
  Bytes want = Words({3, 41});
  Append(&want, unable);
  for (int later = 0; later < 2; ++later) {
    Append(&want, Words({0}));
    Append(&want, unable);
  }
  EXPECT_EQ(Reply(10, want), Send(10, body));
}

}  // namespace debug_values_test

namespace debug_values_find_test {

// The debugger names an array by its address; the search finds it in every slot of an object,
// the first as the last, in every argument of the running script, and inside another array in its
// first row as in a later one.
TEST(DebugValues, AnArrayIsFoundInEachSlotAndEachArgument) {
  LMObjectBase* object = LMObjectBase_Alloc(3, KIND_UNSET, true);
  ScriptValue arrays[4];
  for (ScriptValue& a : arrays) {
    ScriptValue_InitUndefined(&a);
    ScriptValue_ElementForWrite(&a, 0)->real = 1;
  }
  // Two more held inside the slots' arrays, one in each one's first row and one in a later row.
  ScriptValue inner[2];
  for (ScriptValue& a : inner) {
    ScriptValue_InitUndefined(&a);
    ScriptValue_ElementForWrite(&a, 0)->real = 2;
  }
  ScriptValue_Assign(ScriptValue_ElementForWrite(&arrays[0], 1), &inner[0]);
  ScriptValue_Assign(ScriptValue_ElementForWrite(&arrays[1], ARRAY_ROW_STRIDE), &inner[1]);
  ScriptValue_Assign(&object->slots[0], &arrays[0]);
  ScriptValue_Assign(&object->slots[2], &arrays[1]);
  ScriptValue* const savedArguments = g_ScriptArguments;
  const int32_t savedCount = g_ScriptArgumentCount;
  g_ScriptArguments = &arrays[2];
  g_ScriptArgumentCount = 2;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arrays[i].arr, Debug_FindArray(reinterpret_cast<uintptr_t>(arrays[i].arr)));
  }
  for (const ScriptValue& a : inner) EXPECT_EQ(a.arr, Debug_FindArray(reinterpret_cast<uintptr_t>(a.arr)));
  g_ScriptArguments = savedArguments;
  g_ScriptArgumentCount = savedCount;
  LMObjectBase_Free(object);
  for (ScriptValue& a : arrays) ScriptValue_Release(&a);
  for (ScriptValue& a : inner) ScriptValue_Release(&a);
}

}  // namespace debug_values_find_test
