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
  // Whether colours no higher than `most` in any channel change nothing; a higher colour only
  // makes a blend change more, so the vertices are read only until the answer is no.
  const auto changesNothing = [&](const int most[4]) {
    if (src == VBLEND_SRCALPHA && dest == VBLEND_INVSRCALPHA) return most[3] == 0;
    // Added to a target whose every alpha is one, a source of no colour (the vertices black, times
    // any texel) changes nothing: each colour channel gains zero times its factor, and the alpha,
    // the target's one plus the source's share, stays clamped at one.
    if (dest == VBLEND_ONE && most[0] == 0 && most[1] == 0 && most[2] == 0 && f.targetAlphaFull) return true;
    if (src == VBLEND_SRCALPHA && dest == VBLEND_ONE) {
      // Each channel, alpha too, adds colour times alpha: under half a step, it rounds away.
      for (int ch = 0; ch < 4; ++ch)
        if (most[ch] * most[3] > 127) return false;
      return true;
    }
    if (src == VBLEND_ONE && dest == VBLEND_ONE) return std::max({most[0], most[1], most[2], most[3]}) == 0;
    return false;
  };
  int most[4] = {0, 0, 0, 0};  // blue, green, red, alpha
  const VideoVertexLayout& layout = *f.layout;
  const VideoVertexElement* colour = nullptr;
  for (int i = 0; i < layout.count && !colour; ++i)
    if (layout.elements[i].usage == VVU_COLOUR) colour = &layout.elements[i];
  static constexpr int kWhite[4] = {255, 255, 255, 255};  // no colour is white
  if (!colour) return changesNothing(kWhite);
  if (colour->type != VVT_COLOUR) return false;
  for (int v = 0; v < f.count; ++v) {
    const uint32_t word = f.ColourWord(v, *colour);
    for (int ch = 0; ch < 4; ++ch) most[ch] = std::max<int>(most[ch], word >> (8 * ch) & 0xFF);
    if (v % 6 == 5 && !changesNothing(most)) return false;
  }
  return changesNothing(most);
}
