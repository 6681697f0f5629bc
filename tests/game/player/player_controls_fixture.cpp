/*
 * Builds a playable scene once per test and gives the tests small levers on it: input, the
 * character's state, guards, items and positions. Input goes in two stages: Key and Button only
 * tell the host, and Frame then passes it to the controls' begin step, so a test calls Frame
 * before running a script through Do. Positions are given in ship coordinates and turned into room
 * coordinates by X and Y. All helpers share the ship, character, controls and cursor that the
 * constructor made, and changes stay until the test ends.
 */
#include "player_controls_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "game/controls/controls_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "object/instance_id_map.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/temp_folder.h"

using namespace game;

PlayerControlsTest::PlayerControlsTest() {
  // The bindings file has to be in the working directory before the create event of the controls
  // runs below.
  EXPECT_TRUE(WriteTestFile(std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt",
                            ControlsTest::ShippedDefaultsText()));
  // The aim and range sprites at their sizes, which the drawing scales its lines by.
  const struct {
    int32_t index, width, height, originX, originY;
  } sprites[] = {{sGunAim, 798, 2, 0, 1},        {sDashAim, 150, 26, 0, 13},       {sGunAimBounce, 256, 2, 0, 1},
                 {sCursorAttack, 32, 32, 16, 16}, {sRangeLimit, 64, 324, 52, 162}, {sRangeLimitSmall, 32, 162, 26, 81},
                 {sRangeRing, 512, 512, 256, 256}, {sPlayerIconBackground, 64, 64, 32, 32}};
  // The table is filled with empty sprites until the wanted index exists: with 5 entries and index
  // 7, three are added, for 5, 6 and 7. Only then can the sprite be fetched and given its size and
  // origin.
  for (const auto& s : sprites) {
    while (SpriteTable_Count() <= s.index) Sprite_CreateEmpty();
    CSprite* sprite = SpriteTable_Get(s.index);
    sprite->width = s.width, sprite->height = s.height, sprite->originX = s.originX, sprite->originY = s.originY;
  }
  Global(gv::NormalItemPickUpRange) = 64;
  Global(gv::TrailerMode) = 0;
  Global(gv::TimeScale) = 1;
  controls_ = Make(oControls);
  Run(qsl_Object_oControls_Create_0, {}, controls_);
  cursor_ = Make(oCursor);
  On(cursor_->id, bv::visible) = 1;
  On(menu_->id, iv::HUD) = 1;
  ship_ = GeneratedShip(2, 41);
  // The crew the ship was generated with would answer every search for a guard: the tests place
  // their own.
  for (const Value& m : Members(ship_)) {
    const int32_t object = ObjectOf(m);
    if (object != oEnemy && object != oObjectiveEnemy) continue;
    // Taken out of the ship's contents before being doomed, so the contents do not keep listing a
    // guard that is going away.
    Run(qsl_Script_RemoveFromParentsContents, {m});
    Doom(InstanceTable_Lookup(static_cast<int32_t>(m.Int())));
  }
  // The first module's position is the character's starting point, and stays in fore0_ and
  // starboard0_ for tests to place things relative to it.
  const Value first = Modules(ship_)[0];
  fore0_ = On(first, iv::Fore).Real();
  starboard0_ = On(first, iv::Starboard).Real();
  player_ = NewPerson(oPlayer, X(fore0_, starboard0_), Y(fore0_, starboard0_));
  id_ = player_->id;
  // The parent and the ship position are set before the character is added to the contents, the
  // same order GuardAt uses.
  On(id_, iv::Parent) = ship_->id;
  On(id_, iv::Fore) = fore0_;
  On(id_, iv::Starboard) = starboard0_;
  Run(qsl_Script_AddToParentsContents, {id_});
  Global(gv::Player) = id_;
  On(camera_->id, iv::Object) = id_;
  // The cursor starts 100 to the side of the character, so the aim has a length and a direction
  // from the first frame.
  CursorAt(On(id_, bv::x).Real() + 100, On(id_, bv::y).Real());
  Frame();
  // Calls and sounds of the set-up are dropped here, so a test counts only its own.
  Forget();
  EXPECT_TRUE(host_.Errors().Empty()) << "the set-up raised: " << host_.Errors().Last();
}

PlayerControlsTest::~PlayerControlsTest() = default;

void PlayerControlsTest::Frame() {
  host_.StartInputStep();
  Run(qsl_Object_oControls_Step_1, {}, controls_);
}

void PlayerControlsTest::Key(int32_t key, bool down) {
  if (down) host_.KeyDown(key);
  else host_.KeyUp(key);
}

void PlayerControlsTest::Button(int32_t button, bool down) {
  if (down) host_.MouseDown(button);
  else host_.MouseUp(button);
}

// Two frames are needed: the first sees the keys go up and marks them released, the second clears
// that mark.
void PlayerControlsTest::ReleaseAll() {
  for (int32_t k : {kUse, kLoot, kRight, kLeft, kDown, kUp, kThrow, kSlowMo}) host_.KeyUp(k);
  for (int32_t k = kItem1; k < kItem1 + 9; ++k) host_.KeyUp(k);
  for (int32_t b : {kAttack, kSecondary, kPathfind}) host_.MouseUp(b);
  Frame();
  Frame();
}

void PlayerControlsTest::CursorAt(double x, double y) {
  On(cursor_->id, bv::x) = x;
  On(cursor_->id, bv::y) = y;
}

// State and NewState agree, so no change is pending, and a differing PreviousState is what makes
// this the entering step. Entering "Floating" gives a previous state of "Free"; entering "Free"
// itself would then look like staying, so "Resting" is used instead.
void PlayerControlsTest::InState(const char* state, bool entering) {
  On(id_, iv::State) = state;
  On(id_, iv::NewState) = state;
  On(id_, iv::PreviousState) = entering ? "Free" : state;
  if (entering && std::string(state) == "Free") On(id_, iv::PreviousState) = "Resting";
}

Value PlayerControlsTest::Do(ScriptFunction f, std::initializer_list<Value> args) { return Run(f, args, player_); }

std::string PlayerControlsTest::Requested() const { return On(id_, iv::NewState).Text(); }
double PlayerControlsTest::Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
double PlayerControlsTest::Get(BuiltinVar slot) const { return On(id_, slot).Real(); }
Value PlayerControlsTest::V(InstanceSlot slot) const { return On(id_, slot); }

void PlayerControlsTest::Forget() {
  ModulesShipTest::ForgetCalls();
  sounds_.Clear();
}

Value PlayerControlsTest::GuardAt(double fore, double starboard, const char* state) {
  CInstance* guard = Make(oEnemy, static_cast<float>(X(fore, starboard)), static_cast<float>(Y(fore, starboard)));
  Value id = guard->id;
  On(id, iv::Parent) = ship_->id;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  On(id, iv::State) = state;
  On(id, iv::NewState) = state;
  On(id, iv::Name) = "Guard " + std::to_string(guard->id);
  // No kit and no hit yet, as a guard's creation leaves it.
  for (int k = 0; k < 14; ++k) On(id, iv::Kit)[k] = 0;
  On(id, iv::Hacked) = 0;
  On(id, iv::DamageSignal) = 0;
  On(id, iv::DamageMask) = 0;
  // The heat sensor's ring as the creation sizes it, drawn only when the guard has the kit.
  On(id, iv::HeatSensorRange) = 130;
  // The ring's diameter, 260, over 509 gives a scale of about 0.51; it has to change along with
  // the range above.
  On(id, iv::HeatSensorSpriteScale) = 130.0 * 2 / 509;
  On(id, iv::HeatSensorOn) = 0;
  Run(qsl_Script_AddToParentsContents, {id});
  return id;
}

Value PlayerControlsTest::ItemInSlot(int32_t objectIndex, int slot) {
  CInstance* item = Spawn(objectIndex);  // made by its creation, as the game makes items
  Value id = item->id;
  On(id, iv::Owner) = id_;
  On(id, iv::SecondsUntilReady) = 0;
  On(id, iv::AimMode) = 0;
  On(id, iv::Activate) = 0;
  On(id_, iv::Inventory)[slot] = id;
  // The count only grows: slot 3 with a count of 1 makes it 4, while a lower slot leaves it alone.
  // Slots skipped on the way are not filled here.
  if (!(On(id_, iv::InventoryCount) > slot)) On(id_, iv::InventoryCount) = slot + 1;
  return id;
}

double PlayerControlsTest::X(double fore, double starboard) {
  return Run(qsl_Script_GetX, {fore, starboard, ship_->id}).Real();
}
double PlayerControlsTest::Y(double fore, double starboard) {
  return Run(qsl_Script_GetY, {fore, starboard, ship_->id}).Real();
}

// Ship and room position are written together so they agree; the parent is not touched, so the
// character should still be aboard ship_.
void PlayerControlsTest::PlaceAt(double fore, double starboard) {
  On(id_, iv::Fore) = fore;
  On(id_, iv::Starboard) = starboard;
  On(id_, bv::x) = X(fore, starboard);
  On(id_, bv::y) = Y(fore, starboard);
}

bool PlayerControlsTest::Floor(double fore, double starboard) {
  return !(Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship_->id}) > 0.5);
}

// Tries the modules' positions in pairs and gives the first that fits. When none does, it returns
// false and leaves the four outputs unwritten, so the result must be checked before they are used.
bool PlayerControlsTest::WallBetween(double* f0, double* s0, double* f1, double* s1) {
  const std::vector<Value> modules = Modules(ship_);
  for (const Value& a : modules)
    for (const Value& b : modules) {
      const double fa = On(a, iv::Fore).Real(), sa = On(a, iv::Starboard).Real();
      const double fb = On(b, iv::Fore).Real(), sb = On(b, iv::Starboard).Real();
      const double d = std::hypot(fb - fa, sb - sa);
      // The lower limit drops a module paired with itself. Offsets of 240 and 180 make a distance
      // of 300, which passes; 300 and 400 make 500, which is too far.
      if (d < 1 || d > 400 || !Floor(fa, sa) || !Floor(fb, sb)) continue;
      if (LineClear(ship_, fa, sa, fb, sb, 1)) continue;
      *f0 = fa, *s0 = sa, *f1 = fb, *s1 = sb;
      return true;
    }
  return false;
}
