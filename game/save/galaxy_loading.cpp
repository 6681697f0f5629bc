// Loading "Galaxy.txt": the galaxy in memory is replaced only once the file's first line names
// this version and the file is whole; each section line then makes its station or blob with its
// create event's defaults and the key lines that follow overwrite them; a route is made when the
// later of its two stations is read. The home station is one of the friendly stations read, and a
// new life starts there. A folder whose galaxy cannot be played (missing, empty, cut short, of
// another version, or its campaign over) is set aside under a new name, never deleted, so the
// characters kept beside the file are never lost to a bad read, and the player is told where it
// went.
// Cut short means the last line is not the empty line closing a group, no galaxy section, or a
// route naming a station the file lacks. Header values are clamped, faction indexes clamped to the
// last faction, and a station's founder is never the player's faction (for which no interior is
// laid out: a file naming it keeps the founder the station had); routes are found by name through
// the load's own index of the stations it made, and put back afterwards in each station's listed
// order. Positions and blob sizes are bounded as they are read, and the colour map walks at most
// 512 sectors a side; GalaxyFilename follows GalaxyFolder back after a failed load.
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/generated/liberation_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/notices/notices.h"
#include "game/save/save.h"
#include "game/script/runner_seam.h"

namespace game {

namespace galaxy_loading_local {

// What became of the file: read, or not playable, with the reason the player is given.
struct Outcome {
  bool loaded = false;
  std::string why;
};

// The "Connection" names each station's section lists, in file order, by the station's place in
// the galaxy's station list (its place in the file: the galaxy is emptied before reading).
struct ListedRoutes {
  Value names;   // row: station place; column: the n-th name listed
  Value counts;  // names listed per station place
};

// The stations this load has made, by the name each holds now, the one made first for a name
// shared by several: a "Connection" line finds its station here instead of walking every station
// (which made reading a galaxy grow with the square of its size). Names change during the read
// only when a station is made and at its "Name" line, both of which update this; an entry is still
// checked against the station's name before use, and a galaxy that held stations before the read
// (none is left after the old one is destroyed) asks FindStationByName instead.
class StationsByName {
 public:
  // Whether every station there is was made by this load.
  void Start(bool onlyOurs) { onlyOurs_ = onlyOurs; }
  void Named(const Value& station) {
    Value name = On(station, iv::Name);
    if (!name.IsString() || Holder(name.Text()) != oNoone) return;
    byName_[name.Text()] = station;
  }
  Value Find(const Value& name) {
    if (!onlyOurs_ || !name.IsString()) return FindStationByName(name);
    return Holder(name.Text());
  }

 private:
  // The station filed under the name, while it is live and still holds that name.
  Value Holder(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end() || !Exists(it->second) || On(it->second, iv::Name) != Value(name)) return oNoone;
    return it->second;
  }
  std::unordered_map<std::string, Value> byName_;
  bool onlyOurs_ = false;
};

// A read number bounded before it places or sizes anything: the galaxy's extent, which blobs'
// positions and sizes set, decides how many sectors its colour map walks. The bounds are far past
// anything generation makes (positions of some 1e7, blobs of 1.6e7): a number past them is held at
// the bound, and one that is no finite number keeps the value the object had, each with a line in
// the main log.
constexpr double kFarthestPosition = 1e8;
constexpr double kLargestBlob = 1e8;

Value Bounded(const Value& read, double low, double high, const Value& kept, const char* what) {
  const double v = read.IsNumber() ? read.Real() : std::nan("");
  if (!std::isfinite(v)) {
    MainLog("Galaxy file: %s is no finite number; it is not used.\n", what);
    return kept;
  }
  if (v < low || v > high) {
    MainLog("Galaxy file: %s of %g is beyond %g to %g; it is held there.\n", what, v, low, high);
    return v < low ? low : high;
  }
  return read;
}

// Keys every section accepts (the writer puts them before the first section line).
bool HeaderKey(const Value& key, const Value& line, Value& result) {
  if (key == "LiberationsAvailable") {
    Self(iv::LiberationsAvailable) = max(floor(NumberData(line)), 0);
  } else if (key == "LiberationProgress") {
    Self(iv::LiberationProgress) = clamp(NumberData(line), 0, 0.99);
  } else if (key == "ColourA") {
    Self(iv::ColourA) = ColourData(line);
  } else if (key == "ColourB") {
    Self(iv::ColourB) = ColourData(line);
  } else if (key == "Over") {
    Self(iv::Over) = round(NumberDataWithinLimits(line, 0, 1, 0));
    if (Self(iv::Over)) result = 0;
  } else {
    return false;
  }
  return true;
}

void GalaxyKey(const Value& key, const Value& line) {
  if (key == "BackgroundVapourCloud") {
    Value sprite = GetSpriteIndexFromText(StringData(line));
    if (sprite_exists(sprite)) Self(iv::BackgroundVapourCloud) = sprite;
  } else if (key == "BackgroundColour") {
    Self(bv::background_colour) = ColourData(line);
  }
}

// A faction index names one of the factions: the count itself would name none.
Value FactionIndexOf(const Value& data) { return clamp(real(data), 0, Global(gv::FactionCount) - 1); }
// A station is founded by one of the enemy factions, as generation founds every station: the
// player's faction founds none, and no station interior is laid out for it (a friendly station
// said to be founded by it could not be built when a new life starts there). A file that names
// the player's faction keeps the founder the station had.
Value FoundingFactionIndexOf(const Value& data, const Value& kept) {
  Value index = FactionIndexOf(data);
  if (index != NeutralFactionIndex()) return index;
  MainLog("Galaxy file: a station founded by the player's faction keeps the founder it had.\n");
  return kept;
}

// `data` is the line's value text (StringData), read once for the line.
void StationKey(const Value& key, const Value& data, ListedRoutes& listed, StationsByName& stations) {
  Value station = Self(iv::Station);
  if (key == "Name") {
    On(station, iv::Name) = data;
    stations.Named(station);
  } else if (key == "x") {
    On(station, bv::x) = Bounded(real(data), -kFarthestPosition, kFarthestPosition, On(station, bv::x), "a station's x");
  } else if (key == "y") {
    On(station, bv::y) = Bounded(real(data), -kFarthestPosition, kFarthestPosition, On(station, bv::y), "a station's y");
  } else if (key == "FactionIndex") {
    On(station, iv::FactionIndex) = FactionIndexOf(data);
    if (On(station, iv::FactionIndex) == Global(gv::IndependentFactionIndex)) {
      Self(iv::FriendlyStations)[Self(iv::FriendlyStationCount)] = station;
      Self(iv::FriendlyStationCount) += 1;
    }
  } else if (key == "OriginalFactionIndex") {
    On(station, iv::OriginalFactionIndex) = FoundingFactionIndexOf(data, On(station, iv::OriginalFactionIndex));
  } else if (key == "TraitToUnlock") {
    On(station, iv::TraitToUnlock) = data;
  } else if (key == "ObjectToUnlock") {
    On(station, iv::ObjectToUnlock) = GetItemObjectIndexFromText(data);
  } else if (key == "EconomyBoost") {
    On(station, iv::EconomyBoost) = real(data);
  } else if (key == "Founder") {
    On(station, iv::Founder) = data;
  } else if (key == "Noun") {
    On(station, iv::Noun) = data;
  } else if (key == "StationNameIndex") {
    // A negative index or one that is no number gives no suffix.
    On(station, iv::StationNameIndex) = max(floor(real(data)), 0);
  } else if (key == "IsGreek") {
    On(station, iv::IsGreek) = real(data);
  } else if (key == "Stronghold") {
    On(station, iv::Stronghold) = real(data);
  } else if (key == "ChallengeFilename") {
    On(station, iv::ChallengeFilename) = data;
  } else if (key == "ChallengeCompleted") {
    On(station, iv::ChallengeCompleted) = real(data);
  } else if (key == "Connection") {
    Value other = stations.Find(data);
    if (Exists(other)) CreateTradeRouteBetween(station, other);
    Value place = On(station, iv::StationIndex);
    if (place.IsNumber() && place >= 0) {
      Value n = place < listed.counts.Length() ? listed.counts[place] : Value(0);
      listed.names.Set(place, n, data);
      listed.counts.Set(place, n + 1);
    }
  }
}

void BlobKey(const Value& key, const Value& line, const Value& data) {
  Value blob = Self(iv::Blob);
  if (key == "x") {
    On(blob, bv::x) = Bounded(real(data), -kFarthestPosition, kFarthestPosition, On(blob, bv::x), "a blob's x");
  } else if (key == "y") {
    On(blob, bv::y) = Bounded(real(data), -kFarthestPosition, kFarthestPosition, On(blob, bv::y), "a blob's y");
  } else if (key == "sprite_index") {
    Value sprite = GetSpriteIndexFromText(data);
    if (sprite_exists(sprite)) {
      On(blob, bv::sprite_index) = sprite;
    } else {
      for (With w(blob); w.Next();) DestroyInstance();
      Self(iv::ReadMode) = "";
    }
  } else if (key == "image_blend") {
    On(blob, bv::image_blend) = ColourData(line);
  } else if (key == "InitialImageAngle") {
    On(blob, iv::InitialImageAngle) = real(data);
    On(blob, iv::MyImageAngle) = Value(On(blob, iv::InitialImageAngle));
  } else if (key == "Size") {
    Value size = Bounded(real(data), 0, kLargestBlob, Value(), "a blob's Size");
    if (!size.IsNumber()) return;
    On(blob, iv::Size) = size;
    for (With w(blob); w.Next();) SetScaleAndRadiusToFitWidth(Self(iv::Size));
  }
}

void ReadLines(const Value& file, Value& result, ListedRoutes& listed, StationsByName& stations) {
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    if (LineSetsReadMode(line)) {
      if (Self(iv::ReadMode) == "Station") {
        Self(iv::Station) = instance_create(0, 0, oStation);
        stations.Named(Self(iv::Station));
      }
      else if (Self(iv::ReadMode) == "Blob") Self(iv::Blob) = instance_create(0, 0, oBlob);
      continue;
    }
    Value key = Field(line);
    if (HeaderKey(key, line, result)) continue;
    Value data = StringData(line);
    DebugLog("Field(ThisLine) " + string(key), "Data(ThisLine) " + string(data), "FieldAndData");
    if (Self(iv::ReadMode) == "Galaxy") GalaxyKey(key, line);
    else if (Self(iv::ReadMode) == "Station") StationKey(key, data, listed, stations);
    else if (Self(iv::ReadMode) == "Blob") BlobKey(key, line, data);
  }
}

// A route is made when the later of its two stations is read, so the earlier station's routes
// come in the order the later stations were read, not the order its own section lists them. Each
// station's routes (with their scales and angles) are put back in its section's order, so the
// galaxy loaded is the galaxy saved and the next save writes the same file.
void OrderRoutesAsListed(const ListedRoutes& listed) {
  for (Value place = 0; place < Self(iv::StationCount) && place < listed.counts.Length(); place += 1) {
    Value station = Self(iv::Stations)[place];
    if (!Exists(station)) continue;
    for (With w(station); w.Next();) {
      // The station's own arrays are written in place, so the routes are taken out of them first.
      struct Route {
        Value other, scale, angle;
        bool placed;
      };
      std::vector<Route> routes;
      for (Value j = 0; j < Self(iv::ConnectionCount); j += 1)
        routes.push_back({Self(iv::Connections)[j], Self(iv::ConnectionScales)[j], Self(iv::ConnectionAngles)[j], false});
      Value next = 0;
      auto put = [&](Route& r) {
        r.placed = true;
        Self(iv::Connections)[next] = r.other;
        Self(iv::ConnectionScales)[next] = r.scale;
        Self(iv::ConnectionAngles)[next] = r.angle;
        next += 1;
      };
      for (Value k = 0; k < listed.counts[place]; k += 1) {
        Value name = listed.names.At(place, k);
        for (Route& r : routes) {
          if (r.placed || On(r.other, iv::Name) != name) continue;
          put(r);
          break;
        }
      }
      for (Route& r : routes)
        if (!r.placed) put(r);
    }
  }
}

// The friendly stations' technologies, a home station when the file has no friendly one, the
// map, and a new life at one of the friendly stations.
void FinishLoading() {
  Value friendly = false;
  for (With w(oStation); w.Next();) {
    if (Self(iv::FactionIndex) == Global(gv::IndependentFactionIndex)) {
      friendly = true;
      UnlockTechnologyOfStation(SelfId());
    }
  }
  if (!friendly && Self(iv::Over) == 0) {
    SaveNotice_CopyAside(Self(iv::GalaxyFilename), "none of its stations is your own, so a home station was made");
    SelectHomeStation();
    ConfigureHomeStation();
  }
  FixGalaxyCoordinates();
  CreateGalaxyColourMap();
  SetAllFactionLabelPositions();
  if (Self(iv::FriendlyStationCount) > 0) {
    Global(gv::HomeStation) = Self(iv::FriendlyStations)[irandom_range(0, Self(iv::FriendlyStationCount) - 1)];
    InitialGalaxyView();
  }
  DebugLog("start a new life called from LoadGalaxy", "RemoveFromContentsTooMuch");
  StartANewLife();
}

// What a look through the file finds before anything is read into the galaxy.
enum class Shape { kWhole, kCut, kDamaged, kCutOrDamaged, kUnreadable };

// Whether the file is whole as the writer leaves it: every group ends with an empty line, so the
// file's last line is empty; the header counts the station and blob sections that follow, and
// that many are there; the galaxy section is there; and each route names a station of the file
// (the writer lists every route under both of its stations). A file that ends as a whole one does
// but holds other contents is damaged, not cut. A file written before the counts were kept cannot
// show a cut right after a whole section: a broken route there may be either.
Shape ShapeOfGalaxyFile(const Value& filename) {
  Value file = file_text_open_read(filename);
  if (file < 0) return Shape::kUnreadable;
  bool lastEmpty = false, galaxySection = false, anySection = false;
  double countedStations = -1, countedBlobs = -1, stations = 0, blobs = 0;
  std::string mode;
  std::set<std::string> names;
  std::vector<std::string> routes;
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    const std::string text = line.IsString() ? line.Text() : std::string();
    lastEmpty = text.empty();
    if (!text.empty() && text[0] == '<') {
      mode = text;
      anySection = true;
      if (text == "<Galaxy>") galaxySection = true;
      else if (text == "<Station>") stations += 1;
      else if (text == "<Blob>") blobs += 1;
      continue;
    }
    Value key = Field(line);
    if (mode.empty()) {
      if (TextIs(key, "StationCount")) countedStations = NumberData(line).Real();
      else if (TextIs(key, "BlobCount")) countedBlobs = NumberData(line).Real();
      continue;
    }
    if (mode != "<Station>") continue;
    if (TextIs(key, "Name")) names.insert(string(StringData(line)).Text());
    else if (TextIs(key, "Connection")) routes.push_back(string(StringData(line)).Text());
  }
  file_text_close(file);
  if (!lastEmpty || !anySection) return Shape::kCut;
  const bool counted = countedStations >= 0 && countedBlobs >= 0;
  if (counted && (stations < countedStations || blobs < countedBlobs)) return Shape::kCut;
  bool routesFound = true;
  for (const std::string& r : routes)
    if (!names.count(r)) routesFound = false;
  if (galaxySection && routesFound && (!counted || (stations == countedStations && blobs == countedBlobs)))
    return Shape::kWhole;
  return counted || !galaxySection ? Shape::kDamaged : Shape::kCutOrDamaged;
}

// Reads the galaxy file of the active folder into the galaxy.
Outcome ReadGalaxyFile(Value& result) {
  SetDefaultLockStatusForTechnologies();
  Self(iv::ReadMode) = "";
  Self(iv::GalaxyFilename) = Self(iv::GalaxyFolder) + "Galaxy.txt";
  Self(bv::background_colour) = 0;
  Self(iv::Over) = 0;
  Value filename = Self(iv::GalaxyFilename);
  // Something standing at the name that does not open for reading (no permission, a folder, a
  // link to nothing or out of the save area) is no missing file.
  if (!file_exists(filename))
    return {false, SaveNotice_TakenByNoFile(filename) ? "its galaxy file cannot be read" : "it has no galaxy file"};
  Value file = file_text_open_read(filename);
  if (file < 0) return {false, "its galaxy file cannot be read"};
  Value first = file_text_read_string(file);
  if (Field(first) != "VersionNumber") {
    file_text_close(file);
    DebugLog(filename + " is no galaxy file", "SaveSystem");
    return {false, "its galaxy file is not a galaxy file"};
  }
  if (NumberData(first) != Global(gv::GalaxyVersion)) {
    file_text_close(file);
    return {false, "its galaxy file is of another version"};
  }
  switch (ShapeOfGalaxyFile(filename)) {
    case Shape::kWhole: break;
    case Shape::kCut: file_text_close(file); return {false, "its galaxy file is cut short"};
    case Shape::kDamaged: file_text_close(file); return {false, "its galaxy file is damaged"};
    case Shape::kCutOrDamaged: file_text_close(file); return {false, "its galaxy file is cut short or damaged"};
    case Shape::kUnreadable: file_text_close(file); return {false, "its galaxy file cannot be read"};
  }
  // The writer puts the version number alone after the key: anything more on that line (a run of
  // letters glued to it, say) is passed over, and the player is told, with a copy of the file kept.
  if (StringData(first) != string(Global(gv::GalaxyVersion)))
    SaveNotice_CopyAside(filename, "its first line holds more than the version number, which is passed over");
  result = 1;
  DestroyTheGalaxy();
  Self(iv::FriendlyStationCount) = 0;
  ListedRoutes listed;
  StationsByName stations;
  stations.Start(instance_number(oStation) == 0 && !(Self(iv::DeactivatedObjectCount) > 0));
  ReadLines(file, result, listed, stations);
  OrderRoutesAsListed(listed);
  FinishLoading();
  file_text_close(file);
  if (result == 1) return {true, ""};
  return {false, "its campaign is over"};
}

// Renames a folder that holds no playable galaxy to the first free "<folder> (set aside n)", and
// tells the player where it went. A folder that cannot be moved is left where it is, whole.
void SetFolderAside(const Value& folder, const std::string& why) {
  Value name = string_copy(folder, 1, string_length(folder) - 1);
  if (!directory_exists(name)) return;
  Value n = 1;
  while (directory_exists(name + " (set aside " + string(n) + ")")) n += 1;
  Value aside = name + " (set aside " + string(n) + ")";
  file_rename(name, aside);
  DebugLog("No playable galaxy in " + folder + ": the folder is kept as " + aside, "SaveSystem");
  if (directory_exists(aside)) {
    SaveNotice_Tell("The galaxy in \"" + name.Text() + "\" could not be played (" + why + "). It was moved, with its characters, to \"" +
                    aside.Text() + "\" in the save folder.");
  } else {
    SaveNotice_Tell("The galaxy in \"" + name.Text() + "\" could not be played (" + why +
                    ") and could not be moved aside; it is left as it is.");
  }
}

}  // namespace galaxy_loading_local

GAME_SCRIPT(LoadGalaxy) {
  using namespace galaxy_loading_local;
  Value folder = Arg(0);
  Value result = 0;
  Value previous = On(oGalaxy, iv::GalaxyFolder);
  On(oGalaxy, iv::GalaxyFolder) = folder;
  Outcome outcome{false, "there is no galaxy"};
  for (With galaxy(oGalaxy); galaxy.Next();) outcome = ReadGalaxyFile(result);
  if (result == 0) {
    SetFolderAside(On(oGalaxy, iv::GalaxyFolder), outcome.why);
    On(oGalaxy, iv::GalaxyFolder) = previous;
    On(oGalaxy, iv::GalaxyFilename) = previous + "Galaxy.txt";
  }
  SaveOptions();
  return result;
}

}  // namespace game
