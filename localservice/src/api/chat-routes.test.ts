// The assistant chat streams plain text in pieces, multi-byte characters split across pieces.
import { connect } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
let callId: string;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
  const { body } = await ana.api("POST", "/api/calls", { title: "Acme", startedAt: "2026-03-01T10:00:00.000Z", goals: [] });
  callId = body.call.id;
  await ana.api("PATCH", `/api/calls/${callId}`, {
    transcript: [
      { speaker: "spk_1", text: "It is too expensive for us.", timestamp: 0 },
      { speaker: "spk_1", text: "I need to check with my CFO.", timestamp: 1000 },
    ],
  });
});
afterAll(() => t.close());

const ask = (user: SignedInUser, body: unknown) =>
  fetch(`${t.base}/api/chat`, { method: "POST", headers: { "Content-Type": "application/json", Authorization: `Bearer ${user.token}` }, body: JSON.stringify(body) });

const question = (text: string) => ({ id: "user-1", role: "user", parts: [{ type: "text", text }], createdAt: new Date().toISOString() });

describe("POST /api/chat", () => {
  it("streams the answer in several pieces that decode to Markdown-lite text", async () => {
    const body = { messages: [question("What objections came up and how were they handled?")], mode: "call", callId, format: "text" };
    const { head, chunks } = await postRaw("/api/chat", ana.token, body);
    expect(head).toMatch(/^HTTP\/1.1 200/);
    expect(head).toMatch(/content-type: text\/plain; charset=utf-8/i);
    // Each write is one HTTP chunk on the wire, whatever the reader's timing.
    expect(chunks.length).toBeGreaterThan(2);
    const decoder = new TextDecoder("utf-8", { fatal: true });
    const endsMidCharacter = (chunk: Buffer) => {
      try {
        decoder.decode(chunk);
        return false;
      } catch {
        return true;
      }
    };
    expect(chunks.some(endsMidCharacter)).toBe(true);
    const text = Buffer.concat(chunks).toString("utf8");
    expect(text).toMatch(/^## Objections — 1 in this call/);
    expect(text).toContain('- "It is too expensive for us."');
  });

  it("answers in dashboard mode from all of the user's calls, in Spanish when asked in Spanish", async () => {
    const res = await ask(ana, { messages: [question("¿Cuáles son las objeciones principales?")], mode: "dashboard", format: "text" });
    const text = await res.text();
    expect(text).toMatch(/^## Objeciones — 1 en tus 1 llamadas/);
    expect(text).toContain("(Acme)");
  });

  it("refuses another user's call with 404", async () => {
    const bo = await t.signIn();
    const res = await ask(bo, { messages: [question("Summary?")], mode: "call", callId, format: "text" });
    expect(res.status).toBe(404);
  });

  it.each([
    ["no messages", { messages: [], mode: "dashboard" }],
    ["an unknown mode", { messages: [question("hi")], mode: "everything" }],
    ["a call chat without callId", { messages: [question("hi")], mode: "call" }],
    ["an assistant message last", { messages: [{ role: "assistant", parts: [{ type: "text", text: "hi" }] }], mode: "dashboard" }],
  ])("refuses %s with 400", async (_name, body) => {
    const res = await ask(ana, body);
    expect(res.status).toBe(400);
    expect((await res.json()).error).toMatch(/^Invalid/);
  });
});

/** Sends a request over a raw socket and splits the chunked answer into its HTTP chunks. */
async function postRaw(path: string, token: string, body: unknown): Promise<{ head: string; chunks: Buffer[] }> {
  const url = new URL(t.base);
  const payload = JSON.stringify(body);
  const socket = connect(Number(url.port), url.hostname);
  socket.write(
    `POST ${path} HTTP/1.1\r\nHost: ${url.host}\r\nAuthorization: Bearer ${token}\r\nContent-Type: application/json\r\n` +
      `Content-Length: ${Buffer.byteLength(payload)}\r\nConnection: close\r\n\r\n${payload}`,
  );
  const parts: Buffer[] = [];
  for await (const part of socket) parts.push(part as Buffer);
  const raw = Buffer.concat(parts);
  const split = raw.indexOf("\r\n\r\n");
  const head = raw.subarray(0, split).toString();
  const chunks: Buffer[] = [];
  let at = split + 4;
  for (;;) {
    const lineEnd = raw.indexOf("\r\n", at);
    const size = parseInt(raw.subarray(at, lineEnd).toString(), 16);
    if (!size) break;
    chunks.push(raw.subarray(lineEnd + 2, lineEnd + 2 + size));
    at = lineEnd + 2 + size + 2;
  }
  return { head, chunks };
}
