#pragma once
// A loopback TCP relay in front of a WebSocket server that notes every frame the client
// sends after the upgrade, as it is on the wire: the check that one message is one frame.
//
//   FrameRelay relay(server.port());
//   start a call with relay.url_for(server.url()) ...
//   relay.frames();  // {opcode, fin} per client frame

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zub::call::testing {

struct WireFrame {
  std::uint8_t opcode = 0;  // 0 continuation, 1 text, 2 binary, 8 close …
  bool fin = false;
};

class FrameRelay {
 public:
  explicit FrameRelay(std::uint16_t target_port);
  ~FrameRelay();
  FrameRelay(const FrameRelay&) = delete;
  FrameRelay& operator=(const FrameRelay&) = delete;

  // `url` with its port replaced by the relay's.
  std::string url_for(const std::string& url) const;
  std::vector<WireFrame> frames() const;

 private:
  void serve();
  void note(const std::uint8_t* data, std::size_t size);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::tcp::socket client_;
  boost::asio::ip::tcp::socket upstream_;
  std::uint16_t target_port_;
  std::thread thread_;
  std::thread back_;
  mutable std::mutex mutex_;  // guards the fields below
  std::vector<std::uint8_t> pending_;  // client bytes not yet parsed into frames
  bool upgraded_ = false;
  std::vector<WireFrame> frames_;
};

}  // namespace zub::call::testing
