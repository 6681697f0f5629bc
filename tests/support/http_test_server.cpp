#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/free_port.h"

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address = LoopbackAddress(0);
  bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  listen(listenFd_, 64);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  acceptThread_.join();
  for (auto& connection : connections_) connection.join();
  close(listenFd_);
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpTestServer::Arrivals() {
  std::lock_guard<std::mutex> hold(lock_);
  return arrivals_;
}

std::vector<HttpTestRequest> HttpTestServer::Requests() {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

int HttpTestServer::Holding() {
  std::lock_guard<std::mutex> hold(lock_);
  return holding_;
}

void HttpTestServer::Release(int count) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    releases_ += count;
  }
  changed_.notify_all();
}

std::string HttpTestServer::Reply(int status, const std::string& body, const std::string& headers, bool length) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers;
  if (length) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "Connection: close\r\n\r\n" + body;
  return text;
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stop_) return;
    }
    pollfd ready{listenFd_, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0) continue;
    const int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> hold(lock_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpTestServer::Serve(int fd) {
  std::string text;
  char chunk[65536];
  std::size_t headerEnd = std::string::npos;
  std::size_t bodyLength = 0;
  for (;;) {
    if (headerEnd != std::string::npos && text.size() >= headerEnd + 4 + bodyLength) break;
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (headerEnd == std::string::npos && (headerEnd = text.find("\r\n\r\n")) != std::string::npos) {
      const std::size_t at = text.find("Content-Length: ");
      if (at != std::string::npos && at < headerEnd) bodyLength = std::strtoul(text.c_str() + at + 16, nullptr, 10);
    }
  }
  HttpTestRequest request;
  const std::size_t lineEnd = text.find("\r\n");
  const std::string line = text.substr(0, lineEnd);
  const std::size_t space = line.find(' ');
  request.method = line.substr(0, space);
  request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
  if (headerEnd != std::string::npos) {
    request.headers = text.substr(lineEnd + 2, headerEnd - lineEnd - 2);
    request.body = text.substr(headerEnd + 4);
  }
  {
    std::unique_lock<std::mutex> hold(lock_);
    arrivals_.push_back(request.path);
    requests_.push_back(request);
    if (request.path.rfind("/hold", 0) == 0) {
      ++holding_;
      WaitRelease(hold);
      --holding_;
    }
  }
  const std::string reply = handler_(request);
  const std::size_t pause = reply.find(kPause);
  if (pause == std::string::npos) {
    SendAll(fd, reply);
  } else {
    SendAll(fd, reply.substr(0, pause));
    {
      std::unique_lock<std::mutex> hold(lock_);
      WaitRelease(hold);
    }
    SendAll(fd, reply.substr(pause + std::strlen(kPause)));
  }
  shutdown(fd, SHUT_WR);
  close(fd);
}

void HttpTestServer::WaitRelease(std::unique_lock<std::mutex>& hold) {
  changed_.wait(hold, [this] { return stop_ || releases_ > 0; });
  if (releases_ > 0) --releases_;
}

void HttpTestServer::SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<std::size_t>(wrote);
  }
}
