// Drawing tests on the recording device: the vertices each draw call handed over.
#pragma once
#include <cstring>
#include <vector>

#include "graphics/draw_colour.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "recording_fixture.h"
#include "support/run_error_capture.h"

class DrawTest : public RecordingTest {
 protected:
  RunErrorCapture errors;
  void SetUp() override {
    RecordingTest::SetUp();
    DrawColour_Reset();
    g_Transform.drawDepth = 0;
    GraphicsFlush();
    device.ClearCalls();
  }
  // Flushes and returns the draw calls in order.
  std::vector<const RecordedCall*> Draws() {
    GraphicsFlush();
    return device.Find("DrawUser");
  }
  // The 24-byte vertices of one draw call (16-byte ones widened with u = v = 0).
  static std::vector<Vertex24> Vertices(const RecordedCall* call) {
    std::vector<Vertex24> out;
    const int stride = static_cast<int>(call->args[2]);
    for (size_t at = 0; at + static_cast<size_t>(stride) <= call->data.size(); at += static_cast<size_t>(stride)) {
      Vertex24 v{};
      std::memcpy(&v, call->data.data() + at, static_cast<size_t>(stride));
      out.push_back(v);
    }
    return out;
  }
  static int Type(const RecordedCall* call) { return static_cast<int>(call->args[0]); }
};
