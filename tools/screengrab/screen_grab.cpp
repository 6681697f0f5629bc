// Saves what the X display that DISPLAY names shows as a PNG file: the screenshots of a run of
// the game under a virtual display, taken from the screen's own pixels rather than from anything
// the game reports about itself.
//
//   screen_grab <file.png>
//
// Exit code 0 when the file was written, 2 when there is no display or the file cannot be written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  const unsigned long value = (pixel >> shift) & mask;
  return static_cast<unsigned>(value * 255 / mask);
}

bool WritePng(const char* name, int width, int height, const std::vector<png_byte>& rgb) {
  FILE* file = std::fopen(name, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_grab <file.png>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_grab: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    XCloseDisplay(display);
    return 2;
  }
  std::vector<png_byte> rgb(static_cast<size_t>(attributes.width) * attributes.height * 3);
  size_t at = 0;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      rgb[at++] = static_cast<png_byte>(Channel(p, image->red_mask));
      rgb[at++] = static_cast<png_byte>(Channel(p, image->green_mask));
      rgb[at++] = static_cast<png_byte>(Channel(p, image->blue_mask));
    }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!WritePng(argv[1], attributes.width, attributes.height, rgb)) {
    std::fprintf(stderr, "screen_grab: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
