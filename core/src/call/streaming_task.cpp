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
#include "call/rfc3339.h"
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

std::string journal_now() { return format_rfc3339(std::chrono::system_clock::now()); }

void journal_error(const StreamingTaskParams& params, const std::string& text) {
  if (params.journal) params.journal->marker("error", journal_now(), text);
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

// The loop's own, strand-local stage of the audio queue. The loop's wait on it is cancelled
// whenever a tick or a server message comes first; a cancelled wait on the capture queue
// itself would leave that queue refusing try_push until the next wait began (Boost 1.81's
// concurrent_channel turns a cancelled receive's "waiter" state into "block" even with
// the buffer empty), and the capture thread would drop audio in that gap.
using LoopAudio = asio::experimental::channel<void(error_code, audio::PcmBytes)>;

// Moves chunks from the capture queue into the loop's stage, never cancelled: it ends
// once the queue is closed or the loop has closed its stage.
asio::awaitable<void> forward_audio(std::shared_ptr<AudioQueue> queue, std::shared_ptr<LoopAudio> stage) {
  for (;;) {
    auto [ec, chunk] = co_await queue->channel().async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
    auto [send_ec] = co_await stage->async_send(error_code{}, std::move(chunk), asio::as_tuple(asio::use_awaitable));
    if (send_ec) co_return;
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
    auto stage = std::make_shared<LoopAudio>(executor, 1);
    asio::co_spawn(executor, forward_audio(params_.audio, stage), asio::detached);
    asio::steady_timer tick(executor);
    bool leave = false;
    // What the dropped stream before this one never got confirmed goes first.
    for (std::size_t i = 0; i < params_.replay.size(); ++i) {
      if (leave) break;
      const auto levels = i < params_.replay_levels.size() ? params_.replay_levels[i] : std::nullopt;
      leave = co_await send_chunk(std::move(params_.replay[i]), levels) != SendOutcome::Sent;
    }
    params_.replay.clear();
    while (!leave) {
      tick.expires_after(params_.timings.tick);
      // Whichever of the three is ready first; the others are cancelled, but anything
      // they delivered before the cancellation took effect is still handled below.
      auto [order, tick_ec, audio_ec, chunk, inbox_ec, message] =
          co_await asio::experimental::make_parallel_group(tick.async_wait(asio::deferred),
                                                           stage->async_receive(asio::deferred),
                                                           inbox->async_receive(asio::deferred))
              .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
      for (std::size_t source : order) {
        if (leave) break;
        if (source == 0 && !tick_ec) {
          leave = params_.stop_flag->load();
        } else if (source == 1 && !audio_ec) {
          leave = co_await send_chunk(std::move(chunk), next_levels()) != SendOutcome::Sent;
        } else if (source == 2 && !inbox_ec) {
          leave = handle(message);
        }
      }
    }
    inbox->close();
    stage->close();
  }

  // What this stream leaves for the next one when it drops.
  ReplayCarry carry() {
    ReplayCarry out;
    out.account = params_.journal_account;
    out.key = params_.journal_key;
    out.audio_from_secs = params_.timeline.to_call(kept_.start_secs());
    out.levels = sides_.levels_from(kept_.start_secs());
    out.audio = kept_.take();
    out.final_until_secs = std::max(last_final_secs_, params_.timeline.final_until_secs);
    return out;
  }

 private:
  // The side levels the capture filed for the next chunk of its queue.
  std::optional<SideLevels> next_levels() {
    if (!params_.side_levels) return std::nullopt;
    std::lock_guard lock(params_.side_levels->mutex);
    if (params_.side_levels->value.empty()) return std::nullopt;
    auto levels = params_.side_levels->value.front();
    params_.side_levels->value.pop_front();
    return levels;
  }

  asio::awaitable<SendOutcome> send_chunk(audio::PcmBytes chunk, std::optional<SideLevels> levels) {
    const Bytes message = encode_audio_event(chunk);
    // Filed on the stream's timeline as sent, replayed audio included: the service's times
    // count from the first sample this stream sent.
    sides_.add(static_cast<double>(chunk.size()) / kPcmBytesPerSecond, levels);
    // Kept before the send: audio written into a connection that is already failing is
    // exactly what the next stream must hear again.
    if (params_.carry_out) kept_.add(std::move(chunk));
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
        for (TranscriptSegment& segment : processor_.process(*event)) deliver(std::move(segment));
        return false;
      }
      case ServerMessage::Kind::Text:
        // Only error reports are expected as text; anything else is noise.
        if (message.data.find("error") == std::string::npos && message.data.find("Error") == std::string::npos) {
          return false;
        }
        emit(params_, error_event(scrub_url(message.data, params_.url)));
        journal_error(params_, scrub_url(message.data, params_.url));
        return true;
      case ServerMessage::Kind::Close:
        return true;
      case ServerMessage::Kind::ReadFailure: {
        const std::string text = scrub_url(message.data, params_.url);
        call_log().error("WebSocket error: {}", text);
        emit(params_, error_event(text));
        journal_error(params_, text);
        return true;
      }
    }
    return true;
  }

  // Drops what repeats an earlier final, moves replayed times to where they were said,
  // and journals and emits the rest.
  void deliver(TranscriptSegment segment) {
    const StreamTimeline& timeline = params_.timeline;
    // Only the previous stream's finals are judged by time; this stream's own results
    // are emitted as they come, repeated finals included.
    if (timeline.repeats_final(segment.end_time)) return;
    segment.side = sides_.side_of(segment.spoken);
    if (segment.is_final && segment.end_time > 0) {
      kept_.final_until(segment.end_time);
      last_final_secs_ = std::max(last_final_secs_, timeline.to_call(segment.end_time));
    }
    if (timeline.replay_secs > 0) {
      segment.start_time = timeline.to_page(segment.start_time);
      segment.end_time = timeline.to_page(segment.end_time);
    }
    if (params_.journal) params_.journal->segment(params_.session_id, segment);
    emit(params_, transcript_event(segment));
  }

  StreamingTaskParams& params_;
  std::shared_ptr<WsConnection> connection_;
  TranscriptProcessor processor_;
  ReplayBuffer kept_;
  SideEnergyRing sides_;
  double last_final_secs_ = -1;  // call time of this stream's latest final end
};

// Leaves audio for a reconnect of the same call (see replay.h).
void keep_for_next_stream(const StreamingTaskParams& params, std::vector<audio::PcmBytes> audio,
                          std::vector<std::optional<SideLevels>> levels, std::optional<double> from_secs = std::nullopt,
                          std::optional<double> final_until = std::nullopt) {
  if (!params.carry_out) return;
  ReplayCarry carry;
  carry.account = params.journal_account;
  carry.key = params.journal_key;
  carry.audio = std::move(audio);
  carry.levels = std::move(levels);
  // A stream that never connected passes on what it was given, with the times it was given.
  carry.audio_from_secs = from_secs.value_or(params.timeline.replay_from_secs);
  carry.final_until_secs = final_until.value_or(params.timeline.final_until_secs);
  carry.dropped_at = params.clock ? params.clock->steady_now() : SteadyTime{};
  std::lock_guard lock(params.carry_out->mutex);
  params.carry_out->value = std::move(carry);
}

// When the call ends because the microphone could not be opened, the UI hears why before
// `stopped`, exactly as after a failed stream.
void report_capture_failure(const StreamingTaskParams& params) {
  if (!params.capture_failure) return;
  std::optional<std::string> failure;
  {
    std::lock_guard lock(params.capture_failure->mutex);
    failure = params.capture_failure->value;
  }
  if (!failure) return;
  emit(params, error_event("Audio error: " + *failure));
  journal_error(params, "Audio error: " + *failure);
}

// Ends the call this task belongs to, unless the slot already holds another call (or none).
void clear_slot(const StreamingTaskParams& params) {
  std::lock_guard lock(params.slot->mutex);
  if (params.slot->call && params.slot->call->session_id == params.session_id) {
    params.slot->call->stop_flag->store(true);  // the capture thread flushes and ends
    params.slot->call.reset();
  }
}

}  // namespace

// What the UI has been told so far; an exception must not leave it at "connected". Named, not
// anonymous: the frame of run_streaming_task holds one, and GCC flags anonymous types inside
// externally visible ones once several files are compiled as one unit (the unity build).
namespace detail_streaming {
struct Reported {
  bool connected = false;
  bool stopped = false;
};
}  // namespace detail_streaming

namespace {
using detail_streaming::Reported;

asio::awaitable<void> stream(StreamingTaskParams& params, Reported& reported) {
  const auto url = parse_ws_url(params.url);
  if (!url) {
    const std::string text = "The streaming URL is not a valid ws:// or wss:// URL";
    call_log().error("Failed to connect to AWS Transcribe: {}", text);
    emit(params, error_event(text));
    journal_error(params, text);
    co_return;
  }
  call_log().debug("Connecting to {}", url->redacted());
  ConnectOutcome outcome = co_await connect_websocket(*url, params.stop_flag, params.timings);
  if (auto* failure = std::get_if<ConnectFailure>(&outcome)) {
    const std::string text = scrub_url(failure->text, params.url);
    call_log().error("Failed to connect to AWS Transcribe: {}", text);
    emit(params, error_event(text));
    journal_error(params, text);
    keep_for_next_stream(params, std::move(params.replay), std::move(params.replay_levels));
    co_return;
  }
  if (std::holds_alternative<ConnectStopped>(outcome)) {
    // Stopped before the service answered: the call ends as after any stop.
    report_capture_failure(params);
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
  if (!params.stop_flag->load() && params.carry_out) {
    // The stream dropped on its own: the next stream of this call hears what it missed.
    ReplayCarry carry = session.carry();
    keep_for_next_stream(params, std::move(carry.audio), std::move(carry.levels), carry.audio_from_secs,
                         carry.final_until_secs);
  }

  report_capture_failure(params);
  emit(params, simple_event("stopped"));
  reported.stopped = true;
  params.audio->close();  // discards what is left; a capture thread waiting for room goes on
  connection->drop();     // no closing handshake, no end-of-stream message
}

}  // namespace

// The journal's end of this stream: the partials that never became final, a stop marker,
// and an fsync, so what was said is on disk before the call is gone.
void close_journal(const StreamingTaskParams& params) {
  if (!params.journal) return;
  params.journal->write_partials();
  params.journal->marker("stop", journal_now());
  params.journal->sync();
}

asio::awaitable<void> run_streaming_task(StreamingTaskParams params) {
  Reported reported;
  try {
    co_await stream(params, reported);
  } catch (const std::exception& e) {
    call_log().error("Transcription stream failed: {}", scrub_url(e.what(), params.url));
    if (reported.connected && !reported.stopped) emit(params, simple_event("stopped"));
  }
  close_journal(params);
  params.audio->close();
  clear_slot(params);
}

}  // namespace zub::call
