// The tutorial controller lives for the whole run; State 0 means no tutorial runs. Its step and
// drawing move it through the tutorial's steps; until a step says otherwise the player may pause.
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

GAME_EVENT(oTutorial, Create, 0) {
  Self(iv::State) = 0;
  Self(iv::Progress) = 0;
  Self(iv::Hammer) = oNoone;
  Self(bv::depth) = Global(gv::TutorialDepth);
  Self(iv::LogoAlpha) = 0;
  Self(iv::DialogueIndex) = 0;
  Self(iv::xScale) = Value(Self(bv::view_wport)[0]) / 2;
  Self(iv::yScale) = Value(Self(bv::view_hport)[0]) / 2;
  Self(iv::DialogueTop) = 0;
  Self(iv::LiberationShip) = oNoone;
  Self(iv::CanPause) = 1;
  Self(iv::DistanceFromHomeStation) = 3000000;
  Self(iv::TutorialShip) = oNoone;
  Self(iv::SlideProgress) = 0;
  Self(iv::SecondsFastForwarding) = 0;
  Self(iv::InitialDistanceToHome) = 0;
  Self(iv::PracticeCompleteSignal) = 0;
  Self(iv::VevereSeatMarker) = oNoone;
  Self(iv::UseMaxWidth) = 0;
  Self(iv::TimeToStartCredits) = 5;
  Self(iv::GalaxyZoomTime) = 31;
  return {};
}

}  // namespace game
