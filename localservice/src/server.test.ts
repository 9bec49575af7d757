// The transport rules every endpoint shares: CORS, error bodies, size limits and bearer tokens.
import { connect } from "node:net";
import { once } from "node:events";
import WebSocket from "ws";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { rawHttp, startTestService, type SignedInUser, type TestService } from "./test-support/test-service.js";
import { MAX_BODY_BYTES } from "./config.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

// Every endpoint that needs a signed-in user, with a body that would otherwise be valid.
const AUTHENTICATED: Array<[string, string, unknown?]> = [
  ["POST", "/api/auth/validate"],
  ["POST", "/api/transcription/session", { languageCode: "en-US" }],
  ["POST", "/api/chat", { messages: [{ role: "user", parts: [{ type: "text", text: "hi" }] }], mode: "dashboard", format: "text" }],
  ["POST", "/api/calls", { title: "New Call", startedAt: "2026-01-01T10:00:00.000Z", goals: [] }],
  ["GET", "/api/calls"],
  ["POST", "/api/calls/search", { query: "budget" }],
  ["GET", "/api/calls/some-id"],
  ["PATCH", "/api/calls/some-id", { title: "x" }],
  ["DELETE", "/api/calls/some-id"],
  ["POST", "/api/calls/some-id/analyze", { responseLanguage: "en" }],
  ["POST", "/api/ai/coaching", { transcript: [] }],
  ["POST", "/api/ai/insights", { recentTranscript: [] }],
  ["POST", "/api/ai/identify-speakers", { transcript: [] }],
  ["POST", "/api/ai/prep-brief", { productContext: { company: "A", product: "B" } }],
  ["GET", "/api/user/settings"],
  ["PATCH", "/api/user/settings", { defaultGoals: [] }],
  ["POST", "/api/ai/improve-prompt", { text: "x", type: "system_prompt" }],
  ["POST", "/api/feedback", { category: "bug", message: "x" }],
  ["POST", "/api/calendar/connect", { provider: "google" }],
  ["GET", "/api/calendar/status"],
  ["GET", "/api/calendar/events"],
  ["DELETE", "/api/calendar/disconnect?provider=google"],
  ["POST", "/api/training/session", { scenario: { type: "skeptical", difficulty: "easy" } }],
  ["PATCH", "/api/training/some-id", { duration: 3 }],
  ["POST", "/api/training/some-id/analyze", { responseLanguage: "en" }],
  ["GET", "/api/training"],
  ["GET", "/api/training/some-id"],
  ["GET", "/api/training/progress"],
];

describe("bearer tokens", () => {
  it.each(AUTHENTICATED)("%s %s refuses a missing token with 401 and an error text", async (method, path, body) => {
    const res = await t.request(method, path, body);
    expect(res.status).toBe(401);
    expect(res.body.error).toMatch(/sign in/i);
  });

  it.each(AUTHENTICATED)("%s %s refuses an unknown token with 401", async (method, path, body) => {
    const res = await t.request(method, path, body, { Authorization: "Bearer not-a-token" });
    expect(res.status).toBe(401);
  });

  it("refuses a token sent without the Bearer scheme", async () => {
    const res = await t.request("GET", "/api/user/settings", undefined, { Authorization: ana.token });
    expect(res.status).toBe(401);
  });
});

describe("CORS", () => {
  it("answers the app's preflight with the allowed headers", async () => {
    const res = await fetch(`${t.base}/api/calls`, {
      method: "OPTIONS",
      headers: { Origin: "app://localhost", "Access-Control-Request-Method": "PATCH", "Access-Control-Request-Headers": "authorization,content-type" },
    });
    expect(res.status).toBe(204);
    expect(res.headers.get("access-control-allow-origin")).toBe("app://localhost");
    expect(res.headers.get("access-control-allow-headers")).toMatch(/Authorization/);
    expect(res.headers.get("access-control-allow-headers")).toMatch(/Content-Type/);
    expect(res.headers.get("access-control-allow-methods")).toMatch(/PATCH/);
  });

  it("allows the app's origin on real requests, also on errors", async () => {
    const res = await t.request("GET", "/api/calls", undefined, { Origin: "app://localhost" });
    expect(res.status).toBe(401);
    expect(res.headers.get("access-control-allow-origin")).toBe("app://localhost");
  });

  it("gives other origins no CORS grant", async () => {
    const res = await ana.api("GET", "/api/calls", undefined, { Origin: "https://evil.example" });
    expect(res.headers.get("access-control-allow-origin")).toBeNull();
  });
});

describe("the Host a request names", () => {
  // A web page whose domain was rebound to 127.0.0.1 reaches the service under its own name.
  const get = (hostLine: string) =>
    rawHttp(t.service.port, `GET /api/user/settings HTTP/1.1\r\n${hostLine}Authorization: Bearer ${ana.token}\r\nConnection: close\r\n\r\n`);

  it.each([
    ["a rebound domain", (port: number) => `Host: evil.example:${port}\r\n`],
    ["the loopback address on another port", () => "Host: 127.0.0.1:1\r\n"],
    ["the loopback address without the port", () => "Host: 127.0.0.1\r\n"],
    ["the IPv6 loopback", (port: number) => `Host: [::1]:${port}\r\n`],
  ])("refuses %s with 421 and reads nothing", async (_name, host) => {
    const res = await get(host(t.service.port));
    expect(res.status).toBe(421);
    expect(JSON.parse(res.body).error).toMatch(/own address/);
  });

  it("refuses an HTTP/1.0 request without a Host", async () => {
    const res = await rawHttp(t.service.port, `GET /api/user/settings HTTP/1.0\r\nAuthorization: Bearer ${ana.token}\r\n\r\n`);
    expect(res.status).toBe(421);
  });

  it.each(["127.0.0.1", "localhost", "LocalHost"])("serves the name %s with the service's port", async (name) => {
    expect((await get(`Host: ${name}:${t.service.port}\r\n`)).status).toBe(200);
  });

  it("refuses a WebSocket upgrade under a foreign name before the speech endpoint sees it", async () => {
    const session = await ana.api("POST", "/api/transcription/session", { languageCode: "en-US" });
    const target = new URL(session.body.websocketUrl);
    const res = await rawHttp(
      t.service.port,
      `GET ${target.pathname}${target.search} HTTP/1.1\r\nHost: evil.example:${t.service.port}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n` +
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
    );
    expect(res.status).toBe(421);
  });
});

describe("errors", () => {
  it("answers unknown paths with 404 and a JSON error", async () => {
    const res = await ana.api("GET", "/api/nothing-here");
    expect(res.status).toBe(404);
    expect(res.body.error).toContain("/api/nothing-here");
  });

  it("answers a known path with the wrong method with 405", async () => {
    const res = await ana.api("PUT", "/api/user/settings", {});
    expect(res.status).toBe(405);
  });

  it("refuses a body that is not JSON with 400", async () => {
    const res = await ana.api("POST", "/api/calls", "{not json");
    expect(res.status).toBe(400);
    expect(res.body.error).toMatch(/not valid JSON/);
  });

  it.each([
    ["nested 5,000 levels deep", "[".repeat(5000) + "]".repeat(5000), /more than 64 levels deep/],
    ["nested inside a record", JSON.stringify({ title: "x", startedAt: "2026-01-01T10:00:00.000Z", goals: [], extra: JSON.parse("[".repeat(70) + "]".repeat(70)) }), /levels deep/],
  ])("refuses a body %s with 400", async (_name, body, message) => {
    const res = await ana.api("POST", "/api/calls", body);
    expect(res.status).toBe(400);
    expect(res.body.error).toMatch(message);
  });

  it("keeps brackets inside strings out of the nesting count", async () => {
    const bo = await t.signIn();
    const res = await bo.api("POST", "/api/calls", { title: "[".repeat(100) + "{\"", startedAt: "2026-01-01T10:00:00.000Z", goals: [] });
    expect(res.status).toBe(201);
  });

  it.each(["//evil.example/api/calls", "http://evil.example/api/calls", "/%", "*"])("answers the request target %s with 400 or 404, never 500", async (target) => {
    const res = await rawHttp(t.service.port, `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${t.service.port}\r\nConnection: close\r\n\r\n`);
    expect([400, 404]).toContain(res.status);
  });

  it.each([
    ["text/plain", '{"title":"x"}'],
    ["application/x-www-form-urlencoded", "title=x"],
    ["application/jsonp", '{"title":"x"}'],
  ])("answers a JSON endpoint's %s body with 415", async (contentType, body) => {
    const res = await ana.api("POST", "/api/calls", body, { "Content-Type": contentType });
    expect(res.status).toBe(415);
    expect(res.body.error).toMatch(/application\/json/);
  });

  // The declared length alone decides: the service never waits for a body it would refuse.
  it.each(["POST /api/auth/validate", "POST /api/calls", "POST /desktop-auth"])("refuses %s declaring a body over the limit with 413 before reading it", async (line) => {
    const res = await rawHttp(
      t.service.port,
      `${line} HTTP/1.1\r\nHost: 127.0.0.1:${t.service.port}\r\nContent-Type: application/json\r\nContent-Length: ${MAX_BODY_BYTES + 1}\r\n\r\n`,
    );
    expect(res.status).toBe(413);
  });

  it("refuses a body over the size limit with 413 and stores nothing", async () => {
    const huge = { title: "x".repeat(5 * 1024 * 1024), startedAt: "2026-01-01T10:00:00.000Z", goals: [] };
    const res = await ana.api("POST", "/api/calls", huge);
    expect(res.status).toBe(413);
    expect(res.body.error).toMatch(/larger than/);
    expect((await ana.api("GET", "/api/calls")).body.calls).toEqual([]);
  });
});

describe("the log", () => {
  it("names an upload the client cut off as such, and an unexpected failure with its stack", async () => {
    const lines: string[] = [];
    const s = await startTestService({
      log: (line) => lines.push(line),
      createSpeech: () => ({
        createSession: () => {
          throw new Error("speech exploded");
        },
        handleUpgrade: () => false,
        close: async () => {},
      }),
    });
    try {
      const user = await s.signIn();
      const { connect } = await import("node:net");
      const socket = connect(s.service.port, "127.0.0.1", () => {
        socket.write(
          `POST /api/calls HTTP/1.1\r\nHost: 127.0.0.1:${s.service.port}\r\nAuthorization: Bearer ${user.token}\r\n` +
            "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"title\":",
        );
        setImmediate(() => socket.destroy());
      });
      await expect.poll(() => lines.find((l) => l.includes("upload cut off"))).toMatch(/^POST \/api\/calls: upload cut off/);

      const res = await user.api("POST", "/api/transcription/session", { languageCode: "en-US" });
      expect(res.status).toBe(500);
      const failure = lines.find((l) => l.startsWith("Unexpected failure"))!;
      expect(failure).toContain("speech exploded");
      expect(failure).toMatch(/\n\s+at /);
      expect(lines.filter((l) => l.startsWith("Unexpected failure"))).toHaveLength(1);
    } finally {
      await s.close();
    }
  });
});

describe("speech wiring", () => {
  it("hands authenticated session requests to the speech service with the query untouched", async () => {
    const seen: unknown[] = [];
    let upgrades = 0;
    const s = await startTestService({
      createSpeech: () => ({
        createSession: (request) => {
          seen.push(request);
          return { status: 200, body: { websocketUrl: `${request.publicOrigin}/speech?x=1`, provider: "local", languageCode: "en-US" } };
        },
        handleUpgrade: () => {
          upgrades++;
          return false;
        },
        close: async () => {},
      }),
    });
    try {
      const user = await s.signIn();
      const res = await user.api("POST", "/api/transcription/session?fault=close&faultAfter=2", { languageCode: "es-US" });
      expect(res.status).toBe(200);
      expect(res.body.websocketUrl).toBe(`ws://127.0.0.1:${s.service.port}/speech?x=1`);
      expect(seen).toEqual([
        { body: { languageCode: "es-US" }, query: { fault: "close", faultAfter: "2" }, publicOrigin: `ws://127.0.0.1:${s.service.port}`, userId: user.user.id },
      ]);
      // An upgrade the speech service does not take is refused by closing the socket.
      const socket = connect(s.service.port, "127.0.0.1");
      socket.write(`GET /elsewhere HTTP/1.1\r\nHost: 127.0.0.1:${s.service.port}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n`);
      let answered = "";
      socket.on("data", (d) => (answered += d));
      await once(socket, "close");
      expect(answered).toBe("");
      expect(upgrades).toBe(1);
    } finally {
      await s.close();
    }
  });
});

describe("streaming speech through the service", () => {
  // Needs the recogniser helper (make speech-build, which localservice-test runs first).
  it("issues a streaming URL on this server that the speech endpoint accepts, and refuses it tampered", async () => {
    const session = await ana.api("POST", "/api/transcription/session", { languageCode: "en-US" });
    expect(session.status).toBe(200);
    const url = new URL(session.body.websocketUrl);
    expect(url.origin).toBe(`ws://127.0.0.1:${t.service.port}`);
    expect(url.searchParams.get("language-code")).toBe("en-US");

    const opened = await handshake(session.body.websocketUrl);
    expect(opened).toBe("open");
    url.searchParams.set("language-code", "es-US");
    expect(await handshake(url.toString())).toBe(403);
  });
});

function handshake(url: string): Promise<"open" | number> {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url);
    socket.on("open", () => {
      socket.close();
      resolve("open");
    });
    socket.on("unexpected-response", (_request, response) => resolve(response.statusCode ?? 0));
    socket.on("error", reject);
  });
}
