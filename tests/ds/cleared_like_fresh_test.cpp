// A structure emptied by its clear builtin must be indistinguishable from one just made: whatever
// it held before (values of every kind, a priority that cannot be ordered, a queue moved along, a
// list sorted) must leave no trace in anything a script can read afterwards. The readers come
// from the builtin table itself, every `ds_<kind>_...` the group registers, so a builtin added
// later is compared too, and the kinds come from the registered clear builtins, checked against
// the id tables the runner keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace cleared_like_fresh {

class ClearedLikeFresh : public DSTest {
 public:
  size_t ErrorCount() const { return Errors().size(); }
  size_t LineCount() const { return ScriptLines().size() + MainLines().size(); }
};

// Builtins not run on both sides: they make, free, copy or read from structures by id (the two
// sides' ids differ), nest other structures, reach files, or draw on the shared random sequence.
bool Skipped(const std::string& name) {
  for (const char* part : {"_create", "_destroy", "_copy", "_read", "_clear", "_shuffle", "_secure_", "_mark_as_",
                           "_add_list", "_add_map", "_replace_list", "_replace_map", "_grid_region"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

// Every registered builtin of the kind's prefix, in registration order, the skipped ones left out.
std::vector<const BuiltinEntry*> KindBuiltins(const std::string& prefix) {
  std::vector<const BuiltinEntry*> out;
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const BuiltinEntry* e = BuiltinTable_Entry(i);
    const std::string name = e->name;
    if (name.rfind(prefix, 0) == 0 && !Skipped(name)) out.push_back(e);
  }
  return out;
}

// Arguments after the id: small figures and a text, so that positions, cells and keys hit
// what the fill put there.
TestValue Pool(size_t i) {
  switch (i % 5) {
    case 0: return TestValue(1);
    case 1: return TestValue(0);
    case 2: return TestValue("b");
    case 3: return TestValue(2);
    default: return TestValue(1);
  }
}

struct Kind {
  std::string name;  // map, list, ...
  std::vector<TestValue> createArgs;
  std::vector<TestValue> clearArgs;  // after the id
  std::vector<std::vector<TestValue>> fill;  // calls of `fillBuiltin`, arguments after the id
  std::string fillBuiltin;
  std::vector<TestValue> dirt;  // one more fill call only the cleared side had before its clear
};

// How each kind is made and filled; the readers themselves are not listed here.
std::map<std::string, Kind> KindsByName() {
  std::map<std::string, Kind> k;
  k["list"] = {"list", {}, {}, {{3}, {"a"}, {1}, {2.5}}, "ds_list_add", {"z"}};
  k["map"] = {"map", {}, {}, {{"a", 1}, {1, "b"}, {"b", 2}, {2, 0}}, "ds_map_add", {"z", 9}};
  k["stack"] = {"stack", {}, {}, {{3}, {"a"}, {1}, {2.5}}, "ds_stack_push", {"z"}};
  k["queue"] = {"queue", {}, {}, {{3}, {"a"}, {1}, {2.5}}, "ds_queue_enqueue", {"z"}};
  k["priority"] = {"priority", {}, {}, {{"a", 3}, {1, 1}, {"b", 2}, {2, 1}}, "ds_priority_add", {"z", "unordered"}};
  k["grid"] = {"grid", {3, 2}, {0}, {{0, 0, "a"}, {1, 0, 2}, {2, 1, 1}, {0, 1, "b"}}, "ds_grid_set", {1, 1, 7}};
  return k;
}

std::vector<TestValue> WithId(const TestValue& id, const std::vector<TestValue>& rest) {
  std::vector<TestValue> args{id};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// Fills the structure, then runs every reader once, each with the id and arguments from the pool
// up to its declared count; one line a call: its name, what it returned and how many run-time
// errors and console lines it gave.
std::vector<std::string> Transcript(ClearedLikeFresh* test, const Kind& kind, const TestValue& id,
                                    const std::vector<const BuiltinEntry*>& readers) {
  std::vector<std::string> lines;
  for (const auto& f : kind.fill) CallBuiltin(kind.fillBuiltin.c_str(), WithId(id, f));
  for (const BuiltinEntry* e : readers) {
    const int count = e->argumentCount < 0 ? 3 : e->argumentCount;
    std::vector<TestValue> args{id};
    for (int i = 1; i < count; ++i) args.push_back(Pool(static_cast<size_t>(i) + lines.size()));
    const size_t errorsBefore = test->ErrorCount(), linesBefore = test->LineCount();
    const TestValue result = CallBuiltin(e->name, args);
    // A queue's text holds every slot up to its capacity, the unused ones past the tail as they
    // lie (zero in a new array, emptied records in a reused one); reading it back gives the same
    // queue either way, so only its header (kind, tail, head, capacity) is compared.
    const bool slotsAsTheyLie = std::string(e->name) == "ds_queue_write";
    lines.push_back(std::string(e->name) + " -> " +
                    (slotsAsTheyLie ? result.Text().substr(0, 32) : Describe(result.get())) + " errors +" +
                    std::to_string(test->ErrorCount() - errorsBefore) + " lines +" +
                    std::to_string(test->LineCount() - linesBefore));
  }
  return lines;
}

TEST_F(ClearedLikeFresh, EveryKindClearedReadsAsOneJustMade) {
  std::map<std::string, Kind> kinds = KindsByName();
  // The kinds from what the group registers: one clear builtin a kind.
  std::vector<std::string> registered;
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const std::string name = BuiltinTable_Entry(i)->name;
    const size_t end = name.size() - std::strlen("_clear");
    if (name.rfind("ds_", 0) == 0 && name.size() > 9 && name.compare(end, std::string::npos, "_clear") == 0)
      registered.push_back(name.substr(3, end - 3));
  }
  int tables = 0;
  for (int32_t code = -2; code < 64; ++code) tables += DSTable_Of(code) != nullptr ? 1 : 0;
  EXPECT_EQ(static_cast<int>(registered.size()), tables) << "a kind with a table has no clear builtin";
  for (const std::string& name : registered) {
    SCOPED_TRACE(name);
    auto found = kinds.find(name);
    ASSERT_NE(found, kinds.end()) << "no way to fill ds_" << name << " here";
    const Kind& kind = found->second;
    const std::string prefix = "ds_" + name + "_";
    const std::vector<const BuiltinEntry*> readers = KindBuiltins(prefix);
    ASSERT_GT(readers.size(), 3u);
    const std::string create = prefix + "create", clear = prefix + "clear";

    const TestValue fresh = CallBuiltin(create.c_str(), kind.createArgs);
    const std::vector<std::string> expected = Transcript(this, kind, fresh, readers);

    // The other side is used hard first: filled, read (which also deletes, sorts and pops),
    // filled again with one more entry, then cleared.
    const TestValue used = CallBuiltin(create.c_str(), kind.createArgs);
    Transcript(this, kind, used, readers);
    for (const auto& f : kind.fill) CallBuiltin(kind.fillBuiltin.c_str(), WithId(used, f));
    CallBuiltin(kind.fillBuiltin.c_str(), WithId(used, kind.dirt));
    if (name == "grid") CallBuiltin("ds_grid_resize", {used, kind.createArgs[0], kind.createArgs[1]});
    CallBuiltin(clear.c_str(), WithId(used, kind.clearArgs));

    const std::vector<std::string> got = Transcript(this, kind, used, readers);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "call " << i;
  }
}

}  // namespace cleared_like_fresh
