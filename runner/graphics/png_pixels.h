// PNG images to and from 32-bit pixels through libpng.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Width and height from the header; false when it cannot be read.
bool Png_ReadSize(const uint8_t* data, uint32_t size, int* width, int* height);
// Decodes to blue-green-red-alpha pixels, rows top first; false on any error.
bool Png_DecodeBGRA(const uint8_t* data, uint32_t size, std::vector<uint32_t>* pixels, int* width, int* height);
// The same pixels in a buffer that is never cleared first (the decoder writes every word, so
// large pages are touched once); null on any error.
std::unique_ptr<uint32_t[]> Png_DecodeBGRAUncleared(const uint8_t* data, uint32_t size, int* width, int* height);
// Whether the file is whole: the signature, a header the decoder takes, critical chunks with
// their checksums, image data and the end chunk. It does not inflate the image data, so it
// costs a fraction of a decode.
bool Png_CheckChunks(const uint8_t* data, uint32_t size, int* width, int* height);
// Writes red-green-blue-alpha rows (width × 4 bytes each, top first) to a host path through
// the atomic writer (its folder must exist). The console lines of a failure go to the main
// console.
bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height);
