// Replays the object-runtime text fuzzer's seeds under the sanitizers and checks what they give.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "object/js_radix_date.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/object_text_fuzz_body.h"

namespace {

TEST(ObjectTextCorpus, SeedsParseAsTheyShould) {
  const double day = 86400000.0;
  const struct {
    const char* seed;
    double date;
    size_t codePoints;
    int members;
  } cases[] = {
      {"date_month_13", JS_MakeDay(2018, 0, 1) * day, 7, -1},
      {"date_offset", JS_MakeDay(2017, 8, 21) * day + 30600250, 29, -1},
      {"json_internal_name", 0, 88, 0},  // its one member is named like an internal property
      {"json_members", 0, 49, 3},  // the null member is left out
      {"json_nested", 0, 43, 1},
      {"utf8_cut", 0, 3, -1},
  };
  const bool wasOn = g_ObjectRuntimeOn;
  object_text_fuzz::Prepare();
  // The objects the conversions make are let go at the end; the program's own are left alone.
  std::set<LMObjectBase*> before;
  for (int32_t i = 0; i < ObjectTable_Capacity(); ++i)
    if (LMObjectBase* o = ObjectTable_At(i)) before.insert(o);
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("object_text");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    object_text_fuzz::Outcome o = object_text_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size(), false);
    EXPECT_EQ(cases[i].date, o.date);
    EXPECT_EQ(cases[i].codePoints, o.codePoints);
    EXPECT_EQ(cases[i].members, o.members);
  }
  for (int32_t i = 0; i < ObjectTable_Capacity(); ++i)
    if (LMObjectBase* o = ObjectTable_At(i); o && !before.count(o)) LMObjectBase_Free(o);
  g_ObjectRuntimeOn = wasOn;
}

}  // namespace
