// Results that arrive after the call that asked for them: request contexts on one request
// list, posted result maps, and the asynchronous pass that raises their events with
// `async_load` naming the map.
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;
// Builds the result map, stores its id in *mapId and returns the event subtype (below 60: none).
using AsyncCompletion = int (*)(HTTP_REQ_CONTEXT* context, void* userData, int* mapId);
using AsyncCleanup = void (*)(HTTP_REQ_CONTEXT* context);
using AsyncPoll = void (*)(HTTP_REQ_CONTEXT* context);

constexpr int32_t ASYNC_STATE_NEW = 1;
constexpr int32_t ASYNC_STATE_PROGRESS = 3;  // post a progress event every pass
constexpr int32_t ASYNC_STATE_FINISHED = 7;  // post the result, then delete the context
constexpr int ASYNC_SUBTYPE_MIN = 60;
constexpr int ASYNC_SUBTYPE_HTTP = 62;
constexpr int ASYNC_SUBTYPE_NETWORKING = 68;
constexpr int ASYNC_SUBTYPE_SAVE_LOAD = 72;

// Base of every request context. The constructor links it into the request list.
struct HTTP_REQ_CONTEXT {
  HTTP_REQ_CONTEXT(const char* url, int receiveSize, AsyncCompletion completion, AsyncCleanup cleanup,
                   void* userData, bool append);
  virtual ~HTTP_REQ_CONTEXT();  // frees the receive buffer and URL, destroys the header map
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* next = nullptr;
  bool active = true;
  int32_t state = ASYNC_STATE_NEW;
  AsyncCompletion completion;
  AsyncCleanup cleanup;
  AsyncPoll poll = nullptr;
  void* userData;
  char* url;                      // runner-heap copy or null
  int32_t id;                     // from a counter starting at 0
  int32_t httpStatus = 200;
  int32_t headerMap;              // a new empty result map
  unsigned char* receiveBuffer;   // receiveSize bytes of 0xFF, or null
  int32_t receiveSize;
  int32_t received = 0;
  int32_t contentLength = -1;
};

// The head of the request list (null when empty).
HTTP_REQ_CONTEXT* Async_RequestListHead();
// Posts a filled result map: it is raised with `subtype` in the next pass, then destroyed.
void Async_PostEvent(int mapId, int subtype);
// The id the next request will receive.
int32_t Async_NextRequestId();
// Takes that id for a request that keeps no context of its own, and advances the counter.
int32_t Async_TakeRequestId();
// The same; the buffer is deleted after the event too.
void Async_PostEventWithBuffer(int mapId, int bufferId, int subtype);
// The progress map of an HTTP request in state 3; returns 62.
int Http_ProgressCompletion(HTTP_REQ_CONTEXT* context, void* userData, int* mapId);
// Runs the scripts queued from other threads (none are ever queued in this runner).
void Async_RunQueuedCallbacks();
// The asynchronous pass of the step: delivers every context that existed when it began.
void Async_ProcessRequests();
// Deletes every context left on the list (their clean-ups run, maps are destroyed).
void Async_DeleteAll();

// `async_load`: the map id of the asynchronous event being raised, -1 outside one.
extern int32_t g_AsyncLoad;
// Raises the other event of an asynchronous subtype on every instance that has one (the
// event dispatch plugs it in; null raises nothing).
using AsyncEventDispatch = void (*)(int subtype);
void Async_SetEventDispatch(AsyncEventDispatch dispatch);
// Raises the event of `subtype` at once with `async_load` naming the map, then sets
// `async_load` back to -1 (the map is the caller's).
void Async_RaiseNow(int mapId, int subtype);
// The HTTP worker poll run at the start of the pass (null: none).
using AsyncWorkerPoll = void (*)();
void Async_SetWorkerPoll(AsyncWorkerPoll poll);
