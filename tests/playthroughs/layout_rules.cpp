// The layout rules (layout_rules.h).
#include "layout_rules.h"

#include <algorithm>
#include <cstdio>

namespace playthrough {

const std::vector<LayoutAllowance> kLayoutAllowed = {
    {LayoutRule::kPastTopOrBottom, "oMenu", "", 0,
     "The Controls page's bindings are a scroll list, and a scroll list is not clipped: its rows run on "
     "past the window's bottom edge (and, scrolled, past its top) until the wheel or the arrow keys bring them in."},
    {LayoutRule::kTextsOverlap, "oMissionComputer", "", 1010,
     "The mission board's details column starts 500 pixels left of the window's right edge while its "
     "listings run from x 10 to 510, so on a window narrower than 1010 the details lie over the "
     "listings' right-hand side."},
    {LayoutRule::kWorldOverPanel, "oCamera", "", 0,
     "The camera draws its tracking arrows and their distances frontmost of all, whenever the HUD is on: "
     "over the inventory's panels too."},
    {LayoutRule::kPastTopOrBottom, "oCreditsFull", "", 0,
     "The credits roll up the window: each line comes in past the bottom edge and leaves past the top."},
};

namespace {

constexpr float kEdgeSlack = 0.5f;  // a box may round half a pixel past the window's edge
constexpr float kOverlapSlack = 2;  // boxes sharing at most this much are apart: a line's box is
                                    // its font's whole line height, a little above the letters
constexpr float kShadowReach = 3;   // a text drawn again this near itself is its shadow or outline

bool InGuiPass(const LayoutEntry& e) { return e.subtype == 64 || e.subtype == 74 || e.subtype == 75; }

float Shared(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool Over(const LayoutBox& a, const LayoutBox& b, float slack) {
  return Shared(a.left, a.right, b.left, b.right) > slack && Shared(a.top, a.bottom, b.top, b.bottom) > slack;
}

std::string Show(const LayoutEntry& e, const std::function<std::string(int32_t)>& name) {
  char box[96];
  std::snprintf(box, sizeof box, " at %.0f,%.0f-%.0f,%.0f", e.box.left, e.box.top, e.box.right, e.box.bottom);
  const std::string what = e.kind == LayoutKind::kText ? "\"" + e.text + "\"" : e.kind == LayoutKind::kPanel ? "a panel" : "a picture";
  return (e.object >= 0 ? name(e.object) : std::string("the runner")) + "'s " + what + box;
}

bool Allowed(LayoutRule rule, const LayoutEntry& e, const std::string& object, int windowWidth,
             const std::vector<LayoutAllowance>& allowed) {
  for (const LayoutAllowance& a : allowed)
    if (a.rule == rule && object == a.object && (!*a.text || e.text.find(a.text) != std::string::npos) &&
        (a.belowWidth == 0 || windowWidth < a.belowWidth))
      return true;
  return false;
}

bool Inside(const LayoutBox& inner, const LayoutBox& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

}  // namespace

bool IsInterfaceObject(const std::string& name) {
  static const char* const kInterface[] = {
      "oMenu",        "oCursor",           "oMissionComputer",   "oShop",         "oStrategyMap",
      "oMissionEndScreen", "oLiberationMessage", "oClientUnlockMessage", "oCreditsFull", "oCreditsIntro",
  };
  return std::find(std::begin(kInterface), std::end(kInterface), name) != std::end(kInterface);
}

std::vector<std::string> LayoutFaults(const std::vector<LayoutEntry>& entries, int windowWidth, int windowHeight,
                                      const std::function<std::string(int32_t)>& objectName,
                                      const std::vector<LayoutAllowance>& allowed) {
  std::vector<std::string> faults;
  std::vector<const LayoutEntry*> texts, panels, covers;  // covers: every panel drawn so far
  auto name = [&](const LayoutEntry& e) { return e.object >= 0 ? objectName(e.object) : std::string(); };
  const LayoutBox window{0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
  for (const LayoutEntry& e : entries) {
    if (!InGuiPass(e)) continue;
    const std::string who = name(e);
    if (e.kind == LayoutKind::kText) {
      const bool shown = Over(e.box, window, 0);
      const bool inside = e.box.left >= -kEdgeSlack && e.box.top >= -kEdgeSlack && e.box.right <= window.right + kEdgeSlack &&
                          e.box.bottom <= window.bottom + kEdgeSlack;
      const bool onlyPastTopOrBottom = e.box.left >= -kEdgeSlack && e.box.right <= window.right + kEdgeSlack;
      const LayoutRule offRule = onlyPastTopOrBottom ? LayoutRule::kPastTopOrBottom : LayoutRule::kOffWindow;
      if (shown && !inside && !Allowed(offRule, e, who, windowWidth, allowed))
        faults.push_back(std::string(onlyPastTopOrBottom ? "past the window's top or bottom edge: " : "partly off the window: ") +
                         Show(e, objectName));
      if (shown) {
        for (const LayoutEntry* t : texts) {
          if (!Over(e.box, t->box, kOverlapSlack)) continue;
          // Where a panel drawn between the two covers all they share, the first is out of sight there.
          const LayoutBox shared{std::max(e.box.left, t->box.left), std::max(e.box.top, t->box.top),
                                 std::min(e.box.right, t->box.right), std::min(e.box.bottom, t->box.bottom)};
          if (std::any_of(covers.begin(), covers.end(),
                          [&](const LayoutEntry* p) { return p > t && Inside(shared, p->box); }))
            continue;
          if (t->text == e.text && std::abs(t->box.left - e.box.left) <= kShadowReach &&
              std::abs(t->box.top - e.box.top) <= kShadowReach)
            continue;
          if (Allowed(LayoutRule::kTextsOverlap, e, who, windowWidth, allowed) ||
              Allowed(LayoutRule::kTextsOverlap, *t, name(*t), windowWidth, allowed))
            continue;
          faults.push_back("texts over each other: " + Show(e, objectName) + " over " + Show(*t, objectName));
        }
        texts.push_back(&e);
      }
    }
    if (e.kind == LayoutKind::kPanel) covers.push_back(&e);
    if (!IsInterfaceObject(who)) {
      for (const LayoutEntry* p : panels)
        if (Over(e.box, p->box, 1) && !Allowed(LayoutRule::kWorldOverPanel, e, who, windowWidth, allowed)) {
          faults.push_back("the world over the interface: " + Show(e, objectName) + " over " + Show(*p, objectName));
          break;
        }
    } else if (e.kind == LayoutKind::kPanel) {
      panels.push_back(&e);
    }
  }
  return faults;
}

}  // namespace playthrough
