/*
 * Sets up a played character whose inventory screen can be opened, and turns one frame of its side
 * panel into a list of painted shapes and texts. The constructor fills in the character, cursor,
 * camera, menu and log. Tests then add items, place the pointer, open the screen and call Draw,
 * whose result Texts and Shows search. The state lives in the game's own instances, so a pointer
 * position or an item set by one call holds for the next draw.
 */
#include "inventory_panel_fixture.h"

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"
#include "game/support/game_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

InventoryPanelTest::InventoryPanelTest(board_scene::Measures measures) : recording_(measures) {
  InState("Free", false);
  On(id_, iv::Resting) = 0;
  MakeInventoryScreenReachable(host_);
  Run(qsl_Script_SetUpColours);
  // The cursor as its creation leaves it: over no use handle.
  Run(qsl_Object_oCursor_Create_0, {}, cursor_);
  // Every item's details read the rarity names that the game's start sets.
  SetItemTables();
  // The tips as the game's start leaves them, the first one shown.
  SetLoadingTips();
  Global(gv::TipIndex) = 0;
  if (!instance_exists(oCamera)) Make(oCamera);
  if (!instance_exists(oBlackBox)) {
    const Value box = Make(oBlackBox)->id;
    // LogLines reads this count, so it has to be a number before the first message.
    On(box, iv::ShowLogCount) = 0;
    On(box, iv::BlackBoxCount) = 0;
  }
  On(oCamera, iv::Object) = id_;
  On(oCamera, iv::PanMode) = 0;
  On(oCamera, iv::SecondsToShowCollisionGrid) = 0;
  On(oMenu, iv::HUD) = 1;
  On(id_, iv::Name) = "Vera";
  On(id_, iv::Money) = 100;
  On(id_, iv::StashCount) = 0;
  On(id_, iv::PrimaryItem) = oNoone;
  On(id_, iv::SecondaryItem) = oNoone;
  On(id_, iv::BrowsingShop) = oNoone;
  // The bare hands fill slot 0, so the items of a test begin at slot 1.
  On(id_, iv::InventoryCount) = 1;
  On(id_, iv::Inventory)[0] = Make(oHands)->id;
  // As the game's start leaves it: no mission taken, and no unique shipment on its way.
  Global(gv::Mission) = oNoone;
  Global(gv::RareShipmentType) = oNoone;
  Global(gv::RareShipmentStartDate) = 0;
  Global(gv::RareShipmentEndDate) = 0;
  Global(gv::AmmoTypeCount) = 2;
  Global(gv::AmmoSprites)[0] = sAmmo3;
  Global(gv::AmmoSprites)[1] = sAmmo1;
  On(id_, iv::Ammo)[0] = 12;
  On(id_, iv::Ammo)[1] = 0;
  // Outside the window, so no row counts as hovered until a test moves the pointer.
  PointAtGui(-50, -50);
}

InventoryPanelTest::~InventoryPanelTest() = default;

void InventoryPanelTest::Practising(bool on) {
  // The character's own id serves as the practice ship. Switching off clears only this field; the
  // terminal stays and is used again.
  On(id_, iv::PracticeShip) = on ? Value(id_) : Value(oNoone);
  if (on && !game::Exists(On(id_, iv::PracticeTerminal))) On(id_, iv::PracticeTerminal) = Make(oPracticeTerminal)->id;
}

Value InventoryPanelTest::Carried(const char* name, int32_t object) {
  // Read before the item goes in: with only the hands there the first item takes slot 1, the next
  // slot 2.
  const int slot = static_cast<int>(Get(iv::InventoryCount));
  Value item = ItemInSlot(object < 0 ? oFrazzler : object, slot);
  Describe(item, name);
  On(id_, iv::InventoryNames)[slot] = name;
  On(item, iv::Carried) = 1;
  On(item, iv::Parent) = ship_->id;
  return item;
}

void InventoryPanelTest::Describe(const Value& item, const char* name) {
  On(item, iv::Name) = name;
  On(item, iv::TextColour) = c_white;
  // -1 means no flight to the row is running; a test starts one by writing 0.
  On(item, iv::SecondsSinceTeleported) = -1;
  for (InstanceSlot s : {iv::Mysterious, iv::TimesUsed, iv::TraitCount, iv::StashOnExit, iv::SellOnExit, iv::Rarity,
                         iv::ForSale, iv::Rechargeable, iv::SecondsUntilReady, iv::UnlocksUniqueItem})
    On(item, s) = 0;
  On(item, iv::SecondsOn) = -1;
  On(item, iv::Capacity) = -1;
  On(item, iv::Type) = "Gadget";
  On(item, iv::SpriteSize) = 60;
  // The sale price is half of this: 30 sells for $15, taking the money from 100 to 115.
  On(item, iv::Value) = 30;
  // At rest: an item dropped from the panel bounces as loudly as it moves.
  On(item, iv::ForeSpeed) = 0;
  On(item, iv::StarboardSpeed) = 0;
  for (InstanceSlot s : {iv::Description, iv::Quote, iv::QuoteCredit, iv::OriginalCharacter}) On(item, s) = "";
  On(item, iv::OriginalOwner) = "";
  On(item, iv::UseHandle) = oNoone;
}

// Takes no slot and leaves the inventory count alone; the item lies where the character stands and
// is only on the cursor.
Value InventoryPanelTest::Held(const char* name) {
  Value item = Make(oFrazzler)->id;
  Describe(item, name);
  On(item, iv::Carried) = 0;
  On(item, iv::Owner) = oNoone;
  On(item, iv::Parent) = ship_->id;
  On(item, iv::Fore) = Get(iv::Fore);
  On(item, iv::Starboard) = Get(iv::Starboard);
  On(id_, iv::CursorItem) = item;
  return item;
}

void InventoryPanelTest::PointAtGui(double x, double y) {
  On(oCursor, iv::GUIx) = x;
  On(oCursor, iv::GUIy) = y;
  // The controls keep their own copy of y, which must agree with the cursor's.
  On(oControls, iv::MouseGUIy) = y;
}

void InventoryPanelTest::OpenScreen() {
  // Saved around the script, so an item held before the screen opens is still held afterwards.
  Value held = V(iv::CursorItem);
  Do(qsl_Script_ShowInventoryMenu);
  On(id_, iv::CursorItem) = held;
}

std::vector<InventoryPanelTest::Painted> InventoryPanelTest::Draw(std::initializer_list<int32_t> keys,
                                                                  std::initializer_list<int32_t> buttons) {
  for (int32_t k : keys) Key(k, true);
  for (int32_t b : buttons) Button(b, true);
  // Keys and buttons go down before this step so that the controls see them as pressed in this
  // frame.
  Frame();
  // The controls' step reads the pointer from the window: the test's pointer stands.
  const double gx = Value(On(oCursor, iv::GUIx)).Real(), gy = Value(On(oCursor, iv::GUIy)).Real();
  PointAtGui(gx, gy);
  // Cleared after the step, so the result holds only what the panel's script paints.
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawInventoryList, {}, Menu());
  std::vector<Painted> drawn = board_scene::Recording::Calls();
  for (int32_t k : keys) Key(k, false);
  for (int32_t b : buttons) Button(b, false);
  ReleaseAll();
  return drawn;
}

CInstance* InventoryPanelTest::Menu() {
  return InstanceTable_Lookup(static_cast<int32_t>(Value(On(oMenu, bv::id)).Real()));
}

// Keeps the order of drawing, so the first entry is the text painted first.
std::vector<std::string> InventoryPanelTest::Texts(const std::vector<Painted>& drawn) {
  std::vector<std::string> out;
  for (const Painted& d : drawn)
    if (d.kind == Painted::kText && !d.text.empty()) out.push_back(d.text);
  return out;
}

// Matches a whole text, not a part: "$15" is not found in "Sell for $15".
bool InventoryPanelTest::Shows(const std::vector<Painted>& drawn, const std::string& text) {
  const std::vector<std::string> t = Texts(drawn);
  return std::find(t.begin(), t.end(), text) != t.end();
}

std::vector<double> InventoryPanelTest::InventoryIds() const {
  std::vector<double> out;
  // Starts at 1 to leave out the bare hands.
  for (int i = 1; i < Get(iv::InventoryCount); ++i) out.push_back(Value(On(id_, iv::Inventory)[i]).Real());
  return out;
}

void InventoryPanelTest::AtStation(bool station) { On(ship_->id, iv::Station) = station ? 1 : 0; }

int InventoryPanelTest::LogLines() const { return static_cast<int>(Value(On(oBlackBox, iv::ShowLogCount)).Real()); }
