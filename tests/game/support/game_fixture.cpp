#include "game_fixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <initializer_list>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/startup/startup.h"
#include "game/startup/compiled_game_link.h"
#include "game/notices/notices.h"
#include "game/startup/crash.h"
#include "ds/ds_tables.h"
#include "support/fuzz_corpus.h"
#include "object/instance_id_map.h"
#include "tools/packgame/manifest.h"
#include "value/value_compare.h"

void SetModuleCreationGlobals() {
  using namespace game;
  Global(gv::Player) = oNoone;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Objective) = oNoone;
  Global(gv::CursorTipCircleDepth) = -20;
  Global(gv::ShipHullDepth) = -39;
  Global(gv::ShipFloorFeaturesDepth) = -17;
  Global(gv::AirlockInteriorDepth) = -18;
  Global(gv::AirlockExteriorDepth) = -40;
  Global(gv::SpeedLimit) = 30000;
  // What the pickups and crates put aboard read when they are made: the money multiplier, the
  // ammunition names and sprites, and the chances of the rarities.
  Global(gv::CurrencyMultiplier) = 1;
  Global(gv::AmmoNames)[0] = "Preston Standard Rounds";
  Global(gv::AmmoNames)[1] = "Armour Piercing Rounds";
  Global(gv::AmmoSprites)[0] = sAmmo3;
  Global(gv::AmmoSprites)[1] = sAmmo1;
  const double chances[] = {1, 1, 0.5, 0.02, 0.002};
  for (int r = 0; r < 5; ++r) Global(gv::ChanceOfRarity)[r] = chances[r];
}

namespace {
ScriptValue* StartTables(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  using namespace game;
  Frame frame("RunStartTables", self, other, 0, nullptr, __LINE__);
  SetTuningConstants();
  SetDepthConstants();
  InitialiseEnums();
  SetWordLists();
  ConfigureGunSprites();
  SetUpColours();
  SetItemTables();
  ReadNameList("Forenames.txt", gv::Forenames, gv::ForenameCount);
  ReadNameList("Surnames.txt", gv::Surnames, gv::SurnameCount);
  return result;
}
}  // namespace

template <class Step>
void GameTest::RerunStartStep(std::initializer_list<game::GlobalSlot> sets, Step step) {
  using namespace game;
  for (GlobalSlot slot : sets) {
    const Value held = Global(slot);
    if (held.IsNumber()) Run(qsl_Script_DestroySet, {held});
    for (const auto& [made, id] : startSets_)
      if (made == slot) Run(qsl_Script_DestroySet, {id});
  }
  step();
  for (auto& [made, id] : startSets_)
    for (GlobalSlot slot : sets)
      if (made == slot && Value(Global(slot)).IsNumber()) id = Global(slot).Real();
}

void GameTest::RunStartTables() {
  // A fixture and the test under it may both run these steps: a fresh start finds none of the
  // gun sprites' tables made yet, nor the set of workshop items in use.
  LetGoOfGunSpriteTables();
  RerunStartStep({game::gv::WorkshopItemsInUse}, [this] {
    ScriptValue result = host_.Run(StartTables, runner_, {});
    ScriptValue_Free(&result);
  });
}

void GameTest::SetItemTables() {
  RerunStartStep({game::gv::WorkshopItemsInUse}, [] { game::SetItemTables(); });
}

void GameTest::RerunStartSteps(ScriptFunction steps) {
  LetGoOfGunSpriteTables();
  RerunStartStep({game::gv::WorkshopItemsInUse}, [this, steps] { Run(steps); });
}

void GameTest::LogFileInitialise() {
  RerunStartStep({game::gv::LogWhiteList}, [this] { Run(game::qsl_Script_LogFileInitialise); });
}

void GameTest::LetGoOfGunSpriteTables() {
  LetGoOfStartTable(game::gv::GunSpriteNameMap, DS_TYPE_MAP);
  LetGoOfStartTable(game::gv::GunSpriteRifleSet, DS_TYPE_MAP);
}

void GameTest::ConfigureGunSprites() {
  LetGoOfGunSpriteTables();
  Run(game::qsl_Script_ConfigureGunSprites);
}

void SetPractising(double character, bool on) {
  using namespace game;
  On(character, iv::PracticeShip) = on ? Value(character) : Value(oNoone);
  Value terminal = On(character, iv::PracticeTerminal);
  if (on && !(terminal.IsNumber() && instance_exists(terminal).Real() > 0.5))
    On(character, iv::PracticeTerminal) = GameHost::Current()->Create(oPracticeTerminal)->id;
}

void MakeInventoryScreenReachable(GameHost& host) {
  using namespace game;
  if (!instance_exists(oMenu)) On(host.Create(oMenu)->id, iv::Mode) = "Game";
  if (!instance_exists(oTutorial)) host.Run(qsl_Object_oTutorial_Create_0, host.Create(oTutorial));
  // The nearby items list is sorted through the start's scratch queue.
  if (!Value(Global(gv::ScratchHeap)).IsNumber()) Global(gv::ScratchHeap) = ds_priority_create();
  if (!Value(Global(gv::TipCount)).IsNumber()) {
    Global(gv::TipCount) = 13;
    Global(gv::TipIndex) = 0;
  }
}

void MakeTipsController(GameHost& host) {
  using namespace game;
  if (!instance_exists(oTips)) host.Run(qsl_Object_oTips_Create_0, host.Create(oTips));
}

void MakeCameraController(GameHost& host) {
  using namespace game;
  if (!instance_exists(oCamera)) host.Run(qsl_Object_oCamera_Create_0, host.Create(oCamera));
}

CInstance* MakeTimeController(GameHost& host) {
  using namespace game;
  if (!instance_exists(oTime)) host.Run(qsl_Object_oTime_Create_0, host.Create(oTime));
  return InstanceTable_Lookup(static_cast<int32_t>(instance_find(oTime, 0).Real()));
}

void StartPersonKit(const game::Value& person) {
  constexpr int kKitKinds = 14;
  for (int k = 0; k < kKitKinds; ++k) game::On(person, game::iv::Kit)[k] = 0;
}

void SetTutorialStep(GameHost& host, double step) {
  using namespace game;
  if (!instance_exists(oTutorial)) host.Run(qsl_Object_oTutorial_Create_0, host.Create(oTutorial));
  On(oTutorial, iv::State) = step;
}

bool InventoryScreenOpen() { return game::On(game::oMenu, game::iv::Mode) == "Inventory"; }

void GivePlayerKeycard(double ship, double level) {
  using namespace game;
  Value player = Global(gv::Player);
  CInstance* shipInstance = ship > 0 ? InstanceTable_Lookup(static_cast<int32_t>(ship)) : nullptr;
  if (shipInstance && shipInstance->object_index == oShip && !Value(On(ship, iv::OriginalID)).IsNumber())
    On(ship, iv::OriginalID) = ship;
  if (!Value(On(player, iv::PassiveInventoryCount)).IsNumber()) On(player, iv::PassiveInventoryCount) = 0;
  for (Value i = 0; i < On(player, iv::PassiveInventoryCount); i += 1) {
    Value card = On(player, iv::PassiveInventory)[i];
    if (On(card, bv::object_index) == oKeycard && On(card, iv::OriginalShip) == ship) {
      On(card, iv::Security) = level;
      return;
    }
  }
  Value card = GameHost::Current()->Create(oKeycard)->id;
  On(card, iv::OriginalShip) = ship;
  On(card, iv::Security) = level;
  On(card, iv::Passive) = 1;
  On(card, iv::Owner) = player;
  // Held, so no handle to pick it up by.
  On(card, iv::UseHandle) = oNoone;
  On(player, iv::PassiveInventory)[On(player, iv::PassiveInventoryCount)] = card;
  On(player, iv::PassiveInventoryCount) += 1;
}

const std::vector<HostObject>& ManifestObjects() {
  static std::vector<HostObject> objects;
  if (objects.empty()) {
    // Absolute: a build may give this file a path relative to its folder, and fuzz targets and
    // benchmarks run from other folders.
    const std::string here = TestSourcePath(__FILE__).string();
    manifest::Manifest m;
    std::string error;
    if (!manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error)) {
      ADD_FAILURE() << error;
      return objects;
    }
    for (const auto& o : m.objects)
      objects.push_back({o.index, o.name, o.parent.empty() ? -1 : m.ObjectIndex(o.parent)});
  }
  return objects;
}

GameTest::GameTest() : host_(CompiledGame_FillLink, ManifestObjects()) {
  game::Crash_ForgetReportedMessages();
  game::SaveNotice_Forget();
  runner_ = host_.Create(game::oEverything);
  // The state the start script gives the game before anything can log or report.
  using namespace game;
  Global(gv::GalaxyVersion) = 20170822;
  Global(gv::PatchVersion) = "2017.09.21.3";
  Run(qsl_Script_LogFileInitialise);
  startSets_.push_back({gv::LogWhiteList, Global(gv::LogWhiteList).Real()});
  g_MathEpsilon = 1e-11;  // what math_set_epsilon(0) leaves
  // Set inline by the start, before any controller: the diagonal step of the push out of walls.
  Global(gv::Root2Over2) = std::sqrt(2.0) / 2;
  Global(gv::CrashedOnce) = false;
  Global(gv::DeveloperMode) = false;
  Global(gv::Debug) = false;
  Global(gv::TimeScale) = 1;
  Global(gv::LogToDisk) = false;
  // The sets and the file extension the start script makes before any instance exists: sleeping
  // instances, achievements unlocked, workshop items in use.
  RemakeStartSet(gv::DeactivatedInstances);
  RemakeStartSet(gv::UnlockedAchievements);
  RemakeStartSet(gv::WorkshopItemsInUse);
  for (GlobalSlot slot : {gv::DeactivatedInstances, gv::UnlockedAchievements, gv::WorkshopItemsInUse})
    startSets_.push_back({slot, Global(slot).Real()});
  Global(gv::SaveFileExtension) = ".dat";
}

// The start's sets live as long as the game: the fixture stands in for the start, so its end lets
// them go as the game's end would, with the set a test or its fixture put in the start's place
// (standing in for a fresh start). A set made between the two and dropped is still counted.
GameTest::~GameTest() {
  using namespace game;
  // The test's instances go first, as the game leaves them, while the start's sets their destroy
  // events read are still there.
  EndGame();
  for (const auto& [slot, made] : startSets_) {
    const Value held = Global(slot);
    Run(qsl_Script_DestroySet, {made});
    if (held.IsNumber() && held.Real() != made) Run(qsl_Script_DestroySet, {held});
  }
  // The rest of the start's tables are made by whichever step of the start a test runs (its
  // tables, an inventory screen, the factions): the one each global holds at the end goes, as the
  // game's end lets it go. One the test made and dropped is still counted.
  LetGoOfLifelongStartTables();
}

void GameTest::EndGame() {
  LetGoOfWorkshopManagerTables();
  host_.EndInstances();
}

// The start makes the workshop manager once for the game's life, and it has no destroy event: the
// lists, queues and sets it holds go at the game's end. What it holds at the test's end goes so;
// one it made and dropped on the way is still counted.
void GameTest::LetGoOfWorkshopManagerTables() {
  using namespace game;
  const std::pair<InstanceSlot, int32_t> held[] = {
      {iv::SubscribedItemList, DS_TYPE_LIST}, {iv::UserItemList, DS_TYPE_LIST},
      {iv::FriendList, DS_TYPE_LIST},         {iv::FriendBlockList, DS_TYPE_LIST},
      {iv::FriendItemList, DS_TYPE_LIST},     {iv::SubscriptionQueue, DS_TYPE_QUEUE},
      {iv::UnsubscribeQueue, DS_TYPE_QUEUE},  {iv::PersonaNameQueue, DS_TYPE_QUEUE},
      {iv::PersonaNameCache, DS_TYPE_MAP},    {iv::FriendBlockSet, DS_TYPE_MAP}};
  const auto letGo = [](const Value& table, int32_t kind) {
    if (table.IsNumber() && table.Real() >= 0 && DSTable_Exists(kind, static_cast<int32_t>(table.Real())))
      DS_DestroyAt(kind, static_cast<int32_t>(table.Real()));
  };
  // Asleep or not.
  for (int32_t id = 100001; id <= host_.LastId(); ++id) {
    const CInstance* in = InstanceTable_Lookup(id);
    if (!in || in->object_index != oSteamWorkshopManager) continue;
    const Value manager = id;
    for (const auto& [slot, kind] : held) {
      letGo(On(manager, slot), kind);
      On(manager, slot) = -1;
    }
    const Value lists = On(manager, iv::RarityItemLists);
    // One list a rarity, as the creation made them.
    for (Value r = 0; lists.IsArray() && r <= Global(gv::MaxRarity); r += 1) letGo(lists[r], DS_TYPE_LIST);
    On(manager, iv::RarityItemLists) = 0;
  }
}

void GameTest::LetGoOfLifelongStartTables() {
  for (const auto& [slot, kind] : LifelongStartTables()) LetGoOfStartTable(slot, kind);
}

void GameTest::LetGoOfStartTable(game::GlobalSlot slot, int32_t kind) {
  using namespace game;
  const Value held = Global(slot);
  if (held.IsNumber() && DSTable_Exists(kind, static_cast<int32_t>(held.Real())))
    DS_DestroyAt(kind, static_cast<int32_t>(held.Real()));
  Global(slot) = Value();
}

std::vector<std::pair<game::GlobalSlot, int32_t>> GameTest::LifelongStartTables() const {
  using namespace game;
  // The owners of the people's routes are kept in a map made with the first route and kept for the
  // game's life. A conversation still open holds its data and its history in globals until it
  // stops or the next starts: at the game's end, those go with it.
  return {{gv::ScratchHeap, DS_TYPE_PRIORITY},
          {gv::DialogData, DS_TYPE_MAP},
          {gv::DialogHistory, DS_TYPE_STACK},
          {gv::RouteOwners, DS_TYPE_MAP},
          {gv::FactionSpriteMap, DS_TYPE_MAP},
          {gv::GunSpriteNameMap, DS_TYPE_MAP},
          {gv::GunSpriteRifleSet, DS_TYPE_MAP}};
}

void GameTest::RemakeStartSet(game::GlobalSlot slot) {
  using namespace game;
  const Value held = Global(slot);
  if (held.IsNumber()) Run(qsl_Script_DestroySet, {held});
  Global(slot) = Run(qsl_Script_CreateSet);
  for (auto& [made, held] : startSets_)
    if (made == slot) held = Global(slot).Real();
}

game::Value GameTest::Run(ScriptFunction f, std::initializer_list<game::Value> args, CInstance* self) {
  std::vector<ScriptValue> raw;
  for (const game::Value& a : args) {
    ScriptValue v;
    ScriptValue_CopyFresh(&v, a.Raw());
    raw.push_back(v);
  }
  ScriptValue result = host_.Run(f, self ? self : runner_, raw);
  return game::Value::Adopt(&result);
}

namespace {
GAME_CODE_(StartDepthsForTest) {
  game::SetDepthConstants();
  return {};
}
GAME_CODE_(StartTuningForTest) {
  game::SetTuningConstants();
  return {};
}
GAME_CODE_(StartWordListsForTest) {
  game::SetWordLists();
  return {};
}
}  // namespace

void GameTest::SetStartDepths() { Run(StartDepthsForTest); }
void GameTest::SetStartTuning() { Run(StartTuningForTest); }
void GameTest::SetStartWordLists() { Run(StartWordListsForTest); }

void GameTest::CreateGalaxyController(CInstance* galaxy) {
  using namespace game;
  Run(qsl_Object_oGalaxy_Create_0, {}, galaxy);
  On(galaxy->id, iv::GalaxyFilename) = On(galaxy->id, iv::GalaxyFolder) + "Galaxy.txt";
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1");
}

std::string GameTest::LastScriptLine() const {
  return host_.ScriptLines().empty() ? std::string() : host_.ScriptLines().back();
}

std::vector<std::vector<double>> GameTest::SpriteDraws(int32_t sprite) const {
  std::vector<std::vector<double>> out;
  for (const HostCall& c : host_.Calls("draw_sprite_ext")) {
    std::vector<double> args;
    for (const std::string& a : c.args) args.push_back(std::stod(a));
    if (!args.empty() && args[0] == sprite) out.push_back(args);
  }
  return out;
}
