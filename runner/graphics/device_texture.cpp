/*
 * Keeps the texture records, builds and destroys their device textures, and tracks the bound
 * textures and render targets. A record may exist without a device texture; binding it, targeting
 * it or prefetching it has SetupD3DTexture build one from its image or pixel copy. Uploads pass
 * through GR_D3D_NoteTexels, so the record's opacity mask follows the device's contents. Before a
 * device texture is destroyed, ForgetTexture and DropDeviceObjects clear the references kept here.
 * g_CreateTexturesOnDemand decides whether creation is deferred and whether sizes are rounded to
 * powers of two.
 */
#include "graphics/device_texture.h"

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/png_pixels.h"
#include "graphics/render_core.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/sys/sys.h"
#include "platform/video/video.h"

// Head of a list linked through the records themselves: the constructor adds at the front and
// GR_D3D_FreeTexture unlinks.
CTexture* g_TextureList = nullptr;
bool g_CreateTexturesOnDemand = false;
int g_TextureScale = 1;
CTexture* g_CurrentTargets[4] = {};

namespace {
// One saved set of bindings. The surfaces are what the device had bound, the textures are the
// records behind them, and either may be cleared while saved if its texture goes away.
struct TargetEntry {
  VideoTexture* surfaces[4];
  VideoTexture* depth;
  CTexture* textures[4];
};
TargetEntry g_TargetStack[8] = {};
int g_TargetDepth = 0;
// Device texture last bound at each of the stages 0 to 8, kept to count swaps; a repeated bind
// still reaches the device.
VideoTexture* g_LastBound[9] = {};
const uint8_t* g_EmbeddedImages = nullptr;
int64_t g_PixelCopyBytes = 0;
uint32_t g_TextureFrame = 0;
// Set when a look has dropped textures, so that the next look returns their memory to the system.
bool g_FreedMemoryOwed = false;

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and zero or less gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

VideoFormat FormatForKind(int kind) {
  switch (kind) {
    case 11: return VFMT_A4R4G4B4;
    case 9: return VFMT_R16F;
    case 10: return VFMT_R32F;
    default: return VFMT_A8R8G8B8;
  }
}

// Four bytes a texel whatever the kind, plus 16 to leave room for alignment. Allocation and
// release both use this figure, which keeps g_PixelCopyBytes balanced.
size_t PixelCopySize(const CTexture* t) { return static_cast<size_t>(t->Width()) * t->Height() * 4 + 16; }

void AllocatePixelCopy(CTexture* t) {
  const size_t bytes = PixelCopySize(t);
  t->pixelBlock = MemoryManager_Alloc(bytes, __FILE__, __LINE__, true);
  g_PixelCopyBytes += static_cast<int64_t>(bytes);
  const uintptr_t p = reinterpret_cast<uintptr_t>(t->pixelBlock);
  // Rounds up to a multiple of 16: an address ending in 0x08 moves on to the next one ending in
  // 0x0. The unrounded pixelBlock is the pointer that must be freed.
  t->pixels = reinterpret_cast<uint32_t*>((p + 15) & ~uintptr_t{15});
}

// Makes the device texture of a record; render targets draw straight into it.
bool CreateDeviceObjects(CTexture* t) {
  VideoDevice* device = Video_Device();
  if (!device) return false;
  t->texture = device->CreateTexture(t->Width(), t->Height(), FormatForKind(t->kind), t->renderTarget);
  if (!t->texture) {
    MainLog("CreateTexture failed - %08x\n", 0x8876086Cu);
    return false;
  }
  // The surface is the texture itself, which is why GR_D3D_ResolveTarget finds nothing to copy for
  // these records.
  t->surface = t->texture;
  t->depthSurface = t->renderTarget ? t->texture : nullptr;
  return true;
}

bool UploadCopy(CTexture* t, int x, int y, int w, int h) {
  VideoDevice* device = Video_Device();
  if (!device || !t->texture || !t->pixels) return false;
  const int bpp = t->kind == 11 ? 2 : 4;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(t->pixels);
  // The copy is packed at the kind's own texel size: in a 64-wide texture of kind 11, x 3 and y 2
  // start at byte (2 * 64 + 3) * 2 = 262.
  const uint8_t* from = base + (static_cast<size_t>(y) * t->Width() + x) * bpp;
  const bool ok = device->UpdateTexture(t->texture, 0, x, y, w, h, from, t->Width() * bpp,
                                        GR_D3D_NoteTexels(t, from, t->Width() * bpp, x, y, w, h));
  // The mask was updated while the call's arguments were built, so after a failed upload it would
  // describe texels the device never received.
  if (!ok) GR_D3D_ForgetTexels(t);
  return ok;
}

// Copies the bytes because p need not be aligned for a 32-bit read.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

CTexture::CTexture(int width, int height, int mipCount) {
  // Each dimension is stored less one in 13 bits, so 1 to 8192 fits: 1024 is kept as 1023. The mip
  // count less one takes the top six bits.
  packedSize = static_cast<uint32_t>((width - 1) & 0x1FFF) | (static_cast<uint32_t>((height - 1) & 0x1FFF) << 13) |
               (static_cast<uint32_t>((mipCount - 1) & 0x3F) << 26);
  next = g_TextureList;
  g_TextureList = this;
}

void CTexture::SetUploadMode(int mode) {
  // Both mode bits are cleared first, so exactly one of them is set afterwards.
  flags &= ~0x30000u;
  flags |= mode == 0 ? 0x10000u : 0x20000u;
}

int GR_D3D_MaxTextureSize() {
  VideoDevice* device = Video_Device();
  // Without a device the answer is the largest size a record can hold.
  if (!device) return 8192;
  const VideoDeviceCaps& caps = device->Caps();
  return caps.maxTextureWidth < caps.maxTextureHeight ? caps.maxTextureWidth : caps.maxTextureHeight;
}

namespace {
// The record size of a texture asked for at width × height.
void RecordSize(int width, int height, bool target, int* w, int* h) {
  *w = width;
  *h = height;
  // Render targets and on-demand textures keep the size asked for. Others are rounded up and then
  // limited: with a maximum of 4096, 300 becomes 512 and 5000 becomes 4096, so code that fills
  // them has to clip.
  if (!target && !g_CreateTexturesOnDemand) {
    const int maxSize = GR_D3D_MaxTextureSize();
    *w = NextPow2(width) < maxSize ? NextPow2(width) : maxSize;
    *h = NextPow2(height) < maxSize ? NextPow2(height) : maxSize;
  }
}

// Decodes a page's image and hands it to its device texture; the decoded pixels go when this
// returns. Whatever of the texture the image does not cover is uploaded clear.
void SetupPageTexture(CTexture* t) {
  int w = 0, h = 0;
  std::unique_ptr<uint32_t[]> decoded = Png_DecodeBGRAUncleared(t->source, t->sourceSize, &w, &h);
  // The record is left without a device texture, so the next bind tries to decode again.
  if (!decoded) {
    MainLog("SetupD3DTexture failed - %08x\n", 0x8876086Cu);
    return;
  }
  VideoDevice* device = Video_Device();
  if (!CreateDeviceObjects(t)) return;
  // Starts the waiting time that GR_D3D_LetUnusedTexturesGo measures; a bind ends it by setting
  // the flag.
  t->boundSinceMade = false;
  t->madeOnFrame = g_TextureFrame;
  const int tw = t->Width(), th = t->Height();
  const int left = t->sourceLeft > 0 && t->sourceLeft < w ? t->sourceLeft : 0;
  // A column count of zero means the rest of the row. In an image 1000 wide with left at 600,
  // asking for 300 shows 300, and asking for 500 shows the 400 that remain.
  const int shown = t->sourceColumns > 0 && t->sourceColumns < w - left ? t->sourceColumns : w - left;
  // An image that matches the texture exactly is uploaded as decoded, without a padded second
  // buffer.
  if (left == 0 && shown == tw && w == tw && h == th) {
    if (!device->UpdateTexture(t->texture, 0, 0, 0, tw, th, decoded.get(), tw * 4,
                               GR_D3D_NoteTexels(t, decoded.get(), tw * 4, 0, 0, tw, th)))
      GR_D3D_ForgetTexels(t);
    return;
  }
  std::vector<uint32_t> padded(static_cast<size_t>(tw) * th, 0);
  const int rows = h < th ? h : th, cols = shown < tw ? shown : tw;
  for (int y = 0; y < rows; ++y)
    std::memcpy(padded.data() + static_cast<size_t>(y) * tw, decoded.get() + static_cast<size_t>(y) * w + left,
                static_cast<size_t>(cols) * 4);
  // Frees the decoded image before the upload, so the two buffers are not both held during it.
  decoded.reset();
  if (!device->UpdateTexture(t->texture, 0, 0, 0, tw, th, padded.data(), tw * 4,
                             GR_D3D_NoteTexels(t, padded.data(), tw * 4, 0, 0, tw, th)))
    GR_D3D_ForgetTexels(t);
}

// A texture sized for a width × height image that SetupPageTexture decodes from the PNG file
// `png` into its top-left corner when it is first drawn.
CTexture* NewPngSourceTexture(const uint8_t* png, uint32_t size, int width, int height) {
  int tw = 0, th = 0;
  RecordSize(width, height, false, &tw, &th);
  CTexture* t = new CTexture(tw, th, 1);
  t->kind = 6;
  // The PNG bytes are borrowed, not copied: they must stay valid as long as this record may have
  // to be built again.
  t->source = png;
  t->sourceSize = size;
  // Sends SetupD3DTexture to SetupPageTexture, and lets the device texture be dropped even when
  // textures are not made on demand.
  t->sourceAtOrigin = true;
  t->SetUploadMode(g_Display.plainInterface ? 1 : 0);
  return t;
}
}  // namespace

int64_t GR_D3D_PixelCopyBytes() { return g_PixelCopyBytes; }

CTexture* GR_D3D_CreatePageTexture(const uint8_t* png, uint32_t size, TextureImageInfo* info) {
  int w = 0, h = 0;
  // Checked for damage now, without inflating it, so a broken page still fails the load.
  if (!Png_CheckChunks(png, size, &w, &h)) return nullptr;
  CTexture* t = NewPngSourceTexture(png, size, w, h);
  // Reports the image's own size, which can be smaller than the record: a 300 by 200 page may sit
  // in a 512 by 256 texture.
  if (info) *info = TextureImageInfo{w, h, 32, 1, 6, 0, 6};
  return t;
}

// Shows a strip of the PNG, width columns starting at left. The image is not examined here, so a
// damaged one only shows up when the texture is first built.
CTexture* GR_D3D_CreateImageTexture(const uint8_t* png, uint32_t size, int left, int width, int height) {
  if (!png || width <= 0 || height <= 0 || left < 0 || !Video_Device()) return nullptr;
  CTexture* t = NewPngSourceTexture(png, size, width, height);
  t->sourceLeft = left;
  t->sourceColumns = width;
  return t;
}

CTexture* GR_D3D_CreateTexture(int width, int height, int flags, int kind) {
  if (width <= 0 || height <= 0) return nullptr;
  const bool target = (flags & 2) != 0;
  int w = 0, h = 0;
  RecordSize(width, height, target, &w, &h);
  CTexture* t = new CTexture(w, h, 1);
  t->kind = kind;
  t->renderTarget = target;
  // An on-demand render target gets no pixel copy, as its contents come from drawing.
  if (!target || !g_CreateTexturesOnDemand) AllocatePixelCopy(t);
  if (!g_CreateTexturesOnDemand && !CreateDeviceObjects(t)) {
    // The record is already in the list and may own a pixel copy, so it has to go through the full
    // release.
    GR_D3D_FreeTexture(t);
    return nullptr;
  }
  t->SetUploadMode(target ? 0 : (g_Display.plainInterface ? 1 : 0));
  return t;
}

// Builds the missing device texture from the first source that applies: nothing but storage for a
// target, then a raw block, a page image, a scaled PNG and last the pixel copy. A failure before
// the device texture exists leaves the record as it was, to be tried again on the next call.
void SetupD3DTexture(CTexture* t) {
  if (!t || t->texture) return;
  if (t->renderTarget) {
    CreateDeviceObjects(t);
    return;
  }
  if (t->source && t->sourceSize >= 4 && std::memcmp(t->source, "RAW ", 4) == 0) {
    if (!CreateDeviceObjects(t)) return;
    if (!t->pixels) AllocatePixelCopy(t);
    // Rows at the image's own stride: the record holds its size in 13 bits and may be smaller.
    const int bpp = t->kind == 11 ? 2 : 4;
    const int tw = t->Width(), th = t->Height();
    const int sw = static_cast<int>(Read32(t->source + 4)), sh = static_cast<int>(Read32(t->source + 8));
    const int rows = sh < th ? sh : th, cols = sw < tw ? sw : tw;
    // The block's channels were already reordered in place by GR_D3D_CreateTextureFromImage, so
    // rows are copied as they are from byte 16 on.
    uint8_t* dst = reinterpret_cast<uint8_t*>(t->pixels);
    for (int y = 0; y < rows; ++y)
      std::memcpy(dst + static_cast<size_t>(y) * tw * bpp, t->source + 16 + static_cast<size_t>(y) * sw * bpp,
                  static_cast<size_t>(cols) * bpp);
    UploadCopy(t, 0, 0, tw, th);
    return;
  }
  if (t->source && t->sourceAtOrigin) {
    SetupPageTexture(t);
    return;
  }
  if (t->source) {
    std::vector<uint32_t> decoded;
    int w = 0, h = 0;
    if (!Png_DecodeBGRA(t->source, t->sourceSize, &decoded, &w, &h)) {
      MainLog("SetupD3DTexture failed - %08x\n", 0x8876086Cu);
      return;
    }
    if (!CreateDeviceObjects(t)) return;
    if (!t->pixels) AllocatePixelCopy(t);
    // The record's size may be the image's divided by the texture scale: sample it down.
    const int tw = t->Width(), th = t->Height();
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        // Picks one source texel for each target texel without averaging: with an image 512 wide
        // in a record of 256, x 10 reads column 20.
        const int sx = tw == w ? x : x * w / tw, sy = th == h ? y : y * h / th;
        t->pixels[static_cast<size_t>(y) * tw + x] = decoded[static_cast<size_t>(sy) * w + sx];
      }
    UploadCopy(t, 0, 0, tw, th);
    return;
  }
  // With no image to go back to, the pixel copy is what restores the texture after its device
  // texture has been released.
  if (t->pixels) {
    if (CreateDeviceObjects(t)) UploadCopy(t, 0, 0, t->Width(), t->Height());
  }
}

void GR_D3D_EnsureTexture(CTexture* t) {
  if (t && !t->texture) SetupD3DTexture(t);
}

void GR_D3D_PrefetchTexture(CTexture* t) {
  // When textures are not made on demand this does nothing, and a page still waits for its first
  // bind.
  if (g_CreateTexturesOnDemand) GR_D3D_EnsureTexture(t);
}

CTexture* GR_D3D_CreateTextureFromPixels(const uint32_t* pixels, int width, int height, TextureImageInfo* info) {
  CTexture* t = GR_D3D_CreateTexture(width, height, 0, 6);
  if (info) {
    *info = TextureImageInfo{};
    // Here the info carries the record's size, after any rounding, and not the size passed in.
    if (t) info->width = t->Width(), info->height = t->Height();
  }
  if (t) GR_D3D_UploadPixels(t, 0, width, height, pixels);
  return t;
}

// Takes a raw block or a PNG. A raw block is converted inside data itself, so the same buffer must
// not be passed twice: the second pass would undo the first. With on-demand creation the record
// also keeps pointing at data, which then has to outlive it.
CTexture* GR_D3D_CreateTextureFromImage(uint8_t* data, uint32_t size, TextureImageInfo* info, int kind) {
  TextureImageInfo local;
  if (!info) info = &local;
  if (!data || size < 4) return nullptr;
  if (std::memcmp(data, "RAW ", 4) == 0) {
    if (size < 16) return nullptr;
    const int w = static_cast<int>(Read32(data + 4)), h = static_cast<int>(Read32(data + 8));
    const uint32_t format = Read32(data + 12);
    if (w <= 0 || h <= 0) return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(w) * h * (format == 1 ? 2 : 4);
    // Only formats 0 (four bytes a pixel) and 1 (two bytes) are accepted, and the pixels must all
    // be present; extra bytes at the end are tolerated.
    if (format > 1 || size - 16 < bytes) return nullptr;
    *info = TextureImageInfo{w, h, format == 1 ? 16 : 32, 0, format == 1 ? 11 : 6, -1, format == 1 ? 11 : 6};
    uint8_t* px = data + 16;
    if (format == 0) {
      // Exchanges the first and third byte of each pixel, the red and blue channels, and leaves
      // the other two alone.
      for (uint64_t i = 0; i < bytes; i += 4) std::swap(px[i], px[i + 2]);
    } else {
      for (uint64_t i = 0; i < bytes; i += 2) {
        uint16_t v;
        std::memcpy(&v, px + i, 2);
        // Reverses the order of the four nibbles: 0x1234 becomes 0x4321.
        v = static_cast<uint16_t>(((v & 0xF) << 12) | ((v & 0xF0) << 4) | ((v >> 4) & 0xF0) | (v >> 12));
        std::memcpy(px + i, &v, 2);
      }
    }
    const int rawKind = format == 1 ? 11 : 6;
    if (g_CreateTexturesOnDemand) {
      CTexture* t = new CTexture(w, h, 1);
      t->kind = rawKind;
      t->source = data;
      t->sourceSize = size;
      t->SetUploadMode(g_Display.plainInterface ? 1 : 0);
      return t;
    }
    CTexture* t = GR_D3D_CreateTexture(w, h, 0, rawKind);
    if (!t) return nullptr;
    // Two-byte pixels are copied here because GR_D3D_UploadPixels moves four bytes per pixel.
    if (rawKind == 11) {
      // The texture may be smaller than the image (clamped to the device's maximum): copy
      // what fits, row by row, at the texture's stride.
      const int tw = t->Width(), rows = h < t->Height() ? h : t->Height(), cols = w < tw ? w : tw;
      uint8_t* dst = reinterpret_cast<uint8_t*>(t->pixels);
      for (int y = 0; y < rows; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * tw * 2, px + static_cast<size_t>(y) * w * 2,
                    static_cast<size_t>(cols) * 2);
      UploadCopy(t, 0, 0, tw, t->Height());
    } else {
      GR_D3D_UploadPixels(t, 0, w, h, reinterpret_cast<const uint32_t*>(px));
    }
    return t;
  }
  int w = 0, h = 0;
  // An on-demand PNG has only its size read now; SetupD3DTexture decodes it later from the same
  // bytes.
  if (g_CreateTexturesOnDemand && size >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) {
    if (!Png_ReadSize(data, size, &w, &h)) {
      MainLog("an error occured");
      return nullptr;
    }
    const int scale = g_TextureScale > 0 ? g_TextureScale : 1;
    // With a scale of 4, a width of 1000 becomes 250, and a width of 3 is kept at 1 instead of
    // falling to zero.
    w = w / scale > 0 ? w / scale : 1;
    h = h / scale > 0 ? h / scale : 1;
    CTexture* t = new CTexture(w, h, 1);
    t->kind = 6;
    t->source = data;
    t->sourceSize = size;
    t->SetUploadMode(g_Display.plainInterface ? 1 : 0);
    *info = TextureImageInfo{w, h, 32, 0, 6, 0, 6};
    return t;
  }
  std::unique_ptr<uint32_t[]> pixels = Png_DecodeBGRAUncleared(data, size, &w, &h);
  if (!pixels) return nullptr;
  CTexture* t = GR_D3D_CreateTexture(w, h, 0, kind == 0 ? 6 : kind);
  if (!t) return nullptr;
  GR_D3D_UploadPixels(t, 0, w, h, pixels.get());
  *info = TextureImageInfo{w, h, 32, 1, kind, 0, kind};
  return t;
}

bool GR_D3D_UploadPixels(CTexture* t, int level, int width, int height, const uint32_t* pixels) {
  if (!t || !pixels || level != 0) return false;
  // The record may have been made without a pixel copy; the rows go there first, since UploadCopy
  // reads from nowhere else.
  if (!t->pixels) AllocatePixelCopy(t);
  const int tw = t->Width(), th = t->Height();
  // Whatever does not fit the record is cut off at the right and bottom.
  const int rows = height < th ? height : th, cols = width < tw ? width : tw;
  for (int y = 0; y < rows; ++y)
    std::memcpy(t->pixels + static_cast<size_t>(y) * tw, pixels + static_cast<size_t>(y) * width,
                static_cast<size_t>(cols) * 4);
  if (g_CreateTexturesOnDemand && !t->texture) SetupD3DTexture(t);
  return UploadCopy(t, 0, 0, tw, th);
}

// Sends an already edited part of the pixel copy to the device.
bool GR_D3D_UpdateTextureRect(CTexture* t, int x, int y, int width, int height) {
  if (!t || !t->pixels) return false;
  // Counts as success, because building the device texture later uploads the whole pixel copy.
  if (!t->texture) return true;
  const int x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
  // The rectangle is clipped to the texture: x -5 with width 20 leaves columns 0 to 14.
  const int x1 = x + width < t->Width() ? x + width : t->Width();
  const int y1 = y + height < t->Height() ? y + height : t->Height();
  if (x1 <= x0 || y1 <= y0) return true;
  return UploadCopy(t, x0, y0, x1 - x0, y1 - y0);
}

namespace {
void ForgetTexture(CTexture* t) {
  // References to the record go while it is still valid. Stack entries are blanked, not removed,
  // so pushes and pops stay paired, and GR_D3D_PopTargets never follows a pointer to a deleted
  // record.
  GR_Batch_DropTexture(t);
  for (int e = 0; e < g_TargetDepth; ++e)
    for (CTexture*& saved : g_TargetStack[e].textures)
      if (saved == t) saved = nullptr;
  for (CTexture*& current : g_CurrentTargets)
    if (current == t) current = nullptr;
}

void DropDeviceObjects(CTexture* t) {
  VideoDevice* device = Video_Device();
  // A saved target whose device texture goes is restored as the back buffer's.
  for (int e = 0; e < g_TargetDepth; ++e) {
    for (VideoTexture*& s : g_TargetStack[e].surfaces)
      if (s && s == t->texture) s = nullptr;
    if (g_TargetStack[e].depth && g_TargetStack[e].depth == t->texture) g_TargetStack[e].depth = nullptr;
  }
  // A later texture could be given the same address, and its first bind would then not count as a
  // swap.
  for (VideoTexture*& last : g_LastBound)
    if (last == t->texture) last = nullptr;
  if (device && t->texture) device->DestroyTexture(t->texture);
  // A null texture is the sign by which GR_D3D_EnsureTexture knows to build it again.
  t->texture = t->surface = t->depthSurface = nullptr;
  t->texels.reset();
}
}  // namespace

void GR_D3D_ReleaseTexture(CTexture* t) {
  // A page can always be made again from its image.
  if (!t || (!g_CreateTexturesOnDemand && !t->sourceAtOrigin)) return;
  // The record, its image pointer and its pixel copy stay, so the next bind can rebuild the
  // texture.
  ForgetTexture(t);
  DropDeviceObjects(t);
}

void GR_D3D_FreeTexture(CTexture* t) {
  if (!t) return;
  ForgetTexture(t);
  DropDeviceObjects(t);
  if (t->pixelBlock) {
    MemoryManager_Free(t->pixelBlock);
    // Has to come before the delete, as the size is worked out from the record.
    g_PixelCopyBytes -= static_cast<int64_t>(PixelCopySize(t));
  }
  // Walks the links themselves, so removing the head needs no special case.
  for (CTexture** p = &g_TextureList; *p; p = &(*p)->next)
    if (*p == t) {
      *p = t->next;
      break;
    }
  delete t;
}

void GR_D3D_LetUnusedTexturesGo() {
  ++g_TextureFrame;
  // A look a second is enough: a texture waits at most that much past its time.
  if (g_TextureFrame % 60 != 0) return;
  // The driver frees the storage of what was let go a look ago by now (the devices hand the
  // destruction on a frame late), but the heap keeps the freed pages resident unless told.
  if (g_FreedMemoryOwed) Sys_ReturnFreedMemory();
  g_FreedMemoryOwed = false;
  // Only pages that have not been bound since they were made qualify; one bind exempts a page
  // until it is built again. A page with a pixel copy is kept too. The unsigned subtraction still
  // gives the right age after the frame counter wraps.
  for (CTexture* t = g_TextureList; t; t = t->next)
    if (t->texture && !t->boundSinceMade && t->sourceAtOrigin && !t->pixels &&
        g_TextureFrame - t->madeOnFrame >= kUnusedTextureFrames) {
      ForgetTexture(t);
      DropDeviceObjects(t);
      g_FreedMemoryOwed = true;
    }
}

// Drops the device side of each record but keeps the list intact, so textures come back as they
// are next used.
void GR_D3D_ReleaseAllDeviceTextures() {
  for (CTexture* t = g_TextureList; t; t = t->next)
    if (t->texture || t->surface || t->depthSurface) {
      ForgetTexture(t);
      DropDeviceObjects(t);
    }
}

void GR_D3D_ReleaseAllRenderTargets() {
  for (CTexture* t = g_TextureList; t; t = t->next)
    if (t->renderTarget && t->texture) {
      ForgetTexture(t);
      DropDeviceObjects(t);
    }
}

void GR_D3D_SetTexture(int stage, CTexture* t) {
  VideoDevice* device = Video_Device();
  if (stage < 0 || stage > 8 || !device) return;
  if (t) {
    // Must run before the comparison below, since it may create the very texture being bound.
    GR_D3D_EnsureTexture(t);
    t->boundSinceMade = true;
    if (t->flags & 1) GR_D3D_ResolveTarget(t);
    // Binding A, A and then B on one stage adds at most two swaps. Unbinding adds none, but
    // binding A again after it does.
    if (t->texture != g_LastBound[stage]) ++g_TextureSwapCount;
    g_LastBound[stage] = t->texture;
    device->SetTexture(stage, t->texture);
  } else {
    g_LastBound[stage] = nullptr;
    device->SetTexture(stage, nullptr);
  }
}

void GR_D3D_ResolveTarget(CTexture* t) {
  if (!t || (g_CreateTexturesOnDemand && !t->texture)) return;
  // The flag marks a record used as a target since its last resolve; clearing it keeps later binds
  // from resolving again until it is targeted once more.
  t->flags &= ~1u;
  VideoDevice* device = Video_Device();
  // Targets draw into their texture directly; a separate surface would be copied over.
  if (device && t->surface && t->surface != t->texture) {
    const int rect[4] = {0, 0, t->Width(), t->Height()};
    device->StretchRect(t->surface, rect, t->texture, rect, true);
  }
}

// Updates the record's opacity mask for an upload and returns it for the device. A mask that
// someone else still holds is cloned before it is changed, so earlier holders keep the state they
// were given.
std::shared_ptr<const OpacityMask> GR_D3D_NoteTexels(CTexture* t, const void* pixels, int pitch, int x, int y, int w,
                                                     int h) {
  if (!t) return nullptr;
  // A target's texels change by drawing, and the other kinds are not tracked, so neither has a
  // mask.
  if (t->renderTarget || (t->kind != 6 && t->kind != 11)) {
    t->texels.reset();
    return nullptr;
  }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t->Width() || y + h > t->Height() || !pixels) return t->texels;
  // Until an upload covers the whole texture, what the rest of it holds is not known (Over).
  if (!t->texels) t->texels = std::make_shared<OpacityMask>(t->Width(), t->Height());
  else if (t->texels.use_count() > 1) t->texels = std::make_shared<OpacityMask>(*t->texels);
  t->texels->Upload(FormatForKind(t->kind), x, y, w, h, static_cast<const uint8_t*>(pixels), pitch);
  return t->texels;
}

void GR_D3D_ForgetTexels(CTexture* t) {
  if (t) t->texels.reset();
}

bool GR_D3D_SetRenderTarget(int slot, CTexture* t) {
  VideoDevice* device = Video_Device();
  if (!device) return false;
  // Draws still queued belong to the old target and have to go out before it changes.
  GraphicsFlush();
  if (t) GR_D3D_EnsureTexture(t);
  if (slot < 0 || slot >= g_Display.maxRenderTargets) return false;
  bool ok = device->SetRenderTarget(slot, t ? t->surface : nullptr);
  // Depth follows slot 0 alone. The call stands before the && so that it runs even when setting
  // the colour target failed.
  if (slot == 0) ok = device->SetDepthStencil(t ? t->depthSurface : nullptr) && ok;
  g_CurrentTargets[slot] = t;
  if (t) t->flags |= 1;
  // Drawing will change the texels, so what was known about their opacity no longer holds.
  GR_D3D_ForgetTexels(t);
  return ok;
}

// Saves the current bindings without changing them. It returns false at eight levels or without a
// device, and then nothing was saved that a pop could restore.
bool GR_D3D_PushTargets() {
  VideoDevice* device = Video_Device();
  if (g_TargetDepth >= 8 || !device) return false;
  TargetEntry& e = g_TargetStack[g_TargetDepth];
  for (int i = 0; i < 4; ++i) {
    e.surfaces[i] = i < g_Display.maxRenderTargets ? device->GetRenderTarget(i) : nullptr;
    e.textures[i] = i < g_Display.maxRenderTargets ? g_CurrentTargets[i] : nullptr;
  }
  e.depth = device->GetDepthStencil();
  ++g_TargetDepth;
  return true;
}

bool GR_D3D_PopTargets() {
  VideoDevice* device = Video_Device();
  if (!device || g_TargetDepth == 0) return false;
  GraphicsFlush();
  // Lowered before anything is restored, so a failed restore still uses up the entry and
  // GR_D3D_PopAllTargets can finish.
  --g_TargetDepth;
  TargetEntry& e = g_TargetStack[g_TargetDepth];
  for (int i = 0; i < g_Display.maxRenderTargets && i < 4; ++i) {
    if (!device->SetRenderTarget(i, e.surfaces[i])) return false;
    e.surfaces[i] = nullptr;
    g_CurrentTargets[i] = e.textures[i];
    if (CTexture* t = e.textures[i]) {
      GR_D3D_EnsureTexture(t);
      // Drawing may resume into this target, so its next bind as a texture has to resolve it
      // again.
      t->flags |= 1;
      e.textures[i] = nullptr;
    }
  }
  if (!device->SetDepthStencil(e.depth)) return false;
  e.depth = nullptr;
  return true;
}

void GR_D3D_PopAllTargets() {
  // Without a device a pop fails and leaves the depth unchanged, so the loop has to stop there or
  // it would never end.
  while (g_TargetDepth > 0)
    if (!GR_D3D_PopTargets() && !Video_Device()) break;
}

int GR_D3D_TargetDepth() { return g_TargetDepth; }

void GR_D3D_SetStageModulate(bool on) {
  if (VideoDevice* device = Video_Device()) device->SetStageModulate(on);
}

// The table is not copied. It starts with a count, followed by a size and an offset for each
// image.
void EmbeddedImages_Set(const uint8_t* table) { g_EmbeddedImages = table; }

CTexture* EmbeddedImages_CreateTexture(int index) {
  if (!g_EmbeddedImages || index < 0 || static_cast<uint32_t>(index) >= Read32(g_EmbeddedImages)) return nullptr;
  // Entries are eight bytes long after the four-byte count: index 2 has its size at byte 20 and
  // its offset at byte 24, the latter measured from the start of the table.
  const uint32_t size = Read32(g_EmbeddedImages + 4 + index * 8);
  const uint32_t offset = Read32(g_EmbeddedImages + 8 + index * 8);
  // The table is read-only data; raw blocks are converted in place, so work on a copy.
  std::vector<uint8_t> copy(g_EmbeddedImages + offset, g_EmbeddedImages + offset + size);
  const bool deferred = g_CreateTexturesOnDemand;
  // Deferred creation would leave the record pointing into copy, which is gone when this function
  // returns, so the texture is built at once and the setting restored afterwards.
  g_CreateTexturesOnDemand = false;
  CTexture* t = GR_D3D_CreateTextureFromImage(copy.data(), size, nullptr, 0);
  g_CreateTexturesOnDemand = deferred;
  return t;
}
