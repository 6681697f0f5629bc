// The generation driver: the hull, structure and contents steps of a ship, run all at once or one
// step per frame. A step whose work reports a fault through Crash stops there: the ship's half-made
// modules, segments, sectors and contents are thrown away and the hull is laid out again, so no
// later pass works on instances that a broken pass left behind.
// A ship is laid out again at most eight times.
#include "game/shipgen/shipgen.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/startup/crash.h"

namespace game {
namespace shipgen_driver_local {

// Runs the passes of one step in order; after each, a report means the step is abandoned, unless
// `finishRegardless` (the last try), when the step goes on as it always did.
class StepPasses {
 public:
  explicit StepPasses(bool finishRegardless)
      : finishRegardless_(finishRegardless), before_(Crash_ReportCount()), outer_(running_) {
    running_ = this;
  }
  ~StepPasses() { running_ = outer_; }
  StepPasses(const StepPasses&) = delete;
  StepPasses& operator=(const StepPasses&) = delete;
  // The step being run, if any.
  static const StepPasses* Running() { return running_; }
  bool Spoiled() const { return !finishRegardless_ && Crash_ReportCount() != before_; }
  // False once a pass has reported a fault and the step is to stop.
  template <class Pass>
  bool Then(Pass pass) {
    if (failed_) return false;
    pass();
    if (!finishRegardless_ && Crash_ReportCount() != before_) failed_ = true;
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  bool finishRegardless_;
  long long before_;
  bool failed_ = false;
  const StepPasses* outer_;
  static inline const StepPasses* running_ = nullptr;
};

void DestroyEach(const Value& id) {
  if (Exists(id) == 0) return;
  for (With w(id); w.Next();) DestroyInstance();
}

// Everything the generation made on this ship goes; the ship is as its creator left it.
void DiscardGeneratedShip() {
  DestroyShipSectors(SelfId());
  for (Value n = 0; n < Self(iv::ContentsCount); n += 1) DestroyEach(Self(iv::Contents)[n]);
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) DestroyEach(Self(iv::ModuleList)[n]);
  for (Value n = 0; n < Self(iv::SegmentCount); n += 1) DestroyEach(Self(iv::Segments)[n]);
  Self(iv::ContentsCount) = 0;
  Self(iv::ModuleCount) = 0;
  Self(iv::SegmentCount) = 0;
  Self(iv::DoorCount) = 0;
  Self(iv::DoorLogCount) = 0;
  Self(iv::Bridge) = oNoone;
  Self(iv::Freight) = oNoone;
  // The objective instance went with the contents; the kind of objective is the creator's
  // request, which the next layout must honour again.
  Self(iv::Objective) = oNoone;
  Self(iv::Generated) = false;
  Self(iv::EssentialObject) = Self(iv::EssentialObjectAtStart);
  DebugLog("Discarding a ship whose generation reported a fault", "ShipGenSteps");
}

void HullStep(StepPasses& passes, const Value& step) {
  Self(iv::FactionObject) = Global(gv::Factions)[Self(iv::FactionIndex)];
  Self(iv::EssentialObjectAtStart) = Self(iv::EssentialObject);
  passes.Then([] {
    if (Self(iv::Practice)) {
      if (Self(iv::PracticeTutorialShip)) GeneratePracticeTutorialShip();
      else GeneratePracticeShip();
      return;
    }
    Value faction = Self(iv::FactionIndex);
    if (faction == On(oFactionOffworld, iv::FactionIndex)) GenerateShipShapeForOffworld();
    else if (faction == On(oFactionSovereign, iv::FactionIndex)) GenerateShipShapeForSovereign();
    else if (faction == On(oFactionGlitchers, iv::FactionIndex)) GenerateShipShapeForGlitchers();
    else if (faction == On(oFactionFoundry, iv::FactionIndex)) GenerateShipShapeForFoundry();
    else Crash("No generation algorithm for factionindex:", faction);
  });
  if (step == 1) passes.Then([] { CenterByMass(SelfId()); });
}

void StructureStep(StepPasses& passes) {
  passes.Then([] { GenerateSegments(); });
  passes.Then([] { AssignShipSecurityLevels(); });
  passes.Then([] { AddAdditionalAirlocks(); });
}

void ContentsStep(StepPasses& passes) {
  passes.Then([] {
    DebugLog("about to AddClustersOfGuardsToShip", "GuardsAtTerminals");
    if (Self(iv::Station) == 0 && Self(iv::Tutorial) == 0) AddTerminalsToShip();
  });
  passes.Then([] { AddGuardsToShip(); });
  passes.Then([] {
    if (Self(iv::Practice) == 0) PlaceLootInDeadEnds();
  });
  passes.Then([] { AddObjectiveToHighestSecurityModule(); });
  passes.Then([] { FinishGeneratingShip(); });
  passes.Then([] { Self(iv::OriginalShip) = SelfId(); });
}

// The passes of one step; false when a pass reported a fault and the step was abandoned.
bool RunStep(const Value& step, bool finishRegardless) {
  StepPasses passes(finishRegardless);
  if (step == 0 || step == 1) HullStep(passes, step);
  if (!passes.Failed() && (step == 0 || step == 2)) StructureStep(passes);
  if (!passes.Failed() && (step == 0 || step == 3)) ContentsStep(passes);
  return !passes.Failed();
}

}  // namespace shipgen_driver_local

bool ShipGenerationStepSpoiled() {
  const auto* step = shipgen_driver_local::StepPasses::Running();
  return step && step->Spoiled();
}

// A step that reports a fault discards the ship and lays it out again: at once, the whole ship;
// in steps, the hull this frame, and the structure and contents steps on the next two frames.
GAME_SCRIPT(GenerateShipInSteps) {
  using namespace shipgen_driver_local;
  Value step = Arg(0);
  DebugLog("Gen Step:", step, "ShipGenSteps");
  Value next = step + 1;
  for (int attempt = 0;; ++attempt) {
    const bool lastTry = attempt >= kShipRegenerationLimit;
    if (RunStep(step, lastTry)) break;
    DiscardGeneratedShip();
    if (step == 2 || step == 3) {
      // The hull is laid out again now; the steps that follow it run on the next frames.
      step = 1;
      next = 2;
    }
  }
  if (step == 0 || step == 4) {
    DebugLog("Gen Complete", "ShipGenSteps");
    return 4;
  }
  DebugLog("Next Step:", next, "ShipGenSteps");
  return next;
}

GAME_SCRIPT(GenerateShip) {
  GenerateShipInSteps(0);
  return {};
}

}  // namespace game
