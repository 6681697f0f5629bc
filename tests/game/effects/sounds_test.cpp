// The one-shot sound scripts and the pod's engine loops, heard through the audio engine: the
// controller applies the largest gain asked for since its last step and then forgets it; stopping
// every sound starts both loops again; a sentry's shot is heard only aboard its ship; a plain
// one-shot may take a busy loop's voice, a sound at a set volume and pitch never; a loop that lost
// its voice is started again at the next step.
#include <gtest/gtest.h>

#include "audio/audio_engine.h"
#include "game/effects/sound_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class LoopingSoundsTest : public SoundTest {
 protected:
  LoopingSoundsTest() {
    controller_ = Make(oLoopingSounds);
    Run(qsl_Object_oLoopingSounds_Create_0, {}, controller_);
  }
  void ControllerStep() { Run(qsl_Object_oLoopingSounds_Step_0, {}, controller_); }
  Value Thrust() const { return On(controller_->id, iv::ThrustSound); }
  Value Cooling() const { return On(controller_->id, iv::CoolingSound); }

  CInstance* controller_;
};

TEST_F(LoopingSoundsTest, BothLoopsStartSilentAndKeepPlaying) {
  ASSERT_TRUE(Playing(Thrust().Real()));
  ASSERT_TRUE(Playing(Cooling().Real()));
  EXPECT_NE(Thrust().Real(), Cooling().Real());
  EXPECT_EQ(GainOf(Thrust().Real()), 0);
  EXPECT_EQ(GainOf(Cooling().Real()), 0);
  EXPECT_LT(Listen(aThrustSoft).level, 0.001);
}

// The requests of one step against the gain the controller's next step applies; a step without
// a request applies 0.
TEST_F(LoopingSoundsTest, TheLargestRequestOfAStepIsApplied) {
  const struct {
    std::vector<double> requests;
    double applied;
  } cases[] = {
      {{}, 0},         {{0.3, 0.7}, 0.7},   {{0.7, 0.3}, 0.7}, {{0}, 0},   {{-0.5}, 0},
      {{1e-11}, 0},    {{1e-10}, 0},        {{0.5}, 0.5},      {{0.4, 0.4 + 1e-11}, 0.4},
  };
  for (const auto& c : cases) {
    for (double r : c.requests) {
      Run(qsl_Script_SetThrustVolume, {r});
      Run(qsl_Script_SetCoolingVolume, {r / 2});
    }
    ControllerStep();
    EXPECT_NEAR(GainOf(Thrust().Real()), c.applied, 1e-6) << c.requests.size();
    EXPECT_NEAR(GainOf(Cooling().Real()), c.applied / 2, 1e-6) << c.requests.size();
    EXPECT_GE(On(controller_->id, iv::ThrustVolume).Real(), 0);
    EXPECT_EQ(On(controller_->id, iv::ThrustVolume).Real(), 0) << "requests are forgotten once applied";
  }
  // Nobody asked after the last step: silent again at once.
  Run(qsl_Script_SetThrustVolume, {0.9});
  ControllerStep();
  EXPECT_NEAR(GainOf(Thrust().Real()), 0.9, 1e-6);
  ControllerStep();
  EXPECT_EQ(GainOf(Thrust().Real()), 0);
}

// The thrust loop is heard at the gain asked for, and not at all without a request.
TEST_F(LoopingSoundsTest, TheThrustLoopIsHeardWhileAsked) {
  Run(qsl_Script_SetThrustVolume, {1});
  ControllerStep();
  const double loud = Listen(aThrustSoft).level;
  EXPECT_GT(loud, 0.1);
  ControllerStep();
  EXPECT_LT(Listen(aThrustSoft).level, 0.001);
  EXPECT_LT(Listen(aCooling).level, 0.001);
}

// Stopping everything mid-step: other sounds end, both loops play again on new voices at gain 0,
// requests made before are dropped and later ones apply at the next step.
TEST_F(LoopingSoundsTest, StoppingEverySoundRestartsBothLoops) {
  Run(qsl_Script_PlaySound, {aDoorOpen});
  ASSERT_TRUE(Playing(aDoorOpen));
  const double thrustBefore = Thrust().Real(), coolingBefore = Cooling().Real();
  Run(qsl_Script_SetThrustVolume, {0.8});
  Run(qsl_Script_SetCoolingVolume, {0.8});
  Run(qsl_Script_StopAllSounds);
  for (int frame = 0; frame < 4; ++frame) Audio_Tick();
  EXPECT_FALSE(Playing(aDoorOpen));
  EXPECT_FALSE(Playing(thrustBefore));
  EXPECT_FALSE(Playing(coolingBefore));
  ASSERT_TRUE(Playing(Thrust().Real()));
  ASSERT_TRUE(Playing(Cooling().Real()));
  EXPECT_NE(Thrust().Real(), thrustBefore);
  EXPECT_NE(Cooling().Real(), coolingBefore);
  EXPECT_EQ(GainOf(Thrust().Real()), 0);
  Run(qsl_Script_SetCoolingVolume, {0.25});
  ControllerStep();
  EXPECT_EQ(GainOf(Thrust().Real()), 0);
  EXPECT_NEAR(GainOf(Cooling().Real()), 0.25, 1e-6);
}

// A sentry's shot is heard by a player aboard that ship only.
TEST_F(LoopingSoundsTest, ASoundAboardPlaysOnlyForThePlayerAboardThatShip) {
  CInstance* ship = Make(oShip);
  CInstance* other = Make(oShip);
  CInstance* player = Make(oPlayer);
  enum Where { kAboard, kOtherShip, kInSpace, kNoPlayer };
  for (Where where : {kAboard, kOtherShip, kInSpace, kNoPlayer}) {
    Hush();
    Global(gv::Player) = where == kNoPlayer ? Value(oNoone) : Value(player->id);
    On(player->id, iv::Parent) = where == kAboard ? ship->id : where == kOtherShip ? other->id : player->id;
    Run(qsl_Script_PlaySoundAboard, {aSentryShot, ship->id});
    EXPECT_EQ(Playing(aSentryShot), where == kAboard) << where;
  }
}

TEST_F(LoopingSoundsTest, ASoundAtAVolumeAndPitchTakesThem) {
  Run(qsl_Script_PlaySoundAtVolumeAndPitch, {aGunshotPunchy, 0.3, 0.5});
  const CAudioVoice* voice = nullptr;
  for (int32_t id = Thrust().Real() + 1; id < Thrust().Real() + 10 && voice == nullptr; ++id) {
    const CAudioVoice* v = Audio_FindVoice(id);
    if (v != nullptr && v->soundId == aGunshotPunchy) voice = v;
  }
  ASSERT_NE(voice, nullptr);
  EXPECT_NEAR(voice->gain, 0.3, 1e-6);
  EXPECT_NEAR(voice->pitch, 0.5, 1e-6);
  EXPECT_EQ(voice->priority, 1);
}

// With every voice busy: a plain one-shot takes the voice of a loop, a sound at a volume and
// pitch takes none; the loop that lost its voice plays again after the controller's next step
// once a voice is free.
TEST_F(LoopingSoundsTest, WithEveryVoiceBusyOnlyAPlainOneShotTakesALoopsVoice) {
  Audio_ChannelNum(4);
  Run(qsl_Object_oLoopingSounds_Create_0, {}, controller_);
  ASSERT_EQ(VoiceCount(), 4);
  Run(qsl_Script_PlaySound, {aDoorOpen});
  Run(qsl_Script_PlaySound, {aDoorClose});
  ASSERT_TRUE(Playing(Thrust().Real()) && Playing(Cooling().Real()));

  Run(qsl_Script_PlaySoundAtVolumeAndPitch, {aGunshotPunchy, 1, 1});
  EXPECT_FALSE(Playing(aGunshotPunchy));
  EXPECT_TRUE(Playing(Thrust().Real()) && Playing(Cooling().Real()));

  Run(qsl_Script_PlaySound, {aLootBoxOpen});
  EXPECT_TRUE(Playing(aLootBoxOpen));
  EXPECT_FALSE(Playing(Thrust().Real()) && Playing(Cooling().Real())) << "one loop gave up its voice";

  // The one-shots end; the lost loop comes back at the next step, at the gain asked for.
  Audio_StopSound(aDoorOpen);
  Audio_StopSound(aDoorClose);
  Run(qsl_Script_SetThrustVolume, {0.6});
  Run(qsl_Script_SetCoolingVolume, {0.6});
  ControllerStep();
  EXPECT_TRUE(Playing(aThrustSoft));
  EXPECT_TRUE(Playing(aCooling));
  EXPECT_NEAR(GainOf(Thrust().Real()), 0.6, 1e-6);
  EXPECT_NEAR(GainOf(Cooling().Real()), 0.6, 1e-6);
}

// Loops that could not start at all (every voice held by plain one-shots) start at the first
// step with a voice free.
TEST_F(LoopingSoundsTest, LoopsThatFailedToStartStartLater) {
  Audio_ChannelNum(4);
  for (int32_t s : {aDoorOpen, aDoorClose, aLootBoxOpen, aSteal}) Run(qsl_Script_PlaySound, {s});
  Run(qsl_Object_oLoopingSounds_Create_0, {}, controller_);
  EXPECT_EQ(Thrust().Real(), -1);
  EXPECT_EQ(Cooling().Real(), -1);
  ControllerStep();
  EXPECT_FALSE(Playing(aThrustSoft));
  Audio_StopSound(aDoorOpen);
  Audio_StopSound(aDoorClose);
  Run(qsl_Script_SetThrustVolume, {0.5});
  ControllerStep();
  EXPECT_TRUE(Playing(aThrustSoft));
  EXPECT_TRUE(Playing(aCooling));
  EXPECT_NEAR(GainOf(Thrust().Real()), 0.5, 1e-6);
  EXPECT_GT(Listen(aThrustSoft).level, 0.05);
}

// A plain one-shot plays at priority 2, above the loops' 1.
TEST_F(LoopingSoundsTest, APlainOneShotPlaysAtPriorityTwo) {
  Run(qsl_Script_PlaySound, {aDoorOpen});
  const CAudioVoice* voice = nullptr;
  for (int32_t id = Thrust().Real() + 1; id < Thrust().Real() + 10 && voice == nullptr; ++id) {
    const CAudioVoice* v = Audio_FindVoice(id);
    if (v != nullptr && v->soundId == aDoorOpen) voice = v;
  }
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->priority, 2);
  const CAudioVoice* loop = Audio_FindVoice(static_cast<int32_t>(Thrust().Real()));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->priority, 1);
}

}  // namespace
