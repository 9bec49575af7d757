#pragma once
// One WebSocket connection to the speech service, plain (ws://) or over TLS (wss://),
// behind the few operations the streaming task uses. All calls happen on one strand.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <span>
#include <string>
#include <variant>

#include "call/call_state.h"
#include "call/ws_url.h"

namespace zub::call {

class WsConnection {
 public:
  virtual ~WsConnection() = default;
  // Sends one binary frame.
  virtual boost::asio::awaitable<boost::system::error_code> write_binary(std::span<const std::uint8_t> message) = 0;
  // Reads one whole message; `is_text` tells a text frame from a binary one.
  virtual boost::asio::awaitable<boost::system::error_code> read(boost::beast::flat_buffer& buffer, bool& is_text) = 0;
  // Closes the socket at once, without a closing handshake; pending operations fail.
  virtual void drop() = 0;
};

struct ConnectFailure {
  std::string text;  // what the user sees; never contains the URL's query
};
struct ConnectStopped {};  // the call was stopped while connecting

using ConnectOutcome = std::variant<std::shared_ptr<WsConnection>, ConnectFailure, ConnectStopped>;

// Resolves, connects, runs TLS (system trust store, SNI, host name check) for wss,
// and performs the WebSocket handshake. Gives up when `stop_flag` is set or
// `timings.connect_timeout` passes.
boost::asio::awaitable<ConnectOutcome> connect_websocket(const WsUrl& url, SharedFlag stop_flag,
                                                         const CallTimings& timings);

}  // namespace zub::call
