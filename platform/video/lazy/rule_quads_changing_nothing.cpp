// Quads that change nothing (rules.h). An icon faded out to nothing still covers its area, which a
// software renderer pays for pixel by pixel; its quads go out of the list the device hands on. The
// decision is faded_quads.h's, which the lazy device's reuse reads too.
#include <algorithm>
#include <cstring>

#include "platform/video/faded_quads.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/lazy/rules.h"

int Rule_QuadsChangingNothing(const DrawFacts& f, std::vector<bool>* nothing) {
  const FadedQuadStates states{.shader = f.shader, .depthTest = f.depthTest, .stencilTest = f.stencilTest,
                               .zWrite = f.zWrite, .lighting = f.lighting, .fog = f.fog, .blend = f.blend,
                               .srcBlend = f.srcBlend, .destBlend = f.destBlend, .texture = f.texture != nullptr,
                               .modulate = f.modulate};
  return FadedQuads_Mark(states, f.quads, nothing);
}

// The device's part: the quads go out of the draw as it is kept, stored after the whole list.
bool LazyDevice::LeaveOutQuads(DrawStep& step) {
  std::vector<bool> nothing;
  // Decided already by the device in front, in the same states, where it weighed the draw.
  const bool given = step.faded && step.facts.quads &&
                     (step.faded->empty() || step.faded->size() == static_cast<size_t>(step.facts.quads->count));
  if (given) nothing = *step.faded;
  const int none = given ? static_cast<int>(std::count(nothing.begin(), nothing.end(), true))
                         : Rule_QuadsChangingNothing(step.facts, &nothing);
  if (none == 0) return true;
  quadsLeftOut_ += none;
  KeptDraw& call = *step.call->draw;
  const int quads = static_cast<int>(nothing.size());
  if (none == quads) return false;  // (the blend rule before takes such a draw whole)
  // The list goes on without them, the quads declared with it as it now is: stored after the whole
  // list, which nothing names once the draw is kept.
  store_.KeepQuadsBut(&call, nothing);
  call.primitiveCount = 2 * (quads - none);
  DrawFacts fewer = FactsOf(call.primitiveType, 6 * (quads - none), VerticesOf(call), *step.facts.layout,
                            QuadsOf(call, &step.declared));
  step.facts.ExchangeSpace(&space_);
  step.facts = std::move(fewer);
  step.facts.ExchangeSpace(&space_);
  return true;
}
