// Texture slots: the table through which drawing code names a texture. Each slot pairs a
// device texture record with the size it stands for and the texel-to-coordinate scales.
#pragma once
#include <cstdint>
#include <vector>

struct CTexture;
struct TexturePageEntry;

struct TextureSlot {
  CTexture* texture = nullptr;
  int16_t width = 0, height = 0;
  float uScale = 1.0f, vScale = 1.0f;
  bool inUse = false;
  // A page decoded before there was a device: made into a texture on first use.
  std::vector<uint32_t> pending;
  // The image's pixels packed to its own width, made when a loader asks for them.
  std::vector<uint32_t> readback;
};

// Format 1 and 2 are the device's codes 12 and 13; anything else is 32-bit with alpha.
int GR_Texture_CreateTarget(int width, int height, bool renderTarget, bool depth, int format);
// A slot for an existing record; scales 1 / width and 1 / height.
int GR_Texture_Wrap(CTexture* texture, int width, int height);
// Raw 32-bit pixels when size is width × height × 4, else an encoded image.
int GR_Texture_CreateFromPixels(int width, int height, const uint8_t* data, uint32_t size);
// A frame of a PNG image the caller keeps (and has checked whole): `width` columns from `left`,
// `height` rows, made into a texture when first used; -1 without a device.
int GR_Texture_CreateFromImageColumns(const uint8_t* png, uint32_t size, int left, int width, int height);
// A game-data texture page (PNG or "RAW " block); -1 when it does not decode. Without a
// device a PNG page is kept decoded and becomes a texture when first used.
int GR_Texture_CreateFromPage(const uint8_t* data, uint32_t size, int32_t unused, uint32_t flags);
// White pixels whose alpha is the coverage byte (font atlases); -1 when the upload fails.
int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* coverage);
void GR_Texture_Free(int slot);
// Frees every slot's texture and the table (shutdown).
void GR_Texture_FreeAll();
// Forgets the slot records without touching textures (graphics start-up).
void TextureSlots_Clear();
// Drops the device objects of every texture record, keeping the records.
void GR_Texture_ReleaseAll();
bool GR_Texture_Exists(int slot);
// The slot's record or null; the slot itself or null.
CTexture* GR_Texture_Get(int slot);
TextureSlot* GR_Texture_Slot(int slot);
// The slot's record as it stands, never made from pending pixels; null for an invalid slot.
CTexture* GR_Texture_Made(int slot);
int GR_Texture_Count();
void GR_Texture_Preload(int slot);
void GR_Texture_SetPriority(int slot, int priority);
// width × u scale and height × v scale; 1 for an invalid slot.
float GR_Texture_GetWidthFraction(int slot);
float GR_Texture_GetHeightFraction(int slot);
// The slot's record's real size in texels; false for an invalid slot or one without a record.
bool GR_Texture_GetTexelSize(int slot, int* width, int* height);

// Texture-page entries reach scripts as handles of 16385 and up, never as addresses: the
// handle of an entry (made on first use), and the entry of a handle or null.
constexpr int32_t TEXTURE_ENTRY_HANDLE_BASE = 16385;
int32_t TexturePageEntry_Handle(const TexturePageEntry* entry);
TexturePageEntry* TexturePageEntry_FromHandle(int64_t handle);
// Forgets every handle (the game data is being replaced).
void TexturePageEntry_ClearHandles();
// The record a texture argument names: a slot index, or an entry handle standing for its
// page; null for anything else.
CTexture* Texture_FromArgument(int64_t value);
