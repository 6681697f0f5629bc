// The open conversation's state and what reads it: the counts, pages and responses of the
// current header, the moves to another header with the history of headers left behind, the tags
// filled in at every fetch, and the check of freshly loaded data.
// At most ten tags are filled a text; a missing block answers 0 and the empty text after its
// report.
#include "game/dialog/dialog.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace dialog_queries_local {

// The block of the current header, or undefined when the data or the block is missing.
Value CurrentBlock() {
  Value data = Global(gv::DialogData);
  if (!ds_exists(data, ds_type_map)) return {};
  return ds_map_find_value(data, Global(gv::DialogHeader));
}

bool StandingOnEnd() { return Global(gv::DialogHeader) == kDialogEnd; }

void ReportMissingBlock() {
  DialogFault("it has no block [" + string(Global(gv::DialogHeader)).Text() + "], so the conversation stops short");
}

// A count the current block holds at `field`: 0 on "End", and 0 after its report when the block
// is missing.
Value CountOfCurrentBlock(int field) {
  if (StandingOnEnd()) return 0;
  Value block = CurrentBlock();
  if (block.IsUndefined()) {
    ReportMissingBlock();
    return 0;
  }
  return block[field];
}

}  // namespace dialog_queries_local

// After a missing block's report the callers get 0 and the empty text, which they can draw and
// count with.
GAME_SCRIPT(GetDialogTextBlockCount) { return dialog_queries_local::CountOfCurrentBlock(kTextBlockCount); }

GAME_SCRIPT(GetDialogResponseCount) { return dialog_queries_local::CountOfCurrentBlock(kResponseCount); }

GAME_SCRIPT(GetDialogTextBlock) {
  using namespace dialog_queries_local;
  Value i = Arg(0);
  if (StandingOnEnd()) return "";
  Value block = CurrentBlock();
  if (block.IsUndefined()) {
    ReportMissingBlock();
    return "";
  }
  return ReplaceTags(block[kTextBlockArray][i]);
}

GAME_SCRIPT(GetDialogResponseText) {
  using namespace dialog_queries_local;
  Value i = Arg(0);
  Value block = CurrentBlock();
  if (block.IsUndefined()) {
    ReportMissingBlock();
    return "";
  }
  return ReplaceTags(block[kResponseTextArray][i]);
}

GAME_SCRIPT(GetDialogResponseHeader) {
  using namespace dialog_queries_local;
  Value i = Arg(0);
  Value block = CurrentBlock();
  if (block.IsUndefined()) return "";
  return block[kResponseHeaderArray][i];
}

GAME_SCRIPT(DialogHasEndResponse) {
  Value count = GetDialogResponseCount();
  for (Value i = 0; i < count; i += 1)
    if (GetDialogResponseHeader(i) == kDialogEnd) return 1;
  return 0;
}

GAME_SCRIPT(AddDialogHistoryEntry) {
  ds_stack_push(Global(gv::DialogHistory), Global(gv::DialogHeader));
  return {};
}

GAME_SCRIPT(ChangeDialogHeader) {
  Value header = Arg(0);
  AddDialogHistoryEntry();
  Global(gv::DialogHeader) = header;
  Global(gv::DialogHeaderBlock) = 0;
  NewDialogLine();
  return {};
}

GAME_SCRIPT(FreeDialogData) {
  Value map = Arg(0);
  if (ds_exists(map, ds_type_map)) ds_map_destroy(map);
  return {};
}

namespace dialog_queries_local {

// A mission tag's mission, or oNoone when the player has none running (after its own report).
Value PersonalMission() { return GetPlayerPersonalMission(); }

}  // namespace dialog_queries_local

// Without a running personal mission the mission tags show the empty text.
GAME_SCRIPT(GetTagValue) {
  using namespace dialog_queries_local;
  Value tag = Arg(0);
  if (!tag.IsString()) return "(Invalid Tag: " + string(tag) + ")";
  if (tag == "PersonalMissionHazards") {
    Value mission = PersonalMission();
    if (Exists(mission) && Exists(On(mission, iv::Ship))) return GetMajorShipHazards(On(mission, iv::Ship));
    return "Ship no longer detected";
  }
  if (tag == "PersonalMissionCost") return NumberToCurrency(On(Global(gv::Player), iv::PersonalMissionCost));
  if (tag == "ProblemDescription") {
    Value mission = PersonalMission();
    if (!Exists(mission)) return "";
    return string(On(mission, iv::ProblemDescription));
  }
  if (tag == "PersonalMissionTarget") {
    Value mission = PersonalMission();
    if (!Exists(mission)) return "";
    return string(On(mission, iv::Target));
  }
  if (tag == "PlayerName") return string(On(Global(gv::Player), iv::Forename));
  return "(Invalid Tag: " + string(tag) + ")";
}

// The search starts again from the text's start after every replacement, so a value holding a tag
// is filled in turn; the cap of ten ends every text whatever the values hold.
GAME_SCRIPT(ReplaceTags) {
  Value text = Arg(0);
  Value open = string_pos("<", text);
  Value close = string_pos(">", text);
  Value left = 10;
  while (open > 0 && close > 0 && left > 0) {
    Value tag = string_copy(text, open + 1, close - open - 1);
    text = string_copy(text, 1, open - 1) + GetTagValue(tag) +
           string_copy(text, close + 1, string_length(text) - close);
    open = string_pos("<", text);
    close = string_pos(">", text);
    left -= 1;
  }
  return text;
}

GAME_SCRIPT(ValidateDialogData) {
  Value map = Arg(0);
  if (!ds_exists(map, ds_type_map)) {
    DialogFault("it could not be read");
    return 0;
  }
  Value valid = 1;
  if (!ds_map_exists(map, kDialogStart)) {
    DialogFault("it has no [Start] block");
    valid = 0;
  }
  for (Value key = ds_map_find_first(map); !key.IsUndefined(); key = ds_map_find_next(map, key)) {
    Value block = ds_map_find_value(map, key);
    Value count = block[kResponseCount];
    Value targets = block[kResponseHeaderArray];
    if (key == kDialogEnd) {
      DialogFault("it holds an [End] block, a name that ends every conversation");
      valid = 0;
    }
    for (Value i = 0; i < count; i += 1) {
      Value target = targets[i];
      if (target == kDialogEnd) continue;
      if (!ds_map_exists(map, target)) {
        DialogFault("a response leads to [" + string(target).Text() + "], which it does not hold");
        valid = 0;
      }
    }
  }
  return valid;
}

}  // namespace game
