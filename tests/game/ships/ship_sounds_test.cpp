// What the player hears of ships, mixed by the audio engine into its loopback output: a lost module
// sounds near and distant while the camera follows something aboard that ship, only distant
// otherwise; a door sounds only for a player aboard its ship; the engine loop and the thrust sound
// play while the player is aboard and stop when he leaves or the ship is destroyed. Each game sound
// is stood in for by a tone of its own frequency, so one mix tells which of them are playing.
//
// These tests open and close the audio engine, and run in a process of their own (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "audio/audio_engine.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/ships/flight_fixture.h"
#include "game/support/loopback_tones.h"
#include "platform/audio/audio.h"

using namespace game;

namespace ship_sounds_local {

// A whole number of periods of every tone below (periods of 100, 70, 50, 30, 25 and 20 samples),
// so that each tone's level is read without the others leaking into it.
constexpr int32_t kFrames = 4200;

// The faction's engine loop is whatever sound its art names; the tests name this one.
constexpr int32_t kEngineLoop = aShipClang;

using Tone = LoopbackTones::Tone;
// The near explosion loud and the distant one quiet, as the game's are.
const Tone kTones[] = {
    {aExplosion, "aExplosion", 441, 0.5},    {aDistantExplosion, "aDistantExplosion", 882, 0.1},
    {aDoorOpen, "aDoorOpen", 1764, 0.3},     {aDoorClose, "aDoorClose", 2205, 0.3},
    {kEngineLoop, "aEngineLoop", 630, 0.3},  {aThrustBig, "aThrustBig", 1470, 0.5},
};

// What one stretch of the mix holds: each tone's amplitude in the left channel, and the loudness
// of the whole.
struct Heard {
  std::map<int32_t, double> level;
  double rms = 0;
  double operator[](int32_t sound) const { return level.at(sound); }
};

// Heard well above the mixer's noise; heard not at all.
constexpr double kPresent = 0.01;
constexpr double kAbsent = 0.001;

class ShipSoundsTest : public FlightTest {
 protected:
  ShipSoundsTest() {
    HearSoundsForReal();
    tones_.emplace(std::vector<Tone>(std::begin(kTones), std::end(kTones)), 3);
  }
  // Lets the engine run its frames until every fade asked for has reached its level (a game frame
  // is a thirtieth of a second without a room; the longest fade here is 200 ms), mixes past the
  // short ramps of voices started or stopped, then listens to one stretch.
  static Heard Listen() {
    const std::vector<float> mix = LoopbackTones::Mix(10, kFrames);
    Heard heard;
    for (const Tone& t : kTones) heard.level[t.sound] = LoopbackTones::ToneLevel(mix, t.frequency);
    heard.rms = LoopbackTones::Rms(mix);
    return heard;
  }
  // Every voice stopped at once, and the mix past it.
  static void Hush() {
    Audio_StopAll(true);
    Listen();
  }

  // Made once the flight test hears sounds for real, which the tones' sound table then replaces.
  std::optional<LoopbackTones> tones_;
};

// The distant explosion always sounds; the near one joins it only while the camera follows
// something aboard the ship that lost the module, and the mix is then much louder.
TEST_F(ShipSoundsTest, AnExplosionSoundsNearAboardAndDistantElsewhere) {
  enum Followed { kAboard, kOtherShip, kNothing };
  const struct {
    Followed followed;
    bool near;
  } cases[] = {{kAboard, true}, {kOtherShip, false}, {kNothing, false}};
  std::map<bool, double> loudness;
  for (const auto& c : cases) {
    CInstance* other = ShipFromText({"M"});
    CInstance* ship = ShipFromText({"BMMM"});
    const Value followed = c.followed == kAboard      ? Value(Put(ship, oEnemy, 128, 128)->id)
                           : c.followed == kOtherShip ? Value(Put(other, oEnemy, 128, 128)->id)
                                                      : Value(oNoone);
    On(oCamera, iv::Object) = followed;
    Hush();
    ASSERT_LT(Listen().rms, kAbsent);
    Run(qsl_Script_DestroyModule, {Cell(0, 3)->id, "missile"});
    const Heard heard = Listen();
    EXPECT_GT(heard[aDistantExplosion], kPresent) << c.followed;
    if (c.near) {
      EXPECT_GT(heard[aExplosion], kPresent) << c.followed;
    } else {
      EXPECT_LT(heard[aExplosion], kAbsent) << c.followed;
    }
    EXPECT_LT(heard[aDoorOpen] + heard[kEngineLoop], kAbsent) << c.followed;
    loudness[c.near] = heard.rms;
  }
  // Both tones against the quiet one alone.
  EXPECT_GT(loudness[true], 3 * loudness[false]);
}

// Opening and closing are heard by a player aboard the door's ship; a player aboard another ship
// hears neither, and a door in its first step changes silently.
TEST_F(ShipSoundsTest, ADoorSoundsOnlyForThePlayerAboard) {
  const struct {
    bool playerAboard, justCreated, heard;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    CInstance* other = ShipFromText({"M"});
    CInstance* ship = ShipFromText({"M", "M"});
    CInstance* door = Put(ship, oDoor, 256, 128);
    On(door->id, iv::Open) = 0;
    On(door->id, iv::JustCreated) = c.justCreated ? 1 : 0;
    On(door->id, iv::MyImageAngle) = 0;
    PlayerAboard(c.playerAboard ? ship : other);
    for (const bool opening : {true, false}) {
      Hush();
      Run(qsl_Script_ToggleDoor, {door->id});
      ASSERT_EQ(On(door->id, iv::Open).Real(), opening ? 1 : 0);
      const Heard heard = Listen();
      const int32_t sound = opening ? aDoorOpen : aDoorClose, silent = opening ? aDoorClose : aDoorOpen;
      if (c.heard) {
        EXPECT_GT(heard[sound], kPresent) << c.playerAboard << c.justCreated << opening;
      } else {
        EXPECT_LT(heard[sound], kAbsent) << c.playerAboard << c.justCreated << opening;
      }
      EXPECT_LT(heard[silent], kAbsent) << c.playerAboard << c.justCreated << opening;
    }
  }
}

// The engine loops from the first step with the player aboard; the thrust sound plays while the
// ship thrusts, its level following the thrust (a change of 180 is half of full, 360 full), and
// stops in the first step without thrust. Leaving the ship silences both in the same step, and so
// does destroying it.
TEST_F(ShipSoundsTest, EngineAndThrustPlayWhileThePlayerIsAboard) {
  CInstance* ship = FlyingShip({"BEE"}, 1000, 1000);
  On(On(ship->id, iv::FactionObject), iv::EngineSound) = kEngineLoop;
  Hush();
  struct Stage {
    const char* what;
    double speedDesired;
    bool aboard, engine, thrust;
  };
  const Stage stages[] = {
      {"nobody aboard, thrusting", 180, false, false, false},
      {"aboard, half thrust", 180, true, true, true},
      {"aboard, full thrust", 400, true, true, true},
      {"aboard, no thrust", 0, true, true, false},
      {"aboard, thrusting again", 400, true, true, true},
      {"left the ship", 400, false, false, false},
      {"aboard again", 400, true, true, true},
  };
  CInstance* player = nullptr;
  std::map<double, double> thrustBySpeed;
  for (const Stage& s : stages) {
    if (s.aboard && !player) player = PlayerAboard(ship);
    if (player) On(player->id, iv::Parent) = s.aboard ? Value(ship->id) : Value(oNoone);
    On(ship->id, iv::xSpeed) = 0;
    On(ship->id, iv::ySpeed) = 0;
    On(ship->id, iv::xSpeedDesired) = s.speedDesired;
    const double engineVoice = Real(ship, iv::EngineSound), thrustVoice = Real(ship, iv::ThrustSound);
    StepShip(ship);
    const Heard heard = Listen();
    // A sound that ends is stopped in the engine, not only turned down to nothing.
    if (!s.engine && engineVoice != oNoone) {
      EXPECT_FALSE(Audio_IsPlaying(static_cast<int32_t>(engineVoice))) << s.what;
    }
    if (!s.thrust && thrustVoice != oNoone) {
      EXPECT_FALSE(Audio_IsPlaying(static_cast<int32_t>(thrustVoice))) << s.what;
    }
    if (s.engine) {
      EXPECT_GT(heard[kEngineLoop], kPresent) << s.what;
    } else {
      EXPECT_LT(heard[kEngineLoop], kAbsent) << s.what;
    }
    if (s.thrust) {
      EXPECT_GT(heard[aThrustBig], kPresent) << s.what;
      thrustBySpeed[s.speedDesired] = heard[aThrustBig];
    } else {
      EXPECT_LT(heard[aThrustBig], kAbsent) << s.what;
    }
  }
  EXPECT_NEAR(thrustBySpeed[180] / thrustBySpeed[400], 0.5, 0.05);
  // The ship is destroyed with the player aboard it: both stop with it.
  const double engineVoice = Real(ship, iv::EngineSound), thrustVoice = Real(ship, iv::ThrustSound);
  ASSERT_TRUE(Audio_IsPlaying(static_cast<int32_t>(engineVoice)));
  ASSERT_TRUE(Audio_IsPlaying(static_cast<int32_t>(thrustVoice)));
  Run(qsl_Script_RemoveFromParentsContents, {player->id});
  Run(qsl_Script_DestroyShip, {ship->id});
  const Heard heard = Listen();
  EXPECT_FALSE(Audio_IsPlaying(static_cast<int32_t>(engineVoice)));
  EXPECT_FALSE(Audio_IsPlaying(static_cast<int32_t>(thrustVoice)));
  EXPECT_LT(heard[kEngineLoop], kAbsent);
  EXPECT_LT(heard[aThrustBig], kAbsent);
}

}  // namespace ship_sounds_local
