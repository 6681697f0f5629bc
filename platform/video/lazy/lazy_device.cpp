#include "platform/video/lazy/lazy_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace {

// The first position, colour and first texture coordinate a layout holds; false for a layout of
// vertices already transformed, which the cover and flat checks cannot follow.
bool UntransformedElements(const VideoVertexLayout& layout, const VideoVertexElement** position,
                           const VideoVertexElement** colour, const VideoVertexElement** uv) {
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage == VVU_POSITION && !*position) *position = &e;
    else if (e.usage == VVU_POSITIONT) return false;
    else if (e.usage == VVU_COLOUR && !*colour) *colour = &e;
    else if (e.usage == VVU_TEXCOORD && e.usageIndex == 0 && !*uv) *uv = &e;
  }
  return true;
}
// Past this much kept vertex and pixel data, or this many calls, everything is handed on at once, so
// a host that never presents cannot grow without bound.
constexpr size_t kMaxKeptBytes = size_t(64) << 20;
constexpr size_t kMaxKeptCalls = 400000;
// The most texels a flat layer's samples may take, read back to tell whether they give one colour.
constexpr int kMostFlatTexels = 64;

int BytesPerPixel(VideoFormat format) { return format == VFMT_A4R4G4B4 || format == VFMT_R16F ? 2 : 4; }

std::vector<uint8_t> CopyOf(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + bytes);
}
}  // namespace

LazyDevice::LazyDevice(VideoDevice* inner, bool presentsShown, bool wholeFrames)
    : PassThroughDevice(inner), presentsShown_(presentsShown), wholeFrames_(wholeFrames) {
  backEpoch_ = NewEpoch();
  EpochOf(backEpoch_).back = true;
}

LazyDevice::~LazyDevice() {
  Flush();
  // Whatever still holds the inner device's surfaces may read them.
  if (owed_) MakeOwed();
  if (scratch_) inner_->DestroyTexture(scratch_);
}

int64_t LazyDevice::NewEpoch() {
  epochs_.emplace(nextEpoch_, Epoch{});
  return nextEpoch_++;
}

int64_t& LazyDevice::CurrentEpoch(const VideoTexture* target) {
  if (!target) return backEpoch_;
  auto it = textures_.find(target);
  if (it == textures_.end()) {
    // A texture this device did not make (there should be none): whatever is drawn into it is drawn.
    TextureFacts facts;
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

namespace {
// The box of the points: x0, y0, x1, y1.
std::array<double, 4> PointsBox(std::span<const CoverPoint> points) {
  std::array<double, 4> box = {1e30, 1e30, -1e30, -1e30};
  for (const CoverPoint& p : points)
    box = {std::min(box[0], double(p.x)), std::min(box[1], double(p.y)), std::max(box[2], double(p.x)),
           std::max(box[3], double(p.y))};
  return box;
}
using Rect = std::array<int, 4>;  // x0, y0, x1, y1
// What two rectangles have in common; empty (see IsEmpty) when they do not meet.
Rect Common(const Rect& a, const Rect& b) {
  return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
}
bool IsEmpty(const Rect& r) { return r[2] <= r[0] || r[3] <= r[1]; }
}  // namespace

bool LazyDevice::ViewportCoversWhole(const VideoTexture* target) const {
  int width = 0, height = 0;
  if (!viewportKnown_ || !TargetSize(target, &width, &height)) return false;
  return viewport_[0] <= 0 && viewport_[1] <= 0 && viewport_[0] + viewport_[2] >= width &&
         viewport_[1] + viewport_[3] >= height;
}

void LazyDevice::KeepPixels(std::function<void(VideoDevice*)> run, std::function<void(VideoDevice*)> unseen,
                            bool keepsFullAlpha) {
  Call call{Kind::kPixels, std::move(run), {}, {}, std::move(unseen)};
  const bool touchesDepth = depthTest_ || stencilTest_;
  for (int slot = 0; slot < 4; ++slot) {
    // Slot 0 unbound is the back buffer; the other slots draw only when bound.
    if (slot > 0 && !targets_[slot]) continue;
    const int64_t epoch = CurrentEpoch(targets_[slot]);
    call.writes.push_back(epoch);
    if (touchesDepth) EpochOf(epoch).depthTouched = true;
    EpochOf(epoch).clearSerial = -1;
    if (!keepsFullAlpha) EpochOf(epoch).alphaFull = false;
    // Whatever is drawn into a texture makes its upload's opacity stale.
    if (targets_[slot]) {
      auto it = textures_.find(targets_[slot]);
      if (it != textures_.end()) it->second.opacity.reset();
    }
  }
  for (const auto& [stage, texture] : stageTextures_) {
    if (!texture) continue;
    const int64_t epoch = CurrentEpoch(texture);
    // What read the clear's colour must keep reading it.
    EpochOf(epoch).clearSerial = -1;
    if (std::find(call.writes.begin(), call.writes.end(), epoch) == call.writes.end()) call.reads.push_back(epoch);
  }
  if (depthTest_ || stencilTest_) depthUsed_ = true;
  calls_.push_back(std::move(call));
  if (keptBytes_ > kMaxKeptBytes || calls_.size() > kMaxKeptCalls) Flush();
}

void LazyDevice::HandOn(size_t end) {
  if (end == 0) return;
  // An epoch is seen when it is still open, was read back or shown, or is read by a kept draw into a
  // seen epoch; everything else was cleared or destroyed unread. Reads by draws already handed on
  // need nothing more: what they read was drawn before them, and so handed on before them.
  for (auto& [id, e] : epochs_) e.live = !e.closed || e.seen;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
      if (call->kind != Kind::kPixels || call->reads.empty()) continue;
      bool live = false;
      for (int64_t epoch : call->writes) live = live || EpochOf(epoch).live;
      if (!live) continue;
      for (int64_t epoch : call->reads) {
        Epoch& e = EpochOf(epoch);
        if (!e.live) e.live = changed = true;
      }
    }
  }
  Straight plan;
  const bool straight = PlanStraight(end, &plan);
  // Owed pixels stop being owed once their epoch is closed and no call left names it.
  size_t lastNaming = 0;
  bool named = false;
  if (owed_) {
    for (size_t i = 0; i < calls_.size(); ++i) {
      const Call& c = calls_[i];
      if (std::find(c.reads.begin(), c.reads.end(), owed_->epoch) != c.reads.end() ||
          std::find(c.writes.begin(), c.writes.end(), owed_->epoch) != c.writes.end())
        lastNaming = i, named = true;
    }
  }
  for (size_t i = 0; i < end; ++i) {
    Call& call = calls_[i];
    bool run = call.kind != Kind::kPixels;
    // Hidden in part by later draws, it is drawn only within what they leave.
    std::vector<std::array<int, 4>> visible;
    if (!run) {
      for (int64_t epoch : call.writes) run = run || EpochOf(epoch).live;
      const bool shown = run && !call.skip;
      run = shown && (call.hidden.empty() || VisibleOf(call, &visible));
      ++(run ? drawn_ : leftOut_);
      if (shown && (!run || !visible.empty())) ++partsHidden_;
    }
    if (owed_) {
      bool touches = call.op == Op::kUpdate && call.texture == owed_->surface;
      if (run && call.kind == Kind::kPixels) {
        touches = touches || call.straight;
        for (int64_t epoch : call.writes) touches = touches || epoch == owed_->epoch || BackEpoch(epoch);
        for (int64_t epoch : call.reads) touches = touches || epoch == owed_->epoch;
      }
      if ((call.op == Op::kDestroy && call.texture == owed_->surface) ||
          (EpochOf(owed_->epoch).closed && (!named || i > lastNaming)))
        owed_.reset();
      else if (touches)
        MakeOwed();
    }
    // A draw hidden in part goes within what is left of it.
    within_ = visible.empty() ? nullptr : &visible;
    // What the draws over the copy will touch, kept aside first.
    if (straight && i == plan.firstOver) inner_->StretchRect(nullptr, plan.owed.box.data(), scratch_, plan.owed.box.data(), false);
    if (!run) {
      if (call.unseen && !call.skip) call.unseen(inner_);
    } else if (!call.straight) {
      call.run(inner_);
    } else if (call.op == Op::kBindTarget0) {
      inner_->SetRenderTarget(0, nullptr);
    } else if (call.op == Op::kBindDepth) {
      inner_->SetDepthStencil(nullptr);
    } else if (call.op == Op::kCopy) {
      inner_->StretchRect(call.texture, call.hasFrom ? call.from.data() : nullptr, nullptr,
                          call.hasTo ? call.to.data() : nullptr, call.linear);
    } else {
      call.run(inner_);  // draws into what the binds above made the back buffer
    }
    within_ = nullptr;
  }
  if (straight) {
    owed_ = plan.owed;
    ++straights_;
  }
  calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(end));
  firstSerial_ += static_cast<int64_t>(end);
  keptBytes_ = 0;
  ForgetOldEpochs();
}

bool LazyDevice::PlanStraight(size_t end, Straight* plan) {
  if (depthUsed_) return false;
  int bw = 0, bh = 0;
  inner_->GetBackBufferSize(&bw, &bh);
  size_t copyAt = end;
  for (size_t i = end; i-- > 0;) {
    const Call& k = calls_[i];
    if (k.kind == Kind::kPixels && k.op == Op::kCopy && !k.dest && k.texture) {
      copyAt = i;
      break;
    }
  }
  if (copyAt == end) return false;
  const Call& copy = calls_[copyAt];
  VideoTexture* surface = copy.texture;
  auto facts = textures_.find(surface);
  if (facts == textures_.end() || !facts->second.renderTarget || facts->second.format != VFMT_A8R8G8B8) return false;
  if (facts->second.width != bw || facts->second.height != bh) return false;
  const auto whole = [&](bool given, const std::array<int, 4>& r) {
    return !given || (r[0] == 0 && r[1] == 0 && r[2] == bw && r[3] == bh);
  };
  if (!whole(copy.hasFrom, copy.from) || !whole(copy.hasTo, copy.to)) return false;
  if (copy.reads.size() != 1 || copy.writes.size() != 1 || !EpochOf(copy.writes[0]).live) return false;
  const int64_t epoch = copy.reads[0];
  const int64_t startSerial = EpochOf(epoch).startSerial;
  if (startSerial < firstSerial_ || static_cast<size_t>(startSerial - firstSerial_) >= copyAt) return false;
  const size_t start = static_cast<size_t>(startSerial - firstSerial_);
  size_t bind = SIZE_MAX;
  for (size_t i = start; i-- > 0;)
    if (calls_[i].op == Op::kBindTarget0) {
      bind = i;
      break;
    }
  if (bind == SIZE_MAX || calls_[bind].texture != surface) return false;
  const auto names = [](const std::vector<int64_t>& epochs, int64_t e) {
    return std::find(epochs.begin(), epochs.end(), e) != epochs.end();
  };
  const auto live = [&](const Call& k) {
    for (int64_t e : k.writes)
      if (EpochOf(e).live) return true;
    return false;
  };
  std::vector<size_t> straight{bind}, skip{copyAt};
  VideoTexture* bound = surface;
  for (size_t i = bind + 1; i < copyAt; ++i) {
    const Call& k = calls_[i];
    if ((k.op == Op::kUpdate || k.op == Op::kDestroy) && k.texture == surface) return false;
    if (k.kind == Kind::kPresent) return false;  // what it showed of the back buffer must stay shown
    if (k.op == Op::kBindTarget0) {
      bound = k.texture;
      if (k.texture == surface) straight.push_back(i);
    } else if (k.op == Op::kBindOther && k.texture) {
      return false;
    } else if (k.op == Op::kBindDepth && k.texture == surface) {
      straight.push_back(i);
    }
    if (k.kind != Kind::kPixels) continue;
    for (int64_t e : k.reads)
      if (e == epoch || BackEpoch(e)) return false;
    bool back = false;
    for (int64_t e : k.writes) back = back || BackEpoch(e);
    if (names(k.writes, epoch)) {
      if (k.writes.size() != 1) return false;
      straight.push_back(i);
    } else if (i < start) {
      if (live(k)) return false;  // into the surface before its clear, and seen
    } else if (back) {
      if (k.writes.size() != 1) return false;
      skip.push_back(i);  // the copy covers it
    }
  }
  // The inner device must be left bound as this device believes.
  if (bound == surface) return false;
  std::array<int, 4> box = {bw, bh, 0, 0};
  for (size_t i = copyAt + 1; i < end; ++i) {
    const Call& k = calls_[i];
    if ((k.op == Op::kBindTarget0 || k.op == Op::kUpdate || k.op == Op::kDestroy) && k.texture == surface) return false;
    if (k.kind != Kind::kPixels) continue;
    if (names(k.reads, epoch) || names(k.writes, epoch)) return false;
    bool back = false;
    for (int64_t e : k.writes) back = back || BackEpoch(e);
    if (!back || !live(k)) continue;
    if (k.writes.size() != 1 || !k.boxKnown) return false;
    if (plan->firstOver == SIZE_MAX) plan->firstOver = i;
    box[0] = std::min(box[0], k.box[0]), box[1] = std::min(box[1], k.box[1]);
    box[2] = std::max(box[2], k.box[2]), box[3] = std::max(box[3], k.box[3]);
  }
  const bool over = plan->firstOver != SIZE_MAX;
  // Keeping the area aside costs its pixels where the copy cost the whole back buffer's; past three
  // quarters of it, what is saved is too little for the copies the owed pixels may yet take.
  if (over && int64_t(box[2] - box[0]) * (box[3] - box[1]) * 4 > int64_t(bw) * bh * 3) return false;
  if (over) {
    if (scratch_ && (scratchSize_[0] != bw || scratchSize_[1] != bh)) inner_->DestroyTexture(scratch_), scratch_ = nullptr;
    if (!scratch_) {
      scratch_ = inner_->CreateTexture(bw, bh, VFMT_A8R8G8B8, true);
      scratchSize_[0] = bw, scratchSize_[1] = bh;
    }
    if (!scratch_) return false;
  }
  for (size_t i : straight) calls_[i].straight = true;
  for (size_t i : skip) calls_[i].skip = true;
  plan->copy = copyAt;
  plan->owed = Owed{surface, epoch, bw, bh, over, over ? box : std::array<int, 4>{0, 0, 0, 0}};
  return true;
}

void LazyDevice::MakeOwed() {
  const Owed o = *owed_;
  owed_.reset();
  const int whole[4] = {0, 0, o.width, o.height};
  inner_->StretchRect(nullptr, whole, o.surface, whole, false);
  if (o.aside) inner_->StretchRect(scratch_, o.box.data(), o.surface, o.box.data(), false);
  ++owedMade_;
}

bool LazyDevice::BackBox(const uint8_t* vertices, int count, const VideoVertexLayout& layout, std::array<int, 4>* box) const {
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  if (!UntransformedElements(layout, &position, &colour, &uv) || !position || position->type != VVT_FLOAT3) return false;
  if (!viewportKnown_) return false;
  std::vector<CoverPoint> points;
  std::vector<double> ws;
  if (!Project(vertices, count, layout, *position, &points, &ws)) return false;
  int bw = 0, bh = 0;
  inner_->GetBackBufferSize(&bw, &bh);
  const auto [x0, y0, x1, y1] = PointsBox(points);
  // Two pixels to spare, for a point's or a line's width and any rule for pixels on an edge; no
  // further than the viewport and the back buffer.
  const auto clamp = [](double v, int lo, int hi) { return static_cast<int>(std::max<double>(lo, std::min<double>(hi, v))); };
  const int lx = std::max(0, viewport_[0]), ly = std::max(0, viewport_[1]);
  const int hx = std::min(bw, viewport_[0] + viewport_[2]), hy = std::min(bh, viewport_[1] + viewport_[3]);
  if (hx <= lx || hy <= ly) return false;
  *box = {clamp(std::floor(x0) - 2, lx, hx), clamp(std::floor(y0) - 2, ly, hy), clamp(std::ceil(x1) + 2, lx, hx),
          clamp(std::ceil(y1) + 2, ly, hy)};
  return true;
}

void LazyDevice::ForgetOldEpochs() {
  // Only epochs a kept call or a texture still names have anything left to decide.
  std::unordered_set<int64_t> named{backEpoch_};
  if (owed_) named.insert(owed_->epoch);
  for (const auto& [texture, facts] : textures_) named.insert(facts.epoch);
  for (const Call& call : calls_) {
    named.insert(call.writes.begin(), call.writes.end());
    named.insert(call.reads.begin(), call.reads.end());
  }
  std::erase_if(epochs_, [&](const auto& entry) { return !named.count(entry.first); });
}

void LazyDevice::Flush() { HandOn(calls_.size()); }

bool LazyDevice::Reset(const VideoPresentParams& params) {
  Flush();
  // The back buffer goes with the reset: what a surface is owed from it is made first.
  if (owed_) MakeOwed();
  if (scratch_) inner_->DestroyTexture(scratch_), scratch_ = nullptr;
  const bool ok = inner_->Reset(params);
  // What the inner device's reset put back is not known here: until set again, the viewport covers
  // nothing whole and depth and stencil count as tested.
  viewportKnown_ = false;
  depthTest_ = stencilTest_ = true;
  renderStates_.clear();
  stage0Samplers_.clear();
  transforms_.clear();
  // The stage's modulation is no render state: a reset keeps it, as the devices behind this one do.
  EpochOf(backEpoch_).closed = true;
  backEpoch_ = NewEpoch();
  EpochOf(backEpoch_).back = true;
  return ok;
}

bool LazyDevice::BeginScene() {
  Keep([](VideoDevice* d) { d->BeginScene(); });
  return true;
}

void LazyDevice::EndScene() {
  Keep([](VideoDevice* d) { d->EndScene(); });
}

bool LazyDevice::Present() {
  if (presentsShown_) EpochOf(backEpoch_).seen = true;
  // What was shown keeps the colour it was cleared to. What the back buffer holds after a present
  // is the device's affair: its alpha is not counted on.
  EpochOf(backEpoch_).clearSerial = -1;
  EpochOf(backEpoch_).alphaFull = false;
  // The frame before this one is handed on: by now its targets' next clears, if any, are known.
  size_t previous = calls_.size();
  while (previous > 0 && calls_[previous - 1].kind != Kind::kPresent) --previous;
  calls_.push_back(Call{Kind::kPresent, [](VideoDevice* d) { d->Present(); }, {}, {}});
  HandOn(wholeFrames_ ? calls_.size() : previous);
  return true;
}

bool LazyDevice::SetRenderTarget(int slot, VideoTexture* target) {
  if (slot < 0 || slot >= Caps().maxRenderTargets || slot >= 4) return false;
  if (target) {
    auto it = textures_.find(target);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  targets_[slot] = target;
  Keep([slot, target](VideoDevice* d) { d->SetRenderTarget(slot, target); });
  calls_.back().op = slot == 0 ? Op::kBindTarget0 : Op::kBindOther;
  calls_.back().texture = target;
  return true;
}

VideoTexture* LazyDevice::GetRenderTarget(int slot) { return slot >= 0 && slot < 4 ? targets_[slot] : nullptr; }

bool LazyDevice::SetDepthStencil(VideoTexture* owner) {
  if (owner) {
    auto it = textures_.find(owner);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  depthOwner_ = owner;
  Keep([owner](VideoDevice* d) { d->SetDepthStencil(owner); });
  calls_.back().op = Op::kBindDepth;
  calls_.back().texture = owner;
  return true;
}

void LazyDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
  viewportKnown_ = true;
  Keep([=](VideoDevice* d) { d->SetViewport(x, y, width, height, minZ, maxZ); });
}

void LazyDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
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
  // Left out, a clear still clears depth and stencil, which later draws may test.
  std::function<void(VideoDevice*)> unseen;
  if (flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)) {
    const uint32_t rest = flags & ~uint32_t(VCLEAR_TARGET);
    unseen = [=](VideoDevice* d) { d->Clear(rest, colour, z, stencil); };
  }
  const int64_t serial = NextSerial();
  KeepPixels([=](VideoDevice* d) { d->Clear(flags, colour, z, stencil); }, std::move(unseen),
             !(flags & VCLEAR_TARGET) || opaque);
  for (int slot = 0; slot < 4; ++slot)
    if (wholeSlots[slot] && opaque) EpochOf(CurrentEpoch(targets_[slot])).alphaFull = true;
  if (whole && !targets_[1] && !targets_[2] && !targets_[3] && serial >= firstSerial_) {
    Epoch& e = EpochOf(CurrentEpoch(targets_[0]));
    e.clearSerial = serial, e.clearFlags = flags, e.clearColour = colour, e.clearZ = z, e.clearStencil = stencil;
  }
}

void LazyDevice::StartEpoch(VideoTexture* target) {
  int64_t& epoch = CurrentEpoch(target);
  EpochOf(epoch).closed = true;
  epoch = NewEpoch();
  Epoch& e = EpochOf(epoch);
  e.back = !target;
  e.startSerial = NextSerial();
}

bool LazyDevice::RenderState(uint32_t state, uint32_t* value) const {
  auto it = renderStates_.find(state);
  if (it == renderStates_.end()) return false;
  *value = it->second;
  return true;
}

namespace {
bool AlphaTestPassesOpaque(uint32_t func, uint32_t ref) {
  switch (func) {
    case VCMP_NEVER: return false;
    case VCMP_LESS: return 255 < ref;
    case VCMP_EQUAL: return ref == 255;
    case VCMP_LESSEQUAL: return 255 <= ref;
    case VCMP_GREATER: return 255 > ref;
    case VCMP_NOTEQUAL: return ref != 255;
    default: return true;
  }
}
// A source factor that reads nothing of the target.
bool SourceFactorOwn(uint32_t f) {
  return f == VBLEND_ZERO || f == VBLEND_ONE || f == VBLEND_SRCCOLOR || f == VBLEND_INVSRCCOLOR ||
         f == VBLEND_SRCALPHA || f == VBLEND_INVSRCALPHA;
}
}  // namespace

LazyDevice::Hiding LazyDevice::HidesTarget(int primitiveType, const uint8_t* vertices, int count,
                                           const VideoVertexLayout& layout, std::array<int, 4>* part) {
  if (primitiveType < VPT_TRIANGLELIST || shader_ || targets_[1] || targets_[2] || targets_[3]) return Hiding::kNone;
  if (depthTest_ || stencilTest_) return Hiding::kNone;
  if (EpochOf(CurrentEpoch(targets_[0])).depthTouched) return Hiding::kNone;
  if (!StateIs(VRS_FILLMODE, VFILL_SOLID) || !StateIs(VRS_CULLMODE, VCULL_NONE) || !StateIs(VRS_COLORWRITEENABLE, 15))
    return Hiding::kNone;
  uint32_t blend = 0, test = 0;
  if (!RenderState(VRS_ALPHABLENDENABLE, &blend) || !RenderState(VRS_ALPHATESTENABLE, &test)) return Hiding::kNone;
  bool opaqueAlpha = false;  // the result holds only where the source's alpha is one
  if (blend) {
    uint32_t src = 0, dest = 0;
    if (!RenderState(VRS_SRCBLEND, &src) || !RenderState(VRS_DESTBLEND, &dest) || !SourceFactorOwn(src)) return Hiding::kNone;
    if (dest == VBLEND_INVSRCALPHA) opaqueAlpha = true;
    else if (dest != VBLEND_ZERO) return Hiding::kNone;
  }
  if (test) {
    uint32_t func = 0, ref = 0;
    if (!RenderState(VRS_ALPHAFUNC, &func) || !RenderState(VRS_ALPHAREF, &ref)) return Hiding::kNone;
    if (func != VCMP_ALWAYS) {
      if (!AlphaTestPassesOpaque(func, ref)) return Hiding::kNone;
      opaqueAlpha = true;
    }
  }
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  if (!UntransformedElements(layout, &position, &colour, &uv)) return Hiding::kNone;
  if (!position || position->type != VVT_FLOAT3) return Hiding::kNone;
  if (colour && colour->type != VVT_COLOUR) return Hiding::kNone;
  VideoTexture* texture = nullptr;
  if (auto it = stageTextures_.find(0); it != stageTextures_.end()) texture = it->second;
  if (texture && (!uv || uv->type != VVT_FLOAT2)) return Hiding::kNone;
  std::vector<CoverPoint> points;
  std::vector<double> ws;
  if (!Project(vertices, count, layout, *position, &points, &ws)) return Hiding::kNone;
  // A part it may hide: the viewport's within its box a pixel in from each side. Whole or in part,
  // what a cover hides is at least an eighth of the target, so most draws (sprites) end here.
  int tw = 0, th = 0;
  if (!TargetSize(targets_[0], &tw, &th)) return Hiding::kNone;
  const std::array<double, 4> box = PointsBox(points);
  const Rect r = {std::max({static_cast<int>(std::ceil(box[0])) + 1, viewport_[0], 0}),
                  std::max({static_cast<int>(std::ceil(box[1])) + 1, viewport_[1], 0}),
                  std::min({static_cast<int>(std::floor(box[2])) - 1, viewport_[0] + viewport_[2], tw}),
                  std::min({static_cast<int>(std::floor(box[3])) - 1, viewport_[1] + viewport_[3], th})};
  if (int64_t(r[2] - r[0]) * (r[3] - r[1]) * 8 < int64_t(tw) * th) return Hiding::kNone;
  auto vertex = [&](int i) { return vertices + static_cast<size_t>(layout.stride) * i; };
  // Whether the draw leaves nothing of the target visible in the rectangle (x0, y0, x1, y1).
  const auto hides = [&](const double rect[4]) {
    // A pixel to spare all round, whatever the renderer's rule for pixels on an edge.
    const auto holding = Cover_Find(points, primitiveType, static_cast<float>(rect[0] - 1), static_cast<float>(rect[1] - 1),
                                    static_cast<float>(rect[2] + 1), static_cast<float>(rect[3] + 1));
    if (holding.empty()) return false;
    if (!opaqueAlpha) return true;
    // Only the holding triangles need an opaque source: whatever else the draw holds lies over them
    // or under them, within the draw.
    for (const auto& t : holding)
      for (int i : t)
        if (colour && vertex(i)[colour->offset + 3] != 0xFF) return false;
    if (!texture) return true;
    auto it = textures_.find(texture);
    if (it == textures_.end() || !it->second.opacity) return false;
    const TextureFacts& facts = it->second;
    int box[4];
    if (!SampledTexels(holding, points, ws, vertices, layout, *uv, facts.width, facts.height, box, rect)) return false;
    return facts.opacity->AllOpaque(box[0], box[1], box[2], box[3]);
  };
  const double viewport[4] = {double(viewport_[0]), double(viewport_[1]), double(viewport_[0]) + viewport_[2],
                              double(viewport_[1]) + viewport_[3]};
  if (ViewportCoversWhole(targets_[0]) && hides(viewport)) return Hiding::kWhole;
  // Else one quad may hide that part.
  if (count > 6 || IsEmpty(r)) return Hiding::kNone;
  const double rect[4] = {double(r[0]), double(r[1]), double(r[2]), double(r[3])};
  if (!hides(rect)) return Hiding::kNone;
  *part = r;
  return Hiding::kPart;
}

namespace {
// Where the vertices land through the product of the transforms `m` and the viewport, in pixels,
// and their clip w; false when one lies behind the eye or past the depth range.
bool ProjectBy(const float m[16], const int viewport[4], const uint8_t* vertices, int count, const VideoVertexLayout& layout,
               const VideoVertexElement& position, std::vector<CoverPoint>* points, std::vector<double>* ws) {
  points->clear(), ws->clear();
  points->reserve(count);
  ws->reserve(count);
  const double vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
  for (int i = 0; i < count; ++i) {
    float p[3];
    std::memcpy(p, vertices + static_cast<size_t>(layout.stride) * i + position.offset, sizeof p);
    const double cx = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
    const double cy = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
    const double cz = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
    const double cw = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
    // In front of the eye and within the depth range, so no clip plane cuts it.
    if (!(cw > 0) || cz < 0 || cz > cw) return false;
    points->push_back(CoverPoint{static_cast<float>(vx + (cx / cw + 1) * 0.5 * vw),
                                 static_cast<float>(vy + (1 - cy / cw) * 0.5 * vh)});
    ws->push_back(cw);
  }
  return true;
}
}  // namespace

bool LazyDevice::Transform(float m[16]) const {
  auto world = transforms_.find(VTS_WORLD), view = transforms_.find(VTS_VIEW), projection = transforms_.find(VTS_PROJECTION);
  if (world == transforms_.end() || view == transforms_.end() || projection == transforms_.end()) return false;
  float wv[16];
  Video_MultiplyMatrices(wv, world->second.data(), view->second.data());
  Video_MultiplyMatrices(m, wv, projection->second.data());
  return true;
}

bool LazyDevice::Project(const uint8_t* vertices, int count, const VideoVertexLayout& layout,
                         const VideoVertexElement& position, std::vector<CoverPoint>* points,
                         std::vector<double>* ws) const {
  float m[16];
  return Transform(m) && ProjectBy(m, viewport_, vertices, count, layout, position, points, ws);
}

bool LazyDevice::SampledTexels(const std::vector<std::array<int, 3>>& holding, const std::vector<CoverPoint>& points,
                               const std::vector<double>& ws, const uint8_t* vertices, const VideoVertexLayout& layout,
                               const VideoVertexElement& uv, int width, int height, int box[4],
                               const double* rect) const {
  const double vx = rect ? rect[0] : viewport_[0], vy = rect ? rect[1] : viewport_[1];
  const double vw = rect ? rect[2] - rect[0] : viewport_[2], vh = rect ? rect[3] - rect[1] : viewport_[3];
  // The coordinates the target's pixels sample: under a flat projection each triangle's are an
  // affine function of the pixel position, so those at the viewport's corners bound them; else the
  // triangles' own vertices do.
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  auto take = [&](double u, double v) {
    u0 = std::min(u0, float(u)), u1 = std::max(u1, float(u)), v0 = std::min(v0, float(v)), v1 = std::max(v1, float(v));
  };
  for (const auto& t : holding) {
    float tc[3][2];
    for (int k = 0; k < 3; ++k)
      std::memcpy(tc[k], vertices + static_cast<size_t>(layout.stride) * t[k] + uv.offset, sizeof tc[k]);
    const CoverPoint &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
    const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    const bool flat = ws[t[0]] == ws[t[1]] && ws[t[1]] == ws[t[2]];
    if (!flat || std::abs(area) < 1e-6) {
      for (auto& q : tc) take(q[0], q[1]);
      continue;
    }
    for (double x : {vx, vx + vw})
      for (double y : {vy, vy + vh}) {
        const double lb = ((x - a.x) * (double(c.y) - a.y) - (y - a.y) * (double(c.x) - a.x)) / area;
        const double lc = ((double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x)) / area;
        const double la = 1 - lb - lc;
        take(la * tc[0][0] + lb * tc[1][0] + lc * tc[2][0], la * tc[0][1] + lb * tc[1][1] + lc * tc[2][1]);
      }
  }
  // Every texel a sample within that range may take, a filter's neighbour included; past an edge
  // only a clamped address stays within the texture.
  const int x0 = static_cast<int>(std::floor(u0 * width - 0.5)), x1 = static_cast<int>(std::floor(u1 * width + 0.5)) + 1;
  const int y0 = static_cast<int>(std::floor(v0 * height - 0.5)), y1 = static_cast<int>(std::floor(v1 * height + 0.5)) + 1;
  auto clamped = [&](uint32_t sampler) {
    auto s = stage0Samplers_.find(sampler);
    return s != stage0Samplers_.end() && s->second == VTADDRESS_CLAMP;
  };
  if ((x0 < 0 || x1 > width) && !clamped(VSS_ADDRESSU)) return false;
  if ((y0 < 0 || y1 > height) && !clamped(VSS_ADDRESSV)) return false;
  box[0] = std::clamp(x0, 0, width - 1), box[1] = std::clamp(y0, 0, height - 1);
  box[2] = std::clamp(x1, box[0] + 1, width), box[3] = std::clamp(y1, box[1] + 1, height);
  return true;
}

namespace {
// A blend factor of those a flat layer may use, in steps of 1/255, from the source's alpha.
bool FlatFactor(uint32_t f) { return f == VBLEND_ZERO || f == VBLEND_ONE || f == VBLEND_SRCALPHA || f == VBLEND_INVSRCALPHA; }
double Factor(uint32_t f, double sourceAlpha) {
  switch (f) {
    case VBLEND_ZERO: return 0;
    case VBLEND_ONE: return 255;
    case VBLEND_SRCALPHA: return sourceAlpha;
    default: return 255 - sourceAlpha;
  }
}
int Round8(double v) { return static_cast<int>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5)); }
// One channel of the blend of texel `t` times vertex colour `c` (alpha `ta` times `ca`) onto `d`,
// all in steps of 1/255. Renderers differ in where they round: `stages` rounds the modulated
// source and each product to a step, else only the sum is.
int BlendChannel(bool stages, bool modulate, int t, int c, int ta, int ca, int d, uint32_t fs, uint32_t fd) {
  double s = modulate ? t * c / 255.0 : t, sa = modulate ? ta * ca / 255.0 : ta;
  if (!stages) return Round8(s * Factor(fs, sa) / 255 + d * Factor(fd, sa) / 255);
  s = Round8(s), sa = Round8(sa);
  return std::min(255, Round8(s * Factor(fs, sa) / 255) + Round8(d * Factor(fd, sa) / 255));
}
}  // namespace

bool LazyDevice::KeepsFullAlpha() const {
  uint32_t mask = 0, src = 0, dest = 0;
  if (RenderState(VRS_COLORWRITEENABLE, &mask) && !(mask & 8)) return true;
  if (!StateIs(VRS_ALPHABLENDENABLE, 1) || !RenderState(VRS_SRCBLEND, &src) || !RenderState(VRS_DESTBLEND, &dest)) return false;
  // The "both" source factors set the destination's too.
  return dest == VBLEND_ONE && src != VBLEND_BOTHSRCALPHA && src != VBLEND_BOTHINVSRCALPHA;
}

bool LazyDevice::TargetAlphaFull() const {
  if (targets_[1] || targets_[2] || targets_[3]) return false;
  int64_t epoch = backEpoch_;
  if (targets_[0]) {
    auto it = textures_.find(targets_[0]);
    if (it == textures_.end()) return false;
    epoch = it->second.epoch;
  }
  auto e = epochs_.find(epoch);
  return e != epochs_.end() && e->second.alphaFull;
}

bool LazyDevice::ChangesNoPixel(const uint8_t* vertices, int count, const VideoVertexLayout& layout) const {
  // Depth and stencil stay as they were only with depth writes and stencil off; fog and lighting
  // would change the source's colour.
  if (shader_ || stencilTest_ || (depthTest_ && !StateIs(VRS_ZWRITEENABLE, 0))) return false;
  if (!StateIs(VRS_LIGHTING, 0) || !StateIs(VRS_FOGENABLE, 0) || !StateIs(VRS_ALPHABLENDENABLE, 1)) return false;
  uint32_t src = 0, dest = 0;
  if (!RenderState(VRS_SRCBLEND, &src) || !RenderState(VRS_DESTBLEND, &dest)) return false;
  if (src == VBLEND_BOTHSRCALPHA) src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
  auto texture = stageTextures_.find(0);
  // A texel is at most one, so the vertices' colours bound the source only when they modulate it.
  if (texture != stageTextures_.end() && texture->second && modulate_ != 1) return false;
  int most[4] = {255, 255, 255, 255};  // blue, green, red, alpha; no colour is white
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage != VVU_COLOUR) continue;
    if (e.type != VVT_COLOUR) return false;
    std::fill(most, most + 4, 0);
    for (int v = 0; v < count; ++v)
      for (int ch = 0; ch < 4; ++ch)
        most[ch] = std::max<int>(most[ch], vertices[static_cast<size_t>(layout.stride) * v + e.offset + ch]);
    break;
  }
  if (src == VBLEND_SRCALPHA && dest == VBLEND_INVSRCALPHA) return most[3] == 0;
  // Added to a target whose every alpha is one, a source of no colour (the vertices black, times
  // any texel) changes nothing: each colour channel gains zero times its factor, and the alpha, the
  // target's one plus the source's share, stays clamped at one.
  if (dest == VBLEND_ONE && src != VBLEND_BOTHINVSRCALPHA && most[0] == 0 && most[1] == 0 && most[2] == 0 &&
      TargetAlphaFull())
    return true;
  if (src == VBLEND_SRCALPHA && dest == VBLEND_ONE) {
    // Each channel, alpha too, adds colour times alpha: under half a step, it rounds away.
    for (int ch = 0; ch < 4; ++ch)
      if (most[ch] * most[3] > 127) return false;
    return true;
  }
  if (src == VBLEND_ONE && dest == VBLEND_ONE) return std::max({most[0], most[1], most[2], most[3]}) == 0;
  return false;
}

namespace {
// The cells a blended draw is kept or left out by: the rasteriser's own tiles, so a cell left out
// is work it does not start.
constexpr int kCell = 64;
// The most rectangles a cut draw is handed on with: each is the draw's triangles set up again.
constexpr int kMostCellRects = 16;
// How far a rasteriser's snapping of the corners may move a pixel's sample (in pixels), and its
// interpolation of the coordinates what they sample (in texels).
constexpr double kPixelSlack = 1.0 / 16, kTexelSlack = 1.0 / 64;
// The most pieces a draw's quads are cut into, and the least a piece spans on the target: each
// piece is two more triangles to set up.
constexpr int kMostPieces = 16384;
constexpr double kPieceMinPixels = 8;
// How far a piece's corner may land from where its quad puts its coordinates, in pixels.
constexpr double kPieceSlack = 1.0 / 256;

// The texel spans [a0, a1) along one axis of a texture `size` texels wide that a sample in it may
// read: clamped to the edge, or wrapped round (at most two spans). 0: not known.
int TexelSpans(int a0, int a1, int size, uint32_t address, std::array<int, 4>* out) {
  if (a0 >= 0 && a1 <= size) {
    (*out)[0] = a0, (*out)[1] = a1;
    return 1;
  }
  if (address == VTADDRESS_CLAMP) {
    (*out)[0] = std::clamp(a0, 0, size - 1), (*out)[1] = std::clamp(a1, (*out)[0] + 1, size);
    return 1;
  }
  if (address != VTADDRESS_WRAP) return 0;
  if (a1 - a0 >= size) {
    (*out)[0] = 0, (*out)[1] = size;
    return 1;
  }
  const int start = ((a0 % size) + size) % size, end = start + (a1 - a0);
  (*out)[0] = start, (*out)[1] = std::min(end, size);
  if (end <= size) return 1;
  (*out)[2] = 0, (*out)[3] = end - size;
  return 2;
}
}  // namespace

bool LazyDevice::WeighingOf(int primitiveType, int count, const VideoVertexLayout& layout, Weighing* out) const {
  if (primitiveType != VPT_TRIANGLELIST || count < 3 || shader_ || !viewportKnown_) return false;
  if (targets_[1] || targets_[2] || targets_[3]) return false;
  // Depth and stencil stay as they were, and the source is the texel times the vertices' colour (or
  // the texel alone) with no fog or light, so a texel of zero alpha gives a source alpha of zero:
  // blended over, the target keeps every bit (times one, plus zero); added by its alpha, it adds zero.
  if (stencilTest_ || (depthTest_ && !StateIs(VRS_ZWRITEENABLE, 0))) return false;
  if (!StateIs(VRS_LIGHTING, 0) || !StateIs(VRS_FOGENABLE, 0) || !StateIs(VRS_ALPHABLENDENABLE, 1) ||
      !StateIs(VRS_FILLMODE, VFILL_SOLID) || modulate_ < 0)
    return false;
  uint32_t src = 0, dest = 0;
  if (!RenderState(VRS_SRCBLEND, &src) || !RenderState(VRS_DESTBLEND, &dest)) return false;
  if (src == VBLEND_BOTHSRCALPHA) src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
  if (src != VBLEND_SRCALPHA || (dest != VBLEND_INVSRCALPHA && dest != VBLEND_ONE)) return false;
  VideoTexture* texture = nullptr;
  for (const auto& [stage, t] : stageTextures_) {
    if (stage == 0) texture = t;
    else if (t) return false;
  }
  if (!texture) return false;
  auto found = textures_.find(texture);
  if (found == textures_.end() || !found->second.opacity) return false;
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  if (!UntransformedElements(layout, &position, &colour, &uv)) return false;
  if (!position || position->type != VVT_FLOAT3 || !uv || uv->type != VVT_FLOAT2) return false;
  if (colour && colour->type != VVT_COLOUR) return false;
  if (!Transform(out->transform.data())) return false;
  int tw = 0, th = 0;  // the target
  if (!TargetSize(targets_[0], &tw, &th)) return false;
  // The pixels the draw can reach: the viewport's within the target.
  out->area = {std::max(0, viewport_[0]), std::max(0, viewport_[1]), std::min(tw, viewport_[0] + viewport_[2]),
               std::min(th, viewport_[1] + viewport_[3])};
  if (out->area[2] <= out->area[0] || out->area[3] <= out->area[1]) return false;
  std::copy(viewport_, viewport_ + 4, out->viewport.begin());
  out->mask = found->second.opacity;
  const auto sampler = [&](uint32_t type) {
    auto s = stage0Samplers_.find(type);
    return s == stage0Samplers_.end() ? 0u : s->second;
  };
  out->addressU = sampler(VSS_ADDRESSU), out->addressV = sampler(VSS_ADDRESSV);
  out->position = *position, out->uv = *uv;
  out->hasColour = colour != nullptr;
  if (colour) out->colour = *colour;
  out->added = dest == VBLEND_ONE && modulate_ == 1;
  return true;
}

LazyDevice::Cells LazyDevice::Weigh(const Weighing& weighing, const uint8_t* vertices, int count,
                                    const VideoVertexLayout& layout, std::vector<std::array<int, 4>>* rects,
                                    std::vector<uint8_t>* pieces) {
  rects->clear();
  if (pieces) pieces->clear();
  const OpacityMask& mask = *weighing.mask;
  const VideoVertexElement* const position = &weighing.position;
  const VideoVertexElement* const colour = weighing.hasColour ? &weighing.colour : nullptr;
  const VideoVertexElement* const uv = &weighing.uv;
  const auto project = [&](const uint8_t* v, int n, std::vector<CoverPoint>* out, std::vector<double>* outW) {
    return ProjectBy(weighing.transform.data(), weighing.viewport.data(), v, n, layout, *position, out, outW);
  };
  std::vector<CoverPoint> points;
  std::vector<double> ws;
  if (!project(vertices, count, &points, &ws)) return Cells::kWhole;
  const int ax0 = weighing.area[0], ay0 = weighing.area[1], ax1 = weighing.area[2], ay1 = weighing.area[3];
  const int cx0 = ax0 / kCell, cy0 = ay0 / kCell, cx1 = (ax1 + kCell - 1) / kCell, cy1 = (ay1 + kCell - 1) / kCell;
  const int across = cx1 - cx0, down = cy1 - cy0;
  // Each cell: 0 untouched, 1 touched by nothing that can change it, 2 kept.
  std::vector<uint8_t> cells(static_cast<size_t>(across) * down, 0);
  const auto cell = [&](int i, int j) -> uint8_t& { return cells[static_cast<size_t>(j - cy0) * across + (i - cx0)]; };
  // The cells [i0, i1) x [j0, j1) that pixels from x0 to x1 and y0 to y1 lie in, within the area.
  const auto cellsOf = [&](double x0, double y0, double x1, double y1, int range[4]) {
    x0 = std::max(x0, double(ax0)), y0 = std::max(y0, double(ay0));
    x1 = std::min(x1, double(ax1)), y1 = std::min(y1, double(ay1));
    if (!(x1 > x0 && y1 > y0)) return false;
    range[0] = static_cast<int>(std::floor(x0)) / kCell, range[1] = static_cast<int>(std::floor(y0)) / kCell;
    range[2] = (static_cast<int>(std::ceil(x1)) + kCell - 1) / kCell, range[3] = (static_cast<int>(std::ceil(y1)) + kCell - 1) / kCell;
    range[2] = std::min(range[2], cx1), range[3] = std::min(range[3], cy1);
    return range[2] > range[0] && range[3] > range[1];
  };
  // The cells pixels from x0 to x1 and y0 to y1 lie in are kept, a pixel to spare for any rule for
  // pixels on an edge.
  const auto keepRect = [&](double x0, double y0, double x1, double y1) {
    int r[4];
    if (!cellsOf(x0 - 1, y0 - 1, x1 + 1, y1 + 1, r)) return;
    for (int j = r[1]; j < r[3]; ++j)
      for (int i = r[0]; i < r[2]; ++i) cell(i, j) = 2;
  };
  // Every cell the box of triangle `first` touches.
  const auto keepBox = [&](int first) {
    const auto [x0, y0, x1, y1] = PointsBox(std::span(points).subspan(first, 3));
    keepRect(x0, y0, x1, y1);
  };
  const int pw = mask.Width(), ph = mask.Height();
  const uint32_t addressU = weighing.addressU, addressV = weighing.addressV;
  // Every texel a sample with coordinates in [u0, u1] x [v0, v1] may read is of alpha zero.
  // The spans of texels of a page `size` wide that a sample with a coordinate in [a0, a1] may read
  // (see TexelSpans); 0 when not known.
  const auto spansOf = [&](double a0, double a1, int size, uint32_t address, std::array<int, 4>* out) {
    if (a0 > a1) std::swap(a0, a1);
    const double t0 = std::floor(a0 * size - 0.5 - kTexelSlack), t1 = std::floor(a1 * size + 0.5 + kTexelSlack) + 1;
    // Past a few pages' widths a sample is no longer known to the texel.
    const double far = 1 << 20;
    if (!(std::abs(t0) < far && std::abs(t1) < far)) return 0;
    return TexelSpans(static_cast<int>(t0), static_cast<int>(t1), size, address, out);
  };
  const auto clearBetween = [&](double u0, double v0, double u1, double v1) {
    std::array<int, 4> xs{}, ys{};
    const int nx = spansOf(u0, u1, pw, addressU, &xs), ny = spansOf(v0, v1, ph, addressV, &ys);
    if (!nx || !ny) return false;
    for (int a = 0; a < nx; ++a)
      for (int b = 0; b < ny; ++b)
        if (!mask.AllClear(xs[2 * a], ys[2 * b], xs[2 * a + 1], ys[2 * b + 1])) return false;
    return true;
  };
  const size_t stride = static_cast<size_t>(layout.stride);
  const auto at = [&](int i) { return vertices + stride * static_cast<size_t>(i); };
  const auto uvOf = [&](int i, float out[2]) { std::memcpy(out, at(i) + uv->offset, 2 * sizeof(float)); };
  // The list handed on when a quad is cut into pieces: the pieces in the quad's place, every other
  // triangle as it was, begun only at the first quad cut (most draws have none). Only a layout of a
  // position, one colour and the coordinates is cut, so a piece's vertex holds nothing that is not
  // interpolated or the same at every corner.
  const bool cuttable = pieces && layout.count == (colour ? 3 : 2);
  std::vector<uint8_t> list;
  bool listing = false, cut = false;
  const auto beginList = [&](int t) {
    if (!listing) list.assign(vertices, at(t)), listing = true;
  };
  int piecesLeft = kMostPieces;
  const auto emit = [&](const uint8_t* vertex) { list.insert(list.end(), vertex, vertex + stride); };
  // What cutting a quad works in, kept from one quad of the draw to the next so that cutting one
  // allocates nothing new.
  struct Run {
    int i0, i1, j0, j1;
  };
  std::vector<float> us, vs;
  std::vector<uint8_t> keep, probes, v00, v10, v01, v11;
  std::array<std::vector<uint64_t>, 2> clearRows;
  std::array<std::vector<uint8_t>, 2> peakRows;
  std::vector<std::array<int, 4>> columns;
  std::vector<int> columnSpans, rowStart, top, bottom;
  std::vector<Run> runs, open, rowRuns;
  std::vector<CoverPoint> landed;
  std::vector<double> landedW;
  // Two triangles from `t` on that halve a parallelogram of one w over one rectangle of coordinates,
  // of one colour: cut into a grid of that rectangle (lines a power of two of texels apart, at least
  // kPieceMinPixels across on the target), of which only the pieces that may sample a texel that is
  // not clear are handed on, in the quad's place. False: not such a quad, or too many pieces.
  const auto cutQuad = [&](int t) {
    for (int k = 1; k < 6; ++k)
      if (ws[t + k] != ws[t]) return false;
    if (colour)
      for (int k = 1; k < 6; ++k)
        if (std::memcmp(at(t + k) + colour->offset, at(t) + colour->offset, 4) != 0) return false;
    float tc[6][2];
    for (int k = 0; k < 6; ++k) uvOf(t + k, tc[k]);
    float su0 = tc[0][0], su1 = tc[0][0], sv0 = tc[0][1], sv1 = tc[0][1];
    for (const auto& q : tc) su0 = std::min(su0, q[0]), su1 = std::max(su1, q[0]), sv0 = std::min(sv0, q[1]), sv1 = std::max(sv1, q[1]);
    if (!(su1 > su0 && sv1 > sv0)) return false;
    // Corner c of the rectangle: bit 0 at the highest u, bit 1 at the highest v.
    int corner[4] = {-1, -1, -1, -1}, missing[2] = {0, 0};
    for (int k = 0; k < 6; ++k) {
      if ((tc[k][0] != su0 && tc[k][0] != su1) || (tc[k][1] != sv0 && tc[k][1] != sv1)) return false;
      const int c = (tc[k][0] == su1 ? 1 : 0) | (tc[k][1] == sv1 ? 2 : 0);
      if (corner[c] >= 0 && std::memcmp(at(corner[c]), at(t + k), stride) != 0) return false;
      corner[c] = t + k;
      missing[k / 3] |= 1 << c;
    }
    for (int c : corner)
      if (c < 0) return false;
    // Each triangle three corners, the one each lacks opposite the other's: halves along a diagonal.
    for (int& m : missing) {
      m = 15 & ~m;
      if (m == 0 || (m & (m - 1))) return false;
    }
    if ((missing[0] | missing[1]) != 9 && (missing[0] | missing[1]) != 6) return false;
    // Each coordinate of its corners a function of u alone or of v alone: then so is each of every
    // piece's, to the bit (see `point`). With its edges along the target's rows and columns too, the
    // pieces are rectangles, and a line of the grid lies on one row or column of the target however
    // many pieces end on it. Turned by any other angle, a corner partway along another run's edge
    // may land a rounding off it, leaving a crack or a pixel drawn twice: that edge then goes
    // through the corner too (see `edge`), so runs that meet share every corner, to the bit.
    const CoverPoint s[4] = {points[corner[0]], points[corner[1]], points[corner[2]], points[corner[3]]};
    const bool upright = s[0].y == s[1].y && s[2].y == s[3].y && s[0].x == s[2].x && s[1].x == s[3].x;
    const bool turned = s[0].x == s[1].x && s[2].x == s[3].x && s[0].y == s[2].y && s[1].y == s[3].y;
    const bool square = upright || turned;
    // A small quad, a glyph or a sprite, saves too few pixels for its pieces' triangles.
    if (std::abs((double(s[1].x) - s[0].x) * (double(s[2].y) - s[0].y) - (double(s[1].y) - s[0].y) * (double(s[2].x) - s[0].x)) <
        kCell * kCell)
      return false;
    float p[4][3];
    for (int c = 0; c < 4; ++c) std::memcpy(p[c], at(corner[c]) + position->offset, sizeof p[c]);
    for (int k = 0; k < 3; ++k)
      if (!(p[0][k] == p[2][k] && p[1][k] == p[3][k]) && !(p[0][k] == p[1][k] && p[2][k] == p[3][k])) return false;
    // The target's pixel from the coordinates, and back.
    const double du = double(su1) - su0, dv = double(sv1) - sv0;
    const double jxu = (double(s[1].x) - s[0].x) / du, jyu = (double(s[1].y) - s[0].y) / du;
    const double jxv = (double(s[2].x) - s[0].x) / dv, jyv = (double(s[2].y) - s[0].y) / dv;
    const double det = jxu * jyv - jxv * jyu;
    if (!(std::abs(det * du * dv) > 1e-3)) return false;
    const double uX = jyv / det, uY = -jxv / det, vX = -jyu / det, vY = jxu / det;
    // Where the quad puts the grid's corner (a, b) on the target.
    const auto onTarget = [&](int a, int b) {
      return std::array<double, 2>{s[0].x + jxu * (us[a] - su0) + jxv * (vs[b] - sv0), s[0].y + jyu * (us[a] - su0) + jyv * (vs[b] - sv0)};
    };
    // Each triangle's turn as the rectangle's corners go round: the pieces turn the same way.
    const auto turn = [&](int first) {
      const float(*q)[2] = tc + first;
      return (double(q[1][0]) - q[0][0]) * (double(q[2][1]) - q[0][1]) - (double(q[1][1]) - q[0][1]) * (double(q[2][0]) - q[0][0]);
    };
    const double turnA = turn(0), turnB = turn(3);
    if (turnA == 0 || (turnA > 0) != (turnB > 0)) return false;
    // The part of the rectangle over the target, a pixel to spare.
    double lu0 = 1e300, lu1 = -1e300, lv0 = 1e300, lv1 = -1e300;
    for (double x : {ax0 - 1.0, ax1 + 1.0})
      for (double y : {ay0 - 1.0, ay1 + 1.0}) {
        const double u = su0 + uX * (x - s[0].x) + uY * (y - s[0].y), v = sv0 + vX * (x - s[0].x) + vY * (y - s[0].y);
        lu0 = std::min(lu0, u), lu1 = std::max(lu1, u), lv0 = std::min(lv0, v), lv1 = std::max(lv1, v);
      }
    lu0 = std::max(lu0, double(su0)), lu1 = std::min(lu1, double(su1));
    lv0 = std::max(lv0, double(sv0)), lv1 = std::min(lv1, double(sv1));
    if (!(lu1 > lu0 && lv1 > lv0)) {  // nothing of it on the target
      beginList(t);
      return true;
    }
    // The lines of the grid along one axis, from `lo` to `hi` of [r0, r1]: the ends as they are
    // when they are the rectangle's own.
    const auto lines = [&](double lo, double hi, float r0, float r1, int size, double pixelsPerTexel, double least,
                           std::vector<float>* out) {
      double step = 8;
      while (step * pixelsPerTexel < least && step < 4 * size) step *= 2;
      out->clear();
      out->push_back(lo <= r0 ? r0 : static_cast<float>(lo));
      for (double k = std::floor(lo * size / step) + 1; k * step / size < hi; ++k) {
        const float f = static_cast<float>(k * step / size);
        if (f > out->back() && f < (hi >= r1 ? r1 : static_cast<float>(hi))) out->push_back(f);
        if (out->size() > static_cast<size_t>(kMostPieces) + 1) break;
      }
      const float end = hi >= r1 ? r1 : static_cast<float>(hi);
      if (end > out->back()) out->push_back(end);
      return out->size() >= 2;
    };
    // Coarser while the draw's pieces would be too many.
    for (double least = kPieceMinPixels;; least *= 2) {
      if (least > 1024) return false;
      if (!lines(lu0, lu1, su0, su1, pw, std::hypot(jxu, jyu) / pw, least, &us) ||
          !lines(lv0, lv1, sv0, sv1, ph, std::hypot(jxv, jyv) / ph, least, &vs))
        return false;
      if ((int64_t(us.size()) - 1) * (int64_t(vs.size()) - 1) <= piecesLeft) break;
    }
    const int nu = static_cast<int>(us.size()) - 1, nv = static_cast<int>(vs.size()) - 1;
    // How far the coordinates move over the rasteriser's snapping of both draws' corners.
    const double mu = 2 * kPixelSlack * (std::abs(uX) + std::abs(uY)), mv = 2 * kPixelSlack * (std::abs(vX) + std::abs(vY));
    // Added by its alpha, a texel of alpha a gives every channel at most a * va / 255 times the
    // vertices' colour, and alpha that squared (in steps): under half a step it rounds away, as a
    // whole draw's does (see ChangesNoPixel), so a piece sampling only texels that faint changes
    // nothing either. `faint`: the highest such alpha (0: only the clear ones).
    int faint = 0;
    if (weighing.added && colour) {
      const uint8_t* c = at(t) + colour->offset;  // blue, green, red, alpha
      const int most = std::max({c[0], c[1], c[2]});
      for (int a = 255; a > 0 && !faint; --a) {
        const int source = (a * c[3] + 254) / 255;
        if (source * std::max(most, source) <= 127) faint = a;
      }
    }
    // A row of pieces samples the same rows of texels: those rows' clear texels, ANDed into one row
    // of bits once, answer each piece of it with a word or two (and the rows' peaks, a faint one).
    keep.assign(static_cast<size_t>(nu) * nv, 0);
    bool all = true;
    // Only the texels some piece of the row may sample are ANDed.
    std::array<int, 4> row{};
    const int rowSpans = spansOf(us.front() - mu, us.back() + mu, pw, addressU, &row);
    int rowX0 = 0, rowX1 = pw;
    if (rowSpans == 1) rowX0 = row[0], rowX1 = row[1];
    // Each column of pieces samples the same texels across in every row.
    columns.resize(static_cast<size_t>(nu));
    columnSpans.resize(static_cast<size_t>(nu));
    for (int i = 0; i < nu; ++i) columnSpans[i] = spansOf(us[i] - mu, us[i + 1] + mu, pw, addressU, &columns[i]);
    for (int j = 0; j < nv; ++j) {
      std::array<int, 4> ys{};
      const int ny = spansOf(vs[j] - mv, vs[j + 1] + mv, ph, addressV, &ys);
      for (int b = 0; b < ny; ++b) {
        mask.ClearAcross(rowX0, ys[2 * b], rowX1, ys[2 * b + 1], &clearRows[b]);
        if (faint) mask.PeakAcross(rowX0, ys[2 * b], rowX1, ys[2 * b + 1], &peakRows[b]);
      }
      for (int i = 0; i < nu; ++i) {
        const std::array<int, 4>& xs = columns[i];
        const int nx = ny ? columnSpans[i] : 0;
        bool clear = nx > 0;
        for (int a = 0; a < nx && clear; ++a)
          for (int b = 0; b < ny && clear; ++b) clear = mask.AllSetIn(clearRows[b], xs[2 * a], xs[2 * a + 1]);
        if (!clear && faint && nx > 0) {
          clear = true;
          for (int a = 0; a < nx && clear; ++a)
            for (int b = 0; b < ny && clear; ++b) clear = mask.PeakIn(peakRows[b], xs[2 * a], xs[2 * a + 1]) <= faint;
        }
        keep[static_cast<size_t>(j) * nu + i] = !clear;
        all = all && !clear;
      }
    }
    // Kept whole where it loses nothing of the target: the quad as it was.
    if (all && us.front() == su0 && us.back() == su1 && vs.front() == sv0 && vs.back() == sv1) return false;
    piecesLeft -= nu * nv;
    // A grid point's vertex: along v, then along u, each step exact at its ends and where its ends
    // are equal, so a corner of the rectangle is its own vertex, a coordinate of u alone takes the
    // same value down a line of the grid, and one of v alone the same along it.
    const auto lerp = [](double x, double y, double t) { return t == 0 ? x : t == 1 ? y : x == y ? x : x + t * (y - x); };
    const auto point = [&](int i, int j, uint8_t* out) {
      const double a = (double(us[i]) - su0) / du, b = (double(vs[j]) - sv0) / dv;
      std::memcpy(out, at(corner[0]), stride);
      float xyz[3];
      for (int k = 0; k < 3; ++k) xyz[k] = static_cast<float>(lerp(lerp(p[0][k], p[2][k], b), lerp(p[1][k], p[3][k], b), a));
      std::memcpy(out + position->offset, xyz, sizeof xyz);
      const float st[2] = {us[i], vs[j]};
      std::memcpy(out + uv->offset, st, sizeof st);
    };
    // Kept pieces next to each other along a row go as one, and rows of the same runs as one: the
    // edges they share are lines of the grid, where each has the same coordinate to the bit.
    // Each row's runs, row j's from rowStart[j] to rowStart[j + 1] of rowRuns.
    runs.clear(), open.clear(), rowRuns.clear(), rowStart.assign(1, 0);
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu;) {
        if (!keep[static_cast<size_t>(j) * nu + i]) {
          ++i;
          continue;
        }
        int end = i + 1;
        while (end < nu && keep[static_cast<size_t>(j) * nu + end]) ++end;
        rowRuns.push_back(Run{i, end, j, j + 1});
        i = end;
      }
      rowStart.push_back(static_cast<int>(rowRuns.size()));
      const auto row = rowRuns.begin() + rowStart[j], rowEnd = rowRuns.end();
      const bool same = rowEnd - row == static_cast<std::ptrdiff_t>(open.size()) &&
                        std::equal(row, rowEnd, open.begin(), [](const Run& x, const Run& y) { return x.i0 == y.i0 && x.i1 == y.i1; });
      if (same) {
        for (Run& r : open) r.j1 = j + 1;
      } else {
        runs.insert(runs.end(), open.begin(), open.end());
        open.assign(row, rowEnd);
      }
    }
    runs.insert(runs.end(), open.begin(), open.end());
    // The columns of the grid from i0 to i1 where a run of the row of pieces `beside` ends (a row's
    // runs are in order and apart, so these are too), with i0 and i1: the corners of a run's edge
    // along the line of the grid that row shares with it.
    const auto edge = [&](int beside, int i0, int i1, std::vector<int>* out) {
      out->assign(1, i0);
      if (!square && beside >= 0 && beside < nv)
        for (int k = rowStart[beside]; k < rowStart[beside + 1]; ++k)
          for (int e : {rowRuns[k].i0, rowRuns[k].i1})
            if (e > i0 && e < i1) out->push_back(e);
      out->push_back(i1);
    };
    // A corner's position rounded to a float may lie off the quad's own map (a quad far larger than
    // its target, far from the origin): each corner handed on must land within a rounding of where
    // the quad puts its coordinates, of the quad's w.
    probes.resize(4 * runs.size() * stride);
    for (size_t r = 0; r < runs.size(); ++r)
      for (int k = 0; k < 4; ++k) point(k & 1 ? runs[r].i1 : runs[r].i0, k & 2 ? runs[r].j1 : runs[r].j0, &probes[(4 * r + k) * stride]);
    if (!project(probes.data(), static_cast<int>(4 * runs.size()), &landed, &landedW)) return false;
    for (size_t r = 0; r < runs.size(); ++r)
      for (int k = 0; k < 4; ++k) {
        const int a = k & 1 ? runs[r].i1 : runs[r].i0, b = k & 2 ? runs[r].j1 : runs[r].j0;
        const CoverPoint& got = landed[4 * r + k];
        const auto [x, y] = onTarget(a, b);
        if (std::abs(got.x - x) > kPieceSlack || std::abs(got.y - y) > kPieceSlack || landedW[4 * r + k] != ws[t]) return false;
      }
    beginList(t);
    for (auto* v : {&v00, &v10, &v01, &v11}) v->resize(stride);
    for (const Run& r : runs) {
      edge(r.j0 - 1, r.i0, r.i1, &top);
      edge(r.j1, r.i0, r.i1, &bottom);
      if (top.size() == 2 && bottom.size() == 2) {
        point(r.i0, r.j0, v00.data()), point(r.i1, r.j0, v10.data()), point(r.i0, r.j1, v01.data()), point(r.i1, r.j1, v11.data());
        const uint8_t* order[6] = {v00.data(), v10.data(), v11.data(), v00.data(), v11.data(), v01.data()};
        if (turnA < 0) std::swap(order[1], order[2]), std::swap(order[4], order[5]);
        for (const uint8_t* o : order) emit(o);
      } else {
        // A strip between the two edges, each triangle two corners of one and one of the other,
        // turned as the quad's: the next corner taken from the edge whose next lies nearer i0.
        size_t k = 0, l = 0;
        while (k + 1 < top.size() || l + 1 < bottom.size()) {
          const bool alongTop = l + 1 == bottom.size() || (k + 1 < top.size() && top[k + 1] <= bottom[l + 1]);
          uint8_t* tri[3] = {v00.data(), v10.data(), v11.data()};
          if (alongTop) {
            point(top[k], r.j0, tri[0]), point(top[k + 1], r.j0, tri[1]), point(bottom[l], r.j1, tri[2]);
            ++k;
          } else {
            point(top[k], r.j0, tri[0]), point(bottom[l + 1], r.j1, tri[1]), point(bottom[l], r.j1, tri[2]);
            ++l;
          }
          if (turnA < 0) std::swap(tri[1], tri[2]);
          for (const uint8_t* o : tri) emit(o);
        }
      }
      double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
      for (int b : {r.j0, r.j1})
        for (int a : {r.i0, r.i1}) {
          const auto [x, y] = onTarget(a, b);
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      keepRect(x0, y0, x1, y1);
    }
    cut = true;
    return true;
  };
  for (int t = 0; t + 3 <= count; t += 3) {
    if (cuttable && t + 6 <= count && cutQuad(t)) {
      t += 3;
      continue;
    }
    if (listing)
      for (int k = 0; k < 3; ++k) emit(at(t + k));
    // Under one w the coordinates are an affine function of the pixel across the triangle: over a
    // rectangle of pixel centres they lie between those at its corners.
    const CoverPoint &a = points[t], &b = points[t + 1], &c = points[t + 2];
    const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (ws[t] != ws[t + 1] || ws[t + 1] != ws[t + 2] || !(std::abs(area) > 1e-6)) {
      keepBox(t);
      continue;
    }
    float tc[3][2];
    for (int k = 0; k < 3; ++k) uvOf(t + k, tc[k]);
    const auto at3 = [&](double x, double y, int axis) {
      const double lb = ((x - a.x) * (double(c.y) - a.y) - (y - a.y) * (double(c.x) - a.x)) / area;
      const double lc = ((double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x)) / area;
      return (1 - lb - lc) * tc[0][axis] + lb * tc[1][axis] + lc * tc[2][axis];
    };
    const double qx0 = std::min({a.x, b.x, c.x}), qx1 = std::max({a.x, b.x, c.x});
    const double qy0 = std::min({a.y, b.y, c.y}), qy1 = std::max({a.y, b.y, c.y});
    int r[4];
    if (!cellsOf(qx0 - 1, qy0 - 1, qx1 + 1, qy1 + 1, r)) continue;
    for (int j = r[1]; j < r[3]; ++j)
      for (int i = r[0]; i < r[2]; ++i) {
        uint8_t& cellState = cell(i, j);
        if (cellState == 2) continue;
        // The pixel centres of the cell that may lie in the triangle's box.
        const double x0 = std::max(i * kCell + 0.5, qx0 - kPixelSlack), x1 = std::min((i + 1) * kCell - 0.5, qx1 + kPixelSlack);
        const double y0 = std::max(j * kCell + 0.5, qy0 - kPixelSlack), y1 = std::min((j + 1) * kCell - 0.5, qy1 + kPixelSlack);
        if (x0 > x1 || y0 > y1) continue;
        double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
        for (double x : {x0 - kPixelSlack, x1 + kPixelSlack})
          for (double y : {y0 - kPixelSlack, y1 + kPixelSlack}) {
            const double u = at3(x, y, 0), v = at3(x, y, 1);
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
          }
        cellState = clearBetween(u0, v0, u1, v1) ? 1 : 2;
      }
  }
  int touched = 0, kept = 0;
  for (uint8_t c : cells) touched += c != 0, kept += c == 2;
  if (kept == 0) return Cells::kNone;
  if (cut) *pieces = std::move(list);
  if (kept == touched) return Cells::kWhole;
  // Runs of cells along each row from a kept cell to the last kept one before a cell that need not
  // be drawn (untouched cells may join a run: nothing is drawn there anyway), then runs of rows with
  // the same runs as one rectangle.
  struct Band {
    int j0, j1;
    std::vector<std::pair<int, int>> runs;
  };
  const auto bandsOf = [&](bool oneRunARow) {
    std::vector<Band> bands;
    for (int j = cy0; j < cy1; ++j) {
      std::vector<std::pair<int, int>> runs;
      for (int i = cx0; i < cx1;) {
        if (cell(i, j) != 2) {
          ++i;
          continue;
        }
        int end = i + 1, last = i + 1;
        for (; end < cx1 && (oneRunARow || cell(end, j) != 1); ++end)
          if (cell(end, j) == 2) last = end + 1;
        runs.push_back({i, last});
        i = end;
      }
      if (runs.empty()) continue;
      if (!bands.empty() && bands.back().j1 == j && bands.back().runs == runs) bands.back().j1 = j + 1;
      else bands.push_back(Band{j, j + 1, std::move(runs)});
    }
    return bands;
  };
  const auto rectCount = [](const std::vector<Band>& bands) {
    size_t n = 0;
    for (const Band& b : bands) n += b.runs.size();
    return n;
  };
  std::vector<Band> bands = bandsOf(false);
  if (rectCount(bands) > kMostCellRects) bands = bandsOf(true);
  // Still too many: neighbouring bands go together, each the box of both, until few enough.
  while (bands.size() > kMostCellRects) {
    std::vector<Band> fewer;
    for (size_t b = 0; b < bands.size(); b += 2) {
      if (b + 1 == bands.size()) {
        fewer.push_back(bands[b]);
        break;
      }
      const Band &a = bands[b], &c = bands[b + 1];
      fewer.push_back(Band{a.j0, c.j1, {{std::min(a.runs[0].first, c.runs[0].first), std::max(a.runs[0].second, c.runs[0].second)}}});
    }
    bands = std::move(fewer);
  }
  for (const Band& b : bands)
    for (const auto& [i0, i1] : b.runs)
      rects->push_back({std::max(ax0, i0 * kCell), std::max(ay0, b.j0 * kCell), std::min(ax1, i1 * kCell),
                        std::min(ay1, b.j1 * kCell)});
  return Cells::kCut;
}

bool LazyDevice::FoldsIntoClear(int primitiveType, const uint8_t* vertices, int count, const VideoVertexLayout& layout) {
  if (primitiveType < VPT_TRIANGLELIST || shader_ || targets_[1] || targets_[2] || targets_[3]) return false;
  Epoch& epoch = EpochOf(CurrentEpoch(targets_[0]));
  if (epoch.clearSerial < firstSerial_ || depthTest_ || stencilTest_ || !ViewportCoversWhole(targets_[0])) return false;
  if (targets_[0]) {
    auto it = textures_.find(targets_[0]);
    if (it == textures_.end() || it->second.format != VFMT_A8R8G8B8) return false;
  }
  if (!StateIs(VRS_FILLMODE, VFILL_SOLID) || !StateIs(VRS_CULLMODE, VCULL_NONE) || !StateIs(VRS_COLORWRITEENABLE, 15) ||
      !StateIs(VRS_LIGHTING, 0) || !StateIs(VRS_FOGENABLE, 0))
    return false;
  uint32_t test = 0, blend = 0, src = VBLEND_ONE, dest = VBLEND_ZERO;
  if (!RenderState(VRS_ALPHATESTENABLE, &test) || (test && !StateIs(VRS_ALPHAFUNC, VCMP_ALWAYS))) return false;
  if (!RenderState(VRS_ALPHABLENDENABLE, &blend)) return false;
  if (blend) {
    if (!RenderState(VRS_SRCBLEND, &src) || !RenderState(VRS_DESTBLEND, &dest)) return false;
    if (src == VBLEND_BOTHSRCALPHA) src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
    else if (src == VBLEND_BOTHINVSRCALPHA) src = VBLEND_INVSRCALPHA, dest = VBLEND_SRCALPHA;
    if (!FlatFactor(src) || !FlatFactor(dest)) return false;
  }
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  if (!UntransformedElements(layout, &position, &colour, &uv)) return false;
  if (!position || position->type != VVT_FLOAT3 || (colour && colour->type != VVT_COLOUR)) return false;
  // One colour at every vertex, so every pixel takes it whatever the shading.
  uint32_t vertexColour = 0xFFFFFFFFu;
  if (colour) {
    std::memcpy(&vertexColour, vertices + colour->offset, 4);
    for (int i = 1; i < count; ++i) {
      uint32_t c = 0;
      std::memcpy(&c, vertices + static_cast<size_t>(layout.stride) * i + colour->offset, 4);
      if (c != vertexColour) return false;
    }
  }
  std::vector<CoverPoint> points;
  std::vector<double> ws;
  if (!Project(vertices, count, layout, *position, &points, &ws)) return false;
  const double vx = viewport_[0], vy = viewport_[1], vw = viewport_[2], vh = viewport_[3];
  const auto holding = Cover_Find(points, primitiveType, static_cast<float>(vx - 1), static_cast<float>(vy - 1),
                                  static_cast<float>(vx + vw + 1), static_cast<float>(vy + vh + 1));
  // Each pixel drawn once: by the triangles that hold the target, and by nothing else of the draw.
  if (holding.empty()) return false;
  const double x0 = vx - 1, y0 = vy - 1, x1 = vx + vw + 1, y1 = vy + vh + 1;
  auto misses = [&](int a, int b, int c) {
    // An edge whose line has the target on the side away from the triangle's third corner.
    const int corner[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
    for (const auto& k : corner) {
      const CoverPoint &p = points[k[0]], &q = points[k[1]], &r = points[k[2]];
      auto side = [&](double x, double y) { return (double(q.x) - p.x) * (y - p.y) - (double(q.y) - p.y) * (x - p.x); };
      const double apex = side(r.x, r.y);
      bool away = apex != 0;
      for (double x : {x0, x1})
        for (double y : {y0, y1}) away = away && side(x, y) * apex < 0;
      if (away) return true;
    }
    return false;
  };
  const int triangles = primitiveType == VPT_TRIANGLELIST ? count / 3 : count - 2;
  for (int i = 0; i < triangles; ++i) {
    std::array<int, 3> t = primitiveType == VPT_TRIANGLELIST ? std::array<int, 3>{3 * i, 3 * i + 1, 3 * i + 2}
                           : primitiveType == VPT_TRIANGLEFAN ? std::array<int, 3>{0, i + 1, i + 2}
                                                              : std::array<int, 3>{i, i + 1, i + 2};
    if (std::find(holding.begin(), holding.end(), t) == holding.end() && !misses(t[0], t[1], t[2])) return false;
  }
  // The texels' lowest and highest values in each channel (blue, green, red, alpha).
  int low[4] = {255, 255, 255, 255}, high[4] = {255, 255, 255, 255};
  bool modulate = true;
  VideoTexture* texture = nullptr;
  if (auto it = stageTextures_.find(0); it != stageTextures_.end()) texture = it->second;
  if (texture) {
    auto it = textures_.find(texture);
    // Only texels known from their upload, all of it handed on, can be read from the inner device.
    if (it == textures_.end() || it->second.renderTarget || it->second.format != VFMT_A8R8G8B8 || !it->second.opacity ||
        it->second.uploadSerial >= firstSerial_ || modulate_ < 0 || !uv || uv->type != VVT_FLOAT2)
      return false;
    modulate = modulate_ == 1;
    int box[4];
    if (!SampledTexels(holding, points, ws, vertices, layout, *uv, it->second.width, it->second.height, box)) return false;
    const int w = box[2] - box[0], h = box[3] - box[1];
    if (w * h > kMostFlatTexels) return false;
    uint8_t texels[kMostFlatTexels * 4];
    // Only pages uploaded and not drawn into are read, so the read waits for no drawing.
    if (!inner_->ReadPixels(texture, box[0], box[1], w, h, texels, w * 4)) return false;
    std::fill(low, low + 4, 255), std::fill(high, high + 4, 0);
    for (int i = 0; i < w * h; ++i)
      for (int ch = 0; ch < 4; ++ch)
        low[ch] = std::min<int>(low[ch], texels[i * 4 + ch]), high[ch] = std::max<int>(high[ch], texels[i * 4 + ch]);
  }
  // A filtered texel lies between the lowest and highest in each channel; a colour channel's blend
  // is linear in the texel's colour and in its alpha, so the corners of that range bound it, and the
  // alpha channel's is tried at each alpha.
  const uint32_t d = epoch.clearColour;
  const int dest8[4] = {int(d & 0xFF), int(d >> 8 & 0xFF), int(d >> 16 & 0xFF), int(d >> 24)};
  const int c8[4] = {int(vertexColour & 0xFF), int(vertexColour >> 8 & 0xFF), int(vertexColour >> 16 & 0xFF),
                     int(vertexColour >> 24)};
  uint32_t result = 0;
  for (int ch = 0; ch < 4; ++ch) {
    int value = -1;
    auto same = [&](int v) {
      if (value < 0) value = v;
      return v == value;
    };
    for (bool stages : {false, true}) {
      if (ch < 3) {
        for (int t : {low[ch], high[ch]})
          for (int ta : {low[3], high[3]})
            if (!same(BlendChannel(stages, modulate, t, c8[ch], ta, c8[3], dest8[ch], src, dest))) return false;
      } else {
        for (int ta = low[3]; ta <= high[3]; ++ta)
          if (!same(BlendChannel(stages, modulate, ta, c8[3], ta, c8[3], dest8[3], src, dest))) return false;
      }
    }
    result |= uint32_t(value) << (8 * ch);
  }
  Call& clear = calls_[static_cast<size_t>(epoch.clearSerial - firstSerial_)];
  const uint32_t flags = epoch.clearFlags, stencil = epoch.clearStencil;
  const float z = epoch.clearZ;
  clear.run = [=](VideoDevice* dev) { dev->Clear(flags, result, z, stencil); };
  epoch.clearColour = result;
  epoch.alphaFull = (result >> 24) == 0xFF;
  return true;
}

VideoTexture* LazyDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  VideoTexture* texture = inner_->CreateTexture(width, height, format, renderTarget);
  if (texture) {
    TextureFacts facts;
    facts.width = width, facts.height = height, facts.renderTarget = renderTarget;
    facts.format = format;
    facts.epoch = NewEpoch();
    if (!renderTarget && (format == VFMT_A8R8G8B8 || format == VFMT_A4R4G4B4))
      facts.opacity = std::make_shared<OpacityMask>(width, height);
    textures_[texture] = facts;
  }
  return texture;
}

void LazyDevice::DestroyTexture(VideoTexture* texture) {
  if (!texture) return;
  auto it = textures_.find(texture);
  if (it != textures_.end()) {
    EpochOf(it->second.epoch).closed = true;
    textures_.erase(it);
  }
  for (VideoTexture*& t : targets_)
    if (t == texture) t = nullptr;
  if (depthOwner_ == texture) depthOwner_ = nullptr;
  for (auto& [stage, t] : stageTextures_)
    if (t == texture) t = nullptr;
  Keep([texture](VideoDevice* d) { d->DestroyTexture(texture); });
  calls_.back().op = Op::kDestroy;
  calls_.back().texture = texture;
}

bool LazyDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                               const void* pixels, int pitch) {
  auto it = textures_.find(texture);
  if (!texture || it == textures_.end() || level != 0 || width <= 0 || height <= 0 || !pixels) return false;
  const TextureFacts& facts = it->second;
  if (x < 0 || y < 0 || x + width > facts.width || y + height > facts.height) return false;
  EpochOf(facts.epoch).alphaFull = false;
  if (facts.opacity) {
    // A draw kept to be cut later holds the texels as they were when it was made.
    if (facts.opacity.use_count() > 1) it->second.opacity = std::make_shared<OpacityMask>(*facts.opacity);
    facts.opacity->Upload(facts.format, x, y, width, height, static_cast<const uint8_t*>(pixels), pitch);
  }
  // What no kept call reads or draws into can take its pixels now, with no copy kept (the pages
  // uploaded at start-up).
  bool named = false;
  for (const Call& call : calls_) {
    if (call.kind != Kind::kPixels) continue;
    named = named || std::find(call.reads.begin(), call.reads.end(), facts.epoch) != call.reads.end() ||
            std::find(call.writes.begin(), call.writes.end(), facts.epoch) != call.writes.end();
    if (named) break;
  }
  if (!named) {
    if (owed_ && owed_->surface == texture) MakeOwed();
    return inner_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch);
  }
  const size_t row = static_cast<size_t>(width) * BytesPerPixel(facts.format);
  std::vector<uint8_t> packed(row * height);
  for (int r = 0; r < height; ++r)
    std::memcpy(packed.data() + row * r, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * r, row);
  keptBytes_ += packed.size();
  it->second.uploadSerial = NextSerial();
  Keep([=, packed = std::move(packed)](VideoDevice* d) {
    d->UpdateTexture(texture, level, x, y, width, height, packed.data(), static_cast<int>(row));
  });
  calls_.back().op = Op::kUpdate;
  calls_.back().texture = texture;
  return true;
}

bool LazyDevice::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  EpochOf(CurrentEpoch(source)).seen = true;
  Flush();
  if (owed_ && source && owed_->surface == source) MakeOwed();
  return inner_->ReadPixels(source, x, y, width, height, out, pitch);
}

bool LazyDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                             const int destRect[4], bool linear) {
  if (source == dest) return false;
  std::array<int, 4> from{}, to{};
  if (sourceRect) std::copy(sourceRect, sourceRect + 4, from.begin());
  if (destRect) std::copy(destRect, destRect + 4, to.begin());
  const bool hasFrom = sourceRect != nullptr, hasTo = destRect != nullptr;
  if (auto it = textures_.find(dest); it != textures_.end()) it->second.opacity.reset();
  EpochOf(CurrentEpoch(dest)).clearSerial = -1;
  EpochOf(CurrentEpoch(dest)).alphaFull = false;
  EpochOf(CurrentEpoch(source)).clearSerial = -1;
  Call call{Kind::kPixels,
            [=](VideoDevice* d) { d->StretchRect(source, hasFrom ? from.data() : nullptr, dest, hasTo ? to.data() : nullptr, linear); },
            {CurrentEpoch(dest)}, {CurrentEpoch(source)}};
  call.op = Op::kCopy;
  call.texture = source, call.dest = dest;
  call.from = from, call.to = to, call.hasFrom = hasFrom, call.hasTo = hasTo, call.linear = linear;
  calls_.push_back(std::move(call));
  return true;
}

void LazyDevice::SetTexture(int stage, VideoTexture* texture) {
  stageTextures_[stage] = texture;
  Keep([stage, texture](VideoDevice* d) { d->SetTexture(stage, texture); });
}

void LazyDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state == VRS_ZENABLE) depthTest_ = value != 0;
  if (state == VRS_STENCILENABLE) stencilTest_ = value != 0;
  renderStates_[state] = value;
  Keep([state, value](VideoDevice* d) { d->SetRenderState(state, value); });
}

void LazyDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  if (stage == 0) stage0Samplers_[type] = value;
  Keep([=](VideoDevice* d) { d->SetSamplerState(stage, type, value); });
}

void LazyDevice::SetStageModulate(bool on) {
  modulate_ = on ? 1 : 0;
  Keep([on](VideoDevice* d) { d->SetStageModulate(on); });
}

void LazyDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  std::array<float, 16> m{};
  std::copy(matrix, matrix + 16, m.begin());
  transforms_[kind] = m;
  Keep([kind, m](VideoDevice* d) { d->SetTransform(kind, m.data()); });
}

void LazyDevice::SetLight(int index, const VideoLight& light) {
  Keep([index, light](VideoDevice* d) { d->SetLight(index, light); });
}

void LazyDevice::EnableLight(int index, bool on) {
  Keep([index, on](VideoDevice* d) { d->EnableLight(index, on); });
}

void LazyDevice::SetMaterial(const VideoMaterial& material) {
  Keep([material](VideoDevice* d) { d->SetMaterial(material); });
}

bool LazyDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                          const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (n <= 0 || !vertices || layout.stride <= 0) return false;
  std::vector<uint8_t> copy = CopyOf(vertices, static_cast<size_t>(n) * layout.stride);
  if (ChangesNoPixel(copy.data(), n, layout)) {
    ++leftOut_;
    return true;
  }
  if (FoldsIntoClear(primitiveType, copy.data(), n, layout)) {
    ++leftOut_, ++folds_;
    return true;
  }
  std::vector<std::array<int, 4>> rects;
  Weighing weighing;
  const bool weighed = WeighingOf(primitiveType, n, layout, &weighing);
  // Only a list that may hold a quad of one colour is cut in pieces (see Weigh). A window hands
  // each frame on at its present, so there its quads are cut at once, in one pass with the cells; a
  // host that hands its frames on a frame late leaves most of its draws out, so there such a list
  // is weighed, cells and pieces in one pass, only when it is handed on.
  const bool cuttable = weighed && n >= 6 && layout.count == (weighing.hasColour ? 3 : 2);
  const bool cutLater = cuttable && !wholeFrames_;
  std::vector<uint8_t> pieces;
  const Cells cells = weighed && !cutLater
                          ? Weigh(weighing, copy.data(), n, layout, &rects, cuttable ? &pieces : nullptr)
                          : Cells::kWhole;
  if (cells == Cells::kNone) {
    ++leftOut_, ++cellsLeftOut_;
    return true;
  }
  // A quad over most of its target (a floor over the space around it) hides what is under it there.
  std::array<int, 4> part{};
  const Hiding hiding = HidesTarget(primitiveType, copy.data(), n, layout, &part);
  if (hiding == Hiding::kWhole) {
    StartEpoch(targets_[0]);
    ++covers_;
  }
  std::array<int, 4> box{};
  // A game's program may put the vertices anywhere: only the built-in ones follow the transforms.
  bool boxKnown = !shader_ && !targets_[0] && !targets_[1] && !targets_[2] && !targets_[3] &&
                  BackBox(copy.data(), n, layout, &box);
  keptBytes_ += copy.size() + rects.size() * sizeof rects[0];
  if (cells == Cells::kCut) {
    // What is drawn lies within the rectangles too (and so do the pieces, cut from within them).
    std::array<int, 4> within = rects[0];
    for (const auto& r : rects)
      within = {std::min(within[0], r[0]), std::min(within[1], r[1]), std::max(within[2], r[2]), std::max(within[3], r[3])};
    box = Common(box, within);
    box[2] = std::max(box[2], box[0]), box[3] = std::max(box[3], box[1]);
  }
  // The pieces lie within the quads they were cut from: what the whole draw touches bounds them.
  const bool inPieces = !pieces.empty();
  if (inPieces) {
    copy = std::move(pieces);
    primitiveCount = static_cast<int>(copy.size() / static_cast<size_t>(layout.stride) / 3);
  }
  if (!cutLater) weighing.mask.reset();
  if (cells == Cells::kCut || cutLater || inPieces) {
    KeepPixels([=, this, copy = std::move(copy), rects = std::move(rects), weighing = std::move(weighing)](VideoDevice* d) {
      HandOnWeighed(d, primitiveType, primitiveCount, copy, layout, weighing, cells, rects, cutLater, inPieces);
    }, {}, KeepsFullAlpha());
  } else {
    KeepPixels([=, this, copy = std::move(copy)](VideoDevice* d) {
      DrawHandedOn(d, primitiveType, primitiveCount, copy.data(), layout, nullptr);
    }, {}, KeepsFullAlpha());
  }
  // (A kept call past the bound hands everything on at once, this draw with it.)
  if (!calls_.empty()) {
    calls_.back().boxKnown = boxKnown, calls_.back().box = box, calls_.back().hideable = true;
    if (hiding == Hiding::kPart) HideEarlier(part);
  }
  return true;
}

void LazyDevice::HandOnWeighed(VideoDevice* d, int primitiveType, int primitiveCount, const std::vector<uint8_t>& vertices,
                               const VideoVertexLayout& layout, const Weighing& weighing, Cells cells,
                               const std::vector<std::array<int, 4>>& rects, bool cut, bool inPieces) {
  if (inPieces) ++pieceCuts_;
  const std::vector<uint8_t>* list = &vertices;
  const std::vector<std::array<int, 4>>* within = &rects;
  std::vector<uint8_t> pieces;
  std::vector<std::array<int, 4>> pieceRects;
  if (cut) {
    const int n = static_cast<int>(vertices.size() / static_cast<size_t>(layout.stride));
    cells = Weigh(weighing, vertices.data(), n, layout, &pieceRects, &pieces);
    within = &pieceRects;
    if (cells == Cells::kNone) {  // no piece of any quad may change a pixel: nothing to draw after all
      --drawn_, ++leftOut_, ++cellsLeftOut_;
      return;
    }
    if (!pieces.empty()) {
      list = &pieces;
      primitiveCount = static_cast<int>(pieces.size() / static_cast<size_t>(layout.stride) / 3);
      ++pieceCuts_;
    }
  }
  if (cells == Cells::kCut) ++cellCuts_;
  DrawHandedOn(d, primitiveType, primitiveCount, list->data(), layout, cells == Cells::kCut ? within : nullptr);
}

void LazyDevice::DrawHandedOn(VideoDevice* d, int primitiveType, int primitiveCount, const void* vertices,
                              const VideoVertexLayout& layout, const std::vector<std::array<int, 4>>* rects) {
  using Rects = std::vector<Rect>;
  const auto within = [&](const Rects& r) {
    d->DrawUserWithin(primitiveType, primitiveCount, vertices, layout, reinterpret_cast<const int(*)[4]>(r.data()),
                      static_cast<int>(r.size()));
  };
  if (!within_ && !rects) {
    d->DrawUser(primitiveType, primitiveCount, vertices, layout);
    return;
  }
  if (!within_ || !rects) {
    within(within_ ? *within_ : *rects);
    return;
  }
  // Both disjoint sets: their pieces in common are too.
  Rects both;
  for (const auto& a : *rects)
    for (const auto& b : *within_)
      if (const Rect c = Common(a, b); !IsEmpty(c)) both.push_back(c);
  if (both.empty()) {
    --drawn_, ++leftOut_;
    return;
  }
  within(both.size() > static_cast<size_t>(kMostCellRects) ? *rects : both);
}

void LazyDevice::HideEarlier(const std::array<int, 4>& part) {
  const Call& hiding = calls_.back();
  if (hiding.writes.size() != 1) return;
  const int64_t epoch = hiding.writes[0];
  const Epoch& e = EpochOf(epoch);
  int tw = 0, th = 0;
  if (!TargetSize(targets_[0], &tw, &th)) return;
  constexpr size_t kMostHidden = 4;
  const int64_t from = std::max(e.startSerial, firstSerial_);
  for (size_t i = calls_.size() - 1; i-- > 0 && firstSerial_ + static_cast<int64_t>(i) >= from;) {
    Call& c = calls_[i];
    // What was shown, or read by a draw or a copy, was seen as it was.
    if (c.kind == Kind::kPresent && e.back) break;
    if (c.kind != Kind::kPixels) continue;
    if (std::find(c.reads.begin(), c.reads.end(), epoch) != c.reads.end()) break;
    if (!c.hideable || c.writes.size() != 1 || c.writes[0] != epoch || c.hidden.size() >= kMostHidden) continue;
    c.area = {0, 0, tw, th};
    c.hidden.push_back(part);
  }
}

bool LazyDevice::VisibleOf(const Call& call, std::vector<std::array<int, 4>>* out) const {
  std::vector<Rect> rest{call.boxKnown ? Common(call.area, call.box) : call.area}, next;
  if (IsEmpty(rest[0])) return false;
  for (const Rect& h : call.hidden) {
    next.clear();
    for (const Rect& r : rest) {
      if (h[0] >= r[2] || h[2] <= r[0] || h[1] >= r[3] || h[3] <= r[1]) {
        next.push_back(r);
        continue;
      }
      const int y0 = std::max(r[1], h[1]), y1 = std::min(r[3], h[3]);
      if (h[1] > r[1]) next.push_back({r[0], r[1], r[2], h[1]});
      if (h[3] < r[3]) next.push_back({r[0], h[3], r[2], r[3]});
      if (h[0] > r[0]) next.push_back({r[0], y0, h[0], y1});
      if (h[2] < r[2]) next.push_back({h[2], y0, r[2], y1});
    }
    rest.swap(next);
  }
  if (rest.empty()) return false;
  out->clear();
  if (rest.size() <= static_cast<size_t>(kMostCellRects)) *out = std::move(rest);
  return true;
}

void LazyDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  Keep([buffer](VideoDevice* d) { d->DestroyVertexBuffer(buffer); });
}

bool LazyDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  if (!buffer || offset < 0 || bytes < 0 || offset + static_cast<int64_t>(bytes) > buffer->bytes || (bytes && !data))
    return false;
  std::vector<uint8_t> copy = CopyOf(data, static_cast<size_t>(bytes));
  keptBytes_ += copy.size();
  Keep([=, copy = std::move(copy)](VideoDevice* d) { d->UploadVertexBuffer(buffer, offset, copy.data(), bytes); });
  return true;
}

bool LazyDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                                  const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (!buffer || n <= 0 || layout.stride <= 0 || byteOffset < 0) return false;
  if (byteOffset + static_cast<int64_t>(n) * layout.stride > buffer->bytes) return false;
  KeepPixels([=](VideoDevice* d) { d->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout); }, {},
             KeepsFullAlpha());
  return true;
}

void LazyDevice::DestroyShader(VideoShader* shader) {
  Keep([shader](VideoDevice* d) { d->DestroyShader(shader); });
}

void LazyDevice::SetShader(VideoShader* shader) {
  shader_ = shader;
  Keep([shader](VideoDevice* d) { d->SetShader(shader); });
}

bool LazyDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                                   int registerCount) {
  if (!shader || !registers || constant.sampler || registerCount <= 0) return false;
  if (constant.handle < 0 || constant.handle >= static_cast<int>(shader->uniforms.size())) return false;
  std::vector<uint8_t> copy = CopyOf(registers, static_cast<size_t>(registerCount) * 16);
  Keep([shader, constant, registerCount, copy = std::move(copy)](VideoDevice* d) {
    d->SetShaderConstant(shader, constant, copy.data(), registerCount);
  });
  return true;
}
