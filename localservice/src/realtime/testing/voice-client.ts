// A WebRTC client of the realtime endpoint that behaves like the app's practice engine:
// one audio track each way, the "oai-events" channel, the offer posted with the bearer token.
import { MediaStreamTrack, RTCPeerConnection, RtpHeader, RtpPacket, type RTCDataChannel } from "werift";
import { OPUS_FRAME, OPUS_RATE, OpusCodec, resample } from "../voice-audio.js";
import { rms } from "../voice-activity.js";

export type ChannelEvent = { type: string; [key: string]: unknown };

export class VoiceClient {
  readonly pc = new RTCPeerConnection({ iceServers: [], iceAdditionalHostAddresses: ["127.0.0.1"] });
  readonly events: ChannelEvent[] = [];
  /** Loudness (RMS, 0..1) of every received 20 ms packet of the buyer's voice, in order. */
  readonly heard: number[] = [];
  readonly channel: RTCDataChannel;
  private readonly mic = new MediaStreamTrack({ kind: "audio" });
  private readonly codec = new OpusCodec();
  private readonly waiters = new Set<() => void>();
  private sequence = 1;
  private timestamp = 1;

  constructor() {
    this.pc.addTransceiver(this.mic, { direction: "sendrecv" });
    this.channel = this.pc.createDataChannel("oai-events");
    this.channel.onMessage.subscribe((data) => {
      this.events.push(JSON.parse(typeof data === "string" ? data : data.toString("utf8")) as ChannelEvent);
      this.wake();
    });
    this.pc.onTrack.subscribe((track) =>
      track.onReceiveRtp.subscribe((rtp) => {
        this.heard.push(rms(this.codec.decode(rtp.payload)));
        this.wake();
      }),
    );
  }

  async offer(): Promise<string> {
    await this.pc.setLocalDescription(await this.pc.createOffer());
    if (this.pc.iceGatheringState !== "complete") await this.pc.iceGatheringStateChange.watch((s) => s === "complete");
    return this.pc.localDescription!.sdp;
  }

  /** Posts the offer; on success applies the answer and waits for the channel to open. */
  async connect(url: string, token: string): Promise<{ status: number; body: string }> {
    const res = await fetch(url, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/sdp" },
      body: await this.offer(),
    });
    const body = await res.text();
    if (!res.ok) return { status: res.status, body };
    await this.pc.setRemoteDescription({ type: "answer", sdp: body });
    if (this.channel.readyState !== "open") await this.channel.stateChanged.watch((s) => s === "open");
    return { status: res.status, body };
  }

  send(event: unknown): void {
    this.channel.send(typeof event === "string" ? event : JSON.stringify(event));
  }

  /** Resolves with the first event (from index `from`) of this type. */
  async next(type: string, from = 0): Promise<ChannelEvent> {
    for (;;) {
      const found = this.events.slice(from).find((e) => e.type === type);
      if (found) return found;
      await this.change();
    }
  }

  async until(predicate: () => boolean): Promise<void> {
    while (!predicate()) await this.change();
  }

  /** Sends 16 kHz speech as Opus in real time, then `trailingMs` of silence. */
  async speak(pcm16k: Int16Array, trailingMs = 1200): Promise<void> {
    const audio = resample(pcm16k, 16_000, OPUS_RATE);
    const total = audio.length + (trailingMs / 1000) * OPUS_RATE;
    const started = performance.now();
    for (let i = 0, offset = 0; offset < total; i++, offset += OPUS_FRAME) {
      const frame = new Int16Array(OPUS_FRAME);
      frame.set(audio.subarray(offset, offset + OPUS_FRAME));
      const header = new RtpHeader({ payloadType: 111, sequenceNumber: this.sequence++ & 0xffff, timestamp: (this.timestamp += OPUS_FRAME) });
      this.mic.writeRtp(new RtpPacket(header, this.codec.encode(frame)));
      const wait = started + (i + 1) * 20 - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    }
  }

  async close(): Promise<void> {
    // Closing the channel resets its SCTP stream, which the far side sees at once.
    if (this.channel.readyState === "open") this.channel.close();
    await this.pc.close();
    this.codec.delete();
  }

  private change(): Promise<void> {
    return new Promise((resolve) => this.waiters.add(resolve));
  }

  private wake(): void {
    const waiting = [...this.waiters];
    this.waiters.clear();
    waiting.forEach((resolve) => resolve());
  }
}
