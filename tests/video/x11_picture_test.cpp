// The shared-memory picture of an X11 window: once the memory for a picture cannot be had, the
// window is not asked again, so a frame that cannot be shown so goes through OpenGL for good rather
// than trying the X server each frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/video/sdl/x11_picture.h"
#include "platform/video/video.h"
#include "support/fresh_process.h"
#include "support/virtual_display.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The process's address space now, in bytes ("VmSize"); 0 when it cannot be read.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::atoll(line.c_str() + 7)) * 1024;
  return 0;
}

// A segment made but not mapped into the runner (the address space is full) refuses the window.
// The limit on the address space is what makes the mapping fail after the segment was made; a
// new process carries it, so no other test runs under it.
TEST(X11Picture, AWindowWhosePictureMemoryCannotBeMappedIsNotAskedAgain) {
  if (FreshProcessArgument() != nullptr) {
    // The copy ends without the leak checker's pass at exit: the system's libraries a real X11
    // window loads (its message bus among them) keep blocks of their own to the end.
    // The sanitizers reserve more address space than any limit leaves.
    if (kSanitized) std::_Exit(kFreshProcessCannotRunHere);
    VideoWindowDesc desc;
    desc.clientWidth = desc.clientHeight = 64;
    if (!Video_Backend() || !Video_Init(false) || !Video_CreateWindow(desc)) std::_Exit(kFreshProcessCannotRunHere);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int pitch = 0;
    // A window of another kind, or an X server without shared memory, has no picture at all.
    if (!window || !X11Picture_Buffer(window, 64, 64, &pitch)) std::_Exit(kFreshProcessCannotRunHere);
    if (pitch < 64 * 4) std::_Exit(4);
    // 16 MiB for the next picture, with 4 MiB of address space left.
    const rlim_t inUse = AddressSpaceInUse();
    if (inUse == 0) std::_Exit(kFreshProcessCannotRunHere);
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    rlimit tight = old;
    tight.rlim_cur = inUse + 4 * 1024 * 1024;
    if (setrlimit(RLIMIT_AS, &tight) != 0) std::_Exit(kFreshProcessCannotRunHere);
    void* refused = X11Picture_Buffer(window, 2048, 2048, &pitch);
    setrlimit(RLIMIT_AS, &old);
    if (refused) std::_Exit(5);
    // The room is back, but the window stays refused.
    if (X11Picture_Buffer(window, 2048, 2048, &pitch) || X11Picture_Buffer(window, 64, 64, &pitch)) std::_Exit(6);
    if (X11Picture_Show()) std::_Exit(7);
    X11Picture_Close();
    std::_Exit(0);
  }
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "no X server to run here";
  VirtualDisplay display(320, 240);
  ASSERT_FALSE(display.Name().empty()) << "the X server did not start";
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before ? before : "";
  setenv("DISPLAY", display.Name().c_str(), 1);
  const int code = RunTestInFreshProcess("picture");
  if (before) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
  if (code == kFreshProcessCannotRunHere) GTEST_SKIP() << "no X11 window with a shared-memory picture here";
  EXPECT_EQ(code, 0) << "4: rows narrower than the picture, 5: a buffer with no memory behind it, "
                        "6: the window asked again once refused, 7: a refused window shown";
}

}  // namespace
