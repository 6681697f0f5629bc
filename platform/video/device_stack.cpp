#include "platform/video/device_stack.h"

#include <unordered_map>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"

namespace {

// Each stack built, by its top, and the device it was built on: taking one apart deletes exactly
// the devices between them, whatever else stands behind its bottom.
std::unordered_map<const VideoDevice*, VideoDevice*>& Built() {
  static std::unordered_map<const VideoDevice*, VideoDevice*> built;
  return built;
}

VideoDevice* InnerOf(VideoDevice* device) {
  auto* through = dynamic_cast<PassThroughDevice*>(device);
  return through ? through->Inner() : nullptr;
}

}  // namespace

VideoDevice* VideoStack_Build(VideoStackPurpose purpose, VideoDevice* bottom) {
  if (!bottom) return nullptr;
  VideoDevice* top = bottom;
  switch (purpose) {
    case VideoStackPurpose::kHeadless:
      top = new LazyDevice(bottom, true, true, LazyDevice::Quads::kWithin);
      break;
    case VideoStackPurpose::kWindow:
    case VideoStackPurpose::kSceneCapture:
      top = new LazyDevice(bottom, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
      break;
    case VideoStackPurpose::kTestHost:
      top = new LazyDevice(bottom, false, false, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
      break;
  }
  Built()[top] = bottom;
  return top;
}

VideoDevice* VideoStack_TakeApart(VideoDevice* top) {
  auto found = Built().find(top);
  if (found == Built().end()) return top;
  VideoDevice* bottom = found->second;
  Built().erase(found);
  // The lazy device's reuse lets what it holds enter the list and its caches go; the lazy device then
  // hands on what it still keeps.
  for (VideoDevice* device = top; device != bottom;) {
    VideoDevice* inner = InnerOf(device);
    delete device;
    device = inner;
  }
  return bottom;
}

VideoDevice* VideoStack_Find(VideoDevice* top, VideoStackLayer layer) {
  for (VideoDevice* device = top; device; device = InnerOf(device)) {
    switch (layer) {
      case VideoStackLayer::kLazy:
        if (dynamic_cast<LazyDevice*>(device)) return device;
        break;
      case VideoStackLayer::kDrawing:
        if (!dynamic_cast<PassThroughDevice*>(device)) return device;
        break;
    }
  }
  return nullptr;
}

int64_t VideoStack_DrawsLeftOut(VideoDevice* top) {
  auto* lazy = static_cast<LazyDevice*>(VideoStack_Find(top, VideoStackLayer::kLazy));
  return lazy ? lazy->LeftOut() : 0;
}
