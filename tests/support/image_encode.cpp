/*
 * Turns pixel arrays into complete PNG, JPEG, GIF and BMP files in memory, and writes PNG pictures
 * to disk. The PNG encoders share WritePng, which owns the libpng structures and lets a callback
 * set the header and extra chunks. PNG and GIF output reaches the result through append callbacks,
 * JPEG through memory that libjpeg allocates, and BMP is laid out by hand. WriteFramePng picks a
 * PNG encoder by effort, and WriteBuildPicture uses it below the folder that TestPictureFolder
 * settles on its first call. Pixel arrays must hold at least width times height entries (times the
 * components for JPEG).
 */
#include "support/image_encode.h"
#include "support/temp_folder.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <cstring>

namespace {
// libpng hands over the file in pieces, in order; the io pointer is the vector that WritePng
// registered, so appending builds the whole file.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The vector needs no flush, but a null callback would make libpng use its stdio flush, which
// takes the io pointer for a FILE.
void PngFlush(png_structp) {}

// Rows of `rowBytes` each; `setup` sets the header and any chunks before the rows.
template <typename Setup>
Bytes WritePng(const Bytes& rows, int height, size_t rowBytes, Setup setup) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports an error by jumping back here, so a failed encode
  // ends the program instead of returning a partial file.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  // This must run before png_write_info, which writes out the header and chunks that the callback
  // has set.
  setup(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + size_t(y) * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Each 0xAARRGGBB pixel as its R, G, B and A bytes, written through a pointer: a whole window's
// pictures are millions of pixels, and an insert per pixel was a good part of a picture test's
// time in the sanitized build.
Bytes RgbaRows(const std::vector<uint32_t>& argb) {
  Bytes rows(argb.size() * 4);
  uint8_t* out = rows.data();
  // 0x80FF1020 becomes the bytes FF, 10, 20, 80: alpha moves from the top of the word to the end.
  for (uint32_t p : argb) {
    *out++ = uint8_t(p >> 16);
    *out++ = uint8_t(p >> 8);
    *out++ = uint8_t(p);
    *out++ = uint8_t(p >> 24);
  }
  return rows;
}
}  // namespace

Bytes TestPng_Rgba(const std::vector<uint32_t>& argb, int width, int height) {
  const Bytes rows = RgbaRows(argb);
  return WritePng(rows, height, size_t(width) * 4, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  });
}

namespace {
// The same pixels as TestPng_Rgba's, unfiltered and at the fastest deflate: a playthrough writes
// a frame at every step it reads, and choosing each row's filter and searching for the longest
// matches took more of a short run's time than the steps it played.
Bytes QuickPng_Rgba(const std::vector<uint32_t>& argb, int width, int height) {
  const Bytes rows = RgbaRows(argb);
  return WritePng(rows, height, size_t(width) * 4, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
  });
}
}  // namespace

Bytes TestPng_Palette(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette,
                      bool withAlphaChunk) {
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  // A PNG palette holds no alpha, so each entry is split: 0x80FF0000 gives the colour FF 00 00
  // and, at the same index, the alpha 80.
  for (uint32_t c : palette) {
    colours.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    alphas.push_back(png_byte(c >> 24));
  }
  return WritePng(indexes, height, size_t(width), [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // Without this chunk a decoder takes all entries as opaque, whatever alpha `palette` carries.
    if (withAlphaChunk) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  });
}

Bytes TestPng_Grey(const std::vector<uint8_t>& grey, int width, int height) {
  return WritePng(grey, height, size_t(width), [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  });
}

Bytes TestJpeg(const std::vector<uint8_t>& samples, int width, int height, int components) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer and size 0, libjpeg allocates the output itself and enlarges it as needed;
  // the caller has to free it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  // Any count other than 1 or 3 is declared as CMYK. jpeg_set_defaults derives the file's colour
  // space from this field, so it must be set first.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  // No chroma subsampling, so flat colours come back within a step or two.
  for (int c = 0; c < cinfo.num_components; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines advances next_scanline itself, which is what moves this offset on and
    // ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // `buffer` and `size` are final only after jpeg_finish_compress; destroying the compressor does
  // not free the memory, so it is copied and then freed here.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {
// giflib compares the returned count with the length it asked for, and a smaller one counts as a
// write error.
int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}
}  // namespace

Bytes TestGif(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette,
              const TestGifOptions& o) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  // GIF colour maps have a power of two entries: 5 colours give 2, 4, then 8, and the three spare
  // entries stay black.
  int mapSize = 2;
  while (mapSize < static_cast<int>(palette.size())) mapSize *= 2;
  std::vector<GifColorType> colours(mapSize, GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
  ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
  const int sw = o.screenWidth ? o.screenWidth : width, sh = o.screenHeight ? o.screenHeight : height;
  // Selects the 89a signature, the version that defines graphic control blocks; it has to precede
  // EGifPutScreenDesc, which writes the signature.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, sw, sh, 8, 0, o.localMap ? nullptr : map);
  // A graphic control block applies to the image after it, so it goes before the image descriptor.
  // Its bytes are the flags, a two-byte delay of 0 and the index; with transparentFlag off the
  // index is still stored but marked unused.
  if (o.transparentIndex >= 0) {
    const GifByteType block[4] = {GifByteType(o.transparentFlag ? 1 : 0), 0, 0, GifByteType(o.transparentIndex)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, o.left, o.top, width, height, o.interlaced, o.localMap ? map : nullptr);
  std::vector<GifPixelType> row(width);
  // EGifPutLine takes a writable line, so each row is copied out of the const input first.
  auto put = [&](int y) {
    std::memcpy(row.data(), indexes.data() + size_t(y) * width, size_t(width));
    EGifPutLine(gif, row.data(), width);
  };
  // giflib only records the interlace flag; the rows must arrive in file order. For height 10 the
  // passes send 0 8, then 4, then 2 6, then 1 3 5 7 9.
  if (o.interlaced) {
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < height; y += step[pass]) put(y);
  } else {
    for (int y = 0; y < height; ++y) put(y);
  }
  EGifCloseFile(gif, &error);
  // giflib made its own copy of the map for the file, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

namespace {
// Stores the low byte first, as BMP fields require: 54 becomes 36 00 00 00 in hex.
void Put32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = uint8_t(v >> (8 * i));
}
// Lays out a 14-byte file header, a 40-byte info header and room for the palette at four bytes an
// entry, so 256 entries put the pixels at 54 + 1024 = 1078. Fields not set stay 0, which for
// compression means none. A positive height declares the rows bottom-up, so callers append the
// last row first.
Bytes BmpHeader(int width, int height, int bits, uint32_t paletteCount, size_t pixelBytes) {
  const uint32_t offset = 54 + paletteCount * 4;
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(&b, 2, uint32_t(offset + pixelBytes));
  Put32(&b, 10, offset);
  Put32(&b, 14, 40);
  Put32(&b, 18, uint32_t(width));
  Put32(&b, 22, uint32_t(height));
  b[26] = 1;
  b[28] = uint8_t(bits);
  Put32(&b, 46, paletteCount);
  return b;
}
}  // namespace

Bytes TestBmp(const std::vector<uint32_t>& argb, int width, int height, int bits) {
  const int step = bits / 8;
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 words, so 12 bytes with 9 used.
  const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
  Bytes b = BmpHeader(width, height, bits, 0, stride * height);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(stride, 0xEE);  // padding that must never show up in a pixel
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[size_t(y) * width + x];
      // Low byte first gives blue, green, red, and at 32 bits alpha too; at 24 bits alpha is
      // dropped.
      for (int k = 0; k < step; ++k) row[size_t(x) * step + k] = uint8_t(p >> (8 * k));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes TestBmp8(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette) {
  const size_t stride = (size_t(width) + 3) / 4 * 4;
  Bytes b = BmpHeader(width, height, 8, uint32_t(palette.size()), stride * height);
  // The palette starts right after the headers; the mask clears alpha because the fourth byte of
  // an entry is reserved.
  for (size_t i = 0; i < palette.size(); ++i) Put32(&b, 54 + i * 4, palette[i] & 0xFFFFFFu);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    std::memcpy(row.data(), indexes.data() + size_t(y) * width, size_t(width));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height, bool keepAlpha,
                   PngEffort effort) {
  // A copy, so that forcing the pixels opaque leaves the caller's frame alone.
  std::vector<uint32_t> pixels = argb;
  if (!keepAlpha) {
    for (uint32_t& p : pixels) p |= 0xFF000000u;
  }
  const Bytes png = effort == PngEffort::kSmallest ? TestPng_Rgba(pixels, width, height) : QuickPng_Rgba(pixels, width, height);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The file is closed even after a short write, and the close counts too, since buffered bytes
  // may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

std::string TestPictureFolder() {
  // Inside the process's own temporary folder unless a person asks to keep them, so that a test
  // writes nowhere else.
  static const std::string folder = [] {
    // Read once, on the first call; later changes to the variable have no effect. An empty value
    // counts as unset.
    const char* kept = std::getenv("DW_TEST_PICTURES");
    std::string f = kept && *kept ? std::string(kept) : ProcessTempRoot() + "/pictures";
    std::error_code ec;
    std::filesystem::create_directories(f, ec);
    return f;
  }();
  return folder;
}

std::string WriteBuildPicture(const std::string& folder, const std::string& name, const std::vector<uint32_t>& argb,
                              int width, int height, bool keepAlpha) {
  const std::string dir = TestPictureFolder() + "/" + folder;
  std::error_code ec;
  // The error is not examined here: if the folder is missing, opening the file fails and the
  // result is the empty string.
  std::filesystem::create_directories(dir, ec);
  const std::string file = dir + "/" + name + ".png";
  return WriteFramePng(file, argb, width, height, keepAlpha) ? file : std::string();
}
