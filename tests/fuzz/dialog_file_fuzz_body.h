// A dialog file over untrusted text, read by the game's dialog loader on a game host kept across
// inputs, then walked as a player would: from "Start" along every response's header, each block's
// texts and responses read through the queries that fill their tags. Whatever the text, no
// run-time error is raised, the loaded data is one live map, and freeing it leaves none behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ds/ds_tables.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "support/game_host.h"
#include "tests/fuzz/game_fuzz_session.h"

namespace dialog_file_fuzz {

struct Walk {
  int blocks = 0;      // the blocks reached from "Start" (each header once)
  int texts = 0;       // their text blocks, tags filled
  int responses = 0;   // their responses
  std::string broken;  // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session()
      : host_(CompiledGame_FillLink, {{game::oEverything, "oEverything", -1},
                                      {game::oPlayer, "oPlayer", -1},
                                      {game::oMission, "oMission", -1}}) {
    std::filesystem::create_directories("Dialog");
    runner_ = host_.Create(game::oEverything);
    // A damaged file is reported through the crash report, which writes the log file.
    Run(game::qsl_Script_LogFileInitialise);
    // The speaker's listener, with a started personal mission for the mission tags.
    player_ = host_.Create(game::oPlayer);
    game::On(player_->id, game::iv::Forename) = "Tessa";
    game::On(player_->id, game::iv::Name) = "Tessa Vale";
    game::On(player_->id, game::iv::State) = "Free";
    game::On(player_->id, game::iv::PersonalMissionCost) = 500;
    mission_ = host_.Create(game::oMission);
    game::On(mission_->id, game::iv::Started) = 1;
    game::On(mission_->id, game::iv::Ship) = game::oNoone;
    game::On(mission_->id, game::iv::Target) = "the Warden";
    game::On(mission_->id, game::iv::ProblemDescription) = "They took the crew.";
    game::On(player_->id, game::iv::PersonalMission) = mission_->id;
    game::On(player_->id, game::iv::PersonalMissionState) = 1;
    game::Global(game::gv::Player) = player_->id;
    game::Global(game::gv::DialogHistory) = -1;
    game::Global(game::gv::DialogName) = "";
  }
  ~Session() {
    for (CInstance* in : {runner_, player_, mission_}) host_.Destroy(in);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Each input leaves the session as it found it, the texts it made let go of.
  Walk Load(const uint8_t* data, size_t size) {
    Walk walk = LoadAndWalk(data, size);
    texts_.LetGo();
    return walk;
  }

 // What the last input left to be seen: the live instances by object and the dialog's globals.
  std::string Seen() {
    std::string said = fuzz::LiveInstancesByObject(host_.LastId());
    for (game::GlobalSlot slot : {game::gv::DialogHeader, game::gv::DialogName, game::gv::DialogHistory})
      said += game::Global(slot).Text() + " ";
    return said;
  }

 private:
  Walk LoadAndWalk(const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    {
      std::ofstream out("Dialog/Fuzz.txt", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Walk walk;
    const game::Value map = Run(game::qsl_Script_LoadDialogFile, {"Fuzz"});
    const int32_t id = map.IsNumber() ? static_cast<int32_t>(map.Real()) : -1;
    if (!DSTable_Exists(game::ds_type_map, id)) {
      walk.broken = "the data a live map";
      return walk;
    }
    game::Global(game::gv::DialogData) = map;
    // Each header once, so a conversation that loops back ends the walk.
    std::vector<std::string> todo{"Start"};
    std::set<std::string> seen;
    while (!todo.empty()) {
      const std::string header = todo.back();
      todo.pop_back();
      if (!seen.insert(header).second) continue;
      game::Global(game::gv::DialogHeader) = header;
      game::Global(game::gv::DialogHeaderBlock) = 0;
      walk.blocks += 1;
      const int texts = Count(game::qsl_Script_GetDialogTextBlockCount);
      const int responses = Count(game::qsl_Script_GetDialogResponseCount);
      if (texts < 0 || responses < 0) {
        walk.broken = "block counts of zero or more at " + header;
        break;
      }
      for (int i = 0; i < texts; ++i)
        if (!Run(game::qsl_Script_GetDialogTextBlock, {i}).IsString()) walk.broken = "text blocks are texts";
      for (int i = 0; i < responses; ++i) {
        if (!Run(game::qsl_Script_GetDialogResponseText, {i}).IsString()) walk.broken = "responses are texts";
        const game::Value next = Run(game::qsl_Script_GetDialogResponseHeader, {i});
        if (next.IsString()) todo.push_back(next.Text());
      }
      walk.texts += texts;
      walk.responses += responses;
    }
    Run(game::qsl_Script_FreeDialogData, {map});
    game::Global(game::gv::DialogData) = -1;
    if (DSTable_Exists(game::ds_type_map, id) && walk.broken.empty()) walk.broken = "the data freed";
    if (!host_.Errors().Empty() && walk.broken.empty()) walk.broken = "no run-time error: " + host_.Errors().Last();
    return walk;
  }

  game::Value Run(ScriptFunction f, std::initializer_list<game::Value> args = {}) {
    std::vector<ScriptValue> raw;
    for (const game::Value& a : args) {
      ScriptValue v;
      ScriptValue_CopyFresh(&v, a.Raw());
      raw.push_back(v);
    }
    ScriptValue result = host_.Run(f, runner_, raw);
    return game::Value::Adopt(&result);
  }
  int Count(ScriptFunction f) {
    const game::Value n = Run(f);
    return n.IsNumber() ? static_cast<int>(n.Real()) : -1;
  }

  GameHost host_;
  CInstance *runner_ = nullptr, *player_ = nullptr, *mission_ = nullptr;
  fuzz::InputTexts texts_;
};

}  // namespace dialog_file_fuzz
