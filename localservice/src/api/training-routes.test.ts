// Practice sessions over real HTTP: create, save, analyse, list, get and progress.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

const scenario = { type: "budget", difficulty: "hard", buyerPersona: {}, customObjections: ["Too pricey"] };
const now = Date.now();
const transcript = [
  ["ai", "What does it cost? It sounds too expensive."],
  ["user", "I understand. Customers save 10 hours a week, so it pays for itself."],
  ["ai", "Hmm, makes sense."],
  ["user", "Thanks! Shall we schedule a trial next week?"],
].map(([speaker, text], i) => ({ id: `${speaker}-${now + i}`, text, speaker, isFinal: true, confidence: 1, timestamp: now + i * 1000 }));

async function createSession(user = ana) {
  const res = await user.api("POST", "/api/training/session", { scenario });
  expect(res.status).toBe(201);
  return res.body;
}

describe("practice sessions", () => {
  it("creates a session with an ephemeral token, saves and scores it", async () => {
    const { trainingCall, ephemeralToken } = await createSession();
    expect(ephemeralToken).toMatch(/^ek_/);
    expect(trainingCall).toMatchObject({ scenario, overallScore: null, analysis: null, transcript: [] });

    const saved = await ana.api("PATCH", `/api/training/${trainingCall.id}`, { endedAt: new Date().toISOString(), duration: 125, transcript });
    expect(saved.status).toBe(200);

    const res = await ana.api("POST", `/api/training/${trainingCall.id}/analyze`, { responseLanguage: "en" });
    expect(res.status).toBe(200);
    const { analysis } = res.body;
    expect(Object.keys(analysis).sort()).toEqual(["areasToImprove", "keyMoments", "overallScore", "skillScores", "strengths", "suggestedScenarios", "summary"]);
    expect(Object.keys(analysis.skillScores)).toEqual(["discovery", "objectionHandling", "valueArticulation", "rapport", "closing", "listening"]);

    const stored = (await ana.api("GET", `/api/training/${trainingCall.id}`)).body.trainingCall;
    expect(stored).toMatchObject({ duration: 125, transcript, overallScore: analysis.overallScore, analysis });
  });

  it("accepts only issued tokens at the realtime endpoint, and only SDP offers", async () => {
    const { ephemeralToken } = await createSession();
    const sdp = (token: string) =>
      fetch(`${t.base}/v1/realtime?model=gpt-4o-realtime-preview-2024-12-17`, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/sdp" },
        body: "v=0",
      });
    expect((await sdp("ek_forged")).status).toBe(401);
    const res = await sdp(ephemeralToken);
    expect(res.status).toBe(400);
    expect((await res.json()).error).toMatch(/not an SDP offer/);
  });

  it("refuses to score a session that is too short with 422", async () => {
    const { trainingCall } = await createSession();
    const res = await ana.api("POST", `/api/training/${trainingCall.id}/analyze`, { responseLanguage: "en" });
    expect(res.status).toBe(422);
    expect(res.body.error).toMatch(/too short/);
  });

  it("lists newest first with limit and offset, and reports progress", async () => {
    const user = await t.signIn();
    const first = (await createSession(user)).trainingCall;
    const second = (await createSession(user)).trainingCall;
    await createSession(user); // a start that failed: no transcript, so neither listed nor counted
    await user.api("PATCH", `/api/training/${first.id}`, { transcript });
    await user.api("PATCH", `/api/training/${second.id}`, { transcript });
    await user.api("POST", `/api/training/${second.id}/analyze`, { responseLanguage: "es" });
    const ids = (await user.api("GET", "/api/training")).body.trainingCalls.map((c: { id: string }) => c.id);
    expect(ids).toEqual([second.id, first.id]);
    expect((await user.api("GET", "/api/training?limit=1&offset=1")).body.trainingCalls.map((c: { id: string }) => c.id)).toEqual([first.id]);

    const { progress } = (await user.api("GET", "/api/training/progress")).body;
    expect(progress).toMatchObject({ totalSessions: 2, currentStreak: 1, weeklyGoal: 3, recentScores: [expect.any(Number)] });
    expect(progress.averageScore).toBe(progress.recentScores[0]);
    expect(Object.keys(progress.skillTrends)).toHaveLength(6);
    expect([...progress.strengthAreas, ...progress.weaknessAreas].sort()).toEqual(Object.keys(progress.skillTrends).sort());
  });

  it.each([
    ["Europe/Madrid", 200],
    ["Mars/Olympus", 400],
  ])("counts the streak in the time zone %s or refuses it (%s)", async (zone, status) => {
    const user = await t.signIn();
    const { trainingCall } = await createSession(user);
    await user.api("PATCH", `/api/training/${trainingCall.id}`, { transcript });
    const res = await user.api("GET", `/api/training/progress?timeZone=${encodeURIComponent(zone)}`);
    expect(res.status).toBe(status);
    if (status === 200) expect(res.body.progress.currentStreak).toBe(1);
  });

  it("keeps sessions private to their user", async () => {
    const { trainingCall } = await createSession();
    const bo = await t.signIn();
    expect((await bo.api("GET", `/api/training/${trainingCall.id}`)).status).toBe(404);
    expect((await bo.api("PATCH", `/api/training/${trainingCall.id}`, { duration: 1 })).status).toBe(404);
    expect((await bo.api("POST", `/api/training/${trainingCall.id}/analyze`, {})).status).toBe(404);
    expect((await bo.api("GET", "/api/training")).body.trainingCalls).toEqual([]);
  });

  it.each([
    ["an unknown scenario type", { scenario: { ...scenario, type: "angry" } }],
    ["a missing difficulty", { scenario: { type: "budget" } }],
    ["no scenario", {}],
  ])("refuses to create with %s", async (_name, body) => {
    expect((await ana.api("POST", "/api/training/session", body)).status).toBe(400);
  });

  it.each([["?limit=x"], ["?offset=-2"], ["?limit=0"]])("refuses the list query %s", async (query) => {
    expect((await ana.api("GET", `/api/training${query}`)).status).toBe(400);
  });

  it.each([[{ duration: "long" }], [{ transcript: [{ speaker: "user" }] }], [{ score: 100 }]])("refuses to save %j", async (body) => {
    const { trainingCall } = await createSession();
    expect((await ana.api("PATCH", `/api/training/${trainingCall.id}`, body)).status).toBe(400);
  });
});
