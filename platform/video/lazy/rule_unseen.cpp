// What nothing saw left out: a draw, clear or copy into an epoch of pixels nobody looks at (cleared
// whole, or destroyed, before anything seen read it) is handed on as nothing but what it does to
// depth and stencil. It comes first of the passes: every other saving works only on what is seen,
// and the surface copy's plan needs to know which epochs are. It leaves out only pixels nothing
// reads, so the lazy device's reuse, which weighs what a course draws for the picture it leaves,
// has nothing to mirror. Tested alone through the device on the recording device
// (tests/platform/lazy_device_test.cpp) and against the OpenGL device by the frame-pair table.
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/lazy/rules.h"

void LazyDevice::WorkOutLive(HandOn&) {
  // An epoch is seen when it is still open, was read back or shown, or is read by a kept draw into a
  // seen epoch; everything else was cleared or destroyed unread. Reads by draws already submitted
  // need nothing more: what they read was drawn before them, and so submitted before them.
  for (auto& [id, e] : epochs_) e.live = !e.closed || e.seen;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = calls_.size(); i-- > 0;) {
      const KeptCall* call = &calls_[i];
      if (call->reach != Reach::kPixels || call->reads.empty()) continue;
      bool live = false;
      for (int64_t epoch : call->writes) live = live || EpochOf(epoch).live;
      if (!live) continue;
      for (int64_t epoch : call->reads) {
        LazyEpoch& e = EpochOf(epoch);
        if (!e.live) e.live = changed = true;
      }
    }
  }
}

bool LazyDevice::Shown(KeptCall& call, std::vector<std::array<int, 4>>* visible) {
  bool run = false;
  for (int64_t epoch : call.writes) run = run || EpochOf(epoch).live;
  const bool shown = run && !call.skip;
  // Hidden in part by later draws, it is drawn only within what they leave.
  run = shown && (call.hidden.empty() || Rule_VisibleOf(call, visible));
  if (!run) ++leftOut_;
  if (shown && (!run || !visible->empty())) ++partsHidden_;
  return run;
}
