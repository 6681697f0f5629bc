// Key maps and priority queues find entries through an index beside their storage. Random
// operation sequences run against plain models of the storage-order algorithms (a walk of
// the key's bucket; a scan of the priority array, ties to the lowest position) and must agree
// on every result, on iteration order and on the written text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ds/bucket_hash.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace {

class LookupOrderModelTest : public DSTest {};

// A pool mixing strings, reals, keys equal within the precision but hashed apart, and
// int32 keys that hash as the equal real does.
std::vector<TestValue> KeyPool() {
  std::vector<TestValue> pool;
  for (int i = 0; i < 24; ++i) pool.emplace_back("k" + std::to_string(i));
  for (int i = 0; i < 24; ++i) pool.emplace_back(i * 0.5);
  pool.emplace_back(1.0 + 1e-9);
  pool.emplace_back(2.0 - 1e-9);
  pool.push_back(TestValue::Int32(3));
  pool.push_back(TestValue::Int32(40));
  pool.emplace_back("");
  return pool;
}

// Today's map: entries in buckets of (hash AND mask), each bucket in insertion order.
struct MapModel {
  struct Entry {
    uint32_t hash;
    TestValue key, value;
  };
  std::vector<std::vector<Entry>> buckets;
  explicit MapModel(uint32_t bucketCount) : buckets(bucketCount) {}
  uint32_t Mask() const { return static_cast<uint32_t>(buckets.size() - 1); }

  // Bucket and position of the first entry with the same hash comparing equal, or -1.
  std::pair<uint32_t, int> Find(const ScriptValue* key) const {
    uint32_t h = CDS_KeyMap::HashKey(key);
    const auto& b = buckets[h & Mask()];
    for (int i = 0; i < static_cast<int>(b.size()); ++i)
      if (b[i].hash == h && DSValue_Compare(b[i].key.get(), key) == 0) return {h & Mask(), i};
    return {0, -1};
  }
  void Insert(const TestValue& key, const TestValue& value) {
    uint32_t h = CDS_KeyMap::HashKey(key.get());
    buckets[h & Mask()].push_back({h, key, value});
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const auto& b : buckets)
      for (const auto& e : b) out.push_back(Describe(e.key.get()) + "=" + Describe(e.value.get()));
    return out;
  }
};

std::vector<std::string> MapOrder(const CDS_KeyMap& m) {
  std::vector<std::string> out;
  for (HashNode* n = m.FirstNode(); n != nullptr; n = m.NextNode(n)) {
    const CDS_KeyMapEntry* e = CDS_KeyMap::EntryOf(n);
    out.push_back(Describe(&e->key) + "=" + Describe(&e->value));
  }
  return out;
}

// Random operations on a map of 1, 8 and 4096 buckets, each checked against the model, with
// the whole order and every key of the pool compared now and then.
void CheckMapAgainstModel(const std::vector<TestValue>& pool, uint32_t seedSalt, int steps) {
  for (uint32_t buckets : {1u, 8u, 4096u}) {
    std::mt19937 rng(buckets * 7919u + 1 + seedSalt);
    CDS_KeyMap map(static_cast<int32_t>(buckets));
    MapModel model(buckets);
    for (int step = 0; step < steps; ++step) {
      const TestValue& key = pool[rng() % pool.size()];
      TestValue value(static_cast<int>(rng() % 1000));
      int op = static_cast<int>(rng() % 8);
      auto found = model.Find(key.get());
      bool present = found.second >= 0;
      SCOPED_TRACE(std::to_string(buckets) + " buckets, step " + std::to_string(step) + " op " +
                   std::to_string(op) + " key " + Describe(key.get()));
      switch (op) {
        case 0:
          ASSERT_EQ(!present, map.Add(key.get(), value.get()));
          if (!present) model.Insert(key, value);
          break;
        case 1:
          map.Set(key.get(), value.get());
          if (present) {
            auto& e = model.buckets[found.first][found.second];
            e.key = key;
            e.value = value;
          } else {
            model.Insert(key, value);
          }
          break;
        case 2:
          ASSERT_EQ(present, map.Replace(key.get(), value.get()));
          if (present)
            model.buckets[found.first][found.second].value = value;
          else
            model.Insert(key, value);
          break;
        case 3:
        case 4:
          ASSERT_EQ(present, map.Delete(key.get()));
          if (present) model.buckets[found.first].erase(model.buckets[found.first].begin() + found.second);
          break;
        case 5:
          // Old map text can hold a key twice; the first in bucket order is the one found.
          map.InsertUnchecked(key.get(), value.get());
          model.Insert(key, value);
          break;
        default: {
          CDS_KeyMapEntry* e = map.Find(key.get());
          ASSERT_EQ(present, e != nullptr);
          if (present) {
            EXPECT_EQ(Describe(model.buckets[found.first][found.second].value.get()), Describe(&e->value));
          }
        }
      }
      if (step % 97 == 0 || step == steps - 1) {
        ASSERT_EQ(model.Order(), MapOrder(map));
        for (const TestValue& k : pool) {
          auto f = model.Find(k.get());
          CDS_KeyMapEntry* e = map.Find(k.get());
          ASSERT_EQ(f.second >= 0, e != nullptr) << Describe(k.get());
          if (e != nullptr) {
            EXPECT_EQ(Describe(model.buckets[f.first][f.second].value.get()), Describe(&e->value));
          }
        }
      }
    }
    // The text holds the entries in bucket order: a map built straight from the model's order writes the same.
    CDS_KeyMap rebuilt(static_cast<int32_t>(buckets));
    for (const auto& b : model.buckets)
      for (const auto& e : b) rebuilt.InsertUnchecked(e.key.get(), e.value.get());
    EXPECT_EQ(TakeText(rebuilt.WriteText()), TakeText(map.WriteText()));
    CDS_KeyMap copy(static_cast<int32_t>(buckets));
    copy.CopyFrom(&map);
    EXPECT_EQ(MapOrder(map), MapOrder(copy));
    map.ClearValues();
    for (const TestValue& k : pool) EXPECT_EQ(nullptr, map.Find(k.get()));
    EXPECT_TRUE(map.Add(pool[0].get(), pool[1].get()));
    EXPECT_NE(nullptr, map.Find(pool[0].get()));
  }
}

TEST_F(LookupOrderModelTest, MapAgreesWithTheBucketWalkOverRandomOperations) {
  CheckMapAgainstModel(KeyPool(), 0, 4000);
}

// Distinct strings whose CRC-32 is the same share an index slot; a few hundred keys fill
// several storage blocks, and deletes make the map take removed places again.
TEST_F(LookupOrderModelTest, MapAgreesWithTheBucketWalkWithCollidingAndManyKeys) {
  std::vector<TestValue> pool;
  for (const char* k : {"1fdc0ee9", "5fb19e8e", "78a20e07", "b853f23b", "c8dfece5", "57850f34"}) pool.emplace_back(k);
  ASSERT_EQ(CDS_KeyMap::HashKey(pool[0].get()), CDS_KeyMap::HashKey(pool[1].get()));
  ASSERT_EQ(CDS_KeyMap::HashKey(pool[2].get()), CDS_KeyMap::HashKey(pool[3].get()));
  ASSERT_EQ(CDS_KeyMap::HashKey(pool[4].get()), CDS_KeyMap::HashKey(pool[5].get()));
  for (int i = 0; i < 300; ++i) pool.emplace_back("many" + std::to_string(i));
  for (int i = 0; i < 30; ++i) pool.emplace_back(i * 0.25);
  CheckMapAgainstModel(pool, 17, 12000);
}

std::vector<std::string> Describe(const ScriptValue* records, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(Describe(&records[i]));
  return out;
}

std::vector<std::string> Describe(const std::vector<TestValue>& records) {
  std::vector<std::string> out;
  for (const TestValue& v : records) out.push_back(Describe(v.get()));
  return out;
}

TEST_F(LookupOrderModelTest, PriorityQueueAgreesWithTheScanOverRandomOperations) {
  struct Mix {
    const char* name;
    int distinctPriorities;  // priorities drawn from 0 .. this - 1 (halves)
    int nearTiePercent;      // a priority nudged by less than the precision
    int oddPercent;          // a string, NaN, infinity, bool or int32 priority
    double precision;
  };
  const std::vector<Mix> mixes = {
      {"distinct numbers", 1 << 20, 0, 0, 1e-7},       {"many exact ties", 6, 0, 0, 1e-7},
      {"near ties", 40, 30, 0, 1e-7},                 {"odd kinds now and then", 200, 5, 3, 1e-7},
      {"zero precision", 30, 20, 0, 0.0},             {"wide precision", 400, 0, 0, 3.0},
      {"negative precision", 20, 0, 0, -1.0},          {"a few exact ties each", 300, 0, 0, 1e-7},
  };
  for (const Mix& mix : mixes) {
    std::mt19937 rng(12345);
    const double saved = g_DSPrecision;
    g_DSPrecision = mix.precision;
    CDS_Priority queue;
    // Today's priority queue: two parallel arrays, searched from the front.
    PriorityArrayModel model;
    auto priorityFor = [&]() -> TestValue {
      if (static_cast<int>(rng() % 100) < mix.oddPercent) {
        switch (rng() % 5) {
          case 0: return TestValue("p" + std::to_string(rng() % 10));
          case 1: return TestValue(std::nan(""));
          case 2: return TestValue(rng() % 2 ? INFINITY : -INFINITY);
          case 3: return TestValue::Bool(rng() % 2 != 0);
          default: return TestValue::Int32(static_cast<int32_t>(rng() % 10));
        }
      }
      double p = static_cast<double>(rng() % static_cast<uint32_t>(mix.distinctPriorities)) * 0.5;
      if (static_cast<int>(rng() % 100) < mix.nearTiePercent) p += (rng() % 2 ? 1 : -1) * 4e-8;
      return TestValue(p);
    };
    for (int step = 0; step < 6000; ++step) {
      int op = static_cast<int>(rng() % 10);
      // Mostly growing for the first half, mostly shrinking after, so sizes cross the small-queue scan.
      if (step > 3000 && op < 3) op = 6;
      TestValue value(static_cast<int>(rng() % 300));
      SCOPED_TRACE(std::string(mix.name) + ", step " + std::to_string(step) + " op " + std::to_string(op));
      switch (op) {
        case 0:
        case 1:
        case 2:
        case 3: {
          TestValue p = priorityFor();
          queue.Add(value.get(), p.get());
          model.Add(value, p);
          break;
        }
        case 4: {
          TestValue p = priorityFor();
          queue.ChangePriority(value.get(), p.get());
          model.ChangePriority(value, p);
          break;
        }
        case 5: {
          queue.DeleteValue(value.get());
          model.DeleteValue(value);
          break;
        }
        default: {
          int sign = rng() % 2 ? -1 : 1;
          bool take = op >= 8;
          if (model.values.empty()) {
            ASSERT_EQ(nullptr, sign < 0 ? queue.FindMin() : queue.FindMax());
            break;
          }
          int best = model.Best(sign);
          const std::string expected = Describe(model.values[best].get());
          if (take) {
            TestValue out;
            if (sign < 0)
              queue.DeleteMin(out.get());
            else
              queue.DeleteMax(out.get());
            ASSERT_EQ(expected, Describe(out.get()));
            model.RemoveAt(best);
          } else {
            ScriptValue* found = sign < 0 ? queue.FindMin() : queue.FindMax();
            ASSERT_NE(nullptr, found);
            ASSERT_EQ(expected, Describe(found));
          }
        }
      }
      ASSERT_EQ(static_cast<int32_t>(model.values.size()), queue.GetSize());
      if (step % 53 == 0) {
        const CDS_Priority& q = queue;
        ASSERT_EQ(Describe(model.values), Describe(q.Values(), q.GetSize()));
        ASSERT_EQ(Describe(model.priorities), Describe(q.Priorities(), q.GetSize()));
      }
    }
    EXPECT_EQ(model.Text(), TakeText(queue.WriteText())) << mix.name;
    g_DSPrecision = saved;
  }
}

// Copies, swaps, text round trips and writes through the priority array all leave a queue
// whose minimum is still the scan's.
TEST_F(LookupOrderModelTest, PriorityQueueKeepsTheScanResultAcrossWholeQueueChanges) {
  CDS_Priority a, b;
  for (int i = 0; i < 40; ++i) {
    TestValue v(i), p((i * 17) % 23);
    a.Add(v.get(), p.get());
    TestValue w(100 + i), q(i % 5);
    b.Add(w.get(), q.get());
  }
  EXPECT_EQ("0", Describe(a.FindMin()));  // priority 0 first at position 0
  EXPECT_EQ("100", Describe(b.FindMin()));
  EXPECT_EQ("104", Describe(b.FindMax()));  // priority 4 first at position 4
  a.Swap(&b);
  EXPECT_EQ("100", Describe(a.FindMin()));
  EXPECT_EQ("0", Describe(b.FindMin()));
  a.Priorities()[0].real = 50;  // position 0 now the highest priority
  EXPECT_EQ("100", Describe(a.FindMax()));
  EXPECT_EQ("105", Describe(a.FindMin()));
  CDS_Priority copy;
  copy.CopyFrom(&a);
  EXPECT_EQ("105", Describe(copy.FindMin()));
  CDS_Priority read;
  std::string text = TakeText(a.WriteText());
  ASSERT_EQ(DS_TEXT_OK, read.ReadText(text.c_str(), false));
  EXPECT_EQ("105", Describe(read.FindMin()));
  EXPECT_EQ("100", Describe(read.FindMax()));
  TestValue out;
  read.DeleteMin(out.get());
  EXPECT_EQ("105", Describe(out.get()));
  EXPECT_EQ("110", Describe(read.FindMin()));
}

}  // namespace
