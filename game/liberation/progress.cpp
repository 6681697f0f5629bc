// Liberation progress: mission pay turns into progress, each whole unit of progress into one
// available liberation, and a character's lifetime total lowers the rate it earns at. The galaxy
// keeps the fraction towards the next liberation and the count of liberations not yet spent; the
// character keeps everything it ever earned.
#include "game/liberation/liberation.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace progress_local {

// A character earns the full rate up to this lifetime total, and nothing from the second on; in
// between the rate falls linearly.
constexpr double kFullRateUpTo = 2;
constexpr double kZeroRateFrom = 4;

}  // namespace progress_local

GAME_SCRIPT(LiberationProgressMultiplierForCharacter) {
  using namespace progress_local;
  Value character = Arg(0);
  return FractionalProgress(On(character, iv::TotalLiberationProgress), kZeroRateFrom, kFullRateUpTo, true);
}

// Without a player character the pay earns at the full rate.
GAME_SCRIPT(GetLiberationProgressFromPay) {
  Value multiplier = 1;
  Value pay = Arg(0);
  if (PlayerExists()) multiplier = LiberationProgressMultiplierForCharacter(Global(gv::Player));
  return multiplier * pay / Global(gv::PayForOneLiberation);
}

// The character's total grows by the whole amount given, the galaxy keeps only the fraction.
GAME_SCRIPT(IncreaseLiberationProgress) {
  Value progress = Arg(0);
  On(oGalaxy, iv::LiberationProgress) = On(oGalaxy, iv::LiberationProgress) + progress;
  Value whole = floor(On(oGalaxy, iv::LiberationProgress));
  On(oGalaxy, iv::LiberationsAvailable) = On(oGalaxy, iv::LiberationsAvailable) + whole;
  On(oGalaxy, iv::LiberationProgress) = On(oGalaxy, iv::LiberationProgress) - whole;
  if (PlayerExists()) {
    Value player = Global(gv::Player);
    On(player, iv::TotalLiberationProgress) = On(player, iv::TotalLiberationProgress) + progress;
  }
  return {};
}

GAME_SCRIPT(EnoughShipsToLiberate) { return On(oGalaxy, iv::LiberationsAvailable) - 1 >= 0; }

}  // namespace game
