// A bare room of version-2 data for the layer and tile-map builtins: the builtins registered, the
// layer pools new, the room current, the main log and the shown run-time errors captured into the
// test's own lists; a 16 × 16 tile set of eight on request. Everything is let go after the test,
// the room's layers, the rooms and the backgrounds included.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console_lines.h"
#include "core/console.h"
#include "gamedata/background_table.h"
#include "main/builtin_registry.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

class RoomLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BuiltinTable_Count() == 0) InitQSLFunctions();
    Layer_ResetGlobals();
    Layer_InitPools();
    g_NewFormatData = true;
    Run_SetCurrentRoom(&room);
    CaptureConsoleLines(&logLines, &errorTexts);
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    Console_SetHeadless(false);
    Run_SetCurrentRoom(nullptr);
    Layer_FreeAll(&room);
    Room_Free();
    Background_FreeAll();
    FreeMore();
    Layer_ResetGlobals();
    g_NewFormatData = false;
  }
  // What a test's own fixture made besides, let go after the room's layers and before the layer
  // globals are reset.
  virtual void FreeMore() {}

  // A tile set of 16 × 16 tiles, eight of them in four columns, one frame a tile; its index.
  static int AddTileSetOfEight() {
    const int index = BackgroundTable_AddEmpty();
    CGameBackground* set = BackgroundTable_Get(index);
    set->tileWidth = set->tileHeight = 16;
    set->tileCount = 8;
    set->columns = 4;
    set->framesPerTile = 1;
    return index;
  }

  static double R(const char* name, std::vector<TestValue> args) { return CallBuiltin(name, std::move(args)).Real(); }
  std::string LastLog() const { return logLines.empty() ? std::string() : logLines.back(); }
  std::string LastError() const { return errorTexts.empty() ? std::string() : errorTexts.back(); }
  // The first row of an array result; empty for anything else.
  static std::vector<double> Row(const TestValue& array) {
    std::vector<double> out;
    if (array.Kind() != KIND_ARRAY || !array.v.arr || array.v.arr->rowCount < 1) return out;
    const ArrayRow& row = array.v.arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
    return out;
  }

  CGameRoom room;
  std::vector<std::string> logLines;    // main log lines
  std::vector<std::string> errorTexts;  // texts of the run-time errors shown
};
