// "Galaxy.txt" of the active slot: the campaign values, the backdrop, every station with its
// trade routes (each route under both of its stations) and every nebula blob, in plain "key =
// value" lines. While the campaign is over the galaxy keeps no file. The runner's writer replaces
// the file only once the new text is complete, so the slot never holds half a galaxy and a save
// that fails keeps the previous one.
// Stations and blobs are written in the order they were made, which a load rebuilds, so a galaxy
// saved, loaded and saved again is the same file.
#include <algorithm>
#include <vector>

#include "game/notices/notices.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace galaxy_file_local {

void WriteLine(const Value& file, const Value& text) {
  file_text_write_string(file, text);
  file_text_writeln(file);
}

// A string as it is; any other kind gives nothing, so the line ends right after " = ".
Value RawText(const Value& v) { return v.IsString() ? v : Value(""); }

// An item object by name; a value that names no object is written as none.
Value ObjectName(const Value& v) { return object_get_name(v.IsNumber() && v >= 0 ? v : Value(oNoone)); }

// One station's section, in the station's context.
void WriteStation(const Value& file) {
  WriteLine(file, "<Station>");
  WriteLine(file, "Name = " + RawText(Self(iv::Name)));
  WriteLine(file, "x = " + string(Self(bv::x)));
  WriteLine(file, "y = " + string(Self(bv::y)));
  WriteLine(file, "FactionIndex = " + string(Self(iv::FactionIndex)));
  WriteLine(file, "OriginalFactionIndex = " + string(Self(iv::OriginalFactionIndex)));
  WriteLine(file, "TraitToUnlock = " + string(Self(iv::TraitToUnlock)));
  WriteLine(file, "ObjectToUnlock = " + ObjectName(Self(iv::ObjectToUnlock)));
  WriteLine(file, "EconomyBoost = " + string(Self(iv::EconomyBoost)));
  WriteLine(file, "Founder = " + string(Self(iv::Founder)));
  WriteLine(file, "Noun = " + string(Self(iv::Noun)));
  WriteLine(file, "StationNameIndex = " + string(Self(iv::StationNameIndex)));
  WriteLine(file, "IsGreek = " + string(Self(iv::IsGreek)));
  WriteLine(file, "Stronghold = " + string(Self(iv::Stronghold)));
  WriteLine(file, "ChallengeFilename = " + RawText(Self(iv::ChallengeFilename)));
  WriteLine(file, "ChallengeCompleted = " + string(Self(iv::ChallengeCompleted)));
  for (Value i = 0; i < Self(iv::ConnectionCount); i += 1) {
    Value other = int64(Self(iv::Connections)[i]);
    WriteLine(file, "Connection = " + RawText(On(other, iv::Name)));
  }
  file_text_writeln(file);
}

// One blob's section, in the blob's context.
void WriteBlob(const Value& file) {
  WriteLine(file, "<Blob>");
  WriteLine(file, "x = " + string(Self(bv::x)));
  WriteLine(file, "y = " + string(Self(bv::y)));
  WriteLine(file, "sprite_index = " + string(sprite_get_name(Self(bv::sprite_index))));
  WriteLine(file, "image_blend = " + ColourToString(Self(bv::image_blend)));
  WriteLine(file, "InitialImageAngle = " + string(Self(iv::InitialImageAngle)));
  WriteLine(file, "Size = " + string(Self(iv::Size)));
  file_text_writeln(file);
}

// The instances of an object in the order they were made (an instance's id grows with each one
// made). A load makes the stations and blobs in the order it reads them, so the next save writes
// them in the same order; the order instances are visited in changes as they are parked and woken.
std::vector<Value> InCreationOrder(int32_t object) {
  std::vector<Value> ids;
  for (With w(object); w.Next();) ids.push_back(SelfId());
  std::sort(ids.begin(), ids.end(), [](const Value& a, const Value& b) { return a.Real() < b.Real(); });
  return ids;
}

}  // namespace galaxy_file_local

GAME_SCRIPT(SaveGalaxy) {
  using namespace galaxy_file_local;
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Value filename = Self(iv::GalaxyFilename);
    if (Self(iv::Over) != 0) {
      if (file_exists(filename)) file_delete(filename);
      continue;
    }
    // One read with a damage no copy could be made of is left as the player had it.
    if (SaveNotice_IsKept(filename)) {
      SaveNotice_NotSavedOverKept(filename);
      continue;
    }
    Value file = file_text_open_write(filename);
    if (file < 0) {
      SaveNotice_CouldNotOpen(filename);
      continue;
    }
    ActivateAllGalaxyObjects();
    WriteLine(file, "VersionNumber = " + string(Global(gv::GalaxyVersion)));
    WriteLine(file, "LiberationProgress = " + string(Self(iv::LiberationProgress)));
    WriteLine(file, "LiberationsAvailable = " + string(Self(iv::LiberationsAvailable)));
    WriteLine(file, "Over = " + string(Self(iv::Over)));
    WriteLine(file, "ColourA = " + ColourToString(Self(iv::ColourA)));
    WriteLine(file, "ColourB = " + ColourToString(Self(iv::ColourB)));
    const std::vector<Value> stations = InCreationOrder(oStation), blobs = InCreationOrder(oBlob);
    // How many sections follow: a file cut right after a whole section ends as a whole file does,
    // and only the counts tell the two apart. Readers that do not know the keys pass them over.
    WriteLine(file, "StationCount = " + string(Value(static_cast<double>(stations.size()))));
    WriteLine(file, "BlobCount = " + string(Value(static_cast<double>(blobs.size()))));
    file_text_writeln(file);
    WriteLine(file, "<Galaxy>");
    WriteLine(file, "BackgroundVapourCloud = " + string(sprite_get_name(Self(iv::BackgroundVapourCloud))));
    WriteLine(file, "BackgroundColour = " + ColourToString(Self(bv::background_colour)));
    file_text_writeln(file);
    for (const Value& id : stations)
      for (With station(id); station.Next();) WriteStation(file);
    for (const Value& id : blobs)
      for (With blob(id); blob.Next();) WriteBlob(file);
    SaveNotice_Close(file, filename);
    SetAllFactionLabelPositions();
    DeactivateGalaxyObjects();
  }
  return {};
}

}  // namespace game
