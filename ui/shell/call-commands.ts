// Typed access to the core's call engine: the five call commands and the `call-event` channel.
// Screens go through these instead of passing command names and loose payloads to `invoke`.
import { invoke, listen } from "./core-host";
import type { JournalSpec } from "./call-journal";
import { isCallSide, parseOtherSideChange, parseSideLevels, type CallSide, type OtherSideChange, type SideLevels } from "../bridge/other-side";

export const CALL_EVENT_CHANNEL = "call-event";

/** What `start_call` answers. */
export interface CallSession {
  id: string;
  /** RFC 3339 time at which the core started the call. */
  started_at: string;
  sample_rate?: number;
  channels?: number;
}

/** What `stop_call` answers. */
export interface CallResult {
  /** Talk time in seconds with paused time left out; null when the core could not work it out. */
  duration_secs: number | null;
  transcript_segments?: number;
}

export interface AudioDevice {
  id: string;
  name: string;
  is_default: boolean;
}

export interface TranscriptSegment {
  id: string;
  text: string;
  speaker: string;
  is_final: boolean;
  confidence: number;
  /** Seconds from the start of the stream. */
  start_time: number;
  end_time: number;
  /** Which side spoke it; present only while both sides of the call are captured. */
  side?: CallSide;
}

export type CallEvent =
  | { type: "connecting" | "connected" | "paused" | "resumed" | "stopped" }
  | { type: "error" | "journal_error"; message: string }
  | { type: "transcript"; segment: TranscriptSegment }
  | ({ type: "sides" } & SideLevels)
  | ({ type: "other_side" } & OtherSideChange);

/** The engine's call commands; an object so that tests can hand a controller a scripted one. */
export interface CallCommands {
  /**
   * With `journal`, the core also keeps a crash-safe copy of the stream's results; with
   * `otherSide` true it also captures what the computer plays, where the desktop offers it.
   */
  startCall(websocketUrl: string, deviceId: string | null, journal?: JournalSpec, otherSide?: boolean): Promise<CallSession>;
  stopCall(): Promise<CallResult>;
  pauseCall(): Promise<void>;
  resumeCall(): Promise<void>;
  getAudioDevices(): Promise<AudioDevice[]>;
  /** Subscribes to the engine's call events (already checked and typed); returns the release function. */
  onCallEvent(handler: (event: CallEvent) => void): () => void;
}

// The core rejects with its error's display text; callers always get an Error whose message is it.
async function command<T>(name: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args);
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}

export const coreCallCommands: CallCommands = {
  startCall: (websocketUrl, deviceId, journal, otherSide) =>
    command<CallSession>("start_call", {
      websocketUrl,
      deviceId,
      ...(journal ? { journal } : {}),
      ...(otherSide === undefined ? {} : { otherSide }),
    }),
  stopCall: () => command<CallResult>("stop_call"),
  pauseCall: async () => {
    await command("pause_call");
  },
  resumeCall: async () => {
    await command("resume_call");
  },
  getAudioDevices: () => command<AudioDevice[]>("get_audio_devices"),
  onCallEvent: (handler) =>
    listen(CALL_EVENT_CHANNEL, (payload) => {
      const event = parseCallEvent(payload);
      if (event) handler(event);
    }),
};

const SIMPLE_TYPES = new Set(["connecting", "connected", "paused", "resumed", "stopped"]);

const finiteOr = (value: unknown, fallback: number) => (typeof value === "number" && Number.isFinite(value) ? value : fallback);

/** A payload of the `call-event` channel as a typed event, or null when it is not one we know. */
export function parseCallEvent(payload: unknown): CallEvent | null {
  if (payload === null || typeof payload !== "object") return null;
  const record = payload as Record<string, unknown>;
  const type = record.type;
  if (typeof type !== "string") return null;
  if (SIMPLE_TYPES.has(type)) return { type } as CallEvent;
  if (type === "error" || type === "journal_error") return { type, message: typeof record.message === "string" ? record.message : "" };
  if (type === "sides") return { type, ...parseSideLevels(record) };
  if (type === "other_side") {
    const change = parseOtherSideChange(record);
    return change ? { type, ...change } : null;
  }
  if (type === "transcript") {
    const segment = record.segment;
    if (segment === null || typeof segment !== "object") return null;
    const raw = segment as Record<string, unknown>;
    if (typeof raw.id !== "string" || typeof raw.text !== "string") return null;
    return {
      type,
      segment: {
        id: raw.id,
        text: raw.text,
        speaker: typeof raw.speaker === "string" ? raw.speaker : "",
        is_final: raw.is_final === true,
        confidence: finiteOr(raw.confidence, 0),
        start_time: Math.max(0, finiteOr(raw.start_time, 0)),
        end_time: Math.max(0, finiteOr(raw.end_time, 0)),
        ...(isCallSide(raw.side) ? { side: raw.side } : {}),
      },
    };
  }
  return null;
}
