// CSV files from untrusted text into grids: a file without a line break gives no grid, nor does
// one whose grid would hold more cells than its text has bytes (and one more); otherwise the grid
// has one column per field of the first line and one row per line break, and every cell is a text
// without line breaks or the grid's initial 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ds/csv_grid.h"
#include "ds/ds_access.h"
#include "ds/ds_grid.h"
#include "ds/ds_tables.h"
#include "value/script_value.h"

namespace csv_grid_fuzz {

constexpr const char* kFile = "fuzz.csv";

struct Loaded {
  int32_t width = -1, height = -1;  // -1: no grid
  std::string firstCell;             // cell (0, 0) as text ("" when no grid or not a text)
};

// `saveArea` is the save area in use; the file is written there and the grid freed again.
inline Loaded FuzzOne(const uint8_t* data, size_t size, const std::string& saveArea) {
  const std::filesystem::path file = std::filesystem::path(saveArea) / kFile;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string text = std::string(reinterpret_cast<const char*>(data), size).c_str();
  const int32_t breaks = Text_CountLineBreaks(text.c_str());
  Loaded loaded;
  const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
  const bool tooManyCells = static_cast<int64_t>(CSV_CountFields(firstLine.c_str())) * breaks > static_cast<int64_t>(text.size()) + 1;
  const int32_t index = CSV_LoadGrid(kFile);
  std::filesystem::remove(file);
  if (index < 0) {
    if (breaks > 0 && !tooManyCells) __builtin_trap();
    return loaded;
  }
  CDS_Grid2D* grid = DS_Grid_Get(index);
  if (grid == nullptr || breaks == 0 || tooManyCells) __builtin_trap();
  if (grid->Height() != breaks || grid->Width() != CSV_CountFields(firstLine.c_str())) {
    // Only a grid past the cell limit is made empty instead.
    if (grid->Width() != 0 || grid->Height() != 0) __builtin_trap();
  }
  for (int32_t y = 0; y < grid->Height(); ++y)
    for (int32_t x = 0; x < grid->Width(); ++x) {
      const ScriptValue* cell = grid->Cell(x, y);
      if (cell->kind == KIND_STRING) {
        const char* cellText = ScriptValue_GetText(cell);
        if (cellText == nullptr || std::strpbrk(cellText, "\r\n") != nullptr) __builtin_trap();
      } else if (cell->kind != KIND_REAL || cell->real != 0) {
        __builtin_trap();
      }
    }
  loaded.width = grid->Width();
  loaded.height = grid->Height();
  if (loaded.width > 0 && loaded.height > 0 && grid->Cell(0, 0)->kind == KIND_STRING)
    loaded.firstCell = ScriptValue_GetText(grid->Cell(0, 0));
  DS_DestroyAt(DS_TYPE_GRID, index);
  return loaded;
}

}  // namespace csv_grid_fuzz
