// Tests of the interface: the controls of the shipped default bindings, the menu controller made
// by its create event, the cursor, camera, galaxy, music, time and black box as the menu pages
// read them, on a 1440 by 900 GUI layer. The host's text and sprite measures stand in for a font
// and the art (8 pixels a character, 20 a line; sprites by the manifest's sizes), and the drawing,
// window and opener calls are recorded.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code/builtin_table.h"
#include "game/controls/controls_fixture.h"
#include "game/script/value.h"
#include "support/game_host.h"
#include "game/ui/ui.h"

class UiTest : public ControlsTest {
 public:
  // Reads the manifest's sprites and default controls; the host changes the working folder, so a
  // program whose sources were named by relative paths reads them first.
  static void ReadManifest();

 protected:
  UiTest();
  ~UiTest() override;

  // The cursor on the GUI layer (and in the room, one to one).
  void PointAt(double x, double y);
  // One step of input: the presses given since the last step are taken over, the controls and
  // the cursor's begin step run, then the menu's step.
  void InputStep();
  // A left click in the next step: pressed, stepped, released.
  void ClickAt(double x, double y);
  // The menu's draw-GUI event, with the recorded drawing of this frame only.
  void DrawGUI();
  // Recorded calls of the fixture's stand-ins and the host's, by name.
  std::vector<HostCall> Drawn(const std::string& name) const;
  // The texts drawn this frame with draw_text_ext, in order.
  std::vector<std::string> BoxTexts() const;
  // Whether a text was drawn with draw_text_ext this frame.
  bool BoxShown(const std::string& text) const;
  // Draws the GUI, clicks the box drawn with this label in the next step, and draws again.
  void ClickBox(const std::string& label);
  // Forgets the calls recorded so far.
  void ForgetDrawing();

  game::Value Menu(game::InstanceSlot slot) const;
  void SetMenu(game::InstanceSlot slot, const game::Value& v);

  CInstance* cursor_ = nullptr;
  CInstance* camera_ = nullptr;
  CInstance* galaxy_ = nullptr;
  CInstance* music_ = nullptr;
  CInstance* time_ = nullptr;
  CInstance* blackBox_ = nullptr;
  CInstance* tips_ = nullptr;
};

// While alive, instance_create makes the instance and runs its creation (event_inherited reaching
// the parent's handler), as the runner does; the interface host alone runs no creation.
class UiCreation {
 public:
  UiCreation();
  ~UiCreation();
  UiCreation(const UiCreation&) = delete;
  UiCreation& operator=(const UiCreation&) = delete;

 private:
  BuiltinFunction savedCreate_;
};

// What the stand-ins answer: the window's full-screen flag, shader support and the room speed.
struct UiWorld {
  bool fullScreen = false;
  bool shadersSupported = true;
  double roomSpeed = 60;
  double viewWidth = 1440, viewHeight = 900;
  double viewAngle = 0;
};
UiWorld& TheUiWorld();

// The GUI cover holds a marked box to the pixel: a sliver just inside two opposite corners is
// covered, a strip just outside each edge is not. Asked in the frame after the one that marked it.
inline void ExpectGuiCoversToThePixel(double l, double t, double r, double b, const std::string& what) {
  EXPECT_TRUE(game::GuiWasCovered(l, t, l + 0.5, t + 0.5)) << what;
  EXPECT_TRUE(game::GuiWasCovered(r - 0.5, b - 0.5, r, b)) << what;
  EXPECT_FALSE(game::GuiWasCovered(l - 1, t, l, b)) << what;
  EXPECT_FALSE(game::GuiWasCovered(r, t, r + 1, b)) << what;
  EXPECT_FALSE(game::GuiWasCovered(l, t - 1, r, t)) << what;
  EXPECT_FALSE(game::GuiWasCovered(l, b, r, b + 1)) << what;
}
