// The cursor's picture by mode and camera, its tint and turn, and the use handle under it.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class CursorChoiceTest : public UiTest {
 protected:
  void Choose(bool mouseMoved = false) {
    On(controls_->id, iv::MouseMoved) = mouseMoved ? 1 : 0;
    Run(qsl_Script_ChooseCursor, {}, cursor_);
  }
  double Cur(InstanceSlot slot) const { return On(cursor_->id, slot).Real(); }
  CInstance* Handle(double x, double y, double radius, const char* tip, double sprite) {
    CInstance* h = Make(oUseHandle, static_cast<float>(x), static_cast<float>(y));
    On(h->id, iv::Radius) = radius;
    On(h->id, iv::InteriorTip) = tip;
    On(h->id, iv::Tip) = "";
    On(h->id, iv::CursorSprite) = sprite;
    return h;
  }
  CInstance* Player(double cursorSprite) {
    CInstance* p = Make(oMarker, 100, 100);
    On(p->id, iv::MyCursorSprite) = cursorSprite;
    Global(gv::Player) = p->id;
    return p;
  }
};

TEST_F(CursorChoiceTest, TheSpriteFollowsTheHudTheModeAndWhatTheCameraFollows) {
  CInstance* player = Player(sCursorDefault);
  const struct {
    double hud;
    const char* mode;
    bool followPlayer;
    double sprite;
  } cases[] = {
      {0, "Game", true, sDustCursor},      {0, "Menu", true, sDustCursor},     {1, "Game", true, sCursorDefault},
      {1, "Menu", true, sCursorDefault},   {1, "Inventory", true, sCursorDefault}, {1, "Dialog", false, sCursorDefault},
      {1, "game", true, sCursorDefault},
  };
  for (const auto& c : cases) {
    On(cursor_->id, iv::CursorSprite) = sNull;
    SetMenu(iv::HUD, c.hud);
    SetMenu(iv::Mode, c.mode);
    On(camera_->id, iv::Object) = c.followPlayer ? Value(player->id) : Value(oNoone);
    Choose();
    EXPECT_EQ(Cur(iv::CursorSprite), c.sprite) << c.mode << " " << c.hud;
    EXPECT_EQ(Cur(iv::CursorColour), 16777215) << c.mode;
    EXPECT_EQ(Cur(iv::CursorDirection), 0) << c.mode;
    EXPECT_EQ(Cur(iv::CursorIndex), 0) << c.mode;
  }
  // In play, following neither the pod nor the player, the sprite stays what it was.
  SetMenu(iv::HUD, 1);
  SetMenu(iv::Mode, "Game");
  On(camera_->id, iv::Object) = oNoone;
  On(cursor_->id, iv::CursorSprite) = 77;
  Choose();
  EXPECT_EQ(Cur(iv::CursorSprite), 77);
}

TEST_F(CursorChoiceTest, AHandleIsPickedOnlyWhileTheMouseMovesAndDroppedOutOfReach) {
  CInstance* player = Player(sCursorDefault);
  On(camera_->id, iv::Object) = player->id;
  CInstance* far = Handle(40, 0, 50, "Open", 120);
  PointAt(0, 0);
  Choose(true);
  EXPECT_EQ(Cur(iv::CursorObject), far->id);
  EXPECT_EQ(Cur(iv::CursorSprite), 120);  // the player's default cursor gives way to the handle's
  // A nearer handle arriving while the mouse rests is not picked.
  CInstance* near = Handle(5, 0, 50, "Take", 121);
  Choose(false);
  EXPECT_EQ(Cur(iv::CursorObject), far->id);
  Choose(true);
  EXPECT_EQ(Cur(iv::CursorObject), near->id);
  // The view carries the resting cursor out of reach: the handle is dropped.
  PointAt(200, 0);
  Choose(false);
  EXPECT_EQ(Cur(iv::CursorObject), oNoone);
  EXPECT_EQ(Cur(iv::CursorSprite), sCursorDefault);
  // A player cursor that is not the default keeps out the handle's.
  On(player->id, iv::MyCursorSprite) = 55;
  PointAt(0, 0);
  Choose(true);
  EXPECT_EQ(Cur(iv::CursorObject), near->id);
  EXPECT_EQ(Cur(iv::CursorSprite), 55);
  // With the HUD hidden the handle is still picked.
  SetMenu(iv::HUD, 0);
  PointAt(200, 0);
  Choose(true);
  EXPECT_EQ(Cur(iv::CursorObject), oNoone);
  EXPECT_EQ(Cur(iv::CursorSprite), sDustCursor);
}

TEST_F(CursorChoiceTest, TheThrustCursorPointsFromThePodAndIsOrangeOnlyWhileThePodExists) {
  CInstance* pod = Make(oPlayerShip, 0, 0);
  On(camera_->id, iv::Object) = oPlayerShip;
  const struct {
    double x, y;
    double direction;
  } cases[] = {{10, 0, 0}, {0, -10, 90}, {-10, 0, 180}, {0, 10, 270}};
  for (const auto& c : cases) {
    PointAt(c.x, c.y);
    Global(gv::PlayerShip) = oNoone;
    Choose();
    EXPECT_EQ(Cur(iv::CursorSprite), sCursorThrustSmall);
    EXPECT_EQ(Cur(iv::CursorColour), 16777215);
    EXPECT_NEAR(Cur(iv::CursorDirection), c.direction, 1e-3) << c.x << "," << c.y;
    Global(gv::PlayerShip) = pod->id;
    Choose();
    EXPECT_EQ(Cur(iv::CursorColour), Global(gv::ExcitingOrange).Real());
  }
}

// The thrust cursor's turn is the view's turn plus the way from the pod, brought back below a
// whole turn: with the view turned 300 degrees, a cursor straight up from the pod points at 30.
TEST_F(CursorChoiceTest, TheThrustCursorsTurnWrapsAtAWholeTurnWithTheViewTurned) {
  Make(oPlayerShip, 0, 0);
  On(camera_->id, iv::Object) = oPlayerShip;
  TheUiWorld().viewAngle = 300;
  const struct {
    double x, y;
    double direction;
  } cases[] = {{10, 0, 300}, {0, -10, 30}, {-10, 0, 120}, {0, 10, 210}};
  for (const auto& c : cases) {
    PointAt(c.x, c.y);
    Choose();
    EXPECT_NEAR(Cur(iv::CursorDirection), c.direction, 1e-3) << c.x << "," << c.y;
  }
  TheUiWorld().viewAngle = 0;
}

}  // namespace
