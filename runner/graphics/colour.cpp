/*
 * Converts between script colours, vertex colours, alpha bytes and hue/saturation/value, and
 * blends two colours channel by channel. Nothing here holds state, and the vertex conversions all
 * end in Colour_ToVertex, which takes its alpha as a byte. Blending ignores the top byte of its
 * inputs and leaves it zero in the result, so an alpha has to be put back with
 * Colour_SetAlphaByte.
 */
#include "graphics/colour.h"

#include <cmath>

namespace {
// Truncates toward zero, so callers add 0.5 to round to nearest: 84.6 + 0.5 gives 85. Results
// outside 0..255 are held to the nearer end.
int ClampByte(double v) {
  const int i = static_cast<int>(v);
  return i > 254 ? 255 : i < 0 ? 0 : i;
}
}  // namespace

uint32_t Colour_AlphaToByte(double alpha) {
  if (alpha > 1) return 255;
  if (alpha < 0) return 0;
  return static_cast<uint32_t>(alpha * 255);
}

uint32_t GR_AlphaToByte(double alpha) { return Colour_AlphaToByte(alpha); }

uint32_t Colour_ToVertex(uint32_t colour, uint32_t alphaByte) {
  // Script red 0x0000FF with alpha byte 0x80 becomes 0x80FF0000; green stays in place.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF) | ((alphaByte & 0xFF) << 24);
}

uint32_t GR_ColourToDeviceColour(uint32_t colour, uint32_t alphaByte) { return Colour_ToVertex(colour, alphaByte); }

uint32_t GR_ColourToVertexColour(uint32_t colour, double alpha) {
  return Colour_ToVertex(colour, Colour_AlphaToByte(alpha));
}

uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte) {
  return (colour & 0x00FFFFFFu) | ((alphaByte & 0xFF) << 24);
}

uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // nearbyint rounds half to even in the default rounding mode.
    const int64_t v = static_cast<int64_t>(std::nearbyint(cb * t + ca * (1 - t)));
    out |= (static_cast<uint32_t>(v) & 0xFF) << shift;
  }
  return out;
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // Ties go to the even value: halfway between 0 and 1 gives 0, halfway between 1 and 2 gives 2.
    const int64_t v = static_cast<int64_t>(std::nearbyint(ca * (1 - amount) + cb * amount));
    out |= (static_cast<uint32_t>(v) & 0xFF) << shift;
  }
  return out;
}

ColourHSV Colour_GetHSV(uint32_t colour) {
  const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = ((colour >> 16) & 0xFF) / 255.0;
  const double mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
  const double value = mx;
  const double saturation = mx == 0 ? 0 : (mx - mn) / mx;
  double hue = 0;
  // A grey has a delta of zero, so it skips the division and keeps hue 0.
  if (saturation != 0) {
    const double delta = mx - mn;
    if (r == mx) hue = (g - b) * 60 / delta;
    else if (g == mx) hue = (b - r) * 60 / delta + 120;
    else hue = (r - g) * 60 / delta + 240;
    if (hue < 0) hue += 360;
  }
  // Hue is scaled from degrees to a byte: pure green, at 120 degrees, gives 85.
  return {ClampByte(hue * 255 / 360 + 0.5), ClampByte(saturation * 255 + 0.5), ClampByte(value * 255 + 0.5)};
}

uint32_t Colour_FromHSV(int hue, int saturation, int value) {
  const double s = saturation / 255.0, v = value / 255.0;
  double r, g, b;
  if (s == 0) {
    r = g = b = v;
  } else {
    double h = hue * 360.0 / 255.0;
    // Byte 255 is a full turn and must land on red like 0; as sector 6 it would reach the default
    // case and turn magenta.
    if (h == 360) h = 0;
    h /= 60;
    const int i = static_cast<int>(h);
    const double f = h - i, p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - s * (1 - f)) * v;
    switch (i) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  return static_cast<uint32_t>(ClampByte(r * 255 + 0.5)) | static_cast<uint32_t>(ClampByte(g * 255 + 0.5)) << 8 |
         static_cast<uint32_t>(ClampByte(b * 255 + 0.5)) << 16;
}
