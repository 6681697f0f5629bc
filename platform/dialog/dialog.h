// Modal dialogs the runner shows: the code-error dialog and plain message boxes.
// The window layer installs the presenters; with none installed nothing is shown.
#pragma once

enum class ErrorDialogChoice { NotShown = -1, Ignore = 0, Abort = 1 };

// Shows `text` in the "Code Error" dialog (Abort, Ignore when allowed, Copy, Clear) and waits.
using ErrorDialogPresenter = ErrorDialogChoice (*)(const char* caption, const char* text, bool ignoreAllowed);
// Shows a top-most modal message box and waits.
using MessageBoxPresenter = void (*)(const char* caption, const char* text);

namespace dialog_detail {
inline ErrorDialogPresenter g_ErrorPresenter = nullptr;
inline MessageBoxPresenter g_MessageBoxPresenter = nullptr;
}  // namespace dialog_detail

// Installs (or with null removes) the presenters.
inline void Dialog_SetPresenters(ErrorDialogPresenter errorPresenter, MessageBoxPresenter messageBoxPresenter) {
  dialog_detail::g_ErrorPresenter = errorPresenter;
  dialog_detail::g_MessageBoxPresenter = messageBoxPresenter;
}
inline bool Dialog_HasErrorPresenter() { return dialog_detail::g_ErrorPresenter != nullptr; }
// The user's choice, or NotShown when no presenter is installed.
inline ErrorDialogChoice Dialog_ShowError(const char* caption, const char* text, bool ignoreAllowed) {
  if (dialog_detail::g_ErrorPresenter == nullptr) return ErrorDialogChoice::NotShown;
  return dialog_detail::g_ErrorPresenter(caption, text, ignoreAllowed);
}
// False when no presenter is installed.
inline bool Dialog_ShowMessageBox(const char* caption, const char* text) {
  if (dialog_detail::g_MessageBoxPresenter == nullptr) return false;
  dialog_detail::g_MessageBoxPresenter(caption, text);
  return true;
}
