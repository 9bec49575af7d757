#include "call/streaming_task.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include <exception>

#include "call/call_events.h"
#include "call/call_log.h"
#include "call/event_stream.h"
#include "call/transcript.h"
#include "call/watchdog.h"
#include "call/ws_connection.h"

namespace zub::call {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

// What the reader hands the loop: one message, or how the connection ended.
struct ServerMessage {
  enum class Kind { Binary, Text, Close, ReadFailure } kind = Kind::Binary;
  std::string data;  // the message bytes, or the failure text
};
using Inbox = asio::experimental::channel<void(error_code, ServerMessage)>;

enum class SendOutcome { Sent, Failed, Stopped };

void emit(const StreamingTaskParams& params, const ordered_json& payload) {
  try {
    params.events->emit(kCallEventChannel, payload);
  } catch (const std::exception&) {
    // A failed emit changes nothing for the stream.
  }
}

// Reads messages for as long as the connection lasts and queues them for the loop. A
// read may be pending while the loop writes; Beast allows one of each at a time.
asio::awaitable<void> read_messages(std::shared_ptr<WsConnection> connection, std::shared_ptr<Inbox> inbox) {
  for (;;) {
    beast::flat_buffer buffer;
    bool is_text = false;
    const error_code ec = co_await connection->read(buffer, is_text);
    ServerMessage message;
    if (ec == beast::websocket::error::closed) {
      message.kind = ServerMessage::Kind::Close;
    } else if (ec) {
      message.kind = ServerMessage::Kind::ReadFailure;
      message.data = ec.message();
    } else {
      message.kind = is_text ? ServerMessage::Kind::Text : ServerMessage::Kind::Binary;
      message.data = beast::buffers_to_string(buffer.data());
    }
    const bool last = message.kind == ServerMessage::Kind::Close || message.kind == ServerMessage::Kind::ReadFailure;
    auto [send_ec] = co_await inbox->async_send(error_code{}, std::move(message), asio::as_tuple(asio::use_awaitable));
    if (send_ec || last) co_return;  // the loop has ended, or the connection has
  }
}

class StreamSession {
 public:
  StreamSession(StreamingTaskParams& params, std::shared_ptr<WsConnection> connection)
      : params_(params),
        connection_(std::move(connection)),
        processor_(params.session_id, params.segment_count) {}

  // The loop of passes; returns when the stream should end.
  asio::awaitable<void> run() {
    auto executor = co_await asio::this_coro::executor;
    auto inbox = std::make_shared<Inbox>(executor, 1);
    asio::co_spawn(executor, read_messages(connection_, inbox), asio::detached);
    asio::steady_timer tick(executor);
    bool leave = false;
    while (!leave) {
      tick.expires_after(params_.timings.tick);
      // Whichever of the three is ready first; the others are cancelled, but anything
      // they delivered before the cancellation took effect is still handled below.
      auto [order, tick_ec, audio_ec, chunk, inbox_ec, message] =
          co_await asio::experimental::make_parallel_group(tick.async_wait(asio::deferred),
                                                           params_.audio->channel().async_receive(asio::deferred),
                                                           inbox->async_receive(asio::deferred))
              .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
      for (std::size_t source : order) {
        if (leave) break;
        if (source == 0 && !tick_ec) {
          leave = params_.stop_flag->load();
        } else if (source == 1 && !audio_ec) {
          leave = co_await send_chunk(chunk) != SendOutcome::Sent;
        } else if (source == 2 && !inbox_ec) {
          leave = handle(message);
        }
      }
    }
    inbox->close();
  }

 private:
  asio::awaitable<SendOutcome> send_chunk(const audio::PcmBytes& chunk) {
    const Bytes message = encode_audio_event(chunk);
    auto executor = co_await asio::this_coro::executor;
    auto watchdog = std::make_shared<Watchdog>(executor, params_.stop_flag, params_.timings.send_timeout,
                                               params_.timings.tick, [connection = connection_] {
                                                 call_log().debug("A send is stuck or the call stops: dropping the connection");
                                                 connection->drop();
                                               });
    watchdog->start();
    const error_code ec = co_await connection_->write_binary(message);
    watchdog->cancel();
    switch (watchdog->reason()) {
      case Watchdog::Reason::Stopped:
        co_return SendOutcome::Stopped;
      case Watchdog::Reason::TimedOut:
        call_log().error("Failed to send audio: {}",
                         fmt::format("no progress for {} s", params_.timings.send_timeout.count() / 1000.0));
        co_return SendOutcome::Failed;
      case Watchdog::Reason::None:
        break;
    }
    if (ec) {
      call_log().error("Failed to send audio: {}", scrub_url(ec.message(), params_.url));
      co_return SendOutcome::Failed;
    }
    if (params_.on_chunk_sent) params_.on_chunk_sent(message.size());
    co_return SendOutcome::Sent;
  }

  // Returns true when the message ends the stream.
  bool handle(const ServerMessage& message) {
    switch (message.kind) {
      case ServerMessage::Kind::Binary: {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data.data());
        auto payload = parse_event_stream_message(std::span(bytes, message.data.size()));
        if (!payload) return false;
        auto event = parse_transcript_event(*payload);
        if (!event) return false;
        for (const TranscriptSegment& segment : processor_.process(*event)) emit(params_, transcript_event(segment));
        return false;
      }
      case ServerMessage::Kind::Text:
        // Only error reports are expected as text; anything else is noise.
        if (message.data.find("error") == std::string::npos && message.data.find("Error") == std::string::npos) {
          return false;
        }
        emit(params_, error_event(scrub_url(message.data, params_.url)));
        return true;
      case ServerMessage::Kind::Close:
        return true;
      case ServerMessage::Kind::ReadFailure: {
        const std::string text = scrub_url(message.data, params_.url);
        call_log().error("WebSocket error: {}", text);
        emit(params_, error_event(text));
        return true;
      }
    }
    return true;
  }

  StreamingTaskParams& params_;
  std::shared_ptr<WsConnection> connection_;
  TranscriptProcessor processor_;
};

// Ends the call this task belongs to, unless the slot already holds another call (or none).
void clear_slot(const StreamingTaskParams& params) {
  std::lock_guard lock(params.slot->mutex);
  if (params.slot->call && params.slot->call->session_id == params.session_id) {
    params.slot->call->stop_flag->store(true);  // the capture thread flushes and ends
    params.slot->call.reset();
  }
}

// What the UI has been told so far; an exception must not leave it at "connected".
struct Reported {
  bool connected = false;
  bool stopped = false;
};

asio::awaitable<void> stream(StreamingTaskParams& params, Reported& reported) {
  const auto url = parse_ws_url(params.url);
  if (!url) {
    const std::string text = "The streaming URL is not a valid ws:// or wss:// URL";
    call_log().error("Failed to connect to AWS Transcribe: {}", text);
    emit(params, error_event(text));
    co_return;
  }
  call_log().debug("Connecting to {}", url->redacted());
  ConnectOutcome outcome = co_await connect_websocket(*url, params.stop_flag, params.timings);
  if (auto* failure = std::get_if<ConnectFailure>(&outcome)) {
    const std::string text = scrub_url(failure->text, params.url);
    call_log().error("Failed to connect to AWS Transcribe: {}", text);
    emit(params, error_event(text));
    co_return;
  }
  if (std::holds_alternative<ConnectStopped>(outcome)) {
    // Stopped before the service answered: the call ends as after any stop.
    emit(params, simple_event("stopped"));
    co_return;
  }
  auto connection = std::get<std::shared_ptr<WsConnection>>(std::move(outcome));
  emit(params, simple_event("connected"));
  reported.connected = true;

  // Also when the session throws: the reader must not keep a dead call's socket open.
  struct DropOnExit {
    std::shared_ptr<WsConnection> connection;
    ~DropOnExit() { connection->drop(); }
  } drop_on_exit{connection};

  StreamSession session(params, connection);
  co_await session.run();

  emit(params, simple_event("stopped"));
  reported.stopped = true;
  params.audio->close();  // discards what is left; a capture thread waiting for room goes on
  connection->drop();     // no closing handshake, no end-of-stream message
}

}  // namespace

asio::awaitable<void> run_streaming_task(StreamingTaskParams params) {
  Reported reported;
  try {
    co_await stream(params, reported);
  } catch (const std::exception& e) {
    call_log().error("Transcription stream failed: {}", scrub_url(e.what(), params.url));
    if (reported.connected && !reported.stopped) emit(params, simple_event("stopped"));
  }
  params.audio->close();
  clear_slot(params);
}

}  // namespace zub::call
