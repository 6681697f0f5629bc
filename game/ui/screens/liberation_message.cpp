// The liberation report and the last-station warning, and the new-client page a report hands over
// to: modal overlays on the GUI layer while the menu is in "Liberation Message", sliding up from
// below the screen, deaf to input while they slide, giving the earlier mode back when they close.
#include "game/ui/ui.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace liberation_message_local {

// Both objects use this one mode: they take it in Create and ignore input and draw nothing
// whenever oMenu holds another. Changing it for one of them alone would break the hand-over,
// because the page takes over while the report's mode is still set.
constexpr const char* kMode = "Liberation Message";
constexpr double kSlideInSeconds = 0.4;
constexpr double kBoxWidth = 500;
constexpr double kRaisedAbove = 200;
// A personal mission that can never be taken up again.
constexpr double kPersonalMissionOver = 3;

// The control is caught only after its press has counted, so a control that is not pressed is left
// alone. The call has this side effect even when the caller only wants the answer.
bool MenuControlPressedAndCaught(InstanceSlot control) {
  Value c = On(oControls, control);
  if (!(ControlPressed(c, 1) > 0.5)) return false;
  CatchControl(c);
  return true;
}

// The stack's top at rest, and the slide from one port height lower while it arrives.
void PlaceAtTopOfStack() {
  // The position is rebuilt from the port on every draw, because Box moves y down as it goes;
  // without this each frame would start where the last one ended. On a port 1080 high the stack
  // rests at 540 - 200 = 340 and starts its slide at 340 + 1080 = 1420.
  Self(bv::x) = Value(Self(bv::view_wport)[0]) / 2;
  Self(bv::y) = Value(Self(bv::view_hport)[0]) / 2 - kRaisedAbove;
  // With the bounds given in reverse, the progress runs from 1 at the start down to 0 at
  // SlideInTime, so the offset added below shrinks to nothing.
  Value f = FractionalProgress(Self(iv::SecondsShown), Self(iv::SlideInTime), 0, true);
  Self(bv::y) += Value(Self(bv::view_hport)[0]) * SpeedRampsDownLinearly(f);
  Self(iv::Width) = kBoxWidth;
}

// Needs x, y and Width from PlaceAtTopOfStack. The drawn box's returned height moves y to its
// lower edge and the gap goes beneath, so the order of the calls is the order on screen.
void Box(const Value& text, const Value& colour, const Value& fullWidth, double gap) {
  Self(bv::y) += DrawTextInABox(Self(bv::x), Self(bv::y), text, colour, Self(iv::Width), true, fullWidth);
  Self(bv::y) += gap;
}

// Shared by both objects, so each must hold a PreviousMenuMode by the time it closes. The report
// saves its own; the page is given one by the report.
void Close() {
  On(oMenu, iv::Mode) = Self(iv::PreviousMenuMode);
  DestroyInstance();
}

// Ends every personal mission against the faction: the ship and the mission go, and the mission
// can never be taken up again.
void EndPersonalMissionsAgainst(const Value& faction) {
  // Inside the loop Self is the player, and inside the inner loop it is the mission. The state is
  // set after the inner loop, when Self is the player again.
  for (With w(oPlayer); w.Next();) {
    Value mission = Self(iv::PersonalMission);
    // A player with no live mission is passed over and keeps its state, and the mission is not
    // read.
    if (!Exists(mission)) continue;
    if (On(mission, iv::EnemyFactionIndex) != faction) continue;
    // The ship is found through the mission, so it has to go before the mission does.
    DestroyShip(On(mission, iv::Ship));
    for (With m(mission); m.Next();) DestroyInstance();
    Self(iv::PersonalMissionState) = kPersonalMissionOver;
  }
}

}  // namespace liberation_message_local

// The defaults make a plain report with no client to announce. Setting StationToLiberate
// afterwards turns it into the warning, and changing UnlockHeader makes a click lead on to the
// client page.
GAME_EVENT(oLiberationMessage, Create, 0) {
  using namespace liberation_message_local;
  Self(iv::SecondsShown) = 0;
  // Saved before the next line overwrites it; the other way round, closing would put the menu back
  // into this message's own mode.
  Self(iv::PreviousMenuMode) = On(oMenu, iv::Mode);
  On(oMenu, iv::Mode) = kMode;
  Self(iv::StationToLiberate) = oNoone;
  Self(iv::FinalStation) = false;
  Self(iv::SlideInTime) = kSlideInSeconds;
  Self(iv::UnlockHeader) = "";
  Self(iv::UnlockText) = "";
  Self(iv::UnlockColour) = c_white;
  return {};
}

// Handing over to the client page ends this message at once: the page restores the mode later.
GAME_EVENT(oLiberationMessage, Step, 0) {
  using namespace liberation_message_local;
  if (Self(iv::SecondsShown) > Self(iv::SlideInTime) && On(oMenu, iv::Mode) == kMode) {
    bool close = false;
    if (MenuControlPressedAndCaught(iv::MenuClick)) {
      close = true;
      // No station to liberate means a report, where a click closes or leads to the client page.
      // Otherwise the click is the player's consent to the warning, and only here are the missions
      // ended and the liberation ship sent.
      if (Self(iv::StationToLiberate) == oNoone) {
        if (Self(iv::UnlockHeader) != "") {
          Value page = instance_create(0, 0, oClientUnlockMessage);
          Self(iv::ClientMessage) = page;
          On(page, iv::UnlockHeader) = Self(iv::UnlockHeader);
          On(page, iv::UnlockText) = Self(iv::UnlockText);
          On(page, iv::UnlockColour) = Self(iv::UnlockColour);
          // The page cannot look this up itself: oMenu already holds the shared mode, so the mode
          // from before the report is passed along.
          On(page, iv::PreviousMenuMode) = Self(iv::PreviousMenuMode);
          // Destroyed without Close, so the mode stays as it is for the page. The return also
          // keeps the code below from restoring the old mode under it.
          DestroyInstance();
          return {};
        }
      } else {
        EndPersonalMissionsAgainst(On(Self(iv::StationToLiberate), iv::FactionIndex));
        SendLiberationShipTo(Self(iv::StationToLiberate));
      }
    }
    // On a warning this closes without touching missions or sending a ship. If both controls are
    // pressed in one step, the click has already acted and this cannot take it back.
    if (MenuControlPressedAndCaught(iv::Menu)) close = true;
    if (close) {
      Close();
      return {};
    }
  }
  Self(iv::SecondsShown) += RealSecondsPassed();
  // In trailer mode the message closes on its first step without waiting for the slide, and Draw
  // shows nothing meanwhile.
  if (Global(gv::TrailerMode)) Close();
  return {};
}

GAME_EVENT(oLiberationMessage, Draw, 64) {
  using namespace liberation_message_local;
  if (On(oMenu, iv::Mode) != kMode || Global(gv::TrailerMode)) return {};
  PlaceAtTopOfStack();
  if (Self(iv::StationToLiberate) == oNoone) {
    Value station = Self(iv::Station);
    Self(iv::Text) = "STATION LIBERATED: " + string_upper(Self(iv::OldName));
    Box(Self(iv::Text), Global(gv::LiberationColour), true, 10);
    Box("Renamed to " + string_upper(On(station, iv::Name)) + " in honour of " +
            string(On(Global(gv::Player), iv::Name)) + "'s help.",
        c_white, true, 20);
    Value technology = GetNameOfStationsTechnology(station);
    if (technology != "" && !technology.IsUndefined())
      Box(technology + " added to shops", Global(gv::ExcitingOrange), true, 20);
    Value boost = On(station, iv::EconomyBoost);
    if (boost > 0) {
      // The first sum carries the windfall multiplier and the second does not. With a boost of 10,
      // a windfall multiplier of 5 and a currency multiplier of 2, the text says 100 acquired and
      // 20 added for good. Nothing is paid here; Draw only words it.
      Box(NumberToCurrency(boost * Global(gv::EconomyBoostWindfallMultiplier) * Global(gv::CurrencyMultiplier)) +
              " acquired. ##All future character's starting funds permanently increased by " +
              NumberToCurrency(boost * Global(gv::CurrencyMultiplier)) + ".",
          c_white, true, 20);
    }
    // One flagged station is enough for the line, however many there are. The list is searched
    // again on each draw, so the line follows the galaxy's current state.
    bool stronghold = false;
    for (Value i = 0; i < On(oGalaxy, iv::LiberationStationsCount); i += 1)
      if (On(Value(On(oGalaxy, iv::LiberationStations))[i], iv::Stronghold)) stronghold = true;
    if (stronghold) Box("Stronghold liberation available! See missions board.", Global(gv::LiberationColour), true, 20);
  } else {
    Value faction = Value(Global(gv::Factions))[On(Self(iv::StationToLiberate), iv::FactionIndex)];
    Value name = On(faction, iv::Name);
    Self(iv::Text) = "WARNING: This is the last " + string(name) +
                     " station.##Any characters who still want something from " + string(name) +
                     " will lose it if you liberate this station, and their personal missions will be over.";
    // The last hostile station replaces the faction's warning rather than adding to it.
    if (Self(iv::FinalStation))
      Self(iv::Text) =
          "EXTRA WARNING: This is the last hostile station. Once it's liberated, the whole nebula will be united and "
          "there will be no more missions.";
    Box(Self(iv::Text), Global(gv::LiberationColour), true, 20);
  }
  // Adds to the gap of 20 under the last box, so the tip's y is 40 below it, as on the client
  // page.
  Self(bv::y) += 20;
  DrawControlTip(On(oControls, iv::MenuClick), "Continue", Self(bv::x), Self(bv::y), c_white);
  // The Cancel tip belongs to the warning, where the two controls differ in effect.
  if (Self(iv::StationToLiberate) != oNoone) {
    Self(bv::y) += 80;
    DrawControlTip(On(oControls, iv::Menu), "Cancel", Self(bv::x), Self(bv::y), c_white);
  }
  return {};
}

// PreviousMenuMode and UnlockText get no value here. Whoever creates the page has to fill them in,
// as the report's Step does right after instance_create.
GAME_EVENT(oClientUnlockMessage, Create, 0) {
  using namespace liberation_message_local;
  Self(iv::SecondsShown) = 0;
  On(oMenu, iv::Mode) = kMode;
  Self(iv::UnlockHeader) = "";
  Self(iv::SlideInTime) = kSlideInSeconds;
  Self(iv::UnlockColour) = c_white;
  return {};
}

GAME_EVENT(oClientUnlockMessage, Step, 0) {
  using namespace liberation_message_local;
  // The time starts at 0, so the click that opened the page cannot also close it.
  if (Self(iv::SecondsShown) > Self(iv::SlideInTime) && On(oMenu, iv::Mode) == kMode) {
    bool close = false;
    if (MenuControlPressedAndCaught(iv::MenuClick)) close = true;
    if (MenuControlPressedAndCaught(iv::Menu)) close = true;
    if (close) {
      Close();
      return {};
    }
  }
  Self(iv::SecondsShown) += RealSecondsPassed();
  return {};
}

GAME_EVENT(oClientUnlockMessage, Draw, 64) {
  using namespace liberation_message_local;
  // Nothing is drawn while UnlockHeader still has its value from Create.
  if (On(oMenu, iv::Mode) != kMode || Self(iv::UnlockHeader) == "") return {};
  PlaceAtTopOfStack();
  Box("New client secured!", Global(gv::AppealingGreen), false, 40);
  Box(string_upper(Self(iv::UnlockHeader)), Self(iv::UnlockColour), true, 10);
  Box(Self(iv::UnlockText), c_white, true, 0);
  // The count picks the wording: 1 gives the singular sentence, 3 gives "3 clients undiscovered",
  // and 0 leaves the box out along with its extra gap of 10.
  Value left = ClientsLeftToUnlock();
  if (left > 0) {
    Self(bv::y) += 10;
    Box(left == 1 ? Value("One client undiscovered") : string(left) + " clients undiscovered", c_white, true, 0);
  }
  Self(bv::y) += 40;
  DrawControlTip(On(oControls, iv::MenuClick), "Continue", Self(bv::x), Self(bv::y), c_white);
  return {};
}

}  // namespace game
