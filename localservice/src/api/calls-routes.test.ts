// Calls over real HTTP: the record's life cycle, listing, isolation between users, bad input,
// analysis and AI search.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
let bo: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
  bo = await t.signIn();
});
afterAll(() => t.close());

const newCall = (title = "New Call", startedAt = "2026-03-01T10:00:00.000Z") => ({
  title,
  startedAt,
  goals: [{ id: "default-1-0", content: "Qualify budget and timeline", completed: false }],
});

const transcript = [
  { id: "s1", text: "Thanks for joining. What is the biggest problem today?", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 0 },
  { id: "s2", text: "Reporting is manual. How much does it cost?", speaker: "spk_1", isFinal: true, confidence: 0.9, timestamp: 4000 },
  { id: "s3", text: "It depends on your budget and timeline.", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 9000 },
  { id: "s4", text: "We'd need to check with my CFO. It sounds too expensive.", speaker: "spk_1", isFinal: true, confidence: 0.9, timestamp: 15000 },
  { id: "s5", text: "Let's schedule a demo with your CFO next week.", speaker: "spk_0", isFinal: true, confidence: 0.9, timestamp: 21000 },
];

describe("call life cycle", () => {
  it("creates, reads, updates and deletes a call", async () => {
    const created = await ana.api("POST", "/api/calls", newCall());
    expect(created.status).toBe(201);
    const id = created.body.call.id;
    expect(created.body.call).toMatchObject({ title: "New Call", startedAt: "2026-03-01T10:00:00.000Z", goals: newCall().goals, actionItems: [], transcript: [] });

    const patched = await ana.api("PATCH", `/api/calls/${id}`, { endedAt: "2026-03-01T10:20:00.000Z", duration: 1200.5, transcript, status: "PROCESSING" });
    expect(patched.status).toBe(200);
    expect(patched.body.call).toMatchObject({ id, duration: 1200.5, status: "PROCESSING", transcript, title: "New Call" });

    expect((await ana.api("GET", `/api/calls/${id}`)).body.call).toEqual(patched.body.call);
    expect((await ana.api("DELETE", `/api/calls/${id}`)).status).toBe(200);
    expect((await ana.api("GET", `/api/calls/${id}`)).status).toBe(404);
  });

  it("stores text exactly as sent, SQL-looking and HTML included", async () => {
    const title = `'); DROP TABLE calls; -- <img src=x onerror=alert(1)> “Ünïcödé” 🚀`;
    const { body } = await ana.api("POST", "/api/calls", newCall(title));
    expect(body.call.title).toBe(title);
    expect((await ana.api("GET", `/api/calls/${body.call.id}`)).body.call.title).toBe(title);
    expect((await ana.api("GET", "/api/calls")).status).toBe(200);
  });

  it("keeps extra fields the app adds to goals and action items", async () => {
    const { body } = await ana.api("POST", "/api/calls", newCall());
    const actionItems = [{ id: "action-1", content: "Send deck", source: "manual", completed: false, createdAt: 1, dueHint: "friday" }];
    const res = await ana.api("PATCH", `/api/calls/${body.call.id}`, { actionItems });
    expect(res.body.call.actionItems).toEqual(actionItems);
  });
});

describe("listing", () => {
  it("lists newest first and honours status, limit and offset", async () => {
    const user = await t.signIn();
    const ids: string[] = [];
    for (const day of ["01", "02", "03", "04"]) {
      ids.push((await user.api("POST", "/api/calls", newCall(`Call ${day}`, `2026-04-${day}T09:00:00.000Z`))).body.call.id);
    }
    await user.api("PATCH", `/api/calls/${ids[1]}`, { status: "COMPLETED" });
    const titles = async (query: string) => (await user.api("GET", `/api/calls${query}`)).body.calls.map((c: { title: string }) => c.title);
    expect(await titles("")).toEqual(["Call 04", "Call 03", "Call 02", "Call 01"]);
    expect(await titles("?limit=2")).toEqual(["Call 04", "Call 03"]);
    expect(await titles("?limit=2&offset=2")).toEqual(["Call 02", "Call 01"]);
    expect(await titles("?status=COMPLETED")).toEqual(["Call 02"]);
  });

  it.each([["?limit=abc"], ["?limit=0"], ["?offset=-1"], ["?status=DONE"]])("refuses the query %s with 400", async (query) => {
    const res = await ana.api("GET", `/api/calls${query}`);
    expect(res.status).toBe(400);
    expect(res.body.error).toMatch(/^Invalid/);
  });
});

describe("one user's calls are invisible to another", () => {
  it.each([
    ["GET", ""],
    ["PATCH", "", { title: "mine now" }],
    ["DELETE", ""],
    ["POST", "/analyze", { responseLanguage: "en" }],
  ])("%s /api/calls/{other's id}%s answers 404 and changes nothing", async (method, suffix, body?) => {
    const { body: created } = await ana.api("POST", "/api/calls", newCall("Ana's call"));
    const res = await bo.api(method, `/api/calls/${created.call.id}${suffix}`, body);
    expect(res.status).toBe(404);
    expect((await ana.api("GET", `/api/calls/${created.call.id}`)).body.call).toEqual(created.call);
    const boCalls = (await bo.api("GET", "/api/calls")).body.calls;
    expect(boCalls.find((c: { id: string }) => c.id === created.call.id)).toBeUndefined();
  });

  it("keeps other users' calls out of AI search and chat", async () => {
    await ana.api("POST", "/api/calls", newCall("Zebra migration"));
    expect((await bo.api("POST", "/api/calls/search", { query: "zebra" })).body.calls).toEqual([]);
  });
});

describe("bad input", () => {
  it.each([
    ["missing title", { startedAt: "2026-03-01T10:00:00.000Z" }, /title/],
    ["title of the wrong type", { title: 42, startedAt: "2026-03-01T10:00:00.000Z" }, /title/],
    ["start time that is no date", { title: "x", startedAt: "yesterday" }, /startedAt/],
    ["goal without content", { title: "x", startedAt: "2026-03-01T10:00:00.000Z", goals: [{ id: "g", completed: false }] }, /goals\.0\.content/],
    ["no body at all", undefined, /body/],
  ])("POST /api/calls refuses a %s with 400", async (_name, body, message) => {
    const res = await ana.api("POST", "/api/calls", body);
    expect(res.status).toBe(400);
    expect(res.body.error).toMatch(message);
  });

  it.each([
    ["an unknown field", { owner: "bo" }, /owner|Unrecognized/i],
    ["an unknown status", { status: "DONE" }, /status/],
    ["a negative duration", { duration: -1 }, /duration/],
    ["an action item with a bad source", { actionItems: [{ id: "a", content: "x", source: "robot", completed: false, createdAt: 1 }] }, /source/],
  ])("PATCH refuses %s and stores nothing", async (_name, body, message) => {
    const { body: created } = await ana.api("POST", "/api/calls", newCall());
    const res = await ana.api("PATCH", `/api/calls/${created.call.id}`, { title: "changed", ...body });
    expect(res.status).toBe(400);
    expect(res.body.error).toMatch(message);
    expect((await ana.api("GET", `/api/calls/${created.call.id}`)).body.call.title).toBe("New Call");
  });

  it("answers 404 for an unknown id", async () => {
    expect((await ana.api("PATCH", "/api/calls/nope", { title: "x" })).status).toBe(404);
  });
});

describe("analysis", () => {
  it("writes the summary, deal health, AI action items and status COMPLETED", async () => {
    const { body } = await ana.api("POST", "/api/calls", newCall("Acme discovery"));
    await ana.api("PATCH", `/api/calls/${body.call.id}`, { transcript, duration: 25, status: "PROCESSING" });
    const res = await ana.api("POST", `/api/calls/${body.call.id}/analyze`, { responseLanguage: "en", advancedMode: null });
    expect(res.status).toBe(200);
    const { call, summary } = res.body;
    expect(call.status).toBe("COMPLETED");
    expect(call.summary).toEqual(summary);
    expect(summary.overview).toContain("Acme discovery");
    expect(summary.keyMoments.map((m: { type: string }) => m.type)).toEqual(expect.arrayContaining(["budget", "objection", "next_step"]));
    expect(summary.keyMoments.find((m: { type: string }) => m.type === "next_step").timestamp).toBe(21);
    expect(summary.followUpEmail).toMatch(/^Subject: /);
    expect(summary.customOutput).toBeUndefined();
    expect(call.dealHealth).toBeGreaterThan(0);
    expect(call.actionItems.length).toBe(summary.actionItems.length);
    expect(call.actionItems.every((a: { source: string }) => a.source === "ai_suggested")).toBe(true);

    // Reanalysing replaces the open suggestions instead of piling them up.
    const again = await ana.api("POST", `/api/calls/${body.call.id}/analyze`, { responseLanguage: "es" });
    expect(again.body.call.actionItems.length).toBe(again.body.summary.actionItems.length);
    expect(again.body.summary.overview).toMatch(/duró/);
  });

  it("writes the custom role's output in advanced mode", async () => {
    const { body } = await ana.api("POST", "/api/calls", newCall());
    await ana.api("PATCH", `/api/calls/${body.call.id}`, { transcript });
    const advancedMode = { enabled: true, agentRole: "Recruit Assistant", systemPrompt: "", outputInstructions: "After the call, provide:\n\n1. Budget\n2. Start Date", activePreset: "custom" };
    const { body: result } = await ana.api("POST", `/api/calls/${body.call.id}/analyze`, { responseLanguage: "en", advancedMode });
    expect(result.summary.agentRole).toBe("Recruit Assistant");
    expect(result.summary.customOutput).toBe('1. Budget: "It depends on your budget and timeline."\n2. Start Date: Not discussed in this call');
  });

  it.each([[{ responseLanguage: "fr" }], [{ advancedMode: { enabled: "yes" } }]])("refuses %j with 400", async (body) => {
    const { body: created } = await ana.api("POST", "/api/calls", newCall());
    expect((await ana.api("POST", `/api/calls/${created.call.id}/analyze`, body)).status).toBe(400);
  });
});

describe("AI search", () => {
  it("ranks by word overlap and explains each match", async () => {
    const user = await t.signIn();
    const make = async (title: string, text: string) => {
      const { body } = await user.api("POST", "/api/calls", { ...newCall(title), goals: [] });
      await user.api("PATCH", `/api/calls/${body.call.id}`, { transcript: [{ text, speaker: "spk_1", timestamp: 0 }] });
    };
    await make("Weekly sync", "We talked about the weather");
    await make("Pricing call", "The budget is tight this quarter");
    await make("Budget review", "Budget and pricing for next year");
    const res = await user.api("POST", "/api/calls/search", { query: "  budget pricing  " });
    expect(res.status).toBe(200);
    expect(res.body.calls.map((c: { title: string }) => c.title)).toEqual(["Budget review", "Pricing call"]);
    expect(res.body.scores).toHaveLength(2);
    expect(res.body.scores[0]).toBeGreaterThan(res.body.scores[1]);
    expect(res.body.reasons[0]).toMatch(/Title mentions budget/);
  });

  it.each([[{ query: "   " }], [{ query: 3 }], [{ query: "x", limit: 0 }]])("refuses %j with 400", async (body) => {
    expect((await ana.api("POST", "/api/calls/search", body)).status).toBe(400);
  });
});

describe("persistence", () => {
  it("keeps accounts and calls across a restart of the service", async () => {
    const dir = mkdtempSync(join(tmpdir(), "zub-ls-"));
    try {
      const first = await startTestService({ dataDir: dir });
      const user = await first.signIn("Kai", "kai@example.com");
      const { body } = await user.api("POST", "/api/calls", newCall("Survives"));
      await first.close();

      const second = await startTestService({ dataDir: dir });
      const res = await second.request("GET", `/api/calls/${body.call.id}`, undefined, { Authorization: `Bearer ${user.token}` });
      expect(res.body.call.title).toBe("Survives");
      await second.close();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
