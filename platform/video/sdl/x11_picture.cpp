#include "platform/video/sdl/x11_picture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {
struct Picture {
  SDL_Window* window = nullptr;
  Display* display = nullptr;
  Window drawable = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;
  bool refused = false;  // this window cannot be shown so: ask no more
  bool shown = false;    // a picture was sent that the server may still be reading
  int width = 0, height = 0;
};
Picture g_picture;

bool g_attachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
  g_attachFailed = true;
  return 0;
}

void FreeImage() {
  Picture& p = g_picture;
  if (p.attached) XShmDetach(p.display, &p.shm);
  if (p.image) {
    p.image->data = nullptr;  // the shared segment is not Xlib's to free
    XDestroyImage(p.image);
  }
  if (p.display && (p.attached || p.image)) XSync(p.display, False);
  if (p.shm.shmaddr && p.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(p.shm.shmaddr);
  p.image = nullptr;
  p.shm = XShmSegmentInfo{};
  p.attached = false;
  p.shown = false;
  p.width = p.height = 0;
}

// The window's X connection and a 24-bit visual whose pixels are blue, green and red bytes in
// memory order, as the device reads the frame; false otherwise.
bool OpenWindow(SDL_Window* window) {
  Picture& p = g_picture;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window drawable = info.info.x11.window;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!display || !XShmQueryVersion(display, &major, &minor, &pixmaps)) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, drawable, &a) || a.depth != 24 || !a.visual) return false;
  if (a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) return false;
  if (ImageByteOrder(display) != LSBFirst) return false;
  p.window = window;
  p.display = display;
  p.drawable = drawable;
  p.gc = XCreateGC(display, drawable, 0, nullptr);
  return p.gc != nullptr;
}

bool MakeImage(int width, int height) {
  Picture& p = g_picture;
  XWindowAttributes a;
  if (!XGetWindowAttributes(p.display, p.drawable, &a)) return false;
  p.image = XShmCreateImage(p.display, a.visual, 24, ZPixmap, nullptr, &p.shm, static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
  if (!p.image || p.image->bits_per_pixel != 32) return false;
  p.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(p.image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (p.shm.shmid < 0) return false;
  p.shm.shmaddr = static_cast<char*>(shmat(p.shm.shmid, nullptr, 0));
  if (p.shm.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(p.shm.shmid, IPC_RMID, nullptr);
    return false;
  }
  p.image->data = p.shm.shmaddr;
  p.shm.readOnly = False;
  // A server on another machine cannot reach the segment: its refusal comes as an error event.
  g_attachFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteAttachError);
  const bool sent = XShmAttach(p.display, &p.shm) != 0;
  XSync(p.display, False);
  XSetErrorHandler(previous);
  // Marked for removal now, the segment goes when both sides have let it go, however the run ends.
  shmctl(p.shm.shmid, IPC_RMID, nullptr);
  p.attached = sent && !g_attachFailed;
  if (!p.attached) return false;
  p.width = width;
  p.height = height;
  return true;
}
}  // namespace

void* X11Picture_Buffer(SDL_Window* window, int width, int height, int* pitch) {
  Picture& p = g_picture;
  if (!window || width <= 0 || height <= 0) return nullptr;
  if (p.window != window) {
    X11Picture_Close();
    if (!OpenWindow(window)) {
      p = Picture{};
      p.window = window;
      p.refused = true;
    }
  }
  if (p.refused) return nullptr;
  if (p.width != width || p.height != height) {
    FreeImage();
    if (!MakeImage(width, height)) {
      FreeImage();
      p.refused = true;
      return nullptr;
    }
  }
  // The frame about to be read out goes into the memory the last picture was sent from: the server
  // must be done reading it.
  if (p.shown) {
    XSync(p.display, False);
    p.shown = false;
  }
  *pitch = p.image->bytes_per_line;
  return p.image->data;
}

bool X11Picture_Show() {
  Picture& p = g_picture;
  if (p.refused || !p.image) return false;
  if (!XShmPutImage(p.display, p.drawable, p.gc, p.image, 0, 0, 0, 0, static_cast<unsigned>(p.width),
                    static_cast<unsigned>(p.height), False))
    return false;
  // Sent, not waited for: the server copies the picture while the runner makes its next frame,
  // and the next read-out waits for it (above).
  XFlush(p.display);
  p.shown = true;
  return true;
}

void X11Picture_Close() {
  Picture& p = g_picture;
  FreeImage();
  if (p.gc) XFreeGC(p.display, p.gc);
  p = Picture{};
}
