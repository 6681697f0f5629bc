// Decoders of whole images in memory (PNG, JPEG, GIF, BMP) into 0xAARRGGBB words, rows top
// first. None trusts the file: sizes, offsets, palette counts and colour indexes are checked,
// a damaged or short file gives no image, and nothing ends the process. Each call keeps its
// own state, so decodes never share anything.
// An image of more than 4096 x 4096 pixels is refused with a log line.
#pragma once
#include <cstdint>
#include <vector>

struct DecodedImage {
  int32_t width = -1, height = -1;
  std::vector<uint32_t> pixels;
  bool Valid() const { return width > 0 && height > 0; }
};

enum class ImageKind { Unknown, Png, Jpeg, Gif, Bmp };
// From the first bytes: FF D8 FF, "GIF8", "BM" or the PNG signature.
ImageKind Image_Sniff(const uint8_t* data, uint32_t size);

bool PNG_Decode(const uint8_t* data, uint32_t size, DecodedImage* out);
// CMYK and YCCK images are converted to RGB; grey becomes grey RGB; every pixel opaque.
bool JPEG_Decode(const uint8_t* data, uint32_t size, DecodedImage* out);
// The logical screen with the first image placed on it (transparent outside it), through its
// own colour map or the global one; the graphic control block's transparent index gives
// alpha 0.
bool GIF_Decode(const uint8_t* data, uint32_t size, DecodedImage* out);
// 24- and 32-bit files and 8-bit files through their palette, every pixel opaque.
bool BMP_Decode(const uint8_t* data, uint32_t size, DecodedImage* out);

// The runner's image loader: JPEG and GIF by their first bytes, BMP by "BM", and anything
// else, or a JPEG or GIF that does not decode, as PNG. A failure is logged to the main console.
bool Image_Decode(const uint8_t* data, uint32_t size, DecodedImage* out);
