// The off-screen window and device the drawing benchmarks share: made once, on first use.
#pragma once
#include "graphics/frame.h"
#include "graphics/window.h"
#include "platform/video/video.h"

// False when this machine has no off-screen OpenGL device; the benchmark then skips.
inline bool BenchDeviceReady() {
  static const bool ready = [] {
    if (!Video_Backend()) return false;
    Window_Create(640, 480, 0, "bench", true);
    return g_MainWindow.exists && GR_D3D_Init(nullptr, 640, 480, 0);
  }();
  return ready;
}
