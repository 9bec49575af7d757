// A loopback HTTP server around one SpeechService, as the local service wires it: the
// session endpoint over HTTP and the streaming endpoint over WebSocket upgrades.

import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { createSpeechService, type SpeechService, type SpeechServiceOptions } from "../speech-service.js";

export interface SpeechServer {
  service: SpeechService;
  origin: string; // http://127.0.0.1:<port>
  /** POST /api/transcription/session with the body and query given. */
  requestSession(body: unknown, query?: Record<string, string>, userId?: string): Promise<{ status: number; body: any }>;
  close(): Promise<void>;
}

export async function startSpeechServer(options: Partial<SpeechServiceOptions> = {}): Promise<SpeechServer> {
  const service = createSpeechService({ signingSecret: "test-signing-secret", logger: quietLogger, ...options });
  const server: Server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://127.0.0.1");
    if (request.method !== "POST" || url.pathname !== "/api/transcription/session") {
      response.writeHead(404).end();
      return;
    }
    let text = "";
    request.setEncoding("utf8");
    request.on("data", (piece: string) => (text += piece));
    request.on("end", () => {
      let body: unknown;
      try {
        body = JSON.parse(text);
      } catch {
        body = undefined;
      }
      const { port } = server.address() as AddressInfo;
      const answer = service.createSession({
        body,
        query: Object.fromEntries(url.searchParams),
        publicOrigin: `ws://127.0.0.1:${port}`,
        // Stands in for the signed-in user the local service would pass.
        userId: request.headers["x-test-user"] as string | undefined,
      });
      response.writeHead(answer.status, { "Content-Type": "application/json" }).end(JSON.stringify(answer.body));
    });
  });
  server.on("upgrade", (request, socket, head) => {
    if (!service.handleUpgrade(request, socket, head)) socket.destroy();
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

  return {
    service,
    origin,
    async requestSession(body, query = {}, userId) {
      const url = new URL("/api/transcription/session", origin);
      for (const [key, value] of Object.entries(query)) url.searchParams.set(key, value);
      const response = await fetch(url, {
        method: "POST",
        headers: { "Content-Type": "application/json", ...(userId ? { "X-Test-User": userId } : {}) },
        body: JSON.stringify(body),
      });
      return { status: response.status, body: await response.json() };
    },
    async close() {
      await service.close();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

const quietLogger = { info() {}, warn() {}, error() {} };
