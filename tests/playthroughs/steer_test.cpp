// The arithmetic the steering flies and points by, apart from any game.
#include "steer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace playthrough::steering {
namespace {

TEST(Steering, ArriveThrustClosesOnThePointAndStopsThere) {
  struct Case {
    Vector offset, velocity;
    double wantX, wantY;  // the velocity change's direction, as signs
  } cases[] = {
      {{1000, 0}, {0, 0}, 1, 0},       // at rest: toward the point
      {{1000, 0}, {5000, 0}, -1, 0},   // closing too fast to stop: back
      {{0, -1000}, {300, 0}, -1, -1},  // drifting sideways: against the drift and toward the point
      {{0, 0}, {0, 200}, 0, -1},       // on the point: the drift taken out
  };
  for (const Case& c : cases) {
    const Vector v = ArriveThrust(c.offset, c.velocity, 10000, 20000);
    EXPECT_EQ(v.x > 1e-9 ? 1 : v.x < -1e-9 ? -1 : 0, c.wantX) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(v.y > 1e-9 ? 1 : v.y < -1e-9 ? -1 : 0, c.wantY) << c.offset.x << "," << c.offset.y;
  }
  // Far off the closing speed is held to the top speed.
  const Vector far = ArriveThrust({1e9, 0}, {0, 0}, 10000, 20000);
  EXPECT_DOUBLE_EQ(far.x, 20000);
  // The speed that still stops within the distance: slower nearer.
  EXPECT_LT(ArriveThrust({100, 0}, {0, 0}, 10000, 20000).x, ArriveThrust({10000, 0}, {0, 0}, 10000, 20000).x);
}

// A ship at the origin whose airlock faces +x, its docking point 2000 out in front of the origin.
constexpr Vector kShip{0, 0}, kDock{2000, 0}, kOutward{1, 0};

TEST(Steering, TheDockAimDependsOnWhereThePodIsAgainstTheAirlock) {
  struct Case {
    Vector pod;
    bool final;
    double x, y;  // the point aimed at
  } cases[] = {
      {{3000, 100}, true, 2000, 0},        // in front of the airlock: straight in
      {{2100, 3000}, false, 3200, 0},      // off to the side: out in front first
      {{-9000, 0}, false, 3200, 0},        // far behind: out in front first
      {{-3000, 500}, false, 2000, 4100},   // behind: round the pod's side, level with the dock
      {{-3000, -500}, false, 2000, -4100},
  };
  for (const Case& c : cases) {
    const DockAim aim = AimForDock(c.pod, kShip, kDock, kOutward);
    EXPECT_EQ(aim.final, c.final) << c.pod.x << "," << c.pod.y;
    EXPECT_DOUBLE_EQ(aim.target.x, c.x) << c.pod.x << "," << c.pod.y;
    EXPECT_DOUBLE_EQ(aim.target.y, c.y) << c.pod.x << "," << c.pod.y;
  }
}

TEST(Steering, APodBehindTheShipIsLedRoundItToTheDockAndNeverAcrossIt) {
  // The pod moves straight at whatever point it is given, a step at a time, as a pilot would.
  for (const Vector start : {Vector{-3000, 200}, Vector{-1500, -100}, Vector{1000, -300}}) {
    Vector pod = start;
    bool docked = false;
    double nearestToHull = 1e9;
    for (int step = 0; step < 4000 && !docked; ++step) {
      const DockAim aim = AimForDock(pod, kShip, kDock, kOutward);
      const double dx = aim.target.x - pod.x, dy = aim.target.y - pod.y, d = std::hypot(dx, dy);
      // Near the dock on the way straight in the pod's own docking takes over.
      if (aim.final && d < 200) docked = true;
      const double move = std::min(d, 25.0);
      if (d > 0) pod = {pod.x + dx / d * move, pod.y + dy / d * move};
      // The hull runs from the origin to the airlock.
      const double along = std::clamp(pod.x, kShip.x, kDock.x);
      nearestToHull = std::min(nearestToHull, std::hypot(pod.x - along, pod.y));
    }
    EXPECT_TRUE(docked) << start.x << "," << start.y << " held at " << pod.x << "," << pod.y;
    EXPECT_GT(nearestToHull, 40) << start.x << "," << start.y;
  }
}

TEST(Steering, AGuiPointIsAWindowPixelInsideTheMargin) {
  struct Case {
    Vector gui;
    double guiW, guiH;
    int w, h;
    double x, y;
  } cases[] = {
      {{160, 120}, 320, 240, 320, 240, 160, 120},
      {{160, 120}, 320, 240, 640, 480, 320, 240},  // a GUI layer half the window's size
      {{-50, 500}, 320, 240, 320, 240, 1, 238},    // off the window: held at its edge
      {{10.4, 10.6}, 320, 240, 320, 240, 10, 11},
  };
  for (const Case& c : cases) {
    const Vector v = GuiToWindow(c.gui, c.guiW, c.guiH, c.w, c.h, 1);
    EXPECT_EQ(v.x, c.x) << c.gui.x;
    EXPECT_EQ(v.y, c.y) << c.gui.y;
  }
}


// A frame as the window shows it (0xAARRGGBB): space, a ship's hull, boxes and greens painted on.
struct Frame {
  int width = 320, height = 240;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(320) * 240, 0xFF06203Cu);
  void Fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) pixels[static_cast<size_t>(y) * width + x] = colour;
  }
  // A label: a black box with green letters in it.
  void Label(int x, int y) {
    Fill(x - 30, y, x + 30, y + 16, 0xFF000000u);
    for (int i = 0; i < 8; ++i) Fill(x - 26 + i * 7, y + 4, x - 23 + i * 7, y + 12, 0xFF96F00Au);
  }
};
constexpr uint32_t kMarkerGreen = 0xFF8CD250u;  // the additive marker over space
constexpr uint32_t kHull = 0xFF806040u;

// The marker taken is the one at (x, y), on a hull it faces away from, to the left.
void ExpectAirlockLeftOfTheHull(const Sight& s, double x, double y) {
  ASSERT_TRUE(s.marker);
  EXPECT_NEAR(s.markerAt.x, x, 2);
  EXPECT_NEAR(s.markerAt.y, y, 2);
  ASSERT_TRUE(s.hull);
  EXPECT_LT(s.outward.x, -0.8);
}

TEST(Steering, TheAirlockIsTheLabelledGreenOutFromTheHull) {
  Frame f;
  f.Fill(200, 80, 280, 160, kHull);         // a ship to the right
  f.Fill(190, 112, 198, 122, kMarkerGreen);  // its marker, on its left side
  f.Label(194, 124);
  f.Fill(40, 40, 48, 48, kMarkerGreen);      // a green lamp with no label
  f.Label(100, 200);                         // a tip's letters on their box
  const Sight s = LookForAirlock(f.pixels, f.width, f.height, {160, 120});
  ASSERT_NO_FATAL_FAILURE(ExpectAirlockLeftOfTheHull(s, 194, 117));
  // The ship's middle lies behind it.
  EXPECT_GT(s.shipAt.x, 220);
  // Nearer the lamp it is still the labelled marker that is taken.
  EXPECT_NEAR(LookForAirlock(f.pixels, f.width, f.height, {44, 44}).markerAt.x, 194, 2);
}

// A ring of green, drawn as the additive marker is: its outline `thickness` thick round (x, y).
void Ring(Frame* f, double x, double y, double radius, double thickness, uint32_t colour) {
  for (int py = 0; py < f->height; ++py)
    for (int px = 0; px < f->width; ++px) {
      const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
      if (d <= radius && d >= radius - thickness) f->pixels[static_cast<size_t>(py) * f->width + px] = colour;
    }
}

// A mission's ship: the hull to the right and the objective's labelled green arrow aboard.
Frame MissionShip() {
  Frame f;
  f.Fill(200, 80, 280, 160, kHull);
  f.Fill(246, 90, 254, 100, kMarkerGreen);
  f.Label(250, 102);
  return f;
}

TEST(Steering, AGreenRingIsTheAirlocksMarkerWithOrWithoutALabel) {
  // Its airlock's ring on the hull's left, unlabelled; the objective's arrow lies nearer the
  // ship's middle.
  Frame f = MissionShip();
  Ring(&f, 192, 117, 9, 2.5, kMarkerGreen);
  ASSERT_NO_FATAL_FAILURE(ExpectAirlockLeftOfTheHull(LookForAirlock(f.pixels, f.width, f.height, {160, 120}), 192, 117));
  // Not a ring: one too small to tell, too large for a marker, an arc open on one side, a
  // stretched one, a filled disc; the labelled green is taken then.
  const struct {
    const char* what;
    double x, y, radius, thickness;
    bool open, stretched;
  } rings[] = {{"too small", 120, 60, 4, 1.5, false, false}, {"too large", 100, 120, 70, 3, false, false},
               {"open", 120, 60, 9, 2.5, true, false}, {"stretched", 120, 60, 9, 2.5, false, true},
               {"filled", 120, 60, 9, 9, false, false}};
  for (const auto& r : rings) {
    Frame g = MissionShip();
    Ring(&g, r.x, r.y, r.radius, r.thickness, kMarkerGreen);
    if (r.open) g.Fill(120, 40, 140, 80, 0xFF06203Cu);
    if (r.stretched) Ring(&g, r.x, r.y + 16, r.radius, r.thickness, kMarkerGreen);
    const Sight t = LookForAirlock(g.pixels, g.width, g.height, {r.x, r.y});
    ASSERT_TRUE(t.marker) << r.what;
    EXPECT_NEAR(t.markerAt.x, 250, 3) << r.what;
  }
}

TEST(Steering, NoMarkerWithoutItsLabelOrItsHue) {
  struct Case {
    const char* what;
    uint32_t colour;
    bool label, found;
  } cases[] = {
      {"the marker", kMarkerGreen, true, true},
      {"green without its label", kMarkerGreen, false, false},
      {"a labelled yellow", 0xFFD2D250u, true, false},
      {"a labelled dim green", 0xFF204020u, true, false},
  };
  for (const Case& c : cases) {
    Frame f;
    f.Fill(150, 100, 158, 110, c.colour);
    if (c.label) f.Label(154, 112);
    EXPECT_EQ(LookForAirlock(f.pixels, f.width, f.height, {160, 120}).marker, c.found) << c.what;
  }
  // Without its label the green is no marker but, on the circle round the middle that the
  // tracking arrows stand on (radius 80 here), the arrow that points at the ship off the window;
  // green off the circle, or thicker on it (a station's ring), is none. Over the galaxy's map the
  // translucent arrow shows teal, and is the arrow all the same.
  const struct {
    const char* what;
    uint32_t colour;
  } arrows[] = {{"over space", kMarkerGreen}, {"over the map", 0xFF50E6C8u}, {"over the map's brightest", 0xFF66FFE5u}};
  for (const auto& a : arrows) {
    Frame arrow;
    arrow.Fill(70, 105, 78, 135, a.colour);
    arrow.Fill(290, 20, 294, 24, kMarkerGreen);    // a speck of green off the circle
    arrow.Fill(201, 161, 241, 201, kMarkerGreen);  // a thick green on it, below right
    const Sight lost = LookForAirlock(arrow.pixels, arrow.width, arrow.height, {160, 120});
    EXPECT_FALSE(lost.marker) << a.what;
    ASSERT_TRUE(lost.pointer) << a.what;
    EXPECT_NEAR(lost.pointerAt.x, 74, 2) << a.what;
    EXPECT_NEAR(lost.pointerAt.y, 120, 2) << a.what;
  }
  EXPECT_FALSE(LookForAirlock(Frame().pixels, 320, 240, {160, 120}).pointer);
  // Of several greens on the circle, the arrow is the one its distance figure stands beside, be it
  // thicker than a station's green-ringed rock there; without figures the thinnest is taken.
  Frame rocks;
  rocks.Fill(70, 105, 78, 135, kMarkerGreen);    // the arrow, on the left
  rocks.Fill(237, 117, 243, 123, kMarkerGreen);  // a small green rock, on the right
  EXPECT_NEAR(LookForAirlock(rocks.pixels, 320, 240, {160, 120}).pointerAt.x, 240, 2);
  const std::vector<Vector> figures{{100, 120}};
  const Sight read = LookForAirlock(rocks.pixels, 320, 240, {160, 120}, figures);
  ASSERT_TRUE(read.pointer);
  EXPECT_NEAR(read.pointerAt.x, 74, 2);
  // A figure farther off than an arrow's own stands beside none of them.
  EXPECT_FALSE(LookForAirlock(rocks.pixels, 320, 240, {160, 120}, {{160, 200}}).pointer);
  // A frame of another size than stated is not looked at.
  EXPECT_FALSE(LookForAirlock({}, 320, 240, {160, 120}).marker);
}

TEST(Steering, APersonsCursorLandsItsErrorOffInADirectionTheSeedDraws) {
  RoughHand a(7), same(7), other(8);
  int quadrants[4] = {0, 0, 0, 0};
  bool differs = false;
  for (int i = 0; i < 64; ++i) {
    const Vector meant{480, 360};
    const Vector v = a.Aim(meant, 960, 720);
    // Whole pixels, so the length is the error within the rounding.
    EXPECT_NEAR(std::hypot(v.x - meant.x, v.y - meant.y), kPersonAimError, 0.75) << i;
    const Vector w = same.Aim(meant, 960, 720);
    EXPECT_EQ(v.x, w.x) << i;
    EXPECT_EQ(v.y, w.y) << i;
    const Vector o = other.Aim(meant, 960, 720);
    differs = differs || o.x != v.x || o.y != v.y;
    ++quadrants[(v.x > meant.x ? 1 : 0) + (v.y > meant.y ? 2 : 0)];
  }
  EXPECT_TRUE(differs) << "another seed draws other directions";
  for (int q : quadrants) EXPECT_GE(q, 6) << "every way off is drawn";
  // At a corner the error turns back onto the window, still its length off.
  RoughHand corner(3);
  for (int i = 0; i < 32; ++i) {
    const Vector v = corner.Aim({0, 719}, 960, 720);
    EXPECT_GE(v.x, 0);
    EXPECT_LE(v.y, 719);
    EXPECT_NEAR(std::hypot(v.x, v.y - 719), kPersonAimError, 0.75) << i;
  }
}

TEST(Steering, AScriptKeepsAPersonsLimitsOrNamesTheFirstBreak) {
  struct Case {
    const char* script;
    const char* broken;
  } cases[] = {
      {"# look: no marker\nwait 12\n# look: no marker\nwait 12\nmove 3 4\ndown space\nwait 5\nup space\n# look\n", ""},
      {"# look\nwait 11\nmove 3 4\nwait 20\n", "line 3: move 11 steps after a look"},
      {"# look\nwait 12\ndown ctrl\nwait 5\nup ctrl\n# look\n", ""},
      // The first look of a flight follows whatever came before it.
      {"wait 2\n# look\nwait 20\n", ""},
      {"# look\nwait 11\n# look\n", "line 3: a look 11 steps after the last"},
      {"# look\nwait 1\nwait 10\n# look\n", "line 4: a look 11 steps after the last"},
      {"# look\nwait 12\ndown ctrl\nwait 4\nup ctrl\nwait 20\n", "line 5: ctrl held 5 steps"},
      {"down space\ndown ctrl\nwait 5\nup ctrl\nup space\n", ""},
      {"down space\ndown ctrl\nwait 4\nup ctrl\nup space\n", "line 4: ctrl held 5 steps"},
      {"# a comment that is no look\nwait 1\n# look\n", ""},
      {"# look\nwait 12\ntap e\nwait 20\n", "line 3: tap holds for one step"},
      {"# look\nwait 12\nclick left\n", "line 3: click holds for one step"},
      // A look that says where the cursor was meant: the move lands the error off it.
      {"# look: the marker at 5 5; meant 100 100\nwait 12\nmove 116 100\nwait 12\n# look; meant 50 50\nwait 12\nmove 61 61\n", ""},
      {"# look: the marker at 5 5; meant 100 100\nwait 12\nmove 100 100\n", "line 3: the cursor lands 0 pixels from where it was meant"},
      {"# look; meant 100 100\nwait 12\nmove 140 100\n", "line 3: the cursor lands 40 pixels from where it was meant"},
      // Only the move after the look is meant there.
      {"# look; meant 100 100\nwait 12\nmove 100 116\nmove 3 3\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PersonLimitsBroken(c.script), c.broken) << c.script;
}

TEST(Steering, ASlowerPersonsLimitsAreTheOnesChecked) {
  struct Case {
    const char* script;
    PersonLimits limits;
    const char* broken;
  } cases[] = {
      // What the quick person keeps, a slower one breaks.
      {"# look\nwait 12\nmove 3 4\nwait 20\n", {12, 12}, ""},
      {"# look\nwait 12\nmove 3 4\nwait 20\n", {12, 30}, "line 3: move 12 steps after a look"},
      {"# look\nwait 29\nmove 3 4\nwait 20\n", {30, 30}, "line 3: move 29 steps after a look"},
      {"# look\nwait 30\nmove 3 4\nwait 20\n# look\n", {30, 30}, ""},
      {"# look\nwait 20\n# look\n", {12, 12}, ""},
      {"# look\nwait 20\n# look\n", {30, 12}, "line 3: a look 20 steps after the last"},
      {"# look\nwait 30\n# look\n", {30, 12}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PersonLimitsBroken(c.script, c.limits), c.broken) << c.script << " looking every " << c.limits.lookSteps << ", reacting after " << c.limits.reactionSteps;
}

}  // namespace
}  // namespace playthrough::steering
