/**
 * The realtime voice connection for practice calls, shaped like the browser's peer connection.
 *
 * The web view has no WebRTC, so the peer lives in the core and this module drives it through
 * bridge commands and the one event `voice-peer-event`. Audio never enters the page: the core
 * sends the microphone to the peer and plays the remote voice on the default output.
 *
 * Surface (the members a practice engine uses, with the browser's names and meanings):
 *
 *   const pc = new CorePeerConnection();
 *   pc.ontrack = (e) => { ... e.streams[0] ... };   // the remote voice started playing
 *   pc.onconnectionstatechange = () => pc.connectionState;  // "new" … "connected" … "closed"
 *   const mic = await getCoreMicrophone(deviceId);   // stream-like: getTracks(), getAudioTracks()
 *   mic.getTracks().forEach((t) => pc.addTrack(t, mic));
 *   const dc = pc.createDataChannel("oai-events");   // readyState, onopen, onmessage({data}),
 *                                                    // onerror, onclose, send(text), close()
 *   const offer = await pc.createOffer();            // carries every local candidate
 *   await pc.setLocalDescription(offer);             // pc.localDescription
 *   await pc.setRemoteDescription({ type: "answer", sdp });
 *   mic.getAudioTracks()[0].enabled = false;         // pause: silence, no renegotiation
 *   pc.close();                                      // releases microphone and output
 *
 * Differences from the browser: tracks and the data channel are fixed when the offer is made
 * (the core builds its pipeline then), there is one data channel per connection, and the remote
 * stream is a handle whose audio already plays — no audio element is needed. The core holds at
 * most one peer: creating an offer on a new connection closes any earlier one.
 *
 * `new CorePeerConnection({ endpoint })` names the realtime URL the offer will go to: the core
 * offers loopback candidates for one on this machine and every interface's for any other.
 * Events the core sends while the offer is being made (a microphone that fails to open) are
 * held and applied once the peer's id is known, so none is lost.
 */
import { invoke, listen } from "./core-host";

export const VOICE_PEER_EVENT = "voice-peer-event";

export type PeerConnectionState = "new" | "connecting" | "connected" | "disconnected" | "failed" | "closed";
export type DataChannelState = "connecting" | "open" | "closing" | "closed";

/** The payload of `voice-peer-event`, as the core sends it. */
export type VoicePeerEvent =
  | { peer_id: string; kind: "channel_open" }
  | { peer_id: string; kind: "channel_message"; data: string }
  | { peer_id: string; kind: "channel_error"; reason: string }
  | { peer_id: string; kind: "channel_close" }
  | { peer_id: string; kind: "track_playing" }
  | { peer_id: string; kind: "connection_state"; state: PeerConnectionState }
  | { peer_id: string; kind: "failed"; reason: string };

export interface SessionDescription {
  type: "offer" | "answer";
  sdp: string;
}

/** A microphone track: `enabled` pauses it without renegotiation, `stop()` ends it. */
export class CoreAudioTrack {
  readonly kind = "audio";
  readonly id: string;
  private on = true;
  private ended = false;
  /** Set by the peer connection the track was added to. */
  onchange: ((enabled: boolean) => void) | null = null;

  constructor(
    readonly deviceId: string | null,
    readonly label = "",
  ) {
    this.id = `core-audio-${Math.random().toString(36).slice(2)}`;
  }

  get enabled(): boolean {
    return this.on;
  }

  set enabled(value: boolean) {
    if (this.on === value) return;
    this.on = value;
    if (!this.ended) this.onchange?.(value);
  }

  get readyState(): "live" | "ended" {
    return this.ended ? "ended" : "live";
  }

  stop(): void {
    if (this.ended) return;
    this.onchange?.(false);
    this.ended = true;
  }
}

/** A stream-like holder of tracks, as the browser's media stream. */
export class CoreMediaStream {
  readonly id = `core-stream-${Math.random().toString(36).slice(2)}`;
  constructor(private readonly tracks: CoreAudioTrack[]) {}
  getTracks(): CoreAudioTrack[] {
    return [...this.tracks];
  }
  getAudioTracks(): CoreAudioTrack[] {
    return [...this.tracks];
  }
}

/**
 * The chosen (or default) microphone. It is opened by the core when the offer is made, so a
 * refused or missing device fails `createOffer` with the core's message.
 */
export async function getCoreMicrophone(deviceId?: string | null): Promise<CoreMediaStream> {
  return new CoreMediaStream([new CoreAudioTrack(deviceId ?? null, deviceId ?? "default")]);
}

export class CoreDataChannel {
  readyState: DataChannelState = "connecting";
  onopen: ((e: Event | object) => void) | null = null;
  onmessage: ((e: { data: string }) => void) | null = null;
  onerror: ((e: { error: Error }) => void) | null = null;
  onclose: ((e: Event | object) => void) | null = null;

  constructor(
    readonly label: string,
    private readonly peer: CorePeerConnection,
  ) {}

  send(text: string): void {
    if (this.readyState !== "open") throw new Error(`The data channel "${this.label}" is not open.`);
    this.peer.sendOnChannel(text);
  }

  close(): void {
    if (this.readyState === "closed" || this.readyState === "closing") return;
    this.readyState = "closing";
    this.peer.close();
  }

  /** Applies one core event; called by the peer connection. */
  apply(event: VoicePeerEvent): void {
    switch (event.kind) {
      case "channel_open":
        this.readyState = "open";
        this.onopen?.({});
        break;
      case "channel_message":
        this.onmessage?.({ data: event.data });
        break;
      case "channel_error":
        this.onerror?.({ error: new Error(event.reason) });
        break;
      case "channel_close":
        this.markClosed();
        break;
      default:
        break;
    }
  }

  markClosed(): void {
    if (this.readyState === "closed") return;
    this.readyState = "closed";
    this.onclose?.({});
  }
}

export interface CoreTrackEvent {
  track: { kind: "audio"; id: string };
  streams: CoreMediaStream[];
}

export interface CorePeerOptions {
  /** The realtime URL the offer will be posted to. */
  endpoint?: string;
  /** Cancel the buyer's voice out of the microphone (on unless turned off). */
  echoCancellation?: boolean;
}

export class CorePeerConnection {
  connectionState: PeerConnectionState = "new";
  localDescription: SessionDescription | null = null;
  remoteDescription: SessionDescription | null = null;
  ontrack: ((e: CoreTrackEvent) => void) | null = null;
  onconnectionstatechange: ((e: object) => void) | null = null;

  private peerId: string | null = null;
  private channel: CoreDataChannel | null = null;
  private microphone: CoreAudioTrack | null = null;
  private closed = false;
  private offering = false;
  /** Events that arrived while the offer was being made, before the peer's id was known. */
  private early: VoicePeerEvent[] = [];
  private microphoneSequence = 0;
  private readonly unlisten: () => void;

  constructor(private readonly options: CorePeerOptions = {}) {
    this.unlisten = listen(VOICE_PEER_EVENT, (payload) => this.onCoreEvent(payload as VoicePeerEvent));
  }

  addTrack(track: CoreAudioTrack, _stream?: CoreMediaStream): void {
    if (this.peerId) throw new Error("Add the microphone before creating the offer.");
    this.microphone = track;
    track.onchange = (enabled) => {
      // The sequence keeps pause and resume in the page's order whatever order the core runs them in.
      const sequence = this.microphoneSequence++;
      if (this.peerId && !this.closed) void this.command("voice_peer_set_microphone", { enabled, sequence }).catch(() => {});
    };
  }

  createDataChannel(label: string): CoreDataChannel {
    if (this.channel) throw new Error("This connection already has a data channel.");
    this.channel = new CoreDataChannel(label, this);
    return this.channel;
  }

  async createOffer(): Promise<SessionDescription> {
    if (this.closed) throw new Error("The voice connection is closed.");
    const mic = this.microphone && this.microphone.readyState === "live" ? this.microphone : null;
    this.offering = true;
    let result: { peer_id: string; sdp: string };
    try {
      result = await invoke<{ peer_id: string; sdp: string }>("voice_peer_create_offer", {
        channel_label: this.channel?.label ?? null,
        microphone: mic !== null,
        device_id: mic?.deviceId ?? null,
        microphone_enabled: mic?.enabled ?? false,
        endpoint: this.options.endpoint ?? null,
        echo_cancellation: this.options.echoCancellation ?? true,
      });
    } finally {
      this.offering = false;
    }
    this.peerId = result.peer_id;
    if (this.closed) {
      void invoke("voice_peer_close", { peer_id: result.peer_id }).catch(() => {});
      throw new Error("The voice connection is closed.");
    }
    const early = this.early.filter((event) => event.peer_id === result.peer_id);
    this.early = [];
    for (const event of early) this.onCoreEvent(event);
    if (this.connectionState === "failed") {
      // The microphone or the pipeline failed while the offer was made: no call on a dead microphone.
      const reason = early.find((event) => event.kind === "failed");
      throw new Error(reason && reason.kind === "failed" ? reason.reason : "The voice connection failed.");
    }
    return { type: "offer", sdp: result.sdp };
  }

  async setLocalDescription(description: SessionDescription): Promise<void> {
    this.localDescription = description;
  }

  async setRemoteDescription(description: SessionDescription): Promise<void> {
    if (description.type !== "answer") throw new Error("Only an answer can be set as the remote description.");
    await this.command("voice_peer_set_answer", { sdp: description.sdp });
    this.remoteDescription = description;
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    if (this.peerId) void invoke("voice_peer_close", { peer_id: this.peerId }).catch(() => {});
    this.unlisten();
    this.channel?.markClosed();
    this.setState("closed");
  }

  /** Used by the data channel. */
  sendOnChannel(text: string): void {
    void this.command("voice_peer_send", { text }).catch((error: unknown) => {
      this.channel?.onerror?.({ error: error instanceof Error ? error : new Error(String(error)) });
    });
  }

  private command(name: string, args: Record<string, unknown>): Promise<unknown> {
    if (!this.peerId) return Promise.reject(new Error("Create the offer first."));
    return invoke(name, { peer_id: this.peerId, ...args });
  }

  private onCoreEvent(event: VoicePeerEvent): void {
    if (this.closed) return;
    if (!this.peerId) {
      if (this.offering) this.early.push(event);
      return;
    }
    if (event.peer_id !== this.peerId) return;
    switch (event.kind) {
      case "track_playing":
        this.ontrack?.({ track: { kind: "audio", id: `${event.peer_id}-remote` }, streams: [new CoreMediaStream([])] });
        break;
      case "connection_state":
        this.setState(event.state);
        break;
      case "failed":
        this.channel?.apply({ peer_id: event.peer_id, kind: "channel_error", reason: event.reason });
        this.channel?.markClosed();
        this.setState("failed");
        break;
      default:
        this.channel?.apply(event);
    }
  }

  private setState(state: PeerConnectionState): void {
    if (this.connectionState === state || this.connectionState === "closed") return;
    this.connectionState = state;
    this.onconnectionstatechange?.({});
  }
}
