/*
 * Runs a small HTTP server on a free loopback port for the updater tests. One thread accepts
 * connections and starts a thread per connection. Each connection reads the request line, counts
 * the request for its path and answers with the response set for that path, or 404 when none is
 * set. Tests set responses, wait for a number of requests on a path, and can hold a body back
 * until release. The responses, counts and flags share one mutex, and changed_ wakes waiters
 * whenever a count or flag changes.
 */
#include "canned_server.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <istream>

namespace zub::shell::testing {

namespace asio = boost::asio;
using asio::ip::tcp;

// Port 0 lets the system pick a free port; url reads it back.
CannedServer::CannedServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
  accept_thread_ = std::thread([this] {
    for (;;) {
      tcp::socket socket(io_);
      boost::system::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec) return;
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      connections_.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
  });
}

CannedServer::~CannedServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    released_ = true;
  }
  changed_.notify_all();
  // Wakes the blocking accept with one last connection, which it drops.
  boost::system::error_code ec;
  tcp::socket wake(io_);
  wake.connect(acceptor_.local_endpoint(), ec);
  accept_thread_.join();
  acceptor_.close(ec);
  for (auto& connection : connections_) connection.join();
}

std::string CannedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
}

void CannedServer::set(const std::string& path, CannedResponse response) {
  std::lock_guard lock(mutex_);
  responses_[path] = std::move(response);
}

void CannedServer::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

bool CannedServer::wait_for_request(const std::string& path, int count) {
  std::unique_lock lock(mutex_);
  // Gives up after 20 seconds and returns false rather than hanging the test.
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_[path] >= count; });
}

int CannedServer::requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  return requests_[path];
}

void CannedServer::serve(tcp::socket socket) {
  boost::system::error_code ec;
  asio::streambuf request;
  asio::read_until(socket, request, "\r\n\r\n", ec);
  if (ec) return;
  std::istream lines(&request);
  std::string method;
  std::string path;
  lines >> method >> path;
  CannedResponse response{404, "not found"};
  {
    std::lock_guard lock(mutex_);
    if (auto it = responses_.find(path); it != responses_.end()) response = it->second;
    ++requests_[path];
  }
  changed_.notify_all();
  // A negative content_length means the body's real size is used; a set value can announce a
  // length that differs from the body actually sent.
  const long length = response.content_length >= 0 ? response.content_length : static_cast<long>(response.body.size());
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Canned\r\nConnection: close\r\n";
  if (response.status != 204) head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "\r\n";
  asio::write(socket, asio::buffer(head), ec);
  if (response.hold_body) {
    std::unique_lock lock(mutex_);
    // A held body waits here until release or the destructor sets released_.
    changed_.wait(lock, [&] { return released_; });
  }
  if (response.status != 204) asio::write(socket, asio::buffer(response.body), ec);
  socket.shutdown(tcp::socket::shutdown_both, ec);
}

}  // namespace zub::shell::testing
