// The mouse's room position through the room's views: the client area spread over the span of the
// visible ports, each view's rectangle and turn, the highest-numbered view that holds the result
// winning, views drawn to a surface left out, and the client position itself without a room.
#include <gtest/gtest.h>

#include "graphics/room_draw_source.h"
#include "input/input_state.h"
#include "room/input_events.h"
#include "room/window_mouse_room.h"

namespace {

class Views : public RoomDrawSource {
 public:
  RoomDrawSettings settings;
  RoomViewState views[8];
  bool HasRoom() override { return true; }
  RoomDrawSettings Settings() override { return settings; }
  RoomViewState View(int i) override { return views[i]; }
  void SetViewPosition(int i, float x, float y) override { views[i].x = x, views[i].y = y; }
  RoomBackgroundState Background(int) override { return RoomBackgroundState{}; }
  int InstanceCount() override { return 0; }
  DrawInstanceState Instance(int) override { return DrawInstanceState{}; }
  bool HasDrawEvent(void*, int) override { return false; }
  void PerformDrawEvent(void*, int) override {}
  bool FollowTarget(int, float*, float*) override { return false; }
};

RoomViewState Shown(float x, float y, float w, float h, int px, int py, int pw, int ph, float angle = 0) {
  RoomViewState v;
  v.visible = true;
  v.x = x, v.y = y, v.width = w, v.height = h;
  v.portX = px, v.portY = py, v.portWidth = pw, v.portHeight = ph;
  v.angle = angle;
  return v;
}

struct Mapped {
  float x, y;
};
Mapped Map(RoomDrawSource* source, int x, int y, int cw = 1440, int ch = 900) {
  Mapped m{-1, -1};
  Window_MouseToRoom(source, x, y, cw, ch, &m.x, &m.y);
  return m;
}

TEST(MouseRoom, WithoutARoomTheClientPositionIsTheRoomPosition) {
  const Mapped m = Map(nullptr, 300, 200);
  EXPECT_EQ(m.x, 300);
  EXPECT_EQ(m.y, 200);
}

TEST(MouseRoom, WithoutAViewTheClientIsScaledOntoTheRoom) {
  Views room;
  room.settings.width = 2880, room.settings.height = 450;
  room.settings.viewsEnabled = false;
  room.views[0] = Shown(1000, 2000, 2880, 1800, 0, 0, 1440, 900);  // views off: not used
  const Mapped m = Map(&room, 720, 450);
  EXPECT_EQ(m.x, 1440);
  EXPECT_EQ(m.y, 225);
}

// One view of twice the port's size at (1000, 2000): a client pixel is two room units from the
// view's corner; turned, the offset from the view's centre turns with it.
TEST(MouseRoom, OneViewMapsThroughItsRectangleAndTurn) {
  Views room;
  room.settings.viewsEnabled = true;
  const struct {
    float angle;
    int x, y, cw, ch;
    float rx, ry;
  } cases[] = {
      {0, 720, 450, 1440, 900, 2440, 2900},     // the centre
      {0, 0, 0, 1440, 900, 1000, 2000},         // the view's corner
      {0, 1440, 900, 2880, 1800, 2440, 2900},   // a client twice the ports' size: the centre again
      {90, 720, 450, 1440, 900, 2440, 2900},    // the centre stays where it is
      {90, 1080, 450, 1440, 900, 2440, 3620},   // right of the centre on screen is down the room
      {180, 1080, 450, 1440, 900, 1720, 2900},  // half turned: right on screen is left in the room
  };
  for (const auto& c : cases) {
    room.views[0] = Shown(1000, 2000, 2880, 1800, 0, 0, 1440, 900, c.angle);
    const Mapped m = Map(&room, c.x, c.y, c.cw, c.ch);
    EXPECT_EQ(m.x, c.rx) << c.angle << " " << c.x;
    EXPECT_EQ(m.y, c.ry) << c.angle << " " << c.x;
  }
}

// A small view in the corner (view 1) over the full one (view 0): where its own rectangle holds
// the result it wins; elsewhere the full view maps the mouse.
TEST(MouseRoom, TheHighestViewHoldingTheResultWins) {
  Views room;
  room.settings.viewsEnabled = true;
  room.views[0] = Shown(0, 0, 1440, 900, 0, 0, 1440, 900);
  room.views[1] = Shown(5000, 5000, 100, 100, 0, 0, 200, 200);
  Mapped m = Map(&room, 50, 50);
  EXPECT_EQ(m.x, 5025);
  EXPECT_EQ(m.y, 5025);
  m = Map(&room, 700, 450);
  EXPECT_EQ(m.x, 700);
  EXPECT_EQ(m.y, 450);
  // Drawn to a surface, the small view maps nothing.
  room.views[1].surface = 3;
  m = Map(&room, 50, 50);
  EXPECT_EQ(m.x, 50);
  EXPECT_EQ(m.y, 50);
  // Between the ports, outside every view: the lowest-numbered view's mapping is kept.
  room.views[0] = Shown(0, 0, 100, 100, 100, 100, 100, 100);
  room.views[1] = Shown(5000, 5000, 50, 50, 0, 0, 50, 50);
  m = Map(&room, 75, 20, 200, 200);
  EXPECT_EQ(m.x, -25);
  EXPECT_EQ(m.y, -80);
}

// mouse_x and mouse_y read the mapping once it is installed.
TEST(MouseRoom, TheMousesRoomPositionGoesThroughTheViews) {
  Views room;
  room.settings.viewsEnabled = true;
  room.views[0] = Shown(-500, -300, 2880, 1800, 0, 0, 1440, 900);
  Window_InstallMouseRoomMapping();
  RoomDraw_SetSource(&room);
  Input_OnMouseMove(100, 50);
  Input_StartStep();
  EXPECT_EQ(Input_MouseRoomX(), -500 + 200);
  EXPECT_EQ(Input_MouseRoomY(), -300 + 100);
  RoomDraw_SetSource(nullptr);
  EXPECT_EQ(Input_MouseRoomX(), 100);
  EXPECT_EQ(Input_MouseRoomY(), 50);
}

}  // namespace
