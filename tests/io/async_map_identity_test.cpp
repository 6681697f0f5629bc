// The result map of an asynchronous event is freed after the event only while it is still the
// map made for it.
#include <gtest/gtest.h>

#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "io/async_map.h"
#include "main/runner_hooks.h"

namespace {

int32_t g_Replacement = -1;

void DestroyAndReplace(int) {
  DS_Map_Destroy(g_AsyncLoad);
  g_Replacement = DS_Map_Create();  // takes the freed id
  DS_Map_AddReal(g_Replacement, "kept", 1);
}

void Keep(int) {}

class AsyncMapIdentity : public testing::Test {
 protected:
  void SetUp() override { Runner_InstallHooks(); }
  void TearDown() override {
    Async_SetEventDispatch(nullptr);
    Async_DeleteAll();
    if (DS_Map_Get(g_Replacement)) DS_Map_Destroy(g_Replacement);
    g_Replacement = -1;
  }
};

TEST_F(AsyncMapIdentity, AMapTheGameDestroyedAndWhoseIdWasTakenAgainIsLeftAlone) {
  const int32_t map = DS_Map_Create();
  Async_PostEvent(map, 69);
  Async_SetEventDispatch(DestroyAndReplace);
  Async_ProcessRequests();
  ASSERT_EQ(map, g_Replacement);
  ASSERT_NE(nullptr, DS_Map_Get(g_Replacement));
  EXPECT_EQ(1, DS_Map_Get(g_Replacement)->GetSize());
}

TEST_F(AsyncMapIdentity, AMapTheGameLeftIsFreedAfterItsEvent) {
  const int32_t map = DS_Map_Create();
  Async_PostEvent(map, 69);
  Async_SetEventDispatch(Keep);
  Async_ProcessRequests();
  EXPECT_EQ(nullptr, DS_Map_Get(map));
}

}  // namespace
