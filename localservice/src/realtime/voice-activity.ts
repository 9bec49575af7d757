// Server-side voice activity detection on 16 kHz mono PCM, with the three settings of the
// session's "turn_detection": a loudness threshold, audio kept from before the speech began,
// and the silence that ends a turn.

export interface TurnDetection {
  /** 0..1, as the app sends it; mapped onto frame loudness by `THRESHOLD_SCALE`. */
  threshold: number;
  prefixPaddingMs: number;
  silenceDurationMs: number;
}

export const DEFAULT_TURN_DETECTION: TurnDetection = { threshold: 0.5, prefixPaddingMs: 300, silenceDurationMs: 800 };

export const SAMPLE_RATE = 16_000;
const FRAME_SAMPLES = 320; // 20 ms
// A threshold of 0.5 means an RMS of 0.02 of full scale (about -34 dBFS): quiet speech
// passes, the noise floor of a microphone does not.
const THRESHOLD_SCALE = 0.04;

export type VoiceActivityEvent =
  | { type: "speech_started"; audio: Int16Array }
  | { type: "audio"; audio: Int16Array }
  | { type: "speech_stopped"; audio: Int16Array };

export class VoiceActivity {
  private pending = new Int16Array(0);
  private readonly prefix: Int16Array[] = [];
  private speaking = false;
  private quietMs = 0;

  constructor(private readonly settings: TurnDetection = DEFAULT_TURN_DETECTION) {}

  get inSpeech(): boolean {
    return this.speaking;
  }

  /** Feeds audio; returns what happened in it, in order. */
  push(samples: Int16Array): VoiceActivityEvent[] {
    const joined = new Int16Array(this.pending.length + samples.length);
    joined.set(this.pending);
    joined.set(samples, this.pending.length);
    const events: VoiceActivityEvent[] = [];
    let offset = 0;
    for (; offset + FRAME_SAMPLES <= joined.length; offset += FRAME_SAMPLES) {
      this.frame(joined.slice(offset, offset + FRAME_SAMPLES), events);
    }
    this.pending = joined.slice(offset);
    return events;
  }

  private frame(frame: Int16Array, events: VoiceActivityEvent[]): void {
    const loud = rms(frame) >= this.settings.threshold * THRESHOLD_SCALE;
    if (!this.speaking) {
      if (!loud) {
        this.prefix.push(frame);
        while (this.prefix.length * 20 > this.settings.prefixPaddingMs) this.prefix.shift();
        return;
      }
      this.speaking = true;
      this.quietMs = 0;
      events.push({ type: "speech_started", audio: concat([...this.prefix.splice(0), frame]) });
      return;
    }
    this.quietMs = loud ? 0 : this.quietMs + 20;
    if (this.quietMs >= this.settings.silenceDurationMs) {
      this.speaking = false;
      events.push({ type: "speech_stopped", audio: frame });
    } else {
      events.push({ type: "audio", audio: frame });
    }
  }
}

export function rms(samples: Int16Array): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (const s of samples) sum += (s / 32768) ** 2;
  return Math.sqrt(sum / samples.length);
}

export function concat(parts: Int16Array[]): Int16Array {
  const out = new Int16Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
