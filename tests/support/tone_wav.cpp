/*
 * Builds a sine tone as a whole WAVE image in memory: the sizes are worked out from the frame
 * count first, so the 44-byte header can be appended before the samples without going back to
 * patch it.
 */
#include "support/tone_wav.h"

#include <cmath>

namespace {

// RIFF numbers go out lowest byte first, whatever the byte order of the machine.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> MakeToneWav(double frequency, double seconds, double amplitude, int32_t rate, int32_t channels,
                                 int32_t bits) {
  const int32_t frames = static_cast<int32_t>(seconds * rate);
  const int32_t bytes = frames * channels * bits / 8;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // This size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
  // chunk's header make 36.
  Put32(out, 36 + bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, rate);
  Put32(out, rate * channels * bits / 8);
  Put16(out, static_cast<uint16_t>(channels * bits / 8));
  Put16(out, static_cast<uint16_t>(bits));
  PutTag(out, "data");
  Put32(out, bytes);
  for (int32_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
    for (int32_t c = 0; c < channels; ++c) {
      // 8-bit samples are unsigned around 128, so amplitude 1 spans 1 to 255; 16-bit samples are
      // signed around 0.
      if (bits == 8) out.push_back(static_cast<uint8_t>(128 + std::lround(s * 127)));
      else Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    }
  }
  return out;
}
