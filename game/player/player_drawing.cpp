// A character drawn in the world: the glow that shows where it is while the camera is panned
// away, the backdrop of its name box, the aim line and item ranges of the played character, then
// its figure on top (or an icon when the view is zoomed far out). A character waiting to be
// rescued is not drawn, and neither is a resting or choosing challenge character.
// A broken primary item is reported once per reference, remembered in PrimaryItemReportedMissing.
#include "game/player/player.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace player_drawing_local {

// The pan offset at which the glow starts, and at which it is full.
constexpr double kGlowFrom = 16;
constexpr double kGlowTo = 192;
constexpr double kOuterGlowScale = 6;
constexpr double kOuterGlowExtraAlpha = 0.5;
// The corner sprite's height, to which the box's height is scaled.
constexpr double kCornerHeight = 40;
constexpr double kCornerWidthScale = 0.25;
constexpr double kIconBelowZoom = 0.25;
constexpr int kShieldKit = 4;

bool Whole(const Value& v) { return Value(v.Int()) > 0; }

void PanGlow() {
  if (!Whole(On(oCamera, iv::PanMode)) || !Whole(On(oMenu, iv::HUD))) return;
  Value glow = FractionalProgress(abs(On(oCamera, iv::xOffset)) + abs(On(oCamera, iv::yOffset)), kGlowFrom, kGlowTo, true);
  if (!(glow > 0)) return;
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sHumanThermalTrace, 0, Self(bv::x), Self(bv::y), kOuterGlowScale, kOuterGlowScale, Self(bv::image_angle),
                  Global(gv::AppealingGreen), glow + kOuterGlowExtraAlpha);
  draw_sprite_ext(sHumanThermalTrace, 0, Self(bv::x), Self(bv::y), 1, 1, Self(bv::image_angle),
                  Global(gv::ElectricYellow), glow);
  draw_set_blend_mode(bm_normal);
}

// The GUI layer sizes the box in screen pixels; each annotation there is matched by one backdrop
// here. The character's own position is left rounded to whole units.
void NameBoxBackdrop() {
  if (!(Self(iv::AnnotationAlpha) > 0)) return;
  draw_set_colour(0);
  draw_set_alpha(Self(iv::AnnotationAlpha));
  Value zoom = On(oCamera, iv::CurrentZoom);
  Value width = Self(iv::AnnotationBoxWidth) / zoom;
  Value half = 0.5 * Self(iv::AnnotationBoxHeight) / zoom;
  Self(bv::x) = round(Self(bv::x));
  Self(bv::y) = round(Self(bv::y));
  Value right = round(Self(bv::x) + width), top = round(Self(bv::y) - half), bottom = round(Self(bv::y) + half);
  draw_rectangle(Self(bv::x), top, right, bottom, false);
  draw_sprite_ext(sCharSelectCorner, 0, right + 1, top, kCornerWidthScale, (bottom - top + 1) / kCornerHeight,
                  -Self(bv::view_angle)[0], c_white, 1);
  Self(iv::AnnotationAlpha) = 0;
}

// A broken reference is reported once, not in every frame while it stays broken.
void ReportMissingPrimaryItem() {
  Value item = Self(iv::PrimaryItem);
  if (item == oNoone || Exists(item) || item == Self(iv::PrimaryItemReportedMissing)) return;
  Crash("Primary item not noone but doesn't exist", Self(iv::PrimaryItemName));
  Self(iv::PrimaryItemReportedMissing) = item;
}

void AimAndRanges() {
  if (!IsText(Self(iv::State), "Free")) return;
  Value mode = On(oMenu, iv::Mode);
  if (IsText(mode, "Game") || IsText(mode, "Inventory")) {
    if (Self(iv::AimMode) != -1) DrawAim(Self(iv::AimMode));
    if (Exists(Self(iv::ItemToDrawRangeFor))) DrawItemAimRange(Self(iv::ItemToDrawRangeFor));
  }
  if (IsText(mode, "Inventory")) {
    if (Self(iv::PrimaryItem) != oNoone) DrawItemAimRange(Self(iv::PrimaryItem));
    if (Self(iv::SecondaryItem) != oNoone) DrawItemAimRange(Self(iv::SecondaryItem));
  }
}

void Figure() {
  Value status = Self(iv::Status), state = Self(iv::State);
  if (IsText(status, "PendingRescue") || IsText(status, "Retired")) {
    if (IsText(status, "Retired") && Whole(Self(iv::IsChallengeCharacter))) DrawSpineAnimation();
    return;
  }
  if (IsText(state, "CharacterSelect") || IsText(state, "Resting")) {
    if (Self(iv::IsChallengeCharacter) == 0) DrawSpineAnimation();
    return;
  }
  Value followsPod = On(oCamera, iv::Object) == oPlayerShip ? 1 : 0;
  if (DrawAsIconBelowZoom(sPlayerIcon, kIconBelowZoom, -Self(bv::view_angle)[0], followsPod)) return;
  DrawSpineAnimation();
  if (Value(Self(iv::Kit)[kShieldKit])) DrawMyShield(1, Self(iv::Hacked));
}

}  // namespace player_drawing_local

GAME_EVENT(oPlayer, Draw, 0) {
  using namespace player_drawing_local;
  PanGlow();
  NameBoxBackdrop();
  CollisionSensorDraw();
  if (Global(gv::Player) == SelfId()) {
    ReportMissingPrimaryItem();
    AimAndRanges();
  }
  Figure();
  return {};
}

}  // namespace game
