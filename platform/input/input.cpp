#include "platform/input/input.h"

namespace {
const InputSink* g_sink = nullptr;
}  // namespace

void Input_SetSink(const InputSink* sink) { g_sink = sink; }
const InputSink* Input_Sink() { return g_sink; }
