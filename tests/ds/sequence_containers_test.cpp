// Stacks, queues, lists and priority queues at the container level: growth steps, queue
// compaction, list positions, sort order with the precision, and priority ties.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>
#include <cstdint>

#include "ds/ds_list.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace {

// Drives the containers directly, without script calls, and checks both what they answer and how
// their storage stands afterwards. Values go in through TestValue and are mostly compared as
// Describe text, which puts quotes around strings and so tells "1" the text from 1 the number.
// Many checks rest on pointers into a container's own storage, so the order of reads and later
// changes matters. Comparisons of numbers depend on the shared precision that DS_SetPrecision
// changes.
class SequenceTest : public DSTest {};

std::vector<std::string> ListContents(CDS_List& l) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < l.GetSize(); ++i) out.push_back(Describe(l.GetItem(i)));
  return out;
}

TEST_F(SequenceTest, StackGrowsBySixteenAndPopsNewestFirst) {
  CDS_Stack s;
  for (int i = 1; i <= 17; ++i) s.Push(TestValue(i).get());
  // The seventeenth push no longer fits in 16 records, so one more step of 16 is taken.
  EXPECT_EQ(32, s.Capacity());
  EXPECT_EQ(17, s.GetSize());
  for (int i = 17; i >= 1; --i) {
    ScriptValue* v = s.Pop();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(i, v->real);
  }
  EXPECT_EQ(nullptr, s.Pop());
  EXPECT_EQ(nullptr, s.Top());
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(SequenceTest, StackPopKeepsStringAliveUntilOverwritten) {
  CDS_Stack s;
  s.Push(TestValue("kept").get());
  // The pointer is still used after the pop, so popping must leave the string in its record; the
  // next push may take that record over.
  ScriptValue* popped = s.Pop();
  EXPECT_EQ("kept", std::string(ScriptValue_GetText(popped)));
  s.Push(TestValue("next").get());
  EXPECT_EQ("next", std::string(ScriptValue_GetText(s.Top())));
}

TEST_F(SequenceTest, QueueCompactsOnlyPastHalfOfTail) {
  CDS_Queue q;
  for (int i = 1; i <= 40; ++i) q.Enqueue(TestValue(i).get());
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(i, q.Dequeue()->real);
  // Seventeen is not past half of 40, so the head just advances and the records stay where they
  // are.
  EXPECT_EQ(17, q.HeadIndex());
  EXPECT_EQ(40, q.TailIndex());
  for (int i = 18; i <= 20; ++i) q.Dequeue();
  EXPECT_EQ(20, q.HeadIndex());
  // At head 20 the queue still stood, as 20 is exactly half of 40. This call brings the head to
  // 21, past half, and the 19 records left move to the front: head 0, tail 19.
  ScriptValue* twentyFirst = q.Dequeue();
  EXPECT_EQ(21, twentyFirst->real);  // the returned record survives the compaction
  EXPECT_EQ(0, q.HeadIndex());
  EXPECT_EQ(19, q.TailIndex());
  EXPECT_EQ(22, q.Head()->real);
  EXPECT_EQ(40, q.Tail()->real);
}

TEST_F(SequenceTest, QueueCopyAtFullCapacityAndClearKeepsWorking) {
  CDS_Queue q, copy;
  // Sixteen items fill the storage to its last record, the edge where a copy with one record too
  // few would lose an item.
  for (int i = 0; i < 16; ++i) q.Enqueue(TestValue(i).get());
  EXPECT_EQ(16, q.Capacity());
  copy.CopyFrom(&q);
  EXPECT_EQ(16, copy.GetSize());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i, copy.Dequeue()->real);
  q.Clear();
  // A clear gives the storage up, so the Enqueue below has to start from no storage at all.
  EXPECT_EQ(0, q.Capacity());
  EXPECT_EQ(nullptr, q.Dequeue());
  q.Enqueue(TestValue("again").get());
  EXPECT_EQ("\"again\"", Describe(q.Head()));
  q.CopyFrom(&q);  // onto itself: nothing
  EXPECT_EQ(1, q.GetSize());
}

TEST_F(SequenceTest, ListAddGrowthSteps) {
  CDS_List l;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 204; ++i) {
    l.Add(TestValue(i).get());
    // Notes a capacity just when it changes, so the list holds the growth steps and not 204
    // repeats.
    if (capacities.empty() || capacities.back() != l.Capacity()) capacities.push_back(l.Capacity());
  }
  // The steps are 16 until an eighth of the capacity is more: 128 + 16 = 144, then 144 + 18 = 162,
  // 162 + 20 = 182 and 182 + 22 = 204.
  std::vector<int32_t> expected = {16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204};
  EXPECT_EQ(expected, capacities);
}

TEST_F(SequenceTest, ListPositionsOutsideTheRangeAreIgnored) {
  CDS_List l;
  l.Add(TestValue(1).get());
  l.Insert(1, TestValue(2).get());   // at count: appends
  l.Insert(3, TestValue(9).get());   // beyond count: nothing
  l.Insert(-1, TestValue(9).get());
  // Insert takes the position equal to the count, but Replace and Delete need an existing item, so
  // 2 is out of range for them here.
  l.Replace(2, TestValue(9).get());
  l.Delete(2);
  l.Delete(-1);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), ListContents(l));
  EXPECT_EQ(nullptr, l.GetItem(2));
  EXPECT_EQ(nullptr, l.GetItem(-1));
  l.Insert(0, TestValue("a").get());
  EXPECT_EQ((std::vector<std::string>{"\"a\"", "1", "2"}), ListContents(l));
}

TEST_F(SequenceTest, ListSetExtendsAndExposesStorage) {
  CDS_List l;
  // Setting position 5 of an empty list makes the count 6, and the five skipped items read real 0.
  l.Set(5, TestValue("x").get());
  EXPECT_EQ(6, l.GetSize());
  for (int i = 0; i < 5; ++i) EXPECT_EQ("0", Describe(l.GetItem(i)));
  l.Clear();
  l.Set(3, TestValue(7).get());
  // The records a clear left behind read undefined once a set exposes them again.
  EXPECT_EQ("undefined", Describe(l.GetItem(0)));
  EXPECT_EQ("7", Describe(l.GetItem(3)));
  // A negative position neither stores nor extends, so the count stays at 4.
  l.Set(-1, TestValue(1).get());
  EXPECT_EQ(4, l.GetSize());
}

TEST_F(SequenceTest, ListDeleteLastLeavesRealZeroBehind) {
  CDS_List l;
  l.Add(TestValue("a").get());
  l.Add(TestValue("b").get());
  l.Delete(1);
  EXPECT_EQ(1, l.GetSize());
  // Record 1 is past the count but still inside the storage, so Items() can show what the delete
  // left there.
  EXPECT_EQ("0", Describe(&l.Items()[1]));
}

TEST_F(SequenceTest, ListSortOrders) {
  struct Case {
    std::vector<TestValue> input;
    bool ascending;
    std::vector<std::string> expected;
  };
  // Numbers sort before strings when ascending and after them when descending.
  std::vector<Case> cases = {
      {{2, "b", 1, "a"}, true, {"1", "2", "\"a\"", "\"b\""}},
      {{2, "b", 1, "a"}, false, {"\"b\"", "\"a\"", "2", "1"}},
      // Equal within the precision: ascending keeps the order, descending reverses the run.
      {{1.0000000001, 1.0}, true, {"1.0000000001", "1"}},
      {{1.0, 1.0000000001}, false, {"1.0000000001", "1"}},
      {{3, 1, 2, 1}, true, {"1", "1", "2", "3"}},
  };
  for (auto& c : cases) {
    CDS_List l;
    for (auto& v : c.input) l.Add(v.get());
    l.Sort(c.ascending);
    EXPECT_EQ(c.expected, ListContents(l));
  }
}

TEST_F(SequenceTest, ListFindIndexUsesThePrecision) {
  CDS_List l;
  l.Add(TestValue("a").get());
  l.Add(TestValue(0.500000001).get());
  l.Add(TestValue(0.5).get());
  // The 0.500000001 at position 1 is within the default precision of 0.5 and comes first, so it
  // wins over the exact match at 2. With precision 0 it no longer matches.
  EXPECT_EQ(1, l.FindIndex(TestValue(0.5).get()));
  EXPECT_EQ(0, l.FindIndex(TestValue("a").get()));
  EXPECT_EQ(-1, l.FindIndex(TestValue("b").get()));
  DS_SetPrecision(0.0);
  EXPECT_EQ(2, l.FindIndex(TestValue(0.5).get()));
}

std::deque<uint32_t>* g_draws = nullptr;
int g_drawCount = 0;
uint32_t ScriptedDraw(int32_t n) {
  ++g_drawCount;
  // Once the script runs out each draw is 0. g_draws must point at a live deque before a shuffle,
  // and the modulo keeps the draw below n.
  uint32_t v = g_draws->empty() ? 0 : g_draws->front();
  if (!g_draws->empty()) g_draws->pop_front();
  return v % static_cast<uint32_t>(n);
}

TEST_F(SequenceTest, ListShuffleDrawsTwoIndexesPerSwap) {
  CDS_List l;
  for (int i = 0; i < 3; ++i) l.Add(TestValue(i).get());
  std::deque<uint32_t> draws = {0, 2};  // the first swap exchanges 0 and 2, later draws are 0, 0
  g_draws = &draws;
  g_drawCount = 0;
  l.Shuffle(ScriptedDraw);
  // Three items times eight swaps times two draws is 48. After the first swap the draws are 0 and
  // 0, which exchange an item with itself, so the order 2, 1, 0 stays.
  EXPECT_EQ(3 * 8 * 2, g_drawCount);
  EXPECT_EQ((std::vector<std::string>{"2", "1", "0"}), ListContents(l));
  CDS_List empty;
  g_drawCount = 0;
  empty.Shuffle(ScriptedDraw);
  EXPECT_EQ(0, g_drawCount);
  // draws is local to this test, so the global must not keep pointing at it.
  g_draws = nullptr;
}

TEST_F(SequenceTest, PriorityTiesKeepTheLowestPosition) {
  CDS_Priority p;
  p.Add(TestValue("x").get(), TestValue(3).get());
  p.Add(TestValue("y").get(), TestValue(1).get());
  p.Add(TestValue("z").get(), TestValue(1).get());
  // y and z share priority 1, and y wins because it sits at position 1, ahead of z at 2.
  EXPECT_EQ("\"y\"", Describe(p.FindMin()));
  TestValue out;
  p.DeleteMin(out.get());
  EXPECT_EQ("\"y\"", Describe(out.get()));
  // The last entry moved into position 1.
  EXPECT_EQ("\"z\"", Describe(&p.Values()[1]));
  EXPECT_EQ("1", Describe(&p.Priorities()[1]));
  EXPECT_EQ("\"x\"", Describe(p.FindMax()));
  p.DeleteMin(out.get());
  EXPECT_EQ("\"z\"", Describe(out.get()));
  p.DeleteMax(out.get());
  EXPECT_EQ("\"x\"", Describe(out.get()));
  p.DeleteMin(out.get());
  // Taking from an empty queue still writes the output, as real 0, so the earlier "x" does not
  // linger in it.
  EXPECT_EQ("0", Describe(out.get()));
  EXPECT_EQ(nullptr, p.FindMin());
}

TEST_F(SequenceTest, PriorityValueSearchesAndGrowth) {
  CDS_Priority p;
  for (int i = 0; i < 16; ++i) p.Add(TestValue(i).get(), TestValue(100 - i).get());
  EXPECT_EQ(16, p.ValueCapacity());
  p.Add(TestValue(16).get(), TestValue(0).get());
  EXPECT_EQ(32, p.ValueCapacity());
  EXPECT_EQ(32, p.PriorityCapacity());
  // The value 3 had priority 97; at -5 it drops below the 0 of value 16 and becomes the minimum.
  p.ChangePriority(TestValue(3).get(), TestValue(-5).get());
  EXPECT_EQ("3", Describe(p.FindMin()));
  p.ChangePriority(TestValue(99).get(), TestValue(-50).get());  // absent: nothing
  EXPECT_EQ("3", Describe(p.FindMin()));
  DS_SetPrecision(0.001);
  // 3.0005 is 0.0005 from 3 and so within the precision of 0.001, while 3.5 is not.
  EXPECT_EQ("-5", Describe(p.FindPriority(TestValue(3.0005).get())));
  EXPECT_EQ(nullptr, p.FindPriority(TestValue(3.5).get()));
  p.DeleteValue(TestValue(0).get());
  EXPECT_EQ(16, p.GetSize());
  EXPECT_EQ("16", Describe(&p.Values()[0]));  // the last entry took its place
}

// However often the storage has to move, every stored record is kept and the records past the
// count read real 0; a copy takes the source's capacities, larger or smaller than its own.
TEST_F(SequenceTest, PriorityGrowthKeepsRecordsAndHandsOutZeros) {
  CDS_Priority p;
  // Reading through a const reference picks the const accessors, so the checks go through the
  // read-only view of the storage.
  const CDS_Priority& view = p;
  for (int i = 0; i < 1000; ++i) {
    p.Add(TestValue("v" + std::to_string(i)).get(), TestValue(i).get());
    // Capacity is the count rounded up to a multiple of 16: after the sixteenth add (i = 15) it is
    // 16, after the seventeenth (i = 16) it is 32.
    ASSERT_EQ(16 * (i / 16 + 1), p.ValueCapacity());
    ASSERT_EQ(p.ValueCapacity(), p.PriorityCapacity());
    for (int32_t r = p.GetSize(); r < p.ValueCapacity(); ++r) {
      ASSERT_EQ("0", Describe(&view.Values()[r])) << "after " << i + 1 << " adds, record " << r;
      ASSERT_EQ("0", Describe(&view.Priorities()[r])) << "after " << i + 1 << " adds, record " << r;
    }
  }
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ("\"v" + std::to_string(i) + "\"", Describe(&view.Values()[i]));
    ASSERT_EQ(std::to_string(i), Describe(&view.Priorities()[i]));
  }
  CDS_Priority small;
  small.Add(TestValue("s").get(), TestValue(1).get());
  small.CopyFrom(&p);
  // 1000 entries round up to 63 steps of 16, which is 1008, and the copy takes that over its own
  // 16.
  EXPECT_EQ(1008, small.ValueCapacity());
  EXPECT_EQ("\"v999\"", Describe(&small.Values()[999]));
  EXPECT_EQ("\"v0\"", Describe(small.FindMin()));
  CDS_Priority one;
  one.Add(TestValue("w").get(), TestValue(7).get());
  small.CopyFrom(&one);
  EXPECT_EQ(16, small.ValueCapacity());
  EXPECT_EQ(16, small.PriorityCapacity());
  EXPECT_EQ("\"w\"", Describe(small.FindMax()));
  for (int i = 0; i < 40; ++i) small.Add(TestValue(i).get(), TestValue(-i).get());
  // Priorities run from 0 down to -39, so the last value added is the minimum, and "w" with 7
  // stays the maximum.
  EXPECT_EQ("39", Describe(small.FindMin()));
  EXPECT_EQ("\"w\"", Describe(small.FindMax()));
}

TEST_F(SequenceTest, CopiesShareStringsButNotStorage) {
  CDS_List a, b;
  a.Add(TestValue("s").get());
  b.CopyFrom(&a);
  // Replacing the item in the source must not show in the copy, which has records of its own.
  a.Replace(0, TestValue("t").get());
  EXPECT_EQ("\"s\"", Describe(b.GetItem(0)));
  CDS_Stack s1, s2;
  s1.Push(TestValue(1).get());
  s2.Push(TestValue(2).get());
  s2.Push(TestValue(3).get());
  s2.CopyFrom(&s1);
  EXPECT_EQ(1, s2.GetSize());
  EXPECT_EQ("1", Describe(s2.Top()));
  CDS_Priority p1, p2;
  p1.Add(TestValue("v").get(), TestValue(2).get());
  p2.CopyFrom(&p1);
  // Copying from null empties the queue, and p1 keeps its entry because the two share no storage.
  p2.CopyFrom(nullptr);
  EXPECT_EQ(0, p2.GetSize());
  EXPECT_EQ(1, p1.GetSize());
}

}  // namespace
