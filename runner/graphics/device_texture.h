// Device textures and render targets: the record of each texture, its device objects
// (made at once or on first use), its system copy of the pixels, binding to sampler stages,
// render targets and the stack of saved targets.
// The game data's texture pages are checked at load and become device textures when first bound,
// with no decoded copy kept; one made by a preload that nothing then draws gives its device texture
// back after a while, and is made again when it is bound.
#pragma once
#include "platform/video/opacity_mask.h"
#include <cstdint>
#include <memory>

#include "platform/sys/alive_count.h"
#include "platform/video/video_device.h"

struct CTexture {
  int32_t kind = 6;            // 6 32-bit with alpha, 11 16-bit; others as the device's format
  uint32_t packedSize = 0;     // width − 1 in bits 0-12, height − 1 in 13-25, mips − 1 in 26-31
  uint32_t flags = 0;          // 1 dirty target, 0x10000 staged uploads, 0x20000 direct uploads
  VideoTexture* texture = nullptr;
  VideoTexture* surface = nullptr;        // what a target draws into (the texture itself here)
  VideoTexture* depthSurface = nullptr;   // the target whose depth-stencil is used
  void* pixelBlock = nullptr;
  uint32_t* pixels = nullptr;             // system copy, 16-byte aligned in the block
  const uint8_t* source = nullptr;        // encoded image or raw block, not owned
  uint32_t sourceSize = 0;
  // The source is an image placed at the top-left at its own size, the rest of the texture
  // clear, as a texture made at once from it would be (game-data pages); otherwise it is
  // sampled to the record's size.
  bool sourceAtOrigin = false;
  // The part of the source image such a texture shows: columns from `sourceLeft`, `sourceColumns`
  // wide (0: the whole width); a sprite strip's frame is a band of its image.
  int32_t sourceLeft = 0, sourceColumns = 0;
  bool renderTarget = false;
  // For a texture made again from its image: whether a draw has bound it since its device
  // texture was made, and the frame (GR_D3D_LetUnusedTexturesGo's count) on which it was made.
  bool boundSinceMade = false;
  uint32_t madeOnFrame = 0;
  // What its texels are known to be, from what was uploaded to its device texture since it was made
  // or last drawn or copied into (texture kinds 6 and 11 only; opacity_mask.h), worked out once at
  // each upload and handed to the device with it; null when nothing is known: never uploaded, a
  // render target, or drawn or copied into since. Its quads are declared from it once an upload has
  // covered the whole texture.
  std::shared_ptr<OpacityMask> texels;
  CTexture* next = nullptr;
  AliveCount<CTexture> alive;

  CTexture(int width, int height, int mipCount);
  int Width() const { return static_cast<int>(packedSize & 0x1FFF) + 1; }
  int Height() const { return static_cast<int>((packedSize >> 13) & 0x1FFF) + 1; }
  int MipCount() const { return static_cast<int>(packedSize >> 26) + 1; }
  void SetUploadMode(int mode);
};

// What the creation functions report about an image.
struct TextureImageInfo {
  int width = 0, height = 0, depth = 32, mipLevels = 0, format = 6, resourceType = -1, fileFormat = 6;
};

extern CTexture* g_TextureList;            // newest first
extern bool g_CreateTexturesOnDemand;      // "CreateTexturesOnDemand" of options.ini
extern int g_TextureScale;                 // texture_global_scale
extern CTexture* g_CurrentTargets[4];

CTexture* GR_D3D_CreateTexture(int width, int height, int flags, int kind);
CTexture* GR_D3D_CreateTextureFromPixels(const uint32_t* pixels, int width, int height, TextureImageInfo* info);
// data: a "RAW " block (converted in place) or a PNG image.
CTexture* GR_D3D_CreateTextureFromImage(uint8_t* data, uint32_t size, TextureImageInfo* info, int kind);
// A game-data page from its PNG image (kept by the caller for the record's life): the record
// has the size, scales and image info of one made at once, but the image is decoded only when
// the texture is first used, straight to the device, and no system copy is kept. Null when the
// image does not decode.
CTexture* GR_D3D_CreatePageTexture(const uint8_t* png, uint32_t size, TextureImageInfo* info);
// A frame of a PNG image (kept by the caller for the record's life): `width` columns from `left`
// and `height` rows, placed at the top-left of a record sized as GR_D3D_CreateTexture's, the rest
// clear. Like a page it is decoded only when first used, straight to the device, with no system
// copy. The caller has checked the image whole; null only without a device.
CTexture* GR_D3D_CreateImageTexture(const uint8_t* png, uint32_t size, int left, int width, int height);
// Bytes of system pixel copies the texture records hold now.
int64_t GR_D3D_PixelCopyBytes();
void SetupD3DTexture(CTexture* texture);
void GR_D3D_EnsureTexture(CTexture* texture);
void GR_D3D_PrefetchTexture(CTexture* texture);
bool GR_D3D_UploadPixels(CTexture* texture, int level, int width, int height, const uint32_t* pixels);
bool GR_D3D_UpdateTextureRect(CTexture* texture, int x, int y, int width, int height);
// What an upload of [x, x + w) x [y, y + h) from `pixels` (the rectangle's rows, `pitch` bytes
// apart) leaves the texture's texels known to be, worked out before the upload is made: the mask to
// hand to the device with it (null for a texture whose texels are not followed). A mask the device
// still holds is not changed: the upload works on a copy of it. And forgetting it, for a texture
// drawn or copied into, or whose upload failed.
std::shared_ptr<const OpacityMask> GR_D3D_NoteTexels(CTexture* texture, const void* pixels, int pitch, int x, int y,
                                                     int w, int h);
void GR_D3D_ForgetTexels(CTexture* texture);
void GR_D3D_ReleaseTexture(CTexture* texture);
// Called once a frame, after the frame's draws went to the device. A page or image frame whose
// device texture was made (a preload) and then never bound for kUnusedTextureFrames frames gives
// it back: nothing has shown it, and the next bind makes it again from its image, identical.
// Textures a draw has bound stay, so a place the player comes back to costs no decode. Art is
// preloaded when it is loaded, which is mostly at the start for every faction at once; what a
// player meets is drawn long after, so how long the unused wait hardly matters: five seconds at
// full speed.
constexpr uint32_t kUnusedTextureFrames = 300;
void GR_D3D_LetUnusedTexturesGo();
void GR_D3D_FreeTexture(CTexture* texture);
int GR_D3D_MaxTextureSize();
void GR_D3D_SetTexture(int stage, CTexture* texture);
bool GR_D3D_SetRenderTarget(int slot, CTexture* texture);
bool GR_D3D_PushTargets();
bool GR_D3D_PopTargets();
void GR_D3D_PopAllTargets();
int GR_D3D_TargetDepth();
void GR_D3D_ResolveTarget(CTexture* texture);
void GR_D3D_SetStageModulate(bool on);
// Drops the device objects of every texture (device loss without a surface layer).
void GR_D3D_ReleaseAllRenderTargets();
// Destroys every texture's device objects while the device is still there, before it goes: the
// records stay, and a later device never gets a handle of the one before.
void GR_D3D_ReleaseAllDeviceTextures();

// The built-in image table: a count, then {size, offset} pairs, then the images.
void EmbeddedImages_Set(const uint8_t* table);
CTexture* EmbeddedImages_CreateTexture(int index);
