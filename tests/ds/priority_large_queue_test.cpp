// Priority queues of thousands of entries: however often the storage grows, every operation
// must see the entries as one array would hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ds/ds_priority.h"
#include "ds_fixture.h"

namespace {

class PriorityLargeQueueTest : public DSTest {};

std::string Text(const CDS_Priority& q) { return TakeText(q.WriteText()); }

// String values own their text, so a record dropped, freed twice or left behind shows up under
// the sanitizers as well as in the results.
TestValue ValueFor(int i) { return i % 3 == 0 ? TestValue("s" + std::to_string(i)) : TestValue(i); }

TEST_F(PriorityLargeQueueTest, ManyEntriesBehaveAsOneArray) {
  std::mt19937 rng(11);
  CDS_Priority queue;
  PriorityArrayModel model;
  int next = 0;
  std::size_t largest = 0;
  for (int step = 0; step < 24000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Grows to about 4,800 entries, then shrinks by a thousand or so.
    const int op = static_cast<int>(rng() % 20);
    const bool growing = step < 12000;
    if (op < (growing ? 12 : 2)) {
      TestValue v = ValueFor(next++);
      TestValue p(static_cast<double>(rng() % 700));  // many ties: the position settles them
      queue.Add(v.get(), p.get());
      model.Add(v, p);
    } else if (op < 14) {
      TestValue v = ValueFor(static_cast<int>(rng() % static_cast<uint32_t>(next + 1)));
      TestValue p(static_cast<double>(rng() % 700));
      queue.ChangePriority(v.get(), p.get());
      model.ChangePriority(v, p);
    } else if (op < 15) {
      TestValue v = ValueFor(static_cast<int>(rng() % static_cast<uint32_t>(next + 1)));
      queue.DeleteValue(v.get());
      model.DeleteValue(v);
    } else {
      const int sign = op % 2 ? -1 : 1;
      if (model.values.empty()) {
        ASSERT_EQ(nullptr, sign < 0 ? queue.FindMin() : queue.FindMax());
        continue;
      }
      const int best = model.Best(sign);
      const std::string expected = Describe(model.values[best].get());
      if (op < 18) {
        TestValue out;
        if (sign < 0)
          queue.DeleteMin(out.get());
        else
          queue.DeleteMax(out.get());
        ASSERT_EQ(expected, Describe(out.get()));
        model.RemoveAt(best);
      } else {
        ASSERT_EQ(expected, Describe(sign < 0 ? queue.FindMin() : queue.FindMax()));
      }
    }
    ASSERT_EQ(static_cast<int32_t>(model.values.size()), queue.GetSize());
    largest = std::max(largest, model.values.size());
    if (step % 4999 == 0) { ASSERT_EQ(model.Text(), Text(queue)); }
  }
  EXPECT_GT(largest, 4000u);  // many growth steps
  EXPECT_EQ(model.Text(), Text(queue));
  // The whole arrays, position by position.
  const CDS_Priority& view = queue;
  const ScriptValue* values = view.Values();
  const ScriptValue* priorities = view.Priorities();
  for (std::size_t i = 0; i < model.values.size(); ++i) {
    ASSERT_EQ(Describe(model.values[i].get()), Describe(&values[i])) << i;
    ASSERT_EQ(Describe(model.priorities[i].get()), Describe(&priorities[i])) << i;
  }
}

// The capacity keeps its steps of 16 in a long run of adds, records past the count read real 0,
// and the arrays stay usable after they have been read whole.
TEST_F(PriorityLargeQueueTest, LongGrowthKeepsCapacityStepsAndZeros) {
  CDS_Priority p;
  for (int i = 0; i < 5000; ++i) {
    p.Add(ValueFor(i).get(), TestValue(5000 - i).get());
    ASSERT_EQ(16 * (i / 16 + 1), p.ValueCapacity());
    ASSERT_EQ(p.ValueCapacity(), p.PriorityCapacity());
    if (i == 1500 || i == 3100) {
      // Reading the arrays whole partway, then going on growing.
      const CDS_Priority& view = p;
      const ScriptValue* values = view.Values();
      for (int r = 0; r <= i; ++r) ASSERT_EQ(Describe(ValueFor(r).get()), Describe(&values[r])) << r;
      for (int32_t r = p.GetSize(); r < p.ValueCapacity(); ++r) ASSERT_EQ("0", Describe(&values[r])) << r;
    }
  }
  const CDS_Priority& view = p;
  const ScriptValue* values = view.Values();
  const ScriptValue* priorities = view.Priorities();
  for (int r = 0; r < 5000; ++r) {
    ASSERT_EQ(Describe(ValueFor(r).get()), Describe(&values[r])) << r;
    ASSERT_EQ(std::to_string(5000 - r), Describe(&priorities[r])) << r;
  }
  for (int32_t r = 5000; r < p.ValueCapacity(); ++r) {
    ASSERT_EQ("0", Describe(&values[r])) << r;
    ASSERT_EQ("0", Describe(&priorities[r])) << r;
  }
  // The lowest priority is the last entry added; taking them all gives them newest first.
  for (int i = 4999; i >= 0; --i) {
    TestValue out;
    p.DeleteMin(out.get());
    ASSERT_EQ(Describe(ValueFor(i).get()), Describe(out.get())) << i;
  }
  EXPECT_TRUE(p.IsEmpty());
}

// A removal by value leaves a copy of the moved entry in the record past the entries; the add
// that next uses that record must release the copy rather than write over it.
TEST_F(PriorityLargeQueueTest, AddAfterDeleteValueReleasesTheLeftCopy) {
  CDS_Priority q;
  for (int i = 0; i < 3; ++i) q.Add(TestValue(i).get(), TestValue(i).get());
  TestValue kept("kept");
  q.Add(kept.get(), TestValue(3).get());
  const int32_t held = kept.get()->str->refCount;
  q.DeleteValue(TestValue(0).get());
  ASSERT_EQ(held + 1, kept.get()->str->refCount);
  q.Add(TestValue(7).get(), TestValue(8).get());
  EXPECT_EQ(held, kept.get()->str->refCount);
  const CDS_Priority& view = q;
  EXPECT_EQ("\"kept\"", Describe(&view.Values()[0]));
  EXPECT_EQ("7", Describe(&view.Values()[3]));
  EXPECT_EQ("8", Describe(&view.Priorities()[3]));
}

// Copies and the text form carry a large queue whole, into queues of any size; a read queue
// goes on growing and answering as the original does.
TEST_F(PriorityLargeQueueTest, CopiesAndTextsOfLargeQueues) {
  CDS_Priority big;
  for (int i = 0; i < 3000; ++i) big.Add(ValueFor(i).get(), TestValue((i * 7919) % 3000).get());
  const std::string text = Text(big);

  CDS_Priority small;
  small.Add(TestValue("x").get(), TestValue(1).get());
  small.CopyFrom(&big);
  EXPECT_EQ(big.ValueCapacity(), small.ValueCapacity());
  EXPECT_EQ(text, Text(small));

  CDS_Priority larger;
  for (int i = 0; i < 6000; ++i) larger.Add(TestValue("l" + std::to_string(i)).get(), TestValue(i).get());
  larger.CopyFrom(&big);
  EXPECT_EQ(3008, larger.ValueCapacity());
  EXPECT_EQ(text, Text(larger));

  CDS_Priority read;
  ASSERT_EQ(DS_TEXT_OK, read.ReadText(text.c_str(), false));
  EXPECT_EQ(3000, read.GetSize());
  EXPECT_EQ(text, Text(read));
  for (int i = 3000; i < 4500; ++i) {
    read.Add(ValueFor(i).get(), TestValue(-i).get());
    big.Add(ValueFor(i).get(), TestValue(-i).get());
  }
  EXPECT_EQ(Text(big), Text(read));
  for (int k = 0; k < 4500; ++k) {
    TestValue a, b;
    read.DeleteMax(a.get());
    big.DeleteMax(b.get());
    ASSERT_EQ(Describe(b.get()), Describe(a.get())) << k;
  }
  EXPECT_TRUE(read.IsEmpty());

  big.Swap(&small);
  EXPECT_TRUE(small.IsEmpty());
  EXPECT_EQ(text, Text(big));
  big.Clear();
  EXPECT_EQ(0, big.GetSize());
  EXPECT_EQ(0, big.ValueCapacity());
  big.Add(TestValue("again").get(), TestValue(2).get());
  EXPECT_EQ("\"again\"", Describe(big.FindMin()));
}

}  // namespace
