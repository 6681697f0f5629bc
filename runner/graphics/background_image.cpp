/*
 * Gives backgrounds their own pixels and textures at run time, from files, colours, gradients,
 * other backgrounds or a region of a texture page. The creating functions clear the record, set
 * its size and flags, then hand a bitmap to SetBitmap, which stores it and makes the matching
 * texture. A background that still has a page entry draws from that page instead. The table
 * functions check names and indices before they touch a record.
 */
#include "graphics/background_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gamedata/background_table.h"
#include "graphics/device_texture.h"
#include "graphics/image_decode.h"
#include "graphics/png_pixels.h"
#include "graphics/texture.h"
#include "graphics/texture_slots.h"
#include "io/load_save.h"

namespace {

constexpr uint32_t kOversizedColour = 0xFF0000;  // script colour: blue

// A texture of -1 means none, so a second call does nothing.
void FreeTexture(CGameBackground* b) {
  if (b->texture >= 0) GR_Texture_Free(b->texture);
  b->texture = -1;
}

// Frees the old texture first, so a missing or invalid bitmap leaves the background with none. The
// preload flag is read here, which is why callers set it before SetBitmap.
void MakeTexture(CGameBackground* b) {
  FreeTexture(b);
  if (!b->bitmap || !b->bitmap->IsValid()) return;
  const CBitmap32& p = *b->bitmap;
  b->texture = GR_Texture_CreateFromPixels(p.GetWidth(), p.GetHeight(), reinterpret_cast<const uint8_t*>(p.Data()),
                                           static_cast<uint32_t>(p.ByteSize()));
  if (b->texture >= 0 && b->preload) GR_Texture_Preload(b->texture);
}

// Stores a new bitmap object and never writes into the old one, so another background holding the
// old bitmap keeps its pixels.
void SetBitmap(CGameBackground* b, CBitmap32 bitmap) {
  b->bitmap = std::make_shared<CBitmap32>(std::move(bitmap));
  MakeTexture(b);
}

bool IsAddress(const char* name) {
  return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

// Looks in the save files before the bundle, the same order in which Background_LoadFromFile picks
// its source.
bool FileFound(const char* name) { return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name); }

}  // namespace

// Resets the image and its flags but leaves the tile layout fields as they are. The page entry is
// only forgotten, not freed, because it belongs to the loaded data.
void Background_Clear(CGameBackground* b) {
  FreeTexture(b);
  b->bitmap.reset();
  b->width = b->height = 0;
  b->transparent = b->smooth = b->preload = false;
  b->pageEntry = nullptr;
}

void Background_CreateFromImage(CGameBackground* b, const TBitmap& image, bool transparent, bool smooth, bool preload,
                                bool keepAlpha) {
  Background_Clear(b);
  b->transparent = transparent;
  b->smooth = smooth;
  b->preload = preload;
  b->width = image.GetWidth();
  b->height = image.GetHeight();
  const int32_t limit = GR_D3D_MaxTextureSize();
  // An image over the limit is replaced by a plain blue one cut to fit: with a limit of 4096, 5000
  // x 300 becomes 4096 x 300. A limit of 0 or less turns the test off.
  if (limit > 0 && (b->width > limit || b->height > limit)) {
    MainLog("Error creating background: image width or height exceeds maximum texture size of %d\n", limit);
    b->width = std::min(b->width, limit);
    b->height = std::min(b->height, limit);
    SetBitmap(b, CBitmap32(b->width, b->height, kOversizedColour));
    return;
  }
  CBitmap32 bitmap;
  if (keepAlpha)
    bitmap.InitFromBitmap(image, transparent, smooth);
  else
    bitmap.FromBitmap(image, transparent, smooth);
  SetBitmap(b, std::move(bitmap));
}

// The transparent and smooth flags stay false, as Background_Clear left them.
void Background_CreateColour(CGameBackground* b, int32_t width, int32_t height, uint32_t colour, bool preload) {
  Background_Clear(b);
  b->width = width;
  b->height = height;
  b->preload = preload;
  SetBitmap(b, CBitmap32(width, height, colour));
}

void Background_CreateGradient(CGameBackground* b, int32_t width, int32_t height, uint32_t colour1, uint32_t colour2,
                               int32_t kind, bool preload) {
  Background_Clear(b);
  b->width = width;
  b->height = height;
  b->preload = preload;
  CBitmap32 bitmap;
  bitmap.InitGradient(width, height, colour1, colour2, kind);
  SetBitmap(b, std::move(bitmap));
}

void Background_LoadFromFile(CGameBackground* b, const char* name, bool transparent, bool smooth, bool preload,
                             bool keepAlpha) {
  int size = 0;
  unsigned char* bytes =
      LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, &size) : LoadSave_ReadBundleFile(name, &size);
  FreeTexture(b);
  DecodedImage image;
  // A failed or empty read is handled like a file that does not decode.
  const bool decoded = bytes && size > 0 && Image_Decode(bytes, static_cast<uint32_t>(size), &image);
  if (bytes) MemoryManager_Free(bytes);
  if (!decoded) {
    MainLog("Failed to decode background data in %s\n", name);
    return;
  }
  const BitmapLoader loader(image.pixels.data(), image.width, image.height);
  // Only frame 0 is used, and its size becomes the background's size.
  std::unique_ptr<TBitmap> frame = loader.GetFrame(0);
  if (frame) Background_CreateFromImage(b, *frame, transparent, smooth, preload, keepAlpha);
}

// Copying onto itself must stop here, since clearing b would wipe the source. The page entry is
// shared by pointer, while a bitmap is duplicated and gets its own texture; a source with only a
// page entry gives a copy that draws from the same page.
void Background_CopyFrom(CGameBackground* b, const CGameBackground& s) {
  if (b == &s) return;
  Background_Clear(b);
  b->width = s.width;
  b->height = s.height;
  b->transparent = s.transparent;
  b->smooth = s.smooth;
  b->preload = s.preload;
  b->pageEntry = s.pageEntry;
  b->tileWidth = s.tileWidth;
  b->tileHeight = s.tileHeight;
  b->borderX = s.borderX;
  b->borderY = s.borderY;
  b->columns = s.columns;
  b->framesPerTile = s.framesPerTile;
  b->tileCount = s.tileCount;
  b->frameLength = s.frameLength;
  b->tileIndexTable = s.tileIndexTable;
  if (s.bitmap) SetBitmap(b, *s.bitmap);
}

// Copies the entry's region out of the texture page into a bitmap of the bound size. With source
// (100, 50) and target (2, 3), page pixel (100, 50) lands at (2, 3), and pixels the region does
// not cover stay zero. On false the background is unchanged and still draws from the page.
bool Background_MakeOwnBitmap(CGameBackground* b) {
  if (b->bitmap || !b->pageEntry) return false;
  const TexturePageEntry* e = b->pageEntry;
  int32_t pw = 0, ph = 0;
  const uint32_t* page = nullptr;
  if (!GR_Texture_GetPixels(e->texture, &pw, &ph, &page)) return false;
  const int32_t w = std::max<int32_t>(e->boundWidth, 1), h = std::max<int32_t>(e->boundHeight, 1);
  std::vector<uint32_t> pixels(size_t(w) * h, 0);
  for (int32_t y = 0; y < e->sourceHeight; ++y)
    for (int32_t x = 0; x < e->sourceWidth; ++x) {
      const int32_t sx = e->sourceX + x, sy = e->sourceY + y, tx = e->targetX + x, ty = e->targetY + y;
      // A source pixel outside the page abandons the whole copy, while a target outside the bitmap
      // just loses that pixel.
      if (sx < 0 || sy < 0 || sx >= pw || sy >= ph) return false;
      if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
      pixels[size_t(ty) * w + tx] = page[size_t(sy) * pw + sx];
    }
  // Drawing prefers the page entry, so it has to go for the new texture to be used.
  b->pageEntry = nullptr;
  SetBitmap(b, CBitmap32::FromPixels(std::move(pixels), w, h));
  return true;
}

// Both backgrounds need bitmaps of their own; one that only has a page entry does not qualify
// until Background_MakeOwnBitmap has run on it.
void Background_SetAlphaFrom(CGameBackground* b, const CGameBackground& other) {
  if (!b->bitmap || !other.bitmap) {
    MainLog("Both bitmaps need to be duplicated first\n");
    return;
  }
  CBitmap32 copy = *b->bitmap;  // the other may share this bitmap
  copy.SetAlphaFromBitmap(*other.bitmap);
  SetBitmap(b, std::move(copy));
}

// Gives -1 when the background has neither a page entry nor a texture.
int32_t Background_TextureSlot(const CGameBackground& b) { return b.pageEntry ? b.pageEntry->texture : b.texture; }

// The name is checked before a slot is added, so a refused name leaves the table as it was. The
// index returned does not promise a picture: a file that fails to decode still leaves its new
// slot.
int BackgroundTable_AddFromFile(const char* name, bool transparent, bool smooth, bool preload) {
  if (!name || IsAddress(name) || !FileFound(name)) return -1;
  const int index = BackgroundTable_AddEmpty();
  Background_LoadFromFile(BackgroundTable_Get(index), name, transparent, smooth, preload, !transparent);
  return index;
}

int BackgroundTable_AddAlpha(const char* name, bool preload) {
  if (!name || IsAddress(name) || !FileFound(name)) return -1;
  const int index = BackgroundTable_AddEmpty();
  Background_LoadFromFile(BackgroundTable_Get(index), name, true, false, preload, true);
  return index;
}

// Tests the range rather than Exists, so an empty slot can be replaced too. True means that the
// file was found, not that it decoded.
bool BackgroundTable_Replace(int index, const char* name, bool transparent, bool smooth, bool preload) {
  if (index < 0 || index >= BackgroundTable_Count() || !name || IsAddress(name) || !FileFound(name)) return false;
  Background_LoadFromFile(BackgroundTable_Ensure(index), name, transparent, smooth, preload, !transparent);
  return true;
}

bool BackgroundTable_ReplaceAlpha(int index, const char* name, bool preload) {
  if (index < 0 || index >= BackgroundTable_Count() || !name || IsAddress(name) || !FileFound(name)) return false;
  Background_LoadFromFile(BackgroundTable_Ensure(index), name, true, false, preload, true);
  return true;
}

// A copy of a page-backed background is given its own pixels. If the page cannot be read, the
// result is ignored and the copy goes on drawing from the shared entry.
int BackgroundTable_Duplicate(int index) {
  if (!BackgroundTable_Exists(index)) return -1;
  const int copy = BackgroundTable_AddEmpty();
  CGameBackground* b = BackgroundTable_Get(copy);
  Background_CopyFrom(b, *BackgroundTable_Get(index));
  Background_MakeOwnBitmap(b);
  return copy;
}

// Unlike duplicating, this leaves a page-backed copy on the shared page entry. Assigning an
// existing background to itself succeeds and does nothing.
bool BackgroundTable_Assign(int destination, int source) {
  const CGameBackground* s = BackgroundTable_Get(source);
  if (!s || destination < 0 || destination >= BackgroundTable_Count()) return false;
  if (destination == source) return true;
  Background_CopyFrom(BackgroundTable_Ensure(destination), *s);
  return true;
}

// The texture ids are stored in the records, so the textures are freed while the records still
// exist.
void BackgroundTable_DeleteAllWithTextures() {
  for (int i = 0; i < BackgroundTable_Count(); ++i)
    if (CGameBackground* b = BackgroundTable_Get(i)) FreeTexture(b);
  Background_FreeAll();
}

bool BackgroundTable_DeleteWithTexture(int index) {
  if (CGameBackground* b = BackgroundTable_Get(index)) FreeTexture(b);
  return BackgroundTable_Delete(index);
}

// Needs a bitmap, so a background that only has a page entry is logged as a failure. An empty
// mapped path also fails, without a log line.
bool Background_Save(const CGameBackground& b, const char* name) {
  std::unique_ptr<TBitmap> bytes = b.bitmap ? b.bitmap->CreateTBitmap() : nullptr;
  if (!bytes) {
    MainLog("background_save() failed - no bitmap data available\n");
    return false;
  }
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  if (!path[0]) return false;
  File_CreateDirectoryFor(path);
  return write_png_file(path, bytes->Pixels(), bytes->GetWidth(), bytes->GetHeight());
}
