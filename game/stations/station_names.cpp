// Station names and the star a station shows on the galaxy map. A name is a founder word, a noun
// and, when other stations share the founder and the noun, a suffix one above the highest in use
// (a Greek letter word or a number, one style for all of them). The star's size is drawn once;
// its sprite, tint and drawn size follow from whether the station is the player's or a stronghold.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace station_names_local {

// The player's stations' tint: red 98, green 198, blue 248.
constexpr int kPaleFriendlyBlueRed = 98, kPaleFriendlyBlueGreen = 198, kPaleFriendlyBlueBlue = 248;
constexpr double kFriendlyStarMinimum = 3000;
constexpr double kStrongholdStar = 18000;

// A name index as a suffix reads it: a number of 0 or more, else 0 (no suffix). A galaxy file
// can hold anything in a station's field.
Value SuffixIndex(const Value& index) { return index.IsNumber() && index > 0 ? index : Value(0); }

}  // namespace station_names_local

GAME_SCRIPT(SetStationName) {
  using namespace station_names_local;
  Value station = Arg(0), founder = Arg(1), noun = Arg(2), index = Arg(3);
  for (With w(station); w.Next();) {
    Self(iv::Founder) = founder;
    Self(iv::Noun) = noun;
    Self(iv::StationNameIndex) = index;
    Self(iv::IsGreek) = choose(1, 1, 0);
    // The station itself is not counted against its own old index.
    Value count = On(oGalaxy, iv::StationCount);
    for (Value i = 0; i < count; i += 1) {
      Value s = On(oGalaxy, iv::Stations)[i];
      if (s == station || !NamesStation(s)) continue;
      if (On(s, iv::Founder) != founder || On(s, iv::Noun) != noun) continue;
      Self(iv::StationNameIndex) = max(SuffixIndex(Self(iv::StationNameIndex)), SuffixIndex(On(s, iv::StationNameIndex)) + 1);
      Self(iv::IsGreek) = Value(On(s, iv::IsGreek));
    }
    Self(iv::IndexWord) = "";
    if (Self(iv::StationNameIndex) == 0 && Truth(choose(1, 0)))
      Self(iv::StationNameIndex) = irandom_range(0, Global(gv::GreekLetterCount));
    if (Self(iv::StationNameIndex) >= Global(gv::GreekLetterCount)) Self(iv::IsGreek) = false;
    Value suffix = SuffixIndex(Self(iv::StationNameIndex));
    if (suffix > 0) {
      if (Self(iv::IsGreek)) Self(iv::IndexWord) = Value(Global(gv::GreekLetters)[suffix]);
      else Self(iv::IndexWord) = string(suffix);
    }
    Self(iv::Name) = Self(iv::Founder) + " " + Self(iv::Noun);
    if (Self(iv::IndexWord) != "") Self(iv::Name) = Self(iv::Name) + " " + Self(iv::IndexWord);
  }
  return {};
}

// Routes and other stations hold the station itself, not its name: nothing else changes.
GAME_SCRIPT(RenameStation) {
  Value station = Arg(0), name = Arg(1);
  On(station, iv::Name) = name;
  return {};
}

GAME_SCRIPT(SetStarScale) {
  Value fraction = Arg(0);
  Value t = clamp(Value(1) - fraction + 0.5, 0, 1);
  Value narrow = lerp(800, 1600, t);
  Value wide = lerp(800, 5000, sqrt(t));
  // The wide range one time in three.
  Value first = random_range(800, narrow);
  Value second = random_range(800, narrow);
  Value third = random_range(800, wide);
  Self(iv::InitialStarScale) = choose(first, second, third);
  Self(iv::StarScale) = Value(Self(iv::InitialStarScale));
  SetScale(Self(iv::StarScale));
  return {};
}

void StationStarLook(const Value& station, Value* sprite, Value* scale, Value* blend) {
  using namespace station_names_local;
  if (IsFriendly(station)) {
    *blend = make_colour_rgb(kPaleFriendlyBlueRed, kPaleFriendlyBlueGreen, kPaleFriendlyBlueBlue);
    *sprite = sFriendlyStationStar;
    *scale = max(kFriendlyStarMinimum, Value(2) * On(station, iv::InitialStarScale));
  } else if (On(station, iv::Stronghold)) {
    *blend = c_white;
    *sprite = sFriendlyStationStar;
    *scale = kStrongholdStar;
  } else {
    *blend = c_white;
    *sprite = sDust2;
    *scale = On(station, iv::InitialStarScale);
  }
}

GAME_SCRIPT(SetStationStarLook) {
  Value sprite, scale, blend;
  StationStarLook(SelfId(), &sprite, &scale, &blend);
  Self(bv::image_blend) = blend;
  Self(bv::sprite_index) = sprite;
  SetScale(scale);
  return {};
}

}  // namespace game
