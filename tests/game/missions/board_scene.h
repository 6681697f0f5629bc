// What the mission board draws, in order: while a recording lives, the drawing builtins the board
// calls keep each rectangle, text and sprite with the colour, alpha, font and alignment set at the
// time, and the text measures answer either as the interface tests' host does (8 pixels a
// character, 20 a line, no wrapping) or from the game's own fonts, laid out as the runner lays them
// out. Shared by the board's tests, its golden pictures and its benchmark.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "tools/packgame/fonts.h"

namespace board_scene {

struct Drawn {
  enum Kind { kBox, kText, kSprite } kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a box's corners; a text's or sprite's point in x1, y1
  bool outline = false;
  std::string text;
  double separation = -1, width = -1;  // draw_text_ext's; -1 for draw_text
  double colour = 0, alpha = 1, font = -1, halign = 0, valign = 0, blend = 0;
  double sprite = -1, frame = 0, xscale = 1, yscale = 1, angle = 0;  // a sprite's, its colour in `colour`
};

// How texts are measured while recording.
enum class Measures { kHost, kGameFonts };

class Recording {
 public:
  explicit Recording(Measures measures = Measures::kHost);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  static std::vector<Drawn>& Calls();
  static void Clear() { Calls().clear(); }
  static std::vector<Drawn> Boxes(bool outline);
  static std::vector<Drawn> Texts();
  static std::vector<Drawn> Sprites();
  // The first text drawn that reads exactly `text`; null when none.
  static const Drawn* Text(const std::string& text);
  // The texts in drawing order.
  static std::vector<std::string> TextsInOrder();

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};

// The game's fonts in resource-index order, baked as the game's packer bakes them (once a
// process); empty when the face cannot be read.
const std::vector<packgame::BakedFont>& GameFonts();

}  // namespace board_scene
