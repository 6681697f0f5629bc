#include "input/dialog_modal.h"

#include <string>

#include "graphics/display_device.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/shapes.h"
#include "graphics/window_screen.h"
#include "input/input_state.h"
#include "platform/sys/sys.h"
#include "platform/video/video.h"
#include "value/utf8.h"

namespace {

constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyReturn = 13, kKeyEscape = 27;

// Drops the last character (all of its bytes) of a UTF-8 text.
void EraseLastChar(std::string* text) {
  if (text->empty()) return;
  std::size_t at = text->size() - 1;
  while (at > 0 && (static_cast<unsigned char>((*text)[at]) & 0xC0) == 0x80) --at;
  text->erase(at);
}

// The characters typed since the pending keyboard string was last emptied, as UTF-8.
std::string TypedSinceClear() {
  std::string out;
  const InputKeyboardState& pending = g_Input.pendingKeyboard;
  for (int i = 0; i < g_Input.textLength && i < INPUT_KEYBOARD_STRING_UNITS; ++i) {
    char bytes[4];
    char* cursor = bytes;
    UTF8_EncodeChar(&cursor, pending.text[i]);
    out.append(bytes, static_cast<std::size_t>(cursor - bytes));
  }
  return out;
}

void Text(float x, float y, const std::string& text) {
  if (g_DrawAssets.textDraw) g_DrawAssets.textDraw(x, y, text.c_str(), -1, -1);
}

// Without a text layer a field still shows one block per character, so typing is seen.
void FieldText(float x, float y, const std::string& text, bool masked) {
  if (g_DrawAssets.textDraw && !masked) {
    Text(x, y, text);
    return;
  }
  const int count = UTF8_Length(text.c_str());
  for (int i = 0; i < count && i < 60; ++i) GR_Draw_Rectangle(x + i * 8.0f, y + 3, x + i * 8.0f + 5, y + 12, false);
}

void DrawFrame(const DialogQuery& query, const DialogModalEdit& edit) {
  if (!Start_Frame()) return;
  const float width = static_cast<float>(Window_GetClientWidth());
  const float height = static_cast<float>(Window_GetClientHeight());
  const float boxWidth = width < 520 ? width - 20 : 500;
  const float left = (width - boxWidth) / 2, top = height / 2 - 80;
  const uint32_t saved = F_DrawGetColour();
  GR_Draw_Clear(0x202020);
  F_DrawSetColour(0x3C3C3C);
  GR_Draw_Rectangle(left, top, left + boxWidth, top + 160, false);
  F_DrawSetColour(0xFFFFFF);
  Text(left + 10, top + 8, query.caption ? query.caption : "");
  const bool login = edit.FieldCount() == 2;
  Text(left + 10, top + 32, login ? "Username" : (query.text ? query.text : ""));
  for (int i = 0; i < edit.FieldCount(); ++i) {
    const float y = top + 56 + i * 30.0f;
    // The label in the labels' colour, not the colour the user name's field left in force.
    if (login && i == 1) {
      F_DrawSetColour(0xFFFFFF);
      Text(left + 10, y - 2, "Password");
    }
    const float fieldLeft = login ? left + 100 : left + 10;
    F_DrawSetColour(i == edit.Focus() ? 0xFFFFFF : 0x808080);
    GR_Draw_Rectangle(fieldLeft, y, left + boxWidth - 10, y + 20, true);
    FieldText(fieldLeft + 4, y + 2, edit.Field(i), login && i == 1);
  }
  F_DrawSetColour(0xC0C0C0);
  Text(left + 10, top + 136, "Return: OK    Escape: Cancel");
  F_DrawSetColour(saved);
  End_Frame(true);
}

}  // namespace

DialogModalEdit::DialogModalEdit(const DialogQuery& query) {
  if (query.kind == DialogKind::Login) {
    fieldCount_ = 2;
    fields_[0] = query.defaultText ? query.defaultText : "";
    fields_[1] = query.password ? query.password : "";
  } else {
    fields_[0] = query.defaultText ? query.defaultText : "";
  }
}

void DialogModalEdit::Feed(const char* typed, bool backspace, bool tab, bool enter, bool escape) {
  if (finished_) return;
  if (escape) {
    finished_ = true;
    return;
  }
  if (backspace) EraseLastChar(&fields_[focus_]);
  if (typed) fields_[focus_] += typed;
  if (tab) focus_ = (focus_ + 1) % fieldCount_;
  if (enter) finished_ = accepted_ = true;
}

void DialogModalEdit::Fill(DialogAnswer* answer) const {
  answer->accepted = accepted_;
  if (!accepted_) return;
  answer->text = fields_[0];
  if (fieldCount_ == 2) answer->password = fields_[1];
}

bool DialogModal_Run(const DialogQuery& query, DialogAnswer* answer) {
  if (!g_MainWindow.exists || Video_IsHeadless() || !Video_Device()) return false;
  DialogModalEdit edit(query);
  // Scripts ask from inside the step's frame: that frame is closed for the modal's own frames and
  // opened again afterwards, so the step goes on drawing where it was.
  const bool insideFrame = g_Display.sceneDepth == 1;
  if (insideFrame) End_Frame(false);
  Input_Clear();
  while (!edit.Finished()) {
    // Closing the window cancels the dialog; the game then ends as it would anyway.
    if (!Window_PumpMessages() || Sys_StopRequested()) break;
    const InputKeyboardState& pending = g_Input.pendingKeyboard;
    const std::string typed = TypedSinceClear();
    edit.Feed(typed.c_str(), pending.pressed[kKeyBackspace] != 0, pending.pressed[kKeyTab] != 0,
              pending.pressed[kKeyReturn] != 0, pending.pressed[kKeyEscape] != 0);
    Input_Clear();
    DrawFrame(query, edit);
    Sys_Wait(16000);
  }
  if (insideFrame) Start_Frame();
  edit.Fill(answer);
  return true;
}
