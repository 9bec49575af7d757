// A WebSocket relay on loopback between the app and the speech service that notes every
// message passing through it: the audio the app sends (with its loudness) and the results
// the service answers. The app is handed the streaming URL with the tap's origin; the tap
// opens the same path and query (the signed permission) on the service, and mirrors a refused
// handshake, a close and a dropped connection, so the app meets the service as it is.
//
//   const tap = await startStreamTap(service.url);
//   invoke("start_call", { websocketUrl: tap.through(websocketUrl) });

import { createServer, type IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocket, WebSocketServer, type RawData } from "ws";
import { peakLevel, readEventStreamFrame } from "./event-stream-frame.ts";

export type TapMessage =
  | { direction: "up"; kind: "audio"; at: number; connection: number; pcm: Buffer; peak: number }
  | { direction: "down"; kind: "result"; at: number; connection: number; text: string; isFinal: boolean; resultId: string }
  | { direction: "down"; kind: "text"; at: number; connection: number; text: string }
  | { direction: "up" | "down"; kind: "other"; at: number; connection: number; bytes: number };

export interface StreamTap {
  // The streaming URL with its origin replaced by the tap's.
  through(websocketUrl: string): string;
  readonly messages: TapMessage[];
  // Resolves with the first message from index `from` on that matches, as soon as it passes.
  waitFor(matches: (message: TapMessage) => boolean, what: string, options?: { from?: number; timeoutMs?: number }): Promise<TapMessage>;
  // Cuts every open connection to the app at once, as a network that goes away does.
  dropConnections(): void;
  close(): Promise<void>;
}

interface TranscriptPayload {
  Transcript?: { Results?: { ResultId?: string; IsPartial?: boolean; Alternatives?: { Transcript?: string }[] }[] };
}

export async function startStreamTap(serviceUrl: string): Promise<StreamTap> {
  const upstreamOrigin = serviceUrl.replace(/^http/, "ws");
  const messages: TapMessage[] = [];
  const waiters = new Set<() => void>();
  const sockets = new Set<WebSocket>();
  const appSockets = new Set<WebSocket>();
  const server = createServer((_, response) => response.writeHead(426).end());
  const relay = new WebSocketServer({ noServer: true, maxPayload: 1 << 22 });
  let connections = 0;

  const note = (message: TapMessage) => {
    messages.push(message);
    for (const wake of [...waiters]) wake();
  };

  const describeUp = (data: Buffer, connection: number): TapMessage => {
    const frame = readEventStreamFrame(data);
    const at = Date.now();
    if (frame?.headers[":event-type"] === "AudioEvent") {
      return { direction: "up", kind: "audio", at, connection, pcm: frame.payload, peak: peakLevel(frame.payload) };
    }
    return { direction: "up", kind: "other", at, connection, bytes: data.length };
  };

  const describeDown = (data: Buffer, isBinary: boolean, connection: number): TapMessage[] => {
    const at = Date.now();
    if (!isBinary) return [{ direction: "down", kind: "text", at, connection, text: data.toString("utf8") }];
    const frame = readEventStreamFrame(data);
    if (frame?.headers[":event-type"] !== "TranscriptEvent") return [{ direction: "down", kind: "other", at, connection, bytes: data.length }];
    const payload = JSON.parse(frame.payload.toString("utf8")) as TranscriptPayload;
    return (payload.Transcript?.Results ?? []).map((result) => ({
      direction: "down",
      kind: "result",
      at,
      connection,
      text: result.Alternatives?.[0]?.Transcript ?? "",
      isFinal: result.IsPartial === false,
      resultId: result.ResultId ?? "",
    }));
  };

  server.on("upgrade", (request: IncomingMessage, socket: Duplex, head: Buffer) => {
    const connection = ++connections;
    // The service decides first; only a connection it accepts is accepted from the app.
    const upstream = new WebSocket(`${upstreamOrigin}${request.url ?? "/"}`, { perMessageDeflate: false });
    sockets.add(upstream);
    let app: WebSocket | undefined;
    // What the service says before the app's side is set up waits here (a fault at 0 s does).
    const early: (() => void)[] = [];
    const toApp = (action: (app: WebSocket) => void) => (app ? action(app) : early.push(() => action(app!)));

    upstream.once("unexpected-response", (_, response) => {
      socket.end(`HTTP/1.1 ${response.statusCode} ${response.statusMessage}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
      upstream.terminate();
    });
    upstream.on("error", () => (app ? app.terminate() : socket.destroy()));
    upstream.on("message", (data: RawData, isBinary) => {
      const bytes = data as Buffer;
      for (const message of describeDown(bytes, isBinary, connection)) note(message);
      toApp((peer) => peer.send(bytes, { binary: isBinary }));
    });
    // A close from one side is passed on with its code; a dropped connection is dropped.
    upstream.on("close", (code, reason) => toApp((peer) => (sendableCode(code) ? peer.close(code, reason) : peer.terminate())));
    upstream.once("open", () => {
      relay.handleUpgrade(request, socket, head, (accepted) => {
        app = accepted;
        sockets.add(accepted);
        appSockets.add(accepted);
        accepted.on("message", (data: RawData, isBinary) => {
          const bytes = data as Buffer;
          note(describeUp(bytes, connection));
          if (upstream.readyState === WebSocket.OPEN) upstream.send(bytes, { binary: isBinary });
        });
        accepted.on("close", (code, reason) => (sendableCode(code) ? upstream.close(code, reason) : upstream.terminate()));
        accepted.on("error", () => upstream.terminate());
        for (const action of early.splice(0)) action();
      });
    });
  });

  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const origin = `ws://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;

  return {
    messages,
    through(websocketUrl) {
      const url = new URL(websocketUrl);
      return `${origin}${url.pathname}${url.search}`;
    },
    waitFor(matches, what, options = {}) {
      const timeoutMs = options.timeoutMs ?? 20_000;
      return new Promise((resolve, reject) => {
        let index = options.from ?? 0;
        const check = () => {
          for (; index < messages.length; index++) {
            if (matches(messages[index])) {
              waiters.delete(check);
              clearTimeout(timer);
              resolve(messages[index]);
              return;
            }
          }
        };
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error(`Timed out after ${timeoutMs} ms waiting for ${what} on the speech stream`));
        }, timeoutMs);
        waiters.add(check);
        check();
      });
    },
    dropConnections() {
      for (const socket of appSockets) socket.terminate();
      appSockets.clear();
    },
    async close() {
      for (const socket of sockets) socket.terminate();
      await new Promise<void>((resolve) => relay.close(() => resolve()));
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

// 1005 (no code) and 1006 (abnormal) describe a close but may not be sent in one.
function sendableCode(code: number): boolean {
  return code >= 1000 && code <= 4999 && code !== 1005 && code !== 1006 && code !== 1015;
}
