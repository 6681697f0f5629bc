#include "input/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "core/console.h"
#include "gamedata/game_data.h"
#include "graphics/display_device.h"
#include "graphics/window.h"
#include "graphics/window_screen.h"
#include "input/dialog_modal.h"
#include "io/async_map.h"
#include "io/load_save.h"
#include "platform/dialog/dialog.h"
#include "platform/video/video.h"

bool g_DialogsEnabled = true;

namespace {

// Oldest first: the request at the front is the one on screen or next to open.
std::deque<DIALOG_REQ_CONTEXT*>& Queue() {
  static std::deque<DIALOG_REQ_CONTEXT*> queue;
  return queue;
}

const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Question: return "question";
    case DialogKind::Message: return "message";
    case DialogKind::Input: return "text entry";
    case DialogKind::Login: return "login";
    case DialogKind::OpenFile: return "open file";
    case DialogKind::SaveFile: return "save file";
  }
  return "dialog";
}

// The window's own dialogs: system message boxes, and the runner's modal where the system
// has no box for the question.
bool PresentOnWindow(const DialogQuery& query, DialogAnswer* answer) {
  if (Video_IsHeadless() || !g_MainWindow.exists) return false;
  GR_D3D_CheckReset();
  switch (query.kind) {
    case DialogKind::Question: {
      static const char* const kLabels[] = {"Yes", "No"};
      const int chosen = Dialog_ButtonBox(query.caption, query.text, kLabels, 2, 0, -1);
      if (chosen < 0) return false;
      answer->accepted = chosen == 0;
      return true;
    }
    case DialogKind::Message: {
      static const char* const kLabels[] = {"OK"};
      if (Dialog_ButtonBox(query.caption, query.text, kLabels, 1, 0, 0) < 0) return false;
      answer->accepted = true;
      return true;
    }
    default: return DialogModal_Run(query, answer);
  }
}

// Every dialog passes here: an installed presenter (a test's) answers first; otherwise the
// window shows it. False, with a line in the main log, when nothing could be shown.
DialogModalHooks g_ModalHooks;

bool Ask(const DialogQuery& query, DialogAnswer* answer) {
  bool shown = false;
  if (g_DialogsEnabled) {
    GR_D3D_CheckReset();
    if (g_ModalHooks.opening) g_ModalHooks.opening();
    shown = Dialog_HasQueryPresenter() ? Dialog_Query(query, answer) : PresentOnWindow(query, answer);
    if (g_ModalHooks.closed) g_ModalHooks.closed();
  }
  if (!shown) MainLog("No %s dialog can be shown; it is answered as cancelled: %s\n", KindName(query.kind), query.text);
  return shown;
}

int32_t Enqueue(DIALOG_REQ_CONTEXT* request) {
  Queue().push_back(request);
  return request->id;
}

// Builds the result map of an answered request, lets the next dialog open, and names the event.
int Complete(HTTP_REQ_CONTEXT* context, void*, int* mapId) {
  auto* request = static_cast<DIALOG_REQ_CONTEXT*>(context);
  auto& queue = Queue();
  queue.erase(std::remove(queue.begin(), queue.end(), request), queue.end());
  const double id = request->id, status = request->status;
  switch (request->kind) {
    case DIALOG_INPUT:
    case DIALOG_QUESTION: {
      const AsyncMapPair pairs[] = {{"id", id, nullptr},
                                    {"result", 0, request->result.c_str()},
                                    {"value", Dialog_LeadingNumber(request->result.c_str()), nullptr},
                                    {"status", status, nullptr}};
      *mapId = AsyncMap_Create(pairs, 4);
      break;
    }
    case DIALOG_MESSAGE: {
      const AsyncMapPair pairs[] = {{"id", id, nullptr}, {"status", status, nullptr}};
      *mapId = AsyncMap_Create(pairs, 2);
      break;
    }
    case DIALOG_LOGIN: {
      const AsyncMapPair pairs[] = {{"id", id, nullptr},
                                    {"username", 0, request->result.c_str()},
                                    {"password", 0, request->password.c_str()},
                                    {"status", status, nullptr}};
      *mapId = AsyncMap_Create(pairs, 4);
      break;
    }
  }
  return ASYNC_SUBTYPE_DIALOG;
}

// Shows a queued request and records its answer; the asynchronous pass delivers it.
void Answer(DIALOG_REQ_CONTEXT* request) {
  request->shown = true;
  DialogQuery query;
  DialogAnswer answer;
  switch (request->kind) {
    case DIALOG_INPUT:
      query.kind = DialogKind::Input;
      query.caption = request->first.c_str();
      query.text = request->second.c_str();
      query.defaultText = request->third.c_str();
      break;
    case DIALOG_QUESTION:
    case DIALOG_MESSAGE:
      query.kind = request->kind == DIALOG_QUESTION ? DialogKind::Question : DialogKind::Message;
      query.caption = request->first.c_str();
      query.text = request->second.c_str();
      break;
    case DIALOG_LOGIN:
      query.kind = DialogKind::Login;
      query.caption = "Login";
      query.defaultText = request->first.c_str();
      query.password = request->second.c_str();
      break;
  }
  const bool accepted = Ask(query, &answer) && answer.accepted;
  switch (request->kind) {
    case DIALOG_INPUT:
      request->status = accepted ? 1 : 0;
      if (accepted) request->result = answer.text;
      break;
    case DIALOG_QUESTION:
      MainLog(accepted ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
      request->status = accepted ? 1 : 0;
      if (accepted) request->result = "1";
      break;
    case DIALOG_MESSAGE:
      request->status = accepted ? 1 : 0;
      if (accepted) request->result = "OK";
      break;
    case DIALOG_LOGIN:
      if (accepted) {
        request->result = answer.text;
        request->password = answer.password;
        request->status = answer.text.empty() ? 0 : static_cast<int32_t>(answer.text.size()) + 1;
      }
      break;
  }
  request->state = ASYNC_STATE_FINISHED;
}

std::string FileName(DialogKind kind, const char* filter, const char* fileName, const char* folder,
                     const char* title) {
  DialogQuery query;
  query.kind = kind;
  const std::string caption = title && *title ? title : Dialog_Caption();
  query.caption = caption.c_str();
  query.text = filter ? filter : "";
  query.defaultText = fileName ? fileName : "";
  query.folder = folder ? folder : "";
  DialogAnswer answer;
  if (!Ask(query, &answer) || !answer.accepted || answer.text.empty()) return std::string();
  PathList_Add(kind == DialogKind::OpenFile ? PATHLIST_OPEN_PICKED : PATHLIST_SAVE_PICKED, answer.text.c_str(),
               false);
  return answer.text;
}

const char* Text(const char* text) { return text ? text : ""; }

}  // namespace

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(DialogRequestKind kind_, const char* first_, const char* second_,
                                       const char* third_)
    : HTTP_REQ_CONTEXT(nullptr, 0, Complete, nullptr, nullptr, false),
      kind(kind_),
      first(Text(first_)),
      second(Text(second_)),
      third(Text(third_)) {}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
  auto& queue = Queue();
  queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
}

void Dialog_SetModalHooks(const DialogModalHooks& hooks) { g_ModalHooks = hooks; }

std::string Dialog_Caption() {
  const char* caption = Window_GetCaption();
  if (caption && *caption) return caption;
  if (!g_GameData.displayName.empty()) return g_GameData.displayName;
  return "Made with Quillforge: Bureau";
}

bool Dialog_ShowModal(const char* caption, const char* question) {
  DialogQuery query;
  query.kind = DialogKind::Question;
  query.caption = Text(caption);
  query.text = Text(question);
  DialogAnswer answer;
  const bool yes = Ask(query, &answer) && answer.accepted;
  MainLog(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
  return yes;
}

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* result) {
  DialogQuery query;
  query.kind = DialogKind::Input;
  query.caption = Text(caption);
  query.text = Text(prompt);
  query.defaultText = Text(defaultText);
  DialogAnswer answer;
  if (!Ask(query, &answer) || !answer.accepted) return false;
  *result = std::move(answer.text);
  return true;
}

std::string Dialog_GetOpenFileName(const char* filter, const char* fileName, const char* folder, const char* title) {
  return FileName(DialogKind::OpenFile, filter, fileName, folder, title);
}

std::string Dialog_GetSaveFileName(const char* filter, const char* fileName, const char* folder, const char* title) {
  return FileName(DialogKind::SaveFile, filter, fileName, folder, title);
}

int32_t Dialog_QueueInput(const char* caption, const char* prompt, const char* defaultText) {
  GR_D3D_CheckReset();
  return Enqueue(new DIALOG_REQ_CONTEXT(DIALOG_INPUT, caption, prompt, defaultText));
}

int32_t Dialog_QueueQuestion(const char* caption, const char* question) {
  GR_D3D_CheckReset();
  return Enqueue(new DIALOG_REQ_CONTEXT(DIALOG_QUESTION, caption, question, nullptr));
}

int32_t Dialog_QueueMessage(const char* caption, const char* message) {
  GR_D3D_CheckReset();
  return Enqueue(new DIALOG_REQ_CONTEXT(DIALOG_MESSAGE, caption, message, nullptr));
}

int32_t Dialog_QueueLogin(const char* userName, const char* password) {
  GR_D3D_CheckReset();
  return Enqueue(new DIALOG_REQ_CONTEXT(DIALOG_LOGIN, userName, password, nullptr));
}

void Dialog_PumpQueue() {
  auto& queue = Queue();
  if (queue.empty() || queue.front()->shown) return;
  Answer(queue.front());
}

int Dialog_QueueLength() { return static_cast<int>(Queue().size()); }

double Dialog_LeadingNumber(const char* text) {
  if (!text) return 0;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  bool any = p > digits;
  if (*p == '.') {
    const char* fraction = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
  }
  if (!any) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  // Only the numeral itself is read: strtod alone would also take "inf", "nan" and hex forms.
  const std::string numeral(text, static_cast<std::size_t>(p - text));
  return std::strtod(numeral.c_str(), nullptr);
}
