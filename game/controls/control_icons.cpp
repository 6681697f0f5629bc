// Control icons: the frame of the key, mouse or gamepad icon sprite that shows a binding, and
// the drawing of a control's icon.
#include "game/controls/controls.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {
namespace {

// Keys with an icon of their own that are not digits or letters.
struct KeyIcon {
  int key;
  int frame;
};
constexpr KeyIcon kKeyIcons[] = {
    {37, 12}, {39, 13}, {38, 14}, {40, 11}, {13, 26}, {27, 28}, {32, 46}, {16, 44}, {160, 44},
    {17, 22}, {18, 10}, {8, 17},  {9, 47},  {36, 29}, {35, 24}, {46, 23}, {45, 30}, {33, 36},
    {34, 35}, {44, 39}, {106, 15}, {111, 45}, {107, 38}, {109, 33},
};
constexpr int kUnknownKeyFrame = 40;

struct ButtonIcon {
  int code;
  int frame;
};
// Tested in this order; the stick presses also answer to 12 and 13.
constexpr ButtonIcon kGamepadIcons[] = {
    {gp_face1, 0},       {gp_face2, 1},       {gp_face3, 2},  {gp_face4, 3},  {gp_shoulderlb, 4}, {gp_shoulderrb, 5},
    {gp_shoulderl, 6},   {gp_shoulderr, 7},   {gp_padd, 8},   {gp_padl, 9},   {gp_padr, 10},      {gp_padu, 11},
    {gp_stickl, 12},     {12, 12},            {gp_stickr, 13}, {13, 13},      {gp_select, 14},    {gp_start, 15},
};

}  // namespace

GAME_SCRIPT(GetKeyIconIndex) {
  Value key = Arg(0);
  for (Value digit = 0; digit < 10; digit += 1)
    if (key == 48 + digit || key == 96 + digit) return digit;
  for (Value letter = 0; letter < 26; letter += 1)
    if (key == 65 + letter) return 50 + letter;
  for (const KeyIcon& icon : kKeyIcons)
    if (key == icon.key) return icon.frame;
  return kUnknownKeyFrame;
}

GAME_SCRIPT(GetMouseIconIndex) {
  Value button = Arg(0);
  if (button == 1) return 0;
  if (button == 2) return 1;
  if (button == 3) return 2;
  if (button == -2) return 3;
  if (button == -3) return 4;
  return button;
}

GAME_SCRIPT(GetXboxIconIndex) {
  Value button = Arg(0);
  for (const ButtonIcon& icon : kGamepadIcons)
    if (button == icon.code) return icon.frame;
  return 0;
}

// Draws on the controls object whoever calls, so the bindings read are the table's.
GAME_SCRIPT(DrawControlSpriteFor) {
  Value c = Arg(0), x = Arg(1), y = Arg(2), scale = Arg(3), alpha = Arg(4), colour = Arg(5);
  for (With w(oControls); w.Next();) {
    if (!IsControlIndex(c)) continue;
    Value sprite = -1, frame = 0;
    if (Self(iv::GamepadMode)) {
      sprite = sXboxControls;
      frame = GetXboxIconIndex(Self(iv::GamepadButton)[c]);
    } else if (Self(iv::KeyboardButton)[c] != -1) {
      sprite = sKeyControls;
      frame = GetKeyIconIndex(Self(iv::KeyboardButton)[c]);
    } else if (Self(iv::MouseButton)[c] != -1) {
      sprite = sMouseControls;
      frame = GetMouseIconIndex(Self(iv::MouseButton)[c]);
    }
    if (sprite != -1) draw_sprite_ext(sprite, frame, x, y, scale, scale, 0, colour, alpha);
  }
  return {};
}

GAME_SCRIPT(DrawPrimaryControlSprite) {
  DrawControlSpriteFor(On(oControls, iv::Attack), Arg(0), Arg(1), 0.8, 1, c_white);
  return {};
}

GAME_SCRIPT(DrawSecondaryControlSprite) {
  DrawControlSpriteFor(On(oControls, iv::SecondaryAttack), Arg(0), Arg(1), 0.6, 0.5, c_white);
  return {};
}

}  // namespace game
