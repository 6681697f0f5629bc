/*
 * Turns a sprite's frames into collision masks of one byte per pixel, and joins the frames into
 * one PNG strip. A mask request first settles the bounding box, then either fills the masks at
 * once or stores the settled box in the sprite's runtime, where Sprite_BuildPendingMasks picks it
 * up later. Both routes end in BuildMasks, which replaces the old masks. Pixels are read through
 * Sprite_FrameBitmap, which may decode frames still held as a file.
 */
#include "sprite/sprite_masks.h"

#include <algorithm>
#include <vector>

#include "core/console.h"
#include "graphics/png_pixels.h"
#include "io/load_save.h"
#include "sprite/sprite_runtime.h"

namespace {

// All four edges are inclusive, so a whole frame 32 pixels wide runs from 0 to 31.
struct Box {
  int32_t left, top, right, bottom;
};

// Alpha is the top byte, 0 to 255. The signed comparison lets a negative tolerance accept every
// pixel, while 255 accepts none.
bool Solid(uint32_t pixel, int32_t tolerance) { return int32_t(pixel >> 24) > tolerance; }

// The box of pixels above the tolerance over the given frames; an empty frame set gives the
// inverted box {w − 1, h − 1, 0, 0} so that nothing lies inside it.
Box AutomaticBox(const std::vector<const CBitmap32*>& frames, int32_t width, int32_t height, int32_t tolerance) {
  Box b{width - 1, height - 1, 0, 0};
  for (const CBitmap32* f : frames) {
    const int32_t w = std::min(width, f->GetWidth()), h = std::min(height, f->GetHeight());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        if (!Solid(f->At(x, y), tolerance)) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  }
  return b;
}

bool InShape(int32_t kind, const Box& b, int32_t x, int32_t y) {
  if (x < b.left || x > b.right || y < b.top || y > b.bottom) return false;
  const double cx = (b.left + b.right) * 0.5, cy = (b.top + b.bottom) * 0.5;
  // The extra half pixel makes the radii reach the outer pixel edges and keeps a one-pixel box
  // from dividing by zero. For a box from 0 to 3 on both axes the centre is 1.5 and the radius 2,
  // so the corner (0,0) has dx = dy = -0.75: the ellipse sum 1.125 and the diamond sum 1.5 both
  // leave it out.
  const double rx = (b.right - b.left) * 0.5 + 0.5, ry = (b.bottom - b.top) * 0.5 + 0.5;
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  switch (kind) {
    case MASK_KIND_ELLIPSE: return dx * dx + dy * dy <= 1.0;
    case MASK_KIND_DIAMOND: return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 1.0;
    default: return true;
  }
}

void Fill(std::vector<uint8_t>* mask, const std::vector<const CBitmap32*>& frames, int32_t width, int32_t height,
          const Box& box, int32_t kind, int32_t tolerance) {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      if (!InShape(kind, box, x, y)) continue;
      // Other kinds are set by geometry alone. A precise pixel needs one solid frame, so several
      // frames give the union of their shapes.
      bool on = kind != MASK_KIND_PRECISE;
      for (size_t i = 0; !on && i < frames.size(); ++i) {
        const CBitmap32* f = frames[i];
        on = x < f->GetWidth() && y < f->GetHeight() && Solid(f->At(x, y), tolerance);
      }
      if (on) (*mask)[size_t(y) * width + x] = 1;
    }
}

}  // namespace

namespace {
void BuildMasks(CSprite* s, const std::vector<const CBitmap32*>& frames, bool separate, const Box& box, int32_t kind,
                int32_t tolerance) {
  const int32_t w = s->width, h = s->height;
  // Returning before the old masks are freed means a sprite without bitmaps keeps the masks it
  // had.
  if (frames.empty() || w <= 0 || h <= 0) return;
  s->FreeMasks();
  s->masks.clear();
  if (separate) {
    for (const CBitmap32* f : frames) {
      std::vector<uint8_t> mask(size_t(w) * h, 0);
      Fill(&mask, {f}, w, h, box, kind, tolerance);
      s->masks.push_back(std::move(mask));
    }
  } else {
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    Fill(&mask, frames, w, h, box, kind, tolerance);
    s->masks.push_back(std::move(mask));
  }
  s->masksReady = true;
}

std::vector<const CBitmap32*> FrameBitmaps(const CSprite& s) {
  std::vector<const CBitmap32*> frames;
  for (int32_t f = 0; f < s.frameCount; ++f)
    if (const CBitmap32* b = Sprite_FrameBitmap(s, f)) frames.push_back(b);
  return frames;
}
}  // namespace

void Sprite_BuildPendingMasks(CSprite* s) {
  if (!s->runtime || !s->runtime->masksPending) return;
  SpriteRuntimeFrames& f = *s->runtime;
  // The request is used up here, so later calls return at once.
  f.masksPending = false;
  const SpriteMaskRequest& r = f.maskRequest;
  BuildMasks(s, FrameBitmaps(*s), r.separate, Box{r.left, r.top, r.right, r.bottom}, r.kind, r.tolerance);
}

void Sprite_BuildCollisionMasks(CSprite* s, bool separate, int32_t bboxMode, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, int32_t kind, int32_t tolerance) {
  if (!s->runtime || !s->runtime->HasFrames()) Sprite_ExtractFrameBitmaps(s);
  // Read only after the extraction above, which can change the sprite's size.
  const int32_t w = s->width, h = s->height;
  // Frames still in their file wait for the first collision when the box needs no pixels.
  const bool wait = bboxMode != 0 && s->runtime && s->runtime->Pending();
  std::vector<const CBitmap32*> frames;
  if (!wait) frames = FrameBitmaps(*s);
  Box box{0, 0, w - 1, h - 1};
  if (bboxMode == 0)
    box = AutomaticBox(frames, w, h, tolerance);
  else if (bboxMode == 2)
    box = {std::clamp(left, 0, std::max(0, w - 1)), std::clamp(top, 0, std::max(0, h - 1)),
           std::clamp(right, 0, std::max(0, w - 1)), std::clamp(bottom, 0, std::max(0, h - 1))};
  s->bboxMode = (bboxMode >= 0 && bboxMode <= 2) ? bboxMode : 0;
  s->bboxLeft = box.left;
  s->bboxTop = box.top;
  s->bboxRight = box.right;
  s->bboxBottom = box.bottom;
  s->ComputeCullingRadius();
  // A new request cancels an older waiting one; the branch below sets the flag again if this one
  // must wait too.
  if (s->runtime) s->runtime->masksPending = false;
  if (wait) {
    if (s->frameCount <= 0 || w <= 0 || h <= 0) return;
    s->FreeMasks();
    s->masks.clear();
    // The box is stored already clamped, so the later build needs no mode.
    s->runtime->maskRequest = SpriteMaskRequest{separate, box.left, box.top, box.right, box.bottom, kind, tolerance};
    s->runtime->masksPending = true;
    return;
  }
  BuildMasks(s, frames, separate, box, kind, tolerance);
}

bool Sprite_SaveStrip(const CSprite& s, const char* name) {
  if (s.frameCount <= 0 || s.width <= 0 || s.height <= 0) return false;
  std::vector<uint32_t> pixels(size_t(s.width) * s.frameCount * s.height, 0xFF000000u);
  const int32_t stripWidth = s.width * s.frameCount;
  for (int32_t f = 0; f < s.frameCount; ++f) {
    const CBitmap32* b = Sprite_FrameBitmap(s, f);
    if (!b) {
      MainLog("sprite_save_strip() failed - Missing bitmap data\n");
      return false;
    }
    const int32_t w = std::min(s.width, b->GetWidth()), h = std::min(s.height, b->GetHeight());
    // Pixels are copied with their own alpha, and a frame smaller than the sprite leaves black to
    // its right and below. With three frames 16 wide the strip is 48 wide, and pixel (2,1) of
    // frame 1 goes to 48 + 16 + 2 = 66.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) pixels[size_t(y) * stripWidth + size_t(f) * s.width + x] = b->At(x, y);
  }
  const CBitmap32 strip = CBitmap32::FromPixels(std::move(pixels), stripWidth, s.height);
  std::unique_ptr<TBitmap> bytes = strip.CreateTBitmap();
  if (!bytes) return false;
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  if (!path[0]) return false;
  File_CreateDirectoryFor(path);
  return write_png_file(path, bytes->Pixels(), bytes->GetWidth(), bytes->GetHeight());
}
