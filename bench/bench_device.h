// The off-screen window and device the drawing benchmarks share: made once, on first use.
//
// The device is the renderer itself, without the devices a run without a window draws through in
// front of it: these benchmarks time what the renderer does with the calls they make, and not every
// one presents or reads back a frame, which a device keeping its calls until then needs before it
// hands them on (the whole-frame benchmarks, bench_replay_scene.h, draw through those devices).
#pragma once
#include "graphics/frame.h"
#include "graphics/window.h"
#include "platform/video/device_stack.h"
#include "platform/video/video.h"

// False when this machine has no off-screen OpenGL device; the benchmark then skips.
inline bool BenchDeviceReady() {
  static const bool ready = [] {
    static const VideoBackend* platform = Video_Backend();
    if (!platform) return false;
    // Made through the platform with the stack in front of its device taken apart; the device is
    // then destroyed through the platform as any device it made without one.
    static VideoBackend renderer = *platform;
    renderer.createDevice = [](const VideoPresentParams& params, VideoDeviceCaps* capsOut) {
      return VideoStack_TakeApart(platform->createDevice(params, capsOut));
    };
    Video_InstallBackend(&renderer);
    Window_Create(640, 480, 0, "bench", true);
    const bool made = g_MainWindow.exists && GR_D3D_Init(nullptr, 640, 480, 0);
    Video_InstallBackend(platform);
    return made;
  }();
  return ready;
}
