// The streaming speech stand-in as the HTTP server sees it.
// The server authenticates POST /api/transcription/session and hands the request to
// createSession; WebSocket upgrades go to handleUpgrade.

import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";

export interface SessionRequest {
  body: unknown; // the JSON body as received
  query: Record<string, string | undefined>; // test switches travel here
  publicOrigin: string; // e.g. "ws://127.0.0.1:47800", where the WebSocket endpoint is reachable
}

export interface SessionResponse {
  status: number;
  body: unknown;
}

export interface SpeechService {
  createSession(request: SessionRequest): SessionResponse;
  /** Takes the upgrade when the path is the speech endpoint's; returns false otherwise. */
  handleUpgrade(request: IncomingMessage, socket: Duplex, head: Buffer): boolean;
  close(): Promise<void>;
}

export interface SpeechServiceOptions {
  signingSecret: string;
}

// TODO(issue 5): the signed streaming endpoint and the recogniser replace this stand-in.
export function createSpeechService(_options: SpeechServiceOptions): SpeechService {
  return {
    createSession: () => ({ status: 503, body: { error: "Speech service is not available yet" } }),
    handleUpgrade: () => false,
    close: async () => {},
  };
}
