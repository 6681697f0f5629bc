// Counting the runner's made-and-freed things around every test (see alive_check.h).
#include "support/alive_check.h"

#include <gtest/gtest.h>

#include "ds/ds_tables.h"
#include "io/buffer_table.h"
#include "object/js_object.h"
#include "object/property_map.h"
#include "object/script_object_table.h"
#include "particle/particle.h"
#include "value/alive_counts.h"

namespace {
int64_t Strings() { return g_AliveStrings.load(std::memory_order_relaxed); }
int64_t Arrays() { return g_AliveArrays.load(std::memory_order_relaxed); }
int64_t Objects() { return ObjectTable_Registered(); }
int64_t ValueNodes() { return ScriptValuePool_InUse(); }

// What a script makes by id: each table's occupied slots (the tables are a few dozen slots in a
// test, so a walk costs nothing).
template <int32_t kKind>
int64_t Structures() {
  const DSIdTable* t = DSTable_Of(kKind);
  int64_t n = 0;
  for (int32_t i = 0; t && i < t->count; ++i) n += t->items[i] != nullptr;
  return n;
}
int64_t Buffers() {
  int64_t n = 0;
  for (int i = 0; i < Buffer_TableCapacity(); ++i) n += Buffer_Get(i) != nullptr;
  return n;
}
int64_t ParticleSystems() {
  int64_t n = 0;
  for (int32_t i = 0; i < ParticleSystem_Count(); ++i) n += ParticleSystem_Exists(i);
  return n;
}
int64_t ParticleTypes() {
  int64_t n = 0;
  for (int32_t i = 0; i < ParticleType_Count(); ++i) n += ParticleType_Exists(i);
  return n;
}

class AliveCheck : public testing::EmptyTestEventListener {
  // The one owner exempt: the object runtime's table of the names nearly every object shares keeps
  // one string each for the process (no run's end frees them, as objects made later share them).
  // It is made before the first test rather than by whichever test first names a property.
  void OnTestProgramStart(const testing::UnitTest&) override { JS_PrepareSharedTexts(); }
  void OnTestStart(const testing::TestInfo&) override {
    before_ = AliveCheck_Snapshot();
    if (AliveCheck_TestStarts) AliveCheck_TestStarts();
  }
  // Called once the fixture is destroyed, with the test still current, so a failure added here
  // is the test's own.
  void OnTestEnd(const testing::TestInfo& test) override {
    if (AliveCheck_TestEnds) AliveCheck_TestEnds();
    if (AliveCheck_SuiteNotChecked && AliveCheck_SuiteNotChecked(test.test_suite_name())) return;
    const std::string grown = AliveCheck_Grown(before_, AliveCheck_Snapshot());
    if (!grown.empty())
      ADD_FAILURE() << "the test left alive what it made and never let go (" << grown
                    << "): release each value, free each call's locals, end the game it started";
  }
  std::vector<int64_t> before_;
};
}  // namespace

const std::vector<AliveKind>& AliveCheck_Kinds() {
  static const std::vector<AliveKind> kinds = {
      {"strings", Strings},
      {"arrays", Arrays},
      {"script objects", Objects},
      {"property nodes", ValueNodes},
      {"maps", Structures<DS_TYPE_MAP>},
      {"lists", Structures<DS_TYPE_LIST>},
      {"stacks", Structures<DS_TYPE_STACK>},
      {"queues", Structures<DS_TYPE_QUEUE>},
      {"grids", Structures<DS_TYPE_GRID>},
      {"priority queues", Structures<DS_TYPE_PRIORITY>},
      {"buffers", Buffers},
      {"particle systems", ParticleSystems},
      {"particle types", ParticleTypes}};
  return kinds;
}

std::vector<int64_t> AliveCheck_Snapshot() {
  std::vector<int64_t> now;
  for (const AliveKind& k : AliveCheck_Kinds()) now.push_back(k.count());
  return now;
}

std::string AliveCheck_Grown(const std::vector<int64_t>& before, const std::vector<int64_t>& after) {
  std::string text;
  for (size_t i = 0; i < AliveCheck_Kinds().size() && i < before.size() && i < after.size(); ++i) {
    if (after[i] <= before[i]) continue;
    if (!text.empty()) text += ", ";
    text += std::string(AliveCheck_Kinds()[i].name) + ": +" + std::to_string(after[i] - before[i]);
  }
  return text;
}

void AliveCheck_Install() {
  testing::UnitTest::GetInstance()->listeners().Append(new AliveCheck);
}
