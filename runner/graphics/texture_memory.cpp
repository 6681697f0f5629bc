// Textures held as decoded pixels in memory, decoded with libpng.
#include "graphics/texture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Rows are packed with no padding, so `rgba` holds width * height * 4 bytes, red first.
struct MemoryTexture {
  int32_t width = 0, height = 0;
  uint32_t flags = 0;
  std::vector<uint8_t> rgba;
};

// The index is the id handed out. A null entry is a freed id waiting for reuse, and erasing it
// instead would shift the ids after it.
std::vector<std::unique_ptr<MemoryTexture>> g_Textures;

// Pages larger than this are refused rather than allocated.
constexpr uint32_t MAX_TEXTURE_SIDE = 16384;

struct PngSource {
  const uint8_t* data;
  uint32_t size, position;
};

// `position` never passes `size`, so the subtraction cannot wrap. png_error does not return, so a
// short read never reaches the copy.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > src->size - src->position) png_error(png, "PNG data runs past its chunk");
  std::memcpy(out, src->data + src->position, length);
  src->position += static_cast<uint32_t>(length);
}

void SilentWarning(png_structp, png_const_charp) {}
// Bad pages are reported by the loader; libpng's own text is not printed.
[[noreturn]] void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Decodes into `texture`; false on any PNG error. No C++ object with a destructor may be
// created between setjmp and the calls that can longjmp back.
bool DecodePng(const uint8_t* data, uint32_t size, MemoryTexture* texture) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source{data, size, 0};
  // The row table is held through a plain pointer because longjmp runs no destructors. The pointer
  // is set before setjmp and not changed after it, so the error branch can still delete it.
  std::vector<png_bytep>* rows = new std::vector<png_bytep>();
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return false;
  }
  // The limits have to be in place before png_read_info, which checks the header against them.
  png_set_user_limits(png, MAX_TEXTURE_SIDE, MAX_TEXTURE_SIDE);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  int colourType = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // These steps bring each colour type to four 8-bit channels. A 2-bit palette image without tRNS,
  // for example, becomes RGB and then gets a filler byte of 255 as its alpha.
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Only images with neither an alpha channel nor tRNS get the filler; the others already have
  // their fourth byte.
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  texture->width = static_cast<int32_t>(width);
  texture->height = static_cast<int32_t>(height);
  texture->rgba.assign(size_t(width) * height * 4, 0);
  rows->resize(height);
  // Row pointers are taken after `assign`, since that call may move the storage they point into.
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = texture->rgba.data() + size_t(y) * width * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  delete rows;
  return true;
}

}  // namespace

int32_t GR_Texture_CreateFromPage(const uint8_t* png, uint32_t size, int32_t, uint32_t flags) {
  auto texture = std::make_unique<MemoryTexture>();
  if (!png || !DecodePng(png, size, texture.get())) return -1;
  texture->flags = flags;
  // The lowest freed id is reused before the table grows.
  for (size_t i = 0; i < g_Textures.size(); ++i) {
    if (!g_Textures[i]) {
      g_Textures[i] = std::move(texture);
      return static_cast<int32_t>(i);
    }
  }
  g_Textures.push_back(std::move(texture));
  return static_cast<int32_t>(g_Textures.size() - 1);
}

void GR_Texture_Free(int32_t id) {
  if (id >= 0 && size_t(id) < g_Textures.size()) g_Textures[id].reset();
}

void GR_Texture_FreeAll() { g_Textures.clear(); }

bool GR_Texture_Exists(int32_t id) { return id >= 0 && size_t(id) < g_Textures.size() && g_Textures[id]; }

// The pointer handed out is into the slot's own storage, so it holds only until that slot is
// freed.
bool GR_Texture_GetPixels(int32_t id, int32_t* width, int32_t* height, const uint8_t** rgba) {
  if (!GR_Texture_Exists(id)) return false;
  *width = g_Textures[id]->width;
  *height = g_Textures[id]->height;
  *rgba = g_Textures[id]->rgba.data();
  return true;
}
