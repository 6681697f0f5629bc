// The sections a profiled frame of the frame loop holds: each compiled event handler under the
// step, timed as a piece of bytecode is, the room's drawing and the present.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "code/frame_profiler.h"
#include "support/test_host.h"

namespace {

constexpr uint32_t kDoAStep = 6u << 28 | 21, kDrawRoom = 6u << 28 | 12, kEndFrame = 6u << 28 | 26;

ScriptValue* StepHandler(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return result; }
ScriptValue* DrawHandler(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) { return result; }

// The children of a node, by key.
std::vector<uint32_t> Children(const std::vector<CFrameProfiler::Node>& nodes, int32_t node) {
  std::vector<uint32_t> keys;
  for (int32_t c = nodes[static_cast<size_t>(node)].firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling)
    keys.push_back(nodes[static_cast<size_t>(c)].key);
  return keys;
}
int32_t Child(const std::vector<CFrameProfiler::Node>& nodes, int32_t node, uint32_t key) {
  for (int32_t c = nodes[static_cast<size_t>(node)].firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling)
    if (nodes[static_cast<size_t>(c)].key == key) return c;
  return -1;
}

TEST(FrameProfileSections, CompiledHandlersSitUnderTheStepAndTheDrawingAndThePresentAreTimed) {
  TestGame game;
  const int32_t step = game.AddCode("gml_Object_oTimed_Step_0", StepHandler);
  const int32_t draw = game.AddCode("gml_Object_oTimed_Draw_0", DrawHandler);
  const int32_t object = game.AddObject("oTimed");
  game.On(object, 3, 0, step);
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rTimed");
  game.Place(room, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  g_FrameProfiler.Start(nullptr, 0);
  g_FrameProfiler.SetEnabled(true);
  host.Step(2);
  CFrameProfiler::FrameData data;
  ASSERT_TRUE(g_FrameProfiler.TakeFrameData(&data));
  g_FrameProfiler.Shutdown();
  EXPECT_EQ(data.frameCount, 2);
  const std::vector<CFrameProfiler::Node>& nodes = data.nodes;
  const int32_t doAStep = Child(nodes, 0, kDoAStep);
  ASSERT_GE(doAStep, 0);
  const int32_t stepNode = Child(nodes, doAStep, 1u << 28 | static_cast<uint32_t>(step));
  ASSERT_GE(stepNode, 0) << "the step handler is not under the step";
  EXPECT_EQ(nodes[static_cast<size_t>(stepNode)].calls, 2u);
  // The draw event runs inside the room's drawing, which is part of the step.
  const int32_t drawRoom = Child(nodes, doAStep, kDrawRoom);
  ASSERT_GE(drawRoom, 0);
  const int32_t drawNode = Child(nodes, drawRoom, 1u << 28 | static_cast<uint32_t>(draw));
  ASSERT_GE(drawNode, 0) << "the draw handler is not under the room's drawing";
  EXPECT_EQ(nodes[static_cast<size_t>(drawNode)].calls, 2u);
  // The present comes after the step, at the top of the frame.
  const std::vector<uint32_t> top = Children(nodes, 0);
  EXPECT_NE(std::find(top.begin(), top.end(), kEndFrame), top.end());
}

}  // namespace
