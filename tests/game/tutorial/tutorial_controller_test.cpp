// The tutorial controller as its creation leaves it: no tutorial running, a pause allowed, and
// the centre of the first view port.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/support/game_fixture.h"

using namespace game;

namespace {

class TutorialControllerTest : public GameTest {};

TEST_F(TutorialControllerTest, CreationStartsWithNoTutorialAndAPauseAllowed) {
  Global(gv::TutorialDepth) = -1234;
  CInstance* tutorial = Make(oTutorial);
  Run(qsl_Object_oTutorial_Create_0, {}, tutorial);
  const Value id = tutorial->id;
  EXPECT_EQ(On(id, iv::State).Real(), 0);
  EXPECT_EQ(On(id, iv::CanPause).Real(), 1);
  EXPECT_EQ(tutorial->depth, -1234);
  EXPECT_EQ(On(id, iv::DistanceFromHomeStation).Real(), 3000000);
  EXPECT_EQ(On(id, iv::TimeToStartCredits).Real(), 5);
  EXPECT_EQ(On(id, iv::GalaxyZoomTime).Real(), 31);
  for (InstanceSlot s : {iv::Hammer, iv::LiberationShip, iv::TutorialShip, iv::VevereSeatMarker})
    EXPECT_EQ(On(id, s).Real(), oNoone);
  for (InstanceSlot s : {iv::Progress, iv::LogoAlpha, iv::DialogueIndex, iv::DialogueTop, iv::SlideProgress,
                         iv::SecondsFastForwarding, iv::InitialDistanceToHome, iv::PracticeCompleteSignal,
                         iv::UseMaxWidth}) {
    // A number as well: a field the creation left unset reads as 0 but is no number.
    EXPECT_TRUE(Value(On(id, s)).IsNumber()) << static_cast<int>(s);
    EXPECT_EQ(On(id, s).Real(), 0) << static_cast<int>(s);
  }
  EXPECT_EQ(On(id, iv::xScale).Real(), Value(On(id, bv::view_wport)[0]).Real() / 2);
  EXPECT_EQ(On(id, iv::yScale).Real(), Value(On(id, bv::view_hport)[0]).Real() / 2);
  EXPECT_GT(On(id, iv::xScale).Real(), 0);
}

}  // namespace
