// The surface copy left out (rules.h): a world drawn into a surface the size of the
// back buffer and copied whole onto it, with nothing but that copy reading it, is drawn into the
// back buffer itself.
//
// What the draws after the copy (the panels and labels over the world) touch is kept aside before
// them, for the surface's own pixels should anything read them before its next clear. A window
// hands on each frame at its present, before that clear is known, so the keeping aside is paid
// every frame: it is kept to the pieces the draws may touch, each primitive's box, not the box of
// them all, which for labels in the corners and along the edges holds most of the screen. The
// boxes are merged where a copy of their own costs more than the pixels the merge adds, and made
// disjoint, so that no pixel is copied twice.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/video/lazy/rules.h"
#include "platform/video/lazy/lazy_device.h"

namespace {
using Calls = KeptCalls;
using Epochs = LazyEpochs;
constexpr auto kPixels = KeptCall::Reach::kPixels;

const LazyEpoch& EpochIn(const Epochs& epochs, int64_t id) {
  static const LazyEpoch kNone;
  const LazyEpoch* e = epochs.Find(id);
  return e ? *e : kNone;
}
bool Names(const EpochList& epochs, int64_t e) { return epochs.Names(e); }
bool Live(const Epochs& epochs, const KeptCall& k) {
  for (int64_t e : k.writes)
    if (EpochIn(epochs, e).live) return true;
  return false;
}
bool IntoBack(const Epochs& epochs, const KeptCall& k) {
  bool back = false;
  for (int64_t e : k.writes) back = back || EpochIn(epochs, e).back;
  return back;
}
bool BindsTarget0(const KeptCall& k) { return k.kind == CallKind::kSetRenderTarget && k.slot == 0; }
bool BindsOther(const KeptCall& k) { return k.kind == CallKind::kSetRenderTarget && k.slot != 0; }
bool Changes(const KeptCall& k, const VideoTexture* t) {
  return (k.kind == CallKind::kUpdateTexture || k.kind == CallKind::kDestroyTexture) && k.texture == t;
}

// The calls from the surface's bind to the copy: those handed on onto the back buffer, and the
// back buffer's own the copy covers; false when something between them rules the plan out.
bool BeforeCopy(const Calls& calls, const Epochs& epochs, size_t bind, size_t start, size_t copyAt, DirectPlan* plan) {
  VideoTexture* const surface = plan->surface;
  const int64_t epoch = plan->epoch;
  VideoTexture* bound = surface;
  for (size_t i = bind + 1; i < copyAt; ++i) {
    const KeptCall& k = calls[i];
    if (Changes(k, surface)) return false;
    if (k.reach == KeptCall::Reach::kPresent) return false;  // what it showed of the back buffer must stay shown
    if (BindsTarget0(k)) {
      bound = k.texture;
      if (k.texture == surface) plan->direct.push_back(i);
    } else if (BindsOther(k) && k.texture) {
      return false;
    } else if (k.kind == CallKind::kSetDepthStencil && k.texture == surface) {
      plan->direct.push_back(i);
    }
    if (k.reach != kPixels) continue;
    for (int64_t e : k.reads)
      if (e == epoch || EpochIn(epochs, e).back) return false;
    const bool back = IntoBack(epochs, k);
    if (Names(k.writes, epoch)) {
      if (k.writes.size() != 1) return false;
      plan->direct.push_back(i);
    } else if (i < start) {
      if (Live(epochs, k)) return false;  // into the surface before its clear, and seen
    } else if (back) {
      if (k.writes.size() != 1) return false;
      plan->skip.push_back(i);  // the copy covers it
    }
  }
  // The inner device must be left bound as this device believes.
  return bound != surface;
}

// The pieces of what the calls after the copy draw into the back buffer; false when one draws where
// it is not known, or touches the surface.
bool AfterCopy(const Calls& calls, const Epochs& epochs, size_t copyAt, size_t end, DirectPlan* plan) {
  std::vector<PixelRect> touched;
  for (size_t i = copyAt + 1; i < end; ++i) {
    const KeptCall& k = calls[i];
    if ((BindsTarget0(k) || Changes(k, plan->surface)) && k.texture == plan->surface) return false;
    if (k.reach != kPixels) continue;
    if (Names(k.reads, plan->epoch) || Names(k.writes, plan->epoch)) return false;
    if (!IntoBack(epochs, k) || !Live(epochs, k)) continue;
    if (k.writes.size() != 1 || !k.boxKnown) return false;
    if (plan->firstOver == SIZE_MAX) plan->firstOver = i;
    if (k.pieces.empty())
      touched.push_back(k.box);
    else
      touched.insert(touched.end(), k.pieces.begin(), k.pieces.end());
  }
  plan->aside = Rule_AsideRects(std::move(touched));
  return true;
}

// A copy of its own is worth this many pixels: two boxes are merged when their box adds no more.
constexpr int64_t kCopyPixels = 1024;
// At most this many rectangles are copied; past it the merges are made coarser.
constexpr size_t kMostAside = 32;
// Past this many primitives a draw keeps its one box: weighing them all would cost more than the
// pixels it might save.
constexpr int kMostPrimitivesWeighed = 1024;

}  // namespace

std::vector<PixelRect> Rule_AsideRects(std::vector<PixelRect> rects) {
  return Region_MergedAtMost(std::move(rects), kMostAside, kCopyPixels);
}

void Rule_SurfaceDirectPieces(const DrawFacts& facts, const PixelRect& box, const std::vector<PixelRect>* cells,
                              std::vector<PixelRect>* pieces) {
  pieces->clear();
  const std::vector<CoverPoint>& points = facts.Points();
  const int per = facts.primitiveType == VPT_TRIANGLELIST ? 3
                  : facts.primitiveType == VPT_LINELIST   ? 2
                  : facts.primitiveType == VPT_POINTLIST  ? 1
                                                          : 0;
  if (per == 0 || static_cast<int>(points.size()) != facts.count || facts.count / per > kMostPrimitivesWeighed) return;
  std::vector<PixelRect> boxes;
  // A triangle's box is the one the facts hold.
  const std::span<const CoverBox> triangles = per == 3 ? facts.TriangleBoxes() : std::span<const CoverBox>();
  for (int i = 0; i + per <= facts.count; i += per) {
    const auto [x0, y0, x1, y1] = per == 3 ? Cover_BoxesBox(triangles.subspan(static_cast<size_t>(i / 3), 1))
                                           : Cover_PointsBox(std::span<const CoverPoint>(points.data() + i, per));
    // The pixels to spare of the whole draw's box (BackBox), within it.
    const auto at = [](double v, int lo, int hi) { return static_cast<int>(std::max<double>(lo, std::min<double>(hi, v))); };
    const PixelRect b = {at(std::floor(x0) - 2, box[0], box[2]), at(std::floor(y0) - 2, box[1], box[3]),
                         at(std::ceil(x1) + 2, box[0], box[2]), at(std::ceil(y1) + 2, box[1], box[3])};
    if (Rect_IsEmpty(b)) continue;
    // Two triangles of one quad share its box.
    if (!boxes.empty() && boxes.back() == b) continue;
    if (!cells) {
      boxes.push_back(b);
      continue;
    }
    for (const PixelRect& c : *cells)
      if (const PixelRect in = Rect_Common(b, c); !Rect_IsEmpty(in)) boxes.push_back(in);
  }
  *pieces = Rule_AsideRects(std::move(boxes));
  // Nothing of the box may be touched: one empty piece says so (no pieces is the whole box).
  if (pieces->empty()) pieces->push_back({box[0], box[1], box[0], box[1]});
}

bool Rule_SurfaceDirect(const Calls& calls, size_t end, int64_t firstSerial, const Epochs& epochs,
                        const std::unordered_map<const VideoTexture*, LazyTextureFacts>& textures, int bw, int bh,
                        bool depthUsed, DirectPlan* plan) {
  if (depthUsed) return false;
  size_t copyAt = end;
  for (size_t i = end; i-- > 0;) {
    const KeptCall& k = calls[i];
    if (k.reach == kPixels && k.kind == CallKind::kStretchRect && !k.dest && k.texture) {
      copyAt = i;
      break;
    }
  }
  if (copyAt == end) return false;
  const KeptCall& copy = calls[copyAt];
  VideoTexture* surface = copy.texture;
  auto facts = textures.find(surface);
  if (facts == textures.end() || !facts->second.renderTarget || facts->second.format != VFMT_A8R8G8B8) return false;
  if (facts->second.width != bw || facts->second.height != bh) return false;
  const auto whole = [&](bool given, const std::array<int, 4>& r) {
    return !given || (r[0] == 0 && r[1] == 0 && r[2] == bw && r[3] == bh);
  };
  if (!whole(copy.hasFrom, copy.from) || !whole(copy.hasTo, copy.to)) return false;
  if (copy.reads.size() != 1 || copy.writes.size() != 1 || !EpochIn(epochs, copy.writes[0]).live) return false;
  const int64_t epoch = copy.reads[0];
  const int64_t startSerial = EpochIn(epochs, epoch).startSerial;
  if (startSerial < firstSerial || static_cast<size_t>(startSerial - firstSerial) >= copyAt) return false;
  const size_t start = static_cast<size_t>(startSerial - firstSerial);
  size_t bind = SIZE_MAX;
  for (size_t i = start; i-- > 0;)
    if (BindsTarget0(calls[i])) {
      bind = i;
      break;
    }
  if (bind == SIZE_MAX || calls[bind].texture != surface) return false;
  plan->surface = surface, plan->epoch = epoch, plan->copy = copyAt, plan->width = bw, plan->height = bh;
  plan->direct.assign(1, bind), plan->skip.assign(1, copyAt);
  if (!BeforeCopy(calls, epochs, bind, start, copyAt, plan) || !AfterCopy(calls, epochs, copyAt, end, plan)) return false;
  plan->over = !plan->aside.empty();
  // Keeping the pieces aside costs their pixels where the copy cost the whole back buffer's; past
  // three quarters of it, what is saved is too little for the copies the deferred pixels may yet
  // take.
  int64_t aside = 0;
  for (const PixelRect& r : plan->aside) aside += Rect_Area(r);
  if (aside * 4 > int64_t(bw) * bh * 3) return false;
  return true;
}

// The device's part: at each draw into the back buffer the pieces it may touch; as the calls are handed on, the plan, the pixels kept aside and the surface's deferred pixels.
bool LazyDevice::FindBackPieces(DrawStep& step) {
  // A game's program may put the vertices anywhere: only the built-in ones follow the transforms.
  step.boxKnown =
      !shader_ && !targets_[0] && !targets_[1] && !targets_[2] && !targets_[3] && BackBox(step.facts, &step.box);
  const DrawRecord& draw = *step.call->draw;
  if (draw.cells == Cells::kWithin) {
    // What is drawn lies within the rectangles too.
    step.box = Rect_Common(step.box, Region_Bounds(draw.cellRects));
    step.box[2] = std::max(step.box[2], step.box[0]), step.box[3] = std::max(step.box[3], step.box[1]);
  }
  // What of the box the draw's primitives may touch.
  const std::vector<PixelRect>* cells = draw.cells == Cells::kWithin ? &draw.cellRects : nullptr;
  if (step.boxKnown) Rule_SurfaceDirectPieces(step.facts, step.box, cells, &step.pieces);
  return true;
}

void LazyDevice::MarkBackPieces(DrawStep& step) {
  step.call->boxKnown = step.boxKnown, step.call->box = step.box;
  step.call->pieces = std::move(step.pieces);
}

bool LazyDevice::BackBox(const DrawFacts& facts, std::array<int, 4>* box) const {
  if (!facts.Placed() || !viewportKnown_ || !facts.Project()) return false;
  int bw = 0, bh = 0;
  inner_->GetBackBufferSize(&bw, &bh);
  const auto [x0, y0, x1, y1] = facts.PointsBox();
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

bool LazyDevice::PlanDirect(size_t end, DirectPlan* plan) {
  int bw = 0, bh = 0;
  inner_->GetBackBufferSize(&bw, &bh);
  if (!Rule_SurfaceDirect(calls_, end, firstSerial_, epochs_, textures_, bw, bh, depthUsed_, plan)) return false;
  if (plan->over) {
    if (scratch_ && (scratchSize_[0] != bw || scratchSize_[1] != bh)) inner_->DestroyTexture(scratch_), scratch_ = nullptr;
    if (!scratch_) {
      scratch_ = inner_->CreateTexture(bw, bh, VFMT_A8R8G8B8, true);
      scratchSize_[0] = bw, scratchSize_[1] = bh;
    }
    if (!scratch_) return false;
  }
  for (size_t i : plan->direct) calls_[i].direct = true;
  for (size_t i : plan->skip) calls_[i].skip = true;
  return true;
}

void LazyDevice::MakeDeferred() {
  const Deferred o = *deferred_;
  deferred_.reset();
  const int whole[4] = {0, 0, o.width, o.height};
  inner_->StretchRect(nullptr, whole, o.surface, whole, false);
  HandedCopy(nullptr, whole, o.surface, whole);
  for (const PixelRect& r : o.aside) {
    inner_->StretchRect(scratch_, r.data(), o.surface, r.data(), false);
    HandedCopy(scratch_, r.data(), o.surface, r.data());
  }
  ++deferredMade_;
}

void LazyDevice::PlanSurfaceCopy(HandOn& h) {
  h.direct = PlanDirect(h.end, &h.plan);
  // Deferred pixels stop being deferred once their epoch is closed and no call left names it.
  h.lastNaming = 0, h.named = false;
  if (!deferred_) return;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].reads.Names(deferred_->epoch) || calls_[i].writes.Names(deferred_->epoch)) h.lastNaming = i, h.named = true;
}

void LazyDevice::BeforeSurfaceCopy(HandOn& h, size_t i, bool run) {
  const KeptCall& call = calls_[i];
  if (deferred_) {
    bool touches = call.kind == CallKind::kUpdateTexture && call.texture == deferred_->surface;
    if (run && call.reach == Reach::kPixels) {
      touches = touches || call.direct;
      for (int64_t epoch : call.writes) touches = touches || epoch == deferred_->epoch || BackEpoch(epoch);
      for (int64_t epoch : call.reads) touches = touches || epoch == deferred_->epoch;
    }
    if ((call.kind == CallKind::kDestroyTexture && call.texture == deferred_->surface) ||
        (EpochOf(deferred_->epoch).closed && (!h.named || i > h.lastNaming)))
      deferred_.reset();
    else if (touches)
      MakeDeferred();
  }
  // What the draws over the copy will touch, kept aside first.
  if (h.direct && i == h.plan.firstOver)
    for (const PixelRect& r : h.plan.aside) {
      inner_->StretchRect(nullptr, r.data(), scratch_, r.data(), false);
      HandedCopy(nullptr, r.data(), scratch_, r.data());
    }
}

LazyDevice::HandedAs LazyDevice::HandOnDirect(const KeptCall& call, HandOn&) {
  // The surface's binds and the copy go onto the back buffer; its draws follow the binds there.
  if (!call.direct) return HandedAs::kNotMine;
  if (call.kind == CallKind::kSetRenderTarget && call.slot == 0) inner_->SetRenderTarget(0, nullptr);
  else if (call.kind == CallKind::kSetDepthStencil) inner_->SetDepthStencil(nullptr);
  else if (call.kind == CallKind::kStretchRect)
    inner_->StretchRect(call.texture, call.hasFrom ? call.from.data() : nullptr, nullptr,
                        call.hasTo ? call.to.data() : nullptr, call.linear);
  else return HandedAs::kNotMine;
  return HandedAs::kHanded;
}

void LazyDevice::AfterSurfaceCopy(HandOn& h) {
  if (!h.direct) return;
  deferred_ = Deferred{h.plan.surface, h.plan.epoch, h.plan.width, h.plan.height, std::move(h.plan.aside)};
  ++directSurfaces_;
}
