// Every setter the builtin table pairs with a getter, set and read back. The pairs come from the
// table itself: "<family>_set_<field>" beside "<family>_get_<field>", or "<family>_<field>" beside
// "<family>_get_<field>" when the first takes one argument more (the layer builtins' own form). A
// family's test names how to make the thing its builtins act on (the handles), and the sweep sets
// each field away from what it holds and back, and reads every other field of the same thing after
// each step: a setter that writes nothing, writes a field beside its own, or changes the value on
// the way fails its row, and a pair the family's test does not know fails the test, so a pair added
// to the table is never left out.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "support/builtin_harness.h"

struct SetGetPair {
  std::string set, get;
};

// The pairs of the table whose setter's name starts with `prefix`, in table order.
inline std::vector<SetGetPair> SetGetPairsOf(const std::string& prefix) {
  std::vector<SetGetPair> pairs;
  std::set<std::string> seen;
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const BuiltinEntry* setter = BuiltinTable_Entry(i);
    if (!setter || !setter->body) continue;
    const std::string name = setter->name;
    if (name.compare(0, prefix.size(), prefix) != 0 || seen.count(name)) continue;
    std::string getter;
    const size_t at = name.find("_set_");
    if (at != std::string::npos) {
      getter = name.substr(0, at) + "_get_" + name.substr(at + 5);
    }
    const int g = getter.empty() ? -1 : BuiltinTable_Find(getter.c_str());
    if (g >= 0) {
      pairs.push_back({name, getter});
      seen.insert(name);
      continue;
    }
    // "<family>_<field>" with "<family>_get_<field>": split at each underscore in turn.
    for (size_t cut = name.find('_'); cut != std::string::npos; cut = name.find('_', cut + 1)) {
      const std::string other = name.substr(0, cut) + "_get_" + name.substr(cut + 1);
      const int o = BuiltinTable_Find(other.c_str());
      if (o < 0) continue;
      const BuiltinEntry* get = BuiltinTable_Entry(o);
      if (setter->argumentCount >= 0 && get->argumentCount >= 0 && setter->argumentCount == get->argumentCount + 1) {
        pairs.push_back({name, other});
        seen.insert(name);
      }
      break;
    }
  }
  return pairs;
}

// How a family's builtins are called on one thing: the handles every getter of the kind takes
// first, made anew for each kind; `kind` names which thing a pair acts on (a pair of no kind the
// test knows fails). Values the sweep should set instead of its own choice, by setter, go in
// `values` (each value is set in turn, then the field is put back).
struct SetGetFamily {
  std::function<std::string(const SetGetPair&)> kind;
  std::function<std::vector<TestValue>(const std::string& kind)> make;
  std::map<std::string, std::vector<TestValue>> values;
  // A setter that answers the changed thing instead of changing it (a tile word): the getters then
  // read the answer.
  std::set<std::string> answersTheThing;
  // Where the value goes among the handles, by setter, when not last (a tile map's cell at a pixel).
  std::map<std::string, size_t> valueAt;
  // The instance the builtins run as (a body's fixtures are its own).
  CInstance* self = nullptr;
};

inline bool SetGetSame(const TestValue& a, const TestValue& b) {
  const bool aText = a.Kind() == KIND_STRING, bText = b.Kind() == KIND_STRING;
  if (aText || bText) return aText == bText && a.Text() == b.Text();
  // Whole numbers exactly (an index, a colour, a mask off by one); fractions as far as a field kept
  // in single precision holds them.
  const double x = a.Real(), y = b.Real();
  if (x == y || (std::isnan(x) && std::isnan(y))) return true;
  if (std::trunc(x) == x || std::trunc(y) == y) return false;
  return std::fabs(x - y) <= 1e-6 * std::fmax(1.0, std::fabs(x));
}

inline std::string SetGetShow(const TestValue& v) {
  if (v.Kind() == KIND_STRING) return "\"" + v.Text() + "\"";
  return std::to_string(v.Real());
}

// A value away from `now`: 1 for 0, 0 for 1, half of any other figure (a whole one's whole half, or
// 0 when that is the same),
// and a text of its own for a text.
inline TestValue SetGetAway(const TestValue& now) {
  if (now.Kind() == KIND_STRING) return TestValue(now.Text() + " and more");
  const double c = now.Real();
  if (c == 0) return TestValue(1.0);
  if (c == 1) return TestValue(0.0);
  if (std::trunc(c) != c) return TestValue(c / 2);
  const double half = std::trunc(c / 2);
  return TestValue(half != c ? half : 0.0);
}

inline void ExpectEachPairSetsAndReadsBack(const std::vector<SetGetPair>& pairs, const SetGetFamily& family) {
  ASSERT_FALSE(pairs.empty()) << "the table holds no pair of this family";
  std::map<std::string, std::vector<SetGetPair>> byKind;
  for (const SetGetPair& p : pairs) {
    const std::string k = family.kind(p);
    if (k.empty()) {
      ADD_FAILURE() << p.set << " / " << p.get << " is a pair this test does not know how to call";
      continue;
    }
    byKind[k].push_back(p);
  }
  for (const auto& [kind, kindPairs] : byKind) {
    std::vector<TestValue> thing = family.make(kind);
    auto get = [&](const SetGetPair& p) {
      return CallBuiltin(family.self, family.self, p.get.c_str(), std::vector<TestValue>(thing));
    };
    auto readAll = [&] {
      std::vector<TestValue> out;
      for (const SetGetPair& p : kindPairs) out.push_back(get(p));
      return out;
    };
    for (size_t i = 0; i < kindPairs.size(); ++i) {
      const SetGetPair& p = kindPairs[i];
      const std::vector<TestValue> before = readAll();
      // A setter that takes no more arguments than its getter sets its field to true (a tile word
      // made empty): once called, the getter reads 1, and the other fields may follow from it.
      const BuiltinEntry* setter = BuiltinTable_Entry(BuiltinTable_Find(p.set.c_str()));
      const BuiltinEntry* getter = BuiltinTable_Entry(BuiltinTable_Find(p.get.c_str()));
      const bool takesNoValue = setter->argumentCount >= 0 && setter->argumentCount <= getter->argumentCount;
      std::vector<TestValue> tries;
      const auto given = family.values.find(p.set);
      if (given != family.values.end()) {
        tries = given->second;
      } else {
        tries.push_back(SetGetAway(before[i]));
      }
      if (takesNoValue) {
        tries = {TestValue(1.0)};
      } else {
        tries.push_back(before[i]);
      }
      for (const TestValue& v : tries) {
        std::vector<TestValue> args(thing);
        const auto at = family.valueAt.find(p.set);
        if (!takesNoValue)
          args.insert(at != family.valueAt.end() ? args.begin() + static_cast<long>(at->second) : args.end(), v);
        const TestValue answer = CallBuiltin(family.self, family.self, p.set.c_str(), args);
        if (family.answersTheThing.count(p.set)) thing.front() = answer;
        const std::vector<TestValue> after = readAll();
        for (size_t j = 0; j < kindPairs.size(); ++j) {
          if (j == i) {
            EXPECT_TRUE(SetGetSame(after[j], v))
                << p.set << "(" << SetGetShow(v) << ") then " << p.get << " reads " << SetGetShow(after[j]);
          } else if (!takesNoValue) {
            EXPECT_TRUE(SetGetSame(after[j], before[j]))
                << p.set << "(" << SetGetShow(v) << ") moved " << kindPairs[j].get << " from "
                << SetGetShow(before[j]) << " to " << SetGetShow(after[j]);
          }
        }
      }
    }
  }
}
