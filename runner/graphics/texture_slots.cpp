/*
 * Keeps the table that maps integer slot ids to textures, and a second table that gives
 * texture-page entries stable handles. Creators take a free record, store the texture and size,
 * and work out the scales that turn texels into coordinates. A page loaded before there is a
 * device keeps its decoded pixels in `pending` until GR_Texture_Get makes the texture, and
 * GR_Texture_Slot goes through that call so that drawing code gets it too. Freeing has to flush
 * and drop the texture from the batch before it is released. Ids of freed slots are reused.
 */
#include "graphics/texture_slots.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/png_pixels.h"
#include "graphics/texture.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "gamedata/texture_page_entry.h"
#include "core/memory_manager.h"

namespace {
// The records go with the process; their textures belong to the slots' owners.
struct SlotTable : std::vector<TextureSlot*> {
  ~SlotTable() {
    for (TextureSlot* s : *this) delete s;
  }
};
SlotTable g_Slots;

// Reuses the lowest free record, reset to defaults so nothing of its last use remains. Records are
// allocated one by one, so a TextureSlot pointer stays good when the table grows.
int AllocateSlot() {
  for (size_t i = 0; i < g_Slots.size(); ++i)
    if (!g_Slots[i]->inUse) {
      *g_Slots[i] = TextureSlot{};
      g_Slots[i]->inUse = true;
      return static_cast<int>(i);
    }
  g_Slots.push_back(new TextureSlot{});
  g_Slots.back()->inUse = true;
  return static_cast<int>(g_Slots.size() - 1);
}

// Uses the texture's own size, which may be larger than the image: 100 texels of a texture 128
// wide end at u = 0.78125. Without a texture the scales are 1.
void FillScales(TextureSlot* s) {
  s->uScale = s->texture ? 1.0f / static_cast<float>(s->texture->Width()) : 1.0f;
  s->vScale = s->texture ? 1.0f / static_cast<float>(s->texture->Height()) : 1.0f;
}

int16_t Short(int v) { return static_cast<int16_t>(v); }

// A free slot holding `texture` (which may be null) as a width × height texture, sampled at the
// texture's own size.
int FillSlot(CTexture* texture, int width, int height) {
  const int slot = AllocateSlot();
  TextureSlot* s = g_Slots[slot];
  s->texture = texture;
  s->width = Short(width);
  s->height = Short(height);
  FillScales(s);
  return slot;
}

std::vector<const TexturePageEntry*> g_EntryHandles;
std::unordered_map<const TexturePageEntry*, int32_t> g_EntryIndex;
}  // namespace

int GR_Texture_CreateTarget(int width, int height, bool renderTarget, bool depth, int format) {
  const int kind = format == 1 ? 12 : format == 2 ? 13 : 6;
  // `depth` counts only together with `renderTarget`.
  const int flags = renderTarget ? (depth ? 10 : 2) : 0;
  CTexture* texture = GR_D3D_CreateTexture(width, height, flags, kind);
  return FillSlot(texture, width, height);
}

int GR_Texture_Wrap(CTexture* texture, int width, int height) {
  const int slot = AllocateSlot();
  TextureSlot* s = g_Slots[slot];
  s->texture = texture;
  s->width = Short(width);
  s->height = Short(height);
  // The scales come from the size given, not from the texture, so a wrapped texture spans the full
  // 0 to 1. The zero tests avoid a division by zero.
  s->uScale = width != 0 ? 1.0f / static_cast<float>(width) : 1.0f;
  s->vScale = height != 0 ? 1.0f / static_cast<float>(height) : 1.0f;
  return slot;
}

int GR_Texture_CreateFromPixels(int width, int height, const uint8_t* data, uint32_t size) {
  CTexture* texture = nullptr;
  // Data counts as raw pixels only when its size is exactly four bytes a texel, so 64 by 64 needs
  // 16384 bytes; anything else is tried as an encoded image. The product is taken in 64 bits so
  // that it cannot wrap.
  if (width > 0 && height > 0 && static_cast<uint64_t>(size) == static_cast<uint64_t>(width) * height * 4) {
    texture = GR_D3D_CreateTextureFromPixels(reinterpret_cast<const uint32_t*>(data), width, height, nullptr);
  } else if (data) {
    // Encoded images are decoded from a private copy: a "RAW " block is converted in place.
    std::vector<uint8_t> copy(data, data + size);
    TextureImageInfo info;
    texture = GR_D3D_CreateTextureFromImage(copy.data(), size, &info, 6);
    if (texture && texture->source) texture->source = nullptr;  // the copy dies here
  }
  // A slot is made even when no texture could be, so the caller gets an id rather than -1.
  return FillSlot(texture, width, height);
}

int GR_Texture_CreateFromImageColumns(const uint8_t* png, uint32_t size, int left, int width, int height) {
  CTexture* texture = GR_D3D_CreateImageTexture(png, size, left, width, height);
  if (!texture) return -1;
  return FillSlot(texture, width, height);
}

int GR_Texture_CreateFromPage(const uint8_t* data, uint32_t size, int32_t, uint32_t flags) {
  if (!data) return -1;
  // Without a device the page is decoded now and its pixels wait in the slot. The scales come from
  // the image size until the texture exists.
  if (!GR_D3D_HasDevice()) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!Png_DecodeBGRA(data, size, &pixels, &w, &h)) return -1;
    const int slot = AllocateSlot();
    TextureSlot* s = g_Slots[slot];
    s->width = Short(w);
    s->height = Short(h);
    s->uScale = 1.0f / static_cast<float>(w);
    s->vScale = 1.0f / static_cast<float>(h);
    s->pending = std::move(pixels);
    return slot;
  }
  TextureImageInfo info;
  // Pages live in the loaded container, which the runner owns and may convert in place. A PNG
  // page becomes a device texture when first drawn; the container keeps its image for a remake.
  const bool png = size >= 8 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0;
  CTexture* texture = png ? GR_D3D_CreatePageTexture(data, size, &info)
                          : GR_D3D_CreateTextureFromImage(const_cast<uint8_t*>(data), size, &info, 6);
  (void)flags;
  if (!texture) return -1;
  return FillSlot(texture, info.width, info.height);
}

int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* coverage) {
  if (width <= 0 || height <= 0 || !coverage) return -1;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // White with the coverage as its alpha, so the vertex colour alone tints it: a coverage of 128
  // gives 0x80FFFFFF.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x00FFFFFFu | (static_cast<uint32_t>(coverage[i]) << 24);
  CTexture* texture = GR_D3D_CreateTexture(width, height, 0, 6);
  const int slot = FillSlot(texture, width, height);
  if (!GR_D3D_UploadPixels(texture, 0, width, height, pixels.data())) {
    // Frees the texture along with the slot, so a failed upload leaves neither behind.
    GR_Texture_Free(slot);
    return -1;
  }
  return slot;
}

void GR_Texture_Free(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= g_Slots.size()) return;
  TextureSlot* s = g_Slots[slot];
  if (!s->inUse) return;
  if (s->texture) {
    // Vertices already batched with this texture are drawn before it goes.
    GraphicsFlush();
    // The batch must let go of the pointer before the texture is freed, or it could compare or
    // draw with a dead one.
    GR_Batch_DropTexture(s->texture);
    GR_D3D_FreeTexture(s->texture);
  }
  *s = TextureSlot{};
}

void GR_Texture_FreeAll() {
  // One flush ahead of the loop is enough, as nothing is batched between the frees.
  GraphicsFlush();
  for (TextureSlot* s : g_Slots) {
    if (s->inUse && s->texture) {
      GR_Batch_DropTexture(s->texture);
      GR_D3D_FreeTexture(s->texture);
    }
    delete s;
  }
  g_Slots.clear();
  // The ids are void once the table is empty, so the surfaces must not go on naming them.
  GR_Surface_ForgetAll();
}

// Deletes the records alone: unlike GR_Texture_FreeAll it neither flushes nor frees textures.
void TextureSlots_Clear() {
  for (TextureSlot* s : g_Slots) delete s;
  g_Slots.clear();
}

void GR_Texture_ReleaseAll() {
  // Walks the list of textures rather than the slots, and slots keep their pointers. `next` is
  // read after the release, so GR_D3D_ReleaseTexture must leave the CTexture itself alive.
  for (CTexture* t = g_TextureList; t; t = t->next) GR_D3D_ReleaseTexture(t);
}

bool GR_Texture_Exists(int slot) {
  return slot >= 0 && static_cast<size_t>(slot) < g_Slots.size() && g_Slots[slot]->inUse;
}

CTexture* GR_Texture_Get(int slot) {
  if (!GR_Texture_Exists(slot)) return nullptr;
  TextureSlot* s = g_Slots[slot];
  // If creation fails, `pending` is kept and the next call tries again.
  if (!s->texture && !s->pending.empty() && GR_D3D_HasDevice()) {
    s->texture = GR_D3D_CreateTextureFromPixels(s->pending.data(), s->width, s->height, nullptr);
    if (s->texture) {
      // Worked out again because the new texture may differ in size from the image.
      FillScales(s);
      // Swapping with an empty vector gives the memory back, where clear() would keep its
      // capacity.
      std::vector<uint32_t>().swap(s->pending);
    }
  }
  return s->texture;
}

bool GR_Texture_GetPixels(int32_t id, int32_t* width, int32_t* height, const uint32_t** bgra) {
  TextureSlot* s = GR_Texture_Slot(id);
  if (!s || s->width <= 0 || s->height <= 0) return false;
  const size_t count = static_cast<size_t>(s->width) * static_cast<size_t>(s->height);
  // Pixels still waiting for a device are handed out directly. In the other cases they are copied
  // into `readback`, so the pointer holds until the next such read or until the slot is freed.
  if (s->pending.size() == count) {
    *bgra = s->pending.data();
  } else {
    const CTexture* t = s->texture;
    if (!t || t->Width() < s->width || t->Height() < s->height) return false;
    if (!t->pixels && t->source && t->sourceAtOrigin) {
      // A page keeps no decoded copy: decode its image again for the reader.
      int w = 0, h = 0;
      std::unique_ptr<uint32_t[]> decoded = Png_DecodeBGRAUncleared(t->source, t->sourceSize, &w, &h);
      const int left = t->sourceLeft;
      // The slot may be a band of columns of a wider image, so the columns from `left` on must be
      // enough: a 256 wide image with left 200 has 56.
      if (!decoded || left < 0 || w - left < s->width || h < s->height) return false;
      s->readback.resize(count);
      for (int y = 0; y < s->height; ++y)
        std::memcpy(s->readback.data() + static_cast<size_t>(y) * s->width,
                    decoded.get() + static_cast<size_t>(y) * w + left, static_cast<size_t>(s->width) * 4);
      *bgra = s->readback.data();
      *width = s->width;
      *height = s->height;
      return true;
    }
    if (!t->pixels) return false;
    // The texture's rows may be longer than the slot's, so the copy steps by each one's own width
    // and closes the gap.
    s->readback.resize(count);
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x)
        s->readback[static_cast<size_t>(y) * s->width + x] = t->pixels[static_cast<size_t>(y) * t->Width() + x];
    *bgra = s->readback.data();
  }
  *width = s->width;
  *height = s->height;
  return true;
}

// Never creates a texture, so a page still waiting in `pending` gives null here where
// GR_Texture_Get would make it.
CTexture* GR_Texture_Made(int slot) { return GR_Texture_Exists(slot) ? g_Slots[slot]->texture : nullptr; }

TextureSlot* GR_Texture_Slot(int slot) {
  if (!GR_Texture_Exists(slot)) return nullptr;
  GR_Texture_Get(slot);  // a page decoded before the device becomes its texture here
  return g_Slots[slot];
}

// Counts freed records too, so it bounds the ids rather than telling how many are in use.
int GR_Texture_Count() { return static_cast<int>(g_Slots.size()); }

void GR_Texture_Preload(int slot) {
  if (CTexture* t = GR_Texture_Get(slot)) GR_D3D_EnsureTexture(t);
}

void GR_Texture_SetPriority(int, int) {
  // Which textures stay on the device is decided there (GR_D3D_LetUnusedTexturesGo): a drawn one
  // always stays, so there is no priority to set.
}

float GR_Texture_GetWidthFraction(int slot) {
  const TextureSlot* s = GR_Texture_Slot(slot);
  return s ? static_cast<float>(s->width) * s->uScale : 1.0f;
}

float GR_Texture_GetHeightFraction(int slot) {
  const TextureSlot* s = GR_Texture_Slot(slot);
  return s ? static_cast<float>(s->height) * s->vScale : 1.0f;
}

bool GR_Texture_GetTexelSize(int slot, int* width, int* height) {
  const CTexture* t = GR_Texture_Get(slot);
  if (!t) return false;
  *width = t->Width();
  *height = t->Height();
  return true;
}

int32_t TexturePageEntry_Handle(const TexturePageEntry* entry) {
  if (!entry) return -1;
  auto it = g_EntryIndex.find(entry);
  if (it != g_EntryIndex.end()) return it->second;
  // The handle is the base plus the entry's place in the list, so it must be taken before the
  // push. Asking again for the same entry gives the same handle.
  const int32_t handle = TEXTURE_ENTRY_HANDLE_BASE + static_cast<int32_t>(g_EntryHandles.size());
  g_EntryHandles.push_back(entry);
  g_EntryIndex.emplace(entry, handle);
  return handle;
}

TexturePageEntry* TexturePageEntry_FromHandle(int64_t handle) {
  if (handle < TEXTURE_ENTRY_HANDLE_BASE) return nullptr;
  const uint64_t i = static_cast<uint64_t>(handle - TEXTURE_ENTRY_HANDLE_BASE);
  if (i >= g_EntryHandles.size()) return nullptr;
  return const_cast<TexturePageEntry*>(g_EntryHandles[i]);
}

// Both tables go together, or the map would return handles whose list places are gone. Numbering
// then starts again, so an old handle may come to name another entry.
void TexturePageEntry_ClearHandles() {
  g_EntryHandles.clear();
  g_EntryIndex.clear();
}

CTexture* Texture_FromArgument(int64_t value) {
  // Slot ids are tried first, so TEXTURE_ENTRY_HANDLE_BASE has to stay above the number of slots
  // for entry handles to be reached.
  if (value >= 0 && value < static_cast<int64_t>(g_Slots.size())) return GR_Texture_Get(static_cast<int>(value));
  if (const TexturePageEntry* e = TexturePageEntry_FromHandle(value)) return GR_Texture_Get(e->texture);
  return nullptr;
}
