#include "contents_generated.h"

#include <algorithm>
#include <utility>

#include "contents_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/crash.h"
#include "room/motion_grid.h"
#include "value/random.h"

using game::Value;
using namespace game;

namespace contents_generated_local {

std::vector<ContentsGeneratedTest::Holder> g_Holders;

// The ship last made: every card given to its people comes after it.
double g_ShipId = 0;

// Decoration sprites the guard pass hands on, as the factions' art gives them.
constexpr int sClusterPointStandIn = 920;
constexpr int sSentryDecoStandIn = 921;

// Scripts that read what objects not built here give themselves when they are made (the window
// glass's size, an on-board object's use handle): a run-time error raised in one of them says
// nothing of generation.
const char* const kNotBuiltHere[] = {"qsl_Script_WindowChangesCollisionGrid (", "qsl_Script_Deactivate ("};

}  // namespace contents_generated_local

ContentsGeneratedTest::ContentsGeneratedTest() {
  using namespace contents_generated_local;
  g_Holders.clear();
  Run(qsl_Script_InitialiseEnums);  // the kit table the guard kits are bought from
  // As the faction table leaves it: the four factions ships are drawn from come before the player's.
  Global(gv::PlayerFactionIndex) = 4;
  const int sentries[4] = {oSentryGlitchers, oSentryFoundry, oSentryOffworld, oSentrySovereign};
  for (int f = 0; f < 4; f += 1) {
    Value faction = Global(gv::Factions)[f];
    On(faction, iv::ClusterPoint) = sClusterPointStandIn;
    On(faction, iv::SentryDeco) = sSentryDecoStandIn;
    On(faction, iv::SentryObject) = sentries[f];
  }
}

void ContentsGeneratedTest::Prepare(CInstance* ship, int faction, int level, const char* objective) {
  contents_generated_local::g_Holders.clear();
  contents_generated_local::g_ShipId = ship->id;
  host_.Errors().Clear();
  Run(qsl_Script_ShipGenerationDefaults, {}, ship);
  Value id = ship->id;
  On(id, iv::FactionIndex) = faction;
  On(id, iv::ObjectiveType) = objective;
  On(id, iv::Pay) = 0;
  Run(qsl_Script_SetVariablesForDifficulty, {level}, ship);
  reportsBefore_ = Crash_ReportCount();
}

CInstance* ContentsGeneratedTest::MissionShip(int faction, int level, int32_t seed, const char* objective) {
  Random_SetSeed(seed);
  CInstance* ship = NewShip(faction);
  Prepare(ship, faction, level, objective);
  GenerateAtOnce(ship);
  reportsAfter_ = Crash_ReportCount();
  Run(qsl_Script_ActivateMyContents, {}, ship);
  return ship;
}

CInstance* ContentsGeneratedTest::MissionShipInSteps(int faction, int level, int32_t seed,
                                                     void (*afterStructure)(CInstance*, void*), void* data) {
  Random_SetSeed(seed);
  CInstance* ship = NewShip(faction);
  Prepare(ship, faction, level, "Steal");
  Value step = 1;
  while (!(step == 4)) {
    step = Run(qsl_Script_GenerateShipInSteps, {step}, ship);
    if (step == 3 && afterStructure) afterStructure(ship, data);
  }
  reportsAfter_ = Crash_ReportCount();
  Run(qsl_Script_ActivateMyContents, {}, ship);
  return ship;
}

// Read from the cards themselves, in the order they were made: who holds each.
const std::vector<ContentsGeneratedTest::Holder>& ContentsGeneratedTest::Holders() const {
  using namespace contents_generated_local;
  std::vector<std::pair<double, Holder>> made;
  for (int i = 0; i < instance_number(oKeycard).Real(); i += 1) {
    Value card = instance_find(oKeycard, i);
    Value holder = On(card, iv::Owner);
    if (card.Real() > g_ShipId && holder.IsNumber() && !(holder == oNoone) && Exists(holder))
      made.push_back({card.Real(), {static_cast<int>(holder.Int()), On(card, iv::Security).Real()}});
  }
  std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  g_Holders.clear();
  for (const auto& [id, holder] : made) g_Holders.push_back(holder);
  return g_Holders;
}

std::string ContentsGeneratedTest::UnexpectedRunError() {
  for (const std::string& report : host_.Errors().Reports()) {
    // The innermost script is the first one the call stack names.
    const size_t at = report.find("called from - ");
    const std::string innermost = at == std::string::npos ? "" : report.substr(at + 14, report.find('\n', at) - at - 14);
    bool elsewhere = false;
    for (const char* script : contents_generated_local::kNotBuiltHere)
      elsewhere = elsewhere || innermost.rfind(script, 0) == 0;
    if (!elsewhere) return report;
  }
  return "";
}

CGrid* ContentsGeneratedTest::Grid(CInstance* ship, InstanceSlot which) const {
  return MotionGrid_Get(static_cast<int32_t>(Get(ship, which).Int()));
}

std::vector<Value> ContentsGeneratedTest::ContentsOf(CInstance* ship, int object) const {
  std::vector<Value> found;
  for (int n = 0; n < Get(ship, iv::ContentsCount).Int(); n += 1) {
    Value thing = Get(ship, iv::Contents)[n];
    if (Exists(thing) && Value(On(thing, bv::object_index)) == object) found.push_back(thing);
  }
  return found;
}
