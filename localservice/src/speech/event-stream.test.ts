import { EventStreamCodec, type MessageHeaders } from "@smithy/eventstream-codec";
import { fromUtf8, toUtf8 } from "@smithy/util-utf8";
import { describe, expect, it } from "vitest";
import { decodeAudioEvent, decodeMessage, encodeAudioEvent, encodeException, encodeTranscriptEvent } from "./event-stream.js";

const codec = new EventStreamCodec(toUtf8, fromUtf8);
const pcm = Uint8Array.from({ length: 8000 }, (_, i) => i % 251);

function audioMessage(headers: Record<string, string | number>): Uint8Array {
  const encoded: MessageHeaders = {};
  for (const [name, value] of Object.entries(headers)) {
    encoded[name] = typeof value === "string" ? { type: "string", value } : { type: "integer", value };
  }
  return codec.encode({ headers: encoded, body: pcm });
}

const audioHeaders = { ":message-type": "event", ":event-type": "AudioEvent", ":content-type": "application/octet-stream" };

describe("audio event decoding", () => {
  it("reads the PCM of an audio event framed as the app frames it", () => {
    const frame = encodeAudioEvent(pcm);
    // 12-byte prelude, 88 bytes of headers, 4-byte CRC: the size the app's frames have.
    expect(frame.byteLength).toBe(8104);
    expect(Buffer.from(frame.subarray(0, 8)).toString("hex")).toBe("00001fa800000058");
    const result = decodeAudioEvent(frame);
    expect(result.ok && Buffer.from(result.pcm).equals(Buffer.from(pcm))).toBe(true);
  });

  const flip = (frame: Uint8Array, at: (length: number) => number) => {
    const copy = Uint8Array.from(frame);
    copy[at(copy.length)]! ^= 0x01;
    return copy;
  };
  const broken: [string, Uint8Array, string][] = [
    ["a damaged prelude", flip(encodeAudioEvent(pcm), () => 5), "prelude checksum"],
    ["a damaged payload", flip(encodeAudioEvent(pcm), (n) => n - 100), "message checksum"],
    ["a truncated frame", encodeAudioEvent(pcm).subarray(0, 4000), "Malformed event stream message"],
    ["a frame too short for a prelude", new Uint8Array(10), "Malformed event stream message"],
    ["no :event-type", audioMessage({ ":message-type": "event", ":content-type": "application/octet-stream" }), "missing the :event-type header"],
    ["no headers at all", audioMessage({}), "missing the :message-type header"],
    ["another event type", audioMessage({ ...audioHeaders, ":event-type": "TranscriptEvent" }), ':event-type must be "AudioEvent"'],
    ["another content type", audioMessage({ ...audioHeaders, ":content-type": "audio/ogg" }), ':content-type must be "application/octet-stream"'],
    ["a header of the wrong type", audioMessage({ ...audioHeaders, ":message-type": 7 }), ':message-type must be "event"'],
  ];
  it.each(broken)("refuses %s", (_name, frame, reason) => {
    const result = decodeAudioEvent(frame);
    expect(result.ok).toBe(false);
    expect(result.ok ? "" : result.reason).toContain(reason);
  });
});

describe("messages sent to the app", () => {
  it("frames transcript events as JSON TranscriptEvent messages", () => {
    const message = decodeMessage(encodeTranscriptEvent({ Transcript: { Results: [] } }));
    expect(message.headers).toEqual({ ":message-type": "event", ":event-type": "TranscriptEvent", ":content-type": "application/json" });
    expect(JSON.parse(toUtf8(message.body))).toEqual({ Transcript: { Results: [] } });
  });

  it("frames exceptions with their type and a JSON Message, and no Transcript", () => {
    const message = decodeMessage(encodeException("BadRequestException", "Audio must be 16 kHz"));
    expect(message.headers[":message-type"]).toBe("exception");
    expect(message.headers[":exception-type"]).toBe("BadRequestException");
    expect(JSON.parse(toUtf8(message.body))).toEqual({ Message: "Audio must be 16 kHz" });
  });
});
