// The screens of the real game at the window sizes a player may have, drawn on the off-screen
// OpenGL device with the game's own fonts and art, and the boxes of the texts each frame draws on
// the GUI layer compared (support/drawn_boxes.h): the home station's seats, the panel of a seated
// character, the chosen character's HUD with its use prompt slid in, its inventory screen, the
// station's mission board and the tutorial's opening line.
// No text may lie over another text its own drawer laid out (a font that measures otherwise than
// the layout's steps of 50 and 27 pixels assume shows so), none may run past the screen's left or
// right edge, and at 768 pixels high or more none past its bottom. The panel's rows are placed
// from the top at fixed steps whatever the height, so at 600 high the character select's money
// row, under the pod entry, lies past the bottom; and the HUD's status line may lie under the
// inventory's right panel: neither is checked. (The name tags of the seated characters, placed at
// each character, are left out where the panel covered them the frame before.) (A window
// narrower than 500 pixels puts the board's details column, placed 500 pixels left of the right
// edge, partly off the screen: no size here is that narrow.)
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../tutorial/home_game.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"
#include "support/drawn_boxes.h"
#include "support/fresh_process.h"

#ifdef DW_GAME_CONTAINER

namespace {

int Report(const std::string& where, const std::vector<std::string>& faults) {
  for (const std::string& f : faults) std::fprintf(stderr, "fault: %s: %s\n", where.c_str(), f.c_str());
  return static_cast<int>(faults.size());
}

std::vector<DrawnBox> TextsOnly(const std::vector<DrawnBox>& boxes) {
  std::vector<DrawnBox> texts;
  for (const DrawnBox& b : boxes)
    if (b.kind == DrawnBox::Kind::kText) texts.push_back(b);
  return texts;
}

// Every text of one frame against every other and against the screen's edges, the boxes listed
// on standard error too when DW_SHOW_BOXES is set.
int LookAtAFrame(TestHost& host, const std::string& at, int width, int height,
                 std::vector<DrawnBox>* drawn = nullptr) {
  DrawnBoxes boxes;
  host.Step(1);
  if (std::getenv("DW_SHOW_BOXES"))
    for (const DrawnBox& b : boxes.Boxes()) std::fprintf(stderr, "%s: %s\n", at.c_str(), b.Describe().c_str());
  const std::vector<DrawnBox> texts = TextsOnly(boxes.Boxes());
  int faults = 0;
  if (texts.empty()) faults += Report(at, {"no text drawn"});
  std::map<int, std::vector<DrawnBox>> byDrawer;
  for (const DrawnBox& t : texts) byDrawer[t.object].push_back(t);
  for (const auto& [object, own] : byDrawer) faults += Report(at, DrawnBoxes::Overlapping(own));
  constexpr int kTallEnough = 768;
  const float bottom = height >= kTallEnough ? float(height) : 1e9f;
  faults += Report(at, DrawnBoxes::Outside(texts, float(width), bottom));
  if (drawn) *drawn = texts;
  return faults;
}

void Tap(TestHost& host, int key) {
  host.KeyDown(key);
  host.Step(1);
  host.KeyUp(key);
}

// The seats as the camera settles over them, then with the cursor over one seated character,
// whose panel shows.
int LookAtTheSeats(TestHost& host, const std::string& size, int width, int height) {
  host.Step(120);
  std::vector<DrawnBox> tags;
  int faults = LookAtAFrame(host, size + ", the seats", width, height, &tags);
  if (tags.empty()) return faults + Report(size, {"no name tag at the seats"});
  // A name tag's text starts 30 pixels right of its character, level with it.
  host.MouseMove(static_cast<int>(tags[0].left - 30), static_cast<int>((tags[0].top + tags[0].bottom) / 2));
  host.Step(30);
  return faults + LookAtAFrame(host, size + ", a seated character shown", width, height);
}

// The chosen character at the seats, whose use prompt ("Choose a New Character") has slid in,
// then its inventory screen, closed again.
int LookAtTheStation(TestHost& host, const std::string& size, int width, int height) {
  using namespace game;
  constexpr int kTab = 9;
  int faults = LookAtAFrame(host, size + ", the use prompt", width, height);
  // A save that could not be written is told on the HUD's status line; nothing else the HUD
  // draws may lie over its text.
  const std::string notice = "Could not save \"Galaxy 1/Galaxy.txt\" (is the disk full?): the previous one is kept.";
  home_game_host::Call(qsl_Script_ShowUpdate, {notice, 10});
  host.Step(60);
  {
    DrawnBoxes boxes;
    host.Step(1);
    const std::vector<DrawnBox> told = boxes.Texts("Could not save");
    if (told.size() != 1) faults += Report(size, {"the save notice is not drawn once"});
    for (const DrawnBox& b : boxes.Boxes())
      if (!told.empty() && !(b.kind == DrawnBox::Kind::kText && b.text == notice) && b.Overlaps(told[0]))
        faults += Report(size + ", the save notice", {b.Describe() + " lies over " + told[0].Describe()});
    faults += Report(size + ", the save notice", DrawnBoxes::Outside(told, float(width), float(height)));
  }
  // The status line is centred 500 pixels wide at four fifths of the height, over whatever the
  // inventory's right panel shows there in a window under 1,200 pixels wide: it is put away first.
  On(oMenu, iv::UpdateText) = "";
  Tap(host, kTab);
  host.Step(60);
  if (!(On(oMenu, iv::Mode) == "Inventory")) faults += Report(size, {"the inventory did not open"});
  faults += LookAtAFrame(host, size + ", the inventory", width, height);
  Tap(host, kTab);
  host.Step(60);
  return faults;
}

// The station's mission computer used, its board shown: first the offers, with no mission taken,
// then the details of the mission the character has.
int LookAtTheBoard(TestHost& host, const std::string& size, int width, int height) {
  using namespace game;
  const Value mission = Global(gv::Mission);
  Global(gv::Mission) = oNoone;
  CInstance* computer = home_game_host::First(oMissionComputer);
  if (computer == nullptr) return Report(size, {"no mission computer aboard"});
  On(Value(computer->id), iv::Activate) = 1;
  host.Step(90);
  int faults = LookAtAFrame(host, size + ", the mission board's offers", width, height);
  Global(gv::Mission) = mission;
  host.Step(30);
  return faults + LookAtAFrame(host, size + ", the mission board's mission", width, height);
}

// The tutorial begun again from the station, as the menu's "Replay tutorial" begins it, up to the
// tutorial character's opening line: her portrait may lie over no text of the dialogue box.
int LookAtTheTutorialsOpening(TestHost& host, const std::string& size, int width, int height) {
  using namespace game;
  home_game_host::Call(qsl_Script_StartTutorial);
  for (int wait = 0; wait < 600 && !(On(oTutorial, iv::DialogueCount) > 0); ++wait) host.Step(1);
  if (!(On(oTutorial, iv::DialogueCount) > 0)) return Report(size, {"the tutorial's dialogue did not begin"});
  // The line is revealed letter by letter: it is whole well within two seconds.
  host.Step(120);
  const std::string at = size + ", the tutorial's opening line";
  DrawnBoxes boxes;
  host.Step(1);
  if (std::getenv("DW_SHOW_BOXES"))
    for (const DrawnBox& b : boxes.Boxes()) std::fprintf(stderr, "%s: %s\n", at.c_str(), b.Describe().c_str());
  int faults = 0;
  std::vector<DrawnBox> portraits, texts;
  for (const DrawnBox& b : boxes.Boxes()) {
    if (b.kind == DrawnBox::Kind::kSprite && b.sprite == sPortraitVevere) portraits.push_back(b);
    if (b.kind == DrawnBox::Kind::kText) texts.push_back(b);
  }
  if (portraits.empty()) faults += Report(at, {"no portrait drawn"});
  if (boxes.Texts("RURUV AVERUZ").empty()) faults += Report(at, {"no speaker's name drawn"});
  for (const DrawnBox& p : portraits)
    for (const DrawnBox& t : texts)
      if (p.Overlaps(t)) faults += Report(at, {p.Describe() + " lies over " + t.Describe()});
  faults += Report(at, DrawnBoxes::Outside(portraits, float(width), float(height)));
  faults += Report(at, DrawnBoxes::Outside(texts, float(width), float(height)));
  return faults;
}

// The home station's screens at one window size.
[[noreturn]] void LookAtTheScreens(const std::string& userData, int width, int height) {
  using namespace game;
  std::vector<uint8_t> image;
  CompiledGameLink link{};
  // A recorded run takes a fixed series of seeds: the same characters, offers and rows every time.
  TestHost::Options options = home_game_host::Options(userData + "/screens.rec");
  options.displayWidth = width;
  options.displayHeight = height;
  // What is checked are the boxes the drawing layer measured, never a pixel: the software
  // rasteriser's fill of every frame at these sizes was nearly all of the run.
  options.drawOnlyWhatIsRead = true;
  TestHost host(options);
  home_game_host::ShowTheHomeSeats(userData, host, link, image);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  int faults = 0;
  faults += LookAtTheSeats(host, size, width, height);
  if (!(home_game_host::Call(game::qsl_Script_TestHomeGameChoose) == 1)) _exit(home_game_host::kNoSeats);
  host.Step(120);
  faults += LookAtTheStation(host, size, width, height);
  faults += LookAtTheBoard(host, size, width, height);
  faults += LookAtTheTutorialsOpening(host, size, width, height);
  home_game_host::Answer(host, faults);
}

}  // namespace

TEST(ScreenOverlap, TheStationsScreensAt1440x900) {
  if (const char* userData = FreshProcessArgument()) LookAtTheScreens(userData, 1440, 900);
  home_game_host::RunInTheHomeGame("seats_1440");
}

TEST(ScreenOverlap, TheStationsScreensAt1024x768) {
  if (const char* userData = FreshProcessArgument()) LookAtTheScreens(userData, 1024, 768);
  home_game_host::RunInTheHomeGame("seats_1024");
}

TEST(ScreenOverlap, TheStationsScreensAt800x600) {
  if (const char* userData = FreshProcessArgument()) LookAtTheScreens(userData, 800, 600);
  home_game_host::RunInTheHomeGame("seats_800");
}

#endif

