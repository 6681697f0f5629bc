// Untrusted image files through the runner's loader and each decoder: a decode either gives
// no image or one whose size is allowed and whose pixel count matches it; the BMP reader's
// bitmap converts within its own block; small images then go through the bitmap operations
// that sprites apply to loaded frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/image_decode.h"

namespace image_fuzz {

inline void CheckImage(bool decoded, const DecodedImage& img) {
  if (!decoded) {
    if (img.Valid() || !img.pixels.empty()) __builtin_trap();
    return;
  }
  if (!Image_SizeAllowed(img.width, img.height)) __builtin_trap();
  if (img.pixels.size() != size_t(img.width) * size_t(img.height)) __builtin_trap();
}

// Answers whether the runner's loader decoded the input.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return false;
  const uint32_t n = static_cast<uint32_t>(size);
  DecodedImage img;
  const bool decoded = Image_Decode(data, n, &img);
  CheckImage(decoded, img);
  // The decoder the first bytes pick is run on its own as well, so a loader that falls back to
  // PNG still exercises it.
  DecodedImage own;
  switch (Image_Sniff(data, n)) {
    case ImageKind::Jpeg:
      CheckImage(JPEG_Decode(data, n, &own), own);
      break;
    case ImageKind::Gif:
      CheckImage(GIF_Decode(data, n, &own), own);
      break;
    case ImageKind::Bmp: {
      TBitmap bitmap;
      if (bitmap.LoadFromMemory(data, n)) {
        if (bitmap.PixelBytes() < size_t(bitmap.Pitch()) * size_t(bitmap.GetHeight())) __builtin_trap();
        CBitmap32 converted;
        converted.InitFromBitmap(bitmap, true, true);
        if (converted.IsValid() && converted.GetWidth() != bitmap.GetWidth()) __builtin_trap();
      }
      break;
    }
    default:
      break;
  }
  if (decoded && int64_t(img.width) * img.height <= 4096) {
    CBitmap32 b = CBitmap32::FromPixels(img.pixels, img.width, img.height);
    b.RemoveBackground();
    b.SmoothEdges();
    const BitmapBounds box = b.GetOpaqueBounds();
    if (box.left < 0 || box.top < 0 || box.right >= img.width || box.bottom >= img.height) __builtin_trap();
    CBitmap32 strip(b, 0, 0, (img.width + 1) / 2, img.height);
    if (!strip.IsValid()) __builtin_trap();
    strip.Stretch(img.width, img.height);
    b.SetAlphaFromBitmap(strip);
  }
  return decoded;
}

}  // namespace image_fuzz
