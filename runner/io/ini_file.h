// Ini documents: sections of key/value pairs read from text, looked up, changed, and
// written back (always quoted, so that no value can start a section or another key).
#pragma once
#include <cstdint>

struct IniKey {
  IniKey* next;
  char* name;   // runner-heap text
  char* value;  // runner-heap text
};

struct IniSection {
  IniSection* next;
  IniKey* keys;  // newest first
  char* name;    // runner-heap text
};

class CIniFile {
 public:
  CIniFile();
  // Keeps the name, reads the file (save area first, then bundle) and parses it; with `echo`
  // the whole text goes to the main log first.
  CIniFile(const char* fileName, bool echo);
  ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Empty document: no name, no sections, not modified.
  void Clear();
  // Parses a copy of the text; the document has no file name.
  void ParseText(const char* text);
  IniSection* FindSection(const char* section) const;
  IniKey* FindKey(const char* section, const char* key) const;
  const char* ReadString(const char* section, const char* key, const char* defaultText) const;
  // The value's leading decimal integer (0 when it has none), clamped to the int range; the
  // default when the key is missing.
  int ReadInt(const char* section, const char* key, int defaultValue) const;
  double ReadReal(const char* section, const char* key, double defaultValue) const;
  // Sets a value (creating its section and key). Section "SYSTEM_COMMAND", key
  // "INI_FILE_FLUSH", value "NOW" writes the file at once and stores nothing. False for a
  // missing name, or a name that could not be read back as written.
  bool WriteValue(const char* section, const char* key, const char* value);
  // WriteValue of the real written as "%f".
  bool WriteReal(const char* section, const char* key, double value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);
  // New runner-heap text of the document; writes the file into the save area when modified.
  char* Serialise();

  const char* FileName() const { return fileName_; }
  bool Modified() const { return modified_; }
  IniSection* Sections() const { return sections_; }

 private:
  void Parse();
  void SkipBlanks();
  IniSection* ReadSection();
  IniKey* ReadKey();
  void FreeSections();

  char* fileName_ = nullptr;
  int32_t textSize_ = 0;
  IniSection* sections_ = nullptr;
  int32_t position_ = 0;
  char* text_ = nullptr;
  int32_t line_ = 0;
  bool modified_ = false;
};
