// Animations: the setters, the frame progression with its return from play-once animations, the
// death fall, a guard's and a walking person's animation choice each step, and random looks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "game/notices/notices.h"
#include "person_fixture.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace {

// Each test sets instance variables by hand, runs one script with the person as self, then reads
// the variables and the skeleton's animation back. The torso is the person's own instance and the
// legs are a second one reached through MyLegs, so the two carry separate frames, rates and loop
// flags. Exact frame arithmetic uses the frame-count skeleton; tests of named poses use the game's
// own.
class PersonAnimationTest : public PersonTest {
 protected:
  // A set-up person whose torso and legs show the frame-count skeleton.
  CInstance* FramesPerson() {
    CInstance* person = DressedPerson();
    person->SetSpriteIndex(FramesSprite());
    Lookup(On(person->id, iv::MyLegs))->SetSpriteIndex(FramesSprite());
    // Records the swapped sprites as already seen. A sprite that differs from the recorded one
    // keeps the frame from being rescaled, so without these two lines the first Progress after the
    // swap would skip the rescaling that a test below expects.
    On(person->id, iv::LastTorsoSprite) = FramesSprite();
    On(person->id, iv::LastLegSprite) = FramesSprite();
    return person;
  }
  // One step of frame progression for torso and legs together. At rate 1 and time scale 1 a step
  // moves 10 frames.
  void Progress(CInstance* person) { Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, person); }
  double Get(CInstance* person, InstanceSlot slot) { return On(person->id, slot).Real(); }
};

TEST_F(PersonAnimationTest, APlayOnceTorsoClimbsToItsLastFrameAndReturns) {
  const struct {
    double timeScale;
    std::vector<double> frames;
  } cases[] = {
      {1, {10, 20, 30}},
      {0.5, {5, 10, 15, 20, 25, 30}},
  };
  for (const auto& c : cases) {
    Global(gv::TimeScale) = c.timeScale;
    CInstance* person = FramesPerson();
    Run(qsl_Script_PlayTorsoAnimOnce, {"F31", "F10"}, person);
    EXPECT_EQ(Get(person, iv::TorsoFrameCount), 31);
    EXPECT_EQ(Get(person, iv::TorsoLoops), 0);
    // The torso moves 10 frames a step times the time scale, and the last of 31 frames is number
    // 30. That takes 3 steps at scale 1 and 6 steps at scale 0.5.
    for (size_t step = 0; step < c.frames.size(); ++step) {
      Progress(person);
      // The final step is left out because frame 30 can't be seen after it: the same Progress that
      // reaches it already switches to F10 and sets the frame to 0.
      if (step + 1 < c.frames.size()) {
        EXPECT_DOUBLE_EQ(Get(person, iv::TorsoFrame), c.frames[step]) << c.timeScale << " step " << step;
        EXPECT_EQ(Animation(person), "F31");
      }
    }
    // In the step it reaches frame 30 it is handed its return animation, looping from frame 0.
    EXPECT_EQ(Animation(person), "F10") << c.timeScale;
    EXPECT_EQ(Get(person, iv::TorsoFrame), 0);
    EXPECT_EQ(Get(person, iv::TorsoLoops), 1);
    EXPECT_EQ(Get(person, iv::TorsoFrameCount), 10);
  }
  // The loop ends with the time scale at 0.5, and it is a global, not a variable of the person.
  Global(gv::TimeScale) = 1;
}

TEST_F(PersonAnimationTest, LoopingLegsRunBackwardsAndWrap) {
  CInstance* person = FramesPerson();
  Run(qsl_Script_SetLegAnim, {"F25"}, person);
  EXPECT_EQ(Get(person, iv::LegFrameCount), 25);
  On(person->id, iv::LegFrame) = 20;
  On(person->id, iv::LegRate) = -1;
  On(person->id, iv::LegLoops) = 1;
  // Both parts advance in one call, so the torso is set to loop as well; this keeps the end of a
  // play-once torso animation out of a test about legs.
  On(person->id, iv::TorsoLoops) = 1;
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i) {
    Progress(person);
    seen.push_back(Get(person, iv::LegFrame));
  }
  // From 20 the legs step back 10 at a time: 10, then 0, then -10, which wraps by the count of 25
  // to 15.
  EXPECT_EQ(seen, (std::vector<double>{10, 0, 15}));
  // Not looping, the legs stop on frame 0 running backwards, and on the last frame forwards.
  On(person->id, iv::LegLoops) = 0;
  // 5 - 10 would be -5, which is held at 0 when the legs don't loop.
  On(person->id, iv::LegFrame) = 5;
  Progress(person);
  EXPECT_EQ(Get(person, iv::LegFrame), 0);
  // Rate 3 moves 30 frames in one step, past the end of F25, so the frame is held at 24, the last
  // one.
  On(person->id, iv::LegRate) = 3;
  Progress(person);
  EXPECT_EQ(Get(person, iv::LegFrame), 24);
}

TEST_F(PersonAnimationTest, AnAnimationChangedBehindTheSettersKeepsItsRelativeFrame) {
  CInstance* person = FramesPerson();
  Run(qsl_Script_SetTorsoAnim, {"F40"}, person);
  ASSERT_EQ(Get(person, iv::TorsoFrameCount), 40);
  On(person->id, iv::TorsoFrame) = 20;
  // With the rate at 0 the step adds nothing, so a change in the frame can only come from
  // rescaling. Frame 20 of 40 is halfway, which is frame 5 of the 10 in F10.
  On(person->id, iv::TorsoRate) = 0;
  Run(qsl_Script_MatchLegAngleToTorso, {}, person);
  // The guard animation sets torso animations directly.
  Instance_GetSkeleton(person)->SetMainAnimation("F10");
  Progress(person);
  EXPECT_EQ(Get(person, iv::TorsoFrame), 5);
  EXPECT_EQ(Get(person, iv::TorsoFrameCount), 10);
  // A change of sprite is no change of animation: the frame is not rescaled then.
  On(person->id, iv::TorsoFrame) = 8;
  // Sprite and animation change together here. Rescaling from 10 to 40 frames would turn 8 into
  // 32, so a frame still at 8 shows that the sprite change suppressed it.
  person->SetSpriteIndex(OtherFramesSprite());
  Instance_GetSkeleton(person)->SetMainAnimation("F40");
  Progress(person);
  EXPECT_EQ(Get(person, iv::TorsoFrame), 8);
  // The leg setter records the count at once, so the leg frame is never rescaled after it.
  On(person->id, iv::LegFrame) = 8;
  On(person->id, iv::LegRate) = 0;
  // The setter keeps both the frame and the zero rate. A reset rate would move the legs in the
  // following Progress, and a count recorded late would have them rescaled there.
  Run(qsl_Script_SetLegAnim, {"F40"}, person);
  Progress(person);
  EXPECT_EQ(Get(person, iv::LegFrame), 8);
}

TEST_F(PersonAnimationTest, TheSettersAndTheirReports) {
  CInstance* person = FramesPerson();
  Run(qsl_Script_SetTorsoAnim, {"F40"}, person);
  On(person->id, iv::TorsoFrame) = 12;
  On(person->id, iv::TorsoLoops) = 0;
  // The current animation again only makes it loop.
  Run(qsl_Script_SetTorsoAnim, {"F40"}, person);
  EXPECT_EQ(Get(person, iv::TorsoFrame), 12);
  EXPECT_EQ(Get(person, iv::TorsoLoops), 1);
  // Played once, the current animation starts again.
  Run(qsl_Script_PlayTorsoAnimOnce, {"F40", "F10"}, person);
  EXPECT_EQ(Get(person, iv::TorsoFrame), 0);
  EXPECT_EQ(On(person->id, iv::ReturnToTorsoAnim).Text(), "F10");
  EXPECT_TRUE(Reports().empty());
  // An animation the skeleton lacks is the game's data at fault: told in the game and the main
  // log, once, with no message box, and the person goes on.
  SaveNotice_Forget();
  const struct {
    ScriptFunction setter;
    std::vector<Value> args;
    const char* told;
  } missing[] = {
      {qsl_Script_SetTorsoAnim, {"Nope"}, "The game's data lacks the torso animation \"Nope\"."},
      {qsl_Script_SetLegAnim, {"NopeLegs"}, "The game's data lacks the leg animation \"NopeLegs\"."},
      {qsl_Script_PlayTorsoAnimOnce, {"NopeOnce", "F10"}, "The game's data lacks the torso animation \"NopeOnce\"."},
  };
  for (const auto& m : missing) {
    for (int again = 0; again < 2; ++again) {
      // A frame other than 0 makes the reset visible. It is set again before every call, so the
      // check after the loops speaks only for the last one, PlayTorsoAnimOnce with a missing
      // animation.
      On(person->id, iv::TorsoFrame) = 3;
      // Emptied before each call so that the second pass can show that nothing new was told,
      // rather than finding the text left by the first.
      Global(gv::PatchMessage) = "";
      if (m.args.size() == 1) Run(m.setter, {m.args[0]}, person);
      else Run(m.setter, {m.args[0], m.args[1]}, person);
      EXPECT_EQ(Global(gv::PatchMessage).Text(), again ? "" : m.told) << m.told;
    }
    EXPECT_EQ(ToldContaining(m.told), 1) << m.told;
  }
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  SaveNotice_Forget();
  EXPECT_EQ(Get(person, iv::TorsoFrame), 0);  // still reset
}

// The set-up leaves the idle torso playing once with no return named; at its last frame it keeps
// looping instead of asking for an animation called "".
TEST_F(PersonAnimationTest, AnIdleWithNoReturnKeepsLoopingWithoutAReport) {
  CInstance* person = DressedPerson();
  const double frames = Get(person, iv::TorsoFrameCount);
  // A torso advancing 10 frames a step must be able to climb at least once before it wraps;
  // otherwise the drop looked for below could not occur.
  ASSERT_GT(frames, 10);
  bool wrapped = false;
  double last = 0;
  // Enough steps to reach the end and go round, with 5 to spare. An animation of 61 frames would
  // give 12 steps, while its last frame is reached after 6.
  for (int step = 0; step < frames / 10 + 5; ++step) {
    Run(qsl_Script_AnimatePlayer, {}, person);
    if (Get(person, iv::TorsoFrame) < last) wrapped = true;
    last = Get(person, iv::TorsoFrame);
  }
  EXPECT_EQ(Animation(person), "Casual_Idle1");
  EXPECT_EQ(Get(person, iv::TorsoLoops), 1);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(ReportsContaining("not found"), 0);
}

TEST_F(PersonAnimationTest, TheDeathFallRunsThroughToLyingStill) {
  CInstance* person = DressedPerson();
  Run(qsl_Script_PlayStaggerToShot, {}, person);
  EXPECT_EQ(Animation(person), "StaggerToShot");
  EXPECT_EQ(Animation(On(person->id, iv::MyLegs)), "LegsStaggerToShot");
  EXPECT_EQ(Get(person, iv::TorsoFrame), 120);
  EXPECT_GE(Get(person, iv::TorsoFrameCount), 121);
  EXPECT_EQ(Get(person, iv::TorsoRate), 4);
  EXPECT_EQ(Get(person, iv::LegRate), 4);
  int steps = 0;
  // The fall is requested again after every step, and must carry on rather than restart. Going
  // back to frame 120 each time would never reach the end, and the cap of 100 steps would then
  // stop the loop with the pose still StaggerToShot. The request after the change to Shot must
  // also leave the pose and its rate of 1 alone.
  while (Animation(person) == "StaggerToShot" && steps < 100) {
    Run(qsl_Script_AnimatePlayer, {}, person);
    Run(qsl_Script_PlayStaggerToShot, {}, person);
    ++steps;
    if (Animation(person) == "StaggerToShot") {
      EXPECT_EQ(Get(person, iv::TorsoRate), 4);
      EXPECT_EQ(Get(person, iv::TorsoLoops), 0);
      EXPECT_EQ(Get(person, iv::LegLoops), 0);
    }
  }
  EXPECT_GT(steps, 1);
  EXPECT_EQ(Animation(person), "Shot");
  EXPECT_EQ(Animation(On(person->id, iv::MyLegs)), "LegsShot");
  EXPECT_EQ(Get(person, iv::TorsoRate), 1);
  EXPECT_EQ(Get(person, iv::LegRate), 1);
  EXPECT_TRUE(Reports().empty());
  // The dead pose at once.
  CInstance* other = DressedPerson();
  On(other->id, bv::image_angle) = 33;
  Run(qsl_Script_LookDead, {}, other);
  EXPECT_EQ(Animation(other), "Shot");
  EXPECT_EQ(Get(other, iv::LegAngle), 33);
}

TEST_F(PersonAnimationTest, AGuardsLegsFollowItsSpeed) {
  // The legs go by the length of the two speeds combined: 0 stands, up to 90 walks at rate 1, and
  // 90.5 already runs. The running rate is the speed divided by 300, so 360 and 480 combine to 600
  // and give rate 2.
  const struct {
    double fore, starboard;
    const char* legs;
    double rate;
  } cases[] = {
      {0, 0, "LegsIdle", 1},    {0.001, 0, "LegsWalk", 1}, {90, 0, "LegsWalk", 1},   {0, -90, "LegsWalk", 1},
      {150, 0, "LegsRun", 0.5}, {0, 300, "LegsRun", 1},    {360, 480, "LegsRun", 2}, {90.5, 0, "LegsRun", 90.5 / 300},
  };
  for (const auto& c : cases) {
    CInstance* guard = DressedPerson(oVevere);
    On(guard->id, iv::ForeSpeed) = c.fore;
    On(guard->id, iv::StarboardSpeed) = c.starboard;
    // The word is the same in every case, so the speed alone decides the legs; at speed 0 a guard
    // marked Walking still gets LegsIdle.
    On(guard->id, iv::Animation) = "Walking";
    On(guard->id, bv::image_angle) = 75;
    Run(qsl_Script_AnimateEnemy, {}, guard);
    EXPECT_EQ(Animation(On(guard->id, iv::MyLegs)), c.legs) << c.fore << "," << c.starboard;
    EXPECT_DOUBLE_EQ(Get(guard, iv::LegRate), c.rate) << c.fore << "," << c.starboard;
    EXPECT_EQ(Get(guard, iv::LegAngle), 75);
    EXPECT_EQ(Animation(guard), "Idle");  // carrying nothing
  }
}

TEST_F(PersonAnimationTest, AGuardsAnimationWordPicksItsPose) {
  const struct {
    const char* word;
    const char* legs;
    const char* torso;
  } cases[] = {
      {"Idle", "LegsIdle", "Idle"},       {"Sitting", "LegsConsole", "Console"}, {"Carrying", "LegsIdle", "Carry"},
      {"Carried", "LegsCarried", "Carried"}, {"Floating", "LegsDrift", "Idle"},  {"Stagger", "LegsStagger", "Stagger"},
      {"Terminal", "LegsIdle", "Casual_Idle3"}, {"Dead", "LegsStaggerToShot", "StaggerToShot"},
      {"Dancing", "LegsIdle", "Casual_Idle1"},
  };
  for (const auto& c : cases) {
    CInstance* guard = DressedPerson(oVevere);
    // Standing still keeps walking and running legs out of the results.
    On(guard->id, iv::ForeSpeed) = 0;
    On(guard->id, iv::StarboardSpeed) = 0;
    On(guard->id, iv::Animation) = c.word;
    Run(qsl_Script_AnimateEnemy, {}, guard);
    EXPECT_EQ(Animation(On(guard->id, iv::MyLegs)), c.legs) << c.word;
    EXPECT_EQ(Animation(guard), c.torso) << c.word;
  }
  // Holding an item, its idle; a swing starts only once the wait has run out and then sets the
  // wait to the swing's length in seconds.
  CInstance* guard = DressedPerson(oVevere);
  // A plain instance serves as the item: it is given just the two animation names and put in the
  // selected inventory slot.
  CInstance* wrench = Make(oEverything);
  On(wrench->id, iv::TorsoIdleAnim) = "WrenchIdle";
  On(wrench->id, iv::TorsoRecoveryAnim) = "WrenchRecover";
  On(guard->id, iv::Inventory)[0] = wrench->id;
  On(guard->id, iv::InventoryCount) = 1;
  On(guard->id, iv::InventorySelection) = 0;
  On(guard->id, iv::ForeSpeed) = 0;
  On(guard->id, iv::StarboardSpeed) = 0;
  On(guard->id, iv::Animation) = "Idle";
  Run(qsl_Script_AnimateEnemy, {}, guard);
  EXPECT_EQ(Animation(guard), "WrenchIdle");
  On(guard->id, iv::Animation) = "Swinging";
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0.2;
  Run(qsl_Script_AnimateEnemy, {}, guard);
  EXPECT_EQ(Animation(guard), "WrenchIdle");
  // The wait is unchanged, so AnimateEnemy only reads it here and does not count it down.
  EXPECT_EQ(Get(guard, iv::SecondsUntilMeleeAttackReady), 0.2);
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0;
  Run(qsl_Script_AnimateEnemy, {}, guard);
  EXPECT_EQ(Animation(guard), "WrenchRecover");
  const double frames = On(guard->id, bv::image_number).Real();  // the recovery at 60 frames a second
  // 10 frames a step at 60 steps a second is 600 frames a second, and the last frame is number
  // frames - 1. A recovery of 31 frames would set a wait of 30 / 600 = 0.05 seconds.
  EXPECT_DOUBLE_EQ(Get(guard, iv::SecondsUntilMeleeAttackReady), (frames - 1) / 600);
  EXPECT_EQ(On(guard->id, iv::ReturnToTorsoAnim).Text(), "WrenchIdle");
  // The swing itself advanced in the same step.
  EXPECT_EQ(Get(guard, iv::TorsoFrame), 10);
}

TEST_F(PersonAnimationTest, StandingLegsSnapToTheTorsoPast60Degrees) {
  // The difference is taken the short way round through 0, and exactly 60 does not snap. From 350
  // to 50 is 60, so the legs stay; from 350 to 52 is 62, so they take the torso's angle.
  const struct {
    double legAngle, torsoAngle, expected;
  } cases[] = {
      {0, 61, 61}, {0, 60, 0}, {350, 50, 350}, {350, 52, 52}, {10, 309, 309}, {10, 310, 10},
  };
  for (const auto& c : cases) {
    CInstance* person = DressedPerson(oPlayer);
    On(person->id, iv::Parent) = person->id;  // aboard nothing
    On(person->id, iv::MeasuredSpeed) = 0;
    On(person->id, iv::LegAngle) = c.legAngle;
    On(person->id, bv::image_angle) = c.torsoAngle;
    Run(qsl_Script_AnimateLegsOnGround, {}, person);
    EXPECT_EQ(Get(person, iv::LegAngle), c.expected) << c.legAngle << " " << c.torsoAngle;
    EXPECT_EQ(Animation(On(person->id, iv::MyLegs)), "LegsIdle");
    EXPECT_EQ(Get(person, iv::LegLoops), 1);
  }
}

TEST_F(PersonAnimationTest, WalkingLegsFaceTheMovementOrTurnRoundPast90Degrees) {
  // Forwards is 0 degrees and starboard 270, plus the ship's angle. Moving to starboard with the
  // torso at 1, the gap is 91 degrees, so the legs face the opposite way, 90, and play at rate -1.
  // Running speeds scale the rate as for guards: -150 forwards is 150 / 300, negated because the
  // legs run backwards.
  const struct {
    double fore, starboard, torso, parentAngle;
    const char* legs;
    double legAngle, rate;
  } cases[] = {
      {90, 0, 0, 0, "LegsWalk", 0, 1},         // forwards
      {0, 90, 0, 0, "LegsWalk", 270, 1},       // sideways: 90 degrees is still facing the movement
      {0, 90, 1, 0, "LegsWalk", 90, -1},       // 91 degrees: turned round, backwards
      {-150, 0, 0, 0, "LegsRun", 0, -0.5},     // running backwards
      {150, 0, 30, 20, "LegsRun", 20, 0.5},    // the ship's angle counts
  };
  for (const auto& c : cases) {
    CInstance* ship = Make(oEverything);
    On(ship->id, iv::MyImageAngle) = c.parentAngle;
    On(ship->id, iv::Parent) = ship->id;
    CInstance* person = DressedPerson(oPlayer);
    On(person->id, iv::Parent) = ship->id;
    On(person->id, iv::ForeSpeed) = c.fore;
    On(person->id, iv::StarboardSpeed) = c.starboard;
    // The measured speed is stored apart from its two components, so it is set to match them by
    // hand.
    On(person->id, iv::MeasuredSpeed) = std::hypot(c.fore, c.starboard);
    On(person->id, bv::image_angle) = c.torso;
    Run(qsl_Script_AnimateLegsOnGround, {}, person);
    EXPECT_EQ(Animation(On(person->id, iv::MyLegs)), c.legs) << c.fore << "," << c.starboard;
    EXPECT_NEAR(Get(person, iv::LegAngle), c.legAngle, 1e-9) << c.fore << "," << c.starboard << " " << c.torso;
    EXPECT_DOUBLE_EQ(Get(person, iv::LegRate), c.rate) << c.fore << "," << c.starboard << " " << c.torso;
  }
}

TEST_F(PersonAnimationTest, SeatedIdlesAndRandomStartFrames) {
  Random_SetSeed(7);
  std::map<std::string, int> seen;
  // Enough draws for the tolerances: a share of 0.54 over 4000 draws has a standard deviation of
  // about 0.008, against the 0.03 allowed. The fixed seed makes the result repeatable.
  const int draws = 4000;
  CInstance* person = DressedPerson();
  for (int i = 0; i < draws; ++i) seen[Run(qsl_Script_GetSittingTorsoAnim, {}, person).Text()] += 1;
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen["Casual_Idle3"] / double(draws), 0.1, 0.02);
  EXPECT_NEAR(seen["Casual_IdleSat"] / double(draws), 0.54, 0.03);
  EXPECT_NEAR(seen["Casual_Idle2"] / double(draws), 0.36, 0.03);
  // Start frames are whole numbers from 0 to the count minus 1, so a count of 5 must give 0 to 4
  // and never 5. With 200 draws, missing one of the five by chance is practically impossible.
  On(person->id, iv::TorsoFrameCount) = 5;
  std::set<double> frames;
  for (int i = 0; i < 200; ++i) {
    Run(qsl_Script_RandomiseTorsoAnimProgress, {}, person);
    frames.insert(Get(person, iv::TorsoFrame));
  }
  EXPECT_EQ(frames, (std::set<double>{0, 1, 2, 3, 4}));
}

}  // namespace
