// The back ends a program gets by linking platform_video_gl, installed here and nowhere else: the
// SDL2 window with its OpenGL device, and keyboard, mouse and text input from that window. It is
// an object library, so linking it runs this list before main; a test that wants another back end
// installs its own over these and puts them back. The game-controller and sound-capture back ends
// are object libraries of their own that not every program links (platform_gamepad_sdl,
// platform_audio_capture_sdl); each installs itself the same way at the end of its one file.
#include "platform/input/sdl/sdl_input.h"
#include "platform/video/sdl/sdl_video.h"

namespace {

const bool g_installed = (Video_InstallBackend(SdlVideo_Backend()), WindowInput_InstallBackend(SdlInput_Backend()), true);

}  // namespace
