// Guards told by others: noise sends them to a point (the bridge's guard sounds the alarm), a quiet
// noise distracts them, a responding guard recruits calm guards in sight, and the alarm count
// raises the ship's alarm. Every radius is strict, and only the people the ship's contents grid
// lists near the point are reached.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "guard_fixture.h"

using namespace game;

namespace {

// Each test places its people, refreshes the ship's contents grid, runs one alert script and then
// reads the slots that script left on each guard. The refresh has to come after the placing, since
// a guard added later is not reached.
class GuardAlertsTest : public GuardTest {
 protected:
  // Both state slots get the same text, so a script that reads either one finds the guard in that
  // state.
  CInstance* At(double fore, double starboard, const char* state = "Sentry") {
    CInstance* g = Guard(open_, fore, starboard);
    On(g->id, iv::State) = state;
    On(g->id, iv::NewState) = state;
    return g;
  }
  static double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
  static std::string Text(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Text(); }
};

TEST_F(GuardAlertsTest, ANoiseAlertsTheGuardsStrictlyWithinItsRadius) {
  // The noise is at (100, 112) with radius 100: this guard is 99 pixels away and is reached, while
  // the next is 212 - 112 = 100 away to starboard and is not.
  CInstance* near = At(199, 112);
  CInstance* edge = At(100, 212);
  CInstance* down = At(150, 112, "Down");
  CInstance* panicking = At(160, 112, "Panicking");
  // Only 20 pixels from the noise and in a state that can be alerted, yet it must stay untouched.
  // It does not come from At, so its signal is set to 0 here to give the later check a known
  // start.
  CInstance* objective = Put(open_, oObjectiveEnemy, 120, 112);
  On(objective->id, iv::State) = "Sentry";
  On(objective->id, iv::RespondingSignal) = 0;
  // This guard and the next share the state Controlling and differ in the module they control,
  // which alone decides between sounding the alarm and being sent to the noise.
  CInstance* atBridge = At(140, 112, "Controlling");
  On(atBridge->id, iv::Controlling) = Make(oBridgeModule)->id;
  CInstance* atTurret = At(130, 112, "Controlling");
  On(atTurret->id, iv::Controlling) = Make(oTurretModule)->id;
  // The place of this call matters: the seven people above get listed and the guard below does
  // not. Moved down a line, it would let the noise reach that guard too, at 10 pixels.
  RefreshContentsGrid(open_);
  CInstance* unlisted = At(110, 112);  // stands near, but the grid does not list it yet
  Run(qsl_Script_AlertAllGuardsInShipwiseRadius, {100, 112, 100, open_->id, 0});
  EXPECT_EQ(Get(near, iv::RespondingSignal), 1);
  EXPECT_EQ(Get(near, iv::RespondingFore), 100);
  EXPECT_EQ(Get(near, iv::RespondingStarboard), 112);
  EXPECT_EQ(Get(near, iv::RespondingThenSearch), 0);
  EXPECT_EQ(Text(near, iv::RespondingText), "AlertAllGuardsInShipwiseRadius");
  EXPECT_EQ(Get(panicking, iv::RespondingSignal), 1);
  EXPECT_EQ(Get(atTurret, iv::RespondingSignal), 1);
  EXPECT_EQ(Get(edge, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(down, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(objective, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(unlisted, iv::RespondingSignal), 0);
  // The bridge's guard sounds the alarm and is not sent anywhere.
  EXPECT_EQ(Get(atBridge, iv::RespondingSignal), 0);
  // A count of 0 has just begun; a guard that is not raising the alarm holds -1.
  EXPECT_EQ(Get(atBridge, iv::SecondsSinceAlarmed), 0);
  EXPECT_EQ(Text(atBridge, iv::RespondingText), "");
}

TEST_F(GuardAlertsTest, AQuietNoiseDistractsTheGuardsStrictlyWithinItsRadius) {
  CInstance* near = At(199, 112);
  CInstance* edge = At(200, 112);
  CInstance* controlling = At(150, 112, "Controlling");
  CInstance* adrift = At(140, 112);
  RefreshContentsGrid(open_);
  // Done after the refresh, so the grid still lists this guard 40 pixels from the noise. Being
  // listed is not enough: its parent must also be the ship.
  On(adrift->id, iv::Parent) = adrift->id;
  // Made by something aboard where the noise is: its ring is drawn there.
  CInstance* noisy = Put(open_, oInventoryItems, 100, 112);
  Run(qsl_Script_DistractAllGuardsInRadius, {100, 112, 100, open_->id, 0}, noisy);
  EXPECT_EQ(Get(near, iv::DistractionSignal), 1);
  EXPECT_EQ(Get(near, iv::DistractionFore), 100);
  EXPECT_EQ(Get(near, iv::DistractionItem), oNoone);
  EXPECT_EQ(Text(near, iv::RespondingText), "DistractAllGuardsInRadius");
  EXPECT_EQ(Get(edge, iv::DistractionSignal), 0);
  EXPECT_EQ(Get(controlling, iv::DistractionSignal), 0);
  EXPECT_EQ(Get(adrift, iv::DistractionSignal), 0);
}

TEST_F(GuardAlertsTest, ANoisyItemSendsGuardsThatSeeItToItAndOthersToWhereItIs) {
  // The distances are 88 pixels to the guard in sight, 80 to the one behind the wall and exactly
  // 128, the radius, to the far one.
  CInstance* item = Put(open_, oInventoryItems, 660, 128);
  On(item->id, iv::BounceSoundRadius) = 128;
  On(item->id, iv::HumanHitSoundRadius) = 128;
  CInstance* seeing = At(660, 40);
  CInstance* behindWall = At(580, 128);
  CInstance* far = At(660, 128 + 128);
  RefreshContentsGrid(open_);
  Run(qsl_Script_BounceSoundDistractNearbyGuards, {}, item);
  EXPECT_EQ(Get(seeing, iv::DistractionSignal), 1);
  EXPECT_EQ(Get(seeing, iv::DistractionItem), item->id);
  // A guard is given either the item or a point, never both: with the item set the fore stays -1,
  // and with a point the item is oNoone.
  EXPECT_EQ(Get(seeing, iv::DistractionFore), -1);
  EXPECT_EQ(Get(behindWall, iv::DistractionSignal), 1);
  EXPECT_EQ(Get(behindWall, iv::DistractionItem), oNoone);
  EXPECT_EQ(Get(behindWall, iv::DistractionFore), 660);
  EXPECT_EQ(Get(behindWall, iv::DistractionStarboard), 128);
  EXPECT_EQ(Text(behindWall, iv::RespondingText), "DistractAllGuardsNearItem");
  EXPECT_EQ(Get(far, iv::DistractionSignal), 0);
}

TEST_F(GuardAlertsTest, ASilentObjectMakesNoNoiseAndAHitTakesTheBounceRadius) {
  // The guard is 200 pixels away, between the two radii used below, so a distraction in the last
  // run can only come from the 256 and not from the 128.
  CInstance* item = Put(open_, oInventoryItems, 200, 128);
  CInstance* guard = At(400, 128);
  RefreshContentsGrid(open_);
  On(item->id, iv::BounceSoundRadius) = -1;
  On(item->id, iv::HumanHitSoundRadius) = 128;
  Run(qsl_Script_BounceSoundDistractNearbyGuards, {}, item);
  Run(qsl_Script_HumanHitSoundAlertNearbyGuards, {}, item);
  EXPECT_EQ(Get(guard, iv::DistractionSignal), 0);
  // A melee weapon's hit is as loud as its bounce: 256, not the hit radius of 128.
  On(item->id, iv::BounceSoundRadius) = 256;
  Run(qsl_Script_HumanHitSoundAlertNearbyGuards, {}, item);
  EXPECT_EQ(Get(guard, iv::DistractionSignal), 1);
}

TEST_F(GuardAlertsTest, ARecruiterSendsCalmGuardsInSightOnToItsPoint) {
  // Two distances count: under 128 from the recruiter at fore 300, and over 128 from the point at
  // fore 100. The sentry is 127 and 327 away and goes; the guard at 228 is only 72 from the
  // recruiter but exactly 128 from the point, so it stays.
  CInstance* recruiter = At(300, 112, "Responding");
  CInstance* sentry = At(300 + 127, 112);
  CInstance* panicking = At(300, 112 + 100, "Panicking");
  CInstance* edge = At(300 - 128, 112);
  CInstance* nearThePoint = At(300 - 100, 112);
  CInstance* chasing = At(300 + 50, 112, "Chasing");
  CInstance* atThePointsRadius = At(100 + 128, 112);
  RefreshContentsGrid(open_);
  Run(qsl_Script_RecruitAllGuardsInRadius, {100, 112, recruiter->id, 128, open_->id});
  EXPECT_EQ(Get(sentry, iv::RespondingSignal), 1);
  EXPECT_EQ(Get(sentry, iv::RespondingFore), 100);
  // Starting at 2 puts the count beyond the one-second limit, so a recruit has no alarm of its own
  // left to sound.
  EXPECT_EQ(Get(sentry, iv::SecondsSinceAlarmed), 2);
  EXPECT_EQ(Text(sentry, iv::RespondingText), "RecruitAllGuardsInRadius");
  EXPECT_EQ(Get(panicking, iv::RespondingSignal), 1);
  EXPECT_EQ(Get(edge, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(nearThePoint, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(chasing, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(atThePointsRadius, iv::RespondingSignal), 0);
  EXPECT_EQ(Get(recruiter, iv::RespondingSignal), 0);
  // A recruited guard's count is done at once.
  EXPECT_EQ(Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, sentry).Real(), 1);
}

TEST_F(GuardAlertsTest, AWallHidesAGuardFromTheRecruiter) {
  // The two are 120 pixels apart, inside the radius of 128, and the second is far from the point,
  // so only the wall can keep it from being recruited.
  CInstance* recruiter = At(560, 128, "Responding");
  CInstance* behind = At(680, 128);
  RefreshContentsGrid(open_);
  Run(qsl_Script_RecruitAllGuardsInRadius, {100, 112, recruiter->id, 128, open_->id});
  EXPECT_EQ(Get(behind, iv::RespondingSignal), 0);
}

TEST_F(GuardAlertsTest, TheAlarmGoesOffInTheStepTheCountFirstReachesOneSecond) {
  GiveShipABridge(open_);
  CInstance* guard = At(300, 112, "Responding");
  Run(qsl_Script_EnemySoundsAlarm, {}, guard);
  int firstAlarm = 0;
  for (int step = 1; step <= 90 && firstAlarm == 0; ++step) {
    Run(qsl_Script_CanTriggerAlarm, {}, guard);
    // Were the count restarted here, it would need 60 more steps and the alarm would go off at
    // step 90, which the loop still covers, instead of at 60.
    if (step == 30) Run(qsl_Script_EnemySoundsAlarm, {}, guard);  // does not restart the count
    if (Get(open_, iv::Alarm) == 1) firstAlarm = step;
    if (firstAlarm == 0) {
      EXPECT_EQ(Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, guard).Real(), 0) << step;
    }
  }
  EXPECT_EQ(firstAlarm, 60);
  // At exactly the limit the count is not yet finished.
  EXPECT_EQ(Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, guard).Real(), 0);
  // The 61st step takes the count past one second, and only then is the guard finished.
  Run(qsl_Script_CanTriggerAlarm, {}, guard);
  EXPECT_EQ(Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, guard).Real(), 1);
  EXPECT_EQ(Get(guard, iv::ShowAlarm), 0);
}

TEST_F(GuardAlertsTest, AGuardThatIsNotRaisingTheAlarmCountsNothing) {
  GiveShipABridge(open_);
  CInstance* guard = At(300, 112);
  // These 120 steps are two seconds, twice what a running count needs to set off the alarm.
  for (int step = 0; step < 120; ++step) Run(qsl_Script_CanTriggerAlarm, {}, guard);
  EXPECT_EQ(Get(guard, iv::SecondsSinceAlarmed), -1);
  EXPECT_EQ(Get(open_, iv::Alarm), 0);
  // Finished is also the answer for a count that never began: -1 gives 1 just as a count above one
  // second does, and 0 up to exactly 1 gives 0.
  EXPECT_EQ(Run(qsl_Script_EnemyFinishedSoundingAlarm, {}, guard).Real(), 1);
}

TEST_F(GuardAlertsTest, WhoCanBeAlertedDistractedOrRecruited) {
  // The three columns nest: whoever can be recruited can be distracted, and whoever can be
  // distracted can be alerted. Controlling is the one state that can be alerted but not
  // distracted.
  const struct {
    const char* state;
    bool alertable, distractable, recruitable;
  } cases[] = {
      {"Sentry", true, true, true},        {"Patrolling", true, true, true},  {"Idle", true, true, true},
      {"Errand", true, true, true},        {"Panicking", true, true, true},   {"Stagger", true, true, false},
      {"Chasing", true, true, false},      {"Responding", true, true, false}, {"Controlling", true, false, false},
      {"Down", false, false, false},       {"Floating", false, false, false}, {"Carried", false, false, false},
  };
  CInstance* guard = At(300, 112);
  for (const auto& c : cases) {
    // Only State changes while NewState stays Sentry from At, so the answers must follow State.
    On(guard->id, iv::State) = c.state;
    EXPECT_EQ(Run(qsl_Script_EnemyIsAlertable, {guard->id}).Real() > 0.5, c.alertable) << c.state;
    EXPECT_EQ(Run(qsl_Script_EnemyIsDistractable, {guard->id}).Real() > 0.5, c.distractable) << c.state;
    EXPECT_EQ(Run(qsl_Script_EnemyIsRecruitable, {guard->id}).Real() > 0.5, c.recruitable) << c.state;
  }
}

}  // namespace
