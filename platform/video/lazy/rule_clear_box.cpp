// The clear box (rules.h): a whole clear of a target to the colour it was last cleared to changes
// no pixel outside what was drawn into it since, and a software renderer would still write every
// one (a pool's surface is cleared when it is made, when it is lent and when its holder starts to
// fill it). The records are of what was handed on, not of the calls as made: the inner device's
// pixels are what a later clear meets, whatever the other rules left out or drew elsewhere.
#include "platform/video/lazy/rules.h"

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
