#include "lives_fixture.h"

#include <algorithm>
#include <filesystem>

#include "game/generated/builtin_variables.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "station_interior_fixture.h"

using namespace game;


namespace lives_fixture_local {

LivesTest* g_Lives = nullptr;


}  // namespace lives_fixture_local

LivesTest::LivesTest() {
  using namespace lives_fixture_local;
  g_Lives = this;
  // The workshop manager as the start makes it: the store down, nothing shared yet.
  if (!Value(Global(gv::MaxRarity)).IsNumber()) Global(gv::MaxRarity) = 4;
  Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, Make(oSteamWorkshopManager));
  Global(gv::Forenames)[1] = "Bram";
  Global(gv::Forenames)[2] = "Celi";
  Global(gv::ForenameCount) = 3;
  Global(gv::Surnames)[1] = "Vos";
  Global(gv::Surnames)[2] = "Lin";
  Global(gv::SurnameCount) = 3;
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::StationCharacterSeats) = 4;
  // The seat table and the factions' interior art, as the game start leaves them.
  Run(PrepareStationInteriors);
  Global(gv::CapturedAgent) = oNoone;
  Global(gv::HomeStation) = oNoone;
  Global(gv::Economy) = 2;
  Global(gv::CurrencyMultiplier) = 10;
  Global(gv::Mission) = oNoone;
  Global(gv::DeactivatedInstances) = CreateSet();
  On(galaxy_->id, iv::StationSeparation) = 8000;

  home_ = Spawn(oStation, 20000, 20000);
  On(home_->id, iv::FactionIndex) = 4;
  On(home_->id, iv::OriginalFactionIndex) = 1;  // founded by the Foundry: its seat layout
  On(home_->id, iv::Name) = "Home";
  On(home_->id, iv::InRange) = 0;
  On(home_->id, iv::Spin) = 2;
  On(home_->id, iv::MyImageAngle) = 45;
  On(galaxy_->id, iv::Stations)[3] = home_->id;
  On(galaxy_->id, iv::StationCount) = 4;
  // Its interior as the game builds one for the player who comes aboard, the roster empty; the
  // characters it seated are gone again, so that each test seats its own.
  interior_ = Lookup(Run(qsl_Script_CreateStationBuilding, {home_->id}));
  Run(qsl_Script_SetInteriorVisibilityTo, {1}, interior_);  // what is aboard awake, as for the player
  EndFrame();
  for (CInstance* seated : LiveOf(oPlayer)) {
    const Value mission = On(seated->id, iv::PersonalMission);
    if (Run(qsl_Script_Exists, {mission}).Real() < 0.5) continue;
    const Value ship = On(mission, iv::Ship);
    if (Run(qsl_Script_Exists, {ship}).Real() > 0.5) Run(qsl_Script_DestroyShip, {ship});
    Run(qsl_Script_DestroyContents, {mission});
  }
  ClearRoster();
  // The station holds it only once a test puts somebody aboard (each links it); a new life on a
  // station without it builds another.
  On(home_->id, iv::MyBuilding) = oNoone;
  // Its residential lift moved where fore and starboard differ, so that a character put on it
  // shows which it took.
  for (const Value& m : Members(interior_))
    if (ObjectOf(m) == oStationResidentialLift) lift_ = Lookup(m);
  On(lift_->id, iv::Fore) = 640;
  On(lift_->id, iv::Starboard) = 96;
  cursor_ = Make(oCursor);
  // The camera's focus, which the start makes beside the camera: the choosing pans the view with it.
  Spawn(oCameraFocus, Global(gv::CenterX).Real(), Global(gv::CenterY).Real());
  On(cursor_->id, iv::GUIy) = -1000;
  On(menu_->id, iv::DeathZoomTime) = 1;
  On(menu_->id, iv::ExtraCharacters) = 0;
  On(menu_->id, iv::SecondsToShowUpdateFor) = 5;
  On(camera_->id, iv::CharacterSelectZoomPriority) = 5;
  On(camera_->id, iv::MapViewSize) = 60000;
  On(camera_->id, iv::DeathZoomPriority) = 9;
  On(camera_->id, iv::HUDTrackingRange) = 5000;
  // No pod yet: the life code makes one for the character chosen.
  host_.Destroy(pod_);
  pod_ = nullptr;
  Global(gv::PlayerShip) = oNoone;
  Forget();
}

LivesTest::~LivesTest() {
  lives_fixture_local::g_Lives = nullptr;
}

CInstance* LivesTest::Saved(const char* forename, const char* surname, const char* status, bool file) {
  CInstance* c = Character(forename, surname);
  On(c->id, iv::Status) = status;
  On(c->id, iv::PersonalMissionRescueAgent) = "";
  On(c->id, iv::IsChallengeCharacter) = 0;
  On(c->id, iv::CharExtra) = 0;
  if (file) {
    const Value status0 = On(c->id, iv::Status);
    Save(c);
    On(c->id, iv::Status) = status0;
  }
  return c;
}

void LivesTest::Aboard(CInstance* character, double fore, double starboard) {
  On(character->id, iv::Parent) = interior_->id;
  On(character->id, iv::Fore) = fore;
  On(character->id, iv::Starboard) = starboard;
  Run(qsl_Script_AddToParentsContents, {character->id});
}

void LivesTest::ClearRoster() {
  for (CInstance* p : LiveOf(oPlayer)) Run(qsl_Script_DestroyContents, {p->id});
  const std::string folder = host_.SaveArea() + "/Galaxy 1/Characters";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

std::vector<CInstance*> LivesTest::Chooseable() const {
  std::vector<CInstance*> out;
  for (CInstance* c : LiveOf(oPlayer)) {
    const Value s = On(c->id, iv::Status);
    if (s.IsString() && (s.Text() == "Active" || s.Text() == "Available")) out.push_back(c);
  }
  return out;
}

void LivesTest::Forget() { ForgetCalls(); }

int LivesTest::SentToWorkshop() const {
  int n = 0;
  for (int k = 0; k < 10; ++k) n += There("Workshop\\Characters\\Character" + std::to_string(k) + ".dat");
  return n;
}

std::vector<double> LivesTest::SeatOfHome(int n) const {
  const Value seat = Value(Global(gv::CharacterSeats)).At(On(home_->id, iv::OriginalFactionIndex), n);
  return {GetSeatPositionFore(seat).Real(), GetSeatPositionStarboard(seat).Real(), GetSeatLookAngle(seat).Real()};
}

std::vector<std::pair<double, double>> LivesTest::EmptySeatHandles() const {
  std::vector<std::pair<double, double>> places;
  for (CInstance* h : LiveOf(oCharacterSeat)) places.push_back({On(h->id, iv::Fore).Real(), On(h->id, iv::Starboard).Real()});
  std::sort(places.begin(), places.end());
  return places;
}

void LivesTest::Beat(const std::set<double>& factions) {
  // Each enemy faction's stronghold, far from home, made at the first call.
  for (int f = static_cast<int>(strongholds_.size()); f < 4; ++f) {
    CInstance* stronghold = Spawn(oStation, 400000.0 + 50000.0 * f, 400000.0);
    On(stronghold->id, iv::OriginalFactionIndex) = f;
    On(stronghold->id, iv::Stronghold) = 1;
    On(stronghold->id, iv::Name) = "Stronghold";
    On(stronghold->id, iv::MyBuilding) = oNoone;
    On(stronghold->id, iv::InRange) = 0;
    On(stronghold->id, iv::ConnectionCount) = 0;
    On(galaxy_->id, iv::Stations)[f < 3 ? f : 4] = stronghold->id;
    strongholds_.push_back(stronghold);
  }
  On(galaxy_->id, iv::StationCount) = 5;
  for (size_t f = 0; f < strongholds_.size(); ++f)
    On(strongholds_[f]->id, iv::FactionIndex) = factions.count(static_cast<double>(f)) ? 4.0 : static_cast<double>(f);
}
