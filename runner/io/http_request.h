// HTTP requests on worker threads, at most eight at a time, the rest waiting in the order they
// were made. A worker only runs the transfer into its own job record; the main thread's poll
// reads the job's counters for progress and, once the worker has ended, moves status, headers
// and body into the request context, which the asynchronous pass then delivers. Every request
// is delivered once, a failed one with no bytes.
// Connects and stalls have time-outs and a body has a cap; a request that cannot start is delivered
// as failed.
#pragma once
#include <cstdint>
#include <string>

#include "io/async_event.h"

constexpr int32_t HTTP_STATE_OPEN_GET = 5;
constexpr int32_t HTTP_STATE_OPEN_POST = 6;
constexpr int32_t HTTP_STATE_QUEUED_POST = 8;
constexpr int32_t HTTP_STATE_QUEUED_GET = 9;
constexpr int32_t HTTP_STATE_QUEUED_REQUEST = 10;
constexpr int HTTP_MAX_WORKERS = 8;
constexpr int32_t HTTP_INITIAL_BUFFER = 131072;

// Limits every request gets when it starts.
struct HttpLimits {
  int64_t connectTimeoutMs = 30000;
  int64_t stallTimeoutMs = 60000;  // no byte for this long ends the transfer
  int64_t maxBodyBytes = int64_t{64} << 20;
};
void Http_SetLimits(const HttpLimits& limits);
HttpLimits Http_GetLimits();

// Each returns the new request's id. The body of Http_Request is copied; bodyLength < 0 means
// a NUL-terminated text. Header text is lines of "Name: value" with CR LF.
int32_t Http_Get(const char* url, AsyncCompletion completion, AsyncCleanup cleanup, void* userData);
int32_t Http_PostString(const char* url, const char* body, AsyncCompletion completion, AsyncCleanup cleanup,
                        void* userData);
int32_t Http_Request(const char* url, const char* method, const char* headerText, const void* body,
                     AsyncCompletion completion, AsyncCleanup cleanup, void* userData, int32_t bodyLength);

// Main thread, at the start of each asynchronous pass (installed as the async worker poll):
// ended workers hand their results over and the oldest waiting requests start in their place.
void Http_PollWorkers();
// Number of workers running now.
int Http_RunningCount();
// Asks every running transfer to stop and waits for the workers (shutdown).
void Http_StopAll();

// The header map of a reply's raw header text: one entry per "Name: value" line (split at the
// first ": "), the first of a repeated name kept; lines without ": " are skipped. A new map id
// from the installed map store (-1 without one).
int Http_BuildHeaderMap(const std::string& raw);
