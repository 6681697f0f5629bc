/*
 * Gives sprites frames made at run time: loaded from files or pixels, added, merged, copied from
 * another sprite or read back from texture pages. SpriteRuntimeFrames holds the frames either as
 * decoded bitmaps or as a PNG file with a known frame count and size, and asking for its bitmaps
 * moves it from the second state to the first. Most changes to the frames end in Sprite_Rebuild,
 * which derives size, textures, page entries, bounding box and masks in that order. Sprites that
 * still use the game data's entries are left out of the texture and entry steps.
 */
#include "sprite/sprite_runtime.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "graphics/display_device.h"
#include "graphics/image_decode.h"
#include "graphics/png_pixels.h"
#include "graphics/texture.h"
#include "graphics/texture_slots.h"
#include "io/load_save.h"
#include "platform/video/video.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_table.h"

SpriteRuntimeFrames::~SpriteRuntimeFrames() { FreeTextures(); }

// Negative slots stand for frames whose texture could not be made; they are skipped and dropped
// with the rest.
void SpriteRuntimeFrames::FreeTextures() {
  for (int& slot : textures)
    if (slot >= 0) {
      GR_Texture_Free(slot);
      slot = -1;
    }
  textures.clear();
}

// A positive pending count means the frames are still in the file. Count and size are then
// answered from the stored numbers, so asking for them does not trigger a decode.
int32_t SpriteRuntimeFrames::FrameCount() const {
  return pendingFrames_ > 0 ? pendingFrames_ : static_cast<int32_t>(bitmaps_.size());
}
int32_t SpriteRuntimeFrames::FrameWidth() const {
  if (pendingFrames_ > 0) return pendingWidth_;
  return bitmaps_.empty() ? 0 : bitmaps_[0].GetWidth();
}
int32_t SpriteRuntimeFrames::FrameHeight() const {
  if (pendingFrames_ > 0) return pendingHeight_;
  return bitmaps_.empty() ? 0 : bitmaps_[0].GetHeight();
}

// The image is taken by value and moved in, so the object owns its bytes. Old bitmaps go because
// the two states exclude each other; existing textures are not touched here.
void SpriteRuntimeFrames::SetPending(std::vector<uint8_t> image, int32_t count, int32_t width, int32_t height) {
  bitmaps_.clear();
  image_ = std::move(image);
  pendingFrames_ = count;
  pendingWidth_ = width;
  pendingHeight_ = height;
}

// Hands out the frames for reading or changing, decoding the kept file on the first call. That can
// be costly and drops the pending state, so code that needs just the count or size should ask for
// those instead. The file bytes stay in place, because textures made from them may still read
// them; DropImage releases them.
std::vector<CBitmap32>& SpriteRuntimeFrames::Bitmaps() {
  if (pendingFrames_ <= 0) return bitmaps_;
  const int32_t n = pendingFrames_, fw = pendingWidth_, fh = pendingHeight_;
  // Cleared before decoding, so the file is decoded once at most, even when that fails.
  pendingFrames_ = 0;
  bitmaps_.clear();
  bitmaps_.reserve(size_t(n));
  int w = 0, h = 0;
  const std::unique_ptr<uint32_t[]> image =
      Png_DecodeBGRAUncleared(image_.data(), static_cast<uint32_t>(image_.size()), &w, &h);
  // The file may be wider than its frames need: 100 pixels cut into 3 frames gives 33 each, using
  // 99 columns. The 64-bit product keeps a large width and count from overflowing.
  const bool whole = image && h == fh && int64_t(w) >= int64_t(fw) * n;
  if (!whole) MainLog("CSprite :: Unable to decode sprite data again; its frames are left clear\n");
  for (int32_t i = 0; i < n; ++i) {
    // Zeroed pixels are the fallback when decoding failed, so the frame count and size promised
    // earlier still hold.
    std::vector<uint32_t> pixels(size_t(fw) * fh, 0);
    if (whole)
      for (int32_t y = 0; y < fh; ++y)
        std::memcpy(pixels.data() + size_t(y) * fw, image.get() + size_t(y) * w + size_t(i) * fw, size_t(fw) * 4);
    bitmaps_.push_back(CBitmap32::FromPixels(std::move(pixels), fw, fh));
  }
  return bitmaps_;
}

void SpriteRuntimeFrames::CopyFramesFrom(SpriteRuntimeFrames& other) {
  if (&other == this) return;
  if (other.Pending()) {
    // The file is copied undecoded, so both objects can decode their own frames later.
    SetPending(other.image_, other.pendingFrames_, other.pendingWidth_, other.pendingHeight_);
    return;
  }
  bitmaps_ = other.bitmaps_;
  // Without this, a pending state of this object's own would make the next Bitmaps call decode
  // over the copied frames.
  pendingFrames_ = 0;
}

void SpriteRuntimeFrames::DropImage() {
  // Swapping with an empty vector gives the memory back, which clear() need not do. While frames
  // are pending the file is their only source and is kept.
  if (pendingFrames_ <= 0) std::vector<uint8_t>().swap(image_);
}

SpriteLoadRecord SpriteLoad_Short(const char* path, int32_t frames, bool removeBackground, bool smooth, int32_t originX,
                                  int32_t originY) {
  SpriteLoadRecord r;
  r.path = path ? path : "";
  r.frames = frames;
  r.removeBackground = removeBackground;
  r.smooth = smooth;
  r.originX = originX;
  r.originY = originY;
  // Keeping the file's alpha and removing a background exclude each other here.
  r.keepAlpha = !removeBackground;
  return r;
}

SpriteLoadRecord SpriteLoad_Long(const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                                 bool preload, int32_t originX, int32_t originY) {
  SpriteLoadRecord r = SpriteLoad_Short(path, frames, transparent, smooth, originX, originY);
  r.precise = precise;
  r.preload = preload;
  return r;
}

namespace {
// Creates the runtime on first use, so callers can rely on the reference.
SpriteRuntimeFrames& Frames(CSprite* sprite) {
  if (!sprite->runtime) sprite->runtime = std::make_shared<SpriteRuntimeFrames>();
  return *sprite->runtime;
}
bool HasFrameBitmaps(const CSprite& s) { return s.runtime && s.runtime->HasFrames(); }
// Entries that point into the game data rather than at the sprite's own records.
bool SharesGameEntries(const CSprite& s) { return !s.entries.empty() && !(s.runtime && s.runtime->ownsEntries); }

CBitmap32 Convert(const TBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  CBitmap32 b;
  b.FromBitmapKeepAlpha(bitmap, removeBackground, smooth, keepAlpha);
  return b;
}

// Makes one texture per frame, either from the file still held or from the decoded bitmaps. Game
// data entries already name their textures, so such a sprite gets none here.
void CreateTextures(CSprite* s) {
  SpriteRuntimeFrames& f = Frames(s);
  f.FreeTextures();
  if (SharesGameEntries(*s)) return;
  if (f.Pending() && GR_D3D_HasDevice()) {
    // Each frame's texture is its band of the file, decoded when first drawn. A headless run
    // shows nothing, so its preload would only decode art that may never be drawn.
    const std::vector<uint8_t>& image = f.Image();
    const int32_t w = f.FrameWidth(), h = f.FrameHeight();
    const bool preload = s->preload && !Video_IsHeadless();
    for (int32_t i = 0; i < f.FrameCount(); ++i) {
      const int slot =
          GR_Texture_CreateFromImageColumns(image.data(), static_cast<uint32_t>(image.size()), i * w, w, h);
      if (slot >= 0 && preload) GR_Texture_Preload(slot);
      // A failed slot is stored as well, because BuildTexturePageEntries matches textures to
      // frames by index.
      f.textures.push_back(slot);
    }
    return;
  }
  // Without a device, frames still pending are decoded here.
  const std::vector<CBitmap32>& bitmaps = f.Bitmaps();
  // No texture reads the file any more: the bitmaps hold the frames now.
  f.DropImage();
  for (const CBitmap32& b : bitmaps) {
    const int slot = GR_Texture_CreateFromPixels(
        b.GetWidth(), b.GetHeight(), reinterpret_cast<const uint8_t*>(b.Data()), static_cast<uint32_t>(b.ByteSize()));
    if (slot >= 0 && s->preload) GR_Texture_Preload(slot);
    f.textures.push_back(slot);
  }
}

void BuildTexturePageEntries(CSprite* s) {
  SpriteRuntimeFrames& f = Frames(s);
  if (SharesGameEntries(*s)) return;
  const size_t count = static_cast<size_t>(f.FrameCount());
  // The sprite's entries point into this vector, so it gets its full size before any address is
  // taken and must not be resized while they are in use.
  f.ownEntries.assign(count, TexturePageEntry{});
  s->entries.assign(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    TexturePageEntry& e = f.ownEntries[i];
    // Pending frames share one size, which is known without decoding; decoded ones are measured
    // one by one.
    const bool pending = f.Pending();
    const auto w = static_cast<int16_t>(pending ? f.FrameWidth() : f.Bitmaps()[i].GetWidth());
    const auto h = static_cast<int16_t>(pending ? f.FrameHeight() : f.Bitmaps()[i].GetHeight());
    e.sourceX = e.sourceY = e.targetX = e.targetY = 0;
    e.sourceWidth = e.targetWidth = e.boundWidth = w;
    e.sourceHeight = e.targetHeight = e.boundHeight = h;
    e.texture = static_cast<int16_t>(i < f.textures.size() ? f.textures[i] : -1);
    s->entries[i] = &e;
  }
  // From here on SharesGameEntries is false for this sprite, so a later rebuild may replace these
  // entries.
  f.ownsEntries = true;
}

// A sprite of run-time frames takes the size of its frames and no stored masks.
void AdoptFrames(CSprite* s) {
  SpriteRuntimeFrames& f = Frames(s);
  s->frameCount = f.FrameCount();
  // Without frames the former width and height stay.
  if (f.HasFrames()) {
    s->width = f.FrameWidth();
    s->height = f.FrameHeight();
  }
  // Stored masks describe the earlier frames and would not match the new ones.
  s->storedMasks = nullptr;
  s->storedMaskCount = 0;
}

void ClearKeepingName(CSprite* s) {
  // Name and index are put back after the clear, so the sprite keeps its place and name while its
  // contents are replaced.
  const char* name = s->name;
  const int32_t index = s->index;
  s->Clear();
  s->name = name;
  s->index = index;
}
}  // namespace

void Sprite_ComputeBoundingBox(CSprite* s) {
  s->ComputeCullingRadius();
  // Mode 2 is a box set by hand and is left alone.
  if (s->bboxMode == 2) return;
  // An opaque sprite fills its frame whatever its pixels hold, so a pending one gets its box
  // without decoding. A 32 by 32 frame gives 0, 0, 31, 31.
  if (s->bboxMode == 1 || !s->transparent) {
    s->bboxLeft = s->bboxTop = 0;
    s->bboxRight = s->width - 1;
    s->bboxBottom = s->height - 1;
    return;
  }
  // Frames without bitmaps cannot be measured, so their box stays as it is; a sprite with no
  // frames gets a zero box.
  if (s->frameCount <= 0 || !HasFrameBitmaps(*s)) {
    if (s->frameCount <= 0) s->bboxLeft = s->bboxTop = s->bboxRight = s->bboxBottom = 0;
    return;
  }
  // Starts inverted so that the first opaque bounds replace every edge; the result covers the
  // opaque areas of all frames. Reading the bitmaps decodes pending frames.
  BitmapBounds box{s->width - 1, s->height - 1, 0, 0};
  for (const CBitmap32& b : s->runtime->Bitmaps()) {
    const BitmapBounds o = b.GetOpaqueBounds();
    box.left = std::min(box.left, o.left);
    box.top = std::min(box.top, o.top);
    box.right = std::max(box.right, o.right);
    box.bottom = std::max(box.bottom, o.bottom);
  }
  s->bboxLeft = box.left;
  s->bboxTop = box.top;
  s->bboxRight = box.right;
  s->bboxBottom = box.bottom;
}

void Sprite_BuildMasks(CSprite* s) {
  // Masks made from the frames now replace any a collision-mask request left waiting.
  if (s->runtime) s->runtime->masksPending = false;
  s->FreeMasks();
  s->masks.clear();
  // Sprites that stop here are left without masks, since the old ones are already freed.
  if (!s->precise || !s->transparent || s->frameCount <= 0 || s->kind != SPRITE_KIND_BITMAP) return;
  if (!HasFrameBitmaps(*s) || SharesGameEntries(*s)) return;
  for (const CBitmap32& b : s->runtime->Bitmaps()) {
    std::vector<uint8_t> mask(size_t(s->width) * s->height, 0);
    const int32_t w = std::min(s->width, b.GetWidth()), h = std::min(s->height, b.GetHeight());
    // A pixel is solid when its alpha is at least 1: 0x01000000 counts, 0x00FFFFFF does not. Parts
    // of the mask beyond a smaller bitmap stay 0.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) mask[size_t(y) * s->width + x] = b.At(x, y) > 0x00FFFFFFu ? 1 : 0;
    s->masks.push_back(std::move(mask));
  }
  s->masksReady = true;
}

// The order matters: the size comes from the frames, the page entries store the texture slots made
// just before, and the box and masks use the new size.
void Sprite_Rebuild(CSprite* s) {
  AdoptFrames(s);
  CreateTextures(s);
  BuildTexturePageEntries(s);
  Sprite_ComputeBoundingBox(s);
  Sprite_BuildMasks(s);
}

// Replaces the sprite's contents with frames cut from the loader's first image. It sets the size
// and count but makes no textures or masks; the caller finishes with Sprite_Rebuild.
void Sprite_LoadStrip(CSprite* s, const IBitmapLoader& loader, bool removeBackground, bool smooth, int32_t frames,
                      bool keepAlpha) {
  ClearKeepingName(s);
  s->transparent = removeBackground;
  s->smooth = smooth;
  std::unique_ptr<TBitmap> image = loader.GetFrameCount() > 0 ? loader.GetFrame(0) : nullptr;
  if (!image) {
    MainLog("CSprite::LoadStrip :: Unable to load sprite data\n");
    s->frameCount = 0;
    return;
  }
  const int32_t n = frames < 1 ? 1 : frames;
  // Integer division drops spare columns on the right. An image 3 pixels wide cut into 4 frames
  // gives width 0 and is refused below.
  const int32_t frameWidth = image->GetWidth() / n, frameHeight = image->GetHeight();
  // The image is converted once with the alpha it carries, or opaque with the background and
  // smoothing applied, and then cut.
  const CBitmap32 whole =
      keepAlpha ? Convert(*image, false, false, true) : Convert(*image, removeBackground, smooth, false);
  std::vector<CBitmap32>& bitmaps = Frames(s).Bitmaps();
  bitmaps.clear();
  if (frameWidth < 1 || !whole.IsValid()) {
    MainLog("CSprite::LoadStrip :: Unable to load sprite data\n");
    s->frameCount = 0;
    return;
  }
  bitmaps.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) bitmaps.emplace_back(whole, i * frameWidth, 0, frameWidth, frameHeight);
  AdoptFrames(s);
}

// The rest of a load from an image once its frames are in place: the record's origin and
// collision settings, and the sprite rebuilt. An image too narrow for its frame count leaves no
// frames: that is a failed load.
static bool FinishImageLoad(CSprite* s, const SpriteLoadRecord& r) {
  s->originX = r.originX;
  s->originY = r.originY;
  // These settings must be in place before the rebuild, which reads them for the textures, box and
  // masks.
  s->bboxMode = 0;
  s->preload = true;
  s->precise = r.precise;
  Sprite_Rebuild(s);
  return s->frameCount > 0;
}

bool Sprite_LoadFromPixels(CSprite* s, const uint32_t* pixels, int32_t width, int32_t height,
                           const SpriteLoadRecord& r) {
  BitmapLoader loader(pixels, width, height);
  Sprite_LoadStrip(s, loader, r.removeBackground, r.smooth, r.frames, r.keepAlpha);
  return FinishImageLoad(s, r);
}

// A path ending in ".json" names a skeleton with its atlas beside it.
static bool LoadSkeletonFile(CSprite* s, const std::string& path) {
  // Keeps the subtraction below from wrapping around on a path shorter than the ending.
  if (path.size() <= 4) return false;
  std::string ending = path.substr(path.size() - 5);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ending != ".json") return false;
  // Loaded into a separate object first, so a failure leaves the sprite untouched and the caller
  // goes on to try the file as an image.
  auto spine = std::make_shared<CSpineSprite>();
  if (!spine->LoadFromPath(path)) return false;
  ClearKeepingName(s);
  s->kind = SPRITE_KIND_SKELETON;
  s->frameCount = SPRITE_SKELETON_FRAMES;
  s->spine = std::move(spine);
  s->spineTried = true;
  return true;
}

// A PNG file loaded with its alpha keeps its frames in the file until their pixels are needed:
// the file is checked whole now (every chunk and checksum, without inflating the image), so a
// damaged one fails here as a decode would. Without a device the frames are decoded at once.
static bool LoadKeepingFile(CSprite* s, const uint8_t* bytes, int size, const SpriteLoadRecord& r) {
  // Each refusal comes before the sprite is changed, so the caller can fall back to a full decode
  // of the same bytes.
  if (!r.keepAlpha || size <= 0 || !GR_D3D_HasDevice()) return false;
  if (Image_Sniff(bytes, static_cast<uint32_t>(size)) != ImageKind::Png) return false;
  int w = 0, h = 0;
  if (!Png_CheckChunks(bytes, static_cast<uint32_t>(size), &w, &h) || !Image_DecodeSizeAllowed(w, h)) return false;
  const int32_t n = r.frames < 1 ? 1 : r.frames;
  if (w / n < 1) return false;
  ClearKeepingName(s);
  s->transparent = r.removeBackground;
  s->smooth = r.smooth;
  // The bytes are copied because the caller frees its buffer after this returns.
  Frames(s).SetPending(std::vector<uint8_t>(bytes, bytes + size), n, w / n, h);
  AdoptFrames(s);
  return FinishImageLoad(s, r);
}

// Tries a skeleton first, then a PNG kept as a file, then a full decode. A file in the save area
// wins over one of the same name in the bundle. When the file cannot be read or decoded the sprite
// ends up cleared, without its earlier contents.
bool Sprite_LoadFromFile(CSprite* s, const SpriteLoadRecord& r) {
  if (LoadSkeletonFile(s, r.path)) return true;
  const char* name = r.path.c_str();
  int size = 0;
  unsigned char* bytes =
      LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, &size) : LoadSave_ReadBundleFile(name, &size);
  if (!bytes) {
    ClearKeepingName(s);
    return false;
  }
  if (LoadKeepingFile(s, bytes, size, r)) {
    MemoryManager_Free(bytes);
    return true;
  }
  DecodedImage image;
  const bool decoded = size > 0 && Image_Decode(bytes, static_cast<uint32_t>(size), &image);
  // The decoded pixels are held by the image, so the file buffer can go before the result is
  // checked.
  MemoryManager_Free(bytes);
  if (!decoded) {
    ClearKeepingName(s);
    return false;
  }
  return Sprite_LoadFromPixels(s, image.pixels.data(), image.width, image.height, r);
}

void Sprite_CreateFromBitmap(CSprite* s, const TBitmap& bitmap, bool precise, bool removeBackground, bool smooth,
                             bool preload, int32_t originX, int32_t originY, bool keepAlpha) {
  ClearKeepingName(s);
  s->precise = precise;
  s->transparent = removeBackground;
  s->smooth = smooth;
  s->preload = preload;
  s->bboxMode = 0;
  s->originX = originX;
  s->originY = originY;
  CBitmap32 frame = Convert(bitmap, removeBackground, smooth, keepAlpha);
  // An invalid conversion adds no frame, and the rebuild then sets the frame count to 0.
  if (frame.IsValid()) Frames(s).Bitmaps().push_back(std::move(frame));
  Sprite_Rebuild(s);
}

bool Sprite_AddFrameFromBitmap(CSprite* s, const TBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  // Frames of the game data have no bitmaps to join the new one.
  if (s->kind != SPRITE_KIND_BITMAP || (s->frameCount > 0 && !HasFrameBitmaps(*s))) return false;
  CBitmap32 frame = Convert(bitmap, removeBackground, smooth, keepAlpha);
  if (!frame.IsValid()) return false;
  // The first frame decides the sprite's size; later ones are stretched to it.
  if (s->frameCount <= 0) {
    s->width = frame.GetWidth();
    s->height = frame.GetHeight();
  }
  frame.Stretch(s->width, s->height);
  // Asking for the bitmaps decodes pending frames first, so the new one joins them at the end.
  Frames(s).Bitmaps().push_back(std::move(frame));
  Sprite_Rebuild(s);
  return true;
}

void Sprite_Merge(CSprite* s, const CSprite& other) {
  // An empty destination takes the source's size, which the stretching below needs.
  if (s->frameCount <= 0 && other.frameCount > 0) {
    s->width = other.width;
    s->height = other.height;
  }
  if (!HasFrameBitmaps(*s) && s->frameCount > 0) {
    RunError_Report("sprite_merge() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (!HasFrameBitmaps(other)) {
    RunError_Report("sprite_merge() requires the source sprite to have been duplicated", false);
    return;
  }
  // Copied first: merging a sprite into itself must not read frames it is appending.
  std::vector<CBitmap32> copies = other.runtime->Bitmaps();
  std::vector<CBitmap32>& bitmaps = Frames(s).Bitmaps();
  for (CBitmap32& b : copies) {
    b.Stretch(s->width, s->height);
    bitmaps.push_back(std::move(b));
  }
  Sprite_Rebuild(s);
}

// Copies alpha into the sprite's frames and then renews textures and page entries by hand; a full
// rebuild would also recompute the box and masks.
void Sprite_SetAlphaFromSprite(CSprite* s, const CSprite& other) {
  if (other.frameCount <= 0) return;
  if (SharesGameEntries(*s) || (s->frameCount > 0 && !HasFrameBitmaps(*s))) {
    RunError_Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (SharesGameEntries(other) || !HasFrameBitmaps(other)) {
    RunError_Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
    return;
  }
  // Masks still waiting are made from the frames as they were, as they would have been at once.
  Sprite_BuildPendingMasks(s);
  const std::vector<CBitmap32> sources = other.runtime->Bitmaps();
  std::vector<CBitmap32>& bitmaps = Frames(s).Bitmaps();
  // Sources repeat when there are fewer of them: 4 frames with 2 sources use 0, 1, 0, 1.
  for (size_t i = 0; i < bitmaps.size(); ++i) bitmaps[i].SetAlphaFromBitmap(sources[i % sources.size()]);
  // The box and the masks stay as they were.
  CreateTextures(s);
  // The entries hold texture slots, which have just been freed and made anew.
  BuildTexturePageEntries(s);
}

void Sprite_Assign(CSprite* s, const CSprite& other) {
  // Assigning a sprite to itself would clear the source before it is read. Vector and skeleton
  // sources leave the destination unchanged.
  if (s == &other || other.kind == SPRITE_KIND_VECTOR || other.kind == SPRITE_KIND_SKELETON) return;
  const std::shared_ptr<SpriteRuntimeFrames> source = other.runtime;  // kept alive across the clear
  const std::vector<TexturePageEntry*> otherEntries = other.entries;
  const bool shared = SharesGameEntries(other);
  ClearKeepingName(s);
  s->width = other.width;
  s->height = other.height;
  s->bboxLeft = other.bboxLeft;
  s->bboxTop = other.bboxTop;
  s->bboxRight = other.bboxRight;
  s->bboxBottom = other.bboxBottom;
  s->transparent = other.transparent;
  s->smooth = other.smooth;
  s->preload = other.preload;
  s->bboxMode = other.bboxMode;
  s->precise = other.precise;
  s->originX = other.originX;
  s->originY = other.originY;
  s->frameCount = other.frameCount;
  s->cullRadius = other.cullRadius;
  SpriteRuntimeFrames& f = Frames(s);
  if (source) f.CopyFramesFrom(*source);
  if (shared) {
    // The game data's entries and packed masks are shared, never owned.
    s->entries = otherEntries;
    s->storedMasks = other.storedMasks;
    s->storedMaskCount = other.storedMaskCount;
    return;
  }
  // A copy with frames of its own gets its own textures and entries too. The box was copied above,
  // while the masks are built again from the frames.
  CreateTextures(s);
  BuildTexturePageEntries(s);
  s->frameCount = f.FrameCount();
  Sprite_BuildMasks(s);
}

// Gives a sprite bitmaps of its own by reading its frames back from the texture pages. All frames
// are collected first, so a failure on any of them returns false with the sprite unchanged.
bool Sprite_ExtractFrameBitmaps(CSprite* s) {
  if (s->kind != SPRITE_KIND_BITMAP) return false;
  std::vector<CBitmap32> frames;
  for (int32_t i = 0; i < static_cast<int32_t>(s->entries.size()); ++i) {
    const TexturePageEntry* e = s->entries[i];
    if (!e) return false;
    int32_t pw = 0, ph = 0;
    const uint32_t* page = nullptr;
    if (!GR_Texture_GetPixels(e->texture, &pw, &ph, &page)) return false;
    const int32_t bw = std::max<int32_t>(e->boundWidth, 1), bh = std::max<int32_t>(e->boundHeight, 1);
    std::vector<uint32_t> pixels(size_t(bw) * bh, 0);
    // Trimmed frames get their full size back: the read rectangle lands at the entry's target.
    for (int32_t y = 0; y < e->sourceHeight; ++y)
      for (int32_t x = 0; x < e->sourceWidth; ++x) {
        // With source (100,40) and target (3,2), page pixel (100,40) lands at (3,2) of the frame,
        // and the trimmed border stays clear. A source outside the page ends the whole extraction,
        // while a target outside the frame is skipped.
        const int32_t sx = e->sourceX + x, sy = e->sourceY + y, tx = e->targetX + x, ty = e->targetY + y;
        if (sx < 0 || sy < 0 || sx >= pw || sy >= ph) return false;
        if (tx < 0 || ty < 0 || tx >= bw || ty >= bh) continue;
        pixels[size_t(ty) * bw + tx] = page[size_t(sy) * pw + sx];
      }
    frames.push_back(CBitmap32::FromPixels(std::move(pixels), bw, bh));
  }
  const bool precise = s->precise;
  // With entries still present the sprite could count as sharing game data, and the rebuild would
  // then make no textures, entries or masks for the new frames.
  s->entries.clear();
  s->storedMasks = nullptr;
  s->storedMaskCount = 0;
  s->FreeMasks();
  Frames(s).Bitmaps() = std::move(frames);
  s->precise = precise;
  Sprite_Rebuild(s);
  return true;
}

// The pointer refers to an element of the sprite's own frame list, so it must not be used after
// frames are added or replaced. Although the sprite is const, the call can decode pending frames.
// It returns null for other sprite kinds, missing bitmaps and frames out of range.
const CBitmap32* Sprite_FrameBitmap(const CSprite& s, int32_t frame) {
  if (s.kind != SPRITE_KIND_BITMAP || !HasFrameBitmaps(s)) return nullptr;
  if (frame < 0 || frame >= s.runtime->FrameCount()) return nullptr;
  return &s.runtime->Bitmaps()[size_t(frame)];
}

std::unique_ptr<TBitmap> Sprite_GetFrameBitmap(const CSprite& s, int32_t frame) {
  const CBitmap32* b = Sprite_FrameBitmap(s, frame);
  return b ? b->CreateTBitmap() : nullptr;
}

bool Sprite_SaveFrame(const CSprite& s, int32_t frame, const char* name) {
  std::unique_ptr<TBitmap> bitmap = Sprite_GetFrameBitmap(s, frame);
  if (!bitmap) {
    MainLog("sprite_save() failed - no bitmap data available\n");
    return false;
  }
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  // An empty mapped path means there is nowhere to write, so no directory is created.
  if (!path[0]) return false;
  File_CreateDirectoryFor(path);
  return write_png_file(path, bitmap->Pixels(), bitmap->GetWidth(), bitmap->GetHeight());
}

// A path ending in ".lmv" (any case) names a vector sprite file.
static bool IsVectorFile(const std::string& path) {
  // Shorter paths would wrap the subtraction below.
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ending == ".lmv";
}

// The table slot is made before loading and deleted on failure, so a failed load leaves no empty
// sprite behind and returns -1.
int SpriteTable_AddFromFile(const SpriteLoadRecord& record) {
  const int index = Sprite_CreateEmpty();
  CSprite* s = SpriteTable_Get(index);
  const bool loaded = IsVectorFile(record.path) ? s->LoadVectorFile(record.path.c_str(), record.originX, record.originY)
                                                : Sprite_LoadFromFile(s, record);
  if (!loaded) {
    SpriteTable_Delete(index);
    return -1;
  }
  return index;
}

// Loads into the existing sprite, keeping its index and name. Unlike adding, a failure does not
// delete the table entry.
bool SpriteTable_ReplaceFromFile(int index, const SpriteLoadRecord& record) {
  CSprite* s = SpriteTable_Get(index);
  return s && Sprite_LoadFromFile(s, record);
}

int SpriteTable_Duplicate(int index) {
  const CSprite* source = SpriteTable_Get(index);
  if (!source || source->kind != SPRITE_KIND_BITMAP) return -1;
  const int copy = Sprite_CreateEmpty();
  source = SpriteTable_Get(index);  // the table may have moved it while growing
  CSprite* s = SpriteTable_Get(copy);
  Sprite_Assign(s, *source);
  // A copy of a game sprite shares its entries at first; extraction gives it frames of its own. If
  // that fails, the copy goes on sharing and its index is still returned.
  if (!HasFrameBitmaps(*s) && s->frameCount > 0) Sprite_ExtractFrameBitmaps(s);
  return copy;
}
