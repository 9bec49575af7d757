#pragma once
// The per-call streaming task: connects the WebSocket, sends each PCM chunk of the
// audio queue as an AudioEvent, turns the service's transcript events into
// `transcript` events, and when the stream ends reports `stopped` and frees the call slot.
//
//   co_spawn(strand, run_streaming_task(std::move(params)), detached);
//
// Run it on a strand: the audio queue's executor must be that strand too.

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "call/audio_queue.h"
#include "call/call_state.h"
#include "call/journal.h"
#include "call/replay.h"
#include "call/side_assignment.h"
#include "shell/event_emitter.h"

namespace zub::call {

struct StreamingTaskParams {
  shell::EventEmitter* events = nullptr;  // lives as long as the app
  std::string url;                        // presigned: never logged or reported
  std::string session_id;
  std::shared_ptr<AudioQueue> audio;
  SharedFlag stop_flag;
  std::shared_ptr<Locked<std::uint64_t>> segment_count;
  // Set by the capture thread when the microphone cannot be opened: reported as the error.
  std::shared_ptr<Locked<std::optional<std::string>>> capture_failure;
  std::shared_ptr<CallSlot> slot;
  CallTimings timings;
  // With a journal: every final segment, the held partials and the end markers go there,
  // and a stream that drops leaves its unconfirmed audio in `carry_out` for the next one.
  std::shared_ptr<CallJournal> journal;
  std::string journal_account;
  std::string journal_key;
  std::shared_ptr<Locked<std::optional<ReplayCarry>>> carry_out;
  std::shared_ptr<Clock> clock;
  // Audio kept by the dropped stream before this one, sent first; and where times fall.
  std::vector<audio::PcmBytes> replay;
  std::vector<std::optional<SideLevels>> replay_levels;  // per replayed chunk, when known
  StreamTimeline timeline;
  // With both sides captured: each queued chunk's side levels, in queue order.
  std::shared_ptr<Locked<std::deque<std::optional<SideLevels>>>> side_levels;
  // Observer for measurements: runs after each chunk's message was written to the socket.
  std::function<void(std::size_t message_bytes)> on_chunk_sent;
};

boost::asio::awaitable<void> run_streaming_task(StreamingTaskParams params);

}  // namespace zub::call
