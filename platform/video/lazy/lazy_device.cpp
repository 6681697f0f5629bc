#include "platform/video/lazy/lazy_device.h"
#include "platform/video/lazy/reuse_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/video/lazy/cell_coverage.h"
#include "platform/video/lazy/rules.h"
#include "platform/video/quad_facts.h"

namespace {
// Past this much kept vertex and pixel data, or this many calls, everything is submitted at once,
// so a host that never presents cannot grow without bound.
constexpr size_t kMaxKeptBytes = size_t(64) << 20;
constexpr size_t kMaxKeptCalls = 400000;

int BytesPerPixel(VideoFormat format) { return format == VFMT_A4R4G4B4 || format == VFMT_R16F ? 2 : 4; }

std::vector<uint8_t> CopyOf(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + bytes);
}
bool Names(const EpochList& epochs, int64_t e) { return epochs.Names(e); }
}  // namespace

// The savings, in the one order the device makes them (what each decides is in rules.h, why in
// its file, with the device's part of it). The first, where the device has it, takes each call as
// it comes (`atEntry`), before anything of it is kept. At a draw of vertices each pass's `atDraw` runs in this
// order, and the first that leaves the draw out ends its way: the passes after it never see it; once
// the draw is kept, each `marks` it or the calls kept before it. As the calls are handed on, each
// pass's `plan` runs in this order over the calls about to be, then, call by call, each `before`,
// the first `hands` that takes the call (else the call goes as it came, a draw within what the
// passes left of it), and each `follows`; each `after` once they are all handed on. A pass that
// needs another's decision comes after it. A pass that leaves out pixels of what is handed on that
// a still picture's course would be weighed by must be counted so by the reuse too (the first
// entry, which decides as each call comes, by what reaches the renderer), and says so at its entry. The device runs each hook
// over the passes that have it only (HookedPasses, made once from this list in its order), so a
// call costs nothing at a pass with no work there. A run of calls that only set state is no pass's
// to hand on or follow: it goes as it came (a pass reads what it needs of the state as the calls are
// kept, and none sets a render or sampler state, a texture or a transform on the inner device).
const LazyDevice::Pass LazyDevice::kPasses[] = {
    // Decided as each call comes, before the list keeps it, by what reaches the renderer: a still
    // picture's calls are held on their way to its cache and, once they reach it, enter the list as
    // the cache's clear and copy (reuse_pass.h). The passes after see each held call only once
    // the hold is given up, as if it came then.
    {.name = "a still picture copied from its cache", .atEntry = &LazyDevice::reuse_},
    {.name = "what nothing saw left out", .plan = &LazyDevice::WorkOutLive},
    {.name = "a blend that changes nothing", .atDraw = &LazyDevice::LeftOutWhen<Rule_BlendChangesNothing>},
    // Mirrored: the reuse counts none of these quads' pixels toward a copy, and decides them once for
    // both as the draw enters (faded_quads.h).
    {.name = "quads that change nothing", .atDraw = &LazyDevice::LeaveOutQuads},
    {.name = "a layer turned into a clear", .atDraw = &LazyDevice::FoldIntoClear, .counted = &LazyDevice::folds_},
    // A draw kept to be weighed later is weighed as it is handed on (SubmitDraw).
    {.name = "cells of zero alpha", .atDraw = &LazyDevice::WeighCells, .counted = &LazyDevice::cellsLeftOut_},
    {.name = "a surface's empty texels", .atDraw = &LazyDevice::KeepToContent, .counted = &LazyDevice::contentLeftOut_},
    // What later draws leave visible of a draw is worked out as it is handed on (Shown).
    {.name = "a draw covered later", .atDraw = &LazyDevice::FindCovers, .marks = &LazyDevice::HideUnderCovers},
    {.name = "the surface copy left out",
     .atDraw = &LazyDevice::FindBackPieces,
     .marks = &LazyDevice::MarkBackPieces,
     .plan = &LazyDevice::PlanSurfaceCopy,
     .before = &LazyDevice::BeforeSurfaceCopy,
     .hands = &LazyDevice::HandOnDirect,
     .after = &LazyDevice::AfterSurfaceCopy},
    {.name = "the clear box", .hands = &LazyDevice::HandOnClearBoxed, .follows = &LazyDevice::FollowForClearBox},
};

const LazyDevice::Hooked& LazyDevice::HookedPasses() {
  static const Hooked hooked = [] {
    Hooked h;
    for (const Pass& pass : kPasses) {
      if (pass.atEntry) h.atEntry = pass.atEntry;
      if (pass.atDraw) h.atDraw.push_back(&pass);
      if (pass.marks) h.marks.push_back(&pass);
      if (pass.plan) h.plan.push_back(&pass);
      if (pass.before) h.before.push_back(&pass);
      if (pass.hands) h.hands.push_back(&pass);
      if (pass.follows) h.follows.push_back(&pass);
      if (pass.after) h.after.push_back(&pass);
    }
    return h;
  }();
  return hooked;
}

LazyDevice::LazyDevice(VideoDevice* inner, bool presentsShown, bool wholeFrames, Quads quads, Still still)
    : PassThroughDevice(inner), presentsShown_(presentsShown), wholeFrames_(wholeFrames), quads_(quads) {
  backEpoch_ = NewEpoch();
  EpochOf(backEpoch_).back = true;
  if (still == Still::kReused) reuse_ = std::make_unique<ReusePass>(this);
}

LazyDevice::~LazyDevice() {
  // The reuse lets what it holds enter the list and its caches go, as calls made of this device.
  if (reuse_) {
    inReuse_ = true;
    reuse_.reset();
    inReuse_ = false;
  }
  Flush();
  // Whatever still holds the inner device's surfaces may read them.
  if (deferred_) MakeDeferred();
  if (scratch_) inner_->DestroyTexture(scratch_);
}

template <typename Fn>
decltype(auto) LazyDevice::ThroughReuse(Fn&& fn) {
  struct Entered {
    bool& in;
    explicit Entered(bool& flag) : in(flag) { in = true; }
    ~Entered() { in = false; }
  } entered(inReuse_);
  return fn(*(this->*hooked_.atEntry));
}

int64_t LazyDevice::Reused() const { return reuse_ ? reuse_->Reused() : 0; }
int64_t LazyDevice::CachesFilled() const { return reuse_ ? reuse_->Filled() : 0; }
size_t LazyDevice::CacheBytes() const { return reuse_ ? reuse_->CacheBytes() : 0; }

VideoVertexBuffer* LazyDevice::CreateVertexBuffer(int bytes, bool dynamic) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.CreateVertexBuffer(bytes, dynamic); });
  return inner_->CreateVertexBuffer(bytes, dynamic);
}

VideoShader* LazyDevice::CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                                      int* failedStage) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.CreateShader(vertexSource, fragmentSource, messages, failedStage); });
  return inner_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
}

int64_t LazyDevice::NewEpoch() {
  epochs_.Add(nextEpoch_);
  return nextEpoch_++;
}

int64_t& LazyDevice::CurrentEpoch(const VideoTexture* target) {
  if (!target) return backEpoch_;
  auto it = textures_.find(target);
  if (it == textures_.end()) {
    // A texture this device did not make (there should be none): whatever is drawn into it is drawn.
    LazyTextureFacts facts;
    facts.epoch = NewEpoch();
    EpochOf(facts.epoch).seen = true;
    it = textures_.emplace(target, facts).first;
  }
  return it->second.epoch;
}

bool LazyDevice::TargetSize(const VideoTexture* target, int* width, int* height) const {
  if (!target) {
    inner_->GetBackBufferSize(width, height);
    return true;
  }
  auto it = textures_.find(target);
  if (it == textures_.end()) return false;
  *width = it->second.width, *height = it->second.height;
  return true;
}

bool LazyDevice::ViewportCoversWhole(const VideoTexture* target) const {
  int width = 0, height = 0;
  if (!viewportKnown_ || !TargetSize(target, &width, &height)) return false;
  return viewport_[0] <= 0 && viewport_[1] <= 0 && viewport_[0] + viewport_[2] >= width &&
         viewport_[1] + viewport_[3] >= height;
}

KeptCall& LazyDevice::Keep(CallKind kind) {
  openRun_ = nullptr;
  calls_.emplace_back();
  calls_.back().kind = kind;
  return calls_.back();
}

KeptState& LazyDevice::KeepState(CallKind kind) {
  // It joins the run the last call kept began, if that is one.
  if (!openRun_) openRun_ = &Keep(CallKind::kStates);
  return store_.AddState(openRun_, kind);
}

void LazyDevice::HandOnStates(const KeptCall& run) { store_.ReplayStates(run, inner_); }

std::unique_ptr<KeptDraw> LazyDevice::LendDraw() {
  if (spareDraws_.empty()) {
    ++drawsMade_;
    return std::make_unique<KeptDraw>();
  }
  std::unique_ptr<KeptDraw> draw = std::move(spareDraws_.back());
  spareDraws_.pop_back();
  *draw = KeptDraw{};
  return draw;
}

void LazyDevice::KeepPixels(KeptCall&& call, bool keepsFullAlpha) {
  call.reach = Reach::kPixels;
  const bool touchesDepth = renderStates_.DepthTested() || renderStates_.StencilTested();
  for (int slot = 0; slot < 4; ++slot) {
    // Slot 0 unbound is the back buffer; the other slots draw only when bound.
    if (slot > 0 && !targets_[slot]) continue;
    const int64_t epoch = CurrentEpoch(targets_[slot]);
    call.writes.push_back(epoch);
    if (touchesDepth) EpochOf(epoch).depthTouched = true;
    EpochOf(epoch).clearSerial = -1;
    // Whatever is drawn into a texture makes its upload's opacity stale.
    if (targets_[slot]) {
      auto it = textures_.find(targets_[slot]);
      if (it != textures_.end()) it->second.opacity.reset();
    }
  }
  // A draw of vertices keeps its targets' opacity itself, before it may go within rectangles.
  if (call.kind != CallKind::kDrawUser) NoteOpacity(nullptr, keepsFullAlpha);
  for (const auto& [stage, texture] : stageTextures_) {
    if (!texture) continue;
    const int64_t epoch = CurrentEpoch(texture);
    // What read the clear's colour must keep reading it.
    EpochOf(epoch).clearSerial = -1;
    if (!Names(call.writes, epoch)) call.reads.push_back(epoch);
  }
  if (touchesDepth) depthUsed_ = true;
  openRun_ = nullptr;
  calls_.push_back(std::move(call));
  if (keptBytes_ > kMaxKeptBytes || calls_.size() > kMaxKeptCalls) Flush();
}

void LazyDevice::NoteOpacity(const DrawFacts* facts, bool keepsFullAlpha) {
  // What leaves an alpha of one at one keeps every pixel known opaque so.
  if (keepsFullAlpha) return;
  for (int slot = 0; slot < 4; ++slot) {
    if (slot > 0 && !targets_[slot]) continue;
    DrawnOpacity* drawn = DrawnOf(targets_[slot]);
    if (!drawn) continue;
    // What a draw leaves opaque is followed into a surface, which later draws may sample; the back
    // buffer, which none does, keeps only what a whole clear made opaque.
    if (facts && slot == 0 && targets_[0] && !facts->moreTargets) Rule_NoteDrawn(*facts, drawn);
    else drawn->Fill(false);
  }
}

bool LazyDevice::HandOnShown(const KeptCall& call, const std::vector<PixelRect>* visible, HandOn& h) {
  if (call.kind == CallKind::kStates) {  // no pass's (see kPasses)
    HandOnStates(call);
    return true;
  }
  for (const Pass* pass : hooked_.hands) {
    const HandedAs handed = (this->*pass->hands)(call, h);
    if (handed == HandedAs::kNotMine) continue;
    if (handed == HandedAs::kNothing) return false;
    FollowHandedOn(call);
    return true;
  }
  // What no pass hands on itself goes as it came; a draw within what the passes left of it.
  if (call.kind == CallKind::kDrawUser) return SubmitDraw(call, visible);
  Call_Replay(call, call.draw.get(), store_, inner_);
  FollowHandedOn(call);
  return true;
}

void LazyDevice::FollowHandedOn(const KeptCall& call) {
  for (const Pass* pass : hooked_.follows) (this->*pass->follows)(call);
}

void LazyDevice::Submit(size_t end) {
  // What is held is handed on only once it is entered.
  if (heldFrom_ != kNoneHeld) end = std::min(end, heldFrom_);
  if (end == 0) return;
  // The calls after `end` begin a run of their own, if any.
  openRun_ = nullptr;
  HandOn h;
  h.end = end;
  // The plan's lists take the space the last hand-on's gave back.
  std::swap(h.plan.direct, planDirect_), std::swap(h.plan.skip, planSkip_);
  const Hooked& hooked = hooked_;
  for (const Pass* pass : hooked.plan) (this->*pass->plan)(h);
  for (size_t i = 0; i < end; ++i) {
    KeptCall& call = calls_[i];
    const bool pixels = call.reach == Reach::kPixels;
    std::vector<std::array<int, 4>> visible;
    const bool run = !pixels || Shown(call, &visible);
    for (const Pass* pass : hooked.before) (this->*pass->before)(h, i, run);
    if (!run) {
      if (!call.skip) KeptCall_ReplayUnseen(call, inner_);
    } else if (HandOnShown(call, visible.empty() ? nullptr : &visible, h)) {  // hidden in part: within what is left
      if (pixels) ++drawn_;
    } else {
      ++leftOut_;
    }
  }
  for (const Pass* pass : hooked.after) (this->*pass->after)(h);
  std::swap(h.plan.direct, planDirect_), std::swap(h.plan.skip, planSkip_);
  DropHandedOn(end);
  firstSerial_ += static_cast<int64_t>(end);
  keptBytes_ = 0;
  ForgetOldEpochs();
}

void LazyDevice::ForgetOldEpochs() {
  // Only epochs a kept call or a texture still names have anything left to decide. Each is marked
  // in place, so a frame's hand-on builds no set of its own.
  for (auto& [id, e] : epochs_) e.named = false;
  const auto mark = [this](int64_t id) {
    if (LazyEpoch* e = epochs_.Find(id)) e->named = true;
  };
  mark(backEpoch_);
  if (deferred_) mark(deferred_->epoch);
  for (const auto& [texture, facts] : textures_) mark(facts.epoch);
  for (size_t i = 0; i < calls_.size(); ++i) {
    for (int64_t e : calls_[i].writes) mark(e);
    for (int64_t e : calls_[i].reads) mark(e);
  }
  epochs_.KeepNamed();
}

void LazyDevice::DropHandedOn(size_t end) {
  // The draws' parts go back to the pool, for the draws of the frames after.
  for (size_t i = 0; i < end; ++i)
    if (calls_[i].draw) spareDraws_.push_back(std::move(calls_[i].draw));
  calls_.DropFront(end);
  if (heldFrom_ != kNoneHeld) heldFrom_ -= end;
  store_.KeepNamed([this](const auto& fn) {
    for (size_t i = 0; i < calls_.size(); ++i) fn(calls_[i], calls_[i].draw.get());
    if (entering_)
      for (size_t i = enteringAt_; i < entering_->size(); ++i) fn((*entering_)[i], (*entering_)[i].draw.get());
  });
}

void LazyDevice::Flush() { Submit(calls_.size()); }

bool LazyDevice::Reset(const VideoPresentParams& params) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.Reset(params); });
  Flush();
  // The back buffer goes with the reset: what a surface is owed from it is made first.
  if (deferred_) MakeDeferred();
  if (scratch_) inner_->DestroyTexture(scratch_), scratch_ = nullptr;
  const bool ok = inner_->Reset(params);
  // Nor is what the inner device's targets hold, nor what it has bound.
  for (auto& [texture, handed] : handed_) handed.content.known = false;
  handedBack_.known = false;
  for (VideoTexture*& t : handedTargets_) t = nullptr;
  handedViewportKnown_ = false;
  // What the inner device's reset put back is not known here: until set again, the viewport covers
  // nothing whole and depth and stencil count as tested, and no surface's pixel is known opaque.
  for (auto& [texture, facts] : textures_) {
    if (facts.drawn) facts.drawn->Fill(false);
    facts.content.known = false;
  }
  backDrawn_.reset();
  viewportKnown_ = false;
  renderStates_.Forget();
  stage0Samplers_.Forget();
  for (KnownMatrix& t : transforms_) t.known = false;
  // The stage's modulation is no render state: a reset keeps it, as the devices behind this one do.
  EpochOf(backEpoch_).closed = true;
  backEpoch_ = NewEpoch();
  EpochOf(backEpoch_).back = true;
  return ok;
}

bool LazyDevice::BeginScene() {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.BeginScene(); });
  Keep(CallKind::kBeginScene);
  return true;
}

void LazyDevice::EndScene() {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.EndScene(); });
  Keep(CallKind::kEndScene);
}

bool LazyDevice::Present() {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.Present(); });
  if (presentsShown_) EpochOf(backEpoch_).seen = true;
  // What was shown keeps the colour it was cleared to. What the back buffer holds after a present
  // is the device's affair: its alpha is not counted on.
  EpochOf(backEpoch_).clearSerial = -1;
  DrawnOf(nullptr)->Fill(false);
  // The frame before this one is submitted: by now its targets' next clears, if any, are known.
  size_t previous = calls_.size();
  while (previous > 0 && calls_[previous - 1].reach != Reach::kPresent) --previous;
  Keep(CallKind::kPresent).reach = Reach::kPresent;
  Submit(wholeFrames_ ? calls_.size() : previous);
  return true;
}

bool LazyDevice::SetRenderTarget(int slot, VideoTexture* target) {
  if (Reusing()) {
    // Bound as the reuse takes it, held or not (RenderStates).
    if (!ThroughReuse([&](ReusePass& r) { return r.SetRenderTarget(slot, target); })) return false;
    targets_[slot] = target;
    return true;
  }
  if (slot < 0 || slot >= Caps().maxRenderTargets || slot >= 4) return false;
  if (target) {
    auto it = textures_.find(target);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  targets_[slot] = target;
  KeptCall& call = Keep(CallKind::kSetRenderTarget);
  call.slot = slot, call.texture = target;
  return true;
}

VideoTexture* LazyDevice::GetRenderTarget(int slot) { return slot >= 0 && slot < 4 ? targets_[slot] : nullptr; }

bool LazyDevice::SetDepthStencil(VideoTexture* owner) {
  if (Reusing()) {
    if (!ThroughReuse([&](ReusePass& r) { return r.SetDepthStencil(owner); })) return false;
    depthOwner_ = owner;
    return true;
  }
  if (owner) {
    auto it = textures_.find(owner);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  depthOwner_ = owner;
  Keep(CallKind::kSetDepthStencil).texture = owner;
  return true;
}

void LazyDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
  depthRange_[0] = minZ, depthRange_[1] = maxZ;
  viewportKnown_ = true;
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetViewport(x, y, width, height, minZ, maxZ); });
  KeptCall& call = Keep(CallKind::kSetViewport);
  call.rect = {x, y, width, height}, call.minZ = minZ, call.maxZ = maxZ;
}

void LazyDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.Clear(flags, colour, z, stencil); });
  // A clear of every pixel starts a new epoch of each bound target; what the old one held is seen
  // only if something read it before now.
  const bool keepsDepth = depthUsed_ && (flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)) != (VCLEAR_ZBUFFER | VCLEAR_STENCIL);
  bool whole = false;
  std::array<bool, 4> wholeSlots{};
  if ((flags & VCLEAR_TARGET) && !keepsDepth) {
    for (int slot = 0; slot < 4; ++slot) {
      if (slot > 0 && !targets_[slot]) continue;
      if (!ViewportCoversWhole(targets_[slot])) continue;
      StartEpoch(targets_[slot]);
      wholeSlots[slot] = true;
      whole = whole || slot == 0;
    }
  }
  const bool opaque = (colour >> 24) == 0xFF;
  // Left out, a clear still clears depth and stencil, which later draws may test (see
  // KeptCall_ReplayUnseen).
  const int64_t serial = NextSerial();
  KeptCall call;
  call.kind = CallKind::kClear;
  call.flags = flags, call.colour = colour, call.calledColour = colour, call.z = z, call.stencil = stencil;
  NoteClearContent(flags, colour);
  KeepPixels(std::move(call), !(flags & VCLEAR_TARGET) || opaque);
  for (int slot = 0; slot < 4; ++slot) {
    if (slot > 0 && !targets_[slot]) continue;
    // Cleared whole to an opaque colour, a target is opaque throughout (depth kept or not).
    if ((flags & VCLEAR_TARGET) && opaque && ViewportCoversWhole(targets_[slot]))
      if (DrawnOpacity* drawn = DrawnOf(targets_[slot])) drawn->Fill(true);
  }
  if (whole && !targets_[1] && !targets_[2] && !targets_[3] && serial >= firstSerial_) {
    LazyEpoch& e = EpochOf(CurrentEpoch(targets_[0]));
    e.clearSerial = serial;
  }
}

void LazyDevice::NoteClearContent(uint32_t flags, uint32_t colour) {
  if (!(flags & VCLEAR_TARGET)) return;
  for (VideoTexture* target : targets_) {
    auto it = target ? textures_.find(target) : textures_.end();
    if (it == textures_.end()) continue;
    ClearContent& content = it->second.content;
    // A part clear to the colour of the last whole one leaves that colour outside the box.
    if (ViewportCoversWhole(target)) content = {true, colour, {}};
    else if (content.colour != colour) content.known = false;
  }
}

void LazyDevice::NoteContent(const PixelRect* touched) {
  for (VideoTexture* target : targets_) {
    auto it = target ? textures_.find(target) : textures_.end();
    if (it == textures_.end() || !it->second.content.known) continue;
    ClearContent& content = it->second.content;
    if (!touched) content.known = false;
    else if (Rect_IsEmpty(content.drawn)) content.drawn = *touched;
    else if (!Rect_IsEmpty(*touched)) content.drawn = Rect_Bound(content.drawn, *touched);
  }
}

void LazyDevice::StartEpoch(VideoTexture* target) {
  int64_t& epoch = CurrentEpoch(target);
  EpochOf(epoch).closed = true;
  epoch = NewEpoch();
  LazyEpoch& e = EpochOf(epoch);
  e.back = !target;
  e.startSerial = NextSerial();
}

bool LazyDevice::KeepsFullAlpha() const {
  const KnownState mask = StateOf(VRS_COLORWRITEENABLE), src = StateOf(VRS_SRCBLEND), dest = StateOf(VRS_DESTBLEND);
  if (mask.known && !(mask.value & 8)) return true;
  if (!StateIs(VRS_ALPHABLENDENABLE, 1) || !src.known || !dest.known) return false;
  uint32_t source = src.value, target = dest.value;
  Video_PlainBlendFactors(&source, &target);
  return target == VBLEND_ONE;
}

bool LazyDevice::TargetAlphaFull() {
  if (targets_[1] || targets_[2] || targets_[3]) return false;
  const DrawnOpacity* drawn = DrawnOf(targets_[0]);
  return drawn && drawn->Width() > 0 && drawn->Height() > 0 && drawn->AllOpaque(0, 0, drawn->Width(), drawn->Height());
}

DrawnOpacity* LazyDevice::DrawnOf(const VideoTexture* target) {
  if (target) {
    auto it = textures_.find(target);
    return it == textures_.end() ? nullptr : it->second.drawn.get();
  }
  int width = 0, height = 0;
  inner_->GetBackBufferSize(&width, &height);
  width = std::max(width, 0), height = std::max(height, 0);
  // A back buffer of another size than the one followed holds nothing known.
  if (!backDrawn_ || backDrawn_->Width() != width || backDrawn_->Height() != height)
    backDrawn_ = std::make_unique<DrawnOpacity>(width, height);
  return backDrawn_.get();
}

DrawFacts LazyDevice::FactsOf(int primitiveType, int count, const uint8_t* vertices, const VideoVertexLayout& layout,
                              const DrawQuads* quads) {
  DrawFacts f;
  f.primitiveType = primitiveType, f.count = count, f.vertices = vertices, f.layout = &layout;
  f.untransformed = Video_UntransformedElements(layout, &f.position, &f.colour, &f.uv);
  // Declared quads stand for the fields they declare.
  if (quads && FadedQuads_Declared(*quads, primitiveType, count, f.untransformed, f.position, f.colour, f.uv))
    f.quads = quads;
  f.fill = StateOf(VRS_FILLMODE), f.cull = StateOf(VRS_CULLMODE), f.colourWrite = StateOf(VRS_COLORWRITEENABLE);
  f.blend = StateOf(VRS_ALPHABLENDENABLE), f.srcBlend = StateOf(VRS_SRCBLEND), f.destBlend = StateOf(VRS_DESTBLEND);
  f.alphaTest = StateOf(VRS_ALPHATESTENABLE), f.alphaFunc = StateOf(VRS_ALPHAFUNC), f.alphaRef = StateOf(VRS_ALPHAREF);
  f.zWrite = StateOf(VRS_ZWRITEENABLE), f.lighting = StateOf(VRS_LIGHTING), f.fog = StateOf(VRS_FOGENABLE);
  f.addressU = stage0Samplers_.Of(VSS_ADDRESSU), f.addressV = stage0Samplers_.Of(VSS_ADDRESSV);
  f.depthTest = renderStates_.DepthTested(), f.stencilTest = renderStates_.StencilTested();
  f.shader = shader_ != nullptr, f.modulate = modulate_;
  f.target = targets_[0];
  f.moreTargets = targets_[1] || targets_[2] || targets_[3];
  f.targetSized = TargetSize(f.target, &f.targetWidth, &f.targetHeight);
  if (f.target && f.targetSized) f.targetFormat = textures_.find(f.target)->second.format;
  f.targetDepthTouched = EpochOf(CurrentEpoch(f.target)).depthTouched;
  f.targetAlphaFull = TargetAlphaFull();
  f.viewportKnown = viewportKnown_;
  std::copy(viewport_, viewport_ + 4, f.viewport.begin());
  f.viewportWhole = ViewportCoversWhole(f.target);
  for (const auto& [stage, t] : stageTextures_) {
    if (stage == 0) f.texture = t;
    else if (t) f.otherStages = true;
  }
  if (f.texture)
    if (auto it = textures_.find(f.texture); it != textures_.end()) f.textureFacts = &it->second;
  for (size_t i = 0; i < transforms_.size(); ++i) f.transforms[i] = transforms_[i].known ? &transforms_[i].m : nullptr;
  return f;
}

VideoTexture* LazyDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.CreateTexture(width, height, format, renderTarget); });
  VideoTexture* texture = inner_->CreateTexture(width, height, format, renderTarget);
  if (texture) {
    LazyTextureFacts facts;
    facts.width = width, facts.height = height, facts.renderTarget = renderTarget;
    facts.format = format;
    facts.epoch = NewEpoch();
    if (!renderTarget && (format == VFMT_A8R8G8B8 || format == VFMT_A4R4G4B4))
      facts.opacity = std::make_shared<OpacityMask>(width, height);
    if (renderTarget && (format == VFMT_A8R8G8B8 || format == VFMT_A4R4G4B4))
      facts.drawn = std::make_shared<DrawnOpacity>(width, height);
    // A fresh target reads as transparent black.
    facts.content.known = renderTarget;
    textures_[texture] = facts;
    if (renderTarget) handed_[texture] = {width, height, format, {true, 0, {}}};
  }
  return texture;
}

void LazyDevice::DestroyTexture(VideoTexture* texture) {
  if (Reusing()) {
    ThroughReuse([&](ReusePass& r) { return r.DestroyTexture(texture); });
    // Unbound as it goes, held or not; what it held goes when it is entered.
    if (texture) Unbind(texture);
    return;
  }
  if (!texture) return;
  auto it = textures_.find(texture);
  if (it != textures_.end()) {
    EpochOf(it->second.epoch).closed = true;
    textures_.erase(it);
  }
  Unbind(texture);
  Keep(CallKind::kDestroyTexture).texture = texture;
}

void LazyDevice::Unbind(const VideoTexture* texture) {
  for (VideoTexture*& t : targets_)
    if (t == texture) t = nullptr;
  if (depthOwner_ == texture) depthOwner_ = nullptr;
  for (auto& [stage, t] : stageTextures_)
    if (t == texture) t = nullptr;
}

int LazyDevice::TransformSlot(uint32_t kind) {
  // In the order of DrawFacts::transforms.
  return kind == VTS_WORLD ? 0 : kind == VTS_VIEW ? 1 : kind == VTS_PROJECTION ? 2 : -1;
}

VideoTexture* LazyDevice::StageTexture(int stage) const {
  for (const auto& [s, t] : stageTextures_)
    if (s == stage) return t;
  return nullptr;
}

void LazyDevice::SaveCalled(Called* to) const {
  to->renderStates = renderStates_, to->stage0Samplers = stage0Samplers_, to->transforms = transforms_;
  std::copy(targets_, targets_ + 4, to->targets.begin());
  to->depthOwner = depthOwner_, to->stageTextures = stageTextures_;
  std::copy(viewport_, viewport_ + 4, to->viewport), std::copy(depthRange_, depthRange_ + 2, to->depthRange);
  to->viewportKnown = viewportKnown_, to->shader = shader_, to->modulate = modulate_;
}

void LazyDevice::RestoreCalled(const Called& from) {
  renderStates_ = from.renderStates, stage0Samplers_ = from.stage0Samplers, transforms_ = from.transforms;
  std::copy(from.targets.begin(), from.targets.end(), targets_);
  depthOwner_ = from.depthOwner, stageTextures_ = from.stageTextures;
  std::copy(from.viewport, from.viewport + 4, viewport_), std::copy(from.depthRange, from.depthRange + 2, depthRange_);
  viewportKnown_ = from.viewportKnown, shader_ = from.shader, modulate_ = from.modulate;
}

bool LazyDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                               const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.UpdateTexture(texture, level, x, y, width, height, pixels, pitch, std::move(known)); });
  auto it = textures_.find(texture);
  if (!texture || it == textures_.end() || level != 0 || width <= 0 || height <= 0 || !pixels) return false;
  const LazyTextureFacts& facts = it->second;
  if (x < 0 || y < 0 || x + width > facts.width || y + height > facts.height) return false;
  if (facts.drawn) facts.drawn->Unset({x, y, x + width, y + height});
  it->second.content.known = false;
  if (known && !facts.renderTarget && known->Width() == facts.width && known->Height() == facts.height) {
    // The uploader's mask of the texture as this upload leaves it: its texels are not worked out again.
    it->second.opacity = std::move(known);
  } else if (facts.opacity) {
    // A draw kept to be weighed later holds the texels as they were when it was made.
    std::shared_ptr<OpacityMask> mask = facts.opacity.use_count() > 1 ? std::make_shared<OpacityMask>(*facts.opacity)
                                                                       : std::const_pointer_cast<OpacityMask>(facts.opacity);
    mask->Upload(facts.format, x, y, width, height, static_cast<const uint8_t*>(pixels), pitch);
    it->second.opacity = std::move(mask);
  }
  // What no kept call reads or draws into can take its pixels now, with no copy kept (the pages
  // uploaded at start-up).
  bool named = false;
  for (size_t i = 0; i < calls_.size(); ++i) {
    const KeptCall& call = calls_[i];
    if (call.reach != Reach::kPixels) continue;
    named = named || Names(call.reads, facts.epoch) || Names(call.writes, facts.epoch);
    if (named) break;
  }
  if (!named) {
    if (deferred_ && deferred_->surface == texture) MakeDeferred();
    HandedUpload(texture);
    return inner_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch);
  }
  const size_t row = static_cast<size_t>(width) * BytesPerPixel(facts.format);
  std::vector<uint8_t> packed(row * height);
  for (int r = 0; r < height; ++r)
    std::memcpy(packed.data() + row * r, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * r, row);
  keptBytes_ += packed.size();
  it->second.uploadSerial = NextSerial();
  KeptCall& call = Keep(CallKind::kUpdateTexture);
  call.texture = texture, call.level = level, call.rect = {x, y, width, height};
  call.bytes = std::move(packed);
  return true;
}

bool LazyDevice::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.ReadPixels(source, x, y, width, height, out, pitch); });
  EpochOf(CurrentEpoch(source)).seen = true;
  Flush();
  if (deferred_ && source && deferred_->surface == source) MakeDeferred();
  return inner_->ReadPixels(source, x, y, width, height, out, pitch);
}

bool LazyDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                             const int destRect[4], bool linear) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.StretchRect(source, sourceRect, dest, destRect, linear); });
  if (source == dest) return false;
  KeptCall call;
  call.kind = CallKind::kStretchRect;
  call.reach = Reach::kPixels;
  if (sourceRect) std::copy(sourceRect, sourceRect + 4, call.from.begin());
  if (destRect) std::copy(destRect, destRect + 4, call.to.begin());
  call.hasFrom = sourceRect != nullptr, call.hasTo = destRect != nullptr;
  if (auto it = textures_.find(dest); it != textures_.end()) {
    it->second.opacity.reset();
    it->second.content.known = false;
  }
  if (DrawnOpacity* drawn = DrawnOf(dest))
    drawn->Unset(destRect ? PixelRect{destRect[0], destRect[1], destRect[2], destRect[3]}
                          : PixelRect{0, 0, drawn->Width(), drawn->Height()});
  EpochOf(CurrentEpoch(dest)).clearSerial = -1;
  EpochOf(CurrentEpoch(source)).clearSerial = -1;
  call.writes = {CurrentEpoch(dest)};
  call.reads = {CurrentEpoch(source)};
  call.texture = source, call.dest = dest, call.linear = linear;
  openRun_ = nullptr;
  calls_.push_back(std::move(call));
  return true;
}

void LazyDevice::SetTexture(int stage, VideoTexture* texture) {
  auto bound = std::find_if(stageTextures_.begin(), stageTextures_.end(), [stage](const auto& s) { return s.first == stage; });
  if (bound == stageTextures_.end()) stageTextures_.emplace_back(stage, texture);
  else bound->second = texture;
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetTexture(stage, texture); });
  KeptState& call = KeepState(CallKind::kSetTexture);
  call.stage = stage, call.texture = texture;
}

bool LazyDevice::SetsNothing(KnownState now, uint32_t value) const {
  // Every call before it reaches the devices behind in order, so they hold what this one knows: a
  // state set again to what it holds changes nothing there (the runner applies all of its states
  // at each frame's start, an empty frame's most calls). The OpenGL device keeps each state with
  // itself, a stage's sampler states with the stage's sampler object, none with a texture bound or
  // a program in use, so what a later draw is drawn with does not depend on which calls were set
  // again (states_set_again_gl_test.cpp fails for a device that did). A device with the reuse in front (a
  // window's, a scene capture's) hands every call on as made: the reuse names and holds the calls
  // as they come, and what such a stack hands the renderer is what the recorded scenes hold.
  return !reuse_ && now.Is(value);
}

void LazyDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (SetsNothing(renderStates_.Of(state), value)) return;
  renderStates_.Set(state, value);
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetRenderState(state, value); });
  KeptState& call = KeepState(CallKind::kSetRenderState);
  call.state = state, call.value = value;
}

void LazyDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  if (stage == 0 && SetsNothing(stage0Samplers_.Of(type), value)) return;
  if (stage == 0) stage0Samplers_.Set(type, value);
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetSamplerState(stage, type, value); });
  KeptState& call = KeepState(CallKind::kSetSamplerState);
  call.stage = stage, call.state = type, call.value = value;
}

void LazyDevice::SetStageModulate(bool on) {
  modulate_ = on ? 1 : 0;
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetStageModulate(on); });
  KeepState(CallKind::kSetStageModulate).on = on;
}

void LazyDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  if (const int slot = TransformSlot(kind); slot >= 0) {
    // The same matrix to the bit, set again, changes nothing (SetsNothing).
    KnownMatrix& t = transforms_[slot];
    if (!reuse_ && t.known && std::memcmp(t.m.data(), matrix, sizeof t.m) == 0) return;
    transforms_[slot].known = true;
    std::copy(matrix, matrix + 16, transforms_[slot].m.begin());
  }
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetTransform(kind, matrix); });
  KeptState& call = KeepState(CallKind::kSetTransform);
  call.state = kind, call.matrixAt = store_.AddMatrix(matrix);
}

void LazyDevice::SetLight(int index, const VideoLight& light) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetLight(index, light); });
  KeptCall& call = Keep(CallKind::kSetLight);
  call.lightIndex = index, call.light = std::make_shared<const VideoLight>(light);
}

void LazyDevice::EnableLight(int index, bool on) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.EnableLight(index, on); });
  KeptState& call = KeepState(CallKind::kEnableLight);
  call.stage = index, call.on = on;
}

void LazyDevice::SetMaterial(const VideoMaterial& material) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetMaterial(material); });
  Keep(CallKind::kSetMaterial).material = std::make_shared<const VideoMaterial>(material);
}


template <bool (*Rule)(const DrawFacts&)>
bool LazyDevice::LeftOutWhen(DrawStep& step) {
  return !Rule(step.facts);
}

bool LazyDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                          const VideoVertexLayout& layout, const DrawQuads* declared) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (n <= 0 || !vertices || layout.stride <= 0) return false;
  // The draw's facts are worked out once, here, as it enters, before the reuse decides on them: its
  // declaration checked (and read as checked by every device behind), its states, target and
  // textures, and its vertices projected once, on first asking, by whichever of the reuse and the
  // passes asks first.
  DrawQuads vetted;
  const DrawQuads* quads = QuadFacts_Vet(declared, n, &vetted);
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  DrawStep step{{}, nullptr};
  step.facts = FactsOf(primitiveType, n, bytes, layout, quads);
  // The space the facts project the vertices in is the device's, given back however the draw ends.
  const SpaceLent lent(step.facts, &space_);
  bool stale = false;
  if (Reusing()) {
    const int64_t entries = heldEntries_;
    // A draw the reuse holds keeps what its facts worked out of its vertices (KeepHeldDraw).
    arriving_ = &step.facts;
    const bool held = ThroughReuse([&](ReusePass& r) {
      return r.DrawUser(step.facts, primitiveCount, quads, &fadedAtEntry_, &step.faded);
    });
    arriving_ = nullptr;
    if (held) return true;
    stale = heldEntries_ != entries;
  } else if (quads) {
    step.faded = declared->faded;
  }
  KeptCall call;
  call.kind = CallKind::kDrawUser;
  call.draw = LendDraw();
  KeptDraw& draw = *call.draw;
  store_.KeepVertices(&draw, vertices, static_cast<size_t>(n) * layout.stride, quads);
  draw.primitiveType = primitiveType, draw.primitiveCount = primitiveCount, draw.layout = layout;
  step.call = &call;
  // The facts go on reading the caller's vertices, layout and declaration, the same bytes as those
  // just stored, lent for the whole of this call, which is as long as the facts last.
  if (stale) {
    // Entering them left the transforms and viewport as they were: only where the vertices land
    // is taken on.
    DrawFacts again = FactsOf(primitiveType, n, bytes, layout, quads);
    again.TakeProjection(step.facts);
    step.facts = std::move(again);
  }
  EnterDraw(step);
  return true;
}

void LazyDevice::EnterDraw(KeptCall& call, const std::vector<bool>* faded, const DrawFacts* projected) {
  KeptDraw& draw = *call.draw;
  const int n = Video_VertexCountFor(draw.primitiveType, draw.primitiveCount);
  DrawStep step{{}, &call};
  step.faded = faded;
  step.facts = FactsOf(draw.primitiveType, n, VerticesOf(draw), draw.layout, QuadsOf(draw, &step.declared));
  const SpaceLent lent(step.facts, &space_);
  if (projected) step.facts.TakeProjection(*projected);
  EnterDraw(step);
}

void LazyDevice::EnterDraw(DrawStep& step) {
  KeptCall& call = *step.call;
  // A draw left out by a pass gives its part back to the pool.
  struct Lent {
    KeptCall& call;
    LazyDevice* device;
    ~Lent() {
      if (call.draw) device->spareDraws_.push_back(std::move(call.draw));
    }
  } lent{call, this};
  KeptDraw& draw = *call.draw;
  const DrawFacts& facts = step.facts;
  const Hooked& hooked = hooked_;
  for (const Pass* pass : hooked.atDraw) {
    if ((this->*pass->atDraw)(step)) continue;
    ++leftOut_;
    if (pass->counted) ++(this->*pass->counted);
    return;
  }
  keptBytes_ += draw.vertexBytes + (draw.cells == Cells::kWithin ? draw.cellRects.size() : 0) * sizeof(PixelRect);
  NoteOpacity(&facts, KeepsFullAlpha());
  PixelRect touched{};
  const bool boxed = !facts.moreTargets && Rule_TouchedBox(facts, &touched);
  NoteContent(boxed ? &touched : nullptr);
  draw.touchedKnown = boxed, draw.touched = touched;
  KeepPixels(std::move(call), KeepsFullAlpha());
  // (A kept call past the bound submits everything at once, this draw with it.)
  if (calls_.empty()) return;
  step.call = &calls_.back();
  step.call->hideable = true;
  for (const Pass* pass : hooked.marks) (this->*pass->marks)(step);
}

KeptCall& LazyDevice::KeepHeldCall() {
  if (heldFrom_ == kNoneHeld) {
    heldFrom_ = calls_.size();
    SaveCalled(&heldFromState_);
  }
  openRun_ = nullptr;
  return calls_.emplace_back();
}

size_t LazyDevice::KeepHeld(StoredCall&& call, const StoredDraw* draw) {
  KeptCall& kept = KeepHeldCall();
  static_cast<StoredCall&>(kept) = std::move(call);
  if (draw) {
    kept.draw = LendDraw();
    static_cast<StoredDraw&>(*kept.draw) = *draw;
  }
  return Held() - 1;
}

KeptState& LazyDevice::KeepHeldState(CallKind kind) {
  if (!openRun_) {
    KeptCall& run = KeepHeldCall();
    run.kind = CallKind::kStates;
    openRun_ = &run;
  }
  return store_.AddState(openRun_, kind);
}

size_t LazyDevice::KeepHeldDraw(const StoredDraw& draw, const void* vertices, size_t bytes, const DrawQuads* quads) {
  KeptCall& kept = KeepHeldCall();
  kept.kind = CallKind::kDrawUser;
  kept.draw = LendDraw();
  static_cast<StoredDraw&>(*kept.draw) = draw;
  store_.KeepVertices(kept.draw.get(), vertices, bytes, quads);  // vetted as the draw entered
  const size_t at = Held() - 1;
  // The same vertices land in the same place when it is entered, in the states it came in.
  if (arriving_) {
    if (heldProjected_ == heldProjections_.size()) heldProjections_.emplace_back();
    HeldProjection& kept = heldProjections_[heldProjected_++];
    kept.at = at;
    kept.facts.TakeProjection(*arriving_);
  }
  return at;
}

void LazyDevice::EnterHeld(const std::vector<HeldFate>& fates) {
  if (heldFrom_ == kNoneHeld) return;
  std::vector<KeptCall> held;
  held.reserve(calls_.size() - heldFrom_);
  for (size_t i = heldFrom_; i < calls_.size(); ++i) held.push_back(std::move(calls_[i]));
  calls_.DropBack(held.size());
  heldFrom_ = kNoneHeld;
  // (The first held call is the clear the course was held from, which no state run joins.)
  openRun_ = nullptr;
  // They are entered in the state the first of them came in; the state calls among them walk it on
  // again to what the last call set.
  RestoreCalled(heldFromState_);
  // Those not yet entered keep what they stored while the ones before them are entered, which may
  // hand calls on.
  entering_ = &held;
  ++heldEntries_;
  // What the held draws worked out as they came, in their order, taken by each as it is entered.
  const size_t projected = std::exchange(heldProjected_, 0);
  size_t next = 0;
  for (size_t k = 0; k < held.size(); ++k) {
    enteringAt_ = k + 1;
    const HeldFate fate = k < fates.size() ? fates[k] : HeldFate{};
    const DrawFacts* own = next < projected && heldProjections_[next].at == k ? &heldProjections_[next++].facts : nullptr;
    if (fate.instead) {
      for (const StoredCall& c : *fate.instead) Call_Replay(c, nullptr, store_, this);
    } else if (fate.enter) {
      EnterHeldCall(held[k], own);
    }
    if (held[k].draw) spareDraws_.push_back(std::move(held[k].draw));
  }
  entering_ = nullptr;
}

void LazyDevice::EnterHeldCall(KeptCall& call, const DrawFacts* projected) {
  // A draw's vertices are already stored, where they stay; anything else comes as it was made.
  if (call.kind == CallKind::kDrawUser) EnterDraw(call, nullptr, projected);
  else Call_Replay(call, call.draw.get(), store_, this);
}

bool LazyDevice::SubmitDraw(const KeptCall& call, const std::vector<PixelRect>* visible) {
  const KeptDraw& draw = *call.draw;
  if (draw.piecesWithin) ++piecesWithin_;
  const std::vector<std::array<int, 4>>* within = &draw.cellRects;
  Cells cells = draw.cells;
  std::vector<std::array<int, 4>> pieceRects;
  if (draw.weighedLater) {
    const CellWeighing& w = *draw.weighing;
    const int n = static_cast<int>(draw.vertexBytes / static_cast<size_t>(draw.layout.stride));
    bool piecesWithin = quads_ == Quads::kWithin;
    DrawQuads declared;
    cells = CellCoverage_Weigh(w, w.projected, w.points, w.ws, w.boxes, VerticesOf(draw), n, draw.layout, &pieceRects,
                               &piecesWithin, QuadsOf(draw, &declared));
    within = &pieceRects;
    if (cells == Cells::kNone) {  // no piece of any quad may change a pixel: nothing to draw after all
      if (piecesWithin) ++piecesWithin_;
      ++cellsLeftOut_;
      return false;
    }
    if (cells == Cells::kWithin && draw.touchedKnown && !Rule_WithinPays(draw.touched, pieceRects, n))
      cells = Cells::kWhole;
    else if (piecesWithin) ++piecesWithin_;
  }
  if (cells == Cells::kWithin) ++(draw.inContent ? contentWithin_ : drawsWithinCells_);
  const std::vector<PixelRect>* rects = cells == Cells::kWithin ? within : nullptr;
  DrawQuads declared;
  if (!DrawSubmitted(draw.primitiveType, draw.primitiveCount, VerticesOf(draw), draw.layout, QuadsOf(draw, &declared),
                     rects, visible))
    return false;
  // Whatever the draw went within, it touched nothing outside its box, nor outside the rectangles
  // (or, within none, what later draws leave visible of it; those draws are handed on too).
  PixelRect box = draw.touched;
  if (rects || visible) box = Rect_Common(box, Region_Bounds(rects ? *rects : *visible));
  HandedDrawn(draw.touchedKnown ? &box : nullptr);
  return true;
}

bool LazyDevice::DrawSubmitted(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                               const DrawQuads* quads, const std::vector<PixelRect>* rects,
                               const std::vector<PixelRect>* visible) {
  using Rects = std::vector<PixelRect>;
  VideoDevice* d = inner_;
  const auto within = [&](const Rects& r) {
    d->DrawUserWithin(primitiveType, primitiveCount, vertices, layout, reinterpret_cast<const int(*)[4]>(r.data()),
                      static_cast<int>(r.size()), quads);
  };
  if (!visible && !rects) {
    d->DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
    return true;
  }
  if (!visible || !rects) {
    within(visible ? *visible : *rects);
    return true;
  }
  // Both disjoint sets: their pieces in common are too.
  const Rects both = Region_Intersection(*rects, *visible);
  if (both.empty()) return false;
  within(both.size() > std::max(static_cast<size_t>(kMostCellRects), rects->size()) ? *rects : both);
  return true;
}

void LazyDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.DestroyVertexBuffer(buffer); });
  Keep(CallKind::kDestroyVertexBuffer).buffer = buffer;
}

bool LazyDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.UploadVertexBuffer(buffer, offset, data, bytes); });
  if (!buffer || offset < 0 || bytes < 0 || offset + static_cast<int64_t>(bytes) > buffer->bytes || (bytes && !data))
    return false;
  std::vector<uint8_t> copy = CopyOf(data, static_cast<size_t>(bytes));
  keptBytes_ += copy.size();
  KeptCall& call = Keep(CallKind::kUploadVertexBuffer);
  call.buffer = buffer, call.byteOffset = offset, call.bytes = std::move(copy);
  return true;
}

bool LazyDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                                  const VideoVertexLayout& layout) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout); });
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (!buffer || n <= 0 || layout.stride <= 0 || byteOffset < 0) return false;
  if (byteOffset + static_cast<int64_t>(n) * layout.stride > buffer->bytes) return false;
  KeptCall call;
  call.kind = CallKind::kDrawVertexBuffer;
  call.buffer = buffer, call.byteOffset = byteOffset;
  call.draw = LendDraw();
  call.draw->primitiveType = primitiveType, call.draw->primitiveCount = primitiveCount, call.draw->layout = layout;
  NoteContent(nullptr);
  KeepPixels(std::move(call), KeepsFullAlpha());
  return true;
}

void LazyDevice::DestroyShader(VideoShader* shader) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.DestroyShader(shader); });
  Keep(CallKind::kDestroyShader).shader = shader;
}

void LazyDevice::SetShader(VideoShader* shader) {
  shader_ = shader;
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetShader(shader); });
  Keep(CallKind::kSetShader).shader = shader;
}

bool LazyDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                                   int registerCount) {
  if (Reusing()) return ThroughReuse([&](ReusePass& r) { return r.SetShaderConstant(shader, constant, registers, registerCount); });
  if (!shader || !registers || constant.sampler || registerCount <= 0) return false;
  if (constant.handle < 0 || constant.handle >= static_cast<int>(shader->uniforms.size())) return false;
  KeptCall& call = Keep(CallKind::kSetShaderConstant);
  call.shader = shader, call.constant = std::make_shared<const VideoShaderConstant>(constant);
  call.bytes = CopyOf(registers, static_cast<size_t>(registerCount) * 16);
  return true;
}
