import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { bearerToken } from "./bearer-token";
import { requestTranscriptionSession } from "./transcription-session";
import { streamChat } from "./chat-stream";

let server: LoopbackServer;
let host: FakeBridge;
let logged: string[];

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());
beforeEach(async () => {
  server.requests.length = 0;
  host = installFakeBridge({ serviceUrl: server.url });
  bearerToken.set("tok");
  logged = [];
  const keep = (...parts: unknown[]) => void logged.push(parts.map(String).join(" "));
  vi.spyOn(console, "log").mockImplementation(keep);
  vi.spyOn(console, "error").mockImplementation(keep);
});
afterEach(async () => {
  vi.restoreAllMocks();
  bearerToken.set(null);
  host.uninstall();
});

const presigned = "wss://speech.example/stream?language-code=es-US&X-Amz-Signature=secret123";

describe("requestTranscriptionSession", () => {
  it("returns the session, falls back to the asked language and never logs the signed URL", async () => {
    server.respond(() => ({ body: { websocketUrl: presigned, provider: "aws" } }));
    await expect(requestTranscriptionSession("es-US")).resolves.toEqual({
      websocketUrl: presigned,
      provider: "aws",
      languageCode: "es-US",
    });
    expect(JSON.parse(server.requests[0].body)).toEqual({ languageCode: "es-US" });
    expect(server.requests[0].headers.authorization).toBe("Bearer tok");
    expect(logged).toContain("[Zub Auth] WebSocket URL language-code param: es-US");
    expect(logged.join("\n")).not.toContain("secret123");
  });

  it.each([
    [{ status: 403, body: { error: "Plan expired" } }, "Plan expired"],
    [{ status: 500, body: {} }, "Failed to get session"],
    [{ status: 502, body: "<html>down</html>" }, "Transcription session error:"],
    [{ status: 200, body: { websocketUrl: "not a url" } }, "Transcription session error:"],
  ])("yields no session for %j and logs why", async (reply, reason) => {
    server.respond(() => reply);
    await expect(requestTranscriptionSession("en-US")).resolves.toBeNull();
    expect(logged.find((line) => line.startsWith("[Zub Auth] Transcription session error:"))).toContain(reason);
  });

  it("sends nothing while signed out", async () => {
    bearerToken.set(null);
    await expect(requestTranscriptionSession("en-US")).resolves.toBeNull();
    expect(server.requests).toHaveLength(0);
  });
});

describe("streamChat", () => {
  it("sends the conversation and builds the reply piece by piece, keeping split characters whole", async () => {
    const reply = new TextEncoder().encode("Sí, el presupuesto es 5 000 €.");
    const euro = reply.length - 4; // "€" is three bytes; split it across two pieces
    server.respond(() => ({ chunks: [reply.slice(0, 3), reply.slice(3, euro + 1), reply.slice(euro + 1)] }));
    const seen: string[] = [];
    const text = await streamChat({
      messages: [
        { id: "user-1", role: "user", content: "Budget?" },
        { id: "assistant-1", role: "assistant", content: "Let me check." },
        { id: "user-2", role: "user", content: "And now?" },
      ],
      mode: "call",
      callId: "c-9",
      onText: (soFar) => seen.push(soFar),
    });
    expect(text).toBe("Sí, el presupuesto es 5 000 €.");
    expect(seen.at(-1)).toBe(text);
    expect(seen.every((piece) => !piece.includes("\uFFFD"))).toBe(true);
    const sent = JSON.parse(server.requests[0].body);
    expect(sent).toMatchObject({ mode: "call", callId: "c-9", format: "text" });
    expect(sent.messages[1]).toEqual({
      id: "assistant-1",
      role: "assistant",
      parts: [{ type: "text", text: "Let me check." }],
      createdAt: expect.stringMatching(/Z$/),
    });
  });

  it("leaves callId out on the dashboard and reports a refusal by status", async () => {
    server.respond(() => ({ status: 503, body: { error: "busy" } }));
    await expect(streamChat({ messages: [], mode: "dashboard", callId: "x", onText: () => {} })).rejects.toThrow(
      "Chat request failed: 503",
    );
    expect(JSON.parse(server.requests[0].body)).not.toHaveProperty("callId");
  });

  it("fails with 'Not authenticated' while signed out", async () => {
    bearerToken.set(null);
    await expect(streamChat({ messages: [], mode: "dashboard", onText: () => {} })).rejects.toThrow("Not authenticated");
    expect(server.requests).toHaveLength(0);
  });
});
