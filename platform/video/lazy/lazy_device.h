// A device in front of another that draws only pixels something looks at.
//
// Every call is kept in order, as a plain record (kept_call.h) in one list over one store of what
// the calls lent (call_store.h, the held calls' too: the frame's vertices and declared quads, and
// the calls that only set state as small records, a run of them one entry of the list), both reused
// from frame to frame, and submitted to the inner
// device a frame later (or at once when pixels are read), and a draw is left out when what it drew
// can no longer be seen: its target was cleared whole, or destroyed, before anything that is itself
// seen read it. "Seen" is a read of pixels back to memory, a present when presents are shown, or a
// target still open when the calls are submitted (whatever is drawn into a target that is never
// cleared is drawn). Everything that sets state, uploads or destroys is always submitted, so what
// the inner device holds when it is read is what it would hold had it drawn everything. What one
// target holds from one whole clear to the next is an epoch; the draws of an epoch are seen
// together or not at all.
//
// Hosts that run whole frames nobody watches (a replayed life checked at a few of its steps, on a
// software renderer) submit each frame a frame late, when its targets' next clears are known; a
// window a person looks at submits each frame whole at its own present (`wholeFrames`), so it
// shows no later than it would drawn directly.
//
// That and every other saving is a pass of one list, kPasses (lazy_device.cpp, which says when each
// of a pass's hooks runs), in one written order: each pass's rule is a plain function (rules.h) over
// one draw's facts (draw_facts.h: its box, blend and colour-write state, depth and stencil, its
// texture's opacity, uploaded or drawn, or as its declared quads say it, its vertices projected
// once) and the calls kept before it, and its file holds its reasons and the device's part of it;
// every saving keeps the pixels the same to the bit. At each draw of vertices the passes run in
// that order, and the first that leaves the draw out ends its way (a pass may instead hand it on
// without some of its declared quads); once the draw is kept each pass marks what it found on it or
// on the calls before it. As the calls are handed on the same list runs again: the plans over the
// calls about to go (the epochs seen, then the surface copy left out), then call by call what each
// pass does before it, the pass that hands it on itself (the surface copy's binds and copy, the
// clear box's clears) or the device's submitter, and what each follows of it. A new saving is an
// entry of that list, after the passes whose decisions it needs; the device only runs it and
// counts what it saved.
//
// Before any of that, where the device reuses still pictures (Still::kReused), each call is offered
// first, as it enters, to the reuse (reuse_pass.h), which holds a course on its way to its cache in
// the list's last calls and lets them enter as if they came then, or stands its clear and copy for
// them; the calls the reuse makes of this device come in as a caller's would.
//
// The SDL window's device, a run without a window, the playthroughs and bench/scenes' recording
// draw through it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include "platform/video/lazy/draw_facts.h"
#include "platform/video/lazy/kept_call.h"
#include "platform/video/lazy/rules.h"
#include "platform/video/pass_through_device.h"

class ReusePass;

class LazyDevice : public PassThroughDevice {
 public:
  // presentsShown: a present shows the back buffer (so it reads it). The inner device is not owned.
  // quads: what the cells of zero alpha do with the large quads of a blended list beyond its cells.
  // kWhole: they are weighed in cells as every triangle is. kWithin: each goes as it is, within the
  // pixels of the pieces of its page that may change one.
  enum class Quads { kWhole, kWithin };
  // still: whether a still picture is drawn once and copied from its cache after (reuse_pass.h),
  // decided as each call enters, before it is kept.
  enum class Still { kDrawn, kReused };
  LazyDevice(VideoDevice* inner, bool presentsShown, bool wholeFrames = false, Quads quads = Quads::kWhole,
             Still still = Still::kDrawn);
  ~LazyDevice() override;

  // Still pictures drawn from their cache, caches filled, and the bytes the caches hold now (zero
  // without the reuse).
  bool Reuses() const { return reuse_ != nullptr; }
  int64_t Reused() const;
  int64_t CachesFilled() const;
  size_t CacheBytes() const;

  // Submits every kept call now, leaving out the draws already known unseen.
  void Flush();
  // Draw, clear and copy calls submitted, and left out, since the device was made.
  int64_t Drawn() const { return drawn_; }
  int64_t LeftOut() const { return leftOut_; }
  // Draws taken as hiding the whole of their target.
  int64_t Covers() const { return covers_; }
  // Draws of one flat colour over a whole target just cleared, made part of the clear's colour.
  int64_t Folds() const { return folds_; }
  // Blended draws submitted within the cells where they may change a pixel, and those left out
  // for changing none in any cell (counted in LeftOut too).
  int64_t DrawsWithinCells() const { return drawsWithinCells_; }
  int64_t CellsLeftOut() const { return cellsLeftOut_; }
  // Blended draws submitted as they are within the pixels of their quads' pieces that may change
  // one (kWithin; counted in DrawsWithinCells too).
  int64_t PiecesWithin() const { return piecesWithin_; }
  // Draws of a surface submitted within the pixels that sample what was drawn into it since its
  // clear to transparent black, and those left out for sampling none of it (counted in LeftOut too).
  int64_t ContentWithin() const { return contentWithin_; }
  int64_t ContentLeftOut() const { return contentLeftOut_; }
  // Declared quads left out of the draws handed on for changing nothing (a draw holding only such
  // quads is counted in LeftOut too).
  int64_t QuadsLeftOut() const { return quadsLeftOut_; }
  // Draws submitted within, or left out for lying wholly under, what later opaque draws over part
  // of their target hide.
  int64_t PartsHidden() const { return partsHidden_; }
  // Surfaces drawn directly into the back buffer instead of copied onto it, and the deferred
  // copies of their pixels made since.
  int64_t DirectSurfaces() const { return directSurfaces_; }
  int64_t DeferredMade() const { return deferredMade_; }
  // Whole colour clears handed on only within what was drawn since the target's last clear to the
  // same colour, and those whose colour was left out for nothing drawn since (counted in LeftOut
  // too when nothing else was to be cleared).
  int64_t ClearsWithin() const { return clearsWithin_; }
  int64_t ClearsLeftOut() const { return clearsLeftOut_; }
  // The epochs still followed: those a kept call, a texture or the back buffer still names.
  size_t EpochsFollowed() const { return epochs_.size(); }
  // The calls that only set state still held in their store: those of the calls still kept.
  size_t StatesHeld() const { return store_.StatesHeld(); }
  // What the store of the calls kept holds now (call_store.h), held calls' too.
  size_t Stored() const { return store_.Stored(); }
  // The draws' parts (kept_call.h) made since the device was made: the pool lends them again.
  int64_t DrawsMade() const { return drawsMade_; }

  // What the device knows of a texture it made (draw_facts.h), its size, format and target flag
  // read by the reuse too; null for one it did not make, or whose destruction has been entered.
  const LazyTextureFacts* TextureFactsOf(const VideoTexture* texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? nullptr : &it->second;
  }
  // The facts of a draw of these vertices in the state now (draw_facts.h), for the reuse's weight
  // of a draw from a vertex buffer, whose bytes only the reuse keeps; a draw of the caller's
  // vertices has its facts worked out as it enters (DrawUser) and handed to the reuse.
  DrawFacts FactsNow(int primitiveType, int count, const uint8_t* vertices, const VideoVertexLayout& layout) {
    return FactsOf(primitiveType, count, vertices, layout, nullptr);
  }

  // A course the reuse holds on its way to a cache (reuse_pass.h) enters the list here,
  // once, as calls marked held: the last calls of the list, which no pass sees and no hand-on
  // reaches. When the holder lets them go, each is entered in order as if it came then, or left
  // out, or stands for the calls the holder gives instead (a cache's clear and copy), as its fate
  // says; a draw entered then is worked out from the vertices stored when it was held.
  struct HeldFate {
    bool enter = true;
    const std::vector<StoredCall>* instead = nullptr;  // entered in its place (enter is then ignored)
  };
  // Keeps a held call that draws no vertices of its own, or sets one state, or draws the vertices
  // given (stored once; `draw` gives its shape): each gives the place of its entry among the held.
  size_t KeepHeld(StoredCall&& call, const StoredDraw* draw = nullptr);
  KeptState& KeepHeldState(CallKind kind);
  uint32_t KeepHeldMatrix(const float matrix[16]) { return store_.AddMatrix(matrix); }
  // (`quads`: the declaration as vetted when the draw entered, or null.)
  size_t KeepHeldDraw(const StoredDraw& draw, const void* vertices, size_t bytes, const DrawQuads* quads);
  // The calls held now, and their fates, one a held call in order (fewer: the rest are entered).
  size_t Held() const { return heldFrom_ == kNoneHeld ? 0 : calls_.size() - heldFrom_; }
  void EnterHeld(const std::vector<HeldFate>& fates);

  // What the calls made of this device have set, kept once for the reuse and the passes: set as
  // each call comes, a held one's too, which the reuse reads as the next call comes. The passes read
  // it as each call is kept; held calls are kept only when entered, so their entry walks it again
  // from what it was when the first of them came.
  const SeenStates& RenderStates() const { return renderStates_; }
  const SeenStates& Stage0Samplers() const { return stage0Samplers_; }
  // The world, view and projection transforms, in the order of DrawFacts::transforms (null: not
  // known); the slot of a kind of transform, or -1 for any other kind, which nothing here keeps.
  const std::array<float, 16>* Transform(int slot) const { return transforms_[slot].known ? &transforms_[slot].m : nullptr; }
  static int TransformSlot(uint32_t kind);
  VideoTexture* Target(int slot) const { return targets_[slot]; }
  bool MoreTargets() const { return targets_[1] || targets_[2] || targets_[3]; }
  // The texture bound on each stage a texture was bound on, in the order the stages were first bound.
  const std::vector<std::pair<int, VideoTexture*>>& StageTextures() const { return stageTextures_; }
  VideoTexture* StageTexture(int stage) const;
  bool ViewportKnown() const { return viewportKnown_; }
  const int* Viewport() const { return viewport_; }
  const float* DepthRange() const { return depthRange_; }
  VideoShader* Shader() const { return shader_; }
  int Modulate() const { return modulate_; }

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
                     int pitch, std::shared_ptr<const OpacityMask> known = nullptr) override;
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
  // The quads declared with the draw are kept with it and handed on with it.
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override;
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) override;
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override;
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) override;
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override;
  VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                            int* failedStage) override;
  void DestroyShader(VideoShader* shader) override;
  void SetShader(VideoShader* shader) override;
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override;

 private:
  using Reach = KeptCall::Reach;
  // The reuse takes each call first, as it enters (the calls it makes of this device, and those it
  // lets go, then come here as a caller's would, not to it again): the first entry of kPasses.
  // Whether a call setting a state now `now` to `value` changes nothing behind this device.
  bool SetsNothing(KnownState now, uint32_t value) const;
  bool Reusing() const { return hooked_.atEntry && this->*hooked_.atEntry && !inReuse_; }
  template <typename Fn>
  decltype(auto) ThroughReuse(Fn&& fn);
  std::unique_ptr<ReusePass> reuse_;
  bool inReuse_ = false;
  // The pixels of a surface drawn directly into the back buffer, not yet made: the surface, the
  // epoch they belong to, and the pieces of the back buffer the draws after the copy touch, kept
  // aside in scratch_ at the same place (`aside`).
  struct Deferred {
    VideoTexture* surface = nullptr;
    int64_t epoch = 0;
    int width = 0, height = 0;
    std::vector<std::array<int, 4>> aside;
  };

  // Keeps a call that binds, uploads or destroys.
  KeptCall& Keep(CallKind kind);
  // A draw of vertices already stored, through the passes: kept, or left out (its part given back).
  // faded: the quads that change nothing as the device in front decided them (null: not decided).
  // Its facts are read from what is stored, in the state now (a held draw entered as if it came
  // now), where its vertices land taken from `projected`, what the draw's facts worked out as it
  // came (KeepHeldDraw), when given.
  void EnterDraw(KeptCall& call, const std::vector<bool>* faded, const DrawFacts* projected = nullptr);
  // A held call entered as if it came now.
  void EnterHeldCall(KeptCall& call, const DrawFacts* projected);
  // Where the held calls begin in calls_ (kNoneHeld: none is held), and, while they are entered, those
  // taken off the list not yet entered, whose stored parts the store still keeps.
  static constexpr size_t kNoneHeld = ~size_t(0);
  // A held call's entry at the end of the list, the first marking where the held calls begin.
  KeptCall& KeepHeldCall();
  size_t heldFrom_ = kNoneHeld;
  std::vector<KeptCall>* entering_ = nullptr;
  size_t enteringAt_ = 0;
  // Keeps a call that only sets state, in the run of them the calls kept last (call_store.h).
  KeptState& KeepState(CallKind kind);
  // Hands on a run of calls that only set state, as they were made.
  void HandOnStates(const KeptCall& run);
  // Keeps a call that draws into the bound targets, reading the bound textures.
  // keepsFullAlpha: the call leaves an alpha of one at one wherever it draws.
  void KeepPixels(KeptCall&& call, bool keepsFullAlpha = false);
  // A draw's part (kept_call.h), from the pool of those the calls handed on gave back.
  std::unique_ptr<KeptDraw> LendDraw();
  // Keeps the opacity of the render targets bound over a call about to be kept into them: of the
  // draw of vertices whose facts are given, else of a call not followed (rule_covered_later.cpp).
  void NoteOpacity(const DrawFacts* facts, bool keepsFullAlpha);
  // Keeps what the bound render targets' last whole clears left (ClearContent) over a call about to
  // be kept into them: a draw of vertices into one target grows it by the box it may touch
  // (`touched`); anything else leaves it unknown.
  void NoteContent(const PixelRect* touched);
  // The same over a clear of the bound targets.
  void NoteClearContent(uint32_t flags, uint32_t colour);
  // Whether a draw with the current state leaves an alpha of one at one: it writes no alpha, or adds
  // to the target's (the target times one plus a source share that is never below zero, clamped).
  bool KeepsFullAlpha() const;
  // Whether every pixel the current target holds has an alpha of one.
  bool TargetAlphaFull();
  // What is known opaque of a target (null: the back buffer); null for a target whose opacity is
  // not followed (a texture not made here, or of a format without alpha).
  DrawnOpacity* DrawnOf(const VideoTexture* target);
  // The facts of the draw about to be kept (draw_facts.h).
  DrawFacts FactsOf(int primitiveType, int count, const uint8_t* vertices, const VideoVertexLayout& layout,
                    const DrawQuads* quads);
  // Ends the epoch of the target bound to slot 0, as a whole clear of its colour does.
  void StartEpoch(VideoTexture* target);
  // The draw just kept hides `part` of its one target (a draw covered later).
  void HideEarlier(const std::array<int, 4>& part);
  // What the hand-on of the calls before `end` works out before any is handed on, for the passes.
  struct HandOn {
    size_t end = 0;
    // The surface copy left out: its plan, when it holds (`direct`), and the last call left that names
    // the epoch of the pixels deferred (`named`: one does).
    DirectPlan plan;
    bool direct = false;
    size_t lastNaming = 0;
    bool named = false;
  };
  // What a pass made of a shown call it was asked to hand on: not its to hand on, handed on, or
  // handed on as nothing (counted in LeftOut).
  enum class HandedAs { kNotMine, kHanded, kNothing };
  // A saving as the device runs it, an entry of the one list kPasses (lazy_device.cpp, which says
  // when each hook runs); each hook is given only where the pass has work there.
  // A draw of vertices on its way through the rules: its facts and its record (the one kept, once it
  // is), and what a rule found that the keeping or its own mark takes up.
  struct DrawStep {
    DrawFacts facts;  // made again when a rule changes what the draw holds
    KeptCall* call;
    DrawQuads declared{};  // what facts.quads points at
    // Quads that change nothing, as the device in front decided them with the draw (null: not).
    const std::vector<bool>* faded = nullptr;
    // A draw covered later: what of its target the draw hides.
    Hiding hiding = Hiding::kNone;
    PixelRect part{};
    std::vector<PixelRect> drawnParts;
    // The surface copy left out: the pixels of the back buffer it may touch.
    bool boxKnown = false;
    PixelRect box{};
    std::vector<PixelRect> pieces;
  };
  // The draw of step.call, stored, through the passes with the facts in `step` (their projection's
  // space lent by the caller, who takes it back): kept, or left out (its part given back).
  void EnterDraw(DrawStep& step);
  struct Pass {
    const char* name;
    // As each call comes, before anything of it is kept: the part of the device that takes it first,
    // when the device was made with it (the calls it lets by, and those it makes of this device, then
    // come to the list as a caller's would). At most one pass has it, first in the list.
    std::unique_ptr<ReusePass> LazyDevice::*atEntry = nullptr;
    // At a draw of vertices, before it is kept: false when it is left out (counted in LeftOut, and in
    // `counted` too when given), which ends its way.
    bool (LazyDevice::*atDraw)(DrawStep& step) = nullptr;
    // Once the draw is kept: marks on it, or on the calls kept before it.
    void (LazyDevice::*marks)(DrawStep& step) = nullptr;
    // As the calls are handed on: over the calls about to be, before any is.
    void (LazyDevice::*plan)(HandOn& h) = nullptr;
    // Before the call `i` is handed on, or left out (`run` false).
    void (LazyDevice::*before)(HandOn& h, size_t i, bool run) = nullptr;
    // Hands on a shown call itself, when it is the pass's to hand on.
    HandedAs (LazyDevice::*hands)(const KeptCall& call, HandOn& h) = nullptr;
    // After a shown call is handed on (a draw or a clear: by the submitter or the pass itself).
    void (LazyDevice::*follows)(const KeptCall& call) = nullptr;
    // Once the calls are all handed on.
    void (LazyDevice::*after)(HandOn& h) = nullptr;
    int64_t LazyDevice::*counted = nullptr;
  };
  static const Pass kPasses[];
  // Each hook's passes, in the list's order, made once from kPasses: a call is offered only to the
  // passes that have work at that point, not to every entry of the list.
  struct Hooked {
    std::unique_ptr<ReusePass> LazyDevice::*atEntry = nullptr;
    std::vector<const Pass*> atDraw, marks, plan, before, hands, follows, after;
  };
  static const Hooked& HookedPasses();
  // A rule over the draw's facts alone, which leaves it out when it holds.
  template <bool (*Rule)(const DrawFacts&)>
  bool LeftOutWhen(DrawStep& step);
  // Quads that change nothing: left out of the draw, and the draw with them when it holds no other.
  bool LeaveOutQuads(DrawStep& step);
  // A layer turned into a clear: the kept clear takes the colour the draw would leave.
  bool FoldIntoClear(DrawStep& step);
  // Cells of zero alpha: weighs a draw's cells at the draw, or marks it to be weighed when it is
  // handed on.
  bool WeighCells(DrawStep& step);
  // A surface's empty texels: the draw goes within the pixels that sample what was drawn into the
  // surface, or is left out.
  bool KeepToContent(DrawStep& step);
  // A draw covered later: what of its target the draw hides; a whole cover ends the target's epoch
  // at once, and the draws under a part are marked once it is kept.
  bool FindCovers(DrawStep& step);
  void HideUnderCovers(DrawStep& step);
  // The surface copy left out, at a draw into the back buffer: the pieces of it the draw may touch.
  bool FindBackPieces(DrawStep& step);
  void MarkBackPieces(DrawStep& step);
  // A kept draw's vertices, and the quads declared with it (null: none) as `view` shows them.
  const uint8_t* VerticesOf(const KeptDraw& draw) const { return store_.VerticesOf(draw); }
  const DrawQuads* QuadsOf(const KeptDraw& draw, DrawQuads* view) const { return store_.QuadsOf(draw, view); }
  // After the calls before `end` are handed on: the store keeps only what the calls left name.
  void DropHandedOn(size_t end);
  // Submits a kept draw of vertices, within what later draws leave `visible` of its target when
  // given: false when it turns out to change no pixel after all (nothing submitted).
  bool SubmitDraw(const KeptCall& call, const std::vector<PixelRect>* visible);
  // Draws a kept list of triangles, within `rects` when given and within `visible` when given:
  // false when nothing of it is in both.
  bool DrawSubmitted(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                     const DrawQuads* quads, const std::vector<PixelRect>* rects, const std::vector<PixelRect>* visible);
  KnownState StateOf(uint32_t state) const { return renderStates_.Of(state); }
  bool StateIs(uint32_t state, uint32_t want) const { return renderStates_.Is(state, want); }
  int64_t NextSerial() const { return firstSerial_ + static_cast<int64_t>(calls_.size()); }
  int64_t NewEpoch();
  LazyEpoch& EpochOf(int64_t id) { return epochs_[id]; }
  int64_t& CurrentEpoch(const VideoTexture* target);  // null: the back buffer
  bool ViewportCoversWhole(const VideoTexture* target) const;
  // A target's size in pixels (null: the back buffer); false for a texture not made here.
  bool TargetSize(const VideoTexture* target, int* width, int* height) const;
  // Submits the kept calls before index `end`, working out first which epochs are seen.
  void Submit(size_t end);
  // What nothing saw left out (rule_unseen.cpp): marks which epochs are seen, those still open,
  // read back or shown, or read by a kept draw into a seen epoch.
  void WorkOutLive(HandOn& h);
  // Whether the kept call `i` is submitted, and within what of its target (empty: the whole).
  bool Shown(KeptCall& call, std::vector<std::array<int, 4>>* visible);
  // Hands on one kept call that is shown, by the first pass that hands it on itself, else as it came
  // (a draw within `visible` when given): false for a call that turns out to change no pixel.
  bool HandOnShown(const KeptCall& call, const std::vector<PixelRect>* visible, HandOn& h);
  // Each pass's `follows` over a call just handed on.
  void FollowHandedOn(const KeptCall& call);
  // The surface copy left out over the calls before `end`: the plan, its calls marked, when it
  // holds.
  bool PlanDirect(size_t end, DirectPlan* plan);
  // The surface copy left out as the calls are handed on: its plan; before each call, the deferred
  // pixels made when it touches them and the pixels kept aside before the first draw over the copy;
  // the calls handed on onto the back buffer; the deferred pixels taken up once all are.
  void PlanSurfaceCopy(HandOn& h);
  void BeforeSurfaceCopy(HandOn& h, size_t i, bool run);
  HandedAs HandOnDirect(const KeptCall& call, HandOn& h);
  void AfterSurfaceCopy(HandOn& h);
  // Makes the deferred pixels of a surface drawn directly, from the back buffer and what was kept
  // aside.
  void MakeDeferred();
  bool BackEpoch(int64_t epoch) { return EpochOf(epoch).back; }
  // The pixels of the back buffer a draw about to be kept may touch, from its vertices.
  bool BackBox(const DrawFacts& facts, std::array<int, 4>* box) const;
  void ForgetOldEpochs();
  // The clear box (rule_clear_box.cpp), kept by what is handed on: what each target of the inner
  // device holds (null: the back buffer; null returned for a texture not followed), whether the
  // handed-on viewport covers it whole, and the calls that change it.
  struct Handed {
    int width = 0, height = 0;
    VideoFormat format = VFMT_A8R8G8B8;
    ClearContent content;
  };
  ClearContent* HandedOf(const VideoTexture* target);
  bool HandedCovers(const VideoTexture* target);
  // Hands on a kept clear, within the box when the rule holds: false when nothing was handed on.
  HandedAs HandOnClearBoxed(const KeptCall& call, HandOn& h);
  bool HandOnClear(const KeptCall& call);
  // Follows a call handed on that binds, sets the viewport, copies, uploads, destroys or presents.
  void FollowForClearBox(const KeptCall& call);
  // A draw handed on into the bound targets, within `box` (null: anywhere).
  void HandedDrawn(const PixelRect* box);
  void HandedCopy(const VideoTexture* source, const int* from, const VideoTexture* dest, const int* to);
  void HandedUpload(const VideoTexture* texture);

  const Hooked& hooked_ = HookedPasses();
  bool presentsShown_, wholeFrames_;
  Quads quads_;
  // The calls kept and the one store of what they lent (their draws' vertices and declared quads,
  // the calls that only set state), each kept in order and grown to a frame's size once: the calls
  // handed on are taken off the front, what is left is moved to the front of the store.
  KeptCalls calls_;
  CallStore store_;
  std::vector<size_t> planDirect_, planSkip_;  // the space of the surface copy's plan, lent to each hand-on
  std::vector<std::unique_ptr<KeptDraw>> spareDraws_;  // the draws' parts given back, lent again
  // The run of state calls the last call kept began (null: the last call was no such run), which
  // the next state call joins.
  KeptCall* openRun_ = nullptr;
  // The space a draw's facts project its vertices in, lent to each draw's facts in turn.
  DrawFacts::Space space_;
  // Entries of held calls (EnterHeld) so far: a draw whose facts were worked out before the reuse
  // let held calls in has its states and target's read again, for those calls may have changed
  // its target's; where its vertices land is taken on (the calls entered leave the transforms and
  // viewport as they found them).
  int64_t heldEntries_ = 0;
  // The facts of the draw the reuse is deciding on, while it decides.
  const DrawFacts* arriving_ = nullptr;
  // Where each held draw's vertices land, as its facts worked out when it came, by its place among
  // the held calls, the first heldProjected_ of them in use (the rest spare room, lent again): its
  // vertices, layout, quads, transforms and viewport are the same when it is entered.
  struct HeldProjection {
    size_t at = 0;
    DrawFacts facts;
  };
  std::vector<HeldProjection> heldProjections_;
  size_t heldProjected_ = 0;
  // The quads faded to nothing as the reuse decided them with the draw entering now.
  std::vector<bool> fadedAtEntry_;
  int64_t firstSerial_ = 0;  // of calls_.front(): each call's place in the order of all calls kept
  LazyEpochs epochs_;
  int64_t nextEpoch_ = 1;
  int64_t backEpoch_ = 0;
  std::unordered_map<const VideoTexture*, LazyTextureFacts> textures_;
  std::unique_ptr<DrawnOpacity> backDrawn_;  // the back buffer's, at the size it has (see DrawnOf)
  VideoTexture* targets_[4] = {};
  VideoTexture* depthOwner_ = nullptr;
  // The texture bound on each stage a texture was bound on, in the order the stages were first bound.
  std::vector<std::pair<int, VideoTexture*>> stageTextures_;
  int viewport_[4] = {0, 0, 0, 0};
  float depthRange_[2] = {0, 1};
  bool viewportKnown_ = false;
  // Depth and stencil are kept across a colour-only clear, so once a draw tests them a clear opens
  // a new epoch only when it clears them too.
  bool depthUsed_ = false;
  // What the rules need known; a state never set since the device was made or reset is not known.
  SeenStates renderStates_;
  SeenStates stage0Samplers_;
  // The world, view and projection transforms as last set (the rules read no other).
  struct KnownMatrix {
    bool known = false;
    std::array<float, 16> m{};
  };
  std::array<KnownMatrix, 3> transforms_{};
  VideoShader* shader_ = nullptr;
  int modulate_ = -1;  // stage 0 texture times diffuse: 1, the texture alone: 0, not known: -1
  // What the calls had set when the first of those held now came: their entry starts from it.
  struct Called {
    SeenStates renderStates, stage0Samplers;
    std::array<KnownMatrix, 3> transforms{};
    std::array<VideoTexture*, 4> targets{};
    VideoTexture* depthOwner = nullptr;
    std::vector<std::pair<int, VideoTexture*>> stageTextures;
    int viewport[4] = {};
    float depthRange[2] = {};
    bool viewportKnown = false;
    VideoShader* shader = nullptr;
    int modulate = -1;
  };
  Called heldFromState_;
  void SaveCalled(Called* to) const;
  void RestoreCalled(const Called& from);
  // Binds the texture being destroyed leaves: none of it.
  void Unbind(const VideoTexture* texture);
  size_t keptBytes_ = 0;
  int64_t drawn_ = 0, leftOut_ = 0, covers_ = 0, folds_ = 0, directSurfaces_ = 0, deferredMade_ = 0, drawsWithinCells_ = 0,
          cellsLeftOut_ = 0, piecesWithin_ = 0, partsHidden_ = 0, contentWithin_ = 0, contentLeftOut_ = 0,
          quadsLeftOut_ = 0;
  int64_t clearsWithin_ = 0, clearsLeftOut_ = 0;
  int64_t drawsMade_ = 0;
  std::optional<Deferred> deferred_;
  std::unordered_map<const VideoTexture*, Handed> handed_;
  ClearContent handedBack_;
  VideoTexture* handedTargets_[4] = {};
  int handedViewport_[4] = {0, 0, 0, 0};
  float handedDepthRange_[2] = {0, 1};
  bool handedViewportKnown_ = false;
  VideoTexture* scratch_ = nullptr;  // of the inner device, the back buffer's size
  int scratchSize_[2] = {0, 0};
};
