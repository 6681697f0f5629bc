/*
 * Keeps the two pointers that join the runner to the window: the sink that takes input and the
 * back end that supplies it. Queries are forwarded to the back end and fall back to fixed answers
 * while none is installed.
 */
#include "platform/input/input.h"

#include "platform/video/video.h"

namespace {
// Both start as constants, so a back end that installs itself during static initialisation is not
// overwritten afterwards.
const InputSink* g_sink = nullptr;
const InputBackend* g_backend = nullptr;
}  // namespace

void WindowInput_InstallBackend(const InputBackend* backend) {
  g_backend = backend;
  Video_SetNativeEventHook(backend ? backend->nativeEvent : nullptr, nullptr);
}
const InputBackend* WindowInput_Backend() { return g_backend; }

bool WindowInput_KeyDownNow(int32_t virtualKey) { return g_backend && g_backend->keyDownNow(virtualKey); }
bool WindowInput_NumLockOn() { return g_backend && g_backend->numLockOn(); }
void WindowInput_SetNumLock(bool on) {
  if (g_backend) g_backend->setNumLock(on);
}

void WindowInput_CursorScreenPosition(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_backend) g_backend->cursorScreenPosition(x, y);
}

void WindowInput_SetSink(const InputSink* sink) { g_sink = sink; }
const InputSink* WindowInput_Sink() { return g_sink; }
