/*
 * Relays one loopback TCP connection to a WebSocket server and records the opcode and FIN bit of
 * each frame the client sends. The constructor binds an ephemeral port and starts serve() on its
 * own thread. serve() accepts the single client, connects to target_port_ and pumps each direction
 * on a separate thread with blocking reads. Only client-to-server bytes pass through note(), which
 * drops the HTTP upgrade request and then parses frame headers. The destructor closes the acceptor
 * and sockets to unblock those reads before joining.
 */
#include "frame_relay.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace zub::call::testing {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Copies until a read or write fails, then half-closes `to` so the peer sees end of stream.
void pump(tcp::socket& from, tcp::socket& to, const std::function<void(const std::uint8_t*, std::size_t)>& seen) {
  std::array<std::uint8_t, 16384> buffer{};
  boost::system::error_code ec;
  for (;;) {
    const std::size_t n = from.read_some(asio::buffer(buffer), ec);
    if (ec) break;
    if (seen) seen(buffer.data(), n);
    asio::write(to, asio::buffer(buffer.data(), n), ec);
    if (ec) break;
  }
  to.shutdown(tcp::socket::shutdown_send, ec);
}

}  // namespace

FrameRelay::FrameRelay(std::uint16_t target_port)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      client_(io_),
      upstream_(io_),
      target_port_(target_port),
      thread_([this] { serve(); }) {}

FrameRelay::~FrameRelay() {
  boost::system::error_code ec;
  // Closing the acceptor makes a pending accept fail, so thread_ can return even if no client ever
  // came.
  acceptor_.close(ec);
  client_.shutdown(tcp::socket::shutdown_both, ec);
  upstream_.shutdown(tcp::socket::shutdown_both, ec);
  thread_.join();
  // back_ only starts once upstream is connected, hence the joinable check.
  if (back_.joinable()) back_.join();
}

std::string FrameRelay::url_for(const std::string& url) const {
  const auto host_end = url.find('/', url.find("://") + 3);
  const auto colon = url.rfind(':', host_end);
  return url.substr(0, colon + 1) + std::to_string(acceptor_.local_endpoint().port()) + url.substr(host_end);
}

std::vector<WireFrame> FrameRelay::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

void FrameRelay::serve() {
  boost::system::error_code ec;
  acceptor_.accept(client_, ec);
  if (ec) return;
  upstream_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), target_port_), ec);
  if (ec) return;
  back_ = std::thread([this] { pump(upstream_, client_, nullptr); });
  pump(client_, upstream_, [this](const std::uint8_t* data, std::size_t size) { note(data, size); });
}

// Client frames (RFC 6455 5.2): FIN and opcode, a masked length of 7, 16 or 64 bits, the
// 4-byte mask, then the payload.
void FrameRelay::note(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  pending_.insert(pending_.end(), data, data + size);
  if (!upgraded_) {
    static constexpr std::array<std::uint8_t, 4> kEnd{'\r', '\n', '\r', '\n'};
    auto end = std::search(pending_.begin(), pending_.end(), kEnd.begin(), kEnd.end());
    if (end == pending_.end()) return;
    // Everything through the blank line ending the HTTP request is dropped; frame bytes that
    // arrived in the same read stay.
    pending_.erase(pending_.begin(), end + 4);
    upgraded_ = true;
  }
  for (;;) {
    if (pending_.size() < 2) return;
    std::size_t header = 2;
    // The low 7 bits give the length. 126 means a 16-bit length follows and 127 means a 64-bit
    // one, both big-endian.
    std::uint64_t length = pending_[1] & 0x7f;
    if (length == 126) {
      header += 2;
      if (pending_.size() < header) return;
      length = (std::uint64_t{pending_[2]} << 8) | pending_[3];
    } else if (length == 127) {
      header += 8;
      if (pending_.size() < header) return;
      length = 0;
      for (int i = 0; i < 8; ++i) length = (length << 8) | pending_[2 + i];
    }
    // The mask bit adds a 4-byte key. For a second byte of 0x85 the header is 2+4=6, so the frame
    // takes 11 bytes.
    if (pending_[1] & 0x80) header += 4;
    // A partial frame stays in pending_ until later reads complete it; the loop goes on while
    // whole frames remain.
    if (pending_.size() < header + length) return;
    frames_.push_back(WireFrame{static_cast<std::uint8_t>(pending_[0] & 0x0f), (pending_[0] & 0x80) != 0});
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(header + length));
  }
}

}  // namespace zub::call::testing
