// The binary framing of the streaming speech protocol: audio events arrive from the app,
// transcript and exception events go back, each one event stream message per WebSocket
// frame. The codec checks both CRCs, so a damaged frame fails here.

import { EventStreamCodec, type Message, type MessageHeaders } from "@smithy/eventstream-codec";
import { fromUtf8, toUtf8 } from "@smithy/util-utf8";

const codec = new EventStreamCodec(toUtf8, fromUtf8);

const AUDIO_EVENT_HEADERS = {
  ":message-type": "event",
  ":event-type": "AudioEvent",
  ":content-type": "application/octet-stream",
} as const;

export type AudioEventResult = { ok: true; pcm: Uint8Array } | { ok: false; reason: string };

/** Reads one audio event; the reason of a refusal is written for the client to read. */
export function decodeAudioEvent(frame: Uint8Array): AudioEventResult {
  let message: Message;
  try {
    message = codec.decode(frame);
  } catch (error) {
    return { ok: false, reason: `Malformed event stream message: ${(error as Error).message}` };
  }
  for (const [name, expected] of Object.entries(AUDIO_EVENT_HEADERS)) {
    const header = message.headers[name];
    if (header === undefined) {
      return { ok: false, reason: `Audio event is missing the ${name} header` };
    }
    if (header.type !== "string" || header.value !== expected) {
      return { ok: false, reason: `Audio event header ${name} must be "${expected}"` };
    }
  }
  return { ok: true, pcm: message.body };
}

/** Frames audio the way the app does; the tests and the benchmark speak through it. */
export function encodeAudioEvent(pcm: Uint8Array): Uint8Array {
  return codec.encode({ headers: stringHeaders(AUDIO_EVENT_HEADERS), body: pcm });
}

export function encodeTranscriptEvent(event: unknown): Uint8Array {
  return codec.encode({
    headers: stringHeaders({
      ":message-type": "event",
      ":event-type": "TranscriptEvent",
      ":content-type": "application/json",
    }),
    body: fromUtf8(JSON.stringify(event)),
  });
}

export type ExceptionType = "BadRequestException" | "InternalFailureException" | "LimitExceededException";

/** The service's own failures travel as exception messages with a JSON `Message`. */
export function encodeException(type: ExceptionType, message: string): Uint8Array {
  return codec.encode({
    headers: stringHeaders({
      ":message-type": "exception",
      ":exception-type": type,
      ":content-type": "application/json",
    }),
    body: fromUtf8(JSON.stringify({ Message: message })),
  });
}

export interface DecodedMessage {
  headers: Record<string, string>;
  body: Uint8Array;
}

/** Decodes any message with string headers, for clients of the service (tests, benchmark). */
export function decodeMessage(frame: Uint8Array): DecodedMessage {
  const message = codec.decode(frame);
  const headers: Record<string, string> = {};
  for (const [name, header] of Object.entries(message.headers)) {
    headers[name] = String(header.value);
  }
  return { headers, body: message.body };
}

function stringHeaders(values: Record<string, string>): MessageHeaders {
  const headers: MessageHeaders = {};
  for (const [name, value] of Object.entries(values)) headers[name] = { type: "string", value };
  return headers;
}
