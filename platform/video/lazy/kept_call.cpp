/*
 * Replays a left-out clear without its colour part.
 */
#include "platform/video/lazy/kept_call.h"

void KeptCall_ReplayUnseen(const KeptCall& c, VideoDevice* d) {
  // A clear of colour alone makes no call.
  if (c.kind == CallKind::kClear && (c.flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)))
    d->Clear(c.flags & ~uint32_t(VCLEAR_TARGET), c.calledColour, c.z, c.stencil);
}
