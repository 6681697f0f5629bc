// Game start-up, the world controllers and the debug log: the room's creation code, the state
// machine, the enumerations, the debug channels, the log file, the crash report and the black
// box. Its scripts are reached through their generated wrappers (startup_scripts.h); each file
// includes the slot tables and the other folders' script headers it uses.
#pragma once
#include "game/generated/startup_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/startup/enums.h"

namespace game {

// Steps of the start script that fill the constant tables, in the order the start script runs
// them: the tuning and drawing constants, the depth scale, the word lists (Greek letters and
// ammunition) and, after the interface colours, the rarity and capacity tables.
void SetTuningConstants();
void SetDepthConstants();
void SetWordLists();
void SetItemTables();
// The loading tips and the first one shown.
void SetLoadingTips();
// One name per line of a file in the working directory into a global list and its count; a
// missing file leaves the list empty.
void ReadNameList(const char* fileName, GlobalSlot list, GlobalSlot count);

// Whether a DebugLog line on `channel` from the running instance would be shown or written. Asking
// does on every oDebug what DebugLog does before it builds a line (the watched channel is
// "Workshop" from then on), so a call site that makes values or texts only for its line asks
// first and skips the call when nobody would read it: `if (DebugLogWanted("Rocks")) DebugLog(...)`.
bool DebugLogWanted(const char* channel);

}  // namespace game
