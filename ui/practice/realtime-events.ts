// The JSON events on the realtime model's "oai-events" channel: the one the engine sends to set
// the buyer up, and a reader that turns incoming text into the few events the engine acts on.

export const REALTIME_MODEL = "gpt-4o-realtime-preview-2024-12-17";
export const EVENTS_CHANNEL = "oai-events";

export function sessionUpdate(instructions: string) {
  return {
    type: "session.update",
    session: {
      modalities: ["text", "audio"],
      instructions,
      voice: "alloy",
      input_audio_transcription: { model: "whisper-1" },
      turn_detection: { type: "server_vad", threshold: 0.5, prefix_padding_ms: 300, silence_duration_ms: 800 },
    },
  };
}

export const RESPONSE_CREATE = { type: "response.create" };

export type RealtimeEvent =
  | { kind: "session-updated" }
  | { kind: "transcript"; speaker: "user" | "ai"; text: string }
  | { kind: "error"; message: string; event: unknown }
  | { kind: "other" }
  /** A message the engine cannot use; `reason` says why, for the log. */
  | { kind: "malformed"; reason: string };

const TRANSCRIPT_EVENTS: Record<string, "user" | "ai"> = {
  "conversation.item.input_audio_transcription.completed": "user",
  "response.audio_transcript.done": "ai",
};

export function readRealtimeEvent(data: unknown): RealtimeEvent {
  if (typeof data !== "string") return { kind: "malformed", reason: "not text" };
  let event: unknown;
  try {
    event = JSON.parse(data);
  } catch {
    return { kind: "malformed", reason: "not JSON" };
  }
  if (event === null || typeof event !== "object" || Array.isArray(event)) return { kind: "malformed", reason: "not an object" };
  const { type } = event as { type?: unknown };
  if (typeof type !== "string") return { kind: "malformed", reason: "no type" };
  if (type === "session.updated") return { kind: "session-updated" };
  if (Object.hasOwn(TRANSCRIPT_EVENTS, type)) {
    const { transcript } = event as { transcript?: unknown };
    if (typeof transcript !== "string") return { kind: "malformed", reason: `${type} without a text transcript` };
    return { kind: "transcript", speaker: TRANSCRIPT_EVENTS[type], text: transcript };
  }
  if (type === "error") {
    const { error } = event as { error?: unknown };
    if (error === null || typeof error !== "object") return { kind: "malformed", reason: "error without an error object" };
    const { message } = error as { message?: unknown };
    return { kind: "error", message: typeof message === "string" && message !== "" ? message : "Unknown error", event };
  }
  return { kind: "other" };
}
