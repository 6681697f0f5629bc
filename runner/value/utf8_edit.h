// Editing UTF-8 texts held in runner-heap cells (a cell is a char* that owns its block or is null).
#pragma once

// The cell's old text is freed; it receives at most `count` characters of `text` from the
// 0-based character index `start` (empty when start is at or beyond the end).
void UTF8_Substring(char** cell, const char* text, int start, int count);
// The cell's text (may be null) is replaced by itself followed by `text`.
void String_AppendTo(char** cell, const char* text);
// Removes `count` characters from the 1-based position in place; out-of-range positions or
// count ≤ 0 change nothing, and count is cut at the end.
void UTF8_DeleteChars(char** cell, int position, int count);
// The cell receives the text with the first (or every, left to right) occurrence of `needle`
// replaced; the replacement is never searched again, an empty needle replaces nothing.
// A null text leaves the cell null.
void UTF8_Replace(char** cell, const char* text, const char* needle, const char* replacement, bool all);
