// Byte order of data copied between byte buffers and vertex buffers.
#pragma once

// Whether copied elements must be byte-swapped: never on this platform.
constexpr bool Platform_NeedsByteSwap() { return false; }
