// The cells of zero alpha (rules.h): whether a draw can be weighed in cells, what the weighing
// takes of its state, and whether a long list goes within what its cells came to; the weighing
// itself is cell_coverage.cpp's.
#include <algorithm>

#include "platform/video/lazy/rules.h"
#include "platform/video/lazy/cell_coverage.h"
#include "platform/video/lazy/lazy_device.h"

bool Rule_CellsWeighing(const DrawFacts& f, CellWeighing* out) {
  if (f.primitiveType != VPT_TRIANGLELIST || f.count < 3 || f.shader || !f.viewportKnown) return false;
  if (f.moreTargets) return false;
  // Depth and stencil stay as they were, and the source is the texel times the vertices' colour (or
  // the texel alone) with no fog or light, so a texel of zero alpha gives a source alpha of zero:
  // blended over, the target keeps every bit (times one, plus zero); added by its alpha, it adds zero.
  if (f.stencilTest || (f.depthTest && !f.zWrite.Is(0))) return false;
  if (!f.lighting.Is(0) || !f.fog.Is(0) || !f.blend.Is(1) || !f.fill.Is(VFILL_SOLID) || f.modulate < 0) return false;
  if (!f.srcBlend.known || !f.destBlend.known) return false;
  uint32_t src = f.srcBlend.value, dest = f.destBlend.value;
  if (!Video_ZeroAlphaKeepsTarget(src, dest)) return false;
  Video_PlainBlendFactors(&src, &dest);
  if (f.otherStages || !f.texture) return false;
  if (!f.textureFacts || !f.textureFacts->opacity) return false;
  if (!f.untransformed) return false;
  if (!f.position || f.position->type != VVT_FLOAT3 || !f.uv || f.uv->type != VVT_FLOAT2) return false;
  if (f.colour && f.colour->type != VVT_COLOUR) return false;
  if (!f.Transform()) return false;
  if (!f.targetSized) return false;
  // The pixels the draw can reach: the viewport's within the target.
  const std::array<int, 4>& v = f.viewport;
  out->area = {std::max(0, v[0]), std::max(0, v[1]), std::min(f.targetWidth, v[0] + v[2]),
               std::min(f.targetHeight, v[1] + v[3])};
  if (out->area[2] <= out->area[0] || out->area[3] <= out->area[1]) return false;
  out->mask = f.textureFacts->opacity;
  out->addressU = f.addressU.known ? f.addressU.value : 0u;
  out->addressV = f.addressV.known ? f.addressV.value : 0u;
  out->position = *f.position, out->uv = *f.uv;
  out->hasColour = f.colour != nullptr;
  if (f.colour) out->colour = *f.colour;
  out->added = dest == VBLEND_ONE && f.modulate == 1;
  return true;
}

// The renderer sets a list up again for every scissor it is drawn within (its vertices shaded and
// binned again on the caller's thread): for a thousand sprites in one list, cells left out only at
// the edges of what they cover saved the renderer nothing and cost the caller's thread more than
// the whole draw. A short list's rectangles are as measured on the game's scenes, where they pay;
// a long one goes within them only where they leave out enough of what it would shade.
bool Rule_WithinPays(const PixelRect& box, const std::vector<PixelRect>& rects, int vertexCount) {
  if (rects.size() <= 1 || vertexCount < kLongList) return true;
  int64_t kept = 0;
  for (const PixelRect& r : rects) kept += Rect_Area(Rect_Common(r, box));
  const int64_t leftOut = Rect_Area(box) - kept;
  return leftOut >= static_cast<int64_t>(rects.size() - 1) * vertexCount * kPixelsAVertex;
}

// The device's part: the cells weighed at the draw, or the draw marked to be weighed as it is handed on.
bool LazyDevice::WeighCells(DrawStep& step) {
  const DrawFacts& facts = step.facts;
  KeptCall* call = step.call;
  KeptDraw& draw = *call->draw;
  CellWeighing weighing;
  if (!Rule_CellsWeighing(facts, &weighing)) return true;
  // Only a list that may hold a quad of one colour is weighed in pieces (see quad_pieces.cpp), and
  // only where quads are weighed so at all (see the constructor). A window submits each frame at
  // its present, so there its quads are weighed at once, in one pass with the cells; a host that
  // submits its frames a frame late leaves most of its draws out, so there such a list is weighed,
  // cells and pieces in one pass, only when it is submitted.
  const VideoVertexLayout& layout = draw.layout;
  const bool piecesLayout = facts.count >= 6 && CellCoverage_PiecesLayout(weighing, layout);
  if (piecesLayout && !wholeFrames_) {
    draw.weighedLater = true;
    weighing.projected = facts.Project();
    weighing.points = facts.Points(), weighing.ws = facts.Ws();
    if (weighing.projected) weighing.boxes.assign(facts.TriangleBoxes().begin(), facts.TriangleBoxes().end());
    draw.weighing = std::make_unique<CellWeighing>(std::move(weighing));
    return true;
  }
  bool within = piecesLayout && quads_ == Quads::kWithin;
  const bool projected = facts.Project();
  draw.cells = CellCoverage_Weigh(weighing, projected, facts.Points(), facts.Ws(),
                                  projected ? facts.TriangleBoxes() : std::span<const CoverBox>(), VerticesOf(draw),
                                  facts.count, layout, &draw.cellRects, &within, facts.quads);
  draw.piecesWithin = within;
  if (PixelRect box; draw.cells == Cells::kWithin && Rule_TouchedBox(facts, &box) &&
                     !Rule_WithinPays(box, draw.cellRects, facts.count)) {
    draw.cells = Cells::kWhole, draw.piecesWithin = false;
    draw.cellRects.clear();
  }
  return draw.cells != Cells::kNone;
}
