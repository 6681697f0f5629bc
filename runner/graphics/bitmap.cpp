/*
 * Moves images between a BMP-like memory block, used for exchange, and a plain array of 0xAARRGGBB
 * words, used for editing. File bytes or decoded words are checked and turned into a block, a
 * block is unpacked into words, the words are keyed, smoothed, masked or stretched in place, and
 * the result is packed into a new block. A block bitmap needs its format and size set before its
 * first lock, because that lock allocates from them. Rejected input leaves a bitmap without a
 * block, or a word bitmap marked invalid, and later steps test for that.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/console.h"
#include "graphics/colour.h"

namespace {
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Bytes per row inside a block, with no padding at the end. BMP files pad theirs, so a 24-bit row
// 5 pixels wide takes 15 bytes here and 16 in a file.
int32_t PitchOf(int32_t format, int32_t width) {
  switch (format) {
    case BITMAP_FORMAT_1:
      return width / 8;
    case BITMAP_FORMAT_4:
      return width / 2;
    case BITMAP_FORMAT_8:
      return width;
    case BITMAP_FORMAT_15:
    case BITMAP_FORMAT_16:
      return width * 2;
    case BITMAP_FORMAT_24:
      return width * 3;
    default:
      return width * 4;
  }
}
// Indexed by the format number, so the table must keep the order of the format constants; entry 0
// is a filler.
uint16_t BitsOf(int32_t format) {
  static const uint16_t bits[] = {32, 1, 4, 8, 15, 16, 24, 32};
  return format >= 1 && format <= 7 ? bits[format] : 32;
}

// The 52-byte header of a block made in memory: file size, reserved, data offset 52, then the
// information header (size 40, width, height, one plane, bits, no compression).
void WriteHeader(uint8_t* h, uint32_t blockSize, int32_t width, int32_t height, uint16_t bits) {
  std::memset(h, 0, BITMAP_BLOCK_HEADER);
  // The block lacks the two bytes "BM", so the file size is two more than the block, and every
  // field sits two bytes earlier than in a file: the data offset is at 8 rather than 10.
  // AttachBlock reads these same positions back.
  Put32(h + 0, blockSize + 2);
  Put32(h + 8, BITMAP_BLOCK_HEADER);
  Put32(h + 12, 40);
  Put32(h + 16, static_cast<uint32_t>(width));
  Put32(h + 20, static_cast<uint32_t>(height));
  Put16(h + 24, 1);
  Put16(h + 26, bits);
}

// Script colour (red low) to an opaque 0xAARRGGBB word.
uint32_t OpaqueFromScript(uint32_t c) { return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu); }
}  // namespace

// The sides are tested before the product, which therefore stays small. 16384 x 4096 is exactly
// the pixel limit and passes; 16384 x 4097 is refused.
bool Image_SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
         width * height <= IMAGE_MAX_PIXELS;
}

bool Image_DecodeSizeAllowed(int64_t width, int64_t height) {
  if (Image_SizeAllowed(width, height) && width * height <= IMAGE_MAX_DECODED_PIXELS) return true;
  MainLog("Image of %lld x %lld pixels not decoded: at most %lld pixels are\n", static_cast<long long>(width),
          static_cast<long long>(height), static_cast<long long>(IMAGE_MAX_DECODED_PIXELS));
  return false;
}

// --- TBitmap ---

void TBitmap::Recompute() { pitch_ = PitchOf(format_, width_); }
// The setters update the pitch and change count but leave an existing block at its old size, so
// set width, height and format before the first Lock.
void TBitmap::SetWidth(int32_t width) {
  width_ = width;
  Recompute();
  ++changes_;
}
void TBitmap::SetHeight(int32_t height) {
  height_ = height;
  Recompute();
  ++changes_;
}
void TBitmap::SetFormat(int32_t format) {
  format_ = format;
  Recompute();
  ++changes_;
}
// Size and format survive, so a later Lock allocates a zeroed block of the same shape.
void TBitmap::Free() {
  block_.clear();
  block_.shrink_to_fit();
  pixelOffset_ = 0;
  ++changes_;
}

uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
  if (block_.empty()) {
    // Negative sizes count as zero, which leaves a block of just the header. The row argument is
    // not range-checked, and the returned pointers hold only until the block is freed or replaced.
    const int64_t bytes = int64_t(std::max(pitch_, 0)) * std::max(height_, 0);
    block_.assign(size_t(bytes) + BITMAP_BLOCK_HEADER, 0);
    WriteHeader(block_.data(), static_cast<uint32_t>(block_.size()), width_, height_, BitsOf(format_));
    pixelOffset_ = BITMAP_BLOCK_HEADER;
    ++changes_;
  }
  uint8_t* pixels = block_.data() + pixelOffset_;
  if (rowPointer) *rowPointer = pixels + int64_t(row) * pitch_;
  if (pitch) *pitch = pitch_;
  return pixels;
}

// The source must be a different bitmap, because this one is emptied before the source is read. A
// source that is not a TBitmap, or has no block, passes on only its size and format.
void TBitmap::CopyFrom(const IBitmap& other) {
  Free();
  width_ = other.GetWidth();
  height_ = other.GetHeight();
  format_ = other.GetFormat();
  if (const auto* t = dynamic_cast<const TBitmap*>(&other); t && t->HasBlock()) {
    block_ = t->block_;
    pixelOffset_ = t->pixelOffset_;
  }
  Recompute();
  ++changes_;
}

bool TBitmap::AttachBlock(std::vector<uint8_t> block) {
  Free();
  if (block.size() < size_t(BITMAP_BLOCK_HEADER)) return false;
  const uint32_t offset = U32(block.data() + 8);
  const int32_t w = static_cast<int32_t>(U32(block.data() + 16)), h = static_cast<int32_t>(U32(block.data() + 20));
  // The size check comes first, so a negative width or height is refused before the casts to
  // unsigned could turn it into a huge number. The 64-bit sum then proves that all 32-bit pixels
  // lie inside the block.
  if (!Image_SizeAllowed(w, h) || offset < uint32_t(BITMAP_BLOCK_HEADER) ||
      uint64_t(offset) + uint64_t(w) * h * 4 > block.size())
    return false;
  block_ = std::move(block);
  pixelOffset_ = offset;
  width_ = w;
  height_ = h;
  format_ = BITMAP_FORMAT_32;
  Recompute();
  ++changes_;
  return true;
}

// Everything is built in a local block and stored only at the end, so a refusal at any point
// leaves the bitmap with no block, though its earlier size and format remain.
bool TBitmap::LoadFromMemory(const uint8_t* data, uint32_t size) {
  Free();
  // "BM", then the file header's sizes and the information header: nothing is trusted.
  if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t dataOffset = U32(data + 10), headerSize = U32(data + 14);
  const int32_t w = static_cast<int32_t>(U32(data + 18)), h = static_cast<int32_t>(U32(data + 22));
  const uint16_t bits = U16(data + 28);
  const uint32_t compression = U32(data + 30), coloursUsed = U32(data + 46);
  // Only uncompressed files with at least the 40-byte information header pass. A negative height,
  // which BMP uses for rows stored top first, fails the size check.
  if (headerSize < 40 || uint64_t(headerSize) + 14 > size || compression != 0 || !Image_DecodeSizeAllowed(w, h))
    return false;
  int32_t format;
  switch (bits) {
    case 1:
      format = BITMAP_FORMAT_1;
      break;
    case 4:
      format = BITMAP_FORMAT_4;
      break;
    case 8:
      format = BITMAP_FORMAT_8;
      break;
    case 15:
      format = BITMAP_FORMAT_15;
      break;
    case 16:
      format = BITMAP_FORMAT_16;
      break;
    case 24:
      format = BITMAP_FORMAT_24;
      break;
    case 32:
      format = BITMAP_FORMAT_32;
      break;
    default:
      return false;
  }
  const uint64_t paletteStart = uint64_t(headerSize) + 14;
  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, so 16 bytes.
  const uint64_t stride = (uint64_t(w) * bits + 31) / 32 * 4;
  // The offset is compared with the size before the subtraction, which would otherwise wrap round
  // to a large unsigned number and let the last test pass.
  if (dataOffset < paletteStart || dataOffset > size || stride * uint64_t(h) > size - dataOffset) return false;
  uint32_t paletteCount = 0;
  if (format == BITMAP_FORMAT_8) {
    // A count of 0 means the full 256 entries. The palette has to end before the pixel data
    // starts.
    paletteCount = coloursUsed == 0 ? 256 : coloursUsed;
    if (paletteCount > 256 || paletteStart + uint64_t(paletteCount) * 4 > dataOffset) return false;
  }
  const int32_t pitch = PitchOf(format, w);
  // 8-bit images are expanded through their palette to 32-bit; the other formats keep their row
  // bytes as they are, and no palette is stored for them.
  const int32_t outFormat = format == BITMAP_FORMAT_8 ? BITMAP_FORMAT_32 : format;
  const int32_t outPitch = PitchOf(outFormat, w);
  std::vector<uint8_t> block(size_t(outPitch) * h + BITMAP_BLOCK_HEADER);
  WriteHeader(block.data(), static_cast<uint32_t>(block.size()), w, h, outFormat == format ? bits : 32);
  // Rows are stored bottom-up, each padded to four bytes; the block keeps them top first.
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* in = data + dataOffset + stride * uint64_t(h - 1 - y);
    uint8_t* out = block.data() + BITMAP_BLOCK_HEADER + size_t(y) * outPitch;
    if (format != BITMAP_FORMAT_8) {
      std::memcpy(out, in, size_t(pitch));
      continue;
    }
    for (int32_t x = 0; x < w; ++x) {
      if (in[x] >= paletteCount) return false;
      const uint8_t* entry = data + paletteStart + size_t(in[x]) * 4;
      // Palette entries are blue, green, red and a fourth byte, which is ignored; the pixel is
      // made opaque instead.
      Put32(out + size_t(x) * 4, 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0]);
    }
  }
  block_ = std::move(block);
  pixelOffset_ = BITMAP_BLOCK_HEADER;
  width_ = w;
  height_ = h;
  format_ = outFormat;
  Recompute();
  ++changes_;
  return true;
}

// --- BitmapLoader ---

BitmapLoader::BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height) {
  // Refused input leaves the block empty. The frame count still says 1, so callers must be ready
  // for GetFrame to return null.
  if (!pixels || !Image_SizeAllowed(width, height)) return;
  const size_t bytes = size_t(width) * height * 4;
  block_.resize(bytes + BITMAP_BLOCK_HEADER);
  WriteHeader(block_.data(), static_cast<uint32_t>(block_.size()), width, height, 32);
  std::memcpy(block_.data() + BITMAP_BLOCK_HEADER, pixels, bytes);
}

std::unique_ptr<TBitmap> BitmapLoader::GetFrame(int32_t n) const {
  if (n < 0 || n >= GetFrameCount() || block_.empty()) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  // The block is passed by value, so each frame owns its copy and may outlive the loader.
  if (!bitmap->AttachBlock(block_)) return nullptr;
  return bitmap;
}

// --- CBitmap32 ---

void CBitmap32::Reset(int32_t width, int32_t height) {
  valid_ = true;
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * height, 0);
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t scriptColour) {
  Reset(std::max(width, 1), std::max(height, 1));
  std::fill(pixels_.begin(), pixels_.end(), OpaqueFromScript(scriptColour));
}

CBitmap32::CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The sums are made in 64 bits, since x + width could overflow 32 bits for a large x. On refusal
  // the members keep their defaults, which means invalid.
  if (!source.valid_ || x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > source.width_ ||
      int64_t(y) + height > source.height_)
    return;
  Reset(width, height);
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(&At(0, row), source.Data() + size_t(y + row) * source.width_ + x, size_t(width) * 4);
}

CBitmap32 CBitmap32::FromPixels(std::vector<uint32_t> pixels, int32_t width, int32_t height) {
  CBitmap32 b;
  if (width < 1 || height < 1 || pixels.size() != size_t(width) * height) return b;
  b.valid_ = true;
  b.width_ = width;
  b.height_ = height;
  b.pixels_ = std::move(pixels);
  return b;
}

// Smoothing runs only after removal, because it works outward from the transparent pixels that
// removal makes.
void CBitmap32::Finish(bool removeBackground, bool smooth) {
  if (!removeBackground) return;
  RemoveBackground();
  if (smooth) SmoothEdges();
}

void CBitmap32::FromBitmap(const TBitmap& bitmap, bool removeBackground, bool smooth) {
  *this = CBitmap32();
  const int32_t format = bitmap.GetFormat(), w = bitmap.GetWidth(), h = bitmap.GetHeight();
  // The byte count is compared too, because the setters can enlarge a bitmap after its block was
  // allocated, and the loops below would then read past its end.
  if ((format != BITMAP_FORMAT_24 && format != BITMAP_FORMAT_32) || !bitmap.HasBlock() || w < 1 || h < 1 ||
      bitmap.PixelBytes() < size_t(bitmap.Pitch()) * h)
    return;
  const int step = format == BITMAP_FORMAT_24 ? 3 : 4;
  Reset(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = bitmap.Pixels() + size_t(y) * bitmap.Pitch();
    for (int32_t x = 0; x < w; ++x, row += step)
      At(x, y) = 0xFF000000u | uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
  }
  Finish(removeBackground, smooth);
}

// Copies whole rows, so the blue, green, red, alpha bytes become 0xAARRGGBB words on a
// little-endian machine. Pixels that are already transparent stay so and count as background when
// edges are smoothed.
void CBitmap32::InitFromBitmap(const TBitmap& bitmap, bool removeBackground, bool smooth) {
  *this = CBitmap32();
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (bitmap.GetFormat() != BITMAP_FORMAT_32 || !bitmap.HasBlock() || w < 1 || h < 1 ||
      bitmap.PixelBytes() < size_t(bitmap.Pitch()) * h)
    return;
  Reset(w, h);
  for (int32_t y = 0; y < h; ++y) std::memcpy(&At(0, y), bitmap.Pixels() + size_t(y) * bitmap.Pitch(), size_t(w) * 4);
  Finish(removeBackground, smooth);
}

void CBitmap32::FromBitmapKeepAlpha(const TBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  if (keepAlpha)
    InitFromBitmap(bitmap, removeBackground, smooth);
  else
    FromBitmap(bitmap, removeBackground, smooth);
}

void CBitmap32::InitGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind) {
  const int32_t w = std::max(width, 1), h = std::max(height, 1);
  Reset(w, h);
  auto opaque = [](uint32_t scriptColour) { return OpaqueFromScript(scriptColour); };
  auto lerp = [&](double t) { return opaque(Colour_Lerp(colour1, colour2, t)); };
  // Half the shorter side, the greatest depth a pixel can have from the nearest edge; kinds 2 and
  // 3 divide by it.
  const double half = std::min(w, h) * 0.5;
  switch (kind) {
    case 0:
      // Dividing by w rather than w - 1 keeps t below 1: a width of 4 gives 0, 0.25, 0.5 and 0.75.
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) At(x, y) = lerp(double(x) / w);
      break;
    case 1:
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) At(x, y) = lerp(double(y) / h);
      break;
    case 2:
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) At(x, y) = lerp(std::min({x, w - 1 - x, y, h - 1 - y}) / half);
      break;
    case 3: {
      std::fill(pixels_.begin(), pixels_.end(), opaque(colour1));
      const double cx = w / 2.0, cy = h / 2.0;
      // Paints nested ellipses from the outside in, each one pixel smaller on every side and
      // covering the middle of the last, so the order matters. At 8 x 4 the radii are 4 and 2 with
      // t = 0, then 3 and 1 with t = 0.5. The corners keep colour1.
      for (int32_t i = 0; i < half; ++i) {
        const uint32_t c = lerp(i / half);
        const double ax = (w - 2.0 * i) / 2.0, ay = (h - 2.0 * i) / 2.0;
        if (ax <= 0 || ay <= 0) break;
        for (int32_t y = i; y < h - i; ++y)
          for (int32_t x = i; x < w - i; ++x) {
            const double dx = (x + 0.5 - cx) / ax, dy = (y + 0.5 - cy) / ay;
            if (dx * dx + dy * dy <= 1.0) At(x, y) = c;
          }
      }
      break;
    }
    case 4:
      // Rises to the middle and falls again: a width of 8 gives t = 0, 0.25, 0.5, 0.75, 0.75, 0.5,
      // 0.25, 0.
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) At(x, y) = lerp(std::min(x, w - 1 - x) / (w * 0.5));
      break;
    case 5:
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) At(x, y) = lerp(std::min(y, h - 1 - y) / (h * 0.5));
      break;
    default:
      std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
      break;
  }
}

void CBitmap32::RemoveBackground() {
  if (!valid_) return;
  // Alpha is masked out of the key and the comparison, so every pixel of that colour is cleared,
  // including ones enclosed by the picture.
  const uint32_t key = At(0, height_ - 1) & 0xFFFFFFu;
  for (uint32_t& p : pixels_)
    if ((p & 0xFFFFFFu) == key) p &= 0xFFFFFFu;
  FillTransparentColour();
}

void CBitmap32::FillTransparentColour() {
  if (!valid_) return;
  auto opaque = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && (At(x, y) >> 24) != 0;
  };
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      uint32_t& p = At(x, y);
      // A filled pixel keeps alpha 0 and so never serves as a source itself; colour spreads just
      // one pixel, whatever the scan order.
      if ((p >> 24) != 0) continue;
      static const int32_t dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k)
        if (opaque(x + dx[k], y + dy[k])) {
          p = At(x + dx[k], y + dy[k]) & 0xFFFFFFu;
          break;
        }
    }
}

void CBitmap32::SmoothEdges() {
  if (!valid_) return;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      if ((At(x, y) >> 24) != 0) continue;
      // The window also covers diagonals and is clamped to the bitmap. An alpha of 255 with three
      // transparent neighbours ends at 255 - 96 = 159; with eight it stops at 31, since values
      // below 32 are left alone.
      for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny)
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx) {
          uint32_t& n = At(nx, ny);
          const uint32_t alpha = n >> 24;
          if (alpha >= 32) n = (alpha - 32) << 24 | (n & 0xFFFFFFu);
        }
    }
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32& other) {
  if (!valid_ || !other.valid_) return;
  const int32_t w = std::min(width_, other.width_), h = std::min(height_, other.height_);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t o = other.At(x, y);
      // The other bitmap's own alpha plays no part. A mask pixel of 255, 128, 1 has mean 128, so
      // alpha 255 drops to 128 while alpha 100 stays; alpha is never raised.
      const uint32_t mean = ((o >> 16 & 0xFF) + (o >> 8 & 0xFF) + (o & 0xFF)) / 3;
      uint32_t& p = At(x, y);
      p = std::min(p >> 24, mean) << 24 | (p & 0xFFFFFFu);
    }
}

void CBitmap32::Stretch(int32_t width, int32_t height) {
  if (!valid_ || width < 1 || height < 1 || (width == width_ && height == height_)) return;
  std::vector<uint32_t> out(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    // Multiplying before dividing, in 64 bits, keeps the index below the old size. Widening 2
    // columns to 5 reads columns 0, 0, 0, 1, 1.
    const int32_t sy = static_cast<int32_t>(int64_t(y) * height_ / height);
    for (int32_t x = 0; x < width; ++x)
      out[size_t(y) * width + x] = At(static_cast<int32_t>(int64_t(x) * width_ / width), sy);
  }
  // The old pixels and sizes must stay until the loop is done, because At works with both.
  pixels_ = std::move(out);
  width_ = width;
  height_ = height;
}

BitmapBounds CBitmap32::GetOpaqueBounds() const {
  if (!valid_ || width_ < 1 || height_ < 1) return {0, 0, 0, 0};
  // Starts inside out so that the first opaque pixel sets all four sides; right and bottom are
  // inclusive. A lone pixel at (1, 2) gives 1, 2, 1, 2. In a 1 x 1 bitmap, the empty result equals
  // that of an opaque pixel.
  BitmapBounds b{width_ - 1, height_ - 1, 0, 0};
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      if ((At(x, y) >> 24) == 0) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  return b;
}

std::unique_ptr<TBitmap> CBitmap32::CreateTBitmap() const {
  if (!valid_) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetFormat(BITMAP_FORMAT_32);
  bitmap->SetWidth(width_);
  bitmap->SetHeight(height_);
  uint8_t* pixels = bitmap->Lock(0, nullptr, nullptr);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const uint32_t p = pixels_[i];
    uint8_t* o = pixels + i * 4;
    // Red goes first, the reverse of what FromBitmap expects, so reading this result back through
    // it would swap red and blue. 0xFF112233 becomes the bytes 11 22 33 FF.
    o[0] = static_cast<uint8_t>(p >> 16);
    o[1] = static_cast<uint8_t>(p >> 8);
    o[2] = static_cast<uint8_t>(p);
    o[3] = static_cast<uint8_t>(p >> 24);
  }
  bitmap->Unlock(pixels);
  return bitmap;
}
