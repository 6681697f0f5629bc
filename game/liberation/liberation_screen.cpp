// The liberation screen, a mode of the menu controller drawn over the galaxy map every frame while
// the menu's mode is "Liberation". Entering it makes the station it was opened from the home
// station, hides the defector icons and marks the stations that can be liberated now. Each frame
// the screen decides whether a liberation can be chosen, places every station on the GUI layer,
// finds the station under the pointer, fades the defector icons with it, draws every station's
// marker, turns a click on a station on offer into a liberation order, annotates the hovered
// station, fills its two columns of boxes (the campaign on the left, the hovered station on the
// right, with its defector's prompt) and leaves back to the game on the back button or a movement
// control.
// A stronghold on offer is refused, a faction's last station asks first through the liberation
// message, any other is sent its ship. With no galaxy controller the menu goes back to the game,
// and a stronghold whose faction index names no faction gets no pod note or conversation line. Its
// tests read the frame back from the recorded drawing
// (tests/game/liberation/liberation_screen_fixture.h); seed 1's screen is replayed on the
// off-screen device into liberation_screen.png in the build folder; the playthrough
// liberation_screen spends a liberation from the save area tests/playthroughs/saves/liberation/.
#include "game/liberation/liberation.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/runner_seam.h"

namespace game {

namespace liberation_screen_local {

// A station must lie nearer than this many GUI pixels to the pointer to be hovered.
constexpr double kHoverRadius = 64;
// The defector icons fade by this much opacity per real second.
constexpr double kIconFadeSpeed = 4;
constexpr double kBaseIconScale = 0.6;
// The star markers of the player's stations while a liberation can be chosen.
constexpr double kChoosingStarScale = 0.5;
constexpr double kChoosingStarAlpha = 0.65;
// The strip of the back button: its top this many pixels above the bottom of the screen, this high;
// the button takes this percentage of the strip's width.
constexpr double kBackStripFromBottom = 150;
constexpr double kBackStripHeight = 30;
constexpr double kBackButtonWidth = 8;
// The view size the camera returns to on leaving, and the manual zoom size without a stored one.
constexpr double kInteriorViewSize = 600;
// The markers of the stations the player does not hold: the galaxy's hue dark under a pale ring.
constexpr double kBackgroundSaturation = 255;
constexpr double kBackgroundValue = 90;
constexpr double kRingSaturation = 50;
constexpr double kRingValue = 190;
constexpr double kStrongholdBackgroundScale = 1.25;
// A technology's icon is drawn this many pixels wide, whatever its sprite's width.
constexpr double kTechIconWidth = 25;
// The blue star on a station offered for liberation, four times as large under the pointer.
constexpr double kStarScale = 0.5;
constexpr double kHoveredStarScale = 2;
// The annotation hangs this far below the station; the defector prompt this far plus its text.
constexpr double kAnnotationDrop = 10;
constexpr double kDefectorTipDrop = 70;
// The text columns: boxes wrap at this width, with this padding and these gaps between them.
constexpr double kBoxWidth = 250;
constexpr double kBoxPadding = 15;
constexpr double kBoxGap = 20;
constexpr double kLeftColumnX = 30;
constexpr double kRightColumnMargin = 30;
// The columns start this far above the middle of the screen, but never above this y.
constexpr double kColumnAboveMiddle = 250;
constexpr double kColumnTopMin = 20;
constexpr double kDefectorRed = 255;
// The help of the left column while a liberation can be chosen and while the player must wait;
// the line breaks are stored as the game wrote them.
constexpr const char* kChoosingHelp =
    "The blue stations want to go indepedent, like us, but they need help.\r\n            #You can choose which one "
    "to send our support to.";
constexpr const char* kWaitingHelp =
    "Completing missions destabilises the region and gets us closer to being able to liberate another station.\r\n  "
    "          #The closest hostile station to each one of ours will want to go independent.";

// A value in a sentence: a value that is no text adds nothing.
inline Value TextPart(const Value& v) { return v.IsString() ? v : Value(""); }
// Appends a text as the script's += does: onto a text; a number fails as adding to a number does;
// anything else stays as it is.
inline void AppendText(Value& to, const Value& text) {
  if (to.IsString() || to.IsNumber()) to = to + text;
}

}  // namespace liberation_screen_local

// While the screen is shown a further call changes nothing: the nav computer calls it every step.
GAME_SCRIPT(EnterLiberationMode) {
  Value station = Arg(0);
  if (On(oMenu, iv::Mode) == "Liberation") return {};
  On(oGalaxy, iv::DefectorIconAlpha) = 0;
  Global(gv::HomeStation) = station;
  On(oMenu, iv::Mode) = "Liberation";
  FindLiberatableStations();
  EndManualZoom();
  return {};
}

// Run by the menu's draw-GUI event with the menu as self; the whole screen is drawn with the
// galaxy controller as self. Its locals live for one frame.
GAME_SCRIPT(LiberationMenuDrawGUI) {
  using namespace liberation_screen_local;
  // With no galaxy there is nothing to draw and nothing would offer a way out: back to the game.
  if (!instance_exists(oGalaxy)) {
    On(oMenu, iv::Mode) = "Game";
    return {};
  }
  for (With g(oGalaxy); g.Next();) {
    Value hoverRadius = kHoverRadius;
    Value hoveredStation = oNoone;
    Value nearestDistance = hoverRadius;
    Value backPressed = false;
    Value canLiberate = EnoughShipsToLiberate();
    if (canLiberate && Exists(Global(gv::Mission))) {
      ShowUpdate("Finish or abort your mission before liberating a station.", 1);
      canLiberate = false;
    }
    On(oCamera, iv::AutoPan) = true;
    On(oMusic, iv::PeaceSignal) = true;
    Value friendlyStarAlpha = 1;
    Value stationIconAlpha = 1;
    Value baseIconScale = kBaseIconScale;
    Value friendlyStarScale = 1;
    if (canLiberate) {
      friendlyStarScale = kChoosingStarScale;
      friendlyStarAlpha = kChoosingStarAlpha;
    }

    // While a liberation can be chosen only the stations the player does not hold yet are picked.
    Value stationNumber = 0, currentStation = oNoone, mouseDistance = 0;
    for (stationNumber = 0; stationNumber < Self(iv::StationCount); stationNumber += 1) {
      currentStation = Self(iv::Stations)[stationNumber];
      SetGUIxGUIyOf(currentStation);
      if (!(IsFriendly(currentStation) && canLiberate)) {
        mouseDistance = point_distance(On(currentStation, iv::GUIx), On(currentStation, iv::GUIy),
                                       On(oControls, iv::MouseGUIx), On(oControls, iv::MouseGUIy));
        if (mouseDistance < nearestDistance) {
          hoveredStation = currentStation;
          nearestDistance = mouseDistance;
        }
      }
      if (Global(gv::Debug) > 0.5)
        draw_text(On(currentStation, iv::GUIx), On(currentStation, iv::GUIy),
                  ChallengeIDFromFilename(On(currentStation, iv::ChallengeFilename)));
    }

    Value hoveredIsFriendly = 0;
    if (hoveredStation != oNoone) hoveredIsFriendly = IsFriendly(hoveredStation);
    Value iconFadeSpeed = kIconFadeSpeed;
    if (hoveredIsFriendly) Self(iv::DefectorIconAlpha) += RealSecondsPassed() * iconFadeSpeed;
    else Self(iv::DefectorIconAlpha) -= RealSecondsPassed() * iconFadeSpeed;
    Self(iv::DefectorIconAlpha) = clamp(Self(iv::DefectorIconAlpha), 0, 1);

    // The markers. Every station starts from the galaxy's own hue: a dark disc under a pale ring.
    Value hue = colour_get_hue(On(oGalaxy, iv::ColourA));
    Value galaxyBackground = make_color_hsv(hue, kBackgroundSaturation, kBackgroundValue);
    Value galaxyRing = make_color_hsv(hue, kRingSaturation, kRingValue);
    Value iconScale = baseIconScale, factionObject = oNoone, x = 0, y = 0;
    Value backgroundColour = 0, backgroundAlpha = 1, backgroundScale = 1;
    Value ringColour = 0, ringAlpha = 1, ringSprite = sLiberationTechRing, factionRingAlpha = 0;
    Value techIcon = sNull, starScale = kStarScale, stationIcon = sNull;
    Value playerFaction = PlayerFaction();
    for (stationNumber = 0; stationNumber < Self(iv::StationCount); stationNumber += 1) {
      currentStation = Self(iv::Stations)[stationNumber];
      // Every station is read many times over: its instance is looked up once.
      InstanceRef at(currentStation);
      auto field = [&](InstanceSlot slot) { return at.IsInstanceId() ? at.Get(slot) : Value(On(currentStation, slot)); };
      iconScale = baseIconScale;
      factionObject = FactionObjectFromIndex(field(iv::FactionIndex));
      backgroundColour = galaxyBackground;
      backgroundAlpha = 1;
      backgroundScale = 1;
      ringColour = galaxyRing;
      ringAlpha = 1;
      ringSprite = sLiberationTechRing;
      x = field(iv::GUIx);
      y = field(iv::GUIy);

      // The player's own: a blue star, and the defector mark over it while nothing can be chosen.
      if (field(iv::FactionIndex) == playerFaction) {
        draw_set_blend_mode(bm_add);
        stationIcon = sFriendlyStationStar;
        On(currentStation, iv::StationIcon) = stationIcon;
        draw_sprite_ext(stationIcon, 0, x, y, friendlyStarScale, friendlyStarScale, 0,
                        Global(gv::FriendlyBlue), friendlyStarAlpha);
        draw_set_blend_mode(bm_normal);
        if (canLiberate == 0 && Self(iv::DefectorIconAlpha) > 0) {
          draw_sprite_ext(sDefectorBackground, 0, x, y, 1, 1, 0, Global(gv::FriendlyBlue), Self(iv::DefectorIconAlpha));
          if (field(iv::ChallengeCompleted))
            draw_sprite_ext(sDefectorComplete, 0, x, y, 1, 1, 0, c_white, Self(iv::DefectorIconAlpha));
          else draw_sprite_ext(sDefectorAvailable, 0, x, y, 1, 1, 0, c_white, Self(iv::DefectorIconAlpha));
        }
        continue;
      }

      // A special defector's station wears its own ring; a stronghold its faction's emblem, black
      // under its border; any other station the icon of what liberating it brings, or nothing.
      if (field(iv::SpecialChallenge)) ringSprite = sLiberationSpecialRing;
      if (field(iv::Stronghold)) {
        stationIcon = On(factionObject, iv::StrongholdIcon);
        iconScale = 1;
        ringSprite = sStrongholdBorder;
        ringColour = 0;
        backgroundColour = 0;
        backgroundScale = kStrongholdBackgroundScale;
        ringAlpha = 1;
      } else if (field(iv::ObjectToUnlock) != oNoone) {
        techIcon = GetTechIconForObjectAndTrait(field(iv::ObjectToUnlock), field(iv::TraitToUnlock));
        iconScale = kTechIconWidth / sprite_get_width(techIcon);
        stationIcon = techIcon;
      } else if (field(iv::EconomyBoost) != 0) {
        stationIcon = sStationEconomy;
      } else {
        stationIcon = sNull;
        backgroundAlpha = 0;
        ringAlpha = 0;
      }
      On(currentStation, iv::StationIcon) = stationIcon;

      // While a choice is open the choices light up and the rest go dark; a stronghold on offer
      // lights up even when no liberation is left. Nothing lights up while a ship is on its way.
      if (field(iv::CanBeLiberated)) {
        if (int64(canLiberate) > 0 || field(iv::Stronghold)) {
          if (!instance_exists(oLiberationShip)) {
            ringColour = Global(gv::LiberationColour);
            backgroundColour = Global(gv::LiberationColour);
            ringAlpha = 1;
            backgroundAlpha = 1;
          }
        }
      } else if (canLiberate) {
        ringColour = 0;
        backgroundColour = 0;
      }
      if (field(iv::Stronghold)) draw_sprite_ext(sDust2, 0, x, y, 2, 2, 0, c_white, 1);
      if (backgroundAlpha > 0)
        draw_sprite_ext(sLiberationTechBackground, 0, x, y, backgroundScale, backgroundScale, 0, backgroundColour,
                        backgroundAlpha);
      // A highlighted faction's rings cross-fade into its route colour, except its stronghold's
      // and except while a choice is open.
      if (ringAlpha > 0) {
        factionRingAlpha = On(factionObject, iv::Alpha);
        if (field(iv::Stronghold) || int64(canLiberate) > 0) factionRingAlpha = 0;
        ringAlpha = clamp(1 - factionRingAlpha, 0, ringAlpha);
        draw_sprite_ext(ringSprite, 0, x, y, 1, 1, 0, ringColour, ringAlpha);
        if (factionRingAlpha > 0)
          draw_sprite_ext(ringSprite, 0, x, y, 1, 1, 0, On(factionObject, iv::CurrentRouteColour),
                          On(factionObject, iv::Alpha));
      }
      draw_sprite_ext(stationIcon, 0, x, y, iconScale, iconScale, 0, c_white, stationIconAlpha);
      draw_set_blend_mode(bm_add);
      if (int64(canLiberate) > 0 && field(iv::CanBeLiberated) && !instance_exists(oLiberationShip)) {
        starScale = kStarScale;
        if (currentStation == hoveredStation) starScale = kHoveredStarScale;
        draw_sprite_ext(sFriendlyStationStar, 0, x, y, starScale, starScale, 0, Global(gv::FriendlyBlue), 1);
      }
      draw_set_blend_mode(bm_normal);
    }

    // A click on the station offered under the pointer: a stronghold needs a siege ship; a
    // faction's last station asks first; any other gets its ship at once. One click a frame.
    Value listed = oNoone, message = oNoone;
    if (canLiberate) {
      for (stationNumber = 0; stationNumber < Self(iv::LiberationStationsCount); stationNumber += 1) {
        listed = Self(iv::LiberationStations)[stationNumber];
        On(listed, iv::CanBeLiberated) = 1;
        if (listed != hoveredStation) continue;
        if (!ControlPressed(On(oControls, iv::MenuClick), 1)) continue;
        CatchControl(On(oControls, iv::MenuClick));
        if (On(listed, iv::Stronghold)) {
          ShowUpdate("We'll need one of their own siege ships to get close to their stronghold - see the missions board.", 5);
        } else if (IsLastStationOfFaction(listed)) {
          message = instance_create(0, 0, oLiberationMessage);
          On(message, iv::StationToLiberate) = listed;
          if (IsLastHostileStation(listed)) On(message, iv::FinalStation) = 1;
        } else {
          SendLiberationShipTo(listed);
        }
      }
    }

    // The hovered station's annotation: its name, what holds it, and what liberating it brings.
    Value techName = "";
    Value showsEconomyBoost = 0;
    Value stationText = "", stationTextColour = c_white, hoveredFaction = oNoone, stationsNeeded = 0;
    Value strongholdText = "", unlockPrefix = "";
    draw_set_blend_mode(bm_normal);
    if (hoveredStation != oNoone) {
      stationText = On(hoveredStation, iv::Name);
      stationTextColour = c_white;
      hoveredFaction = FactionObjectFromIndex(On(hoveredStation, iv::FactionIndex));
      if (On(hoveredStation, iv::FactionIndex) == PlayerFaction()) {
        stationTextColour = Global(gv::FriendlyBlue);
      } else if (On(hoveredStation, iv::Stronghold)) {
        stationTextColour = On(hoveredFaction, iv::TextColour);
        stationsNeeded = StationsNeededToLiberateStrongholdForFaction(On(hoveredStation, iv::FactionIndex));
        strongholdText = "#Ready to be liberated - see missions board";
        if (stationsNeeded > 1)
          strongholdText = "#Vulnerable when we liberate " + string(stationsNeeded) + " more " +
                           TextPart(On(hoveredFaction, iv::Name)) + " stations";
        else if (stationsNeeded == 1)
          strongholdText = "#Vulnerable when we liberate 1 more " + TextPart(On(hoveredFaction, iv::Name)) + " station";
        AppendText(stationText, strongholdText + "#Liberating all strongholds will end the war");
      } else {
        AppendText(stationText, "#" + TextPart(On(hoveredFaction, iv::Name)));
      }
      unlockPrefix = "#Unlocks ";
      if (IsFriendly(hoveredStation)) unlockPrefix = "#Unlocked ";
      if (On(hoveredStation, iv::ObjectToUnlock) != oNoone) {
        techName = GetNameOfStationsTechnology(hoveredStation);
        stationText = stationText + (unlockPrefix + TextPart(techName));
      } else if (On(hoveredStation, iv::EconomyBoost) != 0) {
        showsEconomyBoost = 1;
        AppendText(stationText, "#Acid Extractor: Boosts Economy");
      }

      // Offered now: "Liberate" heads it in the player's blue; otherwise it is written in the
      // colour of the faction that holds it. The player's own stations offer their defector.
      if (On(hoveredStation, iv::CanBeLiberated) && int64(canLiberate) >= 1) {
        stationText = "Liberate#" + TextPart(stationText);
        stationTextColour = Global(gv::FriendlyBlue);
      } else {
        stationTextColour = On(hoveredFaction, iv::TextColour);
      }
      Annotate(On(hoveredStation, iv::GUIx), On(hoveredStation, iv::GUIy) + kAnnotationDrop, stationText,
               stationTextColour);
      if (IsFriendly(hoveredStation)) {
        Value defectorTipY = (On(hoveredStation, iv::GUIy) + kDefectorTipDrop) + string_height(stationText);
        DrawControlTip(On(oControls, iv::MenuClick), "Play Defector Mission", On(hoveredStation, iv::GUIx), defectorTipY,
                       Global(gv::AppealingGreen));
      }
    }

    // The two columns of boxes: on the left the liberations, their progress, the help and the
    // open defector missions; on the right what the hovered station holds.
    if (On(oMenu, iv::HUD)) {
      Value helpText = canLiberate ? Value(kChoosingHelp) : Value(kWaitingHelp);
      Value boxWidth = kBoxWidth;
      Value boxPadding = kBoxPadding;
      Value leftColumnX = kLeftColumnX;
      Value leftColumnY = max(kColumnTopMin, Self(bv::view_hport)[0] / 2 - kColumnAboveMiddle);
      Value rightColumnY = leftColumnY;
      Value rightColumnX = Self(bv::view_wport)[0] - (boxWidth + kRightColumnMargin + boxPadding);
      Value liberationsText = "Liberations available: " + string(On(oGalaxy, iv::LiberationsAvailable));
      auto rightBox = [&](const Value& text, const Value& colour) {
        rightColumnY += DrawTextInABox(rightColumnX, rightColumnY, text, colour, boxWidth, 0, 1);
      };
      if (Global(gv::TrailerMode) == 0) {
        Value liberationsBoxHeight = DrawTextInABox(leftColumnX, leftColumnY, liberationsText,
                                                    Global(gv::LiberationColour), boxWidth, 0, 1, 1, boxPadding);
        leftColumnY += liberationsBoxHeight / 2;
        Self(iv::BarY) = leftColumnY;
        Value barLeft = leftColumnX - boxPadding;
        Value barRight = leftColumnX + boxWidth + boxPadding;
        DrawLiberationProgressBar(barLeft, barRight, Self(iv::BarY));
        leftColumnY += liberationsBoxHeight / 2;
        leftColumnY += kBoxGap;
        leftColumnY += DrawTextInABox(leftColumnX, leftColumnY, helpText, c_white, boxWidth, 0, 1);
        leftColumnY += kBoxGap;

        // Friendly stations whose defector has not come over yet.
        Value defectorMissionCount = 0;
        for (Value s = 0; s < Self(iv::StationCount); s += 1) {
          Value station = Self(iv::Stations)[s];
          if (IsFriendly(station) && On(station, iv::ChallengeCompleted) == 0) defectorMissionCount += 1;
        }
        if (defectorMissionCount > 0) {
          leftColumnY += DrawTextInABox(leftColumnX, leftColumnY, "Defector missions: " + string(defectorMissionCount),
                                        Global(gv::AppealingGreen), boxWidth, false, true);
          leftColumnY -= kBoxPadding;
          leftColumnY += DrawTextInABox(leftColumnX, leftColumnY, "Click on a friendly station to try its Defector mission.",
                                        c_white, boxWidth, false, true);
          leftColumnY += kBoxGap;
        }
      }

      if (hoveredStation != oNoone) {
        if (IsFriendly(hoveredStation) == 0) {
          Value ownerFaction = FactionObjectFromIndex(On(hoveredStation, iv::FactionIndex));
          // A station whose faction index names no faction has no pod and no representative.
          if (On(hoveredStation, iv::Stronghold) && ownerFaction != oNoone) {
            rightBox("After liberating this stronghold, new characters have a chance to already own " +
                         TextPart(On(ownerFaction, iv::FactionPodName)) + " pod.",
                     Global(gv::ElectricYellow));
            rightColumnY += kBoxGap;
            // The Foundry's representative is met without taking its stronghold.
            if (ownerFaction != oFactionFoundry) {
              rightBox("Conversation: " + TextPart(On(ownerFaction, iv::CharacterName)), Global(gv::ExcitingOrange));
              rightColumnY += kBoxGap;
            }
          }
          if (techName != "") {
            rightBox("Liberating this station will make " + TextPart(techName) + " permanently available in all our shops.",
                     c_white);
            if (On(hoveredStation, iv::ObjectToUnlock) == oReplacementPod) {
              Value trait = On(hoveredStation, iv::TraitToUnlock);
              rightBox(trait, Global(gv::ElectricYellow));
              rightColumnY -= kBoxPadding;
              rightBox(DescriptionOfTrait(trait), c_white);
              rightColumnY += kBoxGap;
            }
            rightColumnY += kBoxGap;
          }
          if (showsEconomyBoost) {
            Value boost = On(hoveredStation, iv::EconomyBoost);
            Value windfall = boost * Global(gv::EconomyBoostWindfallMultiplier) * Global(gv::CurrencyMultiplier);
            Value funds = boost * Global(gv::CurrencyMultiplier);
            rightBox("Liberating this station will give you " + TextPart(NumberToCurrency(windfall)) + " and add " +
                         TextPart(NumberToCurrency(funds)) + " to all future character's starting funds.",
                     Global(gv::Gold));
            rightColumnY += kBoxGap;
          }
        }

        // The station's defector: its title, then the invitation (or the word of its success)
        // over the mission's description, and on the player's own station the prompt to play it.
        Value description = On(hoveredStation, iv::ChallengeDescription);
        if (description != "") {
          Value defectorText = "";
          Value defectorColour = kDefectorRed;
          Value defectorTitle = "Defector";
          Value defectorButtonLabel = "Play";
          Value defectorId = TextPart(On(hoveredStation, iv::DefectorID));
          if (On(hoveredStation, iv::SpecialChallenge)) {
            defectorColour = Global(gv::WarningOrange);
            defectorTitle = "Special Defector";
          }
          if (On(hoveredStation, iv::ChallengeCompleted)) {
            rightBox("Defection" + defectorId + " Successful", Global(gv::AppealingGreen));
            defectorText = TextPart(On(hoveredStation, iv::ChallengeName)) + " completed their mission and came in from the cold.##";
            defectorButtonLabel = "Replay";
          } else {
            if (IsFriendly(hoveredStation)) rightBox(defectorTitle + defectorId + " Available", defectorColour);
            else rightBox("Unlocks " + defectorTitle + defectorId, defectorColour);
            defectorText = "Play as " + TextPart(On(hoveredStation, iv::ChallengeName)) +
                           ", who's planning an audacious mission against " +
                           TextPart(GetFactionName(On(hoveredStation, iv::ChallengeFactionIndex))) +
                           " to demonstrate their loyalty and join us:##";
            defectorButtonLabel = "Play";
          }
          rightColumnY -= kBoxPadding;
          rightBox(defectorText + TextPart(description), c_white);
          rightColumnY += kBoxGap;
          if (IsFriendly(hoveredStation) && canLiberate == 0 && Global(gv::TrailerMode) == 0) {
            rightColumnY += DrawControlTip(On(oControls, iv::MenuClick), defectorButtonLabel, rightColumnX + boxWidth / 2,
                                           rightColumnY, Global(gv::AppealingGreen));
            if (ControlPressed(On(oControls, iv::MenuClick), 1)) StartStationsChallengeFromLiberationMenu(hoveredStation);
          }
        }
      }
    }

    // The back button along the bottom of the screen; the movement controls leave as well, even in
    // trailer mode, so the screen never holds the player.
    CreateContainer(0, 100 - PixelToScreenHeightPercent(kBackStripFromBottom), 100,
                    PixelToScreenHeightPercent(kBackStripHeight), 10, 10);
    if (Global(gv::TrailerMode) == 0) {
      if (CustomBackButton("Back", "Game", 0, 0, kBackButtonWidth, 100)) backPressed = true;
    }
    if (MoveKeysPressedToExitMenu() || backPressed) {
      DebugLog("trying to leave lib menu", "ControlOverrides");
      EndManualZoom();
      ZoomToStationInterior();
      RestorePlayersManualZoomSize(kInteriorViewSize);
      On(oCamera, iv::PanMode) = 0;
      On(oCamera, iv::AutoPan) = 0;
      On(Global(gv::Player), iv::Controlling) = oNoone;
      On(oMenu, iv::Mode) = "Game";
    }
  }
  return {};
}

}  // namespace game
