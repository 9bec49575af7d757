// A real HTTP server on a free loopback port for tests: each test says how to answer and
// reads back what the UI sent.
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";

export interface RecordedRequest {
  method: string;
  url: string;
  headers: IncomingMessage["headers"];
  body: string;
}

export interface Reply {
  status?: number;
  body?: string | object;
  contentType?: string;
  /** Sent one after another instead of `body`, to test readers of streamed answers. */
  chunks?: Uint8Array[];
}

export type Responder = (request: RecordedRequest) => Reply | Promise<Reply>;

export interface LoopbackServer {
  url: string;
  requests: RecordedRequest[];
  respond(responder: Responder): void;
  close(): Promise<void>;
}

export async function startLoopbackServer(): Promise<LoopbackServer> {
  let responder: Responder = () => ({ status: 200, body: {} });
  const requests: RecordedRequest[] = [];

  const server: Server = createServer((incoming, outgoing) => {
    const chunks: Buffer[] = [];
    incoming.on("data", (chunk: Buffer) => chunks.push(chunk));
    incoming.on("end", async () => {
      const recorded: RecordedRequest = {
        method: incoming.method ?? "GET",
        url: incoming.url ?? "/",
        headers: incoming.headers,
        body: Buffer.concat(chunks).toString("utf8"),
      };
      requests.push(recorded);
      const reply = await responder(recorded);
      if (reply.chunks) {
        outgoing.writeHead(reply.status ?? 200, { "Content-Type": reply.contentType ?? "text/plain; charset=utf-8" });
        for (const chunk of reply.chunks) {
          outgoing.write(chunk);
          await new Promise((resolve) => setImmediate(resolve));
        }
        outgoing.end();
        return;
      }
      const body = typeof reply.body === "string" ? reply.body : JSON.stringify(reply.body ?? {});
      outgoing.writeHead(reply.status ?? 200, {
        "Content-Type": reply.contentType ?? (typeof reply.body === "string" ? "text/html" : "application/json"),
      });
      outgoing.end(body);
    });
  });

  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    respond(next) {
      responder = next;
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
