// The layout rules (layout_rules.h).
#include "layout_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace playthrough {

const std::vector<LayoutAllowance> kLayoutAllowed = {
    {LayoutRule::kPastTopOrBottom, "oMenu", "", 0,
     "The Controls page's bindings are a scroll list, and a scroll list is not clipped: its rows run on "
     "past the window's bottom edge (and, scrolled, past its top) until the wheel or the arrow keys bring them in.",
     "to scroll menu"},
    {LayoutRule::kWorldOverPanel, "oCamera", "", 0,
     "The camera draws its tracking arrows and their distances frontmost of all, whenever the HUD is on: "
     "over the inventory's panels too."},
    {LayoutRule::kPastTopOrBottom, "oCreditsFull", "", 0,
     "The credits roll up the window: each line comes in past the bottom edge and leaves past the top."},
    {LayoutRule::kPastTopOrBottom, "oMenu", "Average Pay", 0,
     "The inventory's right column is a scroll column: on a window too short for its sections (the personal "
     "mission, the things to do here, the lifetime statistics) the last of them, the lifetime statistics' "
     "average pay, runs on past the bottom edge, and its scroll buttons beside it and the zoom keys bring it in.",
     "", "", 0, 350, 720},
    // The mission board's details run past the window on a short one, and the board scrolls them by
    // two buttons at the details column's foot, left of its boxes; behind the board the galaxy's map
    // labels each faction's region in large spaced letters drawn in the GUI pass.
    {LayoutRule::kTextCovered, "oFactionSovereign", "", 0,
     "The mission board's scroll buttons, at the foot of the details column, stand over the galaxy map's faction "
     "label behind the board where the details column runs past a short window's bottom.",
     "", "", 0, 0, 720},
    {LayoutRule::kPictureAcross, "oFactionSovereign", "", 0,
     "The mission board's scroll buttons are drawn across the galaxy map's faction label behind the board where the "
     "details column runs past a short window's bottom.",
     "", "oMissionComputer", 0, 0, 720},
    {LayoutRule::kWorldOverPanel, "oFactionSovereign", "", 0,
     "The mission board's scroll buttons are translucent: the galaxy map's faction label behind the board shows "
     "through them where the details column runs past a short window's bottom.",
     "", "", 0, 0, 720},
    // The room's things drawn under the interface's rows: the boxes hide the room on windows where the
    // station's counters stand under the columns; the pointer's label of a thing hangs just below it.
    {LayoutRule::kWorldUnderRow, "oMenu", "Miscellaneous Shop", 0,
     "The label of the thing under the pointer hangs from the thing's foot: the Miscellaneous Shop's name, pointed "
     "at on the inventory screen, lies on the lowest pixels of its own counter.",
     "", "oShopMisc"},
    {LayoutRule::kWorldUnderRow, "oMenu", "Pod Shop", 0,
     "The label of the thing under the pointer hangs from the thing's foot: the Pod Shop's name, pointed at below "
     "another counter's list, lies on the lowest pixels of its own counter.",
     "", "oShopPods"},
    {LayoutRule::kTextCovered, "oTutorial", "(Hold)", 0,
     "The tutorial draws its tips (centred, below the window's middle while the pod flies to the ship) and "
     "then its labels over them: the airlock's \"Dock here\", which hangs under the airlock wherever the view "
     "shows it, stands in front of a tip where the airlock passes behind it.",
     "Dock here"},
    {LayoutRule::kTextsOverlap, "oTutorial", "(Hold)", 0,
     "The camera's tracking arrow to the ship lies on the line from the window's middle toward it, its "
     "distance drawn frontmost of all: with the ship below the middle, as with \"Dock here\" near the "
     "bottom edge, the arrow and its distance cross the tutorial's tips there.",
     "Dock here", "oCamera"},
    {LayoutRule::kTextsOverlap, "oTutorial", "Move down", 0,
     "Just after the pod docks at the tutorial's ship the camera's tracking arrow, drawn frontmost of all and "
     "additively, points at the ship the view is closing on from the window's middle, its distance figure (\"0\") "
     "beside the middle where the tutorial's movement tips stand.",
     "Move up", "oCamera"},
    {LayoutRule::kWorldOverPanel, "oAlertBars", "", 0,
     "The alert bar is drawn in every frame a step asked for it while the HUD is on, and a body adrift asks for "
     "its oxygen bar in every step, the paused ones too; opening the pause menu turns the HUD on, so the bar and "
     "its caption show through the menu's translucent rows low in the middle of the window.",
     "OXYGEN"},
    {LayoutRule::kPictureAcross, "oTutorial", "", 0,
     "The camera draws its tracking arrow on the circle round the window's middle frontmost of all, after the "
     "tutorial's labels and tips: where the airlock lies near the circle the arrow pointing at the ship crosses "
     "its \"Dock here\" label, and with the ship below the middle it crosses the tips there.",
     "Dock here", "oCamera"},
    // The camera draws its tracking arrow's distance additively, frontmost of all, beside the arrow.
    {LayoutRule::kAddedOverPicture, "oCamera", "0", 0,
     "The camera adds its tracking arrow's distance figure to what lies under it, frontmost of all: as the pod docks "
     "at the tutorial's ship the figure reads 0 on that ship's own picture.",
     "", "oShip"},
    // Nearing the first mission's ship in the pod, the figure passes over a station's star of the map behind
    // the view: at 1440 x 900 reading 1138, at 1024 x 576 497, at 1920 x 1080 575 and at 2560 x 1440 1328.
    {LayoutRule::kAddedOverPicture, "oCamera", "1138", 0,
     "The camera adds its tracking arrow's distance figure to what lies under it, frontmost of all: nearing the first "
     "mission's ship the figure (1138) passes over a station's star on the map behind the view.",
     "", "oGalaxy"},
    {LayoutRule::kAddedOverPicture, "oCamera", "497", 0,
     "The camera adds its tracking arrow's distance figure to what lies under it, frontmost of all: nearing the first "
     "mission's ship the figure (497) passes over a station's star on the map behind the view.",
     "", "oGalaxy"},
    {LayoutRule::kAddedOverPicture, "oCamera", "575", 0,
     "The camera adds its tracking arrow's distance figure to what lies under it, frontmost of all: nearing the first "
     "mission's ship the figure (575) passes over a station's star on the map behind the view.",
     "", "oGalaxy"},
    {LayoutRule::kAddedOverPicture, "oCamera", "1328", 0,
     "The camera adds its tracking arrow's distance figure to what lies under it, frontmost of all: nearing the first "
     "mission's ship the figure (1328) passes over a station's star on the map behind the view.",
     "", "oGalaxy"},
    // The running mission labels the ship that carries its objective with the mission's kind and the
    // seconds the ship stays, at the ship's middle, in the GUI pass at the mission's depth; the camera's
    // depth is the frontmost of all.
    {LayoutRule::kPictureAcross, "oMission", "", 0,
     "The camera draws its tracking arrow frontmost of all, after the mission's labels: the arrow pointing at "
     "the mission's ship slides in toward the ship's middle as the view nears it, and there, or on the circle "
     "round the window's middle, it crosses the ship's label (the mission's kind, \"Steal\", and the seconds the ship stays).",
     "", "oCamera"},
    {LayoutRule::kOffWindow, "oGalaxy", "", 0,
     "The galaxy names each station in view under the station, where it is: a station by the window's left or "
     "right edge, as the pan brings the mission's ship near an edge with the home station beside it, has its "
     "name cut by that edge."},
    // The tutorial's markers label a spot of the ship's floor in the GUI pass, at the tutorial's depth, which
    // the game's start puts below the menu's so that its prompts show over the inventory: a marker's label,
    // its box and its arrow are drawn over the inventory's panels and an item's details where the spot lies
    // under them, as "Stand about here" does on the 1440 x 900 window while the Facebreaker's details show.
    {LayoutRule::kWorldOverPanel, "oTutorialMarker", "", 0,
     "The tutorial draws its markers' labels at its own depth, after the menu: a marked spot under the "
     "inventory's panels has its label over them.",
     "Stand about here"},
    {LayoutRule::kTextCovered, "oMenu", "", 0,
     "An item's details and the inventory's rows lie under a tutorial marker's label and arrow where the marked "
     "spot is under them: the tutorial draws after the menu.",
     "", "oTutorialMarker"},
    {LayoutRule::kPictureAcross, "oMenu", "", 0,
     "A tutorial marker's arrow is drawn after the menu, across the inventory's lines where the marked spot lies "
     "under them.",
     "", "oTutorialMarker"},
    // A guard's alert and zoom icons are drawn in the GUI pass at the guards' depth, before the menu.
    {LayoutRule::kWorldOverPanel, "oEnemy", "", 0,
     "A guard's icons are drawn in the GUI pass before the menu: under the inventory's translucent rows they "
     "show through."},
};

namespace {

constexpr float kEdgeSlack = 0.5f;  // a box may round half a pixel past the window's edge
constexpr float kOverlapSlack = 2;  // boxes sharing at most this much are apart: a line's box is
                                    // its font's whole line height, a little above the letters
constexpr float kShadowReach = 3;   // a text drawn again this near itself is its shadow or outline
constexpr float kUnseen = 0.05f;    // a panel fainter than this shows nothing of itself either
constexpr float kReadable = 8;      // a picture smaller than this each way is a speck (a map's star), no row's icon,
constexpr float kRowHigh = 120;     // and one taller than this a piece of art (a map's station);
constexpr float kThing = 16;      // a sprite of the room smaller than this each way is a speck of the backdrop (a rock afar)
constexpr float kColumn = 300;      // a panel this wide or wider spans a column of the interface
constexpr float kHeaderHigh = 30;   // and one this high or lower across it is a list's header bar
constexpr float kBright = 0.5f;     // a picture whose colours reach this, 0 to 1, is bright: letters added on it vanish
// (a picture taller or wider than a row is a glow of the ground under what is drawn on it: a nebula of the map)
constexpr float kSolid = 0.5f;      // and one that hides this much of what lies under it is solid, as is one drawn into a
                                    // surface on its clear (the surface's own pixels); a glow added on the backdrop is none
constexpr float kRowReach = 520;    // a row's icons lie within this of its line (a binding's 500 from its name)

// The galaxy drawn fewer windows across than this is a map of it: at the camera's map zoom it is a few
// windows across on the board, some eighty in a flight; aboard a station, tens of thousands.
constexpr float kMapReach = 1000;
constexpr const char* kGalaxy = "oGalaxy";

// The mouse's pointer goes where the mouse goes: it is laid out by nobody and covers nothing.
constexpr const char* kPointer = "oCursor";

bool InGuiPass(const LayoutEntry& e) { return e.subtype == 64 || e.subtype == 74 || e.subtype == 75; }

// The drawing passes in the order a frame draws them: the room's, then the GUI's begin, main and end.
int PassOf(const LayoutEntry& e) { return e.subtype == 74 ? 1 : e.subtype == 64 ? 2 : e.subtype == 75 ? 3 : 0; }

float Shared(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool Over(const LayoutBox& a, const LayoutBox& b, float slack) {
  return Shared(a.left, a.right, b.left, b.right) > slack && Shared(a.top, a.bottom, b.top, b.bottom) > slack;
}

bool Inside(const LayoutBox& inner, const LayoutBox& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

// A panel or picture that hides what lies under it.
bool Hides(const LayoutEntry& e) { return e.kind != LayoutKind::kText && e.alpha >= 1; }

std::string Show(const LayoutEntry& e, const std::function<std::string(int32_t)>& name) {
  char box[96];
  std::snprintf(box, sizeof box, " at %.0f,%.0f-%.0f,%.0f", e.box.left, e.box.top, e.box.right, e.box.bottom);
  std::string what = e.kind == LayoutKind::kText ? "\"" + e.text + "\"" : e.kind == LayoutKind::kPanel ? "a panel" : "a picture";
  if (e.kind != LayoutKind::kText && e.alpha < 1) {
    char alpha[32];
    std::snprintf(alpha, sizeof alpha, " of alpha %.2f", e.alpha);
    what += alpha;
  }
  return (e.object >= 0 ? name(e.object) : std::string("the runner")) + "'s " + what + box;
}

// overBy: for two texts over each other, the drawer of the other text where it is not the object.
bool Allowed(LayoutRule rule, const LayoutEntry& e, const std::string& object, int windowWidth, int windowHeight,
             const std::vector<LayoutAllowance>& allowed, const std::vector<LayoutEntry>& frame,
             const std::vector<std::string>& drawers, const std::string& overBy = "") {
  for (const LayoutAllowance& a : allowed) {
    if (a.rule != rule || object != a.object || (*a.text && e.text.find(a.text) == std::string::npos) ||
        (a.belowWidth != 0 && windowWidth >= a.belowWidth) || (a.belowHeight != 0 && windowHeight >= a.belowHeight) ||
        overBy != a.overBy ||
        (a.leftColumn != 0 && e.box.left >= a.leftColumn) || (a.rightColumn != 0 && e.box.left < windowWidth - a.rightColumn))
      continue;
    if (!*a.shownWith) return true;
    for (size_t i = 0; i < frame.size(); ++i)
      if (frame[i].kind == LayoutKind::kText && drawers[i] == a.object && frame[i].text.find(a.shownWith) != std::string::npos)
        return true;
  }
  return false;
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
  const size_t n = entries.size();
  std::vector<std::string> who(n);
  std::vector<bool> gui(n), world(n);
  std::vector<bool> pointer(n);
  for (size_t i = 0; i < n; ++i) {
    who[i] = entries[i].object >= 0 ? objectName(entries[i].object) : std::string();
    gui[i] = InGuiPass(entries[i]);
    world[i] = !IsInterfaceObject(who[i]);
    pointer[i] = who[i] == kPointer;
  }
  // Where each draw goes out of sight: the first later draw that hides the whole of it (n: none).
  std::vector<size_t> hiddenAt(n, n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (Hides(entries[j]) && !pointer[j] && (gui[j] || !gui[i]) && Inside(entries[i].box, entries[j].box)) {
        hiddenAt[i] = j;
        break;
      }
  const LayoutBox window{0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
  // A page of the menu's own opens with its head, a veil as large as the window; the galaxy's map is
  // the galaxy's picture drawn in the room over the whole window at a map's scale.
  size_t pageHead = n;
  for (size_t i = 0; i < n && pageHead == n; ++i)
    if (entries[i].kind == LayoutKind::kPicture && gui[i] && who[i] == "oMenu" && Inside(window, entries[i].box)) pageHead = i;
  std::vector<size_t> maps;
  for (size_t i = 0; i < pageHead; ++i)
    if (entries[i].kind == LayoutKind::kPicture && PassOf(entries[i]) == 0 && who[i] == kGalaxy &&
        Inside(window, entries[i].box) && entries[i].box.Width() < kMapReach * windowWidth)
      maps.push_back(i);
  // The headers of the interface's lists with the space under them where no row is: a header's bar, then
  // the first panel of its column (its edges within a pixel) whose top lies below the bar's middle (a row
  // may take up the bar's last pixel row), or the window's foot.
  struct EmptyList {
    size_t header;
    LayoutBox space;
  };
  std::vector<EmptyList> emptyLists;
  auto column = [](const LayoutBox& a, const LayoutBox& b) {
    return std::abs(a.left - b.left) <= 1 && std::abs(a.right - b.right) <= 1;
  };
  for (size_t h = 0; h < n; ++h) {
    const LayoutEntry& bar = entries[h];
    if (bar.kind != LayoutKind::kPanel || !gui[h] || world[h] || pointer[h] || !Hides(bar) || bar.box.Width() < kColumn ||
        bar.box.Height() > kHeaderHigh)
      continue;
    bool titled = false;
    for (size_t t = h + 1; t < n && !titled; ++t)
      titled = entries[t].kind == LayoutKind::kText && who[t] == who[h] && !entries[t].text.empty() && Inside(entries[t].box, bar.box);
    if (!titled) continue;
    float next = window.bottom;
    for (size_t p = 0; p < n; ++p)
      if (p != h && entries[p].kind == LayoutKind::kPanel && gui[p] && !world[p] && !pointer[p] && entries[p].alpha >= kUnseen &&
          column(entries[p].box, bar.box) && entries[p].box.top >= (bar.box.top + bar.box.bottom) / 2)
        next = std::min(next, entries[p].box.top);
    if (next - bar.box.bottom > kOverlapSlack) emptyLists.push_back({h, {bar.box.left, bar.box.bottom, bar.box.right, next}});
  }
  std::vector<size_t> texts;  // the GUI passes' texts seen so far, on the window
  for (size_t i = 0; i < n; ++i) {
    const LayoutEntry& e = entries[i];
    if (pointer[i]) continue;
    // A row's picture (a binding's key or mouse, an item's icon) off the window while the row's
    // text shows on it: what the row says is missing there. The interface's other pictures (a
    // map's stations and stars) may run off it.
    const bool pictureInside = e.box.left >= -kEdgeSlack && e.box.top >= -kEdgeSlack &&
                               e.box.right <= window.right + kEdgeSlack && e.box.bottom <= window.bottom + kEdgeSlack;
    const LayoutRule pictureRule = e.box.left >= -kEdgeSlack && e.box.right <= window.right + kEdgeSlack
                                       ? LayoutRule::kPastTopOrBottom
                                       : LayoutRule::kOffWindow;
    if (e.kind == LayoutKind::kPicture && gui[i] && !world[i] && !pictureInside && e.box.Width() >= kReadable &&
        e.box.Height() >= kReadable && e.box.Height() <= kRowHigh && !Allowed(pictureRule, e, who[i], windowWidth, windowHeight, allowed, entries, who)) {
      const float middle = (e.box.top + e.box.bottom) / 2;
      const LayoutEntry* row = nullptr;  // of the lines level with it, the one nearest it across
      auto apart = [&](const LayoutEntry& t) { return std::max(t.box.left - e.box.right, e.box.left - t.box.right); };
      for (size_t t = 0; t < n; ++t) {
        const LayoutEntry& line = entries[t];
        if (line.kind == LayoutKind::kText && gui[t] && who[t] == who[i] && !line.text.empty() && middle >= line.box.top &&
            middle <= line.box.bottom && Inside(line.box, window) && apart(line) <= kRowReach &&
            (!row || apart(line) < apart(*row)))
          row = &line;
      }
      if (row)
        faults.push_back(std::string(Over(e.box, window, 0) ? "partly" : "wholly") + " off the window beside its row: " +
                         Show(e, objectName) + ", level with " + Show(*row, objectName));
    }
    if (e.kind == LayoutKind::kText) {
      bool onWindow = true;
      if (gui[i]) {
        const bool inside = e.box.left >= -kEdgeSlack && e.box.top >= -kEdgeSlack && e.box.right <= window.right + kEdgeSlack &&
                            e.box.bottom <= window.bottom + kEdgeSlack;
        const bool onlyPastTopOrBottom = e.box.left >= -kEdgeSlack && e.box.right <= window.right + kEdgeSlack;
        onWindow = Over(e.box, window, 0);
        const LayoutRule offRule = onlyPastTopOrBottom ? LayoutRule::kPastTopOrBottom : LayoutRule::kOffWindow;
        // The world labels its things where they are: a label wholly off the window is of a thing out of view.
        if (!inside && (onWindow || !world[i]) && !Allowed(offRule, e, who[i], windowWidth, windowHeight, allowed, entries, who))
          faults.push_back(std::string(onlyPastTopOrBottom ? "past the window's top or bottom edge: "
                                       : onWindow            ? "partly off the window: "
                                                             : "wholly off the window: ") +
                           Show(e, objectName));
      }
      // A text a later draw hides whole shows nothing to cut or to read through.
      if (!onWindow || hiddenAt[i] < n) continue;
      // Cut by a later draw; a text of the room only by the GUI's.
      for (size_t j = i + 1; j < n; ++j) {
        const LayoutEntry& c = entries[j];
        if (!Hides(c) || pointer[j] || (!gui[i] && !gui[j]) || !Over(e.box, c.box, kOverlapSlack)) continue;
        if (Allowed(LayoutRule::kTextCovered, e, who[i], windowWidth, windowHeight, allowed, entries, who) ||
            Allowed(LayoutRule::kTextCovered, e, who[i], windowWidth, windowHeight, allowed, entries, who, who[j]))
          continue;
        faults.push_back("a text partly covered: " + Show(e, objectName) + " under " + Show(c, objectName));
        break;
      }
      // Struck through by another drawer's picture drawn after it in the GUI passes, or by any of a
      // later pass, whatever it hides (in the room the world draws its things over each other); a
      // picture as large as the window is a wash over all of it (a screen effect), no mark across a line.
      for (size_t j = i + 1; j < n; ++j) {
        const LayoutEntry& c = entries[j];
        if (c.kind != LayoutKind::kPicture || pointer[j] || PassOf(c) < PassOf(e) || (PassOf(c) == PassOf(e) && (!gui[i] || who[j] == who[i])) ||
            c.box.Width() < kReadable || c.box.Height() < kReadable || Inside(window, c.box) || !Over(e.box, c.box, kOverlapSlack))
          continue;
        if (Allowed(LayoutRule::kPictureAcross, e, who[i], windowWidth, windowHeight, allowed, entries, who, who[j])) continue;
        faults.push_back("a picture of a later pass across a text: " + Show(c, objectName) + " across " + Show(e, objectName));
        break;
      }
      // A thing of the room under a row: its sprite seen through the row's translucent panel, across the words.
      for (size_t c = 0; c < i && gui[i] && !world[i]; ++c) {
        const LayoutEntry& p = entries[c];
        if (p.kind != LayoutKind::kPicture || PassOf(p) != 0 || who[c].empty() || who[c] == kGalaxy || !world[c] || pointer[c] ||
            p.box.Width() < kThing || p.box.Height() < kThing || p.box.Width() > kRowHigh || p.box.Height() > kRowHigh ||
            !Over(e.box, p.box, kOverlapSlack))
          continue;
        bool hidden = false, row = false;
        for (size_t j = c + 1; j < i && !hidden; ++j) {
          if (pointer[j] || !Over(e.box, entries[j].box, kOverlapSlack)) continue;
          hidden = Hides(entries[j]) && Inside(e.box, entries[j].box);
          row = row || (entries[j].kind == LayoutKind::kPanel && !world[j] && entries[j].alpha >= kUnseen && Inside(e.box, entries[j].box));
        }
        if (hidden || !row || Allowed(LayoutRule::kWorldUnderRow, e, who[i], windowWidth, windowHeight, allowed, entries, who, who[c]))
          continue;
        faults.push_back("the world under a row: " + Show(p, objectName) + " under " + Show(e, objectName));
        break;
      }
      // Added onto a bright picture of another drawer's: where nothing drawn between hides it, the letters vanish on it.
      for (size_t c = 0; c < i && e.adds && gui[i]; ++c) {
        const LayoutEntry& p = entries[c];
        if (p.kind != LayoutKind::kPicture || pointer[c] || who[c] == who[i] || p.light < kBright || (p.alpha < kSolid && p.surface < 0) || p.box.Width() < kReadable ||
            p.box.Height() < kReadable || p.box.Width() > kRowHigh || p.box.Height() > kRowHigh ||
            !Over(e.box, p.box, kOverlapSlack))
          continue;
        const LayoutBox shared{std::max(e.box.left, p.box.left), std::max(e.box.top, p.box.top), std::min(e.box.right, p.box.right),
                               std::min(e.box.bottom, p.box.bottom)};
        bool hidden = false;
        for (size_t j = c + 1; j < i && !hidden; ++j) hidden = Hides(entries[j]) && !pointer[j] && Inside(shared, entries[j].box);
        if (hidden || Allowed(LayoutRule::kAddedOverPicture, e, who[i], windowWidth, windowHeight, allowed, entries, who, who[c]))
          continue;
        faults.push_back("a text added onto a bright picture: " + Show(e, objectName) + " on " + Show(p, objectName));
        break;
      }
      // A page's text over the map where nothing drawn since the map hides the map under it.
      for (size_t m : maps) {
        if (i < pageHead || world[i] || !gui[i]) break;
        if (!Over(e.box, entries[m].box, kOverlapSlack)) continue;
        bool hidden = false;
        for (size_t j = m + 1; j < i && !hidden; ++j) hidden = Hides(entries[j]) && !pointer[j] && Inside(e.box, entries[j].box);
        if (hidden || Allowed(LayoutRule::kPageOverMap, e, who[i], windowWidth, windowHeight, allowed, entries, who)) continue;
        faults.push_back("a page of the menu over the galaxy's map: " + Show(e, objectName) + " over " + Show(entries[m], objectName));
        break;
      }
      // A text in the space under a list's header where the list has no row.
      for (const EmptyList& list : emptyLists) {
        if (!gui[i]) break;
        const float middleX = (e.box.left + e.box.right) / 2, middleY = (e.box.top + e.box.bottom) / 2;
        if (middleX < list.space.left || middleX > list.space.right || middleY <= list.space.top || middleY >= list.space.bottom)
          continue;
        bool inFront = false, ownBox = false;
        for (size_t p = 0; p < n && !inFront; ++p) {
          const bool under = entries[p].kind == LayoutKind::kPanel && gui[p] && !pointer[p] && entries[p].alpha >= kUnseen &&
                             Inside(e.box, entries[p].box);
          inFront = under && entries[p].box.Width() >= list.space.Width() - 1;
          ownBox = ownBox || (under && who[p] == who[i]);
        }
        // The header's drawer's own line on no box of its own is one of the list's lines; the world's
        // texts (a tutorial's tip beside a list) are judged by the rules of the world over the interface.
        if (world[i] || (who[i] == who[list.header] && !ownBox)) continue;
        // A list may lay its things out on no row of their own (icons in a grid, lines of figures): the
        // header's drawer draws something there besides this text and the box it stands on.
        for (size_t p = 0; p < n && !inFront; ++p) {
          const LayoutEntry& q = entries[p];
          const float qx = (q.box.left + q.box.right) / 2, qy = (q.box.top + q.box.bottom) / 2;
          inFront = p != i && gui[p] && !pointer[p] && who[p] == who[list.header] && !(q.kind == LayoutKind::kPanel && Inside(e.box, q.box)) &&
                    std::min(q.box.Width(), q.box.Height()) >= kReadable / 2 && qx > list.space.left && qx < list.space.right &&
                    qy > list.space.top && qy < list.space.bottom;
        }
        if (inFront || Allowed(LayoutRule::kUnderAnEmptyHeader, e, who[i], windowWidth, windowHeight, allowed, entries, who)) continue;
        faults.push_back("a text where a list's rows would be: " + Show(e, objectName) + " under the header " +
                         Show(entries[list.header], objectName) + " with no row under it");
        break;
      }
      if (!gui[i]) continue;
      for (size_t t : texts) {
        const LayoutEntry& o = entries[t];
        if (hiddenAt[t] < i || !Over(e.box, o.box, kOverlapSlack)) continue;
        // Where a draw between the two hides all they share, the first is out of sight there.
        const LayoutBox shared{std::max(e.box.left, o.box.left), std::max(e.box.top, o.box.top),
                               std::min(e.box.right, o.box.right), std::min(e.box.bottom, o.box.bottom)};
        bool between = false;
        for (size_t j = t + 1; j < i && !between; ++j) between = Hides(entries[j]) && !pointer[j] && Inside(shared, entries[j].box);
        if (between) continue;
        if (o.text == e.text && std::abs(o.box.left - e.box.left) <= kShadowReach && std::abs(o.box.top - e.box.top) <= kShadowReach)
          continue;
        // An allowance lays one drawer's texts over its own; another's over them only where it names that drawer.
        if (who[i] == who[t] && (Allowed(LayoutRule::kTextsOverlap, e, who[i], windowWidth, windowHeight, allowed, entries, who) ||
                                 Allowed(LayoutRule::kTextsOverlap, o, who[t], windowWidth, windowHeight, allowed, entries, who)))
          continue;
        if (who[i] != who[t] && !who[i].empty() &&
            (Allowed(LayoutRule::kTextsOverlap, e, who[i], windowWidth, windowHeight, allowed, entries, who, who[t]) ||
             Allowed(LayoutRule::kTextsOverlap, o, who[t], windowWidth, windowHeight, allowed, entries, who, who[i])))
          continue;
        faults.push_back("texts over each other: " + Show(e, objectName) + " over " + Show(o, objectName));
      }
      texts.push_back(i);
    }
    if (!world[i] || hiddenAt[i] < n || Allowed(LayoutRule::kWorldOverPanel, e, who[i], windowWidth, windowHeight, allowed, entries, who)) continue;
    // Over a panel of the interface drawn before it ...
    bool found = false;
    for (size_t p = 0; p < i && !found; ++p) {
      const LayoutEntry& panel = entries[p];
      if (panel.kind != LayoutKind::kPanel || world[p] || panel.alpha < kUnseen || !Over(e.box, panel.box, 1)) continue;
      faults.push_back("the world over the interface: " + Show(e, objectName) + " over " + Show(panel, objectName));
      found = true;
    }
    // ... or, drawn by the GUI passes, through one drawn after it that lets it show.
    for (size_t p = i + 1; p < n && !found && gui[i]; ++p) {
      const LayoutEntry& panel = entries[p];
      if (panel.kind != LayoutKind::kPanel || world[p] || panel.alpha >= 1 || panel.alpha < kUnseen ||
          !Over(e.box, panel.box, 1))
        continue;
      faults.push_back("the world through the interface: " + Show(e, objectName) + " under " + Show(panel, objectName));
      found = true;
    }
  }
  return faults;
}

}  // namespace playthrough
