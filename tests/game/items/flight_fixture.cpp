/*
 * Builds the world the flight tests act in and gives them people and items to put there. The
 * constructor leaves a ship, an empty black box and fixed throwing and momentum settings. PersonAt
 * then gives a person a plain state and a fresh inventory, which Hold fills with an item. After a
 * test has acted, BlackBox turns the recorded messages into lines that can be compared.
 */
#include "flight_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

using namespace game;

ItemFlightTest::ItemFlightTest() {
  ship_ = Ship();
  box_ = Make(oBlackBox);
  On(box_->id, iv::BlackBoxCount) = 0;

  On(tips_->id, iv::ThrowControlsTipIndex) = 4;
  On(tips_->id, iv::TipProgress)[4] = 0;
  Global(gv::Player) = oNoone;
  Global(gv::MaxThrowSpeed) = 1200;
  Global(gv::StunMomentum) = 600;
  Global(gv::KnockoutMomentum) = 10000;
  RemakeStartSet(gv::WorkshopItemsInUse);
  Global(gv::UniqueItemCount) = 0;
}

ItemFlightTest::~ItemFlightTest() {
}

CInstance* ItemFlightTest::PersonAt(int32_t objectIndex, CInstance* ship, double fore, double starboard,
                                    const char* name) {
  CInstance* person;
  if (ship) {
    person = Aboard(ship, objectIndex, fore, starboard);
  } else {
    person = Make(objectIndex, static_cast<float>(fore), static_cast<float>(starboard));
    Run(qsl_Script_InitialiseVelocities, {}, person);
    // A person who is their own Parent counts as adrift in space, not aboard a ship.
    On(person->id, iv::Parent) = person->id;
    // Make was given the position as floats; these two keep it in full double precision.
    On(person->id, iv::xReal) = fore;
    On(person->id, iv::yReal) = starboard;
    On(person->id, iv::MyLegs) = oNoone;
  }
  On(person->id, iv::Name) = name;
  On(person->id, iv::Radius) = 16;
  On(person->id, iv::Weight) = 70;
  On(person->id, iv::State) = "Free";
  On(person->id, iv::Hacked) = 0;
  On(person->id, iv::MeasuredSpeed) = 0;
  On(person->id, iv::Squishy) = 0;
  On(person->id, iv::PrimaryItem) = oNoone;
  On(person->id, iv::SecondaryItem) = oNoone;
  On(person->id, iv::LastPrimaryItem) = oNoone;
  On(person->id, iv::LastSecondaryItem) = oNoone;
  On(person->id, iv::CurrentlySelectedItem) = oNoone;
  On(person->id, iv::StashCount) = 0;
  On(person->id, iv::Status) = "Available";
  On(person->id, iv::DamageSignal) = 0;
  On(person->id, iv::DamageMask) = 0;
  On(person->id, iv::StaggerSignal) = 0;
  On(person->id, iv::PanicSignal) = 0;
  On(person->id, iv::UsedItemSignal) = 0;
  On(person->id, iv::Ammo)[0] = 0;
  On(person->id, iv::Ammo)[1] = 0;
  StartPersonKit(person->id);
  Run(qsl_Script_InitialiseInventory, {}, person);
  return person;
}

CInstance* ItemFlightTest::LooseItem(int32_t objectIndex, CInstance* ship, double fore, double starboard,
                                     const char* name) {
  CInstance* item = Aboard(ship, objectIndex, fore, starboard, true);
  On(item->id, iv::Name) = name;
  On(item->id, iv::Radius) = 8;
  return item;
}

void ItemFlightTest::Hold(CInstance* item, CInstance* person) {
  // The item has to be in the inventory before its pick-up script runs, and that script runs on
  // the item, not on the person.
  Run(qsl_Script_AddToInventory, {item->id, person->id});
  Run(qsl_Script_JustPickedUp, {}, item);
}

std::vector<std::string> ItemFlightTest::BlackBox() const {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < On(box_->id, iv::BlackBoxCount).Int(); ++i) {
    std::string line = On(box_->id, iv::BlackBoxText)[static_cast<double>(i)].Text();
    // Cuts everything up to the first space, so "12:03 Ada fell" becomes "Ada fell". A line
    // without a space stays whole, because npos + 1 wraps round to 0.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}


