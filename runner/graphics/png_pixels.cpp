#include "graphics/png_pixels.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "platform/fs/fs.h"

namespace {
struct Source {
  const uint8_t* data;
  uint32_t size, position;
};

void ReadMemory(png_structp png, png_bytep out, png_size_t length) {
  Source* s = static_cast<Source*>(png_get_io_ptr(png));
  if (length > s->size - s->position) png_error(png, "truncated");
  std::memcpy(out, s->data + s->position, length);
  s->position += static_cast<uint32_t>(length);
}

void Quiet(png_structp, png_const_charp) {}

void WriteFile(png_structp png, png_bytep data, png_size_t length) {
  if (!FsAtomic_Write(static_cast<FsAtomicFile*>(png_get_io_ptr(png)), data, length)) png_error(png, "write");
}
void FlushNothing(png_structp) {}
}  // namespace

bool Png_ReadSize(const uint8_t* data, uint32_t size, int* width, int* height) {
  // The IHDR chunk follows the 8-byte signature: length, "IHDR", width, height.
  if (!data || size < 24 || png_sig_cmp(data, 0, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width =
      static_cast<int>((uint32_t{data[16]} << 24) | (uint32_t{data[17]} << 16) | (uint32_t{data[18]} << 8) | data[19]);
  *height =
      static_cast<int>((uint32_t{data[20]} << 24) | (uint32_t{data[21]} << 16) | (uint32_t{data[22]} << 8) | data[23]);
  return *width > 0 && *height > 0;
}

namespace {
// Reads the image with the runner's transforms (blue-green-red-alpha, 8 bits, alpha added).
// `rowsOf(width, height)` gives the destination, width × height words. False on any error.
template <typename RowsOf>
bool Decode(const uint8_t* data, uint32_t size, int* width, int* height, RowsOf rowsOf) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Source source{data, size, 0};
  // Rows are kept outside the long-jump region so nothing with a destructor is skipped.
  png_bytep* volatile rows = nullptr;  // volatile: its value must survive the long jump
  if (setjmp(png_jmpbuf(png))) {
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadMemory);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
  // The image data's own checksum is left unchecked: each of its chunks carries a CRC over the
  // same compressed bytes, which is still checked, so damage fails the decode as before. The
  // checksum was the largest single item of the start, paid again for every page and sprite.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "size");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  uint32_t* base = rowsOf(static_cast<int>(w), static_cast<int>(h));
  rows = new png_bytep[h];
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(base + static_cast<size_t>(y) * w);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  delete[] rows;
  png_destroy_read_struct(&png, &info, nullptr);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
}  // namespace

bool Png_DecodeBGRA(const uint8_t* data, uint32_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  return Decode(data, size, width, height, [pixels](int w, int h) {
    pixels->assign(static_cast<size_t>(w) * h, 0);
    return pixels->data();
  });
}

std::unique_ptr<uint32_t[]> Png_DecodeBGRAUncleared(const uint8_t* data, uint32_t size, int* width, int* height) {
  // Owned outside the decoder: a failed decode after the allocation must still free it.
  std::unique_ptr<uint32_t[]> pixels;
  const bool ok = Decode(data, size, width, height, [&pixels](int w, int h) {
    pixels.reset(new uint32_t[static_cast<size_t>(w) * h]);  // not value-initialised: the decoder fills it
    return pixels.get();
  });
  if (!ok) pixels.reset();
  return pixels;
}

namespace {
uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The bit depths the decoder accepts for a colour type.
bool DepthFits(int colourType, int depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}
}  // namespace

bool Png_CheckChunks(const uint8_t* data, uint32_t size, int* width, int* height) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  bool header = false, palette = false, image = false;
  for (uint64_t at = 8; at + 12 <= size;) {
    const uint32_t length = BigEndian(data + at);
    if (length > 0x7FFFFFFFu || at + 12 + length > size) return false;
    const uint8_t* type = data + at + 4;
    const uint8_t* body = type + 4;
    for (int i = 0; i < 4; ++i)
      if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
    const bool critical = (type[0] & 0x20) == 0;
    // The decoder stops at a damaged critical chunk and only skips a damaged ancillary one.
    if (critical && crc32(crc32(0, nullptr, 0), type, length + 4) != BigEndian(body + length)) return false;
    if (!header) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      const uint32_t w = BigEndian(body), h = BigEndian(body + 4);
      if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
      if (!DepthFits(body[9], body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1) return false;
      *width = static_cast<int>(w);
      *height = static_cast<int>(h);
      header = true;
      palette = body[9] != 3;  // only a palette image needs its palette before the data
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return image;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!palette) return false;
      image = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      palette = true;
    } else if (critical) {
      return false;  // an unknown critical chunk, or a second header
    }
    at += 12 + uint64_t{length};
  }
  return false;
}

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height) {
  if (!fileName || !pixels || width <= 0 || height <= 0) return false;
  // Through the atomic writer: an image cut short never replaces the file that was there.
  FsAtomicFile* file = FsAtomic_Open(fileName);
  if (!file) return false;
  bool ok = false;
  // The current library version: a fixed older version string would refuse every write.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytep* volatile rows = nullptr;  // volatile: its value must survive the long jump
  if (!png) {
    MainLog("[write_png_file] png_create_write_struct failed\n");
  } else if (!info) {
    MainLog("[write_png_file] png_create_info_struct failed\n");
  } else if (setjmp(png_jmpbuf(png))) {
    MainLog("[write_png_file] Error during writing bytes");
  } else {
    png_set_write_fn(png, file, WriteFile, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows = new png_bytep[static_cast<size_t>(height)];
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    ok = true;
  }
  delete[] rows;
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  if (ok) return FsAtomic_Commit(file);
  FsAtomic_Abort(file);
  return false;
}
