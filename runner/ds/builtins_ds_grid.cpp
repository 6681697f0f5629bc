// Grid builtins.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_grid.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "core/console.h"
#include "core/run_error.h"
#include "value/random.h"

namespace {

// A new grid too large is left 0 x 0; a resize too large leaves the grid as it was.
void ReportTooLarge(int32_t width, int32_t height, const char* outcome = "it is left 0 x 0") {
  ScriptLog("%s: a grid of %d x %d cells is too large; %s\n", Builtin_CurrentName(), width, height, outcome);
}

void F_DsGridCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t width = Arg_GetInt32(args, 0);
  int32_t height = Arg_GetInt32(args, 1);
  int32_t index = DS_Grid_Create(width, height);
  CDS_Grid2D* g = DS_Grid_Get(index);
  if (g->Width() == 0 && width > 0 && height > 0) ReportTooLarge(width, height);
  ScriptValue_SetReal(result, index);
}

void F_DsGridDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_DestroyByArg(DS_TYPE_GRID, args, false);
}

void F_DsGridCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Grid2D* dst = DS_Grid_Get(Arg_GetInt32(args, 0));
  CDS_Grid2D* src = DS_Grid_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->CopyFrom(src);
}

void F_DsGridResize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  int32_t width = Arg_GetInt32(args, 1);
  int32_t height = Arg_GetInt32(args, 2);
  if (width <= 0 || height <= 0)
    return RunError_Report("Error: Can not resize a grid with a dimension of <=0\n", true);
  CDS_Grid2D* g = DS_Grid_Get(index);
  if (g == nullptr) return DS_ReportBadIndex();
  if (!g->Resize(width, height)) ReportTooLarge(width, height, "it keeps its size");
}

void F_DsGridWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) ScriptValue_SetReal(result, g->Width());
}

void F_DsGridHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) ScriptValue_SetReal(result, g->Height());
}

void F_DsGridClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) g->Clear(&args[1]);
}

// The cell (x, y) of argument 0's grid, or null after the bounds line (and for a bad index, the report).
ScriptValue* CellArg(ScriptValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  CDS_Grid2D* g = DSArg_Grid(args, 0);
  if (g == nullptr) return nullptr;
  int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  if (!g->InBounds(x, y)) {
    ScriptLog("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, g->Width(),
              g->Height());
    return nullptr;
  }
  return g->Cell(x, y);
}

void F_DsGridSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (ScriptValue* cell = CellArg(args)) DSRecord_Store(cell, &args[3]);
}

void F_DsGridSetPre(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue* cell = CellArg(args);
  if (cell == nullptr) return;
  DSRecord_Store(cell, &args[3]);
  DSValue_CopyOut(result, &args[3], false);
}

void F_DsGridSetPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue* cell = CellArg(args);
  if (cell == nullptr) return;
  DSValue_CopyOut(result, cell, false);
  DSRecord_Store(cell, &args[3]);
}

void ApplyOne(ScriptValue* args, int op) {
  CDS_Grid2D* g = DSArg_Grid(args, 0);
  if (g != nullptr) g->ApplyAt(Arg_GetInt32(args, 0), op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

void F_DsGridAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyOne(args, GRID_OP_ADD);
}

void F_DsGridMultiply(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyOne(args, GRID_OP_MULTIPLY);
}

void ApplyRegion(ScriptValue* args, int op) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0))
    g->ApplyToRegion(op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                     &args[5]);
}

void F_DsGridSetRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyRegion(args, GRID_OP_SET);
}

void F_DsGridAddRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyRegion(args, GRID_OP_ADD);
}

void F_DsGridMultiplyRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyRegion(args, GRID_OP_MULTIPLY);
}

void ApplyDisk(ScriptValue* args, int op) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0))
    g->ApplyToDisk(op, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
}

void F_DsGridSetDisk(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyDisk(args, GRID_OP_SET);
}

void F_DsGridAddDisk(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyDisk(args, GRID_OP_ADD);
}

void F_DsGridMultiplyDisk(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyDisk(args, GRID_OP_MULTIPLY);
}

// Both grids must exist; one report when either is missing.
void ApplyGridRegion(ScriptValue* args, int op) {
  CDS_Grid2D* dst = DS_Grid_Get(Arg_GetInt32(args, 0));
  CDS_Grid2D* src = DS_Grid_Get(Arg_GetInt32(args, 1));
  if (dst == nullptr || src == nullptr) return DS_ReportBadIndex();
  dst->ApplyGridRegion(op, src, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                       Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

void F_DsGridSetGridRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyGridRegion(args, GRID_OP_SET);
}

void F_DsGridAddGridRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyGridRegion(args, GRID_OP_ADD);
}

void F_DsGridMultiplyGridRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ApplyGridRegion(args, GRID_OP_MULTIPLY);
}

void F_DsGridGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (ScriptValue* cell = CellArg(args)) DSValue_CopyOut(result, cell, false);
}

using RectStat = void (CDS_Grid2D::*)(int32_t, int32_t, int32_t, int32_t, ScriptValue*) const;
using DiskStat = void (CDS_Grid2D::*)(double, double, double, ScriptValue*) const;

void Rect(ScriptValue* result, ScriptValue* args, RectStat stat) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0))
    (g->*stat)(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), result);
}

void Disk(ScriptValue* result, ScriptValue* args, DiskStat stat) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0))
    (g->*stat)(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), result);
}

void F_DsGridGetSum(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Rect(result, args, &CDS_Grid2D::GetSum);
}

void F_DsGridGetMax(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Rect(result, args, &CDS_Grid2D::GetMax);
}

void F_DsGridGetMin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Rect(result, args, &CDS_Grid2D::GetMin);
}

void F_DsGridGetMean(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Rect(result, args, &CDS_Grid2D::GetMean);
}

void F_DsGridGetDiskSum(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Disk(result, args, &CDS_Grid2D::GetDiskSum);
}

void F_DsGridGetDiskMax(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Disk(result, args, &CDS_Grid2D::GetDiskMax);
}

void F_DsGridGetDiskMin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Disk(result, args, &CDS_Grid2D::GetDiskMin);
}

void F_DsGridGetDiskMean(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Disk(result, args, &CDS_Grid2D::GetDiskMean);
}

// What a value search answers: 0 found flag, 1 x, 2 y.
void SearchResult(ScriptValue* result, bool found, int32_t x, int32_t y, int what) {
  double answer = what == 0 ? (found ? 1.0 : 0.0) : what == 1 ? x : y;
  ScriptValue_SetReal(result, answer);
}

void SearchRect(ScriptValue* result, ScriptValue* args, int what) {
  CDS_Grid2D* g = DSArg_Grid(args, 0);
  if (g == nullptr) return;
  int32_t x, y;
  bool found = g->FindValue(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                            Arg_GetInt32(args, 4), &args[5], &x, &y);
  SearchResult(result, found, x, y, what);
}

void SearchDisk(ScriptValue* result, ScriptValue* args, int what) {
  CDS_Grid2D* g = DSArg_Grid(args, 0);
  if (g == nullptr) return;
  int32_t x, y;
  bool found = g->FindValueDisk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4], &x, &y);
  SearchResult(result, found, x, y, what);
}

void F_DsGridValueExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchRect(result, args, 0);
}

void F_DsGridValueX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchRect(result, args, 1);
}

void F_DsGridValueY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchRect(result, args, 2);
}

void F_DsGridValueDiskExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchDisk(result, args, 0);
}

void F_DsGridValueDiskX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchDisk(result, args, 1);
}

void F_DsGridValueDiskY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SearchDisk(result, args, 2);
}

void F_DsGridShuffle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) g->Shuffle(Random_Int);
}

void F_DsGridWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) DS_SetTextResult(result, g->WriteText());
}

void F_DsGridRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CDS_Grid2D* g = DSArg_Grid(args, 0);
  if (g == nullptr) return;
  const char* text = Arg_GetString(args, 1);
  bool legacy = DS_ReadLegacyFlag(argc, args, false);
  if (text != nullptr) DS_ReportReadResult(g->ReadText(text, legacy));
}

void F_DsGridSort(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CDS_Grid2D* g = DSArg_Grid(args, 0)) g->SortByColumn(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

}  // namespace

void RegisterDSGridBuiltins() {
  BuiltinTable_Add("ds_grid_create", F_DsGridCreate, 2, true);
  BuiltinTable_Add("ds_grid_destroy", F_DsGridDestroy, 1, true);
  BuiltinTable_Add("ds_grid_copy", F_DsGridCopy, 2, true);
  BuiltinTable_Add("ds_grid_resize", F_DsGridResize, 3, true);
  BuiltinTable_Add("ds_grid_width", F_DsGridWidth, 1, true);
  BuiltinTable_Add("ds_grid_height", F_DsGridHeight, 1, true);
  BuiltinTable_Add("ds_grid_clear", F_DsGridClear, 2, true);
  BuiltinTable_Add("ds_grid_set", F_DsGridSet, 4, true);
  BuiltinTable_Add("ds_grid_set_pre", F_DsGridSetPre, 4, true);
  BuiltinTable_Add("ds_grid_set_post", F_DsGridSetPost, 4, true);
  BuiltinTable_Add("ds_grid_add", F_DsGridAdd, 4, true);
  BuiltinTable_Add("ds_grid_multiply", F_DsGridMultiply, 4, true);
  BuiltinTable_Add("ds_grid_set_region", F_DsGridSetRegion, 6, true);
  BuiltinTable_Add("ds_grid_add_region", F_DsGridAddRegion, 6, true);
  BuiltinTable_Add("ds_grid_multiply_region", F_DsGridMultiplyRegion, 6, true);
  BuiltinTable_Add("ds_grid_set_disk", F_DsGridSetDisk, 5, true);
  BuiltinTable_Add("ds_grid_add_disk", F_DsGridAddDisk, 5, true);
  BuiltinTable_Add("ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5, true);
  BuiltinTable_Add("ds_grid_set_grid_region", F_DsGridSetGridRegion, 8, true);
  BuiltinTable_Add("ds_grid_add_grid_region", F_DsGridAddGridRegion, 8, true);
  BuiltinTable_Add("ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8, true);
  BuiltinTable_Add("ds_grid_get", F_DsGridGet, 3, true);
  BuiltinTable_Add("ds_grid_get_sum", F_DsGridGetSum, 5, true);
  BuiltinTable_Add("ds_grid_get_max", F_DsGridGetMax, 5, true);
  BuiltinTable_Add("ds_grid_get_min", F_DsGridGetMin, 5, true);
  BuiltinTable_Add("ds_grid_get_mean", F_DsGridGetMean, 5, true);
  BuiltinTable_Add("ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4, true);
  BuiltinTable_Add("ds_grid_get_disk_max", F_DsGridGetDiskMax, 4, true);
  BuiltinTable_Add("ds_grid_get_disk_min", F_DsGridGetDiskMin, 4, true);
  BuiltinTable_Add("ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4, true);
  BuiltinTable_Add("ds_grid_value_exists", F_DsGridValueExists, 6, true);
  BuiltinTable_Add("ds_grid_value_x", F_DsGridValueX, 6, true);
  BuiltinTable_Add("ds_grid_value_y", F_DsGridValueY, 6, true);
  BuiltinTable_Add("ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5, true);
  BuiltinTable_Add("ds_grid_value_disk_x", F_DsGridValueDiskX, 5, true);
  BuiltinTable_Add("ds_grid_value_disk_y", F_DsGridValueDiskY, 5, true);
  BuiltinTable_Add("ds_grid_shuffle", F_DsGridShuffle, 1, true);
  BuiltinTable_Add("ds_grid_write", F_DsGridWrite, 1, true);
  BuiltinTable_Add("ds_grid_read", F_DsGridRead, 2, true);
  BuiltinTable_Add("ds_grid_sort", F_DsGridSort, 3, true);
}
