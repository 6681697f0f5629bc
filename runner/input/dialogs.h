// The dialogs scripts open: modal questions and text entries that answer at once, and
// asynchronous ones that queue, show one at a time and post their answers as dialog events.
// No dialog opens under -headless or -noerrors or without a window; a dialog that cannot open
// answers as if cancelled and says so in the main log. Tests answer through the query presenter.
#pragma once
#include <cstdint>
#include <string>

#include "io/async_event.h"

constexpr int ASYNC_SUBTYPE_DIALOG = 63;

enum DialogRequestKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

// An asynchronous dialog waiting for, or holding, its answer.
struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  DIALOG_REQ_CONTEXT(DialogRequestKind kind, const char* first, const char* second, const char* third);
  ~DIALOG_REQ_CONTEXT() override;  // leaves the dialog queue

  DialogRequestKind kind;
  // input: caption, prompt, default; question and message: caption, text; login: user, password.
  std::string first, second, third;
  bool shown = false;
  int32_t status = 0;
  // The answer; the login keeps the user name and the password apart, each as long as typed.
  std::string result, password;
};

// Cleared by -noerrors for the whole run: no script dialog opens, not even through a presenter.
extern bool g_DialogsEnabled;

// The title of every dialog: the window's caption, else the game's display name, else the
// runner's own name.
std::string Dialog_Caption();

// The question box: true for Yes; false for No and when it cannot open.
bool Dialog_ShowModal(const char* caption, const char* question);
// Run around every modal dialog (the debugger link keeps itself served while one blocks the
// frame loop); null members do nothing.
struct DialogModalHooks {
  void (*opening)() = nullptr;
  void (*closed)() = nullptr;
};
void Dialog_SetModalHooks(const DialogModalHooks& hooks);
// The text-entry box: on OK the entered text replaces *result and the call is true; on Cancel,
// and when it cannot open, *result is untouched and the call is false.
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* result);
// The file-name boxes: the chosen path, or "" when cancelled or not shown.
std::string Dialog_GetOpenFileName(const char* filter, const char* fileName, const char* folder, const char* title);
std::string Dialog_GetSaveFileName(const char* filter, const char* fileName, const char* folder, const char* title);

// Queue an asynchronous dialog; the request id. The oldest waiting request opens at the next
// message pump, the next one after its answer has been delivered.
int32_t Dialog_QueueInput(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QueueQuestion(const char* caption, const char* question);
int32_t Dialog_QueueMessage(const char* caption, const char* message);
int32_t Dialog_QueueLogin(const char* userName, const char* password);
// Opens the oldest queued dialog when none is open and it has not been answered yet.
void Dialog_PumpQueue();
// How many asynchronous dialogs wait or are open.
int Dialog_QueueLength();

// The leading numeral of a text read as a number (a sign, digits, a fraction, an exponent);
// 0 when the text begins with none.
double Dialog_LeadingNumber(const char* text);
