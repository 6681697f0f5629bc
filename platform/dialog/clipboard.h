// The system clipboard's text. A window back end installs the system's clipboard; without one
// (no display, tests) the text is kept inside the process, so copy and paste still agree.
#pragma once
#include <string>

struct ClipboardBackend {
  bool (*hasText)();
  bool (*getText)(std::string* out);  // false when the clipboard cannot be read
  bool (*setText)(const char* utf8);  // "" empties the clipboard
};

namespace clipboard_detail {
inline const ClipboardBackend* g_Backend = nullptr;
inline std::string& Store() {
  static std::string text;
  return text;
}
}  // namespace clipboard_detail

// Installs (or with null removes) the system clipboard.
inline void Clipboard_InstallBackend(const ClipboardBackend* backend) { clipboard_detail::g_Backend = backend; }
inline bool Clipboard_HasText() {
  if (clipboard_detail::g_Backend) return clipboard_detail::g_Backend->hasText();
  return !clipboard_detail::Store().empty();
}
// The clipboard's text as UTF-8; "" when it holds none or cannot be read.
inline std::string Clipboard_GetText() {
  std::string text;
  if (clipboard_detail::g_Backend) {
    if (!clipboard_detail::g_Backend->getText(&text)) text.clear();
    return text;
  }
  return clipboard_detail::Store();
}
// Replaces the clipboard's content; an empty text leaves it empty.
inline bool Clipboard_SetText(const char* utf8) {
  if (!utf8) utf8 = "";
  if (clipboard_detail::g_Backend) return clipboard_detail::g_Backend->setText(utf8);
  clipboard_detail::Store() = utf8;
  return true;
}
