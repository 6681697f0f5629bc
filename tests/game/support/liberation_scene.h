// The liberation screen's test over seed 1's whole galaxy instead of stations made by hand: the
// galaxy generated with its own creation defaults, the screen's economy as its tests set it, one
// liberation on offer and a player character aboard nothing. The picture test and the screen's
// benchmark draw it.
#pragma once
#include "../liberation/liberation_screen_fixture.h"

class LiberationSceneTest : public LiberationScreenTest {
 protected:
  void MakeSeedOnesGalaxy() {
    Global(gv::ShipsNeededForLiberation) = 1;
    Global(gv::EconomyBoostWindfallMultiplier) = 50;
    Global(gv::CurrencyMultiplier) = 1;
    Global(gv::EconomyBoostPerStation) = 2;
    // The galaxy is made before the player's character, which making a galaxy would clear away.
    host_.Destroy(character_);
    host_.Run(qsl_Script_GalaxyCreationDefaults, galaxy_);  // the screen's tests narrow the reach of routes
    Generate(1);
    character_ = Make(oPlayer);
    On(character_->id, iv::ManualViewSizeToRestore) = -1;
    On(character_->id, iv::Controlling) = oNoone;
    Global(gv::Player) = character_->id;
    On(galaxy_->id, iv::LiberationsAvailable) = 1;
  }
};
