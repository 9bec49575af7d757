import { startLoopbackServer, type LoopbackServer } from "../common/testing/loopback-server";
import { installFakeBridge, type FakeBridge } from "../bridge/testing/fake-bridge";
import { bearerToken } from "./bearer-token";
import { APIError } from "./api-error";
import { request } from "./client";
import { analyzeCall, deleteCall, getCall, listCalls, searchCalls } from "./calls";
import { getCalendarEvents, disconnectCalendar } from "./calendar";
import { requestCoaching, requestPrepBrief } from "./ai";
import { analyzeTrainingSession, listTrainingSessions } from "./training";
import { getUserSettings } from "./settings";
import { sendFeedback } from "./feedback";

let server: LoopbackServer;
let host: FakeBridge;

beforeAll(async () => {
  server = await startLoopbackServer();
});
afterAll(() => server.close());

beforeEach(async () => {
  server.requests.length = 0;
  server.respond(() => ({ body: {} }));
  host = installFakeBridge({ serviceUrl: `${server.url}/` });
  localStorage.clear();
  bearerToken.set("tok-1");
});
afterEach(async () => {
  bearerToken.set(null);
  host.uninstall();
});

const lastRequest = () => server.requests[server.requests.length - 1];

describe("request", () => {
  it("sends the bearer token and JSON content type on every method, body or not", async () => {
    server.respond(() => ({ body: { ok: true } }));
    await expect(request("/api/user/settings")).resolves.toEqual({ ok: true });
    await request("/api/calls/1", { method: "DELETE" });
    for (const sent of server.requests) {
      expect(sent.headers.authorization).toBe("Bearer tok-1");
      expect(sent.headers["content-type"]).toBe("application/json");
    }
    expect(server.requests.map((r) => `${r.method} ${r.url}`)).toEqual(["GET /api/user/settings", "DELETE /api/calls/1"]);
  });

  it("lets a caller header replace the default of the same name", async () => {
    await request("/api/feedback", { method: "POST", body: "x", headers: { "content-type": "text/plain" } });
    expect(lastRequest().headers["content-type"]).toBe("text/plain");
  });

  it("fails with 'Not authenticated' (401) and sends nothing without a token", async () => {
    bearerToken.set(null);
    const calls = [getUserSettings(), listCalls(), sendFeedback("general", "hi"), analyzeTrainingSession("t1")];
    for (const call of calls) {
      await expect(call).rejects.toMatchObject({ name: "APIError", message: "Not authenticated", status: 401 });
    }
    expect(server.requests).toHaveLength(0);
  });

  it.each([
    ["a JSON error text", 500, { error: "Database down" }, "Database down"],
    ["an HTML page", 502, "<html><body>Bad gateway</body></html>", "Unknown error"],
    ["an empty object", 404, {}, "Request failed: 404"],
    ["an empty error text", 400, { error: "" }, "Request failed: 400"],
    ["a non-text error", 409, { error: { code: 1 } }, "Request failed: 409"],
  ])("maps a refusal with %s", async (_case, status, body, message) => {
    server.respond(() => ({ status, body }));
    const failure = await request("/api/calls").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(APIError);
    expect(failure).toMatchObject({ message, status });
  });

  it("leaves the token alone on a 401 from the server", async () => {
    server.respond(() => ({ status: 401, body: { error: "Token expired" } }));
    await expect(request("/api/calls")).rejects.toMatchObject({ message: "Token expired", status: 401 });
    expect(bearerToken.current()).toBe("tok-1");
    expect(host.calls.some((call) => call.command === "auth_token_delete")).toBe(false);
  });

  it("fails with the parse error on a 2xx body that is not JSON", async () => {
    server.respond(() => ({ status: 200, body: "" }));
    const failure = await request("/api/calls").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(SyntaxError);
  });

  it("lets a transport failure through unwrapped", async () => {
    host.uninstall();
    host = installFakeBridge({ serviceUrl: "http://127.0.0.1:1" });
    const failure = await request("/api/calls").catch((error: unknown) => error);
    expect(failure).not.toBeInstanceOf(APIError);
    expect(failure).toBeInstanceOf(TypeError);
  });
});

describe("query strings", () => {
  it.each([
    [{ limit: 0, offset: 0 }, "/api/calls"],
    [{}, "/api/calls"],
    [{ status: "", limit: 100 }, "/api/calls?limit=100"],
    [{ offset: 20, limit: 10, status: "COMPLETED" }, "/api/calls?status=COMPLETED&limit=10&offset=20"],
  ])("listCalls(%j) requests %s", async (filters, url) => {
    await listCalls(filters);
    expect(lastRequest().url).toBe(url);
  });

  it.each([
    [() => getCalendarEvents({ days: 1, limit: 1 }), "GET /api/calendar/events?days=1&limit=1"],
    [() => getCalendarEvents({ days: 0 }), "GET /api/calendar/events"],
    [() => listTrainingSessions({ limit: 5 }), "GET /api/training?limit=5"],
    [() => disconnectCalendar("google"), "DELETE /api/calendar/disconnect?provider=google"],
    [() => getCall("c-1"), "GET /api/calls/c-1"],
    [() => deleteCall("../user/settings"), "DELETE /api/calls/..%2Fuser%2Fsettings"],
  ])("endpoint %# requests %s", async (call, line) => {
    await call();
    expect(`${lastRequest().method} ${lastRequest().url}`).toBe(line);
  });

  it("searches with the trimmed text and 20 results unless told otherwise", async () => {
    await searchCalls("  pricing  ");
    expect(JSON.parse(lastRequest().body)).toEqual({ query: "pricing", limit: 20 });
  });
});

describe("response language", () => {
  it.each([
    [null, "en"],
    ["es", "es"],
    ["fr", "en"],
  ])("call analysis with stored language %s asks for %s", async (stored, expected) => {
    if (stored) localStorage.setItem("zub_app_language", stored);
    await analyzeCall("c1");
    expect(JSON.parse(lastRequest().body)).toEqual({ responseLanguage: expected });
    await analyzeCall("c1", { advancedMode: null });
    expect(JSON.parse(lastRequest().body)).toEqual({ responseLanguage: expected, advancedMode: null });
  });

  it("keeps a language the caller gave for coaching and fills a missing one for the prep brief", async () => {
    localStorage.setItem("zub_app_language", "en");
    const coaching = { transcript: [], speakerMappings: [], goals: [], productContext: null, talkTimePercentage: 0, durationSeconds: 10 };
    await requestCoaching({ ...coaching, responseLanguage: "es" });
    expect(JSON.parse(lastRequest().body).responseLanguage).toBe("es");
    await requestPrepBrief({ productContext: { company: "A", product: "B" }, goals: ["x"] });
    expect(JSON.parse(lastRequest().body).responseLanguage).toBe("en");
  });
});
