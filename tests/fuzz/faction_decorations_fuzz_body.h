// A faction folder's decoration file names over untrusted text, one name a line, each made a
// real "Deco<line>.png" of one pixel and read by the faction's art loader through the runner's
// sprite_add, on a game host kept across inputs. Whatever the names, no run-time error is raised;
// every name not ending in "_c" is one decoration, with a sprite, the type its three letters after
// "Deco" give and the limit its last character gives (a digit 1 to 9, otherwise none: 999).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "sprite/sprite_table.h"
#include "value/script_value.h"
#include "support/game_host.h"
#include "tests/fuzz/fuzz_graphics.h"

namespace faction_decorations_fuzz {

struct Read {
  int32_t decorations = 0;  // as the loader counted them
  std::vector<std::string> types;
  std::vector<double> limits;
  std::string broken;  // the first expectation that did not hold, empty when all did
};

// A 1 x 1 PNG.
inline const std::string& Pixel() {
  static const std::string png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
      "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04\x00"
      "\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      68);
  return png;
}

// The stems ("Deco" and the line) of the files the text names: separators and NULs dropped, a
// name kept to what a file system takes, at most 12 names.
inline std::set<std::string> Stems(const uint8_t* data, size_t size) {
  std::set<std::string> stems;
  std::string line;
  auto end = [&] {
    if (stems.size() < 12) stems.insert("Deco" + line.substr(0, 200));
    line.clear();
  };
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') end();
    else if (c != '/' && c != '\\' && c != '\0' && c != '\r') line += c;
  }
  end();
  return stems;
}

inline std::string TypeOf(const std::string& stem) {
  const std::string t = stem.substr(4, 3);
  if (t == "Liv") return "Living";
  if (t == "Bri") return "Brig";
  if (t == "Med") return "Medical";
  if (t == "Sec") return "Security";
  if (t == "Big") return "Big";
  return "Other";
}

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oFactionFoundry, "oFactionFoundry", -1}}) {
    firstSprite_ = SpriteTable_Count();
    faction_ = host_.Create(game::oFactionFoundry);
    game::On(faction_->id, game::iv::FactionFolder) = "Art\\";
    realFileExists_ = BuiltinTable_Entry(BuiltinTable_Find("file_exists"))->body;
    current_ = this;
    BuiltinTable_ReplaceBody("file_exists", ArtFileExists);
  }
  ~Session() {
    BuiltinTable_ReplaceBody("file_exists", realFileExists_);
    current_ = nullptr;
    ForgetSprites();
    host_.Destroy(faction_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read Decorations(const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    graphics_.Device().ClearCalls();
    graphics_.Device().ForgetDestroyedTextures();
    ForgetSprites();
    const std::string folder = host_.SaveArea() + "/Art";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::set<std::string> stems = Stems(data, size);
    for (const std::string& stem : stems) std::ofstream(folder + "/" + stem + ".png", std::ios::binary) << Pixel();
    {
      // A new run's map of loaded paths, gone again once read.
      game::Frame frame("FactionDecorationsFuzz", faction_, faction_, 0, nullptr, __LINE__);
      game::Global(game::gv::FactionSpriteMap) = game::CreateSet();
      game::LoadArtForFaction(game::Value(faction_->id));
      game::DestroySet(game::Global(game::gv::FactionSpriteMap));
    }

    Read read;
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    check(graphics_.Started(), "the graphics layer started");
    std::vector<std::string> expected;
    for (const std::string& stem : stems)
      if (stem.size() < 6 || stem.compare(stem.size() - 2, 2, "_c") != 0) expected.push_back(stem);
    read.decorations = static_cast<int32_t>(game::On(faction_->id, game::iv::DecoSpriteCount).Real());
    // With none of its own the faction takes the standard decorations.
    if (!expected.empty()) {
      check(read.decorations == static_cast<int32_t>(expected.size()), "one decoration a name without _c");
      // The folder search gives the names in no set order: each found one matches a name.
      std::multiset<std::string> left(expected.begin(), expected.end());
      for (int32_t i = 0; i < read.decorations && read.broken.empty(); ++i) {
        const game::Value sprite = game::On(faction_->id, game::iv::DecoSprites)[i];
        const CSprite* s = sprite.IsNumber() ? SpriteTable_Get(static_cast<int>(sprite.Real())) : nullptr;
        check(s != nullptr, "each decoration has its sprite");
        const game::Value type = game::On(faction_->id, game::iv::DecoTypes)[i];
        const game::Value limit = game::On(faction_->id, game::iv::DecoCounts)[i];
        read.types.push_back(type.IsString() ? type.Text() : "");
        read.limits.push_back(limit.IsNumber() ? limit.Real() : -1);
        bool matched = false;
        // The loop stops at the erased name: stepping on from it would read a freed node.
        for (auto it = left.begin(); it != left.end(); ++it) {
          const char last = it->back();
          const double want = last >= '1' && last <= '9' ? last - '0' : 999;
          if (TypeOf(*it) == read.types.back() && want == read.limits.back()) {
            left.erase(it);
            matched = true;
            break;
          }
        }
        check(matched, "each decoration's type and limit are its name's");
      }
    }
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    return read;
  }

 private:
  // The sprites the previous input loaded go, as a new run's would.
  // Only the sprites this session's loads made: a test process keeps the ones made before it.
  void ForgetSprites() {
    for (int i = firstSprite_; i < SpriteTable_Count(); ++i)
      if (SpriteTable_Exists(i)) SpriteTable_Delete(i);
  }

  // The art loader asks for some seventy files of the faction's folder by name, each looked for
  // in the save area and the bundle: two thirds of an input went to asking the file system what
  // it had said before. An input makes only files whose names begin with "Deco", so whether any
  // other file of the folder is there cannot change from one input to the next: its answer is
  // asked for once a session and kept. A decoration's file is asked for as the game asks.
  static void ArtFileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    Session* session = current_;
    const char* path = argc >= 1 ? Arg_GetString(args, 0) : nullptr;
    constexpr const char kFolder[] = "Art\\";
    constexpr std::size_t kFolderLength = sizeof kFolder - 1;
    if (!session || !path || std::strncmp(path, kFolder, kFolderLength) != 0 ||
        std::strncmp(path + kFolderLength, "Deco", 4) == 0 || std::strpbrk(path + kFolderLength, "\\/"))
      return realFileExists_(result, self, other, argc, args);
    auto [at, added] = session->artFiles_.try_emplace(path, false);
    if (added) {
      realFileExists_(result, self, other, argc, args);
      at->second = Arg_GetReal(result, 0) != 0;  // the answer as the game reads it
    }
    ScriptValue_SetReal(result, at->second ? 1 : 0);
  }

  fuzz::Graphics graphics_;
  GameHost host_;
  static inline Session* current_ = nullptr;  // the builtin's session: a builtin is a plain function
  static inline BuiltinFunction realFileExists_ = nullptr;
  std::unordered_map<std::string, bool> artFiles_;  // a named art file's path, and whether it is there
  CInstance* faction_ = nullptr;
  int firstSprite_ = 0;
};

}  // namespace faction_decorations_fuzz
