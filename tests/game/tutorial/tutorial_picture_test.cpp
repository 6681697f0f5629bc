// The tutorial's first step as the real game draws it on the off-screen OpenGL device, 320x240:
// the home galaxy started as a recorded run, whose randomize calls take a fixed series, the tutorial begun from the
// seats as the menu's "Replay tutorial" begins it, and the frame read back from the window a
// fifth of a second into the step, in its wide view. The step shows no tip, label, logo or
// dialogue of its own: the picture is the hand-built ship with the glass of its fore window
// bursting out into space and the tutorial character going with it (drawn, at this zoom, as the
// player's icon), under what the game draws of the ship's people and things at that zoom.
// Compared with golden/tutorial_step_one.png beside this file and written to
// tutorial_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden image.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/script.h"
#include "graphics/png_pixels.h"
#include "home_game.h"
#include "support/frame_readback.h"
#include "support/fresh_process.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"

#ifdef DW_GAME_CONTAINER

namespace tutorial_picture_test {

constexpr int kWidth = 320, kHeight = 240;
// Frames of the step before the picture: a fifth of a second, within the 1.5 seconds of the wide
// view, when the burst window's glass is flying out.
constexpr int kFrames = 12;

}  // namespace tutorial_picture_test

namespace game {

GAME_SCRIPT(TestTutorialPictureStart) {
  StartTutorial();
  return {};
}

// The hand-built ship as the start lays it out: where it lies, its rooms' security, the
// character, the guards, the bodies round the hammer and the markers, each offset from its room.
GAME_SCRIPT(TestTutorialStartLayout) {
  using home_game::Expect;
  const Value tutorial = oTutorial;
  const Value ship = On(tutorial, iv::TutorialShip), home = Global(gv::HomeStation);
  auto cell = [&](double row, double column) { return Value(On(ship, iv::ModuleGrid)(row, column)); };
  Value top = oNoone;
  for (Value i = 0; i < On(oGalaxy, iv::StationCount); i += 1) {
    Value s = Value(On(oGalaxy, iv::Stations)[i]);
    if (top == oNoone || On(s, iv::GalacticY) < On(top, iv::GalacticY)) top = s;
  }
  const Value wantY = min(On(top, iv::GalacticY) - 1700000, On(home, iv::GalacticY) - 3000000);
  Expect(abs(On(ship, iv::GalacticY) - wantY) < 1, "the ship lies at galactic y " + string(On(ship, iv::GalacticY)).Text());
  Expect(On(ship, iv::GalacticX) == On(home, iv::GalacticX), "the ship is not above the home station");
  Expect(On(cell(3, 2), iv::Security) == 1 && On(cell(1, 1), iv::Security) == 2 && On(cell(4, 2), iv::Security) == 3,
         "the rooms' security levels");
  Expect(On(On(tutorial, iv::Keycard), iv::Security) == 1, "the keycard's level");
  // Every join of the layout, its openings on both sides: a module fore of another has its fore
  // opening toward it, and the other its aft one; one to starboard, its port one.
  const struct {
    double rowA, columnA, rowB, columnB;
  } joins[] = {{3, 3, 3, 2}, {2, 2, 1, 2}, {1, 2, 1, 1}, {2, 1, 3, 1}, {3, 1, 4, 1}, {3, 2, 4, 2}, {4, 2, 4, 3}};
  for (const auto& j : joins) {
    const Value a = cell(j.rowA, j.columnA), b = cell(j.rowB, j.columnB);
    const InstanceSlot toB = j.rowB > j.rowA ? iv::ForeDoorway : j.rowB < j.rowA ? iv::AftDoorway
                             : j.columnB > j.columnA ? iv::StarboardDoorway : iv::PortDoorway;
    const InstanceSlot toA = toB == iv::ForeDoorway ? iv::AftDoorway : toB == iv::AftDoorway ? iv::ForeDoorway
                             : toB == iv::StarboardDoorway ? iv::PortDoorway : iv::StarboardDoorway;
    const std::string where = string(j.rowA).Text() + "," + string(j.columnA).Text() + " and " +
                              string(j.rowB).Text() + "," + string(j.columnB).Text();
    Expect(On(a, toB) > 0.5 && On(b, toA) > 0.5, "no opening between the modules at " + where);
  }
  const Value player = Global(gv::Player);
  Expect(On(player, iv::Name) == "Devov Rerodo", "the character is " + On(player, iv::Name).Text());
  Expect(Value(On(player, iv::Ammo)[0]) == 24, "the character's ammunition");
  Expect(On(player, iv::PersonalMissionState) == 3, "the character's mission state");
  const Value guard = On(tutorial, iv::FirstGuard), room = cell(2, 2);
  Expect(On(guard, iv::Fore) == On(room, iv::Fore) - 96, "the first guard stands 96 aft of his room's middle");
  Expect(On(guard, iv::MyImageAngle) == 180, "the first guard faces aft");
  Expect(On(On(tutorial, iv::HitFirstGuardMarker), iv::Fore) == On(room, iv::Fore) + 64, "the marker behind the guard");
  Expect(On(On(tutorial, iv::AmbushMarker), iv::Starboard) == On(room, iv::Starboard) - 70, "the ambush marker");
  Expect(On(On(tutorial, iv::ExitWindow), iv::Fore) == On(On(tutorial, iv::WindowModule), iv::Fore) + 128,
         "the way out of the window");
  Expect(On(On(tutorial, iv::SecondGuard), iv::ReactionTime) == 1.5, "the second guard's reaction time");
  const Value hammer = On(tutorial, iv::Hammer);
  for (Value i = 0; i < 3; i += 1) {
    const Value body = Value(On(tutorial, iv::Corpses)[i]);
    const Value df = abs(On(body, iv::Fore) - On(hammer, iv::Fore)), ds = abs(On(body, iv::Starboard) - On(hammer, iv::Starboard));
    Expect(df >= 20 && df <= 64 && ds >= 20 && ds <= 64, "a body lies " + string(df).Text() + ", " + string(ds).Text() + " off the hammer");
    Expect(!(On(body, iv::Conscious) > 0.5), "a body is conscious");
    const Value facing = point_direction(On(body, iv::Fore), On(body, iv::Starboard), On(hammer, iv::Fore), On(hammer, iv::Starboard));
    Expect(abs(On(body, iv::MyImageAngle) - facing) < 1e-9, "a body faces " + string(On(body, iv::MyImageAngle)).Text() +
                                                              ", not the hammer at " + string(facing).Text());
  }
  return {};
}

// What the step itself puts on the screen: nothing of its own.
GAME_SCRIPT(TestTutorialPictureStepOneShows) {
  using home_game::Expect;
  Expect(On(oTutorial, iv::State) == 1, "the tutorial is at step " + string(On(oTutorial, iv::State)).Text());
  Expect(On(oTutorial, iv::Progress) < 1.5, "the step's clock is at " + string(On(oTutorial, iv::Progress)).Text());
  Expect(On(oTutorial, iv::TipCount) == 0, "the step shows tips");
  Expect(On(oTutorial, iv::DialogueCount) == 0, "the step shows dialogue");
  Expect(!(On(oTutorial, iv::LogoAlpha) > 0), "the logo is shown");
  Expect(GetTutorialTrackingObject() == oNoone, "the tracking arrow points somewhere");
  Expect(On(oMenu, iv::Mode) == "Game", "the menu is in " + On(oMenu, iv::Mode).Text());
  Expect(On(On(oTutorial, iv::BurstWindowModule), iv::Parent) == On(oTutorial, iv::TutorialShip), "the burst window is not the tutorial ship's");
  return {};
}

// A frame of the tutorial in which its character is gone, up to step 36, starts the tutorial again
// from its first step with a new character; from past step 36 on the frame goes on without one.
GAME_SCRIPT(TestTutorialRestartsWithoutItsCharacter) {
  using home_game::Expect;
  constexpr int kStepEvent = 3, kNormalStep = 0;
  const Value character = Global(gv::Player);
  for (With w(oTutorial); w.Next();) {
    Self(iv::State) = 36.5;
    Self(iv::RemoteControlY) = 300;
    Global(gv::Player) = oNoone;
    event_perform(kStepEvent, kNormalStep);
    Expect(Self(iv::State) == 36.5, "past step 36 the tutorial went to step " + string(Self(iv::State)).Text());
    Expect(Self(iv::RemoteControlY) == -1, "past step 36 the frame did not run on");
    Self(iv::State) = 36;
    Global(gv::Player) = oNoone;
    event_perform(kStepEvent, kNormalStep);
    Expect(Self(iv::State) == 1, "at step 36 the tutorial went to step " + string(Self(iv::State)).Text());
    const Value player = Global(gv::Player);
    Expect(Exists(player) && !(player == character), "at step 36 no new character was made");
    Expect(Exists(player) && On(player, iv::Name) == "Devov Rerodo", "the new character is not the tutorial's");
  }
  return {};
}

}  // namespace game

namespace {

using namespace tutorial_picture_test;

std::string PicturePath() { return TestPictureFolder() + "/tutorial_pictures/tutorial_step_one.png"; }

[[noreturn]] void DrawStepOne(const std::string& userData) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  TestHost host(home_game_host::Options(userData + "/input.rec"));
  home_game_host::ReachTheHomeSeats(userData, host, link, image);
  home_game_host::Call(qsl_Script_TestTutorialPictureStart);
  home_game_host::Call(qsl_Script_TestTutorialStartLayout);
  host.Step(kFrames);
  home_game_host::Call(qsl_Script_TestTutorialPictureStepOneShows);
  const std::vector<uint32_t> picture = ReadBackWindowFrame(kWidth, kHeight);
  if (WriteBuildPicture("tutorial_pictures", "tutorial_step_one", picture, kWidth, kHeight, false).empty())
    home_game::Fault("the picture could not be written");
  home_game_host::Call(qsl_Script_TestTutorialRestartsWithoutItsCharacter);
  home_game_host::Answer(host, home_game::Faults());
}

TEST(TutorialPicture, StepOneShowsTheShipAndItsBurstingWindowWithNoPromptOfItsOwn) {
  if (const char* userData = FreshProcessArgument()) DrawStepOne(userData);
  std::filesystem::remove(PicturePath());
  home_game_host::RunInTheHomeGame("tutorial_picture");
  if (IsSkipped() || HasFailure()) return;
  std::ifstream in(PicturePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> picture;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &picture, &w, &h))
      << "no picture at " << PicturePath();
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  // A ship out of place, a prompt where the step has none or a wrong colour changes far more
  // than another software renderer's rounding of a filtered edge.
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "tutorial_step_one.png", PicturePath(), picture, kWidth,
                       kHeight, 16, kWidth * kHeight / 200);
}

}  // namespace

#endif
