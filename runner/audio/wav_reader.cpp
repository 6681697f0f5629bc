/*
 * Walks the chunks of an in-memory image from offset 12, takes the sample layout from "fmt " and
 * answers with the first "data" chunk that follows it. The samples are not copied, so the image
 * must outlive the view. The caller's struct is written only on success.
 */
#include "audio/wav_reader.h"

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
bool Tag(const uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool Wav_Read(const uint8_t* image, uint32_t length, WavPcm* out) {
  if (image == nullptr || length < 12 || !Tag(image, "RIFF") || !Tag(image + 8, "WAVE")) return false;
  bool haveFormat = false;
  WavPcm pcm;
  uint32_t blockAlign = 0;
  // Held in 64 bits so that adding a chunk size near 4 GiB cannot wrap back into the image.
  uint64_t at = 12;
  while (at + 8 <= length) {
    const uint8_t* chunk = image + at;
    const uint32_t size = U32(chunk + 4);
    const uint64_t body = at + 8;
    const uint64_t available = length - body;
    if (Tag(chunk, "fmt ")) {
      if (size < 16 || size > available) return false;
      const uint8_t* f = image + body;
      uint16_t format = U16(f);
      // The extensible header names the real format in the first two bytes of its sub-format.
      if (format == kFormatExtensible) {
        if (size < 40) return false;
        format = U16(f + 24);
      }
      if (format != kFormatPcm) return false;
      pcm.channels = U16(f + 2);
      pcm.rate = static_cast<int32_t>(U32(f + 4));
      blockAlign = U16(f + 12);
      pcm.bits = U16(f + 14);
      if ((pcm.channels != 1 && pcm.channels != 2) || (pcm.bits != 8 && pcm.bits != 16)) return false;
      // Also guarantees a nonzero block size, which the remainder below divides by; 16-bit stereo
      // must give 4.
      if (pcm.rate <= 0 || blockAlign != uint32_t(pcm.channels * pcm.bits / 8)) return false;
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      if (!haveFormat) return false;
      const uint64_t bytes = size < available ? size : available;
      pcm.samples = image + body;
      // With 4-byte frames, 10 available bytes are cut to 8.
      pcm.bytes = static_cast<uint32_t>(bytes - bytes % blockAlign);
      if (pcm.bytes == 0) return false;
      *out = pcm;
      return true;
    }
    // A 5-byte chunk at 12 has its body at 20, so the next header is read at 26.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return false;
}
