/*
 * Recognises an image by its first bytes and decodes it into a DecodedImage. Image_Decode picks
 * the decoder from what Image_Sniff returns and logs the failures. Each decoder resets its output
 * first and checks its input before filling it; the JPEG and GIF ones also wipe it when they fail
 * part way, so no half-decoded picture reaches the caller. JPEG errors come back by long jump,
 * which decides where its buffers may live, while GIF errors are plain return codes.
 */
#include "graphics/image_decode.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <gif_lib.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "core/console.h"
#include "graphics/bitmap.h"
#include "graphics/png_pixels.h"

// Each test compares the size before it touches the bytes, so a buffer shorter than a signature
// just fails that test.
ImageKind Image_Sniff(const uint8_t* data, uint32_t size) {
  if (!data) return ImageKind::Unknown;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageKind::Jpeg;
  if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) return ImageKind::Gif;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageKind::Bmp;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageKind::Png;
  return ImageKind::Unknown;
}

bool PNG_Decode(const uint8_t* data, uint32_t size, DecodedImage* out) {
  *out = DecodedImage();
  int w = 0, h = 0;
  // The header's size is checked before the decoder allocates anything that size.
  if (!Png_ReadSize(data, size, &w, &h) || !Image_DecodeSizeAllowed(w, h)) return false;
  std::unique_ptr<uint32_t[]> pixels = Png_DecodeBGRAUncleared(data, size, &w, &h);
  if (!pixels) return false;
  // The pixels are copied because the decoder's buffer is freed on return.
  out->pixels.assign(pixels.get(), pixels.get() + size_t(w) * h);
  out->width = w;
  out->height = h;
  return true;
}

// --- JPEG ---

namespace {
// The manager must stay the first member: libjpeg hands back only a pointer to it, and
// JpegErrorExit casts that to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// A decoder error returns to the decode call instead of ending the process.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Drops libjpeg's warnings and trace messages; they do not stop a decode, only error_exit does.
void JpegQuiet(j_common_ptr, int) {}

// The whole image is the source's one buffer; asking for more than it holds is an error, so a
// short file gives no image and nothing past its end is read.
void SourceInit(j_decompress_ptr) {}
// Called when the buffer has run out. ERREXIT ends in JpegErrorExit, which jumps away, so the
// return only satisfies the signature.
boolean SourceFill(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}
// The count comes from the file's own segment lengths, so it is held against the bytes left before
// the pointer moves.
void SourceSkip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<size_t>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}
void SourceTerm(j_decompress_ptr) {}

// Everything a decode allocates hangs off this struct, owned by JPEG_Decode's frame, so a long
// jump into JpegRun skips no destructor.
struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegError error;
  jpeg_source_mgr source;
  std::vector<uint8_t> row;
  DecodedImage* out;
};

// Multiplies two 0 to 255 values as fractions, rounded to nearest: 200 and 100 give 20127 / 255 =
// 78, and 255 leaves the other value unchanged.
uint8_t Mul255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// No object with a destructor lives in this frame: the long jump of an error lands here.
bool JpegRun(JpegState* s) {
  jpeg_decompress_struct* cinfo = &s->cinfo;
  // Zero on the first pass and 1 when JpegErrorExit jumps back, which turns a libjpeg error in any
  // call below into a plain false.
  if (setjmp(s->error.jump)) return false;
  jpeg_read_header(cinfo, TRUE);
  // Tested on the header alone, before jpeg_start_decompress allocates for these dimensions.
  if (!Image_DecodeSizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but neither of them into RGB, so both are asked for as CMYK and
  // converted in the pixel loop.
  cinfo->out_color_space = cmyk ? JCS_CMYK : cinfo->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(cinfo);
  const int components = cinfo->output_components;
  const uint32_t w = cinfo->output_width, h = cinfo->output_height;
  if (!Image_DecodeSizeAllowed(w, h) || (components != 1 && components != 3 && components != 4)) return false;
  s->row.resize(size_t(w) * components);
  s->out->pixels.resize(size_t(w) * h);
  // Adobe writes CMYK inverted (0 = full ink).
  const bool inverted = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < h) {
    // Taken before the read, since jpeg_read_scanlines advances output_scanline.
    const uint32_t y = cinfo->output_scanline;
    JSAMPROW rows[1] = {s->row.data()};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
    uint32_t* o = s->out->pixels.data() + size_t(y) * w;
    const uint8_t* p = s->row.data();
    for (uint32_t x = 0; x < w; ++x, p += components) {
      uint32_t r, g, b;
      if (components == 1) {
        r = g = b = p[0];
      } else if (components == 3) {
        r = p[0], g = p[1], b = p[2];
      } else {
        // Both forms become "255 = no ink", then each colour is scaled by black. Plain CMYK 0,
        // 255, 255, 0 gives k 255 and r 255, g 0, b 0: pure red.
        const unsigned k = inverted ? p[3] : 255u - p[3];
        auto ink = [&](uint8_t v) { return Mul255(inverted ? v : 255u - v, k); };
        r = ink(p[0]), g = ink(p[1]), b = ink(p[2]);
      }
      o[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  jpeg_finish_decompress(cinfo);
  s->out->width = static_cast<int32_t>(w);
  s->out->height = static_cast<int32_t>(h);
  return true;
}
}  // namespace

bool JPEG_Decode(const uint8_t* data, uint32_t size, DecodedImage* out) {
  *out = DecodedImage();
  if (!data || size < 3) return false;
  auto state = std::make_unique<JpegState>();
  state->out = out;
  // jpeg_std_error fills the whole table with defaults, so the two overrides have to follow it.
  state->cinfo.err = jpeg_std_error(&state->error.manager);
  state->error.manager.error_exit = JpegErrorExit;
  state->error.manager.emit_message = JpegQuiet;
  // This clears the struct except for its error pointer, so err is set before it and src after it.
  jpeg_create_decompress(&state->cinfo);
  state->source.next_input_byte = data;
  state->source.bytes_in_buffer = size;
  state->source.init_source = SourceInit;
  state->source.fill_input_buffer = SourceFill;
  state->source.skip_input_data = SourceSkip;
  state->source.resync_to_restart = jpeg_resync_to_restart;
  state->source.term_source = SourceTerm;
  state->cinfo.src = &state->source;
  const bool ok = JpegRun(state.get());
  // Runs after success and failure alike, which lets JpegRun return from the middle of a
  // decompression without cleaning up.
  jpeg_destroy_decompress(&state->cinfo);
  if (!ok) *out = DecodedImage();
  return ok;
}

// --- GIF ---

namespace {
struct GifSource {
  const uint8_t* data;
  uint32_t size, position;
};

// Hands giflib at most the bytes left. The position never passes the size, so the subtraction
// cannot wrap, and at the end of the data a short count tells giflib the file has ended.
int GifRead(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<GifSource*>(gif->UserData);
  if (length <= 0) return 0;
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(length), s->size - s->position);
  std::memcpy(out, s->data + s->position, n);
  s->position += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Walks the records up to the first image, remembering the transparent index on the way. Reaching
// the terminator first means there is no picture; later images are not read.
bool GifFirstImage(GifFileType* gif, DecodedImage* out) {
  const int32_t sw = gif->SWidth, sh = gif->SHeight;
  if (!Image_DecodeSizeAllowed(sw, sh)) return false;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      // block[0] is the length, so the data starts at block[1]: a block of 4, 1, 0, 0, 7 makes
      // index 7 transparent.
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      // Graphic control: bit 0 of the flags says the fourth data byte is the transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks must be consumed before the next record can be read; block turns
      // null after the last.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    // The image must lie wholly on the logical screen, because the write loop below does not clip.
    // The sums are 64-bit so they cannot overflow.
    if (d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 || int64_t(d.Left) + d.Width > sw ||
        int64_t(d.Top) + d.Height > sh)
      return false;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount < 1 || !map->Colors) return false;
    std::vector<GifPixelType> indexes(size_t(d.Width) * d.Height);
    if (d.Interlace) {
      // Interlaced rows arrive in four passes. For height 10 they are 0, 8, then 4, then 2, 6,
      // then 1, 3, 5, 7, 9.
      static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < d.Height; y += step[pass])
          if (DGifGetLine(gif, indexes.data() + size_t(y) * d.Width, d.Width) == GIF_ERROR) return false;
    } else {
      for (int y = 0; y < d.Height; ++y)
        if (DGifGetLine(gif, indexes.data() + size_t(y) * d.Width, d.Width) == GIF_ERROR) return false;
    }
    // Zero is fully transparent, which is what the screen outside the image keeps.
    out->pixels.assign(size_t(sw) * sh, 0);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = indexes[size_t(y) * d.Width + x];
        // A palette may hold fewer colours than the pixel codes can name, so each index is checked
        // before the lookup.
        if (index >= map->ColorCount) return false;
        const GifColorType& c = map->Colors[index];
        const uint32_t alpha = index == transparent ? 0u : 0xFF000000u;
        out->pixels[size_t(d.Top + y) * sw + d.Left + x] =
            alpha | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    out->width = sw;
    out->height = sh;
    return true;
  }
}
}  // namespace

bool GIF_Decode(const uint8_t* data, uint32_t size, DecodedImage* out) {
  *out = DecodedImage();
  if (!data || size < 6) return false;
  GifSource source{data, size, 0};
  int error = 0;
  // The closer runs on each way out once the file has opened. The source lives in this frame and
  // is declared first, so it outlasts the handle that points to it.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, GifRead, &error));
  if (!gif) return false;
  if (!GifFirstImage(gif.get(), out)) {
    *out = DecodedImage();
    return false;
  }
  return true;
}

// --- BMP ---

bool BMP_Decode(const uint8_t* data, uint32_t size, DecodedImage* out) {
  *out = DecodedImage();
  TBitmap bitmap;
  if (!bitmap.LoadFromMemory(data, size)) return false;
  CBitmap32 converted;
  converted.FromBitmap(bitmap, false, false);
  if (!converted.IsValid()) return false;
  out->width = converted.GetWidth();
  out->height = converted.GetHeight();
  // Copied out because the converted bitmap ends with this call.
  out->pixels.assign(converted.Data(), converted.Data() + size_t(out->width) * out->height);
  return true;
}

bool Image_Decode(const uint8_t* data, uint32_t size, DecodedImage* out) {
  const ImageKind kind = Image_Sniff(data, size);
  if (kind == ImageKind::Jpeg && JPEG_Decode(data, size, out)) return true;
  if (kind == ImageKind::Gif && GIF_Decode(data, size, out)) return true;
  if (kind == ImageKind::Bmp) {
    if (BMP_Decode(data, size, out)) return true;
    g_MainConsole->Output("Not a readable BMP\n");
    return false;
  }
  // Anything else, and a JPEG or GIF that did not decode, is tried as PNG.
  *out = DecodedImage();
  // A JPEG or GIF that failed to decode still has its own kind here, so it ends with this log
  // line.
  if (kind != ImageKind::Png) {
    g_MainConsole->Output("Not a PNG\n");
    return false;
  }
  if (PNG_Decode(data, size, out)) return true;
  g_MainConsole->Output("ReadPNG :: a PNG error occured\n");
  return false;
}
