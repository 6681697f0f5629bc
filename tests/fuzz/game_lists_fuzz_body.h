// The game's own list files over untrusted text, read by the game's readers on a game host kept
// across inputs: a name list ("Forenames.txt": one name a line) and the galaxy colour whitelist
// ("Galaxy Colours.txt": "ColourA = ", "ColourB = " and "Next" lines). Whatever the text, no
// run-time error is raised, a name list holds no more names than the text has lines and no name
// holds a line break, and the whitelist counts no more pairs than the text has "Next" lines.
// (The whitelist's "h,s,v" values are read by ColourData, which is not written yet: the host
// records its calls.)
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "game/galaxy/galaxy.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "game/startup/startup.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "support/game_host.h"

namespace game_lists_fuzz {

struct Read {
  int32_t count = 0;     // names, or closed colour pairs
  std::string first;     // the first name ("" for none, and for the whitelist)
  std::string broken;    // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oGalaxy, "oGalaxy", -1}}) { galaxy_ = host_.Create(game::oGalaxy); }
  ~Session() { host_.Destroy(galaxy_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read NameList(const uint8_t* data, size_t size) {
    Start("Forenames.txt", data, size);
    Read read;
    // The previous input's names go first, as at a game's start.
    game::Global(game::gv::Forenames) = 0;
    {
      game::Frame frame("NameListFuzz", galaxy_, galaxy_, 0, nullptr, __LINE__);
      game::ReadNameList("Forenames.txt", game::gv::Forenames, game::gv::ForenameCount);
    }
    read.count = static_cast<int32_t>(game::Global(game::gv::ForenameCount).Int());
    if (read.count > Lines(data, size)) read.broken = "no more names than lines";
    for (int32_t i = 0; i < read.count; ++i) {
      const game::Value name = game::Global(game::gv::Forenames)[i];
      if (!name.IsString() || name.Text().find_first_of("\r\n") != std::string::npos) read.broken = "every name a line's text";
    }
    if (read.count > 0) read.first = game::Global(game::gv::Forenames)[0].Text();
    Finish(&read);
    return read;
  }

  Read ColourWhitelist(const uint8_t* data, size_t size) {
    Start("Galaxy Colours.txt", data, size);
    Read read;
    // As generating a galaxy does before reading the whitelist.
    game::On(galaxy_->id, game::iv::ColourCount) = 0;
    game::On(galaxy_->id, game::iv::ColoursA) = 0;
    game::On(galaxy_->id, game::iv::ColoursB) = 0;
    {
      game::Frame frame("GalaxyColoursFuzz", galaxy_, galaxy_, 0, nullptr, __LINE__);
      game::ReadColourWhitelist();
    }
    read.count = static_cast<int32_t>(game::On(galaxy_->id, game::iv::ColourCount).Int());
    // The text reader skips 0xFF bytes, so they may stand inside a "Next".
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\xFF'), text.end());
    int32_t nexts = 0;
    for (size_t at = text.find("Next"); at != std::string::npos; at = text.find("Next", at + 1)) ++nexts;
    if (read.count < 0 || read.count > nexts) read.broken = "no more pairs than Next lines";
    Finish(&read);
    return read;
  }

 private:
  void Start(const char* fileName, const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearCalls();
    host_.ClearScriptLines();
    std::ofstream out(std::string(LoadSave_GetWorkingDirectory()) + fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void Finish(Read* read) {
    if (!host_.Errors().Empty() && read->broken.empty()) read->broken = "no run-time error: " + host_.Errors().Last();
  }
  // The lines of a text as a reader may split it: one more than its line breaks.
  static int32_t Lines(const uint8_t* data, size_t size) {
    return 1 + static_cast<int32_t>(std::count(data, data + size, '\n') + std::count(data, data + size, '\r'));
  }

  GameHost host_;
  CInstance* galaxy_ = nullptr;
};

}  // namespace game_lists_fuzz
