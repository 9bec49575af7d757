#include "call/ws_connection.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "call/watchdog.h"

namespace zub::call {
// A named namespace, not an anonymous one: the coroutine frames of connect_websocket hold
// these types, and GCC flags anonymous types inside externally visible ones once several
// files are compiled as one unit (the unity build).
namespace detail_ws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

template <typename Ws>
class BeastConnection final : public WsConnection {
 public:
  template <typename... Args>
  explicit BeastConnection(std::shared_ptr<asio::ssl::context> tls, Args&&... args)
      : tls_(std::move(tls)), ws_(std::forward<Args>(args)...) {
    // One audio event is one frame: the speech service reads a frame as an event, and Beast
    // would otherwise split every 8 KiB chunk at its 4 KiB write buffer.
    ws_.auto_fragment(false);
  }

  Ws& ws() { return ws_; }

  asio::awaitable<error_code> write_binary(std::span<const std::uint8_t> message) override {
    ws_.binary(true);
    auto [ec, written] = co_await ws_.async_write(asio::buffer(message.data(), message.size()), use_tuple);
    co_return ec;
  }

  asio::awaitable<error_code> read(beast::flat_buffer& buffer, bool& is_text) override {
    auto [ec, read_bytes] = co_await ws_.async_read(buffer, use_tuple);
    is_text = ws_.got_text();
    co_return ec;
  }

  void drop() override {
    error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

 private:
  std::shared_ptr<asio::ssl::context> tls_;  // must outlive the stream that uses it
  Ws ws_;
};

using PlainConnection = BeastConnection<websocket::stream<beast::tcp_stream>>;
using TlsConnection = BeastConnection<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

std::string handshake_failure_text(const error_code& ec, const websocket::response_type& response) {
  if (ec == websocket::error::upgrade_declined && response.result_int() != 0) {
    return fmt::format("HTTP error: {} {}", response.result_int(), std::string(response.reason()));
  }
  return ec.message();
}

// resolve → connect → TLS handshake (wss) → WebSocket handshake; each stage fails with its own text.
template <typename Connection>
asio::awaitable<ConnectOutcome> connect_stages(std::shared_ptr<Connection> connection, tcp::resolver& resolver,
                                               const WsUrl& url) {
  auto& ws = connection->ws();
  auto [resolve_ec, endpoints] = co_await resolver.async_resolve(url.host, url.port, use_tuple);
  if (resolve_ec) co_return ConnectFailure{resolve_ec.message()};

  auto [connect_ec, endpoint] = co_await beast::get_lowest_layer(ws).async_connect(endpoints, use_tuple);
  if (connect_ec) co_return ConnectFailure{connect_ec.message()};
  // Chunks are latency-sensitive and written whole: no need to wait for coalescing.
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), connect_ec);

  if constexpr (std::is_same_v<Connection, TlsConnection>) {
    auto& tls = ws.next_layer();
    // SNI, so that hosts serving several names present the right certificate.
    if (!SSL_set_tlsext_host_name(tls.native_handle(), url.host.c_str())) {
      co_return ConnectFailure{"TLS setup failed: the host name cannot be sent"};
    }
    tls.set_verify_callback(asio::ssl::host_name_verification(url.host));
    auto [tls_ec] = co_await tls.async_handshake(asio::ssl::stream_base::client, use_tuple);
    if (tls_ec) co_return ConnectFailure{tls_ec.message()};
  }

  // Only the standard upgrade headers: the presigned URL is all the service needs.
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.erase(beast::http::field::user_agent); }));
  websocket::response_type response;
  auto [handshake_ec] = co_await ws.async_handshake(response, url.host_header, url.target, use_tuple);
  if (handshake_ec) co_return ConnectFailure{handshake_failure_text(handshake_ec, response)};
  co_return std::shared_ptr<WsConnection>(connection);
}

// Runs the stages under a watchdog that aborts them on stop or after the connect timeout.
template <typename Connection>
asio::awaitable<ConnectOutcome> run_stages(std::shared_ptr<Connection> connection, const WsUrl& url,
                                           SharedFlag stop_flag, const CallTimings& timings) {
  auto executor = co_await asio::this_coro::executor;
  auto resolver = std::make_shared<tcp::resolver>(executor);
  auto watchdog = std::make_shared<Watchdog>(executor, stop_flag, timings.connect_timeout, timings.tick,
                                             [resolver, connection] {
                                               resolver->cancel();
                                               connection->drop();
                                             });
  watchdog->start();
  ConnectOutcome result = co_await connect_stages(connection, *resolver, url);
  watchdog->cancel();
  switch (watchdog->reason()) {
    case Watchdog::Reason::Stopped:
      co_return ConnectStopped{};
    case Watchdog::Reason::TimedOut:
      co_return ConnectFailure{
          fmt::format("The connection timed out after {} s", timings.connect_timeout.count() / 1000.0)};
    case Watchdog::Reason::None:
      break;
  }
  co_return result;
}

asio::awaitable<ConnectOutcome> connect(const WsUrl& url, SharedFlag stop_flag, const CallTimings& timings) {
  auto executor = co_await asio::this_coro::executor;
  if (!url.secure) {
    auto connection = std::make_shared<PlainConnection>(nullptr, executor);
    co_return co_await run_stages(connection, url, std::move(stop_flag), timings);
  }
  auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
  error_code ec;
  tls->set_default_verify_paths(ec);
  if (ec) co_return ConnectFailure{"The system's trusted certificates could not be loaded: " + ec.message()};
  tls->set_verify_mode(asio::ssl::verify_peer);
  auto connection = std::make_shared<TlsConnection>(tls, executor, *tls);
  co_return co_await run_stages(connection, url, std::move(stop_flag), timings);
}

}  // namespace detail_ws

boost::asio::awaitable<ConnectOutcome> connect_websocket(const WsUrl& url, SharedFlag stop_flag,
                                                         const CallTimings& timings) {
  return detail_ws::connect(url, std::move(stop_flag), timings);
}

}  // namespace zub::call
