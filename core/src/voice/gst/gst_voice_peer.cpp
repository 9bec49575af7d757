#include "voice/gst/gst_voice_peer.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zub::voice::gst {
namespace {

using Kind = VoicePeerEvent::Kind;
using namespace std::chrono_literals;

void init_gstreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// What GStreamer's threads reach: the event sink and the moments the caller waits for.
// Signal handlers hold a reference, so it outlives the peer object if a handler is late.
struct PeerState {
  // Guards every field below. Never held while calling into GStreamer.
  std::mutex mutex;
  std::condition_variable changed;
  VoicePeerEventSink sink;
  bool closed = false;
  bool gathered = false;
  bool connected = false;
  bool channel_closed = false;
  bool track_reported = false;
  // The remote voice's playback, made with the pipeline (its echo probe must exist before the
  // echo canceller starts) and added once the remote track arrives.
  GstElement* playback = nullptr;
  // When the far side last sent anything (ICE, DTLS, RTP, RTCP, SCTP), steady-clock ns.
  std::atomic<std::int64_t> last_inbound{0};

  // Delivers an event unless the peer is closed. The sink runs under the lock, so no event
  // follows close().
  void report(Kind kind, std::string text = {}) {
    std::lock_guard lock(mutex);
    if (closed) return;
    sink(VoicePeerEvent{kind, std::move(text)});
  }
};

using StateRef = std::shared_ptr<PeerState>;

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, const StateRef& state) {
  g_signal_connect_data(
      instance, signal, G_CALLBACK(handler), new StateRef(state),
      [](gpointer data, GClosure*) { delete static_cast<StateRef*>(data); }, GConnectFlags{});
}

PeerState& state_of(gpointer data) { return **static_cast<StateRef*>(data); }

const char* connection_state_name(GstWebRTCPeerConnectionState state) {
  switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_NEW: return "new";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING: return "connecting";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED: return "connected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED: return "disconnected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED: return "failed";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED: return "closed";
  }
  return "new";
}

// ---- signal handlers (GStreamer threads)

void on_gathering_state(GstElement* webrtc, GParamSpec*, gpointer data) {
  GstWebRTCICEGatheringState gathering{};
  g_object_get(webrtc, "ice-gathering-state", &gathering, nullptr);
  if (gathering != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE) return;
  auto& state = state_of(data);
  {
    std::lock_guard lock(state.mutex);
    state.gathered = true;
  }
  state.changed.notify_all();
}

void on_connection_state(GstElement* webrtc, GParamSpec*, gpointer data) {
  GstWebRTCPeerConnectionState connection{};
  g_object_get(webrtc, "connection-state", &connection, nullptr);
  auto& state = state_of(data);
  if (connection == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) {
    {
      std::lock_guard lock(state.mutex);
      state.connected = true;
    }
    state.changed.notify_all();
  }
  state.report(Kind::connection_state, connection_state_name(connection));
  if (connection == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) {
    state.report(Kind::failed, "The voice connection failed. Check your network and start the practice call again.");
  }
}

GstPadProbeReturn on_first_output(GstPad*, GstPadProbeInfo*, gpointer data) {
  auto& state = state_of(data);
  bool first = false;
  {
    std::lock_guard lock(state.mutex);
    first = !state.track_reported;
    state.track_reported = true;
  }
  if (first) state.report(Kind::track_playing);
  return GST_PAD_PROBE_REMOVE;
}

// The remote voice: decode and play on the default output.
void on_pad_added(GstElement* webrtc, GstPad* pad, gpointer data) {
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  GstElement* playback = nullptr;
  {
    auto& state = state_of(data);
    std::lock_guard lock(state.mutex);
    std::swap(playback, state.playback);
  }
  if (playback == nullptr) return;  // one remote track; a second has nowhere to play
  GstObject* pipeline = gst_element_get_parent(webrtc);
  gst_bin_add(GST_BIN(pipeline), playback);
  gst_element_sync_state_with_parent(playback);
  GstPad* sink = gst_element_get_static_pad(playback, "sink");
  gst_pad_link(pad, sink);
  gst_object_unref(sink);
  GstElement* output = gst_bin_get_by_name(GST_BIN(playback), "output");
  GstPad* output_pad = gst_element_get_static_pad(output, "sink");
  gst_pad_add_probe(output_pad, GST_PAD_PROBE_TYPE_BUFFER, on_first_output, new StateRef(*static_cast<StateRef*>(data)),
                    [](gpointer d) { delete static_cast<StateRef*>(d); });
  gst_object_unref(output_pad);
  gst_object_unref(output);
  gst_object_unref(pipeline);
  gst_object_unref(playback);  // the pipeline holds it now
}

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GstPadProbeReturn on_inbound(GstPad*, GstPadProbeInfo*, gpointer data) {
  state_of(data).last_inbound.store(steady_now_ns());
  return GST_PAD_PROBE_OK;
}

// Watches everything the far side sends: webrtcbin 1.22 does no ICE consent checks, so a
// vanished peer would otherwise stay "connected" for ever.
void watch_inbound(GstElement* webrtc, const StateRef& state) {
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(webrtc));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory != nullptr && g_strcmp0(GST_OBJECT_NAME(factory), "nicesrc") == 0) {
      GstPad* pad = gst_element_get_static_pad(element, "src");
      gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), on_inbound,
                        new StateRef(state), [](gpointer d) { delete static_cast<StateRef*>(d); });
      gst_object_unref(pad);
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
}

void on_channel_open(GstWebRTCDataChannel*, gpointer data) { state_of(data).report(Kind::channel_open); }
void on_channel_message(GstWebRTCDataChannel*, gchar* text, gpointer data) {
  state_of(data).report(Kind::channel_message, text ? text : "");
}
void on_channel_error(GstWebRTCDataChannel*, GError* error, gpointer data) {
  state_of(data).report(Kind::channel_error, error ? error->message : "Data channel error");
}
void on_channel_close(GstWebRTCDataChannel*, gpointer data) {
  auto& state = state_of(data);
  bool first = false;
  {
    std::lock_guard lock(state.mutex);
    first = !state.channel_closed;
    state.channel_closed = true;
  }
  state.changed.notify_all();
  if (first) state.report(Kind::channel_close);
}

// The far side closing its transport (DTLS close, SCTP abort) without resetting the channel
// would otherwise go unnoticed until ICE gives up; report it as the channel's close.
void report_transport_gone(gpointer data) {
  auto& state = state_of(data);
  bool first = false;
  {
    std::lock_guard lock(state.mutex);
    first = !state.channel_closed;
    state.channel_closed = true;
  }
  state.changed.notify_all();
  if (first) state.report(Kind::channel_close);
}

void on_sctp_state(GObject* transport, GParamSpec*, gpointer data) {
  GstWebRTCSCTPTransportState value{};
  g_object_get(transport, "state", &value, nullptr);
  if (value == GST_WEBRTC_SCTP_TRANSPORT_STATE_CLOSED) report_transport_gone(data);
}

void on_dtls_state(GObject* transport, GParamSpec*, gpointer data) {
  GstWebRTCDTLSTransportState value{};
  g_object_get(transport, "state", &value, nullptr);
  if (value == GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED || value == GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED) {
    report_transport_gone(data);
  }
}

GstBusSyncReply on_bus_message(GstBus*, GstMessage* message, gpointer data) {
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    state_of(data).report(Kind::failed, std::string("Audio error: ") + (error ? error->message : "unknown"));
    g_clear_error(&error);
  }
  return GST_BUS_DROP;
}

// The app lists microphones by their description (as the audio layer names them); pulsesrc
// wants the source's own name. A name that is no description is taken as a source name.
std::string pulse_source_name(const std::string& device_id) {
  std::string name = device_id;
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
  GList* devices = gst_device_monitor_get_devices(monitor);
  for (GList* it = devices; it != nullptr; it = it->next) {
    GstDevice* device = GST_DEVICE(it->data);
    gchar* display = gst_device_get_display_name(device);
    const bool match = display != nullptr && device_id == display;
    g_free(display);
    if (!match) continue;
    if (GstElement* element = gst_device_create_element(device, nullptr)) {
      gchar* source = nullptr;
      if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device") != nullptr) {
        g_object_get(element, "device", &source, nullptr);
      }
      if (source != nullptr) name = source;
      g_free(source);
      gst_object_unref(element);
    }
    break;
  }
  g_list_free_full(devices, gst_object_unref);
  gst_object_unref(monitor);
  return name;
}

// Waits for a promise that webrtcbin answers on its own thread; its reply may carry an error.
std::optional<std::string> await_promise(GstPromise* promise) {
  const GstPromiseResult result = gst_promise_wait(promise);
  std::optional<std::string> failure;
  if (result != GST_PROMISE_RESULT_REPLIED) {
    failure = "no reply";
  } else if (const GstStructure* reply = gst_promise_get_reply(promise);
             reply != nullptr && gst_structure_has_field(reply, "error")) {
    GError* error = nullptr;
    gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    failure = error ? error->message : "unknown error";
    g_clear_error(&error);
  }
  return failure;
}

// Each peer's echo probe needs a name of its own: the canceller finds its probe by name.
std::string next_probe_name() {
  static std::atomic<unsigned> counter{0};
  return "zub-echo-probe-" + std::to_string(counter++);
}

class GstVoicePeer final : public VoicePeer {
 public:
  GstVoicePeer(VoicePeerOptions options, StateRef state) : options_(std::move(options)), state_(std::move(state)) {}
  ~GstVoicePeer() override { close(); }

  std::optional<std::string> start() {
    std::string source = "audiotestsrc wave=silence is-live=true";
    if (options_.microphone) {
      source = "pulsesrc";
      if (options_.device_id) {
        gchar* quoted = g_strescape(pulse_source_name(*options_.device_id).c_str(), nullptr);
        source += std::string(" device=\"") + quoted + "\"";
        g_free(quoted);
      }
    }
    const bool cancel_echo = options_.microphone && options_.echo_cancellation;
    const std::string probe = next_probe_name();
    // The canceller works on 10 ms blocks at 48 kHz; automatic gain would change the level
    // the model's voice detection was tuned for, so it is left off.
    const std::string echo_canceller =
        cancel_echo ? " ! audio/x-raw,rate=48000,channels=1 ! webrtcdsp probe=" + probe + " gain-control=false ! audioconvert" : "";
    // The offer names the track's SSRC, so a far side that routes by SSRC (werift does,
    // without a MID header extension) finds the track.
    const guint32 ssrc = g_random_int_range(1, G_MAXINT32);
    const std::string description =
        // A 100 ms jitter buffer (webrtcbin's default is 200 ms): loopback and LAN paths need
        // little, and every millisecond here delays the buyer's answer.
        "webrtcbin name=peer bundle-policy=max-bundle latency=100 " + source + " ! audioconvert ! audioresample" +
        echo_canceller + " ! volume name=mic ! opusenc ! rtpopuspay pt=111" +
        " ! application/x-rtp,media=audio,encoding-name=OPUS,payload=111,ssrc=(uint)" + std::to_string(ssrc) + " ! peer.";
    const std::string playback =
        "queue ! rtpopusdepay ! opusdec plc=true ! audioconvert ! audioresample" +
        (cancel_echo ? " ! webrtcechoprobe name=" + probe : std::string()) + " ! pulsesink name=output";
    GError* error = nullptr;
    // The probe first: the canceller looks it up when it starts.
    GstElement* playback_bin = gst_parse_bin_from_description(playback.c_str(), TRUE, &error);
    if (playback_bin == nullptr || error != nullptr) {
      std::string message = error ? error->message : "no playback";
      g_clear_error(&error);
      if (playback_bin != nullptr) gst_object_unref(playback_bin);
      return "Audio error: " + message;
    }
    {
      std::lock_guard lock(state_->mutex);
      state_->playback = GST_ELEMENT(gst_object_ref_sink(playback_bin));
    }
    pipeline_ = gst_parse_launch(description.c_str(), &error);
    if (pipeline_ == nullptr || error != nullptr) {
      std::string message = error ? error->message : "no pipeline";
      g_clear_error(&error);
      return "Audio error: " + message;
    }
    webrtc_ = gst_bin_get_by_name(GST_BIN(pipeline_), "peer");
    mic_ = gst_bin_get_by_name(GST_BIN(pipeline_), "mic");
    g_object_set(mic_, "mute", options_.microphone_enabled ? FALSE : TRUE, nullptr);

    // libnice leaves loopback out of its candidates unless told, and an address it is told
    // replaces its own discovery of interfaces: loopback only for an endpoint on this machine,
    // every interface for any other.
    if (options_.endpoint_on_this_machine) {
      GstWebRTCICE* ice = nullptr;
      g_object_get(webrtc_, "ice-agent", &ice, nullptr);
      if (ice != nullptr) {
        gboolean added = FALSE;
        g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &added);
        gst_object_unref(ice);
      }
    }

    connect(webrtc_, "notify::ice-gathering-state", on_gathering_state, state_);
    connect(webrtc_, "notify::connection-state", on_connection_state, state_);
    connect(webrtc_, "pad-added", on_pad_added, state_);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, on_bus_message, new StateRef(state_),
                             [](gpointer d) { delete static_cast<StateRef*>(d); });
    gst_object_unref(bus);

    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      return std::string(options_.microphone ? "Audio error: the microphone could not be opened."
                                             : "Audio error: the voice pipeline could not start.");
    }
    g_signal_emit_by_name(webrtc_, "create-data-channel", options_.channel_label.c_str(), nullptr, &channel_);
    if (channel_ == nullptr) return std::string("The voice connection could not create its data channel.");
    connect(channel_, "on-open", on_channel_open, state_);
    connect(channel_, "on-message-string", on_channel_message, state_);
    connect(channel_, "on-error", on_channel_error, state_);
    connect(channel_, "on-close", on_channel_close, state_);
    return std::nullopt;
  }

  VoiceResult<std::string> create_offer() override {
    std::lock_guard operation(operation_);
    if (pipeline_ == nullptr) return VoiceResult<std::string>::error(kClosed);
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "create-offer", nullptr, promise);
    auto failure = await_promise(promise);
    GstWebRTCSessionDescription* offer = nullptr;
    if (!failure) gst_structure_get(gst_promise_get_reply(promise), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    gst_promise_unref(promise);
    if (failure || offer == nullptr) {
      return VoiceResult<std::string>::error("The voice connection could not create its offer: " + failure.value_or("no offer"));
    }
    promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-local-description", offer, promise);
    failure = await_promise(promise);
    gst_promise_unref(promise);
    gst_webrtc_session_description_free(offer);
    if (failure) return VoiceResult<std::string>::error("The voice connection could not use its offer: " + *failure);

    // The offer goes out once, by HTTP: wait until it carries every candidate.
    {
      std::unique_lock lock(state_->mutex);
      state_->changed.wait_for(lock, options_.gather_timeout, [&] { return state_->gathered || state_->closed; });
      if (state_->closed) return VoiceResult<std::string>::error(kClosed);
    }
    GstWebRTCSessionDescription* local = nullptr;
    g_object_get(webrtc_, "local-description", &local, nullptr);
    if (local == nullptr) return VoiceResult<std::string>::error("The voice connection has no offer.");
    gchar* text = gst_sdp_message_as_text(local->sdp);
    std::string sdp(text);
    g_free(text);
    gst_webrtc_session_description_free(local);
    if (sdp.find("a=candidate:") == std::string::npos) {
      return VoiceResult<std::string>::error(
          "The voice connection found no network address to offer. Check your network and try again.");
    }
    return VoiceResult<std::string>::ok(std::move(sdp));
  }

  VoiceResult<Done> set_answer(const std::string& sdp) override {
    std::lock_guard operation(operation_);
    if (pipeline_ == nullptr) return VoiceResult<Done>::error(kClosed);
    if (watchdog_.joinable()) return VoiceResult<Done>::error("The voice connection already has its answer.");
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new(&message);
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(sdp.data()), static_cast<guint>(sdp.size()), message) != GST_SDP_OK ||
        gst_sdp_message_medias_len(message) == 0) {
      gst_sdp_message_free(message);
      return VoiceResult<Done>::error("The voice service's answer is not a session description. Try again later.");
    }
    GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc_, "set-remote-description", answer, promise);
    auto failure = await_promise(promise);
    gst_promise_unref(promise);
    gst_webrtc_session_description_free(answer);
    if (failure) return VoiceResult<Done>::error("The voice service's answer could not be used: " + *failure);

    GObject* sctp = nullptr;
    g_object_get(webrtc_, "sctp-transport", &sctp, nullptr);
    if (sctp != nullptr) {
      connect(sctp, "notify::state", on_sctp_state, state_);
      GObject* dtls = nullptr;
      g_object_get(sctp, "transport", &dtls, nullptr);
      if (dtls != nullptr) {
        connect(dtls, "notify::state", on_dtls_state, state_);
        g_object_unref(dtls);
      }
      g_object_unref(sctp);
    }
    watch_inbound(webrtc_, state_);
    watchdog_ = std::thread([state = state_, connect_timeout = options_.connect_timeout, silence_timeout = options_.silence_timeout] {
      watch_connection(*state, connect_timeout, silence_timeout);
    });
    return VoiceResult<Done>::ok({});
  }

  VoiceResult<Done> send(const std::string& text) override {
    std::lock_guard operation(operation_);
    if (pipeline_ == nullptr) return VoiceResult<Done>::error(kClosed);
    GstWebRTCDataChannelState ready{};
    g_object_get(channel_, "ready-state", &ready, nullptr);
    if (ready != GST_WEBRTC_DATA_CHANNEL_STATE_OPEN) return VoiceResult<Done>::error("The voice data channel is not open.");
    GError* error = nullptr;
    if (!gst_webrtc_data_channel_send_string_full(channel_, text.c_str(), &error)) {
      std::string message = error ? error->message : "send failed";
      g_clear_error(&error);
      return VoiceResult<Done>::error("The voice data channel could not send: " + message);
    }
    return VoiceResult<Done>::ok({});
  }

  void set_microphone_enabled(bool enabled) override {
    std::lock_guard operation(operation_);
    if (mic_ != nullptr) g_object_set(mic_, "mute", enabled ? FALSE : TRUE, nullptr);
  }

  void close() override {
    {
      std::lock_guard lock(state_->mutex);
      state_->closed = true;
    }
    // Wakes an offer waiting for its candidates and the watchdog before taking the lock.
    state_->changed.notify_all();
    std::lock_guard operation(operation_);
    if (pipeline_ == nullptr && !watchdog_.joinable()) {
      release_playback();
      return;
    }
    if (watchdog_.joinable()) watchdog_.join();
    if (channel_ != nullptr) {
      // Closing the channel resets its stream, which tells the far side at once; give the
      // reset a moment to leave before the transport goes.
      GstWebRTCDataChannelState ready{};
      g_object_get(channel_, "ready-state", &ready, nullptr);
      if (ready == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN) {
        gst_webrtc_data_channel_close(channel_);
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, 500ms, [&] { return state_->channel_closed; });
      }
    }
    if (pipeline_ != nullptr) gst_element_set_state(pipeline_, GST_STATE_NULL);
    g_clear_object(&channel_);
    g_clear_object(&mic_);
    g_clear_object(&webrtc_);
    g_clear_object(&pipeline_);
    release_playback();
  }

 private:
  static constexpr const char* kClosed = "The voice connection is closed. Start the practice call again.";

  // First the connection, then its life: a far side that sends nothing for `silence_timeout`
  // (it sends RTCP reports and audio while alive) is gone.
  static void watch_connection(PeerState& state, std::chrono::milliseconds connect_timeout,
                               std::chrono::milliseconds silence_timeout) {
    std::unique_lock lock(state.mutex);
    if (!state.changed.wait_for(lock, connect_timeout, [&] { return state.connected || state.closed; })) {
      lock.unlock();
      state.report(Kind::failed, "The voice connection did not connect within " +
                                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(connect_timeout).count()) +
                                     " s. Check that the voice service is reachable and try again.");
      return;
    }
    const auto tick = std::min<std::chrono::milliseconds>(silence_timeout / 4, 1000ms);
    while (!state.closed) {
      if (state.changed.wait_for(lock, tick, [&] { return state.closed; })) return;
      const std::int64_t last = state.last_inbound.load();
      if (last == 0) continue;
      if (std::chrono::nanoseconds(steady_now_ns() - last) < silence_timeout) continue;
      lock.unlock();
      state.report(Kind::failed,
                   "The voice service stopped answering. Check your network and start the practice call again.");
      return;
    }
  }

  void release_playback() {
    GstElement* playback = nullptr;
    {
      std::lock_guard lock(state_->mutex);
      std::swap(playback, state_->playback);
    }
    if (playback != nullptr) gst_object_unref(playback);
  }

  VoicePeerOptions options_;
  StateRef state_;
  std::mutex operation_;  // one operation at a time; close() waits for the running one
  GstElement* pipeline_ = nullptr;
  GstElement* webrtc_ = nullptr;
  GstElement* mic_ = nullptr;
  GstWebRTCDataChannel* channel_ = nullptr;
  std::thread watchdog_;
};

}  // namespace

VoiceResult<std::unique_ptr<VoicePeer>> make_gst_voice_peer(const VoicePeerOptions& options, VoicePeerEventSink sink) {
  init_gstreamer();
  auto state = std::make_shared<PeerState>();
  state->sink = std::move(sink);
  auto peer = std::make_unique<GstVoicePeer>(options, state);
  if (auto failure = peer->start()) {
    peer->close();
    return VoiceResult<std::unique_ptr<VoicePeer>>::error(*failure);
  }
  return VoiceResult<std::unique_ptr<VoicePeer>>::ok(std::move(peer));
}

}  // namespace zub::voice::gst
