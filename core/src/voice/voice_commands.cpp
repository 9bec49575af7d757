/*
 * Registers the bridge commands that keep at most one voice peer in a shared slot and turn its
 * events into page events. Every command captures the same VoiceSlot. Offer creation closes any
 * earlier peer, builds a new one through the factory under a fresh random id, and stores it only
 * once its offer succeeds. The other commands find the peer by that id. The slot goes back to the
 * host as VoicePeers, so close_all can empty it.
 */
#include "voice/voice_commands.h"

#include <boost/uuid/uuid_generators.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <cstdint>
#include <memory>
#include <mutex>

#include "shell/log.h"
#include "voice/endpoint_address.h"

namespace zub::voice {

// The switch has no default, so a value outside the enumerators falls through to here and is
// reported as "failed".
const char* kind_name(VoicePeerEvent::Kind kind) {
  switch (kind) {
    case VoicePeerEvent::Kind::channel_open: return "channel_open";
    case VoicePeerEvent::Kind::channel_message: return "channel_message";
    case VoicePeerEvent::Kind::channel_error: return "channel_error";
    case VoicePeerEvent::Kind::channel_close: return "channel_close";
    case VoicePeerEvent::Kind::track_playing: return "track_playing";
    case VoicePeerEvent::Kind::connection_state: return "connection_state";
    case VoicePeerEvent::Kind::failed: return "failed";
  }
  return "failed";
}

namespace {

using shell::CommandContext;
using shell::CommandOutcome;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kNotFound = "Voice connection not found. Start the practice call again.";

// peer_id and kind are always present. The text goes under "data", "reason" or "state" by kind,
// and is dropped for channel_open, channel_close and track_playing.
ordered_json event_payload(const std::string& peer_id, const VoicePeerEvent& event) {
  ordered_json payload{{"peer_id", peer_id}, {"kind", kind_name(event.kind)}};
  switch (event.kind) {
    case VoicePeerEvent::Kind::channel_message: payload["data"] = event.text; break;
    case VoicePeerEvent::Kind::channel_error:
    case VoicePeerEvent::Kind::failed: payload["reason"] = event.text; break;
    case VoicePeerEvent::Kind::connection_state: payload["state"] = event.text; break;
    default: break;
  }
  return payload;
}

// Catching here keeps a failed emit from escaping into the backend thread that calls the sink, or
// into the command.
void emit(shell::EventEmitter& events, const std::string& peer_id, const VoicePeerEvent& event) {
  try {
    events.emit(kVoicePeerEvent, event_payload(peer_id, event));
  } catch (const std::exception&) {
    // A failed emit is ignored: the page is gone or going.
  }
}

// The one peer the page may hold.
struct VoiceSlot final : VoicePeers {
  VoicePeerFactory factory;
  std::mutex create_mutex;  // serialises creations; taken before `mutex`
  std::mutex mutex;         // guards id and peer
  std::string id;
  // Shared so a command that found the peer keeps it alive even after take() empties the slot.
  std::shared_ptr<VoicePeer> peer;
  std::mutex microphone_mutex;            // orders pause and resume
  // -1 lets a first change with sequence 0 or above apply.
  std::int64_t microphone_sequence = -1;  // the last change applied, under microphone_mutex

  std::shared_ptr<VoicePeer> find(const json& args) {
    const auto it = args.find("peer_id");
    if (it == args.end() || !it->is_string()) return nullptr;
    std::lock_guard lock(mutex);
    // An empty slot matches nothing, whatever id is asked for.
    return !id.empty() && it->get<std::string>() == id ? peer : nullptr;
  }

  // Empties the slot if it holds `only_id` (any peer when `any`); the caller closes what it
  // returns.
  std::pair<std::string, std::shared_ptr<VoicePeer>> take(const std::string& only_id, bool any = false) {
    std::lock_guard lock(mutex);
    // An empty slot, or a different id when `any` is false, yields an empty pair; callers test the
    // peer for null.
    if (id.empty() || (!any && only_id != id)) return {};
    auto taken = std::make_pair(std::move(id), std::move(peer));
    // A moved-from string is unspecified, so clearing keeps id.empty() a reliable sign of an empty
    // slot.
    id.clear();
    peer.reset();
    return taken;
  }

  void close_all() override {
    // Waits out any creation in progress, so its peer is closed here and not stored afterwards.
    // Unlike the commands, this emits no event.
    std::lock_guard creating(create_mutex);
    if (auto [old_id, old_peer] = take({}, true); old_peer) {
      old_peer->close();
      shell::logger("voice")->info("Voice connection closed with the page: {}", old_id);
    }
  }
};

// Missing or non-string yields an empty string, which callers treat as absent.
std::string string_arg(const json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_arg(const json& args, const char* name, bool fallback) {
  const auto it = args.find(name);
  return it != args.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

std::shared_ptr<VoicePeers> register_voice_commands(shell::CommandTable& table, VoicePeerFactory factory) {
  auto slot = std::make_shared<VoiceSlot>();
  slot->factory = std::move(factory);

  // Gathering candidates and tearing a pipeline down wait on GStreamer: off the streaming pool.
  table.add_blocking("voice_peer_create_offer", [slot](json args, CommandContext ctx) -> boost::asio::awaitable<CommandOutcome> {
    VoicePeerOptions options;
    // An empty label or device keeps the option's default.
    if (auto label = string_arg(args, "channel_label"); !label.empty()) options.channel_label = label;
    options.microphone = bool_arg(args, "microphone", true);
    if (auto device = string_arg(args, "device_id"); !device.empty()) options.device_id = device;
    options.microphone_enabled = bool_arg(args, "microphone_enabled", true);
    options.endpoint_on_this_machine = endpoint_on_this_machine(string_arg(args, "endpoint"));
    options.echo_cancellation = bool_arg(args, "echo_cancellation", true);

    // Held through the blocking offer, so concurrent creations run one after another, each closing
    // the last.
    std::lock_guard creating(slot->create_mutex);
    if (auto [old_id, old_peer] = slot->take({}, true); old_peer) {
      old_peer->close();
      emit(ctx.events, old_id, {VoicePeerEvent::Kind::connection_state, "closed"});
    }
    const std::string id = boost::uuids::to_string(boost::uuids::random_generator()());
    // Events are tagged with the new id and may arrive before the peer is stored in the slot.
    auto created = slot->factory(options, [&events = ctx.events, id](const VoicePeerEvent& event) { emit(events, id, event); });
    // The old peer is already closed here, so a failure leaves the slot empty.
    if (!created.is_ok()) {
      shell::logger("voice")->error("Voice connection failed: {}", created.error());
      co_return CommandOutcome::error(created.error());
    }
    std::shared_ptr<VoicePeer> peer(std::move(created.value()));
    auto offer = peer->create_offer();
    // A peer whose offer failed is closed and never stored.
    if (!offer.is_ok()) {
      peer->close();
      shell::logger("voice")->error("Voice connection failed: {}", offer.error());
      co_return CommandOutcome::error(offer.error());
    }
    {
      // Stored only after a successful offer, so find() never returns a peer without one.
      std::lock_guard lock(slot->mutex);
      slot->id = id;
      slot->peer = peer;
    }
    {
      std::lock_guard ordering(slot->microphone_mutex);
      // Each new peer starts fresh. After sequence 7 on the old peer, a sequence 3 on the new one
      // still applies.
      slot->microphone_sequence = -1;
    }
    shell::logger("voice")->info("Voice connection offered: {}", id);
    co_return CommandOutcome::ok(ordered_json{{"peer_id", id}, {"sdp", offer.value()}});
  });

  table.add("voice_peer_set_answer", [slot](json args, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    auto peer = slot->find(args);
    if (!peer) co_return CommandOutcome::error(kNotFound);
    auto done = peer->set_answer(string_arg(args, "sdp"));
    if (!done.is_ok()) co_return CommandOutcome::error(done.error());
    co_return CommandOutcome::ok(nullptr);
  });

  table.add("voice_peer_send", [slot](json args, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    auto peer = slot->find(args);
    if (!peer) co_return CommandOutcome::error(kNotFound);
    auto done = peer->send(string_arg(args, "text"));
    if (!done.is_ok()) co_return CommandOutcome::error(done.error());
    co_return CommandOutcome::ok(nullptr);
  });

  table.add("voice_peer_set_microphone", [slot](json args, CommandContext) -> boost::asio::awaitable<CommandOutcome> {
    auto peer = slot->find(args);
    if (!peer) co_return CommandOutcome::error(kNotFound);
    // The lock covers the compare, the update and the call, so two changes cannot apply out of
    // order. With 5 applied, a late 4 is ignored yet still reports ok. A missing or non-integer
    // sequence always applies and records nothing.
    std::lock_guard ordering(slot->microphone_mutex);
    if (const auto it = args.find("sequence"); it != args.end() && it->is_number_integer()) {
      const auto sequence = it->get<std::int64_t>();
      if (sequence <= slot->microphone_sequence) co_return CommandOutcome::ok(nullptr);  // a later change won
      slot->microphone_sequence = sequence;
    }
    peer->set_microphone_enabled(bool_arg(args, "enabled", true));
    co_return CommandOutcome::ok(nullptr);
  });

  table.add_blocking("voice_peer_close", [slot](json args, CommandContext ctx) -> boost::asio::awaitable<CommandOutcome> {
    // Only the named id empties the slot. This command does not take create_mutex.
    auto [id, peer] = slot->take(string_arg(args, "peer_id"));
    if (!peer) co_return CommandOutcome::error(kNotFound);
    peer->close();
    emit(ctx.events, id, {VoicePeerEvent::Kind::connection_state, "closed"});
    shell::logger("voice")->info("Voice connection closed: {}", id);
    co_return CommandOutcome::ok(nullptr);
  });
  // The host shares the slot with every registered command.
  return slot;
}

}  // namespace zub::voice
