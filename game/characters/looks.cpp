// Random looks: a torso skin drawn by sex and a head drawn by type (hair of the person's sex, or a
// helmet) and faction. Random people always draw from the player's faction's row, which replaces
// any draw from the faction's own row.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace looks_local {

// Hair of the type's sex, else a helmet, from one faction's row.
Value DrawByType(const Value& type, Value (*female)(), Value (*male)(), Value (*helmet)()) {
  // The string test comes first, so a type that isn't text goes to the helmet row, as do "Helmet"
  // and any other unmatched text. Only the chosen row's function is called.
  if (type.IsString() && type == "Female") return female();
  if (type.IsString() && type == "Male") return male();
  return helmet();
}

// Each name in a row is equally likely, here one in two. Listing a name twice would double its
// share.
Value SovereignFemale() { return choose("HeadFemale_HairC_4", "HeadFemale_HairD_4"); }
Value SovereignMale() {
  return choose("HeadMale_HairA_2", "HeadMale_HairB_2", "HeadMale_HairB_4", "HeadMale_HairC_2", "HeadMale_HairD_2",
                "HeadMale_HairD_3");
}
Value SovereignHelmet() { return choose("Head_HelmetC_3", "Head_HelmetD_1"); }
// Offworld's people always wear a helmet.
Value OffworldFemale() { return choose("Head_HelmetA_1"); }
// With a single name there is nothing random: for this faction the type alone settles which helmet
// is worn.
Value OffworldMale() { return choose("Head_HelmetC_1"); }
Value OffworldHelmet() { return choose("Head_HelmetD_3"); }
Value GlitchersFemale() {
  return choose("HeadFemale_HairA_4", "HeadFemale_HairB_3", "HeadFemale_HairC_2", "HeadFemale_HairD_1",
                "HeadFemale_HairD_2");
}
Value GlitchersMale() { return choose("HeadMale_HairA_3", "HeadMale_HairA_4", "HeadMale_HairB_3", "HeadMale_HairC_4"); }
Value GlitchersHelmet() { return choose("Head_HelmetB_3", "Head_HelmetB_4"); }
Value FoundryFemale() {
  return choose("HeadFemale_HairA_1", "HeadFemale_HairA_2", "HeadFemale_HairB_2", "HeadFemale_HairC_1",
                "HeadFemale_HairD_3");
}
Value FoundryMale() {
  return choose("HeadMale_HairA_1", "HeadMale_HairB_1", "HeadMale_HairC_1", "HeadMale_HairC_3", "HeadMale_HairD_1",
                "HeadMale_HairD_2", "HeadMale_HairD_4");
}
Value FoundryHelmet() { return choose("Head_HelmetA_2", "Head_HelmetC_2", "Head_HelmetC_4"); }
Value PlayersFemale() {
  return choose("HeadFemale_HairA_1", "HeadFemale_HairA_2", "HeadFemale_HairA_3", "HeadFemale_HairA_4",
                "HeadFemale_HairB_2", "HeadFemale_HairB_3", "HeadFemale_HairB_4", "HeadFemale_HairC_1",
                "HeadFemale_HairC_2", "HeadFemale_HairC_3", "HeadFemale_HairC_4", "HeadFemale_HairD_1",
                "HeadFemale_HairD_2", "HeadFemale_HairD_3", "HeadFemale_HairD_4");
}
// Every male hair in the four faction rows is also here, so a head added to one of those rows
// needs adding here too if the player's people are to get it.
Value PlayersMale() {
  return choose("HeadMale_HairA_1", "HeadMale_HairA_2", "HeadMale_HairA_3", "HeadMale_HairA_4", "HeadMale_HairB_1",
                "HeadMale_HairB_2", "HeadMale_HairB_3", "HeadMale_HairB_4", "HeadMale_HairC_1", "HeadMale_HairC_2",
                "HeadMale_HairC_3", "HeadMale_HairC_4", "HeadMale_HairD_1", "HeadMale_HairD_2", "HeadMale_HairD_3",
                "HeadMale_HairD_4");
}
Value PlayersHelmetOnce() {
  return choose("Head_HelmetA_1", "Head_HelmetA_2", "Head_HelmetA_3", "Head_HelmetA_4", "Head_HelmetB_3",
                "Head_HelmetB_4", "Head_HelmetC_1", "Head_HelmetC_2", "Head_HelmetC_3", "Head_HelmetC_4",
                "Head_HelmetD_1", "Head_HelmetD_2", "Head_HelmetD_3", "Head_HelmetD_4");
}
// "Head_HelmetD_4" on the first draw is drawn again, which makes it rarer than the others.
Value PlayersHelmet() {
  Value head = PlayersHelmetOnce();
  // The second draw is kept whatever it is. With 14 names, "Head_HelmetD_4" comes out 1/14 of
  // 1/14, or 1 time in 196, and each other helmet 15 in 196.
  if (head == "Head_HelmetD_4") head = PlayersHelmetOnce();
  return head;
}

}  // namespace looks_local

GAME_SCRIPT(GetRandomHead) {
  using namespace looks_local;
  Value type = Arg(0), faction = Arg(1);
  // Stays empty when the faction is neither one of the four below nor the player's.
  Value result = "";
  DebugLog("ThisType", type, "ThisFaction", faction, "HeadTypes");
  if (faction == oFactionSovereign) result = DrawByType(type, SovereignFemale, SovereignMale, SovereignHelmet);
  else if (faction == oFactionOffworld) result = DrawByType(type, OffworldFemale, OffworldMale, OffworldHelmet);
  else if (faction == oFactionGlitchers) result = DrawByType(type, GlitchersFemale, GlitchersMale, GlitchersHelmet);
  else if (faction == oFactionFoundry) result = DrawByType(type, FoundryFemale, FoundryMale, FoundryHelmet);
  // A separate test, not another else, so it also runs after one of the four rows has matched. The
  // earlier draw is then discarded.
  if (faction == PlayerFactionObject()) result = DrawByType(type, PlayersFemale, PlayersMale, PlayersHelmet);
  DebugLog("Result", result, "HeadTypes");
  return result;
}

// The legs keep their skin.
GAME_SCRIPT(RandomiseSkinAndHead) {
  Value type;
  // The person's creation event picks the sex, so it must have run before this.
  if (Self(iv::Female)) {
    Self(iv::Skin) = choose("Female_SkinA_1", "Female_SkinA_2", "Female_SkinA_3", "Female_SkinA_4", "Female_SkinB_1",
                            "Female_SkinB_2", "Female_SkinB_3", "Female_SkinB_4", "Female_SkinD_2", "Female_SkinD_3",
                            "Female_SkinD_4");
    // The repeated entry is a weight: hair two times in three, a helmet one in three. From the
    // player's row of 15, a given female hair then comes up 2/3 of 1/15, or 2 times in 45.
    type = choose("Female", "Female", "Helmet");
  } else {
    // The guards' "Male_SkinC_4" is not in this list; SetSkin reports a change away from that
    // skin.
    Self(iv::Skin) = choose("Male_SkinA_1", "Male_SkinA_2", "Male_SkinA_3", "Male_SkinA_4", "Male_SkinB_1",
                            "Male_SkinB_2", "Male_SkinB_3", "Male_SkinB_4", "Male_SkinD_3", "Male_SkinD_4");
    type = choose("Male", "Male", "Helmet");
  }
  Self(iv::Head) = GetRandomHead(type, PlayerFactionObject());
  // The skin and head reach the skeleton only through this call, which also restarts the torso and
  // leg animations. It makes the legs if MyLegs is still oNoone, so that field must be set
  // beforehand.
  InitialiseSpineAnimation(Self(iv::Skin), Self(iv::Head));
  return {};
}

}  // namespace game
