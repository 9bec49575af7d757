#pragma once
// A real WebSocket server on a free 127.0.0.1 port for streaming tests. It records the
// binary messages it receives and sends what the test tells it to, on its own thread.
//
//   WsTestServer server;
//   start a call with server.url() ...
//   server.wait_for_messages(1);
//   server.send_binary(transcript_message(...));

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zub::call::testing {

using Bytes = std::vector<std::uint8_t>;

class WsTestServer {
 public:
  enum class Mode {
    Normal,          // handshake, then read and record every message
    Refuse,          // answer the upgrade request with 403 Forbidden
    Stall,           // handshake, then never read again (the client's sends back up)
    SilentHandshake  // accept TCP, never answer the handshake
  };

  explicit WsTestServer(Mode mode = Mode::Normal);
  ~WsTestServer();
  WsTestServer(const WsTestServer&) = delete;
  WsTestServer& operator=(const WsTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // A URL shaped like a presigned one, with credentials in its query.
  std::string url() const;
  static constexpr const char* kSecret = "X-Amz-Signature=5ec4e7deadbeef";

  bool wait_connected(std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool wait_for_messages(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
  std::vector<Bytes> messages() const;
  int connections() const;
  std::string last_request_target() const;
  std::vector<std::string> last_request_fields() const;  // header names of the upgrade request

  void send_binary(Bytes message);
  void send_text(std::string text);
  void close();  // a close frame
  void drop();   // the TCP connection closes without a close frame

 private:
  struct Session;
  void post_outgoing(int kind, std::string data);

  Mode mode_;
  boost::asio::io_context io_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  std::vector<Bytes> messages_;
  int connections_ = 0;
  std::string target_;
  std::vector<std::string> fields_;
  std::shared_ptr<Session> session_;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace zub::call::testing
