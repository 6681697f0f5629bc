// The one-line description of each trait, read in an item's description panel and on the
// liberation screen. The capacity and range lines are built from the start-up figures on each call.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"

namespace game {

namespace {

// Both members point at string literals, which live as long as the program, so the table can be
// constexpr and an entry owns nothing.
struct Description {
  const char* trait;
  const char* text;
};

// Entries are searched from the top and the first equal name wins, so a name must be spelled
// exactly as the trait is. Figures inside the texts are typed by hand and do not follow the code:
// "Slow Recovery" says 0.4 seconds because MeleeRule sets SecondsBetweenUses to 0.4, and the dash
// lines say 8 and 2 meters for its ranges of 256 and 64, at 32 units to the meter. Change one and
// the other must be changed with it. A trait with no entry, such as "Disposable", is described by
// an empty text.
constexpr Description kDescriptions[] = {
    {"Loud", "Shots will be heard by everyone in this section of the ship."},
    {"Shiplocked", "Tied to this ship's power grid, will be lost if removed from the ship."},
    {"Quiet", "Shots will be heard from one room away. Audible range is shown by a radius in pause mode."},
    {"Silenced", "Shots can only be heard from a meter away. Audible range is shown by a radius in pause mode."},
    {"Rapid Fire", "Time between shots is only 0.3 seconds."},
    {"Extreme Rapid Fire", "Fires continuously while the trigger is held."},
    {"Shotgun", "Fires 8 projectiles in a 20 degree spread."},
    {"Super Shotgun", "Fires 16 projectiles in a 30 degree spread."},
    {"High Velocity", "Rounds travel twice as fast and knock the target flying."},
    {"Proximity", "Detonates only when an enemy is close to the center of the blast radius."},
    {"Remote", "Once thrown, detonate this any time from the pause menu."},
    {"Impact", "Detonates as soon as it hits a person or surface, or comes to rest."},
    {"Timed", "Detonates after 2 seconds."},
    {"Frazzler", "Disables any electronics in the blast radius. Quiet."},
    {"Subverter", "Reprograms any electronics in the blast radius to work for you. Quiet."},
    {"Explosive", "Kills everyone in the blast radius, and destroys sentry guns."},
    {"Breach", "Destroys the entire room it detonates in. Things in adjacent rooms may be sucked into space."},
    {"Lethal", "Causes people to die, usually forever."},
    {"Sticky", "Sticks to the first person it touches."},
    {"Concussive", "Knocks people unconscious for the foreseeable future."},
    {"Ignores Armour", "Effective against armoured guards."},
    {"Quick Recovery", "Swing again almost immediately after a successful strike."},
    {"Slow Recovery", "Can't swing again until 0.4 seconds after a successful strike."},
    {"Long Dash Range", "Dash 8 meters to strike a target."},
    {"Short Dash Range", "Dash 2 meters to strike a target."},
    {"Quiet Strike", "Strike can only be heard from 1 meter away."},
    {"Restockable", "Ammo restocked for free when you return to a friendly station."},
    {"Rechargeable", "Recharges to full capacity for free when you return to a friendly station."},
    {"Self-Charging", "Continuously recharges itself for free."},
    {"Sidewinder",
     "Click anywhere within the radius to teleport there, as long as there's a clear route. Route can be long and "
     "indirect."},
    {"Swapper", "Click on anyone within the radius to swap places with them."},
    {"Visitor",
     "Click anywhere within the radius to teleport there. You'll be pulled back to your original location 2 seconds "
     "later."},
    {"Sovereign Coldfire",
     "Invisible to visual sensors. Press Use to engage the Coldfire drive: a low-power thruster undetectable by heat "
     "sensors."},
    {"Glitchers Tick", "Press Use to teleport straight to a ship's airlock."},
    {"Zadadedi Derud",
     "Hold Use to pull floating people into the pod, making it easier to save yourself and others. If you're "
     "bleeding, the Angel both stabilises you and prevents lasting damage."},
    {"Foundry Brick",
     "Can ram ships hard enough to physically smash a whole room, also damaging the pod. The Brick never needs to "
     "resort to emergency fuel."},
};

}  // namespace

// No two names are alike, so the built lines may be tested before the fixed ones.
GAME_SCRIPT(DescriptionOfTrait) {
  Value trait = Arg(0);
  // A number or other non-text value leaves here with an empty line, so everything below compares
  // text with text.
  if (!trait.IsString()) return "";
  // Read from the same global that ChargeRule passes on as the number of charges, so text and
  // effect agree. With the global at 4 the line reads "Can be used 4 times."
  if (trait == "Medium Capacity") return "Can be used " + string(Global(gv::MediumCapacity)) + " times.";
  if (trait == "High Capacity") return "Can be used " + string(Global(gv::HighCapacity)) + " times.";
  // RangeRule multiplies BaseRange by this same global, which is why the line can state it as a
  // multiple of the normal range.
  if (trait == "Long Range") return string(Global(gv::LongRange)) + "x normal range.";
  if (trait == "Extreme Range") return string(Global(gv::ExtremeRange)) + "x normal range.";
  for (const Description& d : kDescriptions)
    if (trait == d.trait) return d.text;
  // An unknown name is not an error: the caller gets an empty text, the same answer as for a value
  // that is not text.
  return "";
}

}  // namespace game
