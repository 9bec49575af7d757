// A client of the streaming endpoint that speaks like the app: audio framed as event
// stream messages, quarter-second chunks, transcript events decoded as they arrive.

import WebSocket from "ws";
import { toUtf8 } from "@smithy/util-utf8";
import { decodeMessage, encodeAudioEvent } from "../event-stream.js";
import type { TranscriptEvent } from "../transcript-event.js";

export type Received =
  | { kind: "transcript"; at: number; event: TranscriptEvent }
  | { kind: "exception"; at: number; exceptionType: string; message: string }
  | { kind: "text"; at: number; text: string };

export const CHUNK_BYTES = 8000; // a quarter second of 16 kHz 16-bit audio, as the app sends

export class SpeechClient {
  readonly received: Received[] = [];
  readonly closed: Promise<{ code: number; reason: string }>;
  private waiters: (() => void)[] = [];

  private constructor(readonly socket: WebSocket) {
    socket.on("message", (data, isBinary) => {
      this.received.push(SpeechClient.read(data as Buffer, isBinary));
      this.wake();
    });
    this.closed = new Promise((resolve) =>
      socket.on("close", (code, reason) => {
        resolve({ code, reason: reason.toString() });
        this.wake();
      }),
    );
  }

  static connect(url: string): Promise<SpeechClient> {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(url);
      socket.once("open", () => resolve(new SpeechClient(socket)));
      socket.once("unexpected-response", (_request, response) => {
        let body = "";
        response.on("data", (piece: Buffer) => (body += piece.toString()));
        response.on("end", () => reject(new HandshakeRefused(response.statusCode ?? 0, body)));
      });
      socket.once("error", reject);
    });
  }

  /** Sends the audio in app-sized chunks; with `realTime`, paced as a microphone would. */
  async sendAudio(pcm: Buffer, options: { realTime?: boolean } = {}): Promise<void> {
    for (let offset = 0; offset < pcm.length; offset += CHUNK_BYTES) {
      this.socket.send(encodeAudioEvent(pcm.subarray(offset, offset + CHUNK_BYTES)));
      if (options.realTime) await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }

  /** An empty audio event: the service finishes the last utterance and closes. */
  endAudio(): void {
    this.socket.send(encodeAudioEvent(new Uint8Array(0)));
  }

  /** Resolves once a ping sent now is answered, i.e. everything sent before it was read. */
  roundTrip(): Promise<void> {
    return new Promise((resolve) => {
      this.socket.once("pong", () => resolve());
      this.socket.ping();
    });
  }

  transcripts(): TranscriptEvent[] {
    return this.received.flatMap((message) => (message.kind === "transcript" ? [message.event] : []));
  }

  /** Waits until a received message matches; fails if the connection closes first. */
  async waitFor(match: (message: Received) => boolean): Promise<Received> {
    for (;;) {
      const found = this.received.find(match);
      if (found) return found;
      if (this.socket.readyState === WebSocket.CLOSED) throw new Error("connection closed before the message came");
      await new Promise<void>((resolve) => this.waiters.push(resolve));
    }
  }

  close(): void {
    this.socket.terminate();
  }

  private wake(): void {
    const waiters = this.waiters;
    this.waiters = [];
    for (const wake of waiters) wake();
  }

  private static read(data: Buffer, isBinary: boolean): Received {
    const at = performance.now();
    if (!isBinary) return { kind: "text", at, text: data.toString() };
    const message = decodeMessage(data);
    const payload = JSON.parse(toUtf8(message.body));
    if (message.headers[":message-type"] === "exception") {
      return { kind: "exception", at, exceptionType: message.headers[":exception-type"] ?? "", message: payload.Message };
    }
    return { kind: "transcript", at, event: payload as TranscriptEvent };
  }
}

export class HandshakeRefused extends Error {
  constructor(
    readonly status: number,
    readonly body: string,
  ) {
    super(`handshake refused with ${status}: ${body}`);
  }
}
