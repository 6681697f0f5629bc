/*
 * Turns a label into a click by drawing the page to learn where its text lands, moving the cursor
 * there, stepping the controls with the button pressed, and drawing again so the page can answer.
 */
#include "menu_page_clicks.h"

#include <gtest/gtest.h>

#include "game/controls/controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "support/temp_folder.h"

using namespace game;

MenuPageClicks::MenuPageClicks(GameHost& host) : host_(host) {
  // A screen size that is already a number is kept; otherwise 1440 by 900 is used.
  if (!Value(Global(gv::ScreenWidth)).IsNumber()) Global(gv::ScreenWidth) = 1440;
  if (!Value(Global(gv::ScreenHeight)).IsNumber()) Global(gv::ScreenHeight) = 900;
  Global(gv::MenuDepth) = -100;
  EXPECT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt",
                            ControlsTest::ShippedDefaultsText()));
  menu_ = host_.Create(oMenu);
  host_.Run(qsl_Object_oMenu_Create_0, menu_);
  controls_ = host_.Create(oControls);
  host_.Run(qsl_Object_oControls_Create_0, controls_);
  cursor_ = host_.Create(oCursor);
}

void MenuPageClicks::Draw(ScriptFunction page) {
  // Clearing first means a label search sees this draw's calls only.
  host_.ClearCalls();
  host_.Run(page, menu_);
}

bool MenuPageClicks::Click(ScriptFunction page, const std::string& label) {
  Draw(page);
  double x = -100, y = -100;
  // The whole text must match, and the last match wins; x left at -100 means none was found.
  for (const HostCall& c : host_.Calls("draw_text_ext"))
    if (c.args.at(2) == label) x = std::stod(c.args.at(0)), y = std::stod(c.args.at(1));
  if (x == -100) return false;
  On(cursor_->id, iv::GUIx) = x;
  On(cursor_->id, iv::GUIy) = y;
  // Two steps with the button up first: a caught click stays caught through its release's step.
  for (int i = 0; i < 2; ++i) {
    host_.StartInputStep();
    host_.Run(qsl_Object_oControls_Step_1, controls_);
  }
  host_.MouseDown(1);
  host_.StartInputStep();
  // Released once the input step has started, so the button is up for whatever follows.
  host_.MouseUp(1);
  host_.Run(qsl_Object_oControls_Step_1, controls_);
  Draw(page);
  return true;
}
