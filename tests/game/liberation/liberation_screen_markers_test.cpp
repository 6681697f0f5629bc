// The liberation screen's markers, read from the recorded drawing: each station once a frame with
// the marker of its kind, in the galaxy's colours; and the orders a click on the map gives.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "code/builtin_table.h"
#include "core/run_error.h"
#include "liberation_screen_fixture.h"

namespace {

// The annotation's arrow drawn where its sprite is missing, as the runner's draw_sprite reports it.
void DrawSpriteMissing(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
  RunError_Report("Trying to draw non-existing sprite.", false);
}

// The colour word of red, green and blue.
double MarkerRgb(int r, int g, int b) { return r + 256.0 * g + 65536.0 * b; }

struct MarkerPiece {
  double sprite, scale, colour, alpha, blend;
};

class LiberationMarkersTest : public LiberationScreenTest {
 protected:
  LiberationMarkersTest() {
    Global(gv::ShipsNeededForLiberation) = 1;
    On(galaxy_->id, iv::ColourA) = 255;  // pure red: hue 0
    home_ = AtColumn(0, player_);
    Global(gv::HomeStation) = home_->id;
  }
  void ExpectPieces(CInstance* station, const std::vector<MarkerPiece>& wanted, const char* what) {
    SCOPED_TRACE(what);
    const std::vector<ScreenSprite> drawn = SpritesAt(station);
    ASSERT_EQ(drawn.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(drawn[i].sprite, wanted[i].sprite);
      EXPECT_FLOAT_EQ(drawn[i].xscale, wanted[i].scale);
      EXPECT_FLOAT_EQ(drawn[i].yscale, wanted[i].scale);
      EXPECT_EQ(drawn[i].colour, wanted[i].colour);
      EXPECT_FLOAT_EQ(drawn[i].alpha, wanted[i].alpha);
      EXPECT_EQ(drawn[i].blend, wanted[i].blend);
      // Everything a marker draws is drawn upright, with its sprite's first picture.
      EXPECT_EQ(drawn[i].subimage, 0);
      EXPECT_EQ(drawn[i].angle, 0);
    }
  }
  double FriendlyBlue() const { return Global(gv::FriendlyBlue).Real(); }
  double Faction(int index) { return Run(qsl_Script_FactionObjectFromIndex, {index}).Real(); }
  CInstance* home_;
};

// A pure red galaxy: its hue is 0, the discs are red 90 and the rings red 190, green and blue 153.
constexpr double kMarkerRedDisc = 90;
const double kMarkerRedRing = MarkerRgb(190, 153, 153);

// Nothing can be chosen: the player's stars at full size with their defector marks fading, and
// every other station by its kind, its faction's highlight cross-fading its ring.
TEST_F(LiberationMarkersTest, EveryStationIsDrawnOnceWithTheMarkerOfItsKind) {
  CInstance* completed = AtColumn(1, player_);
  On(completed->id, iv::ChallengeCompleted) = 1;
  CInstance* stronghold = AtColumn(2, 1);
  On(stronghold->id, iv::Stronghold) = 1;
  CInstance* tech = AtColumn(3, 1);
  On(tech->id, iv::ObjectToUnlock) = oGalaxy;  // an object with no icon of its own: the crash beam's
  CInstance* economy = AtColumn(4, 1);
  On(economy->id, iv::EconomyBoost) = -0.2;
  CInstance* plain = AtColumn(5, 1);
  CInstance* special = AtColumn(6, 2);
  On(special->id, iv::EconomyBoost) = 1;
  const double offworld = Faction(2);
  On(offworld, iv::Alpha) = 0.25;
  On(offworld, iv::CurrentRouteColour) = MarkerRgb(1, 2, 3);
  On(Faction(1), iv::Alpha) = 0;
  Enter(home_->id);
  // Set after entering, which reads the special defectors off their challenge files.
  On(special->id, iv::SpecialChallenge) = 1;
  On(stronghold->id, iv::SpecialChallenge) = 1;
  On(galaxy_->id, iv::DefectorIconAlpha) = 0.5;
  PointerBeside(home_, 500);  // nothing hovered: the marks fade out by a fifteenth
  FreshFrame();
  const double a = Alpha();
  ASSERT_NEAR(a, 0.5 - 4.0 / 60, 1e-9);

  ExpectPieces(home_, {{sFriendlyStationStar, 1, FriendlyBlue(), 1, 1}, {sDefectorBackground, 1, FriendlyBlue(), a, 0},
                       {sDefectorAvailable, 1, c_white, a, 0}},
               "the player's station");
  ExpectPieces(completed, {{sFriendlyStationStar, 1, FriendlyBlue(), 1, 1}, {sDefectorBackground, 1, FriendlyBlue(), a, 0},
                           {sDefectorComplete, 1, c_white, a, 0}},
               "the player's station whose defector came over");
  ExpectPieces(stronghold, {{sDust2, 2, c_white, 1, 0}, {sLiberationTechBackground, 1.25, 0, 1, 0},
                            {sStrongholdBorder, 1, 0, 1, 0}, {sStrongholdFoundry, 1, c_white, 1, 0}},
               "a stronghold");
  ExpectPieces(tech, {{sLiberationTechBackground, 1, kMarkerRedDisc, 1, 0}, {sLiberationTechRing, 1, kMarkerRedRing, 1, 0},
                      {sCrashbeam, 25.0 / 64, c_white, 1, 0}},
               "a station with a technology: its icon 25 pixels wide");
  ExpectPieces(economy, {{sLiberationTechBackground, 1, kMarkerRedDisc, 1, 0}, {sLiberationTechRing, 1, kMarkerRedRing, 1, 0},
                         {sStationEconomy, 0.6, c_white, 1, 0}},
               "a station with an economy boost, negative as it is");
  ExpectPieces(plain, {{sNull, 0.6, c_white, 1, 0}}, "a station with nothing to give");
  ExpectPieces(special, {{sLiberationTechBackground, 1, kMarkerRedDisc, 1, 0}, {sLiberationSpecialRing, 1, kMarkerRedRing, 0.75, 0},
                         {sLiberationSpecialRing, 1, MarkerRgb(1, 2, 3), 0.25, 0}, {sStationEconomy, 0.6, c_white, 1, 0}},
               "a special defector's station of a highlighted faction");
  for (CInstance* s : {stronghold, tech, economy, plain, special})
    EXPECT_EQ(On(s->id, iv::StationIcon).Real(), SpritesAt(s).back().sprite);
  EXPECT_EQ(On(home_->id, iv::StationIcon).Real(), sFriendlyStationStar);
  // Each station's marker leaves normal blending behind it.
  EXPECT_EQ(DrawCalls("draw_set_blend_mode").back().args[0], 0);
}

// A liberation can be chosen: the player's stars shrink and lose their marks; the stations on offer
// light up in the liberation colour with a blue star, four times larger under the pointer; the
// rest go dark. While a liberation ship flies, nothing lights up and no star is drawn.
TEST_F(LiberationMarkersTest, TheStationsOnOfferLightUpWhileALiberationCanBeChosen) {
  CInstance* hovered = AtColumn(1, 1);
  CInstance* offered = AtColumn(2, 1);
  CInstance* dark = AtColumn(3, 1);
  On(dark->id, iv::EconomyBoost) = 1;
  CInstance* stronghold = AtColumn(4, 2);
  On(stronghold->id, iv::Stronghold) = 1;
  On(Faction(1), iv::Alpha) = 0.5;  // a highlight does not show while a choice is open
  On(galaxy_->id, iv::LiberationsAvailable) = 1;
  Enter(home_->id);
  Offer({hovered, offered});
  On(galaxy_->id, iv::DefectorIconAlpha) = 1;
  PointerBeside(hovered, 5);
  FreshFrame();
  const double blue = Global(gv::LiberationColour).Real();
  ExpectPieces(home_, {{sFriendlyStationStar, 0.5, FriendlyBlue(), 0.65, 1}}, "the player's station");
  ExpectPieces(hovered, {{sLiberationTechBackground, 1, blue, 1, 0}, {sLiberationTechRing, 1, blue, 1, 0},
                         {sNull, 0.6, c_white, 1, 0}, {sFriendlyStationStar, 2, FriendlyBlue(), 1, 1}},
               "the station on offer under the pointer");
  ExpectPieces(offered, {{sLiberationTechBackground, 1, blue, 1, 0}, {sLiberationTechRing, 1, blue, 1, 0},
                         {sNull, 0.6, c_white, 1, 0}, {sFriendlyStationStar, 0.5, FriendlyBlue(), 1, 1}},
               "a station on offer");
  ExpectPieces(dark, {{sLiberationTechBackground, 1, 0, 1, 0}, {sLiberationTechRing, 1, 0, 1, 0},
                      {sStationEconomy, 0.6, c_white, 1, 0}},
               "a station not on offer");
  ExpectPieces(stronghold, {{sDust2, 2, c_white, 1, 0}, {sLiberationTechBackground, 1.25, 0, 1, 0},
                            {sStrongholdBorder, 1, 0, 1, 0}, {sStrongholdOffworld, 1, c_white, 1, 0}},
               "a stronghold not on offer");
  EXPECT_EQ(On(hovered->id, iv::CanBeLiberated).Real(), 1);

  Spawn(oLiberationShip, 0, 0);
  FreshFrame();
  ExpectPieces(offered, {{sNull, 0.6, c_white, 1, 0}},
               "a station on offer while a ship flies: bare, as a station with nothing to give, and no star");
  ExpectPieces(hovered, {{sNull, 0.6, c_white, 1, 0}}, "the one under the pointer alike");
}

// A stronghold on offer lights up even with no liberation left; an ordinary one does not.
TEST_F(LiberationMarkersTest, AStrongholdOnOfferLightsUpWithNoLiberationLeft) {
  CInstance* stronghold = AtColumn(1, 1);
  On(stronghold->id, iv::Stronghold) = 1;
  CInstance* ordinary = AtColumn(2, 1);
  On(ordinary->id, iv::EconomyBoost) = 1;
  Enter(home_->id);
  On(stronghold->id, iv::CanBeLiberated) = 1;
  On(ordinary->id, iv::CanBeLiberated) = 1;
  FreshFrame();
  const double blue = Global(gv::LiberationColour).Real();
  ExpectPieces(stronghold, {{sDust2, 2, c_white, 1, 0}, {sLiberationTechBackground, 1.25, blue, 1, 0},
                            {sStrongholdBorder, 1, blue, 1, 0}, {sStrongholdFoundry, 1, c_white, 1, 0}},
               "the stronghold");
  ExpectPieces(ordinary, {{sLiberationTechBackground, 1, kMarkerRedDisc, 1, 0}, {sLiberationTechRing, 1, kMarkerRedRing, 1, 0},
                          {sStationEconomy, 0.6, c_white, 1, 0}},
               "the ordinary station");
}

// The line a run-time error names is the line of the statement that was running, counted from the
// script's first line as every script's frame counts it. The host has no sprite for the annotation's
// arrow: drawing it is the run-time error "Trying to draw non-existing sprite.".
TEST_F(LiberationMarkersTest, ARunTimeErrorNamesTheLineOfTheStatement) {
  std::ifstream source(std::string(DW_GAME_SOURCE_FOLDER) + "/liberation/liberation_screen.cpp");
  ASSERT_TRUE(source.good());
  int number = 0, scriptLine = -1, statementLine = -1;
  for (std::string text; std::getline(source, text);) {
    ++number;
    if (text.find("GAME_SCRIPT(LiberationMenuDrawGUI)") != std::string::npos) scriptLine = number;
    if (text.find("Annotate(On(hoveredStation, iv::GUIx)") != std::string::npos) statementLine = number;
  }
  ASSERT_GT(scriptLine, 0);
  ASSERT_GT(statementLine, scriptLine);
  CInstance* hostile = AtColumn(1, 1);
  Enter(home_->id);
  PointerBeside(hostile, 0);
  // The fixture records draw_sprite (and puts the original back at its end).
  BuiltinTable_ReplaceBody("draw_sprite", DrawSpriteMissing);
  host_.Errors().Clear();
  Frame();
  char wanted[128];
  std::snprintf(wanted, sizeof wanted, "called from - qsl_Script_LiberationMenuDrawGUI (line %d)", statementLine - scriptLine);
  bool named = false;
  for (size_t i = 0; i < host_.Errors().Messages().size(); ++i)
    if (host_.Errors().Messages()[i] == "Trying to draw non-existing sprite.") {
      named = true;
      EXPECT_NE(host_.Errors().Reports()[i].find(wanted), std::string::npos) << host_.Errors().Reports()[i];
    }
  EXPECT_TRUE(named);
}

// A press of "Menu Click" on the station on offer under the pointer, as one table: a stronghold is
// refused, a faction's last station asks first, any other gets one ship; with no liberation
// available no press is taken.
TEST_F(LiberationMarkersTest, AClickOnAStationOnOffer) {
  struct Case {
    const char* what;
    bool stronghold, lastOfFaction, lastHostile, available, hover;
    int ships, messages;
    bool refused, taken;
  } cases[] = {
      {"a stronghold", true, false, false, true, true, 0, 0, true, true},
      {"a stronghold that is its faction's last", true, true, false, true, true, 0, 0, true, true},
      {"a faction's last station", false, true, false, true, true, 0, 1, false, true},
      {"the last hostile station", false, true, true, true, true, 0, 1, false, true},
      {"another station", false, false, false, true, true, 1, 0, false, true},
      {"no liberation available", false, false, false, false, true, 0, 0, false, false},
      {"nothing under the pointer", false, false, false, true, false, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* s : Live(oStation))
      if (s != home_) Kill(s);
    for (CInstance* m : Live(oLiberationMessage)) Kill(m);
    for (CInstance* m : Live(oLiberationShip)) Kill(m);
    RemoveDestroyed();
    ASSERT_EQ(On(galaxy_->id, iv::StationCount).Real(), 1);
    CInstance* target = AtColumn(1, 1);
    On(target->id, iv::Stronghold) = c.stronghold ? 1 : 0;
    if (!c.lastOfFaction) AtColumn(2, 1);
    if (!c.lastHostile) AtColumn(3, 2);
    On(galaxy_->id, iv::LiberationsAvailable) = c.available ? 1 : 0;
    On(menu_->id, iv::Mode) = "Game";
    On(menu_->id, iv::UpdateText) = "";
    Enter(home_->id);
    Offer({target});
    host_.MouseDown(1);
    InputStep();
    PointerBeside(target, 0);
    if (!c.hover) On(controls_->id, iv::MouseGUIy) = 300;
    Frame();
    EXPECT_EQ(static_cast<int>(Live(oLiberationShip).size()), c.ships);
    EXPECT_EQ(static_cast<int>(Live(oLiberationMessage).size()), c.messages);
    if (c.messages == 1 && Live(oLiberationMessage).size() == 1) {
      const int32_t message = Live(oLiberationMessage)[0]->id;
      EXPECT_EQ(On(message, iv::StationToLiberate).Real(), target->id);
      EXPECT_EQ(On(message, iv::FinalStation).Real(), c.lastHostile ? 1 : 0);
      EXPECT_EQ(Mode(), "Liberation Message");
    }
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text() ==
                  "We'll need one of their own siege ships to get close to their stronghold - see the missions board.",
              c.refused);
    if (c.refused) {
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 5);
    }
    // A press taken is gone for the rest of the step.
    EXPECT_EQ(Run(qsl_Script_ControlPressed, {On(controls_->id, iv::MenuClick), 1}).Real() > 0.5, !c.taken);
    if (c.ships == 1) {
      // The ship is on its way: a second click sends no other.
      host_.MouseUp(1);
      InputStep();
      InputStep();  // a caught press stays caught through its release
      host_.MouseDown(1);
      InputStep();
      PointerBeside(target, 0);
      Frame();
      EXPECT_EQ(Live(oLiberationShip).size(), 1u);
    }
    host_.MouseUp(1);
    InputStep();
    InputStep();
  }
}

}  // namespace
