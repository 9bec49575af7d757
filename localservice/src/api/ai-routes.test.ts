// Live-call AI endpoints over real HTTP: each answers in its wrapper key and refuses bad input.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type SignedInUser, type TestService } from "../test-support/test-service.js";

let t: TestService;
let ana: SignedInUser;
beforeAll(async () => {
  t = await startTestService();
  ana = await t.signIn();
});
afterAll(() => t.close());

const transcript = [
  { speaker: "You", text: "Thanks for joining, what brings you here?", timestamp: 0, isFinal: true },
  { speaker: "Prospect", text: "Our reporting is manual and slow.", timestamp: 3000, isFinal: true },
  { speaker: "You", text: "What budget and timeline do you have?", timestamp: 6000, isFinal: true },
  { speaker: "Prospect", text: "How much does it cost per seat?", timestamp: 9000, isFinal: true },
];
const speakerMappings = [
  { speakerId: "spk_0", label: "You", isUser: true },
  { speakerId: "spk_1", label: "Prospect", isUser: false },
];
const productContext = { company: "Zub", product: "Reporting automation", competitors: ["ReportHero"] };

describe("POST /api/ai/coaching", () => {
  it("answers every coaching field", async () => {
    const res = await ana.api("POST", "/api/ai/coaching", {
      transcript,
      speakerMappings,
      goals: ["Qualify budget and timeline", "Book a demo"],
      productContext,
      talkTimePercentage: 48,
      durationSeconds: 120,
      responseLanguage: "en",
    });
    expect(res.status).toBe(200);
    expect(res.body.coaching).toEqual({
      message: expect.any(String),
      context: expect.any(String),
      talkTimeAdvice: expect.any(String),
      callHealth: expect.any(Number),
      momentum: expect.stringMatching(/^(positive|neutral|stalling)$/),
      coachingType: "strategic_nudge",
      suggestedQuestion: expect.any(String),
      achievedGoals: [0],
    });
  });

  it.each([[{}], [{ transcript: "hello" }], [{ transcript, responseLanguage: "de" }], [{ transcript, talkTimePercentage: 140 }]])("refuses %j with 400", async (body) => {
    expect((await ana.api("POST", "/api/ai/coaching", body)).status).toBe(400);
  });
});

describe("POST /api/ai/insights", () => {
  it("answers an insight from the buyer's last line, or null", async () => {
    const res = await ana.api("POST", "/api/ai/insights", { recentTranscript: transcript, speakerMappings, goals: [], productContext, responseLanguage: "es" });
    expect(res.body.insight).toMatchObject({ type: "buying_signal", triggerQuote: "How much does it cost per seat?", confidence: expect.any(Number) });
    expect(res.body.insight.content).toMatch(/Señal de compra/);
    const none = await ana.api("POST", "/api/ai/insights", { recentTranscript: [{ speaker: "Prospect", text: "Okay.", timestamp: 1 }], speakerMappings, goals: [], productContext: null });
    expect(none.body).toEqual({ insight: null });
  });

  it("refuses a transcript line without text", async () => {
    expect((await ana.api("POST", "/api/ai/insights", { recentTranscript: [{ speaker: "x" }] })).status).toBe(400);
  });
});

describe("POST /api/ai/identify-speakers", () => {
  it("names the speaker who talks about the product the seller", async () => {
    const res = await ana.api("POST", "/api/ai/identify-speakers", {
      transcript: [
        { speaker: "spk_0", text: "Hi, how much does it cost?", timestamp: 0 },
        { speaker: "spk_1", text: "Zub reporting automation starts at 49 dollars; our customers save hours.", timestamp: 1 },
      ],
      productContext,
    });
    expect(res.body.result).toEqual({ mappings: [{ speakerId: "spk_0", role: "buyer" }, { speakerId: "spk_1", role: "seller" }] });
  });

  it("refuses a missing transcript", async () => {
    expect((await ana.api("POST", "/api/ai/identify-speakers", { productContext })).status).toBe(400);
  });
});

describe("POST /api/ai/prep-brief", () => {
  it("builds a brief from the product context, goals, call type and meeting", async () => {
    const res = await ana.api("POST", "/api/ai/prep-brief", {
      productContext: { ...productContext, pricing: "$49/month", valueProps: ["Saves 10 hours a week"] },
      goals: ["Have a successful call"],
      callType: "demo",
      meetingContext: { meetingTitle: "Demo", attendeeNames: ["Jordan Lee"], attendeeCompany: "Acme" },
      responseLanguage: "en",
    });
    expect(res.status).toBe(200);
    const { brief } = res.body;
    expect(brief.suggestedOpening).toMatch(/^Hi Jordan/);
    expect(brief.keyPoints).toContain("Lead with: Saves 10 hours a week");
    expect(brief.objectionsToPrepare[0]).toEqual({ objection: "Why not ReportHero?", response: expect.any(String) });
    expect(brief.reminders).toContain("Goal: Have a successful call");
  });

  it.each([[{ goals: [] }], [{ productContext: { company: "Zub", product: " " } }], [{ productContext, callType: "party" }]])("refuses %j with 400", async (body) => {
    const res = await ana.api("POST", "/api/ai/prep-brief", body);
    expect(res.status).toBe(400);
  });

  it("says what is missing when the product context is incomplete", async () => {
    const res = await ana.api("POST", "/api/ai/prep-brief", { productContext: { company: "Zub" }, goals: [] });
    expect(res.body.error).toMatch(/^Product context is required/);
  });
});
