#include "ds/csv_grid.h"

#include <string>

#include "ds/ds_access.h"
#include "ds/ds_grid.h"
#include "ds/ds_tables.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"

int32_t Text_CountLineBreaks(const char* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p == '\r' || (*p == '\n' && (p == text || p[-1] != '\r'))) ++n;
  return n;
}

// Only lines that end in a line break are recorded; a CR LF pair ends one line.
char** Text_SplitLines(char* text, int32_t n) {
  if (text == nullptr || text[0] == '\0' || n <= 0) return nullptr;
  auto** lines =
      static_cast<char**>(MemoryManager_Alloc(sizeof(char*) * static_cast<std::size_t>(n), __FILE__, __LINE__, true));
  int32_t count = 0;
  char* start = text;
  for (char* p = text; *p != '\0' && count < n; ++p) {
    if (*p != '\r' && *p != '\n') continue;
    bool pair = p[0] == '\r' && p[1] == '\n';
    lines[count++] = start;
    *p = '\0';
    if (pair) *++p = '\0';
    start = p + 1;
  }
  return lines;
}

namespace {

// Walks one line with the quote rules; emit(column, field) is called for every field.
template <typename Emit>
void ParseLine(const char* line, Emit emit) {
  bool inQuotes = false, afterSeparator = false, pendingQuote = false;
  int32_t column = 0;
  std::string field;
  for (const char* p = line; *p != '\0'; ++p) {
    char c = *p;
    if (c == ',' && !inQuotes) {
      emit(column, field);
      field.clear();
      afterSeparator = true;
      ++column;
      continue;
    }
    if (c != '"') {
      field.push_back(c);
    } else if (inQuotes && (p[1] == ',' || p[1] == '\0')) {
      inQuotes = false;
    } else if (afterSeparator || p == line) {
      inQuotes = true;
    } else if (pendingQuote) {
      field.push_back('"');
      pendingQuote = false;
    } else {
      pendingQuote = true;
    }
    afterSeparator = false;
  }
  emit(column, field);
}

}  // namespace

int32_t CSV_CountFields(const char* line) {
  int32_t fields = 0;
  if (line == nullptr) return 1;
  ParseLine(line, [&](int32_t, const std::string&) { ++fields; });
  return fields;
}

void CSV_SetGridCell(CDS_Grid2D* grid, int32_t x, int32_t y, const char* text) {
  if (grid == nullptr || text == nullptr || !grid->InBounds(x, y)) return;
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&v, text);
  grid->SetCell(x, y, &v);
  ScriptValue_Release(&v);
}

bool CSV_FillGrid(char** lines, int32_t lineCount, int32_t columnCount, int32_t gridIndex) {
  CDS_Grid2D* grid = DS_Grid_Get(gridIndex);
  if (grid == nullptr || lines == nullptr) return false;
  for (int32_t row = 0; row < lineCount; ++row) {
    if (lines[row] == nullptr) continue;
    ParseLine(lines[row], [&](int32_t column, const std::string& field) {
      if (column < columnCount) CSV_SetGridCell(grid, column, row, field.c_str());
    });
  }
  return true;
}

int32_t CSV_LoadGrid(const char* fileName) {
  if (fileName == nullptr) return -1;
  int size = 0;
  unsigned char* bytes = nullptr;
  if (LoadSave_SaveFileExists(fileName))
    bytes = LoadSave_ReadSaveFile(fileName, &size);
  else if (LoadSave_BundleFileExists(fileName))
    bytes = LoadSave_ReadBundleFile(fileName, &size);
  if (bytes == nullptr) return -1;
  // The content is a text that ends at the end of the file or at a zero byte before it.
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  text = text.c_str();
  int32_t n = Text_CountLineBreaks(text.c_str());
  char** lines = Text_SplitLines(text.data(), n);
  if (lines == nullptr) return -1;
  int32_t columns = CSV_CountFields(lines[0]);
  // Every cell a file fills takes at least a separator of its text, so a grid of more cells than
  // the text has bytes is a wide first line over many short lines: refused before it is made,
  // as such a small file could otherwise ask for gigabytes of cells.
  const int64_t cells = static_cast<int64_t>(columns) * n;
  if (cells > static_cast<int64_t>(text.size()) + 1) {
    MainLog("load_csv: %s asks for %d x %d cells, more than its %d bytes could fill\n", fileName, columns, n,
            static_cast<int>(text.size()));
    MemoryManager_Free(lines);
    return -1;
  }
  int32_t index = DS_Grid_Create(columns, n);
  if (!CSV_FillGrid(lines, n, columns, index)) {
    DS_DestroyAt(DS_TYPE_GRID, index);
    index = -1;
  }
  MemoryManager_Free(lines);
  return index;
}
