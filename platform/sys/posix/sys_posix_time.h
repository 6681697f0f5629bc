// A clock's reading as nanoseconds and back, for the waits on the monotonic clock: a wait's end
// is an absolute time whose nanoseconds must stay under a second, or the kernel refuses it (or,
// carried wrong, wakes it a second late).
#pragma once
#include <time.h>

#include <cstdint>

int64_t SysPosix_ToNs(const timespec& ts);
// ns >= 0: whole seconds, and the nanoseconds left, 0 to 999999999.
timespec SysPosix_FromNs(int64_t ns);
