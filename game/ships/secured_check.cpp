// A ship counts as secured once no conscious guard is aboard. While its contents are awake the
// ship counts its guards, conscious and down, and tells the player the moment the last conscious
// one drops; items the player marked aboard are stashed or sold once the player has left.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Handled at most a quarter of a real second after the player leaves, once per marking.
void ShipItemsOnPlayerExitStage() {
  if (!(Value(Self(iv::CheckItemsOnPlayerExit)).Int() > 0)) return;
  if (!Truth(RealSecondsHavePassedWithOffset(0.25, Self(bv::id)))) return;
  if (Truth(PlayerExists()) && On(Global(gv::Player), iv::Parent) != Self(bv::id)) {
    Self(iv::CheckItemsOnPlayerExit) = 0;
    StashAndSellMarkedItems();
  }
}

// Only guards of exactly oEnemy count (not the objective guard or the rescue agent). A station
// building counts its guards but never changes Secured.
void ShipGuardCountStage() {
  if (!(Self(iv::ContentsActive) > 0.5)) return;
  UpdateContentsGrid();
  if (Truth(RealSecondsHavePassedWithOffset(0.5, Self(bv::id))) || Value(Self(iv::GuardCheckSignal)).Int() > 0) {
    Self(iv::GuardCount) = 0;
    Self(iv::BodyCount) = 0;
    for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
      Value content = Self(iv::Contents)[i];
      if (On(content, bv::object_index) != oEnemy) continue;
      if (Truth(IsConscious(content))) {
        Self(iv::Guards)[Self(iv::GuardCount)] = content;
        Self(iv::GuardCount) += 1;
      } else {
        Self(iv::BodyCount) += 1;
      }
    }
    DebugLog("Check for ship", Self(bv::id), "finished, guards:", Self(iv::GuardCount), "bodies:", Self(iv::BodyCount),
             "contents:", Self(iv::ContentsCount), "secured", Self(iv::Secured), "SecuredMessage");
    if (Self(iv::Station) == 0) {
      if (Self(iv::GuardCount) > 0) {
        Self(iv::Secured) = 0;
      } else if (Self(iv::Secured) == 0) {
        ShowUpdate("Ship secured", 5);
        DebugLog("Secured false and GuardCount <= 0, showing message", "SecuredMessage");
        Self(iv::ShipHadEnemiesButIsNowSecure) = 1;
        Self(iv::Secured) = 1;
      }
    }
  }
  Self(iv::GuardCheckSignal) = 0;
}

}  // namespace game
