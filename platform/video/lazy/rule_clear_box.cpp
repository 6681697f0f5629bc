// The clear box (rules.h): a whole clear of a target to the colour it was last cleared to changes
// no pixel outside what was drawn into it since, and a software renderer would still write every
// one (a pool's surface is cleared when it is made, when it is lent and when its holder starts to
// fill it). The records are of what was handed on, not of the calls as made: the inner device's
// pixels are what a later clear meets, whatever the other rules left out or drew elsewhere. What
// the inner device still owes its targets (a copy into the back buffer not yet made) is the inner
// device's alone: it is asked, as each clear is handed on, whether a whole clear spares it work
// (VideoDevice::WholeClearSparesWork), and such a clear goes whole; nothing here follows it.
#include "platform/video/lazy/rules.h"
#include <array>
#include "platform/video/lazy/lazy_device.h"

bool Rule_ClearBox(std::span<const ClearContent* const> targets, uint32_t colour, PixelRect* box) {
  *box = {0, 0, 0, 0};
  if (targets.empty()) return false;
  for (const ClearContent* t : targets) {
    if (!t || !t->known || t->colour != colour) return false;
    if (Rect_IsEmpty(t->drawn)) continue;
    *box = Rect_IsEmpty(*box) ? t->drawn : Rect_Bound(*box, t->drawn);
  }
  return true;
}

// The device's part: what each target of the inner device holds as the calls handed on left it, followed call by call, and the clear handed on within the box.
ClearContent* LazyDevice::HandedOf(const VideoTexture* target) {
  if (!target) return &handedBack_;
  auto it = handed_.find(target);
  return it == handed_.end() ? nullptr : &it->second.content;
}

bool LazyDevice::HandedCovers(const VideoTexture* target) {
  int width = 0, height = 0;
  if (!target) {
    inner_->GetBackBufferSize(&width, &height);
  } else if (auto it = handed_.find(target); it != handed_.end()) {
    width = it->second.width, height = it->second.height;
  } else {
    return false;
  }
  const int* v = handedViewport_;
  return handedViewportKnown_ && v[0] <= 0 && v[1] <= 0 && v[0] + v[2] >= width && v[1] + v[3] >= height;
}

LazyDevice::HandedAs LazyDevice::HandOnClearBoxed(const KeptCall& call, HandOn&) {
  if (call.kind != CallKind::kClear) return HandedAs::kNotMine;
  return HandOnClear(call) ? HandedAs::kHanded : HandedAs::kNothing;
}

bool LazyDevice::HandOnClear(const KeptCall& call) {
  const bool colour = call.flags & VCLEAR_TARGET;
  std::array<const ClearContent*, 4> records{};
  size_t count = 0;
  bool whole = true;
  for (int slot = 0; slot < 4; ++slot) {
    const VideoTexture* t = handedTargets_[slot];
    if (slot > 0 && !t) continue;
    records[count++] = HandedOf(t);
    whole = whole && HandedCovers(t);
  }
  // What the inner device owes its targets is its own to know: a whole clear it says spares it
  // work goes whole (a clear within a box would make it do that work).
  PixelRect box{};
  const bool boxed = colour && whole && !inner_->WholeClearSparesWork() && Rule_ClearBox(std::span(records.data(), count), call.colour, &box);
  for (int slot = 0; slot < 4 && colour; ++slot) {
    const VideoTexture* t = handedTargets_[slot];
    ClearContent* r = slot > 0 && !t ? nullptr : HandedOf(t);
    if (!r) continue;
    // A part clear to the colour of the last whole one leaves that colour outside the box.
    if (HandedCovers(t)) *r = {true, call.colour, {}};
    else if (r->colour != call.colour) r->known = false;
  }
  if (!boxed) {
    Call_Replay(call, nullptr, store_, inner_);
    return true;
  }
  // Depth and stencil are cleared over the whole viewport still, apart from the colour.
  const uint32_t depthFlags = call.flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL);
  if (depthFlags) inner_->Clear(depthFlags, call.colour, call.z, call.stencil);
  if (Rect_IsEmpty(box)) {
    ++clearsLeftOut_;
    return depthFlags != 0;
  }
  // A clear reaches exactly the viewport.
  const int* v = handedViewport_;
  inner_->SetViewport(box[0], box[1], box[2] - box[0], box[3] - box[1], handedDepthRange_[0], handedDepthRange_[1]);
  inner_->Clear(VCLEAR_TARGET, call.colour, call.z, call.stencil);
  inner_->SetViewport(v[0], v[1], v[2], v[3], handedDepthRange_[0], handedDepthRange_[1]);
  ++clearsWithin_;
  return true;
}

void LazyDevice::FollowForClearBox(const KeptCall& call) {
  switch (call.kind) {
    case CallKind::kSetRenderTarget:
      if (call.slot >= 0 && call.slot < 4) handedTargets_[call.slot] = call.direct && call.slot == 0 ? nullptr : call.texture;
      break;
    case CallKind::kSetViewport:
      std::copy(call.rect.begin(), call.rect.end(), handedViewport_);
      handedDepthRange_[0] = call.minZ, handedDepthRange_[1] = call.maxZ;
      handedViewportKnown_ = true;
      break;
    case CallKind::kStretchRect:
      HandedCopy(call.texture, call.hasFrom ? call.from.data() : nullptr, call.direct ? nullptr : call.dest,
                 call.hasTo ? call.to.data() : nullptr);
      break;
    case CallKind::kUpdateTexture:
      HandedUpload(call.texture);
      break;
    case CallKind::kDrawVertexBuffer:
      HandedDrawn(nullptr);
      break;
    case CallKind::kDestroyTexture:
      handed_.erase(call.texture);
      // A destroyed target is unbound: its slot 0 is the back buffer again.
      for (VideoTexture*& t : handedTargets_)
        if (t == call.texture) t = nullptr;
      break;
    default:
      break;
  }
}

void LazyDevice::HandedDrawn(const PixelRect* box) {
  for (int slot = 0; slot < 4; ++slot) {
    const VideoTexture* t = handedTargets_[slot];
    if (slot > 0 && !t) continue;
    ClearContent* r = HandedOf(t);
    if (!r || !r->known) continue;
    if (!box) r->known = false;
    else if (Rect_IsEmpty(r->drawn)) r->drawn = *box;
    else if (!Rect_IsEmpty(*box)) r->drawn = Rect_Bound(r->drawn, *box);
  }
}

void LazyDevice::HandedCopy(const VideoTexture* source, const int* from, const VideoTexture* dest, const int* to) {
  ClearContent* d = HandedOf(dest);
  if (!d) return;
  d->known = false;
  // A whole copy of a target of the back buffer's size and format gives the back buffer what the
  // target holds.
  auto s = source ? handed_.find(source) : handed_.end();
  if (dest || s == handed_.end() || s->second.format != VFMT_A8R8G8B8) return;
  int bw = 0, bh = 0;
  inner_->GetBackBufferSize(&bw, &bh);
  const int whole[4] = {0, 0, bw, bh};
  if (s->second.width != bw || s->second.height != bh) return;
  if ((from && !std::equal(from, from + 4, whole)) || (to && !std::equal(to, to + 4, whole))) return;
  *d = s->second.content;
}

void LazyDevice::HandedUpload(const VideoTexture* texture) {
  if (ClearContent* r = texture ? HandedOf(texture) : nullptr) r->known = false;
}
