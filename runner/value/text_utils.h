// Small text utilities shared by the text layout, the dialogs and the platform layer.
#pragma once
#include <cstdint>

// New runner-heap narrow text: the low byte of each 16-bit unit before the terminator.
char* Common_WideToNarrow(const uint16_t* wide);
// Rewrites the UTF-8 text in place: "#" becomes a carriage return, "\#" a plain "#".
// Returns the number of characters in the result; a null text gives 0.
int Text_HashToNewline(char* text);
// Frees the runner-heap text *field holds, then stores a new copy of `text` without its leading
// and trailing bytes of value 32 or below (blanks and control characters); a text blank
// throughout gives "", a null text leaves *field null.
void Text_SetTrimmed(char** field, const char* text);
