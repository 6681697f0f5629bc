// A device in front of another that draws only pixels something looks at.
//
// Every call is kept in order and handed on a frame later (or at once when pixels are read), and a
// draw is left out when what it drew can no longer be seen: its target was cleared whole, or
// destroyed, before anything that is itself seen read it. "Seen" is a read of pixels back to memory,
// a present when presents are shown, or a target still open when the calls are handed on (whatever
// is drawn into a target that is never cleared is drawn). Everything that sets state, uploads or
// destroys is always handed on, so what the inner device holds when it is read is what it would
// hold had it drawn everything.
//
// A draw that hides the whole of its target ends what the target held as a whole clear does: an
// opaque cover (see HidesTarget) drawn over a backdrop leaves the backdrop's draws out, unless
// something read the target between them. One quad that hides a part of its target in the same way
// (a rectangle of at least an eighth of it: a station's floor with space showing at one edge)
// hides there the lists of triangles drawn into it since anything last read it: each is handed on
// within what the covers leave of it (DrawUserWithin, as its cells are), or left out when they
// leave nothing. What such a cover draws there takes nothing of the target, so the pixels are the
// same to the bit.
//
// A world drawn into a surface the size of the back buffer and copied whole onto it, with nothing
// but that copy reading it, is drawn into the back buffer itself and the copy left out (see
// PlanStraight). The surface's own pixels are then owed: what the back buffer held where the copy
// landed, the area the draws after it touch kept aside first. They are made the moment anything
// could tell them apart (a read of the surface or a draw into it short of a whole clear, or a draw
// into the back buffer), and not at all when the surface is cleared whole first, as the next frame
// of a room usually does.
//
// Hosts that run whole frames nobody watches (a replayed life checked at a few of its steps, on a
// software renderer) hand each frame on a frame late, when its targets' next clears are known; a
// window a person looks at hands each frame on whole at its own present (`wholeFrames`), so it
// shows no later than it would drawn directly.
// A layer of one colour at every vertex over the whole of a target that holds only a kept whole
// clear (nothing else drawn into it or read from it since) becomes the clear's colour when every
// texel it may sample (at most 64, read back from the inner device's uploaded page, which waits for
// no drawing) gives one 8-bit colour through its blend, rounded at each stage or only at the end,
// so a nebula blob magnified past its texels costs no pass. A draw whose blend can change no 8-bit
// value (alpha-over at a source alpha of zero, additive with every channel of colour times alpha
// under half a step, or of no colour at all onto a target whose every alpha is one, which an alpha
// added to stays clamped at, with no depth written) is left out; a clear left out still clears depth and
// stencil. Below the size of a draw, a blended list of triangles is weighed in cells of 64 pixels
// square from its target's origin (the tiles a software rasteriser bins by): where every texel its
// pixels in a cell may sample has an alpha of zero, the source there is transparent black, which
// alpha-over (source alpha, one less source alpha) leaves unchanged to the bit and adding by the
// source alpha (source alpha, one) adds nothing to; so only with one of those blends, no depth
// written, no stencil, no fog or light, the built-in program, solid fill and one uploaded texture
// on stage 0 (its opacity mask says which texels are of alpha zero). A cell is kept when a triangle
// of the draw of one w (its coordinates then an affine function of the pixel) may sample a texel
// there that is not clear: one the coordinates at the corners of the cell's part of the triangle's
// box reach (the filter's neighbour and a rounding to spare, clamped or wrapped as the sampler
// addresses); or when any other triangle's box touches it. A draw with no cell kept is left out; one with some
// cells it touches not kept is handed on, its vertices as they were, within the kept cells merged
// into at most 16 disjoint rectangles (DrawUserWithin), which the device behind draws through a
// scissor: each pixel drawn is drawn as the whole draw draws it.
// Finer than cells, under the same conditions: a quad of the list (two triangles after each other
// halving a rectangle of coordinates along its diagonal, of one w and one colour, the layout
// nothing but a position, a colour and the coordinates, each coordinate of its corners a function
// of u alone or of v alone) is cut in the page's texels: a grid of its rectangle of coordinates,
// lines a power of two of texels apart (at least 8, and 8 pixels across on the target; coarser
// until a draw's pieces are at most 16384), clipped to the part over the target. A piece is kept
// when a texel it may sample (the coordinates at its corners widened by two snaps of a corner, the
// filter's neighbour, a rounding, clamped or wrapped) is not clear, or, added by its alpha,
// not so faint that what it adds through the vertices' colour rounds away (the mask's block peaks); kept pieces next to each other
// along a row, and rows of the same runs, go as one run, handed on in the quad's place, turned as
// the quad is, so an alpha-over draw keeps its order; a quad whose every piece is kept goes as it
// was. In a host that hands frames on a frame late, a list that may hold such quads is weighed,
// cells and pieces, only when it is handed on, by the state and the page's texels as they were at
// the draw, so a draw left out (most of a frame nobody looks at) costs none; a window, which hands
// every frame on, weighs and cuts at the draw. Why this form: the pages laid over space are star fields whose shown texels lie all over
// them, so the bounds of a quad's shown texels are nearly its whole rectangle, and only a grid cuts
// out the gaps between them. A corner of the grid is the quad's corners mixed along one axis and
// then the other, each step exact where its ends are equal, so every run that has it has it to the
// bit. Square to the target, a line of the grid then lies on one row or column of pixels, and runs
// go as two triangles each; turned by the view, a corner partway along another run's edge could
// land a rounding off it (a crack, or a pixel drawn twice), so that edge goes through every such
// corner and the run goes as a strip of triangles between its two edges. The pixels a piece draws
// take the coordinates the quad gives them up to the float rounding of the piece's own plane,
// which may move a filtered texel's weight by a step: within two steps of the whole draw's, where
// the cells keep them to the bit. Corners not a function of u alone or of v alone (a quad slanted
// in its own space) stay weighed in cells. The straight drawing takes a surface read by nothing else from its whole clear on, with
// no depth or stencil ever tested and what is drawn over the copy within three quarters of the back
// buffer. The cover test (cover.h): built-in program, solid unculled triangles, no depth or
// stencil, every channel written, a result that takes nothing of the target, one triangle or convex
// quad over the whole target and, where its alpha must be one, opaque vertices and texels where the
// target's pixels sample, from a bit mask of each upload's opaque texels. The SDL window's device,
// the playthroughs and bench/scenes' recording draw through it.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "platform/video/lazy/cover.h"
#include "platform/video/pass_through_device.h"

class LazyDevice : public PassThroughDevice {
 public:
  // presentsShown: a present shows the back buffer (so it reads it). The inner device is not owned.
  LazyDevice(VideoDevice* inner, bool presentsShown, bool wholeFrames = false);
  ~LazyDevice() override;

  // Hands every kept call on now, leaving out the draws already known unseen.
  void Flush();
  // Draw, clear and copy calls handed on, and left out, since the device was made.
  int64_t Drawn() const { return drawn_; }
  int64_t LeftOut() const { return leftOut_; }
  // Draws taken as hiding the whole of their target.
  int64_t Covers() const { return covers_; }
  // Draws of one flat colour over a whole target just cleared, made part of the clear's colour.
  int64_t Folds() const { return folds_; }
  // Blended draws handed on within the cells where they may change a pixel, and those left out
  // for changing none in any cell (counted in LeftOut too).
  int64_t CellCuts() const { return cellCuts_; }
  int64_t CellsLeftOut() const { return cellsLeftOut_; }
  // Blended draws handed on with quads cut to the pieces of them that may change a pixel.
  int64_t PieceCuts() const { return pieceCuts_; }
  // Draws handed on within, or left out for lying wholly under, what later opaque draws over part
  // of their target hide.
  int64_t PartsHidden() const { return partsHidden_; }
  // Surfaces drawn straight into the back buffer instead of copied onto it, and the owed pixels
  // made since.
  int64_t Straights() const { return straights_; }
  int64_t OwedMade() const { return owedMade_; }

  bool Reset(const VideoPresentParams& params) override;
  bool BeginScene() override;
  void EndScene() override;
  bool Present() override;
  bool SetRenderTarget(int slot, VideoTexture* target) override;
  VideoTexture* GetRenderTarget(int slot) override;
  bool SetDepthStencil(VideoTexture* owner) override;
  VideoTexture* GetDepthStencil() override { return depthOwner_; }
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override;
  void DestroyTexture(VideoTexture* texture) override;
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height, const void* pixels,
                     int pitch) override;
  bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) override;
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest, const int destRect[4],
                   bool linear) override;
  void SetTexture(int stage, VideoTexture* texture) override;
  void SetRenderState(uint32_t state, uint32_t value) override;
  void SetSamplerState(int stage, uint32_t type, uint32_t value) override;
  void SetStageModulate(bool on) override;
  void SetTransform(uint32_t kind, const float matrix[16]) override;
  void SetLight(int index, const VideoLight& light) override;
  void EnableLight(int index, bool on) override;
  void SetMaterial(const VideoMaterial& material) override;
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout) override;
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override;
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) override;
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override;
  void DestroyShader(VideoShader* shader) override;
  void SetShader(VideoShader* shader) override;
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override;

 private:
  // What one target holds from one whole clear (or its making) to the next; the draws of an epoch
  // are seen together or not at all.
  struct Epoch {
    bool closed = false;
    bool seen = false;
    bool live = false;  // worked out when calls are handed on
    bool depthTouched = false;  // a draw into it tested or wrote depth or stencil
    // The kept whole clear that began it, while nothing else has drawn into it or read it: a
    // flat layer drawn next can change its colour instead. -1: none.
    int64_t clearSerial = -1;
    uint32_t clearFlags = 0, clearColour = 0, clearStencil = 0;
    float clearZ = 1;
    bool back = false;         // an epoch of the back buffer
    // Every pixel's alpha is one: from a whole clear of alpha one, through draws that cannot lower
    // an alpha of one (see KeepsFullAlpha).
    bool alphaFull = false;
    int64_t startSerial = -1;  // the call that began it (a whole clear or a cover)
  };
  enum class Kind { kAlways, kPixels, kPresent };
  // What drawing a surface straight into the back buffer needs told of a call.
  enum class Op { kOther, kBindTarget0, kBindOther, kBindDepth, kCopy, kUpdate, kDestroy };
  struct Call {
    Kind kind;
    std::function<void(VideoDevice*)> run;
    std::vector<int64_t> writes;  // the epochs a pixel call draws into
    std::vector<int64_t> reads;   // and those it reads (not its own)
    std::function<void(VideoDevice*)> unseen;  // what is still done when its pixels are left out
    Op op = Op::kOther;
    VideoTexture* texture = nullptr;  // bound, owning depth, copied from, updated or destroyed
    VideoTexture* dest = nullptr;     // a copy's destination
    std::array<int, 4> from{}, to{};  // a copy's rectangles, when given
    bool hasFrom = false, hasTo = false, linear = false;
    bool boxKnown = false;            // a draw into the back buffer: the pixels it may touch
    std::array<int, 4> box{};
    bool straight = false;            // handed on with the surface's place taken by the back buffer
    bool skip = false;                // left out: the back buffer's pixels it drew are drawn over unseen
    bool hideable = false;            // a list of triangles, which can be handed on within rectangles
    std::array<int, 4> area{};        // its one target's whole, once a later draw hides part of it
    std::vector<std::array<int, 4>> hidden;  // the parts later opaque draws hide before anything reads them
  };
  // The surface whose pixels are owed, where they are, and the epoch they belong to.
  struct Owed {
    VideoTexture* surface = nullptr;
    int64_t epoch = 0;
    int width = 0, height = 0;
    bool aside = false;  // part of them kept aside in scratch_, at `box`
    std::array<int, 4> box{};
  };
  struct Straight {
    size_t copy = 0;
    size_t firstOver = SIZE_MAX;  // the first draw into the back buffer after the copy
    Owed owed;
  };
  struct TextureFacts {
    int width = 0, height = 0;
    bool renderTarget = false;
    VideoFormat format = VFMT_A8R8G8B8;
    int64_t epoch = 0;
    // Uploaded textures only: which texels are opaque.
    std::shared_ptr<OpacityMask> opacity;
    // The last upload kept rather than handed on: until it is, the inner device holds older texels.
    int64_t uploadSerial = -1;
  };

  void Keep(std::function<void(VideoDevice*)> run) { calls_.push_back(Call{Kind::kAlways, std::move(run), {}, {}}); }
  // A call that draws into the bound targets, reading the bound textures.
  // `unseen`: what is still done when its pixels are left out.
  // keepsFullAlpha: the call leaves an alpha of one at one wherever it draws.
  void KeepPixels(std::function<void(VideoDevice*)> run, std::function<void(VideoDevice*)> unseen = {},
                  bool keepsFullAlpha = false);
  // Whether a draw with the current state leaves an alpha of one at one: it writes no alpha, or adds
  // to the target's (the target times one plus a source share that is never below zero, clamped).
  bool KeepsFullAlpha() const;
  // Whether every pixel the current target holds has an alpha of one.
  bool TargetAlphaFull() const;
  // Ends the epoch of the target bound to slot 0, as a whole clear of its colour does.
  void StartEpoch(VideoTexture* target);
  // The draw about to be kept leaves nothing of what its one target held visible: the built-in
  // program, solid filled triangles and no culling, depth and stencil off, every colour channel
  // written, a result that takes nothing from the target (no blending, or a destination factor
  // that is zero, or one minus a source alpha known to be one: every vertex opaque and every texel
  // it may sample opaque), one triangle or a convex quad of two covering the whole target (a pixel
  // to spare) within the depth range, and no earlier draw into the target touching depth (kWhole).
  // Else, of one quad, the same of a rectangle of the target, at least an eighth of it, the draw's
  // box a pixel in from each side (kPart, the rectangle put in `part`).
  enum class Hiding { kNone, kWhole, kPart };
  Hiding HidesTarget(int primitiveType, const uint8_t* vertices, int count, const VideoVertexLayout& layout,
                     std::array<int, 4>* part);
  // The draw just kept hides `part` of its one target: every draw kept into the target since
  // anything last read it is handed on without it (see VisibleOf).
  void HideEarlier(const std::array<int, 4>& part);
  // What of a call's target the later draws that hide parts of it leave: false when nothing, else
  // the rectangles left in `out` (empty: too many to hand on, so the whole).
  bool VisibleOf(const Call& call, std::vector<std::array<int, 4>>* out) const;
  // Draws a kept list of triangles, within `rects` when given and within what later draws leave
  // visible of its target (within_) when that is being handed on.
  void DrawHandedOn(VideoDevice* d, int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                    const std::vector<std::array<int, 4>>* rects);
  // The draw about to be made can change no 8-bit value of its target: alpha-over at a source alpha
  // of zero, or additive where every channel of colour times alpha stays under half a step.
  bool ChangesNoPixel(const uint8_t* vertices, int count, const VideoVertexLayout& layout) const;
  // The draw about to be made is one flat colour over the whole of a target that holds only a kept
  // clear, and the clear takes the colour the draw would leave instead: what every texel the draw
  // samples gives through the blend is one 8-bit colour, however a renderer rounds.
  bool FoldsIntoClear(int primitiveType, const uint8_t* vertices, int count, const VideoVertexLayout& layout);
  // What a blended draw's cells (kCell pixels square, from the target's origin) come to: every
  // cell it touches may change (kWhole), none may (kNone), or some may not (kCut: `rects` are the
  // disjoint rectangles of target pixels holding those that may, merged, at most kMostCellRects).
  // Only a list of triangles blended so that a source of alpha zero changes nothing (alpha-over, or
  // added by its alpha), writing no depth or stencil, through the built-in program, with one
  // uploaded texture on stage 0, is cut. A cell is kept when a triangle of the draw may change a
  // pixel of it: for a triangle of one w, when a texel its pixel centres in the cell may sample (a
  // filter's neighbour and a rounding included) is not of alpha zero; for any other, when its box
  // touches the cell.
  enum class Cells { kWhole, kNone, kCut };
  // What weighing a draw's cells takes of the state it is drawn in, kept with the draw: where frames
  // are handed on a frame late, its quads are cut only once it is handed on, since most draws of a
  // frame nobody looks at never are.
  struct Weighing {
    std::shared_ptr<const OpacityMask> mask;  // of the texture on stage 0, as it was at the draw
    std::array<float, 16> transform{};        // world, view and projection
    std::array<int, 4> viewport{};
    std::array<int, 4> area{};  // the pixels the draw can reach: the viewport's within the target
    uint32_t addressU = 0, addressV = 0;
    VideoVertexElement position{}, uv{}, colour{};
    bool hasColour = false;
    bool added = false;  // added by its alpha (else blended over), the texel times the vertices' colour
  };
  // False: the draw about to be made is not one whose cells can be weighed.
  bool WeighingOf(int primitiveType, int count, const VideoVertexLayout& layout, Weighing* out) const;
  // `pieces`, when given and not left empty: the list of triangles the draw is handed on with
  // instead, its quads cut into the pieces that may change a pixel (see the file's opening comment).
  static Cells Weigh(const Weighing& weighing, const uint8_t* vertices, int count, const VideoVertexLayout& layout,
                     std::vector<std::array<int, 4>>* rects, std::vector<uint8_t>* pieces);
  // Hands on a draw weighed when it was made, cutting its quads first when `cut`; `inPieces`: its
  // vertices are already the pieces of its quads.
  void HandOnWeighed(VideoDevice* d, int primitiveType, int primitiveCount, const std::vector<uint8_t>& vertices,
                     const VideoVertexLayout& layout, const Weighing& weighing, Cells cells,
                     const std::vector<std::array<int, 4>>& rects, bool cut, bool inPieces);
  // The product of the world, view and projection transforms; false when one was never set.
  bool Transform(float m[16]) const;
  // Where the draw's vertices land on the bound target, in pixels, and their clip w; false when one
  // lies behind the eye or past the depth range.
  bool Project(const uint8_t* vertices, int count, const VideoVertexLayout& layout, const VideoVertexElement& position,
               std::vector<CoverPoint>* points, std::vector<double>* ws) const;
  // The texels [x0, x1) x [y0, y1) of a texture of the given size that the viewport's pixels may
  // sample (or the pixels of `rect`, x0, y0, x1, y1) through the holding triangles, a linear
  // filter's neighbour included; false when a sample may wrap past an edge.
  bool SampledTexels(const std::vector<std::array<int, 3>>& holding, const std::vector<CoverPoint>& points,
                     const std::vector<double>& ws, const uint8_t* vertices, const VideoVertexLayout& layout,
                     const VideoVertexElement& uv, int width, int height, int box[4],
                     const double* rect = nullptr) const;
  bool RenderState(uint32_t state, uint32_t* value) const;
  bool StateIs(uint32_t state, uint32_t want) const {
    uint32_t v = 0;
    return RenderState(state, &v) && v == want;
  }
  int64_t NextSerial() const { return firstSerial_ + static_cast<int64_t>(calls_.size()); }
  int64_t NewEpoch();
  Epoch& EpochOf(int64_t id) { return epochs_[id]; }
  int64_t& CurrentEpoch(const VideoTexture* target);  // null: the back buffer
  bool ViewportCoversWhole(const VideoTexture* target) const;
  // A target's size in pixels (null: the back buffer); false for a texture not made here.
  bool TargetSize(const VideoTexture* target, int* width, int* height) const;
  // Hands on the kept calls before index `end`, working out first which epochs are seen.
  void HandOn(size_t end);
  // Among the calls about to be handed on (their epochs' liveness worked out): a live whole copy of a
  // surface the back buffer's size and format onto the back buffer, from a whole clear of the surface
  // with the surface bound alone, where nothing else reads the surface from that clear on, nothing
  // reads the back buffer between them, nothing has ever tested depth or stencil, and what is drawn
  // into the back buffer after the copy lies within a known area of at most three quarters of it. The
  // surface's binds and copies into it are then handed on onto the back buffer, the copy and the
  // back buffer's own draws between them left out. False, with the calls unmarked, otherwise.
  bool PlanStraight(size_t end, Straight* plan);
  // Makes the owed pixels of a surface drawn straight, from the back buffer and what was kept aside.
  void MakeOwed();
  bool BackEpoch(int64_t epoch) { return EpochOf(epoch).back; }
  // The pixels of the back buffer a draw about to be kept may touch, from its vertices.
  bool BackBox(const uint8_t* vertices, int count, const VideoVertexLayout& layout, std::array<int, 4>* box) const;
  void ForgetOldEpochs();

  bool presentsShown_, wholeFrames_;
  std::deque<Call> calls_;
  int64_t firstSerial_ = 0;  // of calls_.front(): each call's place in the order of all calls kept
  std::unordered_map<int64_t, Epoch> epochs_;
  int64_t nextEpoch_ = 1;
  int64_t backEpoch_ = 0;
  std::unordered_map<const VideoTexture*, TextureFacts> textures_;
  VideoTexture* targets_[4] = {};
  VideoTexture* depthOwner_ = nullptr;
  std::unordered_map<int, VideoTexture*> stageTextures_;
  int viewport_[4] = {0, 0, 0, 0};
  bool viewportKnown_ = false;
  // Depth and stencil are kept across a colour-only clear, so once a draw tests them a clear opens
  // a new epoch only when it clears them too. Unknown states count as on.
  bool depthTest_ = true, stencilTest_ = true, depthUsed_ = false;
  // What a cover needs known; a state never set since the device was made or reset is not known.
  std::unordered_map<uint32_t, uint32_t> renderStates_;
  std::unordered_map<uint32_t, uint32_t> stage0Samplers_;
  std::unordered_map<uint32_t, std::array<float, 16>> transforms_;
  VideoShader* shader_ = nullptr;
  int modulate_ = -1;  // stage 0 texture times diffuse: 1, the texture alone: 0, not known: -1
  size_t keptBytes_ = 0;
  int64_t drawn_ = 0, leftOut_ = 0, covers_ = 0, folds_ = 0, straights_ = 0, owedMade_ = 0, cellCuts_ = 0, cellsLeftOut_ = 0,
          pieceCuts_ = 0, partsHidden_ = 0;
  std::optional<Owed> owed_;
  // While a call hidden in part is handed on: what of its target is left to draw.
  const std::vector<std::array<int, 4>>* within_ = nullptr;
  VideoTexture* scratch_ = nullptr;  // of the inner device, the back buffer's size
  int scratchSize_[2] = {0, 0};
};
