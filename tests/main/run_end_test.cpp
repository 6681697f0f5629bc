// What a run leaves of the things a game makes when it ends: every kind the alive check counts
// comes back to where it was, but for the data structures and buffers, which outlive a run as the
// script's own until it destroys them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds/ds_tables.h"
#include "io/buffer_table.h"
#include "object/global_object.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "support/alive_check.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "value/ref_array.h"

namespace {

size_t HeapKind() {
  size_t i = 0;
  while (i < AliveCheck_Kinds().size() && std::string(AliveCheck_Kinds()[i].name) != "runner heap blocks") ++i;
  return i;
}

TEST(RunEnd, EveryCountedKindComesBackButWhatOutlivesTheRun) {
  const std::vector<int64_t> before = AliveCheck_Snapshot();
  {
    TestGame game;
    game.desc.header.infoFlags |= 0x8000;  // the object runtime, so structs and prototypes are made
    game.AddRoom("rRoom");
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    CallBuiltin("part_system_create", {});
    CallBuiltin("part_type_create", {});
    // A struct holding a text and an array, kept by a global.
    LMObjectBase* kept = JS_NewOrdinaryObject();
    TestValue text("kept by a global's struct");
    JS_PutValue(kept, &text.v, "text", false);
    TestValue array;
    ScriptValue_ElementForWrite(&array.v, 2)->real = 3;
    JS_PutValue(kept, &array.v, "array", false);
    ScriptValue held;
    ScriptValue_InitUndefined(&held);
    held.obj = kept;
    held.kind = KIND_OBJECT;
    JS_PutValue(g_pGlobal, &held, "kept", false);
    // The script's own: one list, one map and one buffer, holding numbers only.
    const TestValue list = CallBuiltin("ds_list_create", {});
    CallBuiltin("ds_list_add", {list, 1});
    const TestValue map = CallBuiltin("ds_map_create", {});
    CallBuiltin("ds_map_add", {map, 1, 2});
    CallBuiltin("buffer_create", {16, 1, 1});
    host.Step(1);
    host.End();
  }
  const std::vector<int64_t> ended = AliveCheck_Snapshot();
  DS_FreeAll();
  Buffer_DeleteAll();
  const std::vector<int64_t> freed = AliveCheck_Snapshot();
  EXPECT_EQ("", AliveCheck_Grown(before, freed));
  // What the run left is the script's three and the heap blocks they hold, nothing more.
  const size_t heap = HeapKind();
  ASSERT_LT(heap, ended.size());
  EXPECT_GT(ended[heap], freed[heap]);
  EXPECT_EQ("runner heap blocks: +" + std::to_string(ended[heap] - freed[heap]) + ", maps: +1, lists: +1, buffers: +1",
            AliveCheck_Grown(freed, ended));
}

}  // namespace
