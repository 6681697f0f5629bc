// Builtins that query and edit path resources.
#include "gamedata/builtins_path.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "gamedata/path_table.h"
#include "core/run_error.h"

namespace {

CGamePath* PathArg(ScriptValue* args) { return PathTable_Get(Arg_GetInt32(args, 0)); }

void F_PathExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, PathTable_Exists(Arg_GetInt32(args, 0)));
}

void F_PathGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, PathTable_GetName(Arg_GetInt32(args, 0)));
}

void F_PathGetLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetLength() : -1.0);
}

void F_PathGetTime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetTime() * Arg_GetReal(args, 1) : -1.0);
}

void F_PathGetKind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetKind() : -1.0);
}

void F_PathGetClosed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetBool(result, p && p->GetClosed());
}

void F_PathGetPrecision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetPrecision() : -1.0);
}

void F_PathGetNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetPointCount() : -1.0);
}

void F_PathGetPointX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetPoint(Arg_GetInt32(args, 1)).x : -1.0);
}

void F_PathGetPointY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetPoint(Arg_GetInt32(args, 1)).y : -1.0);
}

void F_PathGetPointSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetPoint(Arg_GetInt32(args, 1)).speed : -1.0);
}

void F_PathGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetX(Arg_GetFloat(args, 1)) : -1.0);
}

void F_PathGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetY(Arg_GetFloat(args, 1)) : -1.0);
}

void F_PathGetSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* p = PathArg(args);
  ScriptValue_SetReal(result, p ? p->GetSpeed(Arg_GetFloat(args, 1)) : -1.0);
}

void F_PathSetKind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->SetKind(Arg_GetInt32(args, 1));
}

void F_PathSetClosed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->SetClosed(Arg_GetBool(args, 1));
}

void F_PathSetPrecision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->SetPrecision(Arg_GetInt32(args, 1));
}

void F_PathAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, PathTable_Add());
}

void F_PathDuplicate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int index = Arg_GetInt32(args, 0);
  if (!PathTable_Exists(index)) {
    RunError_Report("Trying to duplicate non-existing path.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  ScriptValue_SetReal(result, PathTable_Duplicate(index));
}

void F_PathAssign(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!PathTable_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
    RunError_Report("Error assigning a path.", false);
}

void F_PathAppend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGamePath* destination = PathArg(args);
  CGamePath* source = PathTable_Get(Arg_GetInt32(args, 1));
  if (!destination) {
    RunError_Report("Appending to non-existing path.", false);
    return;
  }
  if (!source) {
    RunError_Report("Appending a non-existing path.", false);
    return;
  }
  destination->Append(source);
}

void F_PathDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int index = Arg_GetInt32(args, 0);
  if (!PathTable_Exists(index)) {
    RunError_Report("Trying to delete non-existing path.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  ScriptValue_SetBool(result, PathTable_Delete(index));
}

void F_PathAddPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->AddPoint(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

void F_PathInsertPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args))
    p->InsertPoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

void F_PathChangePoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args))
    p->ChangePoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

void F_PathDeletePoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->DeletePoint(Arg_GetInt32(args, 1));
}

void F_PathClearPoints(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Clear();
}

void F_PathReverse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Reverse();
}

void F_PathMirror(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Mirror();
}

void F_PathFlip(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Flip();
}

void F_PathRotate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Rotate(Arg_GetFloat(args, 1));
}

void F_PathRescale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Rescale(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_PathShift(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGamePath* p = PathArg(args)) p->Shift(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

}  // namespace

// Names, existence checks and getters are entered without the flag; every other name with it.
void RegisterPathBuiltins() {
  BuiltinTable_Add("path_name", F_PathGetName, 1, false);
  BuiltinTable_Add("path_exists", F_PathExists, 1, false);
  BuiltinTable_Add("path_get_name", F_PathGetName, 1, false);
  BuiltinTable_Add("path_get_length", F_PathGetLength, 1, false);
  BuiltinTable_Add("path_get_time", F_PathGetTime, 2, false);
  BuiltinTable_Add("path_get_kind", F_PathGetKind, 1, false);
  BuiltinTable_Add("path_get_closed", F_PathGetClosed, 1, false);
  BuiltinTable_Add("path_get_precision", F_PathGetPrecision, 1, false);
  BuiltinTable_Add("path_get_number", F_PathGetNumber, 1, false);
  BuiltinTable_Add("path_get_point_x", F_PathGetPointX, 2, false);
  BuiltinTable_Add("path_get_point_y", F_PathGetPointY, 2, false);
  BuiltinTable_Add("path_get_point_speed", F_PathGetPointSpeed, 2, false);
  BuiltinTable_Add("path_get_x", F_PathGetX, 2, false);
  BuiltinTable_Add("path_get_y", F_PathGetY, 2, false);
  BuiltinTable_Add("path_get_speed", F_PathGetSpeed, 2, false);
  BuiltinTable_Add("path_set_kind", F_PathSetKind, 2, true);
  BuiltinTable_Add("path_set_closed", F_PathSetClosed, 2, true);
  BuiltinTable_Add("path_set_precision", F_PathSetPrecision, 2, true);
  BuiltinTable_Add("path_add", F_PathAdd, 0, true);
  BuiltinTable_Add("path_duplicate", F_PathDuplicate, 1, true);
  BuiltinTable_Add("path_assign", F_PathAssign, 2, true);
  BuiltinTable_Add("path_append", F_PathAppend, 2, true);
  BuiltinTable_Add("path_delete", F_PathDelete, 1, true);
  BuiltinTable_Add("path_add_point", F_PathAddPoint, 4, true);
  BuiltinTable_Add("path_insert_point", F_PathInsertPoint, 5, true);
  BuiltinTable_Add("path_change_point", F_PathChangePoint, 5, true);
  BuiltinTable_Add("path_delete_point", F_PathDeletePoint, 2, true);
  BuiltinTable_Add("path_clear_points", F_PathClearPoints, 1, true);
  BuiltinTable_Add("path_reverse", F_PathReverse, 1, true);
  BuiltinTable_Add("path_mirror", F_PathMirror, 1, true);
  BuiltinTable_Add("path_flip", F_PathFlip, 1, true);
  BuiltinTable_Add("path_rotate", F_PathRotate, 2, true);
  BuiltinTable_Add("path_rescale", F_PathRescale, 3, true);
  BuiltinTable_Add("path_shift", F_PathShift, 3, true);
}
