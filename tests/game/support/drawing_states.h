// The drawing state each recorded text and rectangle was drawn in. The host records the setters
// (colour, alpha, font, alignments) and the draws in one list, so a walk over it gives each draw the
// values last set before it: a dropped or changed setter shows as the wrong state on the draw that
// follows it. A state never set in the calls walked is "" (it came from an earlier frame).
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "support/game_host.h"
#include "value/script_value.h"

struct StatedDraw {
  std::string name;               // draw_text, draw_text_ext or draw_rectangle
  std::vector<std::string> args;  // as recorded
  std::string colour, alpha, font, halign, valign;
  // The text of a text's draw, "" for a rectangle.
  std::string Text() const { return name == "draw_rectangle" ? "" : args.at(2); }
  double Arg(size_t i) const { return std::stod(args.at(i)); }
};

inline std::vector<StatedDraw> DrawsWithState(const std::vector<HostCall>& calls) {
  std::vector<StatedDraw> out;
  std::string colour, alpha, font, halign, valign;
  for (const HostCall& c : calls) {
    if (c.name == "draw_set_colour") colour = c.args.at(0);
    else if (c.name == "draw_set_alpha") alpha = c.args.at(0);
    else if (c.name == "draw_set_font") font = c.args.at(0);
    else if (c.name == "draw_set_halign") halign = c.args.at(0);
    else if (c.name == "draw_set_valign") valign = c.args.at(0);
    else if (c.name == "draw_text" || c.name == "draw_text_ext" || c.name == "draw_rectangle")
      out.push_back({c.name, c.args, colour, alpha, font, halign, valign});
  }
  return out;
}

// The draws of texts equal to `text`, in drawing order.
inline std::vector<StatedDraw> TextsDrawn(const std::vector<StatedDraw>& draws, const std::string& text) {
  std::vector<StatedDraw> out;
  for (const StatedDraw& d : draws)
    if (d.name != "draw_rectangle" && d.args.at(2) == text) out.push_back(d);
  return out;
}

// The one draw of `text`; fails the test (and gives an empty draw) when it was drawn other than once.
inline StatedDraw TheText(const std::vector<StatedDraw>& draws, const std::string& text) {
  std::vector<StatedDraw> found = TextsDrawn(draws, text);
  EXPECT_EQ(found.size(), 1u) << "\"" << text << "\" drawn " << found.size() << " times";
  if (found.size() != 1) return StatedDraw{"draw_text", {"0", "0", text}, "", "", "", "", ""};
  return found[0];
}

// The draw that comes just before `of` in the list (a text's box, drawn before it).
inline StatedDraw DrawBefore(const std::vector<StatedDraw>& draws, const StatedDraw& of) {
  for (size_t i = 1; i < draws.size(); ++i)
    if (draws[i].name == of.name && draws[i].args == of.args) return draws[i - 1];
  ADD_FAILURE() << "nothing drawn before \"" << of.Text() << "\"";
  return StatedDraw{};
}

inline std::string ColourText(double colour) { return std::to_string(static_cast<long long>(colour)); }

// While one lives, the blend mode in force at each draw_sprite_ext, by the sprite drawn; the host
// still records the sprite's call. The mode starts at -1 (none set while recording).
class BlendsAtSprites {
 public:
  struct Drawn {
    int sprite;
    int blend;
  };
  BlendsAtSprites() {
    drawn.clear();
    blend = -1;
    savedBlend_ = BuiltinTable_Entry(BuiltinTable_Find("draw_set_blend_mode"))->body;
    savedSprite_ = BuiltinTable_Entry(BuiltinTable_Find("draw_sprite_ext"))->body;
    BuiltinTable_ReplaceBody("draw_set_blend_mode", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
      blend = Arg_GetInt32(args, 0);
      ScriptValue_SetReal(r, 0);
    });
    BuiltinTable_ReplaceBody("draw_sprite_ext", [](ScriptValue* r, CInstance* self, CInstance* other, int argc,
                                                   ScriptValue* args) {
      drawn.push_back({Arg_GetInt32(args, 0), blend});
      sprite(r, self, other, argc, args);
    });
    sprite = savedSprite_;
  }
  ~BlendsAtSprites() {
    BuiltinTable_ReplaceBody("draw_set_blend_mode", savedBlend_);
    BuiltinTable_ReplaceBody("draw_sprite_ext", savedSprite_);
  }
  BlendsAtSprites(const BlendsAtSprites&) = delete;
  BlendsAtSprites& operator=(const BlendsAtSprites&) = delete;
  static inline std::vector<Drawn> drawn;
  static inline int blend = -1;

 private:
  static inline BuiltinFunction sprite = nullptr;
  BuiltinFunction savedBlend_ = nullptr, savedSprite_ = nullptr;
};
