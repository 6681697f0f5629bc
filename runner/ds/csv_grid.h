// CSV files read into new grids of text cells: one row per line that ends in a line break,
// one column per field of the first line, quoted fields and doubled quotes.
#pragma once
#include <cstdint>

class CDS_Grid2D;

// A new grid of the file's cells (save area first, then the bundle); its index, or -1 for a
// file found nowhere or without a line break.
int32_t CSV_LoadGrid(const char* fileName);
// Each CR, and each LF not preceded by CR; 0 for null or empty text.
int32_t Text_CountLineBreaks(const char* text);
// Replaces CR and LF with zero bytes and returns a new array of the n line starts (freed by
// the caller with MemoryManager_Free); null for null or empty text or n <= 0.
char** Text_SplitLines(char* text, int32_t n);
// 1 + the commas outside quoted fields.
int32_t CSV_CountFields(const char* line);
// Parses every line into the grid's rows; false when the grid does not exist.
bool CSV_FillGrid(char** lines, int32_t lineCount, int32_t columnCount, int32_t gridIndex);
// The cell becomes a string of the text when grid and text are given and (x, y) is inside.
void CSV_SetGridCell(CDS_Grid2D* grid, int32_t x, int32_t y, const char* text);
