// The surface copy left out (rules.h, the fifth rule): a world drawn into a surface the size of the
// back buffer and copied whole onto it, with nothing but that copy reading it, is drawn into the
// back buffer itself.
#include <algorithm>

#include "platform/video/lazy/rules.h"

namespace {
using Calls = std::deque<KeptCall>;
using Epochs = std::unordered_map<int64_t, LazyEpoch>;
constexpr auto kPixels = KeptCall::Reach::kPixels;

const LazyEpoch& EpochIn(const Epochs& epochs, int64_t id) {
  static const LazyEpoch kNone;
  auto it = epochs.find(id);
  return it == epochs.end() ? kNone : it->second;
}
bool Names(const std::vector<int64_t>& epochs, int64_t e) { return std::find(epochs.begin(), epochs.end(), e) != epochs.end(); }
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

// The box of what the calls after the copy draw into the back buffer; false when one draws where
// it is not known, or touches the surface.
bool AfterCopy(const Calls& calls, const Epochs& epochs, size_t copyAt, size_t end, DirectPlan* plan) {
  CoverRect box = plan->box;
  for (size_t i = copyAt + 1; i < end; ++i) {
    const KeptCall& k = calls[i];
    if ((BindsTarget0(k) || Changes(k, plan->surface)) && k.texture == plan->surface) return false;
    if (k.reach != kPixels) continue;
    if (Names(k.reads, plan->epoch) || Names(k.writes, plan->epoch)) return false;
    if (!IntoBack(epochs, k) || !Live(epochs, k)) continue;
    if (k.writes.size() != 1 || !k.boxKnown) return false;
    if (plan->firstOver == SIZE_MAX) plan->firstOver = i;
    box[0] = std::min(box[0], k.box[0]), box[1] = std::min(box[1], k.box[1]);
    box[2] = std::max(box[2], k.box[2]), box[3] = std::max(box[3], k.box[3]);
  }
  plan->box = box;
  return true;
}
}  // namespace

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
  plan->direct = {bind}, plan->skip = {copyAt};
  plan->box = {bw, bh, 0, 0};
  if (!BeforeCopy(calls, epochs, bind, start, copyAt, plan) || !AfterCopy(calls, epochs, copyAt, end, plan)) return false;
  plan->over = plan->firstOver != SIZE_MAX;
  // Keeping the area aside costs its pixels where the copy cost the whole back buffer's; past three
  // quarters of it, what is saved is too little for the copies the deferred pixels may yet take.
  const CoverRect& box = plan->box;
  if (plan->over && int64_t(box[2] - box[0]) * (box[3] - box[1]) * 4 > int64_t(bw) * bh * 3) return false;
  if (!plan->over) plan->box = {0, 0, 0, 0};
  return true;
}
