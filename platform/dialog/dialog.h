// Modal dialogs the runner shows: the code-error dialog, plain message boxes, and the questions,
// text entries, logins and file names scripts ask for. The window layer installs the presenters
// (tests install their own to answer); with none installed nothing is shown.
// A query presenter, which the test host installs, answers every script dialog instead; without any
// presenter the dialog answers as cancelled.
#pragma once
#include <string>

// Copy and Clear leave the dialog open: the caller acts on them and shows it again.
enum class ErrorDialogChoice { NotShown = -1, Ignore = 0, Abort = 1, Copy = 2, Clear = 3 };

// Shows `text` in the "Code Error" dialog (Abort, Ignore when allowed, Copy, Clear) and waits.
using ErrorDialogPresenter = ErrorDialogChoice (*)(const char* caption, const char* text, bool ignoreAllowed);
// Shows a top-most modal message box and waits.
using MessageBoxPresenter = void (*)(const char* caption, const char* text);

// What a script asks the player. Texts are UTF-8; answers grow to whatever the player typed.
enum class DialogKind {
  Question,  // text: the question; Yes accepts, No declines, there is no way to cancel
  Message,   // text: the message; OK acknowledges
  Input,     // text: the prompt; defaultText: the text offered
  Login,     // defaultText: the user name offered; password: the password offered
  OpenFile,  // text: the filter ("description|pattern|..."); defaultText: the file name; folder
  SaveFile,  // as OpenFile
};
struct DialogQuery {
  DialogKind kind = DialogKind::Message;
  const char* caption = "";
  const char* text = "";
  const char* defaultText = "";
  const char* password = "";
  const char* folder = "";
};
struct DialogAnswer {
  bool accepted = false;  // OK or Yes
  std::string text;       // the entered text, the user name or the chosen path
  std::string password;
};
// Shows the dialog and waits; false when it could not be shown (the answer is then untouched).
using DialogQueryPresenter = bool (*)(const DialogQuery& query, DialogAnswer* answer);

// A system message box with up to four buttons (labels in order); Return chooses `returnButton`,
// Escape `escapeButton` (-1: Escape does nothing). The chosen index, or -1 when nothing was shown.
using ButtonBoxPresenter = int (*)(const char* caption, const char* text, const char* const* labels, int count,
                                   int returnButton, int escapeButton);

namespace dialog_detail {
inline ButtonBoxPresenter g_ButtonBox = nullptr;
inline ErrorDialogPresenter g_ErrorPresenter = nullptr;
inline MessageBoxPresenter g_MessageBoxPresenter = nullptr;
inline DialogQueryPresenter g_QueryPresenter = nullptr;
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

// Installs (or with null removes) the presenter of script dialogs; the previous one is returned.
inline DialogQueryPresenter Dialog_SetQueryPresenter(DialogQueryPresenter presenter) {
  DialogQueryPresenter previous = dialog_detail::g_QueryPresenter;
  dialog_detail::g_QueryPresenter = presenter;
  return previous;
}
inline bool Dialog_HasQueryPresenter() { return dialog_detail::g_QueryPresenter != nullptr; }
// False when no presenter is installed or it could not show the dialog.
inline bool Dialog_Query(const DialogQuery& query, DialogAnswer* answer) {
  if (dialog_detail::g_QueryPresenter == nullptr) return false;
  return dialog_detail::g_QueryPresenter(query, answer);
}

// The window back end installs its message box here while it has a display.
inline void Dialog_SetButtonBox(ButtonBoxPresenter presenter) { dialog_detail::g_ButtonBox = presenter; }
inline int Dialog_ButtonBox(const char* caption, const char* text, const char* const* labels, int count,
                            int returnButton, int escapeButton) {
  if (dialog_detail::g_ButtonBox == nullptr) return -1;
  return dialog_detail::g_ButtonBox(caption, text, labels, count, returnButton, escapeButton);
}
