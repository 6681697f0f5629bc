// Texture slots held as decoded pixels in memory, until the device layer serves them.
#include "graphics/texture.h"

#include <memory>
#include <vector>

#include "graphics/png_pixels.h"

namespace {

struct MemoryTexture {
  int width = 0, height = 0;
  uint32_t flags = 0;
  std::vector<uint32_t> pixels;
};

std::vector<std::unique_ptr<MemoryTexture>> g_Textures;

}  // namespace

int32_t GR_Texture_CreateFromPage(const uint8_t* png, uint32_t size, int32_t, uint32_t flags) {
  auto texture = std::make_unique<MemoryTexture>();
  if (!png || !Png_DecodeBGRA(png, size, &texture->pixels, &texture->width, &texture->height)) return -1;
  texture->flags = flags;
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

bool GR_Texture_GetPixels(int32_t id, int32_t* width, int32_t* height, const uint32_t** bgra) {
  if (!GR_Texture_Exists(id)) return false;
  *width = g_Textures[id]->width;
  *height = g_Textures[id]->height;
  *bgra = g_Textures[id]->pixels.data();
  return true;
}
