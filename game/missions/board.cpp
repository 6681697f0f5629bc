// A mission computer's board: which offers of which difficulty and clause are set up for the
// player's progress, their order on the board (the personal mission first, then by rising pay and
// bonus), which offer carries intel about the personal mission, and the clearing of offers nobody
// took. With the band of difficulty a pay falls in, and the test for an offer of a difficulty.
#include "game/missions/missions.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace board_local {

constexpr int kMistake = 4;
constexpr int kNoIntelFromState = 2;

// One offer; an offer that could not be set up (no station) is left out.
void Offer(std::initializer_list<Value> args) {
  std::vector<Value> a(args);
  Value player = Global(gv::Player);
  switch (a.size()) {
    case 2: SetUpMissionFor(player, a[1]); break;
    case 6: SetUpMissionFor(player, a[1], a[2], a[3], a[4], a[5]); break;
    default: SetUpMissionFor(player, a[1], a[2], a[3], a[4], a[5], a[6]); break;
  }
}

// The board in display order: a personal mission still unlisted wins every pass, the others come
// by rising pay and bonus, ties in the order the runner visits them. Returns the position just
// after the last Easy or Medium offer.
Value OrderBoard() {
  Value n = instance_number(oMission);
  Self(iv::MissionCount) = 0;
  Value lastEasy = 0;
  for (Value pass = 0; pass < n; pass += 1) {
    Value best = oNoone, bestValue = -1;
    for (With m(oMission); m.Next();) {
      Value value = Self(iv::Pay) + Self(iv::Bonus);
      if (Self(iv::AddedToArray) == 0 &&
          (best == oNoone || value < bestValue || Value(Self(iv::IsPersonalMission)).Int() > 0)) {
        best = SelfId();
        bestValue = value;
      }
    }
    if (best != oNoone) {
      Self(iv::Missions)[Self(iv::MissionCount)] = best;
      Self(iv::MissionCount) += 1;
      On(best, iv::AddedToArray) = 1;
      if (On(best, iv::Difficulty) < 2) lastEasy = Self(iv::MissionCount);
    }
  }
  return lastEasy;
}

void GiveIntel(Value lastEasy) {
  Value player = Global(gv::Player);
  if (On(player, iv::PersonalMissionState) >= kNoIntelFromState) On(player, iv::PersonalMissionIntel) = 0;
  if (On(player, iv::PersonalMissionIntel) > 0.5 && Self(iv::MissionCount) > 0) {
    lastEasy = clamp(lastEasy, 0, Self(iv::MissionCount) - 1);
    Value chosen = Self(iv::Missions)[irandom_range(lastEasy, Self(iv::MissionCount) - 1)];
    if (Exists(chosen) && On(chosen, iv::IsPersonalMission) == 0) On(On(chosen, iv::Ship), iv::HasIntel) = 1;
  }
}

}  // namespace board_local

GAME_SCRIPT(GenerateMissions) {
  using namespace board_local;
  DebugLog("GenerateMissions", "NoMissions");
  if (Self(iv::GeneratedMissions) != 0) return {};
  DebugLog("GeneratedMissions == false", "NoMissions");
  DestroyExtraMissions();
  if (AnyStationsLeftToLiberate()) {
    Value max = 2;
    Value liberated = StationsLiberated();
    if (liberated >= Global(gv::StationsNeededForDifficulty)[4]) max = 4;
    else if (liberated >= Global(gv::StationsNeededForDifficulty)[3]) max = 3;
    Value min = 0;
    Value player = Global(gv::Player);
    if (On(player, iv::MediumMissionsCompleted) >= 5) min = 2;
    else if (On(player, iv::EasyMissionsCompleted) >= 5) min = 1;
    FindLiberatableStations();
    SetGalacticAndSectorCoordinates(SelfId());

    for (Value i = 0; i < On(oGalaxy, iv::LiberationStationsCount); i += 1) {
      Value station = On(oGalaxy, iv::LiberationStations)[i];
      if (On(station, iv::Stronghold) > 0.5) Offer({player, kMistake, 0, oNoone, 0, station});
    }
    Offer({player, irandom_range(min, max), 0, oNoone, GetRandomSpecialMissionType(), oNoone, max});
    bool forced = false;
    for (int k = 0; k <= 5; k += 1) {
      if (StationsLiberated() == Global(gv::StationsNeededForMissionType)[k]) {
        Offer({player, irandom_range(min, max), 0, oNoone, k, oNoone, max});
        forced = true;
      }
    }
    if (!forced) Offer({player, irandom_range(min, max), 0, oNoone, GetRandomSpecialMissionType(), oNoone, max});
    if (!TheresAMissionOfDifficulty(min)) Offer({player, min, 0, oNoone, 0, oNoone, max});
    // Without an existence test: a board with Min 1 can hold two Medium offers.
    if (min <= 1) Offer({player, 1, 0, oNoone, 0, oNoone, max});
    if (!TheresAMissionOfDifficulty(2)) Offer({player, 2, 0, oNoone, 0, oNoone, max});
    if (!TheresAMissionOfDifficulty(3) && max >= 3) Offer({player, 3, 0, oNoone, 0, oNoone, max});
    if (!TheresAMissionOfDifficulty(4) && max >= 4) Offer({player, kMistake});
    for (With m(oMission); m.Next();) Self(iv::AddedToArray) = 0;
  }
  Self(iv::GeneratedMissions) = 1;
  Value lastEasy = OrderBoard();
  GiveIntel(lastEasy);
  Self(iv::ResetListings) = 0;
  return {};
}

GAME_SCRIPT(DestroyExtraMissions) {
  for (With m(oMission); m.Next();) {
    DebugLog("Destroying extra missions", "MissionComputer");
    if (SelfId() != Global(gv::Mission) && Self(iv::IsPersonalMission) == 0) DestroyInstance();
  }
  return {};
}

GAME_SCRIPT(GetDifficultyFromPay) {
  Value amount = Arg(0);
  if (amount < 15) return 0;
  if (amount <= 40) return 1;
  if (amount <= 60) return 2;
  if (amount <= 80) return 3;
  return 4;
}

GAME_SCRIPT(TheresAMissionOfDifficulty) {
  Value difficulty = Arg(0);
  bool found = false;
  DebugLog("DifficultyToLookFor", difficulty, "TheresAMission");
  for (With m(oMission); m.Next();) {
    if (Self(iv::Difficulty) == difficulty) {
      DebugLog("Mission of difficulty", difficulty, "found, not creating a new one. Mission id", SelfId(),
               "TheresAMission");
      found = true;
    }
  }
  return found;
}

}  // namespace game
