// The boxes of what a frame's GUI layer drew, as the real drawing measured them: every text drawn
// through the font layer (its box from the font's own width and height of that text, placed by the
// alignment in force) and every sprite drawn through the sprite layer (its frame's size and origin,
// scaled; turned sprites by the box around their corners), each with the object whose draw-GUI
// event drew it. A test installs the recorder around the frames it looks at, finds the boxes it
// names and asks which of them overlap, so a layout whose font measures otherwise than the
// layout assumes shows as text over text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DrawnBox {
  enum class Kind { kText, kSprite };
  Kind kind = Kind::kText;
  std::string text;   // kText: the text as drawn
  int sprite = -1;    // kSprite: the sprite's index
  int object = -1;    // the object whose event drew it
  float left = 0, top = 0, right = 0, bottom = 0;

  bool Overlaps(const DrawnBox& other) const;
  std::string Describe() const;
};

// Installs itself over the drawing layer's text and sprite bodies while it lives (one at a time);
// what is drawn still draws. Records only the draw-GUI events' drawing.
class DrawnBoxes {
 public:
  DrawnBoxes();
  ~DrawnBoxes();
  DrawnBoxes(const DrawnBoxes&) = delete;
  DrawnBoxes& operator=(const DrawnBoxes&) = delete;

  // Forgets what was recorded (call before the frame to look at).
  void Clear();
  const std::vector<DrawnBox>& Boxes() const;
  // The text boxes whose text holds `part`, in drawing order.
  std::vector<DrawnBox> Texts(const std::string& part) const;
  // Every pair of the given boxes that overlap by more than `slack` pixels each way, described.
  static std::vector<std::string> Overlapping(const std::vector<DrawnBox>& boxes, float slack = 0.5f);
  // The boxes that reach past the area (0, 0) to (width, height) by more than `slack`, described.
  static std::vector<std::string> Outside(const std::vector<DrawnBox>& boxes, float width, float height,
                                          float slack = 0.5f);
};
