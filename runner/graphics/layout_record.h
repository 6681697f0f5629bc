// The layout record: for the frame being drawn, where each text line, filled rectangle and
// picture landed on the window, which instance drew it and in what order. Tests turn it on to
// check a screen's layout (texts inside the window, texts apart, nothing of the world over an
// interface panel); while it is off, each draw pays one branch.
//
// Boxes are in window pixels: a draw's corners go through the world, view and projection
// matrices and the viewport; a draw into the application surface is scaled as that surface is
// drawn onto the window. A picture drawn into any other surface is not on the window yet: it is
// kept with that surface (in its pixels) until the surface is cleared, made again or freed, and
// each time the whole surface is drawn onto the window its pictures are entries there too, laid
// where the surface's picture puts them (a map's stations drawn once into the map's surface).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum class LayoutKind : uint8_t {
  kText,     // one line of a text, its width by the font's line height
  kPanel,    // a filled rectangle
  kPicture,  // a sprite, background or surface quad
};

struct LayoutBox {
  float left = 0, top = 0, right = 0, bottom = 0;
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

struct LayoutEntry {
  LayoutKind kind = LayoutKind::kText;
  LayoutBox box;
  int32_t object = -1;    // the object index of the instance whose event drew it, or whose sprite the
                          // default draw drew (subtype 0); -1 outside any
  int32_t instance = -1;  // that instance's id
  int32_t subtype = -1;   // the draw event's subtype (64 the GUI pass); -1 outside a draw event
  uint32_t order = 0;     // counted from 0 within the frame
  float alpha = 1;        // kPanel, kPicture: how much it hides of what lies under it, 0 to 1
  float light = 1;        // kPanel, kPicture: its vertex colours' brightest channel times their alpha, 0 to 1
  bool adds = false;      // drawn under a blend that adds to what lies under it, hiding nothing of it
  int32_t surface = -1;   // the surface it was drawn into, when it lies on the window through that surface
  std::string text;       // kText: the line, as UTF-8
};

struct LayoutRecordState {
  bool on = false;
  bool inText = false;           // a text's glyphs are being drawn: its line is the entry
  int32_t object = -1, instance = -1, subtype = -1;  // the event running, set by the dispatch
  std::vector<LayoutEntry> entries;
  std::unordered_map<int32_t, std::vector<LayoutEntry>> surfaces;  // pictures kept with each surface
};
extern LayoutRecordState g_LayoutRecord;

// On from the next frame, each frame's entries replacing the last frame's; off drops them.
void LayoutRecord_SetOn(bool on);
// Called as a frame's drawing starts: the last frame's entries go.
void LayoutRecord_BeginFrame();
// The entries of the frame drawn last (or being drawn).
const std::vector<LayoutEntry>& LayoutRecord_Entries();
// Where a point of the current drawing space lands on the window; false when it is drawn into a
// surface other than the application surface, or lands at no point.
bool LayoutRecord_ToWindow(float x, float y, float* windowX, float* windowY);
// Forgets the pictures kept with a surface: it is cleared, made again or freed.
void LayoutRecord_ForgetSurface(int32_t surface);
// The surface (w by h pixels) was drawn whole onto the window, its picture the entry at `at` (when
// there is one): the pictures kept with it are added as the surface lays them there.
void LayoutRecord_AddSurfaceContents(int32_t surface, int width, int height, size_t at);
// Adds the box around the corners (in the current drawing space); left out as ToWindow says.
void LayoutRecord_AddCorners(LayoutKind kind, const float xs[4], const float ys[4], std::string text = {});
inline void LayoutRecord_AddRect(LayoutKind kind, float x1, float y1, float x2, float y2, std::string text = {}) {
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  LayoutRecord_AddCorners(kind, xs, ys, std::move(text));
}
// The same for a panel or picture drawn in these vertex colours (0xAARRGGBB): its alpha is what
// they and the blend state hide of what lies under it.
void LayoutRecord_AddCover(LayoutKind kind, const float xs[4], const float ys[4], const uint32_t colours[4]);
inline void LayoutRecord_AddCoverRect(LayoutKind kind, float x1, float y1, float x2, float y2, const uint32_t colours[4]) {
  const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  LayoutRecord_AddCover(kind, xs, ys, colours);
}

// The instance whose event runs, for the entries it draws; the dispatch sets and restores it
// while the record is on.
struct LayoutDrawer {
  int32_t object, instance, subtype;
};
inline LayoutDrawer LayoutRecord_SwapDrawer(LayoutDrawer next) {
  const LayoutDrawer was{g_LayoutRecord.object, g_LayoutRecord.instance, g_LayoutRecord.subtype};
  g_LayoutRecord.object = next.object;
  g_LayoutRecord.instance = next.instance;
  g_LayoutRecord.subtype = next.subtype;
  return was;
}
