#include "io/async_event.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "io/async_map.h"
#include "io/buffer_table.h"
#include "core/memory_manager.h"
#include "value/script_value.h"

int32_t g_AsyncLoad = -1;

namespace {

HTTP_REQ_CONTEXT* g_RequestHead = nullptr;
int32_t g_NextContextId = 0;
AsyncEventDispatch g_Dispatch = nullptr;
AsyncWorkerPoll g_WorkerPoll = nullptr;
// Producers on other threads would queue scripts under this lock ("comsqslcallbacks").
std::mutex g_QueuedCallbackLock;

struct PostedEvent {
  int mapId;
  int subtype;
  int bufferId;
};

int PostedCompletion(HTTP_REQ_CONTEXT*, void* userData, int* mapId) {
  auto* posted = static_cast<PostedEvent*>(userData);
  *mapId = posted->mapId;
  return posted->subtype;
}

void PostedCleanup(HTTP_REQ_CONTEXT* context) {
  auto* posted = static_cast<PostedEvent*>(context->userData);
  if (!posted) return;
  // The pass destroyed the map it delivered; this catches a context deleted undelivered.
  if (context->state != -1) AsyncMap_Destroy(posted->mapId);
  if (posted->bufferId >= 0) Buffer_Delete(posted->bufferId);
  delete posted;
  context->userData = nullptr;
}

void Unlink(HTTP_REQ_CONTEXT* context) {
  for (HTTP_REQ_CONTEXT** link = &g_RequestHead; *link; link = &(*link)->next) {
    if (*link == context) {
      *link = context->next;
      context->next = nullptr;
      return;
    }
  }
}

// Raises the event of a completion (when its subtype asks for one) and destroys its map.
void Deliver(HTTP_REQ_CONTEXT* context, AsyncCompletion completion) {
  g_AsyncLoad = -1;
  int mapId = -1;
  int subtype = completion(context, context->userData, &mapId);
  g_AsyncLoad = mapId;
  // The map made for the event is freed only while it is still that map: the game may have
  // destroyed it in its handler, and a map it made since may have taken the same id.
  const uint64_t identity = AsyncMap_Identity(mapId);
  if (subtype >= ASYNC_SUBTYPE_MIN && g_Dispatch) g_Dispatch(subtype);
  if (AsyncMap_Identity(mapId) == identity) AsyncMap_Destroy(mapId);
  g_AsyncLoad = -1;
}

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url_, int receiveSize_, AsyncCompletion completion_,
                                   AsyncCleanup cleanup_, void* userData_, bool append)
    : completion(completion_), cleanup(cleanup_), userData(userData_) {
  url = url_ ? String_Duplicate(url_) : nullptr;
  id = g_NextContextId++;
  headerMap = AsyncMap_Create(nullptr, 0);
  receiveSize = receiveSize_ > 0 ? receiveSize_ : 0;
  receiveBuffer = nullptr;
  if (receiveSize > 0) {
    receiveBuffer = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(receiveSize)));
    std::memset(receiveBuffer, 0xFF, static_cast<std::size_t>(receiveSize));
  }
  if (append) {
    HTTP_REQ_CONTEXT** link = &g_RequestHead;
    while (*link) link = &(*link)->next;
    *link = this;
  } else {
    next = g_RequestHead;
    g_RequestHead = this;
  }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  MemoryManager_Free(receiveBuffer);
  MemoryManager_Free(url);
  AsyncMap_Destroy(headerMap);
  headerMap = -1;
}

HTTP_REQ_CONTEXT* Async_RequestListHead() { return g_RequestHead; }

void Async_PostEventWithBuffer(int mapId, int bufferId, int subtype) {
  auto* posted = new PostedEvent{mapId, subtype, bufferId};
  auto* context = new HTTP_REQ_CONTEXT(nullptr, 0, PostedCompletion, PostedCleanup, posted, true);
  context->state = ASYNC_STATE_FINISHED;
}

void Async_PostEvent(int mapId, int subtype) { Async_PostEventWithBuffer(mapId, -1, subtype); }

int Http_ProgressCompletion(HTTP_REQ_CONTEXT* context, void*, int* mapId) {
  AsyncMapPair pairs[] = {
      {"id", static_cast<double>(context->id), nullptr},
      {"status", 1.0, nullptr},
      {"url", 0.0, context->url ? context->url : ""},
      {"contentLength", static_cast<double>(context->contentLength), nullptr},
      {"sizeDownloaded", static_cast<double>(context->received), nullptr},
  };
  *mapId = AsyncMap_Create(pairs, 5);
  return ASYNC_SUBTYPE_HTTP;
}

void Async_RunQueuedCallbacks() {
  // No part of this runner creates the queue of scripts, so the pass only takes the lock.
  std::lock_guard<std::mutex> hold(g_QueuedCallbackLock);
}

void Async_SetEventDispatch(AsyncEventDispatch dispatch) { g_Dispatch = dispatch; }

void Async_RaiseNow(int mapId, int subtype) {
  const int32_t outer = g_AsyncLoad;
  g_AsyncLoad = mapId;
  if (g_Dispatch) g_Dispatch(subtype);
  g_AsyncLoad = outer;
}
void Async_SetWorkerPoll(AsyncWorkerPoll poll) { g_WorkerPoll = poll; }

void Async_ProcessRequests() {
  Async_RunQueuedCallbacks();
  if (g_WorkerPoll) g_WorkerPoll();
  // Only contexts that existed when the pass began take part, each once: a handler that
  // posts again is answered in the next pass, and the restarts after a delivery never
  // repeat a poll or a progress event.
  const int32_t firstNewId = g_NextContextId;
  std::vector<int32_t> visited;
  HTTP_REQ_CONTEXT* context = g_RequestHead;
  while (context) {
    HTTP_REQ_CONTEXT* following = context->next;
    bool seen = std::find(visited.begin(), visited.end(), context->id) != visited.end();
    if (!context->active || context->id >= firstNewId || seen) {
      context = following;
      continue;
    }
    visited.push_back(context->id);
    if (context->poll) context->poll(context);
    if (context->state == ASYNC_STATE_PROGRESS) {
      if (context->completion) Deliver(context, Http_ProgressCompletion);
    } else if (context->state == ASYNC_STATE_FINISHED) {
      Unlink(context);
      if (context->completion) Deliver(context, context->completion);
      context->state = -1;  // delivered
      if (context->cleanup) context->cleanup(context);
      delete context;
      context = g_RequestHead;
      continue;
    }
    context = following;
  }
}

void Async_DeleteAll() {
  while (HTTP_REQ_CONTEXT* context = g_RequestHead) {
    g_RequestHead = context->next;
    if (context->cleanup) context->cleanup(context);
    delete context;
  }
}

int32_t Async_NextRequestId() { return g_NextContextId; }
int32_t Async_TakeRequestId() { return g_NextContextId++; }
