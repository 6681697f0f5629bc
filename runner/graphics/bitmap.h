// Bitmaps that do not come from a texture page: the BMP-style block bitmap that decoders,
// grabs, sprites and backgrounds exchange, the loader that wraps one decoded image, and the
// plain 32-bit bitmap with the operations sprites and backgrounds need.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Pixel formats of a block bitmap: bits per pixel 1, 4, 8, 15, 16, 24 and 32.
enum : int32_t {
  BITMAP_FORMAT_1 = 1,
  BITMAP_FORMAT_4,
  BITMAP_FORMAT_8,
  BITMAP_FORMAT_15,
  BITMAP_FORMAT_16,
  BITMAP_FORMAT_24,
  BITMAP_FORMAT_32
};

// The largest side and pixel count any decoded or loaded image may have: a file claiming
// more is refused before anything that size is allocated.
constexpr int32_t IMAGE_MAX_SIDE = 16384;
constexpr int64_t IMAGE_MAX_PIXELS = int64_t{1} << 26;
bool Image_SizeAllowed(int64_t width, int64_t height);
// Images decoded from files are held to less: a few bytes may claim a huge canvas, and every
// pixel of it is allocated. 4096 x 4096 (64 MiB as 32-bit pixels).
constexpr int64_t IMAGE_MAX_DECODED_PIXELS = int64_t{1} << 24;
// Image_SizeAllowed within the decoded cap; a refusal is said on the main console.
bool Image_DecodeSizeAllowed(int64_t width, int64_t height);

// The bytes of a block made in memory before its pixels: the BMP file header without "BM",
// then the 40-byte information header.
constexpr int32_t BITMAP_BLOCK_HEADER = 52;

class IBitmap {
 public:
  virtual ~IBitmap() = default;
  virtual bool LoadFromMemory(const uint8_t* data, uint32_t size) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void SetFormat(int32_t format) = 0;
  virtual int32_t GetFormat() const = 0;
  // Allocates a zeroed block on first use; the pixels, and through the out arguments (either
  // may be null) the address of `row` and the pitch.
  virtual uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) = 0;
  virtual void Unlock(uint8_t* pixels) = 0;
  virtual void CopyFrom(const IBitmap& other) = 0;
  virtual void Free() = 0;
  virtual int32_t GetTag() const = 0;
};

class TBitmap final : public IBitmap {
 public:
  // A BMP file in memory: false (and the bitmap left empty) unless it starts with "BM" and
  // every size, offset, palette count and colour index in it holds up.
  bool LoadFromMemory(const uint8_t* data, uint32_t size) override;
  void SetWidth(int32_t width) override;
  int32_t GetWidth() const override { return width_; }
  void SetHeight(int32_t height) override;
  int32_t GetHeight() const override { return height_; }
  void SetFormat(int32_t format) override;
  int32_t GetFormat() const override { return format_; }
  uint8_t* Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) override;
  void Unlock(uint8_t*) override {}
  void CopyFrom(const IBitmap& other) override;
  void Free() override;
  int32_t GetTag() const override { return 0; }
  // Adopts a block made in memory (data offset, width and height from its header); 32-bit.
  bool AttachBlock(std::vector<uint8_t> block);

  int32_t Pitch() const { return pitch_; }
  bool HasBlock() const { return !block_.empty(); }
  int32_t ChangeCount() const { return changes_; }
  const uint8_t* Pixels() const { return HasBlock() ? block_.data() + pixelOffset_ : nullptr; }
  // Bytes of the block from the first pixel on.
  size_t PixelBytes() const { return HasBlock() ? block_.size() - pixelOffset_ : 0; }

 private:
  void Recompute();
  std::vector<uint8_t> block_;
  size_t pixelOffset_ = 0;
  int32_t format_ = BITMAP_FORMAT_32, width_ = 0, height_ = 0, pitch_ = 0, changes_ = -1;
};

// One decoded 32-bit image handed out as block bitmaps; callers cut it into frames.
class IBitmapLoader {
 public:
  virtual ~IBitmapLoader() = default;
  virtual bool HasFrames() const = 0;
  virtual int32_t GetFrameCount() const = 0;
  virtual std::unique_ptr<TBitmap> GetFrame(int32_t n) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
 public:
  // Copies width × height blue-green-red-alpha words.
  BitmapLoader(const uint32_t* pixels, int32_t width, int32_t height);
  bool HasFrames() const override { return false; }
  int32_t GetFrameCount() const override { return 1; }
  std::unique_ptr<TBitmap> GetFrame(int32_t n) const override;

 private:
  std::vector<uint8_t> block_;
};

struct BitmapBounds {
  int32_t left, top, right, bottom;
};

// A plain 32-bit bitmap of 0xAARRGGBB words, rows top first. Every operation does nothing on
// a bitmap that is not valid.
class CBitmap32 {
 public:
  CBitmap32() = default;
  // Filled with the script colour (red in the low byte) made opaque; sizes below 1 become 1.
  CBitmap32(int32_t width, int32_t height, uint32_t scriptColour);
  // The rectangle of `source`; invalid unless it lies wholly inside a valid source.
  CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
  CBitmap32(const CBitmap32&) = default;
  CBitmap32& operator=(const CBitmap32&) = default;
  CBitmap32(CBitmap32&&) = default;
  CBitmap32& operator=(CBitmap32&&) = default;
  // Adopts width × height words (an empty or mis-sized vector gives an invalid bitmap).
  static CBitmap32 FromPixels(std::vector<uint32_t> pixels, int32_t width, int32_t height);

  // From a 24- or 32-bit bitmap, every pixel opaque; any other format gives an invalid bitmap.
  void FromBitmap(const TBitmap& bitmap, bool removeBackground, bool smooth);
  // From a 32-bit bitmap only, alpha kept.
  void InitFromBitmap(const TBitmap& bitmap, bool removeBackground, bool smooth);
  void FromBitmapKeepAlpha(const TBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  // Kinds 0 to 5 (horizontal, vertical, rectangle, ellipse, double horizontal, double vertical)
  // between two script colours; any other kind leaves the bitmap opaque black.
  void InitGradient(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind);
  void Assign(const CBitmap32& other) { *this = other; }

  // Pixels of the bottom-left pixel's colour become transparent; then their colours are filled.
  void RemoveBackground();
  // Transparent pixels take the colour of an opaque neighbour (left, right, above, below) so
  // that filtered edges do not darken.
  void FillTransparentColour();
  // Every pixel next to a transparent one loses 32 of alpha per transparent neighbour.
  void SmoothEdges();
  // Over the overlap, alpha = min(alpha, mean of the other's red, green and blue).
  void SetAlphaFromBitmap(const CBitmap32& other);
  // Nearest pixel; nothing when the size is unchanged or not positive.
  void Stretch(int32_t width, int32_t height);
  // The smallest rectangle of pixels whose alpha is not 0; {width − 1, height − 1, 0, 0} when
  // there is none; all 0 for an invalid bitmap.
  BitmapBounds GetOpaqueBounds() const;
  // A 32-bit block bitmap whose pixel bytes are red, green, blue, alpha; null when invalid.
  std::unique_ptr<TBitmap> CreateTBitmap() const;

  bool IsValid() const { return valid_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t ByteSize() const { return valid_ ? width_ * height_ * 4 : 0; }
  const uint32_t* Data() const { return pixels_.data(); }
  uint32_t* Data() { return pixels_.data(); }
  uint32_t At(int32_t x, int32_t y) const { return pixels_[size_t(y) * width_ + x]; }
  uint32_t& At(int32_t x, int32_t y) { return pixels_[size_t(y) * width_ + x]; }

 private:
  void Reset(int32_t width, int32_t height);
  void Finish(bool removeBackground, bool smooth);
  bool valid_ = false;
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
