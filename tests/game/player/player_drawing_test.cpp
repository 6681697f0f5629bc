// A character drawn in the world: the pan glow, the name box's backdrop, the played character's
// aim and item ranges, the figure or its icon, the shield, and the broken primary item reported
// once rather than in every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_states.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/crash.h"
#include "object/instance.h"

using namespace game;

namespace {

// Runs the character's draw event directly against a recording host and checks which sprites,
// rectangles and crash reports come out. The constructor gives a plain starting state: a played,
// active character with no items, the camera at zoom 1 without panning, and the HUD on. A test
// then changes the few slots it is about, calls Draw() and reads the recorded calls back. Draw()
// clears the earlier records first, so the counts belong to a single frame; crash reports are
// counted across frames instead.
class PlayerDrawingTest : public PersonTest {
 protected:
  PlayerDrawingTest() {
    player_ = NewPerson(oPlayer, 400, 300);
    id_ = player_->id;
    Global(gv::Player) = id_;
    On(id_, iv::State) = "Free";
    On(id_, iv::Status) = "Active";
    On(id_, iv::IsChallengeCharacter) = 0;
    // With no aim mode and no items held, a test that isn't about aiming gets no range sprites and
    // no broken item reports mixed into its result.
    On(id_, iv::AimMode) = -1;
    On(id_, iv::PrimaryItem) = oNoone;
    On(id_, iv::SecondaryItem) = oNoone;
    On(camera_->id, iv::CurrentZoom) = 1;
    On(camera_->id, iv::PanMode) = 0;
    On(menu_->id, iv::HUD) = 1;
    // The glow's colours, as the colour set-up gives them.
    Global(gv::AppealingGreen) = 95 + 189 * 256 + 62 * 65536;
    // Colours are packed with red in the lowest byte, then green times 256 and blue times 65536.
    Global(gv::ElectricYellow) = 220 + 255 * 256 + 41 * 65536;
  }
  void Draw() {
    // Two separate records are emptied here: the skeleton draws that FigureDrawn() searches and
    // the host calls behind SpriteDraws() and Calls(). Leaving either would let an earlier frame
    // satisfy a later check.
    drawn.clear();
    host_.ClearCalls();
    Run(qsl_Object_oPlayer_Draw_0, {}, player_);
  }
  // Whether the figure's skeletons were drawn.
  bool FigureDrawn() const {
    // Matching by instance id means the icon, which is a sprite call, doesn't count as the figure.
    for (const Drawn& d : drawn)
      if (d.id == player_->id) return true;
    return false;
  }
  Value MyReticule() const { return On(id_, iv::MyReticule); }
  CInstance* player_;
  Value id_;
};

TEST_F(PlayerDrawingTest, ThePanGlowGrowsFrom16To192UnitsOff) {
  // The glow follows the sum of the two offsets' sizes, not the straight distance: 60 and -60 give
  // 120, so (120 - 16) / 176 = 0.59. Offsets 10 and 5 sum to 15, just under the threshold, and 300
  // is capped at 1. The last two cases are far enough off but lack pan mode or the HUD.
  const struct {
    double panMode, hud, xOffset, yOffset;
    bool glows;
    double glow;
  } cases[] = {
      {1, 1, 10, 5, false, 0},   {1, 1, 60, -60, true, (120.0 - 16) / 176},
      {1, 1, 0, 300, true, 1},   {0, 1, 300, 0, false, 0},
      {1, 0, 300, 0, false, 0},
  };
  On(id_, bv::image_angle) = 30;
  for (const auto& c : cases) {
    On(camera_->id, iv::PanMode) = c.panMode;
    On(menu_->id, iv::HUD) = c.hud;
    On(camera_->id, iv::xOffset) = c.xOffset;
    On(camera_->id, iv::yOffset) = c.yOffset;
    Draw();
    const auto glows = SpriteDraws(sHumanThermalTrace);
    // This has to stop the test on a mismatch, because the lines below index both entries.
    ASSERT_EQ(glows.size(), c.glows ? 2u : 0u) << c.xOffset;
    if (!c.glows) continue;
    // Outer: scale 6, in green, half more opaque; inner: scale 1, in yellow.
    EXPECT_EQ(glows[0][4], 6);
    EXPECT_EQ(glows[0][6], 30);
    EXPECT_EQ(glows[0][7], Global(gv::AppealingGreen).Real());
    // The tolerance leaves room for a value recorded to two decimals. At full glow the expected
    // alpha is 1.5, so the sum is passed on without being capped.
    EXPECT_NEAR(glows[0][8], c.glow + 0.5, 0.006);
    EXPECT_EQ(glows[1][4], 1);
    EXPECT_EQ(glows[1][7], Global(gv::ElectricYellow).Real());
    EXPECT_NEAR(glows[1][8], c.glow, 0.006);
  }
  // Both glows are added to what lies under them, and the normal blend is back after them.
  BlendsAtSprites blends;
  On(camera_->id, iv::PanMode) = 1;
  On(menu_->id, iv::HUD) = 1;
  On(camera_->id, iv::xOffset) = 0;
  On(camera_->id, iv::yOffset) = 300;
  Draw();
  // Counting the glows keeps the loop from passing when no glow was drawn at all.
  int glowing = 0;
  for (const BlendsAtSprites::Drawn& d : BlendsAtSprites::drawn)
    if (d.sprite == sHumanThermalTrace) {
      ++glowing;
      EXPECT_EQ(d.blend, bm_add);
    }
  EXPECT_EQ(glowing, 2);
  EXPECT_EQ(BlendsAtSprites::blend, bm_normal);
}

TEST_F(PlayerDrawingTest, TheNameBoxBackdropIsDrawnOncePerAnnotationAtWholeUnits) {
  On(id_, bv::x) = 100.4;
  On(id_, bv::y) = 200.6;
  On(id_, iv::AnnotationAlpha) = 0.8;
  On(id_, iv::AnnotationBoxWidth) = 100;
  On(id_, iv::AnnotationBoxHeight) = 40;
  On(camera_->id, iv::CurrentZoom) = 2;
  Draw();
  const auto boxes = host_.Calls("draw_rectangle");
  ASSERT_EQ(boxes.size(), 1u);
  // The position is rounded to 100, 201 and the box size divided by the zoom of 2, giving 50 by
  // 20. The box starts at x 100 and is centred on y 201, hence 191 to 211.
  EXPECT_EQ(boxes[0].args, (std::vector<std::string>{"100", "191", "150", "211", "0"}));
  // Black, at the annotation's alpha.
  {
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().name, "draw_rectangle");
    EXPECT_EQ(draws.back().colour, "0");
    EXPECT_EQ(draws.back().alpha, "0.80");
  }
  const auto corners = SpriteDraws(sCharSelectCorner);
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_EQ(corners[0][2], 151);
  EXPECT_EQ(corners[0][3], 191);
  EXPECT_EQ(corners[0][4], 0.25);
  // The 21 counts the rows from 191 to 211 with both ends included.
  EXPECT_NEAR(corners[0][5], 21.0 / 40, 0.006);
  // Drawing writes the rounded position back to the character and uses up the annotation's alpha,
  // so whoever wants the box must set the alpha again for each frame.
  EXPECT_EQ(On(id_, bv::x).Real(), 100);
  EXPECT_EQ(On(id_, bv::y).Real(), 201);
  EXPECT_EQ(On(id_, iv::AnnotationAlpha).Real(), 0);
  // Without a new annotation the box is gone in the next frame.
  Draw();
  EXPECT_TRUE(host_.Calls("draw_rectangle").empty());
}

TEST_F(PlayerDrawingTest, OnlyThePlayedCharacterInFreeShowsItsAimAndItemRanges) {
  // The item whose range the aim shows and, in the inventory, the two held ready: a gun's noise
  // ring for the first and the second, a melee weapon's reach for the primary.
  CInstance* ranged = Make(oGun);
  CInstance* primary = Make(oWrench);
  CInstance* secondary = Make(oGun);
  On(ranged->id, iv::NoiseRadius) = 256;
  On(secondary->id, iv::NoiseRadius) = 128;
  On(primary->id, iv::AimRange) = 300;
  On(MyReticule(), iv::OnState) = 0;
  // Playing shows only the ring of the item being aimed. The inventory adds the secondary gun's
  // ring, making two, and the wrench's reach.
  const struct {
    const char* what;
    bool played;
    const char* state;
    const char* mode;
    size_t aims, rings, reaches;
  } cases[] = {
      {"playing", true, "Free", "Game", 1, 1, 0},
      {"inventory", true, "Free", "Inventory", 1, 2, 1},
      {"paused", true, "Free", "Pause", 0, 0, 0},
      {"seated", true, "Controlling", "Game", 0, 0, 0},
      {"another character", false, "Free", "Game", 0, 0, 0},
  };
  for (const auto& c : cases) {
    Global(gv::Player) = c.played ? id_ : Value(oNoone);
    On(id_, iv::State) = c.state;
    On(menu_->id, iv::Mode) = c.mode;
    // The aim and items are set again for each case, so no result depends on what an earlier draw
    // left behind.
    On(id_, iv::AimMode) = 2;
    On(id_, iv::AimDistance) = 100;
    On(id_, iv::ItemToDrawRangeFor) = ranged->id;
    On(id_, iv::SecondaryItem) = secondary->id;
    On(id_, iv::PrimaryItem) = primary->id;
    Draw();
    EXPECT_EQ(SpriteDraws(sDashAim).size(), c.aims) << c.what;
    EXPECT_EQ(SpriteDraws(sRangeRing).size(), c.rings) << c.what;
    EXPECT_EQ(SpriteDraws(sRangeLimit).size(), c.reaches) << c.what;
  }
}

TEST_F(PlayerDrawingTest, TheFigureOrItsIconByStatusStateAndZoom) {
  // Zooming far out swaps the figure for the icon and drops the shield bubble even with the shield
  // on. Being a challenge character matters for the retired status, where the figure stays
  // visible, but not while waiting for rescue.
  const struct {
    const char* what;
    const char* status;
    const char* state;
    double challenge, zoom, shield;
    bool figure, icon, shieldDrawn;
  } cases[] = {
      {"in play", "Active", "Free", 0, 1, 0, true, false, false},
      {"in play, shielded", "Active", "Free", 0, 1, 1, true, false, true},
      {"zoomed far out", "Active", "Free", 0, 0.1, 1, false, true, false},
      {"waiting for rescue", "PendingRescue", "Free", 0, 1, 0, false, false, false},
      {"a challenger waiting for rescue", "PendingRescue", "Free", 1, 1, 0, false, false, false},
      {"retired", "Retired", "Free", 0, 1, 0, false, false, false},
      {"a retired challenger", "Retired", "Free", 1, 1, 0, true, false, false},
      {"resting", "Active", "Resting", 0, 1, 0, true, false, false},
      {"a challenger choosing", "Active", "CharacterSelect", 1, 1, 0, false, false, false},
  };
  On(menu_->id, iv::Mode) = "Game";
  for (const auto& c : cases) {
    On(id_, iv::Status) = c.status;
    On(id_, iv::State) = c.state;
    On(id_, iv::IsChallengeCharacter) = c.challenge;
    On(camera_->id, iv::CurrentZoom) = c.zoom;
    // Entry 4 of the kit is what turns the shield bubble on here.
    On(id_, iv::Kit)[4.0] = c.shield;
    Draw();
    EXPECT_EQ(FigureDrawn(), c.figure) << c.what;
    EXPECT_EQ(SpriteDraws(sPlayerIcon).size(), c.icon ? 1u : 0u) << c.what;
    EXPECT_EQ(SpriteDraws(sShieldBubble).size(), c.shieldDrawn ? 1u : 0u) << c.what;
  }
}

TEST_F(PlayerDrawingTest, ABrokenPrimaryItemIsReportedOncePerReference) {
  // The id belongs to no live instance, so the reference is neither empty nor valid.
  On(id_, iv::PrimaryItem) = 987654;
  On(id_, iv::PrimaryItemName) = "Plasma Cutter";
  // The count is cumulative, so the checks compare against its value before the first draw.
  const long long before = Crash_ReportCount();
  for (int frame = 0; frame < 3; ++frame) Draw();
  EXPECT_EQ(Crash_ReportCount() - before, 1);
  EXPECT_EQ(ReportsContaining("Primary item not noone but doesn't exist Plasma Cutter"), 1);
  // Another broken reference is reported again, once; a sound one never.
  On(id_, iv::PrimaryItem) = 987655;
  for (int frame = 0; frame < 3; ++frame) Draw();
  // Two in total after six frames: one for each broken id, which shows that a new reference is
  // reported even though an earlier one already was.
  EXPECT_EQ(Crash_ReportCount() - before, 2);
  On(id_, iv::PrimaryItem) = Make(oEverything)->id;
  Draw();
  EXPECT_EQ(Crash_ReportCount() - before, 2);
}

}  // namespace
