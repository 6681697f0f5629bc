// The pod's picture in the inventory panel, in each place the panel draws it: the remote-control
// row of "Things you can do here" (the pod docked at the station), the row of a pod in reach, and a
// replacement pod offered in a list of goods. The pod's skeleton and its sprite record are the
// game's own (as packgame builds them, at the size the manifest gives); each picture's drawn box is
// the box of the pose as drawn, at the point and scale the panel drew it with, and must fit the
// panel's icon square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/support/game_fixture.h"
#include "game/support/person_skeletons.h"
#include "inventory_panel_fixture.h"
#include "object/instance.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"
#include "value/value_convert.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace pod_icon_test {

// One picture of a skeleton as drawn: where it was asked for and the box its pose covers.
struct SkeletonPicture {
  double x = 0, y = 0, scale = 0;
  int32_t left = 0, top = 0, right = -1, bottom = -1;
  double Width() const { return right - left + 1; }
  double Height() const { return bottom - top + 1; }
};
std::vector<SkeletonPicture> g_Pictures;

// draw_skeleton(sprite, animation, skin, frame, x, y, xscale, yscale, angle, colour, alpha), with
// the pod as self: its pose's box at that place, which is what the picture covers.
void RecordSkeleton(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* a) {
  auto real = [&](int i) { return i < argc ? ScriptValue_ToReal(&a[i]) : 0.0; };
  SkeletonPicture p;
  p.x = real(4), p.y = real(5), p.scale = real(6);
  if (CSpinePose* pose = self ? Instance_GetSkeleton(self) : nullptr)
    pose->GetBoundingBox(&p.left, &p.top, &p.right, &p.bottom, static_cast<int32_t>(real(3)), float(p.x), float(p.y),
                         float(real(6)), float(real(7)), float(real(8)));
  g_Pictures.push_back(p);
  ScriptValue_SetReal(r, 0);
}

class PodIconTest : public InventoryPanelTest {
 protected:
  PodIconTest() {
    SkeletonInstance_InstallServices();
    while (SpriteTable_Count() <= sPlayerShipSpine) Sprite_CreateEmpty();
    const manifest::Manifest& m = PersonManifest();
    const manifest::Sprite& s = m.sprites[size_t(m.SpriteIndex("sPlayerShipSpine"))];
    FillSkeletonSprite(sPlayerShipSpine, GameSkeleton("sPlayerShipSpine"), s.width, s.height, s.originX, s.originY);
    const int32_t index = BuiltinTable_Find("draw_skeleton");
    if (index >= 0) {
      saved_ = BuiltinTable_Entry(index)->body;
      BuiltinTable_ReplaceBody("draw_skeleton", RecordSkeleton);
    } else {
      BuiltinTable_Add("draw_skeleton", RecordSkeleton, 11, false);
    }
    Global(gv::Mission) = oNoone;
    On(id_, iv::PersonalMission) = oNoone;
    On(id_, iv::ShowUsePrompt) = 0;
    On(id_, iv::UseObject) = oNoone;
    On(id_, iv::NearbyHandleCount) = 0;
    On(id_, iv::Controlling) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    SetTutorialStep(host_, 0);
  }
  ~PodIconTest() override {
    if (saved_) BuiltinTable_ReplaceBody("draw_skeleton", saved_);
  }
  // A pod in its skeleton, as its type and skin leave it.
  Value Pod(int32_t object, double state) {
    Value pod = Make(object)->id;
    On(pod, bv::sprite_index) = sPlayerShipSpine;
    On(pod, bv::image_index) = 0;
    On(pod, bv::image_blend) = c_white;
    On(pod, bv::image_alpha) = 1;
    // Big in the world, which the picture ignores.
    On(pod, bv::image_xscale) = 0.32;
    On(pod, bv::image_yscale) = 0.32;
    On(pod, iv::State) = state;
    On(pod, iv::SpecialPodType) = 0;
    On(pod, iv::MaxFuel) = 100;
    return pod;
  }
  std::vector<Painted> Panel() {
    g_Pictures.clear();
    OpenScreen();
    return Draw();
  }
  // The one picture of the panel, its box within the icon square centred on the row's line.
  void ExpectFitsTheIconSquare(const char* place, const std::vector<Painted>& drawn, const char* rowText) {
    SCOPED_TRACE(place);
    ASSERT_EQ(g_Pictures.size(), 1u);
    const SkeletonPicture& p = g_Pictures[0];
    const double size = Get(iv::IconSize);
    ASSERT_GT(size, 0);
    ASSERT_GE(p.right, p.left) << "the pose gave no box";
    // The larger side spans the square, give or take the pixels the box is rounded to.
    EXPECT_LE(std::max(p.Width(), p.Height()), size + 2);
    EXPECT_GE(std::max(p.Width(), p.Height()), size * 0.85);
    EXPECT_NEAR((p.left + p.right) / 2.0, p.x, 2);
    EXPECT_NEAR((p.top + p.bottom) / 2.0, p.y, 2);
    // Level with its row's text and no taller than the row: it covers neither the header above
    // nor the row below.
    double rowY = -1;
    for (const Painted& d : drawn)
      if (d.kind == Painted::kText && d.text == rowText) rowY = d.y1;
    ASSERT_GT(rowY, 0) << rowText;
    const double half = Get(iv::InventoryListItemSeparation) / 2;
    EXPECT_NEAR(p.y, rowY, 1);
    EXPECT_GE(p.top, rowY - half);
    EXPECT_LE(p.bottom, rowY + half);
  }

  BuiltinFunction saved_ = nullptr;
};

// Docked at the station, the pod's row under "Things you can do here" (the row a new life's first
// look at the inventory shows).
TEST_F(PodIconTest, TheDockedPodsRowUnderThingsYouCanDoHere) {
  On(id_, iv::State) = "Free";
  On(oCamera, iv::Object) = id_;
  Global(gv::PlayerShip) = Pod(oPlayerShip, 2);
  const std::vector<Painted> drawn = Panel();
  EXPECT_TRUE(Shows(drawn, "Things you can do here"));
  ExpectFitsTheIconSquare("remote control", drawn, "Remote control your pod");
}

// The pod in reach of the character, offered by its use handle.
TEST_F(PodIconTest, ThePodInReach) {
  On(id_, iv::State) = "Hacking";
  const Value pod = Pod(oPlayerShip, 1);
  Global(gv::PlayerShip) = pod;
  Value handle = Make(oUseHandle)->id;
  On(handle, iv::UseTip) = "Return to pod";
  On(handle, iv::InteriorTip) = "Return to pod";
  On(handle, iv::MyObject) = pod;
  On(pod, iv::UseHandle) = handle;
  On(pod, iv::Parent) = ship_->id;
  On(pod, iv::Fore) = Get(iv::Fore);
  On(pod, iv::Starboard) = Get(iv::Starboard);
  On(id_, iv::NearbyHandles)[0] = handle;
  On(id_, iv::NearbyHandleCount) = 1;
  const std::vector<Painted> drawn = Panel();
  ExpectFitsTheIconSquare("in reach", drawn, "Return to pod");
}

// A replacement pod among the goods of a list the character browses.
TEST_F(PodIconTest, AReplacementPodInAListOfGoods) {
  On(id_, iv::State) = "Hacking";
  Value item = Pod(oReplacementPod, 0);
  Describe(item, "Replacement pod");
  On(item, iv::SpriteSize) = 96;
  On(item, iv::Owner) = id_;
  On(item, iv::Capacity) = -1;
  On(item, iv::Type) = "Pod";
  Value handle = Make(oUseHandle)->id;
  On(handle, iv::UseTip) = "Replacement pod";
  On(handle, iv::InteriorTip) = "Replacement pod";
  On(item, iv::UseHandle) = handle;
  On(id_, iv::Stash)[0] = item;
  On(id_, iv::StashCount) = 1;
  OpenScreen();
  On(id_, iv::BrowsingShop) = Make(oStash)->id;
  g_Pictures.clear();
  const std::vector<Painted> drawn = Draw();
  std::string row;
  for (const Painted& d : drawn)
    if (d.kind == Painted::kText && d.text.find("Replacement pod") != std::string::npos) row = d.text;
  ASSERT_FALSE(row.empty());
  ExpectFitsTheIconSquare("goods", drawn, row.c_str());
}

}  // namespace pod_icon_test
