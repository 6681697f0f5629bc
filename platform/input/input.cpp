#include "platform/input/input.h"

#include "platform/video/video.h"

namespace {
const InputSink* g_sink = nullptr;
const InputBackend* g_backend = nullptr;
}  // namespace

void Input_InstallBackend(const InputBackend* backend) {
  g_backend = backend;
  Video_SetNativeEventHook(backend ? backend->nativeEvent : nullptr, nullptr);
}
const InputBackend* Input_Backend() { return g_backend; }

bool Input_KeyDownNow(int32_t virtualKey) { return g_backend && g_backend->keyDownNow(virtualKey); }
bool Input_NumLockOn() { return g_backend && g_backend->numLockOn(); }
void Input_SetNumLock(bool on) {
  if (g_backend) g_backend->setNumLock(on);
}

void Input_CursorScreenPosition(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_backend) g_backend->cursorScreenPosition(x, y);
}

void Input_SetSink(const InputSink* sink) { g_sink = sink; }
const InputSink* Input_Sink() { return g_sink; }
