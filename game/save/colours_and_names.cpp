// Colours, item types and sprites as save files hold them: a colour as its hue, saturation and
// value, three characters each, blank-padded and joined by ","; item types and sprites by their
// resource names, found again in the tables built at start, since indexes depend on how the game
// data was built and names do not.
// The hue and saturation are written next to the rounded ones that make the very same colour again,
// so a colour read back is written unchanged; no item type or sprite is found while a table was
// never built.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace colours_and_names_local {

// The hue, saturation and value of a colour come rounded to whole numbers, and the colour they
// make again can differ from it in its middle channel: a galaxy saved, read and saved again would
// change its colours at every save. Of the hues and saturations next to the rounded ones, the
// nearest pair that makes the very same colour is written instead (the value is its brightest
// channel, always exact); a colour that no pair near it makes keeps the rounded ones.
void HueAndSaturationThatMake(const Value& colour, Value& h, Value& s, const Value& v) {
  for (int saturationStep : {0, -1, 1}) {
    for (int hueStep : {0, -1, 1, -2, 2}) {
      Value hue = h + hueStep, saturation = s + saturationStep;
      if (hue < 0 || hue > 255 || saturation < 0 || saturation > 255) continue;
      if (make_colour_hsv(hue, saturation, v) != colour) continue;
      h = hue;
      s = saturation;
      return;
    }
  }
}

}  // namespace colours_and_names_local

GAME_SCRIPT(ColourToString) {
  Value colour = Arg(0);
  Value h = colour_get_hue(colour);
  Value s = colour_get_saturation(colour);
  Value v = colour_get_value(colour);
  colours_and_names_local::HueAndSaturationThatMake(colour, h, s, v);
  return string_format(h, 3, 0) + "," + string_format(s, 3, 0) + "," + string_format(v, 3, 0);
}

// The fields are taken by position only: characters 1 to 3, 5 to 7 and 9 to 11 of the value.
GAME_SCRIPT(ColourData) {
  Value text = StringData(Arg(0));
  DebugLog("ColourString: " + text, "ColourString");
  DebugLog("string_copy(ThisString,1,3): " + string_copy(text, 1, 3), "ColourString");
  DebugLog("Lightness as read: " + string_copy(text, 9, 3), "ColourString");
  return make_colour_hsv(real(string_copy(text, 1, 3)), real(string_copy(text, 5, 3)), real(string_copy(text, 9, 3)));
}

// The first item type of that exact name; oNoone for none, and while the item table was never
// built (its count unset).
GAME_SCRIPT(GetItemObjectIndexFromText) {
  Value name = Arg(0);
  Value result = oNoone;
  for (Value i = 0; i < Count(Global(gv::ItemCount)) && result == oNoone; i += 1) {
    if (object_get_name(Global(gv::ItemIndexes)[i]) == name) result = Global(gv::ItemIndexes)[i];
  }
  return result;
}

// The first sprite of that exact name among those a galaxy file may name; -4 for none.
GAME_SCRIPT(GetSpriteIndexFromText) {
  Value name = Arg(0);
  Value result = -4;
  for (Value i = 0; i < Global(gv::SpriteIndexCount) && result == -4; i += 1) {
    if (sprite_get_name(Global(gv::SpriteIndexes)[i]) == name) result = Global(gv::SpriteIndexes)[i];
  }
  return result;
}

}  // namespace game
