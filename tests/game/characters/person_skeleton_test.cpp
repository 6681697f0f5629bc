// The person base and its skeletons: what a new person holds, the set-up of its looks and legs,
// the skin and attachment checks, drawing both skeletons, and what goes with a person when it is
// destroyed.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"
#include "game/notices/notices.h"
#include "person_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class PersonSkeletonTest : public PersonTest {
 protected:
  int LegsAlive() { return static_cast<int>(LiveOf(oLegs).size()); }
};

TEST_F(PersonSkeletonTest, ANewPersonEndsWithTheValuesOfItsLastSteps) {
  CInstance* person = NewPerson(oPerson, 100, 100);
  Value id = person->id;
  const struct {
    InstanceSlot slot;
    double value;
  } reals[] = {
      {iv::Radius, 10},          {iv::DecelerationDistance, 1},  {iv::Weight, 70},          {iv::Squishy, 1},
      {iv::WalkingSpeed, 90},    {iv::RunningSpeed, 300},        {iv::Speed, 90},           {iv::CurrentSpeed, 0},
      {iv::MinSpeed, 60},        {iv::Dead, 0},                  {iv::Hacked, 0},           {iv::InventoryCount, 0},
      {iv::PassiveInventoryCount, 0}, {iv::AvoidPersonFore, 0},  {iv::AvoidPersonStarboard, 0},
      {iv::BodyImpactSoundRadius, 32}, {iv::FramesInsideWall, 0}, {iv::MyLegs, oNoone},
  };
  // Each a number as well: a field the creation left unset reads as 0 but is no number.
  for (const auto& r : reals) {
    EXPECT_TRUE(Value(On(id, r.slot)).IsNumber()) << "slot " << static_cast<int>(r.slot);
    EXPECT_EQ(On(id, r.slot).Real(), r.value) << "slot " << static_cast<int>(r.slot);
  }
  EXPECT_EQ(On(id, iv::Type).Text(), "Person");
  for (int k = 0; k < 14; ++k) {
    EXPECT_TRUE(Value(On(id, iv::Kit)[k]).IsNumber()) << k;
    EXPECT_EQ(On(id, iv::Kit)[k].Real(), 0) << k;
  }
  // The sex is drawn afresh for each person: over a few people both come up, and nothing else.
  int women = 0, men = 0;
  for (int i = 0; i < 40; ++i) {
    double female = On(NewPerson(oPerson)->id, iv::Female).Real();
    EXPECT_TRUE(female == 0 || female == 1);
    (female == 1 ? women : men) += 1;
  }
  EXPECT_GT(women, 0);
  EXPECT_GT(men, 0);
  // A person's create event runs first in its children's: the Rerodo's own set-up, which comes
  // after, gives her legs.
  CInstance* rerodo = NewPerson(oVevere);
  EXPECT_EQ(On(rerodo->id, iv::Radius).Real(), 10);
  EXPECT_EQ(On(On(rerodo->id, iv::MyLegs), bv::object_index).Real(), oLegs);
}

TEST_F(PersonSkeletonTest, TheSetUpMakesOneLegsInstanceAndResetsTheAnimationState) {
  CInstance* person = NewPerson(oPerson, 400, 300);
  Value id = person->id;
  ASSERT_EQ(LegsAlive(), 0);
  Run(qsl_Script_InitialiseSpineAnimation, {"Female_SkinB_2", "HeadFemale_HairC_3"}, person);
  Value legs = On(id, iv::MyLegs);
  ASSERT_EQ(LegsAlive(), 1);
  EXPECT_EQ(On(legs, bv::object_index).Real(), oLegs);
  // Disturb everything the set-up resets, then set up again.
  for (InstanceSlot s : {iv::TorsoFrame, iv::LegFrame, iv::TorsoLoops, iv::LegLoops, iv::LegRate, iv::TorsoRate,
                         iv::LegAngle})
    On(id, s) = 7;
  On(id, iv::ReturnToTorsoAnim) = "Shot";
  Run(qsl_Script_InitialiseSpineAnimation, {"Male_SkinD_3", "Head_HelmetB_3"}, person);
  EXPECT_EQ(LegsAlive(), 1);
  EXPECT_EQ(On(id, iv::MyLegs).Real(), legs.Real());
  const struct {
    InstanceSlot slot;
    double value;
  } after[] = {{iv::TorsoFrame, 0}, {iv::LegFrame, 0}, {iv::TorsoLoops, 0}, {iv::LegLoops, 0},
               {iv::TorsoRate, 1},  {iv::LegRate, 1},  {iv::LegAngle, 0},   {iv::LastTorsoSprite, sTorsoSpine},
               {iv::LastLegSprite, sLegsSpine}};
  for (const auto& a : after) EXPECT_EQ(On(id, a.slot).Real(), a.value) << "slot " << static_cast<int>(a.slot);
  EXPECT_EQ(On(id, iv::ReturnToTorsoAnim).Text(), "");
  EXPECT_EQ(On(id, bv::sprite_index).Real(), sTorsoSpine);
  EXPECT_EQ(On(id, bv::image_xscale).Real(), 0.25);
  EXPECT_EQ(On(legs, bv::image_yscale).Real(), 0.25);
  EXPECT_EQ(On(id, iv::Skin).Text(), "Male_SkinD_3");
  EXPECT_EQ(On(id, iv::Head).Text(), "Head_HelmetB_3");
  EXPECT_EQ(Animation(id), "Casual_Idle1");
  EXPECT_EQ(Animation(legs), "LegsIdle");
  EXPECT_EQ(On(id, iv::TorsoFrameCount).Real(), On(id, bv::image_number).Real());
  EXPECT_GT(On(id, iv::TorsoFrameCount).Real(), 1);
  EXPECT_EQ(On(id, iv::LegFrameCount).Real(), On(legs, bv::image_number).Real());
  EXPECT_EQ(SkinOf(id), "Male_SkinD_3");
  EXPECT_EQ(AttachmentOf(id, "HeadTop"), "Head_HelmetB_3/HeadTop");
  EXPECT_EQ(AttachmentOf(id, "HeadSide"), "Head_HelmetB_3/HeadSide");
  EXPECT_EQ(AttachmentOf(id, "HeadBack"), "Head_HelmetB_3/HeadBack");
  EXPECT_EQ(AttachmentOf(id, "Backpack"), "");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

TEST_F(PersonSkeletonTest, OnlyAThirdArgumentReskinsTheLegs) {
  const struct {
    std::vector<const char*> args;
    const char* legsSkin;
  } cases[] = {
      {{"Male_SkinA_1", "HeadMale_HairA_1"}, "Legs01"},
      {{"Male_SkinA_1", "HeadMale_HairA_1", "Legs04"}, "Legs04"},
  };
  for (const auto& c : cases) {
    CInstance* person = NewPerson(oPerson);
    if (c.args.size() == 2) Run(qsl_Script_InitialiseSpineAnimation, {c.args[0], c.args[1]}, person);
    else Run(qsl_Script_InitialiseSpineAnimation, {c.args[0], c.args[1], c.args[2]}, person);
    Value legs = On(person->id, iv::MyLegs);
    EXPECT_EQ(SkinOf(legs), c.legsSkin);
    // The legs' own variable keeps the skin their creation gave them.
    EXPECT_EQ(On(legs, iv::Skin).Text(), "Legs01");
  }
  // A later two-argument set-up keeps the re-skinned legs.
  CInstance* person = NewPerson(oPerson);
  Run(qsl_Script_InitialiseSpineAnimation, {"Male_SkinA_1", "HeadMale_HairA_1", "Legs05"}, person);
  Run(qsl_Script_InitialiseSpineAnimation, {"Male_SkinA_2", "HeadMale_HairA_2"}, person);
  EXPECT_EQ(SkinOf(On(person->id, iv::MyLegs)), "Legs05");
}

TEST_F(PersonSkeletonTest, SkinsAndAttachmentsAreReadBackAndReported) {
  CInstance* person = DressedPerson();
  Value id = person->id;
  SaveNotice_Forget();
  const struct {
    const char* skin;
    const char* report;  // through Crash; nullptr: none
    const char* told;    // in the game and the main log; nullptr: nothing
    const char* kept;
  } skins[] = {
      {"Female_SkinA_4", nullptr, nullptr, "Female_SkinA_4"},
      // A skin the skeleton lacks is the game's data at fault, told and played on without.
      {"Female_SkinE_9", nullptr, "The game's data lacks the skin \"Female_SkinE_9\".", "Female_SkinA_4"},
      {"Male_SkinC_4", nullptr, nullptr, "Male_SkinC_4"},
      // The armour is reported when it is overridden, by itself too, and changed all the same.
      {"Male_SkinC_4", "Guard has armour skin and it's being overridden by Male_SkinC_4", nullptr, "Male_SkinC_4"},
      {"Male_SkinB_1", "Guard has armour skin and it's being overridden by Male_SkinB_1", nullptr, "Male_SkinB_1"},
  };
  for (const auto& s : skins) {
    host_.ClearScriptLines();
    Global(gv::PatchMessage) = "";
    Run(qsl_Script_SetSkin, {s.skin}, person);
    EXPECT_EQ(SkinOf(id), s.kept) << s.skin;
    if (s.report) EXPECT_EQ(ReportsContaining(s.report), 1) << s.skin;
    else EXPECT_TRUE(Reports().empty()) << s.skin << ": " << Reports().front();
    EXPECT_EQ(Global(gv::PatchMessage).Text(), s.told ? s.told : "") << s.skin;
    if (s.told) { EXPECT_EQ(ToldContaining(s.told), 1) << s.skin; }
  }
  host_.ClearScriptLines();
  Run(qsl_Script_SetAttachment, {"Backpack", "BackpackExplosive"}, person);
  EXPECT_EQ(AttachmentOf(id, "Backpack"), "BackpackExplosive");
  Run(qsl_Script_SetAttachment, {"Backpack", -4}, person);
  EXPECT_EQ(AttachmentOf(id, "Backpack"), "");
  EXPECT_TRUE(Reports().empty());
  const char* lacks = "The game's data lacks the attachment \"NoSuchHead/HeadTop\" in the slot \"HeadTop\".";
  EXPECT_EQ(ToldContaining(lacks), 0);
  // Asked for again, the same gap is told once.
  Run(qsl_Script_SetAttachment, {"HeadTop", "NoSuchHead/HeadTop"}, person);
  Run(qsl_Script_SetAttachment, {"HeadTop", "NoSuchHead/HeadTop"}, person);
  EXPECT_EQ(ToldContaining(lacks), 1);
  EXPECT_EQ(Global(gv::PatchMessage).Text(), lacks);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  SaveNotice_Forget();
}

// An instance without a skeleton (a host without skeleton data, a sprite that is none) has no
// skin, attachment or animation to find missing: nothing is told and nothing reported.
TEST_F(PersonSkeletonTest, WithoutASkeletonNothingIsFoundMissing) {
  // The galaxy's controller never had a skeleton; it stands as its own legs.
  CInstance* person = galaxy_;
  ASSERT_NE(person, nullptr);
  On(person->id, iv::MyLegs) = person->id;
  SaveNotice_Forget();
  Global(gv::PatchMessage) = "";
  const size_t linesBefore = host_.MainLines().size();
  Run(qsl_Script_SetSkin, {"Female_SkinE_9"}, person);
  Run(qsl_Script_SetAttachment, {"HeadTop", "NoSuchHead/HeadTop"}, person);
  Run(qsl_Script_SetTorsoAnim, {"Nope"}, person);
  Run(qsl_Script_SetLegAnim, {"NopeLegs"}, person);
  Run(qsl_Script_PlayTorsoAnimOnce, {"NopeOnce", "F10"}, person);
  EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
  EXPECT_EQ(ToldContaining("The game's data lacks"), 0);
  EXPECT_EQ(host_.MainLines().size(), linesBefore);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(PersonSkeletonTest, DrawingHandsTheGamesFramesToBothSkeletons) {
  const struct {
    double torsoFrame, legFrame, torsoDrawn;
  } cases[] = {{0, 0, 1}, {0.5, 3, 1}, {12.25, 0, 12.25}};
  for (const auto& c : cases) {
    CInstance* person = DressedPerson();
    Value id = person->id;
    On(id, iv::TorsoFrame) = c.torsoFrame;
    On(id, iv::LegFrame) = c.legFrame;
    On(id, iv::LegAngle) = 135;
    On(id, bv::image_angle) = 20;
    On(id, bv::image_alpha) = 0.5;
    drawn.clear();
    Run(qsl_Script_DrawSpineAnimation, {}, person);
    ASSERT_EQ(drawn.size(), 2u);
    const Drawn& legs = drawn[0];
    const Drawn& torso = drawn[1];
    EXPECT_EQ(legs.id, On(id, iv::MyLegs).Real());
    EXPECT_EQ(legs.sprite, sLegsSpine);
    EXPECT_FLOAT_EQ(legs.frame, c.legFrame);
    EXPECT_EQ(legs.angle, 135);
    EXPECT_EQ(legs.x, 400);
    EXPECT_EQ(legs.y, 300);
    EXPECT_EQ(legs.alpha, 0.5);
    EXPECT_EQ(torso.id, person->id);
    EXPECT_FLOAT_EQ(torso.frame, c.torsoDrawn) << c.torsoFrame;
    EXPECT_EQ(torso.angle, 20);
  }
}

TEST_F(PersonSkeletonTest, ThePersonsItemsAndLegsGoWithIt) {
  // Never set up: no legs, nothing reported.
  CInstance* plain = NewPerson(oPerson);
  RunEvent(plain, 1, 0);
  EXPECT_TRUE(Reports().empty());
  // Set up, with an item deactivated and a passive item, and legs asleep.
  CInstance* person = DressedPerson();
  Value id = person->id;
  CInstance* item = Make(oEverything);
  CInstance* passive = Make(oEverything);
  CInstance* kept = Make(oEverything);
  On(id, iv::Inventory)[0] = item->id;
  On(id, iv::InventoryCount) = 1;
  On(id, iv::PassiveInventory)[0] = passive->id;
  On(id, iv::PassiveInventory)[1] = kept->id;
  On(id, iv::PassiveInventoryCount) = 1;  // only the counted entries go
  Value legs = On(id, iv::MyLegs);
  Run(qsl_Script_Deactivate, {legs});
  Run(qsl_Script_Deactivate, {item->id});
  ASSERT_TRUE(Asleep(legs));
  RunEvent(person, 1, 0);
  EXPECT_TRUE(Destroyed(legs));
  EXPECT_TRUE(Destroyed(item->id));
  EXPECT_TRUE(Destroyed(passive->id));
  EXPECT_FALSE(Destroyed(kept->id));
}

// The legs are drawn by their owner only: their own draw event draws nothing.
TEST_F(PersonSkeletonTest, LegsNeverDrawThemselves) {
  CInstance* person = DressedPerson();
  CInstance* legs = Lookup(On(person->id, iv::MyLegs));
  ASSERT_NE(legs, nullptr);
  drawn.clear();
  RunEvent(legs, 8, 0);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(legs->sprite_index, sLegsSpine);
}

}  // namespace
