// One HTTP transfer run to its end on the calling thread. The runner's request workers call
// this; the client touches nothing but the transfer and the sink it is given.
// The curl back end takes http and https only, caps the headers, and reports progress and takes
// cancellation through the sink.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct HttpTransfer {
  const char* url = nullptr;
  const char* method = "GET";
  // Extra request header lines, each "Name: value" ending in CR LF; null for none.
  const char* headerText = nullptr;
  const unsigned char* body = nullptr;
  int64_t bodyLength = 0;
  int64_t connectTimeoutMs = 30000;
  // A transfer that receives no byte for this long is abandoned.
  int64_t stallTimeoutMs = 60000;
};

// Receives the response as it arrives (on the transfer's thread).
struct HttpSink {
  void* user = nullptr;
  // Once, before the first body byte (or at the end when there is no body): the status code,
  // the raw header lines of the final response (CR LF form) and the announced body length
  // (-1 when none was announced).
  void (*headers)(void* user, int status, const std::string& rawHeaders, int64_t contentLength) = nullptr;
  // Each piece of the body; false stops the transfer.
  bool (*body)(void* user, const unsigned char* data, std::size_t length) = nullptr;
  // Polled while the transfer runs; true stops it.
  bool (*cancelled)(void* user) = nullptr;
};

// Runs the transfer. True when the response arrived whole; otherwise false with a one-line
// reason in *error. Only http and https URLs are fetched (redirects included).
bool HttpClient_Perform(const HttpTransfer& transfer, const HttpSink& sink, std::string* error);
