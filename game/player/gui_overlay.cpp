// A character on the GUI layer. On the character-select and death screens a dead or captured
// character gets a memorial card at the left edge, with its figure and a few words in its
// memory, and a waiting character its name box. Otherwise a character at a ship's bridge gets the
// bridge's set-course tips and refusals.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace gui_overlay_local {

constexpr double kCardX = 50;
// Offsets from the card's centre: the text starts at 50 + 61 = 111 across and 27 above the middle.
constexpr double kTextDX = 61;
constexpr double kTextDY = 27;
constexpr double kTextWidth = 400;
constexpr double kTipDX = 75;
constexpr double kTipDY = 150;
constexpr double kMessageSeconds = 3;
constexpr double kNameBoxesAboveZoom = 0.25;

// The loop makes each character Self in turn, so the answer covers all of them: one highlighted
// character holds back every memorial card.
bool AnyHighlighted() {
  bool any = false;
  for (With w(oPlayer); w.Next();)
    if (Self(iv::Highlighted)) any = true;
  return any;
}

// Returns an empty Value when the character is not dead and the captor index is outside the enemy
// factions; with four of them, 0 to 3 are accepted. MemorialCard then draws the figure without
// words. The closing full stop is added here, so CauseOfDeath should not bring its own.
Value MemorialText() {
  Value status = Self(iv::Status);
  Value opening = "Tonight we drink to " + Self(iv::Name) + ".##";
  if (IsText(status, "Dead")) return opening + Self(iv::CauseOfDeath) + ".";
  Value faction = Self(iv::CapturedByFactionIndex);
  if (!(faction >= 0 && faction < Global(gv::EnemyFactionCount))) return Value();
  Value captors = GetFactionName(faction);
  Value text = opening + "Captured by " + captors + ".";
  Value rescuer = GetRescuer(SelfId());
  if (rescuer != oNoone) text = text + "##Good luck to " + On(rescuer, iv::Name) + " getting them back.";
  return text;
}

void MemorialCard() {
  // DrawSpineAnimation takes no position, so the character itself is moved to the card for the
  // drawing and put back at the end. A return added in between would leave it displaced in the
  // room.
  Self(iv::OldX) = Self(bv::x);
  Self(iv::OldY) = Self(bv::y);
  Self(bv::x) = kCardX;
  Self(bv::y) = Self(bv::view_hport)[0] / 2;
  draw_sprite_ext(sPlayerIconBackground, 0, Self(bv::x), Self(bv::y), 1, 1, 0, 0, 1);
  DrawSpineAnimation();
  Value text = MemorialText();
  if (text.IsString()) DrawTextInABox(Self(bv::x) + kTextDX, Self(bv::y) - kTextDY, text, c_white, kTextWidth, 0, 1);
  Self(bv::x) = Self(iv::OldX);
  Self(bv::y) = Self(iv::OldY);
}

void Card() {
  SetGUIxGUIy();
  draw_set_alpha(1);
  Self(bv::image_alpha) = 1;
  Value status = Self(iv::Status);
  // A gone character that fails the other two tests falls through to the name box check instead of
  // getting a card.
  bool gone = IsText(status, "Dead") || IsText(status, "Captured") || IsText(status, "CapturedNoRescue");
  if (Self(iv::IsChallengeCharacter) == 0 && !AnyHighlighted() && gone) {
    MemorialCard();
    return;
  }
  // Resting characters also reach this point but get no name box. The progress passed on follows
  // the view height from 600 to 500, so 550 is halfway.
  if (IsText(Self(iv::State), "CharacterSelect") && Self(iv::Walking) == 0 && Self(iv::CharExtra) == 0) {
    Value progress = FractionalProgress(Self(bv::view_hview)[0], 600, 500, true);
    if (On(oCamera, iv::CurrentZoom) > kNameBoxesAboveZoom) AnnotateCharacter(SelfId(), progress);
  }
  Self(bv::depth) = Global(gv::ShipCrewDepth);
}

void Bridge() {
  // Set ahead of the early returns, so a character without a bridge still gets this depth.
  Self(bv::depth) = Global(gv::PlayerDepth);
  if (!ControllingExists()) return;
  Value bridge = Self(iv::Controlling);
  if (On(bridge, bv::object_index) != oBridgeModule) return;
  // On a 1280 by 720 port the tip lands at (565, 570).
  Value tipX = Self(bv::view_wport)[0] / 2 - kTipDX, tipY = Self(bv::view_hport)[0] - kTipDY;
  Value ship = On(bridge, iv::Parent);
  Value setCourse = On(oControls, iv::SetCourse);
  // The first match wins: a siege tip shows even when docking is refused, and the refusal hides
  // whether the ship is secured.
  if (On(ship, iv::Siege)) {
    DrawControlTip(setCourse, "Set course for enemy Stronghold", tipX, tipY, Global(gv::FriendlyBlue));
  } else if (!PlayerShipIsAllowedToDockAtStation()) {
    ShowUpdate("As a Defector, you need to complete your mission before independent stations will let you dock.",
               kMessageSeconds);
  } else if (On(ship, iv::Secured)) {
    Value destination = On(ship, iv::DestinationObject);
    // The oNoone test comes first so that the two calls after it get a real destination. A
    // friendly station already chosen makes the tip needless.
    bool good = destination != oNoone && IsInstanceOf(destination, oStation) && IsFriendly(destination);
    if (!InTutorial() && !good)
      DrawControlTip(setCourse, "Set course for nearest friendly station", tipX, tipY, Global(gv::FriendlyBlue));
  } else {
    ShowUpdate("Neutralise all crew if you want to capture this ship.", kMessageSeconds);
  }
}

}  // namespace gui_overlay_local

GAME_EVENT(oPlayer, Draw, 64) {
  using namespace gui_overlay_local;
  Value state = Self(iv::State), mode = On(oMenu, iv::Mode);
  // A character with PendingRescue is sent to Bridge even on these screens, so it gets neither
  // memorial nor name box.
  bool card = (IsText(state, "Resting") || IsText(state, "CharacterSelect")) && !IsText(Self(iv::Status), "PendingRescue") &&
              Value(Value(On(oMenu, iv::HUD)).Int()) >= 1 &&
              (IsText(mode, "Character Select") || IsText(mode, "Death Zoom"));
  if (card) Card();
  else Bridge();
  return {};
}

}  // namespace game
