// The local voice model: admits realtime sessions up to a limit and closes them all on exit.
import { DEFAULT_RECOGNIZER_PATH } from "../speech/recognizer-process.js";
import { RealtimeSession } from "./realtime-session.js";

export interface RealtimeVoiceOptions {
  recognizerPath?: string;
  maxSessions?: number;
  maxDurationMs?: number;
  log?: (line: string) => void;
}

export class RealtimeLimitError extends Error {}

export class RealtimeVoice {
  readonly sessions = new Set<RealtimeSession>();
  /** Every session's end, for tests that watch the app's peer go. */
  onSessionEnd: (session: RealtimeSession) => void = () => {};
  private readonly options: Required<RealtimeVoiceOptions>;

  constructor(options: RealtimeVoiceOptions = {}) {
    this.options = {
      recognizerPath: options.recognizerPath ?? process.env.ZUB_RECOGNIZER ?? DEFAULT_RECOGNIZER_PATH,
      maxSessions: options.maxSessions ?? 4,
      maxDurationMs: options.maxDurationMs ?? 30 * 60_000,
      log: options.log ?? (() => {}),
    };
  }

  /** Answers an offer with a new session; refuses once `maxSessions` are running. */
  async connect(offerSdp: string): Promise<{ session: RealtimeSession; answerSdp: string }> {
    if (this.sessions.size >= this.options.maxSessions) {
      throw new RealtimeLimitError(`The local voice model already runs ${this.options.maxSessions} sessions. End one and try again.`);
    }
    const session: RealtimeSession = new RealtimeSession({
      recognizerPath: this.options.recognizerPath,
      maxDurationMs: this.options.maxDurationMs,
      log: this.options.log,
      onEnd: () => {
        this.sessions.delete(session);
        this.onSessionEnd(session);
      },
    });
    this.sessions.add(session);
    try {
      return { session, answerSdp: await session.answer(offerSdp) };
    } catch (error) {
      session.end("the offer could not be answered");
      throw error;
    }
  }

  async close(): Promise<void> {
    for (const session of [...this.sessions]) session.end("the service is stopping");
  }
}

/** A loose check that a body is an SDP offer with audio, before a peer is built for it. */
export function looksLikeSdpOffer(body: string): boolean {
  return body.startsWith("v=0") && /\r?\nm=audio /.test(body) && /\r?\na=fingerprint:/.test(body);
}
