/*
 * Replaces text and sprite entries of g_DrawAssets with wrappers that note a box for what is being
 * drawn and then call the body they replaced, so the picture stays the same. Constructing a
 * DrawnBoxes saves the table and points g_boxes at one static list; the wrappers append to that
 * list during GUI draw events, and the destructor puts the entries back. The wrappers are free
 * functions, so the saved table and the list are file-wide state. The overlap and bounds checks
 * work on whatever boxes they are given and return sentences, with an empty result when nothing
 * was found.
 */
#include "support/drawn_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/run_error.h"
#include "font/text_layout.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "sprite/sprite_table.h"

namespace {

constexpr int kDrawEvent = 8, kDrawGUI = 64, kDrawGUIBegin = 74, kDrawGUIEnd = 75;

// The table as it stood at installation. The wrappers must forward through this copy: going
// through g_DrawAssets would call the same wrapper again without end.
DrawAssetHooks g_saved;
// Null while no recorder lives, which also makes it the constructor's test for a second one.
std::vector<DrawnBox>* g_boxes = nullptr;

// The type is tested as well as the subtype, so subtype 64 under any type but 8 is refused.
bool InGUI() {
  if (g_CurrentEvent.type != kDrawEvent) return false;
  const int s = g_CurrentEvent.subtype;
  return s == kDrawGUI || s == kDrawGUIBegin || s == kDrawGUIEnd;
}

// The box around a local rectangle about an anchor, scaled and turned by `angle` degrees
// (counter-clockwise on a screen whose y grows downwards, as the drawing turns).
void Place(DrawnBox& box, float x, float y, float l, float t, float r, float b, float xscale, float yscale,
           float angle) {
  // At 90 degrees c is 0 and s is 1, so the local point (10, 0) lands at (x, y - 10), straight
  // above the anchor.
  const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  // A negative scale swaps the edges here; the min and max below put left and top back on the
  // smaller side.
  const float xs[2] = {l * xscale, r * xscale}, ys[2] = {t * yscale, b * yscale};
  bool first = true;
  for (float px : xs)
    for (float py : ys) {
      const float X = float(x + px * c + py * s), Y = float(y - px * s + py * c);
      // The first corner sets all four edges. Starting from the box's default zeros would stretch
      // every box to the screen's origin.
      if (first) box.left = box.right = X, box.top = box.bottom = Y, first = false;
      box.left = std::min(box.left, X), box.right = std::max(box.right, X);
      box.top = std::min(box.top, Y), box.bottom = std::max(box.bottom, Y);
    }
}

void AddText(float x, float y, const char* text, float separation, float width, float xscale, float yscale,
             float angle, float alpha) {
  if (g_boxes == nullptr || text == nullptr || !InGUI() || alpha <= 0.01f || g_saved.textWidth == nullptr) return;
  DrawnBox box;
  box.kind = DrawnBox::Kind::kText;
  box.text = text;
  box.object = g_CurrentEvent.objectIndex;
  // Measured unscaled: Place applies the scale afterwards, to the alignment offset and the size
  // alike.
  const float w = g_saved.textWidth(text, separation, width), h = g_saved.textHeight(text, separation, width);
  if (w <= 0 || h <= 0) return;
  const int halign = Text_GetHAlign(), valign = Text_GetVAlign();
  // A text 100 wide runs from -50 to 50 when halign is 1, from -100 to 0 when it is 2, and from 0
  // to 100 otherwise.
  const float l = halign == 1 ? -w / 2 : halign == 2 ? -w : 0;
  const float t = valign == 1 ? -h / 2 : valign == 2 ? -h : 0;
  Place(box, x, y, l, t, l + w, t + h, xscale, yscale, angle);
  g_boxes->push_back(box);
}

void AddSprite(int sprite, float x, float y, float xscale, float yscale, float angle, float alpha) {
  if (g_boxes == nullptr || !InGUI() || alpha <= 0.01f) return;
  // An index with no sprite, or a sprite without a size, records nothing, but the wrapper still
  // forwards the call.
  const CSprite* s = SpriteTable_Get(sprite);
  if (s == nullptr || s->width <= 0 || s->height <= 0) return;
  DrawnBox box;
  box.kind = DrawnBox::Kind::kSprite;
  box.sprite = sprite;
  box.object = g_CurrentEvent.objectIndex;
  // The origin is the anchor: a 32 by 32 sprite with origin (16, 16) drawn unscaled at (100, 100)
  // gives a box from 84 to 116 each way.
  Place(box, x, y, float(-s->originX), float(-s->originY), float(s->width - s->originX),
        float(s->height - s->originY), xscale, yscale, angle);
  g_boxes->push_back(box);
}

// Stands in for the draw calls that carry no alpha of their own; the others pass their argument,
// so this current value does not affect what they record.
float Alpha() { return float(F_DrawGetAlpha()); }

void TextDraw(float x, float y, const char* text, float separation, float width) {
  AddText(x, y, text, separation, width, 1, 1, 0, Alpha());
  // No null test is needed in the wrappers, because the constructor installs each one only over a
  // body that exists.
  g_saved.textDraw(x, y, text, separation, width);
}
void TextDrawTransformed(float x, float y, const char* text, float separation, float width, float xscale,
                         float yscale, float angle) {
  AddText(x, y, text, separation, width, xscale, yscale, angle, Alpha());
  g_saved.textDrawTransformed(x, y, text, separation, width, xscale, yscale, angle);
}
void TextDrawColour(float x, float y, const char* text, float separation, float width, uint32_t c1, uint32_t c2,
                    uint32_t c3, uint32_t c4, float alpha) {
  AddText(x, y, text, separation, width, 1, 1, 0, alpha);
  g_saved.textDrawColour(x, y, text, separation, width, c1, c2, c3, c4, alpha);
}
void TextDrawTransformedColour(float x, float y, const char* text, float separation, float width, float xscale,
                               float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                               float alpha) {
  AddText(x, y, text, separation, width, xscale, yscale, angle, alpha);
  g_saved.textDrawTransformedColour(x, y, text, separation, width, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
void SpriteDrawSimple(int sprite, int frame, float x, float y) {
  AddSprite(sprite, x, y, 1, 1, 0, Alpha());
  g_saved.spriteDrawSimple(sprite, frame, x, y);
}
void SpriteDraw(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                float alpha) {
  AddSprite(sprite, x, y, xscale, yscale, angle, alpha);
  g_saved.spriteDraw(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
}

}  // namespace

// The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 beside 10
// to 20 fails on 10 < 10.
bool DrawnBox::Overlaps(const DrawnBox& other) const {
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

std::string DrawnBox::Describe() const {
  char where[128];
  // Only the position passes through the fixed buffer; the drawn text is joined as a string, so
  // its length does not matter.
  std::snprintf(where, sizeof where, " (object %d) at %.1f,%.1f to %.1f,%.1f", object, left, top, right, bottom);
  return (kind == Kind::kText ? "text \"" + text + "\"" : "sprite " + std::to_string(sprite)) + where;
}

DrawnBoxes::DrawnBoxes() {
  // A second recorder would take the first one's bodies for the drawing layer's own.
  if (g_boxes != nullptr) {
    std::fprintf(stderr, "DrawnBoxes: a recorder is already installed\n");
    std::abort();
  }
  static std::vector<DrawnBox> boxes;
  boxes.clear();
  g_boxes = &boxes;
  // The copy must be taken before any entry is replaced, or the wrappers would be saved as the
  // bodies to forward to.
  g_saved = g_DrawAssets;
  // An entry that is null now stays null, so what is drawn through a body filled in later is not
  // recorded.
  if (g_saved.textDraw) g_DrawAssets.textDraw = TextDraw;
  if (g_saved.textDrawTransformed) g_DrawAssets.textDrawTransformed = TextDrawTransformed;
  if (g_saved.textDrawColour) g_DrawAssets.textDrawColour = TextDrawColour;
  if (g_saved.textDrawTransformedColour) g_DrawAssets.textDrawTransformedColour = TextDrawTransformedColour;
  if (g_saved.spriteDrawSimple) g_DrawAssets.spriteDrawSimple = SpriteDrawSimple;
  if (g_saved.spriteDraw) g_DrawAssets.spriteDraw = SpriteDraw;
}

DrawnBoxes::~DrawnBoxes() {
  // Only the replaced entries are written back, not the whole table, so changes made to other
  // entries meanwhile are kept.
  g_DrawAssets.textDraw = g_saved.textDraw;
  g_DrawAssets.textDrawTransformed = g_saved.textDrawTransformed;
  g_DrawAssets.textDrawColour = g_saved.textDrawColour;
  g_DrawAssets.textDrawTransformedColour = g_saved.textDrawTransformedColour;
  g_DrawAssets.spriteDrawSimple = g_saved.spriteDrawSimple;
  g_DrawAssets.spriteDraw = g_saved.spriteDraw;
  g_boxes = nullptr;
}

void DrawnBoxes::Clear() {
  if (g_boxes) g_boxes->clear();
}

// This is the live list, not a copy: further drawing may move its elements and Clear removes them,
// so copy a box that has to last.
const std::vector<DrawnBox>& DrawnBoxes::Boxes() const { return *g_boxes; }

// Returns copies, which stay valid after Clear. An empty `part` matches every text.
std::vector<DrawnBox> DrawnBoxes::Texts(const std::string& part) const {
  std::vector<DrawnBox> found;
  for (const DrawnBox& b : *g_boxes)
    if (b.kind == DrawnBox::Kind::kText && b.text.find(part) != std::string::npos) found.push_back(b);
  return found;
}

std::vector<std::string> DrawnBoxes::Overlapping(const std::vector<DrawnBox>& boxes, float slack) {
  std::vector<std::string> found;
  // Starting j after i reports each pair once and never compares a box with itself.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      DrawnBox a = boxes[i];
      // Shrinking one box of the pair is enough. With slack 0.5, a right edge at 10 becomes 9.5,
      // so a neighbour starting at 9.7 is let pass and one starting at 9.2 is reported. The
      // message still gives the unshrunk edges.
      a.left += slack, a.top += slack, a.right -= slack, a.bottom -= slack;
      if (a.Overlaps(boxes[j])) found.push_back(boxes[i].Describe() + " overlaps " + boxes[j].Describe());
    }
  return found;
}

// With width 320 and slack 0.5, a right edge at 320.4 passes and one at 321 is reported.
std::vector<std::string> DrawnBoxes::Outside(const std::vector<DrawnBox>& boxes, float width, float height,
                                             float slack) {
  std::vector<std::string> found;
  for (const DrawnBox& b : boxes)
    if (b.left < -slack || b.top < -slack || b.right > width + slack || b.bottom > height + slack)
      found.push_back(b.Describe() + " reaches past the screen's " + std::to_string(int(width)) + "x" +
                      std::to_string(int(height)));
  return found;
}
