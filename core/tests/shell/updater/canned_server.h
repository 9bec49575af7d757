#pragma once
// A small HTTP/1.1 server on a free 127.0.0.1 port that answers each path with a canned
// response, for the updater's tests. A response can be held after its headers until the test
// releases it, to keep a download running.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zub::shell::testing {

struct CannedResponse {
  CannedResponse(int status_ = 200, std::string body_ = {}, bool hold_body_ = false, long content_length_ = -1)
      : status(status_), body(std::move(body_)), hold_body(hold_body_), content_length(content_length_) {}
  int status;
  std::string body;
  bool hold_body;       // send headers, then wait for release()
  long content_length;  // -1: the body's size; otherwise this (a lie, for tests)
};

class CannedServer {
 public:
  CannedServer();
  ~CannedServer();

  std::string url(const std::string& path) const;
  void set(const std::string& path, CannedResponse response);
  void release();  // lets held bodies go
  bool wait_for_request(const std::string& path, int count = 1);
  int requests(const std::string& path);

 private:
  void serve(boost::asio::ip::tcp::socket socket);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread accept_thread_;
  std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  std::map<std::string, CannedResponse> responses_;
  std::map<std::string, int> requests_;
  std::vector<std::thread> connections_;
  bool released_ = false;
  bool stopping_ = false;
};

}  // namespace zub::shell::testing
