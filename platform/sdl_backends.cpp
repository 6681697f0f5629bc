// The back ends a program gets by linking platform_video_gl, installed here and nowhere else: the
// SDL2 window with its OpenGL device, and keyboard, mouse and text input from that window. It is
// an object library, so linking it runs this list before main; a test that wants another back end
// installs its own over these and puts them back.
#include "platform/input/sdl/sdl_input.h"
#include "platform/video/sdl/sdl_video.h"

namespace {

const bool g_installed = (Video_InstallBackend(SdlVideo_Backend()), Input_InstallBackend(SdlInput_Backend()), true);

}  // namespace
