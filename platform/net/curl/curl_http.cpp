// The HTTP client over libcurl's easy interface, one handle per transfer.
#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/net/http_client.h"

namespace {

// Response headers above this size make the response malformed: the transfer stops.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// A sixth redirect in a row makes the transfer fail.
constexpr long kMaxRedirects = 5;

// curl's global set-up must happen once per process, while several request workers may start their
// first transfer at the same time.
std::once_flag g_CurlInit;

// State of one transfer, handed to each callback as its user pointer. It lives on the stack of
// HttpClient_Perform, which is enough because curl_easy_perform returns only when the callbacks
// are done. The two abort flags remember which callback stopped the transfer.
struct Running {
  const HttpSink* sink;
  CURL* curl;
  std::string headers;
  bool headersSent = false;
  bool headersTooLong = false;
  bool stoppedBySink = false;
};

// A new status line starts a new response (after a redirect or a 100 Continue): only the
// last response's headers are kept.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* run = static_cast<Running*>(user);
  const size_t length = size * count;
  // After a 301 followed by a 200, the second "HTTP/" line empties the buffer, so the size limit
  // applies to each response separately.
  if (length >= 5 && std::string(data, 5) == "HTTP/") run->headers.clear();
  if (run->headers.size() + length > kMaxHeaderBytes) {
    run->headersTooLong = true;
    // Any return value other than the length offered makes curl abort the transfer.
    return 0;
  }
  run->headers.append(data, length);
  return length;
}

void SendHeaders(Running* run) {
  // Called before every piece of the body and once more after the transfer, so the flag keeps the
  // sink's headers call to one.
  if (run->headersSent) return;
  run->headersSent = true;
  long status = 0;
  curl_easy_getinfo(run->curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  if (curl_easy_getinfo(run->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  if (run->sink->headers) run->sink->headers(run->sink->user, static_cast<int>(status), run->headers, length);
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* run = static_cast<Running*>(user);
  const size_t length = size * count;
  SendHeaders(run);
  // A sink without a body callback lets the data pass unread and the transfer goes on.
  if (run->sink->body && !run->sink->body(run->sink->user, reinterpret_cast<unsigned char*>(data), length)) {
    run->stoppedBySink = true;
    return 0;
  }
  return length;
}

// A result other than zero aborts the transfer. curl also calls this while no data is moving, so a
// stalled transfer can still be cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* run = static_cast<Running*>(user);
  return run->sink->cancelled && run->sink->cancelled(run->sink->user) ? 1 : 0;
}

}  // namespace

// Blocks until the transfer ends. *error is written only on failure, so the pointer must be valid
// and its text means something only after false.
bool HttpClient_Perform(const HttpTransfer& transfer, const HttpSink& sink, std::string* error) {
  std::call_once(g_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) {
    *error = "the HTTP client could not start";
    return false;
  }
  Running run{&sink, curl};
  curl_slist* headers = nullptr;
  if (transfer.headerText) {
    std::string text = transfer.headerText;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      // Empty pieces are skipped: in "A: 1" CR LF "B: 2" the CR ends the first line, and the LF
      // after it yields an empty piece. curl copies the string, so the temporary may go.
      if (end > start) headers = curl_slist_append(headers, text.substr(start, end - start).c_str());
      start = end + 1;
    }
  }
  curl_easy_setopt(curl, CURLOPT_URL, transfer.url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps curl from using signals for its timeouts, which does not work with transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quillforge HTTP");
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 32768L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.connectTimeoutMs));
  // A stall: less than one byte a second for the whole stall time.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // curl counts whole seconds, so the time is rounded up: 1500 ms becomes 2 s, and 1 ms becomes 1
  // s instead of 0, which would turn the check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((transfer.stallTimeoutMs + 999) / 1000));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &run);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &run);
  // curl leaves the progress callback uncalled, and cancellation with it, unless this is switched
  // off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &run);
  const std::string method = transfer.method ? transfer.method : "GET";
  if (method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    // Tells curl to expect no body; changing only the method's name would leave it waiting for
    // one.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (transfer.body || method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.bodyLength));
    // curl does not copy the body, so the caller's buffer must stay valid during the transfer. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body ? reinterpret_cast<const char*>(transfer.body) : "");
    // Setting the post fields turns the request into a POST, so a PUT with a body has to name its
    // method again.
    if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // curl announces "Expect: 100-continue" for larger bodies; servers that ignore it would cost
  // a second of waiting.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  // A response without a body never reaches OnBody, so its headers are delivered here.
  if (code == CURLE_OK) SendHeaders(&run);
  bool ok = code == CURLE_OK;
  if (!ok) {
    // The flags come first, since in both cases curl itself would report only a failed write.
    if (run.headersTooLong)
      *error = "the response headers are too long";
    else if (run.stoppedBySink)
      *error = "the response was refused while it arrived";
    else
      *error = curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return ok;
}
