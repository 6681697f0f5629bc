// A challenge character's file over untrusted bytes, read by the game's three readers of such a
// file (the character's name, its mission's description and its mission's faction) on a game host
// kept across inputs. Whatever the bytes, no run-time error is raised, the name and the
// description are texts of one line each and the faction is a number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "game/startup/crash.h"
#include "object/instance.h"
#include "support/game_host.h"
#include "tests/fuzz/game_fuzz_session.h"

namespace challenge_file_fuzz {

struct Read {
  std::string name, description;
  double faction = -1;
  std::string broken;  // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oGalaxy, "oGalaxy", -1}}) {
    // The readers' reports go to the log lines only, as a start that keeps no log on disk leaves them.
    game::Global(game::gv::LogToDisk) = 0;
    reader_ = host_.Create(game::oGalaxy);
  }
  ~Session() { host_.Destroy(reader_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read ChallengeFile(const uint8_t* data, size_t size) {
    using namespace game;
    host_.Errors().Clear();
    host_.ClearScriptLines();
    // A report is shown once: each input's reports are its own.
    Crash_ForgetReportedMessages();
    {
      std::ofstream out(host_.SaveArea() + "/Challenge.dat", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Read read;
    {
      Frame frame("ChallengeFileFuzz", reader_, reader_, 0, nullptr, __LINE__);
      const Value name = LoadCharacterNameFromChallengeFile("Challenge.dat");
      const Value description = LoadMissionDescriptionFromCharacterFile("Challenge.dat");
      const Value faction = LoadMissionFactionIndexFromCharacterFile("Challenge.dat");
      if (!name.IsString() || !description.IsString()) {
        read.broken = "the name and the description texts";
      } else {
        read.name = name.Text();
        read.description = description.Text();
        if ((read.name + read.description).find_first_of("\r\n") != std::string::npos) read.broken = "texts of one line";
      }
      if (!faction.IsNumber()) read.broken = "the faction a number";
      else read.faction = faction.Real();
    }
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    texts_.LetGo();
    return read;
  }

 private:
  GameHost host_;
  CInstance* reader_ = nullptr;
  fuzz::InputTexts texts_;
};

}  // namespace challenge_file_fuzz
