// The one ini document the ini builtins work on, from its opening to its closing.
#pragma once

class CIniFile;

// Each closes the open document first (writing its file when modified). A file found nowhere
// gives an empty document that still carries the name; a text gives one with no file name.
void Ini_OpenDocument(const char* name);
void Ini_OpenDocumentFromText(const char* text);
// The open document, or null.
CIniFile* Ini_Document();
// Serialises the open document (writing its file when modified) and closes it; the text as a
// runner-heap block, or null when none was open.
char* Ini_TakeDocumentText();
// Writes (when modified) and closes the open document, if any (shutdown, tests).
void Ini_CloseOpenDocument();
