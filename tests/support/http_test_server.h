// A small HTTP server on 127.0.0.1 for the tests of the runner's HTTP requests: each
// connection gets its own thread, the test's handler writes the whole raw response, and the
// connection closes after it. Requests to paths starting with "/hold" wait until released.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpTestRequest {
  std::string method, path, headers, body;
};

class HttpTestServer {
 public:
  using Handler = std::function<std::string(const HttpTestRequest&)>;
  explicit HttpTestServer(Handler handler);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  // Paths of the requests in the order they arrived.
  std::vector<std::string> Arrivals();
  std::vector<HttpTestRequest> Requests();
  // Requests now waiting on "/hold".
  int Holding();
  // Lets the oldest waiting "/hold" request answer (a count of releases is kept, so a release
  // before the request arrives lets it through at once).
  void Release(int count = 1);

  // Placed in a reply, the server sends what comes before it, then waits for a release (or the
  // server's end) before sending the rest.
  static constexpr const char* kPause = "\x01PAUSE\x01";

  // "HTTP/1.1 <status> X", the header lines and the body; a Content-Length line unless `length`
  // is false (the body then ends with the connection).
  static std::string Reply(int status, const std::string& body, const std::string& headers = "", bool length = true);

 private:
  void AcceptLoop();
  void Serve(int fd);
  void SendAll(int fd, const std::string& bytes);
  // Waits for a release; false when the server is stopping.
  void WaitRelease(std::unique_lock<std::mutex>& hold);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  bool stop_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> arrivals_;
  std::vector<HttpTestRequest> requests_;
  int holding_ = 0;
  int releases_ = 0;
  std::thread acceptThread_;
  std::vector<std::thread> connections_;
};
