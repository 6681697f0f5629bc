// AddressSanitizer's defaults for the fuzz programs (ASAN_OPTIONS set when running one still wins,
// e.g. malloc_context_size=30 when replaying a crash for its full allocation stacks).
//
// - A quarantine of 16 MB instead of 256 MB: a freed block still waits behind several inputs' worth
//   of frees before it is handed out again, so a use after free within an input or the next is
//   caught; the large quarantine made every allocation land on memory not touched for seconds, so
//   an input took about 40 page faults and ran on cold caches.
// - Freed memory stays mapped rather than being handed back to the system every few seconds and
//   faulted in again.
// - Ten frames of each allocation's and free's stack instead of thirty, as in the unit tests: every
//   allocation records its stack, and an input makes thousands.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=10";
}
