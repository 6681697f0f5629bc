// Runs a game described in C++ through the real runner and its off-screen device, for the
// benchmarks that measure whole frames: the container is written by the writer library and the
// compiled scripts are given through the program link, as the game program does.
#pragma once
#include <cstdint>
#include <vector>

#include "code/script_entry.h"
#include "gamedata/compiled_game_link.h"
#include "main/command_line.h"
#include "main/runner_main.h"
#include "main/startup.h"
#include "tools/container/container_writer.h"
#include "tools/container/game_data_desc.h"

class BenchScene {
 public:
  // Starts the game; false when the runner did not start (no off-screen OpenGL device).
  bool Start(const container::GameDataDesc& desc, std::vector<ScriptEntry> scripts) {
    bytes_ = container::WriteContainer(desc).bytes;
    scripts_ = std::move(scripts);
    link_ = CompiledGameLink{};
    link_.container = bytes_.data();
    link_.containerSize = static_cast<uint32_t>(bytes_.size());
    link_.globalVariableCount = 8;
    link_.instanceVariableCount = 16;
    link_.scriptTableSize = static_cast<int32_t>(scripts_.size());
    link_.scriptTable = scripts_.data();
    link_.callStackHead = &cell_;
    Runner_SetProgramLink(&link_);
    g_Runner = RunnerSettings();
    started_ = Runner_BeginRun();
    if (!started_) Runner_SetProgramLink(nullptr);
    return started_;
  }
  ~BenchScene() {
    if (!started_) return;
    Runner_EndRun();
    Runner_SetProgramLink(nullptr);
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<ScriptEntry> scripts_;
  CompiledGameLink link_{};
  CallStackFrame* cell_ = nullptr;
  bool started_ = false;
};
