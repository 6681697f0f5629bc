// Display names of events, keys, mouse events and the other and asynchronous events, for error
// reports and debugging output. Event and key names that are built from numbers live in
// runner-wide buffers that the next call of the same routine overwrites.
#pragma once
#include <cstdint>

const char* Event_GetName(int32_t type, int32_t subtype);
const char* Key_GetName(int32_t key);
const char* Mouse_GetEventName(int32_t subtype);
const char* Other_GetEventName(int32_t subtype);
const char* Async_GetEventName(int32_t subtype);
