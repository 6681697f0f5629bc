#include "io/ini_file.h"

#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "value/script_value.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ';'; }

char* CopyRange(const char* start, int length) {
  auto* s = static_cast<char*>(MM_Alloc(static_cast<std::size_t>(length) + 1));
  if (length > 0) std::memcpy(s, start, static_cast<std::size_t>(length));
  s[length] = '\0';
  return s;
}

char* Copy(const char* text) { return CopyRange(text, static_cast<int>(std::strlen(text))); }

void FreeKeys(IniKey* key) {
  while (key) {
    IniKey* next = key->next;
    MemoryManager_Free(key->name);
    MemoryManager_Free(key->value);
    MemoryManager_Free(key);
    key = next;
  }
}

bool HasLineBreak(const char* s) { return std::strchr(s, '\r') || std::strchr(s, '\n'); }

}  // namespace

CIniFile::CIniFile() = default;

CIniFile::CIniFile(const char* fileName, bool echo) {
  if (fileName) fileName_ = Copy(fileName);
  int size = 0;
  unsigned char* bytes = nullptr;
  if (fileName) {
    bytes = LoadSave_SaveFileExists(fileName) ? LoadSave_ReadSaveFile(fileName, &size)
                                              : LoadSave_ReadBundleFile(fileName, &size);
  }
  if (fileName && LoadSave_WouldReplaceUnread(fileName, bytes != nullptr)) {
    // Writing the document back would replace the file that failed to read: it keeps no name.
    MainLog("Could not read \"%s\": the ini file is left as it is and not written\n", fileName);
    MemoryManager_Free(fileName_);
    fileName_ = nullptr;
  }
  if (!bytes) return;
  text_ = CopyRange(reinterpret_cast<const char*>(bytes), size);
  textSize_ = size;
  MemoryManager_Free(bytes);
  if (echo) MainLog("%s file contents: %s\n", fileName, text_);
  Parse();
}

CIniFile::~CIniFile() { Clear(); }

void CIniFile::FreeSections() {
  while (sections_) {
    IniSection* next = sections_->next;
    FreeKeys(sections_->keys);
    MemoryManager_Free(sections_->name);
    MemoryManager_Free(sections_);
    sections_ = next;
  }
}

void CIniFile::Clear() {
  FreeSections();
  MemoryManager_Free(fileName_);
  MemoryManager_Free(text_);
  fileName_ = nullptr;
  text_ = nullptr;
  textSize_ = 0;
  position_ = 0;
  line_ = 0;
  modified_ = false;
}

void CIniFile::ParseText(const char* text) {
  MemoryManager_Free(text_);
  textSize_ = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  text_ = CopyRange(text ? text : "", textSize_);
  Parse();
}

void CIniFile::SkipBlanks() {
  while (position_ < textSize_ && IsBlank(text_[position_])) {
    char c = text_[position_];
    if (c == '#' || c == ';') {
      // A comment and its line end.
      while (position_ < textSize_ && text_[position_] != '\r' && text_[position_] != '\n') ++position_;
      ++line_;
      if (position_ < textSize_) ++position_;
      if (position_ < textSize_ && text_[position_] == '\n') {
        ++line_;
        ++position_;
      }
    } else {
      if (c == '\n') ++line_;
      ++position_;
    }
  }
}

IniSection* CIniFile::ReadSection() {
  SkipBlanks();
  while (position_ < textSize_ && text_[position_] != '[') ++position_;
  if (position_ >= textSize_) return nullptr;
  int start = ++position_;
  while (position_ < textSize_ && text_[position_] != ']') ++position_;
  if (position_ >= textSize_) return nullptr;
  auto* section = static_cast<IniSection*>(MM_AllocClear(sizeof(IniSection)));
  section->name = CopyRange(text_ + start, position_ - start);
  ++position_;
  return section;
}

IniKey* CIniFile::ReadKey() {
  SkipBlanks();
  if (position_ >= textSize_ || text_[position_] == '[') return nullptr;
  int start = position_;
  while (position_ < textSize_ && text_[position_] != '=') {
    if (text_[position_] == '\n') ++line_;
    ++position_;
  }
  if (position_ >= textSize_) return nullptr;
  int nameEnd = position_;
  while (nameEnd > start && IsBlank(text_[nameEnd - 1])) --nameEnd;
  ++position_;  // past '='
  int lineAtEquals = line_;
  SkipBlanks();
  if (line_ != lineAtEquals) return nullptr;  // the value would be on a later line

  int valueStart = position_;
  int valueEnd;
  char quote = position_ < textSize_ ? text_[position_] : '\0';
  if (quote == '"' || quote == '\'') {
    valueStart = ++position_;
    while (position_ < textSize_ && text_[position_] != quote && text_[position_] != '\r' &&
           text_[position_] != '\n') {
      ++position_;
    }
    valueEnd = position_;
    // The rest of the line after the closing quote is skipped.
    while (position_ < textSize_ && text_[position_] != '\r' && text_[position_] != '\n') ++position_;
  } else {
    while (position_ < textSize_ && text_[position_] != '#' && text_[position_] != ';' &&
           text_[position_] != '\r' && text_[position_] != '\n') {
      ++position_;
    }
    valueEnd = position_;
  }
  while (valueEnd > valueStart && (text_[valueEnd - 1] == ' ' || text_[valueEnd - 1] == '\t')) --valueEnd;

  auto* key = static_cast<IniKey*>(MM_AllocClear(sizeof(IniKey)));
  key->name = CopyRange(text_ + start, nameEnd - start);
  key->value = CopyRange(text_ + valueStart, valueEnd - valueStart);
  return key;
}

void CIniFile::Parse() {
  if (!text_) return;
  position_ = 0;
  line_ = 0;
  if (textSize_ > 2 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) position_ = 3;
  IniSection* current = ReadSection();
  if (current) {
    current->next = sections_;
    sections_ = current;
  }
  while (current && position_ < textSize_) {
    if (IniKey* key = ReadKey()) {
      key->next = current->keys;
      current->keys = key;
    } else if (position_ < textSize_ && text_[position_] == '[') {
      IniSection* section = ReadSection();
      if (!section) break;
      section->next = sections_;
      sections_ = section;
      current = section;
    }
  }
  MemoryManager_Free(text_);
  text_ = nullptr;
}

IniSection* CIniFile::FindSection(const char* section) const {
  if (!section) return nullptr;
  for (IniSection* s = sections_; s; s = s->next) {
    if (std::strcmp(s->name, section) == 0) return s;
  }
  return nullptr;
}

IniKey* CIniFile::FindKey(const char* section, const char* key) const {
  IniSection* s = FindSection(section);
  if (!s || !key) return nullptr;
  for (IniKey* k = s->keys; k; k = k->next) {
    if (std::strcmp(k->name, key) == 0) return k;
  }
  return nullptr;
}

const char* CIniFile::ReadString(const char* section, const char* key, const char* defaultText) const {
  IniKey* k = FindKey(section, key);
  return k ? k->value : defaultText;
}

int CIniFile::ReadInt(const char* section, const char* key, int defaultValue) const {
  IniKey* k = FindKey(section, key);
  if (!k) return defaultValue;
  // Out-of-range values saturate (strtol already does so at the long range) rather than wrap.
  const long value = std::strtol(k->value, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double CIniFile::ReadReal(const char* section, const char* key, double defaultValue) const {
  IniKey* k = FindKey(section, key);
  return k ? std::strtod(k->value, nullptr) : defaultValue;
}

bool CIniFile::WriteReal(const char* section, const char* key, double value) {
  char text[256];
  std::snprintf(text, sizeof text, "%f", value);
  return WriteValue(section, key, text);
}

bool CIniFile::WriteValue(const char* section, const char* key, const char* value) {
  modified_ = true;
  if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0) {
      MemoryManager_Free(Serialise());
    }
    return true;
  }
  if (!section || !key) return false;
  // Names that would not read back as the same section and key are refused: a line break,
  // "]" in a section, "=" in a key, or a key that would read as a header or a comment.
  if (HasLineBreak(section) || std::strchr(section, ']') || HasLineBreak(key) || std::strchr(key, '=') ||
      key[0] == '[' || key[0] == '#' || key[0] == ';') {
    return false;
  }
  IniKey* k = FindKey(section, key);
  if (!k) {
    IniSection* s = FindSection(section);
    if (!s) {
      s = static_cast<IniSection*>(MM_AllocClear(sizeof(IniSection)));
      s->name = Copy(section);
      s->next = sections_;
      sections_ = s;
    }
    k = static_cast<IniKey*>(MM_AllocClear(sizeof(IniKey)));
    k->name = Copy(key);
    k->next = s->keys;
    s->keys = k;
  }
  MemoryManager_Free(k->value);
  // A line break would end the value and let the rest start a new section or key.
  k->value = Copy(value ? value : "");
  for (char* p = k->value; *p; ++p) {
    if (*p == '\r' || *p == '\n') *p = ' ';
  }
  return true;
}

bool CIniFile::DeleteKey(const char* section, const char* key) {
  IniSection* s = FindSection(section);
  if (!s || !key) return false;
  for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
    if (std::strcmp((*link)->name, key) == 0) {
      IniKey* k = *link;
      *link = k->next;
      k->next = nullptr;
      FreeKeys(k);
      modified_ = true;
      return true;
    }
  }
  return false;
}

bool CIniFile::DeleteSection(const char* section) {
  if (!section) return false;
  for (IniSection** link = &sections_; *link; link = &(*link)->next) {
    if (std::strcmp((*link)->name, section) == 0) {
      IniSection* s = *link;
      *link = s->next;
      FreeKeys(s->keys);
      MemoryManager_Free(s->name);
      MemoryManager_Free(s);
      modified_ = true;
      return true;
    }
  }
  return false;
}

char* CIniFile::Serialise() {
  std::string out;
  for (IniSection* s = sections_; s; s = s->next) {
    out += '[';
    out += s->name;
    out += "]\r\n";
    for (IniKey* k = s->keys; k; k = k->next) {
      // Double quotes, unless the value holds one and no apostrophe: it then reads back whole.
      char quote = (std::strchr(k->value, '"') && !std::strchr(k->value, '\'')) ? '\'' : '"';
      out += k->name;
      out += '=';
      out += quote;
      out += k->value;
      out += quote;
      out += "\r\n";
    }
  }
  if (modified_ && fileName_) {
    LoadSave_WriteSaveFile(fileName_, out.data(), static_cast<int>(out.size()));
    modified_ = false;
  }
  return CopyRange(out.data(), static_cast<int>(out.size()));
}
