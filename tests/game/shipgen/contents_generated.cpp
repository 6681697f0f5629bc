#include "contents_generated.h"

#include "contents_fixture.h"
#include "game/generated/builtin_variables.h"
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

Value RecordKeycardGiven(const std::vector<Value>& a) {
  g_Holders.push_back({static_cast<int>(a[0].Int()), a[1].Real()});
  return Value();
}

Value NamePerson(const std::vector<Value>& a) {
  On(a[0], iv::Name) = "Reyes";
  return Value();
}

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
  AnswerAwaitedScript("GiveThisPersonAKeycard", RecordKeycardGiven);
  AnswerAwaitedScript("MatchEnemyApperanceToFaction", NamePerson);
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

const std::vector<ContentsGeneratedTest::Holder>& ContentsGeneratedTest::Holders() const {
  return contents_generated_local::g_Holders;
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
