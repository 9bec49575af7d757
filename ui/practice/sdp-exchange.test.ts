// The offer/answer exchange against a real HTTP server on loopback: an answer, a refusal,
// and a service that never answers.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterEach, expect, it } from "vitest";
import { exchangeSdp } from "./sdp-exchange";

let server: Server | null = null;
const hanging: ServerResponse[] = [];

async function serve(handler: (req: IncomingMessage, res: ServerResponse) => void): Promise<string> {
  server = createServer(handler);
  await new Promise<void>((resolve) => server!.listen(0, "127.0.0.1", resolve));
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}/v1/realtime`;
}

afterEach(async () => {
  for (const res of hanging.splice(0)) res.destroy();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  server = null;
});

type Case = { name: string; handler: (req: IncomingMessage, res: ServerResponse) => void; outcome: RegExp | string; timeoutMs?: number };
const cases: Case[] = [
  {
    name: "answers with the model's description",
    handler: (req, res) => {
      const auth = req.headers.authorization;
      res.writeHead(201, { "Content-Type": "application/sdp" }).end(auth === "Bearer ek_1" ? "v=0 answer" : "wrong token");
    },
    outcome: "v=0 answer",
  },
  {
    name: "a refusal carries the status and body",
    handler: (_req, res) => res.writeHead(401).end("expired"),
    outcome: /401 - expired/,
  },
  {
    name: "a service that never answers times out with a clear message",
    handler: (_req, res) => void hanging.push(res),
    outcome: /did not answer within 1 s\. Check your connection/,
    timeoutMs: 300,
  },
];

it.each(cases)("$name", async ({ handler, outcome, timeoutMs }) => {
  const endpoint = await serve(handler);
  const result = exchangeSdp("v=0 offer", "ek_1", endpoint, timeoutMs).then(
    (answer) => answer,
    (error: Error) => error,
  );
  const settled = await result;
  if (typeof outcome === "string") expect(settled).toBe(outcome);
  else expect(settled instanceof Error ? settled.message : settled).toMatch(outcome);
});
