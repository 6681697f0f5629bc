// The lazy device's savings, each a plain function over one draw's facts (draw_facts.h) and the
// calls kept before it (kept_call.h), in its own file with the device's part of it. The order the
// device runs them in is one list, kPasses in lazy_device.cpp, by the names the declarations below
// begin with; what each decides is said here, and why in its file.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>
#include "platform/video/lazy/draw_facts.h"
#include "platform/video/lazy/kept_call.h"

// A blend that changes nothing: the draw can change no 8-bit value of its target: alpha-over at a
// source alpha of zero, additive with every channel of colour times alpha under half a step, or of
// no colour at all onto a target whose every alpha is one (which an alpha added to stays clamped
// at), with no depth or stencil written, no fog and no light.
bool Rule_BlendChangesNothing(const DrawFacts& facts);
// Quads that change nothing: of a draw's declared quads, those faded to nothing in its states
// (FadedQuads_Mark, faded_quads.h, whose decision the lazy device's reuse reads too). Marks them
// in `nothing` (one entry a quad) and gives how many there are: none, `nothing` left empty, where
// quads are not declared or the states leave the draw's pixels to its colours.
int Rule_QuadsChangingNothing(const DrawFacts& facts, std::vector<bool>* nothing);

// A layer turned into a clear: the draw is one flat colour over the whole of a target that holds
// only a kept whole clear (`clear`, the call that began the target's epoch, its colour as a fold
// before may have left it), and the clear can take the colour the draw would leave instead: what
// every texel the draw samples (at most 64, read back from `inner`'s uploaded page, uploaded before
// the call `firstKept`, the first still kept, which waits for no drawing) gives through the blend
// is one 8-bit colour, rounded at each stage or only at the end. Their alpha is taken first from
// what the draw's quads declare of them; where that leaves the blend taking nothing of their
// colours, nothing is read. True with that colour in `colour`.
bool Rule_LayerAsClear(const DrawFacts& facts, const KeptCall& clear, int64_t firstKept, VideoDevice* inner,
                       uint32_t* colour);

// Cells of zero alpha: whether the draw is one whose cells can be weighed (a list of triangles
// blended so that a source of alpha zero changes nothing, alpha-over or added by its alpha, writing
// no depth or stencil, through the built-in program, solid fill, with one uploaded texture on stage
// 0, its opacity mask known), and what weighing takes of its state (see CellCoverage_Weigh, which
// reads a quad's texels declared transparent before the mask).
bool Rule_CellsWeighing(const DrawFacts& facts, CellWeighing* out);
// And whether a draw of `vertexCount` vertices whose cells came to `rects` (disjoint) within its
// box on the target `box` goes within them: a list of fewer than kLongList vertices always does;
// a longer one only while the pixels of the box the rectangles leave out come to kPixelsAVertex for
// each vertex set up again (each rectangle past the first is the whole list set up again).
// Otherwise it goes whole, which is the same picture.
constexpr int kLongList = 1024;
constexpr int64_t kPixelsAVertex = 32;
bool Rule_WithinPays(const PixelRect& box, const std::vector<PixelRect>& rects, int vertexCount);

// A surface's empty texels: a list of triangles that samples a render target holding transparent
// black outside what was drawn since its last whole clear (ClearContent), blended so that a source
// of alpha zero changes nothing (alpha-over or added by its alpha) with no depth or stencil written,
// no light and no fog, under transforms that give every vertex the same w: the pixels of the
// target outside which every pixel it draws samples only that black (a linear sample's neighbour
// included), in `out`, empty when it samples none of what was drawn; false too where that is all
// the draw can reach.
bool Rule_SurfaceContent(const DrawFacts& facts, PixelRect* out);
// What of its target a draw of triangles by the built-in programs may touch: the box of its
// projected corners with two pixels to spare, within the viewport and the target; false where
// that cannot be told.
bool Rule_TouchedBox(const DrawFacts& facts, PixelRect* box);

// A draw covered later: whether the draw leaves nothing of what its one target held visible: the
// built-in program, solid filled triangles and no culling, depth and stencil off, every colour
// channel written, a result that takes nothing from the target (no blending, or a destination
// factor that is zero, or one minus a source alpha known to be one: every vertex opaque and every
// texel it may sample opaque, as its declared quads say or else as its texture's uploads or draws
// left it), one triangle or a convex quad of two covering the whole target (a
// pixel to spare) within the depth range, and no earlier draw into the target touching depth
// (kWhole). Else, of one quad, the same of a rectangle of the target, at least an eighth of it, the
// draw's box a pixel in from each side (kPart, the rectangle put in `part`).
enum class Hiding { kNone, kWhole, kPart };
Hiding Rule_Covers(const DrawFacts& facts, PixelRect* part);
// Of one quad blended over by its alpha (an opaque colour) from a render target whose opacity is
// known (drawn_opacity.h), over at least an eighth of its target, that turns and shears nothing:
// the rectangles of its target it hides, at most three, each the pixels whose samples (a filter's
// neighbour with them) lie in one of the largest parts of the surface known opaque.
std::vector<PixelRect> Rule_CoversDrawn(const DrawFacts& facts);
// Keeps a render target's opacity over the draw about to be kept into it as its one target, which
// may lower an alpha of one: what it may touch is no longer known opaque, and what each of its
// quads (each two triangles of a list, or a last triangle) of at least 32 x 32 pixels fills whole
// with an opaque source, in states that leave it there as it is, is; everything, when the draw
// cannot be followed.
void Rule_NoteDrawn(const DrawFacts& facts, DrawnOpacity* mask);
// The draw just kept (the last of `calls`, the first of which is the call `firstSerial`) hides
// `part` of its one target, `width` x `height` pixels, whose epoch is `epoch`: every list of
// triangles kept into that epoch since anything last read it is marked to be handed on without
// that part.
void Rule_HideEarlier(KeptCalls& calls, int64_t firstSerial, int64_t epoch, const LazyEpoch& e,
                      int width, int height, const PixelRect& part);
// What of a call's target the later draws that hide parts of it leave: false when nothing, else
// the rectangles left in `out` (empty: too many to hand on, so the whole).
bool Rule_VisibleOf(const KeptCall& call, std::vector<PixelRect>* out);

// The surface copy left out, when the calls are handed on: among the calls about to be (the first
// `end` of `calls`, the epochs' liveness worked out): a live whole copy of a surface the back
// buffer's size (`width` x `height`) and format onto the back buffer, from a whole clear of the
// surface with the surface bound alone, where nothing else reads the surface from that clear on,
// nothing reads the back buffer between them, nothing has ever tested depth or stencil
// (`depthUsed`), and what is drawn into the back buffer after the copy lies within known pieces of
// at most three quarters of it. The surface's binds and copies into it can then be handed on onto
// the back buffer, the copy and the back buffer's own draws between them left out; what the draws
// after the copy touch (the disjoint rectangles `aside`) is kept aside first, before the call
// `firstOver`, when there is any (`over`). False otherwise; the calls are not marked here.
struct DirectPlan {
  VideoTexture* surface = nullptr;
  int64_t epoch = 0;  // the surface's, whose pixels are then deferred
  int width = 0, height = 0;  // the back buffer's
  size_t copy = 0;
  size_t firstOver = SIZE_MAX;  // the first draw into the back buffer after the copy
  bool over = false;
  std::vector<PixelRect> aside;
  std::vector<size_t> direct, skip;  // the calls handed on onto the back buffer, and those left out
};
bool Rule_SurfaceDirect(const KeptCalls& calls, size_t end, int64_t firstSerial,
                        const LazyEpochs& epochs,
                        const std::unordered_map<const VideoTexture*, LazyTextureFacts>& textures, int width,
                        int height, bool depthUsed, DirectPlan* plan);
// What of the back buffer a draw into it may touch, for the surface copy left out to keep aside: the pixels of `box`
// (its whole box, see the device's BackBox) within each primitive's own box (the same pixels to
// spare) and within `cells` when it goes within them, merged into few disjoint pieces. Empty when
// the primitives cannot be told apart (a strip, a fan, or too many): the whole box.
void Rule_SurfaceDirectPieces(const DrawFacts& facts, const PixelRect& box, const std::vector<PixelRect>* cells,
                              std::vector<PixelRect>* pieces);
// The clear box, when a whole colour clear is handed on: with what each bound target holds as the
// calls handed on left it (`targets`, null where not known), true when every one was last cleared
// whole to `colour` with nothing but drawing within a box since, the clear then made only within
// the union of those boxes (`box`, empty: not at all).
bool Rule_ClearBox(std::span<const ClearContent* const> targets, uint32_t colour, PixelRect* box);

// Rectangles merged into a few disjoint ones covering all of them: two merged where a copy of its
// own costs more than the pixels their box adds, coarser while there are too many.
std::vector<PixelRect> Rule_AsideRects(std::vector<PixelRect> rects);
