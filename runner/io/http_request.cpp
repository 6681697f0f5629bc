#include "io/http_request.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/thread.h"
#include "io/async_map.h"
#include "platform/net/http_client.h"

namespace {

HttpLimits g_Limits;

// Everything a worker reads and writes. The main thread reads the atomics while the worker
// runs and the rest only after the worker has ended.
struct HttpJob {
  std::string url, method, headerText;
  std::vector<unsigned char> body;
  bool hasBody = false;
  HttpLimits limits;

  std::atomic<bool> headersSeen{false};
  std::atomic<int64_t> received{0};
  std::atomic<int64_t> contentLength{-1};
  std::atomic<bool> cancel{false};

  int status = 0;
  std::string rawHeaders;
  unsigned char* bytes = nullptr;  // malloc'd; capacity grows as the receive rule says
  int64_t capacity = HTTP_INITIAL_BUFFER;
  std::string error;
  bool ok = false;

  ~HttpJob() { std::free(bytes); }
};

struct HttpContext : HTTP_REQ_CONTEXT {
  HttpContext(const char* url, AsyncCompletion completion, AsyncCleanup cleanup, void* userData)
      : HTTP_REQ_CONTEXT(url, 0, completion, cleanup, userData, false) {}
  ~HttpContext() override;
  std::unique_ptr<HttpJob> job;
  CThread thread;
  bool started = false;
};

std::vector<HttpContext*> g_Running;

void OverLimit(HttpJob* job) {
  job->error = "the response body is over the limit of " + std::to_string(job->limits.maxBodyBytes) + " bytes";
}

bool Grow(HttpJob* job, int64_t needed) {
  if (needed <= job->capacity && job->bytes) return true;
  int64_t capacity = job->capacity;
  while (capacity < needed) capacity = capacity * 3 / 2;
  auto* grown = static_cast<unsigned char*>(std::realloc(job->bytes, static_cast<std::size_t>(capacity)));
  if (!grown) {
    job->error = "out of memory for the response body";
    return false;
  }
  job->bytes = grown;
  job->capacity = capacity;
  return true;
}

void OnHeaders(void* user, int status, const std::string& raw, int64_t contentLength) {
  auto* job = static_cast<HttpJob*>(user);
  job->status = status;
  job->rawHeaders = raw;
  job->contentLength.store(contentLength);
  // A known length sizes the buffer at once (one byte more, as the reader leaves room for).
  if (contentLength > job->limits.maxBodyBytes) {
    OverLimit(job);
    job->cancel.store(true);
  } else if (contentLength >= 0 && contentLength + 1 > job->capacity) {
    job->capacity = contentLength + 1;
  }
  job->headersSeen.store(true);
}

bool OnBody(void* user, const unsigned char* data, std::size_t length) {
  auto* job = static_cast<HttpJob*>(user);
  if (job->cancel.load()) return false;
  const int64_t have = job->received.load();
  if (have + static_cast<int64_t>(length) > job->limits.maxBodyBytes) {
    OverLimit(job);
    return false;
  }
  if (!job->bytes && !Grow(job, job->capacity)) return false;
  if (have + static_cast<int64_t>(length) > job->capacity) {
    // The buffer grows by half its size per chunk that does not fit.
    int64_t capacity = job->capacity * 3 / 2;
    while (capacity < have + static_cast<int64_t>(length)) capacity = capacity * 3 / 2;
    if (!Grow(job, capacity)) return false;
  }
  std::memcpy(job->bytes + have, data, length);
  job->received.store(have + static_cast<int64_t>(length));
  return true;
}

bool Cancelled(void* user) { return static_cast<HttpJob*>(user)->cancel.load(); }

int Worker(CThread* thread) {
  auto* job = static_cast<HttpJob*>(thread->User());
  HttpTransfer transfer;
  transfer.url = job->url.c_str();
  transfer.method = job->method.c_str();
  transfer.headerText = job->headerText.empty() ? nullptr : job->headerText.c_str();
  transfer.body = job->hasBody ? job->body.data() : nullptr;
  transfer.bodyLength = static_cast<int64_t>(job->body.size());
  transfer.connectTimeoutMs = job->limits.connectTimeoutMs;
  transfer.stallTimeoutMs = job->limits.stallTimeoutMs;
  HttpSink sink;
  sink.user = job;
  sink.headers = OnHeaders;
  sink.body = OnBody;
  sink.cancelled = Cancelled;
  std::string error;
  job->ok = HttpClient_Perform(transfer, sink, &error);
  if (!job->ok && job->error.empty()) job->error = error;
  if (job->ok && !job->error.empty()) job->ok = false;
  return job->ok ? 0 : -1;
}

HttpContext::~HttpContext() {
  if (job) job->cancel.store(true);
  if (started) thread.WaitForExit();
  g_Running.erase(std::remove(g_Running.begin(), g_Running.end(), this), g_Running.end());
}

// Moves an ended worker's results into its context (main thread) and marks it ready.
void Finish(HttpContext* context) {
  HttpJob* job = context->job.get();
  if (!job->error.empty()) MainLog("HttpError:%s\n", job->error.c_str());
  context->httpStatus = job->status;
  AsyncMap_Destroy(context->headerMap);
  context->headerMap = Http_BuildHeaderMap(job->rawHeaders);
  context->contentLength = static_cast<int32_t>(job->contentLength.load());
  MemoryManager_Free(context->receiveBuffer);
  context->receiveBuffer = nullptr;
  context->receiveSize = static_cast<int32_t>(job->capacity);
  context->received = 0;
  const int64_t received = job->received.load();
  if (job->ok) {
    context->receiveBuffer = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(job->capacity)));
    if (received > 0) std::memcpy(context->receiveBuffer, job->bytes, static_cast<std::size_t>(received));
    context->received = static_cast<int32_t>(received);
  }
  std::free(job->bytes);
  job->bytes = nullptr;
  context->state = ASYNC_STATE_FINISHED;
}

void Start(HttpContext* context) {
  context->state = context->job->method == "POST" ? HTTP_STATE_OPEN_POST : HTTP_STATE_OPEN_GET;
  context->job->limits = g_Limits;
  if (!context->thread.Start(Worker, context->job.get(), 0)) {
    MainLog("Create Http Thread: %s\n", std::strerror(context->thread.LastError()));
    context->job->error.clear();
    context->httpStatus = 0;
    context->state = ASYNC_STATE_FINISHED;
    return;
  }
  context->started = true;
  g_Running.push_back(context);
}

int32_t Make(const char* url, const char* method, const char* headerText, const void* body, int64_t bodyLength,
             int32_t queuedState, AsyncCompletion completion, AsyncCleanup cleanup, void* userData) {
  const int32_t id = Async_NextRequestId();
  auto* context = new HttpContext(url, completion, cleanup, userData);
  context->job = std::make_unique<HttpJob>();
  HttpJob* job = context->job.get();
  job->url = url ? url : "";
  job->method = method ? method : "GET";
  job->headerText = headerText ? headerText : "";
  if (body) {
    job->hasBody = true;
    const auto* bytes = static_cast<const unsigned char*>(body);
    job->body.assign(bytes, bytes + std::max<int64_t>(bodyLength, 0));
  }
  context->httpStatus = 0;
  if (static_cast<int>(g_Running.size()) >= HTTP_MAX_WORKERS)
    context->state = queuedState;
  else
    Start(context);
  return id;
}

bool IsQueued(int32_t state) {
  return state == HTTP_STATE_QUEUED_POST || state == HTTP_STATE_QUEUED_GET || state == HTTP_STATE_QUEUED_REQUEST;
}

// The oldest waiting request: new requests go to the head of the list, so the last one.
void StartNextQueued() {
  HttpContext* oldest = nullptr;
  for (HTTP_REQ_CONTEXT* context = Async_RequestListHead(); context; context = context->next)
    if (context->active && IsQueued(context->state)) oldest = static_cast<HttpContext*>(context);
  if (oldest) Start(oldest);
}

}  // namespace

void Http_SetLimits(const HttpLimits& limits) { g_Limits = limits; }
HttpLimits Http_GetLimits() { return g_Limits; }

int32_t Http_Get(const char* url, AsyncCompletion completion, AsyncCleanup cleanup, void* userData) {
  return Make(url, "GET", nullptr, nullptr, 0, HTTP_STATE_QUEUED_GET, completion, cleanup, userData);
}

int32_t Http_PostString(const char* url, const char* body, AsyncCompletion completion, AsyncCleanup cleanup,
                        void* userData) {
  const char* text = body ? body : "";
  return Make(url, "POST", "Content-Type: application/x-www-form-urlencoded\r\n", text,
              static_cast<int64_t>(std::strlen(text)), HTTP_STATE_QUEUED_POST, completion, cleanup, userData);
}

int32_t Http_Request(const char* url, const char* method, const char* headerText, const void* body,
                     AsyncCompletion completion, AsyncCleanup cleanup, void* userData, int32_t bodyLength) {
  int64_t length = bodyLength;
  if (body && bodyLength < 0) length = static_cast<int64_t>(std::strlen(static_cast<const char*>(body)));
  if (!body) length = 0;
  return Make(url, method, headerText, body, length, HTTP_STATE_QUEUED_REQUEST, completion, cleanup, userData);
}

void Http_PollWorkers() {
  const bool wasFull = static_cast<int>(g_Running.size()) >= HTTP_MAX_WORKERS;
  std::vector<HttpContext*> ended;
  for (HttpContext* context : g_Running) {
    HttpJob* job = context->job.get();
    if (!context->thread.Running()) {
      ended.push_back(context);
      continue;
    }
    if (job->headersSeen.load()) {
      context->state = ASYNC_STATE_PROGRESS;
      context->contentLength = static_cast<int32_t>(job->contentLength.load());
      context->received = static_cast<int32_t>(job->received.load());
    }
  }
  for (HttpContext* context : ended) {
    context->thread.WaitForExit();
    context->started = false;
    g_Running.erase(std::remove(g_Running.begin(), g_Running.end(), context), g_Running.end());
    Finish(context);
  }
  if (wasFull || !ended.empty())
    while (static_cast<int>(g_Running.size()) < HTTP_MAX_WORKERS) {
      const std::size_t before = g_Running.size();
      StartNextQueued();
      if (g_Running.size() == before) {
        // A start that failed is finished at once; look again unless nothing waits.
        bool anyQueued = false;
        for (HTTP_REQ_CONTEXT* c = Async_RequestListHead(); c; c = c->next) anyQueued = anyQueued || IsQueued(c->state);
        if (!anyQueued) break;
      }
    }
}

int Http_RunningCount() { return static_cast<int>(g_Running.size()); }

void Http_StopAll() {
  for (HttpContext* context : g_Running) context->job->cancel.store(true);
  for (HttpContext* context : std::vector<HttpContext*>(g_Running)) {
    context->thread.WaitForExit();
    context->started = false;
    Finish(context);
  }
  g_Running.clear();
}

// A set of the names seen: a reply near its 64 KB bound holds thousands of lines, and a look
// through the kept entries for each of them would cost their square.
int Http_BuildHeaderMap(const std::string& raw) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::unordered_set<std::string> seen;
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find_first_of("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    const std::string piece = raw.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = piece.find(": ");
    if (piece.empty() || colon == std::string::npos) continue;
    // Scripts get names and values as texts, which end at a NUL byte: the name is compared as
    // it will be seen, so two lines that differ only past a NUL make one entry.
    std::string key = piece.substr(0, colon).c_str();
    if (seen.insert(key).second) entries.emplace_back(std::move(key), piece.substr(colon + 2).c_str());
  }
  std::vector<AsyncMapPair> pairs;
  pairs.reserve(entries.size());
  for (const auto& entry : entries) pairs.push_back({entry.first.c_str(), 0.0, entry.second.c_str()});
  return AsyncMap_Create(pairs.data(), static_cast<int>(pairs.size()));
}
