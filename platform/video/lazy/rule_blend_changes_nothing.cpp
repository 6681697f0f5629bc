// A blend that changes nothing (rules.h).
#include <algorithm>

#include "platform/video/lazy/rules.h"

bool Rule_BlendChangesNothing(const DrawFacts& f) {
  // Depth and stencil stay as they were only with depth writes and stencil off; fog and lighting
  // would change the source's colour.
  if (f.shader || f.stencilTest || (f.depthTest && !f.zWrite.Is(0))) return false;
  if (!f.lighting.Is(0) || !f.fog.Is(0) || !f.blend.Is(1)) return false;
  if (!f.srcBlend.known || !f.destBlend.known) return false;
  uint32_t src = f.srcBlend.value, dest = f.destBlend.value;
  Video_PlainBlendFactors(&src, &dest);
  // A texel is at most one, so the vertices' colours bound the source only when they modulate it.
  if (f.texture && f.modulate != 1) return false;
  int most[4] = {255, 255, 255, 255};  // blue, green, red, alpha; no colour is white
  const VideoVertexLayout& layout = *f.layout;
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage != VVU_COLOUR) continue;
    if (e.type != VVT_COLOUR) return false;
    std::fill(most, most + 4, 0);
    for (int v = 0; v < f.count; ++v) {
      const uint32_t word = f.ColourWord(v, e);
      for (int ch = 0; ch < 4; ++ch) most[ch] = std::max<int>(most[ch], word >> (8 * ch) & 0xFF);
    }
    break;
  }
  if (src == VBLEND_SRCALPHA && dest == VBLEND_INVSRCALPHA) return most[3] == 0;
  // Added to a target whose every alpha is one, a source of no colour (the vertices black, times
  // any texel) changes nothing: each colour channel gains zero times its factor, and the alpha, the
  // target's one plus the source's share, stays clamped at one.
  if (dest == VBLEND_ONE && most[0] == 0 && most[1] == 0 && most[2] == 0 && f.targetAlphaFull) return true;
  if (src == VBLEND_SRCALPHA && dest == VBLEND_ONE) {
    // Each channel, alpha too, adds colour times alpha: under half a step, it rounds away.
    for (int ch = 0; ch < 4; ++ch)
      if (most[ch] * most[3] > 127) return false;
    return true;
  }
  if (src == VBLEND_ONE && dest == VBLEND_ONE) return std::max({most[0], most[1], most[2], most[3]}) == 0;
  return false;
}
