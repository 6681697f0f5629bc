// The one way game code reaches the runner past the facade. Scripts are written in the facade
// (script.h, value.h); a few hot or start-up paths need a runner piece the facade does not wrap,
// and they include this header for it instead of the runner's own, so that what the game leans on
// stays one list here (the layer check refuses any other runner include in a game file; the
// facade's own files, here in game/script/, include the runner's headers themselves, but its
// public headers only those listed here, which the check reads from this file's includes):
// - game/script/instance_ref.h: one instance looked into by its id, for the loops that walk lists of
//   ids every step; the instance itself (object/instance.h), the id table (object/instance_id_map.h)
//   and the slot hints a read of a game variable starts from (variable/slot_lookup.h), which the
//   ship frame, the module look-up, a module's destruction and the debug log also read directly.
// - variable/variable_access.h: the flag a read through an instance id leaves (whether it found
//   its instance), which the quick reads of positions and ship fields clear as the read would.
// - value/ref_array.h, script_value.h, value_compare.h, value_convert.h, value_ops.h: value.h
//   copies, compares, converts and works a value inline, as the runtime's own value does.
// - code/builtin_call.h, code/with_statement.h: script.h names a compiled script's signature and
//   the call-stack frame it pushes, and keeps a with-loop's iterator in the loop.
// - main/runner_main.h: the program's entry hands the compiled game's link to the runner's main.
// - gamedata/compiled_game_link.h: the link record the compiled game fills (its container, slot
//   lists and script table), and the script table the room's creation code searches by name.
// - core/console.h: the main log's lines, and what a headless run tells the terminal, for reports
//   the player must find without a game on screen to show them.
// - io/load_save.h: what only the save area answers: why the last write failed, whether a file is
//   read only, and the clearing of a folder a save left half written.
// - io/file_find.h: a folder listed into a list of the caller's own, so that a notice's look at a
//   folder leaves the scripts' one file search (a roster scan's walk) where it was.
// - code/arg_getters.h: a number read as a builtin reads its argument (cut to an integer, or
//   rounded to a single float), so that a quick path agrees with the builtin it stands in for.
// - code/builtin_table.h: the builtin table and the one step of a builtin call, which the
//   facade's CallBuiltin makes as compiled code's Builtin_Call makes it.
// - ds/ds_access.h, ds_map.h, ds_list.h, ds_record.h, ds_tables.h: sets and contents lists read
//   and rebuilt in place at every step, with the data structures' storage rule and the comparison
//   precision their scans keep to.
// - value/math_geometry.h: the single-float geometry of point_distance, point_direction and
//   lengthdir, for the ship frame's conversions made at every step.
// - value/text_value.h: a line cut where it lies, for the binding files read line by line.
// - room/motion_grid.h: the ship's motion grids, opened cell by cell when a ship is made or split.
#pragma once

#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "code/with_statement.h"
#include "core/console.h"
#include "ds/ds_access.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "gamedata/compiled_game_link.h"
#include "game/script/instance_ref.h"
#include "io/file_find.h"
#include "io/load_save.h"
#include "main/runner_main.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"
#include "value/math_geometry.h"
#include "value/ref_array.h"
#include "value/script_value.h"
#include "value/text_value.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "value/value_ops.h"
#include "variable/slot_lookup.h"
#include "variable/variable_access.h"
