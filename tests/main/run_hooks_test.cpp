// The hooks a running game installs for the layers below: each one the lower layer calls must be
// there once the game's hooks are in, or the layer quietly skips what it stands for (a skeleton's
// animation-update event never raised, a colliding instance left where its path was). Asked in a
// fresh copy of this program, so that no earlier test's hooks stand in for them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "main/runner_hooks.h"
#include "room/collision_pass.h"
#include "sprite/sprite_skeleton.h"
#include "support/fresh_process.h"

namespace {

TEST(RunHooks, EveryHookALowerLayerCallsIsInstalled) {
  if (FreshProcessArgument()) {
    g_SkeletonGameSpeed = nullptr;
    g_SkeletonAnimationUpdate = nullptr;
    g_CollisionAdvancePath = nullptr;
    Runner_InstallRunHooks();
    const int missing = (g_SkeletonGameSpeed ? 0 : 1) | (g_SkeletonAnimationUpdate ? 0 : 2) |
                        (g_CollisionAdvancePath ? 0 : 4);
    std::_Exit(missing);
  }
  EXPECT_EQ(0, RunTestInFreshProcess("run hooks")) << "1: game speed, 2: animation update, 4: path advance";
}

}  // namespace
