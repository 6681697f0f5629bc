// The music director stepped as a state machine, through the audio engine: the player's situation
// picks a mood, whose voice plays and rises to the volume option at its own rate while the others
// fade; tracks follow one another; the jukebox waits while peace or tension is wanted; switching
// the music off stops the moods but not the intro.
#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <string>

#include "audio/audio_engine.h"
#include "game/effects/sound_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

enum Situation {
  kPodFar,
  kPodAtTensionDistance,
  kPodNoShips,
  kStation,
  kLiberationScreen,
  kBleeding,
  kGuardsAboard,
  kGuardsDown,
  kNoPlayer,
};
const char* Name(Situation s) {
  static const char* const names[] = {"pod far",  "pod at 50000",   "pod, no ships", "station", "liberation",
                                      "bleeding", "guards aboard", "guards down",   "no player"};
  return names[s];
}

enum Mood { kNone, kPeace, kTension, kStationMusic };

class MusicTest : public SoundTest {
 protected:
  MusicTest() {
    host_.SetRoomSpeed(60);
    Global(gv::DeveloperMode) = 0;
    Global(gv::DeveloperShortcut) = 0;
    menu_ = Make(oMenu);
    On(menu_->id, iv::Mode) = "";
    pod_ = Make(oPlayerShip);
    Global(gv::PlayerShip) = pod_->id;
    player_ = Make(oPlayer);
    On(player_->id, iv::Bleeding) = 0;
    ship_ = Make(oShip);
    On(ship_->id, iv::Station) = 0;
    station_ = Make(oShip);
    On(station_->id, iv::Station) = 1;
    guard_ = Make(oEnemy);
    On(ship_->id, iv::Contents)[0] = guard_->id;
    On(ship_->id, iv::ContentsCount) = 1;
    music_ = Make(oMusic);
    Run(qsl_Object_oMusic_Create_0, {}, music_);
  }

  void Put(Situation s) {
    Global(gv::Player) = s == kNoPlayer ? Value(oNoone) : Value(player_->id);
    On(player_->id, iv::Bleeding) = s == kBleeding ? 1 : 0;
    const bool inPod = s == kPodFar || s == kPodAtTensionDistance || s == kPodNoShips;
    On(player_->id, iv::Controlling) = inPod ? pod_->id : player_->id;
    On(pod_->id, iv::NearestShipDistance) = s == kPodFar ? 50001 : s == kPodAtTensionDistance ? 50000 : -1;
    Value parent = player_->id;
    if (s == kStation || s == kLiberationScreen) parent = station_->id;
    if (s == kGuardsAboard || s == kGuardsDown || s == kBleeding) parent = ship_->id;
    On(player_->id, iv::Parent) = parent;
    On(guard_->id, iv::State) = s == kGuardsDown ? "Unconscious" : "Idle";
    On(menu_->id, iv::Mode) = s == kLiberationScreen ? "Liberation" : "";
  }
  void Step(int steps = 1) {
    // The runner ticks the audio engine once a frame, which ends the voices stopped meanwhile.
    for (int i = 0; i < steps; ++i) {
      Run(qsl_Object_oMusic_Step_0, {}, music_);
      Audio_Tick();
    }
  }
  Value M(InstanceSlot slot) const { return On(music_->id, slot); }
  double Voice(Mood mood) const {
    switch (mood) {
      case kPeace: return M(iv::PeaceMusic).Real();
      case kTension: return M(iv::TensionMusic).Real();
      case kStationMusic: return M(iv::StationMusic).Real();
      default: return -4;
    }
  }
  double Level(Mood mood) const {
    switch (mood) {
      case kPeace: return M(iv::PeaceVolume).Real();
      case kTension: return M(iv::TensionVolume).Real();
      case kStationMusic: return M(iv::StationVolume).Real();
      default: return 0;
    }
  }

  CInstance *menu_, *pod_, *player_, *ship_, *station_, *guard_, *music_;
};

// One table of situations: the mood that plays after two seconds, at the full volume option, with
// the other moods silent; and the gain its voice has from its very first step.
TEST_F(MusicTest, EachSituationPlaysItsMood) {
  const struct {
    Situation situation;
    Mood mood;
    double firstStepGain;
  } cases[] = {
      {kPodFar, kPeace, 1.0 / 60 / 6},   {kPodAtTensionDistance, kNone, 0}, {kPodNoShips, kPeace, 1.0 / 60 / 6},
      {kStation, kStationMusic, 1.0 / 60 / 4}, {kLiberationScreen, kPeace, 1.0 / 60 / 6},
      {kBleeding, kTension, 0.1},        {kGuardsAboard, kTension, 0.1},    {kGuardsDown, kNone, 0},
      {kNoPlayer, kNone, 0},
  };
  for (const auto& c : cases) {
    Hush();
    Run(qsl_Object_oMusic_Create_0, {}, music_);
    Put(c.situation);
    Step();
    if (c.mood != kNone) {
      ASSERT_TRUE(Playing(Voice(c.mood))) << Name(c.situation);
      EXPECT_NEAR(GainOf(Voice(c.mood)), c.firstStepGain, 1e-6) << Name(c.situation);
    }
    Step(119);
    for (Mood m : {kPeace, kTension, kStationMusic}) {
      if (m == c.mood) {
        EXPECT_TRUE(Playing(Voice(m))) << Name(c.situation);
        EXPECT_NEAR(Level(m), 0.1, 1e-9) << Name(c.situation);
        EXPECT_NEAR(GainOf(Voice(m)), 0.1, 1e-6) << Name(c.situation);
      } else {
        EXPECT_FALSE(Playing(Voice(m))) << Name(c.situation) << " mood " << m;
        EXPECT_NEAR(Level(m), 0, 1e-10) << Name(c.situation) << " mood " << m;
      }
    }
  }
}

// Leaving the pod for a ship with guards: tension at once, peace fading out and its voice
// stopped once silent.
TEST_F(MusicTest, PeaceGivesWayToTensionAboard) {
  Put(kPodFar);
  Step(60);
  const double peace = Voice(kPeace);
  ASSERT_TRUE(Playing(peace));
  Put(kGuardsAboard);
  Step();
  EXPECT_NEAR(Level(kTension), 0.1, 1e-9);
  EXPECT_TRUE(Playing(Voice(kTension)));
  EXPECT_LT(Level(kPeace), 0.1);
  EXPECT_TRUE(Playing(peace));
  Step(30);
  EXPECT_NEAR(Level(kPeace), 0, 1e-10);
  EXPECT_FALSE(Playing(peace));
}

// Steps from nothing to the full volume option and back, by rate: peace rises at a sixth a real
// second, station music at a quarter, and every mood falls at a quarter.
TEST_F(MusicTest, FadesTakeTheirTimeAtEachVolume) {
  const struct {
    double volume;
    Situation situation;
    Mood mood;
    int riseSteps, fallSteps;
  } cases[] = {
      {0.1, kPodFar, kPeace, 36, 24},      {0.5, kPodFar, kPeace, 180, 120},
      {0.1, kStation, kStationMusic, 24, 24}, {0.5, kStation, kStationMusic, 120, 120},
      {0.1, kGuardsAboard, kTension, 1, 24},  {0.5, kGuardsAboard, kTension, 1, 120},
  };
  for (const auto& c : cases) {
    Hush();
    Run(qsl_Object_oMusic_Create_0, {}, music_);
    On(music_->id, iv::Volume) = c.volume;
    Put(c.situation);
    int steps = 0;
    while (Level(c.mood) < c.volume - 1e-9 && steps < 1000) {
      Step();
      ++steps;
    }
    EXPECT_NEAR(steps, c.riseSteps, 1) << c.volume << " " << Name(c.situation);
    Put(kNoPlayer);
    steps = 0;
    while (Level(c.mood) > 1e-10 && steps < 1000) {
      Step();
      ++steps;
    }
    EXPECT_NEAR(steps, c.fallSteps, 1) << c.volume << " " << Name(c.situation);
  }
}

// The first peace track is the one after the random start in list order; when it ends the next
// one follows.
TEST_F(MusicTest, PeaceTracksFollowTheRandomStartInListOrder) {
  const int32_t order[] = {mPeaceBrightColours, mPeaceGraviton,    mPeaceSpaceAwe,   mPeaceFullCycle,
                           mPeaceNeutralTwo,    mPeaceOtherPlaces, mPeaceOutofShape, mPeaceSonata};
  const int start = static_cast<int>(M(iv::PeaceIndex).Real());
  ASSERT_GE(start, 0);
  ASSERT_LE(start, 7);
  Put(kPodFar);
  Step();
  EXPECT_TRUE(Playing(order[(start + 1) % 8]));
  EXPECT_EQ(M(iv::PeaceIndex).Real(), (start + 1) % 8);
  Audio_StopSound(static_cast<int32_t>(Voice(kPeace)));
  Hush();
  Step();
  EXPECT_TRUE(Playing(order[(start + 2) % 8]));
  EXPECT_FALSE(Playing(order[(start + 1) % 8]));
}

// A jukebox request waits while peace or tension is signalled, then plays a playlist track at the
// volume option; the next request plays the following entry. Station music gives way meanwhile.
TEST_F(MusicTest, TheJukeboxWaitsWhilePeaceOrTensionIsWanted) {
  for (Situation busy : {kPodFar, kGuardsAboard}) {
    Hush();
    Run(qsl_Object_oMusic_Create_0, {}, music_);
    Put(busy);
    On(music_->id, iv::ChangeTrackSignal) = 1;
    Step(10);
    EXPECT_EQ(M(iv::ChangeTrackSignal).Real(), 1) << Name(busy);
    EXPECT_EQ(M(iv::PlaylistIndex).Real(), -1) << Name(busy);
    Put(kStation);
    Step();
    EXPECT_EQ(M(iv::ChangeTrackSignal).Real(), 0) << Name(busy);
    const double first = M(iv::PlaylistIndex).Real();
    ASSERT_GE(first, 0);
    ASSERT_LE(first, 15);
    const Value track = M(iv::PlaylistTracks)[first];
    EXPECT_TRUE(Playing(track.Real())) << Name(busy);
    EXPECT_NEAR(GainOf(M(iv::PlaylistMusic).Real()), 0.1, 1e-6);
    Step(60);
    EXPECT_NEAR(Level(kStationMusic), 0, 1e-10) << "a jukebox track holds station music back";
    On(music_->id, iv::ChangeTrackSignal) = 1;
    Step(4);
    EXPECT_EQ(M(iv::PlaylistIndex).Real(), std::fmod(first + 1, 16));
    EXPECT_TRUE(Playing(M(iv::PlaylistTracks)[std::fmod(first + 1, 16)].Real()));
    EXPECT_FALSE(Playing(track.Real()));
  }
  EXPECT_EQ(M(iv::PlaylistCount).Real(), 16);
  EXPECT_EQ(M(iv::PlaylistTracks)[15].Real(), mTensionDistance);
}

// Switched off, the moods and the jukebox stop every step; the intro plays on at the volume option.
TEST_F(MusicTest, SwitchedOffTheMoodsStopButTheIntroPlaysOn) {
  Put(kPodFar);
  Step(30);
  On(music_->id, iv::IntroSignal) = 1;
  Step();
  ASSERT_TRUE(Playing(mIntroMusic));
  EXPECT_NEAR(GainOf(M(iv::IntroMusic).Real()), 0.1, 1e-6) << "the intro starts at the volume option";
  const double peace = Voice(kPeace);
  On(music_->id, iv::Enabled) = 0;
  On(music_->id, iv::TensionSignal) = 1;
  Step(5);
  EXPECT_FALSE(Playing(peace));
  EXPECT_TRUE(Playing(mIntroMusic));
  EXPECT_EQ(M(iv::TensionSignal).Real(), 1) << "a signal waits while the music is off";
}

// While the intro plays the moods' signals are silenced.
TEST_F(MusicTest, TheIntroSilencesTheMoods) {
  Put(kGuardsAboard);
  On(music_->id, iv::IntroSignal) = 1;
  Step(10);
  EXPECT_TRUE(Playing(mIntroMusic));
  EXPECT_NEAR(Level(kTension), 0, 1e-10);
  EXPECT_FALSE(Playing(Voice(kTension)));
}

// The moods start at random among their tracks: peace at any of its eight, tension any of its
// five, each one a start index of the list's own range.
TEST_F(MusicTest, TheMoodsStartAnywhereInTheirLists) {
  std::set<double> peace, tension;
  for (int i = 0; i < 400; ++i) {
    Run(qsl_Object_oMusic_Create_0, {}, music_);
    peace.insert(On(music_->id, iv::PeaceIndex).Real());
    tension.insert(On(music_->id, iv::TensionIndex).Real());
  }
  EXPECT_EQ(peace, (std::set<double>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(tension, (std::set<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(On(music_->id, iv::PeaceCount).Real(), 8);
  EXPECT_EQ(On(music_->id, iv::TensionCount).Real(), 5);
}

}  // namespace

namespace {

// Every voice the director keeps takes its level in the very step that sets it, before the audio
// engine's next frame: no voice is faded by the engine on the way. Each mood rising and falling,
// the intro as the volume option moves, and a jukebox track fading out under tension.
TEST_F(MusicTest, EveryVoiceHasItsLevelWithinTheStepThatSetsIt) {
  auto stepUnticked = [this](const char* what, int steps) {
    for (int i = 0; i < steps; ++i) {
      Run(qsl_Object_oMusic_Step_0, {}, music_);
      for (Mood m : {kPeace, kTension, kStationMusic}) {
        if (Level(m) > 0 && Playing(Voice(m))) {
          EXPECT_NEAR(GainOf(Voice(m)), Level(m), 1e-6) << what << " step " << i << " mood " << m;
        }
      }
      Audio_Tick();
    }
  };
  for (Situation s : {kPodFar, kStation, kGuardsAboard}) {
    Hush();
    Run(qsl_Object_oMusic_Create_0, {}, music_);
    On(music_->id, iv::Volume) = 0.4;
    Put(s);
    stepUnticked(Name(s), 150);
    Put(kNoPlayer);
    stepUnticked(Name(s), 150);
  }

  Hush();
  Run(qsl_Object_oMusic_Create_0, {}, music_);
  Put(kNoPlayer);
  On(music_->id, iv::IntroSignal) = 1;
  Run(qsl_Object_oMusic_Step_0, {}, music_);
  ASSERT_TRUE(Playing(mIntroMusic));
  EXPECT_NEAR(GainOf(M(iv::IntroMusic).Real()), 0.1, 1e-6) << "the intro starts at the volume option";
  Audio_Tick();
  On(music_->id, iv::Volume) = 0.3;
  Run(qsl_Object_oMusic_Step_0, {}, music_);
  EXPECT_NEAR(GainOf(M(iv::IntroMusic).Real()), 0.3, 1e-6) << "the intro follows the volume option";
  Audio_Tick();

  Hush();
  Run(qsl_Object_oMusic_Create_0, {}, music_);
  Put(kStation);
  On(music_->id, iv::ChangeTrackSignal) = 1;
  Step();
  ASSERT_TRUE(Playing(M(iv::PlaylistMusic).Real()));
  Put(kGuardsAboard);
  int fading = 0;
  for (int i = 0; i < 40; ++i) {
    Run(qsl_Object_oMusic_Step_0, {}, music_);
    const double level = M(iv::JukeboxVolume).Real();
    if (level > 0 && Playing(M(iv::PlaylistMusic).Real())) {
      ++fading;
      EXPECT_NEAR(GainOf(M(iv::PlaylistMusic).Real()), level, 1e-6) << "jukebox step " << i;
    }
    Audio_Tick();
  }
  EXPECT_GT(fading, 10) << "the jukebox track fades out over steps";
  EXPECT_FALSE(Playing(M(iv::PlaylistMusic).Real())) << "and stops once silent";
}

}  // namespace
