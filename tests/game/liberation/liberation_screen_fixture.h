// The liberation screen's test: the game test host with the galaxy, the menu, the controls, the
// music and a player character, stations made by hand, frames of the screen drawn with the menu as
// self, and what the frame drew read back from the recorded drawing calls.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../controls/controls_fixture.h"
#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "io/load_save.h"
#include "support/temp_folder.h"

// One sprite drawn: sprite, position, scales, colour, alpha, and the blend mode it was drawn in.
struct ScreenSprite {
  double sprite, x, y, xscale, yscale, colour, alpha, blend;
  double subimage = 0, angle = 0;
};
// One text drawn, with the colour set when it was drawn.
struct ScreenText {
  std::string text;
  double x, y, colour;
};

using namespace game;


class LiberationScreenTest : public GalaxyTest {
 protected:
  LiberationScreenTest() {
    player_ = static_cast<int>(Run(qsl_Script_PlayerFaction).Real());
    menu_ = Make(oMenu);
    On(menu_->id, iv::Mode) = "Game";
    On(menu_->id, iv::HUD) = 1;
    On(menu_->id, iv::UpdateText) = "";
    EXPECT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt",
                              ControlsTest::ShippedDefaultsText()));
    controls_ = Make(oControls);
    Run(qsl_Object_oControls_Create_0, {}, controls_);
    Make(oMusic);
    character_ = Make(oPlayer);
    On(character_->id, iv::ManualViewSizeToRestore) = -1;
    On(character_->id, iv::Controlling) = oNoone;
    Global(gv::Player) = character_->id;
    Global(gv::Mission) = oNoone;
    Global(gv::Debug) = 0;
    Global(gv::TrailerMode) = 0;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    On(galaxy_->id, iv::LiberationProgress) = 0;
    On(galaxy_->id, iv::StationCount) = 0;
    On(galaxy_->id, iv::StationConnectRange) = 500;
    On(galaxy_->id, iv::DefectorIconAlpha) = 0;
    // The markers take their hue from the galaxy's first colour, which generation sets.
    On(galaxy_->id, iv::ColourA) = 255;
    Run(game::qsl_Script_SetUpColours);
    Global(gv::ScreenWidth) = 1280;
    Global(gv::ScreenHeight) = 720;
  }
  // The sprites drawn at a station's place on the screen in the last frame, in drawing order.
  std::vector<ScreenSprite> SpritesAt(CInstance* station) const {
    const double x = game::On(station->id, iv::GUIx).Real(), y = game::On(station->id, iv::GUIy).Real();
    std::vector<ScreenSprite> found;
    double blend = 0;
    for (const GalaxyDrawCall& c : DrawCalls()) {
      if (c.name == "draw_set_blend_mode") blend = c.args[0];
      if (c.name == "draw_sprite_ext" && c.args[2] == static_cast<float>(x) && c.args[3] == static_cast<float>(y))
        found.push_back({c.args[0], c.args[2], c.args[3], c.args[4], c.args[5], c.args[7], c.args[8], blend, c.args[1],
                         c.args[6]});
    }
    return found;
  }
  // The texts drawn (plain and wrapped) since the calls were last cleared, in drawing order.
  std::vector<ScreenText> Texts() const {
    std::vector<ScreenText> found;
    double colour = 0;
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_set_colour") colour = std::strtod(c.args[0].c_str(), nullptr);
      if (c.name == "draw_text" || c.name == "draw_text_ext")
        found.push_back({c.args[2], std::strtod(c.args[0].c_str(), nullptr), std::strtod(c.args[1].c_str(), nullptr), colour});
    }
    return found;
  }
  // Whether a text was drawn, and in which colour (-1: not drawn).
  double ColourOf(const std::string& text) const {
    for (const ScreenText& t : Texts())
      if (t.text == text) return t.colour;
    return -1;
  }
  // A frame drawn afresh: the recordings of earlier frames forgotten first.
  void FreshFrame() {
    DrawCalls().clear();
    host_.ClearCalls();
    Frame();
  }
  CInstance* Station(double x, double y, bool friendly) {
    CInstance* s = MakeStation(x, y, friendly ? player_ : 1);
    On(s->id, iv::Stronghold) = 0;
    On(s->id, iv::OriginalFactionIndex) = 1;
    On(s->id, iv::ChallengeFilename) = "";
    return s;
  }
  // A station of the faction at this column of the screen, 100 GUI pixels from the next, so the
  // pointer near one is far from every other; its defector and technology fields cleared.
  CInstance* AtColumn(int column, int faction) {
    CInstance* s = MakeStation(0, 0, faction);
    if (perPixel_ == 0) {  // room units per GUI pixel, read off the placement itself
      Run(qsl_Script_SetGUIxGUIyOf, {s->id});
      const double from = On(s->id, iv::GUIx).Real();
      s->x = 1e6f;
      Run(qsl_Script_SetGUIxGUIyOf, {s->id});
      perPixel_ = 1e6 / (On(s->id, iv::GUIx).Real() - from);
    }
    s->x = static_cast<float>(column * 100 * perPixel_);
    SetGalacticFromPosition(s);
    On(s->id, iv::Stronghold) = 0;
    On(s->id, iv::OriginalFactionIndex) = faction;
    On(s->id, iv::ChallengeFilename) = "";
    On(s->id, iv::ChallengeDescription) = "";
    On(s->id, iv::ChallengeCompleted) = 0;
    On(s->id, iv::SpecialChallenge) = 0;
    On(s->id, iv::ObjectToUnlock) = oNoone;
    On(s->id, iv::TraitToUnlock) = "";
    On(s->id, iv::EconomyBoost) = 0;
    On(s->id, iv::CanBeLiberated) = 0;
    On(s->id, iv::Name) = "Station " + std::to_string(column);
    return s;
  }
  // The stations offered for liberation, in this order, as the campaign lists them.
  void Offer(const std::vector<CInstance*>& stations) {
    for (CInstance* s : Live(oStation)) On(s->id, iv::CanBeLiberated) = 0;
    On(galaxy_->id, iv::LiberationStationsCount) = static_cast<int>(stations.size());
    for (size_t i = 0; i < stations.size(); ++i) {
      On(galaxy_->id, iv::LiberationStations)[static_cast<int>(i)] = stations[i]->id;
      On(stations[i]->id, iv::CanBeLiberated) = 1;
    }
  }
  void Enter(const Value& station) { Run(qsl_Script_EnterLiberationMode, {station}); }
  void Frame() { Run(qsl_Script_LiberationMenuDrawGUI, {}, menu_); }
  // The start of a step: input taken over and the controls' begin step run.
  void InputStep() {
    host_.StartInputStep();
    Run(qsl_Object_oControls_Step_1, {}, controls_);
  }
  std::string Mode() const { return On(menu_->id, iv::Mode).Text(); }
  double Alpha() const { return On(galaxy_->id, iv::DefectorIconAlpha).Real(); }
  // Places the pointer this far to the right of where the station is drawn.
  void PointerBeside(CInstance* station, double dx) {
    Run(qsl_Script_SetGUIxGUIyOf, {station->id});
    On(controls_->id, iv::MouseGUIx) = On(station->id, iv::GUIx).Real() + dx;
    On(controls_->id, iv::MouseGUIy) = On(station->id, iv::GUIy);
  }

  double perPixel_ = 0;
  int player_ = 0;
  CInstance* menu_ = nullptr;
  CInstance* controls_ = nullptr;
  CInstance* character_ = nullptr;
};

