#include "platform/input/input.h"

namespace {
const InputSink* g_sink = nullptr;
CursorQuery g_cursorQuery = nullptr;
const KeyboardQueries* g_keyboard = nullptr;
}  // namespace

void Input_SetKeyboardQueries(const KeyboardQueries* queries) { g_keyboard = queries; }
bool Input_KeyDownNow(int32_t virtualKey) { return g_keyboard && g_keyboard->keyDownNow(virtualKey); }
bool Input_NumLockOn() { return g_keyboard && g_keyboard->numLockOn(); }
void Input_SetNumLock(bool on) {
  if (g_keyboard) g_keyboard->setNumLock(on);
}

void Input_SetCursorQuery(CursorQuery query) { g_cursorQuery = query; }
void Input_CursorScreenPosition(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_cursorQuery) g_cursorQuery(x, y);
}

void Input_SetSink(const InputSink* sink) { g_sink = sink; }
const InputSink* Input_Sink() { return g_sink; }
