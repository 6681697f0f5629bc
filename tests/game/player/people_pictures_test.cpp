// A man, a woman and an armoured guard, each idle, walking and seated, drawn on the off-screen
// OpenGL device. The people are set up, animated and drawn by the game's own scripts on the game
// test host, where each skeleton drawn is recorded with its pose (skin, head, animation, frame,
// place); the records are then drawn on the device from the game's skeleton art, twice the game's
// size, into one picture compared with the golden image in golden/ beside this file and written to
// people_pictures/ in the build folder. DW_UPDATE_GOLDEN=1 rewrites the golden image from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "game/characters/person_fixture.h"
#include "game/player/people_art_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "sprite/sprite_skeleton.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/packgame/art.h"
#include "value/random.h"

namespace people_pictures_local {

using namespace game;

constexpr int kCell = 128;
constexpr int kPicture = 3 * kCell;
// The figures are drawn large enough that a head and a hand show: a body drawn at the game's size is
// some 20 pixels across (its art fills 0.37 of the skeleton's box), here about 110.
constexpr float kEnlarge = 2 / 0.37f;

enum class Pose { kIdle, kWalking, kSeated };

struct Person {
  const char *skin, *head;
};
const Person kPeople[] = {
    {"Male_SkinA_1", "HeadMale_HairA_1"},
    {"Female_SkinB_2", "HeadFemale_HairC_1"},
    {"Male_SkinC_4", "Head_HelmetB_2"},  // the guard's armour and helmet
};

// Sets up, animates and draws the nine people on the game test host, recording each skeleton.
class PeopleRecorder : public PersonTest {
 public:
  void TestBody() override {}
  std::vector<people_art::Figure> Record() {
    Random_SetSeed(41);
    Global(gv::TimeScale) = 1;
    std::vector<CInstance*> people;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        CInstance* p = NewPerson(oPerson, kCell * column + kCell / 2.0, kCell * row + kCell / 2.0);
        Run(qsl_Script_InitialiseSpineAnimation, {kPeople[column].skin, kPeople[column].head}, p);
        On(p->id, bv::image_angle) = 90;
        On(p->id, iv::WalkingSpeed) = 90;
        const Pose pose = static_cast<Pose>(row);
        if (pose == Pose::kSeated) {
          Run(qsl_Script_SetTorsoAnim, {"Casual_IdleSat"}, p);
          Run(qsl_Script_SetLegAnim, {"LegsIdleSat"}, p);
        } else {
          On(p->id, iv::MeasuredSpeed) = pose == Pose::kWalking ? 80 : 0;
          On(p->id, iv::LegAngle) = 90;
          Run(qsl_Script_AnimateLegsOnGround, {}, p);
        }
        people.push_back(p);
      }
    // A few steps on, so that the walk is under way.
    for (int step = 0; step < 9; ++step)
      for (CInstance* p : people) Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, p);
    drawn.clear();
    for (CInstance* p : people) Run(qsl_Script_DrawSpineAnimation, {}, p);
    return people_art::FiguresOf(drawn);
  }
};

const std::vector<people_art::Figure>* g_Figures = nullptr;
std::vector<uint32_t> g_Picture;

void DrawFigures() {
  const people_art::PeopleArt art = people_art::LoadPeopleArt();
  if (!art.Loaded()) return;
  const double surface = ::CallBuiltin("surface_create", {kPicture, kPicture}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  std::vector<std::unique_ptr<CSpinePose>> poses;
  people_art::DrawFigures(art, *g_Figures, kEnlarge, &poses);
  GraphicsFlush();
  ::CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kPicture, kPicture);
  if (px) {
    g_Picture.assign(px, px + kPicture * kPicture);
    MemoryManager_Free(px);
  }
  ::CallBuiltin("surface_free", {surface});
}

TestGame PictureGame() {
  TestGame game;
  const int32_t draw = game.AddCode("gml_PeoplePicture", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Figures) DrawFigures();
    g_Figures = nullptr;
    return r;
  });
  const int32_t object = game.AddObject("oPeoplePainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rPeoplePicture"), object);
  return game;
}

int LitIn(const std::vector<uint32_t>& picture, int column, int row) {
  int lit = 0;
  for (int y = row * kCell; y < (row + 1) * kCell; ++y)
    for (int x = column * kCell; x < (column + 1) * kCell; ++x) lit += (picture[size_t(y) * kPicture + x] & 0xFFFFFF) != 0;
  return lit;
}

TEST(PeoplePictures, AManAWomanAndAGuardIdleWalkingAndSeated) {
  std::vector<people_art::Figure> figures;
  {
    PeopleRecorder recorder;
    figures = recorder.Record();
  }
  // Legs and torso for each of the nine.
  ASSERT_EQ(figures.size(), 18u);
  g_Figures = &figures;
  g_Picture.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(PictureGame())) {
    g_Figures = nullptr;
    GTEST_SKIP() << "no off-screen OpenGL device";
  }
  host->Step(1);
  host.reset();
  g_Figures = nullptr;
  packgame::ReleaseDrawingCaches();
  ASSERT_EQ(g_Picture.size(), size_t(kPicture) * kPicture) << "nothing was read back";
  const std::string out = WriteBuildPicture("people_pictures", "people", g_Picture, kPicture, kPicture, false);
  EXPECT_FALSE(out.empty());
  // Every figure draws in its own cell, and the poses differ: a walk is not a stand.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) EXPECT_GT(LitIn(g_Picture, column, row), 1200) << column << "," << row;
  auto cell = [](int column, int row) {
    std::vector<uint32_t> pixels;
    for (int y = row * kCell; y < (row + 1) * kCell; ++y)
      for (int x = column * kCell; x < (column + 1) * kCell; ++x) pixels.push_back(g_Picture[size_t(y) * kPicture + x]);
    return pixels;
  };
  for (int column = 0; column < 3; ++column) {
    EXPECT_NE(cell(column, 0), cell(column, 1)) << column;
    EXPECT_NE(cell(column, 0), cell(column, 2)) << column;
  }
  // Another software renderer may round a filtered edge differently; a wrong skin, head, pose or
  // frame changes far more.
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "people.png", out, g_Picture, kPicture,
                       kPicture, 16, kPicture * kPicture / 500);
}

}  // namespace people_pictures_local
