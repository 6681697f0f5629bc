// Doors: the toggle keeps the grid strip, depth, log and breach request in step and sounds only
// for a player aboard; opening, closing and locking, the countdowns, the animation; people opening
// doors by walking up to them, the player only with a keycard for the door's ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace {

// Starts each test from one open, unlocked door between two modules, standing on a free strip of
// the collision grid. The door's fields are written by hand, so a test can change one and call a
// script directly without running the door's own steps.
class DamageDoorsTest : public DamageTest {
 protected:
  DamageDoorsTest() {
    Global(gv::TimeScale) = 1;
    // Two modules of 256 pixels in a column put their shared wall at fore 256, and 128 is the
    // middle of the ship's width.
    ship_ = ShipFromText({"M", "M"});
    // A door in the fore wall of the aft module, across the ship.
    door_ = Door(ship_, 256, 128, 0);
  }
  // A countdown of -1 means that none is running, and Open = 1 agrees with a grid in which nothing
  // has blocked the strip yet. Fore and starboard are measured in the given ship, so doors in two
  // ships can have equal coordinates.
  CInstance* Door(CInstance* ship, double fore, double starboard, double angle) {
    CInstance* door = Put(ship, oDoor, fore, starboard);
    Value id = door->id;
    On(id, iv::Open) = 1;
    On(id, iv::Activate) = 0;
    On(id, iv::JustCreated) = 0;
    On(id, iv::MyImageAngle) = angle;
    On(id, iv::Security) = 0;
    On(id, iv::SensorRange) = 48;
    On(id, iv::OriginalShip) = ship->id;
    On(id, iv::OpenSignal) = 0;
    On(id, iv::UseHandle) = oNoone;
    On(id, iv::SecondsUntilClosing) = -1;
    On(id, iv::NeedsToClose) = 0;
    return door;
  }
  // Looks at two opposite corners of the strip. The door at 256, 128 covers fore 255 to 257 and
  // starboard 112 to 144; divided by 32 that is cells 7 to 8 by 3 to 4.
  bool StripBlocked() const {
    return Blocked(ship_, iv::CollisionGrid, 7, 3) && Blocked(ship_, iv::CollisionGrid, 8, 4);
  }
  // Gives an empty text while nothing is logged, so that index -1 is never read.
  std::string LastLogLine() const {
    const double n = Real(ship_, iv::DoorLogCount);
    return n > 0 ? On(ship_->id, iv::DoorLog)[n - 1].Text() : "";
  }
  int Count(int32_t sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
  // The newest player becomes the global one. An earlier player stays in the world unless the test
  // destroys it.
  CInstance* PlayerAboard(CInstance* ship, double fore, double starboard) {
    CInstance* player = Put(ship, oPlayer, fore, starboard);
    Global(gv::Player) = player->id;
    On(player->id, iv::MyPath) = -4;
    // Made without its create event: it owns nothing its destroy event would walk.
    for (InstanceSlot count : {iv::InventoryCount, iv::PassiveInventoryCount, iv::StashCount}) On(player->id, count) = 0;
    return player;
  }
  CInstance* ship_;
  CInstance* door_;
};

TEST_F(DamageDoorsTest, TheToggleKeepsGridDepthLogAndBreachCheckInStep) {
  PlayerAboard(ship_, 128, 128);
  On(ship_->id, iv::FramesUntilBreachCheck) = -1;
  On(door_->id, iv::Activate) = 1;
  // The strip must be free beforehand, or finding it blocked later would not show that the toggle
  // did it.
  ASSERT_FALSE(StripBlocked());
  Run(qsl_Script_ToggleDoor, {door_->id});
  EXPECT_EQ(Real(door_, iv::Open), 0);
  EXPECT_TRUE(StripBlocked());
  EXPECT_EQ(Real(door_, bv::depth), -20);
  EXPECT_EQ(Count(aDoorClose), 1);
  EXPECT_EQ(LastLogLine(), "Door toggled to open = 0, adding to collision grid");
  // With no check pending (-1), the toggle sets one for the next frame.
  EXPECT_EQ(Real(ship_, iv::FramesUntilBreachCheck), 1);
  EXPECT_EQ(Real(door_, iv::Activate), 0);
  // A pending check is not put off by a second request.
  On(ship_->id, iv::FramesUntilBreachCheck) = 0;
  Run(qsl_Script_ToggleDoor, {door_->id});
  EXPECT_EQ(Real(door_, iv::Open), 1);
  EXPECT_FALSE(StripBlocked());
  EXPECT_EQ(Real(door_, bv::depth), -10);
  EXPECT_EQ(Count(aDoorOpen), 1);
  // The words after the comma are the same in both directions; the number tells an opening from a
  // closing.
  EXPECT_EQ(LastLogLine(), "Door toggled to open = 1, adding to collision grid");
  EXPECT_EQ(Real(ship_, iv::FramesUntilBreachCheck), 0);
}

// The door is toggled once per case and so goes shut, open, shut. The test counts sounds without
// asking which one was played, and the log must gain its line even when the door is silent.
TEST_F(DamageDoorsTest, TheDoorSoundsOnlyForThePlayerAboardAfterItsFirstStep) {
  CInstance* other = ShipFromText({"M"});
  struct Case {
    bool aboard;
    double justCreated;
    int sounds;
  };
  const Case cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 0}};
  for (const Case& c : cases) {
    PlayerAboard(c.aboard ? ship_ : other, 128, 128);
    On(door_->id, iv::JustCreated) = c.justCreated;
    sounds.clear();
    const double lines = Real(ship_, iv::DoorLogCount);
    Run(qsl_Script_ToggleDoor, {door_->id});
    EXPECT_EQ(static_cast<int>(sounds.size()), c.sounds) << c.aboard << " " << c.justCreated;
    EXPECT_EQ(Real(ship_, iv::DoorLogCount), lines + 1);
  }
}

// The length of the log serves as a count of real toggles: a request that changes nothing must add
// no line.
TEST_F(DamageDoorsTest, OpeningAnOpenDoorOrClosingAClosedOneDoesNothing) {
  Run(qsl_Script_OpenDoor, {door_->id});
  EXPECT_EQ(Real(ship_, iv::DoorLogCount), 0);
  Run(qsl_Script_CloseDoor, {door_->id});
  EXPECT_EQ(Real(door_, iv::Open), 0);
  Run(qsl_Script_CloseDoor, {door_->id});
  EXPECT_EQ(Real(ship_, iv::DoorLogCount), 1);
  Run(qsl_Script_OpenDoor, {door_->id});
  EXPECT_EQ(Real(door_, iv::Open), 1);
  // Locking sets the level and shuts an open door; a shut one only takes the level.
  Run(qsl_Script_LockDoor, {door_->id, 3});
  EXPECT_EQ(Real(door_, iv::Security), 3);
  EXPECT_EQ(Real(door_, iv::Open), 0);
  Run(qsl_Script_LockDoor, {door_->id, 4});
  EXPECT_EQ(Real(door_, iv::Security), 4);
  EXPECT_EQ(Real(door_, iv::Open), 0);
  // The three lines come from the first closing, the reopening, and the lock at level 3 that shut
  // the door. The lock at level 4 found it shut already.
  EXPECT_EQ(Real(ship_, iv::DoorLogCount), 3);
}

// Left and Right are measured along the ship, Top and Bottom across it. Around the centre 256, 128
// the strip reaches 1 pixel one way and 16 the other: 255 to 257 by 112 to 144 at angle 0, 240 to
// 272 by 127 to 129 at angle 90. The 45 case pins the choice for an angle that is neither: it is
// laid like a side door.
TEST_F(DamageDoorsTest, TheStripLiesAcrossForAForeOrAftDoorAndAlongForASideDoor) {
  struct Case {
    double angle;
    double left, right, top, bottom;
  };
  const Case cases[] = {{0, 255, 257, 112, 144},  {180, 255, 257, 112, 144}, {90, 240, 272, 127, 129},
                        {270, 240, 272, 127, 129}, {45, 240, 272, 127, 129}};
  for (const Case& c : cases) {
    On(door_->id, iv::MyImageAngle) = c.angle;
    Run(qsl_Script_AddDoorToCollisionGrid, {}, door_);
    EXPECT_EQ(Real(door_, iv::Left), c.left) << c.angle;
    EXPECT_EQ(Real(door_, iv::Right), c.right) << c.angle;
    EXPECT_EQ(Real(door_, iv::Top), c.top) << c.angle;
    EXPECT_EQ(Real(door_, iv::Bottom), c.bottom) << c.angle;
  }
}

// A limit of 3 seconds starts a countdown where none runs (-1) and cuts 5 down to 3, but leaves 2
// and 0 alone. The value -1 therefore has to be told apart from a short countdown, or a plain
// minimum would keep it.
TEST_F(DamageDoorsTest, CountdownsAreNeverLengthened) {
  const double cases[][2] = {{-1, 3}, {5, 3}, {2, 2}, {0, 0}};
  for (const auto& c : cases) {
    On(door_->id, iv::SecondsUntilClosing) = c[0];
    Run(qsl_Script_CloseDoorNoLaterThan, {door_->id, 3});
    EXPECT_EQ(Real(door_, iv::SecondsUntilClosing), c[1]) << c[0];
  }
  // A breach asks an open door to close at once; a shut door is left as it is.
  Run(qsl_Script_CloseDoorAfterBreachDelay, {door_->id});
  EXPECT_EQ(Real(door_, iv::NeedsToClose), 1);
  EXPECT_EQ(Real(door_, iv::SecondsUntilClosing), 0);
  On(door_->id, iv::Open) = 0;
  On(door_->id, iv::NeedsToClose) = 0;
  On(door_->id, iv::SecondsUntilClosing) = -1;
  Run(qsl_Script_CloseDoorAfterBreachDelay, {door_->id});
  EXPECT_EQ(Real(door_, iv::NeedsToClose), 0);
  EXPECT_EQ(Real(door_, iv::SecondsUntilClosing), -1);
}

// The last step is cut short instead of passing the target: 6.5 + 1 gives 7, not 7.5, and 1.5 - 2
// gives 0, not -0.5. The repeated last value checks that a further call stays there. All the
// values are halves, which a double holds exactly, so equality is fair.
TEST_F(DamageDoorsTest, TheImageMovesTowardItsFrameByTheSpeedAndStopsOnIt) {
  struct Case {
    double from, target, speed;
    std::vector<double> frames;
  };
  const Case cases[] = {{5.5, 7, 1, {6.5, 7, 7}}, {7.5, 0, 2, {5.5, 3.5, 1.5, 0, 0}}};
  for (const Case& c : cases) {
    On(door_->id, bv::image_index) = c.from;
    for (double expected : c.frames) {
      Run(qsl_Script_ProgressImageIndex, {c.target, c.speed}, door_);
      EXPECT_EQ(Real(door_, bv::image_index), expected) << c.from;
    }
  }
}

TEST_F(DamageDoorsTest, TheDoorLogKeepsItsLast64Lines) {
  for (int i = 0; i < 70; ++i) Run(qsl_Script_ToggleDoor, {door_->id});
  // The six oldest lines have been dropped and the newest sits at index 63, so the line before it
  // is read at index 62 below.
  EXPECT_EQ(Real(ship_, iv::DoorLogCount), 64);
  // 70 toggles from open end open: the last line says so, the one before it says shut.
  EXPECT_EQ(LastLogLine(), "Door toggled to open = 1, adding to collision grid");
  EXPECT_EQ(On(ship_->id, iv::DoorLog)[62].Text(), "Door toggled to open = 0, adding to collision grid");
}

// The range of 48 is a square with its edge included: 48 away opens, 49 does not. A keycard needs
// the door's level of 3 or more and must belong to the door's ship.
TEST_F(DamageDoorsTest, PeopleOpenDoorsWithinTheSquareAndThePlayerOnlyWithTheKeycard) {
  On(door_->id, iv::Security) = 3;
  CInstance* other = ShipFromText({"M"});
  CInstance* foreign = Door(other, 256, 128, 0);
  // The guard is 48 off on both axes, about 68 in a straight line, so a round range would miss it.
  // It holds no keycard, yet opens a door of level 3.
  CInstance* guard = Put(ship_, oEnemy, 256 + 48, 128 - 48);  // a corner of the square
  Run(qsl_Script_AutoOpenDoors, {}, guard);
  EXPECT_EQ(Real(door_, iv::OpenSignal), 1);
  // This door has the same coordinates but belongs to another ship, so position alone must not
  // open it.
  EXPECT_EQ(Real(foreign, iv::OpenSignal), 0);
  struct Case {
    double fore, starboard, keycard;
    int32_t keycardShip;
    double signal;
  };
  const Case cases[] = {
      {256 + 48, 128, 3, 0, 1},  {256 + 49, 128, 3, 0, 0}, {256, 128 + 49, 3, 0, 0},
      {256, 128, 2, 0, 0},       {256, 128, 4, 0, 1},      {256, 128, 3, 1, 0},
  };
  for (const Case& c : cases) {
    // Both signals are cleared for each case, since nothing else here would take back what the
    // previous case raised.
    On(door_->id, iv::OpenSignal) = 0;
    On(oTime, iv::SecurityPulseSignal) = 0;
    CInstance* player = PlayerAboard(ship_, c.fore, c.starboard);
    GivePlayerKeycard(c.keycardShip ? other->id : ship_->id, c.keycard);
    Run(qsl_Script_AutoOpenDoors, {}, player);
    EXPECT_EQ(Real(door_, iv::OpenSignal), c.signal) << c.fore << " " << c.starboard << " " << c.keycard;
    // A refusal is a door within reach that stays shut; only then do the badges pulse. The offsets
    // need no absolute value because the cases step only fore and starboard.
    const bool refused = c.signal == 0 && c.fore - 256 <= 48 && c.starboard - 128 <= 48;
    EXPECT_EQ(On(oTime, iv::SecurityPulseSignal).Real(), refused ? 1 : 0) << c.fore << " " << c.keycard;
    if (refused) {
      EXPECT_EQ(On(oTime, iv::SecurityLevelToPulse).Real(), 3);
    }
    // The player is removed so that the next case starts with a new one and its own keycard.
    Run(qsl_Script_DestroyContents, {player->id});
  }
}

// The bonus is added to 1 for the level that pulses, so 0.4 gives 1.4. Any other level keeps 1,
// and so does the pulsing one when the bonus is 0.
TEST_F(DamageDoorsTest, OnlyThePulsingLevelsBadgesGrow) {
  On(oTime, iv::SecurityLevelToPulse) = 3;
  On(oTime, iv::SecurityScaleBonus) = 0.4;
  EXPECT_DOUBLE_EQ(Run(qsl_Script_ScaleMultiplierForSecurityLevel, {3}).Real(), 1.4);
  EXPECT_EQ(Run(qsl_Script_ScaleMultiplierForSecurityLevel, {2}).Real(), 1);
  On(oTime, iv::SecurityScaleBonus) = 0;
  EXPECT_EQ(Run(qsl_Script_ScaleMultiplierForSecurityLevel, {3}).Real(), 1);
}

}  // namespace
