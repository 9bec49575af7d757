// One conversation with the local voice model: a WebRTC peer (werift) that answers the app's
// offer, speaks the realtime events on the "oai-events" data channel, listens to the user's
// audio track and talks back on its own.
import { MediaStreamTrack, RTCPeerConnection, RtpHeader, RtpPacket, type RTCDataChannel } from "werift";
import { RecognizerProcess, type Hypothesis } from "../speech/recognizer-process.js";
import { BuyerDialogue } from "./buyer-dialogue.js";
import { DEFAULT_BUYER, parseInstructions, type BuyerProfile } from "./buyer-rules.js";
import { DEFAULT_TURN_DETECTION, VoiceActivity, type TurnDetection } from "./voice-activity.js";
import { OPUS_FRAME, OPUS_RATE, OpusCodec, downsample48to16, resample, synthesize } from "./voice-audio.js";

export const EVENTS_CHANNEL = "oai-events";

export interface RealtimeSessionOptions {
  recognizerPath: string;
  /** Longest a session may last; it is closed then. */
  maxDurationMs: number;
  log: (line: string) => void;
  onEnd: () => void;
}

/** Moments of one user turn, for the latency figures (epoch ms). */
export interface TurnTiming {
  speechStopped: number;
  transcribed: number;
  firstReplyPacket: number;
}

type Json = Record<string, unknown>;

let eventCounter = 0;
const eventId = () => `event_${Date.now().toString(36)}${(eventCounter++).toString(36)}`;

export class RealtimeSession {
  readonly pc: RTCPeerConnection;
  readonly timings: TurnTiming[] = [];
  private readonly voiceOut = new MediaStreamTrack({ kind: "audio" });
  private readonly codec = new OpusCodec();
  private channel: RTCDataChannel | null = null;
  private buyer: BuyerProfile = DEFAULT_BUYER;
  private dialogue = new BuyerDialogue(DEFAULT_BUYER);
  private vad = new VoiceActivity();
  private recognizer: RecognizerProcess | null = null;
  private greeted = false;
  /** Until when the user's audio is ignored: the buyer is talking (plus its echo's tail). */
  private deafUntil = 0;
  private ended = false;
  private speaking: Promise<void> = Promise.resolve();
  private rtpSequence = Math.floor(Math.random() * 65535);
  private rtpTimestamp = Math.floor(Math.random() * 2 ** 31);
  private readonly cap: NodeJS.Timeout;
  private pendingTiming: Partial<TurnTiming> = {};

  constructor(private readonly options: RealtimeSessionOptions) {
    this.pc = new RTCPeerConnection({ iceServers: [], iceAdditionalHostAddresses: ["127.0.0.1"] });
    this.pc.addTransceiver(this.voiceOut, { direction: "sendrecv" });
    this.pc.onTrack.subscribe((track) => track.onReceiveRtp.subscribe((rtp) => this.hear(rtp.payload)));
    this.pc.onDataChannel.subscribe((channel) => this.attach(channel));
    this.pc.connectionStateChange.subscribe((state) => {
      if (state === "failed" || state === "closed" || state === "disconnected") this.end(`connection ${state}`);
    });
    this.pc.iceConnectionStateChange.subscribe((state) => {
      if (state === "disconnected" || state === "closed" || state === "failed") this.end(`ICE ${state}`);
    });
    // The buyer says a polite goodbye before the session closes at its time limit.
    this.cap = setTimeout(() => {
      this.respond(this.dialogue.timeUp().text);
      void this.speaking.then(() => this.end("the session reached its time limit"));
    }, options.maxDurationMs);
  }

  /** Answers an offer; the answer carries every local candidate (no trickle on this endpoint). */
  async answer(offerSdp: string): Promise<string> {
    await this.pc.setRemoteDescription({ type: "offer", sdp: offerSdp });
    await this.pc.setLocalDescription(await this.pc.createAnswer());
    // A peer that closes says so over DTLS; without this the session would wait for ICE
    // consent to lapse (about 30 s) before it noticed.
    for (const dtls of this.pc.dtlsTransports) {
      dtls.onStateChange.subscribe((state) => {
        if (state === "closed" || state === "failed") this.end(`DTLS ${state}`);
      });
    }
    if (this.pc.iceGatheringState !== "complete") {
      await this.pc.iceGatheringStateChange.watch((state) => state === "complete");
    }
    return this.pc.localDescription!.sdp;
  }

  end(reason: string): void {
    if (this.ended) return;
    this.ended = true;
    clearTimeout(this.cap);
    this.options.log(`Realtime session ended: ${reason}`);
    this.recognizer?.stop();
    this.recognizer = null;
    // Closing the channel first tells the app at once (its SCTP stream is reset); the
    // transport follows once the reset is done (or after 5 s), so the reset is not cut off.
    let transportClosed = false;
    const closeTransport = () => {
      if (transportClosed) return;
      transportClosed = true;
      void this.pc.close().catch(() => {});
    };
    if (this.channel?.readyState === "open") {
      setTimeout(closeTransport, 5000).unref();
      this.channel.stateChanged.subscribe((state) => {
        if (state === "closed") closeTransport();
      });
      this.channel.close();
    } else {
      closeTransport();
    }
    this.codec.delete();
    this.options.onEnd();
  }

  private attach(channel: RTCDataChannel): void {
    if (channel.label !== EVENTS_CHANNEL || this.channel) return;
    this.channel = channel;
    channel.onMessage.subscribe((data) => this.receive(typeof data === "string" ? data : data.toString("utf8")));
    channel.stateChanged.subscribe((state) => {
      if (state === "closed") this.end("the data channel closed");
    });
  }

  private send(event: Json): void {
    if (this.ended || this.channel?.readyState !== "open") return;
    this.channel.send(JSON.stringify({ event_id: eventId(), ...event }));
  }

  private receive(text: string): void {
    let event: Json;
    try {
      const parsed: unknown = JSON.parse(text);
      if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed) || typeof (parsed as Json).type !== "string") {
        throw new Error("not an event");
      }
      event = parsed as Json;
    } catch {
      this.sendError("invalid_request_error", "The message is not a JSON object with a type.");
      return;
    }
    switch (event.type) {
      case "session.update":
        this.updateSession(event.session);
        break;
      case "response.create":
        this.respondIfAny(this.greeted ? this.dialogue.reply("").text : this.dialogue.opening());
        this.greeted = true;
        break;
      default:
        this.sendError("invalid_request_error", `Unknown event type: ${String(event.type)}`);
    }
  }

  private updateSession(session: unknown): void {
    if (typeof session !== "object" || session === null) {
      this.sendError("invalid_request_error", "session.update needs a session object.");
      return;
    }
    const s = session as Json;
    if (typeof s.instructions === "string" && !this.greeted) {
      this.buyer = parseInstructions(s.instructions);
      this.dialogue = new BuyerDialogue(this.buyer);
    }
    const td = (s.turn_detection ?? {}) as Json;
    const num = (v: unknown, fallback: number) => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? v : fallback);
    const settings: TurnDetection = {
      threshold: num(td.threshold, DEFAULT_TURN_DETECTION.threshold),
      prefixPaddingMs: num(td.prefix_padding_ms, DEFAULT_TURN_DETECTION.prefixPaddingMs),
      silenceDurationMs: num(td.silence_duration_ms, DEFAULT_TURN_DETECTION.silenceDurationMs),
    };
    if (!this.vad.inSpeech) this.vad = new VoiceActivity(settings);
    this.send({ type: "session.updated", session: { ...s, object: "realtime.session" } });
  }

  private sendError(type: string, message: string): void {
    this.send({ type: "error", error: { type, message } });
  }

  // ---- the user's side: Opus packets → 16 kHz → turns → recogniser

  private hear(packet: Buffer): void {
    if (this.ended || packet.length === 0) return;
    // The buyer does not listen while it speaks, so its own voice coming back is never a turn.
    if (performance.now() < this.deafUntil) return;
    let pcm: Int16Array;
    try {
      pcm = downsample48to16(this.codec.decode(packet));
    } catch {
      return; // a damaged packet is lost audio, not a failure of the session
    }
    for (const event of this.vad.push(pcm)) {
      if (event.type === "speech_started") {
        this.send({ type: "input_audio_buffer.speech_started" });
        this.startRecognizer();
      }
      this.recognizer?.write(Buffer.from(event.audio.buffer, event.audio.byteOffset, event.audio.byteLength));
      if (event.type === "speech_stopped") {
        this.pendingTiming = { speechStopped: Date.now() };
        this.send({ type: "input_audio_buffer.speech_stopped" });
        this.recognizer?.endAudio();
        this.recognizer = null;
      }
    }
  }

  private startRecognizer(): void {
    this.recognizer?.stop();
    let text = "";
    const itemId = `item_${Date.now().toString(36)}`;
    this.recognizer = new RecognizerProcess(this.options.recognizerPath, {
      onHypothesis: (h: Hypothesis) => {
        if (h.type === "final" && h.text.trim()) text = text ? `${text} ${h.text.trim()}` : h.text.trim();
      },
      onExit: (exit) => {
        if (this.ended) return;
        if (!exit.ok) {
          this.send({ type: "conversation.item.input_audio_transcription.failed", item_id: itemId, error: { message: exit.reason } });
          return;
        }
        if (!text) return;
        this.pendingTiming.transcribed = Date.now();
        this.send({ type: "conversation.item.input_audio_transcription.completed", item_id: itemId, content_index: 0, transcript: text });
        this.respondIfAny(this.dialogue.reply(text).text);
      },
    });
  }

  // ---- the buyer's side: flite → 48 kHz → Opus → RTP, paced in real time

  private respondIfAny(text: string): void {
    if (text) this.respond(text);
  }

  private respond(text: string): void {
    const timing = this.pendingTiming;
    this.pendingTiming = {};
    const responseId = `resp_${Date.now().toString(36)}`;
    this.send({ type: "response.created", response: { id: responseId, status: "in_progress" } });
    // One response speaks at a time, in order.
    this.speaking = this.speaking.then(async () => {
      if (this.ended) return;
      try {
        const audio = resample(await synthesize(text, this.buyer.language), 16_000, OPUS_RATE);
        await this.play(audio, () => {
          if (timing.speechStopped && timing.transcribed) this.timings.push({ ...(timing as TurnTiming), firstReplyPacket: Date.now() });
        });
        this.send({ type: "response.audio_transcript.done", response_id: responseId, transcript: text });
        this.send({ type: "response.done", response: { id: responseId, status: "completed" } });
      } catch (error) {
        this.options.log(`Realtime speech failed: ${String(error)}`);
        this.send({ type: "response.done", response: { id: responseId, status: "failed" } });
      }
    });
  }

  private async play(audio: Int16Array, onFirstPacket: () => void): Promise<void> {
    const started = performance.now();
    const ECHO_TAIL_MS = 400;
    this.deafUntil = started + (audio.length / OPUS_RATE) * 1000 + ECHO_TAIL_MS;
    for (let i = 0, offset = 0; offset < audio.length && !this.ended; i++, offset += OPUS_FRAME) {
      const frame = new Int16Array(OPUS_FRAME);
      frame.set(audio.subarray(offset, offset + OPUS_FRAME));
      const header = new RtpHeader({
        payloadType: 111,
        sequenceNumber: this.rtpSequence,
        timestamp: this.rtpTimestamp,
        marker: i === 0,
      });
      this.rtpSequence = (this.rtpSequence + 1) & 0xffff;
      this.rtpTimestamp = (this.rtpTimestamp + OPUS_FRAME) >>> 0;
      this.voiceOut.writeRtp(new RtpPacket(header, this.codec.encode(frame)));
      if (i === 0) onFirstPacket();
      // Real-time pacing, measured from the start so timer lateness does not add up.
      const due = started + (i + 1) * 20;
      const wait = due - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    }
  }
}
