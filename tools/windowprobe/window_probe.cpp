// Shows the SDL window of the platform layer on the X display that DISPLAY names, fills it with
// one colour, and reports where that colour lands on the screen, for the window tests: SDL's own
// idea of the window's size is no proof of what the player sees, the screen's pixels are. A
// program of its own, because SDL's video driver is chosen once per process and the other video
// tests draw off-screen.
//
//   window_probe
//
// Each stage prints one line, "<stage> <left> <top> <width> <height> <pixels>": the bounding box
// of the colour on the root window and how many pixels have it (all zero when none):
//   made-full   a window of 800 × 600 made full screen while hidden, then shown
//   windowed    back to a window of 800 × 600
//   full-again  full screen once more, from the shown window
//   marked      back to the window, filled, with a mark of 100 × 50 at (10, 20) of the frame:
//               the box is the mark's (the frame reaches the window as the device chooses)
//   kept        the marked frame shown again as the device chooses, and the memory a picture
//               goes to the window from overwritten at once for a next frame that is never
//               shown: the box is still the mark's
//   marked-gl   the same, the frame copied into the window through OpenGL and swapped
//   fitted      full screen again, then back to a window asked 2000 × 1000, larger than the display
// and first, "desktop-mode 0 0 <width> <height> <found>": the first display's desktop size and 1
// when a mode of that size is among the display's modes the video layer lists (else 0).
// Exit code 0 after the eight stages; 2 when no display or no OpenGL window could be had.
//
//   window_probe layer <W> <H>
//   window_probe runner <W> <H>
//
// A window asked W × H leaves full screen, through the window layer alone (layer) or through the
// runner's own reset of its display (runner: the window the runner makes, full screen and back as
// Alt+Enter switches it); its one stage, "left-full", is where the window's picture lands, and
// "back-buffer 0 0 <width> <height> 0" the size the picture was drawn at. With WINDOW_PROBE_HOLD
// set to a number of seconds the window stays that long after its report, for a screenshot.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/window_screen.h"

#include "platform/video/device_stack.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/sdl/x11_picture.h"
#include "platform/video/video.h"

namespace {

constexpr uint32_t kColour = 0xFF20C060u;  // opaque; red 0x20, green 0xC0, blue 0x60
constexpr uint32_t kMark = 0xFFC03010u;
constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr int kTooWideWidth = 2000, kTooWideHeight = 1000;

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Video_PumpEvents(nullptr, nullptr);
    SDL_Delay(10);
  }
}

// Draws the colour over the window's whole back buffer at the size SDL gives the window, the way
// the runner sizes its back buffer, and shows it.
void Fill(VideoDevice* device, bool marked = false, bool settle = true) {
  VideoPresentParams params;
  Video_GetClientSize(&params.width, &params.height);
  device->Reset(params);
  for (int frame = 0; frame < 2; ++frame) {
    device->BeginScene();
    device->SetRenderTarget(0, nullptr);
    device->SetViewport(0, 0, params.width, params.height, 0, 1);
    device->Clear(VCLEAR_TARGET, kColour, 1.0f, 0);
    if (marked) {
      device->SetViewport(10, 20, 100, 50, 0, 1);
      device->Clear(VCLEAR_TARGET, kMark, 1.0f, 0);
    }
    device->EndScene();
    device->Present();
  }
  if (settle) Settle();
}

// Draws the colour over a back buffer of the size the runner keeps, without resetting the device.
void FillAsReset(VideoDevice* device, int width, int height) {
  for (int frame = 0; frame < 2; ++frame) {
    device->BeginScene();
    device->SetRenderTarget(0, nullptr);
    device->SetViewport(0, 0, width, height, 0, 1);
    device->Clear(VCLEAR_TARGET, kColour, 1.0f, 0);
    device->EndScene();
    device->Present();
  }
  Settle();
}

bool IsColour(XImage* image, int x, int y, uint32_t colour) {
  const unsigned long p = XGetPixel(image, x, y);
  auto channel = [p](unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return static_cast<unsigned>((p >> shift) & 0xFF);
  };
  return channel(image->red_mask) == ((colour >> 16) & 0xFF) && channel(image->green_mask) == ((colour >> 8) & 0xFF) &&
         channel(image->blue_mask) == (colour & 0xFF);
}

void Report(Display* x, const char* stage, uint32_t colour = kColour) {
  XSync(x, False);
  const Window root = DefaultRootWindow(x);
  XWindowAttributes a;
  XGetWindowAttributes(x, root, &a);
  XImage* image = XGetImage(x, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  long left = a.width, top = a.height, right = -1, bottom = -1, count = 0;
  for (int py = 0; image && py < a.height; ++py)
    for (int px = 0; px < a.width; ++px) {
      if (!IsColour(image, px, py, colour)) continue;
      ++count;
      if (px < left) left = px;
      if (px > right) right = px;
      if (py < top) top = py;
      if (py > bottom) bottom = py;
    }
  if (image) XDestroyImage(image);
  if (count) std::printf("%s %ld %ld %ld %ld %ld\n", stage, left, top, right - left + 1, bottom - top + 1, count);
  else std::printf("%s 0 0 0 0 0\n", stage);
  std::fflush(stdout);
}

// A window asked width x height made full screen and shown, and the device drawing its client
// area at the size it then has (in `params`); null when either cannot be made.
VideoDevice* MakeFullScreenWindow(int width, int height, VideoPresentParams* params) {
  VideoWindowDesc desc;
  desc.clientWidth = width;
  desc.clientHeight = height;
  desc.fullScreen = true;
  desc.caption = "window_probe";
  if (!Video_CreateWindow(desc)) return nullptr;
  Video_ShowWindow();
  Settle();
  Video_GetClientSize(&params->width, &params->height);
  return Video_CreateDevice(*params);
}

}  // namespace

// A window asked width × height leaves full screen through the window layer alone.
int LeaveFullScreenThroughTheLayer(Display* x, int width, int height) {
  if (!Video_Init(false) || Video_IsHeadless()) return 2;
  VideoPresentParams params;
  VideoDevice* device = MakeFullScreenWindow(width, height, &params);
  if (!device) return 2;
  Fill(device);
  Video_SetFullScreen(false, width, height);
  Settle();
  Fill(device);
  Report(x, "left-full");
  Video_GetClientSize(&params.width, &params.height);
  std::printf("back-buffer 0 0 %d %d 0\n", params.width, params.height);
  Video_DestroyDevice();
  Video_Shutdown();
  return 0;
}

// The same through the runner: its window and device made at that size, full screen switched on
// and off again as Alt+Enter does, each switch applied by the runner's reset.
int LeaveFullScreenThroughTheRunner(Display* x, int width, int height) {
  Window_Create(width, height, 0, "window_probe", false);
  if (!Video_HasWindow() || Video_IsHeadless()) return 2;
  Video_ShowWindow();
  Settle();
  if (!GR_D3D_Init(nullptr, width, height, 0) || !Video_Device()) return 2;
  Window_SetFullScreen(true);
  GR_D3D_ResetDevice();
  Settle();
  Window_SetFullScreen(false);
  GR_D3D_ResetDevice();
  Settle();
  FillAsReset(Video_Device(), g_Display.backBufferWidth, g_Display.backBufferHeight);
  Report(x, "left-full");
  std::printf("back-buffer 0 0 %d %d 0\n", g_Display.backBufferWidth, g_Display.backBufferHeight);
  std::fflush(stdout);
  if (const char* hold = std::getenv("WINDOW_PROBE_HOLD")) SDL_Delay(static_cast<Uint32>(std::atoi(hold)) * 1000);
  GR_Shutdown();
  Window_Destroy();
  Video_Shutdown();
  return 0;
}

int main(int argc, char** argv) {
  Display* x = XOpenDisplay(nullptr);
  if (argc == 4 && x) {
    const std::string how = argv[1];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int result = how == "runner"  ? LeaveFullScreenThroughTheRunner(x, width, height)
                       : how == "layer" ? LeaveFullScreenThroughTheLayer(x, width, height)
                                        : 2;
    if (result != 0) std::fprintf(stderr, "window_probe: no OpenGL window on the display\n");
    XCloseDisplay(x);
    return result;
  }
  if (!x || !Video_Init(false) || Video_IsHeadless()) {
    std::fprintf(stderr, "window_probe: no X display to show a window on\n");
    return 2;
  }
  VideoDisplayInfo first{};
  if (Video_GetDisplayInfo(0, &first)) {
    int found = 0;
    for (const VideoDisplayMode& m : first.modes) found |= m.width == first.width && m.height == first.height;
    std::printf("desktop-mode 0 0 %d %d %d\n", first.width, first.height, found);
  }
  VideoPresentParams params;
  VideoDevice* device = MakeFullScreenWindow(kWindowWidth, kWindowHeight, &params);
  if (!device) {
    std::fprintf(stderr, "window_probe: no OpenGL device\n");
    return 2;
  }
  Fill(device);
  Report(x, "made-full");

  Video_SetFullScreen(false, kWindowWidth, kWindowHeight);
  Settle();
  Fill(device);
  Report(x, "windowed");

  VideoDisplayInfo display;
  Video_GetDisplayInfo(0, &display);
  Video_SetFullScreen(true, display.width, display.height);
  Settle();
  Fill(device);
  Report(x, "full-again");

  Video_SetFullScreen(false, kWindowWidth, kWindowHeight);
  Settle();
  Fill(device, true);
  Report(x, "marked", kMark);
  Fill(device, true, false);
  int w = 0, h = 0, pitch = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
  if (auto* next = static_cast<uint8_t*>(X11Picture_Buffer(SDL_GL_GetCurrentWindow(), w, h, &pitch)))
    std::memset(next, 0, static_cast<size_t>(pitch) * h);
  Settle();
  Report(x, "kept", kMark);
  GLDeviceHost viaOpenGL{};
  viaOpenGL.swap = [] { SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow()); };
  viaOpenGL.drawableSize = [](int* w, int* h) { SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), w, h); };
  viaOpenGL.setSwapInterval = [](int interval) { SDL_GL_SetSwapInterval(interval); };
  // The OpenGL device is the one at the bottom of the window's stack.
  static_cast<GLDevice*>(VideoStack_Find(device, VideoStackLayer::kDrawing))->SetHost(viaOpenGL);
  Fill(device, true);
  Report(x, "marked-gl", kMark);

  // Out of full screen into a window larger than the display: it is cut down to the display.
  Video_SetFullScreen(true, display.width, display.height);
  Settle();
  Video_SetFullScreen(false, kTooWideWidth, kTooWideHeight);
  Settle();
  Fill(device);
  Report(x, "fitted");

  Video_DestroyDevice();
  Video_Shutdown();
  XCloseDisplay(x);
  return 0;
}
