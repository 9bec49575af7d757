/*
 * Runs a WebSocket server on a loopback ephemeral port, with one io_context served by one thread.
 * Each accepted connection gets a serve coroutine whose behaviour is set by Mode. SilentHandshake
 * holds the socket unanswered and Refuse answers 403. Stall accepts the upgrade but never reads.
 * Otherwise each received message is recorded. The test thread sends through post_outgoing, which
 * hops onto io_ and queues into the latest session's outbox channel, drained in order by a writer
 * coroutine. mutex_ and changed_ share the connection count, request target, header names, latest
 * session and messages with waiting test threads.
 */
#include "ws_test_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace zub::call::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;
// Errors come back as values rather than exceptions, so each step checks its code and ends the
// coroutine quietly.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// kDrop cuts the TCP connection with no close frame, while kClose runs the WebSocket close
// handshake.
enum OutgoingKind { kBinary, kText, kClose, kDrop };
struct Outgoing {
  int kind = kBinary;
  std::string data;
};
using Outbox = asio::experimental::channel<void(error_code, Outgoing)>;

struct WsTestServer::Session {
  // The outbox buffers up to 64 unsent posts; once it is full, try_send in post_outgoing queues
  // nothing.
  explicit Session(tcp::socket socket) : ws(std::move(socket)), outbox(ws.get_executor(), 64) {}
  websocket::stream<beast::tcp_stream> ws;
  Outbox outbox;
};

struct WsTestServer::Impl {
  explicit Impl(asio::io_context& io) : acceptor(io) {}
  tcp::acceptor acceptor;
  std::vector<std::shared_ptr<tcp::socket>> silent;  // held open, never answered
};

WsTestServer::WsTestServer(Mode mode) : mode_(mode), impl_(std::make_shared<Impl>(io_)) {
  auto& acceptor = impl_->acceptor;
  acceptor.open(tcp::v4());
  acceptor.set_option(tcp::acceptor::reuse_address(true));
  if (mode_ == Mode::Stall) {
    // A small receive window makes the client's sends back up after little data.
    acceptor.set_option(asio::socket_base::receive_buffer_size(4096));
  }
  // Port 0 lets the OS choose; port_ reads the chosen port back.
  acceptor.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  acceptor.listen();
  port_ = acceptor.local_endpoint().port();

  auto serve = [this](tcp::socket socket) -> asio::awaitable<void> {
    {
      std::lock_guard lock(mutex_);
      // Counted before any handshake, so SilentHandshake and Refuse connections show up in
      // connections().
      ++connections_;
    }
    changed_.notify_all();
    if (mode_ == Mode::SilentHandshake) {
      impl_->silent.push_back(std::make_shared<tcp::socket>(std::move(socket)));
      co_return;
    }
    auto session = std::make_shared<Session>(std::move(socket));
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    auto [read_ec, read_n] = co_await http::async_read(session->ws.next_layer(), buffer, request, use_tuple);
    if (read_ec) co_return;
    {
      std::lock_guard lock(mutex_);
      target_ = std::string(request.target());
      fields_.clear();
      // Only header names are kept, and each new connection overwrites the previous request's
      // data.
      for (const auto& field : request) fields_.emplace_back(field.name_string());
    }
    if (mode_ == Mode::Refuse) {
      http::response<http::string_body> response{http::status::forbidden, request.version()};
      response.body() = "signature expired";
      response.prepare_payload();
      co_await http::async_write(session->ws.next_layer(), response, use_tuple);
      co_return;
    }
    auto [accept_ec] = co_await session->ws.async_accept(request, use_tuple);
    if (accept_ec) co_return;
    {
      std::lock_guard lock(mutex_);
      // session_ points at the latest session; an earlier one lives on only through its writer
      // coroutine's capture.
      session_ = session;
    }
    changed_.notify_all();

    // The writer: sends what the test posts, in order.
    asio::co_spawn(
        session->ws.get_executor(),
        [session]() -> asio::awaitable<void> {
          for (;;) {
            auto [ec, out] = co_await session->outbox.async_receive(use_tuple);
            if (ec) co_return;
            if (out.kind == kDrop) {
              error_code ignored;
              beast::get_lowest_layer(session->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
              beast::get_lowest_layer(session->ws).socket().close(ignored);
              co_return;
            }
            if (out.kind == kClose) {
              co_await session->ws.async_close(websocket::close_code::normal, use_tuple);
              co_return;
            }
            // The binary flag set per message picks the frame opcode, 2 for kBinary and 1 for
            // kText.
            session->ws.binary(out.kind == kBinary);
            auto [write_ec, n] = co_await session->ws.async_write(asio::buffer(out.data), use_tuple);
            if (write_ec) co_return;
          }
        },
        asio::detached);

    // With no reads and, in Stall, a 4096-byte receive buffer, the client's writes back up.
    if (mode_ == Mode::Stall) co_return;  // never reads: the session lives on in session_
    for (;;) {
      beast::flat_buffer message;
      auto [ec, n] = co_await session->ws.async_read(message, use_tuple);
      if (ec) co_return;
      const auto data = message.data();
      const auto* begin = static_cast<const std::uint8_t*>(data.data());
      {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(begin, begin + data.size());
      }
      changed_.notify_all();
    }
  };

  asio::co_spawn(
      io_,
      [this, serve]() -> asio::awaitable<void> {
        for (;;) {
          auto [ec, socket] = co_await impl_->acceptor.async_accept(use_tuple);
          if (ec) co_return;
          asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
        }
      },
      asio::detached);
  // A single thread runs io_, so serve, the writers and posted sends never run at the same time.
  thread_ = std::thread([this] { io_.run(); });
}

WsTestServer::~WsTestServer() {
  io_.stop();
  thread_.join();
  std::lock_guard lock(mutex_);
  // Cleared under the lock only after the io thread has stopped.
  session_.reset();
}

std::string WsTestServer::url() const {
  return "ws://127.0.0.1:" + std::to_string(port_) + "/stream-transcription-websocket?language-code=en-US&" + kSecret;
}

bool WsTestServer::wait_connected(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Only a completed WebSocket handshake sets session_, so Refuse and SilentHandshake time out
  // here.
  return changed_.wait_for(lock, limit, [&] { return session_ != nullptr; });
}

bool WsTestServer::wait_for_messages(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return messages_.size() >= count; });
}

std::vector<Bytes> WsTestServer::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

int WsTestServer::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

std::string WsTestServer::last_request_target() const {
  std::lock_guard lock(mutex_);
  return target_;
}

std::vector<std::string> WsTestServer::last_request_fields() const {
  std::lock_guard lock(mutex_);
  return fields_;
}

void WsTestServer::post_outgoing(int kind, std::string data) {
  asio::post(io_, [this, kind, data = std::move(data)]() mutable {
    std::shared_ptr<Session> session;
    {
      std::lock_guard lock(mutex_);
      // The session is read when the post runs on io_, not when called. With no session yet, the
      // message is dropped.
      session = session_;
    }
    if (session) session->outbox.try_send(error_code{}, Outgoing{kind, std::move(data)});
  });
}

void WsTestServer::send_binary(Bytes message) { post_outgoing(kBinary, std::string(message.begin(), message.end())); }
void WsTestServer::send_text(std::string text) { post_outgoing(kText, std::move(text)); }
void WsTestServer::close() { post_outgoing(kClose, {}); }
void WsTestServer::drop() { post_outgoing(kDrop, {}); }

}  // namespace zub::call::testing
